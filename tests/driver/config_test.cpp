// The configuration image: layout, the embedded default values, the reader
// at unaligned offsets, texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "driver/config.h"
#include "driver/intro.h"

namespace {

using cfg::kBlocks;

std::vector<uint8_t> CopyOfEmbedded() {
    const uint8_t* image = cfg::EmbeddedImage();
    return std::vector<uint8_t>(image, image + cfg::kImageBytes);
}

// Reads the settings member that belongs to marker.field.
bool MemberOf(const cfg::IntroSettings& s, const char* marker, int field, int32_t* asInt, float* asFloat) {
    for (int i = 0; i < cfg::kSettingsFieldCount; ++i) {
        const cfg::SettingsField& f = cfg::kSettingsFields[i];
        if (std::strcmp(f.marker, marker) == 0 && f.field == field) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&s) + f.member;
            std::memcpy(asInt, bytes, 4);
            std::memcpy(asFloat, bytes, 4);
            return true;
        }
    }
    return false;
}

TEST(ConfigImage, EmbeddedChainHasEveryMarkerAtItsOffset) {
    const uint8_t* image = cfg::EmbeddedImage();
    for (const cfg::BlockInfo& block : kBlocks) {
        EXPECT_EQ(0, std::memcmp(image + block.markerOffset, block.marker, 7)) << block.marker;
        EXPECT_EQ(0, image[block.markerOffset + 7]) << block.marker;
    }
}

struct Shipped {
    const char* marker;
    int field;
    double value;
};

// The shipped intro: every parameter field as the default configuration holds it.
const Shipped kShipped[] = {
    {"FONTDAT", 1, 1}, {"FONTDAT", 2, 1}, {"FONTDAT", 3, 1}, {"FONTDAT", 4, 1}, {"FONTDAT", 5, 0}, {"FONTDAT", 6, 0},
    {"MIRRDAT", 1, 1}, {"MIRRDAT", 2, 5},
    {"COPPDAT", 1, 0}, {"COPPDAT", 2, 0}, {"COPPDAT", 3, 0}, {"COPPDAT", 7, 0}, {"COPPDAT", 14, 0},
    {"STARDAT", 1, 1}, {"STARDAT", 2, 12}, {"STARDAT", 3, 100}, {"STARDAT", 4, 1.0}, {"STARDAT", 5, 1.0},
    {"SBOBDAT", 1, 1}, {"SBOBDAT", 2, 4},
    {"LOG1DAT", 1, 1}, {"LOG1DAT", 2, 6}, {"LOG1DAT", 3, 0}, {"LOG1DAT", 4, 0}, {"LOG1DAT", 5, 64},
    {"LOG1DAT", 6, 64}, {"LOG1DAT", 7, 1.0}, {"LOG1DAT", 8, 0},
    {"DTEXDAT", 1, 1}, {"DTEXDAT", 2, 10}, {"DTEXDAT", 3, 0.0}, {"DTEXDAT", 4, 0.0}, {"DTEXDAT", 5, 40.0},
    {"LOG2DAT", 1, 1}, {"LOG2DAT", 2, 6},
    {"LOG3DAT", 1, 1}, {"LOG3DAT", 2, 1}, {"LOG3DAT", 3, 0}, {"LOG3DAT", 7, 0}, {"LOG3DAT", 8, 0.0},
    {"BACKDAT", 1, 1}, {"BACKDAT", 2, 6}, {"BACKDAT", 3, 0}, {"BACKDAT", 4, 0}, {"BACKDAT", 5, 64}, {"BACKDAT", 6, 64},
    {"SCR1DAT", 1, 1}, {"SCR1DAT", 2, 6}, {"SCR1DAT", 3, 0.0}, {"SCR1DAT", 4, 0.0}, {"SCR1DAT", 5, 30.0},
    {"SCR1DAT", 6, 0},
    {"MSK1DAT", 1, 1}, {"MSK1DAT", 2, 3}, {"MSK1DAT", 11, 0},
    {"MSK2DAT", 1, 1}, {"MSK2DAT", 2, 2}, {"MSK2DAT", 11, 0},
    {"MUSISTT", 1, 1},
    {"SCR2DAT", 1, 1}, {"SCR2DAT", 2, 5}, {"SCR2DAT", 3, 2.5}, {"SCR2DAT", 4, 430.0}, {"SCR2DAT", 5, 45},
    {"SCR2DAT", 6, 0},
};

TEST(ConfigImage, ReaderDeliversTheShippedValues) {
    cfg::IntroSettings s{};
    cfg::ReadSettings(cfg::EmbeddedImage(), &s);
    for (const Shipped& want : kShipped) {
        int32_t i = 0;
        float f = 0;
        ASSERT_TRUE(MemberOf(s, want.marker, want.field, &i, &f)) << want.marker << " " << want.field;
        const cfg::BlockInfo& block = kBlocks[cfg::FindBlock(want.marker)];
        if (block.fields[want.field - 1].type == cfg::FieldType::Int)
            EXPECT_EQ(int32_t(want.value), i) << want.marker << " field " << want.field;
        else
            EXPECT_EQ(float(want.value), f) << want.marker << " field " << want.field;
    }
}

