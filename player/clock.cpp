// The music clock: the rows the fill starts, stamped with their output
// frames, and the frame the output is playing, read together by
// ReadMusicClock (player.h) from any thread.
#include <atomic>
#include <cstdint>

#include "player/player.h"
#include "player/records.h"

namespace xm {

namespace {

// The music clock (ReadMusicClock). Row marks: every row start the fill
// meets, stamped with its output frame, in a ring that the fill writes and
// any thread reads. At most about 3 rows start in a block (speed 1 at 255
// BPM: 470 frames a row) and at most 17 blocks lie between the fill and the
// listener, so 256 marks hold every row that can still be heard.
constexpr uint32_t kRowMarks = 256;
struct RowMark {
    std::atomic<uint64_t> frame;      // output frame of the row's first sample
    std::atomic<uint32_t> position;   // row + order x 65,536
};
RowMark gRowMarks[kRowMarks];
// Mark n lives in gRowMarks[n % 256]. The fill counts a mark as begun
// before it writes its words and as done after. Its words are stored with
// release and read with acquire, so a reader that reads a word of a later
// mark in the same place also sees that mark begun: a reader that finds the
// place begun again after reading it knows its words may be torn and drops
// them. Written by the fill; reset while no fill runs (load, release).
std::atomic<uint64_t> gMarksBegun{0};
std::atomic<uint64_t> gMarksDone{0};
// The frame being heard: written by whoever knows the output's position
// (the audio thread after each poll, TopUpMusic, RenderBlock). A word on
// its own, so relaxed.
std::atomic<uint64_t> gHeardFrame{0};

}  // namespace

void ClearClock() {
    gMarksDone.store(0, std::memory_order_relaxed);
    gMarksBegun.store(0, std::memory_order_relaxed);
    gHeardFrame.store(0, std::memory_order_relaxed);
}

// Mark of a row start: its output frame, and its position (row + order x
// 65,536).
void MarkRowStart(uint64_t frame, uint32_t position) {
    const uint64_t n = gMarksBegun.load(std::memory_order_relaxed);   // only the fill writes it
    gMarksBegun.store(n + 1, std::memory_order_relaxed);
    RowMark& mark = gRowMarks[n % kRowMarks];
    mark.frame.store(frame, std::memory_order_release);
    mark.position.store(position, std::memory_order_release);
    gMarksDone.store(n + 1, std::memory_order_release);
}

void SetHeardFrame(uint64_t frame) { gHeardFrame.store(frame, std::memory_order_relaxed); }

// Any thread: every word read is an atomic, and a mark the fill may have
// been rewriting while it was read is dropped (see gMarksBegun), so the
// answer is always a row that started at the frame it gives; it allocates
// nothing and takes no lock, so the main thread may read it every frame
// while the audio thread fills. A reader other than the host may mix two
// songs' values at a start or a stop.
MusicClock ReadMusicClock() {
    MusicClock clock{};
    const uint64_t heard = gHeardFrame.load(std::memory_order_relaxed);
    const uint64_t done = gMarksDone.load(std::memory_order_acquire);
    const uint64_t oldest = done > kRowMarks ? done - kRowMarks : 0;
    for (uint64_t n = done; n-- > oldest;) {
        const RowMark& mark = gRowMarks[n % kRowMarks];
        const uint64_t frame = mark.frame.load(std::memory_order_acquire);
        const uint32_t position = mark.position.load(std::memory_order_acquire);
        if (gMarksBegun.load(std::memory_order_relaxed) > n + kRowMarks) break;   // rewritten meanwhile
        clock = {heard, frame, position >> 16, position & 0xFFFF, true};
        if (frame <= heard) break;
    }
    // A listener behind every mark kept (256 rows, more than the ring and
    // the pushed queue hold) hears the oldest one.
    if (clock.rowFrame > clock.frame) clock.frame = clock.rowFrame;
    return clock;
}

}  // namespace xm
