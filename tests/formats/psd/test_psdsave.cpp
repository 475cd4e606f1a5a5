// Saving layered documents as PSD and PSB: the records the layer visitor makes of a tree, the fill,
// stroke and vector-mask blocks, and whole files read back by our reader, psd-tools, ImageMagick and
// exiftool.

#include "psdfixtures.h"

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/layers/shapes/shapesfixture.h"
#include "document/layers/shapeslayer.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"
#include "formats/fileformaterror.h"
#include "formats/fileformatmanager.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/psd/filesaveoptionspsd.h"
#include "formats/psd/psdfilestruct.h"
#include "formats/psd/psdlayervisitor.h"
#include "formats/psd/psdshapefill.h"
#include "support/cancelatstep.h"
#include "support/guiapplication.h"
#include "support/isolatedhome.h"
#include "support/jpegtools.h"
#include "support/planefixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test_psdsave {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::PointT;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Params = ShapesLayerData::sParamsFill;

// Width and height differ, so an exchange of the axes changes the results. Many expected
// rectangles below are worked out from these two numbers.
constexpr int W = 40;
constexpr int H = 30;

// A document being built, bottom layer first.
struct Doc
{
    // The document's channel set includes alpha, so that raster layers can be transparent. The
    // default size is the one mergedOf assumes; a document of another size cannot be saved with
    // its plane.
    explicit Doc(ColorSpace space = CsRGB, ChannelType type = TypeU8, int width = W, int height = H)
    {
        DocumentData& d = *doc.ExclusiveData();
        d.SetChannelSet(ChannelSet::standardChannels(space, true));
        d.SetChannelType(type);
        d.SetSize(SizeT<int>(width, height));
        d.SetProfile(FileFormatBase::StandardProfile(space));
    }

    DocumentData& d() { return *doc.ExclusiveData(); }
    // The channels that a layer blends by default: the document's own without alpha and mask. A
    // mask is switched on by adding ChMask to a layer's set, so it has to be absent here.
    ChannelSet blend() const
    {
        ChannelSet set = doc->GetChannelSet();
        set.removeChannel(ChAlpha);
        set.removeChannel(ChMask);
        return set;
    }

    // The common end of the builders below: it completes the layer, puts it above its earlier
    // siblings and returns the id by which layer() and mask() find it. Parent 0 stands for the
    // root.
    template <class L>
    unsigned add(shared_ptr<L>& holder, unsigned parent = 0, int mode = LayerCombiner::Normal, float opacity = 1.0F)
    {
        L& layer = *holder.ExclusiveData();
        // Channels that the caller has already chosen are kept; the combiner, by contrast, is
        // replaced in any case, so mode and opacity have to come in as arguments.
        if (layer.BlendChannels().isEmpty())
            layer.SetBlendChannels(blend());
        shared_ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner.ExclusiveData()->SetMode(static_cast<LayerCombiner::eMode>(mode));
        combiner.ExclusiveData()->SetOpacityCoeff(opacity);
        layer.SetCombiner(combiner);
        shared_ptr<Layer> added(holder);
        return d().internalAddLayer(added, parent, 0, eInsertBefore);
    }

    // A raster layer of `size` at `offset` whose alpha is `alpha` (0..1) everywhere but a border
    // of `clear` pixels.
    unsigned raster(const QString& name, PointT<int> offset, SizeT<int> size, double alpha = 1.0, int clear = 0,
        unsigned parent = 0, int mode = LayerCombiner::Normal, float opacity = 1.0F)
    {
        // The plane gets the document's channels and sample type, so one builder serves every
        // variant. The values are computed as 0..1 and converted by the fixture.
        const PixelPlane plane = Nuvra::Test::makePlane(
            doc->GetChannelSet(), doc->GetChannelType(), size.width, size.height, [&](Channel c, int x, int y) {
                // With `clear` 2 and a width of 20, columns 0, 1, 18 and 19 are transparent. The
                // border lies inside `size`, so the layer's pixels end before its plane does.
                if (c == ChAlpha)
                    return x < clear || y < clear || x >= size.width - clear || y >= size.height - clear ? 0.0 : alpha;
                // The pattern changes along both axes and from channel to channel, so swapped
                // channels, shifted rows or turned pixels cannot pass as equal.
                return double((x * 7 + y * 13 + int(c) * 29) % 256) / 255.0;
            });
        shared_ptr<RasterLayer> holder(new RasterLayer);
        RasterLayer& layer = *holder.ExclusiveData();
        layer.SetName(name);
        layer.SetOffset(offset);
        layer.SetPlane(SharedPtr<PixelPlane>(new PixelPlane(plane)));
        return add(holder, parent, mode, opacity);
    }

    // Pass-through is the default, as opposed to the other builders; buildTree overrides it to
    // have both kinds of group in one file.
    unsigned group(const QString& name, unsigned parent = 0, int mode = LayerCombiner::PassThrough)
    {
        shared_ptr<LayerGroup> holder(new LayerGroup);
        holder.ExclusiveData()->SetName(name);
        return add(holder, parent, mode);
    }

    unsigned shapes(const QString& name, const std::vector<ShapePtr>& paths, const Params& params,
        PointT<int> offset = {}, unsigned parent = 0)
    {
        shared_ptr<ShapesLayer> holder(new ShapesLayer);
        ShapesLayer& layer = *holder.ExclusiveData();
        layer.SetName(name);
        ShapesLayer::DataHolderPtr data(new ShapesLayerData);
        ShapesLayerData* h = data.exclusiveData();
        h->shapes.exclusiveData()->shapes = paths;
        h->params = params;
        // The raster starts at 0 by 0 and is drawn at the end of this function from the paths, so
        // the layer carries pixels as well as shapes, as one in a real document does.
        h->raster = PixelPlane(doc->GetChannelSet(), doc->GetChannelType(), SizeT<int>(0, 0), doc->GetProfile());
        layer.SetDataHolder(data);
        layer.SetOffset(offset);
        // The order counts here. The transform needs the layer's offset and data in place, the
        // offset is then brought up to date from the paths, and the drawing comes last because it
        // takes layer.Offset() as its argument.
        LayerBufferMgr mgr;
        const sDocXForm form = layer.GetXForm(mgr, true);
        ShapesLayerData* w = layer.rwDataHolder().exclusiveData();
        UpdateShapeLayerOffset(w, &layer, form, mgr);
        w->UpdateRasterPlane(tRegion<int>(), doc->GetSize(), layer.Offset(), mgr, nullptr);
        return add(holder, parent);
    }

    unsigned adjustment(const QString& name, const shared_ptr<Adjustment>& adjustment, unsigned parent = 0)
    {
        shared_ptr<AdjustLayer> holder(new AdjustLayer);
        holder.ExclusiveData()->SetName(name);
        holder.ExclusiveData()->SetAdjustment(adjustment);
        return add(holder, parent);
    }

    // Looks the id up from the root and gives write access, so that a test can change a layer
    // after it was added; the id must be one that a builder of this document returned.
    Layer& layer(unsigned id) { return *d().rwRoot().ExclusiveData()->rwGetChild(id).ExclusiveData(); }

    // A mask of the document's size at `offset`: opaque inside `inside`, clear elsewhere.
    void mask(unsigned id, const RectT<int>& inside, PointT<int> offset = {}, bool enabled = true)
    {
        // The mask covers as much as the document does, but its offset can push part of it
        // outside. Records hold just the part over the document, which the mask cases check.
        SharedPtr<DataChannel> m(new DataChannel(doc->GetSize(), TypeU8));
        const unsigned char full = 255;
        m.exclusiveData()->fillRect(inside, &full);
        Layer& l = layer(id);
        l.SetMask(m);
        l.SetMaskOffset(offset);
        ChannelSet channels = l.BlendChannels();
        // A layer whose blend channels lack ChMask still owns its mask, but the mask is off; the
        // writer turns that into the disabled bit instead of dropping the mask.
        if (enabled)
            channels.addChannel(ChMask);
        l.SetBlendChannels(channels);
    }

    // Runs the visitor over the tree as a save would, but without writing a file, and returns it
    // with its records filled. `kinds` sets both of the visitor's last switches together.
    PsdLayerVisitor visit(bool kinds = true, const std::vector<unsigned>& active = {})
    {
        activeLayers.ids = active;
        const SizeT<int> size = doc->GetSize();
        PsdLayerVisitor visitor(doc->GetChannelSet(), RectT<int>(0, 0, size.width, size.height), activeLayers,
            doc->GetChannelType(), doc->GetProfile(), kinds, kinds);
        doc->GetRoot()->Accept(&visitor);
        return visitor;
    }

    shared_ptr<DocumentData> doc { new DocumentData };
    ActiveLayers activeLayers;
};

// The channel ids in record order. 0, 1 and 2 are colour channels, -1 is transparency and -2 the
// layer mask; their order is compared too, as channel data is stored in it.
std::vector<short> ids(const PSDLayerStruct& r)
{
    std::vector<short> out;
    for (const ChannelStruct& c : r.channels)
        out.push_back(c.id);
    return out;
}

// The points lie inside the 40 by 30 document. The closed path repeats its start as a last
// element, so it has one element more than it has corners.
ShapePtr triangle()
{
    return Nuvra::Test::polygonPath({ { 10, 5 }, { 30, 5 }, { 20, 25 } });
}

