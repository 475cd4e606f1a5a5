/*
 * Builds a cSceneGraph from small made-up documents, brings it up to date and compares its
 * composite, its render bookkeeping and its signals with what the source planes predict.
 * Validate(1) is used where a result must be there on return. The job path goes through
 * processUntil instead, because a job's result is only reported while the event loop runs. Tests
 * that need a running job attach a FakeViewport, whose zoom and rectangle decide the level
 * rendered and the number of passes. GateEffect holds such a job at a known point, so changes can
 * be made in the middle of it.
 */
#include "document/scenegraph/scenegraph.h"

#include "document/layers/layergroup.h"
#include "document/scenegraph/grouplayersg.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "support/criticalcapture.h"
#include "support/guiapplication.h"
#include "workspace/workspace.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace test_scenegraph {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::Document::Detail::cBaseNodeSG;
using Nuvra::Document::Detail::cGroupLayerSG;
using Nuvra::Document::Detail::cSceneGraph;
using Nuvra::Test::MessageCapture;

ActiveLayers activeOf(unsigned id)
{
    ActiveLayers a;
    a.SetSingleActiveLayer(id);
    return a;
}

// Checks only the given rectangle, so tests on large documents can compare a few corners instead
// of the whole picture.
bool compositeEquals(const cSceneGraph& graph, const PixelPlane& plane, const RectT<int>& rect)
{
    return sameSamples(graph.CompositePyramid(), plane, rect);
}

TEST(SceneGraph, OneLayerCompositeEqualsTheLayerAndSharesItsTiles)
{
    Nuvra::Test::ensureGuiApplication();
    // The size is deliberately no multiple of the 64-pixel tile: 6000 / 64 = 93.75 gives 94
    // columns and 4000 / 64 = 62.5 gives 63 rows. The last column is therefore 48 pixels wide and
    // the last row 32 pixels high.
    const SizeT<int> size(6000, 4000);
    const SmartPtr<PixelPlane> plane = patternPlane(size, 3);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { sceneRaster(1, plane) });
    cSceneGraph graph;
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    EXPECT_EQ(graph.State(), cSceneGraph::StateReady);
    graph.Validate(1);
    ASSERT_EQ(graph.State(), cSceneGraph::StateValidated);
    ASSERT_EQ(graph.CompositePyramid().size(), size);
    EXPECT_EQ(graph.CompositePyramid().baseLevel(), 0);
    for (Channel c : SceneRGBA) {
        if (c == ChAlpha)
            continue; // uniform tiles come from the uniform-tile cache
        const DataChannel* composite = graph.CompositePyramid().channelReadOnly(c);
        const DataChannel* layer = plane->channelReadOnly(c);
        ASSERT_TRUE(composite && layer) << c;
        // Every tile is shared, the partial ones on the right and bottom edges too.
        int shared = 0;
        // Comparing tile addresses, not samples, is what proves sharing; a copied tile with equal
        // bytes would not count. Each true comparison adds 1.
        for (int t = 0; t < layer->tileCount(); ++t)
            shared += composite->pointer_by_number(t) == layer->pointer_by_number(t);
        EXPECT_EQ(layer->tileCount(), 94 * 63);
        EXPECT_EQ(shared, layer->tileCount()) << "channel " << c;
    }
    EXPECT_TRUE(compositeEquals(graph, *plane, RectT<int>(0, 0, 200, 200)));
    // This corner contains the partial tiles, which start at x = 93 * 64 = 5952 and y = 62 * 64 =
    // 3968.
    EXPECT_TRUE(compositeEquals(graph, *plane, RectT<int>(5800, 3800, 6000, 4000)));
}

// A document on the workspace with the real graph behind it.
struct Pair
{
    // Not owned: the graph belongs to the workspace below, so this pointer is valid only as long
    // as ws is.
    cSceneGraph* graph = nullptr;
    std::unique_ptr<WorkSpace> ws;

    explicit Pair(const shared_ptr<DocumentData>& doc)
    {
        auto owned = std::make_unique<cSceneGraph>();
        // The address has to be taken before the move on the next line, which leaves owned null.
        graph = owned.get();
        ws = std::make_unique<WorkSpace>(std::move(owned));
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { doc, QStringLiteral("doc") });
        snapshots.active = 0;
        ws->SetDocuments(snapshots, "doc", true);
    }
};

