/*
 * Checks the straight-line motion blur against worked numbers, against a slow reference that
 * averages bilinear samples along the motion line, and against itself. The tests draw small planes
 * from a formula, send them through the local blur helper into BlurMotionCore and read the result
 * back as doubles in row order. Tolerances of a code or two are allowed where resampling is
 * compared with ideal values; runs that differ just in threads, channel grouping or loop kind must
 * agree exactly. The switch for the wide loops outlives the call that sets it, so the test that
 * turns it off has to turn it on again before it can return.
 */
#include "filtercores/motion/blurmotioncore.h"

#include "filtercores/motion/blurchannels.h"

#include "support/cancellatency.h"
#include "support/planefixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

namespace test_blurmotioncore {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::Test::channelValues;
using Nuvra::Test::makePlane;
using Nuvra::Test::planeValues;

namespace {

const ChannelSet Rgba { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet Rgb { ChRed, ChGreen, ChBlue };
constexpr int FixtureWidth = 200, FixtureHeight = 120, LineX = 100;

// Opaque black with one white vertical line.
PixelPlane lineFixture()
{
    return makePlane(Rgba, TypeU8, FixtureWidth, FixtureHeight,
        [](Channel c, int x, int) { return c == ChAlpha || x == LineX ? 1.0 : 0.0; });
}

// Low-frequency pattern: resampling it twice bilinearly costs well under a code.
double smooth(Channel c, int x, int y)
{
    // The three terms add up to at most 0.45 on either side of 0.5, so values stay within
    // 0.05..0.95 and no element type clips them at its ends.
    return 0.5 + 0.35 * std::sin(x / 9.0 + c) * std::cos(y / 11.0 - c) + 0.1 * std::sin((x + y) / 17.0);
}

// Blurs the whole plane. The defaults are level 0, a thread count of 0 and no progress record, so
// a test names just what it varies; the angle and distance go in unclamped, which lets tests pass
// values outside the panel's range.
bool blur(const PixelPlane& src, PixelPlane& dst, int angle, int distance, int level = 0, int threads = 0,
    ProgressData* progress = nullptr)
{
    BlurMotionParams::sParams p;
    p.Angle = angle;
    p.Distance = distance;
    return BlurMotionCore(src, dst, tRegion<int>(src.rect()), level, p, progress, threads);
}

// Rows follow one another without gaps, so (x, y) is at y * width + x. Nothing checks the
// position: x = width would silently read the start of the next row.
double at(const std::vector<double>& v, int width, int x, int y)
{
    return v[size_t(y) * size_t(width) + size_t(x)];
}

// Clamped bilinear sample of one channel, on the channel's own scale.
double bilinear(const std::vector<double>& v, int width, int height, double x, double y)
{
    const double fi = std::floor(x), fj = std::floor(y);
    const double fx = x - fi, fy = y - fj;
    // Positions outside the plane repeat the nearest edge pixel. At x = -0.5 the two columns are
    // -1 and 0, both of which read column 0, so the sample equals the edge value.
    auto p = [&](double i, double j) {
        return at(v, width, std::clamp(int(i), 0, width - 1), std::clamp(int(j), 0, height - 1));
    };
    return (1 - fx) * (1 - fy) * p(fi, fj) + fx * (1 - fy) * p(fi + 1, fj) + (1 - fx) * fy * p(fi, fj + 1)
        + fx * fy * p(fi + 1, fj + 1);
}

} // namespace

TEST(BlurMotionCore, LineFixture)
{
    const PixelPlane src = lineFixture();

    PixelPlane along(Rgba, TypeU8, src.size());
    // Distance 5 along the rows averages five pixels, so the white column of 255 spreads as 255 /
    // 5 = 51 over columns 98..102.
    ASSERT_TRUE(blur(src, along, 0, 5));
    const std::vector<double> red = channelValues(along, ChRed);
    double total = 0;
    for (int x = 0; x < FixtureWidth; ++x) {
        const double v = at(red, FixtureWidth, x, 60);
        total += v;
        // The box reaches 2 columns and resampling may add one more, hence nothing beyond 3. The
        // middle three columns must be close to 51, while the outer ones, which resampling may
        // soften, are covered by the total of 255 alone.
        if (std::abs(x - LineX) > 3) {
            EXPECT_EQ(v, 0) << "x " << x;
        }
        if (std::abs(x - LineX) <= 1) {
            EXPECT_NEAR(v, 51, 1) << "x " << x;
        }
    }
    EXPECT_NEAR(total, 255, 3);
    // The picture is the same in each row, so the blurred rows must be exactly equal to row 60,
    // including the first and last ones where the grid meets the border.
    for (int y = 0; y < FixtureHeight; ++y)
        for (int x = LineX - 4; x <= LineX + 4; ++x)
            ASSERT_EQ(at(red, FixtureWidth, x, y), at(red, FixtureWidth, x, 60)) << "rows differ at " << x << "," << y;

    PixelPlane across(Rgba, TypeU8, src.size());
    // At 90 degrees the motion runs along the line itself, so averaging mixes white with white and
    // the line must keep its width and brightness to within a code.
    ASSERT_TRUE(blur(src, across, 90, 5));
    const std::vector<double> red90 = channelValues(across, ChRed);
    for (int y = 0; y < FixtureHeight; ++y)
        for (int x = 0; x < FixtureWidth; ++x)
            ASSERT_NEAR(at(red90, FixtureWidth, x, y), x == LineX ? 255 : 0, 1) << x << "," << y;

    // The length scales with the level: Distance 20 at level 2 is Distance 5 at level 0.
    EXPECT_EQ(motionGrid(src.rect(), 0, 20.0f / 4).radius, 2);
    PixelPlane level2(Rgba, TypeU8, src.size());
    ASSERT_TRUE(blur(src, level2, 0, 20, 2));
    EXPECT_EQ(planeValues(level2), planeValues(along));
}

TEST(BlurMotionCore, GridGeometry)
{
    // A grid measures the rectangle along and across the motion, with the length added along it
    // and 2 cells added to both sides. Horizontal with length 5 gives 200 + 5 + 2 = 207 by 120 + 2
    // = 122. At 45 degrees both sides project to (200 + 120) * sqrt(0.5) = 226.27, so the grid is
    // 238 by 228. The radius is half the length, rounded down.
    const struct
    {
        const char* name;
        float angle, d;
        int gridWidth, gridHeight, radius;
    } cases[] = {
        { "horizontal", 0, 5, 207, 122, 2 },
        { "vertical", 90, 5, 127, 202, 2 },
        { "opposite direction", 180, 5, 207, 122, 2 },
        { "no length", 0, 1, 203, 122, 0 },
        { "zero length", 0, 0, 202, 122, 0 },
        { "diagonal", 45, 10, 2 + int(std::round(320 * std::sqrt(0.5) + 10)), 2 + int(std::round(320 * std::sqrt(0.5))),
            5 },
    };
    for (const auto& c : cases) {
        const MotionGrid g = motionGrid(RectT<int>(0, 0, 200, 120), c.angle, c.d);
        EXPECT_EQ(g.gridWidth, c.gridWidth) << c.name;
        EXPECT_EQ(g.gridHeight, c.gridHeight) << c.name;
        EXPECT_EQ(g.radius, c.radius) << c.name;
    }
}

TEST(BlurMotionCore, BoxBlurRowRepeatsEdges)
{
    // Cells past an end count as copies of the end cell. With radius 1 the first result is (6 + 6
    // + 0) / 3 = 4 and the last (0 + 12 + 12) / 3 = 8. With radius 4 the window of nine is wider
    // than the row: the first cell sees 6 five times and four zeros, giving 30 / 9.
    const float row[6] = { 6, 0, 0, 0, 0, 12 };
    const struct
    {
        const char* name;
        int r;
        float want[6];
    } cases[] = {
        { "radius 0 copies", 0, { 6, 0, 0, 0, 0, 12 } },
        { "radius 1", 1, { 4, 2, 0, 0, 4, 8 } },
        { "radius wider than the row", 4, { 30.0f / 9, 36.0f / 9, 42.0f / 9, 48.0f / 9, 54.0f / 9, 60.0f / 9 } },
    };
    for (const auto& c : cases) {
        float out[6];
        boxBlurRow(row, out, 6, c.r);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(out[i], c.want[i], 1e-5) << c.name << " at " << i;
    }
}

// The engine against a direct average along the motion line of bilinear samples, away from the borders.
TEST(BlurMotionCore, MatchesDirectAverage)
{
    // The code column is the size of one 8-bit step on the type's own scale: 65535 / 255 = 257 for
    // 16-bit and 1 / 255 for float. That gives the element types the same relative tolerance.
    const struct
    {
        const char* name;
        ChannelType type;
        double code;
        int angle, distance;
    } cases[] = {
        { "8-bit horizontal", TypeU8, 1, 0, 5 },
        { "8-bit steep", TypeU8, 1, 75, 20 },
        { "8-bit diagonal", TypeU8, 1, 45, 12 },
        { "8-bit falling", TypeU8, 1, 135, 9 },
        { "16-bit", TypeU16, 257, 30, 15 },
        { "float", TypeFloat, 1.0 / 255, 160, 25 },
    };
    const int width = 150, height = 110;
    for (const auto& c : cases) {
        const PixelPlane src = makePlane(Rgb, c.type, width, height, smooth);
        PixelPlane dst(Rgb, c.type, src.size());
        ASSERT_TRUE(blur(src, dst, c.angle, c.distance)) << c.name;
        // The angle is negated because y grows downwards in the plane, so that a positive angle
        // turns anticlockwise as seen on screen.
        const double theta = -c.angle * std::numbers::pi / 180;
        const double dx = std::cos(theta), dy = std::sin(theta);
        // Integer halving matches the engine's radius: distance 15 gives r = 7 and 15 samples,
        // distance 20 gives r = 10 and 21. The margin of r + 3 keeps the samples and their
        // bilinear neighbours inside the picture, so the treatment of borders does not enter the
        // comparison.
        const int r = c.distance / 2, margin = r + 3;
        for (Channel ch : Rgb) {
            const std::vector<double> in = channelValues(src, ch), out = channelValues(dst, ch);
            double worst = 0;
            for (int y = margin; y < height - margin; ++y)
                for (int x = margin; x < width - margin; ++x) {
                    double sum = 0;
                    for (int k = -r; k <= r; ++k)
                        sum += bilinear(in, width, height, x + k * dx, y + k * dy);
                    worst = std::max(worst, std::abs(sum / (2 * r + 1) - at(out, width, x, y)));
                }
            EXPECT_LE(worst, 2 * c.code) << c.name << " channel " << ch;
        }
    }
}

TEST(BlurMotionCore, TransparentPixelsDoNotBleed)
{
    // Grey opaque picture with a transparent green line: the line's colour must not appear.
    const PixelPlane src = makePlane(Rgba, TypeU8, 80, 40, [](Channel c, int x, int) {
        if (x == 40)
            return c == ChGreen ? 1.0 : 0.0;
        return c == ChAlpha ? 1.0 : 100.0 / 255;
    });
    PixelPlane dst(Rgba, TypeU8, src.size());
    // Distance 9 reaches 4 pixels either way, so columns 37..43 take in the transparent line and
    // their alpha drops to about 8/9 of 255. Colour has to be weighted by alpha: a plain average
    // would lift green to (8 * 100 + 255) / 9 = 117, far outside the tolerance.
    ASSERT_TRUE(blur(src, dst, 0, 9));
    const std::vector<double> green = channelValues(dst, ChGreen), alpha = channelValues(dst, ChAlpha);
    for (int x = 37; x <= 43; ++x)
        EXPECT_LT(at(alpha, 80, x, 20), 255) << x;
    for (int x = 30; x < 50; ++x)
        EXPECT_NEAR(at(green, 80, x, 20), 100, 1) << x;
}

TEST(BlurMotionCore, SpecialPlanesAndRegions)
{
    const PixelPlane src = lineFixture();
    const std::vector<double> before = planeValues(src);
    {
        SCOPED_TRACE("empty region changes nothing");
        // The destination starts as a copy of the source, so any pixel written for the empty
        // region would show as a difference.
        PixelPlane dst(src);
        EXPECT_TRUE(BlurMotionCore(src, dst, tRegion<int>(), 0, {}, nullptr));
        EXPECT_EQ(planeValues(dst), before);
    }
    {
        SCOPED_TRACE("uniform planes are copied");
        const PixelPlane flat = makePlane(Rgba, TypeU8, 70, 70, [](Channel, int, int) { return 0.4; });
        PixelPlane dst(Rgba, TypeU8, flat.size());
        EXPECT_TRUE(blur(flat, dst, 45, 30));
        EXPECT_EQ(planeValues(dst), planeValues(flat));
    }
    {
        SCOPED_TRACE("double planes are refused");
        const PixelPlane wide = makePlane(Rgb, TypeDouble, 20, 20, [](Channel, int x, int) { return x / 20.0; });
        PixelPlane dst(Rgb, TypeDouble, wide.size());
        EXPECT_FALSE(blur(wide, dst, 0, 5));
    }
    {
        SCOPED_TRACE("a cancelled record returns false");
        ProgressData progress;
        // Cancelled before the run starts, so the false result does not depend on timing.
        progress.setCanceled();
        PixelPlane dst(Rgba, TypeU8, src.size());
        EXPECT_FALSE(blur(src, dst, 30, 10, 0, 0, &progress));
    }
}

// Stored angles outside the slider's range are wrapped into it: the slider shows what the blur uses.
TEST(BlurMotionCore, AnglesOutsideTheSliderAreWrapped)
{
    // Both 0 and 180 belong to the range and stay as they are; other angles go to their remainder
    // modulo 180, made non-negative. So 181 becomes 1, 360 becomes 0 and -30 becomes 150. The int
    // limits end at 127 for INT_MAX and, because % keeps the sign of INT_MIN, at -128 + 180 = 52.
    const struct
    {
        int angle, panel;
    } cases[] = {
        { 0, 0 },
        { 180, 180 },
        { 45, 45 },
        { 181, 1 },
        { 360, 0 },
        { -30, 150 },
        { -180, 0 },
        { 1000, 100 },
        { INT_MAX, int((INT_MAX % 180 + 180) % 180) },
        { INT_MIN, int((INT_MIN % 180 + 180) % 180) },
    };
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    for (const auto& c : cases)
        EXPECT_EQ((BlurMotionParams::sParams { c.angle, 5 }.clampedToPanel().Angle), c.panel) << c.angle;
}

// Negative and oversized lengths from stored parameters never reach the grid.
TEST(BlurMotionCore, DistanceRanges)
{
    // The panel limits lengths to 1..500, while the engine also accepts 0. Lengths of 0 and below
    // are therefore checked twice: clampedToPanel raises them to 1, and the engine, given them
    // directly, must produce the same plane as for length 0.
    const struct
    {
        const char* name;
        int distance, panel;
    } cases[] = {
        { "negative", -40, 1 },
        { "zero", 0, 1 },
        { "in range", 77, 77 },
        { "too long", 100000, 500 },
        { "int minimum", INT_MIN, 1 },
    };
    const PixelPlane src = lineFixture();
    PixelPlane zero(Rgba, TypeU8, src.size());
    ASSERT_TRUE(blur(src, zero, 30, 0));
    for (const auto& c : cases) {
        BlurMotionParams::sParams p { -720, c.distance };
        EXPECT_EQ(p.clampedToPanel().Distance, c.panel) << c.name;
        EXPECT_EQ(p.clampedToPanel().Angle, 0) << c.name << ": a whole number of turns";
        if (c.distance <= 0) {
            PixelPlane dst(Rgba, TypeU8, src.size());
            ASSERT_TRUE(blur(src, dst, 30, c.distance)) << c.name;
            EXPECT_EQ(planeValues(dst), planeValues(zero)) << c.name;
        }
    }
}

TEST(BlurMotionCore, SharedDestinationKeepsOutsideRegion)
{
    const PixelPlane src = makePlane(Rgb, TypeU8, 130, 90, smooth);
    PixelPlane other = makePlane(Rgb, TypeU8, 130, 90, [](Channel, int x, int y) { return ((x ^ y) & 7) / 7.0; });
    PixelPlane dst(other); // shares other's channels
    const std::vector<double> otherBefore = planeValues(other);
    // The right and bottom edges are exclusive: columns 20..69 and rows 30..59 are written.
    const RectT<int> inside(20, 30, 70, 60);
    BlurMotionParams::sParams p { 30, 12 };
    ASSERT_TRUE(BlurMotionCore(src, dst, tRegion<int>(inside), 0, p, nullptr));
    // Writing through dst must not reach the plane it shares channels with, so dst needs channels
    // of its own before the first write. Those must still carry the old pixels, which the loop
    // below checks outside the rectangle.
    EXPECT_EQ(planeValues(other), otherBefore);
    for (Channel ch : Rgb) {
        const std::vector<double> got = channelValues(dst, ch), was = channelValues(other, ch);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 130; ++x)
                if (!(x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom)) {
                    ASSERT_EQ(at(got, 130, x, y), at(was, 130, x, y)) << x << "," << y;
                }
    }
}

TEST(BlurMotionCore, CancelDuringTheWork)
{
    const PixelPlane src = makePlane(Rgba, TypeU8, 900, 700, [](Channel c, int x, int y) {
        // Alpha alternates between 0.5 and 1 from pixel to pixel, so it is not uniform and cannot
        // take the shortcut of being copied.
        return c == ChAlpha ? 0.5 + 0.5 * ((x + y) & 1) : ((x * 3 + y + c) % 19) / 18.0;
    });
    for (int threads : { 1, 4 }) {
        ProgressData progress;
        PixelPlane dst(Rgba, TypeU8, src.size());
        bool result = true;
        const double latency = Nuvra::Test::cancelLatencyMs(
            progress, std::chrono::milliseconds(5), [&] { result = blur(src, dst, 20, 200, 0, threads, &progress); });
        // A negative latency leaves the outcome unjudged, because a run may be over before the
        // cancel at 5 ms takes effect.
        if (latency >= 0) {
            EXPECT_FALSE(result) << threads << " threads";
        }
    }
}

TEST(BlurMotionCore, ThreadCountDoesNotChangeResult)
{
    const struct
    {
        const char* name;
        ChannelSet set;
        ChannelType type;
        int angle, distance;
    } cases[] = {
        { "8-bit RGB diagonal", Rgb, TypeU8, 37, 31 },
        { "8-bit RGBA premultiplied", Rgba, TypeU8, 100, 17 },
        { "16-bit", Rgb, TypeU16, 170, 8 },
        { "float", Rgb, TypeFloat, 0, 50 },
    };
    for (const auto& c : cases) {
        const PixelPlane src = makePlane(c.set, c.type, 230, 170, [](Channel ch, int x, int y) {
            // Alpha covers 0 to 1 in thirteen levels, so fully transparent pixels are part of the
            // premultiplied case.
            return ch == ChAlpha ? (x * y % 13) / 12.0 : ((x * 7 + y * 3 + ch) % 29) / 28.0;
        });
        PixelPlane one(c.set, c.type, src.size()), many(c.set, c.type, src.size());
        ASSERT_TRUE(blur(src, one, c.angle, c.distance, 0, 1)) << c.name;
        ASSERT_TRUE(blur(src, many, c.angle, c.distance, 0, 5)) << c.name;
        // The comparison is exact, float case included: how the work is divided among threads must
        // not change the order in which values are summed.
        EXPECT_EQ(planeValues(one), planeValues(many)) << c.name;
    }
}

// Channels are resampled together where their grids fit: each comes out as it does alone.
TEST(BlurMotionCore, ChannelsTogetherMatchEachAlone)
{
    using Core = void (*)(
        const PixelPlane&, PixelPlane&, const RectT<int>&, const ChannelSet&, ProgressData*, float, float, int);
    // The rows call the typed cores directly, below BlurMotionCore, so the type column and the
    // core must be kept in step by hand: TypeU8 goes with BlurMotionCoreU8. One angle is negative
    // and two rectangles cover just part of the plane.
    const struct
    {
        const char* name;
        ChannelSet set;
        ChannelType type;
        Core core;
        float angle, distance;
        RectT<int> rect;
    } cases[] = {
        { "8-bit RGB", Rgb, TypeU8, BlurMotionCoreU8, 37.0f, 31.0f, RectT<int>(0, 0, 230, 170) },
        { "8-bit RGBA, a part", Rgba, TypeU8, BlurMotionCoreU8, -120.0f, 12.0f, RectT<int>(17, 9, 201, 150) },
        { "16-bit RGB", Rgb, TypeU16, BlurMotionCoreU16, 90.0f, 8.0f, RectT<int>(0, 0, 230, 170) },
        { "float RGBA", Rgba, TypeFloat, BlurMotionCoreFloat, 0.0f, 50.0f, RectT<int>(3, 40, 229, 100) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane src = makePlane(c.set, c.type, 230, 170,
            [](Channel ch, int x, int y) { return ((x * 7 + y * 3 + ch * 5 + (x * y) % 11) % 29) / 28.0; });
        PixelPlane together(c.set, c.type, src.size());
        c.core(src, together, c.rect, c.set, nullptr, c.angle, c.distance, 3);
        for (Channel ch : c.set) {
            PixelPlane alone(c.set, c.type, src.size());
            // The same rectangle, angle and length are used with a set of one channel, and just
            // that channel is compared, since the others of this plane are not asked for.
            c.core(src, alone, c.rect, ChannelSet { ch }, nullptr, c.angle, c.distance, 3);
            EXPECT_EQ(channelValues(together, ch), channelValues(alone, ch)) << "channel " << int(ch);
        }
    }
}

// The AVX2 loops (where the processor has them) and the plain loops give the same planes, bit for
// bit: rasters whose widths leave a tail of fewer than eight elements, every element type, the
// premultiplied path of a varying Alpha, and a region of two rectangles.
TEST(BlurMotionCore, WideLoopsMatchPlainLoops)
{
    const ChannelSet gray { ChGray };
    const struct
    {
        const char* name;
        ChannelType type;
        const ChannelSet* set;
        int angle, distance, level;
    } cases[] = {
        { "8-bit along the rows", TypeU8, &Rgb, 0, 9, 0 },
        { "8-bit diagonal", TypeU8, &Rgb, 45, 50, 0 },
        { "8-bit steep, level 1", TypeU8, &Rgb, 100, 33, 1 },
        { "8-bit grey", TypeU8, &gray, 17, 12, 0 },
        { "16-bit", TypeU16, &Rgb, 135, 21, 0 },
        { "float", TypeFloat, &Rgb, 160, 40, 0 },
        { "varying Alpha", TypeU8, &Rgba, 30, 15, 0 },
    };
    const auto busy = [](Channel c, int x, int y) {
        return c == ChAlpha ? 0.2 + 0.8 * ((x * 5 + y * 3) % 17) / 16.0 : ((x * 7 + y * 11 + c * 5) % 31) / 30.0;
    };
    // The two rectangles overlap in columns 7..59 of rows 100..119, so the union has an irregular
    // outline. The second one touches the left and bottom borders of the plane.
    tRegion<int> region(RectT<int>(7, 5, 190, 120));
    region |= tRegion<int>(RectT<int>(0, 100, 60, 131));
    for (const auto& c : cases) {
        // A width of 203 is 25 groups of eight and 3 left over.
        const PixelPlane src = makePlane(*c.set, c.type, 203, 131, busy);
        BlurMotionParams::sParams p;
        p.Angle = c.angle;
        p.Distance = c.distance;
        PixelPlane wide(*c.set, c.type, src.size()), plain(*c.set, c.type, src.size());
        ASSERT_TRUE(BlurMotionCore(src, wide, region, c.level, p, nullptr)) << c.name;
        Detail::allowWideLoops(false);
        // The result is held in done and asserted after the switch is back on: a failing ASSERT
        // leaves the test at once and would keep the wide loops off for the tests that follow.
        const bool done = BlurMotionCore(src, plain, region, c.level, p, nullptr);
        Detail::allowWideLoops(true);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(planeValues(wide), planeValues(plain)) << c.name;
    }
}

} // namespace test_blurmotioncore
