// The system's sound device over SDL2 audio.
//
// Thread rules: SDL calls RingCallback on its own audio thread. The callback
// reads ring frames with relaxed loads and then publishes the new byte count
// with a release add; a poller that loads the count with acquire and then
// rewrites the frames behind it is ordered after the callback's reads of
// them, so a rewrite can never be seen by a copy that was counted as done.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {

struct SystemAudio {
    SDL_AudioDeviceID id;                     // 0 = none
    const std::atomic<uint32_t>* ring;        // set before playback starts, under the device lock
    uint32_t ringFrames;
    std::atomic<uint64_t> bytesPlayed;        // advanced by the callback only
};

namespace {
void SDLCALL RingCallback(void* user, Uint8* stream, int length) {
    auto* device = static_cast<SystemAudio*>(user);
    auto* out = reinterpret_cast<uint32_t*>(stream);
    uint32_t frames = uint32_t(length) / kAudioFrameBytes;
    uint64_t played = device->bytesPlayed.load(std::memory_order_relaxed);   // only this thread writes it
    uint32_t at = uint32_t((played / kAudioFrameBytes) % device->ringFrames);
    for (uint32_t i = 0; i < frames; ++i) {
        out[i] = device->ring[at].load(std::memory_order_relaxed);
        if (++at == device->ringFrames) at = 0;
    }
    device->bytesPlayed.fetch_add(uint64_t(frames) * kAudioFrameBytes, std::memory_order_release);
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

uint64_t SystemAudioBytesPlayed(SystemAudio* device) { return device->bytesPlayed.load(std::memory_order_acquire); }

void CloseSystemAudio(SystemAudio* device) {
    SDL_CloseAudioDevice(device->id);   // waits for a callback in progress
    delete device;
}

// Executables here carry no resources of their own: only registered blobs,
// and there are no module handles, so every module is the program itself.
const ResourceBlob* FindModuleResource(const char*, const void*) { return nullptr; }
const void* ResourceModuleKey(const void*) { return nullptr; }

}  // namespace plat