TEST(SceneGraph, EditingOneTileRendersOnlyThatTileAndTheLevelsAboveIt)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(1024, 768);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { sceneRaster(1, patternPlane(size, 5)) });
    Pair pair(doc);
    pair.graph->Validate(1);
    ASSERT_TRUE(pair.graph->IsValidated());
    const PyramidLevel& half = pair.graph->CompositePyramid().level(1);
    // Level 1 is brought fully up to date before the edit, so whatever is pending afterwards comes
    // from the edit alone.
    for (Channel c : SceneRGBA)
        half.ValidateData(half.rect(), c);
    ASSERT_TRUE(half.pendingRegion().isEmpty());

    // The tile that holds the painted rectangle: x 130 to 140 lies in column 2 (128 to 192) and y
    // 70 to 80 in row 1 (64 to 128).
    const RectT<int> tile(128, 64, 192, 128);
    ASSERT_TRUE(pair.ws->BeginTransaction("Paint", QString(), 0));
    RasterLayer* layer = pair.ws->rwGet<RasterLayer>(pair.ws->rwDocument(), 1, 1);
    ASSERT_TRUE(layer);
    const std::uint8_t white = 255;
    const RectT<int> painted(130, 70, 140, 80);
    layer->rwPlane().exclusiveData()->channelReadWrite(ChRed)->fillRect(painted, &white);
    // The graph is told the exact pixels and the one channel that changed. The test then expects
    // that small rectangle to be widened to one whole tile, and no further.
    pair.ws->InvalidateLayer(1, ChannelSet { ChRed }, tRegion<int>(painted), false);
    pair.ws->Commit();
    EXPECT_FALSE(pair.graph->IsValidated());

    pair.graph->Validate(1);
    ASSERT_TRUE(pair.graph->IsValidated());
    ASSERT_FALSE(pair.graph->RenderedRegions().empty());
    // The regions are indexed by pyramid level, so index 0 is what was rendered at full
    // resolution.
    const tRegion<int>& rendered = pair.graph->RenderedRegions()[0];
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_EQ(rendered[0], tile);
    EXPECT_EQ(sample(*pair.graph->CompositePyramid().channelReadOnly(ChRed), 135, 75), 255);

    // The composite recomputes its coarser levels only above the tile.
    const tRegion<int> pending = half.pendingRegion();
    // Level 1 has half the resolution, so the tile 128, 64, 192, 128 becomes 64, 32, 96, 64 there.
    // The first region that must not be pending touches it only at a corner, the second lies below
    // and to the right.
    EXPECT_TRUE(pending.intersects(RectT<int>(64, 32, 96, 64)));
    EXPECT_FALSE(pending.intersects(RectT<int>(0, 0, 64, 32)));
    EXPECT_FALSE(pending.intersects(RectT<int>(128, 128, 256, 256)));
}

TEST(SceneGraph, ZoomedOutJobRendersItsLevelAndValidatesOnce)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(2048, 1536);
    const SmartPtr<PixelPlane> plane = patternPlane(size, 9);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { sceneRaster(1, plane) });
    FakeViewport view;
    // A zoom of 0.25 is two halvings, hence base level 2 in the checks after the opening. The view
    // rectangle covers the whole document.
    view.zoom = 0.25;
    view.view = RectT<double>(0, 0, 2048, 1536);
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    // Opening: a job at full resolution whatever the zoom, the composite does not match yet.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    EXPECT_EQ(graph.CompositePyramid().baseLevel(), 0);
    EXPECT_FALSE(graph.RenderedRegions()[0].isEmpty());

    // The spy is created after the opening, so the signal of that first validation is not counted.
    QSignalSpy validated(&graph, &cSceneGraph::Validated);
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    // The condition is never true, so this just runs the event loop until its time limit. A second
    // Validated signal that arrives late would be caught by the count on the next line.
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_EQ(validated.size(), 1);
    EXPECT_EQ(graph.CompositePyramid().baseLevel(), 2);
    EXPECT_TRUE(graph.RenderedRegions()[0].isEmpty());
    EXPECT_FALSE(graph.RenderedRegions()[2].isEmpty());

    // A synchronous validation after the job renders level 0 again.
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    graph.Validate(1);
    EXPECT_TRUE(graph.IsValidated());
    EXPECT_EQ(graph.CompositePyramid().baseLevel(), 0);
    EXPECT_TRUE(compositeEquals(graph, *plane, RectT<int>(1000, 700, 1100, 800)));
}

