// The studio's benchmark (bench/run-studio-bench): a timed run of the
// editor through its frame hook. `frames` intro frames, with `picture`
// imported into LOG1IMG halfway, then the window closes. Each drawn frame's
// intro and editor times are taken with the renderer finished (glFinish) at
// both ends, so each side is charged its own drawing.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tools/studio/editor.h"

namespace studio {

struct EditorBench {
    int frames = 0;
    std::string picture;
    std::vector<double> introMs;    // per intro frame: its start-up-free draw
    std::vector<double> editorMs;   // per intro frame: the UI, the preview blit, the flip
    double importMs = 0;            // the picture import, with its block's set-up redone
    int framesToShow = 0;           // intro frames from the import to the first one drawn with it
    std::string error;              // a refused import
    // The run in progress: this pass of the loop's start and the end of its
    // intro frame, whether one was drawn, and the preview's frame the
    // picture was imported after (-1: not yet).
    std::chrono::steady_clock::time_point passStart, introEnd;
    bool drew = false;
    int importAt = -1;
};

// The editor's hook that runs the benchmark into `bench`.
FrameHook BenchHook(EditorBench* bench);
// The report: medians and 90th percentiles per intro frame of the intro's
// own drawing and of the editor's work, and the picture edit. Returns the
// exit code.
int PrintBench(const EditorBench& bench, const std::string& file);

}  // namespace studio
