// Logo 3.
#include "effects/overlay/overlay.h"

namespace fx {

void DrawLogoThree(int32_t x, int32_t y, int32_t w, int32_t h, int32_t blend, int32_t shape, uint32_t texture, float alpha) {}

}  // namespace fx
