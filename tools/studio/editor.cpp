// The studio's window, drawn with Dear ImGui each UI frame.
#include "tools/studio/editor.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "config/layout.h"
#include "driver/intro.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/gl.h"
#include "render/primitives.h"
#include "render/texture.h"
#include "tools/configtext/configtext.h"
#include "tools/introtool/edits.h"
#include "tools/introtool/slot_check.h"
#include "tools/studio/capture.h"
#include "tools/studio/hash.h"
#include "tools/studio/preview.h"
#include "tools/studio/ui_backend.h"

namespace studio {

using tool::Status;

namespace {

constexpr uint32_t kUiPeriodMs = 15;   // the UI's pace while no intro frame comes

// A key colour no pixel has (pixels are 0x00BBGGRR): thumbnails are opaque.
constexpr int32_t kNoKeyColour = 0x01000000;
const ImVec4 kErrorColour(1.0f, 0.4f, 0.4f, 1.0f);     // refusals
const ImVec4 kWarningColour(0.8f, 0.8f, 0.5f, 1.0f);   // warnings and notes

// A picture or font sheet of a slot as a small texture, remade only when
// the slot's bytes change.
struct Thumbnail {
    uint32_t texture = 0;         // as MakeTexture makes it: transposed, s down the picture
    int32_t width = 0, height = 0;   // of the picture, pixels; 0 when the slot holds none
    uint64_t hash = 0;            // of the slot's bytes it was made from
    bool made = false;
};

// Editor state, main thread only.
struct Editor {
    Document* document;
    PreviewState preview;
    std::string base;                 // default executable under a folder's intro
    std::string message;              // the last refusal or warning, shown in the status line
    bool messageIsError = false;
    bool errorToShow = false;         // a refusal not yet shown in its popup
    char savePath[512] = "";
    char saveBase[512] = "";
    char exportPath[512] = "";
    char importPath[512] = "";
    int dropSlot = 0;                 // index into kBlocks of the slot a dropped file goes to (set to the first slot)
    char texts[2][cfg::kTextSlotBytes] = {};   // the scroll texts being edited, NUL-terminated
    bool textsLoaded = false;
    int volume = 25;
    bool muted = false;
    int jumpOrder = 0;
    uint32_t shuffleSeed = 1;
    bool fitPreview = true;
    bool fullView = false;            // the preview alone over the whole window (F11)
    int gestureField = -1;            // block x 64 + field of the drag or entry whose edits merge; -1 none
    bool quitAsked = false;
    bool quit = false;
    std::vector<tool::SlotSummary> slots;   // per block (params blocks empty), as of summaryRevision
    int summaryRevision = -1;
    std::vector<Thumbnail> thumbnails;      // per block (image slots only), as of summaryRevision
    char musicPath[512] = "";
    char extractPath[512] = "";
    CaptureJob capture;                     // the capture running in a child introtool, if any
    char capturePath[512] = "capture.mp4";
    float captureSeconds = 10.0f;
};

// Places a window in the default layout on first use: the preview top left,
// the transport under it, the blocks and the slots on the right. Positions
// are fractions of the UI's display size.
void Place(float x, float y, float w, float h) {
    const ImVec2 d = ImGui::GetIO().DisplaySize;
    const float top = 20.0f;   // the menu bar
    ImGui::SetNextWindowPos(ImVec2(d.x * x, top + (d.y - top) * y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(d.x * w, (d.y - top) * h), ImGuiCond_FirstUseEver);
}

void SectionTitle(const char* title) {
    ImGui::Separator();
    ImGui::TextDisabled("%s", title);
}

// The status line; a refusal also shows in a popup and goes to standard
// error as one line.
void Note(Editor* e, const std::string& text, bool error) {
    e->message = text;
    e->messageIsError = error;
    e->errorToShow = error;
    if (error) std::fprintf(stderr, "studio: %s\n", text.c_str());
}

void OnWarning(const std::string& line, void* user) { Note(static_cast<Editor*>(user), "warning: " + line, false); }

void LoadTexts(Editor* e) {
    const cfg::BlockId slots[2] = {cfg::BlockId::ScrollOneText, cfg::BlockId::ScrollTwoText};
    for (int k = 0; k < 2; ++k) {
        const std::string text = cfg::ReadText(cfg::SlotOf(e->document->image(), slots[k]));
        std::snprintf(e->texts[k], sizeof e->texts[k], "%s", text.c_str());
    }
    e->textsLoaded = true;
}

// One undoable edit through the document, shown at once; `continuing` merges
// it into the last one (see ChangeImage).
bool Apply(Editor* e, const std::string& label, const std::function<Status(uint8_t*)>& change,
           bool continuing = false) {
    Touched touched;
    if (Status s = ChangeImage(e->document, label, change, &touched, continuing); !s.ok()) {
        Note(e, tool::Message(s), true);
        return false;
    }
    ApplyImageChange(&e->preview, touched.offset, touched.length);
    return true;
}

void UndoRedo(Editor* e, bool undo) {
    Touched touched;
    if (undo ? Undo(e->document, &touched) : Redo(e->document, &touched)) {
        ApplyImageChange(&e->preview, touched.offset, touched.length);
        LoadTexts(e);
    }
}

bool SetInt(Editor* e, const cfg::BlockInfo& block, int field, int32_t value, bool continuing = false) {
    return Apply(e, std::string(block.marker) + "." + block.fields[field - 1].name, [&](uint8_t* image) {
        cfg::StoreInt(image + cfg::FieldOffset(block, field), value);
        return Status{};
    }, continuing);
}

bool SetFloat(Editor* e, const cfg::BlockInfo& block, int field, float value, bool continuing) {
    return Apply(e, std::string(block.marker) + "." + block.fields[field - 1].name, [&](uint8_t* image) {
        cfg::StoreFloat(image + cfg::FieldOffset(block, field), value);
        return Status{};
    }, continuing);
}

// For the widget just drawn for field `key` (block x 64 + field), which
// `edited` the field or not: whether the edit goes on with the gesture that
// made the last one (the same drag or typed entry, one undo step).
bool Continues(Editor* e, int key, bool edited) {
    if (ImGui::IsItemActivated()) e->gestureField = -1;   // a new drag or entry starts a new undo step
    const bool continuing = ImGui::IsItemActive() && e->gestureField == key;
    if (edited) e->gestureField = key;
    return continuing;
}

bool ResetFields(Editor* e, const cfg::BlockInfo& block, int first, int last) {
    return Apply(e, std::string("reset ") + block.marker, [&](uint8_t* image) {
        for (int f = first; f <= last; ++f) {
            const cfg::FieldInfo& info = block.fields[f - 1];
            uint8_t* at = image + cfg::FieldOffset(block, f);
            if (info.type == cfg::FieldType::Int) cfg::StoreInt(at, int32_t(info.shipped));
            else cfg::StoreFloat(at, float(info.shipped));
        }
        return Status{};
    });
}

// The widgets of one field; colour fields (three in a row) as one picker.
// Returns how many fields it drew.
int FieldWidget(Editor* e, const cfg::BlockInfo& block, int f) {
    const cfg::FieldInfo& info = block.fields[f - 1];
    const int key = int(cfg::IdOf(block)) * 64 + f;
    const uint8_t* at = e->document->image() + cfg::FieldOffset(block, f);
    ImGui::PushID(f);
    int drawn = 1;
    if (std::strcmp(info.unit, "colour") == 0 && f + 2 <= block.fieldCount &&
        std::strcmp(block.fields[f + 1].unit, "colour") == 0) {
        float rgb[3] = {cfg::LoadFloat(at), cfg::LoadFloat(at + 4), cfg::LoadFloat(at + 8)};
        const std::string label = std::string(info.name) + " colour";
        const bool edited = ImGui::ColorEdit3(label.c_str(), rgb, ImGuiColorEditFlags_Float);
        const bool continuing = Continues(e, key, edited);
        if (edited)
            Apply(e, std::string(block.marker) + " colour", [&](uint8_t* image) {
                for (int k = 0; k < 3; ++k) cfg::StoreFloat(image + cfg::FieldOffset(block, f + k), rgb[k]);
                return Status{};
            }, continuing);
        drawn = 3;
    } else if (info.type == cfg::FieldType::Int) {
        int value = cfg::LoadInt(at);
        const float speed = info.high - info.low > 200 ? 1.0f : 0.1f;
        const bool edited = ImGui::DragInt(info.name, &value, speed, int(std::max(info.low, -1e9)),
                                           int(std::min(info.high, 1e9)), "%d", ImGuiSliderFlags_None);
        const bool continuing = Continues(e, key, edited);
        if (edited) SetInt(e, block, f, value, continuing);
    } else {
        float value = cfg::LoadFloat(at);
        const float speed = float((info.high - info.low) / 200.0);
        const bool edited =
            ImGui::DragFloat(info.name, &value, speed > 0 ? speed : 0.01f, float(info.low), float(info.high), "%.3f");
        const bool continuing = Continues(e, key, edited);
        if (edited) SetFloat(e, block, f, value, continuing);
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s\nrange %g ... %g (type beyond it with Ctrl+click), shipped %g", info.help, info.low,
                          info.high, info.shipped);
    ImGui::SameLine();
    if (ImGui::SmallButton("shipped")) ResetFields(e, block, f, f + drawn - 1);
    ImGui::PopID();
    return drawn;
}

void BlockPanel(Editor* e, const drv::EffectEntry& entry) {
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    const uint8_t* image = e->document->image();
    ImGui::PushID(block.marker);
    const int onField = cfg::OnField(block), variantField = cfg::VariantField(block);
    if (onField) {
        bool on = cfg::LoadInt(image + cfg::FieldOffset(block, onField)) != 0;
        if (ImGui::Checkbox("##on", &on)) SetInt(e, block, onField, on ? 1 : 0);
        ImGui::SameLine();
    }
    const std::string header = std::string(entry.title) + "  (" + block.marker + ")";
    if (ImGui::CollapsingHeader(header.c_str())) {
        ImGui::Indent();
        if (variantField) {
            const int32_t mode = cfg::LoadInt(image + cfg::FieldOffset(block, variantField));
            const fx::ModeInfo* current = drv::FindMode(entry, mode);
            const std::string preview = current ? std::to_string(mode) + " " + current->name : std::to_string(mode) + " (no variant)";
            if (ImGui::BeginCombo(block.fields[variantField - 1].name, preview.c_str())) {
                for (const fx::ModeInfo& m : entry.modes) {
                    const std::string item = std::to_string(m.mode) + " " + m.name;
                    if (ImGui::Selectable(item.c_str(), m.mode == mode)) SetInt(e, block, variantField, m.mode);
                    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m.description);
                }
                ImGui::EndCombo();
            }
            if (current) ImGui::TextWrapped("%s", current->description);
        }
        for (int f = 1; f <= block.readCount;) {
            if (f == onField || f == variantField) {
                ++f;
                continue;
            }
            f += FieldWidget(e, block, f);
        }
        if (ImGui::Button("Back to shipped values")) ResetFields(e, block, 1, block.fieldCount);
        ImGui::Unindent();
    }
    ImGui::PopID();
}

void BlocksWindow(Editor* e) {
    Place(0.64f, 0.0f, 0.36f, 0.62f);
    ImGui::Begin("Blocks");
    const struct {
        drv::Pass pass;
        const char* title;
    } passes[] = {{drv::Pass::First2D, "First 2D pass"}, {drv::Pass::Scene3D, "3D pass"}, {drv::Pass::Second2D, "Second 2D pass"}};
    for (const auto& p : passes) {
        SectionTitle(p.title);
        for (const drv::EffectEntry* entry : drv::PassEffects(p.pass)) BlockPanel(e, *entry);
    }
    SectionTitle("Set-up only");
    for (const drv::EffectEntry& entry : drv::kEffects)
        if (entry.pass == drv::Pass::None) BlockPanel(e, entry);
    ImGui::End();
}

void Import(Editor* e, int index, const std::string& file) {
    const std::string marker = cfg::kBlocks[index].marker;
    const uint32_t position = xm::GetPosition();
    e->message.clear();
    if (Apply(e, "import " + marker, [&](uint8_t* image) {
            return tool::ImportIntoImage(image, marker, file, e->document->opened);
        })) {
        if (e->message.empty() || e->messageIsError) Note(e, "imported " + file + " into " + marker, false);
        LoadTexts(e);
    } else if (cfg::kBlocks[index].kind == cfg::BlockKind::Module) {
        ResumeMusicAfterCheck(&e->preview, position);
    }
}

// Remakes the thumbnails of the image slots whose bytes changed.
void UpdateThumbnails(Editor* e) {
    e->thumbnails.resize(cfg::kBlockCount);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        if (block.kind != cfg::BlockKind::Image) continue;
        const uint8_t* data = e->document->image() + cfg::PayloadOffset(block);
        Thumbnail& t = e->thumbnails[i];
        const uint64_t hash = HashBytes(data, block.payloadSize);
        if (t.made && t.hash == hash) continue;
        gfx::FreeTexture(t.texture);
        t = {};
        if (plat::LoadImageFromMemory(gfx::kTextureSlot, data, block.payloadSize)) {
            t.width = plat::ImageWidth(gfx::kTextureSlot);
            t.height = plat::ImageHeight(gfx::kTextureSlot);
            t.texture = gfx::MakeTexture(kNoKeyColour, 0, 1, 1);
        }
        t.hash = hash;
        t.made = true;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));   // the preview's binding, as it was
}

