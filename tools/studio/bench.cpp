// The studio's benchmark hook and report.
#include "tools/studio/bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "render/gl.h"

namespace studio {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Called at three moments of each editor pass, and any moment other than BeforeIntro and
// IntroDrawn is the pass's end, after the editor's own work. Returning true keeps the run going
// until `frames` intro frames are recorded.
bool OnFrame(FrameMoment moment, Session* session, void* user) {
    EditorBench& bench = *static_cast<EditorBench*>(user);
    if (moment == FrameMoment::BeforeIntro) {
        bench.passStart = Clock::now();
        return true;
    }
    if (moment == FrameMoment::IntroDrawn) {
        // Waits for the renderer, so the intro's queued drawing is over before introEnd is taken.
        glFinish();
        bench.introEnd = Clock::now();
        bench.drew = true;
        return true;
    }
    // A pass that drew no intro frame records nothing.
    if (!bench.drew) return true;
    glFinish();
    bench.drew = false;
    bench.introMs.push_back(Ms(bench.passStart, bench.introEnd));
    bench.editorMs.push_back(Ms(bench.introEnd, Clock::now()));
    // Set at the first recorded frame whose preview frame differs from the import's: an import
    // after frame 120 that is next recorded at 121 gives 1.
    if (bench.importAt >= 0 && bench.framesToShow == 0) bench.framesToShow = session->preview.frame - bench.importAt;
    // Runs once, halfway: with frames 200 the import runs after the 100th recorded frame.
    if (int(bench.introMs.size()) == bench.frames / 2 && bench.importAt < 0) {
        const auto start = Clock::now();
        const tool::Status status = ImportSlot(session, cfg::Block(cfg::BlockId::LogoOneImage).marker, bench.picture);
        bench.importMs = Ms(start, Clock::now());
        if (!status.ok()) bench.error = tool::Message(status);
        bench.importAt = session->preview.frame;
    }
    return int(bench.introMs.size()) < bench.frames;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank at index p × n, clamped to the last: of 10 values, 0.5 takes index 5 and 0.9
    // takes index 9, the largest.
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace

FrameHook BenchHook(EditorBench* bench) { return {.call = OnFrame, .user = bench}; }

int PrintBench(const EditorBench& bench, const std::string& file) {
    // A refused import is reported instead of the timings.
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

}  // namespace studio
