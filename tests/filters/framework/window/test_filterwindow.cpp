// A filter attached to a workspace shown in a real image window: the progress panel of a slow
// job, the before/after views and the fixed preview box.

#include "filters/framework/simplefilter.h"

#include "datastorage/pyramid/datapyramid.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "filters/framework/invertfilter.h"
#include "gpu/fastviewport.h"
#include "gpu/gpufixture.h"
#include "gui/progress/evalprogressbar.h"
#include "support/testpaths.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace test_filterwindow {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;
using Nuvra::Test::processUntil;

// Runs an inverting filter in a workspace that is connected to a visible window, then compares the
// layer, the two views and the progress panel with the untouched plane `original`. The fixture
// loads a one-layer document and waits until the viewport knows its size; a test sets the filter's
// options, attaches it, lets its job end or holds it, and reads single pixels back. The hold flags
// and counters in the filter are shared with its jobs, which is how a test stops one at a known
// point. The filter must leave the workspace before the window does.
constexpr unsigned LayerId = 1;
constexpr int Width = 320;
constexpr int Height = 200;

// Reads one sample through a 1 by 1 rectangle, whose right and bottom edges are exclusive. The
// buffer is a single byte, so the channel must hold 8-bit samples. The result is an int so that
// 255 - at(...) compares and prints as a plain number.
int at(const DataChannel& channel, int x, int y)
{
    std::uint8_t v = 0;
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

class FilterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is built, so this comes before
        // the window.
        Nuvra::Test::gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(520, 300);
        window->show();
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A fatal assertion inside a helper returns from that helper alone; the wrapper macro
        // makes the caller stop as well.
        ASSERT_NO_FATAL_FAILURE(show({ Width, Height }));
        filter = SmartPtr<InvertFilter>(new InvertFilter);
        filter->fakeView = false;
        QTest::qWait(20);
    }
    // A one-layer document of the size, fitted into the window.
    void show(const SizeT<int>& size)
    {
        // The layer is built from this plane, and the tests read it later as the image before the
        // effect, so a filter's output must never reach it.
        original = patternPlane(size, 5);
        shared_ptr<DocumentData> document = sceneDocument(size, { sceneRaster(LayerId, original) });
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        document.ExclusiveData()->SetActiveLayers(active);
        snapshots_t loaded;
        loaded.snapshots.push_back(SnapshotInfo { document, QString() });
        ws.SetDocuments(loaded, QStringLiteral("doc"), true);
        // A test may call show() again for another size; the window is then already connected and
        // only the document changes.
        if (ws.ImageWindow() != window.get())
            ws.SetImageWindow(window.get());
        // The fit below depends on the image size, so it has to wait until the viewport reports
        // the new one.
        ASSERT_TRUE(processUntil([&] { return window->MasterViewport()->BaseImageSize() == size; }));
        window->Fit2Viewport();
    }
    void TearDown() override
    {
        // The order matters: the filter is detached while the window still exists, then the
        // workspace drops its plain pointer to the window, and only then is the window destroyed.
        // A test that has already detached the filter just sets null a second time.
        ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    void attach()
    {
        ASSERT_EQ(filter->IncompatibilityText(&ws), QString());
        // This makes a second SmartPtr from the raw pointer while the fixture keeps its own, which
        // relies on the reference count living in the filter object itself.
        ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }
    // Waits until four things are false in the same check: an update waiting to start, an enabled
    // job context, a running job and a delayed window update. Testing one alone could stop between
    // two steps, for example after an update was asked for but before its job runs. It looks at
    // the filter and the window, not at `ws`, so it also serves a test with its own workspace.
    bool settle()
    {
        return processUntil([&] {
            return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
                && !filter->hasFlag(SimpleFilter::JobRunning) && !window->HasDefferedUpdate();
        });
    }
    const PixelPlane& layerPlane() const
    {
        // The layer is looked up in the current document on each call. The static_cast is
        // unchecked, so the layer with this id must be a raster layer.
        return static_cast<const RasterLayer&>(*ws.Document()->GetLayer(LayerId)).RasterPlane();
    }
    void screenshot(const char* name)
    {
        // Several short rounds of the event loop, since one repaint may queue another before the
        // picture is final.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(window->grab().save(Nuvra::Test::testPath("screenshots", u"/") + name));
    }

    // Members are destroyed in reverse order, so the workspace goes last, after the filter and the
    // window.
    WorkSpace ws;
    std::unique_ptr<DataView::ImageWindow> window;
    SmartPtr<PixelPlane> original;
    SmartPtr<InvertFilter> filter;
};

