/*
 * Computes the blur weight of a pixel for Iris Blur and the size estimate for the lens blur. The
 * constructor repairs the record, builds the iris-to-image map and stores its inverse. A weight
 * then comes from taking the pixel into iris coordinates, finding the sharp outline along its ray
 * and passing the relative distance beyond it through the transition curve.
 */
#include "filtercores/focus/irishelper.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// The record with every value the weights cannot use replaced; tool records pass unchanged.
Tool::IrisMarkupParams usable(const Tool::IrisMarkupParams& p)
{
    const Tool::IrisMarkupParams d;
    Tool::IrisMarkupParams r = p;
    r.CenterX = finiteOr(p.CenterX, d.CenterX);
    r.CenterY = finiteOr(p.CenterY, d.CenterY);
    r.Angle = finiteOr(p.Angle, d.Angle);
    r.RadiusX = std::max(finiteOr(p.RadiusX, d.RadiusX), Tool::IrisRadiusMin);
    r.RadiusY = std::max(finiteOr(p.RadiusY, d.RadiusY), Tool::IrisRadiusMin);
    r.Shape = std::clamp(finiteOr(p.Shape, d.Shape), Tool::IrisShapeMin, Tool::IrisShapeMax);
    // The lower bound is 0, not IrisTransitionMin: at 0 the outer outline falls on the sharp one
    // and the weight jumps from 0 to 1 without a ramp.
    r.Transition = std::clamp(finiteOr(p.Transition, d.Transition), 0.0, Tool::IrisTransitionMax);
    r.Midpoint = std::clamp(finiteOr(p.Midpoint, d.Midpoint), Tool::IrisMidpointMin, Tool::IrisMidpointMax);
    return r;
}

} // namespace

int focusMaxKernelSize(
    int radius, int creamy, int flags, int curvature, int shift, float scale, const float (&shapeFactor)[3]) noexcept
{
    // Shifting an int by 32 or more is undefined, hence the clamp. Radius 100 at shift 2 gives 25;
    // with scale 40, Creamy 50 and flag bit 0 clear, the sum is 10 + 2 * 0.5 = 11.
    const int r = radius >> std::clamp(shift, 0, 31);
    const float rf = r > 0 ? float(r) : 1.0f;
    float sum = rf * scale / 100.0f;
    const float cr = float(creamy) * 0.01f;
    if (cr >= 0) {
        if (!(flags & 1))
            sum += shapeFactor[0] * cr;
        else if (float(curvature) * 0.01f >= 0)
            sum += shapeFactor[1] * cr;
        else
            sum += shapeFactor[2] * cr;
    }
    sum += sum >= 0 ? 0.5f : -0.5f;
    return int(std::clamp(sum, -1e9f, 1e9f));
}

float irisExponent(float shape) noexcept
{
    return (1.0f - shape) * 2.0f + shape * 8.0f;
}

IrisOutlinePoint irisOutlineAlong(float du, float dv, float exponent) noexcept
{
    if (!(std::abs(du) >= IrisHelper::AxisTolerance))
        return { du, dv };
    // In double: |dv / du| reaches 1e5, whose eighth power leaves the float range.
    const double slope = double(dv) / double(du);
    const double n = exponent;
    // Solves |x|^n + |slope * x|^n = 1 for x; copysign keeps the point on the ray's own side. On
    // the diagonal with n = 8, x is 0.5^(1/8), about 0.917, against 0.707 for the ellipse.
    const float x = std::copysign(float(std::pow(1.0 / (std::pow(std::abs(slope), n) + 1.0), 1.0 / n)), du);
    return { x, float(slope) * x };
}

