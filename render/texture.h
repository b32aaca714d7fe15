// Image textures: image slot 1000 of the image store into an OpenGL texture.
//
// Every texture of the intro is stored transposed: the pixels are read column
// by column, so the texture coordinate s runs down the picture and t across
// it. DrawSprite and the quad display lists assign coordinates to match.
#pragma once

#include <cstdint>

namespace gfx {

// The image slot that MakeTexture reads.
constexpr int32_t kTextureSlot = 1000;

// Pixel reading orders (outer loop over x, inner loop over y):
//   0: x up, y up (the picture upright)   1: x down, y up (mirrored left-right)
//   2: x up, y down (upside down)         3: x down, y down (both)
// Any other orientation reads no pixels: the texture is transparent black.
//
// keyColour: 0x00BBGGRR; pixels equal to it get alpha 0, all others 255.
// filter: 0 nearest, 1 linear, 2 linear with mipmaps (built with 3 colour
//   components, so the key has no effect); any other value makes no texture
//   and returns 0.
// clamp: 0 keeps GL_REPEAT, anything else clamps both directions to the edge.
// Returns the texture name, left bound to GL_TEXTURE_2D; whether
// GL_TEXTURE_2D is enabled is not changed. An empty slot gives a 0 x 0
// texture.
uint32_t MakeTexture(int32_t keyColour, int32_t orientation, int32_t filter, int32_t clamp);
// As MakeTexture, but the texture bound to GL_TEXTURE_2D before the call
// stays bound (an editor's own textures, made between the intro's frames).
uint32_t MakeTextureAside(int32_t keyColour, int32_t orientation, int32_t filter, int32_t clamp);
// A picture's texture: the bitmap bytes (at most `size` of them read) decoded
// into the texture slot and made with key colour black, orientation 0,
// bilinear filtering, clamped unless `clamp` is 0. A bitmap that does not
// decode gives what MakeTexture gives for an empty slot.
uint32_t TextureFromBitmap(const uint8_t* bitmap, uint32_t size, int32_t clamp);
// Deletes a texture made by MakeTexture (0 is ignored). The intro never
// deletes one; an editor replacing a picture does.
void FreeTexture(uint32_t texture);

}  // namespace gfx
