// The image window on the X server: the deferred update, scroll bars, split modes with their
// layout, tool notifications and the progress panel; screenshots of the split modes.

#include "dataview/imagewindow.h"
#include "support/loopgapmeter.h"

#include "dataview/abstractfilter.h"
#include "dataview/abstracttool.h"
#include "dataview/imagewindowlayout.h"
#include "dataview/multiviewport.h"
#include "dataview/nativewindowwidget.h"
#include "gpu/fastviewport.h"
#include "gpu/viewsurface.h"
#include "gpu/virtualimage.h"
#include "gui/buttons/nuvrastyledpushbtab.h"

#include "dataview/dataviewfixture.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <chrono>
#include <thread>

namespace test_imagewindow {

using namespace Nuvra;
using namespace Nuvra::DataView;
using GPU::FastViewport;

// Counts what the window reports to its tool and keeps the split modes and tab indexes in order of
// arrival. The mask given at construction is the answer to which views the tool wants to hear
// about, so one class serves as a deaf, a master-only and a two-view tool.
class CountingTool : public AbstractTool
{
public:
    explicit CountingTool(int mask)
        : m_mask(mask)
    {
    }
    int NotifyViewportMask() const override { return m_mask; }
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnImageZoom(double) override { ++zooms; }
    void OnViewportMove(const DPoint&) override { ++moves; }
    void OnViewportSize(const ISize&) override { ++sizes; }
    void OnDefferedViewUpdate() override { ++deferred; }
    void OnSplitModeChanged(eSplitMode m) override { modes.push_back(m); }
    void OnSplitTabbedIndexChanged(eSplitIndex i) override { tabs.push_back(i); }
    int zooms = 0, moves = 0, sizes = 0, deferred = 0;
    std::vector<int> modes;
    std::vector<int> tabs;

private:
    int m_mask;
};

// Runs each test on a window that is really shown, with pyramids held by the keeper. The window
// does not own the images, so TearDown has to release them in a fixed order.
class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        srgb = CMM::cProfile::Create_sRGB();
        window = std::make_unique<ImageWindow>();
        // The pyramids made by load() carry this same profile, so image and display agree.
        window->MasterViewport()->setDisplayProfile(srgb);
        window->resize(800, 600);
        window->show();
        // A failure here is fatal, and GoogleTest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window->SetTool(nullptr);
        // Must come before the window goes: the keeper disconnects its pyramids from views that
        // still exist, then frees them and empties the texture cache registry.
        keeper.clear();
        window.reset();
        // Objects given to deleteLater() wait for an event loop; delivering those events now keeps
        // them from running in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The keeper owns the pyramid and connects it to the view. A second call for the same view
    // adds another pyramid instead of replacing the first, which is why the loops below ask
    // keeper.empty() beforehand.
    void load(FastViewport* v, int w, int h) { keeper.add(v, Nuvra::Test::rampPyramid(w, h, srgb)); }
    MultiViewport* mv() const { return window->multiViewport(); }
    ImageWindowLayout* layout() const { return window->windowLayout(); }
    static void spin(int ms = 20) { QTest::qWait(ms); }
    // Waits until no deferred update is pending, so a test starts from rest.
    void settle()
    {
        spin(50);
        Nuvra::Test::processUntil([&] { return !window->HasDefferedUpdate(); }, 2000);
        // Longer than the 500 ms for which a first resize after rest is held back.
        spin(600);
    }

    SmartPtr<CMM::cProfile> srgb;
    std::unique_ptr<ImageWindow> window;
    Nuvra::Test::PyramidKeeper keeper;
};

