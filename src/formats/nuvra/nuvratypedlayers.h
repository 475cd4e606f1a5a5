#pragma once

// Where the layer tree hands over to the records of the typed layer kinds (text, shapes,
// artistic, adjustment) and of layer effects.

#include "formats/nuvra/nuvralayerstruct.h"

#include "document/scriptableptr.h"

#include <functional>
#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document {
struct ActiveLayers;
class DocumentData;
class LayerEffect;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class BlockFileStruct;
class NuvraFileStruct;
class TilesDump;

// Enters a sub-block (tag, length); a length of 0 is entered only when `always` is set.
using SubBlockSink = std::function<void(unsigned tag, long long length, bool always)>;

// The header the record's tag chooses: the common one, extended for the typed kinds.
long long WriteTypedLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& layer);
// The typed kinds' sub-blocks, in their fixed order after the raster plane.
void WriteTypedLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& layer, const SubBlockSink& add);
long long WriteLayerEffectsBlock(NuvraFileStruct& file, const std::vector<shared_ptr<LayerEffect>>& effects);
std::vector<shared_ptr<LayerEffect>> ReadLayerEffectsBlock(BlockFileStruct& view);
// Reads a typed layer block into the group parentId; any other tag is passed over.
void ReadTypedLayer(BlockFileStruct& view, unsigned tag, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress);

} // namespace Nuvra::Document::FileFormat
