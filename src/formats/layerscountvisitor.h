#pragma once

// Counts the layers of a document and those that carry data of the system's own (artistic
// layers), so that a save knows whether layers or own data would be lost. Groups do not count as
// layers; those below the root are counted apart, as a layer inside one needs its record.

#include "document/layers/layergroup.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document::FileFormat {

class LayersCountVisitor : public LayerVisitor
{
public:
    LayersCountVisitor()
        : LayerVisitor(true, false)
    {
    }

    void VisitLayerGroup(const LayerGroup* group) override
    {
        if (group->Id() != 0)
            ++groups;
    }
    void VisitArtisticLayer(const ArtisticLayer*) override
    {
        ++layers;
        ++ownLayers;
    }
    void VisitRasterLayer(const RasterLayer* layer) override
    {
        ++layers;
        raster = layer;
    }
    void VisitLayer(const Layer*) override { ++layers; }

    int layers = 0;
    int ownLayers = 0;
    int groups = 0;
    // The last raster layer met.
    const RasterLayer* raster = nullptr;
};

} // namespace Nuvra::Document::FileFormat
