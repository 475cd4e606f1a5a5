/*
 * Checks nearest, bilinear and bicubic resampling under affine maps, in the form that works on one
 * channel and the form that works on a whole plane. A map takes destination positions to source
 * positions, so a scaling by 2 halves the image. Small helpers build sources whose pixels are
 * known by formula and read single elements back. Most tests fill a table of cases, run a sampler
 * into a fresh target and compare chosen pixels with values worked out by hand. Later tests
 * instead hold two runs against each other: plane form and channel form, or one image under two
 * tile grids.
 */
#include "datastorage/plane/planeops.h"
#include "datastorage/transform/affineresample.h"

#include "datastorage/processing/processingtestutil.h"
#include "datastorage/transform/resamplefixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace test_affineresample {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::DataStorage::Test::makeRandomChannel;
using Nuvra::DataStorage::Test::readChannel;
using Nuvra::Test::blurredNoise;
using Nuvra::Test::channelOf;
using Nuvra::Test::planeOf;
using Nuvra::Test::Raster;
using Nuvra::Test::rasterOf;
using Nuvra::Test::turn;
using M = AffineMap;

// The buffer is a single byte, so c has to be a TypeU8 channel; element() below is the form for
// wider types.
std::uint8_t at(const DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// A channel whose element (x, y) is (x + 3 y) mod 256.
DataChannel ramp(const SizeT<int>& size)
{
    DataChannel c(size, TypeU8);
    std::vector<std::uint8_t> data(std::size_t(size.width) * std::size_t(size.height));
    // Neighbours differ by 1 along x and by 3 along y, so a sample taken one column or one row off
    // gives another value. The cast wraps the sum: element (5, 100) is 5 + 300 = 305, stored as
    // 49.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            data[std::size_t(y * size.width + x)] = std::uint8_t(x + 3 * y);
    // Rows are packed and elements are one byte, so the row stride in bytes equals the width.
    setData(c, c.rect(), data.data(), unsigned(size.width));
    return c;
}

TEST(AffineResample, TransformedBoundsCases)
{
    M shift = M::translation(-0.7, -1.7);
    M point;
    // With both scale terms at 0 every corner lands on (5, 5). The bounds must still hold that one
    // pixel, hence the far corner at 6.
    point.m11 = point.m22 = 0.0;
    point.dx = point.dy = 5.0;
    struct Case
    {
        const char* name;
        M map;
        RectT<int> expected;
    };
    const Case cases[] = {
        { "identity", M(), { 0, 0, 65, 65 } },
        { "to one point", point, { 5, 5, 6, 6 } },
        { "shift below a pixel", shift, { 0, -1, 64, 63 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns_nearestTransform::TransformedBounds(RectT<int>(0, 0, 64, 64), c.map), c.expected) << c.name;
}

// The identity map copies every sampler's rectangle exactly; pixels outside it are never written.
TEST(AffineResample, IdentityCopiesExactly)
{
    // The seed is fixed, so a failure repeats with the same pixels.
    std::mt19937 rng(7);
    const DataChannel source = makeRandomChannel<TypeU8>(150, 90, rng);
    const RectT<int> rect(0, 0, 150, 90);
    using Fn = bool (*)(const DataChannel&, DataChannel&, const RectT<int>&, const M&);
    // The bicubic sampler takes one more argument than the other two. Lambdas without captures
    // hide that and convert to the plain pointer Fn, so a single loop can run all three.
    struct Case
    {
        const char* name;
        Fn run;
    };
    const Case cases[] = {
        { "nearest",
            [](const DataChannel& s, DataChannel& d, const RectT<int>& r, const M& m) {
                return nearestTransform<unsigned char>(s, d, r, m, nullptr, 0);
            } },
        { "bilinear",
            [](const DataChannel& s, DataChannel& d, const RectT<int>& r, const M& m) {
                return bilinearTransform<unsigned char>(s, d, r, m, nullptr, 0);
            } },
        { "bicubic",
            [](const DataChannel& s, DataChannel& d, const RectT<int>& r, const M& m) {
                return bicubicTransform<unsigned char>(s, d, r, m, nullptr, 0, true);
            } },
    };
    for (const Case& c : cases) {
        // The target is 10 pixels larger than rect both ways and filled with 7, while the samplers
        // get 0 as background. A stray write of the background past column 149 or row 89 would
        // therefore be visible.
        DataChannel target(SizeT<int>(160, 100), TypeU8);
        const std::uint8_t seven = 7;
        target.fillRect(target.rect(), &seven);
        EXPECT_TRUE(c.run(source, target, rect, M())) << c.name;
        // The expected channel gets the same fill and then a plain copy of the rectangle.
        // Comparing whole channels checks the copied pixels and the untouched border at once.
        DataChannel expected(SizeT<int>(160, 100), TypeU8);
        expected.fillRect(expected.rect(), &seven);
        expected.copy(source, rect, PointT<int>());
        EXPECT_EQ(readChannel<TypeU8>(target), readChannel<TypeU8>(expected)) << c.name;
    }
}

// A destination pixel is sampled at its centre, and the mapped position is cut toward zero.
// Halving sends pixel (7, 4) to (7.5 x 2, 4.5 x 2) = (15, 9), which holds 15 + 27 = 42. Doubling
// sends it to (3.75, 2.25), so pixel (3, 2), which holds 9.
TEST(AffineResample, NearestSamplesByTruncation)
{
    const DataChannel source = ramp(SizeT<int>(100, 100));
    struct Case
    {
        const char* name;
        M map;
        PointT<int> probe;
        int expected; // -1: the background
    };
    // The two shifts bracket the truncation at the left edge. Column 0 goes to 0.5 - 0.7 = -0.2,
    // which cuts to 0 and still hits the source; 0.5 - 1.7 = -1.2 cuts to -1 and misses it.
    // Rounding down would lose the first one as well.
    const Case cases[] = {
        { "halved", M::scaling(2.0, 2.0), { 7, 4 }, (15 + 3 * 9) % 256 },
        { "doubled", M::scaling(0.5, 0.5), { 7, 4 }, (3 + 3 * 2) % 256 },
        { "shift by -0.7 keeps column 0", M::translation(-0.7, 0.0), { 0, 3 }, 9 },
        { "shift by -1.7 misses column 0", M::translation(-1.7, 0.0), { 0, 3 }, -1 },
        { "outside the source", M::translation(500.0, 0.0), { 3, 3 }, -1 },
    };
    for (const Case& c : cases) {
        DataChannel target(SizeT<int>(64, 64), TypeU8);
        // The background 77 equals none of the sampled values expected here (42 and 9), so hit and
        // miss cannot be mistaken for each other.
        EXPECT_TRUE(nearestTransform<unsigned char>(source, target, target.rect(), c.map, nullptr, 77)) << c.name;
        EXPECT_EQ(int(at(target, c.probe.x, c.probe.y)), c.expected < 0 ? 77 : c.expected) << c.name;
    }
}

// A map that is not finite, or not invertible, never reads outside the source or converts a NaN.
TEST(AffineResample, NonFiniteMapsTakeNoSample)
{
    const DataChannel source = ramp(SizeT<int>(70, 70));
    M nan;
    nan.m11 = std::numeric_limits<double>::quiet_NaN();
    M huge = M::scaling(1e300, 1e300);
    // A map that sends every step along x to one point: the edge fade would divide by 0.
    M collapsed = M::translation(30.0, 0.0);
    // Only the x scale is cleared: every destination column now reads source x = 30, while y still
    // follows the row.
    collapsed.m11 = 0.0;
    for (const M& map : { nan, huge, M::scaling(0.0, 0.0).inverted(), collapsed }) {
        DataChannel target(SizeT<int>(70, 70), TypeU8);
        EXPECT_TRUE(bicubicTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1, true));
        // The ramp varies from pixel to pixel, so a target of one single value shows that no
        // pattern of the source came through.
        EXPECT_EQ(target.isMonotone(nullptr), true);
        EXPECT_TRUE(bilinearTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1));
        EXPECT_EQ(target.isMonotone(nullptr), true);
        EXPECT_TRUE(nearestTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1));
        // The collapsed map still names a valid position for the nearest sampler: the centre (5.5,
        // 5.5) goes to (30, 5.5), pixel (30, 5), which holds 30 + 15 = 45. The other maps leave
        // the background 1.
        EXPECT_EQ(at(target, 5, 5), map == collapsed ? at(source, 30, 5) : 1) << "nearest divides by nothing";
        PixelPlane plane(ChannelSet::standardChannels(CsGray, false), TypeU8, source.size());
        plane.channelReadWrite(ChGray)->copy(source, source.rect(), PointT<int>());
        PixelPlane out(ChannelSet::standardChannels(CsGray, true), TypeU8, source.size());
        // The extra parentheses are needed: the macro would otherwise split its argument at the
        // commas of the template list.
        EXPECT_TRUE(
            (bicubicTransform<unsigned char, PixelPlane, PixelPlane>(plane, out, out.rect(), map, nullptr, nullptr)));
        EXPECT_TRUE(
            (bilinearTransform<unsigned char, PixelPlane, PixelPlane>(plane, out, out.rect(), map, nullptr, nullptr)));
        // Starts at 1 so that the 0 expected below has to come from isMonotone().
        std::uint8_t alpha = 1;
        EXPECT_TRUE(out.channelReadOnly(ChAlpha)->isMonotone(&alpha));
        EXPECT_EQ(alpha, 0) << "nothing sampled: the rectangle stays transparent";
    }
}

