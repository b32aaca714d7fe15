// The default configuration image carries the shipped content in the formats
// its consumers expect.
#include <gtest/gtest.h>

#include <cstring>

#include "config/settings.h"
#include "platform/image.h"

namespace {

// U32 goes through the config's own int loader; U16 takes the low byte first, as BMP and XM
// headers store them.
uint32_t U32(const uint8_t* p) { return uint32_t(cfg::LoadInt(p)); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Each image slot must start with BM and have a file-size field no larger than the slot, with only
// zero bytes after it. Its bit depth sits at offset 28 and its colours-used count at 46, where 0
// means 2 to the depth (8 bits give 256). The platform decoder must also accept it at the stated
// size.
TEST(EmbeddedContent, ImageSlotsHoldBitmapsOfTheStatedFormat) {
    struct Case {
        const char* marker;
        int32_t width, height;
        int depth;
        uint32_t colours;   // colour-table entries as stored (0 = the depth's maximum)
    } cases[] = {
        {"SBOBIMG", 16, 16, 4, 16},    {"FNT1IMG", 320, 192, 4, 16},  {"FNT2IMG", 320, 192, 4, 16},
        {"BACKIMG", 128, 128, 8, 256}, {"LOG1IMG", 128, 128, 8, 256}, {"LOG2IMG", 128, 128, 8, 17},
        {"LOG3IMG", 128, 128, 8, 256}, {"TEXEIMG", 128, 128, 4, 16},
    };
    for (const Case& c : cases) {
        cfg::Slot slot = cfg::SlotOf(cfg::EmbeddedImage(), cfg::BlockId(cfg::FindBlock(c.marker)));
        ASSERT_EQ(0, std::memcmp(slot.data, "BM", 2)) << c.marker;
        uint32_t fileSize = U32(slot.data + 2);
        EXPECT_LE(fileSize, slot.size) << c.marker;
        for (uint32_t i = fileSize; i < slot.size; ++i) ASSERT_EQ(0, slot.data[i]) << c.marker << " after the bitmap";
        EXPECT_EQ(c.depth, U16(slot.data + 28)) << c.marker;
        uint32_t used = U32(slot.data + 46);
        EXPECT_EQ(c.colours, used ? used : 1u << c.depth) << c.marker;
        plat::DecodedImage image;
        ASSERT_TRUE(plat::DecodeBitmap(slot.data, slot.size, &image)) << c.marker;
        EXPECT_EQ(c.width, image.width) << c.marker;
        EXPECT_EQ(c.height, image.height) << c.marker;
    }
    // FNT3IMG holds no bitmap, so it is checked byte by byte for zeros.
    cfg::Slot third = cfg::SlotOf(cfg::EmbeddedImage(), cfg::BlockId::FontSheet3);
    for (uint32_t i = 0; i < third.size; ++i) ASSERT_EQ(0, third.data[i]) << "FNT3IMG stays empty";
}

// The first text is exactly ZQ; the second has 1001 characters, each from space (32) up to 91.
TEST(EmbeddedContent, TextsHaveTheirLengthsAndGlyphRange) {
    std::string one = cfg::ReadText(cfg::SlotOf(cfg::EmbeddedImage(), cfg::BlockId::ScrollOneText));
    EXPECT_EQ("ZQ", one);
    std::string two = cfg::ReadText(cfg::SlotOf(cfg::EmbeddedImage(), cfg::BlockId::ScrollTwoText));
    EXPECT_EQ(1001u, two.size());
    for (char c : two) {
        EXPECT_GE(c, 32);
        EXPECT_LE(c, 91) << "no glyph in the shipped fonts for '" << c << "'";
    }
}

// The slot starts with the XM signature. Header fields are read at their fixed offsets, and only
// bit 0 of the flags word is checked.
TEST(EmbeddedContent, ModuleSlotHoldsTheShippedModuleStructure) {
    cfg::Slot slot = cfg::SlotOf(cfg::EmbeddedImage(), cfg::BlockId::Module);
    const uint8_t* xm = slot.data;
    ASSERT_EQ(0, std::memcmp(xm, "Extended Module: ", 17));
    EXPECT_EQ(276u, U32(xm + 60));   // header size
    EXPECT_EQ(13, U16(xm + 64));     // song length
    EXPECT_EQ(1, U16(xm + 66));      // restart position
    EXPECT_EQ(4, U16(xm + 68));      // channels
    EXPECT_EQ(13, U16(xm + 70));     // patterns
    EXPECT_EQ(9, U16(xm + 72));      // instruments
    EXPECT_EQ(1, U16(xm + 74) & 1);  // linear frequency table
    EXPECT_EQ(6, U16(xm + 76));      // tempo
    EXPECT_EQ(125, U16(xm + 78));    // BPM
}

}  // namespace
