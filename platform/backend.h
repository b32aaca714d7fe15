// Procedures each backend (platform/sdl, platform/win32, platform/web)
// provides to the portable files of this folder, and what the portable
// runtime (runtime.cpp) gives the backends. Not for callers outside
// platform/.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/platform.h"

namespace plat {

// The backend's part of StartRuntime, after the portable part has kept the
// options, noted the main thread, set the virtual clock and seeded Random.
bool StartSystemRuntime(const RuntimeOptions& options, std::string* why);
// The system's millisecond counter (32 bits, wrapping) and a real sleep,
// for TickCount and SleepMs when the clock is not virtual.
uint32_t SystemTickCount();
void SystemSleep(uint32_t ms);
// A number that tells the calling thread from every other (never 0).
uint64_t SystemThreadId();
// The system's Yes/No box (AskYesNo's contract), for a runtime that is not
// offscreen and has no preset answer.
int SystemAskYesNo(const char* caption, const char* text);

// The options StartRuntime was given (the defaults before it).
const RuntimeOptions& StartedOptions();
// Escape presses since the last key query: the backend notes a key-down
// its window sees and takes the flag (clearing it) in QueryEscapeKey.
void NoteEscapePressed();
bool TakeEscapePressed();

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
