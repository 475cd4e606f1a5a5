// Artistic and adjustment layers: their header fields, the adjustment parameters and the block
// readers.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/fileformaterror.h"

#include "base/progressdata.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/adjustments/adjustmentthreshold.h"
#include "document/adjustments/curvespresets.h"
#include "document/documentdata.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layerbuffers.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
namespace Tags = NuvraLayerTags;
using DataStorage::Channel;

namespace {

// The code is checked before the cast, since the result serves as a Channel value and as a key of
// the parameter maps; anything from ChannelCodeCount up is damage.
Channel readChannel(BlockFileStruct& view)
{
    const unsigned code = view.ReadLong();
    if (code >= unsigned(DataStorage::ChannelCodeCount))
        ThrowDamagedFile();
    return Channel(code);
}

// A number of the unit range, as the curve's points and values must be.
bool unit(float v)
{
    // NaN fails both comparisons and so counts as outside the range.
    return v >= 0.0f && v <= 1.0f;
}

// The stored kind codes of the adjustment types 0 to 8.
constexpr unsigned KindCodes[] = { 1, 2, 4, 5, 3, 6, 7, 8, 9 };

// Writes the values in list order and returns the bytes written, which the callers add up to the
// block length stored in the table.
long long writeFloats(NuvraFileStruct& file, std::initializer_list<float> values)
{
    long long bytes = 0;
    for (float v : values)
        bytes += file.WriteFloat(v);
    return bytes;
}

} // namespace

// ---- adjustments

shared_ptr<Adjustment> MakeAdjustment(unsigned code)
{
    switch (code) {
    case 1:
        return shared_ptr<Adjustment>(new Adjustment_Levels);
    case 2:
        return shared_ptr<Adjustment>(new Adjustment_Curves);
    case 4:
        return shared_ptr<Adjustment>(new Adjustment_BrightnessContrast);
    case 5:
        return shared_ptr<Adjustment>(new Adjustment_HueSaturation);
    case 6:
        return shared_ptr<Adjustment>(new Adjustment_Invert);
    case 7:
        return shared_ptr<Adjustment>(new Adjustment_Threshold);
    case 8:
        return shared_ptr<Adjustment>(new Adjustment_Posterize);
    case 9:
        return shared_ptr<Adjustment>(new Adjustment_BlackAndWhite);
    default:
        return shared_ptr<Adjustment>();
    }
}

// Writes a count, then 24 bytes per channel: a 4-byte code and five floats. Three channels take 4
// + 3 * 24 = 76 bytes. ReadLevelsParams relies on the same order and size.
long long WriteLevelsParams(NuvraFileStruct& file, const Adjustment_Levels& levels)
{
    long long bytes = file.WriteLong(unsigned(levels.params.size()));
    for (const auto& [channel, p] : levels.params) {
        bytes += file.WriteLong(unsigned(channel));
        bytes += writeFloats(file, { p.SrcDark, p.SrcLight, p.Gamma, p.DstDark, p.DstLight });
    }
    return bytes;
}

// Each channel has a fixed part of 13 bytes: code 4, mode 1 and two counts of 4. Points add 8
// bytes each and curve values 4, so a channel with 3 points and no values takes 13 + 24 = 37
// bytes.
long long WriteCurvesParams(NuvraFileStruct& file, const Adjustment_Curves& curves)
{
    long long bytes = file.WriteLong(unsigned(curves.params.size()));
    for (const auto& [channel, p] : curves.params) {
        bytes += file.WriteLong(unsigned(channel));
        // PutChar reports success and not a length, so it is turned into one byte or none.
        bytes += file.PutChar(p.splineMode ? 1 : 0) ? 1 : 0;
        bytes += file.WriteLong(unsigned(p.points.size()));
        bytes += file.WriteLong(unsigned(p.curve.size()));
        for (const auto& point : p.points)
            bytes += writeFloats(file, { point.x, point.y });
        for (float v : p.curve)
            bytes += file.WriteFloat(v);
    }
    return bytes;
}

