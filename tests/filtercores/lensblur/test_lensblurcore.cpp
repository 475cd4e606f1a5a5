// The lens-blur core end to end with the plain helper (weight 1 everywhere): soft kernels against
// a direct correlation, hard kernels against the mask-weighted mean, 8-bit truncation, a varying
// alpha blurred premultiplied, refusal of a type without workers, a shared target keeping its
// content outside the region, cancellation of a large run; and the level, tile and radius rules.

#include "filtercores/lensblur/lensblurcore.h"

#include "datastorage/tiles/datachannel.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/markupvalhelper.h"
#include "support/cancellatency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace test_lensblurcore {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::MatrixDynamic;

namespace {

// Fixes the order in which the tests visit the channels. Planes built from this set have no alpha,
// so colour samples are compared directly, without premultiplying.
const ChannelSet Rgb { ChRed, ChGreen, ChBlue };
// The pixel checks below index their buffers with a literal 300 as the row length, so changing
// this width means changing those indices too.
const SizeT<int> FixtureSize(300, 200);

// Depends on nothing but its arguments, so a test can recompute the expected content of a plane
// instead of keeping a copy. The channel takes part in both terms, which gives the channels
// different patterns, and a result written to the wrong channel shows.
float patternValue(int x, int y, int channel)
{
    // The products are taken in unsigned arithmetic, where overflow wraps and is well defined. As
    // signed int, 30 * 73856093 would already overflow.
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(channel) * 83492791u;
    // Blocks of 11 x 7 pixels give large steps of 0, 0.3 or 0.6, and the hash adds fine noise
    // below 0.25. For x = 25, y = 8, channel 1 the base is (2 + 1 + 1) % 3 = 1, hence 0.3.
    return float((x / 11 + y / 7 + channel) % 3) * 0.3f + float(h % 1000) / 4000.0f; // 0 .. 0.85
}

// Builds the whole channel in a tightly packed buffer and writes it in one call. The conversion to
// T truncates. With scale 255 the largest sample is about 216, so 8-bit planes are filled without
// overflow.
template <class T> void fillPattern(PixelPlane& p, Channel c, float scale)
{
    std::vector<T> buf(size_t(p.width()) * size_t(p.height()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            buf[size_t(y) * size_t(p.width()) + size_t(x)] = T(patternValue(x, y, int(c)) * scale);
    // The last argument is the row stride in bytes, not in samples, hence the factor sizeof(T). T
    // must match the plane's sample type.
    setData(*p.channelReadWrite(c), p.rect(), buf.data(), unsigned(p.width()) * sizeof(T));
}

// Returns the channel as packed rows, so the sample at x, y is element y * width + x. T must match
// the plane's sample type, as in fillPattern.
template <class T> std::vector<T> channelData(const PixelPlane& p, Channel c)
{
    std::vector<T> buf(size_t(p.width()) * size_t(p.height()));
    getData(*p.channelReadOnly(c), p.rect(), buf.data(), unsigned(p.width()) * sizeof(T));
    return buf;
}

// Correlation with a kernel as built (rows go with y), the plane's edges repeated.
template <class T, class K>
double correlate(const std::vector<T>& s, const SizeT<int>& size, const MatrixDynamic<K>& k, int x, int y)
{
    // Takes the kernel to be square with an odd side: only the row count is read, and the loops
    // then run from -h to h in both directions around the centre element.
    const int h = k.rows() / 2;
    double sum = 0;
    for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx) {
            // Coordinates outside the plane are moved to the nearest edge sample, so every kernel
            // element contributes and the weights keep their full sum. At x = 1 with dx = -4, sx
            // is 0.
            const int sx = std::clamp(x + dx, 0, size.width - 1), sy = std::clamp(y + dy, 0, size.height - 1);
            sum += double(k(dy + h, dx + h)) * double(s[size_t(sy) * size_t(size.width) + size_t(sx)]);
        }
    return sum;
}

// Mean of the samples under the set mask elements that lie inside the image.
double maskMean(
    const std::vector<float>& s, const SizeT<int>& size, const MatrixDynamic<unsigned char>& m, int x, int y)
{
    // As in correlate, the mask is taken to be square with an odd side and centred on x, y.
    const int h = m.rows() / 2;
    double sum = 0;
    int count = 0;
    for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx) {
            const int sx = x + dx, sy = y + dy;
            // Positions outside the image are dropped, not replaced by edge samples, so near a
            // border the mean covers fewer samples. At the corner 0, 0 only elements with dx >= 0
            // and dy >= 0 can count.
            if (!m(dy + h, dx + h) || sx < 0 || sy < 0 || sx >= size.width || sy >= size.height)
                continue;
            sum += s[size_t(sy) * size_t(size.width) + size_t(sx)];
            ++count;
        }
    // Divides by the number of samples really used, not by the mask's total. At least one set
    // element must lie inside the image, otherwise count is 0 and the result is NaN.
    return sum / count;
}

// Sets the two fields that most tests vary and leaves the others at their defaults. Tests that
// need a polygon or a curvature change the returned copy.
LensBlurParams lens(int radius, int creamy)
{
    LensBlurParams p;
    p.Radius = radius;
    p.Creamy = creamy;
    return p;
}

tRegion<int> whole(const SizeT<int>& s)
{
    return tRegion<int>(RectT<int>(s));
}

} // namespace

