// The studio's window: the live preview, the blocks grouped by pass with
// their on-flags, variant pickers and field widgets, the slots, the
// transport, undo and redo, saving and capture.
#pragma once

#include <cstdint>

#include "tools/studio/session.h"

namespace studio {

// Where a pass of the UI loop stands when the hook is called: before the
// intro's frame (whether one is due or not), after an intro frame was
// drawn, after the UI frame was shown.
enum class FrameMoment : uint8_t { BeforeIntro, IntroDrawn, UiShown };

// Called by the UI loop at each moment (benchmarks, tests); returning false
// closes the window at once, without asking about unsaved changes.
struct FrameHook {
    bool (*call)(FrameMoment moment, Session* session, void* user) = nullptr;
    void* user = nullptr;
};

// Runs the editor on the session's document until the window is closed
// (the runtime started; the preview is started and stopped here). Returns
// the exit code.
int RunEditor(Session* session, const FrameHook& hook = {});

}  // namespace studio
