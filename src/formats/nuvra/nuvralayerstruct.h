#pragma once

// The record of one layer between a document and a native file, and the header every layer block
// begins with (written by NuvraFileStruct::WriteLayerHeader, read by
// BlockFileStruct::ReadLayerHeader). A record owns its counted references, children and effects;
// it only borrows a raster layer's plane, which the layer keeps for as long as the document
// version being saved is held.

#include "base/geometry.h"
#include "base/smartptr.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/tiles/datachannel.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "document/scriptableptr.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class PixelPlane;
}

namespace Nuvra::Document {
class Adjustment;
class Layer;
class LayerEffect;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class PNuvraLayerStruct;

struct NuvraLayerStruct
{
    using BlendIf = std::array<std::uint8_t, 4>; // dark low, dark high, light low, light high

    unsigned id = 0; // 0: the document's root group
    QString name;
    unsigned tag = 0; // the block tag of the layer kind, set by whoever makes the record
    unsigned state = 1;
    unsigned locks = 0;
    PointT<int> offset;
    PointT<int> maskOffset;
    DataStorage::ChannelSet blendChannels;
    int mode = 2; // Normal; Pass Through (1) for groups
    float opacity = 1.0f;
    BlendIf blendIfThis { 0, 0, 255, 255 };
    BlendIf blendIfUnder { 0, 0, 255, 255 };
    const DataStorage::PixelPlane* plane = nullptr; // borrowed from the layer
    SmartPtr<ArtisticLayerData> artisticData;
    SmartPtr<TextLayerData> textData;
    SmartPtr<ShapesLayerData> shapesData;
    shared_ptr<Adjustment> adjustment;
    bool active = false;
    SmartPtr<DataStorage::DataChannel> mask;
    std::vector<PNuvraLayerStruct> children;
    std::vector<shared_ptr<LayerEffect>> effects;
};

// The shared handle of a record; a default handle holds a new record with the defaults.
class PNuvraLayerStruct : public std::shared_ptr<NuvraLayerStruct>
{
public:
    PNuvraLayerStruct()
        : std::shared_ptr<NuvraLayerStruct>(std::make_shared<NuvraLayerStruct>())
    {
    }
};

// Bytes of the common header of a layer whose name has `units` UTF-16 code units.
constexpr long long LayerHeaderSize(long long units)
{
    return 2 * units + 51;
}

// Copies the record's common fields onto a newly made layer: name, state, locks, offsets, blend
// channels, a new combiner of the mode and opacity, and a Blend If condition only when the eight
// levels are not the full ranges. The id and the active flag are the readers' business.
void ApplyLayerHeader(Layer& layer, const PNuvraLayerStruct& record);

} // namespace Nuvra::Document::FileFormat