TEST_F(FilterWindow, AttachingFreezesTheNavigatorAndHandsTheWindowTheBoxTool)
{
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    // The tool is handed over even when no preview box is wanted; it is then merely disabled.
    EXPECT_EQ(window->Tool(), filter->BoxTool());
    EXPECT_FALSE(filter->BoxTool()->IsEnabled()) << "no box asked for";
    EXPECT_TRUE(ws.IsNavigatorFrozen()) << "the navigator keeps the image as it was";
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 10, 10), 255 - at(*original->channelReadOnly(ChRed), 10, 10))
        << "the preview of the visible image is in the layer";
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_FALSE(ws.IsNavigatorFrozen());
}

TEST_F(FilterWindow, SlowFullSizeJobShowsTheProgressPanelAfterASecondWithCancel)
{
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    // Set after the first preview has settled, so that preview runs through and the full-size job
    // is the one that hangs.
    filter->holdUntilCanceled = true;
    QElapsedTimer clock;
    clock.start();
    filter->CalcResult();
    // CalcResult returns before the job is done, so the test waits until the worker is inside the
    // evaluation.
    ASSERT_TRUE(processUntil([&] { return filter->evaluating.load(); }));
    EvalProgressBar* panel = filter->progressPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible()) << "not at once";
    ASSERT_TRUE(processUntil([&] { return panel->isVisible(); }, 5000));
    // The clock started before the request, so it covers the whole delay; the 100 ms allow for a
    // timer that fires a little early.
    EXPECT_GE(clock.elapsed(), ThreadFilterUI::ProgressPanelDelayMs - 100);
    EXPECT_EQ(panel->buttonRole(), EvalProgressBar::CancelButton);
    screenshot("filter-progress.png");

    auto* cancel = panel->findChild<QPushButton*>("buttonCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // This waits for the running flag rather than settle(): holdUntilCanceled is still set and
    // would hold a later evaluation too.
    ASSERT_TRUE(processUntil([&] { return !filter->hasFlag(SimpleFilter::JobRunning); }));
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready) << "a cancelled full-size job returns to previews";
    EXPECT_FALSE(filter->HasFullResult());
    EXPECT_FALSE(panel->isVisible());
}

// The layer takes a job's output only at its end: a second full-size job cancelled half way leaves
// the first result in the layer and known as complete, so that nothing computes it again.
TEST_F(FilterWindow, ACancelledSecondResultKeepsTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    filter->CalcResult();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(filter->HasFullResult());
    const DataChannel& before = *original->channelReadOnly(ChRed);
    // The first, middle and last pixel: (0, 0), (160, 100) and (319, 199).
    const std::vector<DataView::IPoint> points { { 0, 0 }, { Width / 2, Height / 2 }, { Width - 1, Height - 1 } };
    for (const DataView::IPoint p : points)
        ASSERT_EQ(at(*layerPlane().channelReadOnly(ChRed), p.x, p.y), 255 - at(before, p.x, p.y));

    filter->holdUntilCanceled = true;
    filter->CalcResult();
    ASSERT_TRUE(processUntil([&] { return filter->evaluating.load(); }));
    auto* cancel = filter->progressPanel()->findChild<QPushButton*>("buttonCancel");
    ASSERT_NE(cancel, nullptr);
    // The panel appears only after its delay, so the button may still be hidden here; click()
    // works on a hidden button, with no mouse position needed.
    cancel->click();
    // Cleared before settling, because an evaluation started after the cancel would be held as
    // well.
    filter->holdUntilCanceled = false;
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready);
    EXPECT_TRUE(filter->HasFullResult()) << "the first result is still there";
    for (const DataView::IPoint p : points)
        EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), p.x, p.y), 255 - at(before, p.x, p.y)) << p.x << "," << p.y;

    // Known as computed: a view change starts no job, and the result stays complete.
    const int evaluations = filter->evaluations.load();
    // At zoom 2 the image needs 640 by 400 pixels, more than the 520 by 300 window, so the visible
    // part changes. An unchanged evaluation count then shows that the complete result was reused.
    window->SetImagePivotZoom(DataView::DPoint(Width / 3.0, Height / 3.0), 2.0, true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->evaluations.load(), evaluations);
    EXPECT_TRUE(filter->HasFullResult());
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), Width - 1, 0), 255 - at(before, Width - 1, 0));
}

