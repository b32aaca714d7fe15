// Logo 2 in 3D.
#include "effects/scene/scene.h"

namespace fx {

void DrawLogoTwo(int32_t mode, uint32_t texture) {}

}  // namespace fx
