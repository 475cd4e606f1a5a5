#pragma once

// An overlay a fast viewport draws over its images: a list of simple shapes in local coordinates,
// mapped to view pixels by one affine transform. Built once between BeginConstruct and EndConstruct,
// changed by shape id inside BeginUpdate ... EndUpdate. Its dirty areas are widened to multiples of
// 8 pixels, and the old and new covered areas are repainted in one pass; while nothing changes, an
// animation tick repaints only the strips along its marching outlines. It may be limited to the
// areas of a clipper. GUI thread only.

#include "datastorage/transform/affinetransform.h"
#include "gpu/decoshapes.h"

#include <QtCore/QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::GPU {

class Decoration : public QObject, public DrawItemGPU
{
    Q_OBJECT

public:
    using ePriority = int;
    static constexpr LineStyle SolidLine = 0x1FFFF;
    static constexpr LineStyle DashedLine = 0x100FF; // eight pixels on, eight off
    static constexpr int DirtyAlign = 8;

    enum eFlags : unsigned {
        FlagConnected = 0x1,
        FlagConstructing = 0x2,
        FlagBatch = 0x4,
        FlagVisible = 0x8,
        FlagDrawable = 0x10,
        FlagBoundsStale = 0x20,
        FlagShapesStale = 0x40,
        // Something that shows changed since the last dirty pass.
        FlagChanged = 0x80,
    };
    // An animated shape with more segments than this repaints its whole bounds at a tick.
    static constexpr std::size_t MaxAnimatedSegments = 64;

    explicit Decoration(QObject* parent = nullptr);
    ~Decoration() override;

    void BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority);
    void DrawLine(double x1, double y1, double x2, double y2, bool visible, int id);
    void DrawLines(const PointT<double>* points, std::size_t count, bool visible, int id);
    void DrawPolyline(const PointT<double>* points, std::size_t count, bool visible, int id);
    // Right and bottom are the last pixel inside.
    void DrawArea(double left, double top, double right, double bottom, bool filled, bool visible, int id);
    void DrawPie(const PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle,
        bool filled, bool visible, int id);
    void DrawImage(const DataStorage::PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor,
        bool visible, int id);
    void DrawImage(const DataStorage::DataPyramid& pyramid, const RectT<int>& rect, const PointT<double>& anchor,
        bool visible, int id);
    void DrawImage(const DataStorage::DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor,
        bool visible, int id);
    void SetDrawEffect(DataView::DrawEffect effect) noexcept { m_effect = effect; }
    void SetOpacity(float opacity) noexcept { m_opacity = opacity; }
    void SetLineColor(const QColor& color) { m_lineColor = color; }
    void SetLineStyle(LineStyle style) noexcept { m_lineStyle = style; }
    void SetMagnificationFiltering(bool on) noexcept { m_magFilter = on; }
    bool MagnificationFiltering() const noexcept { return m_magFilter; }
    void EndConstruct();

    void BeginUpdate();
    void UpdateVisible(int id, bool visible);
    void UpdateOpacity(int id, float opacity);
    void UpdateLineColor(int id, const QColor& color);
    void UpdateLineStyle(int id, LineStyle style);
    void UpdateLine(int id, double x1, double y1, double x2, double y2);
    void UpdateLines(int id, const PointT<double>* points, std::size_t count);
    void UpdatePolyline(int id, const PointT<double>* points, std::size_t count);
    void UpdateArea(int id, double left, double top, double right, double bottom, bool filled);
    void UpdatePie(
        int id, const PointT<double>& centre, double radius, double aspect, double start, double end, bool filled);
    void UpdateImage(
        int id, const DataStorage::PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor);
    void UpdateImage(
        int id, const DataStorage::DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor);
    void EndUpdate();

    void SetVisible(bool visible);
    bool IsVisible() const noexcept { return (m_flags & FlagVisible) != 0; }
    bool IsDrawable() const noexcept { return (m_flags & FlagDrawable) != 0; }
    void SetClipperItem(GPU::ClipperItem* clipper);
    GPU::ClipperItem* ClipperItem() const override { return m_clipper; }
    void SetConnected(bool connected);
    bool IsConnected() const noexcept { return (m_flags & FlagConnected) != 0; }
    bool MarkFullDirty();
    RectT<double> ScreenBounds();
    const RectT<double>& LocalBounds() const noexcept { return m_localBounds; }
    const tAffineTransform<double>& Transform() const noexcept { return m_transform; }
    ePriority Priority() const noexcept { return m_priority; }
    std::vector<int> HitTest(const PointT<double>& viewPoint, eHitTestType type);
    const std::vector<std::unique_ptr<cDecoShape>>& shapes() const noexcept { return m_shapes; }
    const RectT<int>& lastScreenRect() const noexcept { return m_lastRect; }

    bool AddDirtyBackgroundGPU(
        FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect, bool ticked, int& animatedCount) override;
    bool DirtOnlyAntsSteps() const override { return m_dirtOnlyAnts; }
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* view) override;

public Q_SLOTS:
    void SetTransform(const Nuvra::tAffineTransform<double>& transform);

Q_SIGNALS:
    void Repaint(bool full);

private Q_SLOTS:
    void ClipperDestroyed(QObject* object);
    void ClipperItemUpdated();

private:
    friend class cDecoShape;
    template <class Shape> Shape* FindShape(int id, int kind);
    void add(cDecoShape* shape);
    void markStale() noexcept { m_flags |= FlagBoundsStale | FlagShapesStale | FlagChanged; }
    void AddAnimatedAreas(tRegion<int>& region, const RectT<int>& viewRect) const;
    void CalcDrawable();
    void CalcLocalBounds();
    RectT<int> CoveredRect(const RectT<double>& screen) const;

    unsigned m_flags = FlagVisible | FlagBoundsStale | FlagShapesStale | FlagChanged;
    ePriority m_priority = 0;
    RectT<double> m_localBounds;
    RectT<double> m_screenBounds;
    tAffineTransform<double> m_transform;
    std::vector<std::unique_ptr<cDecoShape>> m_shapes;
    DataView::DrawEffect m_effect = DataView::EffectOverlay;
    float m_opacity = 1.0f;
    QColor m_lineColor = Qt::black;
    LineStyle m_lineStyle = SolidLine;
    double m_lineWidth = 1.0;
    bool m_magFilter = false;
    RectT<int> m_lastRect;
    // The view's ants phase when last prepared: a tick that keeps it changes none of its pixels.
    int m_lastAntsPhase = 0;
    bool m_dirtOnlyAnts = false;
    GPU::ClipperItem* m_clipper = nullptr;
};

} // namespace Nuvra::GPU