TEST_F(FilterWindow, SlowPreviewShowsThePanelWithoutAButton)
{
    // Attaching starts the preview by itself, so the flag has to be set first.
    filter->holdUntilCanceled = true;
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(processUntil([&] { return filter->evaluating.load(); }));
    EvalProgressBar* panel = filter->progressPanel();
    ASSERT_TRUE(processUntil([&] { return panel->isVisible(); }, 5000));
    EXPECT_EQ(panel->buttonRole(), EvalProgressBar::NoButton);
    // With no button to press, the test cancels through the filter. The panel must be hidden as
    // soon as the call returns, hence no wait before the check.
    filter->CancelEval();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(FilterWindow, SecondViewShowsTheImageBeforeTheEffect)
{
    filter->needSplit = true;
    // The split is in place before the filter is attached, so the second view is set up as part of
    // attaching.
    window->SetSplitMode(DataView::SplitModeDivided, DataView::SplitLeftRight);
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->SupportedViewports(), 3);
    ASSERT_EQ(filter->SlaveState(), SimpleFilter::SlaveSource);
    const DataPyramid* before = filter->SlavePyramid();
    ASSERT_TRUE(window->SlaveViewport() && window->SlaveViewport()->IsConnected(before));
    const PyramidLevel& level = before->level(0);
    const DataChannel& red = *level.channelReadOnly(level.rect(), ChRed);
    // The first view shows the effect on its part of the combined image.
    const RectT<double> after = window->MasterViewport()->ImageViewRect(nullptr, true);
    ASSERT_FALSE(after.isEmpty());
    // The edge between the views can fall inside a pixel column. A left edge of 160.3 gives 161,
    // the first column that lies wholly in the first view; cutting off the fraction would give
    // 160.
    const int left = int(std::ceil(after.left));
    // Both points lie in the first view's part. At each one the second view's pyramid must hold
    // the original value v and the layer 255 - v.
    for (const DataView::IPoint p : { DataView::IPoint(left, 4), DataView::IPoint(Width - 1, Height - 1) }) {
        const int unprocessed = at(*original->channelReadOnly(ChRed), p.x, p.y);
        EXPECT_EQ(at(red, p.x, p.y), unprocessed) << p.x << "," << p.y;
        EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), p.x, p.y), 255 - unprocessed) << p.x << "," << p.y;
    }
    screenshot("filter-before-after.png");

    // Leaving the window gives the second view back empty.
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_FALSE(window->SlaveViewport()->IsConnected(before));
}