// The records of trees, bottom first, as the writer receives them.
TEST(PsdLayerVisitor, RecordsOfTrees)
{
    // The table pairs a function that builds a tree with one that checks the records made of it.
    // The checks get the document as well, for values that depend on it.
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* what;
        std::function<void(Doc&)> build;
        std::function<void(const PsdLayerVisitor&, Doc&)> check;
    };
    const Case cases[] = {
        { "an empty root", [](Doc&) {},
            [](const PsdLayerVisitor& v, Doc&) {
                EXPECT_TRUE(v.records.empty());
                EXPECT_TRUE(v.activeRecords.empty());
            } },
        { "an opaque full-size bottom layer locked as a background is the background",
            [](Doc& d) {
                // Being the background takes several things at once: the lowest place, the full
                // size, full opacity and these locks. The cases that follow take one or more of
                // them away.
                const unsigned back = d.raster("Back", {}, { W, H });
                d.layer(back).SetLayerLocks(LayerLocks::fromInt(0x01 | eAlphaLocked));
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                EXPECT_EQ(v.records[0].nameSource, FourCC("bgnd"));
                // No -1 among the channels: a background record carries no transparency, and that
                // absence is how a reader recognises it.
                EXPECT_EQ(ids(v.records[0]), (std::vector<short> { 0, 1, 2 }));
                EXPECT_EQ(v.records[0].layerId, 1u);
            } },
        // A record without transparency reads back locked as a background.
        { "the same layer unlocked keeps its transparency",
            [](Doc& d) {
                d.raster("Back", {}, { W, H });
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                EXPECT_EQ(v.records[0].nameSource, FourCC("layr"));
                EXPECT_EQ(ids(v.records[0]), (std::vector<short> { -1, 0, 1, 2 }));
            } },
        { "the same layer above another has transparency",
            [](Doc& d) {
                d.raster("Under", { 2, 2 }, { 5, 5 });
                d.raster("Over", {}, { W, H });
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 2u);
                EXPECT_EQ(v.records[1].nameSource, FourCC("layr"));
                EXPECT_EQ(ids(v.records[1]), (std::vector<short> { -1, 0, 1, 2 }));
                // Left, top, right and bottom, with the far sides exclusive: offset 2 plus size 5
                // gives 7.
                EXPECT_EQ(v.records[0].rect, (PsdRect { 2, 2, 7, 7 }));
            } },
        { "alpha 254 is no background",
            [](Doc& d) {
                d.raster("Almost", {}, { W, H }, 254.0 / 255.0);
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                EXPECT_EQ(v.records[0].nameSource, FourCC("layr"));
            } },
        { "hidden and locked layers",
            [](Doc& d) {
                const unsigned hidden = d.raster("Hidden", {}, { 4, 4 });
                d.layer(hidden).SetState(LayerState::fromInt(int(DefaultLayerState & ~eLayerVisible)));
                const unsigned maskLocked = d.raster("MaskLocked", {}, { 4, 4 });
                d.layer(maskLocked).SetLayerLocks(LayerLocks::fromInt(eMaskLocked));
                const unsigned alphaLocked = d.raster("AlphaLocked", {}, { 4, 4 });
                d.layer(alphaLocked).SetLayerLocks(LayerLocks::fromInt(eAlphaLocked));
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 3u);
                // Bit 0x02 marks a hidden layer and bit 0x01 protected transparency, so the three
                // layers in turn give 2, 0 and 1. The mask keeps other flags out of the check.
                EXPECT_EQ(v.records[0].flags & 0x03, 0x02);
                EXPECT_EQ(v.records[1].flags & 0x03, 0x00) << "a mask lock does not protect transparency";
                EXPECT_EQ(v.records[2].flags & 0x03, 0x01);
            } },
        { "a clear raster takes the document's rectangle",
            [](Doc& d) {
                d.raster("Clear", { 3, 3 }, { 6, 6 }, 0.0);
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                const PSDLayerStruct& r = v.records[0];
                // With no visible pixel there is no bounding box to store, so the record falls
                // back to the whole document and its colour samples are all zero. An empty
                // rectangle is kept for layers that have no pixels at all, as in the next case.
                EXPECT_EQ(r.rect, (PsdRect { 0, 0, W, H }));
                ASSERT_EQ(ids(r), (std::vector<short> { -1, 0, 1, 2 }));
                // Set to 1 beforehand, so that the 0 checked below has to come from isMonotone and
                // is not left over.
                unsigned char value = 1;
                EXPECT_TRUE(r.channels[1].data->isMonotone(&value));
                EXPECT_EQ(value, 0);
                EXPECT_EQ(r.channels[1].data->size(), (SizeT<int>(W, H)));
            } },
        { "empty shapes and artistic layers are empty records, as a layer without pixels is",
            [](Doc& d) {
                const unsigned empty = d.shapes("Empty", {}, Params());
                shared_ptr<ArtisticLayer> artistic(new ArtisticLayer);
                d.add(artistic);
                d.raster("After", {}, { 4, 4 });
                // Selects the shapes layer by its document id; the check expects the number of its
                // record, which is a separate numbering.
                d.activeLayers.ids = { empty };
            },
            [](const PsdLayerVisitor& v, Doc& d) {
                ASSERT_EQ(v.records.size(), 3u);
                for (unsigned k = 0; k < 2; ++k) {
                    const PSDLayerStruct& r = v.records[k];
                    // Empty layers use up a number like others, which keeps the numbers in step
                    // with the records: the two take 1 and 2 and the raster above them 3.
                    EXPECT_EQ(r.layerId, k + 1);
                    EXPECT_TRUE(r.rect.isEmpty());
                    EXPECT_EQ(ids(r), (std::vector<short> { -1, 0, 1, 2 }));
                    for (const ChannelStruct& c : r.channels)
                        EXPECT_FALSE(c.data) << "no pixel data";
                }
                EXPECT_EQ(v.records[2].layerId, 3u);
                // The selection is reported in record numbers and not in document ids: the
                // selected layer is the first record, whose number is 1.
                EXPECT_EQ(v.activeRecords, (std::set<unsigned> { 1 })) << d.activeLayers.ids.size();
            } },
        { "a Levels layer writes nothing; an Invert layer with a mask empty channels and its mask",
            [](Doc& d) {
                d.adjustment("Levels", shared_ptr<Adjustment>(new Adjustment_Levels));
                const unsigned invert = d.adjustment("Invert", shared_ptr<Adjustment>(new Adjustment_Invert));
                d.mask(invert, RectT<int>(5, 6, 15, 16));
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                const PSDLayerStruct& r = v.records[0];
                // The Levels layer below produced no record and used no number, so the Invert
                // layer is number 1. That the former was left out is still counted, in
                // droppedAdjustments.
                EXPECT_EQ(r.layerId, 1u);
                EXPECT_EQ(r.adjustmentKey, FourCC("nvrt"));
                EXPECT_EQ(r.nameSource, FourCC("cont"));
                EXPECT_TRUE(r.rect.isEmpty());
                EXPECT_EQ(ids(r), (std::vector<short> { -1, 0, 1, 2, -2 }));
                for (const ChannelStruct& c : r.channels)
                    EXPECT_EQ(c.id == -2, bool(c.data)) << "only the mask has data: " << c.id;
                EXPECT_EQ(r.maskRect, (PsdRect { 5, 6, 15, 16 }));
                EXPECT_EQ(v.droppedAdjustments, 1u);
            } },
        // Without a rectangle readers would take the record for one without a mask.
        { "an all-zero mask keeps its part over the document, all 0",
            [](Doc& d) {
                const unsigned id = d.raster("Masked", {}, { 4, 4 });
                d.mask(id, RectT<int>(0, 0, 0, 0), { 3, 4 }, false);
            },
            [](const PsdLayerVisitor& v, Doc&) {
                ASSERT_EQ(v.records.size(), 1u);
                const PSDLayerStruct& r = v.records[0];
                // The mask is as large as the document and moved by (3, 4), so its part over the
                // document runs from there to the far corner, 37 by 26 pixels.
                EXPECT_EQ(r.maskRect, (PsdRect { 3, 4, W, H }));
                EXPECT_EQ(r.maskColor, 0);
                // For a layer with pixels the mask is the first channel, whereas the adjustment
                // record above lists it last.
                EXPECT_EQ(r.channels.front().id, -2);
                const DataChannel& data = *r.channels.front().data;
                EXPECT_EQ(data.size(), (SizeT<int>(W - 3, H - 4)));
                unsigned char value = 1;
                EXPECT_TRUE(data.isMonotone(&value));
                EXPECT_EQ(value, 0);
                EXPECT_EQ(r.maskFlags & 0x02, 0x02) << "disabled: the blend channels lack Mask";
            } },
        { "a group whose bottom child is a group; Green left out of the outer group",
            [](Doc& d) {
                // Layers are added from the bottom up, so Inner, added first, is the lowest child
                // of Outer, and InOuter lies above it. This puts two group ends next to each
                // other.
                const unsigned outer = d.group("Outer");
                const unsigned inner = d.group("Inner", outer);
                d.raster("InInner", {}, { 4, 4 }, 1.0, 0, inner);
                d.raster("InOuter", {}, { 4, 4 }, 1.0, 0, outer);
                ChannelSet channels = d.blend();
                channels.removeChannel(ChGreen);
                d.layer(outer).SetBlendChannels(channels);
            },
            [](const PsdLayerVisitor& v, Doc&) {
                std::vector<QString> names;
                std::vector<unsigned> numbers;
                for (const PSDLayerStruct& r : v.records) {
                    names.push_back(r.name);
                    numbers.push_back(r.layerId);
                }
                // A group makes two records around its children, an end marker below them and its
                // own record above. From the bottom: end of Outer, end of Inner, InInner, Inner,
                // InOuter, Outer.
                EXPECT_EQ(names,
                    (std::vector<QString> {
                        "</Layer group>", "</Layer group>", "InInner", "Inner", "InOuter", "Outer" }));
                EXPECT_EQ(numbers, (std::vector<unsigned> { 1, 2, 3, 4, 5, 6 }));
                ASSERT_EQ(v.records.size(), 6u);
                EXPECT_EQ(v.records[0].sectionType, 3u);
                EXPECT_EQ(v.records[5].sectionType, 2u);
                EXPECT_EQ(v.records[5].blendMode, int(LayerCombiner::PassThrough));
                // Leaving out Green names channel index 1, counted from Red as 0.
                EXPECT_EQ(v.records[5].restrictedChannels, (std::set<unsigned> { 1 }));
                EXPECT_EQ(ids(v.records[5]), (std::vector<short> { -1, 0, 1, 2 }));
                for (const ChannelStruct& c : v.records[5].channels) {
                    // A group has no pixels, yet each listed channel takes 2 bytes in the file,
                    // the room of its compression word.
                    EXPECT_EQ(c.length, 2u);
                    EXPECT_FALSE(c.data);
                }
            } },
    };
    // Every case gets a document of its own, so ids and record numbers start afresh and the
    // expected numbers do not depend on the order of the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        c.build(d);
        const PsdLayerVisitor v = d.visit(true, d.activeLayers.ids);
        c.check(v, d);
    }

    // The channel set loses Alpha and Mask; shapes keep their data only when asked.
    Doc d;
    d.shapes("Shape", { triangle() }, Params());
    for (const bool kinds : { true, false }) {
        const PsdLayerVisitor v = d.visit(kinds);
        // The document was made with alpha, so this equality shows that the visitor removed it;
        // what is left are the colour channels the records are built on.
        EXPECT_EQ(v.documentChannels, ChannelSet::standardChannels(CsRGB, false));
        ASSERT_EQ(v.records.size(), 1u);
        EXPECT_EQ(v.records[0].nameSource, kinds ? FourCC("shap") : FourCC("layr"));
        EXPECT_EQ(bool(v.records[0].shapes), kinds);
        // The two bits are set whether or not the shapes are kept. A shape stored as pixels thus
        // differs from a plain raster layer, and expectSameRecords has to allow for that.
        EXPECT_EQ(v.records[0].flags & 0x18, 0x18);
    }
}

