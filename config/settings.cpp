// Reading the configuration image into the intro settings.
#include "config/settings.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace cfg {

namespace {
// One cursor, shared by SetReadCursor, ReadInt and ReadFloat, serves every caller; each read
// sequence must begin with SetReadCursor, and two sequences must not interleave.
const uint8_t* gCursorBase = nullptr;   // read cursor: image and byte offset
uint32_t gCursor = 0;
}  // namespace

// Each entry pairs a block with the byte offset of its record, so ReadSettings and BlockRecord
// reach a record through a byte pointer without naming the member.
#define CFG_BLOCK(id, member) {BlockId::id, offsetof(IntroSettings, member)}

// The order the driver reads the blocks in.
const SettingsBlock kSettingsBlocks[] = {
    CFG_BLOCK(Fonts, fonts),           CFG_BLOCK(Copper, copper),         CFG_BLOCK(MaskOne, maskOne),
    CFG_BLOCK(MaskTwo, maskTwo),       CFG_BLOCK(Mirror, mirror),         CFG_BLOCK(Stars, stars),
    CFG_BLOCK(Bobs, bobs),             CFG_BLOCK(Background, background), CFG_BLOCK(LogoOne, logoOne),
    CFG_BLOCK(TexObject, texObject),   CFG_BLOCK(LogoTwo, logoTwo),       CFG_BLOCK(LogoThree, logoThree),
    CFG_BLOCK(ScrollerOne, scrollerOne), CFG_BLOCK(Music, music),         CFG_BLOCK(ScrollerTwo, scrollerTwo),
};
const int kSettingsBlockCount = int(sizeof(kSettingsBlocks) / sizeof(kSettingsBlocks[0]));

#undef CFG_BLOCK

// Every parameter block has exactly one record, and the records fill the settings.
constexpr int ParamsBlockCount() {
    int count = 0;
    // The bool adds 1 per parameter block; kBlocks holds 15, which matches the 15 entries above.
    for (const BlockInfo& block : kBlocks) count += block.kind == BlockKind::Params;
    return count;
}
// Adding a parameter block to kBlocks without an entry above fails here; only the counts are
// compared.
static_assert(sizeof(kSettingsBlocks) / sizeof(kSettingsBlocks[0]) == ParamsBlockCount());
// Standard layout is what makes offsetof on IntroSettings well defined.
static_assert(std::is_standard_layout_v<IntroSettings>);

// Linear search over the entries; a slot id matches none and yields null.
void* BlockRecord(IntroSettings* settings, BlockId id) {
    for (const SettingsBlock& block : kSettingsBlocks)
        if (block.id == id) return reinterpret_cast<uint8_t*>(settings) + block.member;
    return nullptr;
}

const void* BlockRecord(const IntroSettings* settings, BlockId id) {
    return BlockRecord(const_cast<IntroSettings*>(settings), id);
}

// A slot id has no record, so this returns false without reading.
bool BlockOn(const IntroSettings& settings, BlockId id) {
    const void* record = BlockRecord(&settings, id);
    return record && PayloadOn(static_cast<const uint8_t*>(record), Block(id));
}

// `id` must name a parameter block, because the record pointer is passed on unchecked; `field`
// runs from 1 to the block's fieldCount.
double GetField(const IntroSettings& settings, BlockId id, int field) {
    return GetPayloadField(static_cast<const uint8_t*>(BlockRecord(&settings, id)), Block(id), field);
}

void SetField(IntroSettings* settings, BlockId id, int field, double value) {
    SetPayloadField(static_cast<uint8_t*>(BlockRecord(settings, id)), Block(id), field, value);
}

void SetReadCursor(const uint8_t* image, uint32_t offset) {
    gCursorBase = image;
    gCursor = offset;
}

// Consecutive calls walk the fields in order: after SetReadCursor(image, 56), the COPPDAT payload,
// the first call reads bytes 56 to 59 and leaves the cursor at 60.
int32_t ReadInt() {
    int32_t value = LoadInt(gCursorBase + gCursor);
    gCursor += 4;
    return value;
}

float ReadFloat() {
    float value = LoadFloat(gCursorBase + gCursor);
    gCursor += 4;
    return value;
}

// Zeroing first leaves every field past readCount at 0; DTEXDAT reads 5 of 6, so texObject's sixth
// field stays 0.
void ReadSettings(const uint8_t* image, IntroSettings* settings) {
    *settings = {};
    for (const SettingsBlock& record : kSettingsBlocks) {
        const BlockInfo& info = Block(record.id);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(settings) + record.member;
        // The cursor restarts at each block's payload, so the driver order can differ from image
        // order (COPPDAT is read before MIRRDAT).
        SetReadCursor(image, PayloadOffset(info));
        for (int f = 0; f < info.readCount; ++f) {
            // Either branch copies 4 bytes to offset 4*f, which is field f+1's member because the
            // record mirrors the payload; memcpy avoids typed stores through the byte pointer.
            if (info.fields[f].type == FieldType::Int) {
                const int32_t value = ReadInt();
                std::memcpy(bytes + 4 * f, &value, 4);
            } else {
                const float value = ReadFloat();
                std::memcpy(bytes + 4 * f, &value, 4);
            }
        }
    }
}

// For SCR1TXT this gives the image plus 563692 (563684 + 8) and a size of 1034.
Slot SlotOf(const uint8_t* image, BlockId id) {
    const BlockInfo& info = Block(id);
    if (info.kind == BlockKind::Params) return {nullptr, 0};
    return {image + PayloadOffset(info), info.payloadSize};
}

// A null slot gives an empty string; the scan stops at the first NUL or after `size` bytes, so a
// slot with no NUL yields all of its bytes.
std::string ReadText(Slot slot) {
    if (!slot.data) return {};
    uint32_t length = 0;
    while (length < slot.size && slot.data[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(slot.data), length);
}

}  // namespace cfg
