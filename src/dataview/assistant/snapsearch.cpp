/*
 * Finds how far a point, a rectangle or a list of points must move to meet nearby image bounds,
 * guides, grid lines, selection, layers or other points. Each entry function runs one search per
 * point; the search offers every enabled target to the x and y axes separately and keeps the
 * nearest on each. The results are shifts in image pixels, along with the edges that were hit,
 * which SnapHighlightSegments turns into lines to draw. No state is kept between calls.
 */
#include "dataview/assistant/snapsearch.h"

#include "dataview/assistant/rulerunits.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::DataView {

namespace {

constexpr double StraightTolerance = 1e-6;

// The state of one search: the point, the best position and distances so far, the winning edges.
struct Search
{
    DPoint p;
    DPoint best;
    DPoint distance;
    IPoint snapped;
    SnapEdge x;
    SnapEdge y;
    SnapModes mode;
};

// Replaces the edge by the box around itself and the new segment, which also sorts its ends. It
// stays a straight line only if both lie on the same line.
void growTo(SnapEdge& edge, double x0, double y0, double x1, double y1)
{
    const double left = std::min({ edge.x0, edge.x1, x0, x1 });
    const double right = std::max({ edge.x0, edge.x1, x0, x1 });
    const double top = std::min({ edge.y0, edge.y1, y0, y1 });
    const double bottom = std::max({ edge.y0, edge.y1, y0, y1 });
    edge.x0 = left;
    edge.y0 = top;
    edge.x1 = right;
    edge.y1 = bottom;
}

// The first candidate at the smallest distance decides; later ones at that distance only lengthen
// the winning edge.
void offerX(Search& s, double x0, double y0, double x1, double y1)
{
    if (s.mode & SnapNoX)
        return;
    // Rounded to float so that distances differing only by double rounding noise count as equal.
    const double d = double(float(std::fabs(x0 - s.p.x)));
    // Strictly less: a target exactly at the reach does not snap, and of two equally near ones the
    // first offered wins.
    if (d < s.distance.x) {
        s.best.x = x0;
        s.distance.x = d;
        s.snapped.x = 1;
        // The edge remembers its distance, by which SnapRectangle and SnapHighlightSegments later
        // recognise the winners.
        s.x = SnapEdge { x0, y0, x1, y1, s.distance };
    }
    if (d == s.distance.x)
        growTo(s.x, x0, y0, x1, y1);
}

void offerY(Search& s, double x0, double y0, double x1, double y1)
{
    if (s.mode & SnapNoY)
        return;
    const double d = double(float(std::fabs(y0 - s.p.y)));
    if (d < s.distance.y) {
        s.best.y = y0;
        s.distance.y = d;
        s.snapped.y = 1;
        s.y = SnapEdge { x0, y0, x1, y1, s.distance };
    }
    if (d == s.distance.y)
        growTo(s.y, x0, y0, x1, y1);
}

// The order settles ties: left before right, top before bottom, and the centre lines last.
void offerRectangle(Search& s, const DRect& r)
{
    offerX(s, r.left, r.top, r.left, r.bottom);
    offerX(s, r.right, r.top, r.right, r.bottom);
    offerY(s, r.left, r.top, r.right, r.top);
    offerY(s, r.left, r.bottom, r.right, r.bottom);
    if (s.mode & SnapCenters) {
        const double cx = (r.left + r.right) / 2;
        const double cy = (r.top + r.bottom) / 2;
        offerX(s, cx, r.top, cx, r.bottom);
        offerY(s, r.left, cy, r.right, cy);
    }
}

// The grid line at or before `v` and the one after it, measured from `origin` with pitch `g`.
void gridLinesAround(double v, double origin, double g, double& first, double& second)
{
    // Truncation goes towards zero, hence the extra step back below the origin: with origin 0 and
    // pitch 5, 12 gives 10 and 15, and -7 gives -10 and -5.
    const double t = std::trunc((v - origin) / g);
    first = (v < origin ? t - 1 : t) * g + origin;
    second = first + g;
}

// The caller has checked that there is a grid. The pitch counts all subdivisions whatever the
// zoom: one inch at 72 dpi in 4 parts has a line to snap to every 18 image pixels.
void offerGrid(Search& s, const SnapTargets& targets)
{
    const GridSettings& grid = *targets.grid;
    const int subdivisions = std::max(grid.subdivisions, 1);
    const double gy
        = grid.spacing * ImagePixelsPerUnit(grid.units, targets.dpi.y, double(targets.imageSize.height)) / subdivisions;
    const double gx
        = grid.spacing * ImagePixelsPerUnit(grid.units, targets.dpi.x, double(targets.imageSize.width)) / subdivisions;
    // A pitch of nothing (a zero resolution or spacing) has no lines to snap to.
    if (std::isfinite(gy) && gy > 0) {
        double first, second;
        gridLinesAround(s.p.y, targets.origin.y, gy, first, second);
        offerY(s, s.p.x, first, s.p.x, first);
        offerY(s, s.p.x, second, s.p.x, second);
    }
    if (std::isfinite(gx) && gx > 0) {
        double first, second;
        gridLinesAround(s.p.x, targets.origin.x, gx, first, second);
        offerX(s, first, s.p.y, first, s.p.y);
        offerX(s, second, s.p.y, second, s.p.y);
    }
}

Search runSearch(const SnapTargets& targets, const DPoint& p, SnapModes mode)
{
    // The reach is fixed on screen, so at zoom 2 it covers half as many image pixels. The zoom
    // must not be 0.
    const double reach = SnapDistance / targets.zoom;
    Search s { p, p, { reach, reach }, {}, {}, {}, mode };
    // The order of these blocks is the priority between equally near targets: bounds, guides,
    // grid, selection, layers, points.
    if (mode & SnapImageBounds)
        offerRectangle(s, DRect(0, 0, targets.imageSize.width, targets.imageSize.height));
    if ((mode & SnapGuides) && targets.guidesEnabled && targets.guides) {
        for (const Guideline& g : *targets.guides) {
            if (g.orientation == Qt::Vertical)
                offerX(s, g.position, p.y, g.position, p.y);
            else
                offerY(s, p.x, g.position, p.x, g.position);
        }
    }
    if ((mode & SnapGrid) && targets.grid && targets.grid->enabled)
        offerGrid(s, targets);
    if (mode & SnapSelection)
        offerRectangle(s, targets.selectionBounds);
    if ((mode & SnapLayers) && targets.rectangles) {
        for (const DRect& r : *targets.rectangles)
            offerRectangle(s, r);
    }
    if ((mode & SnapPoints) && targets.points) {
        for (const DPoint& q : *targets.points) {
            offerX(s, q.x, q.y, q.x, q.y);
            offerY(s, q.x, q.y, q.x, q.y);
        }
    }
    // Both axes are final only now. The edges are stretched to the snapped position, so that a
    // highlighted line reaches the point even when it lies beyond the end of the edge.
    if (!(mode & SnapNoX))
        growTo(s.x, s.best.x, s.best.y, s.best.x, s.best.y);
    if (!(mode & SnapNoY))
        growTo(s.y, s.best.x, s.best.y, s.best.x, s.best.y);
    return s;
}

} // namespace

