#pragma once

// Turns the layer tree of one document version into PSD layer records, bottom-most first, with the
// record numbers of the active layers. Every record owns copies of the pixels it will write
// (copy-on-write tiles), so the document may change after the walk without touching the save.

#include "base/geometry.h"
#include "base/smartptr.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/plane/channelset.h"
#include "document/activelayers.h"
#include "document/layers/layervisitor.h"
#include "formats/psd/psdlayerstruct.h"

#include <set>
#include <vector>

namespace Nuvra::DataStorage {
class PixelPlane;
}

namespace Nuvra::Document::FileFormat {

class PsdLayerVisitor : public LayerVisitor
{
public:
    // `channels` loses Alpha and Mask; `active` must outlive the visitor.
    PsdLayerVisitor(DataStorage::ChannelSet channels, const RectT<int>& documentRect, const ActiveLayers& active,
        DataStorage::ChannelType channelType, const SmartPtr<CMM::cProfile>& profile, bool textAsType,
        bool shapesAsShapes);
    ~PsdLayerVisitor() override;

    void EnterLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void VisitAdjustLayer(const AdjustLayer* layer) override;
    void VisitRasterLayer(const RasterLayer* layer) override;
    void VisitArtisticLayer(const ArtisticLayer* layer) override;
    void VisitShapesLayer(const ShapesLayer* layer) override;
    void VisitTextLayer(const TextLayer* layer) override;

    // The fields every record of a document layer shares: number, name, rectangle, offset, the
    // active set, blend mode, opacity, locks, state, flags and the mask channel.
    void VisitLayer(PSDLayerStruct& record, const Layer* layer);

    unsigned nextRecordNumber = 1;
    DataStorage::ChannelSet documentChannels;
    RectT<int> documentRect;
    const ActiveLayers& activeLayers;
    DataStorage::ChannelType channelType;
    SmartPtr<CMM::cProfile> profile;
    bool textAsType;
    bool shapesAsShapes;
    std::vector<PSDLayerStruct> records;
    std::set<unsigned> activeRecords;
    // Adjustment layers left out: only Invert has a record here.
    unsigned droppedAdjustments = 0;

private:
    using LayerVisitor::VisitLayer;
    // The empty channel entries of a group record: transparency, then every document channel.
    void addEmptyChannels(PSDLayerStruct& record) const;
    // The document channels the layer does not blend into, by their record numbers.
    void restrictChannels(PSDLayerStruct& record, const Layer* layer) const;
    // The pixels of a raster-like record: Blend If, the background rule, the transparency and colour
    // channels over the layer's opacity bounds, and the channels it does not blend into.
    void addPixels(PSDLayerStruct& record, const Layer* layer, const DataStorage::PixelPlane& plane) const;
    // A layer without pixels as other writers store a transparent layer: an empty rectangle whose
    // channels hold no data, of which a reader makes the same empty layer.
    void addNoPixels(PSDLayerStruct& record, const Layer* layer) const;
    // A generated layer's record (artistic, shapes, text), empty when it has no pixels.
    void visitGenerated(PSDLayerStruct& record, const Layer* layer);
};

} // namespace Nuvra::Document::FileFormat
