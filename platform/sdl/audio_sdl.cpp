// The system's sound device over SDL2 audio.
//
// What has been heard: SDL takes one callback buffer (1,024 frames) ahead of
// the listener, so the bytes handed over are not yet the bytes played. The
// count reported is the bytes taken before the last callback plus as much of
// that callback's buffer as has played since it ran, at the output rate;
// the buffer counts whole once the next callback runs. So the count follows
// what is heard, as the Windows device's position does, and is never ahead
// of what SDL has taken from the ring.
//
// Thread rules: SDL calls RingCallback on its own audio thread. The callback
// reads ring frames with relaxed loads and then publishes the frames taken
// and its time in one word with a release store; a poller that loads the
// word with acquire and then rewrites the frames behind the count is
// ordered after the callback's reads of them, so a rewrite can never be
// seen by a copy that was counted as done.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {

// The callback's word: frames taken from the ring (high 40 bits, about 260
// days at the output rate) and the callback's SDL tick time in ms (low 24
// bits, wrapping every 4.6 hours; only differences of a few ms are used).
constexpr int kTimeBits = 24;
constexpr uint64_t kTimeMask = (uint64_t(1) << kTimeBits) - 1;

struct SystemAudio {
    SDL_AudioDeviceID id;                     // 0 = none
    const std::atomic<uint32_t>* ring;        // set before playback starts, under the device lock
    uint32_t ringFrames;
    std::atomic<uint64_t> taken;              // written by the callback only; see kTimeBits
    std::atomic<uint32_t> heldFrames;         // frames of the last callback, for the poller
    uint64_t lastReported;                    // poller only: the count never goes back
};

namespace {
void SDLCALL RingCallback(void* user, Uint8* stream, int length) {
    auto* device = static_cast<SystemAudio*>(user);
    auto* out = reinterpret_cast<uint32_t*>(stream);
    uint32_t frames = uint32_t(length) / kAudioFrameBytes;
    uint64_t taken = device->taken.load(std::memory_order_relaxed) >> kTimeBits;   // only this thread writes it
    uint32_t at = uint32_t(taken % device->ringFrames);
    for (uint32_t i = 0; i < frames; ++i) {
        out[i] = device->ring[at].load(std::memory_order_relaxed);
        if (++at == device->ringFrames) at = 0;
    }
    device->heldFrames.store(frames, std::memory_order_relaxed);
    device->taken.store((taken + frames) << kTimeBits | (SDL_GetTicks() & kTimeMask), std::memory_order_release);
}
}  // namespace

// Sound libraries below SDL (ALSA) write their own complaints to stderr when
// a machine has no sound card; a missing device is an ordinary answer here
// (the caller stays silent), so their output is held back while probing.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

SystemAudio* OpenSystemAudio() {
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto* device = new (std::nothrow) SystemAudio{};
    if (!device) return nullptr;
    SDL_AudioSpec want{};
    want.freq = int(kAudioRate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = RingCallback;
    want.userdata = device;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always sees the fixed format.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id == 0) {
        delete device;
        return nullptr;
    }
    return device;
}

bool PlaySystemAudio(SystemAudio* device, const std::atomic<uint32_t>* ring, uint32_t frames) {
    SDL_LockAudioDevice(device->id);
    device->ring = ring;
    device->ringFrames = frames;
    SDL_UnlockAudioDevice(device->id);
    SDL_PauseAudioDevice(device->id, 0);
    return SDL_GetAudioDeviceStatus(device->id) == SDL_AUDIO_PLAYING;
}

uint64_t SystemAudioBytesPlayed(SystemAudio* device) {
    uint64_t word = device->taken.load(std::memory_order_acquire);
    uint64_t taken = word >> kTimeBits;
    uint64_t held = device->heldFrames.load(std::memory_order_relaxed);
    held = held < taken ? held : taken;
    uint64_t sinceMs = (SDL_GetTicks() - word) & kTimeMask;
    uint64_t playedSince = sinceMs * kAudioRate / 1000;
    uint64_t frames = taken - held + (playedSince < held ? playedSince : held);
    uint64_t bytes = frames * kAudioFrameBytes;
    if (bytes < device->lastReported) return device->lastReported;   // a word from a newer callback than the hold
    device->lastReported = bytes;
    return bytes;
}

void CloseSystemAudio(SystemAudio* device) {
    SDL_CloseAudioDevice(device->id);   // waits for a callback in progress
    delete device;
}

// Executables here carry no resources of their own: only registered blobs,
// and there are no module handles, so every module is the program itself.
const ResourceBlob* FindModuleResource(const char*, const void*) { return nullptr; }
const void* ResourceModuleKey(const void*) { return nullptr; }

}  // namespace plat
