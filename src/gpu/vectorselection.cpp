/*
 * Turns a mask channel into polylines, maps them to view pixels and draws them as animated
 * outlines. Control runs in a fixed order: Init vectorises if the outline is marked dirty,
 * Transform builds the shapes from the groups, AddDirtyBackground reports the areas to redraw, and
 * Paint draws the shapes that meet the region. SelectionDI drives the first three from
 * AddDirtyBackgroundGPU and paints only if that pass found something in view. Areas of a discarded
 * outline wait in m_removed until the next dirty pass hands them over for erasing.
 */
#include "gpu/vectorselection.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/tiles/datachannel.h"
#include "gpu/fastviewport.h"
#include "gpu/viewmath.h"

#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataStorage;

// Picks the one channel whose pixels are outlined. Gray wins, then a lone channel, then alpha-like
// channels if there are at least two; ChNone comes back only for an empty set here.
Channel cVectorSelection::MaskChannel(const ChannelSet& set, bool pyramid)
{
    if (set.isEmpty())
        return ChNone;
    if (set.hasChannel(ChGray))
        return ChGray;
    if (set.count() == 1)
        return set.lowest();
    int alphaLike = 0;
    Channel lowestAlpha = ChNone;
    // The order of this list decides which alpha-like channel wins, not the channels' own order.
    // With ChMask and ChExtra both present the result is ChMask.
    for (Channel c : { ChAlpha, ChMask, ChSelection, ChExtra })
        if (set.hasChannel(c)) {
            ++alphaLike;
            if (lowestAlpha == ChNone)
                lowestAlpha = c;
        }
    if (alphaLike >= 2)
        return lowestAlpha;
    // A single alpha-like channel beside colour channels gets here. For a pyramid the colour and
    // extra channels are preferred; a plane goes straight to the lowest channel of the whole set.
    if (pyramid) {
        const ChannelSet colour = set.filter(FilterColor | FilterExtra);
        if (!colour.isEmpty())
            return colour.lowest();
    }
    return set.lowest();
}

// Drops the outline but remembers where it was on screen, since the shapes that hold those
// rectangles are about to go.
void cVectorSelection::ClearPolyGroups()
{
    for (const sShape& s : m_shapes)
        if (!s.screenRect.isEmpty())
            m_removed.Include(s.screenRect);
    // An empty last rectangle makes the next Transform with a non-empty visible part rebuild the
    // shapes, even at an unchanged zoom and scroll position.
    m_lastVisible = RectT<int>();
    m_shapes.clear();
    m_groups.clear();
    m_points.clear();
    m_simplified.clear();
    // Must go back to 0 together with the points: Init refills the groups from m_points, and
    // MapGroup picks its array by this mode.
    m_simplifiedMode = 0;
    m_polylines = 0;
    m_simplifiedPolylines = 0;
}

void cVectorSelection::MarkFullDirty()
{
    m_dirty = true;
    ClearPolyGroups();
}

// Both arguments are ignored: any partial change discards the whole outline, and the next Init
// vectorises the complete mask again.
void cVectorSelection::MarkPartialDirty(int, const DataPyramid*)
{
    MarkFullDirty();
}

// Returns true at once while the outline is current. A null channel counts as a valid empty
// outline, whereas a mask that yields no contours returns false.
bool cVectorSelection::Init(const DataChannel* channel)
{
    if (!m_dirty)
        return true;
    ClearPolyGroups();
    m_dirty = false;
    if (!channel)
        return true;
    // Declared outside the branch because channel may point at it until Vectorizer::Make has run.
    DataChannel converted;
    if (channel->channelType() != TypeU8) {
        converted = DataChannel(*channel, TypeU8);
        channel = &converted;
    }
    std::vector<Vectorizer::sSegment> contours;
    Vectorizer::Make(*channel, RectT<int>(0, 0, channel->width(), channel->height()), Threshold, contours);
    if (contours.empty())
        return false;
    m_polylines = Vectorizer::PolylineSegments(contours, m_points);
    FillGroups(m_points, m_polylines);
    return !m_groups.empty();
}

bool cVectorSelection::Init(const PixelPlane* plane)
{
    if (!m_dirty)
        return true;
    // A null plane and a plane without channels both end as ChNone, which clears the outline and
    // counts as success.
    const Channel c = plane ? MaskChannel(plane->channelSet(FilterAll), false) : ChNone;
    if (c == ChNone) {
        ClearPolyGroups();
        m_dirty = false;
        return true;
    }
    return Init(plane->channelReadOnly(c));
}

