/*
 * Turns the parsed layer records of a PSD file into layers of the document, and reads the vector
 * mask, fill and stroke blocks that such records carry. The block readers run first, while a
 * record is being parsed, and leave paths, fill descriptors and an origin in it. The build then
 * walks the finished records in file order, keeps a stack of open groups, and tries text, shapes
 * and adjustment layers before it falls back to pixels. The layer kinds share the same helpers for
 * state, mask, blend channels and combiner, and the blend channels have to be settled by the mask
 * step before the combiner step takes them.
 */
#include "formats/psd/psdfilestruct.h"

#include "datastorage/qimage/qimagebridge.h"
#include "datastorage/transform/affinetransform.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/textlayer.h"
#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdtypetool.h"

#include <QtCore/QCoreApplication>

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr const char* DamagedText = "Damaged file!";
// Four bounds for this layer, then four for the layers beneath; these values restrict nothing, so
// a record that holds them gets no combiner filter.
constexpr unsigned char DefaultGrayRanges[8] = { 0, 0, 255, 255, 0, 0, 255, 255 };

// Name, state and locks; every kind but groups also takes the record's offset. The bounds are
// left to be computed, as a layer read from the native format has them: the same document then
// writes the same bytes whichever format it was read from.
void setCommon(Layer& layer, const PSDLayerStruct& record, unsigned extraState, bool offset)
{
    layer.SetName(record.name);
    const unsigned bounds = eBoundsDirty | eMaskBoundsDirty;
    // The record's own bits come from its flags: 1 for a visible layer, 2 for an enabled mask.
    layer.SetState(LayerState::fromInt(static_cast<int>(unsigned(record.state) | extraState | bounds)));
    layer.SetLayerLocks(LayerLocks::fromInt(record.locks));
    // Text and shapes layers pass false here as well: each sets an offset computed from its own
    // content afterwards.
    if (offset && record.offset)
        layer.SetOffset(PointT<int>(record.offset->x(), record.offset->y()));
}

const ChannelStruct* findChannel(const PSDLayerStruct& record, Channel code)
{
    // The first entry wins when a code occurs twice. The pointer returned points into
    // record.channels, so it holds as long as that vector is left alone; null means the record has
    // no such channel.
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel == code)
            return &entry;
    return nullptr;
}

// The combiner from the record's mode and opacity and, for all but groups, its Blend If ranges.
void setCombining(Layer& layer, const PSDLayerStruct& record, ChannelSet blend, bool blendIf)
{
    // Restricted channels are stored as 32-bit values, so the signed id is widened through int
    // before the lookup: -1 becomes 0xFFFFFFFF. The mask is passed over because maskAndChannels
    // has already decided whether it takes part.
    for (const ChannelStruct& entry : record.channels)
        if (entry.channel != ChMask
            && record.restrictedChannels.count(static_cast<unsigned>(static_cast<int>(entry.id))))
            blend.removeChannel(entry.channel);
    layer.SetBlendChannels(blend);
    shared_ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner.ExclusiveData()->SetMode(static_cast<LayerCombiner::eMode>(record.blendMode));
    combiner.ExclusiveData()->SetOpacityCoeff(record.opacity);
    layer.SetCombiner(combiner);
    // Groups pass false for blendIf, and for them the ranges are dropped.
    if (!blendIf || std::equal(record.grayRanges.begin(), record.grayRanges.end(), DefaultGrayRanges))
        return;
    LayerCombinerFilterHolder filter(new LayerCombinerFilter);
    const auto& r = record.grayRanges;
    // The record reader has clamped each half into ascending order, so the four values can be
    // passed on as they stand.
    filter.exclusiveData()->SetThisLayer({ r[0], r[1], r[2], r[3] });
    filter.exclusiveData()->SetUnderLayer({ r[4], r[5], r[6], r[7] });
    layer.SetCombinerFilter(filter);
}

