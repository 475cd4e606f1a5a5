/*
 * Walks a magnification along a rising table of steps and converts it to and from a slider
 * position. AsPos finds the table interval that holds the factor and interpolates linearly inside
 * it; SetByPos finds the interval from the position and inverts that. The searches rely on the
 * table being sorted, with factor 1 at UnitStep.
 */
#include "gpu/imagescale.h"

namespace Nuvra {

namespace {

// The steps 0.33 and 0.66 are those decimals, not thirds: the ladder is what the commands show.
constexpr double Steps[ImageScale::StepCount]
    = { 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1, 1.25, 1.5, 1.75, 2, 3, 4, 5, 6, 8, 10, 12, 16, 32, 64 };

constexpr double BelowSpan = 18.0; // 2 x the nine intervals below 1
constexpr double AboveSpan = 28.0; // 2 x the fourteen intervals above 1

} // namespace

double ImageScale::Step(int index)
{
    return (index >= 0 && index < StepCount) ? Steps[index] : 0.0;
}

ImageScale ImageScale::ZoomIn() const
{
    // The tolerance passes over a step that is nearly reached: from 0.9995 the bound is 1.0005, so
    // the result is 1.25 and not 1.
    for (double step : Steps)
        if (step > m_factor + StepTolerance)
            return ImageScale(step);
    return MaxZoomIn();
}

ImageScale ImageScale::ZoomOut() const
{
    for (int i = StepCount - 1; i >= 0; --i)
        if (Steps[i] < m_factor - StepTolerance)
            return ImageScale(Steps[i]);
    return MaxZoomOut();
}

double ImageScale::AsPos() const
{
    const double s = m_factor;
    if (s <= MinFactor)
        return 0.0;
    if (s >= MaxFactor)
        return 1.0;
    if (s == 1.0)
        return 0.5;
    if (s < 1.0) {
        int k = 0;
        while (k < UnitStep - 1 && !(s < Steps[k + 1]))
            ++k;
        // For 0.225, k is 4 and t is 0.5, which gives 4.5 / 18 = 0.25.
        const double t = (s - Steps[k]) / (Steps[k + 1] - Steps[k]);
        return (k + t) / BelowSpan;
    }
    int k = UnitStep;
    while (k < StepCount - 2 && !(s <= Steps[k + 1]))
        ++k;
    const double t = (s - Steps[k]) / (Steps[k + 1] - Steps[k]);
    return 0.5 + (k - UnitStep + t) / AboveSpan;
}

void ImageScale::SetByPos(double p)
{
    double factor;
    if (p >= 1.0)
        factor = MaxFactor;
    else if (p <= 0.0)
        factor = MinFactor;
    else if (p == 0.5)
        factor = 1.0;
    else if (p > 0.5) {
        // Interval bounds stepped upwards from the middle, as the slider's ticks are.
        int j = 0;
        double upper = 0.5 + 1.0 / AboveSpan;
        while (p > upper && j < StepCount) {
            ++j;
            upper += 1.0 / AboveSpan;
        }
        // Should rounding in the summed bounds carry j to 14 for a position just below 1, the
        // formula would read Steps[24], past the table. For 0.6, j is 2 and the result is 1.5 +
        // 0.8 x 0.25 = 1.7.
        if (UnitStep + j + 1 >= StepCount)
            factor = MaxFactor;
        else
            factor = Steps[UnitStep + j]
                + (p - 0.5 - j / AboveSpan) * AboveSpan * (Steps[UnitStep + j + 1] - Steps[UnitStep + j]);
    } else {
        int k = UnitStep - 1;
        double lower = 0.5 - 1.0 / BelowSpan;
        while (p < lower && k >= 0) {
            --k;
            lower -= 1.0 / BelowSpan;
        }
        if (k < 0)
            factor = MinFactor;
        else
            factor = Steps[k] + (p - k / BelowSpan) * BelowSpan * (Steps[k + 1] - Steps[k]);
    }
    // A NaN position fails every comparison above and yields a NaN factor, which this test
    // rejects, so the old factor stays.
    if (factor > 0.0)
        m_factor = factor;
}

} // namespace Nuvra
