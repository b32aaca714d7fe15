// The live preview over the driver's hosted intro.
#include "tools/studio/preview.h"

#include <algorithm>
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
    // The player is stopped first, so a restart never runs over an old module. The flag is cleared
    // before the music block is checked, so a switched-off block leaves silence with musicPlaying
    // false.
    xm::StopModule();
    p->musicPlaying = false;
    if (!cfg::BlockOn(drv::State().settings, cfg::BlockId::Music)) return;
    const cfg::Slot slot = cfg::SlotOf(p->document->image(), cfg::BlockId::Module);
    const xm::MusicOutput output = xm::StartMusic(slot.data, slot.size);
    // None counts as not playing. The null output counts as playing, so pause, resume and restart
    // still drive the player even though nothing is heard.
    p->musicPlaying = output != xm::MusicOutput::None;
    p->nullOutput = output == xm::MusicOutput::Null;
    // A paused preview starts the new module paused, which keeps the sound in step with the frozen
    // picture.
    if (p->musicPlaying && p->paused) xm::PauseModule();
}

// This leaves the player stopped; a caller that wants sound calls StartMusic afterwards.
void SummariseMusic(PreviewState* p) {
    xm::StopModule();
    p->musicPlaying = false;
    p->music = tool::SummariseSlot(p->document->image(), int(cfg::BlockId::Module));
}

void RedoSetUp(PreviewState* p, const drv::EffectEntry& entry) {
    // The reset runs only when the entry has one. The set-up runs only when the effect is on in
    // the current settings, so an effect that is off is reset but not set up.
    if (entry.reset) entry.reset();
    if (drv::EffectOn(entry, drv::State().settings)) drv::SetUpEffect(entry, drv::DriverContext());
}

}  // namespace

bool StartPreview(PreviewState* p, Document* document, bool intoTarget, bool music) {
    p->document = document;
    p->frame = 0;
    // Without intoTarget, the target stays empty and BindPreview sends every draw to the window.
    if (intoTarget && !gfx::MakeFrameTarget(800, 600, &p->target)) return false;
    BindPreview(*p);
    plat::SeedRandom(p->seed);
    drv::IntroOptions options;
    options.image = document->image();
    // The hosted intro never starts the music itself. StartMusic does that after the summary is
    // made, because making the summary would stop a player that was already running.
    options.playMusic = false;
    drv::StartHostedIntro(options);
    // Binding back to the window leaves the editor's own drawing unaffected by the preview's
    // target.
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

void ApplyImageChange(PreviewState* p, const Touched& touched) {
    // A zero-length change touches no block, so nothing is redone.
    if (touched.length == 0) return;
    const uint8_t* image = p->document->image();
    cfg::IntroSettings& settings = drv::EditableSettings();
    // [from, to) is the edited range of the image, and touched.before holds its old bytes starting
    // at index 0 for offset from.
    const size_t from = touched.offset, to = touched.offset + touched.length;
    // Whether [start, end) of the image changed.
    auto changed = [&](size_t start, size_t end) {
        start = std::max(start, from);
        end = std::min(end, to);
        // The block's range is clipped to the edit before comparing. For example, an edit of
        // 100..110 and a block of 104..120 compare image bytes 104..110 with before[4..10]. Bytes
        // rewritten with their old values count as unchanged.
        return start < end && std::memcmp(image + start, touched.before.data() + (start - from), end - start) != 0;
    };
    BindPreview(*p);
    for (const cfg::BlockInfo& block : cfg::kBlocks) {
        const size_t payload = cfg::PayloadOffset(block);
        if (!changed(payload, payload + block.payloadSize)) continue;
        const cfg::BlockId id = cfg::IdOf(block);
        if (block.kind == cfg::BlockKind::Params) {
            bool setUp = false;
            // Fields are numbered from 1 and each occupies 4 bytes at FieldOffset. Only the first
            // readCount fields are copied into the settings.
            for (int f = 1; f <= block.readCount; ++f) {
                const size_t at = cfg::FieldOffset(block, f);
                if (!changed(at, at + 4)) continue;
                cfg::SetField(&settings, id, f, cfg::GetField(image, block, f));
                setUp = setUp || cfg::NeedsSetUp(block.fields[f - 1]);
            }
            if (!setUp) continue;
            // For the music block, its set-up means restarting the music. Any other parameter
            // block redoes its effect's set-up only if FindEffect returns an entry for it.
            if (id == cfg::BlockId::Music) StartMusic(p);
            else if (const drv::EffectEntry* entry = drv::FindEffect(id)) RedoSetUp(p, *entry);
            continue;
        }
        if (block.kind == cfg::BlockKind::Module) {
            // The flag is read before SummariseMusic clears it, so music that was sounding comes
            // back with the new module.
            const bool playing = p->musicPlaying;
            SummariseMusic(p);
            if (playing || cfg::BlockOn(settings, cfg::BlockId::Music)) StartMusic(p);
            continue;
        }
        // Any other block is a slot. Each effect that lists this block among its slots has its
        // set-up done again.
        for (const drv::EffectEntry& entry : drv::kEffects)
            for (cfg::BlockId slot : entry.slots)
                if (slot == id) RedoSetUp(p, entry);
    }
    gfx::BindFrameTarget(nullptr);
}

void ResumeMusicAfterCheck(PreviewState* p, uint32_t position) {
    if (!p->musicPlaying) return;
    StartMusic(p);
    // The high 16 bits hold the order and the row is dropped. Order 0 needs no jump, because
    // StartMusic already begins there.
    if (position >> 16) xm::JumpToOrder(uint16_t(position >> 16));
}

void RestartPreview(PreviewState* p) {
    BindPreview(*p);
    // The effects start again from the same seed, and their set-up draws go into the preview's
    // frames.
    drv::RestartEffects(p->seed);
    gfx::BindFrameTarget(nullptr);
    p->frame = 0;
    if (p->musicPlaying || cfg::BlockOn(drv::State().settings, cfg::BlockId::Music)) StartMusic(p);
}

bool AdvancePreview(PreviewState* p, bool force) {
    // force skips both the pause check and the pacing check.
    if (!force && (p->paused || !drv::HostedFrameDue(plat::TickCount()))) return false;
    BindPreview(*p);
    drv::DrawHostedFrame();
    gfx::BindFrameTarget(nullptr);
    ++p->frame;
    return true;
}

void SetPaused(PreviewState* p, bool paused) {
    p->paused = paused;
    // With no music playing, only the flag is stored; StartMusic reads it later to start paused.
    if (!p->musicPlaying) return;
    if (paused) xm::PauseModule();
    else xm::ResumeModule();
}

void ReadPreviewFrame(const PreviewState& p, std::vector<uint8_t>* rgb) {
    std::vector<uint8_t> rgba(800 * 600 * 4);
    BindPreview(p);
    // ReadFrame rows are taken bottom first here: the copy reads row 599 - y into output row y and
    // drops each pixel's fourth byte.
    gfx::ReadFrame(800, 600, rgba.data());
    gfx::BindFrameTarget(nullptr);
    rgb->resize(800 * 600 * 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            for (int c = 0; c < 3; ++c)
                (*rgb)[size_t((y * 800 + x) * 3 + c)] = rgba[size_t(((599 - y) * 800 + x) * 4 + c)];
}

}  // namespace studio