TEST_F(Window, TwoZoomsMakeOneDeferredUpdate)
{
    load(window->MasterViewport(), 1600, 1200);
    settle();
    QSignalSpy deferred(window.get(), &ImageWindow::DefferedUpdate);
    QElapsedTimer clock;
    // -1 means not fired yet; the slot below stores just the first time, so a second notification
    // could not hide an early one.
    qint64 firedAt = -1;
    QObject::connect(window.get(), &ImageWindow::DefferedUpdate, window.get(), [&] {
        if (firedAt < 0)
            firedAt = clock.elapsed();
    });
    // Started before the zoom, so the time measured covers at least the whole delay.
    clock.start();
    window->SetImageZoom(2.0);
    const int timer = window->DefferedTimerId();
    // A timer id of 0 stands for no pending request.
    ASSERT_NE(timer, 0);
    // Time passes without events, so the pending request cannot fire on a loaded machine meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    window->SetImageZoom(3.0);
    // The pending request stands: same timer, and less time left than a fresh 30 ms one would have.
    EXPECT_EQ(window->DefferedTimerId(), timer);
    // With a delay of 30 ms and at least 10 ms slept, about 20 ms should remain. A restarted timer
    // would show nearly 30, so the limit of 25 tells the two apart.
    EXPECT_LE(QAbstractEventDispatcher::instance()->remainingTime(timer), ImageWindow::FastDefferedDelay - 5);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return deferred.count() > 0; }, 5000));
    // Leaves time for a second notification to turn up, which the exact count would then reveal.
    QTest::qWait(100);
    ASSERT_EQ(deferred.count(), 1);
    // One millisecond of tolerance for times that are cut to whole milliseconds.
    EXPECT_GE(firedAt, ImageWindow::FastDefferedDelay - 1);
    EXPECT_EQ(window->DefferedTimerId(), 0);

    // Nothing changed since: a new request ends without a notification.
    window->EmitDefferedUpdate(false);
    // Well past the 30 ms delay, so an unchanged count means that the request ended silently, not
    // that it is still waiting.
    QTest::qWait(150);
    EXPECT_EQ(deferred.count(), 1);
}

TEST_F(Window, ResizeWaitsAndAZoomCutsTheWaitShort)
{
    load(window->MasterViewport(), 1600, 1200);
    settle();
    QSignalSpy deferred(window.get(), &ImageWindow::DefferedUpdate);
    window->resize(700, 500);
    // The resize takes effect through events, so the state has to be awaited rather than read at
    // once.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return window->DefferedState() == ImageWindow::DefferedSettling; }));
    // Beyond the fast delay of 30 ms but far short of 500 ms: a resize treated like a zoom would
    // have been reported by now.
    QTest::qWait(150);
    EXPECT_EQ(deferred.count(), 0) << "the first resize after rest waits 500 ms";
    window->SetImageZoom(0.5);
    // Idle means that the settling is over, not that nothing is pending: the next line finds a
    // timer, now with the short delay.
    EXPECT_EQ(window->DefferedState(), ImageWindow::DefferedIdle);
    ASSERT_NE(window->DefferedTimerId(), 0);
    EXPECT_LE(
        QAbstractEventDispatcher::instance()->remainingTime(window->DefferedTimerId()), ImageWindow::FastDefferedDelay);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return deferred.count() > 0; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(deferred.count(), 1);
}

TEST_F(Window, ScrollBarsFollowTheView)
{
    QScrollBar* h = layout()->HorizontalScrollBar();
    QScrollBar* v = layout()->VerticalScrollBar();
    // Without an image there is nothing to scroll, and both ranges are empty.
    EXPECT_EQ(std::make_pair(h->minimum(), h->maximum()), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(v->minimum(), v->maximum()), std::make_pair(0, 0));

    load(window->MasterViewport(), 1600, 1200);
    window->SetImagePivotScale({ 0, 0 }, { 1, 1 }, false);
    const ISize view = mv()->size();
    // The bars count in hundredths of a pixel. At scale 1 a view 780 wide would give 100 * (1600 -
    // 780) = 82000, and a single step of 100 is one pixel.
    EXPECT_EQ(h->maximum(), 100 * (1600 - view.width));
    EXPECT_EQ(v->maximum(), 100 * (1200 - view.height));
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(h->pageStep(), 100 * view.width);
    EXPECT_EQ(h->singleStep(), 100);

    // Moving a bar moves the pivot: a quarter of the way.
    h->setValue(h->maximum() / 2);
    // The bar is at the middle of its range, so the middle of the image is centred whatever the
    // view's width: 780 wide gives an offset of 410, and 410 + 390 = 800.
    EXPECT_NEAR(window->ImagePivot().x, 800, 1.0);
    EXPECT_NEAR(window->MasterViewport()->ImageOffset().x, (1600 - view.width) / 2.0, 0.5);
}

