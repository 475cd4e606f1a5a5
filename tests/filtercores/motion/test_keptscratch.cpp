/*
 * Runs the motion and radial blur cores on one image twice, first before a ScratchKeep is made and
 * then under one that already saw a run on a different image, and requires equal pixels. The two
 * images come from first and second, while motion and radial wrap their cores in one Engine
 * signature so that a single table can drive both.
 */
#include "datastorage/blur/scratchblock.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"

#include "support/planefixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test_keptscratch {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::Test::makePlane;
using Nuvra::Test::planeValues;

namespace {

const ChannelSet Rgb { ChRed, ChGreen, ChBlue };
constexpr int Width = 600, Height = 400;

double first(Channel c, int x, int y)
{
    return 0.5 + 0.4 * std::sin(x / 7.0 + c) * std::cos(y / 5.0 - c);
}

// The remainder runs from 0 to 28, so dividing by 28.0 spans 0 to 1; with a channel value of 0,
// the point (1, 1) gives 20 / 28, about 0.71.
double second(Channel c, int x, int y)
{
    return ((x * 7 + y * 13 + c * 5) % 29) / 28.0;
}

using Engine = std::function<bool(const PixelPlane&, PixelPlane&, const tRegion<int>&)>;

Engine motion(int angle, int distance)
{
    // Captures by value, since the returned engine outlives the arguments.
    return [=](const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region) {
        BlurMotionParams::sParams p;
        p.Angle = angle;
        p.Distance = distance;
        return BlurMotionCore(src, dst, region, 0, p, nullptr, 3);
    };
}

Engine radial(bool zoom)
{
    return [=](const PixelPlane& src, PixelPlane& dst, const tRegion<int>& region) {
        BlurRadialParams::sParams p;
        p.ZoomMode = zoom;
        p.AmountDark = p.AmountLight = 30;
        p.Center = { 20, -10 };
        return BlurRadialCore(src, dst, region, 0, p, nullptr, src.size(), PointT<int>(0, 0), 3);
    };
}

} // namespace

// Kept scratch blocks hold what the previous preview left in them; the engines must give exactly
// what they give on fresh, zeroed blocks.
TEST(KeptScratch, EnginesGiveTheSameResultOnKeptBlocks)
{
    const struct
    {
        const char* name;
        ChannelType type;
        Engine engine;
        RectT<int> region;
    } cases[] = {
        { "8-bit motion at 30 degrees", TypeU8, motion(30, 40), { 0, 0, Width, Height } },
        { "float motion at 120 degrees", TypeFloat, motion(120, 25), { 40, 30, 560, 380 } },
        { "8-bit zoom", TypeU8, radial(true), { 0, 0, Width, Height } },
        { "float zoom, part", TypeFloat, radial(true), { 100, 50, 500, 350 } },
        { "8-bit spin", TypeU8, radial(false), { 0, 0, Width, Height } },
        { "16-bit spin, part", TypeU16, radial(false), { 20, 60, 580, 300 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane a = makePlane(Rgb, c.type, Width, Height, first);
        const PixelPlane b = makePlane(Rgb, c.type, Width, Height, second);
        const tRegion<int> region(c.region);
        PixelPlane fresh(Rgb, c.type, b.size());
        ASSERT_TRUE(c.engine(b, fresh, region));
        // Made after the fresh run and before the other two, and alive until the iteration ends,
        // so that the run on a leaves its blocks for the run on b.
        const ScratchKeep keep;
        PixelPlane before(Rgb, c.type, a.size()), kept(Rgb, c.type, b.size());
        ASSERT_TRUE(c.engine(a, before, region));
        // Without this check the comparison below could pass with nothing kept.
        ASSERT_GT(ScratchKeep::keptBytes(), 0u) << "the engine's blocks were kept";
        ASSERT_TRUE(c.engine(b, kept, region));
        // Exact equality, for float planes too: a tolerance could hide small traces of a.
        EXPECT_EQ(planeValues(kept), planeValues(fresh));
    }
}

} // namespace test_keptscratch