// The bytes of a level's channel; the level is brought up to date first.
std::vector<std::uint8_t> levelBytes(const PyramidLevel& level, Channel c)
{
    // Each side is widened to size_t before multiplying, so the product is not computed in int.
    std::vector<std::uint8_t> bytes(size_t(level.width()) * size_t(level.height()));
    // The row length passed is the level's width, so rows are packed without gaps and two results
    // can be compared as plain vectors.
    getData(*level.channelReadOnly(level.rect(), c), level.rect(), bytes.data(), unsigned(level.width()));
    return bytes;
}

// With a view attached an opening is a job as well: the views let go of the previous picture at
// once and get the new one with every coarser level reduced on the job thread, byte for byte what
// reducing level 0 where it is read gives. A synchronous validation meanwhile still renders at once.
TEST(SceneGraph, OpeningWithAViewBuildsTheWholeCompositeOnTheJobThread)
{
    Nuvra::Test::ensureGuiApplication();
    FakeViewport view;
    view.zoom = 0.25;
    view.view = RectT<double>(0, 0, 300, 300);
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    const SizeT<int> firstSize(640, 480);
    const shared_ptr<DocumentData> first = sceneDocument(firstSize, { sceneRaster(1, patternPlane(firstSize, 4)) });
    // This first opening only supplies the previous picture that the first case below has to
    // replace.
    graph.BuildTree(first, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    ASSERT_EQ(graph.CompositePyramid().size(), firstSize);

    const struct
    {
        const char* name;
        SizeT<int> size;
        bool cleared; // the workspace clears the graph before it sets another document
    } cases[] = {
        { "another size", SizeT<int>(1500, 1100), false },
        { "the same size after a clear", SizeT<int>(1500, 1100), true },
    };
    // The seed goes up with each case, so the second one, which has the size of the first, still
    // gets a different pattern and cannot pass on a leftover composite.
    int seed = 5;
    for (const auto& c : cases) {
        const SmartPtr<PixelPlane> plane = patternPlane(c.size, seed++);
        const shared_ptr<DocumentData> doc = sceneDocument(c.size, { sceneRaster(1, plane) });
        const DataPyramid& composite = graph.CompositePyramid();
        // What the views are told: the levels the composite has at each change.
        std::vector<int> shown;
        // The lambdas refer to shown and composite, which are local to this round of the loop, so
        // the connections are cut again further down, before the next round creates its own. An
        // Updated signal records -1, which no level count can equal, so it cannot be mistaken for
        // a Recreated.
        const QMetaObject::Connection watches[] = {
            QObject::connect(
                &composite, &DataPyramid::Recreated, [&](int) { shown.push_back(composite.levelCount()); }),
            QObject::connect(&composite, &DataPyramid::Updated, [&](int) { shown.push_back(-1); }),
        };
        if (c.cleared)
            graph.Clear();
        graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); })) << c.name;
        for (const QMetaObject::Connection& watch : watches)
            QObject::disconnect(watch);
        // Exactly two changes are allowed: one to an empty composite with 0 levels, then one to
        // the full set. A composite shown with only part of its levels, or reduced step by step,
        // would add entries or give a wrong count.
        ASSERT_EQ(shown.size(), 2u) << c.name;
        EXPECT_EQ(shown[0], 0) << c.name << ": the previous picture is let go first";
        EXPECT_EQ(shown[1], CalcPyramidLevels(c.size)) << c.name << ": then the new one comes whole";
        ASSERT_EQ(composite.size(), c.size) << c.name;
        EXPECT_EQ(composite.baseLevel(), 0) << c.name;
        EXPECT_TRUE(compositeEquals(graph, *plane, RectT<int>(1400, 1000, 1500, 1100))) << c.name;
        ASSERT_GT(composite.levelCount(), 4);
        // The reference pyramid is made directly from the source plane, without the graph; its
        // coarser levels are reduced when levelBytes reads them.
        const DataPyramid lazy(*plane);
        for (int k = 1; k < composite.levelCount(); ++k) {
            // This check must come before levelBytes, since reading a level brings it up to date
            // and would hide work the job left undone.
            EXPECT_TRUE(composite.level(k).pendingRegion().isEmpty()) << c.name << ": level " << k << " left over";
            for (Channel ch : SceneRGBA)
                EXPECT_EQ(levelBytes(composite.level(k), ch), levelBytes(lazy.level(k), ch))
                    << c.name << ": level " << k << ", channel " << ch;
        }
    }

    // A synchronous validation takes over from a running opening job: the composite matches at
    // once and no later report replaces it.
    const shared_ptr<DocumentData> third = sceneDocument(firstSize, { sceneRaster(1, patternPlane(firstSize, 9)) });
    // The reference points into the layer held by third, which stays alive to the end of the test.
    const PixelPlane& thirdPlane = *static_cast<const RasterLayer&>(*third->GetLayer(1)).Plane();
    graph.BuildTree(third, 0, activeOf(1), cSceneGraph::BuildNew);
    graph.Validate();
    graph.Validate(1);
    EXPECT_TRUE(graph.IsValidated());
    EXPECT_TRUE(compositeEquals(graph, thirdPlane, RectT<int>(0, 0, 640, 480)));
    // Gives a report from the job that was overtaken the chance to be delivered; the comparison is
    // then repeated to show that it changed nothing.
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_TRUE(compositeEquals(graph, thirdPlane, RectT<int>(0, 0, 640, 480)));
    EXPECT_FALSE(graph.JobInProcessing());
}

