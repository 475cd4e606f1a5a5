// The Curves panel's eye droppers in an image window: the buttons take and give back the window's
// tool, and a click picks from the composite below the adjustment layer, not from the layer above
// it whose id is one less than the adjustment layer's.

#include "panels/adjustments/adj_curvesui.h"

#include "app/settings/settingsxml.h"
#include "dataview/imagewindow.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "gpu/fastviewport.h"
#include "gpu/gpufixture.h"
#include "workspace/workspace.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace test_curveseyedropper {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// Both rasters and the document share this size, so a uniform composite puts all 120 * 80 = 9600
// pixels into one histogram bin per channel.
constexpr int Width = 120;
constexpr int Height = 80;

// Returns an opaque plane filled with one colour. With no detail in the image, the picked colour
// does not depend on the exact pixel a click lands on.
SmartPtr<PixelPlane> uniformPlane(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(SceneRGBA, TypeU8, SizeT<int>(Width, Height)));
    const std::uint8_t values[] = { r, g, b, 255 };
    // The values are matched to channels by position, so this relies on SceneRGBA yielding red,
    // green, blue, alpha in that order.
    int i = 0;
    for (Channel c : SceneRGBA)
        plane->channelReadWrite(c)->fillRect(RectT<int>(0, 0, Width, Height), &values[i++]);
    return plane;
}

