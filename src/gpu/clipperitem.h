#pragma once

// A set of rectangles that limits where a draw item paints, through the depth buffer: in inside
// mode the item shows only within the rectangles, in outside mode only beyond them. Built between
// BeginConstruct and EndConstruct in local coordinates; one transform maps them to view pixels.
// The view's partial-draw mask is one too, with its own marker bit. GUI thread only.

#include "datastorage/transform/affinetransform.h"
#include "gpu/drawitem.h"

#include <QtCore/QObject>

#include <memory>
#include <vector>

namespace Nuvra::GPU {

class ClipperItem;

// One clip area: left, top, right, bottom in local units (right and bottom exclusive).
class cClipShapeArea
{
public:
    cClipShapeArea(ClipperItem* owner, double left, double top, double right, double bottom);
    virtual ~cClipShapeArea() = default;

    int ShapeType() const { return 0; }
    RectT<double> LocalBounds() const { return RectT<double>(m_left, m_top, m_right, m_bottom); }
    void UpdateScreenPoints();
    void PaintGPU(FastViewport* view, const tRegion<int>& region);
    const PointT<float>* screenPoints() const noexcept { return m_points; }

private:
    ClipperItem* m_owner;
    double m_left, m_top, m_right, m_bottom;
    PointT<float> m_points[5];
};

class ClipperItem : public QObject
{
    Q_OBJECT

public:
    enum eFlags : unsigned {
        ClipInside = 0x1,
        ClipConstructing = 0x2,
        ClipBoundsStale = 0x4,
        ClipPointsStale = 0x8,
        ClipPartialMask = 0x400,
    };
    // Inside-mode dirty rectangles are widened to multiples of this.
    static constexpr int DirtyAlign = 8;

    explicit ClipperItem(QObject* parent = nullptr);
    ~ClipperItem() override;

    void BeginConstruct(bool inside);
    // Right and bottom are the last pixel inside.
    void SetArea(double left, double top, double right, double bottom);
    void EndConstruct();
    void SetTransform(const tAffineTransform<double>& transform);
    const tAffineTransform<double>& Transform() const noexcept { return m_transform; }
    RectT<double> ScreenBounds();
    const RectT<double>& LocalBounds() const noexcept { return m_localBounds; }

    unsigned Flags() const noexcept { return m_flags; }
    bool IsInside() const noexcept { return (m_flags & ClipInside) != 0; }
    bool IsPartialMask() const noexcept { return (m_flags & ClipPartialMask) != 0; }

    // The view rectangle the clipper affects this frame, united into `dirty`.
    virtual void GetDirtyBackground(RectT<int>& dirty, const RectT<int>& viewRect);
    virtual void PaintGPU(FastViewport* view, const tRegion<int>& region);

Q_SIGNALS:
    void Invalidate();

protected:
    unsigned m_flags = ClipBoundsStale | ClipPointsStale;
    RectT<double> m_localBounds;
    RectT<double> m_screenBounds;
    tAffineTransform<double> m_transform;
    std::vector<std::unique_ptr<cClipShapeArea>> m_areas;
};

} // namespace Nuvra::GPU