// Big enough that a two-pass job is still running while the rebuilds come in.
shared_ptr<DocumentData> busyDocument()
{
    const SizeT<int> size(2048, 2048);
    return sceneDocument(size, { sceneRaster(1, patternPlane(size, 2)), sceneRaster(2, patternPlane(size, 1, 128)) });
}

TEST(SceneGraph, RebuildsDuringATwoPassJobNeitherDeadlockNorReenter)
{
    Nuvra::Test::ensureGuiApplication();
    const shared_ptr<DocumentData> doc = busyDocument();
    FakeViewport view;
    view.view = RectT<double>(0, 0, 300, 300);
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));

    // Plain variables are enough here: the queued lambdas run on the thread the graph lives in,
    // which is the test's own, and not on the job thread.
    bool inBuild = false;
    bool ranInside = false;
    int posted = 0;
    int busy = 0;
    for (int i = 0; i < 1000; ++i) {
        graph.InvalidateLayer(1 + i % 2, SceneRGBA, nullptr);
        // True for i = 0, 50, ..., 950, which makes 20 posts; the wait after the loop expects
        // exactly that number.
        if (i % 50 == 0) {
            // Start the job, then post work that must wait for the event loop, not for the wait
            // inside the rebuild.
            graph.Validate(0);
            QMetaObject::invokeMethod(
                &graph,
                [&] {
                    ranInside = ranInside || inBuild;
                    ++posted;
                },
                Qt::QueuedConnection);
            // Validate also has an overload that takes an int, so qOverload<> selects the one
            // without arguments.
            QMetaObject::invokeMethod(&graph, qOverload<>(&cSceneGraph::Validate), Qt::QueuedConnection);
        }
        busy += graph.JobInProcessing();
        // The flag spans just the call to BuildTree. If the rebuild ran the event loop while
        // waiting for the job, a posted lambda would see it set and record ranInside.
        inBuild = true;
        const int modes[] = { cSceneGraph::BuildNew, cSceneGraph::BuildKeep, cSceneGraph::BuildRepoint };
        // The same document is passed every time. With BuildNew alone an unchanged root rebuilds
        // nothing, as TreeShapesAndKeptCaches checks, so BuildForgetRoot is added to each of the
        // three modes in turn.
        graph.BuildTree(doc, 0, activeOf(1), modes[i % 3] | cSceneGraph::BuildForgetRoot);
        inBuild = false;
    }
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated() && posted == 20; }, 60000));
    EXPECT_FALSE(ranInside);
    // Guards the test itself: if no rebuild had met a running job, the checks above would pass
    // without having tried anything.
    EXPECT_GT(busy, 0) << "some rebuilds met a running job";

    // Clearing waits for a running job the same way.
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    graph.Validate(0);
    QMetaObject::invokeMethod(
        &graph, [&] { ranInside = ranInside || inBuild; }, Qt::QueuedConnection);
    inBuild = true;
    graph.Clear();
    inBuild = false;
    EXPECT_FALSE(graph.JobInProcessing());
    EXPECT_EQ(graph.State(), cSceneGraph::StateCleared);
    // The lambda posted before Clear is still queued; it runs here, with inBuild false again, and
    // so must leave ranInside unset.
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_FALSE(ranInside);
    // Clearing changes the state but leaves the last composite readable. It equals layer 1 because
    // the layer listed first is the topmost.
    EXPECT_TRUE(compositeEquals(
        graph, *static_cast<const RasterLayer&>(*doc->GetLayer(1)).Plane(), RectT<int>(0, 0, 2048, 2048)));
}

