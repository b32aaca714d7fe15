// Mirror.
#include "effects/overlay/overlay.h"

namespace fx {

void DrawMirror(int32_t mode) {}

}  // namespace fx
