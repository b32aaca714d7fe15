// Where a module will sound different in the intro than in the tracker it was
// made in: the player follows its own rules, and a few of them differ from
// the trackers' (vibrato depth, arpeggio order, Kxx, volume steps, single-point
// envelopes, pattern loops at a pattern's end, one-shot sample ends, file
// versions and sample counts). CheckMusic finds each place where one of
// those rules applies, so a musician can change the module before the party.
//
// Places are (order, row, channel), walking the order list once from the
// start, each order's pattern from row 0, without following jumps; channels
// count from 0 here and from 1 in the lines and JSON shown to people. A
// finding about the whole file has one place of -1s; one about instruments
// has a place per instrument, with order and row -1 and the instrument
// number (from 1) as channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace musiccheck {

enum class Rule {
    Vibrato,          // 4xy, 6xy, volume column Sx / Vx
    Arpeggio,         // 0xy, xy > 0
    KeyOffEffect,     // Kxx, xx > 0
    LowVolume,        // volume 1 (volume column, Cxx, Gxx)
    SinglePointEnvelope,   // key-off on an instrument whose volume envelope has one point
    PatternLoopAtEnd,      // E6x on a pattern's last row
    OneShotEnd,            // a note of a sample without loop that ends away from 0
    FileVersion,           // not an XM 1.04 file (whole file)
    TooManySamples,        // an instrument of more than 16 samples (whole file)
};

struct Place {
    int order, row, channel;   // channel -1 for an instrument or a file
};

struct Finding {
    Rule rule;
    std::vector<Place> places;   // at least one
};

// The rule's short name ("vibrato", "arpeggio", ...) and the one-line
// description of how the intro differs and what to do instead.
const char* RuleName(Rule rule);
const char* RuleText(Rule rule);

// The findings, in Rule order, one per rule that applies (none for a module
// that avoids them all). False when the bytes are not an XM module this
// check can read (neither the player's loader nor the file's own layout).
bool CheckMusic(const uint8_t* data, size_t size, std::vector<Finding>* findings);

// "vibrato: 3 places: ..., order 1 row 4 channel 2, ...", listing at most
// maxPlaces places, then how many more.
std::string FindingLine(const Finding& finding, size_t maxPlaces);
// {"rule": ..., "text": ..., "count": N, "places": [[order, row, channel], ...]}
std::string FindingJson(const Finding& finding);

}  // namespace musiccheck
