/*
 * Turns one blur request into a job that a pool of workers computes tile by tile. LensBlurCore
 * limits the parameters, copies uniform channels, and picks soft or hard kernels and a worker for
 * the sample type. The chosen path fills a job record with radii, kernels and tile sizes before
 * the pool starts, and the workers then share that record through a pointer. A varying alpha takes
 * a detour through two float planes, premultiplied before the blur and straightened after it.
 */
#include "filtercores/lensblur/lensblurcore.h"

#include "datastorage/tiles/datachannel.h"
#include "filtercores/framework/filterthreadmanager.h"
#include "filtercores/framework/premultiplyalpha.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/lensblurfloatthread.h"
#include "filtercores/lensblur/lensblurintthread.h"
#include "filtercores/lensblur/lensblurjobs.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

namespace {

// Progress units of a tile: a few for setting up, one per 32 rows.
int tileEstimate(int height)
{
    // The division drops a partial block: 64 rows give 3 + 3 * 2 = 9 units, and so do 95 rows.
    return 3 + 3 * (height / 32);
}

float creamyOf(const LensBlurParams& p)
{
    // The sign survives and selects the kernel family: -70 becomes -0.7, which softKernel turns
    // into a ring.
    return float(p.Creamy) * 0.01f;
}
float curvatureOf(const LensBlurParams& p)
{
    // As with the creamy value, the sign matters: below zero a polygon becomes a star.
    return float(p.Curvature) * 0.01f;
}
float angleOf(const LensBlurParams& p)
{
    // Degrees to radians, worked out in double and narrowed once at the end: 90 gives about
    // 1.5708.
    return float(double(p.Angle) * 2.0 * std::numbers::pi / 360.0);
}
bool polygonal(const LensBlurParams& p)
{
    return (p.Flags & LensFlagPolygon) != 0;
}

// Picks one of six masks from the shape flag and the signs of c and k. The generators receive
// magnitudes, so a negative value is negated once its sign has chosen the branch. Shapes with c at
// or above zero are built larger than r to hold their soft edge: r = 10 and c = 0.5 ask for a disc
// of 15, while a ring stays at 10.
void softKernel(const LensBlurParams& p, float r, MatrixDynamic<float>& kernel)
{
    const float c = creamyOf(p), k = curvatureOf(p), angle = angleOf(p);
    if (!polygonal(p)) {
        if (c >= 0)
            GetMaskCircle2(r * (c + 1.0f), kernel, c);
        else
            GetMaskRing(r, kernel, -c);
    } else if (k >= 0) {
        if (c >= 0)
            GetMaskRegularPolygon(r * (1.5f * c + 1.0f), angle, p.Vertices, kernel, k, c);
        else
            GetMaskRegularPolygonRing(r, angle, p.Vertices, kernel, k, -c);
    } else {
        if (c >= 0)
            GetMaskRegularPolygonStar(r * (c + 1.0f), angle, p.Vertices, kernel, -k, c);
        else
            GetMaskRegularPolygonStarRing(r, angle, p.Vertices, kernel, -k, -c);
    }
}

// A uniform channel is copied over the region through read-write access: the target channel
// may be shared with another plane, whose content outside the region must stay.
void copyOverRegion(const PixelPlane& source, PixelPlane& target, const tRegion<int>& region, Channel ch)
{
    DataChannel* out = target.channelReadWrite(ch);
    const DataChannel* in = source.channelReadOnly(ch);
    if (!out || !in)
        qFatal("Lens blur: channel %d missing in the source or the target", int(ch));
    copy(*out, *in, region, PointT<int>(0, 0));
}

// A missing channel answers false, so it is treated as one to blur. The buffer has room for a
// sample of up to 8 bytes, and its content is not used here.
bool uniform(const PixelPlane& plane, Channel ch)
{
    const DataChannel* c = plane.channelReadOnly(ch);
    unsigned char value[8] = {};
    return c && c->isMonotone(value);
}

// A uniform Alpha among the channels is copied and left out of the blur.
ChannelSet withoutUniformAlpha(
    const PixelPlane& source, PixelPlane& target, const tRegion<int>& region, const ChannelSet& channels)
{
    // LensBlurCore has already taken uniform channels out of its set, so this step matters to
    // direct callers of LensBlurCoreSoft and LensBlurCoreHard. The set may end up empty; the soft
    // worker then loops over no channels.
    ChannelSet set = channels;
    if (set.hasChannel(ChAlpha) && uniform(source, ChAlpha)) {
        copyOverRegion(source, target, region, ChAlpha);
        set.removeChannel(ChAlpha);
    }
    return set;
}

// Runs one worker type over the region's tiles. The job is a local of the calling path, and the
// pool is a local here, so the pool is gone before the job it points to.
template <class Worker> bool runPool(void* job, const tRegion<int>& region, int side, ProgressData* progress)
{
    int estimate = 0;
    const std::vector<RectT<int>> tiles = lensTiles(region, side, estimate);
    if (progress)
        progress->setEstimate(estimate);
    // An empty region counts as done, and the pool is never asked to run with zero threads.
    if (tiles.empty())
        return true;
    // No more workers than tiles, because a soft worker allocates buffers for the largest tile
    // when it starts: 3 tiles on 8 cores give 3 workers.
    const int threads = std::min(QThread::idealThreadCount(), int(tiles.size()));
    FilterThreadManager<Worker> pool;
    pool.Init(job, threads);
    return pool.Evaluate(std::deque<RectT<int>>(tiles.begin(), tiles.end()), progress);
}

template <class T>
bool softPath(const PixelPlane& source, PixelPlane& target, const LensBlurParams& params, const tRegion<int>& region,
    const ChannelSet& channels, MarkupValHelper* markup, int shift, ProgressData* progress)
{
    sSoftBlurJob job;
    job.markup = markup;
    job.levelTableSize = LensLevelTableSize;
    job.maxRadius = lensMaxRadius(params, shift);
    job.source = &source;
    job.target = &target;
    const LensSoftLevels levels = lensSoftLevels(job.maxRadius, markup->MaxKernelSize(params, shift), params.Creamy);
    job.levelCount = levels.levelCount;
    job.levelRadius = levels.levelRadius;
    job.firstFftLevel = levels.firstFftLevel;

    // A pixel goes direct when its radius is at most that of the first FFT level, and directPixel
    // reads the kernels n and n + 1 for n = int(radius). With a first FFT level of radius 5 the
    // highest index is 6, so 7 kernels are needed, 5 + 2. Fewer would let it read past the table.
    const int radiusCount = std::min(int(job.levelRadius[size_t(job.firstFftLevel)]) + 2, job.maxRadius + 2);
    job.radiusKernels.resize(size_t(radiusCount));
    for (int j = 0; j < radiusCount; ++j)
        softKernel(params, float(j), job.radiusKernels[size_t(j)]);
    job.levelKernels.resize(size_t(job.levelTableSize));
    MatrixDynamic<float> built;
    for (int k = 0; k < job.levelTableSize; ++k) {
        softKernel(params, job.levelRadius[size_t(k)], built);
        // Only the level kernels, which go to the FFT, are transposed; directPixel reads the
        // radius kernels as built. The two must keep yielding the same orientation, or polygons
        // would turn where one method hands over to the other.
        job.levelKernels[size_t(k)] = built.Transpose();
    }

    // The last level in use has the largest kernel, so its side sets the margin and tile side for
    // the whole job.
    const LensFftTiling tiling = lensFftTiling(job.levelKernels[size_t(job.levelCount - 1)].rows());
    job.margin = tiling.margin;
    // Both sizes are capped by the source, so a small image does not make each worker allocate a
    // full tile. They are upper limits that ProcessTile checks its tiles against.
    job.tileSize = SizeT<int>(std::min(tiling.step, source.width()), std::min(tiling.step, source.height()));
    job.extSize = SizeT<int>(std::min(tiling.step + 2 * tiling.margin, source.width()),
        std::min(tiling.step + 2 * tiling.margin, source.height()));
    job.channels = withoutUniformAlpha(source, target, region, channels);
    return runPool<LensBlurFloatThread<T>>(&job, region, tiling.step, progress);
}

template <class T>
bool hardPath(const PixelPlane& source, PixelPlane& target, const LensBlurParams& params, const tRegion<int>& region,
    const ChannelSet& channels, MarkupValHelper* markup, int shift, ProgressData* progress)
{
    sHardBlurJob job;
    job.markup = markup;
    job.maxRadius = lensMaxRadius(params, shift);
    job.source = &source;
    job.target = &target;
    const int r = job.maxRadius;
    job.tileSize = SizeT<int>(std::min(LensHardTileSide, source.width()), std::min(LensHardTileSide, source.height()));
    job.extSize = SizeT<int>(
        std::min(2 * r + LensHardTileSide, source.width()), std::min(2 * r + LensHardTileSide, source.height()));
    // The maximum radius is at least 1, so the last level is too, and the division below cannot be
    // by zero.
    job.lastLevel = std::min(r, LensHardMaxLastLevel);
    const int last = job.lastLevel;
    job.levelRadius.resize(size_t(last + 1));
    job.levelKernels.resize(size_t(last + 1));
    for (int i = 0; i <= last; ++i) {
        // Levels are evenly spaced from 0 to r. While r does not exceed the limit, level i has
        // radius i; with r at three times the last level they stand 3 pixels apart. Multiplying
        // before dividing makes the last one exactly r.
        const float radius = float(i * r) / float(last);
        job.levelRadius[size_t(i)] = radius;
        if (polygonal(params))
            GetMaskRegularPolygon(
                radius, angleOf(params), params.Vertices, job.levelKernels[size_t(i)], curvatureOf(params));
        else
            GetMaskCircle(radius, job.levelKernels[size_t(i)]);
    }
    job.channels = withoutUniformAlpha(source, target, region, channels);
    return runPool<LensBlurIntThread<T>>(&job, region, LensHardTileSide, progress);
}

// The path of the kernel family for the sample type; false for a type without workers.
bool runTyped(int type, bool soft, const PixelPlane& source, PixelPlane& target, const LensBlurParams& params,
    const tRegion<int>& region, const ChannelSet& channels, MarkupValHelper* markup, int shift, ProgressData* progress)
{
    // The cases must match the worker types that are instantiated. The soft worker also compares
    // each channel's type with its own and aborts on a mismatch.
    switch (type) {
    case TypeFloat:
        return soft ? softPath<float>(source, target, params, region, channels, markup, shift, progress)
                    : hardPath<float>(source, target, params, region, channels, markup, shift, progress);
    case TypeU16:
        return soft ? softPath<unsigned short>(source, target, params, region, channels, markup, shift, progress)
                    : hardPath<unsigned short>(source, target, params, region, channels, markup, shift, progress);
    case TypeU8:
        return soft ? softPath<unsigned char>(source, target, params, region, channels, markup, shift, progress)
                    : hardPath<unsigned char>(source, target, params, region, channels, markup, shift, progress);
    default:
        return false;
    }
}

} // namespace

