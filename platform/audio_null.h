// The null audio outputs: no sound card, the play position follows the
// clock. Used by the device procedures of audio.h and pushed_audio.h
// (platform/audio.cpp); not for other callers.
#pragma once

#include <cstdint>

namespace plat {

// Ring device.
struct NullAudio;
NullAudio* OpenNullAudio();
void StartNullAudio(NullAudio* device, uint32_t ringFrames);
uint64_t NullAudioBytesPlayed(NullAudio* device);
void CloseNullAudio(NullAudio* device);

// Pushed output (one at a time).
void OpenNullPushedAudio();
void PushNullAudio(uint32_t frames);
uint32_t NullPushedAudioFramesAhead();

}  // namespace plat
