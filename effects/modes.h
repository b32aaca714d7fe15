// The variants of every effect: for each mode number that draws something, a
// short name and one line saying what it shows. The effect table, the
// editing tools and the gallery read these; a mode missing here is a mode
// the effect does not have.
#pragma once

#include <cstdint>
#include <span>

namespace fx {

struct ModeInfo {
    int32_t mode;
    const char* name;          // a few words, lower case: "tunnel, spinning"
    const char* description;   // one line: what the variant shows and how it moves
};

extern const std::span<const ModeInfo> kStarfieldModes;     // STARDAT field 2
extern const std::span<const ModeInfo> kBobModes;           // SBOBDAT field 2
extern const std::span<const ModeInfo> kTexObjectModes;     // DTEXDAT field 2
extern const std::span<const ModeInfo> kLogoTwoModes;       // LOG2DAT field 2
extern const std::span<const ModeInfo> kLogoOneModes;       // LOG1DAT field 2
extern const std::span<const ModeInfo> kScrollerOneModes;   // SCR1DAT field 2
extern const std::span<const ModeInfo> kScrollerTwoModes;   // SCR2DAT field 2
extern const std::span<const ModeInfo> kBackgroundModes;    // BACKDAT field 2
extern const std::span<const ModeInfo> kLogoThreeModes;     // LOG3DAT field 2 (blend) selects the variant
extern const std::span<const ModeInfo> kMaskModes;          // MSK1DAT and MSK2DAT field 2
extern const std::span<const ModeInfo> kMirrorModes;        // MIRRDAT field 2
extern const std::span<const ModeInfo> kCopperModes;        // COPPDAT field 2

}  // namespace fx
