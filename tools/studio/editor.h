// The studio's window: the live preview, the blocks grouped by pass with
// their on-flags, variant pickers and field widgets, the slots, the
// transport, undo and redo, saving and capture.
#pragma once

#include <cstdint>
#include <string>

#include "tools/studio/document.h"

namespace studio {

// Runs the editor on the document until the window is closed (the runtime
// started). `base` is the default executable for saving a folder's intro.
// `testDrop`, when given, is dropped on the window after start-up (through
// the window system's event queue, as a person's drop), for tests.
// Returns the exit code.
int RunEditor(Document* document, const std::string& base, uint32_t seed, const std::string& testDrop);

}  // namespace studio
