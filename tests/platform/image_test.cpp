// Bitmap decoding and the image store.
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image.h"
#include "tests/support/bmp_writer.h"

namespace {

using testing_support::BmpPicture;
using testing_support::PutU32;
using testing_support::WriteBmp;

// Tests the bitmap decoder and the numbered image store. Files are built byte by byte or through
// the test BmpPicture writer, loaded into a slot with LoadImageFromMemory, and read back through
// Pixels as 0x00BBGGRR values, so kRed is the low byte. Store tests copy regions between slots and
// check three things: reads outside a source give zero, failed loads and rejected sizes leave a
// slot at 0 x 0, and ReleaseImages empties the slots. Slot 999 is the fixture's source and slot
// 1000 is the usual target.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0;

// ReadPixel takes no slot, so the slot is opened for reading first and closed after. Rows come out
// top row first; an empty slot has width and height 0 and gives an empty list.
std::vector<uint32_t> Pixels(int32_t slot) {
    std::vector<uint32_t> out;
    plat::OpenImageForReading(slot);
    for (int32_t y = 0; y < plat::ImageHeight(slot); ++y)
        for (int32_t x = 0; x < plat::ImageWidth(slot); ++x) out.push_back(plat::ReadPixel(x, y));
    plat::CloseImageForReading();
    return out;
}

// Written byte by byte: 3 x 2 pixels, 4 bits, bottom-up, a 4-entry colour
// table. Top row red, green, blue; bottom row blue, black, red.
TEST(BitmapDecode, HandWrittenFourBitFile) {
    // Size 78 is 14 file-header bytes, the 40-byte info header, a 16-byte colour table and 8 pixel
    // bytes. The pixel offset 70 is 14 + 40 + 16. Each 3-pixel row takes 2 bytes, high nibble
    // first, padded to 4.
    const std::vector<uint8_t> file = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0,
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0,
        8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0,   // black, red, green, blue
        0x30, 0x10, 0, 0,                                          // bottom row: 3 0 1
        0x12, 0x30, 0, 0,                                          // top row: 1 2 3
    };
    ASSERT_TRUE(plat::LoadImageFromMemory(1000, file.data(), file.size()));
    EXPECT_EQ(plat::ImageWidth(1000), 3);
    EXPECT_EQ(plat::ImageHeight(1000), 2);
    EXPECT_EQ(Pixels(1000), (std::vector<uint32_t>{kRed, kGreen, kBlue, kBlue, kBlack, kRed}));
}

// Every depth in both row orders, 5 x 3 pixels so that rows need padding and
// the last 4-bit byte is half used.
TEST(BitmapDecode, DepthsAndRowOrders) {
    std::vector<uint32_t> palette;
    // Entry i is 0x010203 * i, plus 0x400000 when i is odd, so no two entries are equal; for
    // example i = 1 gives 0x410203.
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(0x010203u * i + 0x400000u * (i & 1));
    for (int32_t depth : {4, 8, 24})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, " << (topDown ? "top-down" : "bottom-up"));
            BmpPicture picture;
            picture.width = 5;
            picture.height = 3;
            picture.depth = depth;
            picture.topDown = topDown;
            std::vector<uint32_t> expected;
            for (uint32_t n = 0; n < 15; ++n) {
                // Because 7 and 16 share no factor, n * 7 mod 16 sends the 15 pixels to 15
                // different entries; n = 3 gives index 5. At 24 bits, the product masked to 24
                // bits is the colour itself.
                const uint32_t index = (n * 7) % 16;
                picture.pixels.push_back(depth == 24 ? 0x123456u * (n + 1) % 0x1000000u : index);
                expected.push_back(depth == 24 ? picture.pixels.back() : palette[index]);
            }
            // Only the indexed depths get a colour table; a 24-bit file stores colours directly.
            if (depth <= 8) picture.palette = palette;
            const std::vector<uint8_t> file = WriteBmp(picture);
            ASSERT_TRUE(plat::LoadImageFromMemory(1000, file.data(), file.size()));
            EXPECT_EQ(plat::ImageWidth(1000), 5);
            EXPECT_EQ(plat::ImageHeight(1000), 3);
            EXPECT_EQ(Pixels(1000), expected);
        }
}

