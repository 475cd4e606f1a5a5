// The sharpening filter in an image window: the tabbed before/after views, the preview box, the
// result tab and leaving; on the X server like the other image-window tests.

#include "filters/sharpen/lentiko/lentikofixture.h"

#include "datastorage/color/cmmtransfer.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/previewrecttool.h"
#include "gpu/fastviewport.h"
#include "gpu/gpufixture.h"

#include "support/testpaths.h"
#include "ui_lentiko.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

namespace test_lentikowindow {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// The tests run the filter in a real image window and check its tabs, preview box, active tool and
// computed pixels. Each one starts with show(), which loads an image, connects the window and
// waits for the first preview. Jobs finish through the event loop, so a test starts work by a
// parameter, a tab or a direct call and then uses settle() before it looks at results. TearDown()
// takes the filter and the window out of the workspace before the window is destroyed.
class LentikoWindow : public LentikoFixture
{
public:
    // The window's viewports draw through the GPU, so this fixture supplies the application that
    // the GPU tests use.
    QApplication* app() override { return Nuvra::Test::gpuApplication(); }

    // Returns void because the ASSERT macros require it; a failed one leaves this function, not
    // the calling test.
    void show(const SizeT<int>& size)
    {
        load(size);
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(640, 480);
        window->show();
        // The window must be on screen and known to the workspace before attach(), since attaching
        // the filter sets up the split view and the tool in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ws->SetImageWindow(window.get());
        attach();
        // The switch to the preview runs from the event loop, then the box's job.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return filter->previewTool()->HasImage(); }, 60000));
        ASSERT_TRUE(settle());
    }

    // The order matters: the filter goes first while its window still exists, then the workspace
    // drops its pointer, and only then is the window destroyed. ws is tested because a load that
    // failed may have left it empty.
    void TearDown() override
    {
        if (ws) {
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
            ws->SetImageWindow(nullptr);
        }
        window.reset();
        LentikoFixture::TearDown();
    }

    // Owned here; the workspace is given only the plain pointer.
    std::unique_ptr<DataView::ImageWindow> window;
};

TEST_F(LentikoWindow, AttachingShowsTheBeforeTabWithACentredBoxSharpenedLive)
{
    show({ 1000, 800 });
    EXPECT_EQ(window->SplitMode(), DataView::SplitModeTabbed);
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SplitSlave);
    EXPECT_EQ(window->Tool(), filter->previewTool());
    EXPECT_TRUE(window->SlaveViewport()->IsConnected(&filter->sourcePyramid()));
    EXPECT_TRUE(window->MasterViewport()->IsConnected(&filter->resultPyramid()));
    // The box is 300 pixels wide and high and centred: (1000 - 300) / 2 = 350 and (800 - 300) / 2
    // = 250.
    const RectT<int> box(350, 250, 650, 550);
    EXPECT_EQ(filter->previewTool()->EffectRect(), box);

    // The box is the core's result on a copy of its pixels, from image pixel (350, 250) on.
    const PixelPlane source(filter->sourcePyramid());
    PixelPlane expected(source.pixelFormat(FilterAll), box.size(), source.profile());
    copy(expected, source, box, PointT<int>(0, 0));
    // The core works in place, with one plane as both source and target. It sees only the box's
    // pixels, so the preview has to be computed from the same cut-out to match at the edges.
    ASSERT_TRUE(LentikoCore(RectT<int>(expected.size()), expected, expected, s_lentikoOpt(), nullptr));
    ASSERT_EQ(filter->previewPlane().size(), box.size());
    expectSame(filter->previewPlane(), expected, RectT<int>(box.size()), "preview box");
    EXPECT_FALSE(filter->hasFullResult());

    ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    EXPECT_EQ(window->SplitMode(), DataView::SplitModeSingle) << "the filter turned the split on, and off";
    EXPECT_EQ(window->Tool(), nullptr);
}