class CurvesEyeDropper : public ::testing::Test
{
protected:
    // A failed ASSERT here returns from SetUp at once; GoogleTest then skips the test body but
    // still runs TearDown, which must cope with members that were never filled.
    void SetUp() override
    {
        // Comes first because Qt needs an application object before any widget is constructed.
        Nuvra::Test::gpuApplication();
        InstallXmlFileSettings();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Kept as a raw pointer while it is configured; the shared_ptr in the layer list below
        // takes it over.
        auto* adjust = new AdjustLayer;
        adjust->SetId(3);
        adjust->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Curves));
        adjust->SetCombiner(combiner());
        adjust->SetBlendChannels(SceneRGBA);
        // (102, 153, 51) below the adjustment; blue on top of it, with the id one less than its.
        shared_ptr<DocumentData> doc = sceneDocument({ Width, Height },
            { sceneRaster(2, uniformPlane(10, 20, 250)), shared_ptr<Layer>(adjust),
                sceneRaster(7, uniformPlane(102, 153, 51)) });
        snapshots_t loaded;
        loaded.snapshots.push_back(SnapshotInfo { doc, QString() });
        ws.SetDocuments(loaded, QStringLiteral("doc"), true);
        ws.SetImageWindow(window.get());
        // The image reaches the window some time after the call above, so events are processed
        // until it is there, for at most 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->BaseImageExist(); }, 10000));
        // The cast gives null when the layer makes another kind of panel, and the assertion below
        // stops the setup there.
        panel.reset(qobject_cast<Adj_CurvesUI*>(ws.Get<AdjustLayer>(3)->MakePropertyUI(nullptr)));
        ASSERT_TRUE(panel);
        // The spy is connected before start() so that it cannot miss an early signal. The signal
        // may come inside start() or later from the event loop, and wait() only notices later
        // ones, hence the check of count() first.
        QSignalSpy ready(panel.get(), SIGNAL(HistogramReady()));
        panel->start(&ws);
        ASSERT_TRUE(ready.count() == 1 || ready.wait(20000));
    }
    void TearDown() override
    {
        // The panel is null when the setup stopped early or when the test has already destroyed
        // it.
        if (panel)
            panel->accept(false);
        // The order matters: the panel goes first, then the workspace lets go of the window, and
        // only then is the window destroyed, so the workspace is not left with a pointer to a dead
        // window.
        panel.reset();
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    // Looks the button up by object name. An unknown name gives null, so the names passed must
    // match the panel's form.
    QToolButton* button(const char* name) const { return panel->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void clickImageCentre() const
    {
        // The centre is given in image coordinates, (60, 40), and mapped to the viewport, so the
        // click hits the image whatever zoom or offset the window uses.
        GPU::FastViewport* view = window->MasterViewport();
        const auto p = view->Image2Viewport(Nuvra::Detail::DPoint(Width / 2.0, Height / 2.0));
        const QPoint at(int(p.x), int(p.y));
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        // Delivers whatever the click has queued before the test reads the result.
        QCoreApplication::processEvents();
    }
    // A channel with no curve gives an empty list, so checking the size before indexing also
    // proves that the entry exists.
    std::vector<PointT<float>> points(Channel c) const
    {
        const auto it = panel->Params().find(c);
        return it != panel->Params().end() ? it->second.points : std::vector<PointT<float>>();
    }

    // Members are destroyed in reverse order, so the panel and the window would go before the
    // workspace even without TearDown.
    WorkSpace ws;
    std::unique_ptr<DataView::ImageWindow> window;
    std::unique_ptr<Adj_CurvesUI> panel;
};

// Each channel of the layer below has one value, so its bin must hold every pixel. Had the blue
// layer on top been counted, red would fill bin 10 and leave bin 102 empty.
TEST_F(CurvesEyeDropper, HistogramCountsTheCompositeBelow)
{
    struct Case
    {
        Channel channel;
        int bin;
    };
    for (const Case& c : { Case { ChRed, 102 }, Case { ChGreen, 153 }, Case { ChBlue, 51 } }) {
        const auto& statistics = panel->Statistics();
        const auto s
            = std::find_if(statistics.begin(), statistics.end(), [&](const auto& st) { return st.id() == c.channel; });
        ASSERT_NE(s, statistics.end()) << channelName(c.channel);
        ASSERT_EQ(s->bins().size(), 256u);
        EXPECT_EQ(s->bins()[size_t(c.bin)], Width * Height) << channelName(c.channel);
    }
}

TEST_F(CurvesEyeDropper, BlackPointFromTheCompositeBelow)
{
    // Tools are compared by address, so the window must get back the very same object, not just
    // one of the same kind.
    DataView::AbstractTool* before = window->Tool();
    QTest::mouseClick(button("btnBlackPoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), &panel->EyeDropper());
    EXPECT_TRUE(button("btnBlackPoint")->isChecked());
    clickImageCentre();
    struct Case
    {
        Channel channel;
        float x0;
    };
    for (const Case& c : { Case { ChRed, 0.4f }, Case { ChGreen, 0.6f }, Case { ChBlue, 0.2f } }) {
        const auto p = points(c.channel);
        ASSERT_EQ(p.size(), 2u) << channelName(c.channel);
        EXPECT_NEAR(p[0].x, c.x0, 1e-4f) << channelName(c.channel);
        EXPECT_FLOAT_EQ(p[1].x, 1.0f);
    }
    EXPECT_EQ(points(ChNone).size(), 2u); // the composite becomes the diagonal
    EXPECT_EQ(panel->CustomPresetMode(), Adj_CurvesUI::CPM_SAVE);
    // The same button again gives the window its tool back.
    QTest::mouseClick(button("btnBlackPoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), before);
    EXPECT_FALSE(button("btnBlackPoint")->isChecked());
}

TEST_F(CurvesEyeDropper, AddPointOnTheCompositeAtThePickedBrightness)
{
    QTest::mouseClick(button("btnAddPoint"), Qt::LeftButton);
    clickImageCentre();
    const float x = std::sqrt((0.4f * 0.4f + 0.6f * 0.6f + 0.2f * 0.2f) / 3.0f);
    const auto p = points(ChNone);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[1].x, x, 1e-4f);
    EXPECT_NEAR(p[1].y, x, 2.0f / 256.0f); // on the diagonal, as the editor's column reads it
}

// Two ways of losing the tool are tried in one test: switching to pen mode while the panel lives
// on, and destroying the panel with a button still down.
TEST_F(CurvesEyeDropper, PenModeAndTheDestroyedPanelGiveTheToolBack)
{
    DataView::AbstractTool* before = window->Tool();
    QTest::mouseClick(button("btnWhitePoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), &panel->EyeDropper());
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("btnPenMode")), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), before);
    EXPECT_FALSE(button("btnWhitePoint")->isChecked());
    // Back in spline mode the eye dropper is taken once more, so the second half starts with the
    // window holding the panel's tool.
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("btnSplineMode")), Qt::LeftButton);
    QTest::mouseClick(button("btnWhitePoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), &panel->EyeDropper());
    panel->accept(false);
    // Leaves the pointer empty, which TearDown checks for.
    panel.reset();
    EXPECT_EQ(window->Tool(), before);
}

} // namespace test_curveseyedropper
