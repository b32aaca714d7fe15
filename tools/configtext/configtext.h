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

// Writes the image as a TOML file plus slot files into `folder`.
bool ExportImage(const uint8_t* image, const std::filesystem::path& folder, std::string* error);

// Reads a whole file; false with *error on failure.
bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes, std::string* error);
// Writes a file through a temporary beside it, renamed into place only when
// complete.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size, std::string* error);

// Formats a float so that it reads back to the same value and always shows
// as a TOML float ("1.0", "2.5", "0.1").
std::string FormatFloat(float value);

}  // namespace cfgtext