// A colour index past a short colour table reads black; a full 256-entry
// table is used to its end.
TEST(BitmapDecode, ColourTableLengths) {
    BmpPicture picture;
    picture.width = 3;
    picture.height = 1;
    picture.depth = 8;
    picture.palette = {kRed, kGreen};
    // Index 1 reads green, while 2 and 255 lie past the two-entry table and read black.
    picture.pixels = {1, 2, 255};
    std::vector<uint8_t> file = WriteBmp(picture);
    ASSERT_TRUE(plat::LoadImageFromMemory(1000, file.data(), file.size()));
    EXPECT_EQ(Pixels(1000), (std::vector<uint32_t>{kGreen, kBlack, kBlack}));

    // With 256 entries, index 255 is inside the table and reads red.
    picture.palette.assign(256, kBlue);
    picture.palette[255] = kRed;
    file = WriteBmp(picture);
    ASSERT_TRUE(plat::LoadImageFromMemory(1000, file.data(), file.size()));
    EXPECT_EQ(Pixels(1000), (std::vector<uint32_t>{kBlue, kBlue, kRed}));
}

// The given size bounds the read: the last row needs its pixels but not its
// padding, one byte less fails, and trailing bytes are ignored.
TEST(BitmapDecode, GivenSizeBoundsTheRead) {
    const std::vector<uint8_t> file = testing_support::WriteBmp24(3, 2, {kRed, kGreen, kBlue, kBlue, kBlack, kRed});
    // Top row stored last: 9 pixel bytes and 3 padding bytes.
    EXPECT_TRUE(plat::LoadImageFromMemory(1000, file.data(), file.size() - 3));
    EXPECT_EQ(Pixels(1000), (std::vector<uint32_t>{kRed, kGreen, kBlue, kBlue, kBlack, kRed}));
    // One byte short of the last row's 9 pixel bytes is refused.
    EXPECT_FALSE(plat::LoadImageFromMemory(1000, file.data(), file.size() - 4));
    // Width 0 shows the failed load dropped the image the slot held just before.
    EXPECT_EQ(plat::ImageWidth(1000), 0);

    std::vector<uint8_t> longer = file;
    longer.resize(file.size() + 100, 0xAB);
    // One hundred extra bytes after the file still load.
    EXPECT_TRUE(plat::LoadImageFromMemory(1000, longer.data(), longer.size()));
}

// Malformed input leaves the slot empty, also when it held an image before.
TEST(BitmapDecode, MalformedInputLeavesTheSlotEmpty) {
    BmpPicture picture;
    picture.width = 2;
    picture.height = 2;
    picture.depth = 8;
    picture.palette = {kBlack, kRed, kGreen, kBlue};
    picture.pixels = {1, 2, 3, 0};
    // The undamaged file is 2 x 2 pixels at 8 bits with a four-entry table. Each case below
    // damages a copy of it in one field.
    const std::vector<uint8_t> good = WriteBmp(picture);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"not BM", [](auto& b) { b[1] = 'A'; }},
        {"empty", [](auto& b) { b.clear(); }},
        {"file header only", [](auto& b) { b.resize(14); }},
        {"last pixel cut off", [](auto& b) { b.resize(b.size() - 3); }},
        {"more rows claimed than present", [](auto& b) { PutU32(b, testing_support::kBmpHeight, 3); }},
        {"width 0", [](auto& b) { PutU32(b, testing_support::kBmpWidth, 0); }},
        {"height 0", [](auto& b) { PutU32(b, testing_support::kBmpHeight, 0); }},
        {"negative width", [](auto& b) { PutU32(b, testing_support::kBmpWidth, uint32_t(-2)); }},
        {"height INT_MIN", [](auto& b) { PutU32(b, testing_support::kBmpHeight, uint32_t(INT_MIN)); }},
        {"absurd width", [](auto& b) { PutU32(b, testing_support::kBmpWidth, 0x7FFFFFFF); }},
        {"absurd height, top-down", [](auto& b) { PutU32(b, testing_support::kBmpHeight, uint32_t(-0x40000000)); }},
        {"1 bit", [](auto& b) { b[testing_support::kBmpDepth] = 1; }},
        {"16 bits", [](auto& b) { b[testing_support::kBmpDepth] = 16; }},
        {"32 bits", [](auto& b) { b[testing_support::kBmpDepth] = 32; }},
        {"RLE8 compression", [](auto& b) { PutU32(b, testing_support::kBmpCompression, 1); }},
        {"bit-field compression", [](auto& b) { PutU32(b, testing_support::kBmpCompression, 3); }},
        {"more colours than the depth allows", [](auto& b) { PutU32(b, testing_support::kBmpColoursUsed, 257); }},
        {"colour table past the data", [](auto& b) { PutU32(b, testing_support::kBmpColoursUsed, 200); }},
        {"pixel offset past the data", [](auto& b) { PutU32(b, testing_support::kBmpPixelOffset, 0xFFFFFFF0u); }},
        {"core header", [](auto& b) { PutU32(b, testing_support::kBmpHeaderSize, 12); }},
        {"header longer than the data", [](auto& b) { PutU32(b, testing_support::kBmpHeaderSize, 0xFFFFFFFFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        // The slot is refilled with the good file before each bad load, so the checks below prove
        // the failure empties it.
        ASSERT_TRUE(plat::LoadImageFromMemory(1000, good.data(), good.size()));
        // An exactly sized heap copy, so that a sanitizer sees any over-read.
        std::vector<uint8_t> exact(bad.begin(), bad.end());
        EXPECT_FALSE(plat::LoadImageFromMemory(1000, exact.data(), exact.size()));
        EXPECT_EQ(plat::ImageWidth(1000), 0);
        EXPECT_EQ(plat::ImageHeight(1000), 0);
        EXPECT_EQ(Pixels(1000).size(), 0u);
    }
    // A null pointer with size 0 is refused as well.
    EXPECT_FALSE(plat::LoadImageFromMemory(1000, nullptr, 0));
}

class ImageStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying the store first keeps images from earlier tests out of these checks.
        plat::ReleaseImages();
        // 3 x 2 source in slot 999: 1 2 3 / 4 5 6 (as colour values).
        BmpPicture picture;
        picture.width = 3;
        picture.height = 2;
        picture.pixels = {1, 2, 3, 4, 5, 6};
        const std::vector<uint8_t> file = WriteBmp(picture);
        ASSERT_TRUE(plat::LoadImageFromMemory(999, file.data(), file.size()));
    }
    void TearDown() override { plat::ReleaseImages(); }
};