// One block's payload as written.
QByteArray payload(const std::function<unsigned(PsdFileStruct&)>& write, unsigned* returned = nullptr,
    unsigned width = 400, unsigned height = 200, double resolution = 72)
{
    // Runs one writer on a bare file object and returns what it wrote. Header fields are set by
    // hand, because vector masks divide by the document's sides and strokes convert by its
    // resolution; the expected numbers below rest on the defaults 400, 200 and 72.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct file(&buffer, 1);
    file.width = width;
    file.height = height;
    file.resolutionX = resolution;
    const unsigned n = write(file);
    if (returned)
        *returned = n;
    return bytes;
}

// The descriptor after its version, read back by our reader.
PContainerNode readBack(const QByteArray& bytes)
{
    // The first four bytes are the version number, which ReadDescriptor does not expect. The copy
    // is needed because QBuffer wants an array it may change.
    QByteArray copy = bytes.mid(4);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    const PContainerNode root("root");
    file.ReadDescriptor(root);
    return root;
}

// Plain values come first and nested containers after them, so the expected lists follow this
// grouping and not the order in the file: "Algn" stands before "Type" because it is a plain value.
QStringList itemNames(const PContainerNode& node)
{
    QStringList names;
    for (const PDataNode& d : node->dataNodes)
        names << QString::fromLatin1(d->name);
    for (const PContainerNode& c : node->subContainers)
        names << QString::fromLatin1(c->name);
    return names;
}

// A number with a unit is read back as a container under its key, holding one value named after
// the unit. A wrong unit name therefore gives 0 instead of the number.
double unit(const PContainerNode& node, const char* key, const char* unitName)
{
    return node.GetSubContainer(key).GetDataNode(QByteArray(unitName)).GetValue(0).toDouble();
}