// A mask of 0 over the document: what a vector mask without paths that hides all does.
void hideAll(Layer& layer, const DocumentData& document)
{
    // fillRect takes the value by address and reads it in the channel's type, so this must stay
    // one byte wide to match TypeU8.
    const unsigned char hidden = 0;
    SharedPtr<DataChannel> mask(new DataChannel(document.GetSize(), TypeU8));
    mask.exclusiveData()->fillRect(mask->rect(), &hidden);
    layer.SetMask(mask);
    layer.SetMaskOffset(PointT<int>(0, 0));
    QImage thumbnail;
    // An empty document still gets its mask, but there is nothing to make a thumbnail from. The
    // true argument goes with mask thumbnails; the raster path passes false for pixels.
    if (!document.GetSize().isEmpty() && ThumbnailToQImage(thumbnail, mask.data(), QColor(Qt::white), 256))
        layer.UpdateThumbnail(thumbnail, true, QString());
}

// The mask, when the record has one, and the blend channels it leaves. A record without a mask
// of its own whose vector mask hides all gets a mask that does.
ChannelSet maskAndChannels(
    Layer& layer, const DocumentData& document, const PSDLayerStruct& record, const ChannelStruct* mask)
{
    ChannelSet blend = document.GetChannelSet();
    // The mask channel is taken out first and put back only where a mask is to have effect.
    blend.removeChannel(ChMask);
    if (mask) {
        PsdFileStruct::ReadMask(layer, document, *mask, record);
        // Flag 0x02 leaves the mask attached to the layer but keeps it out of blending, so the
        // mask data are not lost.
        if (!(record.maskFlags & 0x02))
            blend.addChannel(ChMask);
    } else if (record.vectorMaskHidesAll) {
        hideAll(layer, document);
        blend.addChannel(ChMask);
    }
    return blend;
}

} // namespace

void PsdFileStruct::mapThroughPalette(const DataChannel& indices, PixelPlane& pixels) const
{
    // The sizes are checked before any lookup because the subscripts below are not bounds-checked.
    if (indices.channelType() != TypeU8 || pixels.commonType() != TypeU8 || paletteRed.size() != PaletteColours
        || paletteGreen.size() != PaletteColours || paletteBlue.size() != PaletteColours)
        throw FileFormatError::translated(DamagedText);
    const SizeT<int> size = indices.size();
    // Rows are packed without gaps, so the stride in getData and setData is the width. The target
    // plane must have the size of the index channel, which the caller checks beforehand.
    std::vector<unsigned char> index(size_t(size.width) * size_t(size.height));
    getData(indices, indices.rect(), index.data(), unsigned(size.width));
    std::vector<unsigned char> colour(index.size());
    const std::pair<Channel, const std::vector<unsigned char>*> palette[]
        = { { ChRed, &paletteRed }, { ChGreen, &paletteGreen }, { ChBlue, &paletteBlue } };
    for (const auto& [code, entries] : palette) {
        // An index of 7 takes entry 7 of the red, green and blue tables in turn; the one scratch
        // buffer is overwritten for each colour.
        for (size_t i = 0; i < index.size(); ++i)
            colour[i] = (*entries)[index[i]];
        DataChannel* target = pixels.channelWriteOnly(code);
        setData(*target, target->rect(), colour.data(), unsigned(size.width));
    }
}

void PsdFileStruct::addLayer(DocumentData& document, shared_ptr<Layer>& holder, const PSDLayerStruct& record,
    ActiveLayers& active, unsigned parent)
{
    // Position 0 is the same for every layer, so the order of the calls decides the order among
    // siblings: records have to be added in file order.
    const unsigned id = document.internalAddLayer(holder, parent, 0, eInsertBefore);
    // Without a list of selected ids, layerId is the record's index and is compared with the
    // target index. With a list, it is the id from the record's own block, looked up in the list.
    // The ids gathered in active are the document's, not the file's.
    const bool selected = selectedLayerIds.empty() ? record.layerId == unsigned(int(targetLayerIndex))
                                                   : selectedLayerIds.count(record.layerId) != 0;
    if (selected)
        active.ids.push_back(id);
}

