/*
 * Inverts 3 x 3 float matrices, compares fixed-point ones, builds white-point adaptation matrices
 * and picks grid sizes for precalculated tables. AdaptToIlluminant gets its matrix from
 * AdaptationMatrix, which needs InverseTo to leave cone space again. A failure travels up that
 * chain as false, and the two adaptation functions write result only after success.
 */
#include "cmm/math/adaptation.h"

#include <cmath>
#include <utility>

namespace Nuvra::CMM {

// Gauss-Jordan elimination with row pivoting: the steps that turn the copy into the identity turn
// result into the inverse. On false, result has already been overwritten, so callers pass a
// scratch matrix.
bool mat33real_t::InverseTo(mat33real_t& result) const noexcept
{
    mat33real_t a = *this;
    result = Identity();
    for (int k = 0; k < 3; ++k) {
        int pivotRow = k;
        for (int i = k + 1; i < 3; ++i)
            if (std::fabs(a.m[i][k]) > std::fabs(a.m[pivotRow][k]))
                pivotRow = i;
        if (pivotRow != k) {
            for (int j = 0; j < 3; ++j) {
                std::swap(a.m[k][j], a.m[pivotRow][j]);
                std::swap(result.m[k][j], result.m[pivotRow][j]);
            }
        }
        const float pivot = a.m[k][k];
        // A NaN pivot counts as singular too.
        if (!(std::fabs(pivot) > 0.000001f))
            return false;
        for (int j = 0; j < 3; ++j) {
            a.m[k][j] /= pivot;
            result.m[k][j] /= pivot;
        }
        for (int i = 0; i < 3; ++i) {
            if (i == k)
                continue;
            // Saved first because the loop overwrites a.m[i][k] at j == k; pivot is a copy for the
            // same reason.
            const float f = a.m[i][k];
            for (int j = 0; j < 3; ++j) {
                a.m[i][j] -= f * a.m[k][j];
                result.m[i][j] -= f * result.m[k][j];
            }
        }
    }
    return true;
}

bool mat33fixed_t::IsEqual(const mat33fixed_t& other, float tolerance) const noexcept
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taken in 64 bits, as the difference of two 32-bit entries can overflow. One unit is
            // 1/65536, so a tolerance of 0.0001 admits 6 units.
            const std::int64_t d = std::int64_t(m[i][j]) - other.m[i][j];
            if (!(std::fabs(static_cast<float>(d) * (1.0f / 65536.0f)) <= tolerance))
                return false;
        }
    return true;
}

bool AdaptationMatrix(mat33real_t& result, const sCIEXYZ& from, const sCIEXYZ& to, const mat33real_t* cone) noexcept
{
    const mat33real_t& c = cone ? *cone : BradfordMatrix;
    mat33real_t ci;
    if (!c.InverseTo(ci))
        return false;

    const sCIEXYZ coneFrom = c * from;
    const sCIEXYZ coneTo = c * to;
    const float d[3] = { coneTo.X / coneFrom.X, coneTo.Y / coneFrom.Y, coneTo.Z / coneFrom.Z };
    // A white without a response in some cone cannot be adapted from.
    for (float v : d)
        if (!std::isfinite(v))
            return false;

    result = ci * mat33real_t::Diagonal(d[0], d[1], d[2]) * c;
    return true;
}

bool AdaptToIlluminant(
    sCIEXYZ& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value) noexcept
{
    mat33real_t m;
    if (!AdaptationMatrix(m, sourceWhite, illuminant, nullptr))
        return false;
    result = m * value;
    return true;
}

int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags) noexcept
{
    const int n = ChannelsOf(space);
    // High resolution wins when both flags are set. The node count is the grid size to the power
    // of the channels: 23^4 = 279841 against 49^3 = 117649.
    if (flags.testFlag(XFORM_HIGH_RES_PRECALC)) {
        if (n > 4)
            return 7;
        if (n == 4)
            return 23;
        return 49;
    }
    if (flags.testFlag(XFORM_LOW_RES_PRECALC)) {
        if (n > 4)
            return 6;
        if (n == 4)
            return 17;
        if (n == 1)
            return 33;
        return 17;
    }
    if (n > 4)
        return 7;
    if (n == 4)
        return 17;
    return 33;
}

} // namespace Nuvra::CMM