void FreeThumbnails(Editor* e) {
    for (Thumbnail& t : e->thumbnails) gfx::FreeTexture(t.texture);
    e->thumbnails.clear();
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

// The music slot: the module's title, channels, orders, patterns,
// instruments and length, import by path, extract to a path, and the
// check-music warnings.
void MusicSection(Editor* e) {
    SectionTitle("Music (MUSIDAT)");
    const tool::SlotSummary& music = e->preview.music;
    auto value = [&](const char* key) -> std::string {
        for (const auto& [k, v] : music.json)
            if (k == key) return v;
        return "";
    };
    if (music.kind == "module") {
        const double seconds = std::atof(value("durationSeconds").c_str());
        ImGui::Text("title %s", value("title").c_str());
        ImGui::TextWrapped("%s channels, %s orders (restart at %s), %s patterns, %s instruments", value("channels").c_str(),
                    value("songLength").c_str(), value("restartPosition").c_str(), value("patterns").c_str(),
                    value("instruments").c_str());
        ImGui::Text("length %d:%04.1f once through, %s bytes", int(seconds) / 60, seconds - 60.0 * (int(seconds) / 60),
                    value("bytes").c_str());
    } else {
        ImGui::TextWrapped("%s", music.text.c_str());
    }
    const int index = int(cfg::BlockId::Module);
    ImGui::InputText("module file", e->musicPath, sizeof e->musicPath);
    ImGui::SameLine();
    if (ImGui::Button("Import") && e->musicPath[0]) Import(e, index, e->musicPath);
    ImGui::InputText("extract to", e->extractPath, sizeof e->extractPath);
    ImGui::SameLine();
    if (ImGui::Button("Extract") && e->extractPath[0]) {
        if (Status s = tool::ExtractFromImage(e->document->image(), cfg::Block(cfg::BlockId::Module).marker, e->extractPath, e->document->opened); !s.ok())
            Note(e, tool::Message(s), true);
        else
            Note(e, std::string("extracted the module to ") + e->extractPath, false);
    }
    if (!music.warnings.empty() &&
        ImGui::TreeNode("music warnings", "%zu differences from trackers", music.warnings.size() - 1)) {
        for (const std::string& warning : music.warnings) ImGui::TextWrapped("%s", warning.c_str());
        ImGui::TreePop();
    }
}

void SlotsWindow(Editor* e) {
    Place(0.64f, 0.62f, 0.36f, 0.38f);
    ImGui::Begin("Slots");
    const uint8_t* image = e->document->image();
    if (e->summaryRevision != e->document->revision) {   // summaries and thumbnails once per edit
        e->slots.assign(cfg::kBlockCount, {});
        for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
            const cfg::BlockKind kind = cfg::kBlocks[i].kind;
            // The music's summary is the preview's: making one stops the player.
            if (kind == cfg::BlockKind::Module) e->slots[i] = e->preview.music;
            else if (kind != cfg::BlockKind::Params) e->slots[i] = tool::SummariseSlot(image, int(i));
        }
        UpdateThumbnails(e);
        e->summaryRevision = e->document->revision;
    }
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
    if (ImGui::Button("Import into the selected slot") && e->importPath[0]) Import(e, e->dropSlot, e->importPath);
    SectionTitle("Scroll texts");
    if (!e->textsLoaded) LoadTexts(e);
    const cfg::BlockId slots[2] = {cfg::BlockId::ScrollOneText, cfg::BlockId::ScrollTwoText};
    for (int k = 0; k < 2; ++k) {
        ImGui::PushID(k);
        const int index = int(slots[k]);
        const char* const marker = cfg::Block(slots[k]).marker;
        const size_t limit = cfg::kBlocks[index].payloadSize - 1;   // and its NUL
        const size_t used = std::strlen(e->texts[k]);
        ImGui::Text("%s: %zu/%zu characters", marker, used, limit);
        ImGui::InputTextMultiline("##text", e->texts[k], limit + 1, ImVec2(-1, 80));
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            const std::string text = e->texts[k];
            Apply(e, std::string("text ") + marker, [&](uint8_t* img) {
                return tool::PutSlot(img, index, std::vector<uint8_t>(text.begin(), text.end()), marker);
            });
        }
        // What the text as typed so far would warn about (the font's missing glyphs).
        for (const std::string& warning :
             tool::TextWarnings(image, slots[k], std::vector<uint8_t>(e->texts[k], e->texts[k] + used)))
            ImGui::TextColored(kWarningColour, "%s", warning.c_str());
        ImGui::PopID();
    }
    MusicSection(e);
    ImGui::End();
}

