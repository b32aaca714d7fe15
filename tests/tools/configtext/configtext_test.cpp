// The text form of the configuration: building images from TOML and slot
// files, its refusals, and the export/build round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "config/settings.h"
#include "tools/configtext/configtext.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder under the temp directory. The folder name joins the process
// id and the test name, so tests and concurrent test processes do not share files.
class ConfigText : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("configtext_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing before creating clears anything left under the same name by an earlier run, so
        // each test starts from an empty folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream writes the bytes unchanged in binary mode and closes at the end of
        // the statement. A later Write with the same name replaces the file.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Always builds from config.toml in the folder. The tests write slot files beside it and name
    // them without a folder.
    tool::Status Build(std::vector<uint8_t>* image) { return cfgtext::BuildImage(folder / "config.toml", image); }
    fs::path folder;
};

// Field numbers are positions in a block's field list. The reads below show mode, speed and
// pointSize landing at STARDAT fields 2, 4 and 5, and y at SCR2DAT field 4.
TEST_F(ConfigText, BuildsFieldsAndSlotsAtTheirOffsets) {
    Write("config.toml",
          "[STARDAT]\nmode = 9\nspeed = 2\npointSize = 1.5\n"
          "[SCR2DAT]\ny = -430.25\n"
          "[SCR1TXT]\nfile = \"one.txt\"\n");
    Write("one.txt", "HI");
    std::vector<uint8_t> image;
    tool::Status status = Build(&image);
    ASSERT_TRUE(status.ok()) << tool::Message(status);
    ASSERT_EQ(cfg::kImageBytes, image.size());
    const cfg::BlockInfo& star = cfg::kBlocks[cfg::FindBlock("STARDAT")];
    EXPECT_EQ(9, cfg::LoadInt(&image[cfg::FieldOffset(star, 2)]));
    EXPECT_EQ(2.0f, cfg::LoadFloat(&image[cfg::FieldOffset(star, 4)]));   // an integer is taken for a float field
    EXPECT_EQ(1.5f, cfg::LoadFloat(&image[cfg::FieldOffset(star, 5)]));
    EXPECT_EQ(0, cfg::LoadInt(&image[cfg::FieldOffset(star, 1)]));        // fields not given are 0
    EXPECT_EQ(-430.25f, cfg::LoadFloat(&image[cfg::FieldOffset(cfg::kBlocks[cfg::FindBlock("SCR2DAT")], 4)]));
    EXPECT_EQ("HI", cfg::ReadText(cfg::SlotOf(image.data(), cfg::BlockId::ScrollOneText)));
    // Every block's 8-byte marker is written at its marker offset, including blocks the TOML never
    // names.
    for (const cfg::BlockInfo& block : cfg::kBlocks) EXPECT_EQ(0, std::memcmp(&image[block.markerOffset], block.marker, 8));
}