// Shifting by a negative count or by the width of the type is undefined in C++, hence the clamp.
// Radius 100 with shift 3 gives 12; radius 3 with shift 4 would give 0 and is raised to 1. Both
// paths rely on that 1 to get at least two levels.
int lensMaxRadius(const LensBlurParams& params, int shift)
{
    return std::max(1, params.Radius >> std::clamp(shift, 0, 30));
}

// Curvature counts only for polygons: a disc with Creamy 0 and a negative curvature still takes
// the hard path.
bool lensUsesSoftKernels(const LensBlurParams& params)
{
    return params.Creamy != 0 || (polygonal(params) && params.Curvature < 0);
}

// With side 128, a rectangle from x = 100 to 300 starts at 64 and yields the columns 100 to 192
// and 192 to 300. Coordinates must not be negative, since the division rounds toward zero. The
// estimate is added to, so the caller sets its start value.
std::vector<RectT<int>> lensTiles(const tRegion<int>& region, int side, int& estimate)
{
    std::vector<RectT<int>> tiles;
    for (const RectT<int>& r : region) {
        for (int y0 = LensTileGrid * (r.top / LensTileGrid); y0 < r.bottom; y0 += side)
            for (int x0 = LensTileGrid * (r.left / LensTileGrid); x0 < r.right; x0 += side) {
                const RectT<int> tile = RectT<int>(x0, y0, x0 + side, y0 + side) & r;
                // Possible when the side is under 64: left 100 and side 32 make a first tile from
                // 64 to 96, which ends before the rectangle begins.
                if (tile.isEmpty())
                    continue;
                tiles.push_back(tile);
                estimate += tileEstimate(tile.height());
            }
    }
    return tiles;
}

