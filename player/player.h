// The module player: plays one XM module at a time on its own audio thread
// through the platform's audio output (platform/audio.h).
//
// Thread rules: every operation here is called from one host thread. The
// queries (GetLevelMeter, GetPosition, GetElapsedMs, GetModuleTitle,
// ReadMusicClock) may also be called from other threads; they read single words that the audio thread
// writes, so a query may mix values of two neighbouring blocks. StartModule
// and StopModule block (loading and the pre-fill; joining the audio thread);
// the others return at once.
//
// Results: 0 means failure, anything else success.
#pragma once

#include <cstdint>

namespace xm {

// StartModule flags. Bit 0 is tested before bit 1; neither means a resource.
enum : uint32_t {
    FLAG_FROM_MEMORY = 1,    // source: the module bytes; param: their count
    FLAG_FROM_FILE = 2,      // source: a NUL-terminated file name; param unused
    FLAG_NO_LOOP = 8,        // stop at the end of the order list instead of looping
    FLAG_START_PAUSED = 16,  // start with the player paused (silence, song at order 0 row 0)
};
// Without bits 0 and 1: source is the resource name or integer identifier
// (plat::FindResourceBlob, plat::ResourceId), param the module handle to
// search (0: the program itself; param holds 32 bits, so only a module
// loaded below 4 GB can be named).

// Stops any song, then loads and starts the one given. Returns non-zero when
// it plays; 0 when anything failed (no output device, unreadable or rejected
// module, a no-loop song shorter than the pre-fill), leaving nothing open or
// allocated. A null source only stops.
uint32_t StartModule(const void* source, uint32_t param, uint32_t flags);
// Stops the song and releases the thread, the device (or the pushed output)
// and the module. Safe at any time. Returns 0.
uint32_t StopModule();
// Paused blocks are silence; the song, its clock and its position stand still.
void PauseModule();
void ResumeModule();
// Continues at row 0 of `order` (order 0 when order is at or beyond the song
// length) at the next row start, after the blocks already queued (up to
// 341 ms) have been heard.
void JumpToOrder(uint16_t order);
// Master volume 0 ... 25 in 2 dB steps (25 = unity, 0 = gain 1 of 32,768);
// larger values count as 25. Kept across songs.
void SetMasterVolume(uint32_t level);

// Mean absolute left sample x 65,536 + mean absolute right sample of a recent
// block (0 ... 32,767 each); 0 when stopped.
uint32_t GetLevelMeter();
// row + order x 65,536 of the block being heard; 0 when stopped.
uint32_t GetPosition();
// Milliseconds of music mixed since the start; 0 when stopped.
uint32_t GetElapsedMs();
// Up to 20 printable characters of the module name; "" when stopped. The text
// lives in a buffer of the calling thread until its next call.
const char* GetModuleTitle();

// ---------------------------------------------------------------------------
// The intro's music: one start for every host.
//
// StartMusic stops any song, then plays a module in memory, looping, fed the
// way the platform allows (plat::SelectedAudioFeed): by the player's audio
// thread where threads run, or, where none can run (the web page), by blocks
// rendered on the calling thread and pushed to the output, which the host
// keeps topped up with TopUpMusic every turn of its loop. The output is the
// selected one (plat::SelectAudioOutput) and, when that is the sound device
// and none can be opened or started, the null output, which plays nothing
// in real time (the clock runs). StopModule stops the music.
enum class MusicOutput : uint8_t {
    None,     // nothing plays: no module, or it could not be loaded
    Device,   // the system's sound output
    Null,     // the null output, heard by nobody
};
MusicOutput StartMusic(const void* module, uint32_t bytes);
// Pushed feed: renders and pushes blocks until 150 ms are queued ahead of
// what is heard, and moves the clock on. On the thread feed, or with no
// music, it does nothing. The thread that called StartMusic only.
void TopUpMusic();

// Where the listener is in the song.
struct MusicClock {
    uint64_t frame;      // the frame being heard: frames the output has played since the song started
    uint64_t rowFrame;   // the frame at which the row being heard started (<= frame)
    uint32_t order;      // order position of that row
    uint32_t row;        // the row
    bool playing;        // false: no song, or none of its rows started yet (started paused); all else 0
};
// The clock of the playing song: the output's play position, not what was
// handed to it, as the audio thread last polled it (every 5 ms), or as
// TopUpMusic last asked the pushed output; during offline rendering, the
// first frame of the block just rendered. Frames of paused blocks count (the
// row stands still meanwhile). Allocates nothing; made to be read every
// frame.
MusicClock ReadMusicClock();

// ---------------------------------------------------------------------------
// Offline rendering: the same load and block fill as StartModule, without
// device or thread, for tests, benchmarks and tools. StartRender stops any
// song and loads; RenderBlock fills the next block of 1,024 frames and copies
// its 2,048 converted samples (left, right, ...) to `out`. It returns 0 once a
// no-loop song has ended (the module is then released). The queries answer
// for the block just rendered: its position, and (as during playback) the
// level of the block before it. StopModule ends the rendering.
constexpr uint32_t kBlockFrames = 1024;
uint32_t StartRender(const void* source, uint32_t param, uint32_t flags);
uint32_t RenderBlock(int16_t* out);

// Row-start observer for offline rendering (row timelines): called by the
// block fill at every row start that is heard, with the frame within the
// block being filled (0 ... 1,023) and the new order, pattern and row. Set it
// while no audio thread runs; null removes it. It must not call the player.
using RowStartHook = void (*)(void* user, uint32_t frameInBlock, uint32_t order, uint32_t pattern, uint32_t row);
void SetRowStartHook(RowStartHook hook, void* user);

}  // namespace xm
