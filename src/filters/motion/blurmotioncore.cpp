#include "filters/motion/blurmotioncore.h"

#include "filters/motion/blurchannels.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/processing/parallelrows.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace Nuvra::Document::Filters {

using namespace DataStorage;

namespace {

int roundHalfAway(float v)
{
    return int(std::round(v));
}

template <class T> struct MotionType;
template <> struct MotionType<std::uint8_t>
{
    static std::uint8_t store(float v) { return std::uint8_t(std::clamp(std::round(v), 0.0f, 255.0f)); }
};
template <> struct MotionType<std::uint16_t>
{
    static std::uint16_t store(float v) { return std::uint16_t(std::clamp(std::round(v), 0.0f, 65535.0f)); }
};
template <> struct MotionType<float>
{
    // NaN gives 0 as every float-to-storage conversion does.
    static float store(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
};

// A raster of w x h values whose positions are clamped into it: the bilinear sample of both
// resamplings, edge values repeated.
template <class T> struct ClampedRaster
{
    const T* data;
    int left, top, width, height;

    float sample(float x, float y) const
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const float fx = x - fi, fy = y - fj;
        // Positions are bounded by the grid geometry; the float clamp keeps the int conversion defined.
        const int i = int(std::clamp(fi, -1.0f, float(left + width))) - left;
        const int j = int(std::clamp(fj, -1.0f, float(top + height))) - top;
        const int i0 = std::clamp(i, 0, width - 1), i1 = std::clamp(i + 1, 0, width - 1);
        const int j0 = std::clamp(j, 0, height - 1), j1 = std::clamp(j + 1, 0, height - 1);
        const T* r0 = data + size_t(j0) * size_t(width);
        const T* r1 = data + size_t(j1) * size_t(width);
        return (1.0f - fx) * (1.0f - fy) * float(r0[i0]) + fx * (1.0f - fy) * float(r0[i1])
            + (1.0f - fx) * fy * float(r1[i0]) + fx * fy * float(r1[i1]);
    }
};

// The part of the source that the grid's cells (and their bilinear neighbours) can reach,
// clipped to the plane: the rotated grid's corners with a margin.
RectT<int> sourceReach(const MotionGrid& g, const RectT<int>& planeRect)
{
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    const float xs[2] = { 0.0f, float(g.gridWidth - 1) }, ys[2] = { 0.0f, float(g.gridHeight - 1) };
    bool first = true;
    for (float X : xs)
        for (float Y : ys) {
            const float sx = g.xc + g.c * (X - g.Xc) - g.sn * (Y - g.Yc);
            const float sy = g.yc + g.sn * (X - g.Xc) + g.c * (Y - g.Yc);
            minX = first ? sx : std::min(minX, sx);
            maxX = first ? sx : std::max(maxX, sx);
            minY = first ? sy : std::min(minY, sy);
            maxY = first ? sy : std::max(maxY, sy);
            first = false;
        }
    const auto lo = [](float v, int bound) { return v <= float(bound) ? bound : int(std::floor(v)) - 1; };
    const auto hi = [](float v, int bound) { return v >= float(bound) ? bound : int(std::ceil(v)) + 2; };
    const RectT<int> reach(
        lo(minX, planeRect.left), lo(minY, planeRect.top), hi(maxX, planeRect.right), hi(maxY, planeRect.bottom));
    const RectT<int> clipped = reach & planeRect;
    // The positions clamp into the plane: a reach that misses it still samples the nearest edge.
    if (!clipped.isEmpty())
        return clipped;
    const int x = std::clamp(int(std::floor(minX)), planeRect.left, planeRect.right - 1);
    const int y = std::clamp(int(std::floor(minY)), planeRect.top, planeRect.bottom - 1);
    return RectT<int>(x, y, x + 1, y + 1);
}

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

template <class T>
void motionPass(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    ProgressDataIsolation isolation(progress);
    const RectT<int> r = rect & src.rect() & dst.rect();
    if (r.isEmpty())
        return;
    const MotionGrid g = motionGrid(r, angle, d);
    int channels = 0;
    for (Channel c : set)
        channels += src.hasChannel(c) ? 1 : 0;
    if (progress)
        progress->setEstimate((2 * g.gridHeight + r.height()) * channels);

    const RectT<int> reach = sourceReach(g, src.rect());
    // Every element is written before it is read, so the buffers are not zeroed: on a large
    // preview that took the job 100 ms or more in which it could not see a cancel, and the window
    // that asked for the next job waited for it. The pages are touched by the parallel passes.
    const auto source = std::make_unique_for_overwrite<T[]>(size_t(reach.width()) * size_t(reach.height()));
    const auto grid = std::make_unique_for_overwrite<float[]>(size_t(g.gridWidth) * size_t(g.gridHeight));
    const auto out = std::make_unique_for_overwrite<T[]>(size_t(r.width()) * size_t(r.height()));
    const int W = g.gridWidth;

    for (Channel code : set) {
        const DataChannel* in = src.channelReadOnly(code);
        if (!in)
            continue;
        if (canceled(progress))
            return;
        getData(*in, reach, source.get(), unsigned(reach.width() * sizeof(T)));
        const ClampedRaster<T> picture { source.get(), reach.left, reach.top, reach.width(), reach.height() };
        parallelRows(g.gridHeight, MotionChunkLines, threads, [&](int first, int end) {
            for (int Y = first; Y < end && !canceled(progress); ++Y) {
                float* row = grid.get() + size_t(Y) * size_t(W);
                const float dy = float(Y) - g.Yc;
                for (int X = 0; X < W; ++X) {
                    const float dx = float(X) - g.Xc;
                    row[X] = picture.sample(g.xc + g.c * dx - g.sn * dy, g.yc + g.sn * dx + g.c * dy);
                }
                if (progress)
                    progress->addDone();
            }
        });
        if (canceled(progress))
            return;
        parallelRows(g.gridHeight, MotionChunkLines, threads, [&](int first, int end) {
            std::vector<float> blurred(static_cast<size_t>(W));
            for (int Y = first; Y < end && !canceled(progress); ++Y) {
                float* row = grid.get() + size_t(Y) * size_t(W);
                boxBlurRow(row, blurred.data(), W, g.radius);
                std::copy(blurred.begin(), blurred.end(), row);
                if (progress)
                    progress->addDone();
            }
        });
        if (canceled(progress))
            return;
        const ClampedRaster<float> blurredGrid { grid.get(), 0, 0, W, g.gridHeight };
        parallelRows(r.height(), MotionChunkLines, threads, [&](int first, int end) {
            for (int row = first; row < end && !canceled(progress); ++row) {
                const float dy = float(r.top + row) - g.yc;
                T* line = out.get() + size_t(row) * size_t(r.width());
                for (int col = 0; col < r.width(); ++col) {
                    const float dx = float(r.left + col) - g.xc;
                    line[col] = MotionType<T>::store(
                        blurredGrid.sample(g.Xc + g.c * dx + g.sn * dy, g.Yc - g.sn * dx + g.c * dy));
                }
                if (progress)
                    progress->addDone();
            }
        });
        if (canceled(progress))
            return;
        if (DataChannel* target = dst.channelReadWrite(code))
            setData(*target, r, out.get(), unsigned(r.width() * sizeof(T)));
    }
}

} // namespace

