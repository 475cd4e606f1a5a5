/*
 * Renders small documents through the scene graph and compares the result with planes worked out
 * separately. The first tests drive a single layer node by hand: they give it a new version of its
 * layer and look at which channels and regions it marks, what it passes to its parent and what a
 * cancelled render leaves behind. The later ones build a whole graph from a document, validate it
 * and sample the composite pyramid, which has to happen in that order. Small adjustments and
 * effects defined here stand for real ones, so that their output is easy to predict.
 */
#include "document/scenegraph/rasterlayersg.h"

#include "cmm/profile/builtinprofiles.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/color/cmmtransfer.h"
#include "datastorage/processing/processinginvert.h"
#include "document/layers/adjustlayer.h"

#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "support/guiapplication.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_rendernodes {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::Document::Detail::CancelWord;
using Nuvra::Document::Detail::cRasterLayerSG;
using Nuvra::Document::Detail::cSceneGraph;
using Nuvra::Document::Detail::RenderBuffers;

// Four by three tiles of 64 pixels, so a change inside one tile can be told from a change of the
// whole layer.
const SizeT<int> Size(256, 192);
const PixelFormat Format(SceneRGBA, TypeU8);

// A node whose cache was made for `before` and whose pending changes are consumed.
struct Node
{
    // Kept alive because the node was created from its raw pointer and the next version is
    // compared with it.
    shared_ptr<Layer> before;
    shared_ptr<Layer> after; // the node's guarded pointer needs it alive
    SmartPtr<cRasterLayerSG> node;

    explicit Node(const shared_ptr<Layer>& layer)
        : before(layer)
        , node(new cRasterLayerSG(0, layer.get()))
    {
        // There is no earlier node to compare with, so the cache starts from nothing. UpdateDirty
        // then hands the first changes to a parent set that is thrown away, which leaves the node
        // with an empty local set before a test changes something.
        node->InitCache(Format, Size, {}, nullptr, 0);
        ChannelsDirty parent;
        node->UpdateDirty(parent, true, true);
    }

    // The node is told of the new version and compares it with the one its cache was made for.
    void moveTo(const shared_ptr<Layer>& version)
    {
        // The new version is stored before the node gets its raw pointer, since callers pass
        // temporaries that would otherwise be gone after this call. The node is then passed as its
        // own predecessor, which is what makes InitCache compare the versions.
        after = version;
        node->SetCurrentLayer(after.get());
        node->InitCache(Format, Size, {}, node.get(), 0);
    }
};

shared_ptr<Layer> changed(const shared_ptr<Layer>& layer, const std::function<void(Layer&)>& change)
{
    // The change is made on a clone, so the original version stays as it was and can still be
    // compared with the new one.
    shared_ptr<Layer> copy(layer->Clone());
    change(*copy.ExclusiveData());
    return copy;
}

