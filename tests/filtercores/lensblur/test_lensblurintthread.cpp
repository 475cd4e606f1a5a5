// Sliding-window workers against a direct mask-weighted mean written here: constant and varying
// radii (with sharp pixels and level changes that hand sums between the windows), every sample
// type, disc and polygon masks, tiles at the image border, and the stop request.

#include "filtercores/lensblur/lensblurintthread.h"

#include "datastorage/plane/pixelplane.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/markupvalhelper.h"

#include "support/lensblurhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

namespace test_lensblurintthread {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::MatrixDynamic;
using Nuvra::Test::FunctionHelper;
using Nuvra::Test::typeOf;

namespace {

// A deterministic texture with edges, in the sample range of T.
template <class T> T pattern(int x, int y, int channel)
{
    // Unsigned products wrap by definition, so the texture is the same each time it is computed.
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(channel) * 83492791u;
    const float v = ((x / 7 + y / 5 + channel) % 3) * 0.3f + float(h % 1000) / 4000.0f; // 0 .. 0.85
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return T(v * float(std::numeric_limits<T>::max()));
}

// Reads a single pixel through a 1 x 1 rectangle, whose right and bottom edges are exclusive.
template <class T> T sampleAt(const PixelPlane& p, Channel c, int x, int y)
{
    T v {};
    getData(*p.channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

// Callers name T explicitly: it could not be deduced from a lambda, but once given, a lambda
// without captures converts to this function pointer.
template <class T> void fill(PixelPlane& p, const ChannelSet& set, T (*f)(int, int, int))
{
    for (Channel c : set) {
        std::vector<T> buf(std::size_t(p.width()) * std::size_t(p.height()));
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                buf[std::size_t(y) * std::size_t(p.width()) + std::size_t(x)] = f(x, y, c);
        setData(*p.channelReadWrite(c), p.rect(), buf.data(), unsigned(p.width()) * sizeof(T));
    }
}

enum class Shape { Disc, Polygon };

// The job as the core builds it: level i of radius i x R / L.
sHardBlurJob makeJob(const PixelPlane& source, PixelPlane& target, const MarkupValHelper& markup, const ChannelSet& set,
    int maxRadius, int lastLevel, Shape shape, const SizeT<int>& tileSize)
{
    sHardBlurJob job;
    // The job stores a non-const pointer, hence the cast. Helper and planes are only pointed to,
    // so they must stay alive as long as the job is used.
    job.markup = const_cast<MarkupValHelper*>(&markup);
    job.lastLevel = lastLevel;
    job.maxRadius = maxRadius;
    for (int i = 0; i <= lastLevel; ++i) {
        // There are lastLevel + 1 evenly spaced levels, starting at radius 0, and lastLevel must
        // be at least 1 for the division. Radius 11 with 4 gives 0, 2.75, 5.5, 8.25 and 11.
        const float r = float(i) * float(maxRadius) / float(lastLevel);
        job.levelRadius.push_back(r);
        MatrixDynamic<unsigned char> k;
        if (shape == Shape::Disc)
            GetMaskCircle(r, k);
        else
            GetMaskRegularPolygon(r, 0.4f, 6, k, 0.3f);
        job.levelKernels.push_back(k);
    }
    job.tileSize = tileSize;
    // A tile needs maxRadius more samples on each side, but never more than the image has. Tiles
    // of 40 x 32 with radius 9 need 58 x 50; tiles of 23 x 17 with radius 30 would need 83 x 77
    // and are capped at the 75 x 50 image.
    job.extSize = SizeT<int>(std::min(source.width(), tileSize.width + 2 * maxRadius),
        std::min(source.height(), tileSize.height + 2 * maxRadius));
    job.source = &source;
    job.target = &target;
    job.channels = set;
    return job;
}

// The direct mean under kernel k at (x, y) over the samples inside the image, as T converts it.
template <class T>
T directMean(const std::vector<T>& img, int w, int h, const MatrixDynamic<unsigned char>& k, int x, int y)
{
    const int half = k.rows() / 2;
    double sum = 0;
    int count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int sx = x + dx;
            const int sy = y + dy;
            // Samples outside the image are left out of both the sum and the count instead of
            // repeating the edge. At a corner, the plus-shaped kernel of radius 1 averages three
            // samples, not five. The count stays above 0 as long as the kernel's centre is set,
            // since (x, y) itself is inside.
            if (k(dy + half, dx + half) && sx >= 0 && sy >= 0 && sx < w && sy < h) {
                sum += double(img[std::size_t(sy) * std::size_t(w) + std::size_t(sx)]);
                ++count;
            }
        }
    return lensSample<T>(float(sum / count));
}

template <class T> T reference(const std::vector<T>& img, int w, int h, const sHardBlurJob& job, int x, int y)
{
    const float weight = job.markup->WeightAt(x, y);
    const int lastLevel = job.lastLevel;
    // Zero, negative and NaN weights all fail the comparison and keep the source sample.
    if (!(weight > 0))
        return img[std::size_t(y) * std::size_t(w) + std::size_t(x)];
    if (weight >= 1)
        return directMean(img, w, h, job.levelKernels[std::size_t(lastLevel)], x, y);
    const float r = float(job.maxRadius) * weight;
    // For radius 12, six levels and weight 0.4, r is 4.8 and l is int(2.4) = 2, between radii 4
    // and 6, so t is 0.4. The upper bound lastLevel - 1 keeps l + 1 a valid level even if the
    // product rounds up to lastLevel.
    const int l = std::clamp(int(float(lastLevel) * weight), 0, lastLevel - 1);
    const float t = std::clamp(
        (r - job.levelRadius[std::size_t(l)]) / (job.levelRadius[std::size_t(l + 1)] - job.levelRadius[std::size_t(l)]),
        0.0f, 1.0f);
    // Each mean becomes a T before the blend, so integer samples are truncated twice. Means of
    // 10.9 and 11.9 turn into 10 and 11, and t = 0.4 gives 10.4, stored as 10; blending the exact
    // means would give 11. Integer cases allow no difference, so this order matters.
    const T a = directMean(img, w, h, job.levelKernels[std::size_t(l)], x, y);
    const T b = directMean(img, w, h, job.levelKernels[std::size_t(l + 1)], x, y);
    return lensSample<T>(t * float(b) + (1.0f - t) * float(a));
}

// One row of the table: a weight function, the levels, and how the region is cut into tiles and
// shared among workers.
struct Case
{
    const char* name;
    // Chosen at run time, and turned into the template argument of runCase by the switch in the
    // test body.
    int type; // TypeU8, TypeU16, TypeFloat
    std::function<float(int, int)> weight;
    int maxRadius;
    int lastLevel;
    Shape shape;
    SizeT<int> image;
    RectT<int> region; // blurred; the rest of the target keeps its content
    SizeT<int> tileSize;
    // Must equal the number of workers the pool really starts, which runCase asserts.
    int workers;
};

// The weights steer how the window moves along a row. "level steps by one" holds each weight for
// three columns and visits lower levels 0, 1, 2, 3, 3, 4, 5, 6 before dropping back to 0. Zero
// columns put sharp pixels between blurred ones. "u8 inner region only" has r = 4.9, so it blends
// levels 4 and 5 with t near 0.9, and its 38 x 51 region splits into exactly six tiles of 19 x 17.
const Case kCases[] = {
    { "u8 full weight disc", TypeU8, [](int, int) { return 1.0f; }, 9, 3, Shape::Disc, { 97, 61 }, { 0, 0, 97, 61 },
        { 40, 32 }, 3 },
    { "u8 ramp with sharp columns", TypeU8,
        [](int x, int y) { return x % 11 == 0 ? 0.0f : float(x + y) / 120.0f - 0.1f; }, 12, 6, Shape::Disc, { 110, 70 },
        { 0, 0, 110, 70 }, { 64, 64 }, 2 },
    { "u8 noisy levels polygon", TypeU8, [](int x, int y) { return float((x * 7 + y * 13) % 17) / 16.0f; }, 10, 5,
        Shape::Polygon, { 80, 60 }, { 0, 0, 80, 60 }, { 32, 32 }, 3 },
    { "u8 level steps by one", TypeU8, [](int x, int) { return float((x / 3) % 8) / 7.0f * 0.99f + 0.005f; }, 14, 7,
        Shape::Disc, { 90, 40 }, { 0, 0, 90, 40 }, { 90, 20 }, 2 },
    { "u16 ramp polygon", TypeU16, [](int x, int) { return float(x) / 70.0f; }, 11, 4, Shape::Polygon, { 90, 50 },
        { 0, 0, 90, 50 }, { 45, 25 }, 2 },
    { "float ramp disc", TypeFloat, [](int x, int y) { return float(x - y) / 60.0f + 0.3f; }, 8, 8, Shape::Disc,
        { 75, 66 }, { 0, 0, 75, 66 }, { 30, 30 }, 3 },
    { "u8 inner region only", TypeU8, [](int, int) { return 0.7f; }, 7, 7, Shape::Disc, { 70, 70 }, { 13, 9, 51, 60 },
        { 19, 17 }, 2 },
    { "float full weight polygon", TypeFloat, [](int, int) { return 1.0f; }, 6, 2, Shape::Polygon, { 120, 50 },
        { 0, 0, 120, 50 }, { 50, 25 }, 2 },
    { "u16 full weight with sharp rows", TypeU16, [](int, int y) { return y % 9 == 0 ? 0.0f : 1.5f; }, 5, 5,
        Shape::Disc, { 70, 64 }, { 0, 0, 70, 64 }, { 70, 64 }, 1 },
    { "u8 full weight polygon wider than the tiles", TypeU8, [](int, int) { return 1.0f; }, 30, 6, Shape::Polygon,
        { 75, 50 }, { 0, 0, 75, 50 }, { 23, 17 }, 2 },
    { "u8 full rows between blended rows", TypeU8,
        [](int x, int y) { return y % 3 == 0 ? 0.5f + float(x) * 0.004f : 1.0f; }, 8, 4, Shape::Disc, { 90, 45 },
        { 0, 0, 90, 45 }, { 37, 20 }, 2 },
    { "u8 inner region at full weight", TypeU8, [](int, int) { return 2.0f; }, 6, 3, Shape::Disc, { 70, 70 },
        { 13, 9, 51, 60 }, { 19, 17 }, 2 },
    { "float weights beyond 0 and 1", TypeFloat, [](int x, int) { return float(x) / 20.0f - 1.0f; }, 6, 3,
        Shape::Polygon, { 60, 30 }, { 0, 0, 60, 30 }, { 60, 30 }, 1 },
};

template <class T> void runCase(const Case& c)
{
    const ChannelSet set { ChRed, ChGreen, ChBlue };
    PixelPlane source(set, typeOf<T>(), c.image);
    PixelPlane target(set, typeOf<T>(), c.image);
    fill<T>(source, set, &pattern<T>);
    // The target starts with a different texture, axes swapped and channel shifted, so pixels
    // outside the region can be checked for being left alone. The copy below must be taken before
    // the pool runs.
    fill<T>(target, set, [](int x, int y, int ch) { return pattern<T>(y, x, ch + 5); });
    const PixelPlane before = target;

    const FunctionHelper helper(c.weight);
    const sHardBlurJob job = makeJob(source, target, helper, set, c.maxRadius, c.lastLevel, c.shape, c.tileSize);
    std::deque<RectT<int>> queue;
    // Tiles start at the region's corner and are clipped at its right and bottom. A 97 x 61 region
    // with 40 x 32 tiles gives columns of 40, 40 and 17 and rows of 32 and 29. They do not
    // overlap, so no pixel belongs to two tiles.
    for (int y = c.region.top; y < c.region.bottom; y += c.tileSize.height)
        for (int x = c.region.left; x < c.region.right; x += c.tileSize.width)
            queue.push_back(RectT<int>(x, y, std::min(x + c.tileSize.width, c.region.right),
                std::min(y + c.tileSize.height, c.region.bottom)));
    ProgressData progress;
    // Declared after the job, the helper and the progress data, so it is destroyed before them,
    // also when an assertion below returns early.
    FilterThreadManager<LensBlurIntThread<T>> pool;
    pool.Init(const_cast<sHardBlurJob*>(&job), c.workers);
    ASSERT_EQ(pool.workerCount(), c.workers) << c.name;
    ASSERT_TRUE(pool.Evaluate(queue, &progress)) << c.name;
    EXPECT_GT(progress.done(), 0) << c.name;

    // Integer results must match exactly. Float results may differ by rounding, because the
    // sliding window adds and removes samples in another order than the direct sum.
    const double tolerance = std::is_same_v<T, float> ? 1e-5 : 0.0;
    for (Channel ch : set) {
        std::vector<T> img(std::size_t(c.image.width) * std::size_t(c.image.height));
        getData(*source.channelReadOnly(ch), source.rect(), img.data(), unsigned(c.image.width) * sizeof(T));
        // Both loops stop after five mismatches in a channel, so a broken case does not print
        // thousands of lines.
        int bad = 0;
        for (int y = 0; y < c.image.height && bad < 5; ++y)
            for (int x = 0; x < c.image.width && bad < 5; ++x) {
                const T got = sampleAt<T>(target, ch, x, y);
                const T want = c.region.contains(x, y) ? reference(img, c.image.width, c.image.height, job, x, y)
                                                       : sampleAt<T>(before, ch, x, y);
                if (std::abs(double(got) - double(want)) > tolerance) {
                    ++bad;
                    ADD_FAILURE() << c.name << ": channel " << int(ch) << " at (" << x << ", " << y << ") got "
                                  << double(got) << ", want " << double(want);
                }
            }
    }
}

class SlidingWindow : public ::testing::TestWithParam<Case>
{
};

TEST_P(SlidingWindow, EqualsTheDirectMean)
{
    switch (GetParam().type) {
    case TypeU8:
        runCase<unsigned char>(GetParam());
        break;
    case TypeU16:
        runCase<unsigned short>(GetParam());
        break;
    // Takes TypeFloat, and would also take any other type added to the table without a case of its
    // own.
    default:
        runCase<float>(GetParam());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlidingWindow, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "u8 ramp polygon" would become "u8_ramp_polygon". Names must still differ
        // afterwards, so two entries cannot differ in punctuation alone.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// One row of three samples under the plus-shaped kernel of radius 1.
template <class T> std::vector<T> blurRow(std::vector<T> samples)
{
    const ChannelSet set { ChGray };
    const SizeT<int> size(int(samples.size()), 1);
    PixelPlane source(set, typeOf<T>(), size);
    PixelPlane target(set, typeOf<T>(), size);
    setData(*source.channelReadWrite(ChGray), source.rect(), samples.data(), unsigned(samples.size() * sizeof(T)));
    const MarkupValHelper full;
    // maxRadius 1 and one level step give kernels of radius 0 and 1. The image is one row high, so
    // the upper and lower arms of the plus fall outside: end pixels average two samples, inner
    // pixels three.
    sHardBlurJob job = makeJob(source, target, full, set, 1, 1, Shape::Disc, size);
    // Runs on the calling thread without a pool, in the order job, tile, ProcessTile.
    LensBlurIntThread<T> worker;
    EXPECT_TRUE(worker.InitWorker(&job));
    worker.tile = source.rect();
    worker.ProcessTile();
    std::vector<T> out(samples.size());
    getData(*target.channelReadOnly(ChGray), target.rect(), out.data(), unsigned(out.size() * sizeof(T)));
    return out;
}

} // namespace

TEST(LensBlurIntThread, MeansTruncateAndClamp)
{
    EXPECT_EQ(blurRow<unsigned char>({ 1, 2, 2 }), (std::vector<unsigned char> { 1, 1, 2 }))
        << "8-bit means truncate: 5 / 3 gives 1";
    // The exact means are 65534.5, 43689.67 and 32767; the sums exceed 65535, so they cannot be
    // kept in the sample type.
    EXPECT_EQ(blurRow<unsigned short>({ 65535, 65534, 0 }), (std::vector<unsigned short> { 65534, 43689, 32767 }));
    // The clamp applies to the mean, not to the samples: the middle is 2.5 / 3, whereas clamping
    // the samples first would give 2 / 3.
    EXPECT_EQ(blurRow<float>({ 1.5f, 1.5f, -0.5f }), (std::vector<float> { 1.0f, 2.5f / 3.0f, 0.5f }))
        << "float means clamp to [0, 1]";
    // The means are -1.5, 0 and 1, so only the first one is changed by the clamp.
    EXPECT_EQ(blurRow<float>({ -2.0f, -1.0f, 3.0f }), (std::vector<float> { 0.0f, 0.0f, 1.0f }));
}

TEST(LensBlurIntThread, SampleConversionTruncatesAndClamps)
{
    EXPECT_EQ(lensSample<unsigned char>(127.99f), 127);
    EXPECT_EQ(lensSample<unsigned char>(255.9f), 255);
    EXPECT_EQ(lensSample<unsigned char>(300.0f), 255);
    EXPECT_EQ(lensSample<unsigned char>(-3.0f), 0);
    // A NaN fails every ordered comparison, and casting one to an integer is undefined in C++, so
    // the conversion has to give 0 explicitly.
    EXPECT_EQ(lensSample<unsigned short>(std::nanf("")), 0);
    EXPECT_EQ(lensSample<float>(std::nanf("")), 0.0f);
}

TEST(LensBlurIntThread, StopLeavesTheChannelUnwritten)
{
    const ChannelSet set { ChRed, ChGreen };
    const SizeT<int> size(40, 30);
    PixelPlane source(set, TypeU8, size);
    PixelPlane target(set, TypeU8, size);
    fill<unsigned char>(source, set, &pattern<unsigned char>);
    const MarkupValHelper full;
    // The tile size is the whole image, so the single tile below covers every pixel that is
    // checked.
    sHardBlurJob job = makeJob(source, target, full, set, 4, 2, Shape::Disc, size);
    LensBlurIntThread<unsigned char> worker;
    ASSERT_TRUE(worker.InitWorker(&job));
    worker.tile = source.rect();
    worker.stop = true;
    worker.ProcessTile();
    // Starts at a value other than 0, so the first comparison with 0 passes only if isMonotone has
    // stored the plane's value here.
    unsigned char value = 9;
    for (Channel ch : set) {
        // Checks both channels: the stop request must also keep the worker from moving on to the
        // second one.
        EXPECT_TRUE(target.channelReadOnly(ch)->isMonotone(&value)) << int(ch);
        EXPECT_EQ(value, 0) << int(ch);
    }
}

} // namespace test_lensblurintthread
