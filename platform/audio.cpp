// The audio device procedures of audio.h: the choice between the system's
// sound device (the backend's, platform/sdl or platform/win32) and the null
// output (audio_null.cpp), made when a device is opened.
#include "platform/audio.h"

#include <new>

#include "platform/audio_null.h"
#include "platform/backend.h"

namespace plat {

struct AudioDevice {
    AudioOutput output;
    NullAudio* null;       // Null output
    SystemAudio* system;   // System output
};

namespace {
AudioOutput gOutput = AudioOutput::System;   // host thread only
}  // namespace

void SelectAudioOutput(AudioOutput output) { gOutput = output; }

AudioDevice* OpenAudioDevice() {
    auto* device = new (std::nothrow) AudioDevice{gOutput, nullptr, nullptr};
    if (!device) return nullptr;
    if (gOutput == AudioOutput::System) device->system = OpenSystemAudio();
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

}  // namespace plat
