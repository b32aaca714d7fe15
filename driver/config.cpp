// Reading the configuration image into the intro settings.
#include "driver/config.h"

#include <cstddef>

namespace cfg {

namespace {
const uint8_t* gCursorBase = nullptr;   // read cursor: image and byte offset
uint32_t gCursor = 0;
}  // namespace

#define CFG_FIELD(marker, number, member) {marker, number, offsetof(IntroSettings, member)}

// In the order the driver reads them: FONTDAT, COPPDAT, MSK1DAT, MSK2DAT,
// MIRRDAT, STARDAT, SBOBDAT, BACKDAT, LOG1DAT, DTEXDAT, LOG2DAT, LOG3DAT,
// SCR1DAT, MUSISTT, SCR2DAT; within a block, in field order.
const SettingsField kSettingsFields[] = {
    CFG_FIELD("FONTDAT", 1, fontdat1), CFG_FIELD("FONTDAT", 2, fontdat2), CFG_FIELD("FONTDAT", 3, fontdat3),
    CFG_FIELD("FONTDAT", 4, fontdat4), CFG_FIELD("FONTDAT", 5, fontdat5), CFG_FIELD("FONTDAT", 6, fontdat6),
    CFG_FIELD("COPPDAT", 1, coppdat1), CFG_FIELD("COPPDAT", 2, coppdat2), CFG_FIELD("COPPDAT", 3, coppdat3),
    CFG_FIELD("COPPDAT", 4, coppdat4), CFG_FIELD("COPPDAT", 5, coppdat5), CFG_FIELD("COPPDAT", 6, coppdat6),
    CFG_FIELD("COPPDAT", 7, coppdat7), CFG_FIELD("COPPDAT", 8, coppdat8), CFG_FIELD("COPPDAT", 9, coppdat9),
    CFG_FIELD("COPPDAT", 10, coppdat10), CFG_FIELD("COPPDAT", 11, coppdat11), CFG_FIELD("COPPDAT", 12, coppdat12),
    CFG_FIELD("COPPDAT", 13, coppdat13), CFG_FIELD("COPPDAT", 14, coppdat14),
    CFG_FIELD("MSK1DAT", 1, msk1dat1), CFG_FIELD("MSK1DAT", 2, msk1dat2), CFG_FIELD("MSK1DAT", 3, msk1dat3),
    CFG_FIELD("MSK1DAT", 4, msk1dat4), CFG_FIELD("MSK1DAT", 5, msk1dat5), CFG_FIELD("MSK1DAT", 6, msk1dat6),
    CFG_FIELD("MSK1DAT", 7, msk1dat7), CFG_FIELD("MSK1DAT", 8, msk1dat8), CFG_FIELD("MSK1DAT", 9, msk1dat9),
    CFG_FIELD("MSK1DAT", 10, msk1dat10), CFG_FIELD("MSK1DAT", 11, msk1dat11),
    CFG_FIELD("MSK2DAT", 1, msk2dat1), CFG_FIELD("MSK2DAT", 2, msk2dat2), CFG_FIELD("MSK2DAT", 3, msk2dat3),
    CFG_FIELD("MSK2DAT", 4, msk2dat4), CFG_FIELD("MSK2DAT", 5, msk2dat5), CFG_FIELD("MSK2DAT", 6, msk2dat6),
    CFG_FIELD("MSK2DAT", 7, msk2dat7), CFG_FIELD("MSK2DAT", 8, msk2dat8), CFG_FIELD("MSK2DAT", 9, msk2dat9),
    CFG_FIELD("MSK2DAT", 10, msk2dat10), CFG_FIELD("MSK2DAT", 11, msk2dat11),
    CFG_FIELD("MIRRDAT", 1, mirrdat1), CFG_FIELD("MIRRDAT", 2, mirrdat2),
    CFG_FIELD("STARDAT", 1, stardat1), CFG_FIELD("STARDAT", 2, stardat2), CFG_FIELD("STARDAT", 3, stardat3),
    CFG_FIELD("STARDAT", 4, stardat4), CFG_FIELD("STARDAT", 5, stardat5),
    CFG_FIELD("SBOBDAT", 1, sbobdat1), CFG_FIELD("SBOBDAT", 2, sbobdat2),
    CFG_FIELD("BACKDAT", 1, backdat1), CFG_FIELD("BACKDAT", 2, backdat2), CFG_FIELD("BACKDAT", 3, backdat3),
    CFG_FIELD("BACKDAT", 4, backdat4), CFG_FIELD("BACKDAT", 5, backdat5), CFG_FIELD("BACKDAT", 6, backdat6),
    CFG_FIELD("LOG1DAT", 1, log1dat1), CFG_FIELD("LOG1DAT", 2, log1dat2), CFG_FIELD("LOG1DAT", 3, log1dat3),
    CFG_FIELD("LOG1DAT", 4, log1dat4), CFG_FIELD("LOG1DAT", 5, log1dat5), CFG_FIELD("LOG1DAT", 6, log1dat6),
    CFG_FIELD("LOG1DAT", 7, log1dat7), CFG_FIELD("LOG1DAT", 8, log1dat8),
    CFG_FIELD("DTEXDAT", 1, dtexdat1), CFG_FIELD("DTEXDAT", 2, dtexdat2), CFG_FIELD("DTEXDAT", 3, dtexdat3),
    CFG_FIELD("DTEXDAT", 4, dtexdat4), CFG_FIELD("DTEXDAT", 5, dtexdat5),
    CFG_FIELD("LOG2DAT", 1, log2dat1), CFG_FIELD("LOG2DAT", 2, log2dat2),
    CFG_FIELD("LOG3DAT", 1, log3dat1), CFG_FIELD("LOG3DAT", 2, log3dat2), CFG_FIELD("LOG3DAT", 3, log3dat3),
    CFG_FIELD("LOG3DAT", 4, log3dat4), CFG_FIELD("LOG3DAT", 5, log3dat5), CFG_FIELD("LOG3DAT", 6, log3dat6),
    CFG_FIELD("LOG3DAT", 7, log3dat7), CFG_FIELD("LOG3DAT", 8, log3dat8),
    CFG_FIELD("SCR1DAT", 1, scr1dat1), CFG_FIELD("SCR1DAT", 2, scr1dat2), CFG_FIELD("SCR1DAT", 3, scr1dat3),
    CFG_FIELD("SCR1DAT", 4, scr1dat4), CFG_FIELD("SCR1DAT", 5, scr1dat5), CFG_FIELD("SCR1DAT", 6, scr1dat6),
    CFG_FIELD("MUSISTT", 1, musistt1),
    CFG_FIELD("SCR2DAT", 1, scr2dat1), CFG_FIELD("SCR2DAT", 2, scr2dat2), CFG_FIELD("SCR2DAT", 3, scr2dat3),
    CFG_FIELD("SCR2DAT", 4, scr2dat4), CFG_FIELD("SCR2DAT", 5, scr2dat5), CFG_FIELD("SCR2DAT", 6, scr2dat6),
};
const int kSettingsFieldCount = int(sizeof(kSettingsFields) / sizeof(kSettingsFields[0]));

#undef CFG_FIELD

// Every read field of every parameter block has exactly one member.
static_assert(sizeof(kSettingsFields) / sizeof(kSettingsFields[0]) ==
              6 + 14 + 11 + 11 + 2 + 5 + 2 + 6 + 8 + 5 + 2 + 8 + 6 + 1 + 6);
static_assert(sizeof(IntroSettings) == 4 * (sizeof(kSettingsFields) / sizeof(kSettingsFields[0])));

void SetReadCursor(const uint8_t* image, uint32_t offset) {
    gCursorBase = image;
    gCursor = offset;
}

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

void ReadSettings(const uint8_t* image, IntroSettings* settings) {
    auto* bytes = reinterpret_cast<uint8_t*>(settings);
    for (int i = 0; i < kSettingsFieldCount; ++i) {
        const SettingsField& field = kSettingsFields[i];
        const BlockInfo& info = kBlocks[FindBlock(field.marker)];
        if (field.field == 1) SetReadCursor(image, PayloadOffset(info));
        if (info.fields[field.field - 1].type == FieldType::Int) {
            int32_t value = ReadInt();
            std::memcpy(bytes + field.member, &value, 4);
        } else {
            float value = ReadFloat();
            std::memcpy(bytes + field.member, &value, 4);
        }
    }
}

Slot SlotOf(const uint8_t* image, const char* marker) {
    int index = FindBlock(marker);
    if (index < 0 || kBlocks[index].kind == BlockKind::Params) return {nullptr, 0};
    const BlockInfo& info = kBlocks[index];
    return {image + PayloadOffset(info), info.payloadSize};
}

std::string ReadText(Slot slot) {
    if (!slot.data) return {};
    uint32_t length = 0;
    while (length < slot.size && slot.data[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(slot.data), length);
}

}  // namespace cfg