TEST(RenderNodes, LayerVersionsTurnIntoDirtyRegionsAndPendingSets)
{
    const shared_ptr<Layer> layer = sceneRaster(1, patternPlane(Size, 4));
    const ChannelSet rgba = SceneRGBA;
    const RectT<int> whole(0, 0, Size.width, Size.height);
    // A new channel is zero, so the mask has to be filled to let the layer through completely.
    DataChannel fullMask(Size, TypeU8);
    const std::uint8_t full = 255;
    fullMask.fillRect(fullMask.rect(), &full);
    struct Case
    {
        const char* name;
        std::function<void(Layer&)> change;
        // The two sets separate the kinds of change: dirty channels need new pixels over a region,
        // while recompose channels only have to be blended again and carry no region.
        ChannelSet dirty; // over `region`
        RectT<int> region;
        ChannelSet recompose;
    };
    // Settings are compared by value, so a new combiner equal to the old one records nothing.
    // Dropping blue from the blend channels marks blue alone. The 2 by 2 spot at (70, 70) widens
    // to its whole tile, 64 to 128 both ways, because changes of pixels are found tile by tile.
    const Case cases[] = {
        { "moved", [](Layer& l) { l.SetOffset(PointT<int>(64, 0)); }, rgba, whole, ChannelSet() },
        { "blend mode", [](Layer& l) { l.SetCombiner(combiner(LayerCombiner::Multiply)); }, ChannelSet(), {}, rgba },
        { "opacity", [](Layer& l) { l.SetCombiner(combiner(LayerCombiner::Normal, 0.5f)); }, ChannelSet(), {}, rgba },
        { "equal combiner", [](Layer& l) { l.SetCombiner(combiner()); }, ChannelSet(), {}, ChannelSet() },
        { "blend channels without blue",
            [](Layer& l) {
                l.SetBlendChannels(ChannelSet { ChRed, ChGreen, ChAlpha });
            },
            ChannelSet(), {}, ChannelSet { ChBlue } },
        { "neutral Blend If", [](Layer& l) { l.SetCombinerFilter(LayerCombinerFilterHolder(new LayerCombinerFilter)); },
            ChannelSet(), {}, ChannelSet() },
        { "mask added", [&](Layer& l) { l.SetMask(Layer::MaskHolder(new DataChannel(fullMask))); },
            ChannelSet { ChMask }, whole, ChannelSet() },
        { "one tile painted",
            [](Layer& l) {
                const std::uint8_t v = 7;
                // The plane is shared with the original layer, so it is made exclusive before
                // painting; otherwise both versions would change and no difference would be found.
                static_cast<RasterLayer&>(l).rwPlane().exclusiveData()->channelReadWrite(ChGreen)->fillRect(
                    RectT<int>(70, 70, 72, 72), &v);
            },
            ChannelSet { ChGreen }, RectT<int>(64, 64, 128, 128), ChannelSet() },
    };
    for (const Case& c : cases) {
        Node n(layer);
        // Confirms that the constructor used up the initial changes, so whatever is found after
        // moveTo comes from this case.
        ASSERT_TRUE(n.node->LocalDirty().isEmpty()) << c.name;
        n.moveTo(changed(layer, c.change));
        const ChannelsDirty& local = n.node->LocalDirty();
        EXPECT_TRUE(local.channelSet() == c.dirty) << c.name;
        for (Channel ch : c.dirty) {
            // Has to stop the test on failure, because the next line reads the first rectangle.
            ASSERT_EQ(local[ch].count(), 1) << c.name;
            EXPECT_EQ(local[ch][0], c.region) << c.name << " channel " << ch;
        }
        EXPECT_TRUE(n.node->RecomposeSet() == c.recompose) << c.name;
    }

    // The same version again records nothing.
    Node same(layer);
    same.moveTo(layer);
    EXPECT_TRUE(same.node->LocalDirty().isEmpty());
}

TEST(RenderNodes, MaskAndVisibilityReachTheParentAsCoverage)
{
    const shared_ptr<Layer> layer = sceneRaster(1, patternPlane(Size, 4));
    // The mask is zero outside the painted rectangle, which is why the mask bounds are expected to
    // be exactly that rectangle and not the layer's size.
    DataChannel mask(Size, TypeU8);
    const std::uint8_t on = 255;
    mask.fillRect(RectT<int>(10, 10, 40, 30), &on);

    Node masked(layer);
    masked.moveTo(changed(layer, [&](Layer& l) { l.SetMask(Layer::MaskHolder(new DataChannel(mask))); }));
    ChannelsDirty parent;
    // The mask was added to the layer, yet the parent sees a change of Alpha: for what lies above,
    // a mask only alters how much the layer covers.
    masked.node->UpdateDirty(parent, true, true);
    EXPECT_TRUE(parent.channelSet().hasChannel(ChAlpha));
    EXPECT_EQ(masked.node->MaskBounds(), RectT<int>(10, 10, 40, 30));

    Node hidden(layer);
    // Clears just the visible bit and keeps the rest of the state.
    hidden.moveTo(changed(layer, [](Layer& l) { l.SetState(l.State() & ~LayerState(eLayerVisible)); }));
    ChannelsDirty below;
    hidden.node->UpdateDirty(below, true, true);
    EXPECT_FALSE(hidden.node->IsVisible());
    ASSERT_EQ(below[ChAlpha].count(), 1);
    EXPECT_EQ(below[ChAlpha][0], hidden.node->SourceBounds()) << "what it covered is composed again";
}