TEST_F(Window, ToolsHearOnlyWhatTheirMaskAllows)
{
    load(window->MasterViewport(), 1600, 1200);
    settle();
    CountingTool none(0);
    CountingTool master(MaskMaster);
    window->SetTool(&none);
    window->SetImagePivotScale({ 500, 500 }, { 2, 2 }, false);
    // Also waits out the deferred update, so a count of zero means that it was withheld and not
    // that it is still to come.
    settle();
    EXPECT_EQ(none.zooms + none.moves + none.sizes + none.deferred, 0);
    window->SetTool(&master);
    window->SetImagePivotScale({ 600, 500 }, { 3, 3 }, false);
    settle();
    // Pivot and scale change in one call, which has to arrive as a single zoom; the number of
    // moves is left open.
    EXPECT_EQ(master.zooms, 1);
    EXPECT_GE(master.moves, 1);
    EXPECT_EQ(master.deferred, 1);
    window->SetTool(nullptr);
}

TEST_F(Window, SplitModesPlaceTheViews)
{
    load(window->MasterViewport(), 1200, 900);
    QSignalSpy modes(window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy directions(window.get(), &ImageWindow::SplitDirectionChanged);
    CountingTool tool(MaskMaster);
    window->SetTool(&tool);

    window->SetSplitMode(SplitModeTabbed, SplitLeftRight);
    // The slave view exists once a split mode has been set. It is kept afterwards, merely hidden,
    // when the window returns to a single view.
    ASSERT_NE(window->SlaveViewport(), nullptr);
    load(window->SlaveViewport(), 1200, 900);
    spin();
    EXPECT_TRUE(layout()->Tab(SplitMaster)->isVisible());
    EXPECT_TRUE(layout()->Tab(SplitSlave)->isVisible());
    EXPECT_EQ(window->SlaveViewport()->geometry(), window->MasterViewport()->geometry())
        << "the hidden tab's view gets the same geometry";
    EXPECT_FALSE(window->SlaveViewport()->isVisible());

    window->SetSplitMode(SplitModeDivided, SplitLeftRight);
    layout()->SetDivideFactor(0.3);
    spin();
    const IRect area = layout()->ViewArea();
    // The factor is the master's share here, so the slave on the left gets 0.7 of what the 3 pixel
    // splitter leaves, rounded to the nearest pixel. An area 800 wide gives 0.7 * 797 = 557.9, so
    // 558 for the slave; the splitter follows at 558 and the master starts at 561.
    const int slaveWidth = int(std::floor(0.7 * (area.width() - 3) + 0.5));
    EXPECT_EQ(window->SlaveViewport()->geometry(), QRect(area.left, area.top, slaveWidth, area.height()));
    EXPECT_EQ(window->MasterViewport()->geometry().left(), area.left + slaveWidth + 3);
    // QRect::right() is the last pixel inside, while the area's right edge is one past it.
    EXPECT_EQ(window->MasterViewport()->geometry().right(), area.right - 1);
    EXPECT_EQ(layout()->SplitterLine()->geometry(), QRect(area.left + slaveWidth, area.top, 3, area.height()));
    EXPECT_FALSE(layout()->Tab(SplitMaster)->isVisible());
    EXPECT_TRUE(window->SlaveViewport()->isVisible());
    // Titles at the outer corners.
    TitleScheme scheme;
    window->MasterViewport()->GetTitleScheme(scheme);
    EXPECT_EQ(scheme.flags, int(Qt::AlignRight | Qt::AlignBottom));
    window->SlaveViewport()->GetTitleScheme(scheme);
    EXPECT_EQ(scheme.flags, int(Qt::AlignLeft | Qt::AlignBottom));

    // Small changes of the factor are ignored; swapping keeps each view's size on screen.
    layout()->SetDivideFactor(0.3000005);
    // The step is 0.0000005, too small to count as a change, so the factor keeps its exact old
    // value.
    EXPECT_DOUBLE_EQ(mv()->DivideFactor(), 0.3);
    window->SetSplitSwapped(true);
    spin();
    EXPECT_NEAR(mv()->DivideFactor(), 0.7, 1e-12);
    EXPECT_EQ(window->MasterViewport()->geometry().left(), area.left);

    // The splitter drags within 10 % and 90 %.
    window->SetSplitSwapped(false);
    layout()->StartDragSplitter(IPoint(1, 0));
    // Dropped 50 pixels outside the left edge, where the slave would have no width left. The
    // factor stops at 0.9, which leaves the slave a tenth; the drop beyond the right edge stops at
    // 0.1 and does the same for the master.
    layout()->StopDragSplitter(IPoint(area.left - 50, 10));
    EXPECT_DOUBLE_EQ(mv()->DivideFactor(), 0.9);
    layout()->StartDragSplitter(IPoint(1, 0));
    layout()->StopDragSplitter(IPoint(area.right + 50, 10));
    EXPECT_DOUBLE_EQ(mv()->DivideFactor(), 0.1);

    // Forgets the directions reported so far, so the count below belongs to the one call that
    // follows.
    directions.clear();
    window->SetSplitMode(SplitModeDivided, SplitLeftRight);
    EXPECT_EQ(directions.count(), 1) << "the same mode still reports its direction";
    // Tabbed and divided make two; swapping, dragging and setting the same mode again add none.
    // The tool was told of the same two changes.
    EXPECT_EQ(modes.count(), 2);
    EXPECT_EQ(tool.modes, (std::vector<int> { SplitModeTabbed, SplitModeDivided }));

    window->SetSplitMode(SplitModeSingle, SplitLeftRight);
    spin();
    EXPECT_FALSE(window->SlaveViewport()->isVisible());
    EXPECT_FALSE(layout()->SplitterLine()->isVisible());
    window->SetTool(nullptr);
}

TEST_F(Window, TabsSwitchTheShownView)
{
    load(window->MasterViewport(), 1200, 900);
    CountingTool masterOnly(MaskMaster);
    CountingTool both(MaskMaster | MaskSlave);
    window->SetSplitMode(SplitModeTabbed, SplitLeftRight);
    load(window->SlaveViewport(), 600, 450);
    // Set while the master is shown; the slave has to catch up when its tab is chosen.
    window->SetImagePivotZoom({ 300, 200 }, 2.0);
    QSignalSpy changed(window.get(), &ImageWindow::SplitTabbedIndexChanged);

    window->SetTool(&masterOnly);
    // Goes through the button as a user would, so the link from tab to window is tested too.
    layout()->Tab(SplitSlave)->click();
    spin();
    EXPECT_EQ(window->SplitTabbedIndex(), SplitSlave);
    EXPECT_EQ(window->ActiveViewportIndex(), SplitSlave);
    EXPECT_TRUE(window->SlaveViewport()->isVisible());
    EXPECT_FALSE(window->MasterViewport()->isVisible());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), int(SplitSlave));
    EXPECT_TRUE(masterOnly.tabs.empty()) << "the master-only tool hears nothing while the slave is shown";
    // The shown view took over the zoom and pivot, scaled to its half-size image.
    EXPECT_DOUBLE_EQ(window->SlaveViewport()->ImageZoom(), 4.0);
    // The slave's image is 600 wide against 1200, so pivot 300 becomes 150, and zoom 2 becomes 4
    // to show the same part at the same size.
    EXPECT_NEAR(window->SlaveViewport()->ImagePivot().x, window->MasterViewport()->ImagePivot().x / 2, 1.0);

    window->SetTool(&both);
    window->SetSplitTabbedIndex(SplitMaster, true);
    spin();
    EXPECT_TRUE(window->MasterViewport()->isVisible());
    // One entry, because this tool was attached after the first switch; the signal spy has seen
    // both.
    EXPECT_EQ(both.tabs, (std::vector<int> { SplitMaster }));
    EXPECT_EQ(changed.count(), 2);
    window->SetTool(nullptr);
}

