// The slots window: every slot with its summary (pictures and font sheets
// as thumbnails) and the slot a dropped file goes to, import by path, the
// two scroll texts edited in place, and the music section.
#include <algorithm>
#include <cstring>

#include "platform/image.h"
#include "render/texture.h"
#include "tools/studio/editor_ui.h"
#include "tools/studio/hash.h"

namespace studio {

namespace {

// A key colour no pixel has (pixels are 0x00BBGGRR): thumbnails are opaque.
constexpr int32_t kNoKeyColour = 0x01000000;

constexpr cfg::BlockId kTextSlots[2] = {cfg::BlockId::ScrollOneText, cfg::BlockId::ScrollTwoText};

// Remakes the thumbnails of the image slots whose bytes changed.
void UpdateThumbnails(Editor* e) {
    e->thumbnails.resize(cfg::kBlockCount);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        if (block.kind != cfg::BlockKind::Image) continue;
        const cfg::Slot slot = cfg::SlotOf(e->session->document.image(), cfg::BlockId(i));
        Thumbnail& t = e->thumbnails[i];
        const uint64_t hash = HashBytes(slot.data, slot.size);
        if (t.made && t.hash == hash) continue;
        gfx::FreeTexture(t.texture);
        t = {};
        if (plat::LoadImageFromMemory(gfx::kTextureSlot, slot.data, slot.size)) {
            t.width = plat::ImageWidth(gfx::kTextureSlot);
            t.height = plat::ImageHeight(gfx::kTextureSlot);
            t.texture = gfx::MakeTextureAside(kNoKeyColour, 0, 1, 1);
        }
        t.hash = hash;
        t.made = true;
    }
}

// A thumbnail at most 96 x 48 pixels, the picture upright (its texture is
// transposed: texture s runs down the picture, t across it).
void DrawThumbnail(const Thumbnail& t) {
    if (!t.texture || t.width <= 0 || t.height <= 0) return;
    const float scale = std::min(96.0f / float(t.width), 48.0f / float(t.height));
    const ImVec2 size(std::max(1.0f, float(t.width) * scale), std::max(1.0f, float(t.height) * scale));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    ImGui::GetWindowDrawList()->AddImageQuad(
        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.texture)), at, ImVec2(at.x + size.x, at.y),
        ImVec2(at.x + size.x, at.y + size.y), ImVec2(at.x, at.y + size.y), ImVec2(0, 0), ImVec2(0, 1), ImVec2(1, 1),
        ImVec2(1, 0));
}

// The slots' summaries and thumbnails, once per edit.
void UpdateSummaries(Editor* e) {
    const Document& document = e->session->document;
    if (e->summaryRevision == document.revision) return;
    e->slots.assign(cfg::kBlockCount, {});
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockKind kind = cfg::kBlocks[i].kind;
        // The music's summary is the preview's: making one stops the player.
        if (kind == cfg::BlockKind::Module) e->slots[i] = e->session->preview.music;
        else if (kind != cfg::BlockKind::Params) e->slots[i] = tool::SummariseSlot(document.image(), int(i));
    }
    UpdateThumbnails(e);
    e->summaryRevision = document.revision;
}

// The scroll texts as the document holds them, after any edit.
void LoadTexts(Editor* e) {
    const Document& document = e->session->document;
    if (e->textsRevision == document.revision) return;
    for (int k = 0; k < 2; ++k) {
        const std::string text = cfg::ReadText(cfg::SlotOf(document.image(), kTextSlots[k]));
        std::snprintf(e->texts[k], sizeof e->texts[k], "%s", text.c_str());
    }
    e->textsRevision = document.revision;
}

void ScrollTexts(Editor* e) {
    SectionTitle("Scroll texts");
    LoadTexts(e);
    for (int k = 0; k < 2; ++k) {
        ImGui::PushID(k);
        const cfg::BlockInfo& block = cfg::Block(kTextSlots[k]);
        const size_t limit = block.payloadSize - 1;   // and its NUL
        const size_t used = std::strlen(e->texts[k]);
        ImGui::Text("%s: %zu/%zu characters", block.marker, used, limit);
        ImGui::InputTextMultiline("##text", e->texts[k], limit + 1, ImVec2(-1, 80));
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            const tool::Status status = SetText(e->session, kTextSlots[k], e->texts[k], block.marker);
            if (!status.ok()) Note(e, tool::Message(status), true);
        }
        // What the text as typed so far would warn about (the font's missing glyphs).
        for (const std::string& warning : tool::TextWarnings(e->session->document.image(), kTextSlots[k],
                                                              std::vector<uint8_t>(e->texts[k], e->texts[k] + used)))
            ImGui::TextColored(kWarningColour, "%s", warning.c_str());
        ImGui::PopID();
    }
}

}  // namespace

void SlotsWindow(Editor* e) {
    Place(0.64f, 0.62f, 0.36f, 0.38f);
    ImGui::Begin("Slots");
    UpdateSummaries(e);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        if (block.kind == cfg::BlockKind::Params) continue;
        ImGui::PushID(int(i));
        ImGui::RadioButton("##drop", &e->dropSlot, int(i));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Files dropped on the window go to this slot");
        ImGui::SameLine();
        if (block.kind == cfg::BlockKind::Image && e->thumbnails[i].texture) {
            DrawThumbnail(e->thumbnails[i]);
            ImGui::SameLine();
        }
        ImGui::TextWrapped("%s  %s", block.marker, e->slots[i].text.c_str());
        if (block.kind != cfg::BlockKind::Module && !e->slots[i].warnings.empty() &&
            ImGui::TreeNode("warnings", "%zu warnings", e->slots[i].warnings.size())) {
            for (const std::string& warning : e->slots[i].warnings) ImGui::TextWrapped("%s", warning.c_str());
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::InputText("file", e->importPath, sizeof e->importPath);
    if (ImGui::Button("Import into the selected slot") && e->importPath[0]) ImportFile(e, e->dropSlot, e->importPath);
    ScrollTexts(e);
    MusicSection(e);
    ImGui::End();
}

void FreeThumbnails(Editor* e) {
    for (Thumbnail& t : e->thumbnails) gfx::FreeTexture(t.texture);
    e->thumbnails.clear();
}

}  // namespace studio
