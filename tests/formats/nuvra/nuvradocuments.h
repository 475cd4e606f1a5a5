/*
 * Builds small documents from formulas and fixed settings, turns them into saved bytes or a
 * composite, and compares two of them with gtest checks. emptyDocument makes a version, the layer
 * builders take its channel set and type from it, and add puts each layer into the tree and
 * returns the id that serves as parent for further layers. everyLayerKind combines these steps
 * into a list of named documents. save takes snapshots together with a flat plane and returns the
 * file's bytes, while expectSameDocument walks two versions in step, from the root down through
 * expectSameLayer. The pixels depend only on position, channel and seed, so equal arguments give
 * equal pictures.
 */
#pragma once

// Documents for the native format's whole-file tests, built in code, saved and loaded through the
// format object in memory, and compared field by field.

#include "formats/nuvra/fileformatnuvra.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentblackandwhite.h"
#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmenthuesaturation.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/adjustments/adjustmentthreshold.h"
#include "document/documentdata.h"
#include "document/effects/baseemboss.h"
#include "document/effects/coloroverlay.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/innerglow.h"
#include "document/effects/innershadow.h"
#include "document/effects/outerglow.h"
#include "document/effects/satin.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapes/shapes.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/scenegraph/scenegraph.h"
#include "document/selection/selection.h"
#include "document/snapshots.h"

#include "support/planefixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Nuvra::Test::NuvraDocuments {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Fills a plane with values from 0 to 1 that repeat the same way for the same seed. Coordinates
// and seed have to be non-negative, or the remainders, and with them the values, could turn
// negative.
inline SmartPtr<PixelPlane> pattern(const ChannelSet& set, ChannelType type, int w, int h, int seed)
{
    return SmartPtr<PixelPlane>(new PixelPlane(makePlane(set, type, w, h, [seed](Channel c, int x, int y) {
        // Alpha takes the four steps 0, 1/3, 2/3 and 1 in blocks of 5 x 3 pixels. With seed 0 the
        // pixel 5,3 gives (1 + 1) % 4 = 2, so 2/3.
        if (c == ChAlpha)
            return ((x / 5 + y / 3 + seed) % 4) / 3.0;
        // The channel number is part of the slope along x, so the channels differ from each other.
        // At 0,0 only the seed counts: seed 1 gives 11 / 96.
        return ((x * (3 + int(c)) + y * 7 + seed * 11) % 97) / 96.0;
    })));
}

// A mask of 17 grey levels from 0 to 1, drawn as a one-channel plane from which the channel is
// then taken. With seed 3 the pixel 10,5 gives 23 % 17 = 6, so 6 / 16 = 0.375.
inline SmartPtr<DataChannel> maskChannel(int w, int h, int seed)
{
    PixelPlane plane = makePlane(ChannelSet::standardChannels(CsGray, false), TypeU8, w, h,
        [seed](Channel, int x, int y) { return ((x + 2 * y + seed) % 17) / 16.0; });
    return SmartPtr<DataChannel>(new DataChannel(*plane.channelReadOnly(ChGray)));
}

// Each call makes a new combiner, so no two layers built here share one. The opacity is a
// fraction, with 1 for full.
inline shared_ptr<LayerCombiner> combiner(LayerCombiner::eMode mode, float opacity)
{
    auto* c = new LayerCombiner;
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return shared_ptr<LayerCombiner>(c);
}

// The documents below fill this by position, as in { "Base", { 0, 0 }, size, 1 }. Moving a field
// would change what those lists mean, while a new one with a default can go at the end.
struct RasterSpec
{
    QString name;
    PointT<int> offset;
    SizeT<int> size;
    int seed = 0;
    LayerCombiner::eMode mode = LayerCombiner::Normal;
    float opacity = 1.0f;
    bool withMask = false;
    bool blendIf = false;
    unsigned locks = 0;
    bool visible = true;
};