TEST_F(Window, TwinViewsKeepZoomAndPivotInStep)
{
    load(window->MasterViewport(), 1600, 1200);
    window->SetSplitMode(SplitModeTwin, SplitLeftRight);
    load(window->SlaveViewport(), 1600, 1200);
    spin();
    FastViewport* master = window->MasterViewport();
    FastViewport* slave = window->SlaveViewport();
    // The splitter takes 3 pixels and an odd pixel left over goes to the master: 800 leaves 797,
    // which makes 399 for the master and 398 for the slave.
    EXPECT_EQ(master->width(), slave->width() + (layout()->ViewArea().width() - 3) % 2);

    window->SetImagePivotZoom({ 700, 500 }, 2.0);
    spin();
    EXPECT_DOUBLE_EQ(slave->ImageZoom(), 2.0);
    // Both images have the same size here, so the pivots can be compared directly without scaling.
    EXPECT_EQ(slave->ImagePivot(), master->ImagePivot());

    // Panning or zooming the slave moves the master too.
    slave->SetImagePivot({ 900, 650 }, false);
    spin();
    EXPECT_EQ(master->ImagePivot(), slave->ImagePivot());
    slave->SetImagePivotScale({ 900, 650 }, { 4, 4 }, false);
    spin();
    EXPECT_DOUBLE_EQ(master->ImageZoom(), 4.0);
    EXPECT_EQ(master->ImagePivot(), slave->ImagePivot());
}