// The first run, with a progress object not yet cancelled, has to succeed. The same object is then
// cancelled before the second run starts, which must return false yet still leave the target
// defined, filled with the background.
TEST(AffineResample, ProgressCountsAndCancels)
{
    const DataChannel source = ramp(SizeT<int>(200, 200));
    DataChannel target(SizeT<int>(200, 200), TypeU8);
    ProgressData progress;
    EXPECT_TRUE(nearestTransform<unsigned char>(
        source, target, RectT<int>(0, 0, 150, 100), M::translation(0.25, 0.0), &progress, 0));
    progress.setCanceled();
    DataChannel other(SizeT<int>(200, 200), TypeU8);
    EXPECT_FALSE(
        bilinearTransform<unsigned char>(source, other, other.rect(), M::translation(0.25, 0.0), &progress, 9));
    // The source pixel here holds (199 + 597) mod 256 = 28, so a 9 is the background and not a
    // sample.
    EXPECT_EQ(at(other, 199, 199), 9) << "tiles after the cancel keep the background";
}

// Records every unit counted, with the estimate in force at the time.
class RecordingProgress : public ProgressData
{
public:
    using ProgressData::addDone;
    void addDone(int n) override
    {
        // The estimate is stored with each count because the test also checks that it was already
        // in force when the first units arrived. The base call that follows keeps the real counter
        // going.
        counted.push_back({ estimate(), n });
        ProgressData::addDone(n);
    }
    // Goes through the recording overload, so a single step is logged once, as 1 unit.
    void addDone() override { addDone(1); }
    std::vector<std::pair<int, int>> counted; // (estimate, units)

