/*
 * Prepares the radial blur and holds its geometry and line averages, while the per-pixel stages
 * sit in the kernel template. BlurRadialCore scales strengths and centre to the level and gives
 * BlurChannels a callback that picks the wrapper for the element type. The kernel calls back into
 * radialGrid, which fixes radii, columns and window widths before a pixel is read, and
 * radialTakesLargePath, which chooses plain or tiled storage.
 */
#include "filtercores/motion/blurradialcore.h"

#include "filtercores/motion/blurchannels.h"

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/motion/radialkernel.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace Nuvra::Document::Filters {

using namespace DataStorage;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr float TwoPiF = 6.2831855f;
constexpr float MinusPiF = -3.1415927410125732f;
// Half a turn less and more 0.02 radian: the margins of a partial grid's angular range.
constexpr double HalfTurnLow = 3.121592653589793;
constexpr double HalfTurnHigh = 3.161592653589793;
// Radii are kept well inside int; a grid that large could never be allocated anyway.
constexpr double RadialMaxRadius = double(1 << 24);

// Angular range of a grid that does not hold the centre well inside its rectangle.
void partialRange(RadialGrid& g, const RectT<int>& k, double cx, double cy, bool zoom, float Amax)
{
    struct Corner
    {
        double x, y;
        float phi;
    } corners[4] = { { double(k.left + 1), double(k.top + 1), 0 }, { double(k.right - 1), double(k.top + 1), 0 },
        { double(k.left + 1), double(k.bottom - 1), 0 }, { double(k.right - 1), double(k.bottom - 1), 0 } };
    for (Corner& p : corners)
        p.phi = float(std::atan2(p.y - cy, p.x - cx));
    // The rectangle crosses the ray pointing left from the centre, where atan2 jumps from pi to
    // -pi. Lifting the two top corners by a turn closes the gap: -3.0 becomes about 3.28, next to
    // a bottom corner at 3.0.
    if (double(k.top + 1) < cy && cy < double(k.bottom - 1) && cx >= double(k.left + 1)) {
        g.wrap = true;
        corners[0].phi += TwoPiF;
        corners[1].phi += TwoPiF;
    }
    // With the centre on the bottom corners' row, atan2 gives +pi for a corner to its left, while
    // the corners above have negative angles. Taking -pi keeps the range from spanning nearly a
    // whole turn.
    if (double(k.bottom - 1) == cy) {
        if (cx > double(k.left + 1))
            corners[2].phi = MinusPiF;
        if (cx > double(k.right - 1))
            corners[3].phi = MinusPiF;
    }
    int lo = 0, hi = 0;
    for (int i = 0; i < 4; ++i) {
        const int column = int(float(double(corners[i].phi) / g.step));
        lo = i == 0 ? column : std::min(lo, column);
        hi = i == 0 ? column : std::max(hi, column);
    }
    // Column angles run half a turn ahead of atan2, because the kernel negates its cosines and
    // sines.
    int loP = int(lo + HalfTurnLow / g.step);
    int hiP = int(hi + HalfTurnHigh / g.step);
    // Spin windows read beyond the rectangle's own angles. With u = 3142 and Amax = 100 each end
    // gains 436 columns, four times the blur's half-window of 109.
    if (!zoom) {
        const int w = int(double(float(g.u) * Amax) * 0.5 / 360.0);
        loP -= w;
        hiP += w;
    }
    if (hiP - loP >= g.u) {
        // A full turn is periodic: no angle needs lifting past the seam.
        g.f = 0;
        g.e = g.u;
        g.fullTurn = true;
        g.wrap = false;
    } else {
        g.f = loP;
        g.e = hiP;
    }
    // Angles on the way back start at 0, so a negative range moves up one turn, and wrap makes
    // that pass lift pixels above the centre by the same turn.
    if (g.f < 0) {
        g.f += g.u;
        g.e += g.u;
        g.wrap = true;
    }
}

} // namespace

namespace {
std::atomic<long long> largeArea { RadialLargeArea };
} // namespace

long long Detail::radialLargeArea()
{
    return largeArea.load(std::memory_order_relaxed);
}

void Detail::setRadialLargeArea(long long area)
{
    largeArea.store(area, std::memory_order_relaxed);
}

bool radialTakesLargePath(const RectT<int>& k)
{
    // The product is formed in 64 bits, as 50000 x 50000 exceeds int.
    return !k.isEmpty() && (long long)k.width() * (long long)k.height() >= Detail::radialLargeArea();
}

