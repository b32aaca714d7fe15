// Scroller 1: 3D letters.
#include "effects/overlay/overlay.h"

namespace fx {

void SetupScrollerOne(const std::string& text) {}

void DrawScrollerOne(int32_t mode, float x0, float y0, float depth, int32_t font) {}

}  // namespace fx
