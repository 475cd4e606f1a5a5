#pragma once

#include "datastorage/base/refcounted.h"
#include "datastorage/base/sharedptr.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

// The artistic layer as the layer tree knows it: its type codes, its visit and its shared data,
// of which the layer tree and the renderer read only the visible plane. The painting data, its
// geometry and copies come with the kind itself.
class ArtisticLayer : public Layer
{
    Q_OBJECT

public:
    // The content shared copy-on-write between versions of the layer; a copy shares the planes'
    // tiles. Empty at construction.
    struct sDataHolder : public RefCounted<MultiThreadedLocks>
    {
        // What the layer shows, rebuilt from its paint and texture data.
        DataStorage::PixelPlane raster;
    };
    using DataHolderPtr = SharedPtr<sDataHolder>;

    eLayerType LayerType() const override { return eArtisticLayer; }
    // Its flags come with the kind.
    void Accept(LayerVisitor* visitor) const override { visitor->VisitArtisticLayer(this); }
    const DataStorage::PixelPlane& RasterPlane() const override;

    const DataHolderPtr& DataHolder() const noexcept { return m_data; }
    // Installs shared data; the opacity bounds follow it.
    void SetDataHolder(const DataHolderPtr& holder);
    // The slot for writing; exclusiveData() makes the data private to this layer.
    DataHolderPtr& rwDataHolder() noexcept { return m_data; }

protected:
    ArtisticLayer();
    ArtisticLayer(const ArtisticLayer& other) = default;

private:
    DataHolderPtr m_data;
};

} // namespace Nuvra::Document
