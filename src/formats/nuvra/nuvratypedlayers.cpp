// What every layer reader shares (mask, effects, insertion) and the choice of a typed kind's
// header, sub-blocks and reader by tag.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/fileformaterror.h"

#include "datastorage/qimage/qimagebridge.h"
#include "document/documentdata.h"
#include "document/effects/layereffect.h"
#include "document/layers/layer.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Nuvra::Document::FileFormat {

namespace Tags = NuvraLayerTags;

void ThrowDamagedFile()
{
    throw FileFormatError::translated(NuvraFormat::DamagedFileText);
}

void NeedItems(BlockFileStruct& view, unsigned long long count, unsigned long long bytes)
{
    if (count > static_cast<unsigned long long>(view.Remaining()) / bytes)
        throw FileFormatError::translated(NuvraFormat::ReadBeyondText);
}

bool ReadLayerMask(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base, TilesDump& dump,
    Layer& layer, bool acceptOld, DataStorage::ProgressData* progress)
{
    const BlockFileStruct::TableElement* element = BlockFileStruct::FindFirst(table, Tags::Mask);
    const bool old = !element && acceptOld;
    if (old)
        element = BlockFileStruct::FindFirst(table, Tags::MaskOld);
    if (!element)
        return false;
    BlockFileStruct record(view, base, *element);
    SmartPtr<DataStorage::DataChannel> mask(new DataStorage::DataChannel);
    if (old)
        record.ReadDataChannelOld(dump, *mask, progress);
    else
        record.ReadDataChannel(dump, *mask, progress);
    layer.SetMask(Layer::MaskHolder(mask));
    QImage thumbnail;
    if (DataStorage::ThumbnailToQImage(thumbnail, mask.get(), QColor(Qt::white), 256))
        layer.UpdateThumbnail(thumbnail, true, QString());
    return true;
}

void ReadLayerEffectsEntry(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base, Layer& layer)
{
    const BlockFileStruct::TableElement* element = BlockFileStruct::FindFirst(table, Tags::LayerEffects);
    if (!element)
        return;
    BlockFileStruct record(view, base, *element);
    LayerEffects effects;
    ReadLayerEffects(record, effects);
    for (const shared_ptr<LayerEffect>& effect : effects)
        layer.AddEffect(effect, -1);
}

unsigned InsertReadLayer(
    DocumentData& document, ActiveLayers& active, shared_ptr<Layer> layer, unsigned parentId, bool makeActive)
{
    const unsigned id = document.internalAddLayer(layer, parentId, 0, eInsertBefore);
    if (makeActive && id)
        active.ids.push_back(id);
    return id;
}

long long WriteTypedLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record)
{
    switch (record->tag) {
    case Tags::TextLayer:
        return WriteTextLayerHeader(file, record);
    case Tags::ShapesLayer:
        return WriteShapesLayerHeader(file, record);
    case Tags::ArtisticLayer:
        return WriteArtisticLayerHeader(file, record);
    case Tags::AdjustLayer:
        return WriteAdjustLayerHeader(file, record);
    default:
        return file.WriteLayerHeader(record);
    }
}

long long WriteTypedLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries)
{
    long long bytes = 0;
    if (record->artisticData)
        bytes += WriteArtisticLayerBlocks(file, record, entries);
    if (record->textData)
        bytes += WriteTextLayerBlocks(file, record, entries);
    if (record->shapesData)
        bytes += WriteShapesLayerBlocks(file, record, entries);
    if (record->adjustment)
        bytes += WriteAdjustLayerBlocks(file, record, entries);
    return bytes;
}

bool ReadTypedLayer(BlockFileStruct& view, unsigned tag, TilesDump& dump, DocumentData& document,
    ActiveLayers& active, unsigned parentId, DataStorage::ProgressData* progress)
{
    switch (tag) {
    case Tags::TextLayer:
        ReadTextLayer(view, dump, document, active, parentId, progress);
        return true;
    case Tags::ShapesLayer:
        ReadShapesLayer(view, dump, document, active, parentId, progress);
        return true;
    case Tags::ArtisticLayer:
        ReadArtisticLayer(view, dump, document, active, parentId, progress);
        return true;
    case Tags::AdjustLayer:
        ReadAdjustLayer(view, dump, document, active, parentId, progress);
        return true;
    default:
        return false;
    }
}

} // namespace Nuvra::Document::FileFormat
