// Procedures each backend (platform/sdl, platform/win32) provides to the
// portable files of this folder. Not for callers outside platform/.
#pragma once

#include "platform/audio.h"

namespace plat {

// The system's raw command line when argv is the process's own argument
// vector and the system keeps the line as it was typed (Windows); nullptr
// otherwise, and SetCommandLine then rebuilds the line from the words.
const char* ProcessCommandLine(int argc, char** argv);

// The system's sound device in the fixed output format (audio.h), behind
// the device procedures of audio.cpp, which keep the same contract.
struct SystemAudio;
SystemAudio* OpenSystemAudio();   // nullptr when there is no device
bool PlaySystemAudio(SystemAudio* device, const std::atomic<uint32_t>* ring, uint32_t frames);
uint64_t SystemAudioBytesPlayed(SystemAudio* device);
void CloseSystemAudio(SystemAudio* device);
// The system's pushed output (pushed_audio.h), where the platform has one:
// only the web backend provides these, and audio.cpp calls them only in the
// web build.
bool OpenSystemPushedAudio();   // false when there is none
void PushSystemAudio(const int16_t* samples, uint32_t frames);
uint32_t SystemPushedAudioFramesAhead();
void CloseSystemPushedAudio();

// A blob the system itself keeps in `module` (null: the executable) under
// `name`, a text or a ResourceId (a Windows RCDATA resource), registered on
// first use so that later lookups find it in the blob list; nullptr when the
// system has none. Main thread only.
const ResourceBlob* FindModuleResource(const char* name, const void* module);
// The module handle as the blob list keys it: null for the program itself
// (also when named by its own handle), and null for every module where the
// system has no module handles.
const void* ResourceModuleKey(const void* module);

}  // namespace plat
