// 3D bobs.
#include "effects/scene/scene.h"

namespace fx {

void SetupBobs(int32_t mode, uint32_t texture) {}

void DrawBobs(int32_t mode) {}

}  // namespace fx