bool cVectorSelection::Init(const DataPyramid* pyramid)
{
    if (!m_dirty)
        return true;
    // The level count is tested before level 0 is read; that level's channels alone decide which
    // one is outlined.
    const Channel c
        = (pyramid && pyramid->levelCount() > 0) ? MaskChannel(pyramid->level(0).channelSet(FilterAll), true) : ChNone;
    if (c == ChNone) {
        ClearPolyGroups();
        m_dirty = false;
        return true;
    }
    return Init(pyramid->channelReadOnly(c));
}

// Splits the flat point list into groups. Each polyline starts with a header entry whose y is the
// index of the next header; it is not a corner. Shapes are cleared because they were built from
// the previous groups.
void cVectorSelection::FillGroups(const std::vector<Vectorizer::sPolyPoint>& points, int count)
{
    m_groups.assign(std::size_t(std::max(count, 0)), sGroup());
    m_shapes.clear();
    std::size_t header = 0;
    for (int k = 0; k < count && header < points.size(); ++k) {
        // With a header at index 0 and y = 5, the group gets first = 1 and count = 4, and the next
        // header is read at 5. The clamp keeps the index within the list.
        const std::size_t next = std::min(points.size(), std::size_t(std::max(points[header].y, 0)));
        sGroup& g = m_groups[std::size_t(k)];
        g.first = int(header + 1);
        g.count = next > header + 1 ? int(next - header - 1) : 0;
        for (std::size_t i = header + 1; i < header + 1 + std::size_t(g.count); ++i) {
            // A point is widened to 1 x 1 so that its box is not empty. Points (10, 20) and (14,
            // 20) give the box 10, 20, 15, 21.
            const RectT<int> p(points[i].x, points[i].y, points[i].x + 1, points[i].y + 1);
            if (g.box.isEmpty())
                g.box = p;
            else
                g.box |= p;
        }
        // The header index has to grow, or the same entries would be read again. Groups not
        // reached keep count 0 and are skipped later.
        if (next <= header)
            break;
        header = next;
    }
}

// Gives an empty rectangle while the outline is dirty. Groups of fewer than two points are left
// out, as they are when shapes are built.
RectT<double> cVectorSelection::GroupsBounds() const
{
    RectT<double> r;
    if (m_dirty)
        return r;
    for (const sGroup& g : m_groups)
        if (g.count > 1 && !g.box.isEmpty())
            r |= RectT<double>(g.box.left, g.box.top, g.box.right, g.box.bottom);
    return r;
}

// Maps all four corners because a rotation or mirroring can make any of them the extreme one.
// Rounding goes outwards, so a span of 10.2 to 20.7 becomes 10 to 21.
RectT<int> cVectorSelection::ScreenRect(const RectT<int>& b, const tAffineTransform<double>& t) const
{
    const PointT<double> c[4]
        = { t.map(b.left, b.top), t.map(b.right, b.top), t.map(b.right, b.bottom), t.map(b.left, b.bottom) };
    double l = c[0].x, tp = c[0].y, r = c[0].x, bt = c[0].y;
    for (const PointT<double>& p : c) {
        l = std::min(l, p.x);
        tp = std::min(tp, p.y);
        r = std::max(r, p.x);
        bt = std::max(bt, p.y);
    }
    return RectT<int>(int(std::floor(l)), int(std::floor(tp)), int(std::ceil(r)), int(std::ceil(bt)));
}

// The outline runs on pixel boundaries; when zoomed in, the moved corners take the line onto the
// last pixel row or column inside so that the ants sit on the selection's edge pixels.
void cVectorSelection::MapGroup(
    const sGroup& g, const tAffineTransform<double>& t, double d, std::vector<PointT<float>>& out)
{
    const auto& pts = m_simplifiedMode ? m_simplified : m_points;
    // State handed from one corner to the next: carry asks for a shift in x, nextY for a shift in
    // y. Both start false in each group, so one polyline never affects another.
    bool carry = false;
    bool nextY = false;
    for (int i = 0; i < g.count; ++i) {
        const Vectorizer::sPolyPoint& q = pts[std::size_t(g.first + i)];
        double x = q.x;
        double y = q.y;
        if (d > 0) {
            bool yFlag = nextY;
            const bool b0 = (q.flags & 1u) != 0;
            const bool b1 = (q.flags & 2u) != 0;
            if (!b0) {
                if (carry)
                    x += d;
                carry = false;
                nextY = false;
            } else if (!b1) {
                // Only the first flag set: this corner and the following one move in x, unless the
                // following one sets its own x shift anyway.
                x += d;
                carry = true;
                nextY = false;
            } else {
                if (carry)
                    x += d;
                carry = false;
                // Both flags set: this corner and the following one move in y, while x moves only
                // if the previous corner asked for it.
                yFlag = true;
                nextY = true;
            }
            if (yFlag)
                y += d;
        } else {
            // At a zoom of 1 or less d is zero or negative, and all corners shift evenly by half
            // of it, whatever their flags. At zoom 0.5, d is -1 and the shift is -0.5 image
            // pixels.
            x += d / 2;
            y += d / 2;
        }
        const PointT<double> m = t.map(x, y);
        out.emplace_back(float(roundHalfAway(m.x)), float(roundHalfAway(m.y)));
    }
}

