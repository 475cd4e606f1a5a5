/*
 * Checks which pixels ParvexPenEffect changes when it paints discs and strokes into m_Work, an
 * 8-bit channel holding one pen code per pixel. A test starts from a blank or filled m_Work, calls
 * penCircle or penStroke with a Params, and reads the channel back through codes(). The expected
 * pixels are worked out independently, from the pen position that snapped() gives and the
 * distances to it. The bool returned by the pen calls tells whether anything changed, and
 * m_Pending and m_Touched collect the tiles concerned. Paint accumulates in m_Work, so cases that
 * must not see each other's pixels replace or refill it first.
 */
#include "filtercores/strokes/parvexpeneffect.h"

#include "filtercores/strokes/strokefixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_penraster {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Test::codesOf;
using Params = ParvexPenEffect::sParams;

struct PenRaster : ::testing::Test
{
    static constexpr int W = 300;
    static constexpr int H = 260;

    PenRaster()
    {
        Nuvra::Test::ensureCoreApplication();
        // A new channel reads as 0 throughout, so assigning one is also how the tests wipe the
        // picture between cases.
        pen().m_Work = DataChannel({ W, H }, TypeU8);
    }
    ParvexPenEffect& pen() { return *utils.penEffect(); }
    std::vector<std::uint8_t> codes() { return codesOf(pen().m_Work); }
    // Code 0 erases, 1 paints red and 3 paints blue; both protections are off unless asked for.
    static Params params(int code, float radius, bool redProtect = false, bool blueProtect = false)
    {
        Params p;
        p.code = code;
        p.radius = radius;
        p.redProtect = redProtect;
        p.blueProtect = blueProtect;
        return p;
    }
    // Takes the code as a function of (x, y) and writes it straight into the channel without the
    // pen, so no protection applies. The last argument of setData is the row stride, W bytes at
    // one byte per pixel.
    void fill(const std::function<int(int, int)>& code)
    {
        std::vector<std::uint8_t> data(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                data[std::size_t(y) * W + std::size_t(x)] = std::uint8_t(code(x, y));
        setData(pen().m_Work, pen().m_Work.rect(), data.data(), W);
    }

    DataUtils utils;
};

namespace {

// Centre of a pen position: a pixel for odd sizes, a pixel corner for even ones.
PointT<double> snapped(double x, double y, float radius)
{
    // The parity of the rounded diameter picks the grid: radius 2.5 gives 5, odd, and 150.3
    // becomes pixel 150; radius 1 gives 2, even, and 10.4 becomes 9.5, midway between pixels 9 and
    // 10.
    const int size = int(std::round(2.0 * radius));
    if (size % 2)
        return { std::floor(x), std::floor(y) };
    return { std::round(x) - 0.5, std::round(y) - 0.5 };
}

// Distance from a point to the segment a-b. The two ends must differ, because the squared length
// is the divisor.
double segmentDistance(double x, double y, PointT<double> a, PointT<double> b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Clamping t to 0..1 measures points beyond an end from that end, which gives the capsule its
    // round caps.
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

} // namespace

TEST_F(PenRaster, ClickSizes)
{
    EXPECT_TRUE(pen().penCircle({ 10.7, 20.2 }, params(1, 0.5f)));
    std::vector<std::uint8_t> expected(std::size_t(W) * H, 0);
    // Size 1 is odd, so the position is floored: 10.7 paints column 10, not 11.
    expected[20 * W + 10] = 1;
    EXPECT_EQ(codes(), expected);

    // Only m_Work starts over here. Both clicks lie in the first 64-pixel tile, so the bounds
    // checked below are the same with or without the earlier one.
    pen().m_Work = DataChannel({ W, H }, TypeU8);
    EXPECT_TRUE(pen().penCircle({ 10.4, 10.4 }, params(3, 1.0f)));
    expected.assign(expected.size(), 0);
    // The centre snaps to (9.5, 9.5). These four pixels are about 0.71 away, while the next ones
    // out are at least 1.5 away, beyond the radius of 1.
    for (int y : { 9, 10 })
        for (int x : { 9, 10 })
            expected[std::size_t(y) * W + std::size_t(x)] = 3;
    EXPECT_EQ(codes(), expected);
    // The painted tile is pending for the map and touched by the stroke, tile-aligned.
    EXPECT_EQ(pen().m_Pending.BoundsBox(), RectT<int>(0, 0, 64, 64));
    EXPECT_EQ(pen().m_Touched.BoundsBox(), RectT<int>(0, 0, 64, 64));
}

// Discs of every kind of size, also reaching past the picture's edges and wide enough to fill
// whole tiles: exactly the pixels within the radius of the snapped centre.
TEST_F(PenRaster, DiscsMatchTheirPixels)
{
    const struct
    {
        double x, y;
        float radius;
    } discs[] = {
        { 150.3, 130.8, 2.5f },
        { 64.0, 64.0, 7.0f },
        { 127.5, 63.2, 12.0f },
        { 160.2, 96.7, 33.0f },
        { 100.5, 100.5, 100.0f },
        { -20.0, 250.0, 60.0f },
        { 299.9, -3.0, 41.5f },
        { 150.0, 130.0, 400.0f },
    };
    for (const auto& d : discs) {
        pen().m_Work = DataChannel({ W, H }, TypeU8);
        pen().penCircle({ d.x, d.y }, params(1, d.radius));
        const PointT<double> c = snapped(d.x, d.y, d.radius);
        const std::vector<std::uint8_t> painted = codes();
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Snapped centres and the radii used are whole or half numbers, so the squares are
                // exact in double and pixels lying right on the radius can be compared without a
                // tolerance.
                const bool inside = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= double(d.radius) * d.radius;
                // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 78,000
                // of them for one disc.
                ASSERT_EQ(painted[std::size_t(y) * W + std::size_t(x)], inside ? 1 : 0)
                    << d.x << "," << d.y << " r " << d.radius << " at " << x << "," << y;
            }
        }
    }
}