// No count is stored: the reader fills as many ranges as its own object has, seven floats each.
// Changing the number of ranges or positions would shift all that follows in the block.
long long WriteHueSaturationParams(NuvraFileStruct& file, const Adjustment_HueSaturation& hueSaturation)
{
    long long bytes = 0;
    for (const Adjustment_HueSaturation::sRange& r : hueSaturation.params.ranges)
        bytes += writeFloats(
            file, { r.hue, r.saturation, r.lightness, r.positions[0], r.positions[1], r.positions[2], r.positions[3] });
    return bytes;
}

// The type decides the static_cast, so AdjustmentType must match the real class. A null
// adjustment, or a type without a case such as invert, writes nothing and returns 0, and the
// reader skips an entry of length 0.
long long WriteAdjustmentParams(NuvraFileStruct& file, const shared_ptr<Adjustment>& adjustment)
{
    if (!adjustment)
        return 0;
    const Adjustment* a = adjustment.get();
    switch (a->AdjustmentType()) {
    case eAdjustLevels:
        return WriteLevelsParams(file, static_cast<const Adjustment_Levels&>(*a));
    case eAdjustCurves:
        return WriteCurvesParams(file, static_cast<const Adjustment_Curves&>(*a));
    case eAdjustBrightnessContrast: {
        const auto& b = static_cast<const Adjustment_BrightnessContrast&>(*a);
        // These two values are doubles, unlike the floats of the other kinds, and the reader must
        // use ReadDouble for them.
        return file.WriteDouble(b.brightness) + file.WriteDouble(b.contrast);
    }
    case eAdjustHueSaturation:
        return WriteHueSaturationParams(file, static_cast<const Adjustment_HueSaturation&>(*a));
    case eAdjustThreshold:
        return file.WriteLong(unsigned(static_cast<const Adjustment_Threshold&>(*a).threshold));
    case eAdjustPosterize: {
        const auto& p = static_cast<const Adjustment_Posterize&>(*a);
        return file.WriteLong(unsigned(p.step)) + file.WriteLong(unsigned(p.passes));
    }
    case eAdjustBlackAndWhite: {
        const auto& p = static_cast<const Adjustment_BlackAndWhite&>(*a).params;
        long long bytes = writeFloats(file, { p.coloration, p.tintHue, p.tintSaturation });
        for (float w : p.weights)
            bytes += file.WriteFloat(w);
        return bytes;
    }
    default:
        return 0;
    }
}

void ReadLevelsParams(BlockFileStruct& view, Adjustment_Levels& levels)
{
    const unsigned count = view.ReadLong();
    // The count comes from the file, so it is checked against the view before the loop trusts it;
    // 24 is the size of one channel's record.
    NeedItems(view, count, 24);
    for (unsigned i = 0; i < count; ++i) {
        const Channel channel = readChannel(view);
        DataStorage::LevelsParam p;
        p.SrcDark = view.ReadFloat();
        p.SrcLight = view.ReadFloat();
        p.Gamma = view.ReadFloat();
        p.DstDark = view.ReadFloat();
        p.DstLight = view.ReadFloat();
        // A channel that appears twice keeps the later values, and channels the file does not
        // mention stay as the new object had them.
        levels.params[channel] = p;
    }
}

void ReadCurvesParams(BlockFileStruct& view, Adjustment_Curves& curves)
{
    // The count is taken as signed, so 0 and stored values from 2147483648 up, which turn
    // negative, both leave the curves as they are.
    const int count = int(view.ReadLong());
    if (count < 1)
        return;
    // 13 bytes is the smallest record, a channel with no points and no values. The lists are
    // checked separately once their counts are known.
    NeedItems(view, unsigned(count), 13);
    for (int i = 0; i < count; ++i) {
        const Channel channel = readChannel(view);
        DataStorage::CurvesParam p;
        p.splineMode = view.GetChar() != 0;
        const unsigned points = view.ReadLong();
        const unsigned values = view.ReadLong();
        NeedItems(view, points, 8);
        NeedItems(view, values, 4);
        // As the presets reader does: a curve longer than any curve can be is dropped; a point
        // outside the unit square, or not right of the one before, ends the points kept, and a
        // value outside 0..1 ends the values kept.
        const bool sane = points <= unsigned(CurvesPresets::MaxPoints) && values <= unsigned(CurvesPresets::MaxValues);
        bool keep = sane;
        for (unsigned j = 0; j < points; ++j) {
            PointT<float> q;
            // Both floats are read even after keep has turned false. Stopping early would leave
            // the view in the middle of the list, and the values and next channel would be read
            // from the wrong place.
            q.x = view.ReadFloat();
            q.y = view.ReadFloat();
            // Written as not-greater, so an equal x ends the list as well. With x at 0, 0.5, 0.4
            // and 1 the first two points are kept; the last is dropped too, because keep does not
            // come back.
            if (keep && (!unit(q.x) || !unit(q.y) || (!p.points.empty() && !(q.x > p.points.back().x))))
                keep = false;
            if (keep)
                p.points.push_back(q);
        }
        // The values are judged on their own: a bad point does not discard them, but an oversized
        // list still does.
        keep = sane;
        for (unsigned j = 0; j < values; ++j) {
            const float v = view.ReadFloat();
            if (keep && !unit(v))
                keep = false;
            if (keep)
                p.curve.push_back(v);
        }
        // An oversized channel has been read past but not stored, so no entry is made or changed
        // for it in params.
        if (sane) {
            DataStorage::CurvesParam& target = curves.params[channel];
            target.splineMode = p.splineMode;
            target.points = std::move(p.points);
            target.curve = std::move(p.curve);
        }
    }
}