TEST(RenderNodes, CancelledRenderLeavesTheLevelInvalid)
{
    Node n(sceneRaster(1, patternPlane(Size, 4)));
    PyramidPP target(Format, Size, {}, 512);
    ChannelsDirty request(SceneRGBA, tRegion<int>(RectT<int>(0, 0, Size.width, Size.height)));
    RenderBuffers buffers;
    RectT<int> changedRect;
    // A value other than zero in the cancel word stops the render, and zero lets it run.
    const CancelWord cancelled { 1 };
    // A copy taken before rendering, as the render may change the dirty region it is compared
    // with.
    const tRegion<int> before = n.node->Cache().level(0).dirty().TotalDirty();
    // A cancelled render must report no changed area and keep its dirty region. If it cleared the
    // region, the level would count as finished and the missing pixels would not be drawn later.
    n.node->Render(target.level(0), request, true, changedRect, cancelled, buffers);
    EXPECT_TRUE(changedRect.isEmpty());
    EXPECT_EQ(n.node->Cache().level(0).dirty().TotalDirty().area(), before.area());

    const CancelWord go { 0 };
    // The same request, target and buffers are used again, which shows that the cancelled attempt
    // left them usable and that the full area is still rendered.
    n.node->Render(target.level(0), request, true, changedRect, go, buffers);
    EXPECT_TRUE(n.node->Cache().level(0).dirty().isEmpty());
    EXPECT_EQ(changedRect, RectT<int>(0, 0, Size.width, Size.height));
}

// What the layers give when composited one by one onto a transparent image: the reference.
SmartPtr<PixelPlane> normalOver(const SmartPtr<PixelPlane>& bottom, const SmartPtr<PixelPlane>& top, float opacity)
{
    // The bottom plane can serve as the starting image because it is opaque here: composited onto
    // transparency it gives itself. The copy keeps the caller's plane unchanged for other cases.
    SmartPtr<PixelPlane> out(new PixelPlane(*bottom));
    const shared_ptr<LayerCombiner> normal = combiner(LayerCombiner::Normal, opacity);
    if (opacity > 0)
        normal->Apply(
            *out, tRegion<int>(out->rect()), *top, PointT<int>(0, 0), SceneRGBA, *top->channelReadOnly(ChAlpha), false);
    return out;
}