TEST(SceneGraph, WorkingChannelsAndTheirRefusals)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(256, 256);
    auto group = sceneGroup(5, { sceneRaster(1, patternPlane(size, 1)) });
    const shared_ptr<DocumentData> doc = sceneDocument(size, { group });
    // One request and its expected outcome: changed is the return value of SetWorkingChannels, and
    // a null message means that no critical message may appear. A refused request can be silent,
    // as for the group's alpha.
    struct Case
    {
        const char* name;
        ChannelSet channels;
        unsigned active;
        bool changed;
        int drawMode;
        const char* message;
    };
    const ChannelSet all { ChRed, ChGreen, ChBlue, ChAlpha };
    const Case cases[] = {
        { "alpha of a raster layer", ChannelSet { ChAlpha }, 1, true, cSceneGraph::DrawExtraChannel, nullptr },
        { "alpha of a group", ChannelSet { ChAlpha }, 5, false, cSceneGraph::DrawComposite, nullptr },
        { "two extra channels", ChannelSet { ChAlpha, ChMask }, 1, false, cSceneGraph::DrawComposite,
            "Working extra channels must be one\n" },
        { "Extra shows everything", ChannelSet { ChExtra }, 1, false, cSceneGraph::DrawComposite, nullptr },
        { "selection without one", ChannelSet { ChSelection }, 1, false, cSceneGraph::DrawComposite, nullptr },
        { "Lab channels on RGB", ChannelSet { ChL, ChA }, 1, false, cSceneGraph::DrawComposite,
            "Set working channels from different color space ( old: 2, new: 4)\n" },
        { "user channels only", ChannelSet { ChUser0 }, 1, false, cSceneGraph::DrawComposite,
            "Set empty working channels\n" },
        { "red alone", ChannelSet { ChRed }, 1, true, cSceneGraph::DrawComposite, nullptr },
    };
    for (const Case& c : cases) {
        // A new graph for each case, so every request starts from the full channel set and the
        // composite draw mode, not from what the case before left behind.
        cSceneGraph graph;
        graph.BuildTree(doc, 0, activeOf(c.active), cSceneGraph::BuildNew);
        graph.Validate(1);
        EXPECT_TRUE(graph.WorkingChannels() == all) << c.name;
        // The capture starts after building and validating, so the count covers only what
        // SetWorkingChannels reports.
        MessageCapture<QtCriticalMsg> critical;
        EXPECT_EQ(graph.SetWorkingChannels(c.channels), c.changed) << c.name;
        EXPECT_EQ(graph.DrawMode(), c.drawMode) << c.name;
        if (c.message) {
            ASSERT_EQ(critical.count(), 1) << c.name;
            EXPECT_EQ(critical.messages()[0].toStdString(), c.message) << c.name;
        } else {
            EXPECT_EQ(critical.count(), 0) << c.name;
        }
        // The same channels again change nothing and request nothing.
        const bool validated = graph.IsValidated();
        EXPECT_FALSE(graph.SetWorkingChannels(graph.WorkingChannels())) << c.name;
        EXPECT_EQ(graph.IsValidated(), validated) << c.name;
    }
}