// Mirrors WriteAdjustmentParams: the fields must be read in the order written there. The object
// was made from the header's code and already has its type, which chooses the case; types without
// parameters read nothing.
void ReadAdjustmentParams(BlockFileStruct& view, shared_ptr<Adjustment>& adjustment)
{
    if (!adjustment)
        return;
    Adjustment* a = adjustment.ExclusiveData();
    switch (a->AdjustmentType()) {
    case eAdjustLevels:
        ReadLevelsParams(view, static_cast<Adjustment_Levels&>(*a));
        break;
    case eAdjustCurves:
        ReadCurvesParams(view, static_cast<Adjustment_Curves&>(*a));
        break;
    case eAdjustBrightnessContrast: {
        auto& b = static_cast<Adjustment_BrightnessContrast&>(*a);
        b.brightness = view.ReadDouble();
        b.contrast = view.ReadDouble();
        break;
    }
    case eAdjustHueSaturation:
        for (Adjustment_HueSaturation::sRange& r : static_cast<Adjustment_HueSaturation&>(*a).params.ranges) {
            r.hue = view.ReadFloat();
            r.saturation = view.ReadFloat();
            r.lightness = view.ReadFloat();
            for (float& position : r.positions)
                position = view.ReadFloat();
        }
        break;
    case eAdjustThreshold:
        static_cast<Adjustment_Threshold&>(*a).threshold = int(view.ReadLong());
        break;
    case eAdjustPosterize: {
        auto& p = static_cast<Adjustment_Posterize&>(*a);
        p.step = int(view.ReadLong());
        // Each pass walks the whole plane: a count beyond the panel's 8 would hang the render.
        p.passes = std::clamp(int(view.ReadLong()), 0, 8);
        break;
    }
    case eAdjustBlackAndWhite: {
        auto& p = static_cast<Adjustment_BlackAndWhite&>(*a).params;
        p.coloration = view.ReadFloat();
        p.tintHue = view.ReadFloat();
        p.tintSaturation = view.ReadFloat();
        for (float& w : p.weights)
            w = view.ReadFloat();
        break;
    }
    default:
        break;
    }
}

// ---- headers

long long WriteAdjustLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record)
{
    long long bytes = file.WriteLayerHeader(record);
    // The code 3 stands in when there is no adjustment or its type lies outside the table.
    // MakeAdjustment gives null for it, so a layer without an adjustment reads back as one.
    unsigned code = 3;
    if (record->adjustment) {
        const int type = record->adjustment->AdjustmentType();
        if (type >= 0 && type < int(std::size(KindCodes)))
            code = KindCodes[type];
    }
    return bytes + file.WriteLong(code);
}

// Creates the adjustment with its default parameters, or null for an unknown code; ReadAdjustLayer
// fills in the parameters later from the sub-block.
PNuvraLayerStruct ReadAdjustLayerHeader(BlockFileStruct& view)
{
    PNuvraLayerStruct record = view.ReadLayerHeader();
    record->tag = Tags::AdjustLayer;
    record->adjustment = MakeAdjustment(view.ReadLong());
    return record;
}

