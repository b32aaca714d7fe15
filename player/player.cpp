// Player control and audio output: the operations of player.h, the source
// reader the loader reads through, the audio thread and the block fill.
//
// Glossary:
//   frame   one stereo output frame (left and right 16-bit samples)
//   block   1,024 frames = 4,096 bytes, the unit of filling (21.3 ms)
//   ring    16 blocks (65,536 bytes) that the output device plays in a loop
//   sum     one 32-bit mix value; sums / 8,160 (255 x 32) are output units
//
// Threads: the host's thread runs every operation; the audio thread (from
// the end of StartModule until its return) polls the device every 5 ms and
// refills the blocks the device has left. On the pushed feed (StartMusic
// where no thread can run) the host's thread fills, in TopUpMusic. No locks:
// the host touches the song only through JumpToOrder (atomic_ref on next
// order / next row), and the rest of the shared words below are
// std::atomic. The one handshake is the stop word: whoever moves it from 0
// first owns the teardown (the host joins the thread after setting it; the
// audio thread at the end of a no-loop song releases the device and the
// module itself).
#include "player/player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/little_endian.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/pushed_audio.h"
#include "player/records.h"

namespace xm {

SongState gSong;

namespace {
int16_t gEmptyData[kGuardSamples + kSlackSamples] = {};
}  // namespace
const SampleRecord kEmptySample = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, gEmptyData};

