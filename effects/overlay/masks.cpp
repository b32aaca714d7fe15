// Masks and flat 2D primitives.
#include "effects/overlay/overlay.h"

namespace fx {

void DrawMask(int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h, float red, float green, float blue, float alpha,
              int32_t blend) {}

}  // namespace fx
