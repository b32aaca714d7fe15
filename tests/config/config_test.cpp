// The configuration image: layout, the embedded default values, the reader
// at unaligned offsets, texts, and the rules about blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "config/settings.h"

namespace {

using cfg::kBlocks;

std::vector<uint8_t> CopyOfEmbedded() {
    const uint8_t* image = cfg::EmbeddedImage();
    return std::vector<uint8_t>(image, image + cfg::kImageBytes);
}

// Reads the settings member that belongs to marker.field (from 1).
bool MemberOf(const cfg::IntroSettings& s, const char* marker, int field, int32_t* asInt, float* asFloat) {
    const auto* record = static_cast<const uint8_t*>(cfg::BlockRecord(&s, cfg::BlockId(cfg::FindBlock(marker))));
    if (!record) return false;
    std::memcpy(asInt, record + 4 * (field - 1), 4);
    std::memcpy(asFloat, record + 4 * (field - 1), 4);
    return true;
}

// Calls visit(block, field number) for every field the program reads.
template <typename Visit>
void ForEachReadField(Visit visit) {
    for (const cfg::BlockInfo& block : kBlocks)
        if (block.kind == cfg::BlockKind::Params)
            for (int field = 1; field <= block.readCount; ++field) visit(block, field);
}

TEST(ConfigImage, EmbeddedChainHasEveryMarkerAtItsOffset) {
    const uint8_t* image = cfg::EmbeddedImage();
    for (const cfg::BlockInfo& block : kBlocks) {
        EXPECT_EQ(0, std::memcmp(image + block.markerOffset, block.marker, 7)) << block.marker;
        EXPECT_EQ(0, image[block.markerOffset + 7]) << block.marker;
    }
}

// The field table's shipped values are the default intro's, and the reader
// delivers them.
TEST(ConfigImage, ReaderDeliversTheShippedValues) {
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
    EXPECT_EQ(12, s.stars.mode);
    EXPECT_EQ(430.0f, s.scrollerTwo.y);
}

// Every member comes from its own field: give each field a distinct value at
// its offset (many of them unaligned) and read them back.
TEST(ConfigImage, EveryMemberIsReadFromItsOwnOffset) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    int n = 0;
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
        if (std::strcmp(block.marker, "MUSISTT") == 0) music = n;
        ++n;
    });
    // The music flag sits two bytes past a multiple of 4.
    EXPECT_EQ(1000 + music, s.music.on);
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
    cfg::Slot one = cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText);
    ASSERT_EQ(1034u, one.size);
    EXPECT_EQ("ZQ", cfg::ReadText(one));

    uint8_t* text = image.data() + cfg::PayloadOffset(kBlocks[cfg::FindBlock("SCR1TXT")]);
    text[0] = 0;
    EXPECT_EQ("", cfg::ReadText(cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText)));
    std::memset(text, 'A', 1034);   // no NUL: the text ends with its slot
    EXPECT_EQ(std::string(1034, 'A'), cfg::ReadText(cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText)));

    EXPECT_EQ(102400u, cfg::SlotOf(image.data(), cfg::BlockId::Module).size);
    EXPECT_EQ(nullptr, cfg::SlotOf(image.data(), cfg::BlockId::Stars).data);
}