// A mask worked on alone: the preview goes into the mask, which the first view shows, and the
// second view shows the mask as it was. The workspace renders through a scene graph the test
// holds, so that the mask can be made the working channel.
TEST_F(FilterWindow, MaskEditedAloneInBothViews)
{
    // The fixture's workspace lets go of the window, because a second workspace takes it over
    // below.
    ws.SetImageWindow(nullptr);
    DataChannel mask(SizeT<int>(Width, Height), TypeU8);
    std::vector<std::uint8_t> row(static_cast<size_t>(Width));
    // A ramp from 0 to 255 across the row: column 0 gives 0, column 160 gives 127 and column 319
    // gives 255. The multiplication must come first, as x / 319 in integers would be 0 up to the
    // last column.
    for (int x = 0; x < Width; ++x)
        row[size_t(x)] = std::uint8_t(255 * x / (Width - 1));
    for (int y = 0; y < Height; ++y)
        setData(mask, RectT<int>(0, y, Width, y + 1), row.data(), unsigned(row.size()));
    shared_ptr<Layer> layer = sceneRaster(LayerId, original);
    // The layer gets a channel object of its own; `mask` stays behind as the reference for the
    // checks.
    layer.ExclusiveData()->SetMask(Layer::MaskHolder(new DataChannel(mask)));
    shared_ptr<DocumentData> document = sceneDocument({ Width, Height }, { layer });
    ActiveLayers active;
    active.SetSingleActiveLayer(LayerId);
    document.ExclusiveData()->SetActiveLayers(active);

    auto owned = std::make_unique<Nuvra::Document::Detail::cSceneGraph>();
    // The raw pointer is taken before the move. The workspace owns the graph from then on, so the
    // pointer is good while `masked` lives.
    Nuvra::Document::Detail::cSceneGraph* graph = owned.get();
    WorkSpace masked(std::move(owned));
    snapshots_t loaded;
    loaded.snapshots.push_back(SnapshotInfo { document, QString() });
    masked.SetDocuments(loaded, QStringLiteral("mask"), true);
    masked.SetImageWindow(window.get());
    ASSERT_TRUE(graph->SetWorkingChannels(ChannelSet { ChMask }));
    // The channel was changed directly on the graph, so the workspace has to be told before the
    // filter asks for its working channels.
    masked.SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(eWSC_WorkingChannels | eWSC_History));
    ASSERT_EQ(masked.WorkingChannels(), ChannelSet { ChMask });
    window->Fit2Viewport();
    filter->needSplit = true;
    window->SetSplitMode(DataView::SplitModeDivided, DataView::SplitLeftRight);
    ASSERT_EQ(filter->IncompatibilityText(&masked), QString());
    masked.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    ASSERT_TRUE(settle());
    ASSERT_EQ(filter->EditedData(), SimpleFilter::eEditedData::Mask);

    // layerPlane() reads the fixture's workspace, so the layer is fetched from `masked` here.
    const Layer& edited = *masked.Document()->GetLayer(LayerId);
    ASSERT_TRUE(edited.Mask());
    const RectT<double> after = window->MasterViewport()->ImageViewRect(nullptr, true);
    ASSERT_FALSE(after.isEmpty());
    const int x = int(std::ceil(after.left)) + 2;
    EXPECT_EQ(at(*edited.Mask(), x, 10), 255 - at(mask, x, 10)) << "the previewed mask";
    EXPECT_EQ(at(*static_cast<const RasterLayer&>(edited).RasterPlane().channelReadOnly(ChRed), x, 10),
        at(*original->channelReadOnly(ChRed), x, 10))
        << "the colour data stays";
    ASSERT_EQ(filter->SlaveState(), SimpleFilter::SlaveSource);
    const DataPyramid* before = filter->SlavePyramid();
    ASSERT_TRUE(window->SlaveViewport() && window->SlaveViewport()->IsConnected(before));
    const PyramidLevel& level = before->level(0);
    // The second view's pyramid carries the mask in its alpha channel. At column 5 the ramp holds
    // 255 * 5 / 319 = 3, while the inverted mask would give 252.
    const DataChannel* shown = level.channelReadOnly(level.rect(), ChAlpha);
    ASSERT_TRUE(shown);
    EXPECT_EQ(at(*shown, 5, 10), at(mask, 5, 10));
    screenshot("filter-mask-before-after.png");

    // `masked` is destroyed at the end of this body, before TearDown, which cleans up `ws` alone.
    // The filter and the window must therefore leave it here.
    masked.SetFilter(SmartPtr<WorkSpaceFilter>());
    masked.SetImageWindow(nullptr);
}