void TransportWindow(Editor* e) {
    PreviewState& p = e->preview;
    Place(0.0f, 0.8f, 0.64f, 0.2f);
    ImGui::Begin("Transport");
    if (ImGui::Button(p.paused ? "Play" : "Pause")) SetPaused(&p, !p.paused);
    ImGui::SameLine();
    if (ImGui::Button("Restart")) RestartPreview(&p);
    ImGui::SameLine();
    if (ImGui::Button("Step") && p.paused) AdvancePreview(&p, true);
    // What changes every frame (the position and the level meter) in a
    // child window of its own, so that only its small area is drawn again.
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
    ImGui::InputInt("order", &e->jumpOrder);
    ImGui::SameLine();
    if (ImGui::Button("Jump")) xm::JumpToOrder(uint16_t(std::clamp(e->jumpOrder, 0, 255)));
    if (ImGui::SliderInt("volume", &e->volume, 0, 25)) xm::SetMasterVolume(e->muted ? 0 : uint32_t(e->volume));
    ImGui::SameLine();
    if (ImGui::Checkbox("mute", &e->muted)) xm::SetMasterVolume(e->muted ? 0 : uint32_t(e->volume));
    int seed = int(p.seed);
    if (ImGui::InputInt("seed", &seed) && seed >= 0) {
        p.seed = uint32_t(seed);
        RestartPreview(&p);
    }
    SectionTitle("Shuffle");
    int shuffle = int(e->shuffleSeed);
    if (ImGui::InputInt("shuffle seed", &shuffle) && shuffle >= 0) e->shuffleSeed = uint32_t(shuffle);
    if (ImGui::Button("Shuffle the variants of the blocks that are on")) {
        std::mt19937 random(e->shuffleSeed);
        Apply(e, "shuffle " + std::to_string(e->shuffleSeed), [&](uint8_t* image) {
            for (const drv::EffectEntry& entry : drv::kEffects) {
                const cfg::BlockInfo& block = cfg::Block(entry.block);
                const int variantField = cfg::VariantField(block);
                if (!variantField || entry.modes.empty() || !cfg::BlockOn(image, block)) continue;
                const fx::ModeInfo& pick = entry.modes[random() % entry.modes.size()];
                cfg::StoreInt(image + cfg::FieldOffset(block, variantField), pick.mode);
            }
            return Status{};
        });
        ++e->shuffleSeed;
    }
    ImGui::End();
}

