// The sharpening filter's jobs without an image window: the result against the core, the cell
// cache, cancellation, running out of memory and the parameters the main window reads.

#include "filters/sharpen/lentiko/lentikofixture.h"

#include "filtercores/sharpen/lentikomixing.h"
#include "workspace/fakescenegraph.h"

#include "ui_lentiko.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>
#include <vector>

namespace test_lentikofilter {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

class LentikoFilter : public LentikoFixture
{
};

// Compares both places where the filter keeps its result, the plane and the pyramid, with a core
// run that goes around the cell cache. The sizes go from many times the window down to a single
// pixel, row or column.
TEST_F(LentikoFilter, WholeImageEqualsTheCoreBitForBitAtEverySize)
{
    // The small sizes lie below the core's window of 2 x (Radius + RadiusStep) = 14 pixels.
    const SizeT<int> sizes[] = { { 300, 200 }, { 1, 1 }, { 3, 2 }, { 7, 1 }, { 1, 9 }, { 17, 13 } };
    for (const SizeT<int>& size : sizes) {
        load(size);
        attach();
        ASSERT_TRUE(runWhole());
        ASSERT_TRUE(filter->hasFullResult()) << size.width << " x " << size.height;
        const PixelPlane expected = reference(s_lentikoOpt());
        expectSame(filter->resultPlane(), expected, RectT<int>(size), "result plane");
        const PixelPlane shown(filter->resultPyramid());
        expectSame(shown, expected, RectT<int>(size), "result pyramid");
        TearDown();
    }
}

TEST_F(LentikoFilter, VisibleAreaAtLevelZeroEqualsThatPartOfTheFullResult)
{
    load({ 600, 500 });
    attach();
    // By the grid's rounding, 600 x 500 gives cells of 300 x 250, so this view touches all four.
    // The posted rectangle is still the view itself and not the outline of the cells, and even
    // then the area job does not count as a full result.
    const RectT<int> view(130, 90, 410, 300);
    ASSERT_TRUE(runArea(view));
    EXPECT_EQ(filter->postedRect(), view);
    const PixelPlane expected = reference(s_lentikoOpt());
    expectSame(filter->resultPlane(), expected, view, "visible area");
    const PixelPlane shown(filter->resultPyramid());
    expectSame(shown, expected, view, "visible area in the result pyramid");
    EXPECT_FALSE(filter->hasFullResult());

    // The rest computed afterwards joins the cells into the same full result.
    ASSERT_TRUE(runWhole());
    expectSame(filter->resultPlane(), expected, RectT<int>(0, 0, 600, 500), "whole after the area");
}

TEST_F(LentikoFilter, ASmallImageIsSharpenedInOnePiece)
{
    // Below the core's tiling size the core sharpens the image in one piece, so the cache does too.
    load({ 1000, 800 });
    attach();
    ASSERT_EQ(filter->cache().cells.size(), 12u);
    // The rectangle touches four of the 4 x 3 cells, but all twelve are sharpened and mixed,
    // 800000 pixels. The whole-image job that follows finds them current and has nothing left to
    // do, hence its two zeros.
    ASSERT_TRUE(runArea(RectT<int>(0, 0, 300, 300)));
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 12);
    EXPECT_EQ(filter->lastRunStats().mixedArea, 1000LL * 800);
    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 0);
    EXPECT_EQ(filter->lastRunStats().mixedArea, 0);
    expectSame(filter->resultPlane(), reference(s_lentikoOpt()), RectT<int>(0, 0, 1000, 800), "whole");
}