// The rules about blocks that config/ answers, over every block: a block is
// on while one of its on-flags is (the font block has three), switching sets
// them all, and the variant, on-flag and font fields are found by their
// units and roles.
TEST(ConfigRules, OnFlagsVariantAndFontFieldsOfEveryBlock) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    for (const cfg::BlockInfo& block : kBlocks) {
        SCOPED_TRACE(block.marker);
        if (block.kind != cfg::BlockKind::Params) {
            EXPECT_FALSE(cfg::BlockOn(image.data(), block));
            EXPECT_EQ(0, cfg::OnField(block));
            continue;
        }
        int onFlags = 0;
        for (int f = 1; f <= block.fieldCount; ++f) onFlags += block.fields[f - 1].read == cfg::FieldRead::On;
        EXPECT_EQ(block.marker == std::string("FONTDAT") ? 3 : 1, onFlags);
        EXPECT_EQ(block.marker == std::string("FONTDAT") ? 0 : 1, cfg::OnField(block));
        cfg::SwitchBlock(image.data(), block, false);
        EXPECT_FALSE(cfg::BlockOn(image.data(), block));
        for (int f = 1; f <= block.fieldCount; ++f) {
            if (block.fields[f - 1].read != cfg::FieldRead::On) continue;
            cfg::SetField(image.data(), block, f, 7);   // any non-zero value is on
            EXPECT_TRUE(cfg::BlockOn(image.data(), block)) << "field " << f;
            cfg::SetField(image.data(), block, f, 0);
        }
        cfg::SwitchBlock(image.data(), block, true);
        EXPECT_TRUE(cfg::BlockOn(image.data(), block));
        for (int f = 1; f <= block.fieldCount; ++f) {
            if (block.fields[f - 1].read == cfg::FieldRead::On) {
                EXPECT_EQ(1.0, cfg::GetField(image.data(), block, f));
            }
        }

        // The variant is the mode field (logo 3's "blend" selects its way).
        const int variant = cfg::VariantField(block);
        const bool drawsVariants = block.marker != std::string("FONTDAT") && block.marker != std::string("MUSISTT");
        EXPECT_EQ(drawsVariants ? 2 : 0, variant);
        if (variant) {
            const bool setUp = block.marker == std::string("STARDAT") || block.marker == std::string("SBOBDAT");
            EXPECT_EQ(setUp, cfg::FieldRead::SetUp == block.fields[variant - 1].read);
        }
    }
    EXPECT_EQ(6, cfg::FontField(cfg::Block(cfg::BlockId::ScrollerOne)));
    EXPECT_EQ(0, cfg::FontField(cfg::Block(cfg::BlockId::Copper)));
    EXPECT_EQ(cfg::BlockId::ScrollerOne, cfg::TextOwner(cfg::BlockId::ScrollOneText));
    EXPECT_EQ(cfg::BlockId::ScrollerTwo, cfg::TextOwner(cfg::BlockId::ScrollTwoText));
    EXPECT_EQ(2, cfg::FontOfSheet(cfg::BlockId::FontSheet3));
    EXPECT_EQ(-1, cfg::FontOfSheet(cfg::BlockId::BackImage));
}

// Typed access gives the stored bits back: ints exactly, floats as stored,
// in the image and in the settings record alike; BlockOn of the settings
// agrees with the image's.
TEST(ConfigRules, TypedFieldAccessInTheImageAndTheSettings) {
    std::vector<uint8_t> image = CopyOfEmbedded();
    const cfg::BlockInfo& stars = cfg::Block(cfg::BlockId::Stars);
    cfg::SetField(image.data(), stars, 3, -2147483648.0);
    cfg::SetField(image.data(), stars, 4, 0.1);
    EXPECT_EQ(INT32_MIN, cfg::LoadInt(image.data() + cfg::FieldOffset(stars, 3)));
    EXPECT_EQ(0.1f, cfg::LoadFloat(image.data() + cfg::FieldOffset(stars, 4)));
    EXPECT_EQ(double(0.1f), cfg::GetField(image.data(), stars, 4));

    cfg::IntroSettings settings;
    cfg::ReadSettings(image.data(), &settings);
    EXPECT_EQ(INT32_MIN, settings.stars.count);
    cfg::SetField(&settings, cfg::BlockId::Stars, 5, 2.5);
    EXPECT_EQ(2.5f, settings.stars.pointSize);
    EXPECT_EQ(2.5, cfg::GetField(settings, cfg::BlockId::Stars, 5));
    cfg::SetField(&settings, cfg::BlockId::Fonts, cfg::FontOnField(2), 1);
    EXPECT_EQ(1, settings.fonts.on3);
    for (const cfg::SettingsBlock& record : std::span(cfg::kSettingsBlocks, size_t(cfg::kSettingsBlockCount)))
        EXPECT_EQ(cfg::BlockOn(image.data(), cfg::Block(record.id)) ||
                      (record.id == cfg::BlockId::Fonts),   // font 3 switched on in the settings only
                  cfg::BlockOn(settings, record.id))
            << cfg::Block(record.id).marker;
}

}  // namespace
