// The null audio output: no sound card, the play position follows the clock.
// Used by the device procedures of audio.h (platform/audio.cpp); not for
// other callers.
#pragma once

#include <cstdint>

namespace plat {

struct NullAudio;
NullAudio* OpenNullAudio();
void StartNullAudio(NullAudio* device, uint32_t ringFrames);
uint64_t NullAudioBytesPlayed(NullAudio* device);
void CloseNullAudio(NullAudio* device);

}  // namespace plat
