// The layer tree of a snapshot: layer blocks with their sub-blocks, and the selection records
// stored beside the tree.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerstruct.h"
#include "formats/nuvra/nuvratypedlayers.h"

#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/selection/selection.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

constexpr int ThumbnailSide = 256;

// Closes a nested progress range when the read leaves, unless the job was cancelled.
class ProgressRange
{
public:
    // A null progress is accepted and turns both ends of the range into no-ops, so callers need no
    // check of their own.
    explicit ProgressRange(DataStorage::ProgressData* progress)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->startIsolation();
    }
    // Also runs while an exception unwinds, so a damaged sub-block that throws still closes the
    // range its reader opened.
    ~ProgressRange()
    {
        if (m_progress && !m_progress->isCanceled())
            m_progress->endIsolation();
    }
    // A copy would end the same isolation a second time.
    ProgressRange(const ProgressRange&) = delete;
    ProgressRange& operator=(const ProgressRange&) = delete;

private:
    DataStorage::ProgressData* m_progress;
};

// Decides which entries of a group claim a share of its progress range; mask and effects entries
// stand in the same table but must not claim one.
bool isLayerTag(unsigned tag)
{
    switch (tag) {
    case TagLayerGroup:
    case TagRasterLayer:
    case TagTextLayer:
    case TagAdjustLayer:
    case TagShapesLayer:
    case TagArtisticLayer:
        return true;
    default:
        return false;
    }
}

// The layer's plane at its offset on a document-sized plane, so that its thumbnail shows where
// it lies. A plane that covers the document exactly is rendered as it is.
bool layerThumbnail(QImage& image, const PixelPlane& plane, const PointT<int>& offset, const SizeT<int>& documentSize,
    const SmartPtr<CMM::cProfile>& profile)
{
    // A document without area gives no thumbnail; the caller then leaves the layer without one and
    // the read goes on.
    if (documentSize.width <= 0 || documentSize.height <= 0)
        return false;
    if (offset.x == 0 && offset.y == 0 && plane.size() == documentSize)
        return DataStorage::ThumbnailToQImage(image, plane, ThumbnailSide);
    PixelPlane placed(plane.channelSet(DataStorage::FilterAll), plane.commonType(), documentSize, profile);
    // Clips the placed plane to the document. With an 800x600 document and a 300x200 plane at
    // (-50, 500), the visible part is x 0..250 and y 500..600, so source becomes (50, 0)-(300,
    // 100) in plane coordinates and is copied to (0, 500). The sums are made in 64 bits because a
    // stored offset near the int limit plus the plane's width would overflow an int.
    const long long left = std::max<long long>(0, offset.x);
    const long long top = std::max<long long>(0, offset.y);
    const long long right = std::min<long long>(documentSize.width, static_cast<long long>(offset.x) + plane.width());
    const long long bottom
        = std::min<long long>(documentSize.height, static_cast<long long>(offset.y) + plane.height());
    // A plane wholly outside the document fails this test: nothing is copied, and the thumbnail is
    // made from the new plane as it was created.
    if (left < right && top < bottom) {
        const RectT<int> source(
            int(left - offset.x), int(top - offset.y), int(right - offset.x), int(bottom - offset.y));
        // The target was created with the same channel set, so each code read here has its
        // counterpart there.
        for (const DataStorage::Channel code : plane.channelSet(DataStorage::FilterAll))
            placed.channelWriteOnly(code)->copy(*plane.channelReadOnly(code), source, PointT<int>(int(left), int(top)));
    }
    return DataStorage::ThumbnailToQImage(image, placed, ThumbnailSide);
}

} // namespace

// ---- writing --------------------------------------------------------------------------------------

long long NuvraFileStruct::WriteLayer(const PNuvraLayerStruct& layer)
{
    const NuvraLayerStruct& record = *layer;
    // The order is header, sub-blocks, table. The table comes last because its lengths are known
    // only once the sub-blocks have been written.
    long long bytes = WriteTypedLayerHeader(*this, layer);
    TagEntries entries;
    // Does the bookkeeping only: the sub-block is already in the file, since its writer runs as
    // the argument of the call. An entry holds a tag and a length but no offset, so entries must
    // be added in the order of writing. An empty sub-block gets no entry unless always is set: a
    // mask of 100 bytes and a plane of 0 bytes leave the single entry for the mask, and bytes
    // grows by 100.
    auto add = [&](unsigned tag, long long length, bool always) {
        if (length != 0 || always)
            entries.emplace_back(tag, length);
        bytes += length;
    };
    if (record.mask)
        add(TagLayerMask, WriteDataChannel(*record.mask), false);
    if (!record.effects.empty())
        add(TagLayerEffects, WriteLayerEffectsBlock(*this, record.effects), false);
    if (record.plane)
        add(TagRasterPlane, WritePixelPlane(*record.plane), false);
    WriteTypedLayerBlocks(*this, layer, add);
    // Each child is a complete layer block with its own header and table, nested in this one. Its
    // returned length covers all of its own descendants, which lets a reader take the whole
    // subtree as one entry.
    for (const PNuvraLayerStruct& child : record.children)
        add(child->tag, WriteLayer(child), false);
    // The table counts towards the block's length too; without it the parent's entry for this
    // layer would be too short.
    bytes += WriteTagsTable(entries);
    return bytes;
}

