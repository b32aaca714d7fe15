// The preview window (the intro's frame, scaled to fit or over the whole
// window) and the transport: pause, restart, step, the position and level
// meter, jump to an order, volume, seed and shuffle.
#include <algorithm>

#include "player/player.h"
#include "render/primitives.h"
#include "tools/studio/editor_ui.h"
#include "tools/studio/ui_backend.h"

namespace studio {

namespace {

void DrawOpaque(const ImDrawList*, const ImDrawCmd*) { gfx::BlendOff(); }

// What changes every frame (the position and the level meter) in a child
// window of its own, so that only its small area is drawn again.
void Position(const PreviewState& p) {
    const float meterHeight = 6.0f, spacing = ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("position", ImVec2(-1, ImGui::GetTextLineHeightWithSpacing() + 2 * (meterHeight + spacing)), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const uint32_t position = xm::GetPosition();
    ImGui::Text("frame %d   order %u row %u%s", p.frame, position >> 16, position & 0xFFFF,
                p.musicPlaying ? (p.nullOutput ? "   (no sound device: silent)" : "") : "   (music off)");
    const uint32_t level = xm::GetLevelMeter();
    ImGui::ProgressBar(float(level >> 16) / 32767.0f, ImVec2(-1, meterHeight), "");
    ImGui::ProgressBar(float(level & 0xFFFF) / 32767.0f, ImVec2(-1, meterHeight), "");
    ImGui::EndChild();
}

}  // namespace

void PreviewWindow(Editor* e) {
    const uint32_t colour = e->session->preview.target.colour;
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(colour));
    SetLiveTexture(colour);
    if (e->fullView) {
        // The frame over the whole window, 4:3 and centred, nothing else.
        const ImVec2 d = ImGui::GetIO().DisplaySize;
        const float scale = std::min(d.x / 800.0f, d.y / 600.0f);
        ImGui::GetBackgroundDrawList()->AddImage(
            texture, ImVec2((d.x - 800 * scale) / 2, (d.y - 600 * scale) / 2),
            ImVec2((d.x + 800 * scale) / 2, (d.y + 600 * scale) / 2), ImVec2(0, 1), ImVec2(1, 0));
        return;
    }
    Place(0.0f, 0.0f, 0.64f, 0.8f);
    ImGui::Begin("Preview");
    ImGui::Checkbox("scale to fit", &e->fitPreview);
    ImGui::SameLine();
    ImGui::TextDisabled("F11: the whole window");
    ImVec2 size(800, 600);
    if (e->fitPreview) {
        const ImVec2 room = ImGui::GetContentRegionAvail();
        const float scale = std::max(0.1f, std::min(room.x / 800.0f, room.y / 600.0f));
        size = ImVec2(800 * scale, 600 * scale);
    }
    // The frame is opaque: drawn without blending (which costs a software
    // renderer most of its time), then ImGui's own state again.
    ImGui::GetWindowDrawList()->AddCallback(DrawOpaque, nullptr);
    ImGui::Image(texture, size, ImVec2(0, 1), ImVec2(1, 0));   // the target's rows run bottom to top
    ImGui::GetWindowDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    ImGui::End();
}

void TransportWindow(Editor* e) {
    Session* s = e->session;
    const PreviewState& p = s->preview;
    Place(0.0f, 0.8f, 0.64f, 0.2f);
    ImGui::Begin("Transport");
    if (ImGui::Button(p.paused ? "Play" : "Pause")) Pause(s, !p.paused);
    ImGui::SameLine();
    if (ImGui::Button("Restart")) Restart(s);
    ImGui::SameLine();
    if (ImGui::Button("Step") && p.paused) Advance(s, 1);
    Position(p);
    ImGui::InputInt("order", &e->jumpOrder);
    ImGui::SameLine();
    if (ImGui::Button("Jump")) JumpToOrder(s, e->jumpOrder);
    if (ImGui::SliderInt("volume", &e->volume, 0, 25)) SetVolume(s, e->volume, e->muted);
    ImGui::SameLine();
    if (ImGui::Checkbox("mute", &e->muted)) SetVolume(s, e->volume, e->muted);
    int seed = int(p.seed);
    if (ImGui::InputInt("seed", &seed) && seed >= 0) SetSeed(s, uint32_t(seed));
    SectionTitle("Shuffle");
    int shuffle = int(e->shuffleSeed);
    if (ImGui::InputInt("shuffle seed", &shuffle) && shuffle >= 0) e->shuffleSeed = uint32_t(shuffle);
    if (ImGui::Button("Shuffle the variants of the blocks that are on")) {
        NoteResult(e, Shuffle(s, e->shuffleSeed), "");
        ++e->shuffleSeed;
    }
    ImGui::End();
}

}  // namespace studio
