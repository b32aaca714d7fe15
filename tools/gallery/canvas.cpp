/*
 * Draws into an RGB buffer stored top row first. Create sizes and colours it, and the other
 * methods paint through Fill, which drops pixels outside the canvas. PasteFrame averages each
 * shrink-by-shrink square of an RGBA frame stored bottom row first. Text draws characters from a
 * built-in 5 x 7 bitmap font, each lit bit as a scale-by-scale square.
 */
#include "tools/gallery/canvas.h"

#include <cctype>

namespace catalog {

void Canvas::Create(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    width = w;
    height = h;
    rgb.assign(size_t(w) * h * 3, 0);
    Fill(0, 0, w, h, r, g, b);
}

void Canvas::Fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            // Pixels are clipped one by one, so a rectangle may overhang any edge or lie wholly
            // outside.
            if (i < 0 || j < 0 || i >= width || j >= height) continue;
            uint8_t* p = &rgb[(size_t(j) * width + i) * 3];
            p[0] = r, p[1] = g, p[2] = b;
        }
}

void Canvas::PasteFrame(int x, int y, const std::vector<uint8_t>& rgba, int frameWidth, int frameHeight, int shrink) {
    // Columns and rows beyond a whole multiple of shrink are dropped, so an 801-pixel-wide frame
    // at shrink 2 gives 400 columns.
    int w = frameWidth / shrink, h = frameHeight / shrink;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy)
                for (int dx = 0; dx < shrink; ++dx) {
                    // Output row j reads from the bottom of the frame up; with height 600 and
                    // shrink 2, j = 0 reads rows 599 and 598.
                    int sy = frameHeight - 1 - (j * shrink + dy);   // OpenGL rows run bottom to top
                    const uint8_t* p = &rgba[(size_t(sy) * frameWidth + i * shrink + dx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            // Integer division truncates the average; for example, shrink 2 with values 1, 2, 2, 2
            // gives 7 / 4 = 1.
            int n = shrink * shrink;
            Fill(x + i, y + j, 1, 1, uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n));
        }
}

namespace {
// 5 x 7 glyphs, one byte per row, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},   {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},     {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},    {'K', {17, 18, 20, 24, 20, 18, 17}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}}, {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}}, {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},   {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {':', {0, 12, 12, 0, 12, 12, 0}},  {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'/', {1, 1, 2, 4, 8, 16, 16}},      {'(', {2, 4, 8, 8, 8, 4, 2}},      {')', {8, 4, 2, 2, 2, 4, 8}},
};
}  // namespace

void Canvas::Text(int x, int y, const std::string& text, int scale, uint8_t r, uint8_t g, uint8_t b) {
    for (char raw : text) {
        // Lower-case letters are raised to capitals, the only letters the font has. The cast to
        // unsigned char keeps toupper defined for bytes above 127.
        char c = char(std::toupper(static_cast<unsigned char>(raw)));
        for (const Glyph& glyph : kFont) {
            if (glyph.c != c) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph.rows[row] & (16 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, r, g, b);
        }
        // Every character, found in the font or not, moves the pen six scaled pixels right: five
        // for the glyph and one for the gap, so scale 2 advances 12.
        x += 6 * scale;
    }
}

}  // namespace catalog