long NuvraFileStruct::WriteSelection(const shared_ptr<Selection>& selection)
{
    // The fields have no tags, so ReadSelection must read them in exactly this order and width.
    const Selection& s = *selection;
    long long bytes = WriteText(s.Name());
    bytes += WriteLong(s.State());
    // Negative coordinates pass through unsigned and come back through int in ReadSelection: -5 is
    // stored as 4294967291 and read as -5.
    bytes += WriteLong(unsigned(s.Offset().x));
    bytes += WriteLong(unsigned(s.Offset().y));
    const RectT<int> bounds = s.OpacityBounds();
    bytes += WriteLong(unsigned(bounds.left));
    bytes += WriteLong(unsigned(bounds.top));
    bytes += WriteLong(unsigned(bounds.right));
    bytes += WriteLong(unsigned(bounds.bottom));
    TagEntries entries;
    // A selection without a raster still gets a table, an empty one, because ReadSelection starts
    // by reading it.
    if (s.Raster()) {
        const long length = WriteDataChannel(*s.Raster());
        if (length != 0)
            entries.emplace_back(TagChannel, length);
        bytes += length;
    }
    bytes += WriteTagsTable(entries);
    return long(bytes);
}

// ---- reading --------------------------------------------------------------------------------------

void BlockFileStruct::readMaskAndEffects(TilesDump& dump, const Table& table, long long base, Layer& layer,
    DataStorage::ProgressData* progress, bool& maskRead)
{
    maskRead = false;
    // The current mask record wins; the old one is looked up only when that is absent. With
    // neither present old is true but mask is null, so no old record is read.
    const TableElement* mask = FindFirst(table, TagLayerMask);
    const bool old = !mask;
    if (old)
        mask = FindFirst(table, TagLayerMaskOld);
    if (mask) {
        SmartPtr<DataChannel> channel(new DataChannel);
        BlockFileStruct view(*this, base, *mask);
        if (old)
            view.ReadDataChannelOld(dump, *channel, progress);
        else
            view.ReadDataChannel(dump, *channel, progress);
        layer.SetMask(Layer::MaskHolder(channel));
        QImage thumbnail;
        if (DataStorage::ThumbnailToQImage(thumbnail, channel.get(), QColor(Qt::white), ThumbnailSide))
            layer.UpdateThumbnail(thumbnail, true, QString());
        // Set even when no thumbnail could be made: it reports that the layer has a mask, which
        // ReadLayerGroup needs for its progress shares.
        maskRead = true;
    }
    if (const TableElement* effects = FindFirst(table, TagLayerEffects)) {
        BlockFileStruct view(*this, base, *effects);
        for (const shared_ptr<LayerEffect>& effect : ReadLayerEffectsBlock(view))
            layer.AddEffect(effect, -1);
    }
}

void BlockFileStruct::ReadLayerGroup(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
    DataStorage::ProgressData* progress, int depth)
{
    // The nesting comes from the file and each level is a recursive call, so the limit bounds the
    // use of the stack. Depths from 0 to MaxLayerDepth - 1 are read.
    if (depth >= MaxLayerDepth)
        throw FileFormatError::translated(DamagedFileText);
    const Table table = ReadTable();
    // The header stands at the start of the block, so the position returns there after the table.
    // Where the header ends depends on the length of the name, hence base is taken from Position()
    // right after it.
    Seek(0);
    const PNuvraLayerStruct header = ReadLayerHeader();
    header->tag = TagLayerGroup;
    const long long base = Position();
    std::size_t layers = table.size();
    unsigned childParent = 0;
    // Id 0 marks the document's root, which already exists: no layer is made for it, and its
    // children go directly under parent 0.
    if (header->id != 0) {
        shared_ptr<Layer> group(new LayerGroup);
        Layer& own = *group.ExclusiveData();
        ApplyLayerHeader(own, header);
        bool maskRead = false;
        // Progress is null here, so the group's own mask reports nothing, and it is taken out of
        // the count below.
        readMaskAndEffects(dump, table, base, own, nullptr, maskRead);
        if (maskRead)
            --layers;
        // The group has to be in the document before its children, which need its id as their
        // parent. That is the id returned here, not the one in the header; the active list takes
        // the new id as well.
        childParent = document.internalAddLayer(group, parentId, 0, eInsertBefore);
        if (header->active)
            active.ids.push_back(childParent);
    } else {
        childParent = 0;
    }
    // Declared before helper, so it is destroyed after it and the range is still open while helper
    // goes.
    const ProgressRange range(progress);
    const ProgressHelper helper(progress);
    for (const TableElement& e : table) {
        BlockFileStruct view(*this, base, e);
        // Each layer gets an equal share: a table of one mask and two layers gives layers = 2 and
        // 0.5 each. The test for zero guards the division.
        if (progress && isLayerTag(e.tag) && layers > 0)
            helper.setComplexity(1.0 / double(layers));
        switch (e.tag) {
        case TagLayerGroup:
            view.ReadLayerGroup(dump, document, active, childParent, progress, depth + 1);
            break;
        case TagRasterLayer:
            view.ReadRasterLayer(dump, document, active, childParent, progress);
            break;
        // Whatever is neither a group nor a raster layer arrives here, including this group's own
        // mask and effects entries, so ReadTypedLayer has to cope with tags that are not layers.
        default:
            ReadTypedLayer(view, e.tag, dump, document, active, childParent, progress);
            break;
        }
    }
}