// Needs a finished Init, as it works only from the stored points and groups. The second rectangle
// is not used.
void cVectorSelection::Transform(const RectT<int>& visible, const RectT<int>&, const tAffineTransform<double>& t)
{
    const PointT<double> o = t.map(0.0, 0.0);
    const int ox = roundHalfAway(o.x);
    const int oy = roundHalfAway(o.y);
    const PointT<double> ux = t.map(1.0, 0.0);
    const PointT<double> uy = t.map(0.0, 1.0);
    // The lengths of the mapped unit vectors give the scale of each axis, which stays right under
    // rotation.
    const double sx = std::hypot(ux.x - o.x, ux.y - o.y);
    const double sy = std::hypot(uy.x - o.x, uy.y - o.y);
    const double eps = double(1e-6f);
    if (visible == m_lastVisible && std::fabs(sx - m_lastSx) <= eps && std::fabs(sy - m_lastSy) <= eps
        && ox == m_lastOriginX && oy == m_lastOriginY)
        return;
    m_lastVisible = visible;
    m_lastSx = sx;
    m_lastSy = sy;
    m_lastOriginX = ox;
    m_lastOriginY = oy;
    const double zoom = std::max(std::fabs(sx), std::fabs(sy));
    // One view pixel is 1 / zoom image pixels. At zoom 4, d is 0.75: without scrolling, image
    // column 10 covers view columns 40 to 43, and a corner moved to 10.75 lands on 43.
    const double d = 1 - 1 / zoom;
    if (zoom < SimplifyBelow && !m_simplifiedMode) {
        m_simplifiedMode = 1;
        // Simplified once per mask: zooming back in keeps the result for the next time. The groups
        // must still be refilled on each switch, since their indices fit only one of the two point
        // lists.
        if (m_simplified.empty())
            m_simplifiedPolylines = Vectorizer::Simplify(m_simplified, m_points, m_polylines);
        FillGroups(m_simplified, m_simplifiedPolylines);
    } else if (zoom >= SimplifyBelow && m_simplifiedMode) {
        m_simplifiedMode = 0;
        FillGroups(m_points, m_polylines);
    }
    const std::size_t groups = m_groups.size();
    if (groups < std::size_t(MaxShapes)) {
        m_shapes.assign(groups, sShape());
        for (std::size_t k = 0; k < groups; ++k) {
            const sGroup& g = m_groups[k];
            const RectT<int> box = g.box & visible;
            // Shapes stay parallel to the groups, so a skipped group leaves a shape with flags 0,
            // which Paint passes over.
            if (g.count <= 1 || g.box.isEmpty() || box.isEmpty())
                continue;
            sShape& s = m_shapes[k];
            MapGroup(g, t, d, s.chain);
            s.flags = ShapeValid;
            s.screenRect = ScreenRect(box, t);
        }
        return;
    }
    m_shapes.assign(MaxShapes, sShape());
    // Groups per shape, rounded up. For 120 groups f is 3: shapes 0 to 39 take three each and
    // shapes 40 to 49 stay empty.
    const std::size_t f = (groups + MaxShapes - 1) / MaxShapes;
    std::vector<PointT<float>> mapped;
    for (std::size_t k = 0; k < std::size_t(MaxShapes); ++k) {
        sShape& s = m_shapes[k];
        s.segments.reserve(SegmentReserve * f);
        for (std::size_t j = k * f; j < std::min(groups, k * f + f); ++j) {
            const sGroup& g = m_groups[j];
            const RectT<int> box = g.box & visible;
            if (g.count <= 1 || g.box.isEmpty() || box.isEmpty())
                continue;
            mapped.clear();
            MapGroup(g, t, d, mapped);
            // Polylines sharing a shape must not be joined to each other, so each is stored as
            // separate point pairs: n points become n - 1 segments.
            for (std::size_t i = 0; i + 1 < mapped.size(); ++i) {
                s.segments.push_back(mapped[i]);
                s.segments.push_back(mapped[i + 1]);
            }
            const RectT<int> r = ScreenRect(box, t);
            if (s.screenRect.isEmpty())
                s.screenRect = r;
            else
                s.screenRect |= r;
        }
        if (!s.segments.empty())
            s.flags = ShapeValid;
    }
}

