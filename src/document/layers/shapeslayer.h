#pragma once

#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

// The shapes layer as the layer tree knows it: its type codes and its visit. Its content, geometry
// and copies come with the kind itself.
class ShapesLayer : public Layer
{
    Q_OBJECT

public:
    eLayerType LayerType() const override { return eShapesLayer; }
    unsigned LayerTypeFlags() const override { return 0x06; }
    void Accept(LayerVisitor* visitor) const override { visitor->VisitShapesLayer(this); }

protected:
    ShapesLayer() = default;
    ShapesLayer(const ShapesLayer& other) = default;
};

} // namespace Nuvra::Document
