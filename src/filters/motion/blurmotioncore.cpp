/*
 * Smears a plane along a straight line by turning it. motionPass lays a rotated grid over the
 * rectangle so that grid rows run along the smear, samples the source into it, box-blurs the rows
 * and samples the grid back at the unrotated pixels. motionGrid fixes the geometry, and both
 * samplings must use the same centres, sine and cosine from it. BlurMotionCore turns the
 * parameters into a length and an angle for the given level and picks the kernel by storage type.
 * A group of channels reaches the destination after its three passes have finished without a
 * cancel.
 */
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

// std::round, halves away from zero, without the library call it takes on every stored value:
// the fraction v - trunc(v) is exact, so the result is the same for every float.
float roundAway(float v)
{
    // trunc drops the fraction and copysign steps one further out: -2.5 gives t = -2 and a
    // fraction of 0.5, hence -3, while 2.4 stays 2.
    const float t = std::trunc(v);
    return std::fabs(v - t) >= 0.5f ? t + std::copysign(1.0f, v) : t;
}

// Turns a blurred float back into a stored value. The primary template has no definition, so a
// storage type without a specialisation fails to compile.
template <class T> struct MotionType;
template <> struct MotionType<std::uint8_t>
{
    // The clamp comes before the cast because converting a float outside the target's range is
    // undefined: 255.5 rounds to 256 and is then held at 255.
    static std::uint8_t store(float v) { return std::uint8_t(std::clamp(roundAway(v), 0.0f, 255.0f)); }
};
template <> struct MotionType<std::uint16_t>
{
    static std::uint16_t store(float v) { return std::uint16_t(std::clamp(roundAway(v), 0.0f, 65535.0f)); }
};
template <> struct MotionType<float>
{
    // NaN gives 0 as every float-to-storage conversion does.
    static float store(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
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
            // The map from grid to source is affine, so its extremes lie at the four corners and
            // no inner cell has to be tested. It must stay the same map that motionPass samples
            // with.
            const float sx = g.xc + g.c * (X - g.Xc) - g.sn * (Y - g.Yc);
            const float sy = g.yc + g.sn * (X - g.Xc) + g.c * (Y - g.Yc);
            minX = first ? sx : std::min(minX, sx);
            maxX = first ? sx : std::max(maxX, sx);
            minY = first ? sy : std::min(minY, sy);
            maxY = first ? sy : std::max(maxY, sy);
            first = false;
        }
    // The bounds are compared as floats first, so a position far outside takes the plane's edge
    // and is not converted to int. The upper bound is exclusive: a maximum of 20.4 gives 21 + 2 =
    // 23, which covers columns 20 and 21 of the bilinear sample with one to spare.
    const auto lo = [](float v, int bound) { return v <= float(bound) ? bound : int(std::floor(v)) - 1; };
    const auto hi = [](float v, int bound) { return v >= float(bound) ? bound : int(std::ceil(v)) + 2; };
    const RectT<int> reach(
        lo(minX, planeRect.left), lo(minY, planeRect.top), hi(maxX, planeRect.right), hi(maxY, planeRect.bottom));
    const RectT<int> clipped = reach & planeRect;
    // The positions clamp into the plane: a reach that misses it still samples the nearest edge.
    if (!clipped.isEmpty())
        return clipped;
    // One pixel is enough here: with a width and height of 1, ClampedGroup::sample clamps both
    // neighbours to index 0.
    const int x = std::clamp(int(std::floor(minX)), planeRect.left, planeRect.right - 1);
    const int y = std::clamp(int(std::floor(minY)), planeRect.top, planeRect.bottom - 1);
    return RectT<int>(x, y, x + 1, y + 1);
}

// A null progress means that the work cannot be cancelled.
bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// Channels resampled together: the positions, cells and weights of a sample serve each of them.
constexpr int MotionGroupChannels = 4;
// Grid bytes above which channels are resampled one at a time, so that a large image needs no
// more memory than one channel's grid.
constexpr std::size_t MotionGroupGridBytes = std::size_t(96) << 20;

// Rasters of w x h values whose positions are clamped into them: the bilinear sample of both
// resamplings, edge values repeated, at one position in each raster of a group.
template <class T> struct ClampedGroup
{
    // data[k] points at the first value of raster k, stored row by row without padding. left and
    // top are the position of that value, so the source is sampled in plane coordinates and the
    // grid, with offset 0, in grid coordinates.
    const T* data[MotionGroupChannels];
    int count, left, top, width, height;

    void sample(float x, float y, float* values) const
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const float fx = x - fi, fy = y - fj;
        // Positions are bounded by the grid geometry; the float clamp keeps the int conversion defined.
        const int i = int(std::clamp(fi, -1.0f, float(left + width))) - left;
        const int j = int(std::clamp(fj, -1.0f, float(top + height))) - top;
        // Outside the raster both neighbours clamp to the same edge value, and as the weights sum
        // to 1 the fraction no longer matters. With left = 0 and width = 4, x = -0.25 gives i = -1
        // and i0 = i1 = 0, and x = 3.5 gives i0 = i1 = 3.
        const int i0 = std::clamp(i, 0, width - 1), i1 = std::clamp(i + 1, 0, width - 1);
        const int j0 = std::clamp(j, 0, height - 1), j1 = std::clamp(j + 1, 0, height - 1);
        const float w00 = (1.0f - fx) * (1.0f - fy), w01 = fx * (1.0f - fy), w10 = (1.0f - fx) * fy, w11 = fx * fy;
        const size_t o0 = size_t(j0) * size_t(width), o1 = size_t(j1) * size_t(width);
        for (int k = 0; k < count; ++k) {
            const T* r0 = data[k] + o0;
            const T* r1 = data[k] + o1;
            values[k] = w00 * float(r0[i0]) + w01 * float(r0[i1]) + w10 * float(r1[i0]) + w11 * float(r1[i1]);
        }
    }
};

