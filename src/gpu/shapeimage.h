#pragma once

// The image shape of a decoration: a raster from a plane or a pyramid (copied into the shape), or
// from a pyramid the shape only refers to (which must outlive it). Drawn through its own texture
// grid at the pyramid level that suits the zoom, or - with the selection-outline effect - as the
// marching-ants outline of the raster taken as a mask. Textures are prepared lazily in the dirty
// pass, only for the part on screen.

#include "datastorage/pyramid/datapyramid.h"
#include "gpu/decoshapes.h"
#include "gpu/texturegrid.h"
#include "gpu/vectorselection.h"

namespace Nuvra::GPU {

class cShapeImage : public cDecoShape
{
public:
    cShapeImage(Decoration* owner, bool visible, int id);

    int ShapeType() const override { return KindImage; }
    RectT<double> LocalBounds() const override;
    void HitTest(const PointT<double>& local, eHitTestType type, std::vector<int>& ids) const override;
    void UpdateScreenPoints() override { }
    void PaintGPU(FastViewport* view, const tRegion<int>& region) override;
    bool MarkFullDirty() override;
    bool IsResourcesGPU() const override { return m_grid.IsResourcesGPU(); }
    void CleanupGPU(FastViewport*) override { m_grid.CleanupGPU(); }
    bool AddDirtyBackground(FastViewport* view, tRegion<int>& region, const RectT<int>& viewRect) override;

    void Update(const DataStorage::PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor);
    void Update(const DataStorage::DataPyramid& pyramid, const RectT<int>& rect, const PointT<double>& anchor);
    void Update(const DataStorage::DataPyramid* pyramid, const RectT<int>& rect, const PointT<double>& anchor);

    const DataStorage::DataPyramid& ownPyramid() const noexcept { return m_own; }
    const cTextureGrid& grid() const noexcept { return m_grid; }
    bool ready() const noexcept { return !m_notReady; }

    // Stamps full invalidations of image grids; never 0.
    static int NextChangeNumber();

private:
    template <class Source> void SetSource(const Source& source, const RectT<int>& rect, const PointT<double>& anchor);
    const DataStorage::DataPyramid* used() const { return m_source ? m_source : &m_own; }
    tAffineTransform<double> ShapeTransform() const;

    DataStorage::DataPyramid m_own;
    const DataStorage::DataPyramid* m_source = nullptr;
    bool m_notReady = true;
    RectT<double> m_rect;
    PointT<double> m_anchor;
    cTextureGrid m_grid;
    bool m_frameRequest = false; // the grid asks the view for a frame when a reduction ends
    cVectorSelection m_outline;
};

} // namespace Nuvra::GPU
