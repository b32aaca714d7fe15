// Copper bars.
#include "effects/overlay/overlay.h"

namespace fx {

// Runs once per drawn frame; kCopperModes lists the mode numbers with a variant.
void DrawCopper(int32_t mode, float thickness, float speedR, float speedG, float speedB, int32_t borders, int32_t y1,
                int32_t y2, int32_t y3, int32_t y4, float borderR, float borderG, float borderB) {}

}  // namespace fx
