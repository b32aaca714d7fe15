// Access to the configuration image embedded by image_blob.S.
#include "config/settings.h"

extern "C" const uint8_t intro_config_image[];

namespace cfg {

const uint8_t* EmbeddedImage() { return intro_config_image; }

}  // namespace cfg
