/*
 * Feeds ConvertGradientOverlay polar settings (angle, scale, offsets) and a pixel rectangle, and
 * checks the start and end points it writes. Offsets are fractions of the rectangle's size, and
 * positive angles turn upwards although y grows downwards. The style decides whether the line is
 * centred or begins at the centre.
 */
#include "datastorage/gradient/gradientoverlay.h"

#include <gtest/gtest.h>

namespace test_gradientoverlay {

using namespace Nuvra::DataStorage;

TEST(GradientOverlayGeometry, PointsForTheRectangle)
{
    struct Case
    {
        const char* what;
        int style;
        double angle, scale, offsetX, offsetY;
        PointT<double> start, end;
    };
    // For the 200 x 100 rectangle at 45 degrees, the half line is the shorter of 100 / cos 45 =
    // 141.4 and 50 / sin 45 = 70.7, so it runs 50 pixels each way from (100, 50). With offsetX
    // 0.25 the centre moves to 100 + 50 = 150, and scale 0.5 leaves 50 on either side: 100 to 200.
    const Case cases[] = {
        { "linear 0", GradientLinear, 0, 1, 0, 0, { 0, 50 }, { 200, 50 } },
        { "linear 90: the half height", GradientLinear, 90, 1, 0, 0, { 100, 100 }, { 100, 0 } },
        { "linear 45: the half height wins", GradientLinear, 45, 1, 0, 0, { 50, 100 }, { 150, 0 } },
        { "radial 45 starts at the centre", GradientRadial, 45, 1, 0, 0, { 100, 50 }, { 150, 0 } },
        { "offset and scale", GradientLinear, 0, 0.5, 0.25, 0, { 100, 50 }, { 200, 50 } },
        { "vertical offset", GradientDiamond, 0, 1, 0, -0.5, { 100, 0 }, { 200, 0 } },
        { "linear 180 reverses", GradientLinear, 180, 1, 0, 0, { 200, 50 }, { 0, 50 } },
        { "angle -90", GradientAngle, -90, 0.5, 0, 0, { 100, 50 }, { 100, 75 } },
    };
    for (const Case& c : cases) {
        GradientOverlayPolar polar;
        polar.style = c.style;
        polar.angle = c.angle;
        polar.scale = c.scale;
        polar.offsetX = c.offsetX;
        polar.offsetY = c.offsetY;
        GradientOverlayPoints out;
        ConvertGradientOverlay(out, polar, RectT<int>(0, 0, 200, 100));
        EXPECT_NEAR(out.start.x, c.start.x, 1e-9) << c.what;
        EXPECT_NEAR(out.start.y, c.start.y, 1e-9) << c.what;
        EXPECT_NEAR(out.end.x, c.end.x, 1e-9) << c.what;
        EXPECT_NEAR(out.end.y, c.end.y, 1e-9) << c.what;
        EXPECT_EQ(out.style, c.style) << c.what;
    }
}

TEST(GradientOverlayGeometry, FlagsCarryOverAndEmptyRectanglesGiveTheOrigin)
{
    GradientOverlayPolar polar;
    polar.style = GradientReflected;
    polar.opacity = 37;
    polar.mode = 5;
    polar.reverse = true;
    polar.dither = false;
    // The first rectangle has no width, the second a bottom above its top. The points are preset
    // to (3, 4), so the origin must really be written.
    for (const RectT<int>& rect : { RectT<int>(10, 10, 10, 50), RectT<int>(0, 5, 20, 4) }) {
        GradientOverlayPoints out;
        out.start = out.end = PointT<double>(3, 4);
        ConvertGradientOverlay(out, polar, rect);
        EXPECT_EQ(out.start, PointT<double>(0, 0));
        EXPECT_EQ(out.end, PointT<double>(0, 0));
        EXPECT_EQ(out.style, GradientReflected);
        EXPECT_EQ(out.opacity, 37);
        EXPECT_EQ(out.mode, 5);
        EXPECT_TRUE(out.reverse);
        EXPECT_FALSE(out.dither);
    }
    // A rectangle away from the origin.
    GradientOverlayPoints out;
    polar.style = GradientLinear;
    ConvertGradientOverlay(out, polar, RectT<int>(50, 20, 150, 60));
    EXPECT_NEAR(out.start.x, 50, 1e-9);
    EXPECT_NEAR(out.start.y, 40, 1e-9);
    EXPECT_NEAR(out.end.x, 150, 1e-9);
}

} // namespace test_gradientoverlay
