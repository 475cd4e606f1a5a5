#pragma once

// Rounding of the viewport's coordinates: half away from zero, clamped to the int range.

#include <climits>
#include <cmath>

namespace Nuvra::GPU {

inline int roundHalfAway(double v) noexcept
{
    if (!(v == v))
        return 0;
    const double r = std::round(v);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

} // namespace Nuvra::GPU
