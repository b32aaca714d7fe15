// The live-edit rule, over the whole field table: a field that config/
// marks as read by every frame can change while the intro runs (after the
// set-ups, without running them again) and the next frames are those of a
// fresh start with the new value; a field marked as read by the set-up
// really is (changed without the set-up, some variant draws otherwise than a
// fresh start). An editor and a timeline rely on these marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "driver/effect_table.h"
#include "driver/intro.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/resources.h"
#include "render/texture.h"
#include "tests/support/offscreen_intro.h"

namespace {

using cfg::BlockId;

// Frames compared after each edit; the fonts are seen through the flat
// scroller, whose first letters take a while to scroll in.
int FramesToCompare(BlockId block) { return block == BlockId::Fonts ? 200 : 3; }

struct FieldEdit {
    BlockId block;
    int field;      // from 1
    double value;
};

// The runtime and an 800 x 600 window for the whole program; each run hosts
// a fresh intro in it.
class LiveEdit : public ::testing::TestWithParam<const drv::EffectEntry*> {
protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(testing_support::StartHostWindow(7, &why)) << why;
    }
    static void TearDownTestSuite() {
        plat::CloseWindow();
        plat::StopRuntime();
    }
};

using testing_support::FrameHash;

// The textures a run made (pictures and glyphs), so that hundreds of runs
// in one program stay small.
void FreeRunTextures() {
    const drv::EffectTextures& t = drv::State().textures;
    for (uint32_t texture : {t.sineBob, t.background, t.logoOne, t.object, t.logoTwo, t.logoThree})
        gfx::FreeTexture(texture);
    for (int32_t font = 0; font < 3; ++font)
        for (int32_t code = 0; code < gfx::kGlyphCodes; ++code) {
            gfx::FreeTexture(gfx::GlyphTexture(font, code));
            gfx::SetGlyphTexture(font, code, 0);
        }
}

// The first frames of an intro started from `image`, with `edit` made to
// the settings after start-up (its set-ups done) and before the first frame
// when `edited`.
std::vector<uint64_t> Frames(const std::vector<uint8_t>& image, const FieldEdit& edit, bool edited) {
    plat::SeedRandom(7);
    gfx::ResetDrawState();
    drv::IntroOptions options;
    options.image = image.data();
    options.playMusic = false;
    drv::StartHostedIntro(options);
    if (edited) cfg::SetField(&drv::EditableSettings(), edit.block, edit.field, edit.value);
    std::vector<uint64_t> frames;
    for (int i = 0; i < FramesToCompare(edit.block); ++i) {
        drv::DrawHostedFrame();
        frames.push_back(FrameHash());
    }
    FreeRunTextures();
    return frames;
}

// The shipped image with only what shows `entry` on: its block in variant
// `mode` (none: as shipped), the background under effects drawn over a
// picture, and for the fonts the flat scroller drawing font `font`.
std::vector<uint8_t> Isolated(const drv::EffectEntry& entry, int32_t mode, int font) {
    const uint8_t* shipped = cfg::EmbeddedImage();
    std::vector<uint8_t> image(shipped, shipped + cfg::kImageBytes);
    for (const cfg::BlockInfo& block : cfg::kBlocks)
        if (block.kind == cfg::BlockKind::Params) cfg::SwitchBlock(image.data(), block, false);
    auto on = [&](BlockId id) { cfg::SwitchBlock(image.data(), cfg::Block(id), true); };
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    if (entry.block == BlockId::Fonts) {
        on(BlockId::ScrollerTwo);
        const cfg::BlockInfo& scroller = cfg::Block(BlockId::ScrollerTwo);
        cfg::SetField(image.data(), scroller, cfg::FontField(scroller), font);
        cfg::SetField(image.data(), block, cfg::FontOnField(font), 1);
        cfg::SetField(image.data(), block, cfg::FontLayoutField(font), 3 - font);
        return image;
    }
    on(entry.block);
    if (cfg::FontField(block)) {   // letters: the fonts as shipped
        for (int f = 0; f < 3; ++f)
            cfg::SetField(image.data(), cfg::Block(BlockId::Fonts), cfg::FontOnField(f),
                          cfg::GetField(shipped, cfg::Block(BlockId::Fonts), cfg::FontOnField(f)));
    }
    if (entry.overPicture) on(BlockId::Background);
    if (const int variant = cfg::VariantField(block); variant && mode) cfg::SetField(image.data(), block, variant, mode);
    return image;
}

