#pragma once

// Chromatic adaptation between white points and small matrix helpers shared by the profile,
// transform and table code.

#include "cmm/math/cie.h"
#include "cmm/profile/icccolorspace.h"
#include "cmm/xform/xformflags.h"

namespace Nuvra::CMM {

// Bradford cone-response matrix.
inline constexpr mat33real_t BradfordMatrix { { { 0.8951f, 0.2664f, -0.1614f }, { -0.7502f, 1.7135f, 0.0367f },
    { 0.0389f, -0.0685f, 1.0296f } } };

// Fills result with the matrix taking colours seen under white `from` to white `to`:
// C^-1 x diag(C.to / C.from) x C with C the cone matrix (Bradford when null). Returns false,
// leaving result unchanged, when the cone matrix cannot be inverted or a cone response of
// `from` is zero.
bool AdaptationMatrix(
    mat33real_t& result, const sCIEXYZ& from, const sCIEXYZ& to, const mat33real_t* cone = nullptr) noexcept;

// result = Bradford adaptation from sourceWhite to illuminant applied to value. Returns false,
// leaving result unchanged, when no matrix can be built.
bool AdaptToIlluminant(
    sCIEXYZ& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value) noexcept;

// Grid points per dimension of a precalculated table for a colour space under the transform
// flags (high or low resolution).
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags) noexcept;

} // namespace Nuvra::CMM
