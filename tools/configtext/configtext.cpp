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

#include "driver/config_layout.h"

namespace cfgtext {

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Text slots hold the text and its NUL.
uint32_t SlotCapacity(const cfg::BlockInfo& block) {
    return block.kind == cfg::BlockKind::Text ? block.payloadSize - 1 : block.payloadSize;
}

bool FillParams(const cfg::BlockInfo& block, const toml::table& table, const std::string& where, uint8_t* payload,
                std::string* error) {
    for (auto&& [key, node] : table) {
        int number = cfg::FindField(block, key.str());
        if (number == 0) return Fail(error, where + ": unknown field " + std::string(block.marker) + "." + std::string(key.str()));
        const cfg::FieldInfo& field = block.fields[number - 1];
        uint8_t* at = payload + 4 * (number - 1);
        std::string name = std::string(block.marker) + "." + field.name;
        if (field.type == cfg::FieldType::Int) {
            auto value = node.value_exact<int64_t>();
            if (!value) return Fail(error, where + ": " + name + " must be an integer");
            if (*value < INT32_MIN || *value > INT32_MAX) return Fail(error, where + ": " + name + " is out of the 32-bit range");
            cfg::StoreInt(at, int32_t(*value));
        } else {
            std::optional<double> value;
            if (auto f = node.value_exact<double>()) value = *f;
            else if (auto i = node.value_exact<int64_t>()) value = double(*i);
            if (!value) return Fail(error, where + ": " + name + " must be a number");
            cfg::StoreFloat(at, float(*value));
        }
    }
    return true;
}

bool FillSlot(const cfg::BlockInfo& block, const toml::table& table, const fs::path& base, const std::string& where,
              uint8_t* payload, std::string* error) {
    for (auto&& [key, node] : table)
        if (key.str() != "file" && key.str() != "raw")
            return Fail(error, where + ": unknown key " + std::string(block.marker) + "." + std::string(key.str()) +
                                   " (a slot has 'file' and 'raw')");
    if (table.contains("file") && !table["file"].is_string())
        return Fail(error, where + ": " + std::string(block.marker) + ".file must be a string");
    if (table.contains("raw") && !table["raw"].is_boolean())
        return Fail(error, where + ": " + std::string(block.marker) + ".raw must be true or false");
    auto file = table["file"].value<std::string>();
    bool raw = table["raw"].value_or(false);
    if (!file || file->empty()) return true;   // an empty slot stays zero-filled
    fs::path path = base / *file;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes, error)) return false;
    if (raw) {
        // Slot bytes as they were, for contents that are not plain files.
        if (bytes.size() > block.payloadSize)
            return Fail(error, path.string() + ": " + std::to_string(bytes.size()) + " bytes do not fit slot " +
                                   block.marker + " of " + std::to_string(block.payloadSize) + " bytes");
        if (!bytes.empty()) std::memcpy(payload, bytes.data(), bytes.size());
        return true;
    }
    uint32_t capacity = SlotCapacity(block);
    if (bytes.size() > capacity) {
        std::string need = block.kind == cfg::BlockKind::Text ? " (a text needs room for its NUL)" : "";
        return Fail(error, path.string() + ": " + std::to_string(bytes.size()) + " bytes do not fit slot " +
                               block.marker + " of " + std::to_string(block.payloadSize) + " bytes" + need);
    }
    if (block.kind == cfg::BlockKind::Text && std::memchr(bytes.data(), 0, bytes.size()))
        return Fail(error, path.string() + ": a text for slot " + std::string(block.marker) + " must not contain NUL bytes");
    if (!bytes.empty()) std::memcpy(payload, bytes.data(), bytes.size());
    return true;
}

}  // namespace

bool ReadFile(const fs::path& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, path.string() + ": cannot open (" + std::strerror(errno) + ")");
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return Fail(error, path.string() + ": cannot read");
    std::string text = all.str();
    bytes->assign(text.begin(), text.end());
    return true;
}

bool WriteFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
    fs::path temp = path;
    temp += ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, path.string() + ": cannot write (" + std::strerror(errno) + ")");
        out.write(static_cast<const char*>(data), std::streamsize(size));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return Fail(error, path.string() + ": write failed");
        }
    }
    std::error_code code;
    fs::rename(temp, path, code);
    if (code) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return Fail(error, path.string() + ": cannot rename into place (" + code.message() + ")");
    }
    return true;
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    float magnitude = std::fabs(value);
    // Plain decimals where they are short ("430.0", "2.5", "0.1"), else the
    // shortest exponent form that reads back to the same float.
    if (magnitude == 0.0f || (magnitude >= 1e-4f && magnitude < 1e15f)) {
        for (int decimals = 1; decimals <= 12; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
            if (std::strtof(buffer, nullptr) == value) return buffer;
        }
    }
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    std::string text = buffer;
    size_t e = text.find('e');
    if (text.find('.') == std::string::npos && e != std::string::npos) text.insert(e, ".0");
    return text;
}

