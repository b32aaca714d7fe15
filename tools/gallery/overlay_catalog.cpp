// Catalog entries of the text and overlay effects.
#include "tools/gallery/catalog.h"

namespace catalog {

void AddOverlayEffects(std::vector<EffectEntry>* entries) {}

}  // namespace catalog