// Looks at modes and targets without a point, so true means only that a search is worthwhile, not
// that it will snap.
bool HasSnapTargets(const SnapTargets& t, SnapModes m)
{
    if (!m)
        return false;
    if ((m & SnapGrid) && t.grid && t.grid->enabled)
        return true;
    if ((m & SnapImageBounds) && t.imageSize.width >= 1 && t.imageSize.height >= 1)
        return true;
    if ((m & SnapGuides) && t.guidesEnabled && t.guides && !t.guides->empty())
        return true;
    if ((m & SnapLayers) && t.rectangles && !t.rectangles->empty())
        return true;
    if ((m & SnapPoints) && t.points && !t.points->empty())
        return true;
    return (m & SnapSelection) && !t.selectionBounds.isEmpty();
}

// Returns the shift, not the new position. A point already on a line gives a shift of 0 with
// snapped set, so snapped is what tells a hit from a miss.
DPoint SnapPoint(const SnapTargets& targets, const DPoint& p, SnapModes mode, IPoint& snapped, DPoint& distance,
    SnapEdge& xEdge, SnapEdge& yEdge)
{
    const Search s = runSearch(targets, p, mode);
    snapped = s.snapped;
    distance = s.distance;
    xEdge = s.x;
    yEdge = s.y;
    return s.best - p;
}

