/*
 * Checks how a point, a list of points or a rectangle is drawn to nearby targets. Each test fills
 * a SnapTargets, names the wanted kinds of target in a mode, and gets back the shift to add,
 * together with the axes that snapped, the distances and the edges hit. SnapHighlightSegments then
 * turns those distances and edges into lines to draw, so it has to follow the snap that filled
 * them. SnapTargets holds the guides, layers, points and grid by pointer, and these must outlive
 * the search.
 */
#include "dataview/assistant/snapsearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_snapsearch {

using namespace Nuvra::DataView;

// A 400 x 300 image at zoom 2 (snap distance 2.5 image pixels) with nothing else.
SnapTargets imageAtZoom2()
{
    // Only the image is set; a test adds its own guides, grid, layers or points.
    SnapTargets t;
    t.zoom = 2.0;
    t.imageSize = { 400, 300 };
    return t;
}

TEST(SnapSearch, DistanceLimitFollowsTheZoom)
{
    const std::vector<Guideline> guides { { 100.0, Qt::Vertical } };
    SnapTargets t = imageAtZoom2();
    t.guides = &guides;
    t.guidesEnabled = true;
    struct Case
    {
        const char* name;
        double x;
        bool snaps;
    };
    // The limit is 5 screen pixels, which is 2.5 image pixels at zoom 2; the cases lie 0.1 to
    // either side of it, before and after the guide.
    const Case cases[] = {
        { "2.4 pixels before the guide", 97.6, true },
        { "2.4 pixels after the guide", 102.4, true },
        { "2.6 pixels before the guide", 97.4, false },
        { "2.6 pixels after the guide", 102.6, false },
    };
    for (const Case& c : cases) {
        IPoint snapped;
        DPoint distance;
        SnapEdge xEdge, yEdge;
        const DPoint shift = SnapPoint(t, { c.x, 150.0 }, SnapGuides, snapped, distance, xEdge, yEdge);
        // snapped has a flag for each axis. A vertical guide acts on x alone, so y must stay free
        // with no shift.
        EXPECT_EQ(snapped.x, c.snaps ? 1 : 0) << c.name;
        EXPECT_DOUBLE_EQ(c.x + shift.x, c.snaps ? 100.0 : c.x) << c.name;
        EXPECT_EQ(snapped.y, 0) << c.name;
        EXPECT_DOUBLE_EQ(shift.y, 0.0) << c.name;
    }
}

TEST(SnapSearch, TargetsAndTies)
{
    const std::vector<Guideline> twoGuides { { 98.0, Qt::Vertical }, { 102.0, Qt::Vertical } };
    const std::vector<DRect> layers { { 50.0, 60.0, 150.0, 160.0 } };
    const std::vector<DPoint> points { { 201.0, 99.0 } };
    GridSettings grid;
    grid.enabled = true;
    grid.spacing = 1.0;
    // No resolution is set in this test, so the 72 dpi is the default of SnapTargets.
    grid.units = UnitsInches; // 72 pixels at 72 dpi

    struct Case
    {
        const char* name;
        SnapModes mode;
        DPoint p;
        DPoint expected;
    };
    // All targets are present in every case and the mode alone picks among them. Point 100 lies 2
    // from both guides, 98 and 102, and goes to the first. The grid lines run on to negative
    // positions, so -71 goes to -72. An axis without a target in reach keeps its value, like y =
    // 10 beside the vertical guides.
    const Case cases[] = {
        { "the guide earlier in the list wins a tie", SnapGuides, { 100.0, 10.0 }, { 98.0, 10.0 } },
        { "image edge", SnapImageBounds, { 1.5, 298.0 }, { 0.0, 300.0 } },
        { "image centre only with centres", SnapImageBounds, { 201.0, 151.0 }, { 201.0, 151.0 } },
        { "image centre", SnapImageBounds | SnapCenters, { 201.0, 151.0 }, { 200.0, 150.0 } },
        { "grid line after the point", SnapGrid, { 143.0, 10.0 }, { 144.0, 10.0 } },
        { "grid line before the origin", SnapGrid, { -71.0, -1.0 }, { -72.0, 0.0 } },
        { "layer rectangle", SnapLayers, { 151.0, 62.0 }, { 150.0, 60.0 } },
        { "snap point", SnapPoints, { 199.5, 100.5 }, { 201.0, 99.0 } },
        { "x left alone", SnapImageBounds | SnapNoX, { 1.0, 1.0 }, { 1.0, 0.0 } },
        { "y left alone", SnapImageBounds | SnapNoY, { 1.0, 1.0 }, { 0.0, 1.0 } },
    };
    for (const Case& c : cases) {
        SnapTargets t = imageAtZoom2();
        t.zoom = 1.0;
        t.guides = &twoGuides;
        t.guidesEnabled = true;
        t.grid = &grid;
        t.rectangles = &layers;
        t.points = &points;
        IPoint snapped;
        DPoint distance;
        SnapEdge xEdge, yEdge;
        const DPoint shift = SnapPoint(t, c.p, c.mode, snapped, distance, xEdge, yEdge);
        EXPECT_DOUBLE_EQ(c.p.x + shift.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(c.p.y + shift.y, c.expected.y) << c.name;
    }
}

TEST(SnapSearch, HighlightOfAnEdgeAndOfAGuide)
{
    SnapTargets t = imageAtZoom2();
    const std::vector<Guideline> guides { { 120.0, Qt::Horizontal } };
    t.guides = &guides;
    t.guidesEnabled = true;
    IPoint snapped;
    DPoint distance;
    // Index 0 takes the edge found for x, index 1 the one for y; both go on to
    // SnapHighlightSegments as one array.
    SnapEdge edges[2];

    // On the image's left edge: the point stays, and the whole left edge lights up.
    DPoint shift = SnapPoint(t, { 0.0, 40.0 }, SnapImageBounds, snapped, distance, edges[0], edges[1]);
    // A distance of zero still counts as snapped: nothing moves, yet there is an edge to
    // highlight.
    EXPECT_EQ(shift, DPoint(0.0, 0.0));
    std::vector<DPoint> lines = SnapHighlightSegments(distance, edges, 2, t.zoom);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], DPoint(0.0, 0.0));
    EXPECT_EQ(lines[1], DPoint(0.0, 300.0));

    // A guide snapped by a point: about 100 screen pixels centred on the snapped point.
    shift = SnapPoint(t, { 200.0, 121.0 }, SnapGuides, snapped, distance, edges[0], edges[1]);
    EXPECT_EQ(shift, DPoint(0.0, -1.0));
    lines = SnapHighlightSegments(distance, edges, 2, t.zoom);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].y, 120.0);
    EXPECT_DOUBLE_EQ(lines[1].y, 120.0);
    // Half the sum is the middle, x = 200, whichever end comes first. At zoom 2 the 100 screen
    // pixels are 50 image pixels, here 175 to 225.
    EXPECT_DOUBLE_EQ(lines[0].x + lines[1].x, 400.0);
    EXPECT_DOUBLE_EQ(std::abs(lines[0].x - lines[1].x) * t.zoom, 100.0);
}