double FarthestCornerDistance(const RectT<int>& k, double x, double y)
{
    // One corner has the larger gap on both axes. The 1 added below also keeps Rmax at least 1,
    // and radialGrid divides by it.
    const double dx = std::max(std::abs(x - k.left), std::abs(x - k.right));
    const double dy = std::max(std::abs(y - k.top), std::abs(y - k.bottom));
    return std::sqrt(dx * dx + dy * dy) + 1.0;
}

double NearestPointDistance(const RectT<int>& k, double x, double y)
{
    const double rx = std::round(x), ry = std::round(y);
    if (k.left <= rx && rx < k.right && k.top <= ry && ry < k.bottom)
        return 0.0;
    const double gx = std::max({ k.left - x, 0.0, x - k.right });
    const double gy = std::max({ k.top - y, 0.0, y - k.bottom });
    return std::sqrt(gx * gx + gy * gy);
}

RadialGrid radialGrid(
    const RectT<int>& k, double cx, double cy, bool zoom, float Ad, float Al, const RectT<int>& srcRect)
{
    RadialGrid g;
    const double near = std::min(NearestPointDistance(k, cx, cy), RadialMaxRadius);
    g.Rmax = int(std::min(FarthestCornerDistance(k, cx, cy), RadialMaxRadius));
    const float Amax = std::max(Al, Ad);
    const float factor = zoom ? 0.25f : 2.0f;
    // How far the blur reads around k, judged at the largest radius: Rmax = 1000 and Amax = 100
    // give 1745 pixels for spin and 218 for zoom.
    g.margin = int(float(double(factor * float(g.Rmax) * Amax) * Pi / 360.0));
    const RectT<int> grown(k.left - g.margin, k.top - g.margin, k.right + g.margin, k.bottom + g.margin);
    g.source = grown.isEmpty() ? grown : grown & srcRect;
    g.step = 2.0 / g.Rmax;
    g.u = int(std::round(2.0 * Pi / g.step));
    const int tcx = int(cx), tcy = int(cy);
    if (k.left + 1 <= tcx && tcx < k.right - 1 && k.top + 1 <= tcy && tcy < k.bottom - 1) {
        g.f = 0;
        g.e = g.u;
        g.fullTurn = true;
    } else {
        partialRange(g, k, cx, cy, zoom, Amax);
    }
    g.Rmin = int(near);
    g.cM = RadialQuarterDegree / g.step;
    // Fewer columns need a wider step, so f, e and the spin's window unit follow it: Rmax = 2000
    // gives 6283 columns for a full turn, and the step grows from 0.001 to about 0.00126. Zoom
    // windows run along the radius, where rows stay one pixel apart, so cM is kept.
    if (g.e - g.f > RadialColumnCap) {
        const double c = double(RadialColumnCap) / (g.e - g.f);
        g.step = g.step / c;
        g.f = int(g.f * c);
        g.e = int(g.e * c);
        if (!zoom)
            g.cM = RadialQuarterDegree / g.step;
    }
    // Zoom windows widen with the radius and need rows beyond both ends: Rmin = 500, Rmax = 1000
    // and x = 218.17 give radii from 390 up to 1218.
    if (zoom) {
        const float x = float(Amax * g.cM);
        const float inner = float(g.Rmin) - float(g.Rmin) * x / float(g.Rmax);
        g.RminP = inner > 0.0f ? int(inner) : 0;
        g.RmaxP = int(float(g.Rmax) + x);
    } else {
        g.RminP = g.Rmin;
        g.RmaxP = g.Rmax;
    }
    // Interpolation reads two neighbouring rows and columns: a grid of a few pixels near the centre
    // can come out one column (or row) wide, or empty.
    g.e = std::max(g.e, g.f + 2);
    g.RmaxP = std::max(g.RmaxP, g.RminP + 2);
    g.nR = g.RmaxP - g.RminP;
    g.nA = g.e - g.f;
    // Spin halves these widths to get its half-window; zoom takes them whole as the half-width at
    // the outer radius.
    g.D = int(double(Ad) * g.cM);
    g.Lw = int(double(Al) * g.cM);
    return g;
}

void CircularBoxAverage(int h, int n, float* row, float* scratch)
{
    const float a = float(2 * h + 1);
    float sum = 0.0f;
    for (int i = 0; i <= 2 * h; ++i)
        sum += row[i];
    scratch[h] = sum / a;
    for (int i = h + 1; i <= n - h - 1; ++i)
        scratch[i] = scratch[i - 1] + (row[i + h] - row[i - h - 1]) / a;
    // Going left, the window drops its right end and gains a cell from the row's far end: with n =
    // 8 and h = 2, cell 1 drops row[4] and gains row[7].
    for (int i = h - 1; i >= 0; --i)
        scratch[i] = scratch[i + 1] - (row[i + h + 1] - row[i - h + n]) / a;
    for (int i = std::max(n - h, h + 1); i <= n - 1; ++i)
        scratch[i] = scratch[i - 1] + (row[i + h - n] - row[i - h - 1]) / a;
    // The differences read unblurred cells until the last step, so row is overwritten only now.
    std::copy(scratch, scratch + n, row);
}

