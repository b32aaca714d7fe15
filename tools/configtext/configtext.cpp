// TOML <-> configuration image.
#include "tools/configtext/configtext.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <toml++/toml.h>

#include "config/layout.h"
#include "formats/bmp_header.h"
#include "formats/little_endian.h"
#include "formats/xm_header.h"
#include "tools/common/files.h"
#include "tools/common/ranges.h"

namespace cfgtext {

namespace fs = std::filesystem;

namespace {

using tool::Error;
using tool::Fail;
using tool::WarnOutOfRange;

// Text slots hold the text and its NUL.
uint32_t SlotCapacity(const cfg::BlockInfo& block) {
    // One byte of a Text slot is kept back so a zero byte can follow the text; other kinds use the
    // whole payload.
    return block.kind == cfg::BlockKind::Text ? block.payloadSize - 1 : block.payloadSize;
}

// An integer field: a decimal TOML integer in the 32-bit range, or a hex one
// (0x...) of at most 32 bits, taken as the field's bits. Octal and binary
// TOML integers are refused, as `set` refuses them.
Status IntValue(const toml::node& node, const std::string& where, const std::string& name, int32_t* out) {
    // A float, string, table or any other non-integer node is refused here.
    const toml::value<int64_t>* integer = node.as_integer();
    if (!integer) return Fail(Error::WrongType, where, name + " must be an integer");
    int64_t value = integer->get();
    // The base is a two-bit code in the flags, not a set of bits.
    const auto base = integer->flags() & (toml::value_flags::format_as_binary | toml::value_flags::format_as_octal |
                                          toml::value_flags::format_as_hexadecimal);
    if (base == toml::value_flags::format_as_octal || base == toml::value_flags::format_as_binary)
        return Fail(Error::WrongType, where, name + " must be a decimal or 0x integer");
    // A hex literal gives the raw bit pattern, so 0xFFFFFFFF is accepted and stored as -1, while a
    // decimal literal must already fit int32.
    if (base == toml::value_flags::format_as_hexadecimal) {
        if (value < 0 || value > int64_t(UINT32_MAX)) return Fail(Error::WrongType, where, name + " is more than 32 bits");
        *out = int32_t(uint32_t(value));
        return {};
    }
    if (value < INT32_MIN || value > INT32_MAX) return Fail(Error::WrongType, where, name + " is out of the 32-bit range");
    *out = int32_t(value);
    return {};
}

// A float field: a finite number, or `{ bits = 0x7FC00000 }` for exact bits
// (non-finite values among them).
Status FloatValue(const toml::node& node, const std::string& where, const std::string& name, uint32_t* bits) {
    // The table form lets any 32-bit pattern through, NaN and infinities included, but only with
    // exactly the one key bits; a float, a negative number or a second key is refused.
    if (const toml::table* table = node.as_table()) {
        const toml::node* raw = table->get("bits");
        const toml::value<int64_t>* integer = raw ? raw->as_integer() : nullptr;
        if (table->size() != 1 || !integer || integer->get() < 0 || integer->get() > int64_t(UINT32_MAX))
            return Fail(Error::WrongType, where, name + " takes a number or { bits = 0x... } of 32 bits");
        *bits = uint32_t(integer->get());
        return {};
    }
    std::optional<double> value;
    // Floats are taken as they are and integers are converted by the next branch, so 3 and 3.0 are
    // both accepted.
    if (auto f = node.value_exact<double>()) value = *f;
    else if (const toml::value<int64_t>* i = node.as_integer()) value = double(i->get());
    if (!value) return Fail(Error::WrongType, where, name + " must be a number");
    // Narrowing to float can overflow: 1e39 is finite as a double but becomes infinity as a float,
    // so it is refused below along with TOML's inf and nan.
    float f = float(*value);
    if (!std::isfinite(f))
        return Fail(Error::WrongType, where, name + " must be a finite single-precision number (or { bits = 0x... })");
    // The float's bytes are copied unchanged, so the stored word carries exactly its IEEE bits.
    std::memcpy(bits, &f, 4);
    return {};
}

// Fills a Params block's payload from its table. Field n occupies the four bytes at payload + 4 *
// (n - 1). Keys may come in any order, and unnamed fields keep the zeros BuildImage put there. The
// first unknown key or bad value stops the fill.
Status FillParams(const cfg::BlockInfo& block, const toml::table& table, const std::string& where, uint8_t* payload) {
    for (auto&& [key, node] : table) {
        int number = cfg::FindField(block, key.str());
        if (number == 0) return Fail(Error::UnknownField, where, std::string(block.marker) + "." + std::string(key.str()));
        const cfg::FieldInfo& field = block.fields[number - 1];
        uint8_t* at = payload + 4 * (number - 1);
        std::string name = std::string(block.marker) + "." + field.name;
        if (field.type == cfg::FieldType::Int) {
            int32_t value = 0;
            if (Status s = IntValue(node, where, name, &value); !s.ok()) return s;
            cfg::StoreInt(at, value);
        } else {
            uint32_t bits = 0;
            if (Status s = FloatValue(node, where, name, &bits); !s.ok()) return s;
            // Float bits go through the same integer store as Int fields, so both kinds end up as
            // one four-byte word.
            cfg::StoreInt(at, int32_t(bits));
        }
    }
    return {};
}

// Fills a file slot from a file named relative to base. Only the keys file and raw are allowed,
// each with its own type. Setting raw = true lets the file take the whole payload and skips the
// text rules.
Status FillSlot(const cfg::BlockInfo& block, const toml::table& table, const fs::path& base, const std::string& where,
                uint8_t* payload) {
    for (auto&& [key, node] : table)
        if (key.str() != "file" && key.str() != "raw")
            return Fail(Error::UnknownField, where,
                        std::string(block.marker) + "." + std::string(key.str()) + " (a slot has 'file' and 'raw')");
    if (table.contains("file") && !table["file"].is_string())
        return Fail(Error::WrongType, where, std::string(block.marker) + ".file must be a string");
    if (table.contains("raw") && !table["raw"].is_boolean())
        return Fail(Error::WrongType, where, std::string(block.marker) + ".raw must be true or false");
    auto file = table["file"].value<std::string>();
    bool raw = table["raw"].value_or(false);
    if (!file || file->empty()) return {};   // an empty slot stays zero-filled
    fs::path path = base / *file;
    // For example, a 256-byte Text slot takes 255 bytes of text, or 256 with raw.
    uint32_t capacity = raw ? block.payloadSize : SlotCapacity(block);
    std::vector<uint8_t> bytes;
    // ReadInput gets the capacity as its limit. A file over it comes back as TooLarge, and its
    // detail is rewritten with the slot's sizes.
    if (Status s = tool::ReadInput(path.string(), capacity, &bytes); !s.ok()) {
        if (s.error == Error::TooLarge) {
            std::string need = block.kind == cfg::BlockKind::Text && !raw ? " (a text needs room for its NUL)" : "";
            s.detail = "more than the " + std::to_string(capacity) + " bytes that fit slot " + block.marker + " of " +
                       std::to_string(block.payloadSize) + " bytes" + need;
        }
        return s;
    }
    // A NUL inside a text would end the text where SlotContent reads it, and the slot would then
    // export as raw, so such a file is refused unless raw is set.
    if (!raw && block.kind == cfg::BlockKind::Text && std::memchr(bytes.data(), 0, bytes.size()))
        return Fail(Error::BadContent, path.string(), "a text for slot " + std::string(block.marker) + " must not contain NUL bytes");
    // Bytes past the file's length stay zero, which gives a text its terminating NUL.
    if (!bytes.empty()) std::memcpy(payload, bytes.data(), bytes.size());
    return {};
}

}  // namespace

// Tries 1 to 12 fixed decimals and keeps the first text that strtof reads back to the same float,
// so 2.5f prints as 2.5 and 0.1f as 0.1. Outside 1e-4 to 1e15, or when 12 decimals are not enough,
// it tries 1 to 9 significant digits in exponent form.
std::string FormatFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    float magnitude = std::fabs(value);
    // Plain decimals where they are short ("430.0", "2.5", "0.1"), else the
    // shortest exponent form that reads back to the same float.
    if (magnitude == 0.0f || (magnitude >= 1e-4f && magnitude < 1e15f)) {
        // Starting at one decimal keeps the text a TOML float, so 430 prints as 430.0.
        for (int decimals = 1; decimals <= 12; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
            if (std::strtof(buffer, nullptr) == value) return buffer;
        }
    }
    // Nine significant digits always read back to the same float, so this loop ends by then.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    std::string text = buffer;
    size_t e = text.find('e');
    // A one-digit exponent form such as 1e+20 has no point, so it becomes 1.0e+20, which TOML
    // reads as a float.
    if (text.find('.') == std::string::npos && e != std::string::npos) text.insert(e, ".0");
    return text;
}