TEST(RenderNodes, GroupsAndLayersComposite)
{
    Nuvra::Test::ensureGuiApplication();
    const SmartPtr<PixelPlane> bottom = patternPlane(Size, 1);
    // Half-transparent, so that the blend of both differs from either plane and a skipped or
    // doubled layer shows up.
    const SmartPtr<PixelPlane> top = patternPlane(Size, 2, 128);
    const SmartPtr<PixelPlane> both = normalOver(bottom, top, 1.0f);
    DataChannel zeros(Size, TypeU8);
    DataChannel ones(Size, TypeU8);
    const std::uint8_t full = 255;
    ones.fillRect(ones.rect(), &full);
    // Returns a change for use with changed(). The mask is captured by value and copied again for
    // the layer, so each group owns its own. ChMask is added to the blend channels along with
    // setting the mask.
    const auto masked = [](const DataChannel& mask) {
        return [mask](Layer& g) {
            g.SetMask(Layer::MaskHolder(new DataChannel(mask)));
            ChannelSet channels = SceneRGBA;
            channels.addChannel(ChMask);
            g.SetBlendChannels(channels);
        };
    };
    struct Case
    {
        const char* name;
        std::vector<shared_ptr<Layer>> layers; // top-most first
        SmartPtr<PixelPlane> expected;
    };
    const auto hiddenTop
        = changed(sceneRaster(2, top), [](Layer& l) { l.SetState(l.State() & ~LayerState(eLayerVisible)); });
    // A group holding one Normal layer at full opacity gives the same result isolated or passed
    // through, so both kinds expect the plain two-layer image. The differences lie in the route:
    // opacity 0 or a zero mask on the group has to leave the bottom layer untouched in each mode
    // tested.
    const Case cases[] = {
        { "two layers", { sceneRaster(2, top), sceneRaster(1, bottom) }, both },
        { "hidden top layer", { hiddenTop, sceneRaster(1, bottom) }, bottom },
        { "top layer at opacity 0", { sceneRaster(2, top, LayerCombiner::Normal, 0.0f), sceneRaster(1, bottom) },
            bottom },
        { "pass-through group", { sceneGroup(5, { sceneRaster(2, top) }), sceneRaster(1, bottom) }, both },
        { "isolated group", { sceneGroup(5, { sceneRaster(2, top) }, LayerCombiner::Normal), sceneRaster(1, bottom) },
            both },
        { "isolated group at opacity 0",
            { sceneGroup(5, { sceneRaster(2, top) }, LayerCombiner::Normal, 0.0f), sceneRaster(1, bottom) }, bottom },
        { "pass-through group with a zero mask",
            { changed(sceneGroup(5, { sceneRaster(2, top) }), masked(zeros)), sceneRaster(1, bottom) }, bottom },
        { "pass-through group with a full mask",
            { changed(sceneGroup(5, { sceneRaster(2, top) }), masked(ones)), sceneRaster(1, bottom) }, both },
        { "isolated group with a zero mask",
            { changed(sceneGroup(5, { sceneRaster(2, top) }, LayerCombiner::Normal), masked(zeros)),
                sceneRaster(1, bottom) },
            bottom },
    };
    for (const Case& c : cases) {
        // A new graph for each case, so no cached pixels from the previous document can take part
        // in the result.
        cSceneGraph graph;
        graph.BuildTree(sceneDocument(Size, c.layers), 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        ASSERT_TRUE(graph.IsValidated()) << c.name;
        EXPECT_TRUE(sameSamples(graph.CompositePyramid(), *c.expected, RectT<int>(0, 0, Size.width, Size.height)))
            << c.name;
    }
}

TEST(RenderNodes, DissolveKeepsTheSamePixelsAtEveryRender)
{
    Nuvra::Test::ensureGuiApplication();
    const SmartPtr<PixelPlane> top = patternPlane(Size, 2);
    // The layer is opaque, so Dissolve at 0.5 should leave roughly half of its pixels visible and
    // drop the rest.
    const shared_ptr<DocumentData> doc = sceneDocument(Size, { sceneRaster(2, top, LayerCombiner::Dissolve, 0.5f) });
    cSceneGraph graph;
    graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    // A copy and not a reference, because the second validation renders into the pyramid again and
    // the comparison needs the first result.
    const DataChannel first(*graph.CompositePyramid().channelReadOnly(ChAlpha));
    // Counts shown pixels over 64 samples of one row. About 32 are expected; the wide limits, 11
    // to 53, only exclude a layer that is nearly all shown or nearly all hidden.
    int shown = 0;
    for (int x = 0; x < 64; ++x)
        shown += sample(first, x, 3) != 0;
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 54);
    // Forces the layer to be rendered again without a change of its contents. A pattern drawn from
    // fresh random numbers would differ here, and partial redraws would then show seams.
    graph.InvalidateLayer(2, SceneRGBA, nullptr);
    graph.Validate(1);
    const DataChannel* again = graph.CompositePyramid().channelReadOnly(ChAlpha);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(sample(*again, x, 3), sample(first, x, 3)) << x;
}

// Inverts the colour channels: an adjustment that works in the document's own format.
class InvertAdjustment : public Adjustment
{
public:
    InvertAdjustment* Clone() const override { return new InvertAdjustment(*this); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustInvert; }
    bool CompatibleColorSpace(ColorSpace) const override { return true; }
    void SetDefaultParams() override { }
    void Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int, BaseProgressData*,
        tBufferMgr<PixelPlane>&) const override
    {
        // Works only on the dirty colour channels, so Alpha is not written and the caller has to
        // supply it in the destination.
        for (Channel c : dirty.channelSet().filter(FilterColor)) {
            const ProcessingPtr invert = GetDataProcessing_invert(destination.channelType(c), source.channelType(c));
            // The output is limited to the dirty region of this channel; pixels outside it keep
            // their values.
            DataProcessingResult result { destination.channelReadWrite(c), dirty[c], false, 0 };
            DataProcessing(
                *invert, result, DataProcessingArgument { source.channelReadOnly(c), PointT<int>(0, 0) }, nullptr);
        }
    }
};