namespace {

constexpr uint32_t kRingBlocks = 16;
constexpr uint32_t kBlockBytes = kBlockFrames * plat::kAudioFrameBytes;   // 4,096
constexpr uint32_t kRingFrames = kRingBlocks * kBlockFrames;
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kUnity = 1u << kGainShift;

// Output gain per master volume level: round(32768 x 10^((i - 25) / 10)),
// 2 dB steps below unity; level 0 is 1 (almost silent, never muted).
constexpr uint16_t kGainTable[26] = {1,    130,  164,  207,  260,  328,  413,   519,   654,
                                     823,  1036, 1305, 1642, 2068, 2603, 3277,  4125,  5193,
                                     6538, 8231, 10362, 13045, 16423, 20675, 26029, 32768};

// Stop word values.
enum : int32_t { kRunning = 0, kStopByHost = 1, kStopBySongEnd = 2 };

// --- Player state ----------------------------------------------------------
// Host thread only.
plat::Thread* gThread = nullptr;
// Host thread while no audio thread runs; the audio thread may release and
// clear both at a no-loop song's end, after winning the stop word. The host
// reads them again only after joining the thread.
plat::AudioDevice* gDevice = nullptr;
plat::Arena* gHeap = nullptr;
// The block fill's own state: whoever runs FillBlock (host during the
// pre-fill and offline rendering, then the audio thread).
uint32_t gFillIndex = 0;       // next ring block to write, 0 ... 15
bool gNoLoop = false;          // set by StartModule before any fill
// Host sets kStopByHost and then joins, so the thread needs no ordering from
// this word beyond seeing it eventually: relaxed. The audio thread claims it
// with a compare-exchange; acq_rel so its teardown is ordered after the
// host's last store if the host got there first.
std::atomic<int32_t> gStop{kRunning};
// Single-word settings the host writes and the fill reads once per block;
// no other data hangs on them, so relaxed.
std::atomic<uint8_t> gPaused{0};
std::atomic<uint32_t> gGain{0};     // 1 ... 32,768; 0 = never set since process start
// Statistics: written by the fill, read by any thread; each word stands on
// its own (a query may mix neighbouring blocks), so relaxed.
struct StatEntry {
    std::atomic<uint32_t> level;      // mean |left| x 65,536 + mean |right| of the block before
    std::atomic<uint32_t> position;   // row + order x 65,536
};
StatEntry gStats[kRingBlocks];
std::atomic<uint8_t> gStatIndex{0};   // entry the queries read: the block being heard
std::atomic<uint32_t> gElapsedMs{0};  // ms of music mixed, losing each run's remainder of 1/48 ms
// Row-start observer: set by the host while no audio thread runs.
RowStartHook gRowHook = nullptr;
void* gRowHookUser = nullptr;
std::atomic<uint32_t> gTitle[6];      // 24 title bytes, little-endian words; relaxed like the statistics
// The ring: written by the fill behind the device's play position, read by
// the device (see platform/audio.h for why frames are atomic words).
std::atomic<uint32_t> gRing[kRingFrames];
// Output frames filled since the load (paused blocks count): the fill only.
uint64_t gFramesFilled = 0;

// The pushed feed (StartMusic where no thread can run): host thread only.
constexpr uint32_t kPushAheadFrames = plat::kAudioRate * 150 / 1000;   // 150 ms
bool gPushing = false;          // the song is rendered and pushed by TopUpMusic
uint64_t gPushedFrames = 0;     // frames pushed since the start
int16_t gPushBlock[kBlockFrames * 2];   // left, right, ... of one block

// Mix buffer: 1,024 frames of left and right sums. During a load the same
// 8,192 bytes cache the file source's current block.
int32_t gMix[kBlockFrames * 2];
static_assert(sizeof gMix == kSourceCacheBytes);

// --- Statistics and title --------------------------------------------------
void ClearStatistics() {
    gStatIndex.store(0, std::memory_order_relaxed);
    gElapsedMs.store(0, std::memory_order_relaxed);
    for (StatEntry& entry : gStats) {
        entry.level.store(0, std::memory_order_relaxed);
        entry.position.store(0, std::memory_order_relaxed);
    }
    for (auto& word : gTitle) word.store(0, std::memory_order_relaxed);
}

void StoreTitle(const uint8_t title[24]) {
    for (int i = 0; i < 6; ++i) {
        gTitle[i].store(fmt::LoadU32(title + 4 * i), std::memory_order_relaxed);
    }
}

void ClearFillClock() {
    ClearClock();
    gFramesFilled = 0;
}


// Releases the device and the module and clears what the queries read.
// Called by the host (no audio thread running) or by the audio thread that
// won the stop word.
void ReleaseSong() {
    gFillIndex = 0;
    if (gDevice) {
        plat::AudioDevice* device = gDevice;
        gDevice = nullptr;
        plat::CloseAudioDevice(device);
    }
    if (gHeap) {
        plat::Arena* heap = gHeap;
        gHeap = nullptr;
        plat::DestroyArena(heap);
        ClearStatistics();
        ClearFillClock();
    }
}

// --- Block fill --------------------------------------------------------------
// The converted block before it goes into the ring (the fill's own buffer).
int16_t gConverted[kBlockFrames * 2];

// Fills ring block gFillIndex and advances it; with `direct`, the block goes
// there instead of into the ring (offline rendering, where nothing else
// reads the ring). Returns false, with the block abandoned and `direct`
// untouched, when a no-loop song ended during the block.
bool FillBlock(int16_t* direct = nullptr) {
    std::memset(gMix, 0, sizeof gMix);
    if (!gPaused.load(std::memory_order_relaxed)) {
        int32_t framesLeft = int32_t(kBlockFrames);
        int32_t tickLeft = gSong.samplesLeftInTick;
        int32_t* out = gMix;
        uint32_t elapsed = gElapsedMs.load(std::memory_order_relaxed);   // only the fill writes it
        while (framesLeft > 0) {
            if (tickLeft <= 0) {
                bool rowStart = gSong.tick == 0;
                if (!PlayTick(gNoLoop)) return false;
                if (rowStart) {
                    MarkRowStart(gFramesFilled + kBlockFrames - uint32_t(framesLeft),
                                 uint32_t(gSong.row) + uint32_t(gSong.order) * 65536u);
                    if (gRowHook)
                        gRowHook(gRowHookUser, kBlockFrames - uint32_t(framesLeft), uint32_t(gSong.order),
                                 gSong.orderTable[gSong.order & (kMaxOrders - 1)], uint32_t(gSong.row));
                }
                tickLeft = gSong.samplesPerTick > 0 ? gSong.samplesPerTick : 1;
                if (++gSong.tick >= gSong.speed + gSong.patternDelayTicks) {
                    gSong.tick = 0;
                    gSong.patternDelayTicks = 0;
                }
            }
            int32_t n = tickLeft < framesLeft ? tickLeft : framesLeft;
            MixVoices(out, n);
            elapsed += uint32_t(n) * 1000 / plat::kAudioRate;   // whole ms per run
            out += 2 * n;
            tickLeft -= n;
            framesLeft -= n;
        }
        gElapsedMs.store(elapsed, std::memory_order_relaxed);
        gSong.samplesLeftInTick = tickLeft;
        gStats[gFillIndex].position.store(uint32_t(gSong.row) + uint32_t(gSong.order) * 65536u,
                                          std::memory_order_relaxed);
    }

    uint32_t gain = gGain.load(std::memory_order_relaxed);
    uint32_t leftSum = 0, rightSum = 0;
    ConvertBlock(gMix, direct ? direct : gConverted, gain, &leftSum, &rightSum);
    if (!direct) {
        std::atomic<uint32_t>* block = gRing + gFillIndex * kBlockFrames;
        for (uint32_t i = 0; i < kBlockFrames; ++i)
            block[i].store(plat::PackFrame(gConverted[2 * i], gConverted[2 * i + 1]), std::memory_order_relaxed);
    }
    gFillIndex = (gFillIndex + 1) % kRingBlocks;
    gFramesFilled += kBlockFrames;
    gStats[gFillIndex].level.store((leftSum / kBlockFrames) * 65536u + rightSum / kBlockFrames,
                                   std::memory_order_relaxed);
    return true;
}

// --- Audio thread ------------------------------------------------------------
// The device's play position, also handed to the clock. The ring starts at
// the song's first block, so the frames played are the output frames heard.
uint64_t PollDevice() {
    const uint64_t played = plat::AudioBytesPlayed(gDevice);
    SetHeardFrame(played / plat::kAudioFrameBytes);
    return played;
}

int AudioThread(void*) {
    plat::RaiseThreadPriority();
    for (;;) {
        uint32_t playBlock = uint32_t(PollDevice() / kBlockBytes % kRingBlocks);
        for (;;) {
            plat::SleepMs(kPollMs);
            if (gStop.load(std::memory_order_relaxed) != kRunning) return 0;
            if (gFillIndex == playBlock) break;   // filled up to the block being played
            if (!gPaused.load(std::memory_order_relaxed))
                gStatIndex.store(uint8_t((gStatIndex.load(std::memory_order_relaxed) + 1) % kRingBlocks),
                                 std::memory_order_relaxed);
            if (!FillBlock()) {
                // End of a no-loop song: the queued music is dropped with the
                // device. When the host is already stopping, it releases.
                int32_t expected = kRunning;
                if (gStop.compare_exchange_strong(expected, kStopBySongEnd, std::memory_order_acq_rel))
                    ReleaseSong();
                return 0;
            }
            PollDevice();   // for the clock alone: the fill goes on up to playBlock
        }
    }
}

// Stops, then loads the module into a fresh module heap. False on failure
// (with everything released).
bool LoadSong(const void* source, uint32_t param, uint32_t flags) {
    gNoLoop = (flags & FLAG_NO_LOOP) != 0;
    gPaused.store((flags & FLAG_START_PAUSED) ? 1 : 0, std::memory_order_relaxed);
    if (gGain.load(std::memory_order_relaxed) == 0) gGain.store(kUnity, std::memory_order_relaxed);
    gHeap = plat::CreateArena(64 * 1024);
    if (!gHeap) return false;
    uint8_t title[24] = {};
    bool loaded = OpenSource(source, param, flags, reinterpret_cast<uint8_t*>(gMix)) && LoadModule(title) != 0;
    CloseSource();
    if (!loaded) return false;
    StoreTitle(title);
    gFillIndex = 0;
    ClearFillClock();
    return true;
}

// StartModule on a given output.
uint32_t StartOnOutput(const void* source, uint32_t param, uint32_t flags, plat::AudioOutput output) {
    StopModule();
    if (!source) return 0;
    // Without a device nothing can play: fail before loading rather than
    // after the pre-fill (the result and what is left open are the same).
    gDevice = plat::OpenAudioDevice(output);
    if (!gDevice || !LoadSong(source, param, flags)) return StopModule();
    for (uint32_t i = 0; i < kRingBlocks; ++i)
        if (!FillBlock()) return StopModule();   // a no-loop song shorter than the ring
    gStop.store(kRunning, std::memory_order_relaxed);
    if (!plat::PlayAudioRing(gDevice, gRing, kRingFrames)) return StopModule();
    gThread = plat::StartThread(AudioThread, nullptr, "xm audio");
    if (!gThread) return StopModule();
    return 1;
}

}  // namespace

