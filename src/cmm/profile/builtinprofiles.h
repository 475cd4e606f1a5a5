#pragma once

// Helpers of the built-in profiles. The creators themselves are static members of cProfile
// (cprofile.h): CreateRGB, CreateGray, CreateLab, CreateXYZ, Create_sRGB and Create_CMYK, all
// implemented in builtinprofiles.cpp.

#include "cmm/math/cie.h"
#include "cmm/profile/cprofile.h"

#include <QString>

namespace Nuvra::CMM {

// Resource path of the CMYK working profile.
inline constexpr const char* BuiltinCMYKResource = ":/profile/cmyk.icc";

// Text of the cprt tag of the RGB profiles and of the profiles derived from them.
inline constexpr const char* BuiltinCopyrightNotice = "Built-in profile of Lentiko. No copyright, use freely.";

// RGB-to-XYZ matrix (colorants as columns) from a white point and three primaries; false when
// the chromaticity matrix of the primaries is singular.
bool BuildRGB2XYZ_TransferMatrix(mat33real_t& m, const sCIExyY& white, const sCIExyYTriple& primaries);

// m := Bradford(white -> D50) x m; false when no adaptation matrix can be built.
bool AdaptMatrixToD50(mat33real_t& m, const sCIExyY& white);

// Short name of a white point ("D50", "D65 (daylight)", "CIE illuminant A", "5003K", ...), or a
// null QString when none applies.
QString ShortIdentifyWhitePoint(const sCIExyY& white);

// Makes sure the embedded resources of the colour engine are registered (a static library's
// resources need an explicit initialisation). Idempotent and thread-safe.
void InitBuiltinProfileResources();

} // namespace Nuvra::CMM
