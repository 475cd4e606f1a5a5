#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/sharedptr.h"
#include "document/layers/layerbuffers.h"
#include "document/xform/docxform.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QPainterPath>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Nuvra {

// A cubic Bézier: start, first control, second control, end.
struct QBezier
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;

    static QBezier fromPoints(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4)
    {
        return { p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y(), p4.x(), p4.y() };
    }
};

// The exact bounding box of the curve (its extrema, not its control points).
QRectF qt_painterpath_bezier_extrema(const QBezier& b);

} // namespace Nuvra

namespace Nuvra::Document {

// One vector path of moves, lines and cubic curves in double precision, combined with the paths
// before it in its list. A copy-on-write value: writers call exclusiveData() first. Every edit
// renews the version once per rebuild of the painter path, which is how the caches notice it; a
// copy takes a fresh version of its own, so a copy edited apart from its original never matches
// the original's cache entry.
class Shape_Elements : public RefCounted<MultiThreadedLocks>
{
public:
    enum eElementType : int { ElementMoveTo = 0, ElementLineTo = 1, ElementCurveTo = 2, ElementCurveToData = 3 };
    enum eCreateMode : int { Unite = 0, Subtract = 1, Intersect = 2 };

    struct Element
    {
        double x = 0;
        double y = 0;
        int type = ElementMoveTo;
    };

    Shape_Elements();
    Shape_Elements(const Shape_Elements& other);
    Shape_Elements& operator=(const Shape_Elements&) = delete;
    ~Shape_Elements() override;

    // Consecutive moves collapse into one.
    void moveTo(double x, double y);
    // Nothing when the current point and the three points coincide.
    void cubicTo(const PointT<double>& c1, const PointT<double>& c2, const PointT<double>& end);
    void SetCreateMode(eCreateMode mode) noexcept { m_createMode = mode; }
    void SetConvex(bool convex) noexcept { m_convex = convex; }
    // True renews the version (readers that fill the elements directly call it); false keeps the
    // cached bounds as they are.
    void SetDirtyBoundsBox(bool dirty) const;

    bool isClosed() const;
    RectT<double> BoundsBox() const;
    void ApplyTransform(const tAffineTransform<double>& m);
    void RefreshCache(LayerBufferMgr& mgr) const;

    eCreateMode CreateMode() const noexcept { return m_createMode; }
    bool Convex() const noexcept { return m_convex; }
    unsigned Version() const noexcept { return m_version; }
    int SubpathStart() const noexcept { return m_subpathStart; }
    const std::vector<Element>& Elements() const noexcept { return m_elements; }
    // For readers; SetDirtyBoundsBox(true) afterwards.
    std::vector<Element>& rwElements() noexcept { return m_elements; }
    // The painter path as built by the last RefreshCache with this manager.
    const QPainterPath& CachedPath(LayerBufferMgr& mgr) const;

    // Identity of this object for the caches: unique for the life of the process, with a token
    // whose expiry tells a cache that the owner is gone.
    quint64 CacheId() const noexcept { return m_cacheId; }
    std::weak_ptr<const void> CacheToken() const noexcept { return m_cacheToken; }

private:
    void RenewVersion() const;

    eCreateMode m_createMode = Unite;
    bool m_convex = false;
    mutable bool m_boundsStale = false;
    mutable bool m_changedSinceRebuild = false;
    mutable unsigned m_version = 0;
    int m_subpathStart = 0;
    std::vector<Element> m_elements;
    mutable RectT<double> m_bounds { 0, 0, 0, 0 };
    quint64 m_cacheId;
    std::shared_ptr<const void> m_cacheToken;
};

using ShapePtr = SharedPtr<Shape_Elements>;

// The ordered paths of a shapes layer with the list's own rotation, scale and shear, which apply
// at rendering: the points stay in untransformed layer coordinates.
class Shapes : public RefCounted<MultiThreadedLocks>
{
public:
    explicit Shapes(const char* name);
    // Shares the paths; the copy has a cache identity of its own.
    Shapes(const Shapes& other);
    Shapes& operator=(const Shapes&) = delete;
    ~Shapes() override;

    void RefreshCache(LayerBufferMgr& mgr) const;
    // The paths' integer box; the exact combined outline's box once a later path subtracts or
    // intersects.
    RectT<int> BoundsBox(LayerBufferMgr& mgr) const;
    const QPainterPath& GetQPath(LayerBufferMgr& mgr) const;
    // The content box (paths' box widened by margin) at `position`, with the list's transform.
    sDocXForm GetXForm(LayerBufferMgr& mgr, const PointT<int>& position, int margin) const;
    // This list's transform becomes the source's followed by the form's; translation is dropped.
    void CombineXForm(const sDocXForm& form, const Shapes& source, LayerBufferMgr& mgr);
    // Maps every point; paths shared with other lists are copied first.
    void ApplyTransform(const tAffineTransform<double>& m);

    QString name;
    std::vector<ShapePtr> shapes;
    float angle = 0.0f;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shearX = 0.0;
    double shearY = 0.0;

    quint64 CacheId() const noexcept { return m_cacheId; }
    std::weak_ptr<const void> CacheToken() const noexcept { return m_cacheToken; }

private:
    quint64 m_cacheId;
    std::shared_ptr<const void> m_cacheToken;
};

using ShapesPtr = SharedPtr<Shapes>;

namespace Private {

struct sShapeCache
{
    unsigned version = 0;
    QPainterPath path;
};

struct sShapesCache
{
    std::vector<unsigned> versions;
    QPainterPath path;
};

// The painter paths of one buffer manager, by owner identity. An entry whose owner has died is
// dropped the next time the store grows past twice its size after the last sweep.
struct sShapePathStore : public RefCounted<MultiThreadedLocks>
{
    template <class Entry> struct tSlot
    {
        std::weak_ptr<const void> owner;
        Entry entry;
    };
    std::unordered_map<quint64, tSlot<sShapeCache>> paths;
    std::unordered_map<quint64, tSlot<sShapesCache>> lists;
    std::size_t pathsSwept = 0;
    std::size_t listsSwept = 0;

    sShapeCache* Path(quint64 id, const std::weak_ptr<const void>& owner);
    sShapesCache* List(quint64 id, const std::weak_ptr<const void>& owner);
    std::size_t Size() const noexcept { return paths.size() + lists.size(); }
};

sShapePathStore* _GetShapePathStore_(LayerBufferMgr& mgr);
sShapeCache* _GetShapeCache_(LayerBufferMgr& mgr, const Shape_Elements* shape);
sShapesCache* _GetShapesCache_(LayerBufferMgr& mgr, const Shapes* list);

} // namespace Private

} // namespace Nuvra::Document
