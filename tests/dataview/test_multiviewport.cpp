// The multi viewport over two real (software OpenGL) views: re-emission and synchronisation in each
// split mode, the combined view of divided mode, and the fit operations.

#include "dataview/multiviewport.h"

#include "gpu/fastviewport.h"

#include "dataview/dataviewfixture.h"

#include <QtTest/QSignalSpy>

namespace test_multiviewport {

using namespace Nuvra;
using namespace Nuvra::DataView;
using GPU::FastViewport;

// Each view is a separate top-level window handed to the multi viewport under its split index,
// master first. The tests read both views back through master() and slave(), so nothing here holds
// a second set of pointers to them.
class TwoViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed, so this comes
        // before everything else.
        Nuvra::Test::gpuApplication();
        srgb = CMM::cProfile::Create_sRGB();
        mv = std::make_unique<MultiViewport>();
        for (int i = 0; i < 2; ++i) {
            auto* v = new FastViewport;
            v->setDisplayProfile(srgb);
            v->resize(400, 300);
            // A step of 420 for a width of 400 leaves 20 pixels between the windows, so neither
            // covers the other.
            v->move(i * 420, 0);
            v->show();
            // A failed assertion here ends SetUp and Google Test skips the test body, but TearDown
            // still runs, possibly with only one view registered.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
            mv->SetViewport(eSplitIndex(i), v);
        }
    }
    void TearDown() override
    {
        // The keeper was given raw view pointers by load(), so it is emptied while the views still
        // exist. Only then may the multi viewport go.
        keeper.clear();
        mv.reset();
        // Deletions requested with deleteLater wait for an event loop, and none runs between
        // tests. Delivering them here keeps one test's widgets from living on into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FastViewport* master() const { return mv->Viewport(SplitMaster); }
    FastViewport* slave() const { return mv->Viewport(SplitSlave); }
    void load(FastViewport* v, int w, int h) { keeper.add(v, Nuvra::Test::rampPyramid(w, h, srgb)); }
    // Lets the zero-delay synchronisation run.
    static void spin() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

    SmartPtr<CMM::cProfile> srgb;
    std::unique_ptr<MultiViewport> mv;
    Nuvra::Test::PyramidKeeper keeper;
};

TEST_F(TwoViews, ZoomNotificationsByMode)
{
    load(master(), 800, 600);
    load(slave(), 800, 600);
    QSignalSpy zoomed(mv.get(), &MultiViewport::ImageZoomed);

    // Single mode: re-emitted at once, the slave is left alone.
    master()->SetImagePivotScale({ 400, 300 }, { 2, 2 }, false);
    // No events have been processed since the change, so the count shows that the signal came from
    // inside the call.
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(slave()->ImageZoom(), 1.0);

    // Twin mode: only after the zero-delay timer has copied the master's state to the slave.
    mv->SetSplitMode(SplitModeTwin);
    // Drops whatever the mode switch itself reported, so that the counts below belong to the zoom
    // change alone.
    zoomed.clear();
    master()->SetImagePivotScale({ 300, 200 }, { 3, 3 }, false);
    // Checked before spin(): both the signal and the slave's update have to wait for the event
    // loop.
    EXPECT_EQ(zoomed.count(), 0);
    EXPECT_DOUBLE_EQ(slave()->ImageZoom(), 1.0);
    spin();
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed.at(0).at(0).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(slave()->ImageZoom(), 3.0);
    EXPECT_EQ(slave()->ImagePivot(), master()->ImagePivot());
}

TEST_F(TwoViews, TwinBurstSynchronisesFromTheMasterOnce)
{
    load(master(), 800, 600);
    load(slave(), 800, 600);
    mv->SetSplitMode(SplitModeTwin);
    // The spies are created after the mode switch, so signals emitted directly by the switch are
    // not counted.
    QSignalSpy moved(mv.get(), &MultiViewport::ViewportMoved);
    QSignalSpy zoomed(mv.get(), &MultiViewport::ImageZoomed);
    // Three changes arrive before the event loop runs, the last two on the slave. They collapse
    // into one synchronisation, and its source is the master, not the view changed last: the slave
    // ends at (500, 400), not (250, 150).
    master()->SetImagePivotScale({ 500, 400 }, { 2, 2 }, false);
    slave()->SetImagePivotScale({ 200, 100 }, { 2, 2 }, false);
    slave()->SetImagePivot({ 250, 150 }, false);
    spin();
    EXPECT_EQ(slave()->ImagePivot(), master()->ImagePivot());
    EXPECT_EQ(master()->ImagePivot(), DPoint(500, 400));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(zoomed.count(), 1);
}

