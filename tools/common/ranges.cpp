#include "tools/common/ranges.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "driver/config_layout.h"
#include "tools/common/errors.h"

namespace tool {

namespace {

struct FieldRange {
    const char* marker;
    const char* field;
    double low, high;   // inclusive
};

// Variant numbers, and the sizes the intro caps (star count, letter size,
// bar thickness: what the 800 x 600 screen can show).
constexpr FieldRange kRanges[] = {
    {"COPPDAT", "mode", 1, 6},        {"COPPDAT", "thickness", 0, 600},
    {"STARDAT", "mode", 1, 18},       {"STARDAT", "count", -1, 479999},
    {"SBOBDAT", "mode", 1, 17},       {"LOG1DAT", "mode", 1, 19},
    {"LOG1DAT", "blend", 0, 3},       {"DTEXDAT", "mode", 1, 10},
    {"LOG2DAT", "mode", 1, 19},       {"LOG3DAT", "blend", 1, 4},
    {"SCR1DAT", "mode", 1, 14},       {"MSK1DAT", "mode", 1, 4},
    {"MSK1DAT", "blend", 0, 3},       {"MSK2DAT", "mode", 1, 4},
    {"MSK2DAT", "blend", 0, 3},       {"SCR2DAT", "mode", 1, 10},
    {"SCR2DAT", "size", 0, 600},
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

std::string RangeWarning(int blockIndex, int fieldNumber, uint32_t bits) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    const cfg::FieldInfo& field = block.fields[fieldNumber - 1];
    for (const FieldRange& range : kRanges) {
        if (std::strcmp(range.marker, block.marker) != 0 || std::strcmp(range.field, field.name) != 0) continue;
        double value;
        if (field.type == cfg::FieldType::Int) {
            value = double(int32_t(bits));
        } else {
            float f;
            std::memcpy(&f, &bits, 4);
            value = double(f);
        }
        if (value >= range.low && value <= range.high) return {};
        return std::string(block.marker) + "." + field.name + " = " + (std::isnan(value) ? "nan" : Number(value)) +
               " is outside its range " + Number(range.low) + " ... " + Number(range.high);
    }
    return {};
}

void WarnFieldOutOfRange(const uint8_t* image, int blockIndex, int fieldNumber, const std::string& file) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    if (block.kind != cfg::BlockKind::Params || cfg::LoadInt(image + cfg::FieldOffset(block, 1)) == 0) return;
    std::string warning = RangeWarning(blockIndex, fieldNumber, uint32_t(cfg::LoadInt(image + cfg::FieldOffset(block, fieldNumber))));
    if (!warning.empty()) Warn(file, warning);
}

void WarnOutOfRange(const uint8_t* image, const std::string& file) {
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i)
        if (cfg::kBlocks[i].kind == cfg::BlockKind::Params)
            for (int f = 1; f <= cfg::kBlocks[i].fieldCount; ++f) WarnFieldOutOfRange(image, int(i), f, file);
}

}  // namespace tool