    long long units() const
    {
        long long total = 0;
        for (const auto& c : counted)
            total += c.second;
        return total;
    }
};

// One unit per destination pixel, skipped and uniform tiles included; the whole-rectangle
// shortcut reports one unit of an estimate of 1 (nearest, bicubic) or nothing (bilinear).
TEST(AffineResample, ProgressUnits)
{
    const DataChannel source = ramp(SizeT<int>(300, 200));
    DataChannel flat(SizeT<int>(300, 200), TypeU8);
    const std::uint8_t v = 40;
    // Filled with 40 all over first; the corner cleared next keeps the channel as a whole from
    // being uniform, which would trigger the shortcut tested further down.
    flat.fillRect(flat.rect(), &v);
    flat.fillRect(RectT<int>(0, 0, 70, 70), nullptr); // uniform tiles beside sampled ones
    const RectT<int> rect(0, 0, 250, 190);
    const M map = M::translation(10.25, 3.5);
    using Fn = std::function<bool(const DataChannel&, DataChannel&, const RectT<int>&, const M&, ProgressData*)>;
    const std::pair<const char*, Fn> samplers[] = {
        { "nearest",
            [](auto& s, auto& d, auto& r, auto& m, auto* p) {
                return nearestTransform<unsigned char>(s, d, r, m, p, 0);
            } },
        { "bilinear",
            [](auto& s, auto& d, auto& r, auto& m, auto* p) {
                return bilinearTransform<unsigned char>(s, d, r, m, p, 0);
            } },
        { "bicubic",
            [](auto& s, auto& d, auto& r, auto& m, auto* p) {
                return bicubicTransform<unsigned char>(s, d, r, m, p, 0, true);
            } },
    };
    for (const auto& [name, run] : samplers) {
        // Both list elements need the same pointer type: source is const and flat is not, hence
        // the cast.
        for (const DataChannel* from : { &source, static_cast<const DataChannel*>(&flat) }) {
            RecordingProgress progress;
            DataChannel out(SizeT<int>(300, 200), TypeU8);
            // Reaching beyond the source: the rightmost tiles miss it.
            EXPECT_TRUE(run(*from, out, rect, M::translation(120, 0) * map, &progress)) << name;
            // The two shifts add up to 130.25 in x. Column 169 samples at 169.5 + 130.25 = 299.75,
            // still inside the 300 wide source; columns 170 to 249 miss it. They count all the
            // same, so the total is the full 250 x 190 = 47500.
            EXPECT_EQ(progress.units(), 250LL * 190) << name;
            for (const auto& c : progress.counted)
                EXPECT_EQ(c.first, 250 * 190) << name;
        }
        DataChannel uniform(SizeT<int>(300, 200), TypeU8);
        uniform.fillRect(uniform.rect(), &v);
        RecordingProgress progress;
        DataChannel out(SizeT<int>(300, 200), TypeU8);
        // This rectangle maps to x from 10.25 to 110.25 and y from 3.5 to 103.5, wholly inside a
        // source of one value. That is what allows the shortcut; reaching past an edge would mix
        // in the background 0.
        EXPECT_TRUE(run(uniform, out, RectT<int>(0, 0, 100, 100), map, &progress)) << name;
        EXPECT_EQ(at(out, 50, 50), v) << name;
        // Compared as a std::string, since comparing the two char pointers would test addresses
        // and not text.
        const bool reports = std::string(name) != "bilinear";
        // Stops the test on a wrong count, because counted[0] below must not be read from an empty
        // vector.
        ASSERT_EQ(progress.counted.size(), reports ? 1u : 0u) << name;
        if (reports) {
            EXPECT_EQ(progress.counted[0], std::make_pair(1, 1)) << name;
        }
    }
}