// Gives the float's bits as eight uppercase hex digits, the form FloatValue accepts in { bits =
// ... }; for example, 1.0f gives 0x3F800000.
std::string FloatBitsText(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", bits);
    return text;
}

// Reads the TOML within kTomlLimit. It first checks that every top-level key names a known block
// and is a table, before filling anything. It then walks the blocks in table order, writing each
// marker and filling the blocks that have a table. The first failing block stops the build.
Status BuildImage(const fs::path& tomlPath, std::vector<uint8_t>* image) {
    std::vector<uint8_t> source;
    if (Status s = tool::ReadInput(tomlPath.string(), kTomlLimit, &source); !s.ok()) return s;
    toml::parse_result parsed = toml::parse(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                            tomlPath.string());
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        // A parse error names the file and the line the parser reports.
        return Fail(Error::BadSyntax, tomlPath.string() + ":" + std::to_string(e.source().begin.line),
                    std::string(e.description()));
    }
    const toml::table& root = parsed.table();
    // The image starts as all zeros, so any field or slot the TOML leaves out reads as 0.
    image->assign(cfg::kImageBytes, 0);
    fs::path base = tomlPath.parent_path();
    for (auto&& [key, node] : root) {
        int index = cfg::FindBlock(key.str());
        if (index < 0) return Fail(Error::UnknownBlock, tomlPath.string(), "[" + std::string(key.str()) + "]");
        if (!node.is_table()) return Fail(Error::WrongType, tomlPath.string(), std::string(key.str()) + " must be a table");
    }
    for (const cfg::BlockInfo& block : cfg::kBlocks) {
        uint8_t* marker = image->data() + block.markerOffset;
        // Every block gets its seven-byte marker, whether or not the TOML has a table for it.
        std::memcpy(marker, block.marker, 7);
        uint8_t* payload = image->data() + cfg::PayloadOffset(block);
        const toml::table* table = root[block.marker].as_table();
        if (!table) continue;
        Status s = block.kind == cfg::BlockKind::Params ? FillParams(block, *table, tomlPath.string(), payload)
                                                        : FillSlot(block, *table, base, tomlPath.string(), payload);
        if (!s.ok()) return s;
    }
    // Range problems only warn; the build still succeeds.
    WarnOutOfRange(image->data(), tomlPath.string());
    return {};
}