// The mask is optional and is copied, so the caller's channel need not outlive the layer. ChMask
// joins the blend channels only when there is a mask.
shared_ptr<Layer> invertLayer(unsigned id, float opacity, const DataChannel* mask = nullptr)
{
    auto* layer = new AdjustLayer;
    layer->SetId(id);
    layer->SetAdjustment(shared_ptr<Adjustment>(new InvertAdjustment));
    layer->SetCombiner(combiner(LayerCombiner::Normal, opacity));
    ChannelSet channels = SceneRGBA;
    if (mask) {
        layer->SetMask(Layer::MaskHolder(new DataChannel(*mask)));
        channels.addChannel(ChMask);
    }
    layer->SetBlendChannels(channels);
    return shared_ptr<Layer>(layer);
}

TEST(RenderNodes, AdjustmentLayersChangeWhatLiesBelowThem)
{
    Nuvra::Test::ensureGuiApplication();
    const SmartPtr<PixelPlane> bottom = patternPlane(Size, 1);
    // Starts as a copy of the bottom plane because the adjustment leaves Alpha alone; an empty
    // plane would stay transparent and match nothing. The buffers made in the call below live
    // until it returns.
    SmartPtr<PixelPlane> inverted(new PixelPlane(*bottom));
    InvertAdjustment().Apply(*bottom, *inverted,
        ChannelsDirty(ChannelSet { ChRed, ChGreen, ChBlue }, tRegion<int>(bottom->rect())), 0, nullptr,
        *std::make_unique<RenderBuffers>());
    // A new plane is zero in its colours as well as in Alpha. The comparison samples the four
    // channels, so an inverted 0 leaking through as 255 would be noticed even where nothing is
    // visible.
    const SmartPtr<PixelPlane> transparent(new PixelPlane(SceneRGBA, TypeU8, Size));
    DataChannel zeros(Size, TypeU8);
    struct Case
    {
        const char* name;
        std::vector<shared_ptr<Layer>> layers; // top-most first
        SmartPtr<PixelPlane> expected;
    };
    // The last row puts the adjustment and its backdrop in one isolated group, which checks that
    // it acts on what lies below it inside the group.
    const Case cases[] = {
        { "over an opaque layer", { invertLayer(3, 1.0f), sceneRaster(1, bottom) }, inverted },
        { "at opacity 0", { invertLayer(3, 0.0f), sceneRaster(1, bottom) }, bottom },
        { "through a zero mask", { invertLayer(3, 1.0f, &zeros), sceneRaster(1, bottom) }, bottom },
        { "over nothing", { invertLayer(3, 1.0f) }, transparent },
        { "inside an isolated group",
            { sceneGroup(5, { invertLayer(3, 1.0f), sceneRaster(1, bottom) }, LayerCombiner::Normal) }, inverted },
    };
    for (const Case& c : cases) {
        const shared_ptr<DocumentData> doc = sceneDocument(Size, c.layers);
        cSceneGraph graph;
        graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        ASSERT_TRUE(graph.IsValidated()) << c.name;
        EXPECT_TRUE(sameSamples(graph.CompositePyramid(), *c.expected, RectT<int>(0, 0, Size.width, Size.height)))
            << c.name;
    }
}

// Inverts the lightness in Lab: an adjustment that asks for another colour space, channel type and
// profile, so that the node converts the pixels below it there and back through the colour engine.
class LabLightnessInvert : public Adjustment
{
public:
    explicit LabLightnessInvert(const ProfilePtr& lab)
        : m_lab(lab)
    {
    }
    LabLightnessInvert* Clone() const override { return new LabLightnessInvert(*this); }
    eLayerAdjustmentType AdjustmentType() const override { return eAdjustInvert; }
    bool CompatibleColorSpace(ColorSpace) const override { return true; }
    void SetDefaultParams() override { }
    // Returning true with the three outputs filled asks the node for pixels in this format. The
    // Lab set is requested without Alpha, so coverage does not pass through the adjustment.
    bool MakeOriginDataFormat(ChannelSet& channels, ChannelType& type, ProfilePtr& profile) const override
    {
        channels = ChannelSet::standardChannels(CsLab, false);
        type = TypeU16;
        profile = m_lab;
        return true;
    }
    void Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int, BaseProgressData*,
        tBufferMgr<PixelPlane>&) const override
    {
        // Without L there is nothing to invert. Returning early leaves the pixels as they are, so
        // a node that failed to convert produces a wrong image rather than a crash.
        if (!source.hasChannel(ChL) || !dirty.channelSet().hasChannel(ChL))
            return; // the test then sees the unconverted pixels
        // Both sides are fixed at 16 bits, which relies on the format requested above having been
        // honoured.
        const ProcessingPtr invert = GetDataProcessing_invert(TypeU16, TypeU16);
        DataProcessingResult result { destination.channelReadWrite(ChL), dirty[ChL], false, 0 };
        DataProcessing(
            *invert, result, DataProcessingArgument { source.channelReadOnly(ChL), PointT<int>(0, 0) }, nullptr);
    }

