/*
 * Serves the raster of the data holder that is created with the layer, or the base layer's raster
 * when the holder is null.
 */
#include "document/layers/artisticlayer.h"

namespace Nuvra::Document {

ArtisticLayer::ArtisticLayer()
    : m_data(new sDataHolder)
{
}

const DataStorage::PixelPlane& ArtisticLayer::RasterPlane() const
{
    return m_data ? m_data->raster : Layer::RasterPlane();
}

void ArtisticLayer::SetDataHolder(const DataHolderPtr& holder)
{
    m_data = holder;
    SetDirtyOpacityBounds();
}

} // namespace Nuvra::Document