// The slave's image is half as large in each direction, so the pivot is halved, (500, 400) to
// (250, 200), and the zoom doubled, 2 to 4. Both images then cover the same screen size: 800 * 2 =
// 400 * 4 = 1600 pixels.
TEST_F(TwoViews, SmallerSecondImageGetsScaledPivotAndZoom)
{
    load(master(), 800, 600);
    load(slave(), 400, 300);
    mv->SetSplitMode(SplitModeTwin);
    mv->SetImagePivotScale({ 500, 400 }, { 2, 2 }, false);
    spin();
    EXPECT_EQ(master()->ImagePivot(), DPoint(500, 400));
    EXPECT_EQ(slave()->ImagePivot(), DPoint(250, 200));
    EXPECT_DOUBLE_EQ(slave()->ImageZoom(), 4.0);
}

TEST_F(TwoViews, PivotRequestsDuringASynchronisationAreIgnored)
{
    load(master(), 800, 600);
    int nested = 0;
    // The signal is emitted on the same thread, so the handler runs inside the outer
    // SetImagePivot. If the inner request were carried out, it would move the master again and the
    // outer pivot would be lost.
    QObject::connect(master(), &FastViewport::ViewportMoved, mv.get(), [&] {
        ++nested;
        mv->SetImagePivot({ 10, 10 }, false);
    });
    mv->SetImagePivot({ 500, 400 }, false);
    // Exactly one call: the ignored request caused no further move and hence no recursion.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(mv->ImagePivot(), DPoint(500, 400));
}

TEST_F(TwoViews, LockedSignalsAreNotPropagated)
{
    load(master(), 800, 600);
    QSignalSpy zoomed(mv.get(), &MultiViewport::ImageZoomed);
    mv->LockSignalPropagation();
    mv->SetImageZoom(2.0);
    mv->UnlockSignalPropagation();
    // The change made under the lock is dropped, not queued, since unlocking does not report it
    // later. The next change uses another zoom value, so that there is something new to report.
    EXPECT_EQ(zoomed.count(), 0);
    mv->SetImageZoom(3.0);
    EXPECT_EQ(zoomed.count(), 1);
}

