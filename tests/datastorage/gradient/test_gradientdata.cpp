/*
 * Builds small gradients by hand and checks how GradientData inserts, moves, removes and
 * recomputes stops. The tests edit its points directly, so they call UpdatePoint after changing a
 * position and UpdateInactive after changing what a switched-off value depends on. AddPoint and
 * RemovePoint recompute on their own when they change the list. Stops are known by index, which
 * shifts on insertion, removal or movement, so the expected indices change from call to call.
 */
#include "datastorage/gradient/gradientdata.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>

#include <cmath>
#include <vector>

namespace test_gradientdata {

using namespace Nuvra::DataStorage;

// The enabled flags keep their defaults; a test that wants a switched-off value clears the flag
// itself.
GradientPoint stop(float position, QColor colour, int opacity = 100)
{
    GradientPoint p;
    p.position = position;
    p.color = ColorExchange(colour);
    p.opacity = opacity;
    return p;
}

std::vector<float> positions(const GradientData& g)
{
    std::vector<float> out;
    for (const GradientPoint& p : g.points)
        out.push_back(p.position);
    return out;
}

TEST(GradientStops, DefaultIsOpaqueBlackToWhite)
{
    const GradientData g;
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.smoothness, 100);
    const float expected[2] = { 0.0f, 1.0f };
    for (int i = 0; i < 2; ++i) {
        const GradientPoint& p = g.points[size_t(i)];
        EXPECT_EQ(p.position, expected[i]);
        EXPECT_TRUE(p.colorEnabled && p.opacityEnabled);
        EXPECT_EQ(p.opacity, 100);
        EXPECT_EQ(p.color.colorSpace(), CsRGB);
        EXPECT_TRUE(p.color.profile().isNull());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(p.color.component(c), expected[i]);
        EXPECT_EQ(p.color.component(3), 1.0f);
    }
}

TEST(GradientStops, AddPointInterpolatesOnlyInsideTheEnds)
{
    GradientData g;
    EXPECT_EQ(g.AddPoint(0.5f), 1);
    ASSERT_EQ(g.points.size(), 3u);
    const GradientPoint& grey = g.points[1];
    EXPECT_EQ(grey.position, 0.5f);
    EXPECT_EQ(grey.opacity, 100);
    EXPECT_EQ(grey.color.colorSpace(), CsRGB);
    EXPECT_TRUE(grey.color.profile().isNull());
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(grey.color.component(c), 0.5f);
    EXPECT_FLOAT_EQ(grey.color.component(3), 1.0f);

    // The end position 1.0 already counts as outside for this overload. NaN fails every ordered
    // comparison, so the range check has to refuse it too instead of letting it slip through.
    for (float outside : { 1.0f, 1.5f, -0.25f, std::nanf("") }) {
        GradientData d;
        EXPECT_EQ(d.AddPoint(outside), -1) << outside;
        EXPECT_EQ(d.points.size(), 2u) << outside;
    }
}

TEST(GradientStops, AddPointAtAnInnerStopLandsAfterItWithItsValues)
{
    GradientData g;
    g.AddPoint(stop(0.4f, QColor(255, 0, 0), 30));
    // The new stop goes after the one at 0.4, so it lies at t = 0 of the segment from 0.4 to 1.0
    // and takes the red stop's values: opacity 30, with nothing of the 100 at the end.
    ASSERT_EQ(g.AddPoint(0.4f), 2);
    const GradientPoint& added = g.points[2];
    EXPECT_EQ(added.position, 0.4f);
    EXPECT_EQ(added.opacity, 30);
    EXPECT_FLOAT_EQ(added.color.component(0), 1.0f);
    EXPECT_FLOAT_EQ(added.color.component(1), 0.0f);
}

TEST(GradientStops, SwitchedOffOpacityFollowsTheSmoothness)
{
    struct Case
    {
        int smoothness;
        int expected;
    };
    // Opacity falls from 100 to 0 and the stop is at t = 0.25. Smoothness 0 is linear: 75.
    // Smoothness 100 uses IpolFn(0.25) = 0.15625, giving 84.375. Smoothness 50 lies halfway at
    // 79.6875, and the expected 79 shows that the result is truncated, not rounded.
    for (const Case& c : { Case { 100, 84 }, Case { 0, 75 }, Case { 50, 79 } }) {
        GradientData g;
        g.points[1].opacity = 0;
        g.smoothness = c.smoothness;
        GradientPoint inner = stop(0.25f, Qt::red, 13);
        inner.opacityEnabled = false;
        ASSERT_EQ(g.AddPoint(inner), 1);
        EXPECT_EQ(g.points[1].opacity, c.expected) << "smoothness " << c.smoothness;
        // Its colour stays its own: only switched-off values are recomputed.
        EXPECT_FLOAT_EQ(g.points[1].color.component(0), 1.0f);
    }
}

TEST(GradientStops, EndStopsKeepTheirOwnValues)
{
    GradientData g;
    g.points[0].colorEnabled = false;
    g.points[1].opacityEnabled = false;
    g.points[1].opacity = 40;
    // An end stop has no neighbour on one side to interpolate from, so its switched-off value
    // stays as stored.
    g.UpdateInactive();
    EXPECT_EQ(g.points[0].color.component(0), 0.0f);
    EXPECT_EQ(g.points[1].opacity, 40);
    EXPECT_FALSE(g.AllPointsColorEnabled());
    EXPECT_FALSE(g.AllPointsOpacityEnabled());

    // With inner stops too: the end stops serve as neighbours but are never rewritten.
    g.AddPoint(0.5f);
    EXPECT_EQ(g.points[0].color.component(0), 0.0f);
    EXPECT_EQ(g.points[2].opacity, 40);
}

