// Mixer: renders the voices into the mix buffer. Voices are not started yet
// (the replay engine does not process cells), so there is nothing to add and
// the mix buffer keeps the silence FillBlock cleared it to.
//
// Thread rule: audio thread only (or the host during the pre-fill and
// offline rendering).
#include "player/records.h"

namespace xm {

void MixVoices(int32_t* mix, int32_t frames) {}

}  // namespace xm