// Builds the layer that the description asks for, with pixels in the document's own channels and
// sample type. It does not add the layer to the document, which serves only as the source of the
// format.
inline shared_ptr<Layer> raster(const DocumentData& doc, const RasterSpec& s)
{
    auto* layer = new RasterLayer;
    layer->SetName(s.name);
    layer->SetOffset(s.offset);
    layer->SetPlane(RasterLayer::PlaneHolder(
        pattern(doc.GetChannelSet(), doc.GetChannelType(), s.size.width, s.size.height, s.seed)));
    layer->SetCombiner(combiner(s.mode, s.opacity));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetLayerLocks(LayerLocks::fromInt(s.locks));
    // Clears the visible bit alone and leaves the other state bits as the new layer has them.
    if (!s.visible)
        layer->SetState(LayerState::fromInt(layer->State().toInt() & ~unsigned(eLayerVisible)));
    if (s.withMask) {
        // The mask deliberately does not line up with the pixels, so offset and size have to be
        // kept on their own. A 60 x 40 layer at 4,-3 gets a 56 x 43 mask at 7,-5. The layer has to
        // be wider than 4 pixels for this.
        layer->SetMaskOffset(PointT<int>(s.offset.x + 3, s.offset.y - 2));
        layer->SetMask(Layer::MaskHolder(maskChannel(s.size.width - 4, s.size.height + 3, s.seed)));
    }
    if (s.blendIf) {
        // The filter is filled through its own handle first and then given to the layer. The two
        // ranges differ, so exchanging them would show in a comparison.
        LayerCombinerFilterHolder filter(new LayerCombinerFilter);
        LayerCombinerFilter* own = filter.exclusiveData();
        own->SetThisLayer({ 10, 40, 200, 250 });
        own->SetUnderLayer({ 0, 30, 220, 255 });
        layer->SetCombinerFilter(filter);
    }
    return shared_ptr<Layer>(layer);
}

// One effect of each of the ten kinds, the Satin switched off.
inline std::vector<shared_ptr<LayerEffect>> everyEffect()
{
    // The order matters to the code around it: index 5 is the Satin that gets disabled, and
    // everyAdjustment takes index 0, the ColorOverlay. The objects are new on each call, so layers
    // do not share effects.
    std::vector<shared_ptr<LayerEffect>> effects { shared_ptr<LayerEffect>(new ColorOverlay),
        shared_ptr<LayerEffect>(new DropShadow), shared_ptr<LayerEffect>(new InnerShadow),
        shared_ptr<LayerEffect>(new OuterGlow), shared_ptr<LayerEffect>(new InnerGlow),
        shared_ptr<LayerEffect>(new Satin), shared_ptr<LayerEffect>(new ColorStroke),
        shared_ptr<LayerEffect>(new Emboss), shared_ptr<LayerEffect>(new Bevel), shared_ptr<LayerEffect>(new Scarf) };
    effects[5].ExclusiveData()->SetDisabled(true);
    return effects;
}

// One adjustment layer of each of the eight kinds.
inline std::vector<shared_ptr<Layer>> everyAdjustment(const DocumentData& doc)
{
    const std::vector<shared_ptr<Adjustment>> kinds { shared_ptr<Adjustment>(new Adjustment_Levels),
        shared_ptr<Adjustment>(new Adjustment_Curves), shared_ptr<Adjustment>(new Adjustment_BrightnessContrast),
        shared_ptr<Adjustment>(new Adjustment_HueSaturation), shared_ptr<Adjustment>(new Adjustment_Invert),
        shared_ptr<Adjustment>(new Adjustment_Threshold), shared_ptr<Adjustment>(new Adjustment_Posterize),
        shared_ptr<Adjustment>(new Adjustment_BlackAndWhite) };
    std::vector<shared_ptr<Layer>> layers;
    int k = 0;
    for (const shared_ptr<Adjustment>& kind : kinds) {
        auto* layer = new AdjustLayer;
        // The counter is raised here, so it runs from 1 to 8 in the lines below as well.
        layer->SetName(QStringLiteral("Adjustment %1").arg(++k));
        layer->SetAdjustment(kind);
        // Each layer gets an opacity of its own, from 0.1 for the first to 0.8 for the eighth, so
        // layers in the wrong order would not compare equal.
        layer->SetCombiner(combiner(LayerCombiner::Normal, 0.1f * float(k)));
        layer->SetBlendChannels(doc.GetChannelSet());
        // An adjustment layer keeps its effects too.
        if (k == 2)
            layer->AddEffect(everyEffect()[0], -1);
        layers.push_back(shared_ptr<Layer>(layer));
    }
    return layers;
}

