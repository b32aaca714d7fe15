// Layout of the configuration image: 27 blocks, each an 8-byte marker (seven
// capitals or digits and a NUL) followed by its payload, with no gaps. This
// table is the one description of those bytes; the reader, the build-time
// image builder, introtool and the tests all use it.
//
// Offsets are bytes from the first byte of the image. Fields are 4-byte
// little-endian int32 or IEEE single floats, read at unaligned offsets from
// "BACKIMG" on.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cfg {

enum class FieldType : uint8_t { Int, Float };
enum class BlockKind : uint8_t { Params, Image, Text, Module };

struct FieldInfo {
    const char* name;   // field name in text configurations (introtool, the TOML source)
    FieldType type;
};

struct BlockInfo {
    const char* marker;        // seven characters; the stored marker adds a NUL
    uint32_t markerOffset;     // bytes from the image start
    uint32_t payloadSize;      // bytes after the marker
    BlockKind kind;
    const FieldInfo* fields;   // Params blocks only
    uint8_t fieldCount;        // fields stored
    uint8_t readCount;         // fields the program reads (DTEXDAT: 5 of 6)
    const char* file;          // default file name of a slot in an exported folder
};

constexpr uint32_t kMarkerBytes = 8;
constexpr uint32_t kImageBytes = 1692260;
constexpr uint32_t kBlockCount = 27;
constexpr uint32_t kTextSlotBytes = 1034;     // text plus its NUL: at most 1033 characters
constexpr uint32_t kModuleSlotBytes = 102400;

constexpr FieldType I = FieldType::Int;
constexpr FieldType F = FieldType::Float;

inline constexpr FieldInfo kFontFields[] = {
    {"on1", I}, {"layout1", I}, {"on2", I}, {"layout2", I}, {"on3", I}, {"layout3", I}};
inline constexpr FieldInfo kMirrorFields[] = {{"on", I}, {"mode", I}};
inline constexpr FieldInfo kCopperFields[] = {
    {"on", I},      {"mode", I},     {"thickness", F}, {"speedR", F},  {"speedG", F},
    {"speedB", F},  {"borders", I},  {"y1", I},        {"y2", I},      {"y3", I},
    {"y4", I},      {"borderR", F},  {"borderG", F},   {"borderB", F}};
inline constexpr FieldInfo kStarFields[] = {
    {"on", I}, {"mode", I}, {"count", I}, {"speed", F}, {"pointSize", F}};
inline constexpr FieldInfo kBobFields[] = {{"on", I}, {"mode", I}};
inline constexpr FieldInfo kLogoOneFields[] = {
    {"on", I}, {"mode", I}, {"x", I}, {"y", I}, {"w", I}, {"h", I}, {"alpha", F}, {"blend", I}};
inline constexpr FieldInfo kTexObjectFields[] = {
    {"on", I}, {"mode", I}, {"offsetX", F}, {"offsetY", F}, {"distance", F}, {"unused", I}};
inline constexpr FieldInfo kLogoTwoFields[] = {{"on", I}, {"mode", I}};
inline constexpr FieldInfo kLogoThreeFields[] = {
    {"on", I}, {"blend", I}, {"x", I}, {"y", I}, {"w", I}, {"h", I}, {"shape", I}, {"alpha", F}};
inline constexpr FieldInfo kBackFields[] = {
    {"on", I}, {"mode", I}, {"spare1", I}, {"spare2", I}, {"spare3", I}, {"spare4", I}};
inline constexpr FieldInfo kScrollOneFields[] = {
    {"on", I}, {"mode", I}, {"x0", F}, {"y0", F}, {"depth", F}, {"font", I}};
inline constexpr FieldInfo kMaskFields[] = {
    {"on", I},  {"mode", I},  {"x", I},    {"y", I},     {"w", I},    {"h", I},
    {"red", F}, {"green", F}, {"blue", F}, {"alpha", F}, {"blend", I}};
inline constexpr FieldInfo kMusicFields[] = {{"on", I}};
inline constexpr FieldInfo kScrollTwoFields[] = {
    {"on", I}, {"mode", I}, {"speed", F}, {"y", F}, {"size", I}, {"font", I}};

#define CFG_PARAMS(marker, offset, fields, reads) \
    {marker, offset, sizeof(fields) / sizeof(FieldInfo) * 4, BlockKind::Params, fields, \
     uint8_t(sizeof(fields) / sizeof(FieldInfo)), reads, nullptr}
#define CFG_SLOT(marker, offset, size, kind, file) {marker, offset, size, kind, nullptr, 0, 0, file}

