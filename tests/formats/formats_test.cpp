#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "formats/bmp_header.h"
#include "formats/fnv1a.h"
#include "formats/little_endian.h"
#include "formats/wav_header.h"
#include "formats/xm_header.h"

namespace {

// Words at every alignment: stored, the bytes are little-endian, and they
// load back as they were (floats bit for bit, a NaN's payload and sign too).
TEST(LittleEndian, WordsAtEveryAlignment) {
    for (size_t at = 0; at < 4; ++at) {
        uint8_t bytes[12] = {};
        fmt::StoreU32(bytes + at, 0x12345678u);
        EXPECT_EQ(0, std::memcmp(bytes + at, "\x78\x56\x34\x12", 4)) << at;
        EXPECT_EQ(0x12345678u, fmt::LoadU32(bytes + at));
        EXPECT_EQ(0x5678, fmt::LoadU16(bytes + at));

        fmt::StoreU16(bytes + at + 4, 0xBEEF);
        EXPECT_EQ(0xEF, bytes[at + 4]);
        EXPECT_EQ(0xBEEF, fmt::LoadU16(bytes + at + 4));

        fmt::StoreI32(bytes + at, -2);
        EXPECT_EQ(0, std::memcmp(bytes + at, "\xFE\xFF\xFF\xFF", 4));
        EXPECT_EQ(-2, fmt::LoadI32(bytes + at));
        EXPECT_EQ(0xFFFFFFFEu, fmt::LoadU32(bytes + at));

        fmt::StoreF32(bytes + at, 1.0f);
        EXPECT_EQ(0, std::memcmp(bytes + at, "\x00\x00\x80\x3F", 4));
        EXPECT_EQ(1.0f, fmt::LoadF32(bytes + at));
        fmt::StoreU32(bytes + at, 0xFFC01234u);   // a negative NaN with a payload
        float nan = fmt::LoadF32(bytes + at);
        fmt::StoreF32(bytes + at + 4, nan);
        EXPECT_EQ(0xFFC01234u, fmt::LoadU32(bytes + at + 4));
    }
}

// The header a known player would read: every field at its offset.
TEST(WavHeader, StatesFormatAndLength) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
        uint64_t frames;
        uint32_t dataBytes;   // expected at 40; 36 more at 4
    };
    const Case cases[] = {
        {.rate = 48000, .channels = 2, .frames = 1000, .dataBytes = 4000},
        {.rate = 22050, .channels = 1, .frames = 3, .dataBytes = 6},
        {.rate = 48000, .channels = 2, .frames = 0, .dataBytes = 0},
        // More than 32-bit sizes state: the most they can.
        {.rate = 48000, .channels = 2, .frames = 1ull << 31, .dataBytes = 0xFFFFFFFFu - 36},
    };
    for (const Case& c : cases) {
        const auto h = fmt::WavHeader(c.rate, c.channels, c.frames);
        EXPECT_EQ(0, std::memcmp(h.data(), "RIFF", 4));
        EXPECT_EQ(36 + c.dataBytes, fmt::LoadU32(&h[4]));
        EXPECT_EQ(0, std::memcmp(&h[8], "WAVEfmt ", 8));
        EXPECT_EQ(16u, fmt::LoadU32(&h[16]));
        EXPECT_EQ(1, fmt::LoadU16(&h[20]));
        EXPECT_EQ(c.channels, fmt::LoadU16(&h[22]));
        EXPECT_EQ(c.rate, fmt::LoadU32(&h[24]));
        EXPECT_EQ(c.rate * 2u * c.channels, fmt::LoadU32(&h[28]));
        EXPECT_EQ(2 * c.channels, fmt::LoadU16(&h[32]));
        EXPECT_EQ(16, fmt::LoadU16(&h[34]));
        EXPECT_EQ(0, std::memcmp(&h[36], "data", 4));
        EXPECT_EQ(c.dataBytes, fmt::LoadU32(&h[40]));
    }
}

// A fixed XM part with every field distinct.
std::vector<uint8_t> XmBytes() {
    std::vector<uint8_t> b(fmt::kXmHeaderBytes, 0);
    std::memcpy(&b[0], "Extended Module: ", 17);
    std::memcpy(&b[17], "tiny song", 9);
    b[37] = 0x1A;
    std::memcpy(&b[38], "tracker", 7);
    fmt::StoreU16(&b[58], 0x0104);
    fmt::StoreU32(&b[60], 276);
    fmt::StoreU16(&b[64], 3);
    fmt::StoreU16(&b[66], 1);
    fmt::StoreU16(&b[68], 0x0104);   // high byte set: the tools see 16 bits
    fmt::StoreU16(&b[70], 2);
    fmt::StoreU16(&b[72], 0x0205);
    fmt::StoreU16(&b[74], 1);
    fmt::StoreU16(&b[76], 6);
    fmt::StoreU16(&b[78], 125);
    b[80] = 0, b[81] = 1, b[82] = 7, b[335] = 9;
    return b;
}

