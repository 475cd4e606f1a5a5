// What every layer reader shares (mask, effects, insertion) and the choice of a typed kind's
// header, sub-blocks and reader by tag.

#include "formats/nuvra/nuvratypedlayers.h"

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/fileformaterror.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/documentdata.h"
#include "document/effects/layereffect.h"
#include "document/layers/layer.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Nuvra::Document::FileFormat {

namespace Tags = NuvraLayerTags;

// Never returns, so a reader may call it in the middle of a check and rely on the values being
// good afterwards.
void ThrowDamagedFile()
{
    throw FileFormatError::translated(NuvraFormat::DamagedFileText);
}

// Guards allocations and loops against counts the data cannot back. Dividing avoids the overflow
// that count * bytes could have: with 100 bytes left and 16 per item, 6 pass and 7 throw. The
// argument bytes must not be zero.
void NeedItems(BlockFileStruct& view, unsigned long long count, unsigned long long bytes)
{
    if (count > static_cast<unsigned long long>(view.Remaining()) / bytes)
        throw FileFormatError::translated(NuvraFormat::ReadBeyondText);
}

// Header, table entries and the fixed 8 bytes must fill the block exactly. With base 100 and
// entries of 40 and 60 bytes the sum is 100 + 8 + (8 + 40) + (8 + 60) = 224, and any other size is
// refused.
void CheckLayerBlockSize(BlockFileStruct& view, const BlockFileStruct::Table& table, long long base)
{
    unsigned long long used = static_cast<unsigned long long>(base) + 8;
    for (const BlockFileStruct::TableElement& e : table) {
        const unsigned long long length = static_cast<unsigned long long>(e.length);
        // An entry costs 8 bytes beside its data, or 12 when its length does not fit in 32 bits.
        used += (length >> 32 ? 12 : 8);
        // No entry may be longer than the whole block, and the second test catches a sum that
        // wraps around and could otherwise match the size by chance.
        if (length > static_cast<unsigned long long>(view.Size()) || used + length < used)
            ThrowDamagedFile();
        used += length;
    }
    if (used != static_cast<unsigned long long>(view.Size()))
        ThrowDamagedFile();
}

// Returns whether the layer got a mask. The old entry is looked up only if acceptOld is set and no
// current one exists, and the entry found decides which channel reader runs.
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
    // The thumbnail is an extra: if it cannot be made, the mask stays and the result is still
    // true.
    if (DataStorage::ThumbnailToQImage(thumbnail, mask.get(), QColor(Qt::white), 256))
        layer.UpdateThumbnail(thumbnail, true, QString());
    return true;
}

// All effects are read into a local list first, so a read that throws adds none of them to the
// layer.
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

// Runs the common start of a typed layer. The order matters: the table is read, the view goes back
// to 0 for the header, and the position right after the header is the base that entries are
// located from.
TypedLayerStart StartTypedLayer(BlockFileStruct& view, PNuvraLayerStruct (*readHeader)(BlockFileStruct&), Layer& layer)
{
    TypedLayerStart start;
    start.table = view.ReadTable();
    view.Seek(0);
    start.record = readHeader(view);
    ApplyLayerHeader(layer, start.record);
    start.base = view.Position();
    // Needs the base, so it can only follow the header. The layer has its header values by then,
    // but the callers have not inserted it yet.
    CheckLayerBlockSize(view, start.table, start.base);
    return start;
}

DataStorage::PixelPlane EmptyRasterOf(const DocumentData& document)
{
    return DataStorage::PixelPlane(
        document.GetChannelSet(), document.GetChannelType(), SizeT<int>(0, 0), document.GetProfile());
}

// An id of 0 counts as not inserted and is never listed as active.
unsigned InsertReadLayer(
    DocumentData& document, ActiveLayers& active, shared_ptr<Layer> layer, unsigned parentId, bool makeActive)
{
    const unsigned id = document.internalAddLayer(layer, parentId, 0, eInsertBefore);
    if (makeActive && id)
        active.ids.push_back(id);
    return id;
}

// Chooses by tag, and a tag without a case gets the common header alone. The choice must agree
// with ReadTypedLayer, whose readers expect the matching header.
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

// Chooses by the data present in the record, not by its tag. The blocks are written first, and the
// sink then hears of each entry in the order written, when its length is known.
void WriteTypedLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, const SubBlockSink& add)
{
    // Each kind's writer enters only what must stand in the table (the adjustment's entry and the
    // artistic marker even when empty).
    TagEntries entries;
    if (record->artisticData)
        WriteArtisticLayerBlocks(file, record, entries);
    if (record->textData)
        WriteTextLayerBlocks(file, record, entries);
    if (record->shapesData)
        WriteShapesLayerBlocks(file, record, entries);
    if (record->adjustment)
        WriteAdjustLayerBlocks(file, record, entries);
    for (const auto& [tag, length] : entries)
        add(tag, length, true);
}

long long WriteLayerEffectsBlock(NuvraFileStruct& file, const std::vector<shared_ptr<LayerEffect>>& effects)
{
    return WriteLayerEffects(file, effects);
}

std::vector<shared_ptr<LayerEffect>> ReadLayerEffectsBlock(BlockFileStruct& view)
{
    LayerEffects effects;
    ReadLayerEffects(view, effects);
    return effects;
}

// A tag without a case is passed over: nothing is read, no layer is inserted and nothing is
// thrown.
void ReadTypedLayer(BlockFileStruct& view, unsigned tag, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress)
{
    switch (tag) {
    case Tags::TextLayer:
        ReadTextLayer(view, dump, document, active, parentId, progress);
        break;
    case Tags::ShapesLayer:
        ReadShapesLayer(view, dump, document, active, parentId, progress);
        break;
    case Tags::ArtisticLayer:
        ReadArtisticLayer(view, dump, document, active, parentId, progress);
        break;
    case Tags::AdjustLayer:
        ReadAdjustLayer(view, dump, document, active, parentId, progress);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document::FileFormat
