#pragma once

// The marching-ants outline of an 8-bit mask: vectorised once per change of the mask into
// polylines grouped with their bounding boxes (image pixels), and mapped to view pixels only when
// the visible part, the zoom or the scroll position change. Below 50 % zoom simplified polylines
// are used. At most MaxShapes shapes are painted and tested against the dirty region, however many
// polylines the mask has. GUI thread only.

#include "datastorage/outline/maskvectorizer.h"
#include "datastorage/transform/affinetransform.h"
#include "gpu/drawitem.h"

#include <vector>

namespace Nuvra::DataStorage {
class DataChannel;
class DataPyramid;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::GPU {

class cVectorSelection
{
public:
    static constexpr int MaxShapes = 50;
    static constexpr int SegmentReserve = 30; // points reserved per group of a shared shape
    static constexpr unsigned char Threshold = 127;
    static constexpr double SimplifyBelow = 0.5;
    enum eShapeFlags : unsigned { ShapeValid = 1, ShapeDrawn = 2 };

    struct sGroup
    {
        int first = 0;
        int count = 0;
        RectT<int> box;
    };
    struct sShape
    {
        unsigned flags = 0;
        RectT<int> screenRect;
        std::vector<PointT<float>> segments;
        std::vector<PointT<float>> chain;
    };

    bool Init(const DataStorage::PixelPlane* plane);
    bool Init(const DataStorage::DataChannel* channel);
    bool Init(const DataStorage::DataPyramid* pyramid);
    void MarkFullDirty();
    void MarkPartialDirty(int changeNumber, const DataStorage::DataPyramid* pyramid);
    bool IsDirty() const noexcept { return m_dirty; }
    void Transform(const RectT<int>& visible, const RectT<int>& viewRect, const tAffineTransform<double>& imageToView);
    bool AddDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect, bool);
    bool AddLastDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect);
    RectT<double> GroupsBounds() const;
    // Draws the valid shapes that meet the region in white ants and marks them drawn.
    void Paint(FastViewport* view, const tRegion<int>& region);

    std::vector<sShape>::iterator begin() { return m_shapes.begin(); }
    std::vector<sShape>::iterator end() { return m_shapes.end(); }
    const std::vector<sGroup>& groups() const noexcept { return m_groups; }
    const std::vector<sShape>& shapes() const noexcept { return m_shapes; }
    bool simplified() const noexcept { return m_simplifiedMode != 0; }
    int polylineCount() const noexcept { return m_polylines; }

    static DataStorage::Channel MaskChannel(const DataStorage::ChannelSet& set, bool pyramid);

private:
    void ClearPolyGroups();
    void FillGroups(const std::vector<DataStorage::Vectorizer::sPolyPoint>& points, int count);
    RectT<int> ScreenRect(const RectT<int>& box, const tAffineTransform<double>& t) const;
    void MapGroup(const sGroup& group, const tAffineTransform<double>& t, double d, std::vector<PointT<float>>& out);

    bool m_dirty = true;
    RectT<int> m_lastVisible;
    double m_lastSx = -1;
    double m_lastSy = -1;
    int m_lastOriginX = 0;
    int m_lastOriginY = 0;
    std::vector<sGroup> m_groups;
    std::vector<sShape> m_shapes;
    int m_simplifiedMode = 0;
    int m_polylines = 0;
    int m_simplifiedPolylines = 0;
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_points;
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_simplified;
    tRegion<int> m_removed;
};

// The draw item of a pyramid connected with the selection-outline effect.
class SelectionDI : public DrawItemWO
{
public:
    SelectionDI(FastViewport* view, DataStorage::DataPyramid* pyramid, const PointT<double>& offset);

    bool AddDirtyBackgroundGPU(
        FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect, bool ticked, int& animatedCount) override;
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override { return false; }
    void CleanupGPU(FastViewport*) override { }

    const QObject* Object() const override;
    const PointT<double>& BaseOffset() const override { return m_offset; }
    void SetBaseOffset(const PointT<double>& offset) override { m_offset = offset; }
    DataView::DrawEffect DrawEffect() const override { return DataView::EffectSelectionOutline; }
    void SetDrawEffect(DataView::DrawEffect) override { }
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override { }
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_channels = channels; }
    bool DirectCopy() const override { return true; }
    void MarkFullDirty(int) override { m_outline.MarkFullDirty(); }
    void MarkPartialDirty(int change) override { m_outline.MarkPartialDirty(change, m_pyramid); }

    RectT<double> LocalBounds() const { return m_outline.GroupsBounds(); }
    const cVectorSelection& outline() const noexcept { return m_outline; }
    void DetachSource() noexcept { m_pyramid = nullptr; }

private:
    DataStorage::DataPyramid* m_pyramid;
    DataStorage::ChannelSet m_channels;
    PointT<double> m_offset;
    bool m_visible = true;
    bool m_notReady = true;
    cVectorSelection m_outline;
};

} // namespace Nuvra::GPU
