/*
 * Keeps clip rectangles in local units and derives from them, on demand, their bounds and corner
 * points in view pixels. Building or moving the clipper just sets stale bits and announces the
 * change; the dirty pass then refreshes what is stale, and painting draws the corner points that
 * pass left behind. GetDirtyBackground therefore has to run before PaintGPU after each change.
 */
#include "gpu/clipperitem.h"

#include "gpu/fastviewport.h"
#include "gpu/viewmath.h"

#include <cmath>

namespace Nuvra::GPU {

namespace {

// Rounds down to a multiple of step for negative values too, where plain division would round
// towards zero: with step 8, 13 gives 8 and -3 gives -8.
int floorTo(int v, int step)
{
    return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step;
}

} // namespace

cClipShapeArea::cClipShapeArea(ClipperItem* owner, double left, double top, double right, double bottom)
    : m_owner(owner)
    , m_left(left)
    , m_top(top)
    , m_right(right)
    , m_bottom(bottom)
{
}

void cClipShapeArea::UpdateScreenPoints()
{
    // An empty area keeps its old points, which PaintGPU leaves undrawn by the same test.
    if (LocalBounds().isEmpty())
        return;
    const tAffineTransform<double>& t = m_owner->Transform();
    const PointT<double> corners[4]
        = { { m_left, m_top }, { m_right, m_top }, { m_right, m_bottom }, { m_left, m_bottom } };
    for (int i = 0; i < 4; ++i) {
        const PointT<double> p = t.map(corners[i]);
        m_points[i] = PointT<float>(float(roundHalfAway(p.x)), float(roundHalfAway(p.y)));
    }
    // The fifth point repeats the first and closes the outline.
    m_points[4] = m_points[0];
}

void cClipShapeArea::PaintGPU(FastViewport* view, const tRegion<int>&)
{
    if (!LocalBounds().isEmpty())
        view->Draw_RectOverlay(m_points, Qt::black);
}

ClipperItem::ClipperItem(QObject* parent)
    : QObject(parent)
{
}

ClipperItem::~ClipperItem() = default;

void ClipperItem::BeginConstruct(bool inside)
{
    m_areas.clear();
    // The whole flag word is replaced, so ClipPartialMask does not survive this call.
    m_flags = (inside ? ClipInside : 0u) | ClipConstructing | ClipBoundsStale | ClipPointsStale;
    m_localBounds = RectT<double>();
    m_transform = tAffineTransform<double>();
}

void ClipperItem::SetArea(double left, double top, double right, double bottom)
{
    // The inclusive edges become exclusive ones: 0 to 9 is stored as 0 to 10, ten pixels wide.
    m_areas.push_back(std::make_unique<cClipShapeArea>(this, left, top, right + 1, bottom + 1));
}

void ClipperItem::EndConstruct()
{
    m_localBounds = RectT<double>();
    for (const auto& area : m_areas) {
        const RectT<double> r = area->LocalBounds();
        if (!r.isEmpty())
            m_localBounds |= r;
    }
    // Cleared before the signal, so that listeners see a finished clipper.
    m_flags &= ~unsigned(ClipConstructing);
    m_flags |= ClipBoundsStale | ClipPointsStale;
    Q_EMIT Invalidate();
}

void ClipperItem::SetTransform(const tAffineTransform<double>& transform)
{
    m_transform = transform;
    m_flags |= ClipBoundsStale | ClipPointsStale;
    // During construction the change stays silent, as EndConstruct emits the signal once for all
    // of it.
    if (!(m_flags & ClipConstructing))
        Q_EMIT Invalidate();
}

RectT<double> ClipperItem::ScreenBounds()
{
    if (m_flags & ClipBoundsStale) {
        m_flags &= ~unsigned(ClipBoundsStale);
        if (m_localBounds.isEmpty()) {
            m_screenBounds = RectT<double>();
        } else {
            const RectT<double>& b = m_localBounds;
            const PointT<double> c[4] = { m_transform.map(b.left, b.top), m_transform.map(b.right, b.top),
                m_transform.map(b.right, b.bottom), m_transform.map(b.left, b.bottom) };
            // Starting from a mapped corner, not from an empty rectangle, keeps the origin out of
            // the result. All four corners count because a rotation can make any of them the
            // extreme one.
            m_screenBounds = RectT<double>(c[0].x, c[0].y, c[0].x, c[0].y);
            for (const PointT<double>& p : c) {
                m_screenBounds.left = std::min(m_screenBounds.left, p.x);
                m_screenBounds.top = std::min(m_screenBounds.top, p.y);
                m_screenBounds.right = std::max(m_screenBounds.right, p.x);
                m_screenBounds.bottom = std::max(m_screenBounds.bottom, p.y);
            }
        }
    }
    return m_screenBounds;
}

void ClipperItem::GetDirtyBackground(RectT<int>& dirty, const RectT<int>& viewRect)
{
    const RectT<double> s = ScreenBounds();
    if (m_localBounds.isEmpty() || s.isEmpty())
        return;
    if (m_flags & ClipPointsStale) {
        m_flags &= ~unsigned(ClipPointsStale);
        for (const auto& area : m_areas)
            area->UpdateScreenPoints();
    }
    // In outside mode the item may show anywhere beyond the rectangles, so the whole view is
    // affected.
    RectT<int> affected = viewRect;
    if (IsInside())
        affected = RectT<int>(floorTo(int(std::floor(s.left)) - 1, DirtyAlign),
            floorTo(int(std::floor(s.top)) - 1, DirtyAlign), floorTo(int(std::ceil(s.right)) + DirtyAlign, DirtyAlign),
            floorTo(int(std::ceil(s.bottom)) + DirtyAlign, DirtyAlign));
    if (dirty.isEmpty())
        dirty = affected;
    else
        dirty |= affected;
}

void ClipperItem::PaintGPU(FastViewport* view, const tRegion<int>& region)
{
    for (const auto& area : m_areas)
        area->PaintGPU(view, region);
}

} // namespace Nuvra::GPU
