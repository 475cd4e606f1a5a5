/*
 * Maps, paints and hit-tests shapes that keep their geometry in local coordinates.
 * UpdateScreenPoints sends that geometry through the owner's transform, and PaintGPU and
 * LinePoints then work from the stored view points. A change of geometry or transform therefore
 * needs a new mapping before the next paint. Strokes go through paintLines, which picks the draw
 * call from the draw effect, while hit tests use the local geometry and do not depend on the
 * mapping.
 */
#include "gpu/decoshapes.h"

#include "gpu/decoration.h"
#include "gpu/fastviewport.h"
#include "gpu/viewmath.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;

namespace {

// Extent given to bounds that would otherwise have no width or height, such as those of a pie with
// aspect 0.
constexpr double Degenerate = 1e-5;
constexpr double RadToDeg = 57.29578;

// Projects p onto the line through a and b and clamps the foot to the segment, so beyond an end
// the distance to that end counts. For a (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and
// the result is 5.
double segmentDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0)
        return -1; // a segment whose ends coincide is never hit
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Points name pixels while right and bottom are exclusive, hence the added 1; half the line width
// then goes on at each side. A line from (2,3) to (10,3) of width 1 gives left 1.5, top 2.5, right
// 11.5, bottom 4.5.
RectT<double> pointBounds(const PointT<double>* points, std::size_t count, double width)
{
    if (count == 0)
        return RectT<double>();
    RectT<double> r(points[0].x, points[0].y, points[0].x, points[0].y);
    for (std::size_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    r.right += 1;
    r.bottom += 1;
    if (r.right == r.left)
        r.right += Degenerate;
    if (r.bottom == r.top)
        r.bottom += Degenerate;
    const double h = width / 2;
    return RectT<double>(r.left - h, r.top - h, r.right + h, r.bottom + h);
}

} // namespace

// Copies the owner's current drawing attributes, so a later change of them on the decoration
// affects only shapes created afterwards. The owner is dereferenced here and must not be null.
cDecoShape::cDecoShape(Decoration* owner, int id, bool visible)
    : m_owner(owner)
    , m_id(id)
    , m_visible(visible)
    , m_effect(owner->m_effect)
    , m_opacity(owner->m_opacity)
    , m_color(owner->m_lineColor)
    , m_style(owner->m_lineStyle)
    , m_width(owner->m_lineWidth)
{
}

// Rounds in double precision before narrowing to float, so the vertices land on whole view pixels.
PointT<float> cDecoShape::toScreen(double x, double y) const
{
    const PointT<double> p = m_owner->Transform().map(x, y);
    return PointT<float>(float(roundHalfAway(p.x)), float(roundHalfAway(p.y)));
}

// The effect decides which attributes count: ants ignore opacity, style and width, contrast
// ignores colour and opacity, and an effect not listed draws nothing.
void cDecoShape::paintLines(
    FastViewport* view, const PointT<float>* points, unsigned long count, bool strip, float width)
{
    switch (m_effect) {
    case EffectOverlay:
    case EffectOverlayAboveMasks: {
        QColor c = m_color;
        // Opacity scales the colour's own alpha, so 0.5 on an alpha of 0.5 gives 0.25. The setters
        // accept any opacity, so the product is clamped to the range setAlphaF takes.
        c.setAlphaF(std::clamp(float(c.alphaF()) * m_opacity, 0.0f, 1.0f));
        view->Draw_LineOverlay(points, count, strip, c, m_style, width);
        break;
    }
    case EffectSelectionOutline:
        view->Draw_LineAnts(points, count, strip, m_color);
        break;
    case EffectContrast:
        view->Draw_LineContrast(points, count, strip, m_style, width);
        break;
    default:
        break;
    }
}

// With pairs set, the walk goes 0-1, 2-3 and so on, and an odd last point belongs to no segment.
// Writing the bound as i + 1 < count keeps a count of 0 from wrapping around.
bool cDecoShape::hitsChain(
    const PointT<double>& p, const PointT<double>* points, std::size_t count, bool pairs, double tolerance) const
{
    const std::size_t step = pairs ? 2 : 1;
    for (std::size_t i = 0; i + 1 < count; i += step) {
        const double d = segmentDistance(p, points[i], points[i + 1]);
        // The negative answer for a zero-length segment has to be excluded, or it would pass as
        // closer than the tolerance.
        if (d >= 0 && d <= tolerance)
            return true;
    }
    return false;
}

// Line.

cShapeLine::cShapeLine(Decoration* owner, double x1, double y1, double x2, double y2, bool visible, int id)
    : cDecoShape(owner, id, visible)
{
    Set(x1, y1, x2, y2);
}

