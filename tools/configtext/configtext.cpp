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
        if (key.str() != "file")
            return Fail(error, where + ": unknown key " + std::string(block.marker) + "." + std::string(key.str()) +
                                   " (a slot has only 'file')");
    auto file = table["file"].value<std::string>();
    if (!file || file->empty()) return true;   // an empty slot stays zero-filled
    fs::path path = base / *file;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes, error)) return false;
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
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    std::string text = buffer;
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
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

bool ExportImage(const uint8_t* image, const fs::path& folder, std::string* error) {
    (void)image;
    (void)folder;
    return Fail(error, folder.string() + ": export is not available yet");
}

}  // namespace cfgtext