// --- Block fill steps shared with tests ---------------------------------------
uint32_t OutputGain() { return gGain.load(std::memory_order_relaxed); }

// --- Module heap (used by the loader) ------------------------------------------
void* ModuleAlloc(size_t bytes) { return plat::ArenaAlloc(gHeap, bytes); }

// --- Operations ---------------------------------------------------------------
uint32_t StartModule(const void* source, uint32_t param, uint32_t flags) {
    return StartOnOutput(source, param, flags, plat::SelectedAudioOutput());
}

uint32_t StopModule() {
    if (gThread) {
        gStop.store(kStopByHost, std::memory_order_relaxed);
        plat::WaitThread(gThread);   // the thread's writes (and any release it did) happen before this returns
        gThread = nullptr;
    }
    if (gPushing) {
        gPushing = false;
        plat::ClosePushedAudio();
    }
    ReleaseSong();
    return 0;
}

void PauseModule() { gPaused.store(1, std::memory_order_relaxed); }
void ResumeModule() { gPaused.store(0, std::memory_order_relaxed); }

void JumpToOrder(uint16_t order) {
    int32_t target = order < gSong.songLength ? order : 0;   // songLength: written on this thread by the loader
    // Order and row in one store: a row start sees both or neither.
    NextPositionWord().store({target, 0}, std::memory_order_relaxed);
}