TEST(LensBlurCore, SoftKernelEqualsDirectCorrelationWithTheLastLevelKernel)
{
    PixelPlane source(Rgb, TypeFloat, FixtureSize), target(Rgb, TypeFloat, FixtureSize);
    for (Channel c : Rgb)
        fillPattern<float>(source, c, 1.0f);
    MarkupValHelper plain;
    // Null is passed for the progress here, so these runs cannot be cancelled and report nothing.
    ASSERT_TRUE(LensBlurCore(whole(FixtureSize), source, lens(15, 20), target, &plain, 0, nullptr));
    MatrixDynamic<float> kernel;
    // The reference kernel is widened by the softness: creamy 20 becomes 0.2, and the radius 15
    // becomes 15 * 1.2 = 18. Both numbers must follow the arguments given to lens above.
    GetMaskCircle2(15.0f * (0.2f + 1.0f), kernel, 0.2f);
    for (Channel c : Rgb) {
        const std::vector<float> s = channelData<float>(source, c), got = channelData<float>(target, c);
        for (int y = 0; y < FixtureSize.height; ++y)
            for (int x = 0; x < FixtureSize.width; ++x)
                ASSERT_NEAR(got[size_t(y) * 300 + size_t(x)], correlate(s, FixtureSize, kernel, x, y), 1e-5)
                    << "channel " << int(c) << " at " << x << ", " << y;
    }
}

TEST(LensBlurCore, HardKernelEqualsTheMaskWeightedMeanInsideTheImage)
{
    PixelPlane source(Rgb, TypeFloat, FixtureSize), target(Rgb, TypeFloat, FixtureSize);
    for (Channel c : Rgb)
        fillPattern<float>(source, c, 1.0f);
    MarkupValHelper plain;
    ASSERT_TRUE(LensBlurCore(whole(FixtureSize), source, lens(9, 0), target, &plain, 0, nullptr));
    MatrixDynamic<unsigned char> mask;
    // The hard mask uses the radius as given, without the widening that the soft kernels get, and
    // its elements are merely set or unset, so maskMean does the normalizing.
    GetMaskCircle(9.0f, mask);
    for (Channel c : Rgb) {
        const std::vector<float> s = channelData<float>(source, c), got = channelData<float>(target, c);
        // Covers every pixel including the borders, where the hard path must average fewer samples
        // and the soft path must repeat the edge.
        for (int y = 0; y < FixtureSize.height; ++y)
            for (int x = 0; x < FixtureSize.width; ++x)
                ASSERT_NEAR(got[size_t(y) * 300 + size_t(x)], maskMean(s, FixtureSize, mask, x, y), 1e-5)
                    << "channel " << int(c) << " at " << x << ", " << y;
    }
}

