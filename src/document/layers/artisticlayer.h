#pragma once

#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

// The artistic layer as the layer tree knows it: its type codes and its visit. Its content, geometry
// and copies come with the kind itself.
class ArtisticLayer : public Layer
{
    Q_OBJECT

public:
    eLayerType LayerType() const override { return eArtisticLayer; }
    // Its flags come with the kind.
    void Accept(LayerVisitor* visitor) const override { visitor->VisitArtisticLayer(this); }

protected:
    ArtisticLayer() = default;
    ArtisticLayer(const ArtisticLayer& other) = default;
};

} // namespace Nuvra::Document