TEST(SceneGraph, TreeShapesAndKeptCaches)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(256, 256);
    auto a = sceneRaster(1, patternPlane(size, 1));
    auto b = sceneRaster(2, patternPlane(size, 2));
    auto empty = sceneGroup(3, {});
    cSceneGraph graph;
    graph.BuildTree(sceneDocument(size, { a, b, empty }), 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_EQ(graph.TopNodes().size(), 2u) << "an empty group without mask gets no node";
    EXPECT_EQ(graph.TopNodes()[0]->LayerId(), 2u) << "bottom-most first";
    graph.Validate(1);
    const PixelPlane* cacheOfA = &graph.LayerNode(1)->Cache().level(0).plane();
    // The channel's address is kept as a mark: finding the same one after the rebuild shows that
    // the node's cache was carried over and not rendered anew.
    const DataChannel* redOfA = cacheOfA->channelReadOnly(ChRed);

    // Re-ordering keeps both nodes' caches and invalidates the whole render cache.
    graph.BuildTree(sceneDocument(size, { b, a }), 0, activeOf(1), cSceneGraph::BuildNew);
    EXPECT_EQ(graph.TopNodes()[0]->LayerId(), 1u);
    EXPECT_EQ(graph.LayerNode(1)->Cache().level(0).plane().channelReadOnly(ChRed), redOfA);
    EXPECT_FALSE(graph.RenderCache().level(0).dirty().isEmpty());
    graph.Validate(1);
    // Layer 2 is now listed first and therefore on top, so the composite must equal its plane.
    EXPECT_TRUE(compositeEquals(graph, *static_cast<const RasterLayer&>(*b).Plane(), RectT<int>(0, 0, 256, 256)));

    // The same root with the same layout rebuilds nothing.
    const shared_ptr<DocumentData> same = sceneDocument(size, { b, a });
    // The first build with this document makes its root the current one; only the second build
    // below can take the shortcut. An unchanged node address and a graph that is still validated
    // show that it did.
    graph.BuildTree(same, 0, activeOf(1), cSceneGraph::BuildNew);
    const cBaseNodeSG* node = graph.TopNodes()[0].get();
    graph.Validate(1);
    graph.BuildTree(same, 0, activeOf(1), cSceneGraph::BuildNew);
    EXPECT_EQ(graph.TopNodes()[0].get(), node);
    EXPECT_TRUE(graph.IsValidated());

    // An unknown id or no channels change nothing.
    graph.InvalidateLayer(77, SceneRGBA, nullptr);
    graph.InvalidateLayer(1, ChannelSet(), nullptr);
    EXPECT_TRUE(graph.IsValidated());
}

TEST(SceneGraph, CopiesOfALayerAreFollowedUpItsGroups)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(128, 128);
    shared_ptr<Layer> inner = sceneRaster(1, patternPlane(size, 1));
    shared_ptr<Layer> group = sceneGroup(5, { inner });
    shared_ptr<DocumentData> doc = sceneDocument(size, { group });
    cSceneGraph graph;
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    graph.Validate(1);

    // A writable copy of the path: the document, its root, the group and the layer.
    shared_ptr<DocumentData> next(doc->Clone());
    // The copy goes from the top down, because each parent must be exclusive before its child is
    // fetched for writing. Otherwise the new child would end up in a group still shared with the
    // original document.
    LayerGroup* root = next.ExclusiveData()->rwRoot().ExclusiveData();
    auto* groupCopy = static_cast<LayerGroup*>(root->rwGetChild(5).ExclusiveData());
    const Layer* innerCopy = groupCopy->rwGetChild(1).ExclusiveData();
    ASSERT_NE(innerCopy, inner.get());
    // Only the layer's own id and pointer are passed, yet the node of group 5 must move to
    // groupCopy as well; the graph finds the copied parents through the new document.
    graph.UpdateLayersPtr(1, innerCopy, true, next, 1);
    EXPECT_EQ(graph.LayerNode(1)->CurrentLayer(), innerCopy);
    EXPECT_EQ(graph.LayerNode(5)->CurrentLayer(), groupCopy);
    EXPECT_EQ(graph.LayerNode(1)->InitialLayer(), inner.get()) << "compared at the next build";
    EXPECT_TRUE(graph.ThumbnailQueue().empty()) << "a positive code asks for no thumbnail";

    // The same root with a positive code keeps the no-rebuild shortcut usable.
    const cBaseNodeSG* node = graph.TopNodes()[0].get();
    graph.BuildTree(next, 0, activeOf(1), cSceneGraph::BuildNew);
    EXPECT_EQ(graph.TopNodes()[0].get(), node);

    graph.UpdateLayersPtr(1, innerCopy, false, next, -1);
    EXPECT_EQ(graph.ThumbnailQueue().size(), 2u) << "the document's and the layer's";
    // Makes the current pointers the initial ones, the step that UpdateLayersPtr left out above.
    graph.UpdateInitLayerPtr();
    EXPECT_EQ(graph.LayerNode(1)->InitialLayer(), innerCopy);
}