// Cuts the ladder at the first radius that reaches maxRadius and puts maxRadius there. For 22 the
// first such entry is 25 at index 8, so there are 9 levels and the last is 22. Above 100 all 20
// entries stay and the last is replaced.
LensSoftLevels lensSoftLevels(int maxRadius, int maxKernelSize, int creamy)
{
    LensSoftLevels l;
    l.levelRadius.assign(std::begin(LensLevelLadder), std::end(LensLevelLadder));
    const int size = int(l.levelRadius.size());
    int n = size;
    for (int i = 0; i < size; ++i)
        if (l.levelRadius[size_t(i)] >= float(maxRadius)) {
            n = i + 1;
            break;
        }
    l.levelCount = n;
    l.levelRadius[size_t(n - 1)] = float(maxRadius);
    const int m = maxKernelSize;
    // The second argument acts as the number of levels left to the FFT: 9 levels and a value of 4
    // give a first FFT level of 5, so levels 5 to 8. The result stays within 1 to n - 1, which
    // InitWorker demands.
    l.firstFftLevel = m < n ? std::min(n - m, n - 1) : 1;

    // Rings: the FFT levels are too far apart for a ring's thin rim, so more radii go direct.
    const float c = float(creamy) * 0.01f;
    if (c < -0.5f && l.firstFftLevel < n - 1) {
        const float a = std::fabs(c);
        // The share of FFT levels turned over to the direct method grows from 0 at -0.5 to all but
        // the last at -0.85. For Creamy -70, f is about 0.57; with first level 5 of 9, t is about
        // 6.7 and the first FFT level becomes 7.
        const float f = a > 0.85f ? 1.0000001f : (a - 0.5f) / 0.35f;
        const float t = float(l.firstFftLevel) + float(n - 1 - l.firstFftLevel) * f;
        const int rounded = int(t < 0 ? t - 0.5f : t + 0.5f);
        l.firstFftLevel = std::clamp(rounded, 1, n - 1);
    }
    return l;
}