void PsdFileStruct::BuildLayers(DocumentData& document, ActiveLayers& active)
{
    // The open groups' ids, innermost last; the root is 0.
    std::vector<unsigned> open;
    // A group's divider (type 3) comes before its members, and the record with its name and
    // settings (type 1 or 2) after them. For the sequence 3, A, B, 1 the first record adds an
    // empty group g, A and B are added with parent g, and the last fills in g and closes it; the
    // next record has parent 0 again.
    for (const PSDLayerStruct& record : layers) {
        const unsigned parent = open.empty() ? 0 : open.back();
        if (record.sectionType == 3) {
            // Nesting depth comes from the file, so it is capped before another group is opened.
            if (open.size() >= size_t(MaxGroupDepth))
                throw FileFormatError::translated(DamagedText);
            shared_ptr<Layer> group(new LayerGroup);
            open.push_back(document.internalAddLayer(group, parent, 0, eInsertBefore));
            continue;
        }
        if (record.sectionType == 1 || record.sectionType == 2) {
            // A closing record with no group open has nothing to fill in and counts as damage.
            if (open.empty())
                throw FileFormatError::translated(DamagedText);
            // The group is looked up again by its id. The cast below holds because ids enter the
            // stack only where a LayerGroup has just been added; another kind of layer pushed
            // there would break it.
            shared_ptr<Layer>& slot = document.rwRoot().ExclusiveData()->rwGetChild(open.back());
            open.pop_back();
            GetLayerGroup(document, record, active, static_cast<LayerGroup*>(slot.ExclusiveData()));
            continue;
        }
        // The first reader that accepts a record wins. Each returns false before it has added
        // anything to the document, which is what lets the next one try; a new reader must keep to
        // that. The raster reader refuses nothing and so has to come last.
        if (readTextLayers && GetTextLayer(document, record, active, parent))
            continue;
        if (readShapeLayers && GetShapesLayer(document, record, active, parent))
            continue;
        if (GetAdjustmentLayer(document, record, active, parent))
            continue;
        GetRasterLayer(document, record, active, parent);
    }
}

void PsdFileStruct::GetLayerGroup(
    DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, LayerGroup* group)
{
    // The group is already in the document since its divider was met, so it is filled in place and
    // not added again. That is why the selection test of addLayer is repeated below with the
    // group's existing id.
    setCommon(*group, record, 0, false);
    const ChannelSet blend = maskAndChannels(*group, document, record, findChannel(record, ChMask));
    setCombining(*group, record, blend, false);
    const bool selected = selectedLayerIds.empty() ? record.layerId == unsigned(int(targetLayerIndex))
                                                   : selectedLayerIds.count(record.layerId) != 0;
    if (selected)
        active.ids.push_back(group->Id());
}

