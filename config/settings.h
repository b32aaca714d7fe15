// The configuration image embedded in the program, its read cursor, the
// intro settings record and the slot accessors.
#pragma once

#include <cstdint>
#include <string>

#include "config/layout.h"

namespace cfg {

// The embedded image: kImageBytes bytes, one contiguous array in the
// program's data that an editing tool finds by its chain of markers.
const uint8_t* EmbeddedImage();

// Intro settings: one record per parameter block, each mirroring its
// block's bytes (config/layout.h). Filled once at start-up by
// ReadSettings; the intro never changes them, an editor may between frames.
struct IntroSettings {
    FontBlock fonts;             // FONTDAT
    MirrorBlock mirror;          // MIRRDAT
    CopperBlock copper;          // COPPDAT
    StarBlock stars;             // STARDAT
    BobBlock bobs;               // SBOBDAT
    LogoOneBlock logoOne;        // LOG1DAT
    TexObjectBlock texObject;    // DTEXDAT (field 6, unused, is never read and stays 0)
    LogoTwoBlock logoTwo;        // LOG2DAT
    LogoThreeBlock logoThree;    // LOG3DAT
    BackBlock background;        // BACKDAT
    ScrollOneBlock scrollerOne;  // SCR1DAT
    MaskBlock maskOne;           // MSK1DAT
    MaskBlock maskTwo;           // MSK2DAT
    MusicBlock music;            // MUSISTT
    ScrollTwoBlock scrollerTwo;  // SCR2DAT
};

// Where each block's record lives in IntroSettings, in the order the driver
// reads the blocks.
struct SettingsBlock {
    BlockId id;
    size_t member;   // byte offset of the record in IntroSettings
};
extern const SettingsBlock kSettingsBlocks[];
extern const int kSettingsBlockCount;

// The record of a parameter block inside the settings; null for a slot. Its
// bytes are the block's fields in order.
void* BlockRecord(IntroSettings* settings, BlockId id);
const void* BlockRecord(const IntroSettings* settings, BlockId id);

// Whether a parameter block is on: one of its on-flags is non-zero.
bool BlockOn(const IntroSettings& settings, BlockId id);

// A field of a parameter block in the settings (`field` from 1), as
// GetField and SetField of config/layout.h do it in the image bytes.
double GetField(const IntroSettings& settings, BlockId id, int field);
void SetField(IntroSettings* settings, BlockId id, int field, double value);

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
Slot SlotOf(const uint8_t* image, BlockId id);   // {null, 0} for a parameter block

// The text of a text slot: bytes up to the first NUL, or up to the slot's end
// when it holds no NUL.
std::string ReadText(Slot slot);

}  // namespace cfg
