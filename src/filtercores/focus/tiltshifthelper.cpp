#include "filtercores/focus/tiltshifthelper.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

template <class T> T finiteOr(T value, T fallback)
{
    return std::isfinite(value) ? value : fallback;
}

float width(float value, float fallback)
{
    return std::clamp(finiteOr(value, fallback), 0.0f, Tool::TiltWidthMax);
}

float midpoint(float value, float fallback)
{
    return std::clamp(finiteOr(value, fallback), Tool::TiltMidpointMin, Tool::TiltMidpointMax);
}

// The record with every value the weights cannot use replaced; tool records pass unchanged.
Tool::TiltShiftMarkupParams usable(const Tool::TiltShiftMarkupParams& p)
{
    using Record = Tool::TiltShiftMarkupParams;
    const Record d;
    Record r = p;
    for (double Record::*centre : { &Record::CenterX, &Record::CenterY })
        r.*centre = finiteOr(p.*centre, d.*centre);
    r.Angle = finiteOr(p.Angle, d.Angle);
    for (float Record::*side :
        { &Record::SharpWidth1, &Record::Transition1, &Record::SharpWidth2, &Record::Transition2 })
        r.*side = width(p.*side, d.*side);
    return r;
}

} // namespace

TiltShiftBand::TiltShiftBand(const Tool::TiltShiftMarkupParams& p, const Nuvra::Detail::RectT<double>& image)
{
    const double w = image.right - image.left;
    const double h = image.bottom - image.top;
    const float hf = float(h);
    cx = image.left + w * p.CenterX;
    cy = image.top + h * p.CenterY;
    nx = -std::sin(p.Angle);
    ny = std::cos(p.Angle);
    edge1 = p.SharpWidth1 * hf;
    width1 = p.Transition1 * hf;
    edge2 = -p.SharpWidth2 * hf;
    width2 = -p.Transition2 * hf;
}

TiltShiftHelper::TiltShiftHelper(const Tool::TiltShiftMarkupParams& p, const Nuvra::Detail::RectT<double>& image)
    : m_band(usable(p), image)
    , m_cx(float(m_band.cx))
    , m_cy(float(m_band.cy))
{
    const Tool::TiltShiftMarkupParams d;
    m_curve1 = FocusCurve(midpoint(p.Midpoint1, d.Midpoint1));
    m_curve2 = FocusCurve(midpoint(p.Midpoint2, d.Midpoint2));
    m_scale = std::max(m_band.width1, -m_band.width2) / 50.0f;
}

float TiltShiftHelper::WeightAt(int x, int y) const
{
    const TiltShiftBand& b = m_band;
    const float d = b.across(float(x) - m_cx, float(y) - m_cy);
    if (d >= b.edge1 + b.width1 || d <= b.edge2 + b.width2)
        return 1.0f;
    if (b.edge2 <= d && d <= b.edge1)
        return 0.0f;
    // Strictly inside one transition, so its width is not zero.
    const bool side1 = d > 0;
    const float t = std::clamp(side1 ? (d - b.edge1) / b.width1 : (d - b.edge2) / b.width2, 0.0f, 1.0f);
    return std::clamp(side1 ? m_curve1(t) : m_curve2(t), 0.0f, 1.0f);
}

int TiltShiftHelper::MaxKernelSize(const LensBlurParams& lens, int shift) const
{
    return focusMaxKernelSize(lens.Radius, lens.Creamy, lens.Flags, lens.Curvature, shift, m_scale, CreamyFactors);
}

} // namespace Nuvra::Document::Filters
