// The null audio outputs: they play nothing, but their play position
// advances at 48 frames (192 bytes) per ms of TickCount from the moment
// playback starts, so a player polling it paces itself as it would against a
// sound card. Under the virtual clock the position follows the virtual
// milliseconds.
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

namespace {
// The pushed output's queue: host thread only (pushed_audio.h). Like the
// page's output it plays only what is queued; time that passes with an
// empty queue plays nothing and is not counted.
struct NullPushed {
    uint32_t lastTick;   // TickCount at the previous query, ms
    uint64_t pushed;     // frames pushed since opened
    uint64_t played;     // frames taken from the queue, <= pushed
};
NullPushed gPushed{};
}  // namespace

void OpenNullPushedAudio() { gPushed = {TickCount(), 0, 0}; }

void PushNullAudio(uint32_t frames) {
    NullPushedAudioFramesAhead();   // what played before these frames came
    gPushed.pushed += frames;
}

uint32_t NullPushedAudioFramesAhead() {
    uint32_t now = TickCount();
    uint64_t due = uint64_t(uint32_t(now - gPushed.lastTick)) * (kAudioRate / 1000);
    gPushed.lastTick = now;
    gPushed.played += due < gPushed.pushed - gPushed.played ? due : gPushed.pushed - gPushed.played;
    return uint32_t(gPushed.pushed - gPushed.played);
}

}  // namespace plat
