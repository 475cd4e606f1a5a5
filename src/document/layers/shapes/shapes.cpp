/*
 * Turns path elements into cached painter paths and integer bounds, and composes the rotation,
 * scale and shear that a list carries beside its points. Edits to a path's points renew its
 * version; a refresh compares that number with the one in the buffer manager's store and rebuilds
 * on a mismatch. A list checks the versions of its paths in order, refreshes the paths, then
 * merges their painter paths by unite, subtract or intersect. Store entries are keyed by identity
 * number and carry a weak token, so those of destroyed objects can be swept out.
 */
#include "document/layers/shapes/shapes.h"

#include "base/region.h"
#include "document/xform/unmatrix.h"

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

constexpr double Eps = double(1e-6f);

// Single precision and back: what Qt's float-based rasteriser and curve code see.
inline double F(double v)
{
    return double(float(v));
}

} // namespace

// Starts from the box of the two end points and widens it at each parameter where the derivative
// of x or y is zero. For x values 0, 3, 3, 0 the derivative is zero at t = 0.5, where the curve
// reaches 2.25, so the right edge is 2.25 and not the control points' 3.
QRectF qt_painterpath_bezier_extrema(const QBezier& b)
{
    double minX = std::min(b.x1, b.x4), maxX = std::max(b.x1, b.x4);
    double minY = std::min(b.y1, b.y4), maxY = std::max(b.y1, b.y4);

    const auto check = [&](double t) {
        // Written as a negated range test so that a NaN parameter is rejected along with values
        // outside the curve.
        if (!(t >= 0 && t <= 1))
            return;
        // De Casteljau's scheme: repeated interpolation between neighbouring control values.
        const auto at = [t](double p1, double p2, double p3, double p4) {
            double a = p1 * (1 - t) + p2 * t, bb = p2 * (1 - t) + p3 * t;
            const double c = p3 * (1 - t) + p4 * t;
            a = a * (1 - t) + bb * t;
            bb = bb * (1 - t) + c * t;
            return a * (1 - t) + bb * t;
        };
        const double x = at(b.x1, b.x2, b.x3, b.x4), y = at(b.y1, b.y2, b.y3, b.y4);
        if (x < minX)
            minX = x;
        else if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        else if (y > maxY)
            maxY = y;
    };
    // A, B and C are the coefficients of the derivative A*t*t + B*t + C on one axis.
    const auto axis = [&](double p1, double p2, double p3, double p4, bool strict) {
        const double A = 3 * (-p1 + 3 * p2 - 3 * p3 + p4);
        const double B = 6 * (p1 - 2 * p2 + p3);
        const double C = 3 * (p2 - p1);
        // Without a quadratic term the derivative is linear, and dividing by 2 * A would blow up.
        // If B vanishes too, the axis runs evenly and its end points already bound it.
        if (std::abs(A) <= Eps) {
            if (std::abs(B) > Eps)
                check(-C / B);
            return;
        }
        const double D = B * B - 4 * A * C;
        // At D = 0 the two roots coincide and the derivative does not change sign there, so such a
        // point is no extremum and either comparison yields the same box.
        if (strict ? D > 0 : D >= 0) {
            const double s = std::sqrt(D);
            check((-B + s) / (2 * A));
            check((-B - s) / (2 * A));
        }
    };
    axis(b.x1, b.x2, b.x3, b.x4, false);
    axis(b.y1, b.y2, b.y3, b.y4, true);
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

} // namespace Nuvra