// Text in several runs: point text, or with box set text that wraps inside a box of that size;
// laid out at `dpi` when it is given.
inline shared_ptr<Layer> textLayer(
    const DocumentData& doc, const SizeT<int>& box = SizeT<int>(), const PointT<double>& dpi = PointT<double>())
{
    auto* layer = new TextLayer;
    layer->SetName(QStringLiteral("Text"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetOffset(PointT<int>(10, 12));
    // The data holder has to be in place before it is opened for writing on the next line; the
    // pointer taken there leads into the layer's own data.
    layer->SetDataHolder(SharedPtr<TextLayerData>(new TextLayerData));
    TextLayerData* d = layer->rwDataHolder().exclusiveData();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    // As the text tool sets a document up.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    d->document->setDefaultTextOption(option);
    d->document->setIndentWidth(40);
    d->document->setDocumentMargin(0);
    d->document->setDefaultFont(font);
    // Both sides have to be positive for box text. The default argument takes the other branch and
    // gives point text.
    if (box.width > 0 && box.height > 0) {
        d->blockSize = box;
        // Word wrap needs a width to work with: without one, QTextDocument breaks lines only where
        // the text itself does.
        d->document->setTextWidth(box.width);
        layer->SetName(QStringLiteral("Box text"));
        d->document->setHtml(QStringLiteral("<p>a box of <b>bold</b> and <span style='color:#c03030'>red</span> "
                                            "words that wrap</p><p>a <i>second</i> paragraph</p>"));
    } else {
        d->document->setHtml(QStringLiteral("<p>one <b>two</b> <i>three</i></p>"));
    }
    // The resolution is set before the raster is updated, so that the layout already uses it.
    // Without a positive x the data keeps the value it was made with.
    if (dpi.x > 0.0)
        d->SetDPI(dpi);
    // The raster starts at 0 x 0 and carries only the document's channels, sample type and profile
    // when the update below begins.
    d->raster = PixelPlane(doc.GetChannelSet(), doc.GetChannelType(), SizeT<int>(0, 0), doc.GetProfile());
    QAbstractTextDocumentLayout::PaintContext context;
    d->UpdateRasterPlane(tRegion<int>(), doc.GetSize(), context, nullptr);
    shared_ptr<LayerEffect> shadow(new DropShadow);
    // The cast holds because the effect was created as a DropShadow one line above.
    static_cast<DropShadow*>(shadow.ExclusiveData())->rwParams().distance = 4;
    layer->AddEffect(shadow, -1);
    return shared_ptr<Layer>(layer);
}

// A closed path filled with a gradient and drawn with a custom dash.
inline shared_ptr<Layer> shapesLayer(const DocumentData& doc)
{
    auto* layer = new ShapesLayer;
    layer->SetName(QStringLiteral("Shapes"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetDataHolder(SharedPtr<ShapesLayerData>(new ShapesLayerData));
    ShapesLayerData* d = layer->rwDataHolder().exclusiveData();
    // These settings are made before the raster is updated, as the path is, so that the update
    // sees them all.
    d->params.fillMode = 2;
    d->params.penEnabled = 1;
    d->params.penStyle = 6;
    d->params.dashPattern = { 2.0f, 1.0f };
    d->params.penWidth = 2;
    SharedPtr<Shape_Elements> path(new Shape_Elements);
    // The last point repeats the first, which closes the path. The third number is 0 for the
    // starting point and 1 for those after it.
    path.exclusiveData()->rwElements() = { { 5, 5, 0 }, { 60, 8, 1 }, { 40, 50, 1 }, { 5, 5, 1 } };
    // The points were written straight into the element list, so the bounds are marked as out of
    // date before the update below can ask for them.
    path->SetDirtyBoundsBox(true);
    d->shapes.exclusiveData()->shapes = { path };
    d->raster = PixelPlane(doc.GetChannelSet(), doc.GetChannelType(), SizeT<int>(0, 0), doc.GetProfile());
    LayerBufferMgr buffers;
    // The document's size and the layer's offset are passed in, since the shape data is not told
    // of either before. The offset is still the one a new layer has.
    d->UpdateRasterPlane(tRegion<int>(), doc.GetSize(), layer->Offset(), buffers, nullptr);
    layer->AddEffect(shared_ptr<LayerEffect>(new Bevel), -1);
    return shared_ptr<Layer>(layer);
}

// Wraps an adjustment chosen by the caller, where everyAdjustment makes its own set with differing
// opacities.
inline shared_ptr<Layer> adjustLayer(const DocumentData& doc, const shared_ptr<Adjustment>& adjustment)
{
    auto* layer = new AdjustLayer;
    layer->SetName(QStringLiteral("Adjust"));
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 0.8f));
    layer->SetAdjustment(adjustment);
    return shared_ptr<Layer>(layer);
}

inline shared_ptr<Layer> artisticLayer(const DocumentData& doc)
{
    auto* art = new ArtisticLayer;
    art->SetName(QStringLiteral("Artistic"));
    art->SetBlendChannels(doc.GetChannelSet());
    art->SetCombiner(combiner(LayerCombiner::Normal, 0.5f));
    // Only the backing and its two strengths are set. No raster is updated here, unlike in the
    // text and shapes layers.
    auto* d = new ArtisticLayerData;
    d->backType = ArtisticLayerData::BackColor;
    d->colorOpacity = 0.4f;
    d->colorTrans = 0.25f;
    art->SetDataHolder(SharedPtr<ArtisticLayerData>(d));
    return shared_ptr<Layer>(art);
}

// The group comes back without children. They are added later, with the id that add returns for
// the group as their parent.
inline shared_ptr<Layer> group(const DocumentData& doc, const QString& name, LayerCombiner::eMode mode, float opacity)
{
    auto* g = new LayerGroup;
    g->SetName(name);
    g->SetCombiner(combiner(mode, opacity));
    g->SetBlendChannels(doc.GetChannelSet());
    return shared_ptr<Layer>(g);
}

// Makes a document without layers but with metadata, an object of its own for each document. The
// profile is the standard one for the colour space of the given set, so the two agree.
inline shared_ptr<DocumentData> emptyDocument(const SizeT<int>& size, ChannelType type, const ChannelSet& set)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(set);
    data->SetChannelType(type);
    data->SetSize(size);
    data->SetProfile(FileFormatBase::StandardProfile(set.colorSpace()));
    data->SetMetaData(shared_ptr<MetaData>(new MetaData));
    return version;
}

// Adds the layer at the top of the group parentId; its id.
inline unsigned add(DocumentData& doc, shared_ptr<Layer> layer, unsigned parentId)
{
    // Parent 0 is the root. As each layer goes on top of those already there, callers add from the
    // bottom up, the Base layer first.
    return doc.internalAddLayer(layer, parentId, 0, eInsertBefore);
}

// A raster layer without pixels, as a layer is once everything on it is erased.
inline shared_ptr<Layer> emptyRaster(const DocumentData& doc, const QString& name)
{
    // No plane is set at all, so the layer keeps the one it was created with.
    auto* layer = new RasterLayer;
    layer->SetName(name);
    layer->SetBlendChannels(doc.GetChannelSet());
    layer->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
    return shared_ptr<Layer>(layer);
}

// A document of one layer kind (or one shape of tree) each, a raster layer below for company
// where the kind alone would leave the document without pixels.
struct KindDocument
{
    // Only the pointer is kept, so the name has to be text that outlives the list, as the string
    // literals below do.
    const char* name;
    shared_ptr<DocumentData> document;
};

// Returns a separate document for each case, all 90 x 60 in RGB with alpha and in the given sample
// type.
inline std::vector<KindDocument> everyLayerKind(ChannelType type = TypeU8)
{
    const SizeT<int> size(90, 60);
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    std::vector<KindDocument> kinds;
    // Creates the document, lets the given function fill it and then appends it, so a function in
    // the list below only has to add layers. The filling is finished before the list takes its own
    // handle.
    const auto make = [&](const char* name, const std::function<void(DocumentData&)>& fill) {
        shared_ptr<DocumentData> version = emptyDocument(size, type, rgba);
        fill(*version.ExclusiveData());
        kinds.push_back({ name, version });
    };
    make("a raster layer without pixels", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        add(doc, emptyRaster(doc, "Erased"), 0);
    });
    make("a layer without pixels alone in a group", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        // The group goes in first, because the layer inside needs its id as parent.
        const unsigned g = add(doc, group(doc, "Holder", LayerCombiner::Normal, 0.8f), 0);
        add(doc, emptyRaster(doc, "Erased"), g);
    });
    make("an empty group", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        add(doc, group(doc, "Nothing", LayerCombiner::PassThrough, 1.0f), 0);
    });
    make("groups nested with modes, opacities and a hidden layer", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        // Two levels of groups: Outer holds Inner and Difference, and Inner holds Multiply and
        // Screen. Base and Hidden lie directly in the root. Modes, opacities and offsets vary, so
        // a layer that lands in the wrong place is noticed.
        const unsigned outer = add(doc, group(doc, "Outer", LayerCombiner::PassThrough, 1.0f), 0);
        const unsigned inner = add(doc, group(doc, "Inner", LayerCombiner::Normal, 0.5f), outer);
        // The layer begins 7 pixels left of the canvas, so part of its pixels lies outside the
        // document.
        add(doc, raster(doc, { "Multiply", { -7, 12 }, { 50, 40 }, 2, LayerCombiner::Multiply, 0.75f }), inner);
        add(doc, raster(doc, { "Screen", { 30, 5 }, { 40, 30 }, 3, LayerCombiner::Screen, 0.4f }), inner);
        add(doc, raster(doc, { "Difference", { 10, 10 }, { 20, 20 }, 4, LayerCombiner::Difference, 1.0f }), outer);
        // The list has to go through every field to reach the last one: no mask, no blend ranges,
        // no locks and finally not visible.
        add(doc,
            raster(doc, { "Hidden", { 5, 5 }, { 20, 20 }, 5, LayerCombiner::Normal, 1.0f, false, false, 0, false }), 0);
    });
    make("masks on a layer and on a group", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        const unsigned g = add(doc, group(doc, "Masked group", LayerCombiner::Normal, 1.0f), 0);
        // The child is looked up by id and changed through a reference to the handle in the tree,
        // so the mask ends up in the document and not in a detached layer.
        shared_ptr<Layer>& masked = doc.rwRoot().ExclusiveData()->rwGetChild(g);
        masked.ExclusiveData()->SetMask(Layer::MaskHolder(maskChannel(size.width, size.height, 3)));
        add(doc, raster(doc, { "Masked", { 4, -3 }, { 60, 40 }, 2, LayerCombiner::Normal, 1.0f, true }), g);
    });
    make("text", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        // At the document's resolution, as the text tool lays text out.
        const PointT<double> dpi(72.0, 72.0);
        // The same function gives both forms of text: the empty size makes point text, and 70 x 40
        // makes a box narrow enough to wrap.
        add(doc, textLayer(doc, SizeT<int>(), dpi), 0);
        add(doc, textLayer(doc, SizeT<int>(70, 40), dpi), 0);
    });
    make("shapes", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        add(doc, shapesLayer(doc), 0);
    });
    make("an artistic layer", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        add(doc, artisticLayer(doc), 0);
    });
    make("adjustments", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        // All eight go straight into the root, with the Levels layer lowest, just above the Base.
        for (const shared_ptr<Layer>& layer : everyAdjustment(doc))
            add(doc, layer, 0);
    });
    make("effects", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        const unsigned id = add(doc, raster(doc, { "Styled", { 10, 8 }, { 40, 30 }, 2 }), 0);
        shared_ptr<Layer>& styled = doc.rwRoot().ExclusiveData()->rwGetChild(id);
        // All ten effects go on one layer, the disabled Satin among them, so their order in the
        // list is kept as well.
        for (const shared_ptr<LayerEffect>& effect : everyEffect())
            styled.ExclusiveData()->AddEffect(effect, -1);
    });
    make("a layer far beyond the canvas", [&](DocumentData& doc) {
        add(doc, raster(doc, { "Base", { 0, 0 }, size, 1 }), 0);
        // Neither offset fits a signed 16-bit number, and the layer's 30 x 20 pixels never touch
        // the canvas.
        add(doc, raster(doc, { "Far", { -50000, 70000 }, { 30, 20 }, 2 }), 0);
    });
    make("one half transparent layer at 50 %", [&](DocumentData& doc) {
        // The one document without an opaque-opacity Base below, so the transparency of its
        // composite is not covered by another layer.
        add(doc, raster(doc, { "Alone", { 0, 0 }, size, 1, LayerCombiner::Normal, 0.5f }), 0);
    });
    return kinds;
}

