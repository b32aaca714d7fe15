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
#include <type_traits>

#include "config/blocks.h"
#include "formats/little_endian.h"

namespace cfg {

enum class FieldType : uint8_t { Int, Float };
enum class BlockKind : uint8_t { Params, Image, Text, Module };
// When the intro reads a field (config/blocks.h): an on-flag, by the block's
// set-up (a change needs the set-up again), or by every draw.
enum class FieldRead : uint8_t { Frame, SetUp, On };

// The 27 blocks in image order; kBlocks[size_t(id)] describes each.
enum class BlockId : uint8_t {
    Fonts,            // FONTDAT
    Mirror,           // MIRRDAT
    Copper,           // COPPDAT
    Stars,            // STARDAT
    Bobs,             // SBOBDAT
    BobImage,         // SBOBIMG
    FontSheet1,       // FNT1IMG
    FontSheet2,       // FNT2IMG
    FontSheet3,       // FNT3IMG
    LogoOne,          // LOG1DAT
    TexObject,        // DTEXDAT
    LogoTwo,          // LOG2DAT
    LogoThree,        // LOG3DAT
    Background,       // BACKDAT
    ScrollerOne,      // SCR1DAT
    MaskOne,          // MSK1DAT
    MaskTwo,          // MSK2DAT
    ScrollOneText,    // SCR1TXT
    BackImage,        // BACKIMG
    LogoOneImage,     // LOG1IMG
    LogoTwoImage,     // LOG2IMG
    LogoThreeImage,   // LOG3IMG
    TextureImage,     // TEXEIMG
    Music,            // MUSISTT
    Module,           // MUSIDAT
    ScrollerTwo,      // SCR2DAT
    ScrollTwoText,    // SCR2TXT
};

struct FieldInfo {
    const char* name;   // field name in text configurations (introtool, the TOML source)
    FieldType type;
    const char* unit;   // see config/blocks.h
    double low, high;   // the range the effect is designed for, inclusive
    double shipped;     // the default intro's value
    FieldRead read;     // when the intro reads it
    const char* help;   // one line: what the field does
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

#define CFG_FIELD_INFO(type, name, unit, low, high, shipped, read, help) \
    {#name, FieldType::type, unit, low, high, shipped, FieldRead::read, help},
inline constexpr FieldInfo kFontFields[] = {CFG_FIELDS_FONTDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kMirrorFields[] = {CFG_FIELDS_MIRRDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kCopperFields[] = {CFG_FIELDS_COPPDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kStarFields[] = {CFG_FIELDS_STARDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kBobFields[] = {CFG_FIELDS_SBOBDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kLogoOneFields[] = {CFG_FIELDS_LOG1DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kTexObjectFields[] = {CFG_FIELDS_DTEXDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kLogoTwoFields[] = {CFG_FIELDS_LOG2DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kLogoThreeFields[] = {CFG_FIELDS_LOG3DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kBackFields[] = {CFG_FIELDS_BACKDAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kScrollOneFields[] = {CFG_FIELDS_SCR1DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kMaskOneFields[] = {CFG_FIELDS_MSK1DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kMaskTwoFields[] = {CFG_FIELDS_MSK2DAT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kMusicFields[] = {CFG_FIELDS_MUSISTT(CFG_FIELD_INFO)};
inline constexpr FieldInfo kScrollTwoFields[] = {CFG_FIELDS_SCR2DAT(CFG_FIELD_INFO)};
#undef CFG_FIELD_INFO

// Block records: one member per stored field, named as the field, so that
// a record's bytes are the block's payload (little-endian hosts). Every
// member is 0 unless set, so that a record can be written with designated
// initializers naming only the fields that matter ({.on = 1, .mode = 3}).
#define CFG_CTYPE_Int int32_t
#define CFG_CTYPE_Float float
#define CFG_MEMBER(type, name, unit, low, high, shipped, read, help) CFG_CTYPE_##type name = 0;
struct FontBlock { CFG_FIELDS_FONTDAT(CFG_MEMBER) };
struct MirrorBlock { CFG_FIELDS_MIRRDAT(CFG_MEMBER) };
struct CopperBlock { CFG_FIELDS_COPPDAT(CFG_MEMBER) };
struct StarBlock { CFG_FIELDS_STARDAT(CFG_MEMBER) };
struct BobBlock { CFG_FIELDS_SBOBDAT(CFG_MEMBER) };
struct LogoOneBlock { CFG_FIELDS_LOG1DAT(CFG_MEMBER) };
struct TexObjectBlock { CFG_FIELDS_DTEXDAT(CFG_MEMBER) };
struct LogoTwoBlock { CFG_FIELDS_LOG2DAT(CFG_MEMBER) };
struct LogoThreeBlock { CFG_FIELDS_LOG3DAT(CFG_MEMBER) };
struct BackBlock { CFG_FIELDS_BACKDAT(CFG_MEMBER) };
struct ScrollOneBlock { CFG_FIELDS_SCR1DAT(CFG_MEMBER) };
struct MaskBlock { CFG_FIELDS_MASK(CFG_MEMBER, "", 0) };   // MSK1DAT and MSK2DAT
struct MusicBlock { CFG_FIELDS_MUSISTT(CFG_MEMBER) };
struct ScrollTwoBlock { CFG_FIELDS_SCR2DAT(CFG_MEMBER) };
#undef CFG_MEMBER
#undef CFG_CTYPE_Int
#undef CFG_CTYPE_Float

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
    CFG_PARAMS("MSK1DAT", 563580, kMaskOneFields, 11),
    CFG_PARAMS("MSK2DAT", 563632, kMaskTwoFields, 11),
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

constexpr const BlockInfo& Block(BlockId id) { return kBlocks[size_t(id)]; }
constexpr BlockId IdOf(const BlockInfo& block) { return BlockId(&block - kBlocks); }

// Each BlockId names the block at its place.
constexpr bool IdsMatchBlocks() {
    constexpr const char* markers[kBlockCount] = {
        "FONTDAT", "MIRRDAT", "COPPDAT", "STARDAT", "SBOBDAT", "SBOBIMG", "FNT1IMG", "FNT2IMG", "FNT3IMG",
        "LOG1DAT", "DTEXDAT", "LOG2DAT", "LOG3DAT", "BACKDAT", "SCR1DAT", "MSK1DAT", "MSK2DAT", "SCR1TXT",
        "BACKIMG", "LOG1IMG", "LOG2IMG", "LOG3IMG", "TEXEIMG", "MUSISTT", "MUSIDAT", "SCR2DAT", "SCR2TXT"};
    for (uint32_t i = 0; i < kBlockCount; ++i)
        if (std::string_view(kBlocks[i].marker) != markers[i]) return false;
    return size_t(BlockId::ScrollTwoText) + 1 == kBlockCount;
}
static_assert(IdsMatchBlocks());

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

// The field (from 1) whose unit is "variant": the mode number that selects
// the block's variant; 0 when the block has none.
constexpr int VariantField(const BlockInfo& block) {
    for (int i = 0; i < block.fieldCount; ++i)
        if (std::string_view(block.fields[i].unit) == "variant") return i + 1;
    return 0;
}

// The block's one on-flag field (from 1); 0 when it has several (the font
// block: one per font) or none (slots).
constexpr int OnField(const BlockInfo& block) {
    int found = 0;
    for (int i = 0; i < block.fieldCount; ++i)
        if (block.fields[i].read == FieldRead::On) {
            if (found) return 0;
            found = i + 1;
        }
    return found;
}

// Relations between blocks.
// The font sheets in glyph-table order (fonts 0, 1, 2); the font block has an
// on-flag and a layout field for each.
inline constexpr BlockId kFontSheets[3] = {BlockId::FontSheet1, BlockId::FontSheet2, BlockId::FontSheet3};
constexpr int FontOnField(int font) { return 2 * font + 1; }       // FONTDAT field, from 1
constexpr int FontLayoutField(int font) { return 2 * font + 2; }   // FONTDAT field, from 1
// The font (0 ... 2) a font sheet is cut into; -1 for any other block.
constexpr int FontOfSheet(BlockId id) {
    for (int font = 0; font < 3; ++font)
        if (kFontSheets[font] == id) return font;
    return -1;
}
// The parameter block that draws a text slot (its scroller).
constexpr BlockId TextOwner(BlockId text) {
    return text == BlockId::ScrollOneText ? BlockId::ScrollerOne : BlockId::ScrollerTwo;
}
// The field (from 1) whose unit is "font": the glyph-table row the block
// draws with; 0 when it draws no letters.
constexpr int FontField(const BlockInfo& block) {
    for (int i = 0; i < block.fieldCount; ++i)
        if (std::string_view(block.fields[i].unit) == "font") return i + 1;
    return 0;
}
static_assert(FontField(kBlocks[size_t(BlockId::ScrollerOne)]) == 6 &&
              FontField(kBlocks[size_t(BlockId::ScrollerTwo)]) == 6);
static_assert(std::string_view(kFontFields[FontOnField(2) - 1].name) == "on3" &&
              std::string_view(kFontFields[FontLayoutField(2) - 1].name) == "layout3");

// Whether a change of the field needs the block's set-up again: an on-flag
// (switching on runs the set-up) or a field the set-up reads.
constexpr bool NeedsSetUp(const FieldInfo& field) { return field.read != FieldRead::Frame; }

// Each record is exactly its block's payload, member for field.
template <typename Record>
constexpr bool RecordMirrors(std::string_view marker) {
    const int index = FindBlock(marker);
    return index >= 0 && std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record> &&
           sizeof(Record) == kBlocks[index].payloadSize && sizeof(Record) == 4u * kBlocks[index].fieldCount;
}
static_assert(RecordMirrors<FontBlock>("FONTDAT") && RecordMirrors<MirrorBlock>("MIRRDAT") &&
              RecordMirrors<CopperBlock>("COPPDAT") && RecordMirrors<StarBlock>("STARDAT") &&
              RecordMirrors<BobBlock>("SBOBDAT") && RecordMirrors<LogoOneBlock>("LOG1DAT") &&
              RecordMirrors<TexObjectBlock>("DTEXDAT") && RecordMirrors<LogoTwoBlock>("LOG2DAT") &&
              RecordMirrors<LogoThreeBlock>("LOG3DAT") && RecordMirrors<BackBlock>("BACKDAT") &&
              RecordMirrors<ScrollOneBlock>("SCR1DAT") && RecordMirrors<MaskBlock>("MSK1DAT") &&
              RecordMirrors<MaskBlock>("MSK2DAT") && RecordMirrors<MusicBlock>("MUSISTT") &&
              RecordMirrors<ScrollTwoBlock>("SCR2DAT"));

static_assert(FieldOffset(kBlocks[FindBlock("MUSISTT")], 1) == 1588774);
static_assert(FieldOffset(kBlocks[FindBlock("SCR2DAT")], 6) == 1691214);
static_assert(FieldOffset(kBlocks[FindBlock("LOG1DAT")], 8) == 563424);
static_assert(FieldOffset(kBlocks[FindBlock("MSK2DAT")], 11) == 563680);

// Little-endian fields at any alignment (formats/little_endian.h).
inline int32_t LoadInt(const uint8_t* at) { return fmt::LoadI32(at); }
inline float LoadFloat(const uint8_t* at) { return fmt::LoadF32(at); }
inline void StoreInt(uint8_t* at, int32_t value) { fmt::StoreI32(at, value); }
inline void StoreFloat(uint8_t* at, float value) { fmt::StoreF32(at, value); }

// A field's value as a number (every int32 and every float is exact in a
// double), and the store of a number into it: an Int field takes the value
// truncated to int32 (callers pass whole numbers in range), a Float field
// the nearest float. `payload` is the block's first field (in the image, or
// its record); `field` counts from 1 and is one of the block's stored fields.
inline double GetPayloadField(const uint8_t* payload, const BlockInfo& block, int field) {
    const uint8_t* at = payload + 4 * (field - 1);
    return block.fields[field - 1].type == FieldType::Int ? double(LoadInt(at)) : double(LoadFloat(at));
}
inline void SetPayloadField(uint8_t* payload, const BlockInfo& block, int field, double value) {
    uint8_t* at = payload + 4 * (field - 1);
    if (block.fields[field - 1].type == FieldType::Int) StoreInt(at, int32_t(value));
    else StoreFloat(at, float(value));
}
inline double GetField(const uint8_t* image, const BlockInfo& block, int field) {
    return GetPayloadField(image + PayloadOffset(block), block, field);
}
inline void SetField(uint8_t* image, const BlockInfo& block, int field, double value) {
    SetPayloadField(image + PayloadOffset(block), block, field, value);
}

// Whether a parameter block is on: one of its on-flags is non-zero (the font
// block has one per font). Slots are never on.
inline bool PayloadOn(const uint8_t* payload, const BlockInfo& block) {
    for (int f = 1; f <= block.fieldCount; ++f)
        if (block.fields[f - 1].read == FieldRead::On && LoadInt(payload + 4 * (f - 1)) != 0) return true;
    return false;
}
inline bool BlockOn(const uint8_t* image, const BlockInfo& block) {
    return PayloadOn(image + PayloadOffset(block), block);
}
// Switches a parameter block on or off: every on-flag to 1 or 0.
inline void SwitchBlock(uint8_t* image, const BlockInfo& block, bool on) {
    for (int f = 1; f <= block.fieldCount; ++f)
        if (block.fields[f - 1].read == FieldRead::On) StoreInt(image + FieldOffset(block, f), on ? 1 : 0);
}

}  // namespace cfg
