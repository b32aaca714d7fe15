// Runtime services the driver relies on: the command line, frame pacing,
// random numbers, the arena.
#include <gtest/gtest.h>

#include <set>

#include "driver/intro.h"
#include "platform/platform.h"

namespace {

// Each line starts with the program name, which is skipped. A quoted path may contain spaces. A
// quoted parameter comes back without its quotes and keeps its spaces. Case is kept, and a longer
// word is not cut short. An unterminated quote leaves nothing, so the result is empty.
TEST(Platform, FirstParameterFollowsTheQuotingRule) {
    struct Case {
        const char* line;
        const char* first;
    } cases[] = {
        {"intro.exe info", "info"},
        {"intro.exe", ""},
        {"intro.exe   info   more words", "info"},
        {"\"C:\\Program Files\\intro.exe\" info", "info"},
        {"intro.exe \"info\"", "info"},
        {"intro.exe \"in fo\" x", "in fo"},
        {"intro.exe INFO", "INFO"},
        {"intro.exe infos", "infos"},
        {"\"unterminated path info", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.first, plat::ParseFirstParameter(c.line)) << c.line;
}

TEST(Platform, CommandLineFromArgumentsKeepsWordsWithSpaces) {
    char program[] = "/usr/bin/intro", word[] = "in fo", more[] = "x";
    char* argv[] = {program, word, more};
    // The words come already split, so "in fo" is the first parameter whole rather than being
    // split at its space.
    plat::SetCommandLine(3, argv);
    EXPECT_EQ("in fo", plat::FirstParameter());
    char info[] = "info";
    char* argv2[] = {program, info};
    // A second call replaces the first command line instead of adding to it.
    plat::SetCommandLine(2, argv2);
    EXPECT_EQ("info", plat::FirstParameter());
}

TEST(Platform, FramesAreDueStrictlyAfterThePeriodAcrossTheWrap) {
    struct Case {
        uint32_t now, stamp;
        bool due;
    } cases[] = {
        {14, 0, false},                  // 14 ms is not enough
        {15, 0, true},                   // strictly more than 14
        {0x80000000u, 0, true},          // first frame with the tick count above 2^31
        {0xFFFFFFFFu, 0, true},
        {5, 0xFFFFFFF8u, false},         // 13 ms across the wrap
        {7, 0xFFFFFFF8u, true},          // 15 ms across the wrap
        {100, 100, false},
    };
    // With period 14, a frame is due when the unsigned difference now - stamp exceeds 14. Across
    // the wrap, 5 - 0xFFFFFFF8 is 13, so it is not due, while 7 gives 15. A difference above 2^31
    // still counts as due.
    for (const Case& c : cases) EXPECT_EQ(c.due, drv::FrameDue(c.now, c.stamp, 14)) << c.now << " " << c.stamp;
}

TEST(Platform, RandomIncludesBothBounds) {
    plat::SeedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Both bounds are included: 0 through 2, so 2,000 draws see all three values.
        int r = plat::Random(2);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 2);
        seen.insert(r);
        EXPECT_EQ(0, plat::Random(0));
    }
    EXPECT_EQ(3u, seen.size());
    // RandomBetween (low, high) = high - Random (round (high - low)).
    for (int i = 0; i < 200; ++i) {
        float v = plat::RandomBetween(-1.5f, 1.0f);   // k = round(2.5) = 2
        // Values step down from high in whole units, so low itself (-1.5) never appears.
        EXPECT_TRUE(v == 1.0f || v == 0.0f || v == -1.0f) << v;
    }
}

TEST(Platform, RandomIsReproducibleFromASeed) {
    plat::SeedRandom(42);
    int first[8];
    for (int& v : first) v = plat::Random(1000);
    plat::SeedRandom(42);
    for (int v : first) EXPECT_EQ(v, plat::Random(1000));
}

TEST(Platform, ArenaHandsOutZeroedAlignedMemoryAndGrows) {
    plat::Arena* arena = plat::CreateArena(4096);
    ASSERT_NE(nullptr, arena);
    // The 5,000-byte and 1 MiB requests exceed the 4,096-byte start, so the arena must grow.
    for (size_t size : {size_t(1), size_t(100), size_t(5000), size_t(1) << 20}) {
        auto* p = static_cast<unsigned char*>(plat::ArenaAlloc(arena, size));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(0, p[i]);
        // Marking the last byte makes any later block that overlaps this one fail its zero check.
        p[size - 1] = 0xFF;
    }
    EXPECT_EQ(nullptr, plat::ArenaAlloc(arena, size_t(1) << 62));   // absurd requests fail, never wrap
    plat::DestroyArena(arena);
}

}  // namespace
