// Shared effect resources.
#include "render/resources.h"

namespace gfx {

void InitRendererStorage() {}

void InitSharedResources() {}

}  // namespace gfx
