// Audio output and embedded resources of the runtime.
//
// Glossary:
//   sample  one signed 16-bit value of one channel
//   frame   one left and one right sample, 4 bytes; the ring holds one frame
//           per 32-bit word, left sample in the low half (little-endian: the
//           left sample's bytes come first, as the device expects)
//   ring    the looping output buffer: the device plays it round and round
//           from frame 0 while its owner rewrites the frames it has passed
//
// Output format (fixed): 48,000 frames per second, 16-bit signed samples,
// 2 channels, 192,000 bytes per second.
//
// Device contract: once PlayAudioRing has succeeded, the device plays the
// ring continuously, wrapping at its end, until CloseAudioDevice, and
// AudioBytesPlayed reports the bytes played so far, that is heard, not just
// handed to the system: a 64-bit count that only grows. Bytes counted as
// played are never read again before the ring comes round, so their owner
// may rewrite them.
//
// Two outputs:
//   System  the sound device through SDL2 audio (its callback copies from
//           the ring at the play position; the count subtracts what SDL
//           still holds of the last callback's buffer);
//           SDL_AUDIODRIVER chooses SDL's driver ("disk" captures the bytes).
//   Null    no sound card: the count advances in real time with TickCount
//           (and so follows the virtual clock when that is on); nothing is
//           read from the ring.
//
// Two feeds (AudioFeed): where threads run, the player's own audio thread
// rewrites the ring of a device opened here; where none can run (the web
// page), the host's thread renders blocks and pushes them in order to the
// pushed output of pushed_audio.h, which has the same two outputs.
//
// Thread rules: OpenAudioDevice, PlayAudioRing and the Select procedures run
// on the host's thread; AudioBytesPlayed and CloseAudioDevice may run on any one
// thread at a time (the player's audio thread polls and, at a song's end,
// closes). The ring words are std::atomic because the device reads them on
// its own thread while the owner writes other frames of the same ring.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

constexpr uint32_t kAudioRate = 48000;        // frames per second
constexpr uint32_t kAudioFrameBytes = 4;      // 2 channels x 16 bits

enum class AudioOutput { System, Null };

// Output used by later OpenAudioDevice calls; System at process start.
void SelectAudioOutput(AudioOutput output);
AudioOutput SelectedAudioOutput();

// How sound reaches the output on this platform.
enum class AudioFeed {
    Thread,   // the player's audio thread keeps a ring device's ring filled
    Pushed,   // the host's thread pushes blocks (pushed_audio.h): no thread can run
};
// Pushed in the web page, Thread elsewhere, unless a test chose Pushed.
AudioFeed SelectedAudioFeed();
// Lets tests run the pushed feed where threads run too (its output there is
// Null alone); Thread is refused where no thread can run.
void SelectAudioFeed(AudioFeed feed);

struct AudioDevice;
// Opens the selected output (or the one given) in the fixed format, not yet
// playing. nullptr when no device can be opened.
AudioDevice* OpenAudioDevice();
AudioDevice* OpenAudioDevice(AudioOutput output);
// Starts playing `frames` frames of `ring` in a loop (frames a multiple of
// 1,024). The ring must outlive the device. False when playback cannot start.
bool PlayAudioRing(AudioDevice* device, const std::atomic<uint32_t>* ring, uint32_t frames);
// Bytes taken from the ring since PlayAudioRing; 0 before.
uint64_t AudioBytesPlayed(AudioDevice* device);
// Stops playback and releases the device. Null is allowed.
void CloseAudioDevice(AudioDevice* device);

// Packs one frame for the ring.
inline uint32_t PackFrame(int16_t left, int16_t right) {
    return uint32_t(uint16_t(left)) | uint32_t(uint16_t(right)) << 16;
}

// ---------------------------------------------------------------------------
// Resources: named blobs linked into the executable (the stand-in for the
// resources of a Windows executable). Blobs are registered before main by
// static ResourceBlob objects (or at run time, on the main thread, before
// anything looks them up) and live for the whole process. In the Windows
// build a name that no blob has is looked up among the RCDATA resources of
// the module asked for (the executable by default) as well.
//
// A name is either a NUL-terminated text or an integer identifier 1 ...
// 0xFFFF carried in the pointer itself (ResourceId, as the system's
// MAKEINTRESOURCE): identifiers match identifiers, texts match texts.
inline const char* ResourceId(uint16_t id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline bool IsResourceId(const char* name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

struct ResourceBlob {
    // Registers the blob under `name` (a text, compared byte-wise and
    // case-sensitive, or a ResourceId) as a resource of `module` (null: of
    // the program itself).
    ResourceBlob(const char* name, const void* data, uint32_t size, const void* module = nullptr);
    ~ResourceBlob();   // unregisters
    ResourceBlob(const ResourceBlob&) = delete;
    ResourceBlob& operator=(const ResourceBlob&) = delete;

    const char* name;
    const void* data;
    uint32_t size;
    const void* module;   // the system's module handle; null = the program itself
    ResourceBlob* next;   // registration list, newest first
};

// The blob registered last under `name` (a text or a ResourceId) for
// `module`, or nullptr. module is a system module handle to search (null:
// the program itself); where the system has no module handles (the SDL
// build) every module is the program itself.
const ResourceBlob* FindResourceBlob(const char* name, const void* module = nullptr);

}  // namespace plat
