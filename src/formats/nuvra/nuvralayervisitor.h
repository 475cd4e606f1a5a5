#pragma once

// Turns a document version's layer tree into the record tree the native writer stores. Children
// are visited from the last of a group's list to the first, which is the order the blocks are
// written in: the readers insert every layer at the front of its parent, so the list comes back
// as it was.

#include "document/activelayers.h"
#include "document/layers/layervisitor.h"
#include "formats/nuvra/nuvralayerstruct.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

class NuvraLayerVisitor : public LayerVisitor
{
public:
    explicit NuvraLayerVisitor(const ActiveLayers& active);
    ~NuvraLayerVisitor() override;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

    // The fields every kind shares.
    void VisitLayer(const PNuvraLayerStruct& record, const Layer& layer);

    // The root group's record once visited.
    PNuvraLayerStruct root;

private:
    PNuvraLayerStruct begin(unsigned tag, const Layer& layer);
    void append(const PNuvraLayerStruct& record);

    const ActiveLayers& m_active;
    std::vector<std::vector<PNuvraLayerStruct>*> m_open;
};

} // namespace Nuvra::Document::FileFormat