// The raster has its own size and offset, independent of the document, and uses the same formula
// as the layer masks. The selection is not attached to a document here.
inline shared_ptr<Selection> selection(
    const QString& name, const PointT<int>& offset, int w, int h, int seed, bool locked)
{
    shared_ptr<Selection> s(new Selection);
    Selection* own = s.ExclusiveData();
    own->SetName(name);
    own->SetOffset(offset);
    own->SetRaster(Selection::RasterHolder(maskChannel(w, h, seed)));
    own->SetLocked(locked);
    return s;
}

// The saved bytes of the snapshots, with the options changed by `tweak` before the save.
inline QByteArray save(
    const snapshots_t& snapshots, const PixelPlane& flat, const std::function<void(FileSaveOptionsNuvra&)>& tweak = {})
{
    const FileFormatNuvra format;
    // The list must not be empty, as front() is undefined then. The first snapshot's document
    // alone supplies the colour space, sample type and size for the options.
    const DocumentData& doc = *snapshots.snapshots.front().document;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(doc.GetChannelSet().colorSpace(), doc.GetChannelType(),
        doc.GetSize(), BaseCaps::fromInt(CapAlpha | CapProfile | CapExif | CapLayers | CapSnapshots), {});
    // The options are completed from the snapshots before any switch is set, so the settings below
    // and then the caller's tweak have the last word.
    format.FinalizeSaveOptions(options, snapshots, flat);
    auto& nuvra = static_cast<FileSaveOptionsNuvra&>(*options);
    // Profile and EXIF are on unless the tweak turns them off again.
    nuvra.SetUsedProfile(true);
    nuvra.SetUsedExif(true);
    if (tweak)
        tweak(nuvra);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    // The options hold a plain pointer to a local buffer, so they cannot be used beyond this
    // function.
    nuvra.targetDevice = &device;
    // A failed save is recorded without stopping the test, and the bytes written so far, possibly
    // none, are still returned.
    if (!format.Save(options, nullptr))
        ADD_FAILURE() << "save: " << format.LastError().toStdString();
    return bytes;
}