TEST_F(LentikoWindow, TheBoxKeepsInsideTheImageWhenItsSizeChanges)
{
    show({ 1000, 800 });
    ASSERT_TRUE(filter->setParamValue(Lentiko::ParamPreviewSize, 500));
    // The box grows around its centre (500, 400): 250 pixels to each side give 250 to 750 across
    // and 150 to 650 down.
    EXPECT_EQ(filter->previewTool()->EffectRect(), RectT<int>(250, 150, 750, 650));
    ASSERT_TRUE(settle());
    EXPECT_EQ(filter->previewPlane().size(), (SizeT<int>(500, 500)));

    ASSERT_TRUE(filter->setParamValue(Lentiko::ParamPreviewSize, 300));
    // From this corner, growing around the centre (150, 150) would start at -100. The box is moved
    // back inside instead and keeps its full 500 pixels.
    filter->previewTool()->setEffectRect(RectT<int>(0, 0, 300, 300), false);
    ASSERT_TRUE(filter->setParamValue(Lentiko::ParamPreviewSize, 500));
    EXPECT_EQ(filter->previewTool()->EffectRect(), RectT<int>(0, 0, 500, 500));
    ASSERT_TRUE(settle());
}

TEST_F(LentikoWindow, ASmallImageGetsABoxOfItsOwnSize)
{
    // Both sides are shorter than the usual 300 pixels, so the box covers the whole image.
    show({ 200, 150 });
    EXPECT_EQ(filter->previewTool()->EffectRect(), RectT<int>(0, 0, 200, 150));
}

TEST_F(LentikoWindow, TheResultTabComputesTheWholeImageOnce)
{
    show({ 400, 300 });
    window->SetSplitTabbedIndex(DataView::SplitMaster, true);
    EXPECT_EQ(filter->jobKind(), Lentiko::JobWholeImage);
    // Selecting the tab again while the job is under way starts nothing more.
    window->SetSplitTabbedIndex(DataView::SplitSlave, true);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(filter->hasFullResult());
    // The before tab was selected last, yet the finished job brings the result tab to the front.
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SplitMaster);
    EXPECT_TRUE(window->IsMouseAutoSwitchTabs());
    const PixelPlane shown(filter->resultPyramid());
    expectSame(shown, reference(s_lentikoOpt()), RectT<int>(0, 0, 400, 300), "result pyramid");

    filter->MakePropertyUI();
    filter->form()->zundDetFine->setIntValue(25);
    // A changed value makes the full result out of date, so it is dropped, automatic tab switching
    // ends and a new preview starts.
    filter->OnFilterValueChanged();
    EXPECT_FALSE(window->IsMouseAutoSwitchTabs());
    EXPECT_FALSE(filter->hasFullResult());
    EXPECT_EQ(window->SplitTabbedIndex(), DataView::SplitSlave) << "back to the preview";
    ASSERT_TRUE(settle());
}

TEST_F(LentikoWindow, ANewPreviewReplacesARunningWholeImageJob)
{
    // The large image gives the whole-image job enough work to be still under way when the preview
    // is requested.
    show({ 1600, 1200 });
    // The replaced job must give back its busy state as well, so the depth is compared with the
    // value from before both calls.
    const unsigned busyBefore = ws->BusyDepth();
    filter->OnCalcResult();
    filter->OnCalcPreview();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ws->BusyDepth(), busyBefore);
    EXPECT_FALSE(filter->hasFullResult()) << "the replaced whole-image job never runs to its end";
    EXPECT_TRUE(filter->previewTool()->HasImage());
    EXPECT_EQ(window->Tool(), filter->previewTool()) << "the tool kept during the whole-image job is back";
}

TEST_F(LentikoWindow, PanelScreenshot)
{
    show({ 400, 300 });
    QWidget* panel = filter->MakePropertyUI();
    panel->resize(260, 330);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Saving an image does not create missing folders.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/lentiko-panel.png")));
    filter->form()->zundRadius->setIntValue(8);
    filter->OnFilterValueChanged();
    // Making the preset box editable changes the layout, which is updated from the event loop; the
    // width is measured after that. For a block of 240 pixels the box must be wider than 216.
    QTest::qWait(20);
    EXPECT_GT(filter->form()->comboPresets->width(), filter->form()->presetBlock->width() * 9 / 10)
        << "the editable preset box keeps the block's width";
    EXPECT_TRUE(panel->grab().save(Nuvra::Test::testPath("screenshots", u"/lentiko-panel-changed.png")));
    // The new radius started another preview, which has to finish before the view is captured.
    ASSERT_TRUE(settle());
    const QImage view = window->SlaveViewport()->grabFramebuffer();
    EXPECT_TRUE(view.save(Nuvra::Test::testPath("screenshots", u"/lentiko-before-tab.png")));
    panel->hide();
}

} // namespace test_lentikowindow
