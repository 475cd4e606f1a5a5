/*
 * Checks that a scene graph keeps its selection, extra-channel and composite pyramids in step with
 * the document, the working channels and the viewport. Each test passes a document to BuildTree,
 * invalidates part of it and validates again, either directly or by running the event loop until
 * the graph reports itself valid. Results are read as samples, rendered regions and counts of the
 * Validated signal. With a viewport attached, zoom and visible rectangle decide what is rendered
 * first and at which level.
 */
#include "document/scenegraph/scenegraph.h"

#include "document/scenegraph/scenegraphtestutil.h"
#include "document/selection/selection.h"
#include "support/guiapplication.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

namespace test_scenegraphviews {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::Document::Detail::cSceneGraph;

const SizeT<int> Size(320, 256);
constexpr unsigned SelectionId = 7;

ActiveLayers activeOf(unsigned id)
{
    ActiveLayers a;
    a.SetSingleActiveLayer(id);
    return a;
}

// One raster layer whose Alpha is 255 over a box, and a selection of another box at an offset.
shared_ptr<DocumentData> documentWithSelection()
{
    SmartPtr<PixelPlane> plane = patternPlane(Size, 3);
    DataChannel alpha(Size, TypeU8);
    const std::uint8_t on = 255;
    // This channel replaces the pattern plane's own Alpha, so samples inside (20, 30)-(100, 90)
    // read 255 and those outside read 0, whatever the pattern holds.
    alpha.fillRect(RectT<int>(20, 30, 100, 90), &on);
    *plane->channelReadWrite(ChAlpha) = alpha;
    shared_ptr<DocumentData> doc = sceneDocument(Size, { sceneRaster(1, plane) });
    auto* selection = new Selection;
    selection->SetId(SelectionId);
    DataChannel raster(SizeT<int>(64, 64), TypeU8);
    const std::uint8_t half = 128;
    raster.fillRect(RectT<int>(0, 0, 32, 16), &half);
    selection->SetRaster(Selection::RasterHolder(new DataChannel(raster)));
    selection->SetOffset(PointT<int>(128, 64));
    shared_ptr<Selection> holder(selection);
    doc.ExclusiveData()->AddSelection(holder, 0, eInsertAfter);
    return doc;
}

TEST(SceneGraphViews, SelectionAndExtraPyramidsFollowTheDocument)
{
    Nuvra::Test::ensureGuiApplication();
    shared_ptr<DocumentData> doc = documentWithSelection();
    cSceneGraph graph;
    EXPECT_TRUE(
        graph.BuildTree(doc, SelectionId, activeOf(1), cSceneGraph::BuildNew) & cSceneGraph::SelectionShownChanged)
        << "a selection appeared";
    graph.Validate(1);
    ASSERT_TRUE(graph.IsValidated());
    const DataChannel* selection = graph.SelectionPyramid().channelReadOnly(ChSelection);
    ASSERT_TRUE(selection);
    EXPECT_EQ(sample(*selection, 130, 70), 128);
    // The 32 x 16 fill placed at (128, 64) ends at x = 160. (170, 70) is therefore inside the 64 x
    // 64 raster but beyond the fill, and (10, 10) is outside the raster altogether.
    EXPECT_EQ(sample(*selection, 170, 70), 0);
    EXPECT_EQ(sample(*selection, 10, 10), 0);

    // A region of the selection changed: only the selection pyramid needs the work.
    const std::uint8_t full = 255;
    doc.ExclusiveData()->rwSelections().front().ExclusiveData()->rwRaster().exclusiveData()->fillRect(
        RectT<int>(0, 0, 8, 8), &full);
    // ExclusiveData clones an object that is held elsewhere, so the edited selection may be a new
    // one. The graph gets the current pointer before the region is invalidated; otherwise it could
    // go on reading the old pixels.
    graph.UpdateSelectionPtr(SelectionId, doc->GetSelection(SelectionId, false).get(), true, doc, 1);
    // The edited box in document coordinates: (0, 0)-(8, 8) moved by the offset (128, 64). The
    // sample at (130, 66) is (2, 2) in the raster.
    const tRegion<int> changed(RectT<int>(128, 64, 136, 72));
    graph.InvalidateSelection(SelectionId, &changed);
    EXPECT_FALSE(graph.IsValidated());
    graph.Validate(1);
    EXPECT_EQ(sample(*graph.SelectionPyramid().channelReadOnly(ChSelection), 130, 66), 255);

    // The active raster layer's Alpha alone, without thumbnails: the composite is not rendered.
    ASSERT_TRUE(graph.SetWorkingChannels(ChannelSet { ChAlpha }));
    EXPECT_EQ(graph.DrawMode(), cSceneGraph::DrawExtraChannel);
    EXPECT_EQ(graph.DrawExtraMode(), cSceneGraph::ExtraAlpha);
    graph.SetGenerateThumbnail(false);
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    // Connected after the invalidation, so the count covers just the Validate call that follows.
    QSignalSpy validated(&graph, &cSceneGraph::Validated);
    graph.Validate(1);
    EXPECT_EQ(validated.size(), 1);
    for (const tRegion<int>& level : graph.RenderedRegions())
        EXPECT_TRUE(level.isEmpty());
    const DataChannel* extra = graph.ExtraPyramid().channelReadOnly(ChAlpha);
    ASSERT_TRUE(extra);
    EXPECT_EQ(sample(*extra, 50, 50), 255);
    EXPECT_EQ(sample(*extra, 150, 150), 0);

    // The selection channel alone shows the selection.
    ASSERT_TRUE(graph.SetWorkingChannels(ChannelSet { ChSelection }));
    EXPECT_EQ(graph.DrawMode(), cSceneGraph::DrawSelection);
    graph.Validate(1);
    // The selection view is read from the extra pyramid's ChAlpha, the place that held the layer's
    // Alpha before. (150, 70) is (22, 6) in the raster, inside the fill and outside the 8 x 8
    // edit. (50, 50) read 255 under Alpha and must now be 0.
    EXPECT_EQ(sample(*graph.ExtraPyramid().channelReadOnly(ChAlpha), 150, 70), 128);
    EXPECT_EQ(sample(*graph.ExtraPyramid().channelReadOnly(ChAlpha), 50, 50), 0);

    // Without the selection the selection view falls back to the composite.
    EXPECT_EQ(graph.SetActiveSelection(0u), unsigned(cSceneGraph::WorkingChannelsChanged));
    EXPECT_EQ(graph.DrawMode(), cSceneGraph::DrawComposite);
}

TEST(SceneGraphViews, ZoomingSteersTheJobLevel)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(2048, 1536);
    const SmartPtr<PixelPlane> plane = patternPlane(size, 9);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { sceneRaster(1, plane) });

    // Without a viewport a deferrable validation still runs at once, at full resolution.
    cSceneGraph plain;
    plain.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    plain.Validate(0);
    EXPECT_TRUE(plain.IsValidated());
    EXPECT_FALSE(plain.RenderedRegions()[0].isEmpty());

    // Declared before the graph that receives its address, so it is destroyed after the graph.
    FakeViewport view;
    view.zoom = 0.25;
    view.view = RectT<double>(0, 0, 2048, 1536);
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    // At zoom 0.25 one screen pixel covers 4 image pixels in each direction, and 4 is 2 to the
    // power 2, so level 2 is enough.
    ASSERT_EQ(graph.CompositePyramid().baseLevel(), 2);

    // Zooming out never renders.
    QSignalSpy validated(&graph, &cSceneGraph::Validated);
    graph.ViewportZoomed(0.125);
    // The predicate is never true, so events run until the time limit. A render started by the
    // zoom gets its chance to show up in the count.
    Nuvra::Test::processUntil([] { return false; }, 50);
    EXPECT_EQ(validated.size(), 0);

    // Zooming in past the base level renders the finer level, though nothing changed.
    view.zoom = 1.0;
    graph.ViewportZoomed(1.0);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return validated.size() == 1; }));
    EXPECT_EQ(graph.CompositePyramid().baseLevel(), 0);
    EXPECT_FALSE(graph.RenderedRegions()[0].isEmpty());
    EXPECT_TRUE(sameSamples(graph.CompositePyramid(), *plane, RectT<int>(1500, 1000, 1600, 1100)));
}

