// The null audio output: plays nothing, but its byte count advances at
// 192,000 bytes per second of TickCount from the moment playback starts, so a
// player polling it paces itself as it would against a sound card. Under the
// virtual clock the count follows the virtual milliseconds.
#include "platform/audio_null.h"

#include <atomic>
#include <new>

#include "platform/audio.h"
#include "platform/platform.h"

namespace plat {

// Clock bookkeeping. Written by StartNullAudio before the player's audio
// thread exists, then only by whichever single thread polls the count (the
// contract of AudioBytesPlayed), so plain fields suffice.
struct NullAudio {
    bool playing;
    uint32_t lastTick;   // TickCount at the previous poll, ms
    uint64_t elapsedMs;  // ms played so far; 64 bits so the 32-bit tick may wrap
};

NullAudio* OpenNullAudio() { return new (std::nothrow) NullAudio{}; }

void StartNullAudio(NullAudio* device, uint32_t ringFrames) {
    device->playing = true;
    device->lastTick = TickCount();
    device->elapsedMs = 0;
}

uint64_t NullAudioBytesPlayed(NullAudio* device) {
    if (!device->playing) return 0;
    uint32_t now = TickCount();
    device->elapsedMs += uint32_t(now - device->lastTick);
    device->lastTick = now;
    return device->elapsedMs * (kAudioRate / 1000) * kAudioFrameBytes;
}

void CloseNullAudio(NullAudio* device) { delete device; }

}  // namespace plat