// Each case writes a fresh config.toml over the last one and expects exactly one Error.
TEST_F(ConfigText, RefusesWhatDoesNotFitOrIsNotKnown) {
    using tool::Error;
    // A case holds the TOML, an optional slot file filled with fileBytes 'A' bytes, and the
    // expected refusal. The cases cover: sizes one past what fits; missing and non-regular files;
    // unknown blocks, fields and keys; octal, non-finite, out-of-range or over-32-bit values; and
    // broken syntax.
    struct Case {
        const char* toml;
        const char* file;       // name of a slot file to make, or null
        size_t fileBytes;
        Error expected;
    } cases[] = {
        {"[SBOBIMG]\nfile = \"big.bin\"\n", "big.bin", 102401, Error::TooLarge},
        {"[SCR2TXT]\nfile = \"long.txt\"\n", "long.txt", 1034, Error::TooLarge},   // no room for the NUL
        {"[SCR2TXT]\nfile = \"missing.txt\"\n", nullptr, 0, Error::Unreadable},
        {"[SCR2TXT]\nfile = \".\"\n", nullptr, 0, Error::NotAFile},
        {"[SCR2TXT]\nfile = \"/dev/zero\"\n", nullptr, 0, Error::NotAFile},
        {"[STARDUST]\non = 1\n", nullptr, 0, Error::UnknownBlock},
        {"[STARDAT]\nspeedy = 1\n", nullptr, 0, Error::UnknownField},
        {"[SBOBIMG]\npath = \"x\"\n", nullptr, 0, Error::UnknownField},
        {"[STARDAT]\nmode = 1.5\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nmode = 4294967296\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nmode = 0o10\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nmode = 0x100000000\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nspeed = \"fast\"\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nspeed = nan\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nspeed = -inf\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nspeed = 1e300\n", nullptr, 0, Error::WrongType},
        {"[STARDAT]\nspeed = { bits = -1 }\n", nullptr, 0, Error::WrongType},
        {"[STARDAT\n", nullptr, 0, Error::BadSyntax},
    };
    // Slot files made by earlier cases stay in the folder, but only the current TOML names one.
    // Errors are compared as int so a failure prints plain numbers.
    for (const Case& c : cases) {
        Write("config.toml", c.toml);
        if (c.file) Write(c.file, std::string(c.fileBytes, 'A'));
        std::vector<uint8_t> image;
        tool::Status status = Build(&image);
        EXPECT_EQ(int(c.expected), int(status.error)) << c.toml << " -> " << tool::Message(status);
    }
}

// A hex integer is taken as a 32-bit pattern, not a value. A { bits = ... } table puts an exact
// pattern into a float field.
TEST_F(ConfigText, HexIntegersAndFloatBitsAreTakenAsTheirBits) {
    Write("config.toml", "[STARDAT]\nmode = 0xFFFFFFFF\nspeed = { bits = 0x7FC00001 }\npointSize = 0xFF800000\n");
    std::vector<uint8_t> image;
    tool::Status status = Build(&image);
    ASSERT_TRUE(status.ok()) << tool::Message(status);
    const cfg::BlockInfo& star = cfg::kBlocks[cfg::FindBlock("STARDAT")];
    // 0xFFFFFFFF fits 32 bits, unlike 0x100000000 among the refusals, so it is accepted and reads
    // back as -1.
    EXPECT_EQ(-1, cfg::LoadInt(&image[cfg::FieldOffset(star, 2)]));
    // Read as an int because the pattern is a NaN, which would never compare equal as a float.
    EXPECT_EQ(int32_t(0x7FC00001), cfg::LoadInt(&image[cfg::FieldOffset(star, 4)]));
    // A plain integer for a float field is its value, hex or not.
    EXPECT_EQ(float(0xFF800000u), cfg::LoadFloat(&image[cfg::FieldOffset(star, 5)]));
}

