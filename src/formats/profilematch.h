#pragma once

// Whether two ICC profiles describe the same colours, whatever their descriptions say.
//
// Loaded files often embed a copy of a standard profile; recognising it lets the document use the
// registry's own object (so a save knows the data needs no embedded profile). A description
// such as "sRGB ..." proves nothing - a wide-gamut profile may be named so - so the comparison
// looks at the content: equal non-zero profile IDs; for matrix-shaper profiles the colorants,
// the media white and the tone curves within small tolerances (copies of a standard profile from
// other sources differ by rounding only); otherwise every tag's stored bytes except the texts.

#include "cmm/profile/cprofile.h"

namespace Nuvra::Document::FileFormat {

// Largest difference of a colorant or white point component that still counts as equal.
inline constexpr float ProfileXYZTolerance = 1.0f / 1024.0f;
// Largest difference of two tone curves at any sample point, in 16-bit codes.
inline constexpr int ProfileCurveTolerance = 64;
// Sample points of the tone-curve comparison over 0..65535.
inline constexpr int ProfileCurveSamples = 257;

bool SameProfileContent(const CMM::cProfile& a, const CMM::cProfile& b);

} // namespace Nuvra::Document::FileFormat
