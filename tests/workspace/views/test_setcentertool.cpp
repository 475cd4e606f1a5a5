// The Radial Blur mode's set-centre tool in an image window: the button installs the tool, a click
// places the blur's centre at the clicked image pixel whatever the zoom and pan, and the previous
// tool comes back.

#include "dataview/imagewindow.h"
#include "filters/motion/blurmodes/blurradial.h"
#include "gpu/fastviewport.h"
#include "ui_blurradial.h"
#include "workspace/workspace.h"

#include "document/scenegraph/scenegraphtestutil.h"
#include "gpu/gpufixture.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace test_setcentertool {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// With both sides even, the centre (120, 80) is a corner shared by four pixels, and the last pixel
// is (239, 159), which the far corner case clicks.
constexpr int Width = 240;
constexpr int Height = 160;

// Drives a real, shown window with a one-layer document. SetUp returns with the picture placed, so
// a test sets its own pivot and zoom without a late arrival moving them.
class SetCenterTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        snapshots_t loaded;
        shared_ptr<DocumentData> doc
            = sceneDocument({ Width, Height }, { sceneRaster(1, patternPlane({ Width, Height }, 3)) });
        ActiveLayers active;
        active.SetSingleActiveLayer(1);
        doc.ExclusiveData()->SetActiveLayers(active);
        loaded.snapshots.push_back(SnapshotInfo { doc, QString() });
        ws.SetDocuments(loaded, QStringLiteral("doc"), true);
        ws.SetImageWindow(window.get());
        // The composite comes from the scene graph's thread, and its arrival centres the views.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->BaseImageExist(); }, 10000));
        settle();
    }
    void TearDown() override
    {
        // The filter goes while the window still exists, so that its tool can be taken off it;
        // then the workspace lets go of the window, and last the window is destroyed. This runs
        // even when an assertion in SetUp has failed.
        ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    // Runs the event loop for about 25 ms so that queued events and repaints are handled. It waits
    // for no condition, which is why the composite's arrival has its own wait with a time limit.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // The first whole view point inside the image pixel (a view point stands for its top-left
    // corner): at a zoom of 1 or more it always lies in the pixel.
    QPoint viewPointIn(const Nuvra::Detail::IPoint& pixel) const
    {
        // At a zoom of 4, a pixel whose corner falls on 100.25 ends at 104.25, and the result is
        // 101. The 1e-9 absorbs rounding noise: at a zoom of 1, a corner computed as
        // 100.0000000001 would otherwise round up to 101, the next pixel.
        const auto p = window->MasterViewport()->Image2Viewport(Nuvra::Detail::DPoint(pixel.x, pixel.y));
        return QPoint(int(std::ceil(p.x - 1e-9)), int(std::ceil(p.y - 1e-9)));
    }

    std::unique_ptr<DataView::ImageWindow> window;
    WorkSpace ws;
};

// The pivot and the pixel are both in image coordinates; the view point to click is worked out
// once the view has been set.
struct ClickCase
{
    const char* what;
    double zoom;
    Nuvra::Detail::DPoint pivot;
    Nuvra::Detail::IPoint pixel;
};

TEST_F(SetCenterTool, AClickPlacesTheCentreAtTheClickedPixel)
{
    SmartPtr<BlurRadial> filter(new BlurRadial);
    ASSERT_EQ(filter->IncompatibilityText(&ws), QString());
    // The test keeps its own reference, so filter stays valid for reading its parameters after the
    // workspace has taken it.
    ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    // The button belongs to the form, so the form has to be made before the button is fetched.
    ASSERT_TRUE(filter->MakePropertyUI());
    QToolButton* button = filter->form()->btnSetCenter;

    // At a zoom of 10 a window of 400 by 300 shows at most 40 by 30 image pixels, so the clicked
    // pixels of the zoomed cases lie close to their pivots.
    const ClickCase cases[] = {
        { "1:1 at the centre", 1.0, { Width / 2.0, Height / 2.0 }, { 0, 0 } },
        { "1:1, far corner", 1.0, { Width / 2.0, Height / 2.0 }, { 239, 159 } },
        { "zoomed in 4x, panned left", 4.0, { 30.0, 40.0 }, { 21, 33 } },
        { "zoomed in 10x, panned to the corner", 10.0, { 225.0, 150.0 }, { 229, 148 } },
        { "zoomed in 3x, odd pan", 3.0, { 101.3, 77.7 }, { 120, 70 } },
        { "zoomed in 2x, centre pixel", 2.0, { 119.5, 79.5 }, { 119, 79 } },
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        window->SetImagePivotZoom(c.pivot, c.zoom);
        settle();
        DataView::AbstractTool* before = window->Tool();
        // Checking the button is enough to install the tool, and it happens within this call: the
        // next line looks without running the event loop.
        button->setChecked(true);
        ASSERT_EQ(window->Tool(), &filter->SetCenterTool());

        const QPoint at = viewPointIn(c.pixel);
        // A point outside the view would make the case fail for a reason that has nothing to do
        // with the tool.
        ASSERT_TRUE(window->MasterViewport()->rect().contains(at)) << "the pixel is on screen";
        QTest::mouseClick(window->MasterViewport(), Qt::LeftButton, {}, at);
        settle();

        // The expected value comes from the filter's own conversion, so the test checks which
        // pixel was taken and not the formula.
        const BlurRadial::sCenter expected
            = BlurRadial::CenterFromImagePixel(c.pixel, Nuvra::Detail::SizeT<int>(Width, Height));
        EXPECT_NEAR(filter->Params().Center.x, expected.x, 1e-9);
        EXPECT_NEAR(filter->Params().Center.y, expected.y, 1e-9);
        // The field on the form may show a rounded number, hence a much wider tolerance than for
        // the parameters themselves.
        EXPECT_NEAR(filter->form()->vXcoord->value(), expected.x, 0.051);
        EXPECT_FALSE(button->isChecked()) << "the click ends the tool";
        EXPECT_EQ(window->Tool(), before) << "the previous tool is back";
    }
}

TEST_F(SetCenterTool, OtherButtonsAndSwitchingOffPlaceNothing)
{
    SmartPtr<BlurRadial> filter(new BlurRadial);
    ws.SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    ASSERT_TRUE(filter->MakePropertyUI());
    QToolButton* button = filter->form()->btnSetCenter;
    window->SetImagePivotZoom(Nuvra::Detail::DPoint(Width / 2.0, Height / 2.0), 1.0);
    settle();
    // Counts the tool's own signal, which tells a click that was ignored from one that happened to
    // leave the centre unchanged.
    QSignalSpy clicks(&filter->SetCenterTool(), &Tool::SetCenterFilterTool::centerSelected);

    DataView::AbstractTool* before = window->Tool();
    button->setChecked(true);
    QTest::mouseClick(window->MasterViewport(), Qt::RightButton, {}, viewPointIn(Nuvra::Detail::IPoint(10, 10)));
    settle();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(button->isChecked());
    button->setChecked(false);
    EXPECT_EQ(window->Tool(), before);
    // The same point as before, now with the button that would have placed the centre had the tool
    // still been installed.
    QTest::mouseClick(window->MasterViewport(), Qt::LeftButton, {}, viewPointIn(Nuvra::Detail::IPoint(10, 10)));
    settle();
    EXPECT_EQ(clicks.count(), 0) << "no longer the window's tool";
    EXPECT_EQ(filter->Params().Center.x, 0.0);
}

} // namespace test_setcentertool
