// Scripted sessions, for tests and automation: commands one per line, each
// one of the session's verbs, as the editor's widgets call them.
//
//   set MARKER.FIELD=VALUE      a field, as introtool set takes it
//   toggle MARKER               a block's on-flag
//   import SLOT FILE            a picture, text or module, checked as introtool import checks it
//   text SLOT TEXT...           a scroll text (the rest of the line)
//   undo | redo                 the last edit
//   restart                     frame 0, order 0, the same seed
//   seed N                      the seed of the intro's random numbers (restarts)
//   advance N                   draws N frames
//   screenshot FILE.png         the last frame, 800 x 600
//   save FILE [BASE]            the intro as an executable (over BASE when given)
//   export FOLDER               the editable folder
//   extract SLOT FILE           a slot's content, as introtool extract writes it
//   capture OUT SECONDS         introtool render of the intro as it is now, from
//                               the seed: an .mp4, or a folder of PNG frames and a WAV
//   quit                        ends the script
//
// Blank lines and lines starting with # are skipped. Each command prints one
// line on standard output ("ok: COMMAND"); a refused command prints
// introtool's one-line error on standard error and changes nothing (a
// capture that fails gives introtool's own error and exit code).
#pragma once

#include <cstdio>
#include <string>

#include "tools/studio/session.h"

namespace studio {

// Runs the commands of `in` ("-" names standard input in messages as
// `name`). Returns the exit code: 0, or that of the first refusal.
int RunScript(std::FILE* in, const std::string& name, Session* session);

}  // namespace studio
