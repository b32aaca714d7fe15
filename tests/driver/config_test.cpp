// The configuration image: layout, the embedded default values, the reader
// at unaligned offsets, texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "config/settings.h"
#include "driver/intro.h"
#include "effects/effects.h"
#include "render/primitives.h"

namespace {

using cfg::kBlocks;

// This gives a writable copy of all kImageBytes bytes, so a test can change fields without
// touching the embedded image the other tests read.
std::vector<uint8_t> CopyOfEmbedded() {
    const uint8_t* image = cfg::EmbeddedImage();
    return std::vector<uint8_t>(image, image + cfg::kImageBytes);
}

// Reads the settings member that belongs to marker.field (from 1).
bool MemberOf(const cfg::IntroSettings& s, const char* marker, int field, int32_t* asInt, float* asFloat) {
    // The block's index from FindBlock is used as its BlockId; the record holds 4 bytes per field
    // from field 1, so field 3 is bytes 8 to 11; both views are copied, and the caller picks one
    // by the field's type.
    const auto* record = static_cast<const uint8_t*>(cfg::BlockRecord(&s, cfg::BlockId(cfg::FindBlock(marker))));
    if (!record) return false;
    std::memcpy(asInt, record + 4 * (field - 1), 4);
    std::memcpy(asFloat, record + 4 * (field - 1), 4);
    return true;
}

// Calls visit(block, field number) for every field the program reads.
template <typename Visit>
void ForEachReadField(Visit visit) {
    // Only Params blocks are visited, and only fields 1 to readCount; fields past readCount are
    // never passed to visit.
    for (const cfg::BlockInfo& block : kBlocks)
        if (block.kind == cfg::BlockKind::Params)
            for (int field = 1; field <= block.readCount; ++field) visit(block, field);
}

TEST(ConfigImage, EmbeddedChainHasEveryMarkerAtItsOffset) {
    const uint8_t* image = cfg::EmbeddedImage();
    for (const cfg::BlockInfo& block : kBlocks) {
        // Each marker is 7 characters followed by a NUL at offset + 7.
        EXPECT_EQ(0, std::memcmp(image + block.markerOffset, block.marker, 7)) << block.marker;
        EXPECT_EQ(0, image[block.markerOffset + 7]) << block.marker;
    }
}

// The field table's shipped values are the default intro's, and the reader
// delivers them.
TEST(ConfigImage, ReaderDeliversTheShippedValues) {
    // Zero-initialised, so a member the reader never writes stays 0 and fails the comparison.
    cfg::IntroSettings s{};
    cfg::ReadSettings(cfg::EmbeddedImage(), &s);
    ForEachReadField([&](const cfg::BlockInfo& block, int field) {
        const cfg::FieldInfo& info = block.fields[field - 1];
        int32_t i = 0;
        float f = 0;
        ASSERT_TRUE(MemberOf(s, block.marker, field, &i, &f)) << block.marker << " " << field;
        if (info.type == cfg::FieldType::Int)
            EXPECT_EQ(int32_t(info.shipped), i) << block.marker << "." << info.name;
        else
            EXPECT_EQ(float(info.shipped), f) << block.marker << "." << info.name;
    });
    // These two spot checks tie the table's values to named members.
    EXPECT_EQ(12, s.stars.mode);
    EXPECT_EQ(430.0f, s.scrollerTwo.y);
}

// Every member comes from its own field: give each field a distinct value at
// its offset (many of them unaligned) and read them back.
TEST(ConfigImage, EveryMemberIsReadFromItsOwnOffset) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    int n = 0;
    // n numbers the fields in visiting order: the first int field gets 1000, and a float visited
    // third gets 2.5; the second pass visits in the same order, so each n matches.
    ForEachReadField([&](const cfg::BlockInfo& block, int field) {
        uint8_t* at = image.data() + cfg::FieldOffset(block, field);
        if (block.fields[field - 1].type == cfg::FieldType::Int) cfg::StoreInt(at, 1000 + n);
        else cfg::StoreFloat(at, 0.5f + float(n));
        ++n;
    });
    cfg::IntroSettings s{};
    cfg::ReadSettings(image.data(), &s);
    n = 0;
    int music = -1;
    ForEachReadField([&](const cfg::BlockInfo& block, int field) {
        int32_t asInt = 0;
        float asFloat = 0;
        ASSERT_TRUE(MemberOf(s, block.marker, field, &asInt, &asFloat));
        if (block.fields[field - 1].type == cfg::FieldType::Int)
            EXPECT_EQ(1000 + n, asInt) << block.marker << " field " << field;
        else
            EXPECT_EQ(0.5f + float(n), asFloat) << block.marker << " field " << field;
        // The n of every MUSISTT field is kept, so music ends as the last one visited.
        if (std::strcmp(block.marker, "MUSISTT") == 0) music = n;
        ++n;
    });
    // The music flag sits two bytes past a multiple of 4.
    EXPECT_EQ(1000 + music, s.music.on);
    // Field 1 of MUSISTT lies at an offset of 2 modulo 4, so the reader must handle an unaligned
    // int.
    EXPECT_EQ(2u, cfg::FieldOffset(kBlocks[cfg::FindBlock("MUSISTT")], 1) % 4);
}