bool BuildImage(const fs::path& tomlPath, std::vector<uint8_t>* image, std::string* error) {
    std::vector<uint8_t> source;
    if (!ReadFile(tomlPath, &source, error)) return false;
    toml::parse_result parsed = toml::parse(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                                            tomlPath.string());
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        return Fail(error, tomlPath.string() + ":" + std::to_string(e.source().begin.line) + ": " +
                               std::string(e.description()));
    }
    const toml::table& root = parsed.table();
    image->assign(cfg::kImageBytes, 0);
    fs::path base = tomlPath.parent_path();
    for (auto&& [key, node] : root) {
        int index = cfg::FindBlock(key.str());
        if (index < 0) return Fail(error, tomlPath.string() + ": unknown block [" + std::string(key.str()) + "]");
        if (!node.is_table()) return Fail(error, tomlPath.string() + ": " + std::string(key.str()) + " must be a table");
    }
    for (const cfg::BlockInfo& block : cfg::kBlocks) {
        uint8_t* marker = image->data() + block.markerOffset;
        std::memcpy(marker, block.marker, 7);
        uint8_t* payload = image->data() + cfg::PayloadOffset(block);
        const toml::table* table = root[block.marker].as_table();
        if (!table) continue;
        bool ok = block.kind == cfg::BlockKind::Params ? FillParams(block, *table, tomlPath.string(), payload, error)
                                                       : FillSlot(block, *table, base, tomlPath.string(), payload, error);
        if (!ok) return false;
    }
    return true;
}

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t(cfg::LoadInt(p)); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

size_t LastNonZero(const uint8_t* data, size_t size) {
    while (size > 0 && data[size - 1] == 0) --size;
    return size;
}

}  // namespace

size_t ModuleLength(const uint8_t* data, size_t size) {
    if (size < 336) return 0;
    uint64_t at = 60 + uint64_t(U32(data + 60));
    uint32_t patterns = U16(data + 70), instruments = data[72];
    for (uint32_t p = 0; p < patterns; ++p) {
        if (at + 9 > size) return 0;
        uint64_t headerLength = U32(data + at);
        uint32_t packed = U16(data + at + 7);
        at += (headerLength >= 9 ? headerLength : 9) + packed;
    }
    for (uint32_t i = 0; i < instruments; ++i) {
        if (at + 29 > size) return 0;
        uint64_t headerSize = U32(data + at);
        uint32_t samples = U16(data + at + 27) & 0xFF;
        if (samples == 0) {
            at += headerSize ? headerSize : 29;
            continue;
        }
        if (at + 33 > size) return 0;
        uint64_t sampleHeaderSize = U32(data + at + 29);
        uint64_t headers = at + headerSize;
        uint64_t sampleData = 0;
        for (uint32_t k = 0; k < samples; ++k) {
            uint64_t h = headers + k * sampleHeaderSize;
            if (h + 18 > size) return 0;
            uint32_t length = U32(data + h);
            if (data[h + 17] == 0xAD) length = 16 + (length + 1) / 2;
            sampleData += length;
        }
        at = headers + samples * sampleHeaderSize + sampleData;
    }
    return at <= size ? size_t(at) : 0;
}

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
        if (used > text || text > SlotCapacity(block)) *raw = true;   // bytes after the NUL, or no NUL at all
        else length = text;
        break;
    }
    case cfg::BlockKind::Image:
        if (used >= 6 && data[0] == 'B' && data[1] == 'M') {
            size_t stated = U32(data + 2);
            if (stated >= used && stated <= size) length = stated;
        } else if (used) {
            *raw = true;
        }
        break;
    case cfg::BlockKind::Module:
        if (size_t module = ModuleLength(data, size); module >= used) length = module;
        break;
    case cfg::BlockKind::Params:
        break;
    }
    return std::vector<uint8_t>(data, data + length);
}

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
            out += field.type == cfg::FieldType::Int ? std::to_string(cfg::LoadInt(at)) : FormatFloat(cfg::LoadFloat(at));
            out += "\n";
        }
    }
    return out;
}

bool ExportImage(const uint8_t* image, const fs::path& folder, std::string* error) {
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) return Fail(error, folder.string() + ": cannot create the folder (" + code.message() + ")");
    std::vector<std::string> files(cfg::kBlockCount);
    std::vector<bool> raw(cfg::kBlockCount, false);
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i) {
        const cfg::BlockInfo& block = cfg::kBlocks[i];
        if (block.kind == cfg::BlockKind::Params) continue;
        bool isRaw = false;
        std::vector<uint8_t> content = SlotContent(image, int(i), &isRaw);
        if (content.empty()) continue;
        files[i] = isRaw ? std::string(block.marker) + ".slot" : block.file;
        raw[i] = isRaw;
        if (!WriteFileAtomic(folder / files[i], content.data(), content.size(), error)) return false;
    }
    std::string toml = FormatToml(image, files, raw);
    return WriteFileAtomic(folder / "config.toml", toml.data(), toml.size(), error);
}

}  // namespace cfgtext