// The 'GdFl' items of gradient options, and the stops by location.
TEST(PsdShapeWriters, GradientItems)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* what;
        std::function<void(Params&)> set;
        QStringList items;
        std::function<void(const PContainerNode&)> check;
    };
    // Items that equal their default are left out, and the comparison is made after rounding: an
    // angle of 0.004 and a scale of 1.004 count as 0 and 1. The pairs of cases lie on both sides
    // of that limit, and -45.006 is written as -45.01.
    const Case cases[] = {
        { "the defaults", [](Params&) {}, { "Dthr", "Type", "Grad" },
            [](const PContainerNode& n) {
                EXPECT_EQ(n.GetSubContainer("Type").GetDataNode(QByteArray("GrdT")).GetValue(0).toByteArray(), "Lnr ");
                const PContainerNode g = n.FindContainer("Grad/Grdn");
                EXPECT_EQ(g.GetSubContainer("Clrs")->subContainers.size(), 2u);
                // Stop positions run from 0 to 4096, so the last stop of the default gradient is
                // at 4096.
                EXPECT_EQ(g.FindContainer("Clrs/1/Clrt").GetDataNode(QByteArray("Lctn")).GetValue(0).toInt(), 4096);
                EXPECT_EQ(g.GetSubContainer("Trns")->subContainers.size(), 2u);
                EXPECT_DOUBLE_EQ(unit(g.FindContainer("Trns/1/TrnS"), "Opct", "#Prc"), 100.0);
                // The default smoothness of 100 is the full 4096 in 'Intr'.
                EXPECT_DOUBLE_EQ(g.GetDataNode(QByteArray("Intr")).GetValue(0).toDouble(), 4096.0);
            } },
        { "angle 0.004", [](Params& p) { p.angle = 0.004; }, { "Dthr", "Type", "Grad" }, nullptr },
        { "angle -45.006", [](Params& p) { p.angle = -45.006; }, { "Dthr", "Angl", "Type", "Grad" },
            [](const PContainerNode& n) { EXPECT_DOUBLE_EQ(unit(n, "Angl", "#Ang"), -45.01); } },
        { "scale 1.004", [](Params& p) { p.scale = 1.004; }, { "Dthr", "Type", "Grad" }, nullptr },
        { "scale 1.5", [](Params& p) { p.scale = 1.5; }, { "Dthr", "Type", "Scl ", "Grad" },
            [](const PContainerNode& n) { EXPECT_DOUBLE_EQ(unit(n, "Scl ", "#Prc"), 150.0); } },
        { "offset (0.000004, 0)", [](Params& p) { p.offsetX = 0.000004; }, { "Dthr", "Type", "Grad" }, nullptr },
        { "offset (0.25, -0.1)",
            [](Params& p) {
                p.offsetX = 0.25;
                p.offsetY = -0.1;
            },
            { "Dthr", "Type", "Ofst", "Grad" },
            [](const PContainerNode& n) {
                // Offsets are fractions in the options and percentages in the file, with the sign
                // kept: 0.25 becomes 25 and -0.1 becomes -10.
                EXPECT_DOUBLE_EQ(unit(n.FindContainer("Ofst/Pnt "), "Hrzn", "#Prc"), 25.0);
                EXPECT_DOUBLE_EQ(unit(n.FindContainer("Ofst/Pnt "), "Vrtc", "#Prc"), -10.0);
            } },
        { "align off, reverse, no dither, radial",
            [](Params& p) {
                // Each switch is set to the value that is not its default, and the item list shows
                // the effect: "Rvrs" and "Algn" appear, and "Dthr" is gone.
                p.alignWithLayer = false;
                p.reverse = true;
                p.dither = false;
                p.gradientType = 1;
            },
            { "Rvrs", "Algn", "Type", "Grad" },
            [](const PContainerNode& n) {
                EXPECT_EQ(n.GetDataNode(QByteArray("Algn")).GetValue(0).toInt(), 0);
                EXPECT_EQ(n.GetSubContainer("Type").GetDataNode(QByteArray("GrdT")).GetValue(0).toByteArray(), "Rdl ");
            } },
        { "two stops at location 2048, one without colour",
            [](Params& p) {
                GradientPoint a;
                a.position = 0.5F;
                a.color = ColorExchange(QColor(Qt::red));
                GradientPoint b = a;
                // 0.5 * 4096 is 2048 and 0.50005 * 4096 is about 2048.2, so both points fall on
                // the same location. One stop is written for them, with the colour of the later
                // point, blue.
                b.position = 0.50005F;
                b.color = ColorExchange(QColor(Qt::blue));
                GradientPoint c;
                c.position = 1.0F;
                // A point without colour still has an opacity: it is missing from the colour stops
                // and present among the transparency stops, which gives one of the former and two
                // of the latter.
                c.colorEnabled = false;
                c.opacity = 40;
                p.gradient.points = { a, b, c };
            },
            { "Dthr", "Type", "Grad" },
            [](const PContainerNode& n) {
                const PContainerNode g = n.FindContainer("Grad/Grdn");
                ASSERT_EQ(g.GetSubContainer("Clrs")->subContainers.size(), 1u);
                const PContainerNode colour = g.FindContainer("Clrs/0/Clrt");
                EXPECT_EQ(colour.GetDataNode(QByteArray("Lctn")).GetValue(0).toInt(), 2048);
                EXPECT_DOUBLE_EQ(
                    colour.FindContainer("Clr /RGBC").GetDataNode(QByteArray("Bl  ")).GetValue(0).toDouble(), 255.0)
                    << "the later point";
                ASSERT_EQ(g.GetSubContainer("Trns")->subContainers.size(), 2u);
                EXPECT_DOUBLE_EQ(unit(g.FindContainer("Trns/1/TrnS"), "Opct", "#Prc"), 40.0);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapesLayer::DataHolderPtr holder(new ShapesLayerData);
        Params& p = holder.exclusiveData()->params;
        // Mode 2 selects the gradient. It is set before the case's own function runs, so that a
        // case has to state just what it changes.
        p.fillMode = 2;
        c.set(p);
        PSDLayerStruct record;
        record.shapes = holder;
        unsigned returned = 0;
        const QByteArray bytes = payload([&](PsdFileStruct& f) { return f.WriteGradient(record); }, &returned);
        EXPECT_EQ(returned, unsigned(bytes.size()));
        // The outermost object of the descriptor has the class id "null", and the reader stores it
        // as a container of that name.
        const PContainerNode null = readBack(bytes).GetSubContainer("null");
        EXPECT_EQ(itemNames(null), c.items);
        // Cases whose item list says everything have nullptr here. Calling an empty std::function
        // would throw, hence the test.
        if (c.check)
            c.check(null);
    }

    // The smoothness travels in 'Intr' and the reader takes it back.
    for (const int smoothness : { 0, 37, 100 }) {
        ShapesLayer::DataHolderPtr holder(new ShapesLayerData);
        holder.exclusiveData()->params.fillMode = 2;
        holder.exclusiveData()->params.gradient.smoothness = smoothness;
        PSDLayerStruct record;
        record.shapes = holder;
        ShapesLayerData back;
        GetGradient(back, readBack(payload([&](PsdFileStruct& f) { return f.WriteGradient(record); })));
        EXPECT_EQ(back.params.gradient.smoothness, smoothness);
    }
}

// The 'vstk' items: width at the resolution, caps, joins, dashes, the switches.
TEST(PsdShapeWriters, StrokeItems)
{
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* what;
        std::function<void(Params&)> set;
        double resolution;
        std::function<void(const PContainerNode&)> check;
    };
    // Collects the dash lengths in file order. They are numbers without a unit, multiples of the
    // pen width, under "#Nne".
    const auto dashes = [](const PContainerNode& n) {
        std::vector<double> out;
        for (const PContainerNode& e : n.GetSubContainer("strokeStyleLineDashSet")->subContainers)
            out.push_back(e.GetDataNode(QByteArray("#Nne")).GetValue(0).toDouble());
        return out;
    };
    const Case cases[] = {
        { "width 4 at 300 dpi", [](Params& p) { p.penWidth = 4; }, 300,
            [](const PContainerNode& n) {
                // Widths are pixels in the options and points in the file: 4 * 72 / 300 is 0.96.
                EXPECT_NEAR(unit(n, "strokeStyleLineWidth", "#Pnt"), 0.96, 1e-12);
                EXPECT_DOUBLE_EQ(n.GetDataNode(QByteArray("strokeStyleResolution")).GetValue(0).toDouble(), 300.0);
            } },
        { "no resolution: 72 dpi, a finite width", [](Params& p) { p.penWidth = 4; }, 0,
            [](const PContainerNode& n) {
                // A resolution of 0 would make the width infinite, so 72 is used for the
                // conversion and is also the resolution written; a pixel is then a point and 4
                // stays 4.
                EXPECT_DOUBLE_EQ(unit(n, "strokeStyleLineWidth", "#Pnt"), 4.0);
                EXPECT_DOUBLE_EQ(n.GetDataNode(QByteArray("strokeStyleResolution")).GetValue(0).toDouble(), 72.0);
            } },
        { "solid: no dash set", [](Params& p) { p.penStyle = 1; }, 72,
            [&](const PContainerNode& n) { EXPECT_TRUE(n.GetSubContainer("strokeStyleLineDashSet").isNew()); } },
        { "dash-dot", [](Params& p) { p.penStyle = 4; }, 72,
            [&](const PContainerNode& n) {
                // Dash, gap, dot, gap. The options store just the number of the pen style, and the
                // writer spells the pattern out.
                EXPECT_EQ(dashes(n), (std::vector<double> { 4, 2, 1, 2 }));
            } },
        { "custom 3, 0.005, 2",
            [](Params& p) {
                p.penStyle = 6;
                // The tiny middle entry comes out as 0 but is not removed; without it the later
                // lengths would swap their roles as dash and gap.
                p.dashPattern = { 3.0F, 0.005F, 2.0F };
            },
            72,
            [&](const PContainerNode& n) {
                EXPECT_EQ(dashes(n), (std::vector<double> { 3, 0, 2 }));
            } },
        { "no fill, no stroke, round cap, bevel join",
            [](Params& p) {
                p.fillMode = 0;
                p.penEnabled = 0;
                // The numbers are those of Qt's pen styles, where 32 is the round cap and 64 the
                // bevel join; the file names them in words.
                p.capStyle = 32;
                p.joinStyle = 64;
            },
            72,
            [](const PContainerNode& n) {
                // Both switches are written as 0 rather than left out, so a reader does not have
                // to assume a value for them.
                EXPECT_EQ(n.GetDataNode(QByteArray("fillEnabled")).GetValue(0).toInt(), 0);
                EXPECT_EQ(n.GetDataNode(QByteArray("strokeEnabled")).GetValue(0).toInt(), 0);
                EXPECT_EQ(n.FindContainer("strokeStyleLineCapType")
                              .GetDataNode(QByteArray("strokeStyleLineCapType"))
                              .GetValue(0)
                              .toByteArray(),
                    "strokeStyleRoundCap");
                EXPECT_EQ(n.FindContainer("strokeStyleLineJoinType")
                              .GetDataNode(QByteArray("strokeStyleLineJoinType"))
                              .GetValue(0)
                              .toByteArray(),
                    "strokeStyleBevelJoin");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapesLayer::DataHolderPtr holder(new ShapesLayerData);
        // The pen is switched on first, and the case may switch it off again, as the one without
        // fill and stroke does.
        holder.exclusiveData()->params.penEnabled = 1;
        c.set(holder.exclusiveData()->params);
        PSDLayerStruct record;
        record.shapes = holder;
        unsigned returned = 0;
        const QByteArray bytes = payload(
            [&](PsdFileStruct& f) { return f.WriteVectorStrokeData(record); }, &returned, 400, 200, c.resolution);
        EXPECT_EQ(returned, unsigned(bytes.size()));
        // The long class and key forms.
        EXPECT_TRUE(bytes.contains(QByteArray::fromHex("0000000c") + "strokeStyle" + QByteArray(1, '\0')));
        // The two forms count differently: the key's 0x12 is 18, its letters alone, while the
        // class's 0x0c is the 11 letters of its name and the closing zero.
        EXPECT_TRUE(bytes.contains(QByteArray::fromHex("00000012") + "strokeStyleVersion"));
        c.check(readBack(bytes).GetSubContainer("strokeStyle"));
    }
}

// Colour items in their own space.
TEST(PsdShapeWriters, ColourItems)
{
    struct Case
    {
        ColorSpace space;
        std::vector<float> components;
        const char* classId;
        std::vector<std::pair<const char*, double>> items;
    };
    // Components are 0..1 and are stretched to the range of each space: 0.5 is 50 for lightness,
    // 127.5 for an RGB channel, and -0.5 for the Lab axes, since 0.5 * 255 - 128 is -0.5.
    const Case cases[] = {
        { CsGray, { 0.5F }, "Grsc", { { "Gry ", 50 } } },
        { CsRGB, { 1.0F, 0.5F, 0.0F }, "RGBC", { { "Rd  ", 255 }, { "Grn ", 127.5 }, { "Bl  ", 0 } } },
        { CsLab, { 0.5F, 0.5F, 0.5F }, "LbCl", { { "Lmnc", 50 }, { "A   ", -0.5 }, { "B   ", -0.5 } } },
        { CsCMYK, { 0, 0, 0, 1 }, "CMYC", { { "Cyn ", 0 }, { "Mgnt", 0 }, { "Ylw ", 0 }, { "Blck", 100 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        std::vector<float> pixel = c.components;
        pixel.push_back(1.0F);
        const ColorExchange colour(
            PixelFormat(ChannelSet::standardChannels(c.space, false), TypeFloat), ProfilePtr(), pixel.data());
        const QByteArray bytes = payload([&](PsdFileStruct& f) { return f.WriteSolidColor(colour); });
        const PContainerNode object = readBack(bytes).FindContainer("null/Clr ").GetSubContainer(c.classId);
        // The colour's class must exist before its items are touched, and the count must match
        // before they are indexed; otherwise the loop would read beyond the list.
        ASSERT_FALSE(object.isNew());
        ASSERT_EQ(object->dataNodes.size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            // Compared by position, so the order of the components in the file is checked along
            // with their names.
            EXPECT_EQ(object->dataNodes[i]->name, c.items[i].first);
            EXPECT_DOUBLE_EQ(object->dataNodes[i].GetValue(0).toDouble(), c.items[i].second);
        }
        // The reader takes the colour back.
        ShapesLayerData back;
        GetSolidColor(back, readBack(bytes));
        for (size_t i = 0; i < c.components.size(); ++i)
            EXPECT_NEAR(back.params.fillColor.component(int(i)), c.components[i], 1e-6);
    }
}

// Returns a signed number: path coordinates are signed fixed point. channelCompressions casts it
// to unsigned where it stands for a length.
int be32At(const QByteArray& b, qsizetype at)
{
    return int(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at)));
}

unsigned be16At(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

// The vector mask's records: sizes, selectors, counts, operations and fixed-point knots.
TEST(PsdShapeWriters, VectorMaskRecords)
{
    using E = Shape_Elements;
    struct Case
    {
        const char* what;
        std::function<std::vector<ShapePtr>()> paths;
        QPoint offset;
        unsigned bytes;
        std::function<void(const QByteArray&)> check;
    };
    // Builds a path element by element, which the polygon helpers cannot do for curves or open
    // figures. The elements are set directly, so the cached bounds are marked stale by hand.
    const auto open = [](std::vector<E::Element> elements, E::eCreateMode mode = E::Unite) {
        ShapePtr s(new E);
        s.exclusiveData()->rwElements() = std::move(elements);
        s.exclusiveData()->SetCreateMode(mode);
        s.exclusiveData()->SetDirtyBoundsBox(true);
        return s;
    };
    const Case cases[] = {
        { "a closed triangle in 400 x 200",
            [] {
                return std::vector<ShapePtr> { Nuvra::Test::polygonPath({ { 100, 50 }, { 300, 50 }, { 200, 150 } }) };
            },
            {}, 164,
            [](const QByteArray& b) {
                // After an 8-byte head come records of 26 bytes. Two of them precede the paths, so
                // the first subpath starts at 8 + 2 * 26 = 60 and its first knot at 86. With three
                // knots the block takes 8 + 6 * 26 = 164 bytes.
                EXPECT_EQ(be16At(b, 60), 0u) << "closed";
                EXPECT_EQ(be16At(b, 62), 3u) << "knots";
                EXPECT_EQ(be16At(b, 64), 1u) << "unite";
                for (int k = 0; k < 3; ++k) {
                    const qsizetype at = 86 + 26 * k;
                    EXPECT_EQ(be16At(b, at), 2u);
                    // A knot stores preceding, anchor and leaving point, each with y before x, at
                    // offsets 2, 10 and 18. On a straight side the control points coincide with
                    // the anchor.
                    EXPECT_EQ(be32At(b, at + 2), be32At(b, at + 10)) << "preceding = anchor";
                    EXPECT_EQ(be32At(b, at + 18), be32At(b, at + 10)) << "leaving = anchor";
                }
                // Coordinates are fractions of the document's side with 24 fractional bits: 50 /
                // 200 and 100 / 400 are both 0.25, and 0.25 * 16777216 is 4194304.
                EXPECT_EQ(be32At(b, 86 + 10), 4194304) << "y 50 of 200";
                EXPECT_EQ(be32At(b, 86 + 14), 4194304) << "x 100 of 400";
            } },
        { "an open cubic, subtracting",
            [&] {
                return std::vector<ShapePtr> { open(
                    { { 0, 0, E::ElementMoveTo }, { 100, 0, E::ElementCurveTo }, { 200, 100, E::ElementCurveToData },
                        { 400, 200, E::ElementCurveToData } },
                    E::Subtract) };
            },
            {}, 140,
            [](const QByteArray& b) {
                // Selector 3 opens a subpath that is not closed, where the triangle has 0. The
                // operation after the knot count is 2 for subtract, 1 for unite and 3 for
                // intersect.
                EXPECT_EQ(be16At(b, 60), 3u);
                EXPECT_EQ(be16At(b, 62), 2u);
                EXPECT_EQ(be16At(b, 64), 2u);
                EXPECT_EQ(be16At(b, 86), 5u);
                // An open path has no curve before its first knot or after its last one, so those
                // control points repeat the anchor. The curve's own two control points go to the
                // first knot's leaving side and the second knot's preceding side.
                EXPECT_EQ(be32At(b, 86 + 2), 0) << "first preceding = start";
                EXPECT_EQ(be32At(b, 86 + 22), 4194304) << "first leaving x = 100 / 400";
                EXPECT_EQ(be32At(b, 112 + 6), 8388608) << "second preceding x = 200 / 400";
                EXPECT_EQ(be32At(b, 112 + 18), 16777216) << "second leaving = end";
                // Five records and the head make 138 bytes; two zero bytes bring the block to 140,
                // a multiple of four, and the returned size includes them.
                EXPECT_EQ(b.right(2), QByteArray(2, '\0'));
            } },
        { "a second figure is a further subpath; a lone move none",
            [&] {
                return std::vector<ShapePtr> {
                    open({ { 0, 0, E::ElementMoveTo }, { 40, 0, E::ElementLineTo }, { 40, 40, E::ElementLineTo },
                             { 0, 0, E::ElementLineTo }, { 100, 100, E::ElementMoveTo },
                             { 140, 100, E::ElementLineTo } },
                        E::Intersect),
                    open({ { 5, 5, E::ElementMoveTo } }),
                };
            },
            {}, 60 + 26 * 4 + 26 * 3 + 2,
            [](const QByteArray& b) {
                // The first figure has four elements but three knots: its last point repeats the
                // start, which marks it as closed and adds no knot.
                EXPECT_EQ(be16At(b, 62), 3u);
                EXPECT_EQ(be16At(b, 64), 3u) << "intersect";
                // The first subpath takes four records, its head and three knots, so the next head
                // follows 26 * 4 bytes after the one at 60. The lone move adds nothing, or the
                // total size would be larger.
                const qsizetype second = 60 + 26 * 4;
                EXPECT_EQ(be16At(b, second), 3u) << "open";
                EXPECT_EQ(be16At(b, second + 2), 2u);
            } },
        { "the record's offset places the paths",
            [] { return std::vector<ShapePtr> { Nuvra::Test::rectPath(0, 0, 20, 20) }; }, { 10, 20 }, 60 + 26 * 5 + 2,
            [](const QByteArray& b) {
                // The rectangle begins at (0, 0) in its own coordinates and at (10, 20) in the
                // document, so the first anchor is 20 / 200 down and 10 / 400 across.
                EXPECT_EQ(be32At(b, 86 + 10), int(std::lround(20.0 / 200 * 16777216)));
                EXPECT_EQ(be32At(b, 86 + 14), int(std::lround(10.0 / 400 * 16777216)));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapesLayer::DataHolderPtr holder(new ShapesLayerData);
        holder.exclusiveData()->shapes.exclusiveData()->shapes = c.paths();
        const std::vector<ShapePtr> before = holder->shapes->shapes;
        // A copy of the elements themselves. The shapes are shared, so comparing pointers later
        // would not show whether the writer had moved the points by the offset in place.
        const std::vector<E::Element> firstBefore = before.front()->Elements();
        PSDLayerStruct record;
        record.shapes = holder;
        record.offset = c.offset;
        unsigned returned = 0;
        const QByteArray bytes = payload([&](PsdFileStruct& f) { return f.WriteVectorMask(record); }, &returned);
        EXPECT_EQ(returned, c.bytes);
        // Fatal on a mismatch, since the checks below read at fixed positions and must not run
        // past the end of a short block.
        ASSERT_EQ(unsigned(bytes.size()), c.bytes);
        EXPECT_EQ(bytes.left(10), QByteArray::fromHex("00000003000000000006"));
        EXPECT_EQ(be16At(bytes, 34), 8u);
        c.check(bytes);
        ASSERT_EQ(holder->shapes->shapes.front()->Elements().size(), firstBefore.size());
        EXPECT_EQ(holder->shapes->shapes.front()->Elements()[0].x, firstBefore[0].x) << "the paths stay";
    }
}

// The records of a whole file, as the reader keeps them.
std::vector<PSDLayerStruct> fileRecords(const QByteArray& bytes, unsigned* compression = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    // Has to be set before the layer section is read, as it makes the reader keep the records in
    // `layers`, which is what this function returns.
    file.readLayerRecords = true;
    file.ReadFileHeader();
    file.ReadColorModeData(26);
    file.ReadImageResources(file.colorModeDataEnd, PContainerNode("root"));
    file.ReadLayerAndMaskInfo(file.imageResourcesEnd);
    // Asked for after the layer section, when the walk has arrived at the merged image; the word
    // found there is that image's compression.
    if (compression)
        *compression = file.compression();
    return file.layers;
}

// The compression word of every layer channel of a file we wrote that holds rows, in file order:
// from the layer info, or from its 'Lr16' or 'Lr32' block when the layer info is empty. A channel
// of no rows is its word alone.
std::vector<unsigned> channelCompressions(const QByteArray& b)
{
    // Walks the bytes independently of our reader, so a mistake made alike in writer and reader is
    // not hidden. In version 2 some lengths have 8 bytes instead of 4; the others stay at 4.
    const bool psb = be16At(b, 4) == 2;
    // Reads a length and moves `at` behind it. The width is an argument because just the section,
    // layer info and channel lengths grow with the version.
    const auto length = [&](qsizetype& at, bool wide) {
        const quint64 v = wide ? qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(b.constData() + at))
                               : quint64(unsigned(be32At(b, at)));
        at += wide ? 8 : 4;
        return v;
    };
    // Past the header, the colour mode data and the resources, each of the latter two a 4-byte
    // length and its content. The section's own length is read merely to step over it.
    qsizetype at = 26;
    at += 4 + be32At(b, at);
    at += 4 + be32At(b, at);
    length(at, psb);
    quint64 info = length(at, psb);
    // With deeper samples the layer info is empty and the same content sits in a tagged block. The
    // global mask info lies between and is skipped first; signature and key take 8 bytes, then the
    // block's length follows.
    if (info == 0) {
        at += 4 + be32At(b, at);
        const QByteArray key = b.mid(at + 4, 4);
        if (b.mid(at, 4) != "8BIM" || (key != "Lr16" && key != "Lr32"))
            return {};
        at += 8;
        info = length(at, psb);
    }
    if (info == 0)
        return {};
    // The count is negative when the first alpha channel of the merged image holds its
    // transparency; its absolute value is the number of records.
    const int count = std::abs(static_cast<short>(be16At(b, at)));
    at += 2;
    std::vector<quint64> lengths;
    for (int i = 0; i < count; ++i) {
        // Per record: 16 bytes of rectangle, the channel count, an id and a length for each
        // channel, 12 bytes of blend information and flags, and the extra data with its own 4-byte
        // length.
        at += 16;
        const unsigned channels = be16At(b, at);
        at += 2;
        for (unsigned c = 0; c < channels; ++c) {
            at += 2;
            lengths.push_back(length(at, psb));
        }
        at += 12;
        at += 4 + be32At(b, at);
    }
    std::vector<unsigned> words;
    // The pixel data starts after the last record and follows the order of the lengths collected.
    // Each length includes the compression word, so adding it leads straight to the next channel.
    for (const quint64 bytes : lengths) {
        if (bytes > 2)
            words.push_back(be16At(b, at));
        at += qsizetype(bytes);
    }
    return words;
}

std::vector<unsigned char> bytesOf(const DataChannel& channel)
{
    // Rows are packed without gaps, so the buffers of two channels of equal size can be compared
    // byte by byte whatever the planes' inner layout is.
    std::vector<unsigned char> out(size_t(channel.width()) * size_t(channel.height()) * size_t(channel.elementSize()));
    // A channel without rows or columns gives an empty vector, whose data pointer must not be
    // handed on.
    if (!out.empty())
        getData(channel, channel.rect(), out.data(), unsigned(channel.width() * channel.elementSize()));
    return out;
}

// Shapes layers read with their kinds are drawn again from their paths, which the file carries
// within 1/2^24 of the document's sides: their paths are compared, not their pixels. Read without
// their kinds they come back as raster layers, whose records lack the shape bit 0x10.
void expectSameRecords(const std::vector<PSDLayerStruct>& a, const std::vector<PSDLayerStruct>& b, bool kinds)
{
    // `a` holds the records of the first save and `b` those of the file made by loading and saving
    // again. The fatal checks end just this function, so the caller goes on with its other
    // comparisons.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name.toStdString());
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].rect, b[i].rect);
        EXPECT_EQ(a[i].blendMode, b[i].blendMode);
        // Opacity is one byte in the file, so the values are compared as bytes; 0.6 is stored as
        // 153.
        EXPECT_EQ(std::lround(a[i].opacity * 255), std::lround(b[i].opacity * 255));
        // A record without transparency reads as a locked background, and a locked layer writes the
        // protection bit: the locks agree.
        const bool shapeAsPixels = !kinds && a[i].nameSource == FourCC("layr") && (a[i].flags & 0x10) != 0;
        // The bits that may change on the way are cleared on both sides, and the rest must agree.
        // The shape bit is forgiven just for a shape that was written as pixels.
        const int ignored = 0x01 | (shapeAsPixels ? 0x10 : 0);
        EXPECT_EQ(a[i].flags & ~ignored, b[i].flags & ~ignored);
        EXPECT_EQ(a[i].locks, b[i].locks);
        EXPECT_EQ(a[i].grayRanges, b[i].grayRanges);
        EXPECT_EQ(a[i].maskRect, b[i].maskRect);
        EXPECT_EQ(a[i].maskFlags, b[i].maskFlags);
        EXPECT_EQ(a[i].nameSource, b[i].nameSource);
        EXPECT_EQ(a[i].sectionType, b[i].sectionType);
        EXPECT_EQ(a[i].adjustmentKey, b[i].adjustmentKey);
        EXPECT_EQ(a[i].restrictedChannels, b[i].restrictedChannels);
        EXPECT_EQ(bool(a[i].shapes), bool(b[i].shapes));
        if (a[i].shapes && b[i].shapes) {
            EXPECT_TRUE(a[i].shapes->params == b[i].shapes->params);
            const std::vector<ShapePtr>& pa = a[i].shapes->shapes->shapes;
            const std::vector<ShapePtr>& pb = b[i].shapes->shapes->shapes;
            ASSERT_EQ(pa.size(), pb.size());
            for (size_t k = 0; k < pa.size(); ++k) {
                ASSERT_EQ(pa[k]->Elements().size(), pb[k]->Elements().size());
                for (size_t e = 0; e < pa[k]->Elements().size(); ++e) {
                    // The file's step on a side of 40 is 40 / 16777216, about 0.0000024 pixel, so
                    // this tolerance leaves room for two conversions and would still show a path
                    // that moved.
                    EXPECT_NEAR(pa[k]->Elements()[e].x, pb[k]->Elements()[e].x, 1e-4);
                    EXPECT_NEAR(pa[k]->Elements()[e].y, pb[k]->Elements()[e].y, 1e-4);
                }
            }
        }
        ASSERT_EQ(ids(a[i]), ids(b[i]));
        if (a[i].shapes)
            continue;
        for (size_t k = 0; k < a[i].channels.size(); ++k) {
            // Presence is compared first, as a group's or an adjustment's channels have no data on
            // either side and are then passed over.
            ASSERT_EQ(bool(a[i].channels[k].data), bool(b[i].channels[k].data));
            if (!a[i].channels[k].data)
                continue;
            const std::vector<unsigned char> x = bytesOf(*a[i].channels[k].data);
            const std::vector<unsigned char> y = bytesOf(*b[i].channels[k].data);
            ASSERT_EQ(x.size(), y.size());
            // The greatest difference and the number of differing bytes are gathered first and
            // reported in one line; a check per byte would flood the log. The values are widened
            // to int because the difference can be negative.
            int most = 0;
            size_t differ = 0;
            for (size_t e = 0; e < x.size(); ++e) {
                most = std::max(most, std::abs(int(x[e]) - int(y[e])));
                differ += x[e] != y[e];
            }
            EXPECT_EQ(most, 0) << "channel " << k << ", " << differ << " of " << x.size() << " bytes differ";
        }
    }
}

// The pen is on but otherwise at its defaults, a combination for which no stroke block is written;
// the test of the saved file relies on that.
Params solidRed()
{
    Params p;
    p.fillColor = ColorExchange(QColor(Qt::red));
    p.penEnabled = 1;
    return p;
}

// Angle, scale, dash style, width and colour all differ from their defaults, so each of them must
// show up as an item in the gradient or stroke block.
Params gradientDashed()
{
    Params p;
    p.fillMode = 2;
    p.angle = 30;
    p.scale = 1.5;
    p.penEnabled = 1;
    p.penStyle = 2;
    p.penWidth = 3;
    p.penColor = ColorExchange(QColor(Qt::blue));
    return p;
}

// Groups nested two deep, hidden and masked layers, Blend If, an Invert layer and two shapes layers.
void buildTree(Doc& d)
{
    // Called in order from the bottom layer to the top one; the expected listing further down is
    // the reverse of it.
    d.raster("Base", {}, { W, H });
    const unsigned outer = d.group("Outer");
    const unsigned hidden = d.raster("Hidden", { 4, 3 }, { 12, 10 }, 1.0, 0, outer);
    d.layer(hidden).SetState(LayerState::fromInt(int(DefaultLayerState & ~eLayerVisible)));
    const unsigned inner = d.group("Inner", outer, LayerCombiner::Normal);
    // Half-transparent pixels with a clear border of two, opacity 0.6 and a mask that is moved:
    // the border makes the stored rectangle smaller than the plane, and the mask has a rectangle
    // of its own.
    const unsigned masked = d.raster("Masked", { 2, 2 }, { 20, 16 }, 0.5, 2, inner, LayerCombiner::Screen, 0.6F);
    // The opaque part (6, 5, 30, 25) moved by (-3, 2) is (3, 7, 27, 27), which is what psd-tools
    // must list.
    d.mask(masked, RectT<int>(6, 5, 30, 25), { -3, 2 });
    const unsigned blendIf = d.raster("BlendIf", { 10, 8 }, { 16, 12 }, 1.0, 0, outer, LayerCombiner::Multiply);
    LayerCombinerFilterHolder filter(new LayerCombinerFilter);
    // Each list has two pairs, the dark ends and the light ends; where the numbers of a pair
    // differ, the layer fades in instead of starting at once. They end up in the record's
    // grayRanges.
    filter.exclusiveData()->SetThisLayer({ 10, 40, 200, 250 });
    filter.exclusiveData()->SetUnderLayer({ 0, 5, 230, 255 });
    d.layer(blendIf).SetCombinerFilter(filter);
    d.adjustment("Invert", shared_ptr<Adjustment>(new Adjustment_Invert));
    d.shapes("Solid", { triangle() }, solidRed());
    // The rectangle is given in the layer's own coordinates with an offset, whereas the triangle
    // has none, so both ways of placing a path are saved.
    d.shapes("Gradient", { Nuvra::Test::rectPath(3, 4, 17, 11) }, gradientDashed(), { 12, 9 });
}

struct Saved
{
    QByteArray bytes;
    QString error;
};

// Runs the steps of a save in their order: options for the format, a snapshot of the document,
// finalising, then writing into memory. On failure the bytes are empty and the error holds the
// format's text.
Saved save(const shared_ptr<DocumentData>& doc, const PixelPlane& merged, unsigned short version, bool kinds,
    const shared_ptr<MetaData>& metadata = {})
{
    FileFormatPSD psd;
    FileFormatPSB psb;
    // Both formats are created, and the reference picks one; the rest works through the common
    // base and does not need to ask for the version again.
    FileFormatPSD& format = version == 2 ? psb : psd;
    format.OptionFlags = kinds ? FileFormatPSD::KeepLayerKinds : 0;
    const ColorSpace space = doc->GetChannelSet().colorSpace();
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        space, doc->GetChannelType(), doc->GetSize(), CapLayers | CapProfile | CapExif, LostFeatures());
    snapshots_t snapshots;
    shared_ptr<DocumentData> withMeta = doc;
    if (metadata)
        withMeta.ExclusiveData()->SetMetaData(metadata);
    snapshots.snapshots.push_back(SnapshotInfo { withMeta, QString() });
    // This brings the document and the merged plane into the options, so it has to come before
    // Save.
    format.FinalizeSaveOptions(options, snapshots, merged);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->targetDevice = &buffer;
    // The text is taken while the format object still exists, as it ends with this function.
    if (!format.Save(options, nullptr))
        return { {}, format.LastError() };
    return { bytes, {} };
}

PixelPlane mergedOf(const Doc& d)
{
    // A pattern of its own, not a composite of the layers. The merged image found in the file can
    // therefore be compared exactly, without depending on how the layers are blended.
    const ChannelSet colour = ChannelSet::standardChannels(d.doc->GetChannelSet().colorSpace(), false);
    return Nuvra::Test::makePlane(colour, d.doc->GetChannelType(), W, H,
        [](Channel c, int x, int y) { return double((x * 5 + y * 11 + int(c) * 17) % 256) / 255.0; });
}

// Four hexadecimal digits for each UTF-16 unit, so that no name can contain the '|' and line
// breaks that structure the script's listings. "Base" becomes 0042006100730065.
QString hexName(const QString& name)
{
    QString hex;
    for (const QChar c : name)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return hex;
}

// Our reader and psd-tools read what we wrote; ImageMagick decodes the merged image; a second save
// of what we read writes the same records.
TEST(PsdSave, LayeredDocumentsReadBack)
{
    // For each variant the same tree is built, written and judged by several readers. The
    // visitor's records serve as the expectation for the file's records, as they are what the
    // writer works from.
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Variant
    {
        ColorSpace space;
        ChannelType type;
        unsigned short version;
        bool kinds;
    };
    // A selection from the combinations of colour space, depth, version and layer kinds; each of
    // the four spaces occurs with 8 and with 16 bits.
    const Variant variants[] = {
        { CsRGB, TypeU8, 1, true },
        { CsRGB, TypeU8, 1, false },
        { CsRGB, TypeU16, 1, true },
        { CsRGB, TypeU8, 2, true },
        { CsRGB, TypeU16, 2, false },
        { CsGray, TypeU8, 1, true },
        { CsGray, TypeU16, 2, true },
        { CsCMYK, TypeU8, 1, true },
        { CsCMYK, TypeU16, 1, false },
        { CsLab, TypeU8, 1, true },
        { CsLab, TypeU16, 2, true },
    };
    QTemporaryDir folder;
    for (const Variant& v : variants) {
        const std::string what = std::to_string(v.space) + " type " + std::to_string(v.type) + " version "
            + std::to_string(v.version) + (v.kinds ? " kinds" : " pixels");
        SCOPED_TRACE(what);
        Doc d(v.space, v.type);
        buildTree(d);
        const PsdLayerVisitor visitor = d.visit(v.kinds);
        const PixelPlane merged = mergedOf(d);
        const Saved first = save(d.doc, merged, v.version, v.kinds);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
        const int depth = v.type == TypeU16 ? 16 : 8;

        // The sections: 'Lr16' for 16 bits, the version's lengths; the layer and mask section's
        // length leads to the merged image's RLE word.
        EXPECT_EQ(be16At(first.bytes, 4), v.version);
        {
            const QByteArray& b = first.bytes;
            qsizetype at = 26;
            at += 4 + be32At(b, at);
            at += 4 + be32At(b, at);
            const quint64 length = v.version == 2
                ? qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(b.constData() + at))
                : quint64(unsigned(be32At(b, at)));
            at += v.version == 2 ? 8 : 4;
            // Fatal, because the word after the section is read next and a wrong length would lead
            // outside the bytes.
            ASSERT_LE(qsizetype(at + length + 2), b.size());
            EXPECT_EQ(be16At(b, at + qsizetype(length)), unsigned(ePSDRLE));
        }
        unsigned compression = 0;
        const std::vector<PSDLayerStruct> records = fileRecords(first.bytes, &compression);
        EXPECT_EQ(first.bytes.contains("8BIMLr16"), depth == 16);
        EXPECT_EQ(compression, unsigned(ePSDRLE));
        // Every channel of 8 and 16 bits in RLE rows, those under a mask of another rectangle
        // included: deflated with prediction, 16-bit channels are misdrawn by a reader in wide use.
        const std::vector<unsigned> words = channelCompressions(first.bytes);
        // Without a lower limit the comparison below would also hold for an empty list, for
        // example if the layer section was not found.
        EXPECT_GE(words.size(), 10u) << "the channels found";
        EXPECT_EQ(std::count(words.begin(), words.end(), unsigned(ePSDRLE)), std::ptrdiff_t(words.size()))
            << "channels not in RLE rows";
        // The records have to match in number before they are compared by index. Names, flags,
        // rectangles and blend ranges are checked against the visitor, the pixels later against
        // the second save.
        ASSERT_EQ(records.size(), visitor.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].name, visitor.records[i].name);
            EXPECT_EQ(records[i].flags, visitor.records[i].flags) << records[i].name.toStdString();
            EXPECT_EQ(records[i].rect, visitor.records[i].rect) << records[i].name.toStdString();
            EXPECT_EQ(records[i].grayRanges, visitor.records[i].grayRanges) << records[i].name.toStdString();
        }

        // Read as a document, saved again: the same records.
        const QString path = folder.filePath(
            QString::fromStdString("first" + std::to_string(&v - variants)) + (v.version == 2 ? ".psb" : ".psd"));
        {
            // The inner scope closes the file, so its bytes are on disk before our reader and the
            // external tools open it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(first.bytes);
        }
        QFile device(path);
        // The PSD class reads both versions, so it is used for ".psb" files as well. It gets the
        // same switch for layer kinds as the save, since otherwise the second save would have
        // nothing to keep them from.
        FileFormatPSD reader;
        reader.OptionFlags = v.kinds ? FileFormatPSD::KeepLayerKinds : 0;
        snapshots_t loaded;
        ASSERT_TRUE(reader.LoadData(&device, loaded, nullptr)) << reader.LastError().toStdString();
        ASSERT_EQ(loaded.snapshots.size(), 1u);
        // The same merged plane is passed again, so differences between the two files can come
        // from the layers alone.
        const Saved second = save(loaded.snapshots[0].document, merged, v.version, v.kinds);
        ASSERT_TRUE(second.error.isEmpty()) << second.error.toStdString();
        expectSameRecords(records, fileRecords(second.bytes), v.kinds);

        // psd-tools: the tree, names, visibility, blend keys, opacity bytes, masks and blocks.
        const QString prefix = path + ".tools";
        // One run of the script writes two listings, the layers to ".list" and the contents of the
        // blocks to ".blocks".
        const QString error = Nuvra::Test::runPsdReference({ "saved-list", path, prefix });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList lines
            = QString::fromUtf8(Nuvra::Test::readWholeFile(prefix + ".list")).split('\n', Qt::SkipEmptyParts);
        // Finds a layer's line by its third field, the encoded name. An unknown name gives an
        // empty list, whose fields read as empty strings and fail the checks instead of crashing.
        const auto listed = [&](const QString& name) {
            for (const QString& line : lines)
                if (line.split('|').value(2) == hexName(name))
                    return line.split('|');
            return QStringList();
        };
        struct Expected
        {
            const char* name;
            int depth;
            bool visible;
            const char* blend;
            int opacity;
            const char* mask;
        };
        // Top layer first, with the depth in groups. 153 is 0.6 * 255 for Masked, and its mask
        // rectangle is the moved one from buildTree.
        const Expected expected[] = {
            { "Gradient", 0, true, "norm", 255, "-" },
            { "Solid", 0, true, "norm", 255, "-" },
            { "Invert", 0, true, "norm", 255, "-" },
            { "Outer", 0, true, "pass", 255, "-" },
            { "BlendIf", 1, true, "mul ", 255, "-" },
            { "Inner", 1, true, "norm", 255, "-" },
            { "Masked", 2, true, "scrn", 153, "3,7,27,27,0,0,0" },
            { "Hidden", 1, false, "norm", 255, "-" },
            { "Base", 0, true, "norm", 255, "-" },
        };
        ASSERT_EQ(lines.size(), qsizetype(std::size(expected)));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const Expected& e = expected[i];
            SCOPED_TRACE(e.name);
            // Checks the position in the listing apart from the content: the fields below are
            // looked up by name and would not notice two exchanged layers.
            EXPECT_EQ(lines[qsizetype(i)].split('|').value(2), hexName(e.name)) << "file order";
            const QStringList fields = listed(e.name);
            EXPECT_EQ(fields.value(0).toInt(), e.depth);
            EXPECT_EQ(fields.value(4).toInt(), int(e.visible));
            EXPECT_EQ(fields.value(5), QLatin1String(e.blend));
            EXPECT_EQ(fields.value(6).toInt(), e.opacity);
            EXPECT_EQ(fields.value(7), QLatin1String(e.mask));
        }
        const QStringList blocks
            = QString::fromUtf8(Nuvra::Test::readWholeFile(prefix + ".blocks")).split('\n', Qt::SkipEmptyParts);
        // Selects the lines of one layer and one block key and returns what follows the key, as
        // "path=type:value".
        const auto block = [&](const char* layer, const char* key) {
            QStringList out;
            for (const QString& line : blocks)
                if (line.startsWith(hexName(layer) + "|" + key + "|"))
                    out << line.section('|', 2);
            return out;
        };
        // Saved as pixels, the layers must show no blocks in the listing. These variants end here,
        // so the decoded merged image is compared for the variants with kinds.
        if (!v.kinds) {
            EXPECT_TRUE(blocks.isEmpty()) << blocks.join('\n').toStdString();
            continue;
        }
        EXPECT_TRUE(block("Solid", "SoCo").contains("/null/Clr /RGBC/Rd  =d:255"));
        EXPECT_TRUE(block("Solid", "vstk").isEmpty()) << "the default pen";
        const QStringList gradient = block("Gradient", "GdFl");
        for (const char* line : { "/null/Angl/#Ang=d:30", "/null/Scl /#Prc=d:150", "/null/Type/GrdT=w:Lnr ",
                 "/null/Grad/Grdn/Intr=d:4096", "/null/Grad/Grdn/Clrs/1/Clrt/Lctn=u:4096" })
            EXPECT_TRUE(gradient.contains(line)) << line;
        const QStringList stroke = block("Gradient", "vstk");
        // At 72 per inch a pen of 3 pixels is 3 points wide, and pen style 2 is spelled out as the
        // dash 4 and the gap 2. The pen's blue is found in the stroke's own content.
        for (const char* line : { "/strokeStyle/strokeStyleLineWidth/#Pnt=d:3", "/strokeStyle/strokeEnabled=i:1",
                 "/strokeStyle/strokeStyleLineDashSet/0/#Nne=d:4", "/strokeStyle/strokeStyleLineDashSet/1/#Nne=d:2",
                 "/strokeStyle/strokeStyleContent/solidColorLayer/Clr /RGBC/Bl  =d:255" })
            EXPECT_TRUE(stroke.contains(line)) << line;

        // The knots are our paths at their document place.
        for (const PSDLayerStruct& record : visitor.records) {
            if (!record.shapes)
                continue;
            SCOPED_TRACE(record.name.toStdString());
            const QStringList masks = block(record.name.toLatin1().constData(), "vmsk");
            ASSERT_EQ(masks.size(), 1);
            const QStringList f = masks[0].split('|');
            EXPECT_EQ(f.value(1), "1") << "closed";
            const QStringList knots = f.value(3).split(';');
            const std::vector<Shape_Elements::Element>& elements = record.shapes->shapes->shapes[0]->Elements();
            // The last element closes the path by repeating its start, and the file has one knot
            // for each corner.
            ASSERT_EQ(knots.size(), qsizetype(elements.size() - 1));
            for (qsizetype k = 0; k < knots.size(); ++k) {
                const QStringList values = knots[k].split(',');
                // Element positions are relative to the layer, so the record's offset is added
                // before dividing by the document's side, just as the writer has to do.
                const double x = elements[size_t(k)].x + record.offset->x();
                const double y = elements[size_t(k)].y + record.offset->y();
                // The tolerance is one step of the 24 fractional bits, so nothing beyond the
                // rounding of the format is allowed. The third and fourth numbers of a knot are
                // its anchor, y before x.
                EXPECT_NEAR(values.value(2).toDouble(), y / H, 1.0 / (1 << 24)) << k;
                EXPECT_NEAR(values.value(3).toDouble(), x / W, 1.0 / (1 << 24)) << k;
            }
        }

        // ImageMagick's merged image is ours; it reads no Lab file into Lab samples.
        if (v.space == CsLab)
            continue;
        // The file format's number for the colour mode, by which the script knows how to decode: 1
        // for grey, 3 for RGB and 4 for CMYK.
        const int mode = v.space == CsGray ? 1 : v.space == CsCMYK ? 4 : 3;
        const QString decoded = path + ".magick";
        const QString magick
            = Nuvra::Test::runPsdReference({ "magick", path, QString::number(mode), QString::number(depth), decoded });
        ASSERT_TRUE(magick.isEmpty()) << magick.toStdString();
        const QByteArray pixels = Nuvra::Test::readWholeFile(decoded);
        const ChannelSet colour = merged.channelSet(FilterColor);
        const int samples = colour.count();
        // Room for the interleaved samples without row padding, the layout in which the script
        // stores the decoded image.
        QByteArray ours(qsizetype(W) * H * samples * (depth / 8), '\0');
        const PixelFormat format(colour, v.type);
        getData(merged, merged.rect(), ours.data(), unsigned(W * samples * (depth / 8)), format);
        // The two bytes of each sample are exchanged, because our plane has them in the machine's
        // order and the decoded file in the opposite one.
        if (depth == 16)
            for (qsizetype i = 0; i + 1 < ours.size(); i += 2)
                std::swap(ours[i], ours[i + 1]);
        EXPECT_EQ(pixels.size(), ours.size());
        // Compared as a truth value, so that a mismatch does not print the whole image.
        EXPECT_TRUE(pixels == ours) << "the merged image";
    }
}