// Two values of a field that differ: its designed range's ends, or for a
// variant field two neighbouring variants.
std::vector<std::pair<double, double>> ValuePairs(const drv::EffectEntry& entry, int field) {
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    const cfg::FieldInfo& info = block.fields[field - 1];
    if (field == cfg::VariantField(block)) {
        std::vector<std::pair<double, double>> pairs;
        for (size_t i = 1; i < entry.modes.size(); ++i) pairs.push_back({entry.modes[i - 1].mode, entry.modes[i].mode});
        return pairs;
    }
    return {{info.low, info.high}, {info.high, info.low}};
}

std::vector<int32_t> ModesOf(const drv::EffectEntry& entry) {
    std::vector<int32_t> modes;
    for (const fx::ModeInfo& mode : entry.modes) modes.push_back(mode.mode);
    if (modes.empty()) modes.push_back(0);
    return modes;
}

// Every field read by the frames, in every variant, changed after the
// set-ups: the next frames equal a fresh start's with the new value.
TEST_P(LiveEdit, FrameFieldsShowInTheNextFrameAsAFreshStartWouldDrawThem) {
    const drv::EffectEntry& entry = *GetParam();
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    for (int field = 1; field <= block.readCount; ++field) {
        const cfg::FieldInfo& info = block.fields[field - 1];
        if (info.read != cfg::FieldRead::Frame) continue;
        for (int32_t mode : ModesOf(entry))
            for (auto [from, to] : ValuePairs(entry, field)) {
                SCOPED_TRACE(std::string(block.marker) + "." + info.name + " " + std::to_string(from) + " -> " +
                             std::to_string(to) + " in variant " + std::to_string(mode));
                std::vector<uint8_t> before = Isolated(entry, mode, 0), after = before;
                cfg::SetField(before.data(), block, field, from);
                cfg::SetField(after.data(), block, field, to);
                const FieldEdit edit{entry.block, field, to};
                ASSERT_EQ(Frames(after, edit, false), Frames(before, edit, true));
            }
    }
}

// Every field marked as read by the set-up is: changed without the set-up,
// at least one variant draws differently from a fresh start with the value.
TEST_P(LiveEdit, SetUpFieldsNeedTheSetUp) {
    const drv::EffectEntry& entry = *GetParam();
    const cfg::BlockInfo& block = cfg::Block(entry.block);
    for (int field = 1; field <= block.readCount; ++field) {
        const cfg::FieldInfo& info = block.fields[field - 1];
        if (info.read != cfg::FieldRead::SetUp) continue;
        SCOPED_TRACE(std::string(block.marker) + "." + info.name);
        const int font = entry.block == BlockId::Fonts ? (field - 1) / 2 : 0;
        bool differs = false;
        for (int32_t mode : ModesOf(entry))
            for (auto [from, to] : ValuePairs(entry, field)) {
                if (differs) break;
                std::vector<uint8_t> before = Isolated(entry, mode, font), after = before;
                cfg::SetField(before.data(), block, field, from);
                cfg::SetField(after.data(), block, field, to);
                const FieldEdit edit{entry.block, field, to};
                differs = Frames(after, edit, false) != Frames(before, edit, true);
            }
        EXPECT_TRUE(differs) << "no variant reads it at set-up: it is read by the frames";
    }
}

std::vector<const drv::EffectEntry*> Entries() {
    std::vector<const drv::EffectEntry*> entries;
    for (const drv::EffectEntry& entry : drv::kEffects)
        if (entry.block != BlockId::Music) entries.push_back(&entry);
    return entries;
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, LiveEdit, ::testing::ValuesIn(Entries()),
                         [](const ::testing::TestParamInfo<const drv::EffectEntry*>& info) {
                             std::string name = info.param->name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