// Plane forms: colours weighted by the source Alpha; with a destination Alpha the rectangle starts
// transparent, without one the samples are composited over the background.
TEST(AffineResample, PlaneFormsFollowAlpha)
{
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    PixelPlane source(rgba, TypeU8, SizeT<int>(64, 64));
    const std::uint8_t hundred = 100, half = 100;
    for (Channel c : rgb)
        source.channelReadWrite(c)->fillRect(source.rect(), &hundred);
    // Only the left 32 columns get an Alpha of 100. The right half keeps the Alpha of a new plane,
    // which the checks at x = 40 expect to act as 0, although its colours are 100 too.
    source.channelReadWrite(ChAlpha)->fillRect(RectT<int>(0, 0, 32, 64), &half);

    PixelPlane withAlpha(rgba, TypeU8, SizeT<int>(64, 64));
    EXPECT_TRUE((nearestTransform<unsigned char, PixelPlane, PixelPlane>(
        source, withAlpha, withAlpha.rect(), M(), nullptr, nullptr)));
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChAlpha), 10, 10), 100);
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChRed), 10, 10), 100) << "colours are not weighted by Alpha";
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChAlpha), 40, 10), 0) << "transparent source stays transparent";

    PixelPlane flat(rgb, TypeU8, SizeT<int>(64, 64));
    // One background value for each of the three colour channels of the destination.
    const unsigned char background[3] = { 200, 200, 200 };
    EXPECT_TRUE(
        (nearestTransform<unsigned char, PixelPlane, PixelPlane>(source, flat, flat.rect(), M(), nullptr, background)));
    EXPECT_EQ(at(*flat.channelReadOnly(ChRed), 10, 10), 160) << "(200 x 155 + 100 x 100) / 255, remainder dropped";
    EXPECT_EQ(at(*flat.channelReadOnly(ChRed), 40, 10), 200) << "the background where nothing shows";

    // Bilinear at the Alpha edge: colour stays the opaque colour, only Alpha blends.
    PixelPlane blended(rgba, TypeU8, SizeT<int>(64, 64));
    // Destination pixel 31 samples at 31.5 + 0.5 = 32.0, midway between the centres of source
    // pixels 31 and 32. Alpha is (100 + 0) / 2 = 50. The colour is weighted by Alpha and divided
    // by the weights again, (100 x 100 + 100 x 0) / 100 = 100; without that division it would
    // darken along the edge.
    EXPECT_TRUE((bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
        source, blended, blended.rect(), M::translation(0.5, 0.0), nullptr, nullptr)));
    EXPECT_EQ(at(*blended.channelReadOnly(ChAlpha), 31, 10), 50);
    EXPECT_EQ(at(*blended.channelReadOnly(ChRed), 31, 10), 100);
}

// Runs the two other element types. The 16-bit value 40000 lies above 32767, so treating samples
// as signed would show. The float value 0.75 has an exact binary form, and sampling a uniform
// source between pixels must give it back.
TEST(AffineResample, FloatAndSixteenBitInstances)
{
    DataChannel source(SizeT<int>(64, 64), TypeU16);
    const std::uint16_t v = 40000;
    // Only the left half is filled, so the source is not uniform.
    source.fillRect(RectT<int>(0, 0, 32, 64), &v);
    DataChannel target(SizeT<int>(64, 64), TypeU16);
    EXPECT_TRUE(bicubicTransform<unsigned short>(source, target, target.rect(), M(), nullptr, 0, false));
    std::uint16_t out = 0;
    // The last argument is the row stride in bytes: 2 for one 16-bit element, 4 for the float read
    // below.
    getData(target, RectT<int>(5, 5, 6, 6), &out, 2);
    EXPECT_EQ(out, 40000);

    DataChannel fsource(SizeT<int>(64, 64), TypeFloat);
    const float f = 0.75f;
    fsource.fillRect(fsource.rect(), &f);
    DataChannel ftarget(SizeT<int>(64, 64), TypeFloat);
    EXPECT_TRUE(bilinearTransform<float>(fsource, ftarget, ftarget.rect(), M::scaling(0.5, 0.5), nullptr, 0.0f));
    float fo = 0;
    getData(ftarget, RectT<int>(20, 20, 21, 21), &fo, 4);
    EXPECT_FLOAT_EQ(fo, 0.75f);
}