void DrawOpaque(const ImDrawList*, const ImDrawCmd*) { gfx::BlendOff(); }

void PreviewWindow(Editor* e) {
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(e->preview.target.colour));
    SetLiveTexture(e->preview.target.colour);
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

// Saves where File > save as says, else back where the intro came from (its
// executable, or its folder).
void Save(Editor* e) {
    Document* d = e->document;
    std::string where = e->savePath[0] ? std::string(e->savePath) : d->opened;
    Status s = e->savePath[0] || !d->fromFolder ? SaveExecutable(d, where, e->saveBase) : ExportFolder(d, where);
    if (!s.ok()) Note(e, tool::Message(s), true);
    else Note(e, "saved " + where, false);
}

// Capture: introtool render of the intro as it is now (the seed shown in
// the transport) in a child process; the editor goes on meanwhile, and the
// menu bar shows its progress with a Cancel button.
void CaptureMenu(Editor* e) {
    const bool running = e->capture.program != nullptr;
    if (ImGui::BeginMenu("Capture", !running)) {
        ImGui::InputText("to (.mp4, or folder/ for PNG frames and audio.wav)", e->capturePath, sizeof e->capturePath);
        ImGui::InputFloat("seconds", &e->captureSeconds, 1.0f, 10.0f, "%.1f");
        if (ImGui::MenuItem("Start capture") && e->capturePath[0]) {
            if (Status s = StartCapture(*e->document, e->capturePath, e->captureSeconds, e->preview.seed, &e->capture); !s.ok())
                Note(e, tool::Message(s), true);
            else
                Note(e, std::string("capturing to ") + e->capturePath, false);
        }
        ImGui::EndMenu();
    }
    if (!running) return;
    if (!PollCapture(&e->capture)) {
        const bool cancelled = e->capture.cancelled;
        const Status s = FinishCapture(&e->capture);
        if (cancelled) Note(e, "capture cancelled", false);
        else if (!s.ok()) Note(e, tool::Message(s), true);
        else if (const auto warnings = CaptureWarnings(e->capture); !warnings.empty())
            Note(e, "captured " + e->capture.out + "; warning: " + warnings.back(), false);
        else Note(e, "captured " + e->capture.out, false);
        return;
    }
    const CaptureJob& job = e->capture;
    char label[64];
    std::snprintf(label, sizeof label, "capture %d/%d frames", job.framesDone, job.framesTotal);
    ImGui::ProgressBar(job.framesTotal ? float(job.framesDone) / float(job.framesTotal) : 0.0f, ImVec2(260, 0), label);
    if (ImGui::SmallButton("Cancel")) CancelCapture(&e->capture);
}

