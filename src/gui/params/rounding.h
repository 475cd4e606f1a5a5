#pragma once

// Rounding of the parameter widgets. Their positions round halves up on both sides of zero
// (2.5 gives 3, -2.5 gives -2), which stored settings and panels rely on; Qt 6's qRound rounds
// halves away from zero instead. Values beyond the int range saturate and NaN gives 0, so no
// conversion ever overflows.

#include <climits>
#include <cmath>

namespace Nuvra::GUI {

inline int saturateToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= double(INT_MAX))
        return INT_MAX;
    if (d <= double(INT_MIN))
        return INT_MIN;
    return int(d);
}

inline int roundHalfUp(double d)
{
    return saturateToInt(std::floor(d + 0.5));
}

inline int roundHalfUp(float f)
{
    return saturateToInt(double(std::floor(f + 0.5f)));
}

// Halves away from zero.
inline int roundHalfAway(double d)
{
    return saturateToInt(std::round(d));
}

} // namespace Nuvra::GUI
