#include "datastorage/transform/affineresample.h"

#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace test_affineresample {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::DataStorage::Test::makeRandomChannel;
using Nuvra::DataStorage::Test::readChannel;
using M = AffineMap;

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
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            data[std::size_t(y * size.width + x)] = std::uint8_t(x + 3 * y);
    setData(c, c.rect(), data.data(), unsigned(size.width));
    return c;
}

TEST(AffineResample, TransformedBoundsCases)
{
    M shift = M::translation(-0.7, -1.7);
    M point;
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
    std::mt19937 rng(7);
    const DataChannel source = makeRandomChannel<TypeU8>(150, 90, rng);
    const RectT<int> rect(0, 0, 150, 90);
    using Fn = bool (*)(const DataChannel&, DataChannel&, const RectT<int>&, const M&);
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
        DataChannel target(SizeT<int>(160, 100), TypeU8);
        const std::uint8_t seven = 7;
        target.fillRect(target.rect(), &seven);
        EXPECT_TRUE(c.run(source, target, rect, M())) << c.name;
        DataChannel expected(SizeT<int>(160, 100), TypeU8);
        expected.fillRect(expected.rect(), &seven);
        expected.copy(source, rect, PointT<int>());
        EXPECT_EQ(readChannel<TypeU8>(target), readChannel<TypeU8>(expected)) << c.name;
    }
}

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
    const Case cases[] = {
        { "halved", M::scaling(2.0, 2.0), { 7, 4 }, (15 + 3 * 9) % 256 },
        { "doubled", M::scaling(0.5, 0.5), { 7, 4 }, (3 + 3 * 2) % 256 },
        { "shift by -0.7 keeps column 0", M::translation(-0.7, 0.0), { 0, 3 }, 9 },
        { "shift by -1.7 misses column 0", M::translation(-1.7, 0.0), { 0, 3 }, -1 },
        { "outside the source", M::translation(500.0, 0.0), { 3, 3 }, -1 },
    };
    for (const Case& c : cases) {
        DataChannel target(SizeT<int>(64, 64), TypeU8);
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
    for (const M& map : { nan, huge, M::scaling(0.0, 0.0).inverted() }) {
        DataChannel target(SizeT<int>(70, 70), TypeU8);
        EXPECT_TRUE(bicubicTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1, true));
        EXPECT_TRUE(bilinearTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1));
        EXPECT_TRUE(nearestTransform<unsigned char>(source, target, target.rect(), map, nullptr, 1));
    }
}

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
    EXPECT_EQ(at(other, 199, 199), 9) << "tiles after the cancel keep the background";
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
    source.channelReadWrite(ChAlpha)->fillRect(RectT<int>(0, 0, 32, 64), &half);

    PixelPlane withAlpha(rgba, TypeU8, SizeT<int>(64, 64));
    EXPECT_TRUE((nearestTransform<unsigned char, PixelPlane, PixelPlane>(
        source, withAlpha, withAlpha.rect(), M(), nullptr, nullptr)));
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChAlpha), 10, 10), 100);
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChRed), 10, 10), 100) << "colours are not weighted by Alpha";
    EXPECT_EQ(at(*withAlpha.channelReadOnly(ChAlpha), 40, 10), 0) << "transparent source stays transparent";

    PixelPlane flat(rgb, TypeU8, SizeT<int>(64, 64));
    const unsigned char background[3] = { 200, 200, 200 };
    EXPECT_TRUE(
        (nearestTransform<unsigned char, PixelPlane, PixelPlane>(source, flat, flat.rect(), M(), nullptr, background)));
    EXPECT_EQ(at(*flat.channelReadOnly(ChRed), 10, 10), 160) << "(200 x 155 + 100 x 100) / 255, remainder dropped";
    EXPECT_EQ(at(*flat.channelReadOnly(ChRed), 40, 10), 200) << "the background where nothing shows";

    // Bilinear at the Alpha edge: colour stays the opaque colour, only Alpha blends.
    PixelPlane blended(rgba, TypeU8, SizeT<int>(64, 64));
    EXPECT_TRUE((bilinearTransform<unsigned char, PixelPlane, PixelPlane>(
        source, blended, blended.rect(), M::translation(0.5, 0.0), nullptr, nullptr)));
    EXPECT_EQ(at(*blended.channelReadOnly(ChAlpha), 31, 10), 50);
    EXPECT_EQ(at(*blended.channelReadOnly(ChRed), 31, 10), 100);
}

TEST(AffineResample, FloatAndSixteenBitInstances)
{
    DataChannel source(SizeT<int>(64, 64), TypeU16);
    const std::uint16_t v = 40000;
    source.fillRect(RectT<int>(0, 0, 32, 64), &v);
    DataChannel target(SizeT<int>(64, 64), TypeU16);
    EXPECT_TRUE(bicubicTransform<unsigned short>(source, target, target.rect(), M(), nullptr, 0, false));
    std::uint16_t out = 0;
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

} // namespace test_affineresample