void PsdFileStruct::GetRasterLayer(
    DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent)
{
    const ChannelSet planeChannels = ChannelSet::standardChannels(colorSpace, true);
    // The record reader has bounded the coordinates and refused inverted rectangles, so these
    // differences neither overflow nor turn negative.
    const SizeT<int> size(record.rect.right - record.rect.left, record.rect.bottom - record.rect.top);
    SharedPtr<PixelPlane> plane(new PixelPlane(planeChannels, channelType, size));
    PixelPlane& pixels = *plane.exclusiveData();
    if (!size.isEmpty()) {
        const unsigned char opaque8 = 255;
        const unsigned short opaque16 = 65535;
        const float opaqueFloat = 1.0F;
        // Full opacity in the depth of the plane: 255, 65535 or 1.0.
        const void* opaque = channelType == TypeU8 ? static_cast<const void*>(&opaque8)
            : channelType == TypeU16               ? static_cast<const void*>(&opaque16)
                                                   : static_cast<const void*>(&opaqueFloat);
        // A record may have no alpha channel, as a background has none, and its pixels must then
        // be opaque. Where there is one, the copy further down replaces this fill.
        DataChannel* alpha = pixels.channelWriteOnly(ChAlpha);
        alpha->fillRect(alpha->rect(), opaque);
    }

    shared_ptr<RasterLayer> holder(new RasterLayer);
    RasterLayer& layer = *holder.ExclusiveData();
    setCommon(layer, record, 0, true);
    const ChannelSet blend = maskAndChannels(layer, document, record, findChannel(record, ChMask));
    const bool indexed = colorMode == IndexedMode;
    for (const ChannelStruct& entry : record.channels) {
        // The mask has been dealt with above. A channel without data, unknown to the plane or of
        // another size is passed over without failing the load.
        if (entry.channel == ChMask || !entry.data || !pixels.hasChannel(entry.channel) || entry.data->size() != size)
            continue;
        // An indexed record's one colour channel holds indices; others there are not colours.
        if (indexed && entry.channel != ChAlpha) {
            if (entry.id == 0)
                mapThroughPalette(*entry.data, pixels);
            continue;
        }
        DataChannel* target = pixels.channelWriteOnly(entry.channel);
        target->copy(*entry.data, entry.data->rect(), PointT<int>(0, 0));
    }
    CheckMonotone(pixels);
    layer.SetPlane(plane);

    if (!size.isEmpty()) {
        // The thumbnail shows the layer in its place on the canvas, so the pixels are first copied
        // into a plane of the document's size.
        PixelPlane view(planeChannels, channelType, document.GetSize(), document.GetProfile());
        for (const Channel code : planeChannels) {
            // The visible part, in the layer's own coordinates. With a document 100 wide, a layer
            // 50 wide at left -20 gives columns 20 to 50, copied to x 0; at left 80 it gives 0 to
            // 20, copied to x 80.
            const RectT<int> from(std::max(0, -record.rect.left), std::max(0, -record.rect.top),
                std::min(size.width, document.GetSize().width - record.rect.left),
                std::min(size.height, document.GetSize().height - record.rect.top));
            // A layer wholly outside the document gives an inverted rectangle (left 120 makes the
            // right edge -20), and nothing is copied.
            if (from.right > from.left && from.bottom > from.top)
                view.channelWriteOnly(code)->copy(*pixels.channelReadOnly(code), from,
                    PointT<int>(std::max(0, record.rect.left), std::max(0, record.rect.top)));
        }
        QImage thumbnail;
        if (ThumbnailToQImage(thumbnail, view, 256))
            layer.UpdateThumbnail(thumbnail, false, QString());
    }
    setCombining(layer, record, blend, true);
    // addLayer takes a non-const reference to a shared_ptr<Layer>, to which a pointer to the
    // derived type cannot bind, hence the second pointer. The other readers do the same.
    shared_ptr<Layer> added(holder);
    addLayer(document, added, record, active, parent);
}

