// Catalog entries of the scene effects.
#include "tools/gallery/catalog.h"

namespace catalog {

void AddSceneEffects(std::vector<EffectEntry>* entries) {}

}  // namespace catalog