namespace Nuvra::Document {

namespace {

constexpr double Eps = double(1e-6f);

std::atomic<unsigned> shapeVersionCounter { 0 };
std::atomic<quint64> shapeIdentityCounter { 0 };

// Numbers start at 1. Relaxed order is enough because the atomic increment alone makes them
// unique; no other data is published through the counter.
quint64 NewIdentity()
{
    return shapeIdentityCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Each object needs an allocation of its own: if a copy shared the token, it would keep the
// original's cache entries from expiring.
std::shared_ptr<const void> NewToken()
{
    return std::make_shared<char>(0);
}

// Rounds to float for the painter path and the curve bounds, while the stored elements keep their
// doubles, so repeated edits do not build up this rounding.
inline QPointF Q(const Shape_Elements::Element& e)
{
    return QPointF(double(float(e.x)), double(float(e.y)));
}

// Floor on the near edges and ceil on the far ones make the integer box cover the fractional one:
// -0.5 to 2.2 becomes -1 to 3.
inline RectT<int> Outwards(double l, double t, double r, double b)
{
    return { int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(b)) };
}

} // namespace

Shape_Elements::Shape_Elements()
    : m_cacheId(NewIdentity())
    , m_cacheToken(NewToken())
{
}

Shape_Elements::Shape_Elements(const Shape_Elements& other)
    : RefCounted<MultiThreadedLocks>()
    , m_createMode(other.m_createMode)
    , m_convex(other.m_convex)
    , m_boundsStale(other.m_boundsStale)
    , m_subpathStart(other.m_subpathStart)
    , m_elements(other.m_elements)
    , m_bounds(other.m_bounds)
    , m_cacheId(NewIdentity())
    , m_cacheToken(NewToken())
{
    // A version of its own: a copy edited apart must never look like its original to a cache.
    m_version = shapeVersionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    // The fresh version has not been seen by any cache yet, so edits made before the first rebuild
    // can go on using it.
    m_changedSinceRebuild = true;
}

Shape_Elements::~Shape_Elements() = default;

// Edits between two rebuilds share one number, since no cache holds a path for it yet: a hundred
// calls to cubicTo after a rebuild consume one version. The bounds go stale each time, because
// BoundsBox may have been read in between.
void Shape_Elements::RenewVersion() const
{
    if (!m_changedSinceRebuild)
        m_version = shapeVersionCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    m_boundsStale = true;
    m_changedSinceRebuild = true;
}

void Shape_Elements::moveTo(double x, double y)
{
    if (m_elements.empty() || m_elements.back().type != ElementMoveTo)
        m_elements.push_back({ x, y, ElementMoveTo });
    else
        m_elements.back().x = x, m_elements.back().y = y;
    // Remembers where the current subpath begins, which isClosed compares with the last point.
    m_subpathStart = int(m_elements.size()) - 1;
    RenewVersion();
}

void Shape_Elements::cubicTo(const PointT<double>& c1, const PointT<double>& c2, const PointT<double>& end)
{
    if (!m_elements.empty()) {
        // The last element is the current point, be it a move, a line end or the end of a curve.
        const Element& last = m_elements.back();
        if (std::abs(last.x - c1.x) <= Eps && std::abs(last.y - c1.y) <= Eps && std::abs(c1.x - c2.x) <= Eps
            && std::abs(c1.y - c2.y) <= Eps && std::abs(c2.x - end.x) <= Eps && std::abs(c2.y - end.y) <= Eps)
            return;
    }
    m_elements.push_back({ c1.x, c1.y, ElementCurveTo });
    m_elements.push_back({ c2.x, c2.y, ElementCurveToData });
    m_elements.push_back({ end.x, end.y, ElementCurveToData });
    RenewVersion();
}

void Shape_Elements::SetDirtyBoundsBox(bool dirty) const
{
    if (dirty)
        RenewVersion();
    else
        m_boundsStale = false;
}

// Looks at the current subpath alone and compares positions within Eps. A path that holds a single
// move counts as closed, an empty one does not.
bool Shape_Elements::isClosed() const
{
    if (m_elements.empty())
        return false;
    // Readers can fill the elements directly without setting the start index, so it is clamped to
    // the existing elements.
    const std::size_t start = std::min(std::size_t(std::max(m_subpathStart, 0)), m_elements.size() - 1);
    const Element& s = m_elements[start];
    const Element& last = m_elements.back();
    return std::abs(s.x - last.x) <= Eps && std::abs(s.y - last.y) <= Eps;
}

// Computes on demand and keeps the result until the next edit. Lines and moves extend the box by
// their point, curves by their extrema.
RectT<double> Shape_Elements::BoundsBox() const
{
    if (!m_boundsStale)
        return m_bounds;
    const std::size_t n = m_elements.size();
    if (n == 0) {
        m_bounds = { 0, 0, 0, 0 };
    } else {
        // Seeded with the first point rather than zeros, so a path far from the origin does not
        // have the origin pulled into its box.
        RectT<double> box { m_elements[0].x, m_elements[0].y, m_elements[0].x, m_elements[0].y };
        const auto extend = [&box](double x, double y) {
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
        };
        for (std::size_t i = 1; i < n; ++i) {
            const Element& e = m_elements[i];
            if (e.type == ElementCurveTo) {
                if (i + 2 >= n) {
                    // A curve cut short by a damaged file: its points bound it as a polyline.
                    for (; i < n; ++i)
                        extend(m_elements[i].x, m_elements[i].y);
                    break;
                }
                // The element before the curve supplies its start point; the loop begins at 1, so
                // that element exists.
                const QRectF r = qt_painterpath_bezier_extrema(QBezier::fromPoints(
                    Q(m_elements[i - 1]), Q(m_elements[i]), Q(m_elements[i + 1]), Q(m_elements[i + 2])));
                box.left = std::min(box.left, r.x()), box.top = std::min(box.top, r.y());
                box.right = std::max(box.right, r.x() + r.width());
                box.bottom = std::max(box.bottom, r.y() + r.height());
                // Steps over the second control and the end point; the loop's own increment then
                // moves to the next segment.
                i += 2;
            } else if (e.type == ElementMoveTo || e.type == ElementLineTo) {
                extend(e.x, e.y);
            }
        }
        m_bounds = box;
    }
    m_boundsStale = false;
    return m_bounds;
}

// Mapping the control points is enough for curves, since an affine map of a Bézier curve is the
// curve of the mapped points.
void Shape_Elements::ApplyTransform(const tAffineTransform<double>& m)
{
    for (Element& e : m_elements) {
        const PointT<double> p = m.map(e.x, e.y);
        e.x = p.x, e.y = p.y;
    }
    RenewVersion();
}

// Rebuilds this path's entry in the given manager when the versions differ. An untouched shape and
// a new entry both have version 0, which is right because both are empty.
void Shape_Elements::RefreshCache(LayerBufferMgr& mgr) const
{
    Private::sShapeCache* c = Private::_GetShapeCache_(mgr, this);
    if (c->version == m_version)
        return;
    // Lets the next edit take a new number. Left set, that edit would keep the version and the
    // entry built here would still pass as current.
    m_changedSinceRebuild = false;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const std::size_t n = m_elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Element& e = m_elements[i];
        switch (e.type) {
        case ElementMoveTo:
            path.moveTo(Q(e));
            break;
        case ElementLineTo:
            path.lineTo(Q(e));
            break;
        case ElementCurveTo:
            if (i + 2 < n) {
                path.cubicTo(Q(e), Q(m_elements[i + 1]), Q(m_elements[i + 2]));
                i += 2;
            } else {
                // A curve with missing points is drawn as lines through what is left, matching how
                // BoundsBox measures it.
                for (; i < n; ++i)
                    path.lineTo(Q(m_elements[i]));
            }
            break;
        default:
            break;
        }
    }
    c->path = path;
    c->version = m_version;
}