void PsdFileStruct::ReadMask(
    Layer& layer, const DocumentData& document, const ChannelStruct& channel, const PSDLayerStruct& record)
{
    // Mask data with an empty rectangle of their own cover the layer's rectangle. ReadLayerData
    // sizes the channel by the same test, so the two must change together.
    const PsdRect rect = channel.length >= 3 && record.maskRect.isEmpty() ? record.rect : record.maskRect;
    const SizeT<int> documentSize = document.GetSize();
    // The union of the document and the mask's rectangle, so that neither loses a part: a mask
    // that starts left of the document still covers the document's right edge.
    const PointT<int> offset(std::min(rect.left, 0), std::min(rect.top, 0));
    // With a document 100 wide, a mask from -20 to 50 gives offset -20 and a span of 120; one from
    // 30 to 150 gives offset 0 and a span of 150. The sums are done in 64 bits and checked before
    // anything is allocated.
    const long long spanX = std::max<long long>(documentSize.width, rect.right) - offset.x;
    const long long spanY = std::max<long long>(documentSize.height, rect.bottom) - offset.y;
    if (spanX > DataChannel::MaxSide || spanY > DataChannel::MaxSide
        || static_cast<unsigned long long>(spanX) * static_cast<unsigned long long>(spanY) > MaxAllLayerPixels)
        throw FileFormatError::translated("Image is too large!");
    const int width = int(spanX);
    const int height = int(spanY);
    // The flag "invert when blending" (0x04) is obsolete and inverts nothing: the mask is as stored.
    const unsigned char background = record.maskColor;
    SharedPtr<DataChannel> mask(new DataChannel(SizeT<int>(width, height), TypeU8));
    DataChannel& m = *mask.exclusiveData();
    m.fillRect(m.rect(), &background);
    // Masks of deeper files are stored at the file's depth; ours are 8-bit.
    SharedPtr<DataChannel> data = channel.data;
    if (data && data->channelType() != TypeU8)
        data = SharedPtr<DataChannel>(new DataChannel(*data, TypeU8));
    // The target is the rectangle's corner less the offset, which comes to max(left, 0): a mask at
    // -20 starts at column 0 of the enlarged channel, one at 30 at column 30.
    if (data && !data->size().isEmpty())
        m.copy(*data, data->rect(), PointT<int>(std::max(rect.left, 0), std::max(rect.top, 0)));
    layer.SetMask(mask);
    layer.SetMaskOffset(offset);

    if (documentSize.isEmpty())
        return;
    DataChannel view(documentSize, TypeU8);
    // The document's own area in mask coordinates: with offset -20 and width 100, columns 20 to
    // 120.
    view.copy(m, RectT<int>(-offset.x, -offset.y, documentSize.width - offset.x, documentSize.height - offset.y),
        PointT<int>(0, 0));
    QImage thumbnail;
    if (ThumbnailToQImage(thumbnail, &view, QColor(Qt::white), 256))
        layer.UpdateThumbnail(thumbnail, true, QString());
}

bool PsdFileStruct::GetAdjustmentLayer(
    DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent)
{
    // Inversion needs no parameters, so the key alone is enough. Records with any other adjustment
    // key are turned down here and go on to the raster reader.
    if (record.adjustmentKey != FourCC("nvrt"))
        return false;
    shared_ptr<AdjustLayer> holder(new AdjustLayer);
    AdjustLayer& layer = *holder.ExclusiveData();
    layer.SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Invert));
    setCommon(layer, record, eBoundsDirty | eMaskBoundsEmpty, true);
    const ChannelSet blend = maskAndChannels(layer, document, record, findChannel(record, ChMask));
    setCombining(layer, record, blend, true);
    shared_ptr<Layer> added(holder);
    addLayer(document, added, record, active, parent);
    return true;
}

