// Text form of the configuration image: one TOML file of every parameter
// field by marker and field name, plus one file per filled slot. Used by the
// build-time image builder and by introtool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/errors.h"

namespace cfgtext {

using tool::Status;

// Bounds of what the text form reads: config.toml, and an executable that
// embeds an image.
constexpr size_t kTomlLimit = 4u << 20;
constexpr size_t kExecutableLimit = 512u << 20;

// Builds a whole configuration image from the TOML file at `tomlPath`; slot
// files are named relative to its folder. Warns about values outside their
// documented range in blocks that are switched on.
Status BuildImage(const std::filesystem::path& tomlPath, std::vector<uint8_t>* image);

// Writes the image as `folder`/config.toml plus one file per filled slot.
// BuildImage of the result gives the same image byte for byte.
Status ExportImage(const uint8_t* image, const std::filesystem::path& folder);

// The TOML text of an image's fields, slots naming `files[i]` for block i
// (empty: an empty slot), in the form of the default configuration's source.
std::string FormatToml(const uint8_t* image, const std::vector<std::string>& files, const std::vector<bool>& raw);

// The meaningful bytes of a slot: a bitmap through its stated file size (or,
// when that is 0 or wrong, through its pixel offset plus its rows), a text up
// to its NUL, a module through its last sample, nothing for a slot of zeros;
// never less than
// through the last non-zero byte (so nothing is lost) and never past the
// slot. `raw` is set when the content is not a plain text or bitmap file
// (for example bytes after a text's NUL) and must be copied back verbatim.
std::vector<uint8_t> SlotContent(const uint8_t* image, int blockIndex, bool* raw);

// Bytes an XM module occupies, walking its headers within `size` bytes;
// 0 when it does not look like one.
size_t ModuleLength(const uint8_t* data, size_t size);

// Bytes a Windows bitmap occupies by its own headers: its pixel offset plus
// its rows; 0 when the headers do not say.
size_t BitmapLength(const uint8_t* data, size_t size);

// Formats a float so that it reads back to the same value and always shows
// as a TOML float ("1.0", "2.5", "0.1"); a non-finite value as "nan",
// "inf" or "-inf" (see FloatBitsText for a form that reads back).
std::string FormatFloat(float value);
// The bits of a float as "0x7FC00000".
std::string FloatBitsText(float value);

}  // namespace cfgtext
