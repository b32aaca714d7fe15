// Warnings for parameter fields outside the range their effect is designed
// for (the field table in config/blocks.h). A value outside its range is
// allowed (the intro draws nothing, or caps and clips it), but the tools warn
// about it: `set` and `build`.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

// An empty string for a value inside its field's range; else "MARKER.FIELD = VALUE is outside its range LOW ... HIGH".
// `bits` are the field's four bytes as a little-endian word.
std::string RangeWarning(int blockIndex, int fieldNumber, uint32_t bits);

// Warns (naming `file`) about the field of `image`, when its block is
// switched on (field 1 not 0) and its value is outside its range.
void WarnFieldOutOfRange(const uint8_t* image, int blockIndex, int fieldNumber, const std::string& file);
// The same for every field of the image.
void WarnOutOfRange(const uint8_t* image, const std::string& file);

}  // namespace tool
