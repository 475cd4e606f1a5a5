#include "filtercores/focus/tiltshiftmarkupparams.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters::Tool {

namespace {

bool nearD(double a, double b)
{
    return std::abs(a - b) <= double(1e-6f);
}

bool nearF(float a, float b)
{
    return std::abs(a - b) <= 1e-6f;
}

template <class T> T ranged(T value, T fallback, T low, T high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

bool TiltShiftMarkupParams::operator==(const TiltShiftMarkupParams& o) const noexcept
{
    return nearD(CenterX, o.CenterX) && nearD(CenterY, o.CenterY) && nearF(Angle, o.Angle)
        && nearF(Transition1, o.Transition1) && nearF(Midpoint1, o.Midpoint1) && nearF(SharpWidth1, o.SharpWidth1)
        && nearF(Transition2, o.Transition2) && nearF(Midpoint2, o.Midpoint2) && nearF(SharpWidth2, o.SharpWidth2);
}

TiltShiftMarkupParams tiltShiftParamsClamped(const TiltShiftMarkupParams& p) noexcept
{
    const TiltShiftMarkupParams d;
    TiltShiftMarkupParams r;
    r.CenterX = ranged(p.CenterX, d.CenterX, -TiltCenterLimit, TiltCenterLimit);
    r.CenterY = ranged(p.CenterY, d.CenterY, -TiltCenterLimit, TiltCenterLimit);
    r.Angle = !std::isfinite(p.Angle)        ? d.Angle
        : std::abs(p.Angle) > TiltAngleLimit ? std::remainder(p.Angle, 6.283185307f)
                                             : p.Angle;
    r.Transition1 = ranged(p.Transition1, d.Transition1, TiltWidthMin, TiltWidthMax);
    r.Midpoint1 = ranged(p.Midpoint1, d.Midpoint1, TiltMidpointMin, TiltMidpointMax);
    r.SharpWidth1 = ranged(p.SharpWidth1, d.SharpWidth1, TiltWidthMin, TiltWidthMax);
    r.Transition2 = ranged(p.Transition2, d.Transition2, TiltWidthMin, TiltWidthMax);
    r.Midpoint2 = ranged(p.Midpoint2, d.Midpoint2, TiltMidpointMin, TiltMidpointMax);
    r.SharpWidth2 = ranged(p.SharpWidth2, d.SharpWidth2, TiltWidthMin, TiltWidthMax);
    return r;
}

} // namespace Nuvra::Document::Filters::Tool