// T has to match the element type of the channel, as the buffer and the stride are both sized by
// it.
template <class T> T element(const DataChannel& c, int x, int y)
{
    T v {};
    getData(c, RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

// One float row 0 .. n - 1 of the given values, four rows high (a row is never uniform).
DataChannel floatRows(const std::vector<float>& row)
{
    const int w = int(row.size());
    DataChannel c(SizeT<int>(w, 4), TypeFloat);
    // Each row is the same, so blending rows with weights that add up to 1 changes nothing and the
    // output depends on the x position alone.
    for (int y = 0; y < 4; ++y)
        setData(c, RectT<int>(0, y, w, y + 1), row.data(), unsigned(w) * sizeof(float));
    return c;
}

// Resamples the whole source into a channel of the same size and returns pixel x of row 1. The
// vertical taps of that row are rows 0 to 3, which is exactly the height floatRows() gives, so no
// background enters from above or below.
float bicubicAt(const DataChannel& source, const M& map, int x, bool clampResult)
{
    DataChannel out(source.size(), TypeFloat);
    EXPECT_TRUE(bicubicTransform<float>(source, out, out.rect(), map, nullptr, 0.0f, clampResult));
    return element<float>(out, x, 1);
}

// The destination pixels of a nearest resampling that differ from the source pixel `from` names.
double differingPixels(
    const DataChannel& source, const M& map, const SizeT<int>& size, const std::function<PointT<int>(int, int)>& from)
{
    // Pixels whose sample misses the source become 0. The callers pick sizes that stay inside: 100
    // halved pixels reach source pixel 199 of 200, and 140 doubled ones reach 69 of 70. `from`
    // must name pixels inside the source as well.
    DataChannel out(size, TypeU8);
    nearestTransform<unsigned char>(source, out, out.rect(), map, nullptr, 0);
    int differ = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const PointT<int> p = from(x, y);
            differ += at(out, x, y) != at(source, p.x, p.y);
        }
    }
    // A double, so that the count fits the measure function of the table in WorkedValues.
    return double(differ);
}

// The worked values of the samplers, one per row.
TEST(AffineResample, WorkedValues)
{
    // With a shift of t, output x blends the source pixels x - 1, x, x + 1 and x + 2. A lone 1 at
    // column 10 therefore makes outputs 11, 10, 9 and 8 each show one weight by itself, for the
    // distances 1 + t, t, 1 - t and 2 - t.
    std::vector<float> impulse(20, 0.0f);
    impulse[10] = 1.0f;
    const DataChannel spike = floatRows(impulse);
    // Output 1 at t = 0.75 blends columns 0 to 3, that is 0, 1, 1, 1. The weights add up to 1 and
    // the one falling on the 0 is -0.03515625 (distance 1.75), so the rest give 1.03515625, an
    // overshoot for the clamp to cut.
    std::vector<float> stepRow(12, 1.0f);
    stepRow[0] = 0.0f;
    const DataChannel step = floatRows(stepRow);

    struct Case
    {
        const char* name;
        std::function<double()> measure;
        double expected;
    };
    // The weights are those of cubic convolution with a = -0.75: 1.25 d^3 - 2.25 d^2 + 1 for
    // distances d up to 1, and -0.75 (d^3 - 5 d^2 + 8 d - 4) from 1 to 2. At d = 0.25 that is
    // 0.01953125 - 0.140625 + 1 = 0.87890625. The four for t = 0.25 add up to 1. All expected
    // values are exact binary fractions, so the loop below can compare with EXPECT_EQ and no
    // tolerance.
    const Case cases[] = {
        { "8-bit nearest over a background: 200 under 100 at Alpha 100 (remainder dropped)",
            [] {
                PixelPlane source(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(64, 64));
                const std::uint8_t hundred = 100;
                for (Channel c : ChannelSet::standardChannels(CsRGB, true))
                    source.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 32, 64), &hundred);
                PixelPlane flat(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(64, 64));
                const unsigned char background[3] = { 200, 200, 200 };
                nearestTransform<unsigned char, PixelPlane, PixelPlane>(
                    source, flat, flat.rect(), M(), nullptr, background);
                return double(at(*flat.channelReadOnly(ChGreen), 10, 10));
            },
            160 },
        { "bilinear half-pixel move: the first column is half background, half 101",
            [] {
                // Column 0 samples at 0.5 - 0.5 = 0, the left edge itself, midway between the
                // outside and pixel 0. The blend (0 + 101) / 2 = 50.5 rounds up to 51.
                DataChannel source(SizeT<int>(100, 80), TypeU8);
                const std::uint8_t v = 101;
                source.fillRect(source.rect(), &v);
                DataChannel out(source.size(), TypeU8);
                bilinearTransform<unsigned char>(source, out, out.rect(), M::translation(-0.5, 0.0), nullptr, 0);
                return double(at(out, 0, 10));
            },
            51 },
        { "2:1 nearest takes source pixel (2x + 1, 2y + 1): pixels that differ",
            [] {
                // The centre rule gives (x + 0.5) x 2 = 2x + 1, so of each source pair the second
                // pixel is taken, not the first.
                const DataChannel source = ramp(SizeT<int>(200, 200));
                return differingPixels(source, M::scaling(2, 2), SizeT<int>(100, 100),
                    [](int x, int y) { return PointT<int>(2 * x + 1, 2 * y + 1); });
            },
            0 },
        { "2x nearest enlargement repeats each pixel over 2 x 2: pixels that differ",
            [] {
                // Here (x + 0.5) / 2 cuts to x / 2 in whole numbers: columns 6 and 7 sample at
                // 3.25 and 3.75, both in pixel 3.
                const DataChannel source = ramp(SizeT<int>(70, 70));
                return differingPixels(source, M::scaling(0.5, 0.5), SizeT<int>(140, 140),
                    [](int x, int y) { return PointT<int>(x / 2, y / 2); });
            },
            0 },
        { "cubic weight of the tap at t + 1, t = 0.25",
            [&] { return bicubicAt(spike, M::translation(0.25, 0), 11, false); }, -0.10546875 },
        { "cubic weight of the tap at t, t = 0.25",
            [&] { return bicubicAt(spike, M::translation(0.25, 0), 10, false); }, 0.87890625 },
        { "cubic weight of the tap at 1 - t, t = 0.25",
            [&] { return bicubicAt(spike, M::translation(0.25, 0), 9, false); }, 0.26171875 },
        { "cubic weight of the tap at 2 - t, t = 0.25",
            [&] { return bicubicAt(spike, M::translation(0.25, 0), 8, false); }, -0.03515625 },
        { "cubic half-pixel move: outer tap", [&] { return bicubicAt(spike, M::translation(0.5, 0), 11, false); },
            -0.09375 },
        { "cubic half-pixel move: inner tap", [&] { return bicubicAt(spike, M::translation(0.5, 0), 10, false); },
            0.59375 },
        { "float step 0, 1, 1, 1 at t = 0.75, unclamped",
            [&] { return bicubicAt(step, M::translation(0.75, 0), 1, false); }, 1.03515625 },
        { "float step 0, 1, 1, 1 at t = 0.75, clamped",
            [&] { return bicubicAt(step, M::translation(0.75, 0), 1, true); }, 1.0 },
        { "8-bit step 0, 255, 255, 255 at t = 0.75 clamps 263.96",
            [] {
                // Column 0 is left unfilled and counts as 0, which makes the same step as the
                // float row, scaled to 255.
                DataChannel source(SizeT<int>(12, 4), TypeU8);
                const std::uint8_t full = 255;
                source.fillRect(RectT<int>(1, 0, 12, 4), &full);
                DataChannel out(source.size(), TypeU8);
                // The last argument is false here and the result is still held at 255. An 8-bit
                // element cannot store 263.96; it would wrap to a dark value near 7.
                bicubicTransform<unsigned char>(source, out, out.rect(), M::translation(0.75, 0), nullptr, 0, false);
                return double(at(out, 1, 1));
            },
            255 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.measure(), c.expected) << c.name;
}