TEST_F(LentikoFilter, OnlyCellsWithChangedOptionsAreSharpenedAgain)
{
    // 1600 x 1200: the core sharpens it in four tiles, 832 x 640 and the rest; the grid has 6 x 5
    // cells of 267 or 266 x 240.
    load({ 1600, 1200 });
    attach();
    ASSERT_EQ(filter->cache().cells.size(), 30u);
    const RectT<int> whole(0, 0, 1600, 1200);

    ASSERT_TRUE(runArea(RectT<int>(0, 0, 300, 300)));
    EXPECT_EQ(filter->lastRunStats().sharpenedRects, 1) << "the first tile";
    // The columns end at 267, 534, 801 and 1068, the rows at 240, 480 and 720. Within 832 x 640
    // that leaves three columns and two rows complete, so 6 cells and 801 x 480 pixels. The whole
    // image then has 30 - 6 = 24 cells to go.
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 6) << "the cells wholly inside the first tile";
    EXPECT_EQ(filter->lastRunStats().mixedArea, 801LL * 480);
    const PixelPlane expected = reference(s_lentikoOpt());
    expectSame(filter->resultPlane(), expected, RectT<int>(0, 0, 801, 480), "the visible area's cells");

    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 24) << "the other cells only";
    expectSame(filter->resultPlane(), expected, whole, "whole after the area");

    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 0);
    EXPECT_EQ(filter->lastRunStats().mixedArea, 0);
    EXPECT_EQ(filter->postedRect(), whole);
    EXPECT_TRUE(filter->hasFullResult());

    ASSERT_TRUE(runArea(RectT<int>(200, 100, 700, 600)));
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 0) << "scrolling back over computed cells";
    EXPECT_EQ(filter->lastRunStats().mixedArea, 0);

    // The panel has to be made before form() is used, and OnFilterValueChanged carries the slider
    // into the options. The counts then repeat the first round, 6 and 24, because a cell is
    // current only for the options it was computed with.
    filter->MakePropertyUI();
    filter->form()->zundDetFine->setIntValue(30);
    filter->OnFilterValueChanged();
    EXPECT_FALSE(filter->hasFullResult()) << "an option change drops the full result";
    ASSERT_TRUE(runArea(RectT<int>(0, 0, 300, 300)));
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 6);
    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 24);
    s_lentikoOpt changed;
    changed.alg.DetFine = 30;
    expectSame(filter->resultPlane(), reference(changed), whole, "after the change");
}

TEST_F(LentikoFilter, AreaAfterEachSliderChangeEqualsAFreshComputation)
{
    // 700 x 300: one piece for the core, 3 x 1 cells; the view crosses both cell edges. Each
    // step changes one slider and must give what the core gives with the new options, whether
    // the filter recombined what it kept or smoothed again.
    load({ 700, 300 });
    attach();
    filter->MakePropertyUI();
    Ui_Lentiko* form = filter->form();
    // The columns are 234, 233 and 233 wide, with edges at 234 and 467, both inside 150 to 560.
    const RectT<int> view(150, 40, 560, 260);
    struct Step
    {
        const char* name;
        std::function<void()> change;
        s_lentikoOpt::algOption expected; // Radius, SigmaBlur, DetFine, DetCoarse, DeNoise as listed
    };
    auto opts = [](int radius, int sigma, int fine, int coarse, bool denoise) {
        s_lentikoOpt::algOption o;
        o.Radius = radius;
        o.SigmaBlur = sigma;
        o.DetFine = fine;
        o.DetCoarse = coarse;
        o.DeNoise = denoise;
        return o;
    };
    // The steps build on one another, so each expected set also holds the changes before it and
    // the order cannot be altered alone. The last one returns Radius to 5 with the other sliders
    // still moved, a combination no earlier step had, so an earlier result cannot pass for it.
    const Step steps[] = {
        { "defaults", [] {}, opts(5, 1, 20, 20, true) },
        { "fine detail", [&] { form->zundDetFine->setIntValue(37); }, opts(5, 1, 37, 20, true) },
        { "coarse detail", [&] { form->zundDetCoarse->setIntValue(3); }, opts(5, 1, 37, 3, true) },
        { "sigma", [&] { form->zundSigma->setIntValue(6); }, opts(5, 6, 37, 3, true) },
        { "fine detail after sigma", [&] { form->zundDetFine->setIntValue(0); }, opts(5, 6, 0, 3, true) },
        { "radius", [&] { form->zundRadius->setIntValue(9); }, opts(9, 6, 0, 3, true) },
        { "coarse detail after radius", [&] { form->zundDetCoarse->setIntValue(50); }, opts(9, 6, 0, 50, true) },
        { "denoise off", [&] { form->zundDenoise->setChecked(false); }, opts(9, 6, 0, 50, false) },
        { "fine detail without denoise", [&] { form->zundDetFine->setIntValue(44); }, opts(9, 6, 44, 50, false) },
        { "radius back", [&] { form->zundRadius->setIntValue(5); }, opts(5, 6, 44, 50, false) },
    };
    for (const Step& step : steps) {
        step.change();
        filter->OnFilterValueChanged();
        ASSERT_TRUE(runArea(view)) << step.name;
        s_lentikoOpt expected;
        expected.alg = step.expected;
        // Checked before the pixels, so that a slider that did not reach the options is told apart
        // from a wrong result. It ends the test, since the later steps build on this one.
        ASSERT_FALSE(lentikoAlgDiffers(filter->currentOptions().alg, expected.alg))
            << step.name << ": the panel's change";
        expectSame(filter->resultPlane(), reference(expected), view, step.name);
    }
}