void SetMasterVolume(uint32_t level) {
    gGain.store(kGainTable[level > 25 ? 25 : level], std::memory_order_relaxed);
}

uint32_t GetLevelMeter() {
    return gStats[gStatIndex.load(std::memory_order_relaxed)].level.load(std::memory_order_relaxed);
}

uint32_t GetPosition() {
    return gStats[gStatIndex.load(std::memory_order_relaxed)].position.load(std::memory_order_relaxed);
}

uint32_t GetElapsedMs() { return gElapsedMs.load(std::memory_order_relaxed); }

const char* GetModuleTitle() {
    thread_local char text[25];
    for (int i = 0; i < 6; ++i) {
        fmt::StoreU32(reinterpret_cast<uint8_t*>(text + 4 * i), gTitle[i].load(std::memory_order_relaxed));
    }
    text[24] = 0;
    return text;
}

void SetRowStartHook(RowStartHook hook, void* user) {
    gRowHook = hook;
    gRowHookUser = user;
}

// --- Offline rendering ---------------------------------------------------------
uint32_t StartRender(const void* source, uint32_t param, uint32_t flags) {
    StopModule();
    if (!source) return 0;
    if (!LoadSong(source, param, flags)) return StopModule();
    return 1;
}

uint32_t RenderBlock(int16_t* out) {
    if (gThread || !gHeap) return 0;   // live playback, or nothing loaded
    uint32_t block = gFillIndex;
    SetHeardFrame(gFramesFilled);
    if (!FillBlock(out)) {
        StopModule();
        return 0;
    }
    if (!gPaused.load(std::memory_order_relaxed)) gStatIndex.store(uint8_t(block), std::memory_order_relaxed);
    return 1;
}

// --- The intro's music ----------------------------------------------------------
MusicOutput StartMusic(const void* module, uint32_t bytes) {
    StopModule();
    if (!module) return MusicOutput::None;
    const plat::AudioOutput selected = plat::SelectedAudioOutput();
    const bool device = selected == plat::AudioOutput::System;
    if (plat::SelectedAudioFeed() == plat::AudioFeed::Thread) {
        if (StartOnOutput(module, bytes, FLAG_FROM_MEMORY, selected))
            return device ? MusicOutput::Device : MusicOutput::Null;
        if (device && StartOnOutput(module, bytes, FLAG_FROM_MEMORY, plat::AudioOutput::Null)) return MusicOutput::Null;
        return MusicOutput::None;
    }
    // Pushed: rendered as offline, TopUpMusic pushes the blocks.
    if (!StartRender(module, bytes, FLAG_FROM_MEMORY)) return MusicOutput::None;
    MusicOutput output = device ? MusicOutput::Device : MusicOutput::Null;
    if (!plat::OpenPushedAudio(selected)) {
        if (!device || !plat::OpenPushedAudio(plat::AudioOutput::Null)) {
            StopModule();
            return MusicOutput::None;
        }
        output = MusicOutput::Null;
    }
    gPushing = true;
    gPushedFrames = 0;
    TopUpMusic();
    return output;
}

void TopUpMusic() {
    if (!gPushing) return;
    uint32_t ahead = plat::PushedAudioFramesAhead();
    while (ahead < kPushAheadFrames) {
        if (!RenderBlock(gPushBlock)) return;   // a song that ended: RenderBlock stopped it
        plat::PushAudio(gPushBlock, kBlockFrames);
        gPushedFrames += kBlockFrames;
        ahead += kBlockFrames;
    }
    SetHeardFrame(gPushedFrames - std::min<uint64_t>(ahead, gPushedFrames));
}


}  // namespace xm