// The image resources of a save: exiftool reads the resolution, profile, XMP, IPTC and EXIF.
TEST(PsdSave, MetadataReadsInExiftool)
{
    // Standard entries, an XMP packet and an IPTC title go in through the document's metadata, and
    // exiftool must find each under its own group. The save is flat in kinds and of version 1, as
    // the resources are what matters.
    Nuvra::Test::ensureIsolatedGuiApplication();
    Doc d;
    d.raster("Base", {}, { W, H });
    shared_ptr<MetaData> meta(new MetaData);
    MetaDataSection& std = *meta.ExclusiveData()->rwGetSection("STD").ExclusiveData();
    std.SetValue("XResolution", 300.0);
    std.SetValue("YResolution", 300.0);
    std.SetValue("ResolutionUnit", 2u);
    // The standard names are mapped on writing: "Make" goes to the EXIF tag of that name and
    // "Author" to Artist.
    std.SetValue("Make", QStringLiteral("Maker Example"));
    std.SetValue("Author", QStringLiteral("Ann Example"));
    meta.ExclusiveData()->rwGetSection("XMP").ExclusiveData()->SetValue("XMLPacket",
        QByteArray(
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:format>image/x</dc:format>"
            "</rdf:Description></rdf:RDF></x:xmpmeta>"));
    meta.ExclusiveData()->rwGetSection("IPTC").ExclusiveData()->SetValue("ObjectName", QStringLiteral("Harbour"));
    const Saved saved = save(d.doc, mergedOf(d), 1, false, meta);
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath("meta.psd");
    ASSERT_TRUE(Nuvra::Test::writeFile(path, saved.bytes));
    // Run without -b, so dates and units come in exiftool's readable form, which the expectations
    // below are written in.
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("exiftool"), { "-j", "-G1", path });
    ASSERT_TRUE(run.ok) << run.err.toStdString();
    const QJsonObject tags = QJsonDocument::fromJson(run.out).array().at(0).toObject();
    EXPECT_EQ(tags.value("Photoshop:XResolution").toInt(), 300);
    EXPECT_EQ(tags.value("Photoshop:DisplayedUnitsX").toString(), "inches");
    // No profile was set in this test; it is the standard RGB one that Doc gave the document.
    EXPECT_TRUE(tags.value("ICC_Profile:ProfileDescription").toString().startsWith("sRGB"))
        << tags.value("ICC_Profile:ProfileDescription").toString().toStdString();
    EXPECT_EQ(tags.value("XMP-dc:Format").toString(), "image/x");
    EXPECT_EQ(tags.value("IPTC:ObjectName").toString(), "Harbour");
    EXPECT_EQ(tags.value("IFD0:Make").toString(), "Maker Example");
    EXPECT_EQ(tags.value("IFD0:Artist").toString(), "Ann Example");
    EXPECT_EQ(tags.value("IFD0:Software").toString(), QString::fromLatin1(NuvraSoftware));
    // Taken from the document's size and not from the metadata, which holds no width here.
    EXPECT_EQ(tags.value("ExifIFD:ExifImageWidth").toInt(), W);
    // Without a date of the source's, a fixed one: the same document writes the same bytes.
    EXPECT_EQ(tags.value("IFD0:ModifyDate").toString().toStdString(), "2020:01:01 12:00:00");

    // The source's own date is kept.
    meta.ExclusiveData()
        ->rwGetSection("/TMP/IFD0")
        .ExclusiveData()
        ->SetValue("DateTime", QStringLiteral("2019:05:06 07:08:09"));
    const Saved dated = save(d.doc, mergedOf(d), 1, false, meta);
    ASSERT_TRUE(dated.error.isEmpty()) << dated.error.toStdString();
    ASSERT_TRUE(Nuvra::Test::writeFile(path, dated.bytes));
    const Nuvra::Test::ToolRun again = Nuvra::Test::runTool(QStringLiteral("exiftool"), { "-j", "-G1", path });
    ASSERT_TRUE(again.ok) << again.err.toStdString();
    EXPECT_EQ(
        QJsonDocument::fromJson(again.out).array().at(0).toObject().value("IFD0:ModifyDate").toString().toStdString(),
        "2019:05:06 07:08:09");
}