// 8-bit results are the exact correlation truncated, not rounded (values within rounding of an
// integer may land on either side).
TEST(LensBlurCore, EightBitResultsTruncate)
{
    PixelPlane source(Rgb, TypeU8, FixtureSize), target(Rgb, TypeU8, FixtureSize);
    for (Channel c : Rgb)
        fillPattern<unsigned char>(source, c, 255.0f);
    MarkupValHelper plain;
    ASSERT_TRUE(LensBlurCore(whole(FixtureSize), source, lens(6, 40), target, &plain, 0, nullptr));
    MatrixDynamic<float> kernel;
    // Creamy 40 gives softness 0.4 and a radius of 6 * 1.4 = 8.4.
    GetMaskCircle2(6.0f * (0.4f + 1.0f), kernel, 0.4f);
    // Counts pixels whose result differs from the rounded correlation. Without it the test could
    // pass on data where truncating and rounding agree everywhere.
    int rounded = 0;
    for (Channel c : Rgb) {
        const std::vector<unsigned char> s = channelData<unsigned char>(source, c),
                                         got = channelData<unsigned char>(target, c);
        for (int y = 0; y < FixtureSize.height; ++y)
            for (int x = 0; x < FixtureSize.width; ++x) {
                const double want = correlate(s, FixtureSize, kernel, x, y);
                const int value = got[size_t(y) * 300 + size_t(x)];
                // Close to an integer the tiny error of the floating-point sums decides the
                // outcome: for an exact 100 the core may hold 99.999999 and store 99, or
                // 100.000001 and store 100. Elsewhere the floor is unambiguous and must match
                // exactly.
                if (std::fabs(want - std::round(want)) < 1e-4)
                    ASSERT_NEAR(value, want, 1.0) << x << ", " << y;
                else
                    ASSERT_EQ(value, int(std::floor(want))) << "channel " << int(c) << " at " << x << ", " << y;
                // For a correlation of 12.7 the stored value is 12 while rounding gives 13, so the
                // pixel is counted. For 12.3 both give 12 and it is not.
                rounded += value != int(std::floor(want + 0.5));
            }
    }
    EXPECT_GT(rounded, 0) << "the fixture must hold values that rounding would take up";
}

// Colour is averaged weighted by coverage: colour = blur(colour x alpha) / blur(alpha).
TEST(LensBlurCore, VaryingAlphaIsBlurredPremultiplied)
{
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha };
    PixelPlane source(rgba, TypeFloat, FixtureSize), target(rgba, TypeFloat, FixtureSize);
    for (Channel c : rgba)
        fillPattern<float>(source, c, 1.0f);
    MarkupValHelper plain;
    ASSERT_TRUE(LensBlurCore(whole(FixtureSize), source, lens(5, 20), target, &plain, 0, nullptr));
    MatrixDynamic<float> kernel;
    GetMaskCircle2(5.0f * 1.2f, kernel, 0.2f);
    const std::vector<float> a = channelData<float>(source, ChAlpha), gotAlpha = channelData<float>(target, ChAlpha);
    for (Channel c : Rgb) {
        // Multiplies a copy of the colour by alpha before correlating, so that dividing by the
        // blurred alpha afterwards yields the coverage-weighted mean.
        std::vector<float> premultiplied = channelData<float>(source, c);
        for (size_t i = 0; i < premultiplied.size(); ++i)
            premultiplied[i] *= a[i];
        const std::vector<float> got = channelData<float>(target, c);
        // Checks every third row and column, one pixel in nine, since each check sums over the
        // whole kernel up to twice.
        for (int y = 0; y < FixtureSize.height; y += 3)
            for (int x = 0; x < FixtureSize.width; x += 3) {
                const size_t i = size_t(y) * 300 + size_t(x);
                const double alpha = correlate(a, FixtureSize, kernel, x, y);
                ASSERT_NEAR(gotAlpha[i], alpha, 1e-5) << x << ", " << y;
                // Division by a small alpha magnifies errors: at 0.05 a deviation of 0.000005 in
                // the numerator already moves the colour by 0.0001, the whole tolerance. Below
                // that only alpha itself is checked.
                if (alpha > 0.05) {
                    ASSERT_NEAR(got[i], correlate(premultiplied, FixtureSize, kernel, x, y) / alpha, 1e-4)
                        << "channel " << int(c) << " at " << x << ", " << y;
                }
            }
    }
}

TEST(LensBlurCore, ATypeWithoutWorkersIsRefusedAndLeavesTheTarget)
{
    PixelPlane source(Rgb, TypeDouble, SizeT<int>(40, 30)), target(Rgb, TypeDouble, SizeT<int>(40, 30));
    for (Channel c : Rgb)
        fillPattern<double>(source, c, 1.0f);
    MarkupValHelper plain;
    // Creamy 0 and 20 lead to the hard and the soft kernels, and both paths have to refuse the
    // type.
    for (int creamy : { 0, 20 }) {
        EXPECT_FALSE(LensBlurCore(whole(source.size()), source, lens(3, creamy), target, &plain, 0, nullptr))
            << "creamy " << creamy;
        // The target was never filled, so reading exact zeros shows that the refusal came before
        // any sample was written.
        for (Channel c : Rgb)
            for (double v : channelData<double>(target, c))
                ASSERT_EQ(v, 0.0);
    }
}

