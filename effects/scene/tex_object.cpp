// Textured cubes and planes.
#include "effects/scene/scene.h"

namespace fx {

void DrawTexObject(int32_t mode, uint32_t texture, float offsetX, float offsetY, float distance) {}

}  // namespace fx