void BlockFileStruct::ReadRasterLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
    DataStorage::ProgressData* progress)
{
    const Table table = ReadTable();
    Seek(0);
    const PNuvraLayerStruct header = ReadLayerHeader();
    header->tag = TagRasterLayer;
    shared_ptr<Layer> holder(new RasterLayer);
    // Refers into holder, so everything is set through it before holder is handed to the document
    // at the end.
    auto& layer = static_cast<RasterLayer&>(*holder.ExclusiveData());
    ApplyLayerHeader(layer, header);
    const long long base = Position();
    const ProgressRange range(progress);
    const ProgressHelper helper(progress);
    // Splits the progress by the number of entries, not by their tags: a lone plane gets 1.0,
    // while a plane with any second entry gets 0.8 and leaves 0.2 for the mask step.
    const double maskShare = table.size() >= 2 ? 0.2 : 0.0;
    // A layer without pixels has no plane record: the writer has nothing to store for it.
    if (const TableElement* pixels = FindFirst(table, TagRasterPlane)) {
        SmartPtr<PixelPlane> plane(new PixelPlane);
        {
            if (progress)
                helper.setComplexity(1.0 - maskShare);
            BlockFileStruct view(*this, base, *pixels);
            view.ReadPixelPlane(dump, *plane, progress);
        }
        layer.SetPlane(RasterLayer::PlaneHolder(plane));
        QImage thumbnail;
        if (layerThumbnail(thumbnail, *plane, header->offset, document.GetSize(), plane->profile()))
            layer.UpdateThumbnail(thumbnail, false, QString());
    }
    if (progress && maskShare > 0)
        helper.setComplexity(maskShare);
    bool maskRead = false;
    readMaskAndEffects(dump, table, base, layer, progress, maskRead);
    const unsigned id = document.internalAddLayer(holder, parentId, 0, eInsertBefore);
    if (header->active)
        active.ids.push_back(id);
}

void BlockFileStruct::ReadSelection(TilesDump& dump, Selection& selection)
{
    const Table table = ReadTable();
    Seek(0);
    selection.SetName(ReadText());
    const unsigned flags = ReadLong();
    PointT<int> offset;
    offset.x = int(ReadLong());
    offset.y = int(ReadLong());
    RectT<int> bounds;
    bounds.left = int(ReadLong());
    bounds.top = int(ReadLong());
    bounds.right = int(ReadLong());
    bounds.bottom = int(ReadLong());
    const long long base = Position();
    // Of the stored state only the Locked bit is applied.
    selection.SetLocked(flags & Selection::Locked);
    selection.SetOffset(offset);
    selection.SetOpacityBounds(bounds, true);
    const TableElement* raster = FindFirst(table, TagChannel);
    const bool old = !raster;
    if (old)
        raster = FindFirst(table, TagChannelOld);
    // Name, lock, offset and bounds are already set, so a selection stored without pixels is
    // complete at this point.
    if (!raster)
        return;
    SmartPtr<DataChannel> channel(new DataChannel);
    BlockFileStruct view(*this, base, *raster);
    if (old)
        view.ReadDataChannelOld(dump, *channel, nullptr);
    else
        view.ReadDataChannel(dump, *channel, nullptr);
    selection.SetRaster(Selection::RasterHolder(channel));
    QImage thumbnail;
    if (DataStorage::ThumbnailToQImage(thumbnail, channel.get(), QColor(Qt::white), ThumbnailSide))
        selection.UpdateThumbnail(thumbnail, QString());
}

} // namespace Nuvra::Document::FileFormat
