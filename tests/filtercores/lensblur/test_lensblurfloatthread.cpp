// FFT workers against a reference written from the definition: full blur, partial radii that go
// direct (interpolated kernels) or blend two level correlations, sharp and NaN weights, every
// sample type, tiles at the border, and the stop request.

#include "filtercores/lensblur/lensblurfloatthread.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/lensblurcore.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include "support/lensblurhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

namespace test_lensblurfloatthread {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::MatrixDynamic;
using Nuvra::Test::FunctionHelper;
using Nuvra::Test::typeOf;

namespace {

// Full scale of a sample type: 1 for float, 255 for unsigned char, 65535 for unsigned short. It
// turns fractions of the range into sample units, for the texture and for the truncation check.
template <class T> float unit()
{
    return std::is_same_v<T, float> ? 1.0f : float(std::numeric_limits<T>::max());
}

// Texture with edges and noise, in 0 .. 0.9 of the range.
template <class T> T pattern(int x, int y, int channel)
{
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(channel) * 83492791u;
    // Steps of 0, 0.3 or 0.6 change every 9 columns and every 6 rows, and the hash adds less than
    // 0.25. The peak of 0.84975 becomes 216 in 8 bits, so the cast to T cannot overflow.
    const float v = float((x / 9 + y / 6 + channel) % 3) * 0.3f + float(h % 1000) / 4000.0f;
    return T(v * unit<T>());
}

// Copies one channel of the whole plane into a packed buffer, where sample (x, y) sits at y *
// width + x. The stride handed to getData counts bytes, not samples.
template <class T> std::vector<T> channelData(const PixelPlane& p, Channel c)
{
    std::vector<T> buf(size_t(p.width()) * size_t(p.height()));
    getData(*p.channelReadOnly(c), p.rect(), buf.data(), unsigned(p.width()) * sizeof(T));
    return buf;
}

// The correlation of the plane's samples with a kernel as built (rows go with y), edges repeated.
template <class T>
double correlate(const std::vector<T>& s, int width, int height, const MatrixDynamic<float>& k, int x, int y)
{
    // Both axes use this half size, so the kernel must be square with an odd side: 7 rows give h =
    // 3 and offsets -3 .. 3.
    const int h = k.rows() / 2;
    double sum = 0;
    for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx) {
            // An offset past the border reads the nearest edge sample: x = 1 with dx = -3 reads
            // column 0. Its weight counts in full and the sum is never divided, so a flat plane
            // stays flat only if the kernel elements sum to 1.
            const int sx = std::clamp(x + dx, 0, width - 1), sy = std::clamp(y + dy, 0, height - 1);
            sum += double(k(dy + h, dx + h)) * double(s[size_t(sy) * size_t(width) + size_t(sx)]);
        }
    return sum;
}

// A soft job over discs with a soft edge, built the way the core builds it.
struct Job
{
    // Holds raw pointers to both planes and the weight helper, which must therefore outlive it.
    sSoftBlurJob job;
    std::vector<MatrixDynamic<float>> builtLevels; // as built, for the reference
};

// The steps depend on each other: the level table decides how many radius kernels are needed, the
// largest level kernel in use decides the margin, and the margin decides the extended size.
std::unique_ptr<Job> makeJob(const PixelPlane& source, PixelPlane& target, MarkupValHelper* markup, int maxRadius,
    int maxKernelSize, const ChannelSet& channels)
{
    auto j = std::make_unique<Job>();
    sSoftBlurJob& job = j->job;
    job.markup = markup;
    job.maxRadius = maxRadius;
    const LensSoftLevels levels = lensSoftLevels(maxRadius, maxKernelSize, 30);
    job.levelCount = levels.levelCount;
    job.levelRadius = levels.levelRadius;
    job.firstFftLevel = levels.firstFftLevel;
    // A direct radius r reads kernels int(r) and int(r) + 1, and r is at most the radius of the
    // first FFT level. If that radius were 3.5, five kernels (0 .. 4) would be built, and r = 3.5
    // would read numbers 3 and 4.
    const int radiusCount = std::min(int(job.levelRadius[size_t(job.firstFftLevel)]) + 2, maxRadius + 2);
    job.radiusKernels.resize(size_t(radiusCount));
    for (int r = 0; r < radiusCount; ++r)
        GetMaskCircle2(float(r) * 1.3f, job.radiusKernels[size_t(r)], 0.3f);
    j->builtLevels.resize(LensLevelTableSize);
    // The whole table is built, not just the first levelCount entries. The worker gets each kernel
    // transposed while the reference keeps it as built, so index k must mean the same level in
    // both lists.
    for (int k = 0; k < LensLevelTableSize; ++k) {
        GetMaskCircle2(job.levelRadius[size_t(k)] * 1.3f, j->builtLevels[size_t(k)], 0.3f);
        job.levelKernels.push_back(j->builtLevels[size_t(k)].Transpose());
    }
    const LensFftTiling tiling = lensFftTiling(job.levelKernels[size_t(job.levelCount - 1)].rows());
    job.margin = tiling.margin;
    // Both sizes are capped at the plane, so on a 70 x 50 plane neither exceeds 70 x 50, whatever
    // the step and margin are.
    job.tileSize = SizeT<int>(std::min(tiling.step, source.width()), std::min(tiling.step, source.height()));
    job.extSize = SizeT<int>(std::min(tiling.step + 2 * tiling.margin, source.width()),
        std::min(tiling.step + 2 * tiling.margin, source.height()));
    job.source = &source;
    job.target = &target;
    job.channels = channels;
    return j;
}

// What a pixel must become, from the definition of the worker's per-pixel choices.
template <class T> double reference(const Job& j, const std::vector<T>& s, int width, int height, int x, int y)
{
    const sSoftBlurJob& job = j.job;
    const float w = job.markup->WeightAt(x, y);
    const float maxRadius = float(job.maxRadius);
    const int last = job.levelCount - 1;
    // The negated comparison also catches NaN, which therefore means full blur here, like any
    // weight of 1 or more. Written as w >= 1, a NaN would fall through to the level search.
    if (!(w < 1.0f))
        return correlate(s, width, height, j.builtLevels[size_t(last)], x, y);
    const float r = w * maxRadius;
    // Zero and negative weights keep the source sample: the ramps start at -0.1 in column 0.
    if (r <= 0)
        return double(s[size_t(y) * size_t(width) + size_t(x)]);
    // Finds the interval that holds r: its lower level lies below r, its upper level at or above
    // it. A radius equal to a level belongs to the interval beneath: with radii 0, 2, 4, r = 2
    // gives level 0 and a blend factor of 1, which is all level 1.
    int l = 0;
    while (l < job.levelCount && !(r <= job.levelRadius[size_t(l)]))
        ++l;
    const int level = l - 1;
    if (level < job.firstFftLevel) {
        const int n = int(r);
        // From this limit on, the fraction of the radius is dropped and one whole-radius kernel is
        // used.
        if (n >= LensInterpolatedRadiusLimit)
            return correlate(s, width, height, job.radiusKernels[size_t(n)], x, y);
        // For weight 0.4 and maxRadius 7, r = 2.8; if it comes here, n = 2 and t = 0.8, so kernel
        // 3 counts 0.8 and kernel 2 counts 0.2. Correlation is linear, so blending two results
        // equals correlating once with the blended kernel, up to rounding.
        const double t = std::clamp(double(r) - n, 0.0, 1.0);
        return t * correlate(s, width, height, job.radiusKernels[size_t(n + 1)], x, y)
            + (1 - t) * correlate(s, width, height, job.radiusKernels[size_t(n)], x, y);
    }
    // Here t is the position of r between two level radii, which need not be one pixel apart.
    const double t = std::clamp(double(r - job.levelRadius[size_t(level)])
            / double(job.levelRadius[size_t(level + 1)] - job.levelRadius[size_t(level)]),
        0.0, 1.0);
    return t * correlate(s, width, height, j.builtLevels[size_t(level + 1)], x, y)
        + (1 - t) * correlate(s, width, height, j.builtLevels[size_t(level)], x, y);
}

// Direct sums accumulate in single precision: a few units in the last place of the range.
constexpr double SinglePrecisionSlack = 2e-6;

struct Case
{
    const char* name;
    int maxRadius;
    int maxKernelSize; // of the helper: how many levels go by FFT
    std::function<float(int, int)> weight;
    RectT<int> tile;
};

// The ramps run from -0.1 to 1.05, so each row crosses sharp, partial and full blur. In the NaN
// case the sharp test comes first: (7, 8) is sharp although x % 7 is 0, while (7, 5) gets NaN and
// so full blur.
const Case Cases[] = {
    { "full blur everywhere", 7, 0, [](int, int) { return 1.0f; }, { 0, 0, 70, 50 } },
    { "interior tile", 7, 0, [](int, int) { return 1.0f; }, { 20, 15, 45, 35 } },
    { "ramp, small radii direct", 7, 0, [](int x, int) { return float(x) / 60.0f - 0.1f; }, { 0, 0, 70, 50 } },
    { "ramp over FFT levels", 15, 4, [](int x, int) { return float(x) / 60.0f - 0.1f; }, { 0, 0, 70, 50 } },
    { "sharp and not-a-number weights", 7, 3,
        [](int x, int y) { return (x + y) % 5 == 0 ? 0.0f : (x % 7 == 0 ? std::nanf("") : 0.4f); }, { 5, 5, 60, 45 } },
    { "radius one: two levels, no level pass", 1, 0, [](int x, int) { return float(x % 4) / 3.0f; }, { 0, 0, 70, 50 } },
};

// The tolerance is in sample units, not a fraction of the range: 2.0 means two grey levels in 8
// bits.
template <class T> void runCases(double tolerance)
{
    const SizeT<int> size(70, 50);
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane source(rgb, typeOf<T>(), size);
    for (Channel c : rgb) {
        std::vector<T> buf(size_t(size.width) * size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                buf[size_t(y) * size_t(size.width) + size_t(x)] = pattern<T>(x, y, int(c));
        setData(*source.channelReadWrite(c), source.rect(), buf.data(), unsigned(size.width) * sizeof(T));
    }
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        FunctionHelper helper(c.weight);
        // Each case needs a new target: the check outside the tile expects the zeros of a plane
        // nobody has written to.
        PixelPlane target(rgb, typeOf<T>(), size);
        auto job = makeJob(source, target, &helper, c.maxRadius, c.maxKernelSize, rgb);
        LensBlurFloatThread<T> worker;
        // The worker needs its job first, then a tile, then the call to ProcessTile.
        ASSERT_TRUE(worker.InitWorker(&job->job));
        worker.tile = c.tile;
        worker.ProcessTile();
        for (Channel ch : rgb) {
            const std::vector<T> s = channelData<T>(source, ch), got = channelData<T>(target, ch);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const T value = got[size_t(y) * size_t(size.width) + size_t(x)];
                    if (!c.tile.contains(x, y)) {
                        ASSERT_EQ(value, T(0)) << "outside the tile at " << x << ", " << y;
                        continue;
                    }
                    const double want = reference(*job, s, size.width, size.height, x, y);
                    ASSERT_NEAR(double(value), want, tolerance) << "channel " << int(ch) << " at " << x << ", " << y;
                    // The slack is 0.0005 for 8 bits and 0.13 for 16 bits, well below one step, so
                    // a result rounded up by half a step or so still fails.
                    if constexpr (!std::is_same_v<T, float>) { // truncated, never rounded up
                        ASSERT_LE(double(value), want + SinglePrecisionSlack * unit<T>())
                            << "channel " << int(ch) << " at " << x << ", " << y;
                    }
                }
        }
    }
}

} // namespace