private:
    ProfilePtr m_lab;
};

TEST(RenderNodes, AdjustmentInAnotherColourSpaceConvertsThereAndBack)
{
    Nuvra::Test::ensureGuiApplication();
    // Comes before the lookups, which ask for the built-in profiles by name.
    Nuvra::CMM::InitBuiltinProfileResources();
    const Adjustment::ProfilePtr srgb = ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    const Adjustment::ProfilePtr lab = ManagerCMM_Profile()->Get(QStringLiteral("*Lab"));
    ASSERT_TRUE(srgb && lab);
    const SmartPtr<PixelPlane> bottom = patternPlane(Size, 4);

    // The same conversions by hand: sRGB to 16-bit Lab, L inverted, back to sRGB.
    PixelPlane below(*bottom);
    // The copy between planes converts by their profiles, so the source needs its profile before
    // the copy is made.
    below.setProfile(srgb);
    PixelPlane inLab(ChannelSet::standardChannels(CsLab, false), TypeU16, Size, lab);
    copy(inLab, below, below.rect(), PointT<int>(0, 0));
    auto buffers = std::make_unique<RenderBuffers>();
    // Source and destination are the same plane: the inversion reads and writes each value in
    // place.
    LabLightnessInvert(lab).Apply(inLab, inLab,
        ChannelsDirty(ChannelSet::standardChannels(CsLab, false), tRegion<int>(inLab.rect())), 0, nullptr, *buffers);
    // The Lab plane has no Alpha to copy back, so the expected Alpha is filled by hand with 255,
    // the value of the opaque bottom layer.
    SmartPtr<PixelPlane> expected(new PixelPlane(SceneRGBA, TypeU8, Size, srgb));
    copy(*expected, inLab, inLab.rect(), PointT<int>(0, 0));
    const std::uint8_t opaque = 255;
    expected->channelReadWrite(ChAlpha)->fillRect(expected->rect(), &opaque);

    auto* layer = new AdjustLayer;
    layer->SetId(3);
    layer->SetAdjustment(shared_ptr<Adjustment>(new LabLightnessInvert(lab)));
    layer->SetCombiner(combiner(LayerCombiner::Normal, 1.0f));
    layer->SetBlendChannels(SceneRGBA);
    shared_ptr<DocumentData> doc = sceneDocument(Size, { shared_ptr<Layer>(layer), sceneRaster(1, bottom) });
    // The profile is set before the tree is built, so that the graph starts the conversion from
    // the same sRGB as the reference above.
    doc.ExclusiveData()->SetProfile(srgb);
    cSceneGraph graph;
    graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    ASSERT_TRUE(graph.IsValidated());
    EXPECT_TRUE(sameSamples(graph.CompositePyramid(), *expected, expected->rect()));
    // The reference runs the same Apply, so an inversion that did nothing on both sides would
    // still match. This check rules that out by asking for a pixel that differs from the bottom
    // layer.
    EXPECT_NE(
        sample(*graph.CompositePyramid().channelReadOnly(ChRed), 0, 0), sample(*bottom->channelReadOnly(ChRed), 0, 0))
        << "the adjustment ran";
}