template <class T>
tAffineTransform<T> irisToImage(const Tool::IrisMarkupParams& p, const Nuvra::Detail::RectT<double>& image)
{
    constexpr double RadiansPerDegree = 0.017453292519943295;
    const double w = image.right - image.left;
    const double h = image.bottom - image.top;
    // The radii are fractions of the image's width and height: 0.25 on 800 x 400 gives semi-axes
    // of 200 and 100, so equal radii make a circle only on a square image.
    const T rx = T(w * p.RadiusX), ry = T(h * p.RadiusY);
    const T theta = T(p.Angle) * T(RadiansPerDegree);
    const T c = std::cos(theta), s = std::sin(theta);
    // Row vectors: (x, y) = (u, v) * [[rx cos, rx sin], [-ry sin, ry cos]] + centre.
    tAffineTransform<T> t;
    t.m11 = rx * c;
    t.m12 = rx * s;
    t.m21 = -ry * s;
    t.m22 = ry * c;
    t.dx = T(image.left + w * p.CenterX);
    t.dy = T(image.top + h * p.CenterY);
    return t;
}

// The template's body is in this source file, so a further T needs its own instantiation here to
// link.
template tAffineTransform<float> irisToImage<float>(const Tool::IrisMarkupParams&, const Nuvra::Detail::RectT<double>&);
template tAffineTransform<double> irisToImage<double>(
    const Tool::IrisMarkupParams&, const Nuvra::Detail::RectT<double>&);

IrisHelper::IrisHelper(const Tool::IrisMarkupParams& record, const Nuvra::Detail::RectT<double>& image)
{
    const Tool::IrisMarkupParams p = usable(record);
    const double w = image.right - image.left;
    const double h = image.bottom - image.top;
    const tAffineTransform<float> forward = irisToImage<float>(p, image);
    m_cx = forward.dx;
    m_cy = forward.dy;
    const float a00 = forward.m11, a01 = forward.m12, a10 = forward.m21, a11 = forward.m22;
    const float det = a00 * a11 - a01 * a10;
    if (det != 0 && std::isfinite(1.0f / det)) {
        m_inv[0][0] = a11 / det;
        m_inv[0][1] = -a01 / det;
        m_inv[1][0] = -a10 / det;
        m_inv[1][1] = a00 / det;
    } else {
        // A point-sized iris on an empty image: every pixel lies outside it.
        m_inv[0][0] = m_inv[1][1] = 1e30f;
        m_inv[0][1] = m_inv[1][0] = 0;
    }

    m_exponent = irisExponent(float(p.Shape));
    m_outer = 1.0f + float(p.Transition);
    m_curve = FocusCurve(float(p.Midpoint));
    m_scale = float(std::max(p.RadiusX * p.Transition * w, p.RadiusY * p.Transition * h) / 50.0);
}

float IrisHelper::WeightAt(int x, int y) const
{
    const float dx = float(x) - m_cx, dy = float(y) - m_cy;
    const float u = dx * m_inv[0][0] + dy * m_inv[1][0];
    const float v = dx * m_inv[0][1] + dy * m_inv[1][1];
    // The outer outline fits in this box, so pixels beyond it skip the powers and roots; the
    // negated test also gives 1 for a NaN.
    if (!(std::abs(u) <= m_outer && std::abs(v) <= m_outer))
        return 1.0f;
    const float h2 = u * u + v * v;
    // With an exponent of at least 2 the unit circle lies within the sharp outline. Returning here
    // also keeps the centre, where h is 0, from the division below.
    if (h2 <= 1.0f)
        return 0.0f;
    const float h = std::sqrt(h2);
    const IrisOutlinePoint edge = irisOutlineAlong(u / h, v / h, m_exponent);
    const float e = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    if (h < e)
        return 0.0f;
    if (h >= m_outer * e)
        return 1.0f;
    // The two returns above leave e <= h < m_outer * e, so the divisor is positive. With
    // Transition 1 and e = 1, h = 1.5 gives t = 0.5.
    const float t = std::clamp((h - e) / (m_outer * e - e), 0.0f, 1.0f);
    return std::clamp(m_curve(t), 0.0f, 1.0f);
}

void IrisHelper::WeightsOfRow(int y, int x0, int x1, float* out) const
{
    m_memo.row(*this, y, x0, x1, out);
}

int IrisHelper::MaxKernelSize(const LensBlurParams& lens, int shift) const
{
    return focusMaxKernelSize(lens.Radius, lens.Creamy, lens.Flags, lens.Curvature, shift, m_scale, CreamyFactors);
}

} // namespace Nuvra::Document::Filters