// Does not compare versions, so RefreshCache has to run first with the same manager; otherwise the
// path is empty or out of date.
const QPainterPath& Shape_Elements::CachedPath(LayerBufferMgr& mgr) const
{
    return Private::_GetShapeCache_(mgr, this)->path;
}

Shapes::Shapes(const char* listName)
    : name(QString::fromUtf8(listName))
    , m_cacheId(NewIdentity())
    , m_cacheToken(NewToken())
{
}

Shapes::Shapes(const Shapes& other)
    : RefCounted<MultiThreadedLocks>()
    , name(other.name)
    , shapes(other.shapes)
    , angle(other.angle)
    , scaleX(other.scaleX)
    , scaleY(other.scaleY)
    , shearX(other.shearX)
    , shearY(other.shearY)
    , m_cacheId(NewIdentity())
    , m_cacheToken(NewToken())
{
}

Shapes::~Shapes() = default;

void Shapes::RefreshCache(LayerBufferMgr& mgr) const
{
    Private::sShapesCache* c = Private::_GetShapesCache_(mgr, this);
    // Comparing by position catches a reordered or replaced path as well as an edited one, and the
    // size test catches added or removed ones.
    bool valid = c->versions.size() == shapes.size();
    for (std::size_t i = 0; valid && i < shapes.size(); ++i)
        valid = c->versions[i] == shapes[i]->Version();
    if (valid)
        return;
    c->versions.resize(shapes.size(), 0);
    QPainterPath combined;
    combined.setFillRule(Qt::OddEvenFill);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape_Elements& s = *shapes[i];
        c->versions[i] = s.Version();
        // The path's own entry must be current before CachedPath reads it below. Growth of the
        // path map cannot disturb c, which lives in the list map.
        s.RefreshCache(mgr);
        if (s.Elements().empty())
            continue;
        const QPainterPath& own = s.CachedPath(mgr);
        // The first path with elements goes in unchanged, whatever its mode, as there is nothing
        // before it to combine with.
        if (combined.isEmpty()) {
            combined.addPath(own);
            continue;
        }
        switch (s.CreateMode()) {
        case Shape_Elements::Subtract:
            combined = combined.subtracted(own);
            break;
        case Shape_Elements::Intersect:
            combined = combined.intersected(own);
            break;
        default:
            combined = combined.united(own);
            break;
        }
    }
    c->path = combined;
}

