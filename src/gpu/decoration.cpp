/*
 * Holds a list of shapes drawn over a view and works out which view pixels must be repainted when
 * they change. Shapes are added between BeginConstruct and EndConstruct and altered by id between
 * BeginUpdate and EndUpdate; both paths leave flags that say what is out of date. The frame pass,
 * AddDirtyBackgroundGPU, refreshes screen data from those flags, adds the old and new areas to the
 * dirty region and remembers the new one, after which PaintGPU draws. Repaint is emitted just
 * while the decoration is connected, and a clipper's signals feed into the same flags.
 */
#include "gpu/decoration.h"

#include "gpu/clipperitem.h"
#include "gpu/fastviewport.h"
#include "gpu/shapeimage.h"

#include <QtCore/QtDebug>

#include <cmath>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;

namespace {

int floorTo(int v, int step)
{
    return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step;
}

// What a line between the points may touch (its width, the half-pixel bias and the rounding of the
// rasteriser), widened to the decorations' grid.
RectT<int> lineArea(const PointT<float>& a, const PointT<float>& b, double width, int align)
{
    // A line from (10, 10) to (20, 10) of width 1 gets a margin of 2, so it covers 8 to 23 by 8 to
    // 13; on a grid of 8 that widens to 8 to 24 by 8 to 16.
    const int margin = int(std::ceil(std::max(width, 1.0) / 2)) + 1;
    const int left = int(std::floor(std::min(a.x, b.x))) - margin;
    const int top = int(std::floor(std::min(a.y, b.y))) - margin;
    const int right = int(std::ceil(std::max(a.x, b.x))) + margin + 1;
    const int bottom = int(std::ceil(std::max(a.y, b.y))) + margin + 1;
    return RectT<int>(floorTo(left, align), floorTo(top, align), floorTo(right + align - 1, align),
        floorTo(bottom + align - 1, align));
}

// The upright box around the four mapped corners; under a rotation it is larger than the shape
// itself.
RectT<double> mappedBounds(const RectT<double>& b, const tAffineTransform<double>& t)
{
    const PointT<double> c[4]
        = { t.map(b.left, b.top), t.map(b.right, b.top), t.map(b.right, b.bottom), t.map(b.left, b.bottom) };
    RectT<double> r(c[0].x, c[0].y, c[0].x, c[0].y);
    for (const PointT<double>& p : c) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

} // namespace

Decoration::Decoration(QObject* parent)
    : QObject(parent)
{
}

Decoration::~Decoration()
{
    if (m_clipper)
        disconnect(m_clipper, nullptr, this, nullptr);
}

// Starts the decoration afresh but keeps the connection, the clipper and m_lastRect. The last
// matters: the next frame pass needs it to repaint where the former shapes stood.
void Decoration::BeginConstruct(DrawEffect effect, float opacity, bool visible, ePriority priority)
{
    m_shapes.clear();
    m_effect = effect;
    m_opacity = opacity;
    m_priority = priority;
    m_lineColor = Qt::black;
    m_lineStyle = SolidLine;
    m_lineWidth = 1.0;
    m_transform = tAffineTransform<double>();
    m_localBounds = RectT<double>();
    m_flags = (m_flags & FlagConnected) | FlagConstructing | FlagBoundsStale | FlagShapesStale | FlagChanged
        | (visible ? FlagVisible : 0u);
}

// Takes over the new shape. The order of the Draw calls is the order of painting, and of the
// search in FindShape.
void Decoration::add(cDecoShape* shape)
{
    m_shapes.emplace_back(shape);
}

void Decoration::DrawLine(double x1, double y1, double x2, double y2, bool visible, int id)
{
    add(new cShapeLine(this, x1, y1, x2, y2, visible, id));
}

void Decoration::DrawLines(const PointT<double>* points, std::size_t count, bool visible, int id)
{
    add(new cShapeLines(this, points, count, visible, id));
}

void Decoration::DrawPolyline(const PointT<double>* points, std::size_t count, bool visible, int id)
{
    add(new cShapePolyline(this, points, count, visible, id));
}

void Decoration::DrawArea(double left, double top, double right, double bottom, bool filled, bool visible, int id)
{
    // Right and bottom are given as the last pixel inside and stored as exclusive edges;
    // UpdateArea has to add the same 1.
    add(new cShapeArea(this, left, top, right + 1, bottom + 1, filled, visible, id));
}

void Decoration::DrawPie(const PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle,
    bool filled, bool visible, int id)
{
    add(new cShapePie(this, centre, radius, aspect, startAngle, endAngle, filled, visible, id));
}

// Emits no Repaint; the flags set by BeginConstruct make the next frame pass treat everything as
// new.
void Decoration::EndConstruct()
{
    CalcDrawable();
    CalcLocalBounds();
    m_flags &= ~unsigned(FlagConstructing);
}

// Drawable means that the decoration is visible and so is at least one of its shapes; the frame
// pass, hit test and paint test all rely on this bit.
void Decoration::CalcDrawable()
{
    bool any = false;
    for (const auto& s : m_shapes)
        any = any || s->visible();
    if ((m_flags & FlagVisible) && any)
        m_flags |= FlagDrawable;
    else
        m_flags &= ~unsigned(FlagDrawable);
}

// Hidden shapes count too, so the bounds may be larger than what is drawn.
void Decoration::CalcLocalBounds()
{
    m_localBounds = RectT<double>();
    for (const auto& s : m_shapes) {
        const RectT<double> r = s->LocalBounds();
        if (!r.isEmpty())
            m_localBounds |= r;
    }
}

// Id 0 marks a shape that cannot be addressed, and of equal ids the first match wins. The cast is
// guarded by kind alone: a caller that passes -1 must ask for the base class, and any other must
// pass the kind that belongs to Shape.
template <class Shape> Shape* Decoration::FindShape(int id, int kind)
{
    if (id == 0)
        return nullptr;
    for (const auto& s : m_shapes)
        if (s->id() == id && (kind < 0 || s->ShapeType() == kind))
            return static_cast<Shape*>(s.get());
    return nullptr;
}

// The template body is in this source file, so a use of this type from elsewhere needs the
// explicit instantiation.
template cShapeImage* Decoration::FindShape<cShapeImage>(int, int);

// Holds back the Repaint of SetVisible, SetTransform and clipper changes until EndUpdate emits one
// for all. Batches do not nest: the first EndUpdate ends the batch.
void Decoration::BeginUpdate()
{
    m_flags |= FlagBatch;
}

void Decoration::UpdateVisible(int id, bool visible)
{
    if (cDecoShape* s = FindShape<cDecoShape>(id, -1); s && s->visible() != visible) {
        s->setVisible(visible);
        markStale();
    }
}

// Opacity, colour and style leave the geometry alone, so these setters do not mark it stale;
// FlagChanged from EndUpdate gets the shape drawn again.
void Decoration::UpdateOpacity(int id, float opacity)
{
    if (cDecoShape* s = FindShape<cDecoShape>(id, -1); s && s->opacity() != opacity)
        s->setOpacity(opacity);
}

void Decoration::UpdateLineColor(int id, const QColor& color)
{
    if (cDecoShape* s = FindShape<cDecoShape>(id, -1); s && s->lineColor() != color)
        s->setLineColor(color);
}

void Decoration::UpdateLineStyle(int id, LineStyle style)
{
    if (cDecoShape* s = FindShape<cDecoShape>(id, -1); s && s->lineStyle() != style)
        s->setLineStyle(style);
}

void Decoration::UpdateLine(int id, double x1, double y1, double x2, double y2)
{
    if (auto* s = FindShape<cShapeLine>(id, cDecoShape::KindLine)) {
        s->Set(x1, y1, x2, y2);
        markStale();
    }
}

void Decoration::UpdateLines(int id, const PointT<double>* points, std::size_t count)
{
    // Asks for the shared base of the two point shapes, so the kind is what keeps an id of a
    // polyline from being updated as separate lines.
    if (auto* s = FindShape<cShapePoints>(id, cDecoShape::KindLines)) {
        s->Set(points, count);
        markStale();
    }
}

void Decoration::UpdatePolyline(int id, const PointT<double>* points, std::size_t count)
{
    if (auto* s = FindShape<cShapePoints>(id, cDecoShape::KindPolyline)) {
        s->Set(points, count);
        markStale();
    }
}

void Decoration::UpdateArea(int id, double left, double top, double right, double bottom, bool filled)
{
    if (auto* s = FindShape<cShapeArea>(id, cDecoShape::KindArea)) {
        s->Set(left, top, right + 1, bottom + 1, filled);
        markStale();
    }
}

void Decoration::UpdatePie(
    int id, const PointT<double>& centre, double radius, double aspect, double start, double end, bool filled)
{
    if (auto* s = FindShape<cShapePie>(id, cDecoShape::KindPie)) {
        s->Set(centre, radius, aspect, start, end, filled);
        markStale();
    }
}

void Decoration::EndUpdate()
{
    m_flags &= ~unsigned(FlagBatch);
    m_flags |= FlagChanged;
    if (m_flags & FlagVisible)
        CalcDrawable();
    // ScreenBounds clears this same flag, so it must not be called between a change of geometry
    // and EndUpdate, or the local bounds would stay old.
    if (m_flags & FlagBoundsStale)
        CalcLocalBounds();
    // The argument is true when no area is remembered from an earlier frame.
    if (m_flags & FlagConnected)
        Q_EMIT Repaint(m_lastRect.isEmpty());
}

void Decoration::SetVisible(bool visible)
{
    if (IsVisible() == visible)
        return;
    if (visible) {
        m_flags |= FlagVisible;
        CalcDrawable();
    } else {
        // Drawable goes with visible, while m_lastRect stays, so the next frame pass can repaint
        // the area left behind.
        m_flags &= ~unsigned(FlagVisible | FlagDrawable);
    }
    m_flags |= FlagBoundsStale | FlagChanged;
    if ((m_flags & FlagConnected) && !(m_flags & FlagBatch))
        Q_EMIT Repaint(true);
}

void Decoration::SetTransform(const tAffineTransform<double>& transform)
{
    m_transform = transform;
    markStale();
    if ((m_flags & FlagConnected) && (m_flags & FlagDrawable) && !(m_flags & FlagBatch))
        Q_EMIT Repaint(false);
}

// The clipper is not owned. Passing null takes clipping away, and that too counts as a change.
void Decoration::SetClipperItem(GPU::ClipperItem* clipper)
{
    if (clipper == m_clipper)
        return;
    // Drops both connections to the old clipper, so its later signals or its end no longer reach
    // this decoration.
    if (m_clipper)
        disconnect(m_clipper, nullptr, this, nullptr);
    m_clipper = clipper;
    if (clipper) {
        connect(clipper, &QObject::destroyed, this, &Decoration::ClipperDestroyed);
        connect(clipper, &ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
    ClipperItemUpdated();
}

void Decoration::ClipperItemUpdated()
{
    m_flags |= FlagChanged;
    // While shapes are being built or a batch is open, just the flag is set.
    if ((m_flags & FlagConnected) && !(m_flags & (FlagConstructing | FlagBatch)))
        Q_EMIT Repaint(true);
}

void Decoration::ClipperDestroyed(QObject* object)
{
    // Ending the program would lose the user's work: the decoration goes on unclipped.
    if (object != m_clipper)
        return;
    qCritical("Clipper Item destroyed before disconnect from decoration\n");
    // QObject emits destroyed from its own destructor, when the ClipperItem part is already gone.
    // The pointer may thus be compared but not used, and is cleared before a repaint can reach it.
    m_clipper = nullptr;
    ClipperItemUpdated();
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        m_flags |= FlagConnected;
    else
        m_flags &= ~unsigned(FlagConnected);
}

bool Decoration::MarkFullDirty()
{
    bool any = false;
    // The call stands left of the || so that it runs for each shape; the other way round, the
    // first true would skip the rest.
    for (const auto& s : m_shapes)
        any = s->MarkFullDirty() || any;
    if (any)
        markStale();
    return any;
}

// Computed on first use after a change and kept until the flag is set again.
RectT<double> Decoration::ScreenBounds()
{
    if (m_flags & FlagBoundsStale) {
        m_flags &= ~unsigned(FlagBoundsStale);
        m_screenBounds = m_localBounds.isEmpty() ? RectT<double>() : mappedBounds(m_localBounds, m_transform);
    }
    return m_screenBounds;
}

// Collects ids of visible shapes under a view point. Shapes with an id of 0 or above take no part.
std::vector<int> Decoration::HitTest(const PointT<double>& viewPoint, eHitTestType type)
{
    std::vector<int> ids;
    if (!IsDrawable())
        return ids;
    RectT<double> b = ScreenBounds();
    if (m_clipper && !m_clipper->LocalBounds().isEmpty()) {
        const RectT<double> c = m_clipper->ScreenBounds();
        // Inside mode cuts the bounds down to the clipper's. In outside mode they are emptied just
        // when the clipper's bounds contain them whole; a partial overlap leaves them uncut.
        if (m_clipper->IsInside())
            b &= c;
        else if (b.left >= c.left && b.top >= c.top && b.right <= c.right && b.bottom <= c.bottom)
            b = RectT<double>();
    }
    if (b.isEmpty()
        || !(b.left <= viewPoint.x && viewPoint.x < b.right && b.top <= viewPoint.y && viewPoint.y < b.bottom))
        return ids;
    // Shapes test in local units, so the point is taken back through the transform.
    const PointT<double> local = m_transform.inverted().map(viewPoint);
    for (const auto& s : m_shapes)
        if (s->visible() && s->id() < 0)
            s->HitTest(local, type, ids);
    return ids;
}

RectT<int> Decoration::CoveredRect(const RectT<double>& s) const
{
    // One pixel of slack on each side: 10.2 to 19.5 becomes 9 to 21.
    return RectT<int>(int(std::floor(s.left)) - 1, int(std::floor(s.top)) - 1, int(std::ceil(s.right)) + 1,
        int(std::ceil(s.bottom)) + 1);
}

// Adds to region what this frame must repaint and returns whether the decoration takes part in it.
// It runs in three steps: refresh stale shapes, find the area now covered, then compare it with
// that of the last frame.
bool Decoration::AddDirtyBackgroundGPU(
    FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect, bool, int& animatedCount)
{
    m_dirtOnlyAnts = false;
    if (IsDrawable() && !ScreenBounds().isEmpty()) {
        if (m_flags & FlagShapesStale) {
            bool pending = false;
            for (const auto& s : m_shapes) {
                // Images report their own dirty areas and may not be ready yet; the other kinds
                // just recompute their points.
                if (s->ShapeType() == cDecoShape::KindImage)
                    pending = s->AddDirtyBackground(view, region, viewRect) || pending;
                else
                    s->UpdateScreenPoints();
            }
            // While an image is pending the stale flag stays set, so the next frame tries again.
            if (pending)
                view->Repaint(1);
            else
                m_flags &= ~unsigned(FlagShapesStale);
        }
        const RectT<double> s = ScreenBounds();
        const RectT<int> c = CoveredRect(s);
        RectT<int> fresh;
        // Outside the view fresh stays empty, and the outlines are not counted as animated.
        if (c.left < viewRect.right && viewRect.left < c.right && c.top < viewRect.bottom && viewRect.top < c.bottom) {
            // Widened outwards to the grid: 10.2 to 19.5 gives 8 to 24. The steady grid also lets
            // the comparison with m_lastRect succeed for small shifts.
            fresh = RectT<int>(floorTo(c.left, DirtyAlign), floorTo(c.top, DirtyAlign),
                floorTo(int(std::ceil(s.right)) + DirtyAlign, DirtyAlign),
                floorTo(int(std::ceil(s.bottom)) + DirtyAlign, DirtyAlign));
            for (const auto& shape : m_shapes)
                if (shape->drawEffect() == EffectSelectionOutline)
                    ++animatedCount;
        }
        const int phase = view ? view->AntsPhase() : m_lastAntsPhase;
        const bool moved = phase != m_lastAntsPhase;
        m_lastAntsPhase = phase;
        // Drawn as it is and where it was: only the marching outlines change with a tick, and the
        // rest is drawn again only where other items repaint. A clipped decoration keeps to its
        // whole area, which its clipper is tested against.
        m_dirtOnlyAnts
            = !(m_flags & (FlagChanged | FlagShapesStale)) && !m_clipper && !fresh.isEmpty() && fresh == m_lastRect;
        if (m_dirtOnlyAnts) {
            // With the phase unchanged nothing is added to the region, yet the decoration still
            // takes part in the frame.
            if (moved)
                AddAnimatedAreas(region, viewRect);
            return true;
        }
        m_flags &= ~unsigned(FlagChanged);
        if (!fresh.isEmpty()) {
            if (m_lastRect.isEmpty())
                m_lastRect = fresh;
            else
                m_lastRect |= fresh;
        }
        RectT<int> last = m_lastRect;
        if (!last.isEmpty()) {
            last &= viewRect;
            if (!last.isEmpty())
                region.Include(last);
        }
        const bool result = !last.isEmpty() || !fresh.isEmpty();
        // Just the new area is kept; keeping the union would make it grow with each move.
        m_lastRect = fresh;
        return result;
    }
    // Nothing to draw now, so what remains is to repaint the place of the last drawing.
    m_flags &= ~unsigned(FlagChanged);
    if (m_lastRect.isEmpty())
        return false;
    RectT<int> last = m_lastRect & viewRect;
    if (last.isEmpty())
        return false;
    region.Include(last);
    // Forgotten once it has been handed on; an area wholly outside the view is kept by the return
    // above.
    m_lastRect = RectT<int>();
    return true;
}

// Dirties the surroundings of each outline segment instead of the full rectangle, which for a
// large selection is mostly unchanged pixels.
void Decoration::AddAnimatedAreas(tRegion<int>& region, const RectT<int>& viewRect) const
{
    for (const auto& shape : m_shapes) {
        if (shape->drawEffect() != EffectSelectionOutline || !shape->visible())
            continue;
        const PointT<float>* points = nullptr;
        std::size_t count = 0;
        bool strip = false;
        const bool lines = shape->LinePoints(points, count, strip) && count >= 2;
        // A strip of 5 points has 4 segments, each sharing a point with the next; 6 points in
        // pairs have 3.
        const std::size_t segments = lines ? (strip ? count - 1 : count / 2) : 0;
        if (segments == 0 || segments > MaxAnimatedSegments) {
            // No lines of its own to follow: the whole of what the decoration covers.
            if (const RectT<int> all = m_lastRect & viewRect; !all.isEmpty())
                region.Include(all);
            // The whole area is already included, so the remaining shapes can add nothing.
            return;
        }
        const std::size_t step = strip ? 1 : 2;
        // The bound leaves out a last point without a partner.
        for (std::size_t i = 0; i + 1 < count; i += step)
            if (const RectT<int> r = lineArea(points[i], points[i + 1], shape->lineWidth(), DirtyAlign) & viewRect;
                !r.isEmpty())
                region.Include(r);
    }
}

bool Decoration::CanPaintGPU(const tRegion<int>& region) const
{
    if (!IsDrawable())
        return false;
    // The cast is needed because ScreenBounds may refresh its cached value; what the decoration
    // shows does not change.
    const RectT<double> s = const_cast<Decoration*>(this)->ScreenBounds();
    return !s.isEmpty() && region.intersects(CoveredRect(s));
}

void Decoration::PaintGPU(FastViewport* view, const tRegion<int>& region)
{
    for (const auto& s : m_shapes)
        s->PaintGPU(view, region);
}

bool Decoration::IsResourcesGPU() const
{
    for (const auto& s : m_shapes)
        if (s->IsResourcesGPU())
            return true;
    return false;
}

void Decoration::CleanupGPU(FastViewport* view)
{
    for (const auto& s : m_shapes)
        s->CleanupGPU(view);
    // With no remembered area and FlagChanged set, the next frame pass takes the full path and
    // repaints the whole area, not just the outlines.
    m_lastRect = RectT<int>();
    m_flags |= FlagChanged;
}

} // namespace Nuvra::GPU