// The record must have artistic data, since it is dereferenced without a test.
// ReadArtisticLayerHeader reads the fields in this same order, so a change here has to be made
// there as well.
long long WriteArtisticLayerHeader(NuvraFileStruct& file, const PNuvraLayerStruct& record)
{
    long long bytes = file.WriteLayerHeader(record);
    const ArtisticLayerData& d = *record->artisticData;
    bytes += file.WriteLong(unsigned(d.backType));
    bytes += writeFloats(file, { d.textureScale, d.textureRough, d.colorOpacity, d.colorTrans });
    bytes += file.WriteColor(d.backColor1);
    bytes += file.WriteColor(d.backColor2);
    return bytes;
}

PNuvraLayerStruct ReadArtisticLayerHeader(BlockFileStruct& view)
{
    PNuvraLayerStruct record = view.ReadLayerHeader();
    record->tag = Tags::ArtisticLayer;
    // Just the settings are filled here. The paint and texture planes of the new data are set by
    // ReadArtisticLayer from the sub-blocks.
    SharedPtr<ArtisticLayerData> data(new ArtisticLayerData);
    ArtisticLayerData* d = data.exclusiveData();
    d->backType = int(view.ReadLong());
    d->textureScale = view.ReadFloat();
    d->textureRough = view.ReadFloat();
    d->colorOpacity = view.ReadFloat();
    d->colorTrans = view.ReadFloat();
    d->backColor1 = view.ReadColor();
    d->backColor2 = view.ReadColor();
    record->artisticData = data.pointer();
    return record;
}

// ---- sub-blocks

long long WriteArtisticLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries)
{
    const ArtisticLayerData& d = *record->artisticData;
    long long bytes = 0;
    int paint = 0;
    // The write happens while the arguments are evaluated, so the data is already out when the
    // entry is added, and the entries follow the order of the blocks.
    const auto enter = [&](unsigned tag, long long length) {
        if (!length)
            return false;
        entries.emplace_back(tag, length);
        bytes += length;
        return true;
    };
    if (d.paintColor && enter(Tags::PaintColor, file.WritePixelPlane(*d.paintColor)))
        ++paint;
    if (d.paintBump && enter(Tags::PaintBump, file.WriteDataChannel(*d.paintBump)))
        ++paint;
    if (d.paintDamp && enter(Tags::PaintDamp, file.WriteDataChannel(*d.paintDamp)))
        ++paint;
    // Paint is usable as a full set of three. With colour and bump but no damp the count is 2, and
    // this empty entry tells the reader to skip the paint altogether, even the planes that were
    // written. The texture is not counted.
    if (paint != 3)
        entries.emplace_back(Tags::PaintIncomplete, 0);
    if (d.textureBump)
        enter(Tags::TextureBump, file.WriteDataChannel(*d.textureBump));
    return bytes;
}

long long WriteAdjustLayerBlocks(NuvraFileStruct& file, const PNuvraLayerStruct& record, TagEntries& entries)
{
    const long long bytes = WriteAdjustmentParams(file, record->adjustment);
    // The entry is added even for length 0, as with invert; the reader tests the length before
    // opening it.
    entries.emplace_back(Tags::AdjustmentParams, bytes);
    return bytes;
}

// ---- block readers

void ReadArtisticLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* progress)
{
    auto* layer = new ArtisticLayer;
    // Takes ownership at once, so that an exception further down frees the layer.
    shared_ptr<Layer> owner(layer);
    const TypedLayerStart start = StartTypedLayer(view, ReadArtisticLayerHeader, *layer);
    const BlockFileStruct::Table& table = start.table;
    const PNuvraLayerStruct& record = start.record;
    const long long base = start.base;
    SharedPtr<ArtisticLayerData> data(record->artisticData);
    ArtisticLayerData* d = data.exclusiveData();

    DataStorage::ProgressDataIsolation isolation(progress);
    // An empty table is damage, as the writer leaves at least the incomplete mark or the paint
    // entries. The test also keeps the division below from dividing by zero.
    if (table.empty())
        ThrowDamagedFile();
    // Each table entry gets an equal part of the progress: five entries give 0.2 each.
    const double share = 1.0 / double(table.size());
    // The first entry of the tag, or else of the old tag, into a new channel; null with neither.
    const auto readChannelEntry = [&](unsigned tag, unsigned oldTag) {
        SmartPtr<DataStorage::DataChannel> channel;
        const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, tag);
        // Remembers which tag matched, because entries under the old tag have another layout and
        // need the old reader.
        const bool old = !e;
        if (old)
            e = BlockFileStruct::FindFirst(table, oldTag);
        if (!e)
            return channel;
        channel = SmartPtr<DataStorage::DataChannel>(new DataStorage::DataChannel);
        BlockFileStruct entry(view, base, *e);
        DataStorage::ProgressData::setShare(progress, share);
        if (old)
            entry.ReadDataChannelOld(dump, *channel, progress);
        else
            entry.ReadDataChannel(dump, *channel, progress);
        return channel;
    };
    // Without the incomplete mark all three paint blocks must be present, and a missing one is
    // damage. With the mark none is read, and the layer has no paint.
    if (!BlockFileStruct::FindFirst(table, Tags::PaintIncomplete)) {
        const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::PaintColor);
        if (!e)
            ThrowDamagedFile();
        SmartPtr<DataStorage::PixelPlane> plane(new DataStorage::PixelPlane);
        BlockFileStruct entry(view, base, *e);
        DataStorage::ProgressData::setShare(progress, share);
        entry.ReadPixelPlane(dump, *plane, progress);
        d->paintColor = plane;
        d->paintBump = readChannelEntry(Tags::PaintBump, Tags::PaintBumpOld);
        if (!d->paintBump)
            ThrowDamagedFile();
        d->paintDamp = readChannelEntry(Tags::PaintDamp, Tags::PaintDampOld);
        if (!d->paintDamp)
            ThrowDamagedFile();
    }
    d->textureBump = readChannelEntry(Tags::TextureBump, Tags::TextureBumpOld);
    DataStorage::ProgressData::setShare(progress, share);
    ReadLayerMask(view, table, base, dump, *layer, true, progress);
    ReadLayerEffectsEntry(view, table, base, *layer);

    // Paint the renderer cannot take safely is damage, refused before anything is drawn from it.
    if (!d->IsConsistent())
        ThrowDamagedFile();
    // The visible raster is not stored in the file but computed from the paint. It is made with
    // the document's channels, type and profile at the size of the paint, and updated over its
    // whole area.
    if (d->paintColor) {
        const SizeT<int> size = d->paintColor->size();
        DataStorage::PixelPlane visible(
            document.GetChannelSet(), document.GetChannelType(), size, document.GetProfile());
        d->raster.swap(visible);
        LayerBufferMgr buffers;
        d->UpdateRasterPlane(RectT<int>(0, 0, size.width, size.height), buffers);
    }
    if (!layer->SetDataHolder(data))
        ThrowDamagedFile();
    InsertReadLayer(document, active, owner, parentId, record->active);
}

// Reads the header, then the parameters into the adjustment it created, and hands that to the
// layer. The layer is inserted last, after its mask and effects have been read.
void ReadAdjustLayer(BlockFileStruct& view, TilesDump& dump, DocumentData& document, ActiveLayers& active,
    unsigned parentId, DataStorage::ProgressData* /*progress*/)
{
    auto* layer = new AdjustLayer;
    shared_ptr<Layer> owner(layer);
    const TypedLayerStart start = StartTypedLayer(view, ReadAdjustLayerHeader, *layer);
    const BlockFileStruct::Table& table = start.table;
    const PNuvraLayerStruct& record = start.record;
    const long long base = start.base;
    if (record->adjustment) {
        const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, Tags::AdjustmentParams);
        // A missing or empty entry is no damage: the adjustment keeps the defaults it was created
        // with.
        if (e && e->length > 0) {
            BlockFileStruct entry(view, base, *e);
            ReadAdjustmentParams(entry, record->adjustment);
        }
    }
    // May pass null, when the stored code has no class; the layer is still inserted, with its mask
    // and effects.
    layer->SetAdjustment(record->adjustment);
    ReadLayerMask(view, table, base, dump, *layer, false, nullptr);
    // An adjustment layer's effects are written with it; they come back with it too.
    ReadLayerEffectsEntry(view, table, base, *layer);
    InsertReadLayer(document, active, owner, parentId, record->active);
}

} // namespace Nuvra::Document::FileFormat