TEST(SceneGraphViews, VisiblePartFirstThenTheRest)
{
    Nuvra::Test::ensureGuiApplication();
    const SizeT<int> size(2048, 1536);
    const SmartPtr<PixelPlane> plane = patternPlane(size, 11);
    const shared_ptr<DocumentData> doc = sceneDocument(size, { sceneRaster(1, plane) });
    FakeViewport view;
    view.view = RectT<double>(100.5, 70.2, 300, 200); // less than half the image
    cSceneGraph graph;
    graph.SetImageViewport(&view);
    graph.BuildTree(doc, 0, activeOf(1), cSceneGraph::BuildNew);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));

    int validations = 0;
    QObject::connect(&graph, &cSceneGraph::Validated, &graph, [&] { ++validations; });
    std::vector<RectT<int>> updates;
    // The bounds are taken while the signal is handled, giving one entry per update, because each
    // pass brings its own changed region.
    QObject::connect(&graph.CompositePyramid(), &DataPyramid::Updated, &graph,
        [&] { updates.push_back(graph.CompositePyramid().changedRegion().BoundsBox()); });
    graph.InvalidateLayer(1, SceneRGBA, nullptr);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return graph.IsValidated(); }));
    EXPECT_EQ(validations, 1);
    ASSERT_EQ(updates.size(), 2u) << "one update per pass";
    // Edges snap outward to multiples of 64: 100.5 and 70.2 go down to 64, 300 goes up to 320 and
    // 200 goes up to 256.
    EXPECT_EQ(updates[0], RectT<int>(64, 64, 320, 256)) << "the visible part on the tile grid";
    // Both passes together cover the image; the visible part snapped to tiles came first.
    EXPECT_EQ(graph.RenderedRegions()[0].area(), 2048 * 1536);
    EXPECT_TRUE(graph.RenderCache().level(0).dirty().isEmpty());
    EXPECT_TRUE(sameSamples(graph.CompositePyramid(), *plane, RectT<int>(0, 0, 2048, 1536)));
}

} // namespace test_scenegraphviews
