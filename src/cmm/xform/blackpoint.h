#pragma once

// Black point of a profile for a rendering intent, for black point compensation.

#include "cmm/math/cie.h"
#include "cmm/profile/icctypes.h"

namespace Nuvra::CMM {

class cProfile;

// Black point of the profile used with the intent. noAdaptation asks for the value relative
// to D50 instead of adapted to the media white; lab is the D50 Lab profile used for the
// measuring conversions. Returns false, with black = (0, 0, 0), when none can be found.
bool DetectBlackPoint(
    sCIEXYZ& black, const cProfile& profile, icRenderingIntent intent, bool noAdaptation, const cProfile* lab);

} // namespace Nuvra::CMM
