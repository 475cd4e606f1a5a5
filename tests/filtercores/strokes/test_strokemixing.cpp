#include "filtercores/strokes/datautils.h"

#include "datastorage/blur/gaussblur.h"
#include "datastorage/interpolation/anisotropicinterpolation.h"
#include "filtercores/framework/converttoy.h"

#include "filtercores/strokes/strokefixtures.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_strokemixing {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Test::floatsOf;
using Nuvra::Test::paintCodes;
using Nuvra::Test::rgbPlane;

namespace {

constexpr int W = 256;
constexpr int H = 192;
constexpr int Edge = 128; // the picture is dark left of this column and bright from it on

bool inRing(int x, int y)
{
    const double d = std::hypot(x - 60.0, y - 96.0);
    return d >= 30.0 && d <= 34.0;
}
bool insideRing(int x, int y)
{
    return std::hypot(x - 60.0, y - 96.0) < 30.0;
}
bool inDot(int x, int y)
{
    return std::hypot(x - 200.0, y - 96.0) <= 6.0;
}

PixelPlane edgePicture()
{
    return rgbPlane({ W, H }, [](int, int x, int) { return x < Edge ? 40 : 200; });
}

float at(const std::vector<float>& map, int x, int y)
{
    return map[std::size_t(y) * W + std::size_t(x)];
}

struct Utils
{
    Utils(const SizeT<int>& size)
    {
        Nuvra::Test::ensureCoreApplication();
        utils.initUndo(size);
    }
    DataUtils utils;
};

std::uint8_t sample(const PixelPlane& plane, Channel code, int x, int y)
{
    std::uint8_t v = 0;
    getData(*plane.channelReadOnly(code), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

// A red ring and a blue dot: 0 under red and inside the ring (it encloses an area bordered only
// by red), 1 under blue, and between them exactly what the interpolation gives for those seeds
// and the picture's luminance: smooth within each half, changing sharply across the edge.
TEST(StrokeMixing, RingAndDotMap)
{
    Utils fixture({ W, H });
    DataUtils& utils = fixture.utils;
    paintCodes(utils, [](int x, int y) { return inRing(x, y) ? 1 : (inDot(x, y) ? 3 : 0); });
    const PixelPlane picture = edgePicture();
    DataChannel luma;
    DataChannel map;
    ASSERT_TRUE(utils.calcStrokes(picture, luma, map, nullptr));
    const std::vector<float> values = floatsOf(map);

    // The interpolation run directly on the seeds the fill should give.
    DataChannel marks({ W, H }, TypeU8);
    DataChannel expected({ W, H }, TypeFloat);
    std::vector<std::uint8_t> markData(std::size_t(W) * H);
    std::vector<float> start(std::size_t(W) * H, 0.0f);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool red = inRing(x, y) || insideRing(x, y);
            const bool blue = inDot(x, y);
            markData[std::size_t(y) * W + std::size_t(x)] = red || blue ? 1 : 0;
            start[std::size_t(y) * W + std::size_t(x)] = blue ? 1.0f : 0.0f;
        }
    }
    setData(marks, marks.rect(), markData.data(), W);
    setData(expected, expected.rect(), start.data(), W * sizeof(float));
    DataChannel guide({ W, H }, TypeU8);
    ProcessConvertToY(picture.commonType(), picture.rect(), nullptr, picture, guide);
    anisotropicBuildPyramidAndSolve<float, unsigned char>(&expected, &guide, &marks, nullptr);
    EXPECT_EQ(values, floatsOf(expected));

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float v = at(values, x, y);
            ASSERT_GE(v, 0.0f) << x << "," << y;
            ASSERT_LE(v, 1.0f) << x << "," << y;
            if (inRing(x, y) || insideRing(x, y)) {
                ASSERT_EQ(v, 0.0f) << x << "," << y;
            }
            if (inDot(x, y)) {
                ASSERT_EQ(v, 1.0f) << x << "," << y;
            }
        }
    }
    // Across the edge the map jumps; beside it, within one half, it hardly moves.
    for (int y : { 20, 96, 170 }) {
        const float across = std::abs(at(values, Edge, y) - at(values, Edge - 1, y));
        const float leftStep = std::abs(at(values, Edge - 10, y) - at(values, Edge - 11, y));
        const float rightStep = std::abs(at(values, Edge + 10, y) - at(values, Edge + 11, y));
        EXPECT_GT(across, 0.3f) << y;
        EXPECT_LT(leftStep, 0.05f) << y;
        EXPECT_LT(rightStep, 0.05f) << y;
    }
}

