// Fonts: font sheets cut into the glyph table.
#include "effects/overlay/overlay.h"

namespace fx {

void SliceFont(int32_t font, const uint8_t* image, uint32_t size, int32_t layout, int32_t orientation, int32_t filter) {}

}  // namespace fx
