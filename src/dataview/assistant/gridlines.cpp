#include "dataview/assistant/gridlines.h"

#include "dataview/assistant/rulerunits.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

namespace {

// One direction of lines. `near` and `far` bound the image across the lines' direction of travel
// (top and bottom for horizontal lines), `from` and `to` the visible extent along the lines.
struct Axis
{
    double imageStart; // R's top (or left)
    double imageEnd; // R's bottom (or right)
    double visibleEnd; // V's bottom (or right)
    double visibleStart; // V's top (or left): lines before it are off screen
    double origin;
    double unitPixels; // screen pixels per grid unit
};

template <class Emit> void walkLines(const Axis& a, const GridSettings& grid, double zoom, Emit add)
{
    const double u = a.unitPixels;
    const double spacing = grid.spacing;
    const double s = a.imageStart + a.origin * zoom;
    double pitch = spacing * u;
    // A pitch of nothing, or one that is not a number, would never advance.
    if (!std::isfinite(pitch) || !(pitch > 0) || !std::isfinite(s))
        return;
    const double k = std::min(std::trunc(a.origin * zoom / u / spacing), std::trunc(s / u / spacing));
    double y = s - (k + 1) * pitch - 1;
    const int n = GridSubdivisionsFor(pitch, grid.subdivisions);
    if (pitch < GridMinimumPitch) {
        while (pitch < GridMinimumPitch)
            pitch *= 2;
    }
    const double end = std::min(a.visibleEnd, a.imageEnd);
    // Lines wholly before the visible part draw nothing; skip them in whole pitches, so that a
    // deeply zoomed view does not walk the whole image.
    if (y < a.visibleStart - pitch)
        y += std::floor((a.visibleStart - pitch - y) / pitch) * pitch;
    for (; y < end; y += pitch) {
        if (y > a.imageStart)
            add(y, true);
        for (int i = 1; i < n; ++i) {
            const double sub = y + i * pitch / n;
            if (sub > a.imageStart && sub < a.imageEnd)
                add(sub, false);
        }
    }
}

} // namespace

int GridSubdivisionsFor(double pitch, int subdivisions)
{
    if (!(pitch >= GridMinimumPitch))
        return 1;
    int n = std::max(subdivisions, 1);
    if (pitch / n > GridMinimumPitch)
        return n;
    int best = 1;
    if (n > 3) {
        for (int m = 2; m <= n / 2; ++m) {
            if (n % m == 0 && pitch / m > GridMinimumPitch)
                best = m;
        }
    }
    return best;
}

GridSegments ComputeGridLines(const GridSettings& grid, const GridView& view)
{
    GridSegments out;
    const DRect& R = view.image;
    const DRect& V = view.visible;
    if (R.isEmpty() || !grid.enabled)
        return out;

    const Axis rows { R.top, R.bottom, V.bottom, V.top, double(view.origin.y),
        ScreenPixelsPerUnit(grid.units, view.dpi.y, view.zoom, R.height()) };
    walkLines(rows, grid, view.zoom, [&](double y, bool main) {
        auto& list = main ? out.main : out.subdivisions;
        list.push_back({ V.left, y });
        list.push_back({ V.right, y });
    });
    const Axis columns { R.left, R.right, V.right, V.left, double(view.origin.x),
        ScreenPixelsPerUnit(grid.units, view.dpi.x, view.zoom, R.width()) };
    walkLines(columns, grid, view.zoom, [&](double x, bool main) {
        auto& list = main ? out.main : out.subdivisions;
        list.push_back({ x, V.top });
        list.push_back({ x, V.bottom });
    });
    return out;
}

} // namespace Nuvra::DataView