TEST_F(LentikoFilter, ChangedMixReMixesTheWholeJobRectangleFromTheCache)
{
    // 3100 x 500: four tiles side by side (832 wide, the last 604), 12 x 2 cells.
    load({ 3100, 500 });
    attach();
    const RectT<int> whole(0, 0, 3100, 500);
    ASSERT_TRUE(runWhole());
    const PixelPlane expected = reference(s_lentikoOpt());

    // The mode wrapper's stroke mixing changes the plane and marks its mix as changed.
    filter->strokeMix = true;
    // No cell needs sharpening here, but RunCore still runs, clears red in the whole plane and
    // sets Darken to 0.
    ASSERT_TRUE(runWhole());
    filter->strokeMix = false;
    EXPECT_EQ(filter->resultOptions().mix.Darken, 0);
    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 0);
    // The cached cells are still current, so nothing is sharpened, yet the mismatch in the mix
    // makes the job mix all 1550000 pixels again.
    EXPECT_EQ(filter->lastRunStats().mixedArea, 3100LL * 500);
    expectSame(filter->resultPlane(), expected, whole, "mixed again from the cache");

    // With stale cells as well, the current cells are mixed again too, not left as the strokes
    // left them.
    filter->MakePropertyUI();
    filter->form()->zundSigma->setIntValue(3);
    filter->OnFilterValueChanged();
    // Only the first tile is sharpened with sigma 3, so the cells further right still hold results
    // for sigma 1.
    ASSERT_TRUE(runArea(RectT<int>(0, 0, 10, 10)));
    ASSERT_EQ(filter->lastRunStats().sharpenedRects, 1);
    filter->strokeMix = true;
    ASSERT_TRUE(runArea(RectT<int>(0, 0, 10, 10)));
    filter->strokeMix = false;
    filter->form()->zundSigma->setIntValue(1);
    filter->OnFilterValueChanged();
    ASSERT_TRUE(runWhole());
    // Going back to sigma 1 makes the first tile's cells stale. The columns are 259 or 258 wide,
    // so the fourth runs from 777 to 1036 and straddles the tile edge at 832, which fits two tiles
    // being redone and not one. The comparison below also covers the cells that stayed current,
    // whose red the strokes had cleared.
    EXPECT_EQ(filter->lastRunStats().sharpenedRects, 2) << "the cells of the last two tiles stayed current";
    expectSame(filter->resultPlane(), expected, whole, "stale and current cells after a stroke mix");
}

