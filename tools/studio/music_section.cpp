// The music section of the slots window: the module's title, channels,
// orders, patterns, instruments and length, import by path, extract to a
// path, and the check-music warnings.
#include <cstdlib>

#include "tools/studio/editor_ui.h"

namespace studio {

void MusicSection(Editor* e) {
    SectionTitle("Music (MUSIDAT)");
    const tool::SlotSummary& music = e->session->preview.music;
    // The summary's json is a list of key and value pairs searched in order, so the first matching
    // key wins. A missing key gives an empty string, which leaves a blank in the text below
    // instead of failing.
    auto value = [&](const char* key) -> std::string {
        for (const auto& [k, v] : music.json)
            if (k == key) return v;
        return "";
    };
    if (music.kind == "module") {
        // std::atof of a missing or non-numeric duration gives 0, so the length then reads 0:00.0.
        const double seconds = std::atof(value("durationSeconds").c_str());
        ImGui::Text("title %s", value("title").c_str());
        ImGui::TextWrapped("%s channels, %s orders (restart at %s), %s patterns, %s instruments", value("channels").c_str(),
                           value("songLength").c_str(), value("restartPosition").c_str(), value("patterns").c_str(),
                           value("instruments").c_str());
        // Minutes are the whole seconds divided by 60, and the remainder keeps the fraction. For
        // example, 125.3 seconds gives 2 and 5.3, and %04.1f pads the remainder to four
        // characters, so the line shows 2:05.3.
        ImGui::Text("length %d:%04.1f once through, %s bytes", int(seconds) / 60, seconds - 60.0 * (int(seconds) / 60),
                    value("bytes").c_str());
    } else {
        ImGui::TextWrapped("%s", music.text.c_str());
    }
    const char* const marker = cfg::Block(cfg::BlockId::Module).marker;
    ImGui::InputText("module file", e->musicPath, sizeof e->musicPath);
    ImGui::SameLine();
    // An empty path box makes the button do nothing, and the block is passed to ImportFile as its
    // integer index.
    if (ImGui::Button("Import") && e->musicPath[0]) ImportFile(e, int(cfg::BlockId::Module), e->musicPath);
    ImGui::InputText("extract to", e->extractPath, sizeof e->extractPath);
    ImGui::SameLine();
    // Extraction names the module block by its marker, and NoteResult receives both the status and
    // the text to show on success.
    if (ImGui::Button("Extract") && e->extractPath[0])
        NoteResult(e, ExtractSlot(e->session, marker, e->extractPath), std::string("extracted the module to ") + e->extractPath);
    if (!music.warnings.empty() &&
        ImGui::TreeNode("music warnings", "%zu differences from trackers", music.warnings.size() - 1)) {
        for (const std::string& warning : music.warnings) ImGui::TextWrapped("%s", warning.c_str());
        ImGui::TreePop();
    }
}

}  // namespace studio