// An effect that holds the job inside its first pass until the test lets it go.
class GateEffect : public LayerEffect
{
public:
    // The three pointers are borrowed from the test, which declares the atomics before the graph
    // so that they outlive it. Clones copy the pointers, so every copy of the effect counts and
    // waits on the same variables.
    std::atomic<bool>* open = nullptr;
    std::atomic<int>* entered = nullptr;
    std::atomic<int>* closedAt = nullptr; // the entry that waits for the gate; 0 every entry

    GateEffect* Clone() const override { return new GateEffect(*this); }
    ePriority Priority() const override { return BelowLayer; }
    void Apply(const ChannelsDirty&, const DataChannel&, float, PixelPlane&, RectT<int>&,
        const std::atomic<unsigned>& cancel, tBufferMgr<PixelPlane>&) const override
    {
        // fetch_add returns the old value, so entries are numbered from 1.
        const int entry = entered->fetch_add(1) + 1;
        // With closedAt at 2, entries 1 and 3 return at once and only entry 2 waits. A null
        // pointer or a value of 0 makes every entry wait while the gate is closed.
        if (closedAt && closedAt->load() != 0 && closedAt->load() != entry)
            return;
        // The wait also ends when the job is cancelled, which is how an interrupted pass gets out
        // of a closed gate. The limit of ten seconds keeps a failing test from hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!open->load() && !cancel.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST(SceneGraph, ChangesDuringTheFirstPassAreFoldedIntoOneFollowUp)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(512, 512);
    // The gate starts open so that the opening render passes straight through; it is closed only
    // for the change under test.
    std::atomic<bool> open { true };
    std::atomic<int> entered { 0 };
    auto* gate = new GateEffect;
    gate->open = &open;
    gate->entered = &entered;
    shared_ptr<Layer> layer = sceneRaster(1, patternPlane(size, 1));
    // The shared pointer takes ownership of the effect, so the test must not delete gate.
    layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(gate), -1);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { layer });
    FakeViewport view;
    view.view = RectT<double>(0, 0, 512, 512); // all visible: one pass
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));

    open = false;
    // The opening has been counted too, so the counter restarts before the change; from here entry
    // 1 is the job under test.
    entered = 0;
    QSignalSpy validated(&graph, &cSceneGraph::Validated);
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    // Once the entry is counted the job is known to be inside its pass, so the next changes are
    // certain to arrive while it renders.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return entered.load() == 1; }));
    // Two changes while the job renders: counted, not interrupting.
    const tRegion<int> corner(RectT<int>(0, 0, 64, 64));
    graph.InvalidateLayer(1, SceneRGBA, &corner);
    graph.InvalidateLayer(1, ChannelSet { ChRed }, &corner);
    EXPECT_TRUE(graph.JobInProcessing());
    open = true;
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated() && !graph.JobInProcessing(); }));
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_EQ(entered.load(), 2) << "one follow-up job";
    EXPECT_EQ(validated.size(), 1) << "announced once, after the follow-up";
    // The regions describe the latest render: 64 * 64 = 4096 pixels, out of 512 * 512 = 262144 for
    // the whole layer.
    EXPECT_EQ(graph.RenderedRegions()[0].area(), 64 * 64) << "the follow-up renders only the corner";
}

