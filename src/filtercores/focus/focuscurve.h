#pragma once

#include <cmath>

namespace Nuvra::Document::Filters {

// The transition curve of the focus weight maps: the hyperbola through (0, 0), (midpoint, 0.5)
// and (1, 1), or the straight ramp when the midpoint is (within 1e-6) one half. The constants are
// computed once; a midpoint of 0 or 1 degenerates the hyperbola, so callers keep it inside 0..1.
struct FocusCurve
{
    static constexpr float LinearTolerance = 1e-6f;

    bool linear = true;
    float o = 0; // 0.5 * midpoint / (midpoint - 0.5)
    float oSquareMinusO = 0;
    float oneMinusO = 1;

    FocusCurve() = default;
    explicit FocusCurve(float midpoint)
    {
        if (std::abs(midpoint - 0.5f) <= LinearTolerance)
            return;
        linear = false;
        o = 0.5f * midpoint / (midpoint - 0.5f);
        oSquareMinusO = o * o - o;
        oneMinusO = 1.0f - o;
    }

    // t in 0..1 to a weight in 0..1.
    float operator()(float t) const noexcept { return linear ? t : oneMinusO - oSquareMinusO / (t - o); }
};

// The size estimate that the lens blur takes for its FFT boundary: `scale` is the helper's size
// scale, `shapeFactor` the Creamy multipliers of the shape (circle, polygon, star).
int focusMaxKernelSize(
    int radius, int creamy, int flags, int curvature, int shift, float scale, const float (&shapeFactor)[3]) noexcept;

} // namespace Nuvra::Document::Filters
