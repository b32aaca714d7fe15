// Row timelines of a module: the frame (at 48 kHz) at which each row starts,
// with its order and row, from our offline rendering and from libopenmpt
// played as a black box through its C API.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <vector>

#include "player/player.h"

namespace timeline {

struct RowStart {
    uint64_t frame;
    int32_t order, row;
    bool operator==(const RowStart&) const = default;
};

// Ours: the offline path without looping, up to maxFrames.
// A row that repeats right after itself counts once, as libopenmpt's
// position cannot show the repeat.
inline std::vector<RowStart> Collapsed(const std::vector<RowStart>& rows) {
    std::vector<RowStart> out;
    for (const RowStart& r : rows)
        if (out.empty() || out.back().order != r.order || out.back().row != r.row) out.push_back(r);
    return out;
}

inline std::vector<RowStart> Ours(const std::vector<uint8_t>& module, uint64_t maxFrames) {
    struct State {
        std::vector<RowStart> rows;
        uint64_t blockStart = 0;
    } state;
    xm::SetRowStartHook(
        [](void* user, uint32_t frame, uint32_t order, uint32_t, uint32_t row) {
            auto* s = static_cast<State*>(user);
            s->rows.push_back({s->blockStart + frame, int32_t(order), int32_t(row)});
        },
        &state);
    std::vector<int16_t> block(2 * xm::kBlockFrames);
    if (xm::StartRender(module.data(), uint32_t(module.size()), xm::FLAG_FROM_MEMORY | xm::FLAG_NO_LOOP))
        for (; state.blockStart < maxFrames && xm::RenderBlock(block.data()); state.blockStart += xm::kBlockFrames) {
        }
    xm::StopModule();
    xm::SetRowStartHook(nullptr, nullptr);
    return state.rows;
}

// libopenmpt at 48 kHz with linear interpolation, playing the song once.
// The position is read after every frame, so a row's start frame is exact.
// A row that starts again right after itself (a one-row loop) is not seen.
inline std::vector<RowStart> Reference(const std::vector<uint8_t>& module, uint64_t maxFrames) {
    std::vector<RowStart> rows;
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) return rows;
    openmpt_module_set_repeat_count(mod, 0);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    int16_t frame[2];
    int32_t order = -1, row = -1;
    for (uint64_t f = 0; f < maxFrames; ++f) {
        if (openmpt_module_read_interleaved_stereo(mod, 48000, 1, frame) == 0) break;
        int32_t o = openmpt_module_get_current_order(mod), r = openmpt_module_get_current_row(mod);
        if (o != order || r != row) rows.push_back({f, o, r});
        order = o;
        row = r;
    }
    openmpt_module_destroy(mod);
    return rows;
}

}  // namespace timeline