// The composite of a document version, as the views show it.
inline PixelPlane composite(const shared_ptr<DocumentData>& doc)
{
    Document::Detail::cSceneGraph graph;
    graph.BuildTree(doc, 0, ActiveLayers(), Document::Detail::cSceneGraph::BuildNew);
    // The tree has to be built and validated before the pyramid is read. A graph that is not valid
    // fails the test, but the copy below is still made.
    graph.Validate(1);
    EXPECT_TRUE(graph.IsValidated());
    const ChannelSet set = doc->GetChannelSet();
    PixelPlane result(set, doc->GetChannelType(), doc->GetSize());
    // Copies the whole canvas from the origin into a plane of the document's own format, so the
    // result can be compared with other planes directly.
    copy(result, graph.CompositePyramid(), set, result.rect(), PointT<int>(0, 0));
    return result;
}

inline bool sameChannel(const DataChannel* a, const DataChannel* b)
{
    // Two missing channels are equal, and a missing one never equals one that exists. Callers can
    // therefore pass a layer without a mask as it is.
    if (!a || !b)
        return a == b;
    if (a->size() != b->size() || a->elementSize() != b->elementSize())
        return false;
    // Both channels are wrapped as the grey channel of a plane so that planeValues can read them.
    // Which channel they really were plays no part.
    PixelPlane pa(*a, ChGray);
    PixelPlane pb(*b, ChGray);
    return planeValues(pa) == planeValues(pb);
}

