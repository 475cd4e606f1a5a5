#pragma once

// Counts the layers of a document and those that carry data of the system's own (artistic
// layers), so that a save knows whether layers or own data would be lost. Groups do not count.

#include "document/layers/layervisitor.h"

namespace Nuvra::Document::FileFormat {

class LayersCountVisitor : public LayerVisitor
{
public:
    LayersCountVisitor()
        : LayerVisitor(true, false)
    {
    }

    void VisitLayerGroup(const LayerGroup*) override { }
    void VisitArtisticLayer(const ArtisticLayer*) override
    {
        ++layers;
        ++ownLayers;
    }
    void VisitLayer(const Layer*) override { ++layers; }

    int layers = 0;
    int ownLayers = 0;
};

} // namespace Nuvra::Document::FileFormat