TEST_F(FilterWindow, PreviewBoxInTheViewAndInSplitModes)
{
    filter->needSplit = true;
    // The box is set up before attaching, so the first preview is already limited to it.
    filter->SetFixedBoxSize(80);
    filter->SetPreviewFixedBox(true);
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(filter->BoxTool()->IsEnabled());
    const RectT<int> box = filter->PreviewBox();
    EXPECT_EQ(box.width(), 80);
    EXPECT_EQ(box.height(), 80);
    EXPECT_EQ(filter->BoxTool()->EffectRect(), box);
    const DataChannel& red = *layerPlane().channelReadOnly(ChRed);
    const DataChannel& before = *original->channelReadOnly(ChRed);
    EXPECT_EQ(at(red, box.left, box.top), 255 - at(before, box.left, box.top)) << "inside the box";
    // One column to the left is the first one outside. The check needs a box that does not touch
    // the left edge of the image.
    EXPECT_EQ(at(red, box.left - 1, box.top), at(before, box.left - 1, box.top)) << "outside the box";
    screenshot("filter-preview-box.png");

    // Side by side the box is off and the previews cover the whole view.
    window->SetSplitMode(DataView::SplitModeDivided, DataView::SplitLeftRight);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(filter->BoxTool()->IsEnabled());

    // Tabbed with the box and no complete result: choosing the second tab computes it.
    window->SetSplitMode(DataView::SplitModeTabbed, DataView::SplitLeftRight);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(filter->BoxTool()->IsEnabled());
    EXPECT_FALSE(filter->HasFullResult());
    // No CalcResult call is made here: selecting the tab is what starts the full-size job.
    window->SetSplitTabbedIndex(DataView::SplitSlave, true);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(filter->HasFullResult());
    EXPECT_EQ(filter->EvalState(), SimpleFilter::Ready);
    // Each commit edits the document's current version: the layer's plane is looked up again.
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 0, 0), 255 - at(before, 0, 0)) << "the whole image";
    // The second tab shows the complete result, and the mouse may switch tabs now.
    EXPECT_EQ(filter->SlaveState(), SimpleFilter::SlaveTabbedBox);
    EXPECT_TRUE(window->IsMouseAutoSwitchTabs());
    const PyramidLevel& second = filter->SlavePyramid()->level(0);
    EXPECT_EQ(at(*second.channelReadOnly(second.rect(), ChRed), 5, 5), 255 - at(before, 5, 5));
}

// The window reads the layer whenever it redraws: the worker writes the effect into the filter's own
// plane, and the layer changes on the window's thread once the job has ended.
TEST_F(FilterWindow, TheLayerTakesTheEffectOnlyAfterTheJob)
{
    // The job stops after writing its output but before it ends, the moment at which a layer
    // written by the worker would already show the effect.
    filter->holdAfterWriting = true;
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(processUntil([&] { return filter->written.load(); }));
    // Makes sure this is a full-size preview, whose pixels are meant for the layer.
    EXPECT_EQ(filter->CurrentLevel(), 0);
    const int before = at(*original->channelReadOnly(ChRed), 5, 5);
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 5, 5), before) << "while the job runs";
    filter->holdAfterWriting = false;
    ASSERT_TRUE(settle());
    EXPECT_EQ(at(*layerPlane().channelReadOnly(ChRed), 5, 5), 255 - before) << "once it has ended";
}

TEST_F(FilterWindow, ReducedPreviewIsShownOverTheView)
{
    // 1.1 million visible pixels: the preview is computed at level 1.
    ASSERT_NO_FATAL_FAILURE(show({ 1200, 900 }));
    QTest::qWait(20);
    filter->SetReduction(true);
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->CurrentLevel(), 1);
    const DataPyramid* preview = filter->PreviewPyramid();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->baseLevel(), 1);
    EXPECT_TRUE(window->MasterViewport()->IsConnected(preview));
    // A changed parameter computes the visible image again, at level 1: a quarter of the pixels.
    filter->computedArea = 0;
    ++filter->strength;
    filter->DefferedUpdate();
    ASSERT_TRUE(settle());
    // Level 1 halves both sides: 1200 by 900 becomes 600 by 450, or 270,000 of 1,080,000 pixels.
    // Exact equality also fails if an area is computed twice.
    EXPECT_EQ(filter->computedArea.load(), 600LL * 450);
    screenshot("filter-reduced-preview.png");

    // Without reduction the preview is computed at full size again.
    filter->SetReduction(false);
    // Switching the reduction off starts the new preview by itself, unlike the changed strength
    // above, which is followed by an explicit update request.
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->CurrentLevel(), 0);
    const DataChannel& red = *layerPlane().channelReadOnly(ChRed);
    for (const DataView::IPoint p : { DataView::IPoint(0, 0), DataView::IPoint(63, 64), DataView::IPoint(1199, 899) })
        EXPECT_EQ(at(red, p.x, p.y), 255 - at(*original->channelReadOnly(ChRed), p.x, p.y)) << p.x << "," << p.y;
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_FALSE(window->MasterViewport()->IsConnected(preview));
}

} // namespace test_filterwindow
