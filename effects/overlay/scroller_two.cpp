// Scroller 2: flat sprites.
#include "effects/overlay/overlay.h"

namespace fx {

void SetupScrollerTwo(const std::string& text) {}

void DrawScrollerTwo(int32_t mode, int32_t speed, int32_t y, int32_t size, int32_t font) {}

}  // namespace fx