TEST_F(Window, DividerMenuSetsTheFactorOnlyInDividedMode)
{
    load(window->MasterViewport(), 800, 600);
    QAction seventy;
    // The menu action carries the master's share in percent: 70 stands for a factor of 0.7.
    seventy.setData(70);
    window->OnMenuSplitDivider(&seventy);
    // The window still shows a single view, so the choice is ignored and the initial half stays.
    EXPECT_DOUBLE_EQ(mv()->DivideFactor(), 0.5);
    window->SetSplitMode(SplitModeDivided, SplitTopBottom);
    window->OnMenuSplitDivider(&seventy);
    EXPECT_DOUBLE_EQ(mv()->DivideFactor(), 0.7);
    spin();
    const IRect area = layout()->ViewArea();
    // Split top to bottom, the same rule applies to the height: an area 600 high leaves 597, and
    // 0.3 * 597 = 179.1 gives the slave 179.
    EXPECT_EQ(window->SlaveViewport()->height(), int(std::floor(0.3 * (area.height() - 3) + 0.5)));
}

TEST_F(Window, ProgressPanel)
{
    QLabel panel(QStringLiteral("Working ..."));
    panel.resize(300, 24);
    // Created ahead of all the steps, so the check at the end covers event loop gaps during the
    // whole test.
    Nuvra::Test::LoopGapMeter gaps;

    // Cleared before its delay ran out: never shown.
    window->SetProgressWidget(&panel, 1000);
    QTest::qWait(500);
    window->SetProgressWidget(nullptr, 1000);
    QTest::qWait(800);
    // 1300 ms have passed since the panel was handed in, so its delay of 1000 ms would have run
    // out if the clear had not cancelled it.
    EXPECT_FALSE(panel.isVisible());

    // Handed in again after a clear: it waits for its own delay, not for the one of before.
    window->SetProgressWidget(&panel, 1000);
    QTest::qWait(300);
    window->SetProgressWidget(nullptr, 1000);
    window->SetProgressWidget(&panel, 1000);
    QTest::qWait(750);
    // 1050 ms after the first hand-in but 750 ms after the second: a delay left over from before
    // would have shown the panel by now, while its own has not ended.
    EXPECT_FALSE(panel.isVisible());
    window->SetProgressWidget(nullptr, 1000);

    window->SetProgressWidget(&panel, 0);
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return panel.isVisible(); }, 2000));
    const IRect area = layout()->ViewArea();
    NativeWindowWidget* host = layout()->ProgressHost();
    // The strip covers the full width at the top of the view area and takes just its height, 24,
    // from the panel; the panel's width of 300 is given up.
    EXPECT_EQ(host->geometry(), QRect(area.left, area.top, area.width(), 24));
    EXPECT_EQ(panel.mapTo(window.get(), QPoint(0, 0)), QPoint(area.left, area.top));
    EXPECT_EQ(panel.size(), QSize(area.width(), 24));
    Nuvra::Test::saveScreenshot(window->grab().toImage(), "imagewindow_progress");

    // The same panel again changes nothing; hiding the window leaves it alive.
    window->SetProgressWidget(&panel, 0);
    EXPECT_TRUE(panel.isVisible());
    window->hide();
    // Touches the panel while the window is hidden, which would fail if hiding had destroyed it.
    panel.setText(QStringLiteral("still here"));
    window->show();
    window->SetProgressWidget(nullptr, 0);
    // The panel lives on the stack and must leave the window without a parent, since a parent
    // widget deletes its children.
    EXPECT_EQ(panel.parentWidget(), nullptr);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_LT(gaps.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
}