void FileMenu(Editor* e) {
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File")) {
        ImGui::InputText("save as (empty: where it came from)", e->savePath, sizeof e->savePath);
        ImGui::InputText("over executable (optional)", e->saveBase, sizeof e->saveBase);
        if (ImGui::MenuItem("Save", "Ctrl+S")) Save(e);
        ImGui::Separator();
        ImGui::InputText("folder", e->exportPath, sizeof e->exportPath);
        if (ImGui::MenuItem("Export folder") && e->exportPath[0]) {
            if (Status s = ExportFolder(e->document, e->exportPath); !s.ok()) Note(e, tool::Message(s), true);
            else Note(e, std::string("exported ") + e->exportPath, false);
        }
        if (ImGui::MenuItem("Save as web page") && e->exportPath[0]) {
            if (Status s = tool::WriteWebPageOfImage(e->document->image(), e->exportPath, tool::DefaultWebFolder()); !s.ok())
                Note(e, tool::Message(s), true);
            else Note(e, std::string("web page in ") + e->exportPath + " (index.html, intro.js, intro.wasm)", false);
        }
        ImGui::Separator();
        if (ImGui::MenuItem("Quit", "Ctrl+Q")) e->quitAsked = true;
        ImGui::EndMenu();
    }
    CaptureMenu(e);
    if (ImGui::BeginMenu("Edit")) {
        if (ImGui::MenuItem("Undo", "Ctrl+Z", false, !e->document->undo.empty())) UndoRedo(e, true);
        if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z", false, !e->document->redo.empty())) UndoRedo(e, false);
        ImGui::EndMenu();
    }
    // The status line: the last refusal or warning, in full in its tooltip.
    if (!e->message.empty()) {
        ImGui::TextColored(e->messageIsError ? kErrorColour : kWarningColour, "%s", e->message.c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", e->message.c_str());
    }
    ImGui::EndMainMenuBar();
}