// Paints its whole dirty area in one opaque grey: enough to see where and when an effect is drawn.
class FlatEffect : public LayerEffect
{
public:
    // The priority decides when the effect is drawn relative to the layer, so one class can stand
    // for effects below, on and above it.
    explicit FlatEffect(ePriority priority)
        : m_priority(priority)
    {
    }
    FlatEffect* Clone() const override { return new FlatEffect(*this); }
    ePriority Priority() const override { return m_priority; }
    int EffectType() const override { return 1; }
    void Apply(const ChannelsDirty& dirty, const DataChannel&, float, PixelPlane& result, RectT<int>& changed,
        const std::atomic<unsigned>&, tBufferMgr<PixelPlane>&) const override
    {
        const std::uint8_t grey[4] = { 10, 10, 10, 255 };
        // The union over the dirty channels is painted in the four channels at once. The layer's
        // alpha and the opacity are ignored, so the grey also appears where the layer is
        // transparent.
        const tRegion<int> area = dirty.TotalDirty();
        fill(result, area, grey, PixelFormat(SceneRGBA, TypeU8));
        // The reported rectangle is extended and not replaced, which keeps what was recorded
        // before. An empty one is replaced outright, so that its position does not enlarge the
        // union.
        if (!area.isEmpty())
            changed = changed.isEmpty() ? area.BoundsBox() : (changed | area.BoundsBox());
    }
    shared_ptr<LayerCombiner> Combiner() const override { return combiner(); }

private:
    ePriority m_priority;
};

TEST(RenderNodes, LayerEffectsAreDrawnWhereAndWhenShown)
{
    Nuvra::Test::ensureGuiApplication();
    SmartPtr<PixelPlane> plane = patternPlane(Size, 4);
    // The layer is opaque only in the tile from 64 to 128. This makes (10, 10) a point where only
    // the effect can give coverage, and (100, 100) a point where layer and effect compete.
    DataChannel alpha(Size, TypeU8);
    const std::uint8_t on = 255;
    alpha.fillRect(RectT<int>(64, 64, 128, 128), &on);
    *plane->channelReadWrite(ChAlpha) = alpha;
    const std::uint8_t inside = sample(*plane->channelReadOnly(ChRed), 100, 100);

    // Builds the layer with one effect. The state bits are added to the layer's own, so passing 0
    // keeps it as it is and it stays visible.
    const auto withEffect = [&](LayerEffect::ePriority priority, bool visible, unsigned state) {
        shared_ptr<Layer> layer = sceneRaster(1, plane);
        auto* effect = new FlatEffect(priority);
        effect->SetVisible(visible);
        layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(effect), -1);
        layer.ExclusiveData()->SetState(layer->State() | LayerState::fromInt(int(state)));
        return layer;
    };
    struct Case
    {
        const char* name;
        shared_ptr<Layer> layer;
        int outsideAlpha, insideRed;
    };
    // The two samples tell the cases apart. Below the layer, the effect fills the outside but the
    // layer hides it inside; on top, it also turns the inside red to 10; when it is not drawn, the
    // outside stays at Alpha 0 and the layer's own red remains.
    const Case cases[] = {
        { "below the layer", withEffect(LayerEffect::BelowLayer, true, 0), 255, inside },
        { "on top of the layer", withEffect(LayerEffect::Emboss, true, 0), 255, 10 },
        { "hidden", withEffect(LayerEffect::BelowLayer, false, 0), 0, inside },
        { "effects switched off", withEffect(LayerEffect::BelowLayer, true, 0x04), 0, inside },
    };
    for (const Case& c : cases) {
        const shared_ptr<DocumentData> doc = sceneDocument(Size, { c.layer });
        cSceneGraph graph;
        graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        ASSERT_TRUE(graph.IsValidated()) << c.name;
        EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChAlpha), 10, 10), c.outsideAlpha) << c.name;
        EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChRed), 100, 100), c.insideRed) << c.name;
    }

    // A pass-through group with a shown effect renders isolated, so that the effect is drawn.
    {
        // The group has the default pass-through mode, so nothing but the effect can make it
        // render isolated. The effect lies below, so the inside keeps the layer's red.
        shared_ptr<Layer> group = sceneGroup(5, { sceneRaster(1, plane) });
        group.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(new FlatEffect(LayerEffect::BelowLayer)), -1);
        const shared_ptr<DocumentData> doc = sceneDocument(Size, { group });
        cSceneGraph graph;
        graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
        graph.Validate(1);
        EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChAlpha), 10, 10), 255);
        EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChRed), 100, 100), inside);
    }

    // Hiding the effect in a new version of the layer renders the layer again without it.
    const shared_ptr<Layer> shown = withEffect(LayerEffect::BelowLayer, true, 0);
    // One graph takes both documents in turn, so the second build starts from a graph that already
    // holds pixels with the effect drawn.
    cSceneGraph graph;
    const shared_ptr<DocumentData> first = sceneDocument(Size, { shown });
    graph.BuildTree(first, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    // Shows that the effect was really there first; without this, the 0 found after hiding it
    // would prove nothing.
    ASSERT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChAlpha), 10, 10), 255);
    shared_ptr<Layer> hidden(shown->Clone());
    // The effect is made exclusive inside the clone before it is hidden, so the version the graph
    // has already rendered still shows it.
    hidden.ExclusiveData()->rwEffect(0).ExclusiveData()->SetVisible(false);
    const shared_ptr<DocumentData> second = sceneDocument(Size, { hidden });
    graph.BuildTree(second, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChAlpha), 10, 10), 0);
    EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChRed), 100, 100), inside);
}