TEST(GradientStops, SwitchedOffColoursShareTheirEnabledNeighbours)
{
    GradientData g;
    g.points[0].color = ColorExchange(QColor(0, 0, 0));
    g.points[1].color = ColorExchange(QColor(255, 255, 255));
    g.AddPoint(stop(0.2f, QColor(0, 0, 255)));
    // The red stop at 0.8 is added last, so these three are first computed towards white at 1.0
    // and must be computed again when it arrives. Green is their own colour, so a green component
    // near 0 shows the replacement.
    for (float p : { 0.3f, 0.5f, 0.7f }) {
        GradientPoint off = stop(p, Qt::green);
        off.colorEnabled = false;
        g.AddPoint(off);
    }
    g.AddPoint(stop(0.8f, QColor(255, 0, 0)));
    ASSERT_EQ(g.points.size(), 7u);
    // Blue at 0.2 to red at 0.8, each stop at its own t.
    for (int i = 2; i <= 4; ++i) {
        // Smoothness is at its default of 100, yet the expected colour is linear in t. The stop at
        // 0.3 has t = 0.1 / 0.6, so red is about 0.167 and blue 0.833.
        const float t = (g.points[size_t(i)].position - 0.2f) / (0.8f - 0.2f);
        EXPECT_NEAR(g.points[size_t(i)].color.component(0), t, 1e-6) << i;
        EXPECT_NEAR(g.points[size_t(i)].color.component(1), 0.0f, 1e-6) << i;
        EXPECT_NEAR(g.points[size_t(i)].color.component(2), 1.0f - t, 1e-6) << i;
    }
}

TEST(GradientStops, UpdatePointMovesPastStrictlyGreaterNeighboursOnly)
{
    GradientData g;
    g.AddPoint(0.2f);
    g.AddPoint(0.4f);
    g.AddPoint(0.6f);
    ASSERT_EQ(positions(g), (std::vector<float> { 0.0f, 0.2f, 0.4f, 0.6f, 1.0f }));

    // Equal to its neighbour: stays.
    g.points[2].position = 0.2f;
    EXPECT_EQ(g.UpdatePoint(2), 2);
    g.points[2].position = 0.4f;

    // Past two neighbours forward, then back.
    g.points[1].opacity = 7;
    g.points[1].position = 0.7f;
    EXPECT_EQ(g.UpdatePoint(1), 3);
    EXPECT_EQ(g.points[3].opacity, 7);
    g.points[3].position = 0.1f;
    EXPECT_EQ(g.UpdatePoint(3), 1);
    EXPECT_EQ(g.points[1].opacity, 7);
    EXPECT_EQ(positions(g), (std::vector<float> { 0.0f, 0.1f, 0.4f, 0.6f, 1.0f }));
}

TEST(GradientStops, RemovePointTakesOnlyInnerStops)
{
    GradientData g;
    g.AddPoint(0.5f);
    GradientPoint off = stop(0.75f, Qt::red, 1);
    off.opacityEnabled = false;
    g.AddPoint(off);
    g.points[2].opacity = 33; // a stale value: a recomputation would overwrite it
    // Both ends (0 and 3) and indices outside the list are ignored; the surviving 33 shows that no
    // recomputation ran either.
    for (int index : { 0, 3, -1, 4 }) {
        g.RemovePoint(index);
        ASSERT_EQ(g.points.size(), 4u) << index;
        EXPECT_EQ(g.points[2].opacity, 33) << index;
    }
    g.RemovePoint(1);
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[1].position, 0.75f);
    EXPECT_EQ(g.points[1].opacity, 100);
}

// Stops sharing one position give the later stop's values, never a 0/0.
TEST(GradientStops, StopsAtOnePositionGiveTheLaterStop)
{
    GradientData g;
    for (GradientPoint& p : g.points)
        p.position = 0.5f;
    g.points[1].opacity = 20;
    GradientPoint off = stop(0.5f, Qt::red, 90);
    off.colorEnabled = false;
    off.opacityEnabled = false;
    ASSERT_EQ(g.AddPoint(off), 2);
    // AddPoint put the stop last, behind both stops at 0.5, where it would be an end stop and keep
    // its values. The swap puts it between them, where t would be 0 / 0.
    std::swap(g.points[1], g.points[2]);
    g.UpdateInactive();
    EXPECT_EQ(g.points[1].opacity, 20);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g.points[1].color.component(c), 1.0f) << c;
}

TEST(GradientStops, IpolColorWorksInTheFirstColoursSpace)
{
    const ColorExchange a(QColor(0, 0, 0));
    const ColorExchange b(QColor(255, 255, 255, 0));
    // The second colour has alpha 0, so alpha is interpolated along with the colour: 1 - 0.25 =
    // 0.75.
    const ColorExchange mid = IpolColor(a, b, 0.25f);
    EXPECT_EQ(mid.colorSpace(), CsRGB);
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(mid.component(c), 0.25f);
    EXPECT_FLOAT_EQ(mid.component(3), 0.75f);
    EXPECT_FLOAT_EQ(GradientData::IpolFn(0.25f), 0.15625f);
}

} // namespace test_gradientdata