TEST_F(TwoViews, FitOperations)
{
    struct Case
    {
        const char* name;
        int imageW, imageH;
        // Run on the multi viewport after the image has been loaded and the view put into a
        // neutral state. The expected values follow from the 400 x 300 view: 400 / 1200 gives
        // 0.3333, and the 4 x 3 rectangle asks for 400 / 4 = 100, which rounding limits to 64.
        std::function<void(MultiViewport&)> fit;
        // For "filled" the larger of the two ratios counts: 1600 x 900 gives 0.25 and 0.333, so
        // 0.333. For 200 x 900 it would be 400 / 200 = 2, which is held at 1.
        double zoom;
        DPoint pivot;
    } cases[] = {
        { "fit rounded to three decimals", 1200, 900, [](MultiViewport& m) { m.Fit2Viewport(true); }, 0.333,
            { 600, 450 } },
        { "fit truncated to six decimals", 1200, 900, [](MultiViewport& m) { m.Fit2Viewport(false); }, 0.333333,
            { 600, 450 } },
        { "rect asking for 100 is capped when rounded", 800, 600,
            [](MultiViewport& m) { m.FitRect2Viewport(IRect(10, 10, 14, 13), true); }, 64.0, { 12, 11.5 } },
        { "rect asking for 100 is kept when not rounded", 800, 600,
            [](MultiViewport& m) { m.FitRect2Viewport(IRect(10, 10, 14, 13), false); }, 100.0, { 12, 11.5 } },
        { "width", 1600, 600, [](MultiViewport& m) { m.FitWidth2Viewport(false); }, 0.25, { 800, 300 } },
        { "height", 1600, 600, [](MultiViewport& m) { m.FitHeight2Viewport(false); }, 0.5, { 800, 300 } },
        { "filled covers the view", 1600, 900, [](MultiViewport& m) { m.FitFilled2Viewport(); }, 1.0 / 3,
            { 800, 450 } },
        { "filled never enlarges a narrow image", 200, 900, [](MultiViewport& m) { m.FitFilled2Viewport(); }, 1.0,
            { 100, 450 } },
        { "reset", 1600, 900, [](MultiViewport& m) { m.Reset(); }, 1.0, { 800, 450 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so the previous image has to go before one of another size is
        // loaded.
        keeper.clear();
        load(master(), c.imageW, c.imageH);
        // No case expects zoom 1.5 or pivot (0, 0), so an operation that does nothing cannot pass.
        mv->SetImagePivotScale({ 0, 0 }, { 1.5, 1.5 }, false);
        c.fit(*mv);
        EXPECT_NEAR(mv->ImageZoom(), c.zoom, 1e-6);
        // The view keeps whole-pixel offsets, so its pivot may lie a pixel from the asked one.
        EXPECT_NEAR(mv->ImagePivot().x, c.pivot.x, 2.0);
        EXPECT_NEAR(mv->ImagePivot().y, c.pivot.y, 2.0);
    }
}

// With no image loaded the queries must still give defined answers: pivot at the origin, zoom 1,
// and no view index.
TEST_F(TwoViews, ResetWithoutImage)
{
    mv->Reset();
    EXPECT_EQ(mv->ImagePivot(), DPoint(0, 0));
    EXPECT_DOUBLE_EQ(mv->ImageZoom(), 1.0);
    EXPECT_FALSE(mv->BaseImageExist());
    EXPECT_EQ(mv->ActiveNotEmptyIndex(), SplitNoView);
}

TEST_F(TwoViews, DividedModeFormsOneCombinedView)
{
    load(master(), 400, 300);
    load(slave(), 400, 300);
    mv->SetSplitMode(SplitModeDivided);
    for (int i = 0; i < 2; ++i)
        mv->Viewport(i)->SetSpecialPivot(1);
    // The slave is placed first (left) unless swapped.
    EXPECT_EQ(mv->size(), ISize(800, 300));
    // Each rectangle is the whole 800 x 300 combined view in that view's own coordinates. The view
    // placed first starts at 0, while the second begins 400 pixels further right and therefore
    // sees the combined left edge at -400.
    EXPECT_EQ(mv->vmrect(SplitSlave), DRect(0, 0, 800, 300));
    EXPECT_EQ(mv->vmrect(SplitMaster), DRect(-400, 0, 400, 300));
    mv->SetSplitSwapped(true);
    EXPECT_EQ(mv->vmrect(SplitMaster), DRect(0, 0, 800, 300));
    EXPECT_EQ(mv->vmrect(SplitSlave), DRect(-400, 0, 400, 300));
    // Back to the slave on the left, which the coordinates below rely on.
    mv->SetSplitSwapped(false);

    // The image is narrower than the combined view at factor 1: any pivot is centred horizontally.
    mv->SetImagePivotScale({ 30, 150 }, { 1, 1 }, false);
    // At factor 1 the 400-pixel image leaves 400 of the 800 pixels free. It is centred at combined
    // x 200 to 600, so the requested pivot x 30 becomes the image's middle, 200.
    EXPECT_DOUBLE_EQ(mv->ImagePivot().x, 200);
    // The master (right half) shows the image's right half: combined x 400 is its own x 0.
    EXPECT_NEAR(mv->Image2Viewport(DPoint(200, 150), false).x, 400, 1e-9);
    EXPECT_NEAR(mv->Viewport2Image(DPoint(400, 150), false).x, 200, 1e-9);
    const DRect visible = mv->ImageViewRect(true);
    EXPECT_EQ(visible, DRect(0, 0, 400, 300));
}

TEST_F(TwoViews, ZoomBandBecomesAClickWhenOutsideTheImage)
{
    struct Case
    {
        const char* name;
        // The corners may come in any order. The result is the ordered rectangle cut to the 800 x
        // 600 image, and a band that has no area after the cut, such as the line from (40, 40) to
        // (40, 90), is reported as no band.
        IRect band;
        bool isBand;
        IRect clipped;
    } cases[] = {
        { "inside", IRect(10, 20, 110, 220), true, IRect(10, 20, 110, 220) },
        { "dragged up and left", IRect(110, 220, 10, 20), true, IRect(10, 20, 110, 220) },
        { "partly outside", IRect(-50, -60, 100, 80), true, IRect(0, 0, 100, 80) },
        { "wholly left of the image", IRect(-300, 10, -100, 90), false, IRect() },
        { "past the far corner", IRect(900, 700, 1200, 900), false, IRect() },
        { "a line", IRect(40, 40, 40, 90), false, IRect() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with values that no case expects, so a true result that never wrote its rectangle
        // is noticed. For a false result the content is not checked.
        IRect out(1, 2, 3, 4);
        EXPECT_EQ(MultiViewport::ZoomBandRect(c.band, ISize(800, 600), out), c.isBand);
        if (c.isBand) {
            EXPECT_EQ(out, c.clipped);
            EXPECT_LT(out.left, out.right);
            EXPECT_LT(out.top, out.bottom);
        }
    }
    load(master(), 800, 600);
    mv->SetImageZoom(2.0);
    // Unlike ZoomBandRect, this call does not put the corners in order, so callers must pass an
    // ordered rectangle to get a fit.
    mv->FitRect2Viewport(IRect(300, 300, 100, 100), true);
    EXPECT_DOUBLE_EQ(mv->ImageZoom(), 2.0) << "an inverted rectangle changes nothing";
}

} // namespace test_multiviewport