namespace {

// Returns the length through the last non-zero byte, or 0 for all zeros.
size_t LastNonZero(const uint8_t* data, size_t size) {
    while (size > 0 && data[size - 1] == 0) --size;
    return size;
}

}  // namespace

// Computes the pixel offset plus the rows, each padded to four bytes. For example, 10 pixels at 24
// bits take (240 + 31) / 32 * 4 = 32 bytes per row, so 8 rows at offset 54 give 54 + 256 = 310.
size_t BitmapLength(const uint8_t* data, size_t size) {
    fmt::BmpHeader header;
    if (!fmt::ReadBmpHeader(data, size, &header)) return 0;
    uint64_t pixels = header.pixelOffset;
    // An info header smaller than kBmpInfoHeaderBytes, a non-positive width, a zero height or a
    // depth outside 1 to 32 gives 0, as does a total past the data.
    if (header.infoBytes < fmt::kBmpInfoHeaderBytes) return 0;
    int64_t width = header.width, height = header.height;
    uint32_t bitsPerPixel = header.bitsPerPixel;
    if (width <= 0 || height == 0 || bitsPerPixel == 0 || bitsPerPixel > 32) return 0;
    uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    // A negative height counts by its magnitude, and the 64-bit sums cannot wrap before the
    // comparison with size.
    uint64_t length = pixels + rowBytes * uint64_t(height < 0 ? -height : height);
    return length <= size ? size_t(length) : 0;
}