TEST(XmHeader, ReadsEveryField) {
    const std::vector<uint8_t> b = XmBytes();
    fmt::XmHeader h;
    ASSERT_TRUE(fmt::ReadXmHeader(b.data(), b.size(), &h));
    EXPECT_TRUE(fmt::HasXmIdText(h));
    EXPECT_EQ(0, std::memcmp(h.name, "tiny song\0", 10));
    EXPECT_EQ(0, std::memcmp(h.trackerName, "tracker", 7));
    EXPECT_EQ(0x0104, h.version);
    EXPECT_EQ(276u, h.headerSize);
    EXPECT_EQ(336u, fmt::XmFirstPatternOffset(h));
    EXPECT_EQ(3, h.songLength);
    EXPECT_EQ(1, h.restartPosition);
    EXPECT_EQ(0x0104, h.channels);
    EXPECT_EQ(2, h.patterns);
    EXPECT_EQ(0x0205, h.instruments);
    EXPECT_EQ(1, h.flags);
    EXPECT_EQ(6, h.tempo);
    EXPECT_EQ(125, h.bpm);
    EXPECT_EQ(7, h.orders[2]);
    EXPECT_EQ(9, h.orders[255]);
}

// Cut short, the header reads only the bytes that are there: what lies
// beyond reads as zero, a field cut through keeps its first byte, and the
// read says it was incomplete. (Run under AddressSanitizer, a read past the
// end would also be reported.)
TEST(XmHeader, ReadsOnlyTheBytesThere) {
    const std::vector<uint8_t> full = XmBytes();
    struct Case {
        size_t size;
        uint16_t songLength, channels, bpm;
        uint8_t lastOrder;
        bool idText;
    };
    const Case cases[] = {
        {.size = 0, .songLength = 0, .channels = 0, .bpm = 0, .lastOrder = 0, .idText = false},
        {.size = 16, .songLength = 0, .channels = 0, .bpm = 0, .lastOrder = 0, .idText = false},
        {.size = 65, .songLength = 3, .channels = 0, .bpm = 0, .lastOrder = 0, .idText = true},
        {.size = 69, .songLength = 3, .channels = 0x04, .bpm = 0, .lastOrder = 0, .idText = true},
        {.size = 80, .songLength = 3, .channels = 0x0104, .bpm = 125, .lastOrder = 0, .idText = true},
        {.size = 335, .songLength = 3, .channels = 0x0104, .bpm = 125, .lastOrder = 0, .idText = true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + ptrdiff_t(c.size));   // exactly c.size bytes on the heap
        fmt::XmHeader h;
        EXPECT_FALSE(fmt::ReadXmHeader(cut.data(), cut.size(), &h)) << c.size;
        EXPECT_EQ(c.idText, fmt::HasXmIdText(h)) << c.size;
        EXPECT_EQ(c.songLength, h.songLength) << c.size;
        EXPECT_EQ(c.channels, h.channels) << c.size;
        EXPECT_EQ(c.bpm, h.bpm) << c.size;
        EXPECT_EQ(c.lastOrder, h.orders[255]) << c.size;
    }
    fmt::XmHeader h;
    EXPECT_FALSE(fmt::ReadXmHeader(nullptr, 400, &h));
    EXPECT_EQ(0, h.songLength);
}

// A 2 x 1 24-bit bitmap's headers; and what is refused.
std::vector<uint8_t> BmpBytes() {
    std::vector<uint8_t> b(54 + 8, 0);
    b[0] = 'B', b[1] = 'M';
    fmt::StoreU32(&b[2], uint32_t(b.size()));
    fmt::StoreU32(&b[10], 54);
    fmt::StoreU32(&b[14], 40);
    fmt::StoreI32(&b[18], 2);
    fmt::StoreI32(&b[22], -1);
    fmt::StoreU16(&b[26], 1);
    fmt::StoreU16(&b[28], 24);
    fmt::StoreU32(&b[30], 0);
    fmt::StoreU32(&b[46], 5);
    return b;
}

TEST(BmpHeader, ReadsTheFieldsAndRefusesWhatIsNoBitmap) {
    std::vector<uint8_t> b = BmpBytes();
    fmt::BmpHeader h;
    ASSERT_TRUE(fmt::ReadBmpHeader(b.data(), b.size(), &h));
    EXPECT_EQ(62u, h.fileBytes);
    EXPECT_EQ(54u, h.pixelOffset);
    EXPECT_EQ(40u, h.infoBytes);
    EXPECT_EQ(2, h.width);
    EXPECT_EQ(-1, h.height);
    EXPECT_EQ(1, h.planes);
    EXPECT_EQ(24, h.bitsPerPixel);
    EXPECT_EQ(0u, h.compression);
    EXPECT_EQ(5u, h.coloursUsed);

    EXPECT_TRUE(fmt::ReadBmpHeader(b.data(), 54, &h));    // the headers alone
    EXPECT_FALSE(fmt::ReadBmpHeader(b.data(), 53, &h));   // cut inside them
    EXPECT_FALSE(fmt::ReadBmpHeader(nullptr, 54, &h));
    b[1] = 'A';
    EXPECT_FALSE(fmt::ReadBmpHeader(b.data(), b.size(), &h));
}

// Published FNV-1a 64 values, and a hash in pieces equals the hash of the whole.
TEST(Fnv1a, KnownValuesAndPieces) {
    EXPECT_EQ(0xcbf29ce484222325ull, fmt::Fnv1a64("", 0));
    EXPECT_EQ(0xaf63dc4c8601ec8cull, fmt::Fnv1a64("a", 1));
    EXPECT_EQ(0x85944171f73967e8ull, fmt::Fnv1a64("foobar", 6));
    EXPECT_EQ(fmt::Fnv1a64("foobar", 6), fmt::Fnv1a64("bar", 3, fmt::Fnv1a64("foo", 3)));
}

}  // namespace