bool PsdFileStruct::GetTextLayer(
    DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent)
{
    // Where the record has no offset, the corner of its rectangle stands in as the position for
    // the conversion.
    const PointT<int> position = record.offset ? PointT<int>(record.offset->x(), record.offset->y())
                                               : PointT<int>(record.rect.left, record.rect.top);
    TextFromType made = TextLayerDataFromType(record.textData, PointT<double>(resolutionX, resolutionY), position);
    // Type data that yield no text leave the record to the readers after this one, so it can still
    // come in as pixels.
    if (!made.holder)
        return false;
    shared_ptr<TextLayer> holder(new TextLayer);
    TextLayer& layer = *holder.ExclusiveData();
    setCommon(layer, record, 0, false);
    const ChannelSet blend = maskAndChannels(layer, document, record, findChannel(record, ChMask));
    setCombining(layer, record, blend, true);
    // The offset comes from the converted text, not from the record's rectangle, which is why
    // setCommon was told to leave it alone.
    layer.SetOffset(made.offset);

    TextLayerData& data = *made.holder.exclusiveData();
    // The raster starts empty in the document's channels and depth, and is then drawn for the
    // document's size.
    data.raster
        = PixelPlane(document.GetChannelSet(), document.GetChannelType(), SizeT<int>(0, 0), document.GetProfile());
    QAbstractTextDocumentLayout::PaintContext context;
    // A position of -1 keeps a text cursor out of the picture.
    context.cursorPosition = -1;
    // Drawing comes before the hand-over below, while the text document still belongs to this
    // thread.
    data.UpdateRasterPlane(tRegion<int>(), document.GetSize(), context, nullptr);
    // The document was made on the reader's thread, which ends: it goes to the thread that will
    // own the layer.
    if (QCoreApplication* app = QCoreApplication::instance())
        data.HandOver(app->thread());
    layer.SetDataHolder(made.holder);
    shared_ptr<Layer> added(holder);
    addLayer(document, added, record, active, parent);
    return true;
}

bool PsdFileStruct::GetShapesLayer(
    DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent)
{
    // The record reader drops the shapes of a record without paths, so the second test also turns
    // away shape records that have nothing to draw.
    if ((record.nameSource != FourCC("cont") && record.nameSource != FourCC("shap")) || !record.shapes)
        return false;
    shared_ptr<ShapesLayer> holder(new ShapesLayer);
    ShapesLayer& layer = *holder.ExclusiveData();
    setCommon(layer, record, 0, false);
    // The paths are kept relative to their corner: the layer lies there.
    const QPoint origin = record.pathsOrigin.value_or(QPoint(record.rect.left, record.rect.top));
    layer.SetOffset(PointT<int>(origin.x(), origin.y()));
    // ChExtra is preferred when present. A ChMask under flag 0x08 is the vector mask rendered to
    // pixels; it is not used, as the layer draws those paths itself.
    const ChannelStruct* mask = findChannel(record, ChExtra);
    if (!mask && !(record.maskFlags & 0x08))
        mask = findChannel(record, ChMask);
    const ChannelSet blend = maskAndChannels(layer, document, record, mask);
    setCombining(layer, record, blend, true);

    ShapesLayer::DataHolderPtr data(record.shapes);
    data.exclusiveData()->raster
        = PixelPlane(document.GetChannelSet(), document.GetChannelType(), SizeT<int>(0, 0), document.GetProfile());
    // The order matters from here: the layer needs its data before its transform is asked for, and
    // the offset is updated before the raster is drawn, because drawing takes layer.Offset().
    layer.SetDataHolder(data);
    LayerBufferMgr buffers;
    const sDocXForm form = layer.GetXForm(buffers, true);
    ShapesLayerData* writable = layer.rwDataHolder().exclusiveData();
    UpdateShapeLayerOffset(writable, &layer, form, buffers);
    writable->UpdateRasterPlane(tRegion<int>(), document.GetSize(), layer.Offset(), buffers, nullptr);
    shared_ptr<Layer> added(holder);
    addLayer(document, added, record, active, parent);
    return true;
}

