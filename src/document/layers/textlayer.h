#pragma once

#include "document/layers/layer.h"
#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

// The text layer as the layer tree knows it: its type codes and its visit. Its content, geometry
// and copies come with the kind itself.
class TextLayer : public Layer
{
    Q_OBJECT

public:
    eLayerType LayerType() const override { return eTextLayer; }
    unsigned LayerTypeFlags() const override { return 0x06; }
    void Accept(LayerVisitor* visitor) const override { visitor->VisitTextLayer(this); }

protected:
    TextLayer() = default;
    TextLayer(const TextLayer& other) = default;
};

} // namespace Nuvra::Document