TEST(SnapSearch, RectangleSnapsBySidesLeftAndTopWinTies)
{
    SnapTargets t = imageAtZoom2();
    t.zoom = 1.0;
    const std::vector<Guideline> guides { { 10.0, Qt::Vertical }, { 114.0, Qt::Vertical }, { 52.0, Qt::Horizontal } };
    t.guides = &guides;
    t.guidesEnabled = true;
    IPoint snapped;
    DPoint distance;
    SnapEdge edges[4];
    // Left side 2 from 10, right side 2 from 114 (left wins); top 3 from 52.
    const DPoint shift = SnapRectangle(t, { 12.0, 55.0, 112.0, 155.0 }, SnapGuides, snapped, distance, edges);
    // Left and right would need -2 and +2, and the left side decides. The whole rectangle moves,
    // so its width of 100 is kept and the right side ends at 110, not on its guide.
    EXPECT_EQ(shift, DPoint(-2.0, -3.0));
    EXPECT_EQ(snapped, IPoint(1, 1));
    // The distance has no sign, although the shift is -2.
    EXPECT_DOUBLE_EQ(distance.x, 2.0);
    // The left edge's highlight covers the moved left side.
    EXPECT_DOUBLE_EQ(edges[0].x0, 10.0);
    // The highlight includes the shift of the other axis too: top and bottom move from 55 and 155
    // to 52 and 152.
    EXPECT_DOUBLE_EQ(edges[0].y0, 52.0);
    EXPECT_DOUBLE_EQ(edges[0].y1, 152.0);
}

TEST(SnapSearch, PointsEarlierWinsTies)
{
    SnapTargets t = imageAtZoom2();
    t.zoom = 1.0;
    IPoint snapped;
    DPoint distance;
    std::vector<SnapEdge> edges;
    const DPoint shift
        = SnapPointList(t, { { 2.0, 150.0 }, { 402.0, 150.0 } }, SnapImageBounds, snapped, distance, edges);
    // Both points lie 2 to the right of an image edge, at 0 and 400. The height 150 is the image's
    // centre, which isn't a target without SnapCenters, so y stays.
    EXPECT_EQ(shift, DPoint(-2.0, 0.0));
    // Two edges for each point, one per axis, although nothing snapped in y.
    EXPECT_EQ(edges.size(), 4u);
}

TEST(SnapSearch, WhetherAnythingCanBeSnapped)
{
    const std::vector<Guideline> guides { { 10.0, Qt::Horizontal } };
    const std::vector<Guideline> none;
    struct Case
    {
        const char* name;
        SnapModes mode;
        bool guidesEnabled;
        const std::vector<Guideline>* guides;
        bool expected;
    };
    // A kind of target counts only when the mode asks for it and there is something to snap to.
    // Guides also need their switch on and a list that isn't empty, while the image counts without
    // either. The grid and the selection are left at their defaults, so asking for them finds
    // nothing.
    const Case cases[] = {
        { "guides enabled", SnapGuides, true, &guides, true },
        { "guides disabled", SnapGuides, false, &guides, false },
        { "no guides", SnapGuides, true, &none, false },
        { "nothing asked", SnapModes(), true, &guides, false },
        { "grid disabled", SnapGrid, true, &guides, false },
        { "empty selection", SnapSelection, true, &guides, false },
        { "image", SnapImageBounds, false, &none, true },
    };
    for (const Case& c : cases) {
        SnapTargets t = imageAtZoom2();
        t.guides = c.guides;
        t.guidesEnabled = c.guidesEnabled;
        EXPECT_EQ(HasSnapTargets(t, c.mode), c.expected) << c.name;
    }
}

} // namespace test_snapsearch
