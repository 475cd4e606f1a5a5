/*
 * Checks grid lines from the choice of subdivisions to the finished segments. GridSubdivisionsFor
 * is tried alone on pitches in screen pixels; the other tests describe a view, pass it to
 * ComputeGridLines and look at the segments that come back. Segments are pairs of points, and
 * rowsOf picks the horizontal ones, so the expected rows don't depend on where the columns stand
 * in the list.
 */
#include "dataview/assistant/gridlines.h"
#include "dataview/assistant/rulerunits.h"

#include <gtest/gtest.h>

namespace test_gridlines {

using namespace Nuvra::DataView;

// Subdivisions must end up more than 5 screen pixels apart. For 40 pixels in 12, the full count
// gives 3.3 and is too dense, the next divisor 6 gives 6.7 and is taken. The answer 1 means
// undivided.
TEST(GridLines, SubdivisionsAreThinnedOut)
{
    struct Case
    {
        const char* name;
        double pitch;
        int subdivisions;
        int expected;
    };
    const Case cases[] = {
        { "room for all", 100.0, 4, 4 },
        { "100 px in 4 at zoom 0.1: halves would be exactly 5", 10.0, 4, 1 },
        { "largest divisor that leaves room", 40.0, 12, 6 },
        { "three are never searched", 12.0, 3, 1 },
        { "pitch below the minimum", 2.0, 4, 1 },
        { "no subdivisions asked", 50.0, 0, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridSubdivisionsFor(c.pitch, c.subdivisions), c.expected) << c.name;
}

// Width and height are in image pixels, the rectangles in screen pixels. The whole image is
// visible with its corner at the origin, and the resolution keeps its default.
GridView viewOf(double width, double height, double zoom)
{
    GridView v;
    v.image = DRect(0, 0, width * zoom, height * zoom);
    v.visible = v.image;
    v.zoom = zoom;
    return v;
}

std::vector<double> rowsOf(const std::vector<DPoint>& segments)
{
    std::vector<double> rows;
    // Steps from pair to pair; i + 1 < size() also holds for an empty list, where size() - 1 would
    // wrap around.
    for (size_t i = 0; i + 1 < segments.size(); i += 2) {
        if (segments[i].y == segments[i + 1].y)
            rows.push_back(segments[i].y);
    }
    return rows;
}

TEST(GridLines, MainAndSubdivisionLines)
{
    GridSettings grid;
    grid.enabled = true;
    grid.spacing = 100.0;
    grid.subdivisions = 2;
    const GridSegments lines = ComputeGridLines(grid, viewOf(300, 250, 1.0));
    // Lines sit one pixel before their image row, like the guides; the image's own edge has none.
    EXPECT_EQ(rowsOf(lines.main), (std::vector<double> { 99.0, 199.0 }));
    // The subdivision at row 250 is drawn at 249, still inside the image, while rows 100 and 200
    // belong to the main lines only.
    EXPECT_EQ(rowsOf(lines.subdivisions), (std::vector<double> { 49.0, 149.0, 249.0 }));
    // Columns at 99, 199 and 299 (the last pixel column, inside the 300-pixel image).
    EXPECT_EQ(lines.main.size(), 2u * (2 + 3));
}

TEST(GridLines, TinyPitchDoublesWithoutSubdivisions)
{
    GridSettings grid;
    grid.enabled = true;
    grid.spacing = 2.0;
    grid.subdivisions = 4;
    const GridSegments lines = ComputeGridLines(grid, viewOf(40, 40, 1.0));
    EXPECT_TRUE(lines.subdivisions.empty());
    const std::vector<double> rows = rowsOf(lines.main);
    ASSERT_GE(rows.size(), 2u);
    // The pitch doubles from 2 to 4 to 8, as 4 is still too dense.
    EXPECT_DOUBLE_EQ(rows[1] - rows[0], 8.0);
}

TEST(GridLines, NothingWhenDisabledEmptyOrDegenerate)
{
    // One settings object runs through all the cases, so the order counts: each fault is put right
    // before the next one is set up, leaving a single reason for the empty result.
    GridSettings grid;
    grid.enabled = true;
    grid.spacing = 0.0;
    EXPECT_TRUE(ComputeGridLines(grid, viewOf(100, 100, 1.0)).main.empty());
    grid.spacing = 10.0;
    GridView noResolution = viewOf(100, 100, 1.0);
    grid.units = UnitsInches;
    noResolution.dpi = { 0.0, 0.0 };
    EXPECT_TRUE(ComputeGridLines(grid, noResolution).main.empty());
    grid.units = UnitsPixels;
    EXPECT_TRUE(ComputeGridLines(grid, viewOf(0, 100, 1.0)).main.empty());
    grid.enabled = false;
    EXPECT_TRUE(ComputeGridLines(grid, viewOf(100, 100, 1.0)).main.empty());
}

// A deeply zoomed view far into a large image draws only what it shows.
TEST(GridLines, ZoomedViewDrawsOnlyVisibleLines)
{
    GridSettings grid;
    grid.enabled = true;
    grid.spacing = 1.0;
    GridView v;
    v.zoom = 64.0;
    // The view's corner falls on image pixel 20000 of 30000. At 64 screen pixels per line, 600
    // pixels of height show about ten rows, hence the limit of 12 below.
    v.image = DRect(-64.0 * 20000, -64.0 * 20000, 64.0 * 10000, 64.0 * 10000);
    v.visible = DRect(0, 0, 800, 600);
    const GridSegments lines = ComputeGridLines(grid, v);
    const std::vector<double> rows = rowsOf(lines.main);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 12u);
    EXPECT_GT(rows.front(), -2 * 64.0);
    EXPECT_LT(rows.back(), 600.0);
}

} // namespace test_gridlines