void PsdFileStruct::ReadVectorMask(ShapesLayerData& holder, PSDLayerStruct& record, unsigned length)
{
    // Too short for the version and flags. The position stays put; the block loop that calls this
    // seeks to the block's end itself.
    if (length < 8)
        return;
    const unsigned long long start = static_cast<unsigned long long>(Position());
    ReadLong();
    const unsigned flags = ReadLong();
    std::optional<unsigned> fillRule;
    std::vector<ShapeKnots> paths;
    unsigned long long left = length - 8;
    // Path data come in records of 26 bytes, and a shorter rest is padding: a length of 88 leaves
    // 80 after the header, which is three records and 2 bytes that the Seek below steps over.
    while (left > 25) {
        unsigned char bytes[26];
        if (ReadBuffer(bytes, 26) != 26)
            throw FileFormatError::translated(ReadErrorText);
        left -= 26;
        const auto word = [&](int at) { return unsigned(bytes[at]) << 8 | bytes[at + 1]; };
        // Signed fixed point with 24 fraction bits, as a fraction of the document's side:
        // 0x00800000 is 0.5 and 0xFF800000 is -0.5, so points may lie outside the canvas.
        const auto fixed = [&](int at) {
            const int v = static_cast<int>(unsigned(bytes[at]) << 24 | unsigned(bytes[at + 1]) << 16
                | unsigned(bytes[at + 2]) << 8 | unsigned(bytes[at + 3]));
            return double(v) / double(1 << 24);
        };
        // 0 and 3 start a closed or an open path, 1, 2, 4 and 5 are its knots, 8 holds the initial
        // fill rule. Other selectors are stepped over.
        const unsigned selector = word(0);
        if (selector == 0 || selector == 3) {
            ShapeKnots path;
            // Read as signed, since the value may be -1; anything but 2 and 3 ends up as mode 0.
            const int operation = static_cast<short>(word(4));
            path.createMode = operation == 2 ? 1 : operation == 3 ? 2 : 0;
            path.closed = selector == 0;
            paths.push_back(path);
        } else if (selector == 1 || selector == 2 || selector == 4 || selector == 5) {
            // A knot before any path start belongs to nothing and is dropped. Its bytes are
            // already counted, so the loop still moves on.
            if (paths.empty())
                continue;
            // Stored y before x for each point; kept x before y.
            paths.back().knots.push_back({ fixed(6), fixed(2), fixed(14), fixed(10), fixed(22), fixed(18) });
        } else if (selector == 8) {
            fillRule = word(2);
        }
    }
    Seek(start + length);
    // Without a path to draw, the initial fill rule is all of the mask: 0 hides everything, 1
    // reveals everything (no mask); the invert flag (0x01) turns it round, and a disabled mask
    // (0x04) does nothing.
    const bool drawn = std::any_of(paths.begin(), paths.end(), [](const ShapeKnots& p) { return !p.knots.empty(); });
    // Rule 0 hides all and rule 1 does not; with the invert flag, rule 0 gives false and rule 1
    // gives true. Without a fill rule record the field keeps its value.
    if (!drawn && fillRule && !(flags & 0x04))
        record.vectorMaskHidesAll = (*fillRule == 0) != ((flags & 0x01) != 0);
    if (paths.empty())
        return;
    // Starts at the document's far corner and can only decrease, so the origin lies no further
    // right or down than that corner.
    PointT<double> minimum(width, height);
    Shapes& shapes = *holder.shapes.exclusiveData();
    for (ShapeKnots& path : paths) {
        // CreateShape scales the knots in place, so each path may be passed to it just once. It
        // returns null for a path without knots.
        const SharedPtr<Shape_Elements> shape = CreateShape(path);
        if (!shape)
            continue;
        const RectT<double> box = shape->BoundsBox();
        minimum.x = std::min(minimum.x, box.left);
        minimum.y = std::min(minimum.y, box.top);
        shapes.shapes.push_back(shape);
    }
    if (shapes.shapes.empty())
        return;
    // The paths move so that their corner is at 0, and the corner is kept separately in whole
    // pixels for the layer's offset: a corner at 10.4 shifts the paths by 10.4 and stores 10.
    shapes.ApplyTransform(tAffineTransform<double>::translation(-minimum.x, -minimum.y));
    record.pathsOrigin = QPoint(static_cast<int>(std::round(minimum.x)), static_cast<int>(std::round(minimum.y)));
}

