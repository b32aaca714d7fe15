// Logo 1 sprite and tile field.
#include "effects/scene/scene.h"

namespace fx {

void DrawLogoOne(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, uint32_t texture, float alpha, int32_t blend) {}

}  // namespace fx