// Turns a profile into bytes so that two separate objects with the same content compare equal. A
// null profile gives an empty array, so two documents without one agree.
inline QByteArray profileBytes(const SmartPtr<CMM::cProfile>& profile)
{
    QByteArray bytes;
    if (!profile)
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    profile->Save(buffer);
    return bytes;
}

// Every stored field of two layers and, below them, of their children in order.
inline void expectSameLayer(const Layer& a, const Layer& b, const QString& path)
{
    // gtest prints this path with each failure in this call. The calls for the children add
    // theirs, so a message names the whole way down, such as root/Outer/Inner.
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(a.LayerType(), b.LayerType());
    EXPECT_EQ(a.Name(), b.Name());
    // The bounds bits are caches, worked out again after a load.
    const unsigned kept = eLayerVisible | eLayerStateReserved | eLayerEffectsVisible;
    EXPECT_EQ(a.State().toInt() & kept, b.State().toInt() & kept);
    EXPECT_EQ(a.Locks().toInt(), b.Locks().toInt());
    EXPECT_EQ(a.Offset(), b.Offset());
    EXPECT_EQ(a.MaskOffset(), b.MaskOffset());
    EXPECT_TRUE(a.BlendChannels() == b.BlendChannels());
    // The root's own settings are the document's and not stored.
    if (a.Id() != 0 || b.Id() != 0) {
        // A fatal check returns from this call only. The caller continues with the next sibling,
        // and the remaining fields of this layer go unchecked.
        ASSERT_TRUE(a.Combiner() && b.Combiner());
        EXPECT_EQ(a.Combiner()->Mode(), b.Combiner()->Mode());
        EXPECT_EQ(a.Combiner()->Opacity(), b.Combiner()->Opacity());
    }
    // Presence is compared first, and the ranges are read only when both layers have a filter.
    const bool filterA = bool(a.CombinerFilter());
    EXPECT_EQ(filterA, bool(b.CombinerFilter()));
    if (filterA && b.CombinerFilter()) {
        EXPECT_TRUE(a.CombinerFilter()->ThisLayer() == b.CombinerFilter()->ThisLayer());
        EXPECT_TRUE(a.CombinerFilter()->UnderLayer() == b.CombinerFilter()->UnderLayer());
    }
    EXPECT_TRUE(sameChannel(a.Mask().data(), b.Mask().data())) << "mask";
    // Fatal, because the loop below uses the first layer's count to index both lists. Effects are
    // paired by position, so another order counts as a difference.
    ASSERT_EQ(a.Effects().size(), b.Effects().size());
    for (std::size_t i = 0; i < a.Effects().size(); ++i) {
        EXPECT_EQ(a.Effects()[i]->EffectType(), b.Effects()[i]->EffectType()) << "effect " << i;
        EXPECT_EQ(a.Effects()[i]->IsDisabled(), b.Effects()[i]->IsDisabled()) << "effect " << i;
        EXPECT_TRUE(a.Effects()[i]->IsEqualParameters(b.Effects()[i].get())) << "effect " << i;
        const shared_ptr<LayerCombiner>& ca = a.Effects()[i]->Combiner();
        const shared_ptr<LayerCombiner>& cb = b.Effects()[i]->Combiner();
        // An effect may lack a combiner, but then both must; after this, testing one of them is
        // enough.
        ASSERT_EQ(bool(ca), bool(cb));
        if (ca) {
            EXPECT_EQ(ca->Mode(), cb->Mode()) << "effect " << i;
            EXPECT_EQ(ca->Opacity(), cb->Opacity()) << "effect " << i;
        }
        EXPECT_EQ(a.Effects()[i]->Priority(), b.Effects()[i]->Priority()) << "effect " << i;
    }
    if (const auto* adjustA = qobject_cast<const AdjustLayer*>(&a)) {
        const auto* adjustB = qobject_cast<const AdjustLayer*>(&b);
        // A layer of another type makes the cast return null. The type check at the top does not
        // stop the function, so this one guards the reads that follow. The other layer kinds below
        // do the same.
        ASSERT_TRUE(adjustB && adjustA->GetAdjustment() && adjustB->GetAdjustment());
        EXPECT_EQ(adjustA->GetAdjustment()->AdjustmentType(), adjustB->GetAdjustment()->AdjustmentType());
        EXPECT_TRUE(adjustA->GetAdjustment()->IsEqualParameters(adjustB->GetAdjustment().get()));
    }
    if (const auto* textA = qobject_cast<const TextLayer*>(&a)) {
        const auto* textB = qobject_cast<const TextLayer*>(&b);
        ASSERT_TRUE(textB && textA->DataHolder() && textB->DataHolder());
        const TextLayerData& ta = *textA->DataHolder();
        const TextLayerData& tb = *textB->DataHolder();
        // The text is compared by its characters, default font and number of blocks. Formats
        // inside the runs, such as bold or colour, are not part of these checks.
        EXPECT_EQ(ta.document->toPlainText(), tb.document->toPlainText());
        EXPECT_EQ(ta.document->defaultFont().family(), tb.document->defaultFont().family());
        EXPECT_EQ(ta.document->defaultFont().pointSizeF(), tb.document->defaultFont().pointSizeF());
        EXPECT_EQ(ta.document->blockCount(), tb.document->blockCount());
        EXPECT_EQ(ta.blockSize, tb.blockSize);
        EXPECT_EQ(ta.antialias, tb.antialias);
    }
    if (const auto* shapesA = qobject_cast<const ShapesLayer*>(&a)) {
        const auto* shapesB = qobject_cast<const ShapesLayer*>(&b);
        ASSERT_TRUE(shapesB && shapesA->DataHolder() && shapesB->DataHolder());
        const ShapesLayerData& sa = *shapesA->DataHolder();
        const ShapesLayerData& sb = *shapesB->DataHolder();
        EXPECT_TRUE(sa.params == sb.params);
        // Shapes are paired by position and compared by the number of their elements, not by
        // coordinates.
        ASSERT_EQ(sa.shapes->shapes.size(), sb.shapes->shapes.size());
        for (std::size_t i = 0; i < sa.shapes->shapes.size(); ++i)
            EXPECT_EQ(sa.shapes->shapes[i]->Elements().size(), sb.shapes->shapes[i]->Elements().size())
                << "shape " << i;
    }
    if (const auto* artA = qobject_cast<const ArtisticLayer*>(&a)) {
        const auto* artB = qobject_cast<const ArtisticLayer*>(&b);
        ASSERT_TRUE(artB && artA->DataHolder() && artB->DataHolder());
        const ArtisticLayerData& aa = *artA->DataHolder();
        const ArtisticLayerData& ab = *artB->DataHolder();
        EXPECT_EQ(aa.backType, ab.backType);
        EXPECT_EQ(aa.textureScale, ab.textureScale);
        EXPECT_EQ(aa.textureRough, ab.textureRough);
        EXPECT_EQ(aa.colorOpacity, ab.colorOpacity);
        EXPECT_EQ(aa.colorTrans, ab.colorTrans);
        EXPECT_TRUE(aa.backColor1.IsEqual(ab.backColor1, true));
        EXPECT_TRUE(aa.backColor2.IsEqual(ab.backColor2, true));
        // For the paint colour only its presence is compared, while the two back colours are
        // compared by value.
        EXPECT_EQ(bool(aa.paintColor), bool(ab.paintColor));
    }
    const PixelPlane& pa = a.RasterPlane();
    const PixelPlane& pb = b.RasterPlane();
    EXPECT_EQ(pa.size(), pb.size());
    EXPECT_TRUE(pa.channelSet(FilterAll) == pb.channelSet(FilterAll));
    // Pixels are compared only when size and channels agree. If they do not, the checks above have
    // already reported it, and a second message would add nothing.
    if (pa.size() == pb.size() && pa.channelSet(FilterAll) == pb.channelSet(FilterAll)) {
        EXPECT_TRUE(planeValues(pa) == planeValues(pb)) << "pixels";
    }
    const auto* ga = qobject_cast<const LayerGroup*>(&a);
    const auto* gb = qobject_cast<const LayerGroup*>(&b);
    // Either both are groups or neither is. A layer that is no group is finished at this point.
    ASSERT_EQ(bool(ga), bool(gb));
    if (!ga)
        return;
    ASSERT_EQ(ga->Children().size(), gb->Children().size());
    // Children are paired by position and not by id or name. The path uses the first document's
    // names, even where the second differs.
    for (std::size_t i = 0; i < ga->Children().size(); ++i)
        expectSameLayer(*ga->Children()[i], *gb->Children()[i], path + QLatin1Char('/') + ga->Children()[i]->Name());
}

