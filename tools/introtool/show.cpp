// `introtool show`: every block and field of an intro's configuration, and a
// summary of each slot.
#include <cmath>
#include <cstdio>

#include "config/settings.h"
#include "driver/effect_table.h"
#include "tools/configtext/configtext.h"
#include "tools/introtool/commands.h"
#include "tools/introtool/intro_file.h"
#include "tools/introtool/slot_check.h"

namespace tool {

namespace {

// A field's value as text; a non-finite float shows its bits, in the form
// `set` takes back ("nan bits:0x7FC00000").
std::string FieldValue(const uint8_t* image, const cfg::BlockInfo& block, int number) {
    // Field numbers start at 1, as the fields[number - 1] lookup shows; the value is read in place
    // from the image at that field's offset.
    const uint8_t* at = image + cfg::FieldOffset(block, number);
    if (block.fields[number - 1].type == cfg::FieldType::Int) return std::to_string(cfg::LoadInt(at));
    float value = cfg::LoadFloat(at);
    // A NaN or infinity prints both its usual float text and its exact bits, so different NaN
    // payloads do not collapse into one text.
    if (!std::isfinite(value)) return cfgtext::FormatFloat(value) + " bits:" + cfgtext::FloatBitsText(value);
    return cfgtext::FormatFloat(value);
}

// The same in JSON, which has no nan or infinity: null and the bits.
std::string FieldJson(const uint8_t* image, const cfg::BlockInfo& block, int number) {
    const uint8_t* at = image + cfg::FieldOffset(block, number);
    if (block.fields[number - 1].type == cfg::FieldType::Int) return std::to_string(cfg::LoadInt(at));
    float value = cfg::LoadFloat(at);
    // This returns a fragment, not a single JSON value. PrintJson places it right after "value":
    // inside an object, so it becomes `"value": null, "bits": "..."` with a second key.
    if (!std::isfinite(value)) return "null, \"bits\": \"" + cfgtext::FloatBitsText(value) + "\"";
    return cfgtext::FormatFloat(value);
}

// For the field that selects a block's variant: the variant's name, or
// "no variant" for a mode that draws nothing; empty for every other field.
std::string VariantName(const uint8_t* image, const cfg::BlockInfo& block, int number) {
    // Only a block that has an effect entry, and only the field the block names as its variant
    // selector, gets a name; any other field returns empty, and the printers then leave the
    // variant out.
    const drv::EffectEntry* effect = drv::FindEffect(cfg::IdOf(block));
    if (!effect || cfg::VariantField(block) != number) return {};
    // The field's integer picks the mode; a value with no mode in the effect's table gives "no
    // variant" rather than an error.
    const fx::ModeInfo* mode = drv::FindMode(*effect, cfg::LoadInt(image + cfg::FieldOffset(block, number)));
    return mode ? mode->name : "no variant";
}

// These labels are used in the text listing; the empty return after the switch covers a value
// outside the four kinds.
const char* KindName(cfg::BlockKind kind) {
    switch (kind) {
    case cfg::BlockKind::Params: return "fields";
    case cfg::BlockKind::Image: return "image slot";
    case cfg::BlockKind::Text: return "text slot";
    case cfg::BlockKind::Module: return "module slot";
    }
    return "";
}

void PrintText(const IntroFile& intro) {
    std::printf("%s: configuration image at file offset %zu\n", intro.path.c_str(), intro.imageOffset);
    // Blocks are shown in table order, numbered from 1; non-field blocks print their slot summary
    // and warnings and skip the field loop.
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        std::printf("\n%-8s block %2u, offset %7u, %s of %u bytes\n", block.marker, i + 1, block.markerOffset,
                    KindName(block.kind), block.payloadSize);
        if (block.kind != cfg::BlockKind::Params) {
            SlotSummary summary = SummariseSlot(intro.image(), int(i));
            std::printf("  %s\n", summary.text.c_str());
            for (const std::string& warning : summary.warnings) std::printf("  warning: %s\n", warning.c_str());
            continue;
        }
        for (int f = 1; f <= block.fieldCount; ++f) {
            const cfg::FieldInfo& field = block.fields[f - 1];
            const std::string variant = VariantName(intro.image(), block, f);
            // Fields past block.readCount are marked as never read; a variant name, when there is
            // one, follows after three spaces.
            std::printf("  %2d %-10s %-5s %s%s%s%s\n", f, field.name, field.type == cfg::FieldType::Int ? "int" : "float",
                        FieldValue(intro.image(), block, f).c_str(), f > block.readCount ? "   (never read)" : "",
                        variant.empty() ? "" : "   ", variant.c_str());
        }
    }
}

void PrintJson(const IntroFile& intro) {
    // The JSON is written by hand; the path, variant names and summaries pass through JsonString,
    // while markers and field names are printed without escaping.
    std::printf("{\n  \"file\": %s,\n  \"imageOffset\": %zu,\n  \"blocks\": [\n", JsonString(intro.path).c_str(),
                intro.imageOffset);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        std::printf("    {\"marker\": \"%s\", \"block\": %u, \"offset\": %u, \"size\": %u", block.marker, i + 1,
                    block.markerOffset, block.payloadSize);
        if (block.kind == cfg::BlockKind::Params) {
            std::printf(", \"fields\": [");
            for (int f = 1; f <= block.fieldCount; ++f) {
                const cfg::FieldInfo& field = block.fields[f - 1];
                const std::string variant = VariantName(intro.image(), block, f);
                // A comma goes before every field after the first, so the array never ends in a
                // comma; the "variant" key is added only for the selector field.
                std::printf("%s\n      {\"field\": %d, \"name\": \"%s\", \"type\": \"%s\", \"value\": %s%s%s}",
                            f > 1 ? "," : "", f, field.name, field.type == cfg::FieldType::Int ? "int" : "float",
                            FieldJson(intro.image(), block, f).c_str(), variant.empty() ? "" : ", \"variant\": ",
                            variant.empty() ? "" : JsonString(variant).c_str());
            }
            std::printf("]}");
        } else {
            SlotSummary summary = SummariseSlot(intro.image(), int(i));
            std::printf(", \"slot\": {\"kind\": \"%s\", \"summary\": %s", summary.kind.c_str(),
                        JsonString(summary.text).c_str());
            // Slot keys from the summary are inserted as finished JSON values, so each value has
            // to be valid JSON text, as the summary functions make it.
            for (const auto& [key, value] : summary.json) std::printf(", \"%s\": %s", key.c_str(), value.c_str());
            std::printf("}}");
        }
        // A comma follows every block but the last.
        std::printf("%s\n", i + 1 < cfg::kBlockCount ? "," : "");
    }
    std::printf("  ]\n}\n");
}

}  // namespace

// A load failure is returned before anything is printed; after that, printing cannot fail.
Status ShowIntro(const std::string& path, bool json) {
    IntroFile intro;
    if (Status s = LoadIntro(path, &intro); !s.ok()) return s;
    if (json) PrintJson(intro);
    else PrintText(intro);
    return {};
}

}  // namespace tool