// Hands over the areas of discarded outlines once. The list is emptied even if nothing of it lies
// in the view.
bool cVectorSelection::AddLastDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect)
{
    if (m_removed.isEmpty())
        return false;
    m_removed.ClipTo(viewRect);
    const bool added = !m_removed.isEmpty();
    for (const RectT<int>& r : m_removed)
        region.Include(r);
    m_removed.clear();
    return added;
}

bool cVectorSelection::AddDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect, bool)
{
    bool added = AddLastDirtyBackground(region, viewRect);
    // Visible shapes are reported on every call, changed or not, which keeps the moving ants
    // redrawn.
    for (const sShape& s : m_shapes) {
        const RectT<int> r = s.screenRect & viewRect;
        if (!s.screenRect.isEmpty() && !r.isEmpty()) {
            region.Include(r);
            added = true;
        }
    }
    return added;
}

void cVectorSelection::Paint(FastViewport* view, const tRegion<int>& region)
{
    for (sShape& s : m_shapes) {
        if (s.flags == 0 || !region.intersects(s.screenRect))
            continue;
        // A shape has either segments or a chain, depending on the branch of Transform that built
        // it; the flag tells the two layouts apart.
        if (!s.segments.empty())
            view->Draw_LineAnts(s.segments.data(), s.segments.size(), false, Qt::white);
        if (!s.chain.empty())
            view->Draw_LineAnts(s.chain.data(), s.chain.size(), true, Qt::white);
        s.flags |= ShapeDrawn;
    }
}

// The draw item.

SelectionDI::SelectionDI(FastViewport* view, DataPyramid* pyramid, const PointT<double>& offset)
    : m_pyramid(pyramid)
    , m_offset(offset)
{
    Q_UNUSED(view);
    if (pyramid && pyramid->levelCount() > 0)
        m_channels = pyramid->level(0).channelSet(FilterColor | FilterExtra);
}

const QObject* SelectionDI::Object() const
{
    return m_pyramid;
}

bool SelectionDI::AddDirtyBackgroundGPU(
    FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect, bool, int& animatedCount)
{
    if (!m_visible || !m_pyramid || m_pyramid->levelCount() == 0)
        return m_outline.AddLastDirtyBackground(region, viewRect);
    // Stays set unless this pass finds part of the outline in the view, so CanPaintGPU refuses
    // after any of the early returns below.
    m_notReady = true;
    const RectT<double> r = view->ImageViewRect(m_pyramid, true);
    if (r.isEmpty() || !m_outline.Init(m_pyramid))
        return m_outline.AddLastDirtyBackground(region, viewRect);
    const SizeT<int> size = m_pyramid->size();
    // Rounded to whole image pixels and clamped to the image, because the view may reach beyond
    // its edges.
    RectT<int> visible(std::max(0, roundHalfAway(r.left)), std::max(0, roundHalfAway(r.top)),
        std::min(size.width, roundHalfAway(r.right)), std::min(size.height, roundHalfAway(r.bottom)));
    if (visible.isEmpty())
        return m_outline.AddLastDirtyBackground(region, viewRect);
    m_outline.Transform(visible, viewRect, view->Image2Viewport(m_pyramid));
    if (m_outline.AddDirtyBackground(region, viewRect, true)) {
        m_notReady = false;
        ++animatedCount;
    }
    return true;
}

// Depends on the latest AddDirtyBackgroundGPU, which must have run first.
bool SelectionDI::CanPaintGPU(const tRegion<int>&) const
{
    return m_visible && !m_notReady && m_pyramid && m_pyramid->levelCount() > 0;
}

void SelectionDI::PaintGPU(FastViewport* view, const tRegion<int>& region)
{
    m_outline.Paint(view, region);
}

} // namespace Nuvra::GPU