MotionGrid motionGrid(const RectT<int>& rect, float angleDegrees, float d)
{
    MotionGrid g;
    const float theta = float(-double(angleDegrees) * std::numbers::pi / 180.0);
    g.c = std::cos(theta);
    g.sn = std::sin(theta);
    const int w = rect.width(), h = rect.height();
    const int gridW = roundHalfAway(float(w) * std::abs(g.c) + float(h) * std::abs(g.sn) + d);
    const int gridH = roundHalfAway(float(h) * std::abs(g.c) + float(w) * std::abs(g.sn));
    g.gridWidth = gridW + 2;
    g.gridHeight = gridH + 2;
    g.radius = int(d / 2.0f);
    g.xc = float(rect.left + rect.right) / 2.0f;
    g.yc = float(rect.top + rect.bottom) / 2.0f;
    g.Xc = float(g.gridWidth) / 2.0f;
    g.Yc = float(g.gridHeight) / 2.0f;
    return g;
}

void boxBlurRow(const float* row, float* out, int width, int r)
{
    if (width <= 0)
        return;
    const int last = width - 1;
    const float divisor = float(2 * r + 1);
    float sum = float(r) * row[0];
    for (int j = 0; j <= r; ++j)
        sum += row[std::min(j, last)];
    out[0] = sum / divisor;
    for (int x = 1; x < width; ++x) {
        sum += row[std::min(x + r, last)];
        sum -= row[std::max(x - r - 1, 0)];
        out[x] = sum / divisor;
    }
}

void BlurMotionCoreFloat(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<float>(src, dst, rect, set, progress, angle, d, threads);
}

void BlurMotionCoreU16(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<std::uint16_t>(src, dst, rect, set, progress, angle, d, threads);
}

void BlurMotionCoreU8(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    motionPass<std::uint8_t>(src, dst, rect, set, progress, angle, d, threads);
}

bool BlurMotionCore(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region, int level,
    const BlurMotionParams::sParams& params, ProgressData* progress, int threads)
{
    if (src.size() != dst.size())
        qFatal("BlurMotionCore: the destination plane must have the size of the source");
    const float scale = level > 0 ? std::ldexp(1.0f, -std::min(level, 64)) : 1.0f;
    const int distance = std::clamp(params.Distance, MotionEngineDistanceMin, MotionEngineDistanceMax);
    const float d = scale * float(distance);
    const float angle = float(params.Angle);
    ProgressDataIsolation isolation(progress);

    const tRegion<int> work = region & src.rect();
    // The smear reads as far as its length beyond the work.
    const int grow = roundHalfAway(d);
    const tRegion<int> reach = work.adjusted(grow, grow) & src.rect();
    return BlurChannels(src, dst, work, reach, progress,
        [=](const PixelPlane& s, PixelPlane& t, const RectT<int>& r, const ChannelSet& set, int type) {
            if (type == TypeFloat)
                BlurMotionCoreFloat(s, t, r, set, progress, angle, d, threads);
            else if (type == TypeU16)
                BlurMotionCoreU16(s, t, r, set, progress, angle, d, threads);
            else
                BlurMotionCoreU8(s, t, r, set, progress, angle, d, threads);
        });
}

} // namespace Nuvra::Document::Filters
