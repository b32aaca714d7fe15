// The blocks window: every block in drawing order, grouped by pass, with its
// on-flag, its variant picker and its field widgets.
#include <algorithm>
#include <cstring>

#include "driver/intro.h"
#include "tools/studio/editor_ui.h"

namespace studio {

namespace {

// For the widget just drawn for field `key` (block x 64 + field), which
// `edited` the field or not: whether the edit goes on with the gesture that
// made the last one (the same drag or typed entry, one undo step).
bool Continues(Editor* e, int key, bool edited) {
    if (ImGui::IsItemActivated()) e->gestureField = -1;   // a new drag or entry starts a new undo step
    // Example: a drag that is held and edits over three frames resets gestureField on the first
    // frame, returns false and then sets gestureField to key, so the next two frames return true
    // and join the same undo step. The reset must come before the test, and the assignment after
    // it.
    const bool continuing = ImGui::IsItemActive() && e->gestureField == key;
    if (edited) e->gestureField = key;
    return continuing;
}

void Refused(Editor* e, const tool::Status& status) {
    // Only a refused edit produces a note, carrying the status's message.
    if (!status.ok()) Note(e, tool::Message(status), true);
}

// The widgets of one field; colour fields (three in a row) as one picker.
// Returns how many fields it drew.
int FieldWidget(Editor* e, const cfg::BlockInfo& block, int f) {
    const cfg::BlockId id = cfg::IdOf(block);
    const cfg::FieldInfo& info = block.fields[f - 1];
    // Unique per field as long as f stays below 64.
    const int key = int(id) * 64 + f;
    const uint8_t* image = e->session->document.image();
    // Scopes widget IDs to the field number, so fields that share a name in one block stay apart.
    ImGui::PushID(f);
    int drawn = 1;
    // fields is indexed from 0 and field numbers from 1, so fields[f + 1] is field f + 2; the
    // first and third of three fields must both be colours.
    if (std::strcmp(info.unit, "colour") == 0 && f + 2 <= block.fieldCount &&
        std::strcmp(block.fields[f + 1].unit, "colour") == 0) {
        float rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = float(cfg::GetField(image, block, f + k));
        const std::string label = std::string(info.name) + " colour";
        const bool edited = ImGui::ColorEdit3(label.c_str(), rgb, ImGuiColorEditFlags_Float);
        const bool continuing = Continues(e, key, edited);
        const double values[3] = {rgb[0], rgb[1], rgb[2]};
        // All three values go in one call, so a colour change is one edit.
        if (edited) Refused(e, SetFields(e->session, id, f, values, continuing));
        drawn = 3;
    } else if (info.type == cfg::FieldType::Int) {
        int value = int(cfg::GetField(image, block, f));
        // Ranges wider than 200 move by 1 per drag step, and narrower ones by 0.1.
        const float speed = info.high - info.low > 200 ? 1.0f : 0.1f;
        // The bounds are clamped to ±1e9 so that converting them to int stays in range.
        const bool edited = ImGui::DragInt(info.name, &value, speed, int(std::max(info.low, -1e9)),
                                           int(std::min(info.high, 1e9)), "%d", ImGuiSliderFlags_None);
        const bool continuing = Continues(e, key, edited);
        if (edited) Refused(e, SetField(e->session, id, f, value, continuing));
    } else {
        float value = float(cfg::GetField(image, block, f));
        // About 200 drag steps span the range, so 0 to 10 moves 0.05 per step; an empty range
        // falls back to 0.01.
        const float speed = float((info.high - info.low) / 200.0);
        const bool edited =
            ImGui::DragFloat(info.name, &value, speed > 0 ? speed : 0.01f, float(info.low), float(info.high), "%.3f");
        const bool continuing = Continues(e, key, edited);
        if (edited) Refused(e, SetField(e->session, id, f, value, continuing));
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s\nrange %g ... %g (type beyond it with Ctrl+click), shipped %g", info.help, info.low,
                          info.high, info.shipped);
    ImGui::SameLine();
    // Resets every field the widget drew, so one press restores all three parts of a colour.
    if (ImGui::SmallButton("shipped")) Refused(e, ResetFields(e->session, id, f, f + drawn - 1));
    ImGui::PopID();
    return drawn;
}

// The variant picker: every variant by number and name, each described.
void VariantPicker(Editor* e, const drv::EffectEntry& entry, int variantField) {
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    // The stored value may match no variant, in which case current is null and the label shows
    // "(no variant)".
    const int32_t mode = int32_t(cfg::GetField(e->session->document.image(), block, variantField));
    const fx::ModeInfo* current = drv::FindMode(entry, mode);
    const std::string shown = std::to_string(mode) + (current ? std::string(" ") + current->name : " (no variant)");
    if (ImGui::BeginCombo(block.fields[variantField - 1].name, shown.c_str())) {
        for (const fx::ModeInfo& m : entry.modes) {
            const std::string item = std::to_string(m.mode) + " " + m.name;
            // Choosing an entry sets the variant field to that entry's mode number.
            if (ImGui::Selectable(item.c_str(), m.mode == mode)) Refused(e, SetField(e->session, entry.block, variantField, m.mode));
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m.description);
        }
        ImGui::EndCombo();
    }
    if (current) ImGui::TextWrapped("%s", current->description);
}

void BlockPanel(Editor* e, const drv::EffectEntry& entry) {
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    // The marker scopes widget IDs so that the same field names in different blocks do not clash.
    ImGui::PushID(block.marker);
    const int onField = cfg::OnField(block), variantField = cfg::VariantField(block);
    if (onField) {
        bool on = cfg::BlockOn(e->session->document.image(), block);
        // The checkbox only signals a click, and ToggleBlock flips the stored flag.
        if (ImGui::Checkbox("##on", &on)) Refused(e, ToggleBlock(e->session, entry.block));
        ImGui::SameLine();
    }
    const std::string header = std::string(entry.title) + "  (" + block.marker + ")";
    if (ImGui::CollapsingHeader(header.c_str())) {
        ImGui::Indent();
        if (variantField) VariantPicker(e, entry, variantField);
        // Walks the fields up to readCount, skips the on-flag and variant fields drawn above, and
        // advances by what FieldWidget drew, which is 3 for a colour.
        for (int f = 1; f <= block.readCount;) {
            if (f == onField || f == variantField) {
                ++f;
                continue;
            }
            f += FieldWidget(e, block, f);
        }
        // Resets fields 1 to fieldCount, the on-flag and variant fields included.
        if (ImGui::Button("Back to shipped values")) Refused(e, ResetFields(e->session, entry.block, 1, block.fieldCount));
        ImGui::Unindent();
    }
    ImGui::PopID();
}

}  // namespace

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
    // Blocks with no pass appear after all the passes.
    for (const drv::EffectEntry& entry : drv::kEffects)
        if (entry.pass == drv::Pass::None) BlockPanel(e, entry);
    ImGui::End();
}

}  // namespace studio