// Positions of the active layers in a depth-first walk, so that versions with other ids compare.
inline std::vector<int> activePositions(const DocumentData& doc, const ActiveLayers& active)
{
    // Collects the ids with each group before its children. If the root holds A, a group G with B
    // inside, and C, the order is A, G, B, C, and an active C has position 3.
    std::vector<unsigned> order;
    // A std::function and not a plain lambda variable, because the walk has to call itself by
    // name.
    std::function<void(const LayerGroup&)> walk = [&](const LayerGroup& g) {
        for (const shared_ptr<Layer>& child : g.Children()) {
            order.push_back(child->Id());
            if (const auto* sub = qobject_cast<const LayerGroup*>(child.get()))
                walk(*sub);
        }
    };
    // The walk starts with the root's children, so the root's own id is not in the list.
    walk(*doc.GetRoot());
    std::vector<int> positions;
    for (unsigned id : active.ids)
        positions.push_back(int(std::find(order.begin(), order.end(), id) - order.begin()));
    return positions;
}

// Compares the document's own properties first, then the layer tree, the active layers and the
// selections. Both snapshots must have a document, as the handles are followed without a test.
inline void expectSameDocument(const SnapshotInfo& a, const SnapshotInfo& b)
{
    const DocumentData& da = *a.document;
    const DocumentData& db = *b.document;
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(da.GetSize(), db.GetSize());
    EXPECT_TRUE(da.GetChannelSet() == db.GetChannelSet());
    EXPECT_EQ(da.GetChannelType(), db.GetChannelType());
    EXPECT_EQ(profileBytes(da.GetProfile()), profileBytes(db.GetProfile()));
    expectSameLayer(*da.GetRoot(), *db.GetRoot(), QStringLiteral("root"));
    EXPECT_EQ(activePositions(da, a.ActiveLayers()), activePositions(db, b.ActiveLayers()));
    // Fatal, since the loop indexes both lists by the first one's count.
    ASSERT_EQ(da.GetSelections().size(), db.GetSelections().size());
    // The active selection is compared by its place in the list, because ids may differ between
    // the versions. Id 7 in one and id 3 in the other agree if both stand at index 1, and -1 on
    // both sides means that neither has one.
    int activeA = -1, activeB = -1;
    for (std::size_t i = 0; i < da.GetSelections().size(); ++i) {
        const Selection& sa = *da.GetSelections()[i];
        const Selection& sb = *db.GetSelections()[i];
        EXPECT_EQ(sa.Name(), sb.Name());
        EXPECT_EQ(sa.IsLocked(), sb.IsLocked());
        EXPECT_EQ(sa.Offset(), sb.Offset());
        EXPECT_TRUE(sameChannel(sa.Raster().data(), sb.Raster().data())) << "selection " << i;
        if (sa.Id() == da.GetActiveSelectionId())
            activeA = int(i);
        if (sb.Id() == db.GetActiveSelectionId())
            activeB = int(i);
    }
    EXPECT_EQ(activeA, activeB);
}

} // namespace Nuvra::Test::NuvraDocuments
