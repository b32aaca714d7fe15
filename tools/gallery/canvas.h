// A small RGB canvas for the gallery's contact sheets: fills, frames read
// back from OpenGL pasted shrunk, and labels in a 5 x 7 pixel font (digits,
// capitals, a few signs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3 bytes, rows top to bottom
    void Create(int w, int h, uint8_t r, uint8_t g, uint8_t b);
    void Fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b);
    // Copies an RGBA picture read back from OpenGL (rows bottom to top),
    // shrunk by an integer factor with a box filter.
    void PasteFrame(int x, int y, const std::vector<uint8_t>& rgbaBottomUp, int frameWidth, int frameHeight, int shrink);
    // Draws text at (x, y), each glyph scaled by `scale`.
    void Text(int x, int y, const std::string& text, int scale, uint8_t r, uint8_t g, uint8_t b);
};

}  // namespace catalog
