#pragma once

// The search behind snapping: per axis, the nearest guide, grid line, image edge, selection edge,
// layer edge or snap point within a fixed distance in screen pixels, and the edges that won, for
// the highlight. Pure functions over a description of the targets, so that the rules can be
// checked without a view; the assistant fills the description from its window.

#include "base/geometry.h"
#include "dataview/assistant/guideline.h"
#include "dataview/snapmode.h"

#include <vector>

namespace Nuvra::DataView {

using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Nuvra::Detail::IPoint;
using Nuvra::Detail::ISize;

// Only targets nearer than this many screen pixels count.
inline constexpr double SnapDistance = 5.0;
// A highlight shorter than the snap distance is stretched to this many screen pixels either side.
inline constexpr double SnapHighlightReach = 50.0;

// A target line, or the line that won in one axis with the best distances when it was recorded.
// A candidate has distances (-1, -1); a vertical one snaps x, a horizontal one y.
struct SnapEdge
{
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    DPoint distance { -1.0, -1.0 };
};

// The grid as the assistant keeps it (spacing in grid units).
struct GridSettings
{
    bool enabled = false;
    QColor color { Qt::gray };
    double spacing = 100.0;
    int subdivisions = 1;
    int units = 0;
    unsigned mainStyle = 0x17777;
    unsigned subdivisionStyle = 0x15555;
};

// Everything a search looks at. Pointers may be null: no targets of that kind.
struct SnapTargets
{
    double zoom = 1.0;
    ISize imageSize;
    bool guidesEnabled = false;
    const std::vector<Guideline>* guides = nullptr;
    const GridSettings* grid = nullptr;
    IPoint origin;
    DPoint dpi { 72.0, 72.0 };
    DRect selectionBounds;
    const std::vector<DRect>* rectangles = nullptr;
    const std::vector<DPoint>* points = nullptr;
};

// Whether any target of the kinds in `mode` exists.
bool HasSnapTargets(const SnapTargets& targets, SnapModes mode);

// One point: the shift to add to it; `snapped` gets 1 in each axis where a target was found;
// `distance` the best distances. The edges are the winners of each axis, grown to the snapped point.
DPoint SnapPoint(const SnapTargets& targets, const DPoint& p, SnapModes mode, IPoint& snapped, DPoint& distance,
    SnapEdge& xEdge, SnapEdge& yEdge);

// A rectangle by the midpoints of its sides; the edges in the order left, top, right, bottom.
DPoint SnapRectangle(const SnapTargets& targets, const DRect& r, SnapModes mode, IPoint& snapped, DPoint& distance,
    SnapEdge (&edges)[4]);

// Several points; each has its x edge and its y edge in `edges`. Earlier points win ties.
DPoint SnapPointList(const SnapTargets& targets, const std::vector<DPoint>& points, SnapModes mode, IPoint& snapped,
    DPoint& distance, std::vector<SnapEdge>& edges);

// The highlight's segments in image coordinates (pairs of points): the x edges (even positions)
// that are vertical and won x, the y edges (odd positions) that are horizontal and won y.
std::vector<DPoint> SnapHighlightSegments(const DPoint& best, const SnapEdge* edges, int count, double zoom);

} // namespace Nuvra::DataView