// A refusal in a popup until OK: what was refused changed nothing.
void ErrorPopup(Editor* e) {
    if (e->errorToShow) {
        e->errorToShow = false;
        ImGui::OpenPopup("Refused");
    }
    ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_Appearing);
    if (ImGui::BeginPopupModal("Refused", nullptr)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextWrapped("%s", e->message.c_str());
        ImGui::PopStyleColor();
        ImGui::TextDisabled("Nothing was changed.");
        if (ImGui::Button("OK") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

// Ctrl+Z undo, Ctrl+Shift+Z redo, Ctrl+S save, Ctrl+Q quit; a text being
// typed keeps its own Ctrl+Z.
void Shortcuts(Editor* e, const std::vector<Shortcut>& shortcuts) {
    for (const Shortcut& s : shortcuts) {
        if (s.letter == kFullViewKey) e->fullView = !e->fullView;
        if (s.letter == 'q') e->quitAsked = true;
        if (s.letter == 's') Save(e);
        if (s.letter == 'z' && !ImGui::GetIO().WantTextInput) UndoRedo(e, !s.shift);
    }
}

void QuitQuestion(Editor* e) {
    if (e->quitAsked) {
        e->quitAsked = false;
        if (!e->document->Dirty()) {
            e->quit = true;
            return;
        }
        ImGui::OpenPopup("Unsaved changes");
    }
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("The intro has changes that are not saved. Quit anyway?");
        if (ImGui::Button("Quit without saving")) e->quit = true;
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void UpdateTitle(Editor* e, int* shownRevision, bool* shownDirty) {
    if (*shownRevision == e->document->revision && *shownDirty == e->document->Dirty()) return;
    *shownRevision = e->document->revision;
    *shownDirty = e->document->Dirty();
    const std::string title = std::string("studio - ") + e->document->opened + (*shownDirty ? " *" : "");
    plat::SetWindowTitle(title.c_str());
}

}  // namespace

int RunEditor(Document* document, const std::string& base, uint32_t seed, const std::string& testDrop,
              EditorBench* bench) {
    if (!plat::OpenWindow("studio", 1280, 800, plat::WindowKind::Resizable))
        return tool::Report(tool::Fail(tool::Error::RenderFailed, document->opened, "no OpenGL window"));
    Editor e;
    e.document = document;
    e.base = base;
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i)
        if (cfg::kBlocks[i].kind != cfg::BlockKind::Params) {
            e.dropSlot = int(i);
            break;
        }
    e.preview.seed = seed;
    if (!StartPreview(&e.preview, document, true, true) || !InitUiBackend()) {
        plat::CloseWindow();
        return tool::Report(tool::Fail(tool::Error::RenderFailed, document->opened, "no offscreen frame target or UI"));
    }
    tool::SetWarningSink(OnWarning, &e);
    int shownRevision = -1;
    bool shownDirty = true;
    // The UI is drawn with each intro frame, and at the same 15 ms pace while
    // the intro is paused; input gathered in between is handled then.
    std::vector<std::string> dropped;
    std::vector<Shortcut> shortcuts;
    uint32_t lastUi = plat::TickCount() - kUiPeriodMs;
    int frames = 0;      // UI frames drawn
    int importAt = -1;   // bench: the intro frame the picture was imported after
    while (!e.quit) {
        if (!PumpUiEvents(&dropped, &shortcuts)) e.quitAsked = true;
        for (const std::string& file : dropped) Import(&e, e.dropSlot, file);
        dropped.clear();
        const auto t0 = std::chrono::steady_clock::now();
        const bool drew = AdvancePreview(&e.preview, false);
        if (!drew && plat::TickCount() - lastUi < kUiPeriodMs) {
            plat::SleepMs(1);
            continue;
        }
        if (bench && drew) glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        lastUi = plat::TickCount();
        BeginUiFrame();
        Shortcuts(&e, shortcuts);
        shortcuts.clear();
        PreviewWindow(&e);
        if (!e.fullView) {
            FileMenu(&e);
            BlocksWindow(&e);
            SlotsWindow(&e);
            TransportWindow(&e);
        }
        ErrorPopup(&e);
        QuitQuestion(&e);
        EndUiFrame();
        UpdateTitle(&e, &shownRevision, &shownDirty);
        if (bench && drew) {
            glFinish();
            const auto t2 = std::chrono::steady_clock::now();
            bench->introMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            bench->editorMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            if (importAt >= 0 && bench->framesToShow == 0) bench->framesToShow = e.preview.frame - importAt;
            if (int(bench->introMs.size()) == bench->frames / 2 && importAt < 0) {
                const auto i0 = std::chrono::steady_clock::now();
                Import(&e, int(cfg::BlockId::LogoOneImage), bench->picture);
                bench->importMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - i0).count();
                if (e.messageIsError) bench->error = e.message;
                importAt = e.preview.frame;
            }
            if (int(bench->introMs.size()) >= bench->frames) e.quit = true;
        }
        if (!testDrop.empty() && frames++ == 1) PushDroppedFile(testDrop);
    }
    if (e.capture.program) {
        CancelCapture(&e.capture);
        FinishCapture(&e.capture);
    }
    tool::SetWarningSink(nullptr, nullptr);
    FreeThumbnails(&e);
    ShutdownUiBackend();
    StopPreview(&e.preview);
    plat::CloseWindow();
    return 0;
}

}  // namespace studio
