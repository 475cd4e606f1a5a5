/*
 * Keeps a gradient's stops sorted by position and fills in the values that are switched off. Both
 * insertions append the stop to points and let UpdatePoint swap it into place. Adding, moving or
 * removing a stop ends in UpdateInactive, so interpolated values follow their new neighbours.
 * Because points and smoothness are public, code that edits them directly has to call UpdatePoint
 * or UpdateInactive itself. IpolColor does the colour mixing for interpolated insertion and for
 * switched-off stops alike.
 */
#include "datastorage/gradient/gradientdata.h"

#include <QtGui/QColor>

#include <cmath>
#include <utility>

namespace Nuvra::DataStorage {

namespace {

// Truncated toward zero; NaN gives 0 and the value stays within int.
int truncated(float v)
{
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31. Converting a float outside the range of int is
    // undefined, so both ends are cut off before the cast.
    if (v >= 2147483520.0f)
        return 2147483520;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}

// The place of x between positions a and b. Stops at one position give the later one, not 0/0.
float fraction(float x, float a, float b)
{
    const float d = b - a;
    return d > 0.0f ? (x - a) / d : 1.0f;
}

} // namespace

GradientData::GradientData()
{
    GradientPoint stop;
    stop.position = 0.0f;
    stop.color = ColorExchange(QColor(Qt::black));
    AddPoint(stop);
    stop.position = 1.0f;
    stop.color = ColorExchange(QColor(Qt::white));
    AddPoint(stop);
}

int GradientData::AddPoint(const GradientPoint& stop)
{
    points.push_back(stop);
    return UpdatePoint(int(points.size()) - 1);
}

int GradientData::AddPoint(float x)
{
    const int n = int(points.size());
    int b = 0;
    // b becomes the first stop beyond x, past any stops exactly at x. With stops at 0 and 1, x = 0
    // gives b = 1 and is accepted, while x = 1 gives b = 2 = n and is refused; a NaN also runs to
    // n.
    while (b < n && !(points[size_t(b)].position > x))
        ++b;
    if (b == 0 || b == n)
        return -1;
    const GradientPoint& left = points[size_t(b - 1)];
    const GradientPoint& right = points[size_t(b)];
    const float t = fraction(x, left.position, right.position);
    GradientPoint stop;
    stop.position = x;
    stop.color = IpolColor(left.color, right.color, t);
    stop.opacity = truncated((1.0f - t) * float(left.opacity) + t * float(right.opacity));
    // left and right refer into points and may dangle once it grows, so the new stop is complete
    // before this call.
    points.push_back(std::move(stop));
    return UpdatePoint(n);
}

int GradientData::UpdatePoint(int index)
{
    const int n = int(points.size());
    int k = index;
    auto p = [this](int i) { return points[size_t(i)].position; };
    // The other stops must already be in order, so this one travels in a single direction. The
    // strict comparisons stop it beside a stop of equal position instead of passing it.
    if (k > 0 && p(k - 1) > p(k)) {
        while (k >= 1 && p(k - 1) > p(k)) {
            std::swap(points[size_t(k - 1)], points[size_t(k)]);
            --k;
        }
    } else if (k < n - 1 && p(k) > p(k + 1)) {
        while (k < n - 1 && p(k) > p(k + 1)) {
            std::swap(points[size_t(k)], points[size_t(k + 1)]);
            ++k;
        }
    }
    UpdateInactive();
    return k;
}

void GradientData::RemovePoint(int index)
{
    // With two stops, size - 2 is 0 and no index passes, so the end stops stay.
    if (index < 1 || index > int(points.size()) - 2)
        return;
    points.erase(points.begin() + index);
    UpdateInactive();
}

void GradientData::UpdateInactive()
{
    const int n = int(points.size());
    if (n < 3)
        return;
    const float s = float(smoothness) * 0.01f;
    // The nearest inner stop on each side whose flag is set, else the end stop.
    auto neighbours = [this, n](int i, bool GradientPoint::*flag) {
        int left = i - 1;
        while (left >= 1 && !(points[size_t(left)].*flag))
            --left;
        int right = i + 1;
        while (right <= n - 2 && !(points[size_t(right)].*flag))
            ++right;
        return std::pair<int, int>(left, right);
    };
    // A neighbour is either an end stop or has its flag set, so no value recomputed here feeds
    // another one and the order of visits does not matter.
    for (int i = 1; i <= n - 2; ++i) {
        GradientPoint& stop = points[size_t(i)];
        if (!stop.colorEnabled) {
            const auto [l, r] = neighbours(i, &GradientPoint::colorEnabled);
            const float t = fraction(stop.position, points[size_t(l)].position, points[size_t(r)].position);
            stop.color = IpolColor(points[size_t(l)].color, points[size_t(r)].color, t);
        }
        if (!stop.opacityEnabled) {
            const auto [l, r] = neighbours(i, &GradientPoint::opacityEnabled);
            const float t = fraction(stop.position, points[size_t(l)].position, points[size_t(r)].position);
            // Smoothness mixes the linear weight with the smoothstep one. For t = 0.25 and
            // smoothness 50, w = 0.125 + 0.078 = 0.203, so opacities 0 and 100 give 20.
            const float w = t * (1.0f - s) + ((-2.0f * t + 3.0f) * t * t) * s;
            stop.opacity
                = truncated(float(points[size_t(r)].opacity) * w + (1.0f - w) * float(points[size_t(l)].opacity));
        }
    }
}

bool GradientData::AllPointsColorEnabled() const
{
    for (const GradientPoint& stop : points)
        if (!stop.colorEnabled)
            return false;
    return true;
}

bool GradientData::AllPointsOpacityEnabled() const
{
    for (const GradientPoint& stop : points)
        if (!stop.opacityEnabled)
            return false;
    return true;
}

ColorExchange IpolColor(const ColorExchange& a, const ColorExchange& b, float t)
{
    const PixelFormat format = a.PF();
    float pa[PixelFormat::MaxDescriptors] = {};
    float pb[PixelFormat::MaxDescriptors] = {};
    float mixed[PixelFormat::MaxDescriptors] = {};
    // Both colours go into a's format and profile first, so that equal indices hold the same
    // component and can be mixed one by one.
    a.ConvertTo(format, a.profile(), pa);
    b.ConvertTo(format, a.profile(), pb);
    // Every element is a float: element i lies at byte offset(i).
    for (int i = 0; i < format.count(); ++i) {
        const size_t k = size_t(format.offset(i)) / sizeof(float);
        mixed[k] = pa[k] * (1.0f - t) + pb[k] * t;
    }
    return ColorExchange(format, a.profile(), mixed);
}

} // namespace Nuvra::DataStorage