template <class T>
void motionPass(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const ChannelSet& set,
    ProgressData* progress, float angle, float d, int threads)
{
    ProgressDataIsolation isolation(progress);
    const RectT<int> r = rect & src.rect() & dst.rect();
    if (r.isEmpty())
        return;
    const MotionGrid g = motionGrid(r, angle, d);
    std::vector<Channel> codes;
    for (Channel c : set)
        if (src.hasChannel(c))
            codes.push_back(c);
    const int channels = int(codes.size());
    // Matches the addDone calls below: two passes over the grid rows and one over the output rows,
    // with a row counted once for each channel.
    if (progress)
        progress->setEstimate((2 * g.gridHeight + r.height()) * channels);

    const RectT<int> reach = sourceReach(g, src.rect());
    const int W = g.gridWidth;
    const size_t reachSize = size_t(reach.width()) * size_t(reach.height());
    const size_t gridSize = size_t(W) * size_t(g.gridHeight);
    const size_t outSize = size_t(r.width()) * size_t(r.height());
    // As many channels as fit the byte limit, from 1 to 4. A 4000 x 3000 grid takes 48,000,000
    // bytes a channel, and 100,663,296 / 48,000,000 gives 2, so five channels run as 2, 2 and 1.
    const int group = int(std::clamp<size_t>(
        MotionGroupGridBytes / std::max<size_t>(gridSize * sizeof(float), 1), 1, size_t(MotionGroupChannels)));

    for (int first = 0; first < channels; first += group) {
        const int count = std::min(group, channels - first);
        // Every element is written before it is read, so the buffers are not zeroed: on a large
        // preview that took the job 100 ms or more in which it could not see a cancel, and the
        // window that asked for the next job waited for it. The pages are touched by the parallel
        // passes.
        const auto source = std::make_unique_for_overwrite<T[]>(reachSize * size_t(count));
        const auto grid = std::make_unique_for_overwrite<float[]>(gridSize * size_t(count));
        const auto out = std::make_unique_for_overwrite<T[]>(outSize * size_t(count));
        ClampedGroup<T> picture { {}, count, reach.left, reach.top, reach.width(), reach.height() };
        ClampedGroup<float> blurredGrid { {}, count, 0, 0, W, g.gridHeight };
        for (int k = 0; k < count; ++k) {
            if (canceled(progress))
                return;
            const DataChannel* in = src.channelReadOnly(codes[size_t(first + k)]);
            if (!in)
                return;
            T* part = source.get() + reachSize * size_t(k);
            // The stride is in bytes, and the rows are packed at the width of reach, as picture
            // expects.
            getData(*in, reach, part, unsigned(reach.width() * sizeof(T)));
            picture.data[k] = part;
            blurredGrid.data[k] = grid.get() + gridSize * size_t(k);
        }
        parallelRows(g.gridHeight, MotionChunkLines, threads, [&](int begin, int end) {
            float* rows[MotionGroupChannels];
            float v[MotionGroupChannels];
            for (int Y = begin; Y < end && !canceled(progress); ++Y) {
                for (int k = 0; k < count; ++k)
                    rows[k] = grid.get() + gridSize * size_t(k) + size_t(Y) * size_t(W);
                const float dy = float(Y) - g.Yc;
                for (int X = 0; X < W; ++X) {
                    const float dx = float(X) - g.Xc;
                    // From grid to source: the offset from the grid's centre, turned by theta and
                    // moved to the rectangle's centre. The position may fall outside the plane,
                    // where sample repeats the edge.
                    picture.sample(g.xc + g.c * dx - g.sn * dy, g.yc + g.sn * dx + g.c * dy, v);
                    for (int k = 0; k < count; ++k)
                        rows[k][X] = v[k];
                }
                if (progress)
                    progress->addDone(count);
            }
        });
        // A cancelled pass leaves rows unwritten in buffers that were not zeroed, so the next pass
        // must not read them.
        if (canceled(progress))
            return;
        parallelRows(g.gridHeight, MotionChunkLines, threads, [&](int begin, int end) {
            std::vector<float> blurred(static_cast<size_t>(W));
            for (int Y = begin; Y < end && !canceled(progress); ++Y) {
                for (int k = 0; k < count; ++k) {
                    float* row = grid.get() + gridSize * size_t(k) + size_t(Y) * size_t(W);
                    // boxBlurRow still reads cells behind the one it writes, so it cannot work in
                    // place and its result is copied back.
                    boxBlurRow(row, blurred.data(), W, g.radius);
                    std::copy(blurred.begin(), blurred.end(), row);
                }
                if (progress)
                    progress->addDone(count);
            }
        });
        if (canceled(progress))
            return;
        parallelRows(r.height(), MotionChunkLines, threads, [&](int begin, int end) {
            T* lines[MotionGroupChannels];
            float v[MotionGroupChannels];
            for (int row = begin; row < end && !canceled(progress); ++row) {
                for (int k = 0; k < count; ++k)
                    lines[k] = out.get() + outSize * size_t(k) + size_t(row) * size_t(r.width());
                const float dy = float(r.top + row) - g.yc;
                for (int col = 0; col < r.width(); ++col) {
                    const float dx = float(r.left + col) - g.xc;
                    // From source to grid, the inverse rotation: the sn terms have the opposite
                    // signs to those of the first pass. Changing one of the two maps alone would
                    // shift or turn the picture.
                    blurredGrid.sample(g.Xc + g.c * dx + g.sn * dy, g.Yc - g.sn * dx + g.c * dy, v);
                    for (int k = 0; k < count; ++k)
                        lines[k][col] = MotionType<T>::store(v[k]);
                }
                if (progress)
                    progress->addDone(count);
            }
        });
        if (canceled(progress))
            return;
        // Written once the whole group is done, so a cancel leaves this group's channels in dst
        // untouched, while groups finished earlier stay written. A channel for which dst gives no
        // writable data is skipped.
        for (int k = 0; k < count; ++k)
            if (DataChannel* target = dst.channelReadWrite(codes[size_t(first + k)]))
                setData(*target, r, out.get() + outSize * size_t(k), unsigned(r.width() * sizeof(T)));
    }
}

} // namespace

