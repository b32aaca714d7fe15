// Reading the configuration image into the intro settings.
#include "driver/config.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace cfg {

namespace {
// One cursor, shared by SetReadCursor, ReadInt and ReadFloat, serves every caller; each read
// sequence must begin with SetReadCursor.
const uint8_t* gCursorBase = nullptr;   // read cursor: image and byte offset
uint32_t gCursor = 0;
}  // namespace

// Each entry pairs a block's marker with the byte offset of its data in IntroSettings; the markers
// must be spelled as in kBlocks.
#define CFG_BLOCK(marker, member) {marker, offsetof(IntroSettings, member)}

// The order the driver reads the blocks in.
const SettingsBlock kSettingsBlocks[] = {
    CFG_BLOCK("FONTDAT", fonts),        CFG_BLOCK("COPPDAT", copper),     CFG_BLOCK("MSK1DAT", maskOne),
    CFG_BLOCK("MSK2DAT", maskTwo),      CFG_BLOCK("MIRRDAT", mirror),     CFG_BLOCK("STARDAT", stars),
    CFG_BLOCK("SBOBDAT", bobs),         CFG_BLOCK("BACKDAT", background), CFG_BLOCK("LOG1DAT", logoOne),
    CFG_BLOCK("DTEXDAT", texObject),    CFG_BLOCK("LOG2DAT", logoTwo),    CFG_BLOCK("LOG3DAT", logoThree),
    CFG_BLOCK("SCR1DAT", scrollerOne),  CFG_BLOCK("MUSISTT", music),      CFG_BLOCK("SCR2DAT", scrollerTwo),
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
static_assert(sizeof(kSettingsBlocks) / sizeof(kSettingsBlocks[0]) == ParamsBlockCount());
static_assert(std::is_standard_layout_v<IntroSettings>);

// Compares with strcmp, so `marker` must be NUL-terminated; an unknown marker or a slot's marker
// yields null.
void* BlockRecord(IntroSettings* settings, const char* marker) {
    for (const SettingsBlock& block : kSettingsBlocks)
        if (std::strcmp(block.marker, marker) == 0) return reinterpret_cast<uint8_t*>(settings) + block.member;
    return nullptr;
}

const void* BlockRecord(const IntroSettings* settings, const char* marker) {
    return BlockRecord(const_cast<IntroSettings*>(settings), marker);
}

void SetReadCursor(const uint8_t* image, uint32_t offset) {
    gCursorBase = image;
    gCursor = offset;
}

// Consecutive calls walk the fields in order: after SetReadCursor(image, 56), the first call reads
// bytes 56 to 59 and leaves the cursor at 60.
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

// Zeroing first leaves unread fields at 0 (DTEXDAT's sixth field).
void ReadSettings(const uint8_t* image, IntroSettings* settings) {
    *settings = {};
    for (const SettingsBlock& record : kSettingsBlocks) {
        // Each table marker must be found in kBlocks, because the index is used without a check.
        const BlockInfo& info = kBlocks[FindBlock(record.marker)];
        uint8_t* bytes = reinterpret_cast<uint8_t*>(settings) + record.member;
        SetReadCursor(image, PayloadOffset(info));
        // Field f+1 lands at byte 4*f after the entry's offset, so the members must follow field
        // order with nothing between them.
        for (int f = 0; f < info.readCount; ++f) {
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

// An unknown marker and a parameter block both give {null, 0}, which ReadText turns into an empty
// string.
Slot SlotOf(const uint8_t* image, const char* marker) {
    int index = FindBlock(marker);
    if (index < 0 || kBlocks[index].kind == BlockKind::Params) return {nullptr, 0};
    const BlockInfo& info = kBlocks[index];
    return {image + PayloadOffset(info), info.payloadSize};
}

// The scan stops at the first NUL or after `size` bytes.
std::string ReadText(Slot slot) {
    if (!slot.data) return {};
    uint32_t length = 0;
    while (length < slot.size && slot.data[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(slot.data), length);
}

}  // namespace cfg