TEST_F(LentikoFilter, ACellCancelledBetweenSharpeningAndMixingIsComputedAgain)
{
    load({ 300, 200 });
    attach();
    // The cancel comes when the cell has been sharpened but not yet mixed. Were it kept as current
    // at that point, the next job would sharpen 0 cells and leave its pixels unmixed; the expected
    // count of 1 rules that out.
    filter->cancelAfterSharpening = true;
    ASSERT_TRUE(runWhole());
    filter->cancelAfterSharpening = false;
    EXPECT_FALSE(filter->hasFullResult()) << "the cancelled job reports no result";
    // The first entry is Radius, and 0 there stands for no result, as in ParametersOfTheMainWindow
    // before the first job.
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamResultOptions).toList().at(0).toInt(), 0);

    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->lastRunStats().sharpenedCells, 1);
    expectSame(filter->resultPlane(), reference(s_lentikoOpt()), RectT<int>(0, 0, 300, 200), "after the cancel");
}

TEST_F(LentikoFilter, RunningOutOfMemoryEndsTheJobAndSaysSo)
{
    load({ 120, 80 });
    attach();
    const int busyBefore = int(ws->BusyDepth());
    filter->throwOnRun = true;
    ASSERT_TRUE(runWhole());
    filter->throwOnRun = false;
    EXPECT_FALSE(filter->hasFullResult());
    EXPECT_EQ(int(ws->BusyDepth()), busyBefore) << "the job's busy mode is popped";
    QMessageBox* box = nullptr;
    // The box is found by its object name among the top-level windows. It is still open after the
    // job has settled, so showing it does not hold up the event processing the test waits in.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("FilterOutOfMemory") && w->isVisible())
            box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Memory insufficient."));
    box->close();

    ASSERT_TRUE(runWhole()) << "the filter stays usable";
    EXPECT_TRUE(filter->hasFullResult());
}

// Jobs asked for back to back, each later one replacing the one before it, before or while it
// runs: whichever of them ran, the busy modes they pushed are all gone, and the last one's area
// holds what the core gives with the panel's options.
TEST_F(LentikoFilter, JobsReplacedBackToBackLeaveNoBusyModeBehind)
{
    struct Case
    {
        const char* name;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        { "an area replacing an area", { Lentiko::JobVisibleArea, Lentiko::JobVisibleArea } },
        { "an area replacing the whole image", { Lentiko::JobWholeImage, Lentiko::JobVisibleArea } },
        { "the whole image replacing an area", { Lentiko::JobVisibleArea, Lentiko::JobWholeImage } },
        { "three areas", { Lentiko::JobVisibleArea, Lentiko::JobVisibleArea, Lentiko::JobVisibleArea } },
    };
    const SizeT<int> size(300, 200);
    const RectT<int> area(10, 10, 210, 150);
    load(size);
    attach();
    const PixelPlane expected = reference(s_lentikoOpt());
    for (const Case& c : cases) {
        ASSERT_TRUE(settle()) << c.name;
        const int busyBefore = int(ws->BusyDepth());
        // There is no settle between the requests, so that a later one can meet the job before it
        // still waiting or running.
        for (int kind : c.kinds) {
            if (kind == Lentiko::JobWholeImage)
                filter->OnCalcResult();
            else
                filter->QueueJob(kind, area);
        }
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(int(ws->BusyDepth()), busyBefore) << c.name;
        // An earlier job may have been dropped before it computed anything, so only the last one's
        // area is compared.
        expectSame(filter->resultPlane(), expected, c.kinds.back() == Lentiko::JobWholeImage ? RectT<int>(size) : area,
            c.name);
    }
}