// The map of a uniform stroke state needs no interpolation: no strokes and all blue give 1, all
// red (or red enclosing everything) gives 0.
TEST(StrokeMixing, UniformStates)
{
    const struct
    {
        const char* name;
        std::function<int(int, int)> code;
        float expected;
    } cases[] = {
        { "no strokes", [](int, int) { return 0; }, 1.0f },
        { "all blue", [](int, int) { return 3; }, 1.0f },
        { "all red", [](int, int) { return 1; }, 0.0f },
        { "only a red line: every area touches only red", [](int x, int) { return x == 40 ? 1 : 0; }, 0.0f },
        { "only a blue dot", [](int x, int y) { return inDot(x, y) ? 3 : 0; }, 1.0f },
    };
    for (const auto& c : cases) {
        Utils fixture({ W, H });
        if (c.name != std::string("no strokes"))
            paintCodes(fixture.utils, c.code);
        DataChannel luma;
        DataChannel map;
        ASSERT_TRUE(fixture.utils.calcStrokes(edgePicture(), luma, map, nullptr)) << c.name;
        float value = -1.0f;
        EXPECT_TRUE(map.isMonotone(&value)) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(map.size(), (SizeT<int> { W, H })) << c.name;
    }
}

// With alpha the colours mix premultiplied: a transparent side gives no colour, its alpha half.
TEST(StrokeMixing, BlendWithAlpha)
{
    Utils fixture({ 64, 64 });
    DataUtils& utils = fixture.utils;
    utils.m_Parvex = DataChannel({ 64, 64 }, TypeFloat);
    const float half = 0.5f;
    utils.m_Parvex.fillRect(utils.m_Parvex.rect(), &half);
    auto floatPlane = [](float colour, float alpha) {
        PixelPlane plane(ChannelSet { ChGray, ChAlpha }, TypeFloat, { 64, 64 });
        plane.channelReadWrite(ChGray)->fillRect(plane.rect(), &colour);
        plane.channelReadWrite(ChAlpha)->fillRect(plane.rect(), &alpha);
        return plane;
    };
    PixelPlane src = floatPlane(0.2f, 1.0f);
    // One other alpha elsewhere: a uniformly opaque source would be blended as opaque.
    const float other = 0.5f;
    src.channelReadWrite(ChAlpha)->fillRect(RectT<int>(60, 60, 61, 61), &other);
    PixelPlane dst = floatPlane(0.6f, 0.0f);
    ASSERT_TRUE(utils.interpolateByMap(tRegion<int>(RectT<int>(0, 0, 64, 64)), src, dst, false, nullptr));
    float colour = 0.0f;
    float alpha = 0.0f;
    getData(*dst.channelReadOnly(ChGray), RectT<int>(5, 5, 6, 6), &colour, 4);
    getData(*dst.channelReadOnly(ChAlpha), RectT<int>(5, 5, 6, 6), &alpha, 4);
    EXPECT_FLOAT_EQ(colour, 0.2f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);

    // An alpha of 255 everywhere is opaque: colours by plain interpolation, alpha untouched.
    const std::uint8_t opaque = 255;
    PixelPlane a = rgbPlane({ 64, 64 }, [](int, int, int) { return 100; });
    a.addChannel(ChAlpha, TypeU8);
    a.channelReadWrite(ChAlpha)->fillRect(a.rect(), &opaque);
    PixelPlane b = rgbPlane({ 64, 64 }, [](int, int, int) { return 200; });
    b.addChannel(ChAlpha, TypeU8);
    const std::uint8_t transparent = 0;
    b.channelReadWrite(ChAlpha)->fillRect(b.rect(), &transparent);
    ASSERT_TRUE(utils.interpolateByMap(tRegion<int>(RectT<int>(0, 0, 64, 64)), a, b, false, nullptr));
    EXPECT_EQ(sample(b, ChRed, 3, 3), 150);
    EXPECT_EQ(sample(b, ChAlpha, 3, 3), 0);

    // An empty region changes nothing.
    PixelPlane c = rgbPlane({ 64, 64 }, [](int, int, int) { return 9; });
    EXPECT_TRUE(utils.interpolateByMap(tRegion<int>(), a, c, false, nullptr));
    EXPECT_EQ(sample(c, ChRed, 3, 3), 9);
}

// The blur form: red (left) is blurred, blue (right) keeps the source; the blur sees the source
// with alpha 1 - map, and only the region of the result is written.
TEST(StrokeMixing, BlurForm)
{
    Utils fixture({ W, H });
    DataUtils& utils = fixture.utils;
    paintCodes(utils, [](int x, int) { return x < Edge ? 1 : 3; });
    const PixelPlane src = edgePicture();
    PixelPlane dst = src;
    int leftAlpha = -1;
    int rightAlpha = -1;
    DataUtils::BlurFunction blur = [&](const PixelPlane& source, PixelPlane& target, const tRegion<int>& region) {
        leftAlpha = sample(source, ChAlpha, 10, 10);
        rightAlpha = sample(source, ChAlpha, W - 10, 10);
        const std::uint8_t blurred = 7;
        for (Channel c : { ChRed, ChGreen, ChBlue })
            for (const RectT<int>& r : region)
                target.channelReadWrite(c)->fillRect(r, &blurred);
    };
    const tRegion<int> region(RectT<int>(0, 0, W, H));
    ASSERT_TRUE(utils.mixByMap(region, src, dst, true, nullptr, blur));
    EXPECT_EQ(leftAlpha, 255);
    EXPECT_EQ(rightAlpha, 0);
    EXPECT_EQ(sample(dst, ChGreen, 10, 10), 7);
    EXPECT_EQ(sample(dst, ChGreen, W - 10, 10), 200);
    EXPECT_FALSE(dst.hasChannel(ChAlpha));

    PixelPlane untouched = src;
    EXPECT_THROW(
        utils.mixByMap(region, src, untouched, true, nullptr, DataUtils::BlurFunction()), boost::bad_function_call);
    EXPECT_EQ(sample(untouched, ChGreen, 10, 10), 40);
}