TEST(LensBlurFloatThread, FloatMatchesTheDefinition)
{
    runCases<float>(2e-5);
}
// Each level correlation and the blend of two are truncated: up to two below the exact value.
TEST(LensBlurFloatThread, EightBitTruncates)
{
    runCases<unsigned char>(2.0);
}
TEST(LensBlurFloatThread, SixteenBitTruncates)
{
    runCases<unsigned short>(2.0);
}

TEST(LensBlurFloatThread, InterpolateKernelCentresTheSmallerKernel)
{
    MatrixDynamic<float> small(3, 3), large(7, 7), out(7, 7);
    for (int i = 0; i < 9; ++i)
        small.data()[i] = float(i + 1);
    for (int i = 0; i < 49; ++i)
        large.data()[i] = 100.0f;
    // The expected result is 0.25 * large + 0.75 * small, with the 3 x 3 kernel shifted by (7 - 3)
    // / 2 = 2 in both directions. The centre becomes 25 + 0.75 * 5 = 28.75, and elements outside
    // the small kernel become 25.
    LensBlurFloatThread<float>::InterpolateKernel(out, small, large, 0.25f);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const bool inner = r >= 2 && r <= 4 && c >= 2 && c <= 4;
            const float want = 25.0f + (inner ? 0.75f * small(r - 2, c - 2) : 0.0f);
            ASSERT_FLOAT_EQ(out(r, c), want) << r << ", " << c;
        }
}

// A stop request leaves the tile's current channel unwritten.
TEST(LensBlurFloatThread, StopLeavesTheTileUnwritten)
{
    const SizeT<int> size(40, 40);
    PixelPlane source(ChannelSet { ChRed }, TypeFloat, size), target(ChannelSet { ChRed }, TypeFloat, size);
    // A non-zero source makes the final check meaningful: a blur of this plane would leave values
    // above 0 in the target.
    const float one = 0.5f;
    source.channelReadWrite(ChRed)->fillRect(source.rect(), &one);
    MarkupValHelper plain;
    auto job = makeJob(source, target, &plain, 5, 0, ChannelSet { ChRed });
    LensBlurFloatThread<float> worker;
    ASSERT_TRUE(worker.InitWorker(&job->job));
    worker.tile = source.rect();
    // Set before ProcessTile starts, so the request is already pending when the first channel is
    // reached.
    worker.stop = true;
    worker.ProcessTile();
    for (float v : channelData<float>(target, ChRed))
        ASSERT_EQ(v, 0.0f);
}

} // namespace test_lensblurfloatthread
