// Changing an intro: fields (set), slots (import, extract), and the round
// trip through an editable folder (export, build).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/settings.h"
#include "tools/configtext/configtext.h"
#include "tools/common/numbers.h"
#include "tools/common/ranges.h"
#include "tools/introtool/commands.h"
#include "tools/introtool/edits.h"
#include "tools/introtool/intro_file.h"
#include "tools/introtool/slot_check.h"

namespace tool {

namespace fs = std::filesystem;

// "MARKER.FIELD=VALUE", FIELD a name or a number from 1.
Status ApplyAssignment(const std::string& text, uint8_t* image, const std::string& file) {
    // Splits at the first '.' and the first '=': "BLK.3=1.5" gives marker "BLK", field "3" and
    // value "1.5"; a dot inside the value is fine, but an '=' before the first dot is refused.
    size_t dot = text.find('.'), equals = text.find('=');
    if (dot == std::string::npos || equals == std::string::npos || equals < dot)
        return Fail(Error::Usage, file, "expected MARKER.FIELD=VALUE, got '" + text + "'");
    std::string marker = text.substr(0, dot), fieldName = text.substr(dot + 1, equals - dot - 1);
    std::string value = text.substr(equals + 1);
    int index = cfg::FindBlock(marker);
    if (index < 0) return Fail(Error::UnknownBlock, file, marker);
    const cfg::BlockInfo& block = cfg::kBlocks[index];
    // Only parameter blocks have fields; slots are filled through ImportIntoImage instead.
    if (block.kind != cfg::BlockKind::Params)
        return Fail(Error::UnknownField, file, marker + " is a slot; use import");
    int number = cfg::FindField(block, fieldName);
    // A name that matches no field may be a field number: only plain digits are tried, so "0x2" or
    // "+2" do not count, and it must lie in 1 ... fieldCount; "3" selects fields[2].
    if (int32_t n = 0; number == 0 && !fieldName.empty() && fieldName.find_first_not_of("0123456789") == std::string::npos &&
                       ParseInt32(fieldName, &n) && n >= 1 && n <= block.fieldCount)
        number = int(n);
    if (number == 0) return Fail(Error::UnknownField, file, marker + "." + fieldName);
    const cfg::FieldInfo& field = block.fields[number - 1];
    uint8_t* at = image + cfg::FieldOffset(block, number);
    std::string name = marker + "." + field.name;
    // Every refusal returns before a store, so a refused value leaves the image as it was.
    if (field.type == cfg::FieldType::Int) {
        int32_t n = 0;
        if (!ParseInt32(value, &n))
            return Fail(Error::WrongType, file, name + " takes a 32-bit decimal integer or 0x and up to 8 hex digits, not '" + value + "'");
        cfg::StoreInt(at, n);
    } else {
        float f = 0;
        uint32_t bits = 0;
        // The bits form is tried first and stores the 32 bits exactly as given, so a float field
        // can take any bit pattern; otherwise a finite decimal is stored as a float.
        if (ParseFloatBits(value, &bits)) {
            cfg::StoreInt(at, int32_t(bits));
        } else if (ParseFloat32(value, &f)) {
            cfg::StoreFloat(at, f);
        } else {
            return Fail(Error::WrongType, file, name + " takes a finite decimal number or bits:0x..., not '" + value + "'");
        }
    }
    // An out-of-range value stays stored; this only prints a warning.
    WarnFieldOutOfRange(image, index, number, file);
    return {};
}

Status SetFields(const std::string& introPath, const std::vector<std::string>& assignments, const std::string& out) {
    IntroFile intro;
    if (Status s = LoadIntro(introPath, &intro); !s.ok()) return s;
    // Assignments apply in order to the in-memory copy, so a later one to the same field wins; the
    // first refusal returns before anything is written.
    for (const std::string& assignment : assignments)
        if (Status s = ApplyAssignment(assignment, intro.image(), introPath); !s.ok()) return s;
    return WriteOutput(out, intro.bytes, introPath);
}

Status ImportSlot(const std::string& introPath, const std::string& marker, const std::string& file,
                  const std::string& out) {
    IntroFile intro;
    if (Status s = LoadIntro(introPath, &intro); !s.ok()) return s;
    if (Status s = ImportIntoImage(intro.image(), marker, file, introPath); !s.ok()) return s;
    return WriteOutput(out, intro.bytes, introPath);
}

Status ImportIntoImage(uint8_t* image, const std::string& marker, const std::string& file, const std::string& introPath) {
    int index = cfg::FindBlock(marker);
    if (index < 0) return Fail(Error::UnknownBlock, introPath, marker);
    const cfg::BlockInfo& block = cfg::kBlocks[index];
    if (block.kind == cfg::BlockKind::Params) return Fail(Error::UnknownBlock, introPath, marker + " is not a slot; use set");
    // Read at most what the slot holds plus one byte.
    const uint32_t capacity = block.kind == cfg::BlockKind::Text ? block.payloadSize - 1 : block.payloadSize;
    std::vector<uint8_t> bytes;
    if (Status s = ReadInput(file, capacity, &bytes); !s.ok()) {
        // ReadInput's own detail is replaced by one naming the capacity; a 256-byte text slot, for
        // example, takes at most 255 bytes.
        if (s.error == Error::TooLarge)
            s.detail = "more than the " + std::to_string(capacity) + " bytes that fit slot " + marker +
                       (block.kind == cfg::BlockKind::Text ? " (a text needs room for its NUL)" : "");
        return s;
    }
    return PutSlot(image, index, bytes, file);
}

Status PutSlot(uint8_t* image, int index, const std::vector<uint8_t>& bytes, const std::string& file) {
    // The check runs before the slot is touched, so refused content leaves it as it was.
    if (Status s = CheckSlotContent(image, index, bytes, file); !s.ok()) return s;
    const cfg::BlockInfo& block = cfg::kBlocks[index];
    uint8_t* payload = image + cfg::PayloadOffset(block);
    // Clearing the whole payload first leaves no bytes of longer earlier content behind and ends a
    // text with NULs; empty input leaves the slot all zero.
    std::memset(payload, 0, block.payloadSize);
    if (!bytes.empty()) std::memcpy(payload, bytes.data(), bytes.size());
    return {};
}

Status ExtractSlot(const std::string& introPath, const std::string& marker, const std::string& file) {
    IntroFile intro;
    if (Status s = LoadIntro(introPath, &intro); !s.ok()) return s;
    return ExtractFromImage(intro.image(), marker, file, introPath);
}

Status ExtractFromImage(const uint8_t* image, const std::string& marker, const std::string& file, const std::string& introPath) {
    int index = cfg::FindBlock(marker);
    if (index < 0) return Fail(Error::UnknownBlock, introPath, marker);
    if (cfg::kBlocks[index].kind == cfg::BlockKind::Params)
        return Fail(Error::UnknownBlock, introPath, marker + " is not a slot");
    bool raw = false;
    std::vector<uint8_t> content = cfgtext::SlotContent(image, index, &raw);
    // Content that holds more than a plain file is still written, byte for byte, after the
    // warning.
    if (raw) Warn(introPath, marker + " holds more than a plain file; writing its bytes as they are");
    return WriteOutput(file, content);
}

Status ExportIntro(const std::string& introPath, const std::string& folder) {
    IntroFile intro;
    if (Status s = LoadIntro(introPath, &intro); !s.ok()) return s;
    return cfgtext::ExportImage(intro.image(), folder);
}

Status BuildIntro(const std::string& folder, const std::string& out, const std::string& basePath) {
    IntroFile base;
    // The base intro is loaded first and supplies every byte outside the configuration image; its
    // image is then overwritten with as many bytes as BuildImage produced.
    if (Status s = LoadIntro(basePath, &base); !s.ok()) return s;
    std::vector<uint8_t> image;
    if (Status s = ImageFromFolder(folder, &image); !s.ok()) return s;
    std::memcpy(base.image(), image.data(), image.size());
    return WriteOutput(out, base.bytes, basePath);
}

Status ImageFromFolder(const std::string& folder, std::vector<uint8_t>* imageOut) {
    fs::path toml = fs::path(folder) / "config.toml";
    std::error_code code;
    // The error_code overload keeps a missing or unreadable path from throwing; both count as no
    // config.toml.
    if (!fs::is_regular_file(toml, code)) return Fail(Error::BadFolder, folder, "no config.toml in it");
    std::vector<uint8_t>& image = *imageOut;
    if (Status s = cfgtext::BuildImage(toml, &image); !s.ok()) return s;
    // The same checks as import, for every filled slot.
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        if (cfg::kBlocks[i].kind == cfg::BlockKind::Params) continue;
        bool raw = false;
        std::vector<uint8_t> content = cfgtext::SlotContent(image.data(), int(i), &raw);
        // Empty slots and slots holding more than a plain file are not checked; a failure names
        // the place as the config.toml path followed by "[MARKER]".
        if (content.empty() || raw) continue;
        if (Status s = CheckSlotContent(image.data(), int(i), content, toml.string() + " [" + cfg::kBlocks[i].marker + "]");
            !s.ok())
            return s;
    }
    return {};
}

}  // namespace tool
