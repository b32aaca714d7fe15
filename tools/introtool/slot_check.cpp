/*
 * Checks and summarises the content of an intro's text, bitmap and module slots. CheckSlotContent
 * judges bytes before they go into a slot: it fails on content that is too large or that the intro
 * cannot load, and it only warns about content that loads but will look or sound different.
 * SummariseSlot describes what a slot already holds as a line of text, warnings and JSON key/value
 * pairs, which `show` prints. Text checks read font settings from the image, so they depend on the
 * image they are given. Module checks and summaries start the player's renderer and stop it before
 * they return.
 */
#include "tools/introtool/slot_check.h"

#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "formats/bmp_header.h"
#include "formats/xm_header.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "player/player.h"
#include "tools/configtext/configtext.h"
#include "tools/musiccheck/music_check.h"

namespace tool {

namespace {

// True only for positive values with a single bit set, e.g. 256 & 255 == 0; the n > 0 test stops 0
// from passing.
bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Glyph codes a font of the image has: [32, last], or none (last < 32).
int32_t LastGlyphCode(const uint8_t* image, int32_t font) {
    // Any font number outside 0 to 2, a font that is off, or an unknown layout returns 0, which
    // makes the range [32, 0] empty, so every byte lacks a glyph.
    if (font < 0 || font > 2) return 0;
    const cfg::BlockInfo& fonts = cfg::Block(cfg::BlockId::Fonts);
    int32_t on = cfg::LoadInt(image + cfg::FieldOffset(fonts, cfg::FontOnField(font)));
    int32_t layout = cfg::LoadInt(image + cfg::FieldOffset(fonts, cfg::FontLayoutField(font)));
    if (on == 0) return 0;
    // The last glyph code depends only on the layout; e.g. a layout-1 font covers codes 32 to 91.
    if (layout == 1 || layout == 2) return 91;
    if (layout == 3) return 111;
    return 0;
}

// The font a text slot is drawn with: its scroller's font field.
int32_t FontOfText(const uint8_t* image, cfg::BlockId text) {
    // The font number is not range-checked here; LastGlyphCode handles numbers out of range.
    const cfg::BlockInfo& owner = cfg::Block(cfg::TextOwner(text));
    return cfg::LoadInt(image + cfg::FieldOffset(owner, cfg::FontField(owner)));
}

}  // namespace

// Each distinct byte outside the font's glyph range is listed once, in the order it first appears,
// e.g. "aab" with last 91 gives "a b".
std::vector<std::string> TextWarnings(const uint8_t* image, cfg::BlockId text, const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    int32_t font = FontOfText(image, text);
    int32_t last = LastGlyphCode(image, font);
    std::string missing;
    bool seen[256] = {};
    for (uint8_t c : bytes) {
        if ((c >= 32 && c <= last) || seen[c]) continue;
        seen[c] = true;
        if (c >= 32 && c < 127) missing += std::string(missing.empty() ? "" : " ") + char(c);
        else {
            char code[8];
            // A byte that is not printable ASCII shows as hex, such as 0x0A, with a leading space
            // unless it comes first.
            std::snprintf(code, sizeof code, "%s0x%02X", missing.empty() ? "" : " ", c);
            missing += code;
        }
    }
    if (!missing.empty())
        lines.push_back("font " + std::to_string(font) + " has no glyph for: " + missing + " (drawn as gaps)");
    // Only the first scroller's text gets this check; a lowercase 'x' anywhere in it triggers the
    // warning.
    if (text == cfg::BlockId::ScrollOneText && std::memchr(bytes.data(), 'x', bytes.size()))
        lines.push_back("a lowercase 'x' ends the scroller's text and starts it again");
    return lines;
}

namespace {

void CheckText(const uint8_t* image, cfg::BlockId text, const std::vector<uint8_t>& bytes, const std::string& file) {
    // Text problems never fail a write; they are only reported as warnings.
    for (const std::string& line : TextWarnings(image, text, bytes)) Warn(file, line);
}

Status CheckBitmap(const uint8_t* image, const cfg::BlockInfo& block, const std::vector<uint8_t>& bytes,
                   const std::string& file) {
    plat::DecodedImage decoded;
    // The intro's own decoder decides; a file it rejects is refused, while one it accepts can
    // still draw oddly and only warns.
    if (!plat::DecodeBitmap(bytes.data(), bytes.size(), &decoded))
        return Fail(Error::BadContent, file, "not an uncompressed 4-, 8- or 24-bit bitmap that the intro can decode");
    std::string size = std::to_string(decoded.width) + " x " + std::to_string(decoded.height);
    const int font = cfg::FontOfSheet(cfg::IdOf(block));
    if (font >= 0) {
        const cfg::BlockInfo& fonts = cfg::Block(cfg::BlockId::Fonts);
        int32_t layout = cfg::LoadInt(image + cfg::FieldOffset(fonts, cfg::FontLayoutField(font)));
        // Every layout needs a width of 320; the height is 192, 48 or 16 for layouts 1, 2 and 3.
        // Any other layout gives 0 and turns the check off, and larger sheets pass.
        const int32_t needW = 320, needH = layout == 1 ? 192 : layout == 2 ? 48 : layout == 3 ? 16 : 0;
        if (needH && (decoded.width < needW || decoded.height < needH))
            Warn(file, "a layout-" + std::to_string(layout) + " font sheet needs 320 x " + std::to_string(needH) +
                           " pixels; this one is " + size + " (missing cells stay transparent)");
    } else if (decoded.width != decoded.height || !IsPowerOfTwo(decoded.width)) {
        // Other images must be square with a power-of-two side: 256 x 256 passes, while 256 x 128
        // or 300 x 300 warn.
        Warn(file, std::string(block.marker) + " is drawn as a square power-of-two texture; this picture is " + size);
    }
    return {};
}

Status CheckModule(const std::vector<uint8_t>& bytes, const std::string& file) {
    // Only the load result is needed, so the module is stopped at once.
    uint32_t ok = xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY);
    xm::StopModule();
    std::vector<musiccheck::Finding> findings;
    // Findings are gathered even when loading fails, so the failure message can list the rules.
    musiccheck::CheckMusic(bytes.data(), bytes.size(), &findings);
    if (!ok) {
        std::string why = "not an XM module that the player loads";
        for (const musiccheck::Finding& f : findings) why += std::string("; ") + musiccheck::RuleText(f.rule);
        return Fail(Error::BadContent, file, why);
    }
    for (const std::string& line : MusicWarnings(findings)) Warn(file, line);
    return {};
}

}  // namespace

