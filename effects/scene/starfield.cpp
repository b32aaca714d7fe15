// Starfield.
#include "effects/scene/scene.h"

namespace fx {

// The STARDAT overload calls this with the record's mode and count.
void SetupStarfield(int32_t mode, int32_t count) {}

void DrawStarfield(int32_t mode, float speed, float pointSize) {}

}  // namespace fx