RectT<int> Shapes::BoundsBox(LayerBufferMgr& mgr) const
{
    tRegion<int> region;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape_Elements& s = *shapes[i];
        // The box of a union is the union of the boxes, so no outline is needed until a path
        // removes area. Taking 5..10 away from 0..10 leaves 0..5, which the separate boxes cannot
        // tell.
        if (i > 0 && (s.CreateMode() == Shape_Elements::Subtract || s.CreateMode() == Shape_Elements::Intersect)) {
            const QRectF r = GetQPath(mgr).boundingRect();
            return Outwards(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        }
        const RectT<double> b = s.BoundsBox();
        const RectT<int> box = Outwards(b.left, b.top, b.right, b.bottom);
        if (box.right > box.left && box.bottom > box.top)
            region.Include(box);
    }
    if (region.isEmpty())
        return { 0, 0, 0, 0 };
    return region.BoundsBox();
}

const QPainterPath& Shapes::GetQPath(LayerBufferMgr& mgr) const
{
    RefreshCache(mgr);
    return Private::_GetShapesCache_(mgr, this)->path;
}

sDocXForm Shapes::GetXForm(LayerBufferMgr& mgr, const PointT<int>& position, int margin) const
{
    const RectT<int> b = BoundsBox(mgr);
    sDocXForm form;
    form.angle = angle;
    form.scaleX = scaleX;
    form.scaleY = scaleY;
    form.shearX = shearX;
    form.shearY = shearY;
    // The margin counts on both sides: a box 100 wide and 50 high with margin 5 gives contents of
    // 110 by 60.
    form.ContentsResize(position, SizeT<int>(b.right - b.left + 2 * margin, b.bottom - b.top + 2 * margin));
    return form;
}