SharedPtr<Shape_Elements> PsdFileStruct::CreateShape(ShapeKnots& path) const
{
    if (path.knots.empty())
        return {};
    // Turns fractions into pixels: even places are x and scale by the width, odd ones are y and
    // scale by the height. For a width of 200, 0.5 becomes 100.
    for (auto& knot : path.knots)
        for (int i = 0; i < 6; i += 2) {
            knot[size_t(i)] *= width;
            knot[size_t(i) + 1] *= height;
        }
    SharedPtr<Shape_Elements> shape(new Shape_Elements);
    Shape_Elements& e = *shape.exclusiveData();
    e.SetCreateMode(static_cast<Shape_Elements::eCreateMode>(path.createMode));
    const auto point
        = [](const std::array<double, 6>& k, int at) { return PointT<double>(k[size_t(at)], k[size_t(at) + 1]); };
    // A knot holds its incoming control point at 0, the anchor at 2 and the outgoing control point
    // at 4.
    e.moveTo(path.knots.front()[2], path.knots.front()[3]);
    // Each curve leaves by the outgoing control of one knot and arrives by the incoming control of
    // the next, so four knots give three curves; a closed path adds a fourth, back to the first
    // anchor.
    for (size_t k = 1; k < path.knots.size(); ++k)
        e.cubicTo(point(path.knots[k - 1], 4), point(path.knots[k], 0), point(path.knots[k], 2));
    if (path.closed)
        e.cubicTo(point(path.knots.back(), 4), point(path.knots.front(), 0), point(path.knots.front(), 2));
    return shape;
}

PointT<double> operator*(const MatrixDynamic<double>& m, const PointT<double>& p)
{
    // Anything but a 2 by 2 matrix throws. The point is a column vector: rows (0, -1) and (1, 0)
    // take (1, 0) to (0, 1).
    if (m.rows() != 2 || m.columns() != 2)
        throw MatrixError("Matrix operator* error");
    return PointT<double>(m(0, 0) * p.x + m(0, 1) * p.y, m(1, 0) * p.x + m(1, 1) * p.y);
}

namespace {

// The descriptor after its version; the position then goes to the block's end, whatever it read.
void readBlockDescriptor(PsdFileStruct& file, const PContainerNode& into, unsigned length)
{
    // Taken before anything is read, so that the final Seek does not depend on how far the
    // descriptor reader got. With fewer than 4 bytes the node is left as it was.
    const unsigned long long start = static_cast<unsigned long long>(file.Position());
    if (length >= 4) {
        file.ReadLong();
        file.ReadDescriptor(into);
    }
    file.Seek(start + length);
}

} // namespace

void PsdFileStruct::ReadSolidColor(PSDLayerStruct& record, unsigned length)
{
    // The descriptor is just stored here. The record reader turns it, like the gradient and the
    // stroke, into shape parameters once all blocks of the record have been read, so the order of
    // the blocks does not matter.
    readBlockDescriptor(*this, record.solidColor, length);
}

void PsdFileStruct::ReadGradient(PSDLayerStruct& record, unsigned length)
{
    readBlockDescriptor(*this, record.gradient, length);
}

void PsdFileStruct::ReadVectorStrokeData(PSDLayerStruct& record, unsigned length)
{
    readBlockDescriptor(*this, record.vectorStroke, length);
}

void PsdFileStruct::ReadVectorStrokeContentData(PSDLayerStruct& record, unsigned length)
{
    const unsigned long long start = static_cast<unsigned long long>(Position());
    // A fill key and one more long come before the descriptor, which takes 8 of the 12 bytes.
    if (length >= 12) {
        const unsigned key = ReadLong();
        ReadLong();
        // The key selects the node, the same ones that the separate fill blocks use. Another key
        // leaves the record unchanged, and the Seek below steps over its content.
        if (key == FourCC("GdFl"))
            ReadDescriptor(record.gradient);
        else if (key == FourCC("SoCo"))
            ReadDescriptor(record.solidColor);
    }
    Seek(start + length);
}

} // namespace Nuvra::Document::FileFormat