// The plane forms sample as the one-channel forms do: colour channels read together (one
// interleaved buffer in the bicubic form, the stepped loop on opaque tiles), each beside the
// channel form with the plane's default background, within one step.
TEST(AffineResample, PlaneFormsBesideChannelForms)
{
    // Each channel gets noise from its own seed, so swapping two channels on the way through the
    // shared buffer would not go unnoticed.
    const std::vector<Raster<std::uint8_t>> colours = { blurredNoise<std::uint8_t>(170, 130, 1),
        blurredNoise<std::uint8_t>(170, 130, 2), blurredNoise<std::uint8_t>(170, 130, 3) };
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const PixelPlane source = planeOf(rgb, colours);
    // Alpha at max everywhere counts as none: the same pixels exactly.
    PixelPlane opaque(ChannelSet::standardChannels(CsRGB, true), TypeU8, source.size());
    // Copies the colour channels alone; the Alpha is filled separately below.
    copy(opaque, source, rgb, source.rect(), PointT<int>());
    const std::uint8_t full = 255;
    opaque.channelReadWrite(ChAlpha)->fillRect(opaque.rect(), &full);

    struct Case
    {
        const char* name;
        M map;
        SizeT<int> output;
    };
    // The shrunk sizes are rounded up: 170 / 3 = 56.7 gives 57 columns and 130 / 3 = 43.3 gives 44
    // rows, so the last ones reach the source border. The turned cases also show areas outside the
    // source, which brings the background into the comparison.
    const Case cases[] = {
        { "turn 30", turn(30, 1.0, 85, 65, 100, 80), { 200, 160 } },
        { "shrink 3", M::scaling(3, 3), { 57, 44 } },
        { "turned shrink 2.4", turn(-25, 2.4, 85, 65, 40, 30), { 80, 60 } },
        { "shrink 1.9", M::scaling(1.9, 1.9), { 90, 69 } },
        { "enlarge 2", M::scaling(0.5, 0.5), { 340, 260 } },
    };
    for (const Case& c : cases) {
        for (bool cubic : { false, true }) {
            const std::string name = std::string(c.name) + (cubic ? " bicubic" : " bilinear");
            // Both planes have the same size, which is why out.rect() can serve for fromOpaque
            // too.
            PixelPlane out(rgb, TypeU8, c.output), fromOpaque(rgb, TypeU8, c.output);
            if (cubic) {
                bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
                    source, out, out.rect(), c.map, nullptr, nullptr);
                bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
                    opaque, fromOpaque, out.rect(), c.map, nullptr, nullptr);
            } else {
                bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
                    source, out, out.rect(), c.map, nullptr, nullptr);
                bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
                    opaque, fromOpaque, out.rect(), c.map, nullptr, nullptr);
            }
            int k = 0;
            for (Channel ch : rgb) {
                // k advances with the channels of the set, the same order in which planeOf()
                // handed out the rasters.
                const DataChannel in = channelOf(colours[std::size_t(k++)], TypeU8);
                // The channel form is given 255 as background below, because the plane form with a
                // null background uses the maximum. Any other value would make the pixels outside
                // the source differ.
                DataChannel single(c.output, TypeU8);
                if (cubic)
                    bicubicTransform<unsigned char>(in, single, single.rect(), c.map, nullptr, 255, true);
                else
                    bilinearTransform<unsigned char>(in, single, single.rect(), c.map, nullptr, 255);
                const Raster<std::uint8_t> a = rasterOf<std::uint8_t>(*out.channelReadOnly(ch));
                const Raster<std::uint8_t> b = rasterOf<std::uint8_t>(single);
                int worst = 0;
                for (std::size_t i = 0; i < a.data.size(); ++i)
                    worst = std::max(worst, std::abs(int(a.data[i]) - int(b.data[i])));
                EXPECT_LE(worst, 1) << name;
                // This comparison is exact, unlike the one above: an Alpha of 255 everywhere must
                // not alter even the rounding.
                EXPECT_EQ(a.data, rasterOf<std::uint8_t>(*fromOpaque.channelReadOnly(ch)).data) << name;
            }
        }
    }
}