TEST(ConfigImage, TexObjectFieldSixIsNeverRead) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    cfg::IntroSettings before{}, after{};
    cfg::ReadSettings(image.data(), &before);
    cfg::StoreInt(image.data() + cfg::FieldOffset(kBlocks[cfg::FindBlock("DTEXDAT")], 6), 0x12345678);
    cfg::ReadSettings(image.data(), &after);
    // Zero-initialising both records makes the padding bytes equal, so memcmp compares the members
    // alone.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
}

TEST(ConfigImage, CursorReadsUnalignedLittleEndianFields) {
    // The int starts at offset 2 and the float at offset 6; neither is a multiple of 4, and both
    // are stored with the low byte first.
    uint8_t bytes[12] = {0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0x20, 0x40, 0, 0};   // 0x40200000 = 2.5f
    cfg::SetReadCursor(bytes, 2);
    EXPECT_EQ(0x12345678, cfg::ReadInt());
    cfg::SetReadCursor(bytes, 6);
    EXPECT_EQ(2.5f, cfg::ReadFloat());
}

TEST(ConfigImage, TextsEndAtTheirNulOrAtTheSlotEnd) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    // The text slot is 1034 bytes long; ReadText stops at the first NUL, so "ZQ" comes back.
    cfg::Slot one = cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText);
    ASSERT_EQ(1034u, one.size);
    EXPECT_EQ("ZQ", cfg::ReadText(one));

    uint8_t* text = image.data() + cfg::PayloadOffset(kBlocks[cfg::FindBlock("SCR1TXT")]);
    text[0] = 0;
    EXPECT_EQ("", cfg::ReadText(cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText)));
    std::memset(text, 'A', 1034);   // no NUL: the text ends with its slot
    EXPECT_EQ(std::string(1034, 'A'), cfg::ReadText(cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText)));

    // The module slot is 102400 bytes long, and a Params block such as Stars has no slot, so its
    // data is null.
    EXPECT_EQ(102400u, cfg::SlotOf(image.data(), cfg::BlockId::Module).size);
    EXPECT_EQ(nullptr, cfg::SlotOf(image.data(), cfg::BlockId::Stars).data);
}

TEST(ConfigImage, ScrollTextsAreWrappedForTheirScrollers) {
    // "ZQ" gains 4 spaces in front and 8 spaces, "x" and 2 spaces behind: 4 + 2 + 8 + 1 + 2 = 17;
    // empty text gives 12 + 1 + 2 = 15 characters.
    EXPECT_EQ("    ZQ        x  ", fx::PadScrollOneText("ZQ"));
    EXPECT_EQ(17u, fx::PadScrollOneText("ZQ").size());
    EXPECT_EQ("            x  ", fx::PadScrollOneText(""));
    // Scroller two's text gets 3 spaces on each side, so empty text gives 6 spaces.
    EXPECT_EQ("   HELLO   ", fx::PadScrollTwoText("HELLO"));
    EXPECT_EQ("      ", fx::PadScrollTwoText(""));
}

// Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); every other value goes to the
// nearest integer.
TEST(ConfigImage, ScrollerTwoFloatsRoundToEvenEveryFrame) {
    struct Case {
        float stored;
        int32_t arrives;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {430.0f, 430}, {-2.5f, -2}, {2.4999f, 2}, {2.51f, 3}};
    for (const Case& c : cases) EXPECT_EQ(c.arrives, gfx::RoundEven(c.stored)) << c.stored;
}

}  // namespace
