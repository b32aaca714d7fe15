// The live preview over the driver's hosted intro.
#include "tools/studio/preview.h"

#include <cstring>

#include "driver/intro.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/display.h"

namespace studio {

namespace {

// Draws and reads go to the preview's frames: its target, or the window.
void BindPreview(const PreviewState& p) { gfx::BindFrameTarget(p.target.framebuffer ? &p.target : nullptr); }

// The player plays it on the sound device, or heard by nobody on the null
// output when there is none.
void StartMusic(PreviewState* p) {
    xm::StopModule();
    p->musicPlaying = false;
    if (!cfg::BlockOn(drv::State().settings, cfg::BlockId::Music)) return;
    const cfg::Slot slot = cfg::SlotOf(p->document->image(), cfg::BlockId::Module);
    const xm::MusicOutput output = xm::StartMusic(slot.data, slot.size);
    p->musicPlaying = output != xm::MusicOutput::None;
    p->nullOutput = output == xm::MusicOutput::Null;
    if (p->musicPlaying && p->paused) xm::PauseModule();
}

void SummariseMusic(PreviewState* p) {
    xm::StopModule();
    p->musicPlaying = false;
    p->music = tool::SummariseSlot(p->document->image(), int(cfg::BlockId::Module));
}

// Whether a change between two settings of a block's fields needs the
// block's set-up again: an on-flag or a field the set-up reads changed.
bool NeedsSetUp(cfg::BlockId id, const cfg::IntroSettings& before, const cfg::IntroSettings& after) {
    const cfg::BlockInfo& block = cfg::Block(id);
    const auto* was = static_cast<const uint8_t*>(cfg::BlockRecord(&before, id));
    const auto* is = static_cast<const uint8_t*>(cfg::BlockRecord(&after, id));
    for (int f = 1; f <= block.fieldCount; ++f)
        if (cfg::NeedsSetUp(block.fields[f - 1]) && std::memcmp(was + 4 * (f - 1), is + 4 * (f - 1), 4) != 0) return true;
    return false;
}

void RedoSetUp(PreviewState* p, const drv::EffectEntry& entry) {
    if (entry.reset) entry.reset();
    if (drv::EffectOn(entry, drv::State().settings)) drv::SetUpEffect(entry, drv::DriverContext());
}

}  // namespace

bool StartPreview(PreviewState* p, Document* document, bool intoTarget, bool music) {
    p->document = document;
    p->frame = 0;
    if (intoTarget && !gfx::MakeFrameTarget(800, 600, &p->target)) return false;
    BindPreview(*p);
    plat::SeedRandom(p->seed);
    drv::IntroOptions options;
    options.image = document->image();
    options.playMusic = false;
    drv::StartHostedIntro(options);
    p->shown = drv::State().settings;
    gfx::BindFrameTarget(nullptr);
    SummariseMusic(p);
    if (music) StartMusic(p);
    return true;
}

void StopPreview(PreviewState* p) {
    xm::StopModule();
    p->musicPlaying = false;
    gfx::FreeFrameTarget(&p->target);
}

void ApplyImageChange(PreviewState* p, size_t offset, size_t length) {
    if (length == 0) return;
    cfg::IntroSettings& settings = drv::EditableSettings();
    cfg::ReadSettings(p->document->image(), &settings);
    const cfg::IntroSettings before = p->shown;
    p->shown = settings;
    BindPreview(*p);
    for (const cfg::BlockInfo& block : cfg::kBlocks) {
        const size_t start = block.markerOffset, end = cfg::PayloadOffset(block) + block.payloadSize;
        if (end <= offset || start >= offset + length) continue;
        const cfg::BlockId id = cfg::IdOf(block);
        if (block.kind == cfg::BlockKind::Params) {
            const drv::EffectEntry* entry = drv::FindEffect(id);
            if (!entry || !NeedsSetUp(id, before, settings)) continue;
            if (id == cfg::BlockId::Music) StartMusic(p);
            else RedoSetUp(p, *entry);
            continue;
        }
        if (block.kind == cfg::BlockKind::Module) {
            const bool playing = p->musicPlaying;
            SummariseMusic(p);
            if (playing || settings.music.on) StartMusic(p);
            continue;
        }
        for (const drv::EffectEntry& entry : drv::kEffects)
            for (cfg::BlockId slot : entry.slots)
                if (slot == id) RedoSetUp(p, entry);
    }
    gfx::BindFrameTarget(nullptr);
}

void ResumeMusicAfterCheck(PreviewState* p, uint32_t position) {
    if (!p->musicPlaying) return;
    StartMusic(p);
    if (position >> 16) xm::JumpToOrder(uint16_t(position >> 16));
}

void RestartPreview(PreviewState* p) {
    BindPreview(*p);
    drv::RestartEffects(p->seed);
    gfx::BindFrameTarget(nullptr);
    p->frame = 0;
    if (p->musicPlaying || drv::State().settings.music.on) StartMusic(p);
}

bool AdvancePreview(PreviewState* p, bool force) {
    if (!force && (p->paused || !drv::HostedFrameDue(plat::TickCount()))) return false;
    BindPreview(*p);
    drv::DrawHostedFrame();
    gfx::BindFrameTarget(nullptr);
    ++p->frame;
    return true;
}

void SetPaused(PreviewState* p, bool paused) {
    p->paused = paused;
    if (!p->musicPlaying) return;
    if (paused) xm::PauseModule();
    else xm::ResumeModule();
}

void ReadPreviewFrame(const PreviewState& p, std::vector<uint8_t>* rgb) {
    std::vector<uint8_t> rgba(800 * 600 * 4);
    BindPreview(p);
    gfx::ReadFrame(800, 600, rgba.data());
    gfx::BindFrameTarget(nullptr);
    rgb->resize(800 * 600 * 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c)
                (*rgb)[size_t((y * 800 + x) * 3 + c)] = rgba[size_t(((599 - y) * 800 + x) * 4 + c)];
}

}  // namespace studio
