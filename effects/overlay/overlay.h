// Text and overlay effects: fonts and both scrollers, the background, logo 3,
// masks, the mirror and copper bars. Each draw runs once per drawn frame on
// the main thread and advances its animation by one step; a mode without a
// variant draws nothing.
#pragma once

#include <cstdint>
#include <string>

namespace fx {

// Cuts a font sheet (bitmap bytes, `size` of them readable) into the glyph
// table's row `font`.
void SliceFont(int32_t font, const uint8_t* image, uint32_t size, int32_t layout, int32_t orientation, int32_t filter);

void SetupScrollerOne(const std::string& text);
void DrawScrollerOne(int32_t mode, float x0, float y0, float depth, int32_t font);

void SetupScrollerTwo(const std::string& text);
void DrawScrollerTwo(int32_t mode, int32_t speed, int32_t y, int32_t size, int32_t font);

void DrawBackground(int32_t spare1, int32_t spare2, int32_t spare3, int32_t spare4, int32_t mode, uint32_t texture);

void DrawLogoThree(int32_t x, int32_t y, int32_t w, int32_t h, int32_t blend, int32_t shape, uint32_t texture, float alpha);

void DrawMask(int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha,
              int32_t blend);

void DrawMirror(int32_t mode);

void DrawCopper(int32_t mode, float thickness, float speedR, float speedG, float speedB, int32_t borders, int32_t y1,
                int32_t y2, int32_t y3, int32_t y4, float borderR, float borderG, float borderB);

}  // namespace fx
