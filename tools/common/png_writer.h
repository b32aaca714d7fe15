// PNG pictures for the tools (captures, contact sheets, screenshots): 8-bit
// RGB, no interlace. The encoder is libpng's where the system has it and a
// small one over zlib alone in the Windows build, which has no libpng (it
// links zlib statically); both give pictures of the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The picture as PNG bytes in memory. rgb: width * height * 3 bytes, rows
// top to bottom. False, with a one-line reason in *error, when it cannot
// be encoded.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>* png, std::string* error);

// The picture as a PNG file, written as the tools write every output
// (tools/common/files.h): through a temporary renamed into place when
// complete. False, with introtool's one-line error in *error, on a failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error);

}  // namespace tool
