// Replay engine: advances the song one tick at a time. So far it keeps the
// song position (order, row, tick) and the order-list rules of the row end;
// the channels' cells, effects, envelopes and voices are not processed yet.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering). gSong.nextOrder and gSong.nextRow are also stored by
// the host's JumpToOrder, so they are accessed through std::atomic_ref: the
// row start takes each with an exchange, and the row end offers its next
// position only where the word is still -1, so a jump stored in between is
// never overwritten.
#include <atomic>

#include "player/records.h"

namespace xm {

namespace {

std::atomic_ref<int32_t> NextOrder() { return std::atomic_ref<int32_t>(gSong.nextOrder); }
std::atomic_ref<int32_t> NextRow() { return std::atomic_ref<int32_t>(gSong.nextRow); }

// Stores value into a next-position word that holds -1; a word already set
// (by a command of this row or by the host) keeps its value. Relaxed: the
// word carries only its own value.
void Offer(std::atomic_ref<int32_t> word, int32_t value) {
    int32_t none = -1;
    word.compare_exchange_strong(none, value, std::memory_order_relaxed);
}

int32_t RowsOfOrder(int32_t order) {
    if (order < 0 || order >= gSong.songLength) return 0;
    int32_t pattern = gSong.orderTable[order];
    return pattern < gSong.patternSlots ? gSong.patterns[pattern].rows : 0;
}

// Row end: the next row of the pattern, else the next order, else the end
// of the order list (song end without looping; the restart position, or
// order 0 when that lies beyond the song, with looping).
bool AdvancePosition(bool noLoop) {
    if (NextRow().load(std::memory_order_relaxed) != -1) return true;   // set during the row
    if (gSong.row + 1 < RowsOfOrder(gSong.order)) {
        Offer(NextRow(), gSong.row + 1);
    } else if (gSong.order + 1 < gSong.songLength) {
        Offer(NextOrder(), gSong.order + 1);
        Offer(NextRow(), 0);
    } else if (noLoop) {
        return false;
    } else {
        Offer(NextOrder(), gSong.restartPosition < gSong.songLength ? gSong.restartPosition : 0);
        Offer(NextRow(), 0);
    }
    return true;
}

}  // namespace

bool PlayTick(bool noLoop) {
    if (gSong.tick != 0) return true;
    // Acquire pairs with JumpToOrder's release: the row 0 it stored first is
    // seen together with its order.
    int32_t order = NextOrder().exchange(-1, std::memory_order_acquire);
    int32_t row = NextRow().exchange(-1, std::memory_order_relaxed);
    if (order >= 0) gSong.order = order;
    if (row >= 0) gSong.row = row;
    return AdvancePosition(noLoop);
}

}  // namespace xm
