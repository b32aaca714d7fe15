// The studio's verbs over the document and the preview.
#include "tools/studio/session.h"

#include <chrono>
#include <random>
#include <thread>

#include "driver/intro.h"
#include "player/player.h"
#include "tools/common/files.h"
#include "tools/common/png_writer.h"
#include "tools/introtool/edits.h"

namespace studio {

using tool::Error;
using tool::Fail;
using tool::Status;

namespace {

// One undoable change of the image within [offset, offset + length), shown
// in the next frame.
Status Change(Session* s, const std::string& label, size_t offset, size_t length,
              const std::function<Status(uint8_t*)>& change, bool continuing = false) {
    // label, offset, length and continuing go to the document with the change. The preview is
    // updated only when the change is accepted, so a refusal leaves the frames as they were.
    Touched touched;
    if (Status status = ChangeImage(&s->document, label, offset, length, change, &touched, continuing); !status.ok())
        return status;
    ApplyImageChange(&s->preview, touched);
    return {};
}

// A change within one block's payload.
Status ChangeBlock(Session* s, const std::string& label, cfg::BlockId id, const std::function<Status(uint8_t*)>& change,
                   bool continuing = false) {
    const cfg::BlockInfo& block = cfg::Block(id);
    // The range given to the document is exactly this block's payload.
    return Change(s, label, cfg::PayloadOffset(block), block.payloadSize, change, continuing);
}

// The id is checked against the block count before cfg::Block is called.
bool IsParams(cfg::BlockId id) { return size_t(id) < cfg::kBlockCount && cfg::Block(id).kind == cfg::BlockKind::Params; }

Status NotParams(cfg::BlockId id) {
    // An id beyond the table is shown as "?".
    const std::string marker = size_t(id) < cfg::kBlockCount ? cfg::Block(id).marker : "?";
    return Fail(Error::UnknownBlock, {}, marker + " is a slot; it has no fields");
}

}  // namespace

Status SetFields(Session* s, cfg::BlockId id, int first, std::span<const double> values, bool continuing) {
    if (!IsParams(id)) return NotParams(id);
    const cfg::BlockInfo& block = cfg::Block(id);
    // The fields written must lie within 1..fieldCount. For example, first 3 with two values
    // writes fields 3 and 4; in a 3-field block that is refused, and the error names field 4, the
    // last one asked for.
    if (first < 1 || first + int(values.size()) - 1 > block.fieldCount)
        return Fail(Error::UnknownField, {}, std::string(block.marker) + "." + std::to_string(first + int(values.size()) - 1));
    // The label names only the first field, even when several fields are written.
    return ChangeBlock(s, std::string(block.marker) + "." + block.fields[first - 1].name, id, [&](uint8_t* image) {
        for (size_t k = 0; k < values.size(); ++k) cfg::SetField(image, block, first + int(k), values[k]);
        return Status{};
    }, continuing);
}

Status SetField(Session* s, cfg::BlockId id, int field, double value, bool continuing) {
    // One value is passed as a span of length one.
    return SetFields(s, id, field, std::span<const double>(&value, 1), continuing);
}

Status SetFieldFromText(Session* s, const std::string& assignment, const std::string& source) {
    // The assignment writes only its block's fields: that payload is kept to
    // compare and to restore; a refused marker writes nothing.
    const int index = cfg::FindBlock(assignment.substr(0, assignment.find('.')));
    const bool params = index >= 0 && cfg::kBlocks[index].kind == cfg::BlockKind::Params;
    const size_t offset = params ? cfg::PayloadOffset(cfg::kBlocks[index]) : 0;
    const size_t length = params ? cfg::kBlocks[index].payloadSize : 0;
    // For a marker that is not a parameter block, the range is 0..0. ApplyImageChange therefore
    // returns at once even if the assignment is accepted.
    return Change(s, assignment, offset, length,
                  [&](uint8_t* image) { return tool::ApplyAssignment(assignment, image, source); });
}

Status ResetFields(Session* s, cfg::BlockId id, int first, int last) {
    if (!IsParams(id)) return NotParams(id);
    const cfg::BlockInfo& block = cfg::Block(id);
    std::vector<double> shipped;
    // The range is clipped to 1..fieldCount. For example, first 0 and last 99 on a 5-field block
    // resets fields 1 to 5. A range that is empty after clipping returns success and makes no undo
    // step.
    for (int f = std::max(first, 1); f <= std::min(last, int(block.fieldCount)); ++f) shipped.push_back(block.fields[f - 1].shipped);
    if (shipped.empty()) return {};
    return ChangeBlock(s, std::string("reset ") + block.marker, id, [&](uint8_t* image) {
        // Writing starts at the clipped first field, so shipped[k] lands on the field it was read
        // from.
        for (size_t k = 0; k < shipped.size(); ++k) cfg::SetField(image, block, std::max(first, 1) + int(k), shipped[k]);
        return Status{};
    });
}

Status ToggleBlock(Session* s, cfg::BlockId id) {
    // A slot has no on-flag, so it is refused before any edit is made.
    if (!IsParams(id)) return Fail(Error::UnknownBlock, {}, std::string(cfg::Block(id).marker) + " is a slot; it has no on-flag");
    const cfg::BlockInfo& block = cfg::Block(id);
    return ChangeBlock(s, std::string("toggle ") + block.marker, id, [&](uint8_t* image) {
        cfg::SwitchBlock(image, block, !cfg::BlockOn(image, block));
        return Status{};
    });
}

Status Shuffle(Session* s, uint32_t seed) {
    // A given seed always produces the same picks, because mt19937 is deterministic and the
    // effects are visited in kEffects order.
    std::mt19937 random(seed);
    // The range is the whole image, because the change can touch any effect's block.
    return Change(s, "shuffle " + std::to_string(seed), 0, cfg::kImageBytes, [&](uint8_t* image) {
        for (const drv::EffectEntry& entry : drv::kEffects) {
            const cfg::BlockInfo& block = cfg::Block(entry.block);
            const int variantField = cfg::VariantField(block);
            // An effect with no variant field, no modes, or its block switched off is skipped and
            // draws no random number, so switching an effect on changes the picks of the effects
            // after it.
            if (!variantField || entry.modes.empty() || !cfg::BlockOn(image, block)) continue;
            // The mode is picked by taking the random number modulo the number of modes.
            const fx::ModeInfo& pick = entry.modes[random() % entry.modes.size()];
            cfg::SetField(image, block, variantField, pick.mode);
        }
        return Status{};
    });
}

Status ImportSlot(Session* s, const std::string& marker, const std::string& file) {
    const int index = cfg::FindBlock(marker);
    const bool slot = index >= 0 && cfg::kBlocks[index].kind != cfg::BlockKind::Params;
    // The position is read before the import, because the import's check loads the module into the
    // player.
    const uint32_t position = xm::GetPosition();
    const Status status =
        Change(s, "import " + marker, slot ? cfg::PayloadOffset(cfg::kBlocks[index]) : 0, slot ? cfg::kBlocks[index].payloadSize : 0,
               [&](uint8_t* image) { return tool::ImportIntoImage(image, marker, file, s->document.opened); });
    // Only a refused module import resumes the old music. An accepted one restarts the music
    // through ApplyImageChange.
    if (!status.ok() && slot && cfg::kBlocks[index].kind == cfg::BlockKind::Module)
        ResumeMusicAfterCheck(&s->preview, position);
    return status;
}

Status SetText(Session* s, cfg::BlockId slot, const std::string& text, const std::string& source) {
    const cfg::BlockInfo& block = cfg::Block(slot);
    if (block.kind != cfg::BlockKind::Text) return Fail(Error::UnknownBlock, {}, std::string(block.marker) + " is not a text slot");
    return ChangeBlock(s, std::string("text ") + block.marker, slot, [&](uint8_t* image) {
        return tool::PutSlot(image, int(slot), std::vector<uint8_t>(text.begin(), text.end()), source);
    });
}

Status ExtractSlot(Session* s, const std::string& marker, const std::string& file) {
    return tool::ExtractFromImage(s->document.image(), marker, file, s->document.opened);
}

Status UndoEdit(Session* s) {
    Touched touched;
    if (!Undo(&s->document, &touched)) return Fail(Error::Usage, {}, "nothing to undo");
    ApplyImageChange(&s->preview, touched);
    return {};
}

Status RedoEdit(Session* s) {
    Touched touched;
    if (!Redo(&s->document, &touched)) return Fail(Error::Usage, {}, "nothing to redo");
    ApplyImageChange(&s->preview, touched);
    return {};
}

Status SaveIntro(Session* s, const std::string& out, const std::string& base, std::string* where) {
    Document* d = &s->document;
    // An empty out saves over the opened file; a document opened from a folder is exported back to
    // that folder.
    const std::string to = out.empty() ? d->opened : out;
    // The destination is reported before saving, so it is known even when the save fails.
    if (where) *where = to;
    return out.empty() && d->fromFolder ? ExportFolder(d, to) : SaveExecutable(d, to, base);
}

Status ExportIntro(Session* s, const std::string& folder) { return ExportFolder(&s->document, folder); }

Status SaveWebPage(Session* s, const std::string& folder) {
    return tool::WriteWebPageOfImage(s->document.image(), folder, tool::DefaultWebFolder());
}

Status BeginCapture(Session* s, const std::string& out, double seconds, CaptureJob* job) {
    return StartCapture(s->document, out, seconds, s->preview.seed, job);
}

Status Capture(Session* s, const std::string& out, double seconds, std::vector<std::string>* warnings) {
    CaptureJob job;
    if (Status status = BeginCapture(s, out, seconds, &job); !status.ok()) return status;
    while (PollCapture(&job)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const Status status = FinishCapture(&job);
    *warnings = CaptureWarnings(job);
    return status;
}

Status Restart(Session* s) {
    RestartPreview(&s->preview);
    return {};
}

Status SetSeed(Session* s, uint32_t seed) {
    s->preview.seed = seed;
    // A new seed restarts the preview, so every effect starts again from frame 0 with it.
    return Restart(s);
}

Status Advance(Session* s, int frames) {
    // force draws every frame regardless of pause or pacing, so frames of 0 or less draws nothing.
    for (int i = 0; i < frames; ++i) AdvancePreview(&s->preview, true);
    return {};
}

Status Screenshot(Session* s, const std::string& file) {
    std::vector<uint8_t> rgb;
    ReadPreviewFrame(s->preview, &rgb);
    std::string error;
    std::vector<uint8_t> png;
    if (!tool::EncodePng(800, 600, rgb, &png, &error)) return Fail(Error::CannotWrite, file, error);
    return tool::WriteOutput(file, png);
}

Status Pause(Session* s, bool paused) {
    SetPaused(&s->preview, paused);
    return {};
}

Status JumpToOrder(Session*, int order) {
    // The order is clamped to 0..255 before it is narrowed to 16 bits.
    xm::JumpToOrder(uint16_t(std::clamp(order, 0, 255)));
    return {};
}

Status SetVolume(Session*, int volume, bool muted) {
    // Muting sends 0; otherwise the volume is clamped to 0..25.
    xm::SetMasterVolume(muted ? 0 : uint32_t(std::clamp(volume, 0, 25)));
    return {};
}

}  // namespace studio
