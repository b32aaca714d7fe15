/*
 * Saves a picture as a PNG file: EncodePng builds the bytes in memory, WriteOutput writes them,
 * and a failed Status becomes the error text.
 */
#include "tools/common/png_writer.h"

#include "tools/common/files.h"

namespace tool {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error) {
    std::vector<uint8_t> png;
    if (!EncodePng(width, height, rgb, &png, error)) return false;
    if (Status s = WriteOutput(path, png); !s.ok()) {
        if (error) *error = Message(s);
        return false;
    }
    return true;
}

}  // namespace tool
