/*
 * Compares iris records within a tolerance and brings a record into its ranges. A finite value is
 * limited to its bounds, except that the angle is wrapped, while a NaN or an infinity becomes the
 * default record's value.
 */
#include "filtercores/focus/irismarkupparams.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters::Tool {

namespace {

bool near(double a, double b)
{
    // False when either value is NaN, so a record holding one is not equal even to itself.
    return std::abs(a - b) <= IrisParamsTolerance;
}

double ranged(double value, double fallback, double low, double high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

bool IrisMarkupParams::operator==(const IrisMarkupParams& o) const noexcept
{
    return near(CenterX, o.CenterX) && near(CenterY, o.CenterY) && near(Angle, o.Angle) && near(RadiusX, o.RadiusX)
        && near(RadiusY, o.RadiusY) && near(Shape, o.Shape) && near(Transition, o.Transition)
        && near(Midpoint, o.Midpoint);
}

IrisMarkupParams irisParamsClamped(const IrisMarkupParams& p) noexcept
{
    const IrisMarkupParams d;
    IrisMarkupParams r;
    r.CenterX = ranged(p.CenterX, d.CenterX, -IrisCenterLimit, IrisCenterLimit);
    r.CenterY = ranged(p.CenterY, d.CenterY, -IrisCenterLimit, IrisCenterLimit);
    // Wraps into -180..180 and keeps the direction, where a clamp would change it: 350 becomes
    // -10, 270 becomes -90.
    r.Angle = std::isfinite(p.Angle) ? std::remainder(p.Angle, 360.0) : d.Angle;
    r.RadiusX = ranged(p.RadiusX, d.RadiusX, IrisRadiusMin, IrisRadiusMax);
    r.RadiusY = ranged(p.RadiusY, d.RadiusY, IrisRadiusMin, IrisRadiusMax);
    r.Shape = ranged(p.Shape, d.Shape, IrisShapeMin, IrisShapeMax);
    r.Transition = ranged(p.Transition, d.Transition, IrisTransitionMin, IrisTransitionMax);
    r.Midpoint = ranged(p.Midpoint, d.Midpoint, IrisMidpointMin, IrisMidpointMax);
    return r;
}

} // namespace Nuvra::Document::Filters::Tool
