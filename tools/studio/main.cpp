// studio: make an intro live. Opens an intro (an executable of either
// platform, or an exported folder) and shows it running while its blocks,
// fields, pictures, texts and music are edited; saves executables and
// folders. `--script FILE` (or - for standard input) runs commands instead
// of the window, for tests and automation.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/platform.h"
#include "tools/common/files.h"
#include "tools/introtool/intro_file.h"
#include "tools/studio/bench.h"
#include "tools/studio/editor.h"
#include "tools/studio/script.h"
#include "tools/studio/ui_backend.h"

namespace {

// The test drop: `file` dropped on the window after its second UI frame,
// through the window system's event queue, as a person's drop (xdotool
// cannot drop files).
struct TestDrop {
    std::string file;
    int framesShown = 0;
};

bool DropAfterStart(studio::FrameMoment moment, studio::Session*, void* user) {
    auto& drop = *static_cast<TestDrop*>(user);
    if (moment == studio::FrameMoment::UiShown && drop.framesShown++ == 1) studio::PushDroppedFile(drop.file);
    return true;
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
    TestDrop testDrop;
    app.add_option("--test-drop", testDrop.file, "drop this file on the window after start-up (for tests)")->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : int(tool::Error::Usage);
    }
    if (file.empty()) file = tool::DefaultIntroPath();
    if (base.empty()) base = tool::DefaultIntroPath();

    studio::Session session;
    session.preview.seed = seed;
    if (tool::Status s = studio::OpenDocument(file, base, &session.document); !s.ok()) return tool::Report(s);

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
            studio::StartPreview(&session.preview, &session.document, false, false);
            code = studio::RunScript(in, script == "-" ? "standard input" : script, &session);
            studio::StopPreview(&session.preview);
            plat::CloseWindow();
        }
        if (in != stdin) std::fclose(in);
    } else if (bench.frames > 0) {
        code = studio::RunEditor(&session, studio::BenchHook(&bench));
        if (code == 0) code = studio::PrintBench(bench, file);
    } else if (!testDrop.file.empty()) {
        code = studio::RunEditor(&session, {.call = DropAfterStart, .user = &testDrop});
    } else {
        code = studio::RunEditor(&session);
    }
    plat::StopRuntime();
    return code;
}