// Takes the smallest power of two that holds the kernel, both margins and the minimum tile, then
// gives the spare room to the tile. Side 45 has margin 22 and needs 601, so p is 1024; the 935
// left round down to a step of 896. The step is never under 512.
LensFftTiling lensFftTiling(int kernelSide)
{
    LensFftTiling t;
    t.margin = kernelSide / 2;
    const int needed = kernelSide + 2 * t.margin + LensFftTileMinimum;
    int p = 1;
    while (p < needed)
        p *= 2;
    t.step = (p - kernelSide - 2 * t.margin) / LensTileGrid * LensTileGrid;
    return t;
}

bool LensBlurCoreSoft(const PixelPlane& source, PixelPlane& target, const LensBlurParams& params,
    const tRegion<int>& region, const ChannelSet& channels, MarkupValHelper* markup, int shift, ProgressData* progress)
{
    return softPath<float>(source, target, lensParamsClamped(params), region, channels, markup, shift, progress);
}

// Creamy is not looked at here, as the hard masks have no soft edge; choosing the right path is up
// to the caller.
bool LensBlurCoreHard(const PixelPlane& source, PixelPlane& target, const LensBlurParams& params,
    const tRegion<int>& region, const ChannelSet& channels, MarkupValHelper* markup, int shift, ProgressData* progress)
{
    return hardPath<float>(source, target, lensParamsClamped(params), region, channels, markup, shift, progress);
}

int lensBlurReach(const LensBlurParams& rawParams) noexcept
{
    const LensBlurParams params = lensParamsClamped(rawParams);
    // Creamy 50 with Radius 10 gives floor(1.5 * 10) = 15.
    return std::max(1, int(std::floor((creamyOf(params) + 1.0f) * float(params.Radius))));
}

bool LensBlurCore(tRegion<int> region, const PixelPlane& source, const LensBlurParams& rawParams, PixelPlane& target,
    MarkupValHelper* markup, int shift, ProgressData* progress)
{
    if (!markup)
        qFatal("Lens blur: no markup helper");
    const LensBlurParams params = lensParamsClamped(rawParams);

    ChannelSet toBlur;
    for (Channel ch : source.channelSet(FilterAll)) {
        // A kernel whose weights sum to 1 leaves a constant unchanged, so copying gives the
        // blurred result at far less cost.
        if (uniform(source, ch))
            copyOverRegion(source, target, region, ch);
        else
            toBlur.addChannel(ch);
    }
    if (toBlur.isEmpty())
        return true;

    const bool soft = lensUsesSoftKernels(params);
    // Alpha is in the set only if it varies. A constant alpha would weight all pixels alike, and
    // alpha without colour has nothing to weight, so neither needs the detour.
    const bool premultiply = toBlur.hasChannel(ChAlpha) && toBlur.count() > 1;
    if (!premultiply)
        return runTyped(source.channelType(0), soft, source, target, params, region, toBlur, markup, shift, progress);

    ChannelSet colour = toBlur;
    colour.removeChannel(ChAlpha);
    const int grow = lensBlurReach(params);
    // Kernels at the region's edge read samples outside it, so the premultiplied copy has to be
    // filled there too, as far as the source extends.
    tRegion<int> area = region.adjusted(grow, grow) & RectT<int>(0, 0, source.width(), source.height());
    // The working planes are float whatever the source holds, so premultiplied values are not
    // rounded to 8 or 16 bits between the steps.
    PixelPlane workSource(toBlur, TypeFloat, source.size(), source.profile());
    PixelPlane workResult(toBlur, TypeFloat, target.size(), target.profile());
    PremultiplyAlphaFn(source, workSource, area, colour, nullptr);
    // After a failure the result plane is dropped, and the blurred channels of the target have not
    // been written.
    if (!runTyped(TypeFloat, soft, workSource, workResult, params, region, toBlur, markup, shift, progress))
        return false;
    StraightenAlphaFn(workResult, target, region, colour, nullptr);
    return true;
}

} // namespace Nuvra::Document::Filters