// The target shares its channels with another plane: the uniform channel's copy and the blurred
// tiles change the region only, in the target only.
TEST(LensBlurCore, SharedTargetKeepsItsContentOutsideTheRegion)
{
    const SizeT<int> size(200, 150);
    PixelPlane source(Rgb, TypeFloat, size), other(Rgb, TypeFloat, size);
    fillPattern<float>(source, ChRed, 1.0f);
    fillPattern<float>(source, ChBlue, 1.0f);
    const float uniformGreen = 0.25f;
    // Green holds one value throughout, which sends it down the copying path, while red and blue
    // are really blurred. One run therefore exercises both ways of writing to a shared target.
    source.channelReadWrite(ChGreen)->fillRect(source.rect(), &uniformGreen);
    for (Channel c : Rgb)
        fillPattern<float>(other, c, 0.5f);
    // The copy shares its channels with the other plane until one of them is written. The target
    // is made once for both passes, so only the first pass starts from shared channels.
    PixelPlane target(other);
    const RectT<int> region(50, 40, 150, 110);
    MarkupValHelper plain;
    for (int creamy : { 0, 20 }) {
        SCOPED_TRACE(testing::Message() << "creamy " << creamy);
        ASSERT_TRUE(LensBlurCore(tRegion<int>(region), source, lens(4, creamy), target, &plain, 0, nullptr));
        for (Channel c : Rgb) {
            const std::vector<float> before = channelData<float>(other, c), after = channelData<float>(target, c);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const size_t i = size_t(y) * size_t(size.width) + size_t(x);
                    // Recomputes the fill with the same float expression, so exact equality is
                    // right. It also validates the reference that the comparison outside the
                    // region relies on.
                    ASSERT_EQ(before[i], patternValue(x, y, int(c)) * 0.5f) << "the other plane changed";
                    if (!region.contains(x, y)) {
                        ASSERT_EQ(after[i], before[i]) << "channel " << int(c) << " at " << x << ", " << y;
                    } else if (c == ChGreen) {
                        ASSERT_EQ(after[i], uniformGreen);
                    }
                }
        }
    }
}

// Values loaded from outside are limited to their ranges: a radius of 1000 blurs as 100.
TEST(LensBlurCore, ParametersAreLimitedToTheirRanges)
{
    const SizeT<int> size(90, 70);
    PixelPlane source(Rgb, TypeFloat, size), wild(Rgb, TypeFloat, size), limited(Rgb, TypeFloat, size);
    for (Channel c : Rgb)
        fillPattern<float>(source, c, 1.0f);
    MarkupValHelper plain;
    LensBlurParams p = lens(1000, 0);
    p.Vertices = 500;
    p.Flags = LensFlagPolygon;
    ASSERT_TRUE(LensBlurCore(whole(size), source, p, wild, &plain, 0, nullptr));
    // Limits the parameters beforehand, so the core's own limiting has nothing left to change.
    // Both runs then do the same work and their results must be equal bit for bit, with no
    // tolerance.
    ASSERT_TRUE(LensBlurCore(whole(size), source, lensParamsClamped(p), limited, &plain, 0, nullptr));
    for (Channel c : Rgb)
        ASSERT_EQ(channelData<float>(wild, c), channelData<float>(limited, c));
}

TEST(LensBlurCore, EmptyRegionAndUniformSourcesStartNoWorker)
{
    const SizeT<int> size(64, 48);
    PixelPlane source(Rgb, TypeFloat, size), target(Rgb, TypeFloat, size);
    const float v = 0.375f;
    for (Channel c : Rgb)
        source.channelReadWrite(c)->fillRect(source.rect(), &v);
    MarkupValHelper plain;
    // An empty region counts as success, not as a refusal, and the target keeps its initial zeros.
    EXPECT_TRUE(LensBlurCore(tRegion<int>(), source, lens(5, 20), target, &plain, 0, nullptr));
    for (float got : channelData<float>(target, ChRed))
        ASSERT_EQ(got, 0.0f);
    ProgressData progress;
    EXPECT_TRUE(LensBlurCore(whole(size), source, lens(5, 20), target, &plain, 0, &progress));
    // An estimate still at 0 shows that no blur work was announced, which equal pixel values alone
    // could not prove.
    EXPECT_EQ(progress.estimate(), 0) << "uniform channels are copied, not blurred";
    for (Channel c : Rgb)
        for (float got : channelData<float>(target, c))
            ASSERT_EQ(got, v);
}