// Makes every view surface want a frame as an expose reaches it, as the window's repaint around a
// strip that goes away makes it want one.
class FrameWantedAtExpose : public QObject
{
public:
    // Counts the expose events that reached view surfaces; the test compares it before and after
    // the strip goes away.
    int exposes = 0;

protected:
    // Installed on the application, so it sees the events of its objects before they do. The frame
    // is therefore already wanted when the surface handles its expose, and the base class answer
    // lets the event travel on.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Expose)
            if (auto* surface = dynamic_cast<GPU::ViewSurface*>(watched)) {
                surface->scheduleFrame();
                ++exposes;
            }
        return QObject::eventFilter(watched, e);
    }
};

// The progress strip over the views goes away while their surfaces want a frame: the windows it
// uncovered show their views' pictures, not the strip's last frame, after every layout change
// and right after an open.
TEST_F(Window, UnmappedStripLeavesTheViewsShowingTheirPictures)
{
    // The four steps repeat in turn, so 50 rounds make twelve full passes and the first two steps
    // once more.
    constexpr int Rounds = 50;
    load(window->MasterViewport(), 1200, 900);
    QLabel panel(QStringLiteral("Working ..."));
    panel.resize(300, 24);
    const struct
    {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        { "two views side by side",
            [&] {
                window->SetSplitMode(SplitModeTwin, SplitLeftRight);
                // True in round 0 and again after each open, which drops the pyramids of both
                // views.
                if (keeper.empty(window->SlaveViewport()))
                    load(window->SlaveViewport(), 900, 700);
            } },
        { "one above the other", [&] { window->SetSplitMode(SplitModeTwin, SplitTopBottom); } },
        { "one view", [&] { window->SetSplitMode(SplitModeSingle, SplitLeftRight); } },
        { "an open",
            [&] {
                // Clears the slave's image too, though the window shows one view since the step
                // before.
                keeper.clear();
                load(window->MasterViewport(), 1000, 750);
            } },
    };
    const auto visibleViews = [&] {
        QList<FastViewport*> views;
        // There is no slave before the first split, and a hidden view or one without a GPU context
        // has no picture to compare.
        for (FastViewport* v : { window->MasterViewport(), window->SlaveViewport() })
            if (v && v->isVisible() && v->gpuContext())
                views.append(v);
        return views;
    };
    // Every visible view has drawn all it shows; the bound only ends a stuck test.
    const auto settled = [&] {
        // Settled means no full repaint pending, no timer running and no visible image with parts
        // still to fill. Draw items of other kinds are passed over.
        for (FastViewport* v : visibleViews()) {
            if (v->FullRepaintPending() || v->IsTimerRunning())
                return false;
            for (const auto* item : v->drawItems())
                if (const auto* image = dynamic_cast<const GPU::VirtualImage*>(item))
                    if (image->IsVisible() && image->grid().toFill() > 0)
                        return false;
        }
        return true;
    };
    FrameWantedAtExpose wanted;
    qApp->installEventFilter(&wanted);
    for (int round = 0; round < Rounds; ++round) {
        const auto& step = steps[round % std::size(steps)];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << step.name);
        window->SetProgressWidget(&panel, 0);
        // A visible panel is not enough: the strip's own native window must be exposed, or there
        // would be nothing on the screen to take away.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] {
            const QWindow* strip = layout()->ProgressHost() ? layout()->ProgressHost()->windowHandle() : nullptr;
            return panel.isVisible() && strip && strip->isExposed();
        }));
        step.change();
        ASSERT_TRUE(Nuvra::Test::processUntil(settled, 60000));
        spin(30);
        // Read before the strip goes, so that the exposes it causes can be told from the earlier
        // ones.
        const int exposes = wanted.exposes;
        // The strip lies above every view, those whose windows were made after it too.
        const NativeWindowWidget* strip = layout()->ProgressHost();
        const QPoint stripAt = strip->mapToGlobal(QPoint(0, 0));
        // Grabs the screen itself, so whatever lies on top is in the image, whereas panel.grab()
        // renders the panel alone. Equal pixels show that no view covers the strip. Both are
        // brought to one format, since images of different formats do not compare equal.
        const QImage stripShown = window->screen()
                                      ->grabWindow(0, stripAt.x(), stripAt.y(), strip->width(), strip->height())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(stripShown == panel.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "the strip is not shown above the views";
        if (round == 1) {
            const QPoint at = window->mapToGlobal(QPoint(0, 0));
            Nuvra::Test::saveScreenshot(
                window->screen()->grabWindow(0, at.x(), at.y(), window->width(), window->height()).toImage(),
                "imagewindow_strip_over_views");
        }
        window->SetProgressWidget(nullptr, 0);
        // The views were settled before the strip went, so settled() alone could succeed at once;
        // a new expose has to arrive first.
        ASSERT_TRUE(Nuvra::Test::processUntil([&] { return wanted.exposes > exposes && settled(); }, 20000))
            << "exposes " << wanted.exposes - exposes << ", settled " << settled() << ", strip "
            << (layout()->ProgressHost() && layout()->ProgressHost()->isVisible());
        spin(30);
        for (FastViewport* v : visibleViews()) {
            // What X holds first; the grab then draws the picture up to date.
            const QPoint at = v->mapToGlobal(QPoint(0, 0));
            const QImage shown = v->screen()
                                     ->grabWindow(0, at.x(), at.y(), v->width(), v->height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage picture = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            // Both images are saved before the check below, because a failed assertion leaves the
            // test at once.
            if (shown != picture) {
                Nuvra::Test::saveScreenshot(shown, "imagewindow_strip_unmapped_x");
                Nuvra::Test::saveScreenshot(picture, "imagewindow_strip_unmapped_picture");
            }
            ASSERT_TRUE(shown == picture) << v->objectName().toStdString() << ": X shows other pixels than the picture";
        }
    }
    qApp->removeEventFilter(&wanted);
}

