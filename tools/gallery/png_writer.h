// Writing RGB pictures as PNG files (libpng), through a temporary file that
// is renamed into place when complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

// rgb: width * height * 3 bytes, rows top to bottom.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error);
// The same picture as PNG bytes in memory.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>* png, std::string* error);

// A small canvas with a 5 x 7 pixel label font (digits, capitals, a few signs).
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    void Create(int w, int h, uint8_t r, uint8_t g, uint8_t b);
    void Fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b);
    // Copies an RGBA picture read back from OpenGL (rows bottom to top),
    // shrunk by an integer factor with a box filter.
    void PasteFrame(int x, int y, const std::vector<uint8_t>& rgbaBottomUp, int frameWidth, int frameHeight, int shrink);
    // Draws text at (x, y), each glyph scaled by `scale`.
    void Text(int x, int y, const std::string& text, int scale, uint8_t r, uint8_t g, uint8_t b);
};

}  // namespace catalog
