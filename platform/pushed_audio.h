// Pushed sound output, for a host without threads (the web page): the
// program renders blocks of frames itself and hands them over in order; the
// output plays them as they come and counts what it has played. Silence
// fills any gap. Output format as in audio.h (48,000 frames per second,
// 16-bit stereo). Only the web backend provides these.
//
// Thread rule: main thread only (the page has no other).
#pragma once

#include <cstdint>

namespace plat {

// Opens the page's sound output. False when the page has none.
bool OpenPushedAudio();
// Appends `frames` frames of `samples` (left, right, ...) after those
// pushed before.
void PushAudio(const int16_t* samples, uint32_t frames);
// Frames pushed and not yet played; 0 when the output is closed.
uint32_t PushedAudioFramesAhead();
// Stops playing and drops what is queued.
void ClosePushedAudio();

}  // namespace plat