// A cancel from another thread ends both paths quickly: well under 0.1 s on an idle machine in a
// Release build, longer under the sanitizers on a loaded machine, so the bound is generous (it
// still catches a run that finishes its tiles) and the latency is printed.
TEST(LensBlurCore, CancellingALargeRunReturnsQuickly)
{
    constexpr qint64 GenerousBoundMs = 10000;
    const SizeT<int> size(6000, 4000);
    PixelPlane source(Rgb, TypeU8, size);
    // The small brighter spot keeps each channel from being uniform. A uniform channel would just
    // be copied, and the run would end before the cancel arrives.
    for (Channel c : Rgb) {
        const unsigned char v = 100, spot = 200;
        source.channelReadWrite(c)->fillRect(source.rect(), &v);
        source.channelReadWrite(c)->fillRect(RectT<int>(10, 10, 20, 20), &spot);
    }
    MarkupValHelper plain;
    for (int creamy : { 0, 20 }) {
        // Target, progress and result are made anew for each pass, so neither an earlier cancel
        // nor earlier pixels can affect the second one.
        PixelPlane target(Rgb, TypeU8, size);
        ProgressData progress;
        bool result = false;
        const double ms = Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(50),
            [&] { result = LensBlurCore(whole(size), source, lens(40, creamy), target, &plain, 0, &progress); });
        // A negative latency means there was no running blur to cancel, so the checks after it
        // would say nothing.
        ASSERT_GE(ms, 0.0) << "creamy " << creamy << ": the run ended before the cancel";
        EXPECT_TRUE(result) << "a cancel is not a failure";
        std::printf("cancel latency of the lens blur (creamy %d) on 24 megapixels: %.1f ms\n", creamy, ms);
        EXPECT_LT(ms, Nuvra::Test::scaledMs(GenerousBoundMs)) << "creamy " << creamy;
        // Tiles not handed out keep the target's previous content.
        unsigned char last = 1;
        // Reads the bottom right pixel. The variable starts at 1, so the 0 must come from the
        // plane, and a run that had finished would have left a value near 100 there.
        getData(*target.channelReadOnly(ChRed), RectT<int>(5999, 3999, 6000, 4000), &last, 1);
        EXPECT_EQ(last, 0) << "creamy " << creamy;
    }
}

TEST(LensBlurCore, LevelLadder)
{
    const struct
    {
        const char* name;
        int maxRadius, maxKernelSize, creamy;
        int levelCount, firstFftLevel;
        // An empty list skips the radius check, leaving the level count and the first FFT level to
        // be compared.
        std::vector<float> lastRadii; // the levels ending at levelCount - 1
    } cases[] = {
        { "radius 15", 15, 0, 0, 7, 6, { 0, 1, 2, 5, 7, 10, 15 } },
        { "radius 12 takes the place of 15", 12, 0, 0, 7, 6, { 10, 12 } },
        { "radius 55 after the doubled 50", 55, 0, 0, 16, 15, { 50, 50, 55 } },
        { "radius 150 past the ladder", 150, 0, 0, 20, 19, { 90, 150 } },
        { "radius 50", 50, 0, 0, 14, 13, { 45, 50 } },
        { "radius 51", 51, 0, 0, 16, 15, { 50, 50, 51 } },
        { "radius 100", 100, 0, 0, 20, 19, { 90, 100 } },
        { "radius 1: two levels", 1, 0, 0, 2, 1, { 0, 1 } },
        { "helper answering 3", 15, 3, 0, 7, 4, {} },
        { "helper answering 10", 15, 10, 0, 7, 1, {} },
        { "ring of 60 percent", 15, 3, -60, 7, 5, {} },
        { "ring of 90 percent", 15, 3, -90, 7, 6, {} },
    };
    for (const auto& c : cases) {
        const LensSoftLevels l = lensSoftLevels(c.maxRadius, c.maxKernelSize, c.creamy);
        EXPECT_EQ(l.levelCount, c.levelCount) << c.name;
        EXPECT_EQ(l.firstFftLevel, c.firstFftLevel) << c.name;
        // The array has 20 entries even when fewer levels are in use, so levelCount, not the size,
        // marks the end. This is an ASSERT because the indexing below depends on it.
        ASSERT_EQ(l.levelRadius.size(), 20u) << c.name;
        // Aligns the expected radii with the end of the used levels: with 7 levels and the radii
        // 10 and 12, first is 5 and levels 5 and 6 are compared.
        const size_t first = size_t(l.levelCount) - c.lastRadii.size();
        for (size_t i = 0; i < c.lastRadii.size(); ++i)
            EXPECT_EQ(l.levelRadius[first + i], c.lastRadii[i]) << c.name << ", level " << first + i;
    }
}

