#pragma once

#include "document/layers/layer.h"

namespace Nuvra::Document {

// A layer of pixels: one plane, placed in the document by the layer offset, whose Alpha channel
// gives the opacity bounds. The plane is held copy-on-write: a clone shares it, and a write
// copies only the tiles it touches.
//
// Geometry keeps the plane on the 64-pixel tile grid, covering the document and any content
// outside it (see placement.h).
class RasterLayer : public Layer
{
    Q_OBJECT

public:
    using PlaneHolder = SharedPtr<DataStorage::PixelPlane>;

    RasterLayer();
    RasterLayer(const RasterLayer& other);
    ~RasterLayer() override;

    RasterLayer* Clone() const override;
    eLayerType LayerType() const override { return eRasterLayer; }
    unsigned LayerTypeFlags() const override { return 0x1B; }
    void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy) override;
    void Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize, LayerBufferMgr& mgr,
        XFormStrategy strategy, DataStorage::ProgressData* progress) override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    const DataStorage::PixelPlane& RasterPlane() const override;
    // Multiplies the plane's Alpha by the mask where the mask lies; the mask stays.
    void ApplyMask() override;
    void Accept(LayerVisitor* visitor) const override;
    void InitValidation(const DocumentLayout& document) const override;

    const PlaneHolder& Plane() const noexcept { return m_plane; }
    // A plane without area leaves none.
    void SetPlane(const PlaneHolder& plane);
    PlaneHolder& rwPlane();

private:
    void ValidateProfile(const DocumentLayout& document) const;
    void ValidatePlacement(const DocumentLayout& document) const;

    PlaneHolder m_plane;
};

} // namespace Nuvra::Document