TEST_F(Window, PanelOfAnotherLayoutIsRefused)
{
    QWidget owner;
    auto* box = new QVBoxLayout(&owner);
    auto* panel = new QLabel(QStringLiteral("busy"), &owner);
    box->addWidget(panel);
    // The panel already sits in the layout of another widget, so the window does not take it: no
    // progress widget is set and the parent stays, even with no delay to wait for.
    window->SetProgressWidget(panel, 0);
    EXPECT_EQ(layout()->ProgressWidget(), nullptr);
    EXPECT_EQ(panel->parentWidget(), &owner);
}

TEST_F(Window, SplitModeScreenshots)
{
    load(window->MasterViewport(), 1200, 900);
    const struct
    {
        eSplitMode mode;
        const char* name;
    } modes[] = { { SplitModeTabbed, "imagewindow_tabbed" }, { SplitModeDivided, "imagewindow_divided" },
        { SplitModeTwin, "imagewindow_twin" } };
    for (const auto& m : modes) {
        window->SetSplitMode(m.mode, SplitLeftRight);
        // The slave appears with the first split and is loaded once; the later modes reuse its
        // image.
        if (keeper.empty(window->SlaveViewport()))
            load(window->SlaveViewport(), 600, 450);
        // Repeated for each mode, since the views change their size with it.
        window->Fit2Viewport(false);
        spin(300);
        QImage shot = window->grab().toImage();
        Nuvra::Test::saveScreenshot(shot, m.name);
        // Compares pixels with the window's own units, which match at a device pixel ratio of 1.
        EXPECT_EQ(shot.size(), window->size());
    }
}

} // namespace test_imagewindow