// A colour space without a PSD mode is refused before anything is written.
TEST(PsdSave, ColourSpaceWithoutModeIsRefused)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    FileFormatPSD format;
    // The options are made for a colour space that the format cannot store, and making them
    // succeeds; the refusal has to come from Save.
    SaveOptionsPtr options
        = format.CreateNativeSaveOptions(CsIndexed, TypeU8, SizeT<int>(4, 4), BaseCaps(), LostFeatures());
    // The plane is put into the options directly, as no snapshots or finalising are involved in
    // this case.
    options->data = PixelPlane(ChannelSet::standardChannels(CsIndexed, false), TypeU8, SizeT<int>(4, 4));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->targetDevice = &buffer;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.LastError(), "Unsupported color space!");
    // The buffer must still be empty: a refusal after the header would leave a broken file at the
    // target.
    EXPECT_TRUE(bytes.isEmpty());
}

// A save cancelled while the merged image is written fails with its text and leaves the file that
// was at the target as it was, with nothing beside it.
TEST(PsdSave, CancelledSaveKeepsTheTarget)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // The registry is used instead of a format object because it picks the format from the
    // target's extension and works on the file itself, whose fate is checked here.
    FileFormatManager registry(FileFormatManager::WithLayeredFormats);
    registry.SetSilentMode(true);
    for (const char* extension : { "psd", "psb" }) {
        SCOPED_TRACE(extension);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("photo.") + extension);
        const QByteArray old = "the user's file";
        // An earlier file has to exist, as the point is that it outlives the failed save.
        ASSERT_TRUE(Nuvra::Test::writeFile(target, old));
        // The plane is far larger than in the other tests, 300 by 200, so that the save has enough
        // progress steps for the cancel at step 20 to fall into the writing.
        const PixelPlane plane = Nuvra::Test::makePlane(ChannelSet::standardChannels(CsRGB, false), TypeU8, 300, 200,
            [](Channel c, int x, int y) { return double((x + y * 3 + int(c)) % 256) / 255.0; });
        const SaveOptionsPtr options = registry.GetNativeSaveOptions(target, plane, shared_ptr<MetaData>(new MetaData));
        ASSERT_TRUE(options);
        Nuvra::Test::CancelAtStep progress(20);
        EXPECT_FALSE(registry.Save(options, &progress));
        EXPECT_EQ(registry.lastError, "Canceled by user");
        EXPECT_EQ(Nuvra::Test::readWholeFile(target), old);
        // Hidden files are included in the listing, so that a temporary file left beside the
        // target is noticed even if its name starts with a dot.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("photo.") + extension });
    }
}

} // namespace test_psdsave