void cShapeLine::Set(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

// Compared in local units, so a long line that the transform shrinks to one pixel is still mapped
// and drawn.
bool cShapeLine::degenerate() const
{
    const double eps = double(1e-6f);
    return std::fabs(m_x1 - m_x2) <= eps && std::fabs(m_y1 - m_y2) <= eps;
}

RectT<double> cShapeLine::LocalBounds() const
{
    if (!m_visible)
        return RectT<double>();
    const PointT<double> p[2] = { { m_x1, m_y1 }, { m_x2, m_y2 } };
    return pointBounds(p, 2, m_width);
}

// Uses geometry alone; visibility and the sign of the id play no part here. The reach is the
// larger of the two limits: width 1 gives 2.5, width 4 gives 3.25.
void cShapeLine::HitTest(const PointT<double>& local, eHitTestType, std::vector<int>& ids) const
{
    const PointT<double> p[2] = { { m_x1, m_y1 }, { m_x2, m_y2 } };
    if (hitsChain(local, p, 2, false, std::max(m_width / 2 + HitWidthMargin, HitTolerance)))
        ids.push_back(m_id);
}

// A skipped line keeps its earlier points. PaintGPU and LinePoints make the same test, so they do
// not use them, but a line that becomes visible must be mapped before it is painted.
void cShapeLine::UpdateScreenPoints()
{
    if (!m_visible || degenerate())
        return;
    m_points[0] = toScreen(m_x1, m_y1);
    m_points[1] = toScreen(m_x2, m_y2);
}

void cShapeLine::PaintGPU(FastViewport* view, const tRegion<int>&)
{
    if (!m_visible || degenerate())
        return;
    paintLines(view, m_points, 2, true, float(m_width));
}

bool cShapeLine::LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const
{
    if (!m_visible || degenerate())
        return false;
    // Hands out the shape's own storage, which the next mapping overwrites.
    points = m_points;
    count = 2;
    strip = true;
    return true;
}

// Lines and polyline.

cShapePoints::cShapePoints(
    Decoration* owner, const PointT<double>* points, std::size_t count, bool pairs, bool visible, int id)
    : cDecoShape(owner, id, visible)
    , m_pairs(pairs)
{
    Set(points, count);
}

// Copies the caller's points. Clearing the mapped points as well keeps PaintGPU from drawing the
// old geometry before the next UpdateScreenPoints. A null pointer or a zero count leaves an empty
// shape.
void cShapePoints::Set(const PointT<double>* points, std::size_t count)
{
    m_local.clear();
    m_screen.clear();
    if (points && count > 0)
        m_local.assign(points, points + count);
}

RectT<double> cShapePoints::LocalBounds() const
{
    if (!m_visible)
        return RectT<double>();
    // An empty list is fine here, as pointBounds returns before it reads the pointer.
    return pointBounds(m_local.data(), m_local.size(), m_width);
}

void cShapePoints::HitTest(const PointT<double>& local, eHitTestType, std::vector<int>& ids) const
{
    if (m_local.size() < 2)
        return;
    if (hitsChain(local, m_local.data(), m_local.size(), m_pairs, std::max(m_width / 2 + HitWidthMargin, HitTolerance)))
        ids.push_back(m_id);
}

// While hidden, the shape keeps its previous mapping, so it needs a new one when it is shown after
// the transform has changed.
void cShapePoints::UpdateScreenPoints()
{
    if (!m_visible || m_local.empty())
        return;
    m_screen.resize(m_local.size());
    for (std::size_t i = 0; i < m_local.size(); ++i)
        m_screen[i] = toScreen(m_local[i].x, m_local[i].y);
}

void cShapePoints::PaintGPU(FastViewport* view, const tRegion<int>&)
{
    // Sizes that differ mean the points were not mapped since the last Set.
    if (!m_visible || m_screen.empty() || m_screen.size() != m_local.size())
        return;
    paintLines(view, m_screen.data(), m_screen.size(), !m_pairs, float(m_width));
}

bool cShapePoints::LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const
{
    if (!m_visible || m_screen.empty() || m_screen.size() != m_local.size())
        return false;
    points = m_screen.data();
    count = m_screen.size();
    strip = !m_pairs;
    return true;
}

// Area.

cShapeArea::cShapeArea(
    Decoration* owner, double left, double top, double right, double bottom, bool filled, bool visible, int id)
    : cDecoShape(owner, id, visible)
{
    Set(left, top, right, bottom, filled);
}

void cShapeArea::Set(double left, double top, double right, double bottom, bool filled)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_filled = filled;
}

// The edges are already exclusive and outlines are drawn inside them, so no pixel or line width is
// added as it is for lines.
RectT<double> cShapeArea::LocalBounds() const
{
    if (!m_visible)
        return RectT<double>();
    return RectT<double>(m_left, m_top, m_right, m_bottom);
}

