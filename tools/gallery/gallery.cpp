// The effect gallery: renders every mode of every effect alone on the cleared
// screen, with the shipped pictures and fonts, at a few frame numbers, into
// one labelled PNG contact sheet per effect. Deterministic: Random is
// reseeded before every mode and effects advance per drawn frame.
//   gallery OUT_DIR [--frames 1,60,600] [--seed N] [EFFECT ...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/display.h"
#include "render/gl.h"
#include "tools/gallery/catalog.h"
#include "tools/common/png_writer.h"
#include "tools/gallery/canvas.h"

namespace {

// Frames shrink 4:1 per axis, so each 800 x 600 frame fills a 200 x 150 cell.
constexpr int kShrink = 4;   // 800 x 600 frames become 200 x 150 cells
constexpr int kCellW = 800 / kShrink, kCellH = 600 / kShrink;
// Each row is a 14-pixel frame label, a cell and a 6-pixel gap; the left 64 pixels hold the mode
// labels and the top 24 hold the title.
constexpr int kLabelH = 14, kGap = 6, kRowLabelW = 64;

// Keeps the positive comma-separated numbers, sorted ascending for RenderSheet's single pass;
// parts that atoi reads as zero or less drop out, so "1,x,-5,60" gives {1, 60}.
std::vector<int> ParseFrames(const std::string& text) {
    std::vector<int> frames;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (int n = std::atoi(part.c_str()); n > 0) frames.push_back(n);
    std::sort(frames.begin(), frames.end());
    return frames;
}

bool RenderSheet(const catalog::EffectEntry& entry, const catalog::Resources& resources, const std::vector<int>& frames,
                 uint32_t seed, const std::string& path) {
    catalog::Canvas sheet;
    int columns = int(frames.size()), rows = int(entry.modes.size());
    // With 3 frames and 15 modes the sheet is 64 + 3 * 206 = 682 wide and 24 + 15 * 170 = 2574
    // high.
    sheet.Create(kRowLabelW + columns * (kCellW + kGap), 24 + rows * (kCellH + kLabelH + kGap), 96, 96, 96);
    sheet.Text(6, 6, entry.name, 2, 255, 255, 255);
    std::vector<uint8_t> pixels(800 * 600 * 4);
    for (int r = 0; r < rows; ++r) {
        int32_t mode = entry.modes[size_t(r)];
        int top = 24 + r * (kCellH + kLabelH + kGap);
        // Scale-2 glyphs are 14 pixels tall, so subtracting 7 centres the label on the cell.
        sheet.Text(6, top + kLabelH + kCellH / 2 - 7, "M" + std::to_string(mode), 2, 255, 255, 160);
        // Reseeding, resetting the GL state and running the set-up before each mode make every row
        // reproducible on its own, whatever earlier rows drew.
        plat::SeedRandom(seed);
        catalog::ResetGlState();
        catalog::SetupMode(entry, mode, resources);
        size_t next = 0;
        // Every frame up to the last requested one is drawn, as effects advance per drawn frame,
        // but only requested ones are read back: {1, 60, 600} draws 600 frames and keeps three.
        for (int frame = 1; next < frames.size(); ++frame) {
            gfx::ClearScreen();
            catalog::DrawMode(entry, mode, resources);
            if (frame != frames[next]) continue;
            gfx::ReadFrame(800, 600, pixels.data());
            int left = kRowLabelW + int(next) * (kCellW + kGap);
            sheet.Text(left, top + 2, "MODE " + std::to_string(mode) + " FRAME " + std::to_string(frame), 1, 230, 230, 230);
            sheet.PasteFrame(left, top + kLabelH, pixels, 800, 600, kShrink);
            ++next;
        }
        gfx::FlipScreen();
    }
    std::string error;
    // A failed write is reported here and counted in main; the other sheets still render.
    if (!tool::WritePng(path, sheet.width, sheet.height, sheet.rgb, &error)) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::vector<int> frames = {1, 60, 600};
    uint32_t seed = 1;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = ParseFrames(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc) seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--help" || arg == "-h") {
            std::printf("usage: gallery OUT_DIR [--frames 1,60,600] [--seed N] [EFFECT ...]\n");
            return 0;
        } else if (outDir.empty()) outDir = arg;
        else only.push_back(arg);
    }
    // A --frames list with no positive number leaves frames empty and is refused with exit code 2.
    if (outDir.empty() || frames.empty()) {
        std::fprintf(stderr, "usage: gallery OUT_DIR [--frames 1,60,600] [--seed N] [EFFECT ...]\n");
        return 2;
    }
    std::error_code code;
    // The error_code overload does not throw; a folder that could not be made shows up later as
    // failed PNG writes.
    std::filesystem::create_directories(outDir, code);
    catalog::Resources resources{};
    if (!catalog::OpenCatalogContext(false, seed, &resources)) {
        std::fprintf(stderr, "gallery: no offscreen OpenGL context\n");
        return 1;
    }
    int failures = 0;
    for (const catalog::EffectEntry& entry : catalog::AllEffects()) {
        // Effect names given after the folder limit the sheets to matching entries; with none,
        // every entry gets a sheet.
        if (!only.empty() && std::find(only.begin(), only.end(), entry.name) == only.end()) continue;
        if (!RenderSheet(entry, resources, frames, seed, outDir + "/" + entry.name + ".png")) ++failures;
    }
    catalog::CloseCatalogContext();
    return failures ? 1 : 0;
}
