// Player benchmark: seconds of music rendered per CPU second through our
// offline path, and in the same run through libxmp and libopenmpt (Debian's
// libraries, used as black boxes through their public APIs) rendering the
// same modules at 48 kHz, 16-bit stereo, with linear interpolation. Prints
// each rate and our ratio to the others.
//
// Usage: player_bench [--seconds N] [--rounds N] [--audio-thread] [--ours-only] [MODULE.xm ...]
// Without modules: the shipped module and a generated 32-channel one.
// --audio-thread also measures the CPU time of the intro's audio thread
// while it plays the shipped module through the null output for N seconds.
// --ours-only skips the other libraries (for profiling our path alone).
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/module_gen.h"
#include "platform/audio.h"
#include "player/player.h"

namespace {

constexpr int kRate = 48000;
constexpr int kChunkFrames = 1024;

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Each renderer produces `frames` frames of the module (looping as needed)
// and returns false when it cannot play it.
bool RenderOurs(const std::vector<uint8_t>& module, long frames) {
    if (!xm::StartRender(module.data(), uint32_t(module.size()), xm::FLAG_FROM_MEMORY)) return false;
    std::vector<int16_t> block(2 * xm::kBlockFrames);
    for (long done = 0; done < frames; done += xm::kBlockFrames) xm::RenderBlock(block.data());
    xm::StopModule();
    return true;
}

bool RenderXmp(const std::vector<uint8_t>& module, long frames) {
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, module.data(), long(module.size())) != 0) {
        xmp_free_context(ctx);
        return false;
    }
    xmp_start_player(ctx, kRate, 0);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    std::vector<int16_t> buffer(2 * kChunkFrames);
    for (long done = 0; done < frames; done += kChunkFrames)
        xmp_play_buffer(ctx, buffer.data(), int(buffer.size() * sizeof(int16_t)), 0);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return true;
}

bool RenderOpenmpt(const std::vector<uint8_t>& module, long frames) {
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) return false;
    openmpt_module_set_repeat_count(mod, -1);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    std::vector<int16_t> buffer(2 * kChunkFrames);
    for (long done = 0; done < frames; done += kChunkFrames)
        openmpt_module_read_interleaved_stereo(mod, kRate, kChunkFrames, buffer.data());
    openmpt_module_destroy(mod);
    return true;
}

// Seconds of music per CPU second: the best of `rounds` runs.
double Rate(bool (*render)(const std::vector<uint8_t>&, long), const std::vector<uint8_t>& module, double seconds,
            int rounds) {
    long frames = long(seconds * kRate);
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        double start = CpuSeconds();
        if (!render(module, frames)) return 0;
        double used = CpuSeconds() - start;
        best = std::max(best, seconds / std::max(used, 1e-9));
    }
    return best;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// CPU time of the whole process (in practice the audio thread: this thread
// sleeps) per second of playback, in percent of one core.
double AudioThreadLoad(const std::vector<uint8_t>& module, double seconds) {
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    if (!xm::StartModule(module.data(), uint32_t(module.size()), xm::FLAG_FROM_MEMORY)) return -1;
    timespec wall0, wall1;
    clock_gettime(CLOCK_MONOTONIC, &wall0);
    double cpu0 = CpuSeconds();
    timespec pause = {long(seconds), long((seconds - long(seconds)) * 1e9)};
    nanosleep(&pause, nullptr);
    double cpu1 = CpuSeconds();
    clock_gettime(CLOCK_MONOTONIC, &wall1);
    xm::StopModule();
    double wall = double(wall1.tv_sec - wall0.tv_sec) + double(wall1.tv_nsec - wall0.tv_nsec) * 1e-9;
    return 100.0 * (cpu1 - cpu0) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 120;
    int rounds = 3;
    bool audioThread = false;
    bool oursOnly = false;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> modules;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--audio-thread") audioThread = true;
        else if (arg == "--ours-only") oursOnly = true;
        else modules.push_back({arg, ReadFile(arg)});
    }
    if (modules.empty()) {
        modules.push_back({"assets/music.xm (4 channels)", ReadFile(std::string(INTRO_SOURCE_DIR) + "/assets/music.xm")});
        modules.push_back({"generated (32 channels)", xmw::Write(modgen::LoadedModule(32))});
    }

    std::printf("%.0f s of music per run, best of %d; rates in seconds of music per CPU second\n", seconds, rounds);
    std::printf("%-30s %10s %10s %10s %9s %9s\n", "module", "ours", "libxmp", "libopenmpt", "vs xmp", "vs mpt");
    int status = 0;
    for (const auto& [name, bytes] : modules) {
        double ours = Rate(RenderOurs, bytes, seconds, rounds);
        double xmp = oursOnly ? 0 : Rate(RenderXmp, bytes, seconds, rounds);
        double mpt = oursOnly ? 0 : Rate(RenderOpenmpt, bytes, seconds, rounds);
        if (ours == 0) {
            std::printf("%-30s does not load\n", name.c_str());
            status = 1;
            continue;
        }
        std::printf("%-30s %10.0f %10.0f %10.0f %8.2fx %8.2fx\n", name.c_str(), ours, xmp, mpt,
                    xmp > 0 ? ours / xmp : 0.0, mpt > 0 ? ours / mpt : 0.0);
    }
    if (audioThread) {
        std::vector<uint8_t> shipped = ReadFile(std::string(INTRO_SOURCE_DIR) + "/assets/music.xm");
        double load = AudioThreadLoad(shipped, 10);
        if (load < 0) std::printf("audio thread: no output device\n");
        else std::printf("audio thread, shipped module, 10 s: %.3f %% of one core\n", load);
    }
    return status;
}