// Alpha in the plane forms: a destination Alpha records the coverage, a source Alpha weights the
// colours and, without a destination Alpha, blends them over the backgrounds.
TEST(AffineResample, PlaneFormsAlphaCases)
{
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    const Raster<std::uint8_t> noise = blurredNoise<std::uint8_t>(120, 90, 8);
    const PixelPlane colour = planeOf<std::uint8_t>(rgb, { noise, noise, noise });

    // Destination with Alpha, source without: max inside, a fade along the edges, 0 outside; the
    // colours outside keep what they held.
    PixelPlane covered(rgba, TypeU8, SizeT<int>(200, 160));
    const std::uint8_t seven = 7;
    // Marks the red channel so that colour pixels the sampler leaves alone can be told from those
    // it writes.
    covered.channelReadWrite(ChRed)->fillRect(covered.rect(), &seven);
    const M map = turn(30, 1.0, 60, 45, 100, 80);
    EXPECT_TRUE((bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
        colour, covered, covered.rect(), map, nullptr, nullptr)));
    const DataChannel& alpha = *covered.channelReadOnly(ChAlpha);
    EXPECT_EQ(at(alpha, 100, 80), 255);
    // The centre of pixel (2, 2) lies (-97.5, -77.5) from the pivot, which the turn sends to a
    // source y of about 45 - 48.8 - 67.1 = -71, far above the source.
    EXPECT_EQ(at(alpha, 2, 2), 0);
    EXPECT_EQ(at(*covered.channelReadOnly(ChRed), 2, 2), 7);
    // Row 80 runs through the pivot and crosses the left edge of the turned source near x = 31 and
    // the right edge near x = 170. Both lie inside the 200 columns, so at least one partly covered
    // pixel is due at each.
    int partial = 0;
    for (int x = 0; x < 200; ++x) {
        const int a = at(alpha, x, 80);
        partial += a > 0 && a < 255;
    }
    EXPECT_GE(partial, 2) << "the edge fades on both sides";

    // Source with Alpha, destination without: the transparent half shows the background (max by
    // default), the opaque half the colour.
    PixelPlane halfClear(rgba, TypeU8, SizeT<int>(128, 64));
    copy(halfClear, colour, rgb, RectT<int>(0, 0, 128, 64), PointT<int>());
    const std::uint8_t full = 255;
    halfClear.channelReadWrite(ChAlpha)->fillRect(RectT<int>(0, 0, 64, 64), &full);
    for (bool cubic : { false, true }) {
        PixelPlane flat(rgb, TypeU8, SizeT<int>(128, 64));
        if (cubic)
            bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
                halfClear, flat, flat.rect(), M::translation(0.3, 0.2), nullptr, nullptr);
        else
            bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
                halfClear, flat, flat.rect(), M::translation(0.3, 0.2), nullptr, nullptr);
        EXPECT_EQ(at(*flat.channelReadOnly(ChRed), 100, 30), 255) << cubic;
        // The sample lies at (0.3, 0.2) of a pixel from the noise value it is compared with, so it
        // blends neighbours. The blur keeps those close together, and 12 is the room left for
        // their difference.
        EXPECT_NEAR(at(*flat.channelReadOnly(ChRed), 30, 30), noise.at(30, 30), 12) << cubic;
    }

    // A box whose alpha samples are all 0 adds nothing: colour 0, alpha 0.
    std::vector<std::uint8_t> box = { 90, 90, 90, 90 }, clear = { 0, 0, 0, 0 };
    std::vector<float> sums, weights;
    // One 2 x 2 box over the 2 x 2 samples; the average replaces the samples in place, at box[0].
    // With all weights 0 the weighted mean would be 0 / 0, so this input needs its own result.
    ns_bilinearTransform::doBoxed<std::uint8_t>(2, 2, 2, 2, box.data(), sums, clear.data(), weights);
    EXPECT_EQ(box[0], 0);
}