TEST(SceneGraph, ChangesDuringTheBackgroundPassInterruptIt)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(1024, 1024);
    std::atomic<bool> open { true };
    std::atomic<int> entered { 0 };
    std::atomic<int> closedAt { 0 };
    auto* gate = new GateEffect;
    gate->open = &open;
    gate->entered = &entered;
    gate->closedAt = &closedAt;
    shared_ptr<Layer> layer = sceneRaster(1, patternPlane(size, 1));
    layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(gate), -1);
    const SmartPtr<PixelPlane> plane = static_cast<const RasterLayer&>(*layer).Plane().pointer();
    const shared_ptr<DocumentData> doc = sceneDocument(size, { layer });
    FakeViewport view;
    // Entry 1 is then the pass over the visible 200 by 200 pixels and entry 2 the pass over the
    // rest.
    view.view = RectT<double>(0, 0, 200, 200); // a small part visible: two passes
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));

    open = false;
    entered = 0;
    // Set before the invalidation, since the job thread reads it as soon as a pass enters the
    // effect.
    closedAt = 2; // the background pass waits
    QSignalSpy validated(&graph, &cSceneGraph::Validated);
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return entered.load() == 2; }));
    // The corner lies outside the visible rectangle, so the change does not touch what the first
    // pass has finished.
    const tRegion<int> corner(RectT<int>(960, 960, 1024, 1024));
    graph.InvalidateLayer(1, SceneRGBA, &corner);
    // The gate is still closed during this wait. The background pass can leave it early only by
    // being cancelled, and the follow-up gets through because it is entry 3.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated() && !graph.JobInProcessing(); }));
    open = true;
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_EQ(entered.load(), 3) << "the follow-up job renders the rest; the visible part stayed valid";
    EXPECT_EQ(validated.size(), 1);
    EXPECT_TRUE(graph.RenderCache().level(0).dirty().isEmpty());
    // The effect writes no pixels, so the composite must still equal the layer's plane, including
    // the part whose pass was broken off.
    EXPECT_TRUE(compositeEquals(graph, *plane, RectT<int>(0, 0, 1024, 1024)));
}

TEST(SceneGraph, ThumbnailQueue)
{
    cSceneGraph graph;
    const shared_ptr<DocumentData> doc = sceneDocument(SizeT<int>(64, 64), {});
    // Queueing needs neither a built tree nor an existing layer: the document is empty, yet code
    // -1 queues an entry for the document under id 0 and one for layer 4.
    graph.GenLayersThumbnail(doc.get(), 4, -1);
    ASSERT_EQ(graph.ThumbnailQueue().size(), 2u);
    EXPECT_EQ(graph.ThumbnailQueue()[0].id, 0u);
    EXPECT_EQ(graph.ThumbnailQueue()[1].id, 4u);
    graph.GenLayersThumbnail(doc.get(), 4, -1);
    graph.GenLayersThumbnail(doc.get(), 4, 1);
    EXPECT_EQ(graph.ThumbnailQueue().size(), 2u) << "no entry twice, positive codes ask nothing";
    // Code -3 adds a single entry, the layer's mask. It counts as new although layer 4 is already
    // queued, because the kind differs.
    graph.GenLayersThumbnail(doc.get(), 4, -3);
    ASSERT_EQ(graph.ThumbnailQueue().size(), 3u);
    EXPECT_EQ(graph.ThumbnailQueue()[2].kind, int(eThumbnailLayerMask));
    graph.GenSelectionThumbnail(doc.get(), 9);
    EXPECT_EQ(graph.ThumbnailQueue().size(), 4u);
    // Switching generation off stops new requests but keeps the four entries already queued.
    graph.SetGenerateThumbnail(false);
    graph.GenSelectionThumbnail(doc.get(), 10);
    EXPECT_EQ(graph.ThumbnailQueue().size(), 4u);
}

} // namespace test_scenegraph