DPoint SnapRectangle(
    const SnapTargets& targets, const DRect& r, SnapModes mode, IPoint& snapped, DPoint& distance, SnapEdge (&edges)[4])
{
    const double reach = SnapDistance / targets.zoom;
    const double cx = (r.left + r.right) / 2;
    const double cy = (r.top + r.bottom) / 2;
    // Left, top, right, bottom: each side snaps only across itself.
    const DPoint mids[4] = { { r.left, cy }, { cx, r.top }, { r.right, cy }, { cx, r.bottom } };
    // Even entries are x edges and odd ones y edges; SnapHighlightSegments relies on this
    // alternation.
    const bool vertical[4] = { true, false, true, false };
    DPoint best { reach, reach };
    DPoint shift;
    snapped = {};
    for (int i = 0; i < 4; ++i) {
        const Search s = runSearch(targets, mids[i], mode | (vertical[i] ? SnapNoY : SnapNoX));
        if (vertical[i]) {
            edges[i] = s.x;
            // Opposite sides compete for one shift per axis, so the rectangle moves without
            // changing size. If left is 3 away from a line and right is 2 away, right decides; on
            // a tie, left does.
            if (s.distance.x < best.x) {
                best.x = s.distance.x;
                shift.x = s.best.x - mids[i].x;
                snapped.x = 1;
            }
        } else {
            edges[i] = s.y;
            if (s.distance.y < best.y) {
                best.y = s.distance.y;
                shift.y = s.best.y - mids[i].y;
                snapped.y = 1;
            }
        }
    }
    // Every side as near as the winner gets its edge lengthened along the moved side. If that side
    // would have had to move the other way, its edge is no longer straight and is left out of the
    // highlight.
    const DRect moved = r.translated(shift);
    if (edges[0].distance.x == best.x)
        growTo(edges[0], moved.left, moved.top, moved.left, moved.bottom);
    if (edges[1].distance.y == best.y)
        growTo(edges[1], moved.left, moved.top, moved.right, moved.top);
    if (edges[2].distance.x == best.x)
        growTo(edges[2], moved.right, moved.top, moved.right, moved.bottom);
    if (edges[3].distance.y == best.y)
        growTo(edges[3], moved.left, moved.bottom, moved.right, moved.bottom);
    distance = best;
    return shift;
}

// All points share one shift, so their shape is kept. Every point adds an x and a y edge, losers
// included; the highlight sorts them out by distance. An empty list gives no shift and the reach
// as distance.
DPoint SnapPointList(const SnapTargets& targets, const std::vector<DPoint>& points, SnapModes mode, IPoint& snapped,
    DPoint& distance, std::vector<SnapEdge>& edges)
{
    const double reach = SnapDistance / targets.zoom;
    DPoint best { reach, reach };
    DPoint shift;
    snapped = {};
    edges.clear();
    edges.reserve(points.size() * 2);
    for (const DPoint& p : points) {
        const Search s = runSearch(targets, p, mode);
        edges.push_back(s.x);
        edges.push_back(s.y);
        if (s.distance.x < best.x) {
            best.x = s.distance.x;
            shift.x = s.best.x - p.x;
            snapped.x = 1;
        }
        if (s.distance.y < best.y) {
            best.y = s.distance.y;
            shift.y = s.best.y - p.y;
            snapped.y = 1;
        }
    }
    distance = best;
    return shift;
}

// Expects x and y edges in turn and returns pairs of end points in image pixels.
std::vector<DPoint> SnapHighlightSegments(const DPoint& best, const SnapEdge* edges, int count, double zoom)
{
    std::vector<DPoint> segments;
    const double shortest = SnapDistance / zoom;
    const double reach = SnapHighlightReach / zoom;
    for (int i = 0; i < count; ++i) {
        SnapEdge e = edges[i];
        if (i % 2 == 0) {
            // Exact comparison works because best is a copy of the winning edge's own distance,
            // with no arithmetic in between.
            if (e.distance.x != best.x || std::fabs(e.x0 - e.x1) >= StraightTolerance)
                continue;
            if (std::fabs(e.y1 - e.y0) < shortest) {
                // The ends are pushed past each other, which is harmless for a line: a single
                // point at 50 with a reach of 20 becomes 70 to 30. Guides, grid lines and points
                // would otherwise be too short to see.
                e.y0 += reach;
                e.y1 -= reach;
            }
        } else {
            if (e.distance.y != best.y || std::fabs(e.y0 - e.y1) >= StraightTolerance)
                continue;
            if (std::fabs(e.x1 - e.x0) < shortest) {
                e.x0 += reach;
                e.x1 -= reach;
            }
        }
        segments.push_back({ e.x0, e.y0 });
        segments.push_back({ e.x1, e.y1 });
    }
    return segments;
}

} // namespace Nuvra::DataView
