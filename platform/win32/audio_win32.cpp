// The system's sound device over the Windows waveform device, and the
// executable's RCDATA resources as blobs.
//
// The waveform device gets the whole ring once, as a single buffer marked as
// the beginning and the end of a loop with a loop count of 0xFFFFFFFF: it
// plays it round and round until waveOutReset, while the owner rewrites the
// frames behind the play position. The position comes from
// waveOutGetPosition in bytes (TIME_BYTES); the device counts it in 32 bits,
// which wrap after 6.2 hours at 192,000 bytes per second, so it is extended
// here to the 64-bit count of the device contract.
//
// Thread rules: the device reads the ring on its own thread. Each frame is a
// lock-free std::atomic<uint32_t> with the size and representation of a
// plain 32-bit word, so the device's byte reads see whole old or new frames;
// the ring is handed over as bytes.
#include "platform/audio.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <new>

#include "platform/backend.h"

namespace plat {

static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free,
              "the device reads ring frames as plain 32-bit words");

struct SystemAudio {
    HWAVEOUT wave;
    WAVEHDR header;         // the ring as one looping buffer; prepared while playing
    bool prepared;
    // Position bookkeeping, by the one thread that polls at a time.
    uint32_t lastPosition;  // bytes, as the device last reported them (32 bits, wrapping)
    uint64_t bytesPlayed;   // extended count; only grows
};

SystemAudio* OpenSystemAudio() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kAudioRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kAudioFrameBytes;
    format.nAvgBytesPerSec = kAudioRate * kAudioFrameBytes;
    HWAVEOUT wave = nullptr;
    if (waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
    auto* device = new (std::nothrow) SystemAudio{};
    if (!device) {
        waveOutClose(wave);
        return nullptr;
    }
    device->wave = wave;
    return device;
}

bool PlaySystemAudio(SystemAudio* device, const std::atomic<uint32_t>* ring, uint32_t frames) {
    if (device->prepared) return false;   // one ring per device
    WAVEHDR& header = device->header;
    std::memset(&header, 0, sizeof header);
    // The device only reads the buffer; the API merely lacks a const pointer.
    header.lpData = reinterpret_cast<LPSTR>(const_cast<std::atomic<uint32_t>*>(ring));
    header.dwBufferLength = frames * kAudioFrameBytes;
    header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header.dwLoops = 0xFFFFFFFFu;
    if (waveOutPrepareHeader(device->wave, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    device->prepared = true;
    device->lastPosition = 0;
    device->bytesPlayed = 0;
    return waveOutWrite(device->wave, &header, sizeof header) == MMSYSERR_NOERROR;
}

uint64_t SystemAudioBytesPlayed(SystemAudio* device) {
    if (!device->prepared) return 0;
    MMTIME time{};
    time.wType = TIME_BYTES;
    // A device that cannot say, or answers in another unit, keeps the last
    // count: the count never goes back.
    if (waveOutGetPosition(device->wave, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_BYTES)
        return device->bytesPlayed;
    uint32_t now = time.u.cb;
    device->bytesPlayed += uint32_t(now - device->lastPosition);   // modulo 2^32: correct across the wrap
    device->lastPosition = now;
    return device->bytesPlayed;
}

void CloseSystemAudio(SystemAudio* device) {
    waveOutReset(device->wave);   // stops playing and hands the buffer back
    if (device->prepared) waveOutUnprepareHeader(device->wave, &device->header, sizeof device->header);
    waveOutClose(device->wave);
    delete device;
}

// ---------------------------------------------------------------------------
// RCDATA resources of a module (the executable's are linked in from a .rc
// file). A resource stays mapped while its module is loaded, so its blob
// may stay registered. Resource names are case-insensitive to the system,
// which keeps them in capitals; identifiers are kept as they are.
const ResourceBlob* FindModuleResource(const char* name, const void* moduleKey) {
    if (!name || (!IsResourceId(name) && !*name)) return nullptr;
    HMODULE module = GetModuleHandleA(nullptr);
    if (moduleKey) {
        // Only a module that is loaded: its handle is its base address, so
        // the module holding that address must be the same one.
        HMODULE holder = nullptr;
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                static_cast<const char*>(moduleKey), &holder) ||
            holder != HMODULE(moduleKey))
            return nullptr;
        module = holder;
    }
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));   // RT_RCDATA
    if (!found) return nullptr;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return nullptr;
    const char* kept = name;
    if (!IsResourceId(name)) {
        size_t length = std::strlen(name);
        char* copy = new (std::nothrow) char[length + 1];
        if (!copy) return nullptr;
        std::memcpy(copy, name, length + 1);
        kept = copy;
    }
    return new (std::nothrow) ResourceBlob(kept, data, uint32_t(size), moduleKey);   // registered for later lookups
}

const void* ResourceModuleKey(const void* module) {
    return module == GetModuleHandleA(nullptr) ? nullptr : module;
}

}  // namespace plat