// Short segments are exactly the capsule of the snapped ends; long ones, split into pieces, stay
// within a pixel of the capsule of the segment itself.
TEST_F(PenRaster, Capsules)
{
    const PointT<double> a { 40.2, 50.7 };
    const PointT<double> b { 70.9, 62.1 };
    EXPECT_TRUE(pen().penStroke(a, b, params(3, 4.0f)));
    // Radius 4 means an even size, so the ends become (39.5, 50.5) and (70.5, 61.5).
    const PointT<double> sa = snapped(a.x, a.y, 4.0f);
    const PointT<double> sb = snapped(b.x, b.y, 4.0f);
    std::vector<std::uint8_t> painted = codes();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(painted[std::size_t(y) * W + std::size_t(x)], segmentDistance(x, y, sa, sb) <= 4.0 ? 3 : 0)
                << x << "," << y;

    const struct
    {
        PointT<double> from, to;
        float radius;
    } strokes[] = {
        { { 5.5, 3.0 }, { 290.2, 250.9 }, 5.0f }, // a long diagonal, split several times
        { { -40.0, 200.0 }, { 340.0, 20.0 }, 70.0f }, // wide, past both edges, tiles filled whole
        { { 10.0, 130.0 }, { 290.0, 131.0 }, 1.0f },
    };
    for (const auto& s : strokes) {
        pen().m_Work = DataChannel({ W, H }, TypeU8);
        pen().penStroke(s.from, s.to, params(1, s.radius));
        painted = codes();
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double d = segmentDistance(x, y, s.from, s.to);
                const std::uint8_t v = painted[std::size_t(y) * W + std::size_t(x)];
                // Snapping shifts an end by less than one pixel per axis, under 1.42 diagonally,
                // so a band of 1.5 on both sides of the outline is left unchecked. For radius 5,
                // pixels up to 3.5 away must be painted and those beyond 6.5 must not.
                if (d <= s.radius - 1.5) {
                    ASSERT_EQ(v, 1) << x << "," << y << " r " << s.radius;
                }
                if (d > s.radius + 1.5) {
                    ASSERT_EQ(v, 0) << x << "," << y << " r " << s.radius;
                }
            }
        }
    }
    // Ends that snap to one point paint nothing.
    pen().m_Work = DataChannel({ W, H }, TypeU8);
    // Size 5 is odd, so both ends floor to (10, 10).
    EXPECT_FALSE(pen().penStroke({ 10.2, 10.2 }, { 10.3, 10.4 }, params(1, 2.5f)));
    EXPECT_FALSE(pen().penStroke({ 10.2, 10.2 }, { 10.2, 10.2 }, params(1, 2.5f)));
}