// Every member comes from its own field: give each field a distinct value at
// its offset (many of them unaligned) and read them back.
TEST(ConfigImage, EveryMemberIsReadFromItsOwnOffset) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    for (int i = 0; i < cfg::kSettingsFieldCount; ++i) {
        const cfg::SettingsField& f = cfg::kSettingsFields[i];
        const cfg::BlockInfo& block = kBlocks[cfg::FindBlock(f.marker)];
        uint8_t* at = image.data() + cfg::FieldOffset(block, f.field);
        if (block.fields[f.field - 1].type == cfg::FieldType::Int) cfg::StoreInt(at, 1000 + i);
        else cfg::StoreFloat(at, 0.5f + float(i));
    }
    cfg::IntroSettings s{};
    cfg::ReadSettings(image.data(), &s);
    for (int i = 0; i < cfg::kSettingsFieldCount; ++i) {
        const cfg::SettingsField& f = cfg::kSettingsFields[i];
        const cfg::BlockInfo& block = kBlocks[cfg::FindBlock(f.marker)];
        int32_t asInt = 0;
        float asFloat = 0;
        ASSERT_TRUE(MemberOf(s, f.marker, f.field, &asInt, &asFloat));
        if (block.fields[f.field - 1].type == cfg::FieldType::Int)
            EXPECT_EQ(1000 + i, asInt) << f.marker << " field " << f.field;
        else
            EXPECT_EQ(0.5f + float(i), asFloat) << f.marker << " field " << f.field;
    }
    // The music flag sits two bytes past a multiple of 4.
    int music = 0;
    while (std::strcmp(cfg::kSettingsFields[music].marker, "MUSISTT") != 0) ++music;
    EXPECT_EQ(1000 + music, s.musistt1);
    EXPECT_EQ(2u, cfg::FieldOffset(kBlocks[cfg::FindBlock("MUSISTT")], 1) % 4);
}

TEST(ConfigImage, TexObjectFieldSixIsNeverRead) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    cfg::IntroSettings before{}, after{};
    cfg::ReadSettings(image.data(), &before);
    cfg::StoreInt(image.data() + cfg::FieldOffset(kBlocks[cfg::FindBlock("DTEXDAT")], 6), 0x12345678);
    cfg::ReadSettings(image.data(), &after);
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
}

TEST(ConfigImage, CursorReadsUnalignedLittleEndianFields) {
    uint8_t bytes[12] = {0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0x20, 0x40, 0, 0};   // 0x40200000 = 2.5f
    cfg::SetReadCursor(bytes, 2);
    EXPECT_EQ(0x12345678, cfg::ReadInt());
    cfg::SetReadCursor(bytes, 6);
    EXPECT_EQ(2.5f, cfg::ReadFloat());
}

TEST(ConfigImage, TextsEndAtTheirNulOrAtTheSlotEnd) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    cfg::Slot one = cfg::SlotOf(image.data(), "SCR1TXT");
    ASSERT_EQ(1034u, one.size);
    EXPECT_EQ("ZQ", cfg::ReadText(one));

    uint8_t* text = image.data() + cfg::PayloadOffset(kBlocks[cfg::FindBlock("SCR1TXT")]);
    text[0] = 0;
    EXPECT_EQ("", cfg::ReadText(cfg::SlotOf(image.data(), "SCR1TXT")));
    std::memset(text, 'A', 1034);   // no NUL: the text ends with its slot
    EXPECT_EQ(std::string(1034, 'A'), cfg::ReadText(cfg::SlotOf(image.data(), "SCR1TXT")));

    EXPECT_EQ(102400u, cfg::SlotOf(image.data(), "MUSIDAT").size);
    EXPECT_EQ(nullptr, cfg::SlotOf(image.data(), "STARDAT").data);
}

TEST(ConfigImage, ScrollTextsAreWrappedForTheirScrollers) {
    EXPECT_EQ("    ZQ        x  ", drv::WrapScrollOneText("ZQ"));
    EXPECT_EQ(17u, drv::WrapScrollOneText("ZQ").size());
    EXPECT_EQ("            x  ", drv::WrapScrollOneText(""));
    EXPECT_EQ("   HELLO   ", drv::WrapScrollTwoText("HELLO"));
    EXPECT_EQ("      ", drv::WrapScrollTwoText(""));
}

TEST(ConfigImage, ScrollerTwoFloatsRoundToEvenEveryFrame) {
    struct Case {
        float stored;
        int32_t arrives;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {430.0f, 430}, {-2.5f, -2}, {2.4999f, 2}, {2.51f, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.arrives, drv::RoundEven(c.stored)) << c.stored;
}

}  // namespace