Status CheckSlotContent(const uint8_t* image, int blockIndex, const std::vector<uint8_t>& bytes, const std::string& file) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    if (block.kind == cfg::BlockKind::Text) {
        // A text slot keeps one byte for its NUL, so a 64-byte slot takes at most 63 characters.
        if (bytes.size() > block.payloadSize - 1)
            return Fail(Error::TooLarge, file,
                        std::to_string(bytes.size()) + " characters; slot " + block.marker + " holds at most " +
                            std::to_string(block.payloadSize - 1) + " and its NUL");
        // Text warnings run only after both the size check and the NUL check pass.
        if (std::memchr(bytes.data(), 0, bytes.size())) return Fail(Error::BadContent, file, "a text must not contain NUL bytes");
        CheckText(image, cfg::IdOf(block), bytes, file);
        return {};
    }
    // Other slots have no terminator and may be filled up to exactly payloadSize bytes.
    if (bytes.size() > block.payloadSize)
        return Fail(Error::TooLarge, file,
                    std::to_string(bytes.size()) + " bytes; slot " + block.marker + " holds " +
                        std::to_string(block.payloadSize));
    // Empty content passes with no format check; Params blocks also fall through to success.
    if (bytes.empty()) return {};
    if (block.kind == cfg::BlockKind::Image) return CheckBitmap(image, block, bytes, file);
    if (block.kind == cfg::BlockKind::Module) return CheckModule(bytes, file);
    return {};
}

// One line is written per finding, then a count line when there are any, e.g. two findings give
// three lines, the last starting "2 rules".
std::vector<std::string> MusicWarnings(const std::vector<musiccheck::Finding>& findings) {
    std::vector<std::string> lines;
    for (const musiccheck::Finding& f : findings) lines.push_back(musiccheck::FindingLine(f, kWarningPlaces));
    if (!lines.empty())
        lines.push_back(std::to_string(lines.size()) + " rule" + (lines.size() > 1 ? "s" : "") +
                        " of the intro's player make this module sound different than in a tracker (introtool check-music lists every place)");
    return lines;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else out += char(c);
    }
    return out + "\"";
}