// Spoils slots of the embedded default image in ways the text form must keep byte for byte. It
// then checks the byte counts SlotContent reports and exports. It rebuilds from the written
// config.toml, and the two images must match at every offset.
TEST_F(ConfigText, ExportThenBuildGivesTheSameImageEvenForOddSlots) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    // Odd contents: bytes after a text's NUL, a text without NUL, a float
    // that needs all its digits, a negative zero, NaN and infinity bits, a
    // slot of noise, a bitmap whose file-size field is 0 and whose last
    // pixels are zero, and an emptied module slot.
    uint8_t* one = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("SCR1TXT")])];
    // Five bytes, including the inner NUL, so the export must also carry the CD after it.
    std::memcpy(one, "AB\0CD", 5);
    uint8_t* two = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("SCR2TXT")])];
    // A 1034-byte file is refused for this slot when building, yet the image holds these bytes,
    // and the round trip must still give them back.
    std::memset(two, 'Z', 1034);
    const cfg::BlockInfo& star = cfg::kBlocks[cfg::FindBlock("STARDAT")];
    // The sum rounds to the float one step above 0.1f, so writing it as 0.1 would rebuild the
    // wrong bits.
    cfg::StoreFloat(&image[cfg::FieldOffset(star, 4)], 0.1f + 1e-8f);
    // -0.0f differs from 0.0f only in its sign bit; written as 0 it would rebuild as all zero
    // bytes.
    cfg::StoreFloat(&image[cfg::FieldOffset(star, 5)], -0.0f);
    uint8_t* font3 = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("FNT3IMG")])];
    // The pattern i * 7 + 1 wraps at 256 (i = 37 gives 260, stored as 4), so the slot holds
    // neither text nor a bitmap.
    for (int i = 0; i < 300; ++i) font3[i] = uint8_t(i * 7 + 1);
    const cfg::BlockInfo& copper = cfg::kBlocks[cfg::FindBlock("COPPDAT")];
    // Stored through StoreInt so these exact patterns sit in float fields. Building refuses nan
    // and -inf as values, so the export has to write these another way.
    cfg::StoreInt(&image[cfg::FieldOffset(copper, 3)], int32_t(0x7FC01234));   // a NaN with a payload
    cfg::StoreInt(&image[cfg::FieldOffset(copper, 4)], int32_t(0xFF800000));   // -inf
    const cfg::BlockInfo& logo = cfg::kBlocks[cfg::FindBlock("LOG3IMG")];
    uint8_t* bitmap = &image[cfg::PayloadOffset(logo)];
    // The bitmap must be longer than its 54-byte header, so the tail can be zeroed without
    // touching the header.
    size_t length = cfgtext::BitmapLength(bitmap, logo.payloadSize);
    ASSERT_GT(length, 54u);
    // Bytes 2 to 5 are the BMP file-size field; setting it to 0 leaves the slot itself as the only
    // guide to the length.
    bitmap[2] = bitmap[3] = bitmap[4] = bitmap[5] = 0;
    std::memset(bitmap + length - 40, 0, 40);
    const cfg::BlockInfo& music = cfg::kBlocks[cfg::FindBlock("MUSIDAT")];
    std::memset(&image[cfg::PayloadOffset(music)], 0, music.payloadSize);

    bool raw = false;
    // The content keeps its full length even with a 0 file size and zero trailing pixels, while
    // the all-zero module slot gives no content at all.
    EXPECT_EQ(length, cfgtext::SlotContent(image.data(), cfg::FindBlock("LOG3IMG"), &raw).size());
    EXPECT_TRUE(cfgtext::SlotContent(image.data(), cfg::FindBlock("MUSIDAT"), &raw).empty());
    tool::Status status = cfgtext::ExportImage(image.data(), folder);
    ASSERT_TRUE(status.ok()) << tool::Message(status);
    std::vector<uint8_t> rebuilt;
    status = Build(&rebuilt);
    ASSERT_TRUE(status.ok()) << tool::Message(status);
    ASSERT_EQ(image.size(), rebuilt.size());
    for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], rebuilt[i]) << "image offset " << i;
}

// Each text must parse back with strtof to the same float and contain a point or exponent, so it
// does not read as an integer. The three checks below show the short forms expected.
TEST(ConfigTextFormat, FloatsReadBackExactlyAndLookLikeFloats) {
    const float values[] = {0.0f, 1.0f, 2.5f, 430.0f, 0.1f, -1.75f, 1e-7f, 3.4e38f, 123456.789f, 0.3333333f};
    for (float v : values) {
        std::string text = cfgtext::FormatFloat(v);
        EXPECT_EQ(v, std::strtof(text.c_str(), nullptr)) << text;
        EXPECT_NE(std::string::npos, text.find_first_of(".e")) << text;
    }
    EXPECT_EQ("430.0", cfgtext::FormatFloat(430.0f));
    EXPECT_EQ("2.5", cfgtext::FormatFloat(2.5f));
    EXPECT_EQ("0.1", cfgtext::FormatFloat(0.1f));
}

}  // namespace