TEST_F(LentikoFilter, ParametersOfTheMainWindow)
{
    load({ 64, 48 });
    attach();
    // The list holds Radius, SigmaBlur, DetFine, DetCoarse and DeNoise of the shown result, so
    // before the first job it is zeros and false, and afterwards the defaults.
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamResultOptions).toList(), (QVariantList { 0, 0, 0, 0, false }));
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamFullResult).toBool(), false);
    ASSERT_TRUE(runWhole());
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamResultOptions).toList(), (QVariantList { 5, 1, 20, 20, true }));
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamFullResult).toBool(), true);
    EXPECT_EQ(filter->getParamValue(Lentiko::ParamPreviewSize).toInt(), 300);
    EXPECT_FALSE(filter->getParamValue(Lentiko::eParams(9)).isValid());

    struct Case
    {
        const char* name;
        Lentiko::eParams id;
        QVariant value;
        bool accepted;
    };
    // The cases run in order on one filter. Text is refused for the preview size even where it
    // reads as a number, while ParamSaved ignores its value, so passing false still sets the saved
    // mark.
    const Case cases[] = {
        { "preview size as text", Lentiko::ParamPreviewSize, QStringLiteral("400"), false },
        { "invalid value", Lentiko::ParamPreviewSize, QVariant(), false },
        { "full result is read-only", Lentiko::ParamFullResult, true, false },
        { "unknown id", Lentiko::eParams(9), 1, false },
        { "too short a list", Lentiko::ParamResultOptions, QVariantList { 1, 2, 3 }, false },
        { "saved with any value", Lentiko::ParamSaved, false, true },
        { "preview size", Lentiko::ParamPreviewSize, 400, true },
        { "options shown", Lentiko::ParamResultOptions, QVariantList { 9, 8, 40, 41, false }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter->setParamValue(c.id, c.value), c.accepted) << c.name;
    EXPECT_TRUE(filter->isSaved());
    EXPECT_EQ(filter->previewSize(), 400);
    EXPECT_EQ(filter->currentOptions().alg.Radius, 5) << "shown, not taken";

    ASSERT_TRUE(runWhole());
    EXPECT_FALSE(filter->isSaved()) << "a new full result is not saved yet";
}

TEST_F(LentikoFilter, MaskAndChannelSetsWithoutColourAreRefused)
{
    // This test builds its own workspaces and never calls load, so it has to create the
    // application itself.
    Nuvra::Test::ensureGuiApplication();
    struct Case
    {
        const char* name;
        ChannelSet working;
        const char* text;
    };
    // The mask is added to a full colour set, so its presence alone is enough for the refusal.
    ChannelSet withMask = SceneRGBA;
    withMask.addChannel(ChMask);
    const Case cases[] = {
        { "mask", withMask, "Not applicable to the mask" },
        { "no colour space", ChannelSet { ChAlpha }, "Not applicable to current channel set" },
        { "colour", SceneRGBA, "" },
    };
    for (const Case& c : cases) {
        // The document is the same RGBA layer in each case; what varies is the fake graph's
        // working set. It has to be filled in before the graph is moved into the workspace, as the
        // local pointer is null afterwards.
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->working = c.working;
        WorkSpace workspace(std::move(graph));
        const SizeT<int> size(32, 32);
        shared_ptr<DocumentData> version = sceneDocument(size, { sceneRaster(LayerId, photoPlane(size)) });
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        version.ExclusiveData()->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        workspace.SetDocuments(snapshots, QStringLiteral("doc"), true);
        Lentiko lentiko;
        EXPECT_EQ(lentiko.IncompatibilityText(&workspace), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST_F(LentikoFilter, LeavingReturnsTheDocumentAndDropsTheResult)
{
    load({ 80, 60 });
    // Taken before attach and held to the end, so the address compared below cannot have been
    // reused by another document.
    const shared_ptr<DocumentData> loaded = ws->Document();
    attach();
    EXPECT_NE(filter->isolationGroupId(), 0);
    ASSERT_TRUE(runWhole());
    filter->OnExitCanceled();
    EXPECT_EQ(filter->isolationGroupId(), 0);
    EXPECT_EQ(ws->Document().get(), loaded.get()) << "the filter never writes into the document";
    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    // The fixture's own reference keeps the filter alive after the workspace has let go of it, so
    // its emptied pyramid and cache can still be read.
    EXPECT_EQ(filter->resultPyramid().levelCount(), 0);
    EXPECT_TRUE(filter->cache().cells.empty());
}

} // namespace test_lentikofilter