// The map is rebuilt only when the stroke state changed; a cancelled rebuild is not kept.
TEST(StrokeMixing, MapCache)
{
    Utils fixture({ W, H });
    DataUtils& utils = fixture.utils;
    paintCodes(utils, [](int x, int y) { return inRing(x, y) ? 1 : (inDot(x, y) ? 3 : 0); });
    const PixelPlane src = edgePicture();
    const PixelPlane result = rgbPlane({ W, H }, [](int, int, int) { return 250; });
    const tRegion<int> region(RectT<int>(0, 0, W, H));

    ProgressData cancelled;
    cancelled.setCanceled(true);
    PixelPlane dst = result;
    EXPECT_FALSE(utils.mixByMap(region, src, dst, false, &cancelled));
    EXPECT_EQ(utils.m_ParvexSerial, -1);

    ASSERT_TRUE(utils.mixByMap(region, src, dst, false, nullptr));
    EXPECT_EQ(utils.m_ParvexSerial, utils.stateSerial());
    EXPECT_EQ(sample(dst, ChRed, 60, 96), 40); // inside the ring: the source
    EXPECT_EQ(sample(dst, ChRed, 200, 96), 250); // the dot: the result

    // An unchanged state reuses the map as it is (here made a uniform 0 to show it).
    const float zero = 0.0f;
    utils.m_Parvex.fillRect(utils.m_Parvex.rect(), &zero);
    dst = result;
    ASSERT_TRUE(utils.mixByMap(region, src, dst, false, nullptr));
    EXPECT_EQ(sample(dst, ChRed, 200, 96), 200);

    // An undo gives an earlier state, and the map follows it.
    utils.undo();
    dst = result;
    ASSERT_TRUE(utils.mixByMap(region, src, dst, false, nullptr));
    EXPECT_EQ(utils.m_ParvexSerial, utils.stateSerial());
    float value = -1.0f;
    EXPECT_TRUE(utils.m_Parvex.isMonotone(&value));
    EXPECT_EQ(value, 1.0f);
}

// Sharpening with a defocused background: red shows the source blurred with sigma defocus / 3,
// computed without the colours of the blue area; blue keeps the result.
TEST(StrokeMixing, DefocusedBackground)
{
    Utils fixture({ W, H });
    DataUtils& utils = fixture.utils;
    paintCodes(utils, [](int x, int) { return x < Edge ? 1 : 3; });
    const PixelPlane src
        = rgbPlane({ W, H }, [](int, int x, int y) { return x < Edge ? ((x / 8 + y / 8) % 2 ? 90 : 10) : 250; });
    const PixelPlane result = rgbPlane({ W, H }, [](int, int, int) { return 128; });
    const tRegion<int> region(RectT<int>(0, 0, W, H));
    utils.m_SharpeningMode = true;
    utils.m_Defocus = 30;

    PixelPlane dst = result;
    ASSERT_TRUE(utils.mixByMap(region, src, dst, false, nullptr));
    EXPECT_EQ(utils.m_DefocusUsed, 30);
    EXPECT_EQ(utils.m_DefocusSerial, utils.stateSerial());
    PixelPlane plain = src;
    Bluring_CLT<unsigned char>(&plain, &plain, PointT<float>(10.0f, 10.0f), plain.rect(), plain.channelSet(FilterAll),
        plain.rect(), nullptr, true, true);
    EXPECT_NEAR(sample(dst, ChRed, 50, 96), sample(plain, ChRed, 50, 96), 1);
    // Beside the blue area the plain blur takes up its brightness; the defocus does not.
    EXPECT_GT(sample(plain, ChRed, Edge - 2, 96), 120);
    EXPECT_LT(sample(dst, ChRed, Edge - 2, 96), 70);
    EXPECT_EQ(sample(dst, ChRed, Edge + 2, 96), 128);
    EXPECT_FALSE(utils.m_Defocused.hasChannel(ChAlpha));

    // A new amount rebuilds only the defocused picture.
    const int mapSerial = utils.m_ParvexSerial;
    const float zero = 0.0f;
    utils.m_Parvex.fillRect(utils.m_Parvex.rect(), &zero);
    utils.m_Defocus = 45;
    dst = result;
    ASSERT_TRUE(utils.mixByMap(region, src, dst, false, nullptr));
    EXPECT_EQ(utils.m_DefocusUsed, 45);
    EXPECT_EQ(utils.m_ParvexSerial, mapSerial);
    EXPECT_NE(sample(dst, ChRed, Edge + 2, 96), 128); // the map of zeros was kept
}

} // namespace test_strokemixing
