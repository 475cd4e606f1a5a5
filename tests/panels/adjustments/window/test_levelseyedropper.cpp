// The Levels panel's eye droppers in an image window: the buttons take and give back the window's
// tool, and a click picks from the composite below the adjustment layer, not from the layers above.

#include "panels/adjustments/adj_levelsui.h"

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

#include <memory>

namespace test_levelseyedropper {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// The expected histogram count is the product of these two, 9600.
constexpr int Width = 120;
constexpr int Height = 80;

// Makes the plain opaque layers of the test document, 8 bits per channel.
SmartPtr<PixelPlane> uniformPlane(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(SceneRGBA, TypeU8, SizeT<int>(Width, Height)));
    const std::uint8_t values[] = { r, g, b, 255 };
    // Advances together with the channel loop, so the array above must stay in the channel order
    // of SceneRGBA.
    int i = 0;
    for (Channel c : SceneRGBA)
        plane->channelReadWrite(c)->fillRect(RectT<int>(0, 0, Width, Height), &values[i++]);
    return plane;
}

// GoogleTest builds a new fixture for each test, so a pick made in one test does not show in the
// next.
class LevelsEyeDropper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        InstallXmlFileSettings();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        // The assertion ends the setup if the window does not come up; the tests click in it and
        // need it on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* adjust = new AdjustLayer;
        // The id by which the layer is fetched back from the workspace below; the two must agree.
        adjust->SetId(3);
        adjust->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Levels));
        adjust->SetCombiner(combiner());
        adjust->SetBlendChannels(SceneRGBA);
        // Red 242 (0.949) below the adjustment, blue on top of it.
        shared_ptr<DocumentData> doc = sceneDocument({ Width, Height },
            { sceneRaster(5, uniformPlane(10, 20, 250)), shared_ptr<Layer>(adjust),
                sceneRaster(1, uniformPlane(242, 128, 64)) });
        snapshots_t loaded;
        loaded.snapshots.push_back(SnapshotInfo { doc, QString() });
        ws.SetDocuments(loaded, QStringLiteral("doc"), true);
        ws.SetImageWindow(window.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->BaseImageExist(); }, 10000));
        // Asks the layer as the workspace holds it for its panel. A panel of another type would
        // become null in the cast and fail the next line.
        panel.reset(qobject_cast<Adj_LevelsUI*>(ws.Get<AdjustLayer>(3)->MakePropertyUI(nullptr)));
        ASSERT_TRUE(panel);
        QSignalSpy ready(panel.get(), SIGNAL(HistogramReady()));
        panel->start(&ws);
        // Passes at once if the histogram was ready before start() returned, and otherwise waits
        // up to 20 seconds. The tests read the statistics and the picks straight after this.
        ASSERT_TRUE(ready.count() == 1 || ready.wait(20000));
    }
    void TearDown() override
    {
        // Guards against a setup that failed before the panel existed, and against a test that has
        // already reset it.
        if (panel)
            panel->accept(false);
        panel.reset();
        // Has to come before the window is destroyed, because the workspace was given only a raw
        // pointer to it.
        ws.SetImageWindow(nullptr);
        window.reset();
    }
    QToolButton* button(const char* name) const { return panel->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void clickImageCentre() const
    {
        GPU::FastViewport* view = window->MasterViewport();
        // Maps the middle of the image, (60, 40), to the viewport's own coordinates, since the
        // image is shown in a window of another size.
        const auto p = view->Image2Viewport(Nuvra::Detail::DPoint(Width / 2.0, Height / 2.0));
        const QPoint at(int(p.x), int(p.y));
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Gives default values for a channel without a record, so a caller cannot tell a missing
    // record from an untouched one.
    LevelsParam record(Channel c) const
    {
        const auto it = panel->Params().find(c);
        return it != panel->Params().end() ? it->second : LevelsParam();
    }

    WorkSpace ws;
    std::unique_ptr<DataView::ImageWindow> window;
    std::unique_ptr<Adj_LevelsUI> panel;
};

TEST_F(LevelsEyeDropper, HistogramCountsTheCompositeBelow)
{
    // Records that the red channel was met. Without it the loop would pass silently if the
    // statistics held no red entry.
    bool red = false;
    for (const auto& s : panel->Statistics()) {
        if (s.id() != ChRed)
            continue;
        red = true;
        ASSERT_EQ(s.bins().size(), 256u);
        // The layer below has red 242 everywhere, so this one bin holds all 9600 pixels; the layer
        // on top would have filled bin 10.
        EXPECT_EQ(s.bins()[242], Width * Height);
    }
    EXPECT_TRUE(red);
}

TEST_F(LevelsEyeDropper, BlackPointFromTheCompositeBelow)
{
    DataView::AbstractTool* before = window->Tool();
    QTest::mouseClick(button("btnBlackPoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), &panel->EyeDropper());
    EXPECT_TRUE(button("btnBlackPoint")->isChecked());
    clickImageCentre();
    // Red is picked at 242 but expected at 239, which is 16 levels under the light point at 255.
    // Green's 128 is well below that and is expected unchanged.
    EXPECT_FLOAT_EQ(record(ChRed).SrcDark, 239.0f / 255.0f);
    EXPECT_FLOAT_EQ(record(ChRed).SrcLight, 1.0f);
    EXPECT_NEAR(record(ChGreen).SrcDark, 128.0f / 255.0f, 1e-6f);
    // Holds both when the composite has no record and when it has one that changes nothing; the
    // pick must go to the single channels.
    EXPECT_TRUE(record(ChNone).isIdentity());
    EXPECT_EQ(panel->CustomPresetMode(), Adj_LevelsUI::UnsavedValues);
    // The same button again gives the window its tool back.
    QTest::mouseClick(button("btnBlackPoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), before);
    EXPECT_FALSE(button("btnBlackPoint")->isChecked());
}

// First a real click shows that a grey pick bends gamma; then the same colour is applied to
// records whose two output points coincide, where no gamma can change the output.
TEST_F(LevelsEyeDropper, GreyPointWithEqualOutputPointsKeepsGammaOne)
{
    QTest::mouseClick(button("btnGrayPoint"), Qt::LeftButton);
    clickImageCentre();
    // Red 0.949 is far from the grey: its gamma bends.
    EXPECT_GT(std::fabs(record(ChRed).Gamma - 1.0f), 0.05f);
    // The last two values are the equal output points, both 0.5. With no span between them a
    // careless division would give infinity or NaN, and either would fail the comparison with 1
    // below.
    const LevelsParam flat { 0.0f, 1.0f, 1.0f, 0.5f, 0.5f };
    LevelsParamMap map { { ChRed, flat }, { ChGreen, flat }, { ChBlue, flat } };
    // Called directly on a map instead of through the window, as the flat records are not the
    // panel's own; the map is changed in place.
    Adj_LevelsUI::PickPoint(Adj_LevelsUI::GreyPoint, DataStorage::ColorExchange(QColor(242, 128, 64)),
        ChannelSet::standardChannels(CsRGB, false), ChNone, map);
    for (const auto& [c, r] : map)
        EXPECT_FLOAT_EQ(r.Gamma, 1.0f) << channelName(c);
}

TEST_F(LevelsEyeDropper, DestroyedPanelGivesTheToolBack)
{
    // Read before the button is pressed, as this is the tool that must come back.
    DataView::AbstractTool* before = window->Tool();
    QTest::mouseClick(button("btnWhitePoint"), Qt::LeftButton);
    EXPECT_EQ(window->Tool(), &panel->EyeDropper());
    // The button is still down when the panel closes, so the tool has to be returned without a
    // second click.
    panel->accept(false);
    panel.reset();
    EXPECT_EQ(window->Tool(), before);
}

} // namespace test_levelseyedropper