// Tiles of a shrunk destination average the same boxes: moving the tile grid under the image
// changes no pixel by more than the rounding of the positions.
TEST(AffineResample, NoSeamBetweenTiles)
{
    const Raster<std::uint8_t> noise = blurredNoise<std::uint8_t>(400, 300, 9);
    const DataChannel source = channelOf(noise, TypeU8);
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const PixelPlane plane = planeOf<std::uint8_t>(rgb, { noise, noise, noise });
    // Moves the destination by 17 and 29 pixels, so that tile borders cut the image in other
    // places.
    const PointT<int> shift(17, 29);
    // 2.3 and the turned shrink put tile footprints off the box grid: their windows are aligned.
    for (double factor : { 2.0, 3.0, 2.3, -1.0 }) {
        // The factor -1 is only a marker for the turned map, whose real shrink is 2.6.
        const M map = factor > 0 ? M::scaling(factor, factor) : turn(20, 2.6, 200, 150, 70, 50);
        // The shift is undone first and the map applied after it. With factor 2, column 17 of the
        // moved output gives (17.5 - 17) x 2 = 1, the position column 0 has in the plain one. In
        // the other order the shift would be counted in source pixels and the images would not
        // line up.
        const M shifted = M::translation(-shift.x, -shift.y) * map;
        const SizeT<int> size = factor > 0 ? SizeT<int>(int(400 / factor), int(300 / factor)) : SizeT<int>(140, 100);
        // The 40 extra pixels leave room for the shift of 17 and 29, so the moved rectangle fits.
        const SizeT<int> larger(size.width + 40, size.height + 40);
        const RectT<int> moved(shift, size);
        // Kinds 0 and 1 are the channel forms, 2 and 3 the plane forms; the odd ones are bicubic.
        for (int kind = 0; kind < 4; ++kind) {
            const std::string name = (factor > 0 ? std::to_string(factor) : std::string("turned"))
                + (kind % 2 ? " bicubic" : " bilinear") + (kind < 2 ? " channel" : " plane");
            Raster<std::uint8_t> a, b;
            if (kind < 2) {
                DataChannel whole(size, TypeU8), offset(larger, TypeU8);
                if (kind == 1) {
                    bicubicTransform<unsigned char>(source, whole, whole.rect(), map, nullptr, 0, true);
                    bicubicTransform<unsigned char>(source, offset, moved, shifted, nullptr, 0, true);
                } else {
                    bilinearTransform<unsigned char>(source, whole, whole.rect(), map, nullptr, 0);
                    bilinearTransform<unsigned char>(source, offset, moved, shifted, nullptr, 0);
                }
                a = rasterOf<std::uint8_t>(whole);
                b = rasterOf<std::uint8_t>(offset);
            } else {
                PixelPlane whole(rgb, TypeU8, size), offset(rgb, TypeU8, larger);
                if (kind == 3) {
                    bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
                        plane, whole, whole.rect(), map, nullptr, nullptr);
                    bicubicTransform<unsigned char, PixelPlane, PixelPlane>(
                        plane, offset, moved, shifted, nullptr, nullptr);
                } else {
                    bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
                        plane, whole, whole.rect(), map, nullptr, nullptr);
                    bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
                        plane, offset, moved, shifted, nullptr, nullptr);
                }
                // All three channels hold the same noise, so one of them is enough to compare.
                a = rasterOf<std::uint8_t>(*whole.channelReadOnly(ChGreen));
                b = rasterOf<std::uint8_t>(*offset.channelReadOnly(ChGreen));
            }
            int worst = 0;
            // Runs over the plain output and looks up the moved one at the shifted place. Areas
            // outside the source take part too, as both runs use the same background.
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    worst = std::max(worst, std::abs(int(a.at(x, y)) - int(b.at(x + shift.x, y + shift.y))));
            EXPECT_LE(worst, 1) << name;
        }
    }
}

// Plain box sums are 64-bit: one box of 1200 x 800 16-bit samples of 50000 (a sum past 2^32)
// averages to 50000.
TEST(AffineResample, WideBoxSums)
{
    const int w = 1200, h = 800;
    // The sum is 960000 x 50000 = 4.8 x 10^10, over 11 times 2^32. Held in 32 bits it would wrap
    // to 755359744 and average to about 786.
    std::vector<std::uint16_t> samples(std::size_t(w) * h, 50000);
    std::vector<ns_bilinearTransform::BoxSum<std::uint16_t>> sums;
    // Copied before the first call, because doBoxed writes its average back into the samples it is
    // given.
    std::vector<std::uint16_t> copy = samples;
    ns_bilinearTransform::doBoxed<std::uint16_t>(w, h, w, h, samples.data(), sums);
    EXPECT_EQ(samples[0], 50000);
    // Uses the same sums vector as the call before, so whatever that call left in it must not leak
    // into this result.
    ns_bicubicTransform::doBoxed<std::uint16_t>(w, h, w, h, copy.data(), sums, 1);
    EXPECT_EQ(copy[0], 50000);
}

} // namespace test_affineresample