TEST_F(ImageStoreTest, CopyRegionReadsZeroOutsideTheSource) {
    struct Case {
        int32_t x, y, w, h;
        std::vector<uint32_t> expected;
    };
    // Tracing the second case: row y = -1 lies outside and reads 0 0 0, and row y = 0 at x = -1,
    // 0, 1 reads 0 1 2. The last case puts the origin at the integer limits and must still read
    // zeros.
    const Case cases[] = {
        {1, 0, 2, 2, {2, 3, 5, 6}},
        {-1, -1, 3, 2, {0, 0, 0, 0, 1, 2}},
        {2, 1, 2, 2, {6, 0, 0, 0}},
        {5, 5, 1, 1, {0}},
        {INT_MAX, INT_MIN, 2, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        plat::CopyImageRegion(999, 1000, c.x, c.y, c.w, c.h);
        EXPECT_EQ(plat::ImageWidth(1000), c.w);
        EXPECT_EQ(plat::ImageHeight(1000), c.h);
        EXPECT_EQ(Pixels(1000), c.expected);
    }
    // Copying leaves the source slot as it was.
    EXPECT_EQ(Pixels(999), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ImageStoreTest, CopyEdgeCases) {
    // Copying a slot into itself keeps just the region, pixels (1,1) and (2,1), which are 5 and 6.
    plat::CopyImageRegion(999, 999, 1, 1, 2, 1);   // into its own slot
    EXPECT_EQ(Pixels(999), (std::vector<uint32_t>{5, 6}));

    // A slot that was never filled acts as an empty source: the target gets the requested size,
    // all zero.
    plat::CopyImageRegion(12345, 1000, 0, 0, 2, 1);   // empty source
    EXPECT_EQ(Pixels(1000), (std::vector<uint32_t>{0, 0}));

    // Not positive, or larger than the store makes.
    const std::pair<int32_t, int32_t> sizes[] = {{0, 4}, {4, -1}, {plat::kMaxImageSide + 1, 2}, {1 << 14, 1 << 14}};
    // Each of these sizes is refused and leaves the target at 0 x 0.
    for (auto [w, h] : sizes) {
        plat::CopyImageRegion(999, 1000, 0, 0, w, h);
        EXPECT_EQ(plat::ImageWidth(1000), 0) << w << "x" << h;
        EXPECT_EQ(plat::ImageHeight(1000), 0) << w << "x" << h;
    }
}

TEST_F(ImageStoreTest, SlotsReadingAndRelease) {
    // A negative number is a usable slot.
    plat::CopyImageRegion(999, -7, 0, 0, 1, 1);
    EXPECT_EQ(plat::ImageWidth(-7), 1);
    // An unused slot reports width 0.
    EXPECT_EQ(plat::ImageWidth(424242), 0);

    plat::OpenImageForReading(999);
    EXPECT_EQ(plat::ReadPixel(2, 1), 6u);
    // Reads past the right edge or above the top give 0, and once reading is closed every read
    // gives 0.
    EXPECT_EQ(plat::ReadPixel(3, 0), 0u);
    EXPECT_EQ(plat::ReadPixel(0, -1), 0u);
    plat::CloseImageForReading();
    EXPECT_EQ(plat::ReadPixel(2, 1), 0u);

    // Release also empties the negatively numbered slot.
    plat::ReleaseImages();
    EXPECT_EQ(plat::ImageWidth(999), 0);
    EXPECT_EQ(plat::ImageWidth(-7), 0);
}

}  // namespace