namespace {

// Values are stored as finished JSON text, so string values must already be quoted.
void AddJson(SlotSummary* summary, const std::string& key, const std::string& value) {
    summary->json.emplace_back(key, value);
}

void SummariseBitmap(const uint8_t* data, uint32_t slotBytes, size_t contentBytes, SlotSummary* summary) {
    plat::DecodedImage decoded;
    // The decoder gets the whole slot, not just its content; a failure gives the kind "unknown"
    // rather than an error.
    if (!plat::DecodeBitmap(data, slotBytes, &decoded)) {
        summary->kind = "unknown";
        summary->text = std::to_string(contentBytes) + " bytes that are no bitmap the intro decodes";
        return;
    }
    fmt::BmpHeader header;
    fmt::ReadBmpHeader(data, slotBytes, &header);   // DecodeBitmap read it
    int depth = header.bitsPerPixel;
    uint32_t colours = header.coloursUsed;
    // A palette image whose header gives 0 colours is counted as using all 2^depth entries, e.g.
    // 16 for 4-bit.
    if (colours == 0 && depth <= 8) colours = 1u << depth;
    summary->kind = "bitmap";
    summary->text = "bitmap " + std::to_string(decoded.width) + " x " + std::to_string(decoded.height) + ", " +
                    std::to_string(depth) + "-bit" + (depth <= 8 ? ", " + std::to_string(colours) + " colours" : "") +
                    ", " + std::to_string(contentBytes) + " bytes";
    AddJson(summary, "width", std::to_string(decoded.width));
    AddJson(summary, "height", std::to_string(decoded.height));
    AddJson(summary, "bits", std::to_string(depth));
    AddJson(summary, "colours", std::to_string(colours));
    AddJson(summary, "bytes", std::to_string(contentBytes));
}

void SummariseText(const uint8_t* data, uint32_t slotBytes, SlotSummary* summary) {
    std::string text = cfg::ReadText({data, slotBytes});
    summary->kind = "text";
    // The line shows at most 60 characters and cuts longer text to 57 plus "..."; the JSON keeps
    // the whole text.
    std::string shown = text.size() > 60 ? text.substr(0, 57) + "..." : text;
    summary->text = "text " + JsonString(shown) + ", " + std::to_string(text.size()) + " characters";
    AddJson(summary, "text", JsonString(text));
    AddJson(summary, "length", std::to_string(text.size()));
}

// Seconds the song lasts played once through, without looping (a song that
// never ends: more than half an hour, *endless set). The module is started.
double PlayedSeconds(bool* endless) {
    static int16_t block16[2 * xm::kBlockFrames];
    uint64_t frames = 0;
    // The cut-off is half an hour at the audio rate. Frames are counted in whole blocks, so the
    // duration is a multiple of kBlockFrames frames.
    const uint64_t limit = uint64_t(plat::kAudioRate) * 1800;
    while (frames < limit && xm::RenderBlock(block16)) frames += xm::kBlockFrames;
    *endless = frames >= limit;
    return double(frames) / plat::kAudioRate;
}

void SummariseModule(const uint8_t* data, uint32_t slotBytes, size_t contentBytes, SlotSummary* summary) {
    // FLAG_NO_LOOP lets the song end, so PlayedSeconds measures a single pass.
    uint32_t ok = xm::StartRender(data, slotBytes, xm::FLAG_FROM_MEMORY | xm::FLAG_NO_LOOP);
    if (!ok) {
        xm::StopModule();
        summary->kind = "unknown";
        summary->text = std::to_string(contentBytes) + " bytes that the player does not load";
        return;
    }
    std::string title = xm::GetModuleTitle();
    bool endless = false;
    double seconds = PlayedSeconds(&endless);
    xm::StopModule();
    fmt::XmHeader header;
    fmt::ReadXmHeader(data, slotBytes, &header);
    // Channels and instruments are masked to their low byte, e.g. 0x0108 gives 8.
    int channels = header.channels & 0xFF, songLength = header.songLength, restart = header.restartPosition;
    int patterns = header.patterns, instruments = header.instruments & 0xFF;   // as the player counts them
    char line[256];
    std::snprintf(line, sizeof line, "module %s, %d channels, song length %d (restart %d), %d patterns, %d instruments, %s%d:%04.1f, %zu bytes",
                  JsonString(title).c_str(), channels, songLength, restart, patterns, instruments,
                  endless ? "more than " : "", int(seconds) / 60, seconds - 60.0 * (int(seconds) / 60), contentBytes);
    summary->kind = "module";
    summary->text = line;
    std::vector<musiccheck::Finding> findings;
    musiccheck::CheckMusic(data, slotBytes, &findings);
    summary->warnings = MusicWarnings(findings);
    std::string list = "[";
    for (const musiccheck::Finding& f : findings) list += (list.size() > 1 ? ", " : "") + musiccheck::FindingJson(f);
    AddJson(summary, "differencesFromTrackers", list + "]");
    AddJson(summary, "title", JsonString(title));
    AddJson(summary, "channels", std::to_string(channels));
    AddJson(summary, "songLength", std::to_string(songLength));
    AddJson(summary, "restartPosition", std::to_string(restart));
    AddJson(summary, "patterns", std::to_string(patterns));
    AddJson(summary, "instruments", std::to_string(instruments));
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f", seconds);
    AddJson(summary, "durationSeconds", duration);
    AddJson(summary, "bytes", std::to_string(contentBytes));
}

}  // namespace

SlotSummary SummariseSlot(const uint8_t* image, int blockIndex) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    const uint8_t* data = image + cfg::PayloadOffset(block);
    SlotSummary summary;
    bool raw = false;
    // Emptiness is judged on the extracted content, while the summarisers receive the whole
    // payload, plus the content size for byte counts.
    std::vector<uint8_t> content = cfgtext::SlotContent(image, blockIndex, &raw);
    if (content.empty()) {
        summary.kind = "empty";
        summary.text = "empty";
        return summary;
    }
    switch (block.kind) {
    case cfg::BlockKind::Image: SummariseBitmap(data, block.payloadSize, content.size(), &summary); break;
    case cfg::BlockKind::Text: SummariseText(data, block.payloadSize, &summary); break;
    case cfg::BlockKind::Module: SummariseModule(data, block.payloadSize, content.size(), &summary); break;
    // Params blocks have no slot, so their summary keeps its default values.
    case cfg::BlockKind::Params: break;
    }
    return summary;
}

}  // namespace tool
