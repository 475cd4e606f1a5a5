/*
 * Turns an angle, scale and relative offset into the two points of a gradient line in the
 * rectangle's coordinates. The plain settings are copied before the test for an empty rectangle,
 * so they arrive in either case.
 */
#include "datastorage/gradient/gradientoverlay.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::DataStorage {

void ConvertGradientOverlay(GradientOverlayPoints& result, const GradientOverlayPolar& polar, const RectT<int>& rect)
{
    result.style = polar.style;
    result.opacity = polar.opacity;
    result.mode = polar.mode;
    result.reverse = polar.reverse;
    result.dither = polar.dither;
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        result.start = PointT<double>(0.0, 0.0);
        result.end = PointT<double>(0.0, 0.0);
        return;
    }
    const double a = polar.angle * 0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
    const double cx = (x0 + x1) * 0.5 + polar.offsetX * (x1 - x0);
    const double cy = (y0 + y1) * 0.5 + polar.offsetY * (y1 - y0);

    // Distance from the rectangle's centre to its edge along the direction; cos or sin within
    // the tolerance (the float value of 1e-6) counts as zero.
    const double e = 9.999999974752427e-07;
    const double hw = std::fabs(c) > e ? std::fabs((x1 - x0) * 0.5 / c) : 0.0;
    const double hh = std::fabs(s) > e ? std::fabs((y1 - y0) * 0.5 / s) : 0.0;
    double edge;
    // The nearer edge wins. For a 200 x 100 rectangle at 45 degrees, hw is 141.4 and hh 70.7, so
    // the edge is 70.7 away.
    if (std::fabs(c) <= e)
        edge = hh;
    else
        edge = std::fabs(s) <= e ? hw : std::min(hw, hh);

    const double l = polar.scale * edge;
    // y grows downwards, hence the minus for the end. Styles other than linear start at the
    // centre.
    result.end = PointT<double>(cx + c * l, cy - s * l);
    result.start = polar.style == GradientLinear ? PointT<double>(cx - c * l, cy + s * l) : PointT<double>(cx, cy);
}

} // namespace Nuvra::DataStorage
