// The configuration image embedded in the program, its read cursor, the
// intro settings record and the slot accessors.
#pragma once

#include <cstdint>
#include <string>

#include "driver/config_layout.h"

namespace cfg {

// The embedded image: kImageBytes bytes, one contiguous array in the
// program's data that an editing tool finds by its chain of markers.
const uint8_t* EmbeddedImage();

// Intro settings: one member per parameter field, named after block and
// field number. Filled once at start-up by ReadSettings, never changed.
struct IntroSettings {
    int32_t fontdat1, fontdat2, fontdat3, fontdat4, fontdat5, fontdat6;
    int32_t mirrdat1, mirrdat2;
    int32_t coppdat1, coppdat2;
    float coppdat3, coppdat4, coppdat5, coppdat6;
    int32_t coppdat7, coppdat8, coppdat9, coppdat10, coppdat11;
    float coppdat12, coppdat13, coppdat14;
    int32_t stardat1, stardat2, stardat3;
    float stardat4, stardat5;
    int32_t sbobdat1, sbobdat2;
    int32_t log1dat1, log1dat2, log1dat3, log1dat4, log1dat5, log1dat6;
    float log1dat7;
    int32_t log1dat8;
    int32_t dtexdat1, dtexdat2;
    float dtexdat3, dtexdat4, dtexdat5;   // field 6 is never read
    int32_t log2dat1, log2dat2;
    int32_t log3dat1, log3dat2, log3dat3, log3dat4, log3dat5, log3dat6, log3dat7;
    float log3dat8;
    int32_t backdat1, backdat2, backdat3, backdat4, backdat5, backdat6;
    int32_t scr1dat1, scr1dat2;
    float scr1dat3, scr1dat4, scr1dat5;
    int32_t scr1dat6;
    int32_t msk1dat1, msk1dat2, msk1dat3, msk1dat4, msk1dat5, msk1dat6;
    float msk1dat7, msk1dat8, msk1dat9, msk1dat10;
    int32_t msk1dat11;
    int32_t msk2dat1, msk2dat2, msk2dat3, msk2dat4, msk2dat5, msk2dat6;
    float msk2dat7, msk2dat8, msk2dat9, msk2dat10;
    int32_t msk2dat11;
    int32_t musistt1;
    int32_t scr2dat1, scr2dat2;
    float scr2dat3, scr2dat4;
    int32_t scr2dat5, scr2dat6;
};

// Where each settings member comes from.
struct SettingsField {
    const char* marker;
    int field;       // from 1
    size_t member;   // byte offset of the member in IntroSettings
};
extern const SettingsField kSettingsFields[];
extern const int kSettingsFieldCount;

// Read cursor over an image. ReadInt / ReadFloat return the field at the
// cursor and advance it by 4 bytes.
void SetReadCursor(const uint8_t* image, uint32_t offset);
int32_t ReadInt();
float ReadFloat();

// Reads every parameter block of the image into the settings, block by block
// in the driver's order.
void ReadSettings(const uint8_t* image, IntroSettings* settings);

// Slot accessors: first byte and fixed size of a slot block.
struct Slot {
    const uint8_t* data;
    uint32_t size;
};
Slot SlotOf(const uint8_t* image, const char* marker);

// The text of a text slot: bytes up to the first NUL, or up to the slot's end
// when it holds no NUL.
std::string ReadText(Slot slot);

}  // namespace cfg
