/*
 * Builds a list of PSD records from a walk over the layer tree. The Visit methods start a record,
 * let VisitLayer fill the shared fields and the mask, then add pixels or empty channel entries and
 * append the record to `records`. Numbers come from one counter, and what takes a number is
 * appended, so the record at index i has number i + 1. A group yields two records, a divider
 * before its children and a folder after them. VisitLayer has to run before the pixel helpers,
 * which read or replace the rectangle, locks and number it sets.
 */
#include "formats/psd/psdlayervisitor.h"

#include "datastorage/outline/opacitybounds.h"
#include "datastorage/plane/pixelplane.h"
#include "document/adjustments/adjustment.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "formats/psd/psdtypetool.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr const char* GroupDividerName = "</Layer group>";

RectT<int> shifted(const RectT<int>& rect, const PointT<int>& by)
{
    return RectT<int>(rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

PsdRect psdRect(const RectT<int>& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

// One value over the whole channel, and that value the type's full opacity; a uniform channel of a
// type without a known full value counts as opaque too.
bool uniformlyOpaque(const DataChannel& alpha)
{
    // Room for one element of the types handled below; the 16-bit and float values are read out
    // with memcpy, since the raw bytes have no type of their own.
    alignas(8) unsigned char value[8] = {};
    if (!alpha.isMonotone(value))
        return false;
    switch (alpha.channelType()) {
    case TypeU8:
        return value[0] == 255;
    case TypeU16: {
        unsigned short v = 0;
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    case TypeFloat: {
        float v = 0;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0F;
    }
    default:
        return true;
    }
}

// The elements of `source` inside `bounds` in a new channel of `size`, placed at its origin.
SharedPtr<DataChannel> copied(const DataChannel& source, const RectT<int>& bounds, const SizeT<int>& size, int type)
{
    SharedPtr<DataChannel> channel(new DataChannel(size, type));
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        channel.exclusiveData()->copy(source, bounds, PointT<int>(0, 0));
    return channel;
}

ChannelStruct entry(short id, Channel code, unsigned long long length, const SharedPtr<DataChannel>& data)
{
    ChannelStruct e;
    e.id = id;
    e.channel = code;
    e.length = length;
    e.data = data;
    return e;
}

} // namespace

PsdLayerVisitor::PsdLayerVisitor(ChannelSet channels, const RectT<int>& rect, const ActiveLayers& active,
    ChannelType type, const SmartPtr<CMM::cProfile>& documentProfile, bool text, bool shapes)
    : LayerVisitor(false, false)
    , documentChannels(channels)
    , documentRect(rect)
    , activeLayers(active)
    , channelType(type)
    , profile(documentProfile)
    , textAsType(text)
    , shapesAsShapes(shapes)
{
    // Both have file ids of their own, -1 and -2, while the channels left here are numbered 0, 1,
    // 2 by position; keeping either would give it a colour id as well.
    documentChannels.removeChannel(ChAlpha);
    documentChannels.removeChannel(ChMask);
}

PsdLayerVisitor::~PsdLayerVisitor() = default;

void PsdLayerVisitor::VisitLayer(PSDLayerStruct& record, const Layer* layer)
{
    record.layerId = nextRecordNumber++;
    record.name = layer->Name();
    const PointT<int> offset = layer->Offset();
    // The opacity bounds are in the layer's own coordinates: bounds (2, 3, 50, 60) at offset (10,
    // 20) give the record (12, 23, 60, 80).
    record.rect = psdRect(shifted(layer->OpacityBounds(), offset));
    record.offset = QPoint(offset.x, offset.y);
    const std::vector<unsigned>& ids = activeLayers.ids;
    if (std::find(ids.begin(), ids.end(), layer->Id()) != ids.end())
        activeRecords.insert(record.layerId);
    // Without a combiner the record keeps the blend mode it came with, which is how the Pass
    // Through preset of ExitLayerGroup survives.
    if (const LayerCombiner* combiner = layer->Combiner().get()) {
        record.blendMode = combiner->Mode();
        record.opacity = combiner->Opacity();
    }
    const unsigned locks = unsigned(layer->Locks().toInt());
    const unsigned state = unsigned(layer->State().toInt());
    record.locks = int(locks);
    record.state = int(state);
    // Flags are only added, so the bits the caller set stay: 0x08 for a hidden layer with locked
    // colour becomes 0x0B.
    if (!(state & eLayerVisible))
        record.flags |= 0x02;
    if (locks & (eColorLocked | eAlphaLocked | eAllLocked))
        record.flags |= 0x01;

    const Layer::MaskHolder& mask = layer->Mask();
    if (!mask)
        return;
    // The mask's pixels outside the rectangle are its default, 0.
    RectT<int> bounds = opacityBounds(*mask, mask->rect());
    SharedPtr<DataChannel> data;
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
        const SizeT<int> size(bounds.right - bounds.left, bounds.bottom - bounds.top);
        data = copied(*mask, bounds, size, channelType);
    } else {
        // A mask that hides everything still needs a rectangle: without one, readers take the
        // record for one without a mask. Its part over the document, or one pixel, all 0.
        const PointT<int> at = layer->MaskOffset();
        // The document rectangle in the mask's coordinates. With the mask at (10, 10), a 100 x 100
        // document becomes (-10, -10, 90, 90); a 50 x 50 mask then keeps (0, 0, 50, 50), stored as
        // (10, 10, 60, 60) once shifted back.
        const RectT<int> over = shifted(documentRect, PointT<int>(-at.x, -at.y));
        const RectT<int> own = mask->rect();
        bounds = RectT<int>(std::max(own.left, over.left), std::max(own.top, over.top), std::min(own.right, over.right),
            std::min(own.bottom, over.bottom));
        if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
            bounds = RectT<int>(0, 0, 1, 1);
        const SizeT<int> size(bounds.right - bounds.left, bounds.bottom - bounds.top);
        data = SharedPtr<DataChannel>(new DataChannel(size, channelType));
        const unsigned long long hidden = 0;
        data.exclusiveData()->fillRect(data->rect(), &hidden);
    }
    record.maskRect = psdRect(shifted(bounds, layer->MaskOffset()));
    record.maskColor = 0;
    record.channels.push_back(entry(-2, ChMask, 0, data));
    if (!(state & eLayerStateReserved))
        record.maskFlags |= 0x01;
    if (!layer->BlendChannels().hasChannel(ChMask))
        record.maskFlags |= 0x02;
}

void PsdLayerVisitor::addEmptyChannels(PSDLayerStruct& record) const
{
    // Length 2 with null data is an entry without pixels. An RGB document gets the ids -1, 0, 1
    // and 2.
    record.channels.push_back(entry(-1, ChAlpha, 2, {}));
    short i = 0;
    for (const Channel code : documentChannels)
        record.channels.push_back(entry(i++, code, 2, {}));
}

void PsdLayerVisitor::restrictChannels(PSDLayerStruct& record, const Layer* layer) const
{
    // Counts the channels in the order addEmptyChannels numbers them, so the two must walk the
    // same set: an RGB layer that leaves out green gives {1}.
    unsigned i = 0;
    for (const Channel code : documentChannels) {
        if (!layer->BlendChannels().hasChannel(code))
            record.restrictedChannels.insert(i);
        ++i;
    }
}

void PsdLayerVisitor::EnterLayerGroup(const LayerGroup* group)
{
    // ExitLayerGroup skips the same id; a divider without its folder, or the reverse, would leave
    // the sections unbalanced.
    if (group->Id() == 0)
        return;
    PSDLayerStruct divider;
    // The divider takes a number but bypasses VisitLayer, so it does not enter activeRecords.
    divider.layerId = nextRecordNumber++;
    divider.name = QString::fromLatin1(GroupDividerName);
    divider.nameSource = FourCC("lset");
    divider.sectionType = 3;
    divider.flags = 0x18;
    addEmptyChannels(divider);
    records.push_back(std::move(divider));
}

void PsdLayerVisitor::ExitLayerGroup(const LayerGroup* group)
{
    if (group->Id() == 0)
        return;
    PSDLayerStruct folder;
    folder.nameSource = FourCC("lset");
    folder.sectionType = 2;
    folder.flags = 0x18;
    folder.blendMode = LayerCombiner::PassThrough;
    VisitLayer(folder, group);
    addEmptyChannels(folder);
    restrictChannels(folder, group);
    records.push_back(std::move(folder));
}

void PsdLayerVisitor::addPixels(PSDLayerStruct& record, const Layer* layer, const PixelPlane& plane) const
{
    if (const LayerCombinerFilter* filter = layer->CombinerFilter().data()) {
        const LayerCombinerFilter::sParam& own = filter->ThisLayer();
        const LayerCombinerFilter::sParam& under = filter->UnderLayer();
        record.grayRanges = { own.blackLow, own.blackHigh, own.whiteLow, own.whiteHigh, under.blackLow, under.blackHigh,
            under.whiteLow, under.whiteHigh };
    }
    // Taken from the record, not from the opacity bounds: VisitRasterLayer may have widened an
    // empty rectangle to the document.
    const SizeT<int> size(record.rect.right - record.rect.left, record.rect.bottom - record.rect.top);
    const RectT<int> bounds = layer->OpacityBounds();
    const DataChannel* alpha = plane.hasChannel(ChAlpha) ? plane.channelReadOnly(ChAlpha) : nullptr;
    // A reader takes a record without a transparency channel for a background and locks its
    // position and transparency: only a layer locked so goes without one, so that every layer
    // reads back with its own locks.
    constexpr int backgroundLocks = 0x01 | eAlphaLocked;
    // Number 1 means nothing lies below, not even a divider, so a layer inside a bottom group does
    // not qualify. If all conditions hold, no -1 entry is added and the caller's 'bgnd' name
    // source stays.
    const bool background = record.layerId == 1 && (record.locks & backgroundLocks) == backgroundLocks
        && record.rect == psdRect(documentRect) && (!alpha || uniformlyOpaque(*alpha));
    if (!background) {
        record.nameSource = FourCC("layr");
        SharedPtr<DataChannel> transparency;
        if (alpha) {
            transparency = copied(*alpha, bounds, size, plane.commonType());
        } else {
            // A plane without Alpha is opaque over its whole raster.
            transparency = SharedPtr<DataChannel>(new DataChannel(size, plane.commonType()));
            // fillRect takes the address of one element in the channel's own type, so the full
            // value is chosen by type: 65535, 1.0 or 255.
            const unsigned char full8 = 255;
            const unsigned short full16 = 65535;
            const float fullFloat = 1.0F;
            const int type = plane.commonType();
            const void* full = type == TypeU16 ? static_cast<const void*>(&full16)
                : type == TypeFloat            ? static_cast<const void*>(&fullFloat)
                                               : static_cast<const void*>(&full8);
            // Limited to the smaller of record and plane, so a plane narrower than the record is
            // not marked opaque beyond its edge.
            transparency.exclusiveData()->fillRect(
                RectT<int>(0, 0, std::min(size.width, plane.width()), std::min(size.height, plane.height())), full);
        }
        record.channels.push_back(entry(-1, ChAlpha, 0, transparency));
    }
    short i = 0;
    for (const Channel code : plane.channelSet(FilterColor)) {
        record.channels.push_back(
            entry(i, code, 0, copied(*plane.channelReadOnly(code), bounds, size, plane.commonType())));
        if (!layer->BlendChannels().hasChannel(code))
            record.restrictedChannels.insert(unsigned(i));
        ++i;
    }
}

void PsdLayerVisitor::VisitRasterLayer(const RasterLayer* layer)
{
    PSDLayerStruct record;
    record.nameSource = FourCC("bgnd");
    record.flags = 0x08;
    VisitLayer(record, layer);
    const PixelPlane& plane = layer->RasterPlane();
    if (plane.channelCount() == 0 || plane.size().isEmpty()) {
        addNoPixels(record, layer);
    } else {
        // Pixels exist but the opacity bounds are empty: the record takes the document's rectangle
        // and still gets channels with data, where visitGenerated would make an empty layer.
        if (record.rect.isEmpty())
            record.rect = psdRect(documentRect);
        addPixels(record, layer, plane);
    }
    records.push_back(std::move(record));
}

void PsdLayerVisitor::addNoPixels(PSDLayerStruct& record, const Layer* layer) const
{
    record.nameSource = FourCC("layr");
    // Replaces the rectangle VisitLayer stored, so this must come after it; a mask entry already
    // in the list stays.
    record.rect = PsdRect();
    addEmptyChannels(record);
    restrictChannels(record, layer);
}

void PsdLayerVisitor::visitGenerated(PSDLayerStruct& record, const Layer* layer)
{
    record.nameSource = FourCC("bgnd");
    VisitLayer(record, layer);
    const PixelPlane plane = layer->RasterPlane();
    if (record.rect.isEmpty() || plane.channelCount() == 0)
        addNoPixels(record, layer);
    else
        addPixels(record, layer, plane);
}

void PsdLayerVisitor::VisitArtisticLayer(const ArtisticLayer* layer)
{
    PSDLayerStruct record;
    record.flags = 0x08;
    visitGenerated(record, layer);
    records.push_back(std::move(record));
}

void PsdLayerVisitor::VisitShapesLayer(const ShapesLayer* layer)
{
    PSDLayerStruct record;
    record.flags = 0x18;
    visitGenerated(record, layer);
    // Comes after visitGenerated, which sets the name source itself and would overwrite 'shap'.
    // The pixels stay in the record beside the shapes.
    if (shapesAsShapes && layer->DataHolder()) {
        record.nameSource = FourCC("shap");
        record.shapes = layer->DataHolder();
    }
    records.push_back(std::move(record));
}

void PsdLayerVisitor::VisitTextLayer(const TextLayer* layer)
{
    // The rendered text as pixels; the type-tool data join them when text is kept as type.
    PSDLayerStruct record;
    record.flags = 0x08;
    visitGenerated(record, layer);
    if (textAsType && layer->DataHolder())
        BuildTextLayerDescriptor(record, *layer->DataHolder());
    records.push_back(std::move(record));
}

void PsdLayerVisitor::VisitAdjustLayer(const AdjustLayer* layer)
{
    const Adjustment* adjustment = layer->GetAdjustment().get();
    // Decided before VisitLayer takes a number, so a dropped layer leaves no gap in the numbering.
    // A layer without an adjustment counts as dropped too.
    if (!adjustment || adjustment->AdjustmentType() != eAdjustInvert) {
        ++droppedAdjustments;
        return;
    }
    PSDLayerStruct record;
    record.nameSource = FourCC("cont");
    record.flags = 0x18;
    record.adjustmentKey = FourCC("nvrt");
    VisitLayer(record, layer);
    // No pixels, but the channels of a layer as other writers store them: readers refuse a record
    // without them.
    record.rect = PsdRect();
    // VisitLayer has put at most the mask in the list. It is taken out and appended again after
    // the empty entries, giving the order -1, 0, 1 and so on, then -2.
    const std::vector<ChannelStruct> mask = std::move(record.channels);
    record.channels.clear();
    addEmptyChannels(record);
    record.channels.insert(record.channels.end(), mask.begin(), mask.end());
    records.push_back(std::move(record));
}

} // namespace Nuvra::Document::FileFormat
