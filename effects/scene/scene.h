// Scene effects: the starfield, 3D bobs, textured cubes and planes and logo 2
// (3D pass), and logo 1 with its tile field (first 2D pass). Each draw runs
// once per drawn frame on the main thread and advances its animation by one
// step; a mode without a variant draws nothing.
#pragma once

#include <cstdint>

namespace fx {

void SetupStarfield(int32_t mode, int32_t count);
void DrawStarfield(int32_t mode, float speed, float pointSize);

void SetupBobs(int32_t mode, uint32_t texture);
void DrawBobs(int32_t mode);

void DrawTexObject(int32_t mode, uint32_t texture, float offsetX, float offsetY, float distance);

void DrawLogoTwo(int32_t mode, uint32_t texture);

void DrawLogoOne(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, uint32_t texture, float alpha, int32_t blend);

}  // namespace fx
