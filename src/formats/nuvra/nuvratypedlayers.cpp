#include "formats/nuvra/nuvratypedlayers.h"

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

namespace Nuvra::Document::FileFormat {

long long WriteTypedLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& layer)
{
    return file.WriteLayerHeader(layer);
}

void WriteTypedLayerBlocks(NuvraFileStruct&, const PNuvraLayerStruct&, const SubBlockSink&)
{
}

long long WriteLayerEffectsBlock(NuvraFileStruct&, const std::vector<shared_ptr<LayerEffect>>&)
{
    return 0;
}

std::vector<shared_ptr<LayerEffect>> ReadLayerEffectsBlock(BlockFileStruct&)
{
    return {};
}

void ReadTypedLayer(BlockFileStruct&, unsigned, TilesDump&, DocumentData&, ActiveLayers&, unsigned,
    DataStorage::ProgressData*)
{
}

} // namespace Nuvra::Document::FileFormat
