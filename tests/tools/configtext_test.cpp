// The text form of the configuration: building images from TOML and slot
// files, its refusals, and the export/build round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/config.h"
#include "tools/configtext/configtext.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named by process id and test name, removed before and after the
// test.
class ConfigText : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("configtext_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The temporary stream writes in binary mode and is closed by the end of the statement, so
    // Build sees the whole file.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Returns whether the build succeeded; on failure the reason is left in *error, which the
    // tests print.
    bool Build(std::vector<uint8_t>* image, std::string* error) {
        return cfgtext::BuildImage(folder / "config.toml", image, error);
    }
    fs::path folder;
};

// Unnamed fields and blocks still come out: field 1 stays 0 and every marker is written. mode,
// speed and pointSize land at STARDAT fields 2, 4 and 5.
TEST_F(ConfigText, BuildsFieldsAndSlotsAtTheirOffsets) {
    Write("config.toml",
          "[STARDAT]\nmode = 9\nspeed = 2\npointSize = 1.5\n"
          "[SCR2DAT]\ny = -430.25\n"
          "[SCR1TXT]\nfile = \"one.txt\"\n");
    Write("one.txt", "HI");
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(Build(&image, &error)) << error;
    ASSERT_EQ(cfg::kImageBytes, image.size());
    const cfg::BlockInfo& star = cfg::kBlocks[cfg::FindBlock("STARDAT")];
    EXPECT_EQ(9, cfg::LoadInt(&image[cfg::FieldOffset(star, 2)]));
    EXPECT_EQ(2.0f, cfg::LoadFloat(&image[cfg::FieldOffset(star, 4)]));   // an integer is taken for a float field
    EXPECT_EQ(1.5f, cfg::LoadFloat(&image[cfg::FieldOffset(star, 5)]));
    EXPECT_EQ(0, cfg::LoadInt(&image[cfg::FieldOffset(star, 1)]));        // fields not given are 0
    EXPECT_EQ(-430.25f, cfg::LoadFloat(&image[cfg::FieldOffset(cfg::kBlocks[cfg::FindBlock("SCR2DAT")], 4)]));
    EXPECT_EQ("HI", cfg::ReadText(cfg::SlotOf(image.data(), "SCR1TXT")));
    for (const cfg::BlockInfo& block : cfg::kBlocks) EXPECT_EQ(0, std::memcmp(&image[block.markerOffset], block.marker, 8));
}

TEST_F(ConfigText, RefusesWhatDoesNotFitOrIsNotKnown) {
    // Each refusal must fail the build and leave a message holding the expected fragment, which
    // names the slot, file, block, field or TOML line concerned. The 1034-byte text fails against
    // a 1034-byte slot.
    struct Case {
        const char* toml;
        const char* file;       // name of a slot file to make, or null
        size_t fileBytes;
        const char* expected;   // part of the error line
    } cases[] = {
        {"[SBOBIMG]\nfile = \"big.bin\"\n", "big.bin", 102401, "102401 bytes do not fit slot SBOBIMG of 102400 bytes"},
        {"[SCR2TXT]\nfile = \"long.txt\"\n", "long.txt", 1034, "1034 bytes do not fit slot SCR2TXT of 1034 bytes"},
        {"[SCR2TXT]\nfile = \"missing.txt\"\n", nullptr, 0, "missing.txt: cannot open"},
        {"[STARDUST]\non = 1\n", nullptr, 0, "unknown block [STARDUST]"},
        {"[STARDAT]\nspeedy = 1\n", nullptr, 0, "unknown field STARDAT.speedy"},
        {"[STARDAT]\nmode = 1.5\n", nullptr, 0, "STARDAT.mode must be an integer"},
        {"[STARDAT]\nmode = 4294967296\n", nullptr, 0, "out of the 32-bit range"},
        {"[STARDAT]\nspeed = \"fast\"\n", nullptr, 0, "STARDAT.speed must be a number"},
        {"[SBOBIMG]\npath = \"x\"\n", nullptr, 0, "unknown key SBOBIMG.path"},
        {"[STARDAT\n", nullptr, 0, "config.toml:1"},
    };
    // Slot files of earlier cases stay in the folder; each case rewrites config.toml, so only its
    // own file is named.
    for (const Case& c : cases) {
        Write("config.toml", c.toml);
        if (c.file) Write(c.file, std::string(c.fileBytes, 'A'));
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(Build(&image, &error)) << c.toml;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << error;
        // The message has to be one line; a newline anywhere fails the case.
        EXPECT_EQ(std::string::npos, error.find('\n')) << "one line: " << error;
    }
}

// Spoils slots of the embedded image, exports it into the fixture folder and rebuilds from what
// was written. Every byte must come back at its offset.
TEST_F(ConfigText, ExportThenBuildGivesTheSameImageEvenForOddSlots) {
    std::vector<uint8_t> image(cfg::EmbeddedImage(), cfg::EmbeddedImage() + cfg::kImageBytes);
    // Odd contents: bytes after a text's NUL, a text without NUL, a float
    // that needs all its digits, a negative zero, and a slot of noise.
    uint8_t* one = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("SCR1TXT")])];
    std::memcpy(one, "AB\0CD", 5);
    uint8_t* two = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("SCR2TXT")])];
    std::memset(two, 'Z', 1034);
    const cfg::BlockInfo& star = cfg::kBlocks[cfg::FindBlock("STARDAT")];
    // One step above 0.1f, so a short decimal such as 0.1 would rebuild the wrong bits; the -0.0f
    // below differs from 0 only in its sign bit.
    cfg::StoreFloat(&image[cfg::FieldOffset(star, 4)], 0.1f + 1e-8f);
    cfg::StoreFloat(&image[cfg::FieldOffset(star, 5)], -0.0f);
    uint8_t* font3 = &image[cfg::PayloadOffset(cfg::kBlocks[cfg::FindBlock("FNT3IMG")])];
    // The pattern i * 7 + 1 wraps at 256 (i = 37 gives 4), so the slot holds neither text nor a
    // bitmap.
    for (int i = 0; i < 300; ++i) font3[i] = uint8_t(i * 7 + 1);

    std::string error;
    // Export writes config.toml and the slot files into the folder Build reads from.
    ASSERT_TRUE(cfgtext::ExportImage(image.data(), folder, &error)) << error;
    std::vector<uint8_t> rebuilt;
    ASSERT_TRUE(Build(&rebuilt, &error)) << error;
    ASSERT_EQ(image.size(), rebuilt.size());
    for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], rebuilt[i]) << "image offset " << i;
}

// Each text must parse back exactly with strtof and contain a point or exponent. The three checks
// below show the short forms expected.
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