// Walks an XM module from its first pattern. Each pattern counts its header length plus its packed
// data. Each instrument counts its header and, when it has samples, their headers and data.
// Returns the offset after the last part, or 0 when a header or the end lies past size.
size_t ModuleLength(const uint8_t* data, size_t size) {
    fmt::XmHeader header;
    if (!fmt::ReadXmHeader(data, size, &header)) return 0;
    uint64_t at = fmt::XmFirstPatternOffset(header);
    uint32_t patterns = header.patterns, instruments = header.instruments & 0xFF;   // as the player counts them
    for (uint32_t p = 0; p < patterns; ++p) {
        if (at + 9 > size) return 0;
        uint64_t headerLength = fmt::LoadU32(data + at);
        uint32_t packed = fmt::LoadU16(data + at + 7);
        // A pattern header length under 9 is counted as 9, the bytes read here, so the walk always
        // advances.
        at += (headerLength >= 9 ? headerLength : 9) + packed;
    }
    for (uint32_t i = 0; i < instruments; ++i) {
        if (at + 29 > size) return 0;
        uint64_t headerSize = fmt::LoadU32(data + at);
        uint32_t samples = fmt::LoadU16(data + at + 27) & 0xFF;
        if (samples == 0) {
            // An instrument with no samples takes its header size, or 29 when that is 0.
            at += headerSize ? headerSize : 29;
            continue;
        }
        if (at + 33 > size) return 0;
        uint64_t sampleHeaderSize = fmt::LoadU32(data + at + 29);
        uint64_t headers = at + headerSize;
        uint64_t sampleData = 0;
        for (uint32_t k = 0; k < samples; ++k) {
            uint64_t h = headers + k * sampleHeaderSize;
            if (h + 18 > size) return 0;
            uint32_t length = fmt::LoadU32(data + h);
            // A sample whose byte 17 is 0xAD counts 16 bytes plus half its stated length, rounded
            // up; for example, 1001 gives 16 + 501 = 517.
            if (data[h + 17] == 0xAD) length = 16 + (length + 1) / 2;
            sampleData += length;
        }
        // Sample data follows all of the instrument's sample headers.
        at = headers + samples * sampleHeaderSize + sampleData;
    }
    return at <= size ? size_t(at) : 0;
}