// An effect on the layer that changes the layer's own alpha (as a stroke around it does).
class AlphaChangingEffect : public FlatEffect
{
public:
    AlphaChangingEffect()
        : FlatEffect(OnLayer)
    {
    }
    // Needed although the base class has a Clone: the inherited one would create a plain
    // FlatEffect and lose the flag for the changed alpha, for example when the layer is cloned.
    AlphaChangingEffect* Clone() const override { return new AlphaChangingEffect(*this); }
    int EffectType() const override { return 2; }
    bool IsChangedSourceAlpha() const override { return true; }
};

TEST(RenderNodes, AlphaChangingEffectsKeepTheAlphaFromBeforeThemInExtra)
{
    Nuvra::Test::ensureGuiApplication();
    const shared_ptr<Layer> plain = sceneRaster(1, patternPlane(Size, 4));
    // The effect goes onto a clone, so the plain layer remains available as the version without
    // it.
    shared_ptr<Layer> stroked(plain->Clone());
    stroked.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(new AlphaChangingEffect), -1);

    Node node(stroked);
    // Extra exists in the cache plane but is left out of the reported channel set, so it stays
    // internal to the node and is not taken for one of the layer's channels.
    EXPECT_TRUE(node.node->Cache().level(0).plane().hasChannel(ChExtra));
    EXPECT_FALSE(node.node->CacheChannelSet().hasChannel(ChExtra));
    // Stops the test if the effect was not registered, because the next line reads the first
    // entry.
    ASSERT_EQ(node.node->EffectNodes(1).size(), 1u);
    EXPECT_TRUE(node.node->EffectNodes(1)[0]->changesSourceAlpha);

    // Without the effect the next version drops Extra and renders everything again.
    node.moveTo(plain);
    // Removing the effect changes which channels the cache needs. Marking the four layer channels
    // for a full render keeps pixels painted by the old effect from surviving in it.
    EXPECT_FALSE(node.node->Cache().level(0).plane().hasChannel(ChExtra));
    EXPECT_TRUE(node.node->EffectNodes(1).empty());
    EXPECT_TRUE(node.node->FullRenderSet() == SceneRGBA);

    // Through the graph: the layer's pixels come out painted by the effect.
    const shared_ptr<DocumentData> doc = sceneDocument(Size, { stroked });
    // The same layer is now rendered through the complete path, where the grey 10 shows that the
    // effect reached the composite.
    cSceneGraph graph;
    graph.BuildTree(doc, 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph.Validate(1);
    EXPECT_EQ(sample(*graph.CompositePyramid().channelReadOnly(ChRed), 100, 100), 10);

    // A change of the effect's settings reported by the workspace re-renders the layer.
    graph.InvalidateLayerEffects(1, 0, SceneRGBA);
    // The report only marks work: the graph counts as not validated and the layer waits for a full
    // render of its channels. Pixels are made by the following Validate, which also has to clear
    // the mark, or the layer would be rendered again each time.
    EXPECT_FALSE(graph.IsValidated());
    EXPECT_TRUE(graph.LayerNode(1)->FullRenderSet() == SceneRGBA);
    graph.Validate(1);
    EXPECT_TRUE(graph.LayerNode(1)->FullRenderSet().isEmpty());
    EXPECT_TRUE(graph.IsValidated());
}

} // namespace test_rendernodes