void cShapeArea::HitTest(const PointT<double>& p, eHitTestType type, std::vector<int>& ids) const
{
    if (empty())
        return;
    bool hit;
    if (type == HitInside) {
        // Half-open on both axes: with left 0 and right 10, x = 9.9 hits and x = 10 does not, so
        // adjoining areas never both claim a point.
        hit = m_left <= p.x && p.x < m_right && m_top <= p.y && p.y < m_bottom;
    } else {
        // The outline runs through the last pixels inside, one before the exclusive edges. For
        // left 10 and right 20 the right side is tested at x = 19, which accepts x from 16.5 to
        // 21.5 along it.
        const PointT<double> chain[5] = { { m_left, m_top }, { m_right - 1, m_top }, { m_right - 1, m_bottom - 1 },
            { m_left, m_bottom - 1 }, { m_left, m_top } };
        hit = hitsChain(p, chain, 5, false, HitTolerance);
    }
    if (hit)
        ids.push_back(m_id);
}

void cShapeArea::UpdateScreenPoints()
{
    if (!m_visible || empty())
        return;
    PointT<float>* p = m_points;
    p[0] = toScreen(m_left, m_top);
    p[1] = toScreen(m_right, m_top);
    p[2] = toScreen(m_right, m_bottom);
    p[3] = toScreen(m_left, m_bottom);
    // A filled area keeps its exclusive corners; only an outline has to move onto the last pixels
    // inside.
    if (!m_filled) {
        // The exclusive edges are pulled back one pixel, whichever way the top edge runs on screen.
        const int angle = (p[0].x == p[1].x && p[0].y == p[1].y)
            ? 0
            : roundHalfAway(std::atan2(double(p[1].y - p[0].y), double(p[1].x - p[0].x)) * RadToDeg);
        int xa, xb, ya, yb;
        if (angle >= 0 && angle <= 89) {
            // Unrotated, the right corners lose 1 in x and the bottom corners 1 in y: (0,0),
            // (10,0), (10,5), (0,5) become (0,0), (9,0), (9,4), (0,4).
            xa = 1, xb = 2, ya = 2, yb = 3;
        } else if (angle >= 90 && angle <= 179) {
            xa = 2, xb = 3, ya = 3, yb = 0;
        } else if (angle >= -90 && angle <= -1) {
            xa = 0, xb = 1, ya = 1, yb = 2;
        } else {
            xa = 3, xb = 0, ya = 0, yb = 1;
        }
        p[xa].x -= 1;
        p[xb].x -= 1;
        p[ya].y -= 1;
        p[yb].y -= 1;
    }
    // Closes the strip. It must follow the pull-back, which may have moved the first corner.
    p[4] = p[0];
}

void cShapeArea::PaintGPU(FastViewport* view, const tRegion<int>&)
{
    if (!m_visible || empty())
        return;
    if (!m_filled) {
        paintLines(view, m_points, 5, true, 1.0f);
        return;
    }
    if (m_effect == EffectOverlay || m_effect == EffectOverlayAboveMasks) {
        QColor c = m_color;
        c.setAlphaF(std::clamp(float(c.alphaF()) * m_opacity, 0.0f, 1.0f));
        view->Draw_RectOverlay(m_points, c);
    } else {
        // Ants and contrast have no fill here, so a filled area shows only its outline.
        paintLines(view, m_points, 5, true, 1.0f);
    }
}

// The exclusion mirrors PaintGPU: a filled overlay is a solid quad with no lines in it.
bool cShapeArea::LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const
{
    if (!m_visible || empty() || (m_filled && (m_effect == EffectOverlay || m_effect == EffectOverlayAboveMasks)))
        return false;
    points = m_points;
    count = 5;
    strip = true;
    return true;
}

// Pie.

cShapePie::cShapePie(Decoration* owner, const PointT<double>& centre, double radius, double aspect, double start,
    double end, bool filled, bool visible, int id)
    : cDecoShape(owner, id, visible)
{
    Set(centre, radius, aspect, start, end, filled);
}

void cShapePie::Set(const PointT<double>& centre, double radius, double aspect, double start, double end, bool filled)
{
    m_centre = centre;
    m_radius = radius;
    m_aspect = aspect;
    m_start = start;
    m_end = end;
    m_filled = filled;
    // Drops the mapped arc, so nothing is painted until UpdateScreenPoints has run on the new
    // geometry.
    m_count = 0;
}

// Covers the whole ellipse even when the arc spans only part of it.
RectT<double> cShapePie::LocalBounds() const
{
    if (!m_visible || m_radius <= 0)
        return RectT<double>();
    RectT<double> r(m_centre.x - m_radius, m_centre.y - m_radius * m_aspect, m_centre.x + m_radius,
        m_centre.y + m_radius * m_aspect);
    if (r.right == r.left)
        r.right += Degenerate;
    if (r.bottom == r.top)
        r.bottom += Degenerate;
    return r;
}

