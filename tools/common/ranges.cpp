/*
 * Checks parameter fields of a configuration image against the low and high bounds in the cfg
 * block table and produces warning text. WarnOutOfRange walks every field of every Params block.
 * WarnFieldOutOfRange skips blocks that are switched off, loads the field's four bytes and passes
 * them to RangeWarning. RangeWarning reads those bits as an int or a float and formats the
 * message.
 */
#include "tools/common/ranges.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/layout.h"
#include "tools/common/errors.h"

namespace tool {

namespace {

std::string Number(double value) {
    char text[32];
    // Nine significant digits are enough for any float to read back to itself; for example, 0.1f
    // prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

std::string RangeWarning(int blockIndex, int fieldNumber, uint32_t bits) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    const cfg::FieldInfo& field = block.fields[fieldNumber - 1];
    double value;
    if (field.type == cfg::FieldType::Int) {
        value = double(int32_t(bits));
    } else {
        float f;
        std::memcpy(&f, &bits, 4);
        value = double(f);
    }
    // A NaN fails both comparisons, so a NaN field always yields a warning; it is spelled "nan"
    // below.
    if (value >= field.low && value <= field.high) return {};
    return std::string(block.marker) + "." + field.name + " = " + (std::isnan(value) ? "nan" : Number(value)) +
           " is outside its range " + Number(field.low) + " ... " + Number(field.high);
}

void WarnFieldOutOfRange(const uint8_t* image, int blockIndex, int fieldNumber, const std::string& file) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    if (!cfg::BlockOn(image, block)) return;
    std::string warning = RangeWarning(blockIndex, fieldNumber, uint32_t(cfg::LoadInt(image + cfg::FieldOffset(block, fieldNumber))));
    if (!warning.empty()) Warn(file, warning);
}

void WarnOutOfRange(const uint8_t* image, const std::string& file) {
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i)
        if (cfg::kBlocks[i].kind == cfg::BlockKind::Params)
            for (int f = 1; f <= cfg::kBlocks[i].fieldCount; ++f) WarnFieldOutOfRange(image, int(i), f, file);
}

}  // namespace tool