// Starts from the bytes through the last non-zero one, then lengthens or cuts that by slot kind to
// the content's own length, never past the payload.
std::vector<uint8_t> SlotContent(const uint8_t* image, int blockIndex, bool* raw) {
    const cfg::BlockInfo& block = cfg::kBlocks[blockIndex];
    const uint8_t* data = image + cfg::PayloadOffset(block);
    size_t size = block.payloadSize;
    size_t used = LastNonZero(data, size);
    size_t length = used;
    *raw = false;
    switch (block.kind) {
    case cfg::BlockKind::Text: {
        size_t text = 0;
        while (text < size && data[text] != 0) ++text;
        // In a 256-byte slot, "abc" then zeros gives text 3 and used 3, so it is plain with length
        // 3. "abc", NUL, "x" gives used 5 > 3, so it is raw with all 5 bytes. 256 non-NUL bytes
        // give text 256 > 255, so it is raw.
        if (used > text || text > SlotCapacity(block)) *raw = true;   // bytes after the NUL, or no NUL at all
        else length = text;
        break;
    }
    case cfg::BlockKind::Image:
        // The stated file size wins when it covers every used byte and fits the slot, then the
        // header length under the same test, else the used bytes. With fewer than six bytes used
        // or an unreadable header, any non-zero slot is exported raw.
        if (fmt::BmpHeader header; used >= 6 && fmt::ReadBmpHeader(data, size, &header)) {
            size_t stated = header.fileBytes, headers = BitmapLength(data, size);
            if (stated >= used && stated <= size) length = stated;
            else if (headers >= used && headers <= size) length = headers;
        } else if (used) {
            *raw = true;
        }
        break;
    case cfg::BlockKind::Module:
        if (used == 0) break;   // a slot of zeros is empty, not a 60-byte module
        // A module length shorter than the used bytes, including 0 for an unreadable module,
        // leaves the length at the used bytes.
        if (size_t module = ModuleLength(data, size); module >= used) length = module;
        break;
    case cfg::BlockKind::Params:
        break;
    }
    return std::vector<uint8_t>(data, data + length);
}

// Writes one TOML table per block in table order. A file slot names files[i], or "" when the
// vector is shorter, and adds raw = true when flagged. A Params block lists every field so that
// BuildImage reads back the same words.
std::string FormatToml(const uint8_t* image, const std::vector<std::string>& files, const std::vector<bool>& raw) {
    std::string out =
        "# Default configuration of the intro: every parameter field by block marker\n"
        "# and field name, and the file that fills each slot (relative to this folder).\n"
        "# The build turns this file into the configuration image that the program\n"
        "# embeds; introtool exports and rebuilds intros in the same form.\n";
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        out += "\n[" + std::string(block.marker) + "]\n";
        if (block.kind != cfg::BlockKind::Params) {
            out += "file = \"" + (i < files.size() ? files[i] : std::string()) + "\"\n";
            if (i < raw.size() && raw[i]) out += "raw = true\n";
            continue;
        }
        for (int f = 1; f <= block.fieldCount; ++f) {
            const uint8_t* at = image + cfg::FieldOffset(block, f);
            const cfg::FieldInfo& field = block.fields[f - 1];
            out += std::string(field.name) + " = ";
            // Ints print in decimal, which IntValue reads back within the int32 range; non-finite
            // floats print as a bits table that keeps NaN payloads and signs.
            if (field.type == cfg::FieldType::Int) out += std::to_string(cfg::LoadInt(at));
            else if (float f = cfg::LoadFloat(at); std::isfinite(f)) out += FormatFloat(f);
            else out += "{ bits = " + FloatBitsText(f) + " }";   // nan and inf, payload and sign kept
            out += "\n";
        }
    }
    return out;
}

// Creates the folder and writes each non-empty file slot under its block's file name, or
// MARKER.slot when the content is raw. It ends with config.toml naming those files.
Status ExportImage(const uint8_t* image, const fs::path& folder) {
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) return Fail(Error::CannotWrite, folder.string(), "cannot create the folder (" + code.message() + ")");
    std::vector<std::string> files(cfg::kBlockCount);
    std::vector<bool> raw(cfg::kBlockCount, false);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        if (block.kind == cfg::BlockKind::Params) continue;
        bool isRaw = false;
        std::vector<uint8_t> content = SlotContent(image, int(i), &isRaw);
        // An empty slot gets no file, and its empty name makes BuildImage leave the slot zero.
        if (content.empty()) continue;
        files[i] = isRaw ? std::string(block.marker) + ".slot" : block.file;
        raw[i] = isRaw;
        // The first failed write stops the export; files already written stay.
        if (Status s = tool::WriteOutput((folder / files[i]).string(), content.data(), content.size()); !s.ok()) return s;
    }
    std::string toml = FormatToml(image, files, raw);
    return tool::WriteOutput((folder / "config.toml").string(), toml.data(), toml.size());
}

}  // namespace cfgtext
