// Pushed sound output, for the pushed feed (audio.h's AudioFeed::Pushed):
// the host renders blocks of frames itself and hands them over in order; the
// output plays them as they come and counts what it has played. When the
// queue runs dry it plays silence, and that silence is not counted, so
// frames pushed minus frames ahead is always the frame being heard. Output
// format as in audio.h (48,000 frames per second, 16-bit stereo).
//
// Two outputs, as for the ring device:
//   System  the web page's sound output (platform/web/audio_web.cpp); there
//           is none outside the page
//   Null    no sound card: takes frames from the queue at 48 per ms of
//           TickCount (so follows the virtual clock when that is on), plays
//           nothing
// One pushed output is open at a time.
//
// Thread rule: the host's thread only (the page has no other).
#pragma once

#include <cstdint>

#include "platform/audio.h"

namespace plat {

// Opens the output given (closing one still open). False when there is none.
bool OpenPushedAudio(AudioOutput output);
// Appends `frames` frames of `samples` (left, right, ...) after those
// pushed before.
void PushAudio(const int16_t* samples, uint32_t frames);
// Frames pushed and not yet played; 0 when the output is closed.
uint32_t PushedAudioFramesAhead();
// Stops playing and drops what is queued. Safe when nothing is open.
void ClosePushedAudio();

}  // namespace plat
