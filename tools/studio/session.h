// The studio's session: the document being edited and the preview running
// it, with every verb the front ends offer (the window's widgets and menus,
// the script's commands). A verb changes the document through one undoable
// edit and shows it in the next frame, or refuses with one of the tools'
// errors (tools/common/errors.h) and changes nothing. A refusal names the
// file it concerns; one that names none (file empty) is named by its front
// end (the script names the line). Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "config/layout.h"
#include "tools/common/errors.h"
#include "tools/studio/capture.h"
#include "tools/studio/document.h"
#include "tools/studio/preview.h"

namespace studio {

struct Session {
    Document document;
    PreviewState preview;
};

// Fields of parameter block `id`, from field `first` (from 1) on, to
// `values` (as cfg::SetField stores a number). `continuing`: one gesture
// (a drag, a typed entry) goes on: it stays one undo step (ChangeImage).
tool::Status SetFields(Session* session, cfg::BlockId id, int first, std::span<const double> values,
                       bool continuing = false);
tool::Status SetField(Session* session, cfg::BlockId id, int field, double value, bool continuing = false);
// "MARKER.FIELD=VALUE" as introtool set reads it (its errors, its range
// warning naming `source`, the exact bits of `bits:0x...`).
tool::Status SetFieldFromText(Session* session, const std::string& assignment, const std::string& source);
// Fields `first` ... `last` of a block back to the shipped intro's values.
tool::Status ResetFields(Session* session, cfg::BlockId id, int first, int last);
// Switches a block off when it is on, else on (every on-flag).
tool::Status ToggleBlock(Session* session, cfg::BlockId id);
// Variants picked at random from `seed` for the blocks that are on (one
// undo step).
tool::Status Shuffle(Session* session, uint32_t seed);

// A picture, text or module from `file` into slot `marker`, checked as
// introtool import checks it. A refused module (whose check stops the
// player) lets the music go on where it was.
tool::Status ImportSlot(Session* session, const std::string& marker, const std::string& file);
// A scroll text into its text slot; `source` names it in messages.
tool::Status SetText(Session* session, cfg::BlockId slot, const std::string& text, const std::string& source);
// Writes a slot's content to `file`, as introtool extract writes it.
tool::Status ExtractSlot(Session* session, const std::string& marker, const std::string& file);

// Undo and redo of the last edit (a Usage refusal when there is none).
tool::Status UndoEdit(Session* session);
tool::Status RedoEdit(Session* session);

// Saves the intro as an executable at `out` (over the executable `base`
// when given); with `out` empty, back where it came from (its executable, or
// its folder). `where` receives where it went.
tool::Status SaveIntro(Session* session, const std::string& out, const std::string& base, std::string* where = nullptr);
// Writes the editable folder.
tool::Status ExportIntro(Session* session, const std::string& folder);
// Writes the page introtool web writes (index.html, intro.js, intro.wasm).
tool::Status SaveWebPage(Session* session, const std::string& folder);

// Starts introtool render of the intro as it is now, from the preview's
// seed (capture.h polls, cancels and finishes it).
tool::Status BeginCapture(Session* session, const std::string& out, double seconds, CaptureJob* job);
// The same, waiting for it; introtool's warnings go to `warnings`.
tool::Status Capture(Session* session, const std::string& out, double seconds, std::vector<std::string>* warnings);

// Frame 0, order 0, the same seed; a new seed (and the restart).
tool::Status Restart(Session* session);
tool::Status SetSeed(Session* session, uint32_t seed);
// Draws `frames` frames now, paused or not.
tool::Status Advance(Session* session, int frames);
// The last frame as an 800 x 600 PNG.
tool::Status Screenshot(Session* session, const std::string& file);
// Frames and music paused or going on together; the music jumps to an
// order; the master volume (0 ... 25; 0 when muted).
tool::Status Pause(Session* session, bool paused);
tool::Status JumpToOrder(Session* session, int order);
tool::Status SetVolume(Session* session, int volume, bool muted);

}  // namespace studio
