// The studio's window: the live preview, the blocks grouped by pass with
// their on-flags, variant pickers and field widgets, the slots, the
// transport, undo and redo, saving and capture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/studio/document.h"

namespace studio {

// A timed run of the editor for the benchmark: `frames` intro frames, with
// `picture` imported into LOG1IMG halfway, then the window closes. Each
// drawn frame's intro and editor times are taken with the renderer finished
// (glFinish) at both ends, so each side is charged its own drawing.
struct EditorBench {
    int frames = 0;
    std::string picture;
    std::vector<double> introMs;    // per intro frame: its start-up-free draw
    std::vector<double> editorMs;   // per intro frame: the UI, the preview blit, the flip
    double importMs = 0;            // the picture import, with its block's set-up redone
    int framesToShow = 0;           // intro frames from the import to the first one drawn with it
    std::string error;              // a refused import
};

// Runs the editor on the document until the window is closed (the runtime
// started). `base` is the default executable for saving a folder's intro.
// `testDrop`, when given, is dropped on the window after start-up (through
// the window system's event queue, as a person's drop), for tests.
// Returns the exit code. With `bench`, runs its timed session instead.
int RunEditor(Document* document, const std::string& base, uint32_t seed, const std::string& testDrop,
              EditorBench* bench = nullptr);

}  // namespace studio