void cShapePie::HitTest(const PointT<double>& p, eHitTestType type, std::vector<int>& ids) const
{
    // The negated comparisons also reject NaN, and the aspect test guards the division below.
    if (!(m_radius > 0) || !(m_start < m_end) || m_aspect == 0)
        return;
    const double dx = p.x - m_centre.x;
    // Undoing the aspect turns the ellipse into a circle. With radius 10 and aspect 0.5, a point 4
    // below the centre counts as 8 away and is inside, while one 6 below counts as 12 and is
    // outside.
    const double dy = (p.y - m_centre.y) / m_aspect;
    const double d = std::sqrt(dx * dx + dy * dy);
    bool hit;
    if (type == HitInside) {
        hit = d <= m_radius;
        if (hit && m_end - m_start < FullCircleGap) {
            auto at = [&](double a) {
                return PointT<double>(
                    m_centre.x + m_radius * std::cos(a), m_centre.y - m_radius * m_aspect * std::sin(a));
            };
            const PointT<double> a = at(m_start);
            const PointT<double> b = at(m_end);
            // A partial arc is bounded by the chord between its ends, and the middle of the arc
            // tells which side is inside. From 0 to pi with radius 10, a point 5 above the centre
            // hits and one 5 below misses, since angles run upwards on a y axis pointing down.
            const PointT<double> m = at((m_start + m_end) / 2);
            auto side = [&](const PointT<double>& q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
            hit = (side(p) >= 0) == (side(m) >= 0);
        }
    } else {
        hit = m_radius - HitTolerance <= d && d <= m_radius + HitTolerance;
    }
    if (hit)
        ids.push_back(m_id);
}

// Zeroing the count first leaves a hidden pie with nothing to draw.
void cShapePie::UpdateScreenPoints()
{
    m_count = 0;
    if (!m_visible)
        return;
    const tAffineTransform<double>& t = m_owner->Transform();
    const double scale = std::sqrt(t.m11 * t.m11 + t.m12 * t.m12);
    const float product = float(scale * m_radius);
    // The square root keeps the gap between chord and arc about constant, near 0.05 pixel for a
    // full circle. A view radius of 600 gets 250 segments, 150 gets 125 and 6 gets 25; the clamp
    // handles the extremes.
    int n = roundHalfAway(MaxSegments * std::sqrt(std::fabs(double(product)) / SegmentRadius));
    n = std::clamp(n, MinSegments, MaxSegments);
    const double step = (m_end - m_start) / n;
    double a = m_start;
    for (int k = 0; k <= n; ++k) {
        const PointT<double> q
            = t.map(m_centre.x + m_radius * std::cos(a), m_centre.y - m_radius * m_aspect * std::sin(a));
        m_arc[k] = PointT<float>(float(q.x), float(q.y));
        a += step;
    }
    m_count = n + 1;
    const PointT<float>& first = m_arc[0];
    const PointT<float>& last = m_arc[n];
    // Adds the chord back to the start of a partial arc. Comparing rounded positions keeps a full
    // circle, whose ends differ only by accumulated rounding, from getting a needless extra point.
    if (roundHalfAway(last.x) != roundHalfAway(first.x) || roundHalfAway(last.y) != roundHalfAway(first.y))
        m_arc[m_count++] = first;
    m_screenCentre = toScreen(m_centre.x, m_centre.y);
}

void cShapePie::PaintGPU(FastViewport* view, const tRegion<int>&)
{
    if (!m_visible || !(m_radius > 0) || !(m_start < m_end) || m_count == 0)
        return;
    if (m_filled && (m_effect == EffectOverlay || m_effect == EffectOverlayAboveMasks)) {
        QColor c = m_color;
        c.setAlphaF(std::clamp(float(c.alphaF()) * m_opacity, 0.0f, 1.0f));
        view->Draw_PieOverlay(m_screenCentre, m_arc, (unsigned long)m_count, c);
        return;
    }
    paintLines(view, m_arc, (unsigned long)m_count, true, 1.0f);
}

// Succeeds just when PaintGPU would stroke the arc, so callers get no points for a filled overlay.
bool cShapePie::LinePoints(const PointT<float>*& points, std::size_t& count, bool& strip) const
{
    if (!m_visible || !(m_radius > 0) || !(m_start < m_end) || m_count == 0
        || (m_filled && (m_effect == EffectOverlay || m_effect == EffectOverlayAboveMasks)))
        return false;
    points = m_arc;
    count = std::size_t(m_count);
    strip = true;
    return true;
}

} // namespace Nuvra::GPU