void Shapes::CombineXForm(const sDocXForm& form, const Shapes& source, LayerBufferMgr& mgr)
{
    // With unit scale and no shear the form only turns, so the angles add and no matrix has to be
    // taken apart. The sum is not wrapped: 300 and 90 give 390.
    if (std::abs(form.scaleX - 1) <= Eps && std::abs(form.scaleY - 1) <= Eps && std::abs(form.shearX) <= Eps
        && std::abs(form.shearY) <= Eps) {
        angle = source.angle + form.angle;
        scaleX = form.scaleX * source.scaleX;
        scaleY = form.scaleY * source.scaleY;
        shearX = form.shearX + source.shearX;
        shearY = form.shearY + source.shearY;
        return;
    }
    const RectT<int> b = source.BoundsBox(mgr);
    sDocXForm t;
    t.angle = source.angle;
    t.scaleX = source.scaleX;
    t.scaleY = source.scaleY;
    t.shearX = source.shearX;
    t.shearY = source.shearY;
    t.ContentsResize(PointT<int>(0, 0), SizeT<int>(b.right - b.left, b.bottom - b.top));
    // Source transform first, then a shift into the form's content coordinates, then the form
    // itself.
    const tAffineTransform<double> q
        = t.forward * tAffineTransform<double>::translation(-form.contents.left, -form.contents.top) * form.forward;
    tUnmatrix3x3<double> u;
    u.Do(q);
    // Radians to degrees: an angle of pi / 2 is stored as 90.
    angle = float(u.angle * 57.29577951308232);
    scaleX = u.scaleX;
    scaleY = u.scaleY;
    shearX = u.shearXY;
    shearY = u.shearYX;
}

void Shapes::ApplyTransform(const tAffineTransform<double>& m)
{
    for (ShapePtr& s : shapes)
        s.exclusiveData()->ApplyTransform(m);
}

namespace Private {

namespace {

// Waits until the map has doubled since the last sweep, and for at least 64 entries, so the cost
// of the full scan is spread over many insertions. With 100 entries left by a sweep, the next one
// comes at 200.
template <class Map> void Sweep(Map& map, std::size_t& swept)
{
    if (map.size() < std::max<std::size_t>(64, 2 * swept))
        return;
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.owner.expired())
            it = map.erase(it);
        else
            ++it;
    }
    swept = map.size();
}

template <class Map> auto* Slot(Map& map, std::size_t& swept, quint64 id, const std::weak_ptr<const void>& owner)
{
    auto it = map.find(id);
    if (it == map.end()) {
        Sweep(map, swept);
        it = map.emplace(id, typename Map::mapped_type { owner, {} }).first;
    }
    // The address outlives later insertions, because an unordered_map does not move its elements
    // when it rehashes; it ends when a sweep erases the entry.
    return &it->second.entry;
}

} // namespace

sShapeCache* sShapePathStore::Path(quint64 id, const std::weak_ptr<const void>& owner)
{
    return Slot(paths, pathsSwept, id, owner);
}

sShapesCache* sShapePathStore::List(quint64 id, const std::weak_ptr<const void>& owner)
{
    return Slot(lists, listsSwept, id, owner);
}

sShapePathStore* _GetShapePathStore_(LayerBufferMgr& mgr)
{
    // The manager keeps the record; the pointer stays valid while it does.
    return mgr.Get<sShapePathStore>(QStringLiteral("ShapePaths")).get();
}

// Keyed by identity rather than by address, since a new object may be allocated where a destroyed
// one used to be.
sShapeCache* _GetShapeCache_(LayerBufferMgr& mgr, const Shape_Elements* shape)
{
    return _GetShapePathStore_(mgr)->Path(shape->CacheId(), shape->CacheToken());
}

sShapesCache* _GetShapesCache_(LayerBufferMgr& mgr, const Shapes* list)
{
    return _GetShapePathStore_(mgr)->List(list->CacheId(), list->CacheToken());
}

} // namespace Private

} // namespace Nuvra::Document