void ProportionalBoxAverage(int width, int n, float* column, float* scratch, float r0, float r1)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        sum += column[i];
        scratch[i] = sum;
    }
    for (int i = 0; i < n; ++i) {
        // The half-width follows the row's radius: r0 = 0, r1 = 100, n = 100 and width = 10 give g
        // = 5 at row 50, the mean of rows 45 to 55. RadialWindows repeats this formula, so the two
        // must change together.
        const int g = int((float(i) * (r1 - r0) / float(n) + r0) * float(width) / r1);
        const int hi = std::min(i + g, n - 1);
        const int lo = i - g;
        // A window cut at either end is divided by the cells it still holds; one starting at row 0
        // has no earlier sum to subtract.
        column[i] = lo <= 0 ? scratch[hi] / float(hi + 1) : (scratch[hi] - scratch[lo - 1]) / float(hi - lo + 1);
    }
}

void BlurRadialCoreU8(const PixelPlane& src, PixelPlane& dst, double cx, double cy, bool zoom, const RectT<int>& k,
    const ChannelSet& set, float Ad, float Al, ProgressData* progress, int threads)
{
    radialKernelU8(src, dst, cx, cy, zoom, k, set, Ad, Al, progress, threads);
}

void BlurRadialCoreU16(const PixelPlane& src, PixelPlane& dst, double cx, double cy, bool zoom, const RectT<int>& k,
    const ChannelSet& set, float Ad, float Al, ProgressData* progress, int threads)
{
    radialKernelU16(src, dst, cx, cy, zoom, k, set, Ad, Al, progress, threads);
}

void BlurRadialCoreFloat(const PixelPlane& src, PixelPlane& dst, double cx, double cy, bool zoom, const RectT<int>& k,
    const ChannelSet& set, float Ad, float Al, ProgressData* progress, int threads)
{
    radialKernelFloat(src, dst, cx, cy, zoom, k, set, Ad, Al, progress, threads);
}

Nuvra::Detail::DPoint radialCentreInPixels(const BlurRadialParams::sCenter& centre, const SizeT<int>& size) noexcept
{
    // The centre (50, 50) in an 800 x 600 document becomes (600, 150).
    const double x = BlurRadialParams::clampCenter(centre.x), y = BlurRadialParams::clampCenter(centre.y);
    return Nuvra::Detail::DPoint(size.width * 0.5 * (x / 100.0 + 1.0), size.height * 0.5 * (1.0 - y / 100.0));
}

bool BlurRadialCore(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region, int shift,
    const BlurRadialParams::sParams& params, ProgressData* progress, const SizeT<int>& imageSize,
    const PointT<int>& origin, int threads)
{
    if (src.size() != dst.size())
        qFatal("BlurRadialCore: the destination plane must have the size of the source");
    const double levelScale = shift > 0 ? std::ldexp(1.0, -std::min(shift, 64)) : 1.0;
    const float s = float(levelScale);
    const float Ad = float(std::clamp(params.AmountDark, RadialEngineAmountMin, RadialEngineAmountMax)) * s;
    const float Al = float(std::clamp(params.AmountLight, RadialEngineAmountMin, RadialEngineAmountMax)) * s;
    ProgressDataIsolation isolation(progress);

    const tRegion<int> work = region & src.rect();
    const Nuvra::Detail::DPoint centre = radialCentreInPixels(params.Center, imageSize);
    // The origin is subtracted at full resolution, before scaling: centre 600, origin 200 and
    // shift 1 give 200.
    const double cx = (centre.x - origin.x) * levelScale;
    const double cy = (centre.y - origin.y) * levelScale;
    const bool zoom = params.ZoomMode;
    // A ray or circle may cross the whole source.
    return BlurChannels(src, dst, work, tRegion<int>(src.rect()), progress,
        [=](const PixelPlane& s, PixelPlane& t, const RectT<int>& k, const ChannelSet& set, int type) {
            if (type == TypeFloat)
                BlurRadialCoreFloat(s, t, cx, cy, zoom, k, set, Ad, Al, progress, threads);
            else if (type == TypeU16)
                BlurRadialCoreU16(s, t, cx, cy, zoom, k, set, Ad, Al, progress, threads);
            else
                BlurRadialCoreU8(s, t, cx, cy, zoom, k, set, Ad, Al, progress, threads);
        });
}

} // namespace Nuvra::Document::Filters
