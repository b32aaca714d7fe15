// Background.
#include "effects/overlay/overlay.h"

namespace fx {

void DrawBackground(int32_t spare1, int32_t spare2, int32_t spare3, int32_t spare4, int32_t mode, uint32_t texture) {}

}  // namespace fx
