// The audio device procedures of audio.h and pushed_audio.h: the choice
// between the system's sound output (the backend's, platform/sdl,
// platform/win32 or platform/web) and the null output (audio_null.cpp), made
// when an output is opened, and the choice of the feed.
#include "platform/audio.h"

#include <new>

#include "platform/audio_null.h"
#include "platform/backend.h"
#include "platform/pushed_audio.h"

namespace plat {

struct AudioDevice {
    AudioOutput output;
    NullAudio* null;       // Null output
    SystemAudio* system;   // System output
};

namespace {
// The page runs no threads (INTRO_PUSHED_AUDIO is defined for the web
// build), so the player cannot keep a ring filled there and pushes instead.
#if defined(INTRO_PUSHED_AUDIO)
constexpr bool kThreadsRun = false;
#else
constexpr bool kThreadsRun = true;
#endif

// Selections: host thread only.
AudioOutput gOutput = AudioOutput::System;
AudioFeed gFeed = kThreadsRun ? AudioFeed::Thread : AudioFeed::Pushed;
// The open pushed output: none, or which one.
enum class PushedOpen { None, System, Null };
PushedOpen gPushedOpen = PushedOpen::None;

// The system's pushed output: the page's, and none where there is no page.
#if defined(INTRO_PUSHED_AUDIO)
bool OpenSystemPushed() { return OpenSystemPushedAudio(); }
void PushSystem(const int16_t* samples, uint32_t frames) { PushSystemAudio(samples, frames); }
uint32_t SystemPushedAhead() { return SystemPushedAudioFramesAhead(); }
void CloseSystemPushed() { CloseSystemPushedAudio(); }
#else
bool OpenSystemPushed() { return false; }
void PushSystem(const int16_t*, uint32_t) {}
uint32_t SystemPushedAhead() { return 0; }
void CloseSystemPushed() {}
#endif
}  // namespace

void SelectAudioOutput(AudioOutput output) { gOutput = output; }
AudioOutput SelectedAudioOutput() { return gOutput; }

AudioFeed SelectedAudioFeed() { return gFeed; }
void SelectAudioFeed(AudioFeed feed) {
    if (feed == AudioFeed::Pushed || kThreadsRun) gFeed = feed;
}

AudioDevice* OpenAudioDevice() { return OpenAudioDevice(gOutput); }

AudioDevice* OpenAudioDevice(AudioOutput output) {
    auto* device = new (std::nothrow) AudioDevice{output, nullptr, nullptr};
    if (!device) return nullptr;
    if (output == AudioOutput::System) device->system = OpenSystemAudio();
    else device->null = OpenNullAudio();
    if (!device->system && !device->null) {
        delete device;
        return nullptr;
    }
    return device;
}

bool PlayAudioRing(AudioDevice* device, const std::atomic<uint32_t>* ring, uint32_t frames) {
    if (!device || !ring || frames == 0) return false;
    if (device->output == AudioOutput::Null) {
        StartNullAudio(device->null, frames);
        return true;
    }
    return PlaySystemAudio(device->system, ring, frames);
}

uint64_t AudioBytesPlayed(AudioDevice* device) {
    if (!device) return 0;
    if (device->output == AudioOutput::Null) return NullAudioBytesPlayed(device->null);
    return SystemAudioBytesPlayed(device->system);
}

void CloseAudioDevice(AudioDevice* device) {
    if (!device) return;
    if (device->output == AudioOutput::Null) CloseNullAudio(device->null);
    else CloseSystemAudio(device->system);
    delete device;
}

// --- Pushed output -----------------------------------------------------------
bool OpenPushedAudio(AudioOutput output) {
    ClosePushedAudio();
    if (output == AudioOutput::Null) {
        OpenNullPushedAudio();
        gPushedOpen = PushedOpen::Null;
    } else if (OpenSystemPushed()) {
        gPushedOpen = PushedOpen::System;
    }
    return gPushedOpen != PushedOpen::None;
}

void PushAudio(const int16_t* samples, uint32_t frames) {
    if (gPushedOpen == PushedOpen::System) PushSystem(samples, frames);
    else if (gPushedOpen == PushedOpen::Null) PushNullAudio(frames);
}

uint32_t PushedAudioFramesAhead() {
    if (gPushedOpen == PushedOpen::System) return SystemPushedAhead();
    if (gPushedOpen == PushedOpen::Null) return NullPushedAudioFramesAhead();
    return 0;
}

void ClosePushedAudio() {
    if (gPushedOpen == PushedOpen::System) CloseSystemPushed();
    gPushedOpen = PushedOpen::None;
}

}  // namespace plat