inline constexpr BlockInfo kBlocks[kBlockCount] = {
    CFG_PARAMS("FONTDAT", 0, kFontFields, 6),
    CFG_PARAMS("MIRRDAT", 32, kMirrorFields, 2),
    CFG_PARAMS("COPPDAT", 48, kCopperFields, 14),
    CFG_PARAMS("STARDAT", 112, kStarFields, 5),
    CFG_PARAMS("SBOBDAT", 140, kBobFields, 2),
    CFG_SLOT("SBOBIMG", 156, 102400, BlockKind::Image, "sbob.bmp"),
    CFG_SLOT("FNT1IMG", 102564, 204800, BlockKind::Image, "font1.bmp"),
    CFG_SLOT("FNT2IMG", 307372, 204800, BlockKind::Image, "font2.bmp"),
    CFG_SLOT("FNT3IMG", 512180, 51200, BlockKind::Image, "font3.bmp"),
    CFG_PARAMS("LOG1DAT", 563388, kLogoOneFields, 8),
    CFG_PARAMS("DTEXDAT", 563428, kTexObjectFields, 5),
    CFG_PARAMS("LOG2DAT", 563460, kLogoTwoFields, 2),
    CFG_PARAMS("LOG3DAT", 563476, kLogoThreeFields, 8),
    CFG_PARAMS("BACKDAT", 563516, kBackFields, 6),
    CFG_PARAMS("SCR1DAT", 563548, kScrollOneFields, 6),
    CFG_PARAMS("MSK1DAT", 563580, kMaskFields, 11),
    CFG_PARAMS("MSK2DAT", 563632, kMaskFields, 11),
    CFG_SLOT("SCR1TXT", 563684, kTextSlotBytes, BlockKind::Text, "scroll1.txt"),
    CFG_SLOT("BACKIMG", 564726, 204800, BlockKind::Image, "back.bmp"),
    CFG_SLOT("LOG1IMG", 769534, 204800, BlockKind::Image, "logo1.bmp"),
    CFG_SLOT("LOG2IMG", 974342, 204800, BlockKind::Image, "logo2.bmp"),
    CFG_SLOT("LOG3IMG", 1179150, 204800, BlockKind::Image, "logo3.bmp"),
    CFG_SLOT("TEXEIMG", 1383958, 204800, BlockKind::Image, "texture.bmp"),
    CFG_PARAMS("MUSISTT", 1588766, kMusicFields, 1),
    CFG_SLOT("MUSIDAT", 1588778, kModuleSlotBytes, BlockKind::Module, "music.xm"),
    CFG_PARAMS("SCR2DAT", 1691186, kScrollTwoFields, 6),
    CFG_SLOT("SCR2TXT", 1691218, kTextSlotBytes, BlockKind::Text, "scroll2.txt"),
};

#undef CFG_PARAMS
#undef CFG_SLOT

constexpr uint32_t PayloadOffset(const BlockInfo& block) { return block.markerOffset + kMarkerBytes; }
constexpr uint32_t FieldOffset(const BlockInfo& block, int fieldNumber) {   // fieldNumber from 1
    return PayloadOffset(block) + 4 * uint32_t(fieldNumber - 1);
}

// The chain is gapless and ends at kImageBytes.
constexpr bool ChainIsGapless() {
    uint32_t at = 0;
    for (const BlockInfo& block : kBlocks) {
        if (block.markerOffset != at) return false;
        at = PayloadOffset(block) + block.payloadSize;
    }
    return at == kImageBytes;
}
static_assert(ChainIsGapless(), "configuration blocks must follow each other without gaps");

// Index of a block in kBlocks by marker, or -1.
constexpr int FindBlock(std::string_view marker) {
    for (uint32_t i = 0; i < kBlockCount; ++i)
        if (std::string_view(kBlocks[i].marker) == marker) return int(i);
    return -1;
}

// Field number (from 1) of a named field of a block, or 0.
constexpr int FindField(const BlockInfo& block, std::string_view name) {
    for (int i = 0; i < block.fieldCount; ++i)
        if (std::string_view(block.fields[i].name) == name) return i + 1;
    return 0;
}

static_assert(FieldOffset(kBlocks[FindBlock("MUSISTT")], 1) == 1588774);
static_assert(FieldOffset(kBlocks[FindBlock("SCR2DAT")], 6) == 1691214);
static_assert(FieldOffset(kBlocks[FindBlock("LOG1DAT")], 8) == 563424);
static_assert(FieldOffset(kBlocks[FindBlock("MSK2DAT")], 11) == 563680);

// Little-endian loads at any alignment.
inline int32_t LoadInt(const uint8_t* at) {
    uint32_t v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return int32_t(v);
}
inline float LoadFloat(const uint8_t* at) {
    uint32_t v = uint32_t(LoadInt(at));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline void StoreInt(uint8_t* at, int32_t value) {
    uint32_t v = uint32_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}
inline void StoreFloat(uint8_t* at, float value) {
    uint32_t v;
    std::memcpy(&v, &value, 4);
    StoreInt(at, int32_t(v));
}

}  // namespace cfg
