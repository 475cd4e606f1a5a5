#pragma once

// The draw item of one connected pyramid: picks the pyramid level for the view's zoom, has its
// texture grid bring the visible nodes to the GPU (progressively, asking the view for further
// frames while nodes remain), reports the view area that changed, and paints its nodes through
// the pass of its draw effect. A main-plane item never keeps an offset: the image frame is its own.

#include "gpu/drawitem.h"
#include "gpu/texturegrid.h"

namespace Nuvra::GPU {

class VirtualImage : public DrawItemWO
{
public:
    // Offsets below this (image units) count as none for a main plane.
    static constexpr double MaxMainPlaneOffset = 1e-6;

    VirtualImage(FastViewport* view, DataStorage::DataPyramid* pyramid, const PointT<double>& offset,
        DataView::DrawEffect effect, float opacity);
    ~VirtualImage() override;

    bool AddDirtyBackgroundGPU(
        FastViewport* view, tRegion<int>& region, const RectT<int>& area, bool ticked, int& animationRequests) override;
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* view) override;

    const QObject* Object() const override;
    const PointT<double>& BaseOffset() const override { return m_offset; }
    void SetBaseOffset(const PointT<double>& offset) override;
    DataView::DrawEffect DrawEffect() const override { return m_effect; }
    void SetDrawEffect(DataView::DrawEffect effect) override;
    float Opacity() const override { return m_opacity; }
    void SetOpacity(float opacity) override { m_opacity = opacity; }
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_channels = channels; }
    bool DirectCopy() const override;
    void MarkFullDirty(int changeNumber) override;
    void MarkPartialDirty(int changeNumber) override;

    DataStorage::DataPyramid* source() const noexcept { return m_source; }
    const RectT<int>& screenRect() const noexcept { return m_screenRect; }
    cTextureGrid& grid() noexcept { return m_grid; }
    const cTextureGrid& grid() const noexcept { return m_grid; }
    // Forgets the source (it is being destroyed); the item then draws nothing.
    void DetachSource() noexcept { m_source = nullptr; }

private:
    void checkMainPlaneOffset();

    DataStorage::DataPyramid* m_source;
    DataStorage::ChannelSet m_channels;
    PointT<double> m_offset;
    DataView::DrawEffect m_effect;
    float m_opacity;
    cTextureGrid m_grid;
    bool m_visible = true;
    RectT<int> m_screenRect;
};

} // namespace Nuvra::GPU
