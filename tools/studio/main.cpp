// studio: make an intro live. Opens an intro (an executable of either
// platform, or an exported folder) and shows it running while its blocks,
// fields, pictures, texts and music are edited; saves executables and
// folders. `--script FILE` (or - for standard input) runs commands instead
// of the window, for tests and automation.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/platform.h"
#include "tools/common/files.h"
#include "tools/introtool/intro_file.h"
#include "tools/studio/editor.h"
#include "tools/studio/script.h"

namespace {

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// The benchmark's report: medians and 90th percentiles per intro frame of
// the intro's own drawing and of the editor's work, and the picture edit.
int PrintBench(const studio::EditorBench& bench, const std::string& file) {
    if (!bench.error.empty()) return tool::Report(tool::Fail(tool::Error::BadContent, bench.picture, bench.error));
    std::vector<double> total(bench.introMs.size());
    for (size_t i = 0; i < total.size(); ++i) total[i] = bench.introMs[i] + bench.editorMs[i];
    std::printf("studio: %zu frames of %s\n", total.size(), file.c_str());
    std::printf("  %-28s median %6.2f ms   90%% %6.2f ms\n", "intro frame alone", Percentile(bench.introMs, 0.5),
                Percentile(bench.introMs, 0.9));
    std::printf("  %-28s median %6.2f ms   90%% %6.2f ms\n", "editor (UI, blit, flip)", Percentile(bench.editorMs, 0.5),
                Percentile(bench.editorMs, 0.9));
    std::printf("  %-28s median %6.2f ms   90%% %6.2f ms\n", "frame with the editor", Percentile(total, 0.5),
                Percentile(total, 0.9));
    std::printf("  picture edit (LOG1IMG): imported and its block set up again in %.2f ms; shown %d frame(s) later\n",
                bench.importMs, bench.framesToShow);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tool::SetProgramName("studio");
    tool::InstallSignalCleanup();
    plat::SetCommandLine(argc, argv);
    CLI::App app{"studio: make an intro live, seeing and hearing every change at once"};
    std::string file, script, base;
    uint32_t seed = 1;
    studio::EditorBench bench;
    app.add_option("FILE", file, "the intro executable or exported folder (default: the intro built beside studio)");
    app.add_option("--script", script, "run the commands of this file (- for standard input) instead of the window");
    app.add_option("--base", base, "the executable a folder is opened over (default: the intro built beside studio)");
    app.add_option("--seed", seed, "seed of the intro's random numbers (default 1)");
    app.add_option("--bench-frames", bench.frames, "benchmark: time this many frames of the editor, then quit")
        ->group("");
    app.add_option("--bench-picture", bench.picture, "benchmark: the 128 x 128 picture imported into LOG1IMG halfway")
        ->group("");
    std::string testDrop;
    app.add_option("--test-drop", testDrop, "drop this file on the window after start-up (for tests)")->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : int(tool::Error::Usage);
    }
    if (file.empty()) file = tool::DefaultIntroPath();
    if (base.empty()) base = tool::DefaultIntroPath();

    studio::Document document;
    if (tool::Status s = studio::OpenDocument(file, base, &document); !s.ok()) return tool::Report(s);

    plat::RuntimeOptions runtime;
    runtime.offscreen = !script.empty();
    runtime.seeded = true;
    runtime.randomSeed = seed;
    std::string why;
    if (!plat::StartRuntime(runtime, &why))
        return tool::Report(tool::Fail(tool::Error::RenderFailed, file, why));

    int code = 0;
    if (!script.empty()) {
        std::FILE* in = script == "-" ? stdin : std::fopen(script.c_str(), "rb");
        if (!in) {
            plat::StopRuntime();
            return tool::Report(tool::Fail(tool::Error::Unreadable, script, "cannot open"));
        }
        if (!plat::OpenWindow("studio", 800, 600, plat::WindowKind::Windowed)) {
            code = tool::Report(tool::Fail(tool::Error::RenderFailed, file, "no OpenGL window"));
        } else {
            studio::PreviewState preview;
            preview.seed = seed;
            studio::StartPreview(&preview, &document, false, false);
            code = studio::RunScript(in, script == "-" ? "standard input" : script, &preview);
            studio::StopPreview(&preview);
            plat::CloseWindow();
        }
        if (in != stdin) std::fclose(in);
    } else if (bench.frames > 0) {
        code = studio::RunEditor(&document, base, seed, "", &bench);
        if (code == 0) code = PrintBench(bench, file);
    } else {
        code = studio::RunEditor(&document, base, seed, testDrop);
    }
    plat::StopRuntime();
    return code;
}
