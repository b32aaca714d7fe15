// Text form of the configuration image: one TOML file of every parameter
// field by marker and field name, plus one file per filled slot. Used by the
// build-time image builder and by introtool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cfgtext {

// Builds a whole configuration image from the TOML file at `tomlPath`; slot
// files are named relative to its folder. On failure returns false and sets
// *error to one line naming the file and the problem.
bool BuildImage(const std::filesystem::path& tomlPath, std::vector<uint8_t>* image, std::string* error);

// Writes the image as `folder`/config.toml plus one file per filled slot.
// BuildImage of the result gives the same image byte for byte.
bool ExportImage(const uint8_t* image, const std::filesystem::path& folder, std::string* error);

// The TOML text of an image's fields, slots naming `files[i]` for block i
// (empty: an empty slot), in the form of the default configuration's source.
std::string FormatToml(const uint8_t* image, const std::vector<std::string>& files, const std::vector<bool>& raw);

// The meaningful bytes of a slot: a bitmap through its stated file size, a
// text up to its NUL, a module through its last sample, never less than
// through the last non-zero byte (so nothing is lost) and never past the
// slot. `raw` is set when the content is not a plain text or bitmap file
// (for example bytes after a text's NUL) and must be copied back verbatim.
std::vector<uint8_t> SlotContent(const uint8_t* image, int blockIndex, bool* raw);

// Bytes an XM module occupies, walking its headers within `size` bytes;
// 0 when it does not look like one.
size_t ModuleLength(const uint8_t* data, size_t size);

// Reads a whole file; false with *error on failure.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, std::string* error);
// Writes a file through a temporary beside it, renamed into place only when
// complete.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size, std::string* error);

// Formats a float so that it reads back to the same value and always shows
// as a TOML float ("1.0", "2.5", "0.1").
std::string FormatFloat(float value);

}  // namespace cfgtext