// A pen never changes its own code or the protected one; a pen that changes nothing says so.
TEST_F(PenRaster, Protection)
{
    // Blue fills columns 0 to 99, red 100 to 199, and the rest is empty. The radius of 400 covers
    // the whole picture, so the samples at columns 50, 150 and 250 are all under the pen.
    auto stripes = [](int x, int) { return x < 100 ? 3 : (x < 200 ? 1 : 0); };
    const struct
    {
        const char* name;
        Params params;
        int expectBlue, expectRed, expectNone; // codes after painting over the three stripes
    } cases[] = {
        { "red pen, blue protected", params(1, 400.0f, false, true), 3, 1, 1 },
        { "blue pen, red protected", params(3, 400.0f, true, false), 3, 1, 3 },
        { "eraser, red protected", params(0, 400.0f, true, false), 0, 1, 0 },
        { "eraser, blue protected", params(0, 400.0f, false, true), 3, 0, 0 },
        { "red pen, own flag ignored", params(1, 400.0f, true, false), 1, 1, 1 },
    };
    for (const auto& c : cases) {
        fill(stripes);
        pen().penCircle({ 150.0, 130.0 }, c.params);
        const std::vector<std::uint8_t> painted = codes();
        EXPECT_EQ(painted[130 * W + 50], c.expectBlue) << c.name;
        EXPECT_EQ(painted[130 * W + 150], c.expectRed) << c.name;
        EXPECT_EQ(painted[130 * W + 250], c.expectNone) << c.name;
    }
    pen().m_Work = DataChannel({ W, H }, TypeU8);
    // Tiles left by the cases above would otherwise hide whether the two calls below add any.
    pen().m_Pending.clear();
    EXPECT_FALSE(pen().penCircle({ 150.0, 130.0 }, params(0, 100.0f)));
    EXPECT_FALSE(pen().penStroke({ 10.0, 10.0 }, { 200.0, 100.0 }, params(0, 30.0f)));
    EXPECT_TRUE(pen().m_Pending.isEmpty());
    fill([](int, int) { return 1; });
    EXPECT_FALSE(pen().penStroke({ 10.0, 10.0 }, { 200.0, 100.0 }, params(1, 30.0f)));
}

TEST_F(PenRaster, WideDiscFillsCoveredTilesWhole)
{
    pen().penCircle({ 96.0, 96.0 }, params(3, 100.0f));
    // Tiles are numbered row by row, so this is row 1, column 1, pixels 64 to 127 both ways. Its
    // farthest corner is about 45 from the snapped centre (95.5, 95.5), well within the radius of
    // 100.
    EXPECT_TRUE(pen().m_Work.isTileMonotone(1 * pen().m_Work.tilesAcross() + 1));
    std::uint8_t value = 0;
    pen().m_Work.getTileMonotoneValue(1 * pen().m_Work.tilesAcross() + 1, &value);
    EXPECT_EQ(value, 3);
}

} // namespace test_penraster