TEST(LensBlurCore, TilingRules)
{
    // In these cases the margin is half the kernel side rounded down, and the step is a multiple
    // of 64 such that step, two margins and kernel side fit a power of two. For side 201: 576 +
    // 200 + 201 = 977 fits 1024, while a step of 640 would need 1041.
    const struct
    {
        int kernelSide, margin, step;
    } fft[] = { { 31, 15, 960 }, { 201, 100, 576 }, { 401, 200, 1216 }, { 37, 18, 896 } };
    for (const auto& c : fft) {
        const LensFftTiling t = lensFftTiling(c.kernelSide);
        EXPECT_EQ(t.margin, c.margin) << "kernel " << c.kernelSide;
        EXPECT_EQ(t.step, c.step) << "kernel " << c.kernelSide;
    }

    // Tiles are grid cells clipped to the rectangle. In the last case the left edge 70 rounds down
    // to 64, so the next cell starts at 64 + 512 = 576 and the first tile is only 506 wide.
    const struct
    {
        const char* name;
        RectT<int> rect;
        std::vector<RectT<int>> tiles;
        int estimate;
    } tiles[] = {
        { "one tile from an unaligned corner", { 30, 30, 130, 130 }, { { 30, 30, 130, 130 } }, 12 },
        { "columns from 0 at steps of the side", { 0, 0, 1100, 10 },
            { { 0, 0, 512, 10 }, { 512, 0, 1024, 10 }, { 1024, 0, 1100, 10 } }, 9 },
        { "grid from the corner rounded down to 64", { 70, 100, 600, 140 },
            { { 70, 100, 576, 140 }, { 576, 100, 600, 140 } }, 12 },
    };
    for (const auto& c : tiles) {
        // Reset for each case because lensTiles writes through this argument, so no case depends
        // on the one before it.
        int estimate = 0;
        EXPECT_EQ(lensTiles(tRegion<int>(c.rect), 512, estimate), c.tiles) << c.name;
        EXPECT_EQ(estimate, c.estimate) << c.name;
    }
}

TEST(LensBlurCore, RadiusAndKernelFamily)
{
    auto params = [](int radius, int creamy, int flags, int curvature) {
        LensBlurParams p = lens(radius, creamy);
        p.Flags = flags;
        p.Curvature = curvature;
        return p;
    };
    const struct
    {
        const char* name;
        LensBlurParams p;
        int shift, maxRadius;
        bool soft;
    } cases[] = {
        { "radius 15 at half size", params(15, 0, 0, 0), 1, 7, false },
        { "radius 1 at half size stays 1", params(1, 0, 0, 0), 1, 1, false },
        { "creamy 1 is soft", params(15, 1, 0, 0), 0, 15, true },
        { "a star is soft at creamy 0", params(15, 0, LensFlagPolygon, -10), 0, 15, true },
        { "a rounded polygon is hard", params(15, 0, LensFlagPolygon, 30), 0, 15, false },
        { "a ring is soft", params(15, -40, 0, 0), 0, 15, true },
    };
    for (const auto& c : cases) {
        // The shift halves the radius in integers, so 15 becomes 7. Radius 1 would become 0 and is
        // held at 1.
        EXPECT_EQ(lensMaxRadius(c.p, c.shift), c.maxRadius) << c.name;
        // In these cases a nonzero creamy of either sign, or a polygon with negative curvature,
        // selects soft kernels. A polygon with positive curvature stays hard.
        EXPECT_EQ(lensUsesSoftKernels(c.p), c.soft) << c.name;
    }
}

} // namespace test_lensblurcore