// Computes the grid that covers the turned rect: its bounding box, longer by d along the rows for
// the smear, plus 2 cells both ways. A 100 x 50 rectangle at the origin with angle 0 and d = 20
// gives 122 x 52 cells, radius 10 and the centres (50, 25) in the source and (61, 26) in the grid.
MotionGrid motionGrid(const RectT<int>& rect, float angleDegrees, float d)
{
    MotionGrid g;
    // Negated because y grows downwards: 90 degrees makes the grid rows run along (0, -1), towards
    // smaller y.
    const float theta = float(-double(angleDegrees) * std::numbers::pi / 180.0);
    g.c = std::cos(theta);
    g.sn = std::sin(theta);
    const int w = rect.width(), h = rect.height();
    const int gridW = roundHalfAway(float(w) * std::abs(g.c) + float(h) * std::abs(g.sn) + d);
    const int gridH = roundHalfAway(float(h) * std::abs(g.c) + float(w) * std::abs(g.sn));
    g.gridWidth = gridW + 2;
    g.gridHeight = gridH + 2;
    // Truncated: d = 5 gives 2, a box of 5 cells, and a d below 2 gives 0, which leaves the rows
    // unaveraged.
    g.radius = int(d / 2.0f);
    g.xc = float(rect.left + rect.right) / 2.0f;
    g.yc = float(rect.top + rect.bottom) / 2.0f;
    g.Xc = float(g.gridWidth) / 2.0f;
    g.Yc = float(g.gridHeight) / 2.0f;
    return g;
}

// Averages 2r + 1 cells with a running sum, so the cost of a cell does not grow with r. Cells
// beyond the ends repeat the end values, and out must not overlap row. The row 0, 3, 6 with r = 1
// gives the sums 3, 9 and 15, hence 1, 3 and 5.
void boxBlurRow(const float* row, float* out, int width, int r)
{
    if (width <= 0)
        return;
    const int last = width - 1;
    const float divisor = float(2 * r + 1);
    // The window of x = 0: r copies of row[0] stand for the cells left of the row, and the loop
    // then adds cells 0 to r.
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
    // A level halves the length: a distance of 40 at level 2 gives scale 0.25, d = 10, radius 5
    // and a box of 11 cells. Levels of 0 or less keep the full length.
    const float scale = level > 0 ? std::ldexp(1.0f, -std::min(level, 64)) : 1.0f;
    const int distance = std::clamp(params.Distance, MotionEngineDistanceMin, MotionEngineDistanceMax);
    const float d = scale * float(distance);
    const float angle = float(params.Angle);
    ProgressDataIsolation isolation(progress);

    const tRegion<int> work = region & src.rect();
    // The smear reads as far as its length beyond the work.
    const int grow = roundHalfAway(d);
    const tRegion<int> reach = work.adjusted(grow, grow) & src.rect();
    // The callback picks the kernel by storage type; a type other than float or 16 bits falls to
    // the 8-bit one.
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
