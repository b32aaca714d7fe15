// What a slot accepts: checks of a file's bytes before they go into a slot,
// and the summary of a slot's content that `show` prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/layout.h"
#include "tools/common/errors.h"
#include "tools/musiccheck/music_check.h"

namespace tool {

// Refuses content that does not fit or that the slot's consumer cannot use
// (a bitmap our decoder rejects, a module our player does not load, a text
// with a NUL); warns about content it can use only in part (a picture that is
// not a square power of two, characters the configured font has no glyph
// for). `image` is the configuration image the content goes into.
Status CheckSlotContent(const uint8_t* image, int blockIndex, const std::vector<uint8_t>& bytes, const std::string& file);

// The warnings about a text for text slot `text` in
// `image`: the characters its scroller's font has no glyph for, and a
// lowercase 'x' in the first scroller's text. Empty when there are none.
std::vector<std::string> TextWarnings(const uint8_t* image, cfg::BlockId text, const std::vector<uint8_t>& bytes);

struct SlotSummary {
    std::string kind;     // "bitmap", "text", "module", "empty", "unknown"
    std::string text;     // one line for people
    // Details for JSON: keys and values already formatted as JSON.
    std::vector<std::pair<std::string, std::string>> json;
    // Lines for people about what to know of the content (a module's
    // differences from trackers), each shown as a warning.
    std::vector<std::string> warnings;
};
SlotSummary SummariseSlot(const uint8_t* image, int blockIndex);

// One warning line per rule that makes a module sound different in the
// intro than in a tracker (at most kWarningPlaces places each), then a
// line with the count of rules; none for a module that avoids them.
constexpr size_t kWarningPlaces = 8;
std::vector<std::string> MusicWarnings(const std::vector<musiccheck::Finding>& findings);

// JSON string literal of arbitrary bytes.
std::string JsonString(const std::string& text);

}  // namespace tool
