/*
 * Exercises the docking model from outside: side limits scaled with the interface, the shared list
 * of docks that turns a screen point into a dock, the highlight over a zone, the side lists of a
 * main window and the border a line paints. BaseDock::sDockList is static and so outlives each
 * test, and a dock left alive in one test could answer a search in the next. Every dock is
 * therefore a local, is held by a smart pointer or a parent, or is deleted in the test. Searches
 * by screen position need exposed windows, so those tests show the window and wait before mapping
 * points.
 */
#include "gui/docking/basedock.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/docking/nuvramainwindow.h"

#include "dockingtests.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <memory>

namespace test_dockmodel {

using namespace Nuvra::GUI;
using Nuvra::Test::DockingTest;

// A dock that offers its whole rectangle to panel groups.
class WholeDock : public BaseDock
{
public:
    explicit WholeDock(QWidget* parent, Qt::WindowFlags flags = {})
        : BaseDock(parent, flags)
    {
    }
    // The search compares this type with the one asked for, so a request for panel groups can find
    // the dock and one for tool palettes can't.
    fDockType GetDockType() const override { return DockTypePanelGroups; }
    // Records each drop that reaches the dock. The tests compare only the size of the list and
    // follow none of its pointers.
    void addItem(QObject* source, PDockOptions) override { taken.append(source); }
    QList<QObject*> taken;
};

class DockModelTest : public DockingTest
{
};

TEST_F(DockModelTest, SideLimitsFollowTheInterfaceScale)
{
    struct Case
    {
        int minimum;
        int maximum;
        double scale;
        int scaledMinimum;
        int scaledMaximum;
    };
    // A maximum of 0 has to stay 0 at scale 1.5 while the minimum beside it grows from 100 to 150.
    // The last case scales both limits exactly, 7 to 14 and 9 to 18.
    const Case cases[] = {
        { 100, 0, 1.5, 150, 0 },
        { 100, 33, 1.5, 150, 49 }, // 49.5 truncated
        { 100, 200, 1.0, 100, 200 },
        { 7, 9, 2.0, 14, 18 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        setScale(c.scale);
        DockSideOptions options;
        // The limits are written unscaled through data() and read back through the accessors,
        // which apply the scale set just before. The next test starts at 1.0 again because SetUp
        // resets it.
        options.data().minimum = c.minimum;
        options.data().maximum = c.maximum;
        EXPECT_EQ(options.minimum(), c.scaledMinimum);
        EXPECT_EQ(options.maximum(), c.scaledMaximum);
        EXPECT_FALSE(options.SBAllwaysVisible());
    }
}

TEST_F(DockModelTest, EnclosingDockWinsWhateverTheOrder)
{
    // The window dock registered before and after the dock inside it.
    for (const bool windowFirst : { true, false }) {
        SCOPED_TRACE(windowFirst);
        // Left empty here so that each branch can decide whether the window or the inner dock is
        // constructed, and thereby registered, first.
        std::unique_ptr<WholeDock> window;
        WholeDock* inner = nullptr;
        QWidget holder;
        if (windowFirst) {
            window = std::make_unique<WholeDock>(nullptr, Qt::Window | Qt::FramelessWindowHint);
            inner = new WholeDock(window.get());
        } else {
            inner = new WholeDock(&holder);
            window = std::make_unique<WholeDock>(nullptr, Qt::Window | Qt::FramelessWindowHint);
            // The holder was only a first parent, needed to create the inner dock before the
            // window. From here the window owns the inner dock in both branches, so the holder is
            // destroyed without it.
            inner->setParent(window.get());
        }
        window->setGeometry(200, 200, 300, 200);
        inner->setGeometry(10, 10, 100, 100);
        window->show();
        inner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Point (50, 50) of the inner dock is (60, 60) in the window, which measures 300 by 200.
        // Both docks contain it, so the result depends only on which of them takes precedence.
        const QPoint inside = inner->mapToGlobal(QPoint(50, 50));
        const ActiveDock found = BaseDock::sDockList.findDockPanel(inside, nullptr, DockTypePanelGroups, DockAll);
        ASSERT_TRUE(found);
        EXPECT_EQ(found.dock(), window.get());
        // A type or area that the docks do not take finds nothing.
        EXPECT_FALSE(BaseDock::sDockList.findDockPanel(inside, nullptr, DockTypeToolPalettes, DockAll));
        // Both docks are limited, because either one left open to all areas could still answer the
        // request for the top.
        window->setAlloweedArea(DockLeft);
        inner->setAlloweedArea(DockLeft);
        EXPECT_FALSE(BaseDock::sDockList.findDockPanel(inside, nullptr, DockTypePanelGroups, DockTop));
    }
}

TEST_F(DockModelTest, FloatingDockFindsNoZoneInItself)
{
    FloatingDock floating(nullptr);
    auto* inner = new WholeDock(nullptr);
    inner->resize(150, 150);
    floating.addWidget(inner);
    floating.setGeometry(300, 300, 200, 200);
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
    const QPoint inside = inner->mapToGlobal(QPoint(20, 20));
    // The second argument excludes a dock from the search. The point lies in the inner dock, so
    // this passes only if the exclusion also covers docks inside the excluded one.
    EXPECT_FALSE(BaseDock::sDockList.findDockPanel(inside, &floating, DockTypePanelGroups, DockAll));
    // Without the floating dock to exclude, its inner dock offers the zone.
    const ActiveDock unexcluded = BaseDock::sDockList.findDockPanel(inside, nullptr, DockTypePanelGroups, DockAll);
    ASSERT_TRUE(unexcluded);
    EXPECT_EQ(unexcluded.dock(), inner);
}

TEST_F(DockModelTest, ActivatedWindowsDocksMoveLastButTheMainWindowsStay)
{
    NuvraMainWindow main;
    auto* mainDock = new WholeDock(&main);
    WholeDock floating(nullptr, Qt::Window | Qt::FramelessWindowHint);
    const QList<BaseDock*>& docks = BaseDock::sDockList.docks();
    ASSERT_LT(docks.indexOf(mainDock), docks.indexOf(&floating));

    // Sent by hand, so no window has to be shown or really activated. sendEvent doesn't take
    // ownership, which lets one event on the stack serve both calls.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(mainDock, &activate);
    EXPECT_LT(docks.indexOf(mainDock), docks.indexOf(&floating));
    // Created after the floating dock, so it starts behind it in the list. The activation that
    // follows has to carry the floating dock past it to the end.
    auto* later = new WholeDock(&main);
    QCoreApplication::sendEvent(&floating, &activate);
    EXPECT_EQ(docks.last(), &floating);
    EXPECT_LT(docks.indexOf(later), docks.indexOf(&floating));
}

TEST_F(DockModelTest, ZoneIsShownUntilTheNextSearchOrRelease)
{
    WholeDock dock(nullptr, Qt::Window | Qt::FramelessWindowHint);
    dock.setGeometry(100, 100, 200, 150);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    DockList& list = BaseDock::sDockList;
    list.updateDockZone(dock.mapToGlobal(QPoint(20, 20)), DockTypePanelGroups, DockAll);
    ASSERT_TRUE(list.active());
    EXPECT_TRUE(dock.overlay()->isVisible());
    EXPECT_EQ(dock.overlay()->geometry(), QRect(0, 0, 200, 150));
    // The zone is measured from the overlay's own corner, not from the dock's. The two agree here
    // because the overlay fills the dock.
    EXPECT_EQ(dock.overlay()->zone(), QRect(0, 0, 200, 150));

    // Off the dock: the highlight goes.
    list.updateDockZone(QPoint(5000, 5000), DockTypePanelGroups, DockAll);
    EXPECT_FALSE(list.active());
    EXPECT_FALSE(dock.overlay()->isVisible());
    EXPECT_EQ(dock.overlay()->geometry(), QRect(0, 0, 0, 0));

    // Released over the zone: the dock takes the sender in and the highlight goes.
    list.updateDockZone(dock.mapToGlobal(QPoint(20, 20)), DockTypePanelGroups, DockAll);
    // Called directly in place of a release signal. The zone had to be searched for again first,
    // since the step before cleared it.
    list.comeToMe();
    EXPECT_EQ(dock.taken.size(), 1);
    EXPECT_FALSE(list.active());
    EXPECT_FALSE(dock.overlay()->isVisible());
    // Released with no zone: nothing is taken.
    list.comeToMe();
    EXPECT_EQ(dock.taken.size(), 1);
}

TEST_F(DockModelTest, InvalidZoneLeavesTheHighlightHidden)
{
    WholeDock dock(nullptr);
    // These corners give a width and height of 5 - 10 + 1 = -4, which Qt counts as an invalid
    // rectangle.
    dock.updateRect(QRect(QPoint(10, 10), QPoint(5, 5)));
    // The dock is never shown, so isVisible() would be false whatever happened. isVisibleTo()
    // tells whether the overlay would appear along with its dock.
    EXPECT_FALSE(dock.overlay()->isVisibleTo(&dock));
    dock.updateRect(QRect(2, 3, 40, 20));
    EXPECT_TRUE(dock.overlay()->isVisibleTo(&dock));
    // The overlay itself takes the position (2, 3), so the zone inside it starts at (0, 0) and
    // keeps only the size.
    EXPECT_EQ(dock.overlay()->zone(), QRect(0, 0, 40, 20));
}

TEST_F(DockModelTest, DestroyingTheDockWithTheZoneRemovesTheHighlight)
{
    auto* dock = new WholeDock(nullptr, Qt::Window | Qt::FramelessWindowHint);
    dock->setGeometry(100, 100, 200, 150);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    DockList& list = BaseDock::sDockList;
    const QPoint inside = dock->mapToGlobal(QPoint(30, 30));
    list.updateDockZone(inside, DockTypePanelGroups, DockAll);
    // Makes sure that the dock holds the active zone before it is deleted; otherwise the checks
    // below would pass without testing anything.
    ASSERT_EQ(list.active().dock(), dock);
    delete dock;
    EXPECT_FALSE(list.active());
    EXPECT_FALSE(list.docks().contains(dock));
    // The next search and release touch nothing of the dock that went.
    list.updateDockZone(inside, DockTypePanelGroups, DockAll);
    list.comeToMe();
    EXPECT_FALSE(list.active());
}

TEST_F(DockModelTest, MainLayoutSidesAndRemovalOfEmptyDepths)
{
    NuvraMainWindow window;
    MainDockLayout* layout = window.dockLayout();
    auto* left0 = new LineDock(DockLeft, &window);
    auto* left1 = new LineDock(DockLeft, &window);
    auto* right0 = new LineDock(DockRight, &window);
    auto* top0 = new LineDock(DockTop, &window);
    layout->addLineDock(DockLeft, left0);
    layout->addLineDock(DockLeft, left1);
    layout->addLineDock(DockRight, right0);
    layout->addLineDock(DockTop, top0);
    auto* child = new QWidget;
    left1->addWidget(child);
    // Belongs to no side of the layout although it is made with DockLeft, so its area must come
    // from the layout's lists and not from its constructor argument.
    LineDock stray(DockLeft, nullptr);
    auto* strayChild = new QWidget;
    stray.addWidget(strayChild);

    struct Case
    {
        const QWidget* widget;
        fDockArea area;
    };
    // A widget inside a line reports the side of that line, as the child of the second left line
    // does. A line outside the lists, and its child, report an empty area.
    const Case cases[] = { { left0, DockLeft }, { child, DockLeft }, { right0, DockRight }, { top0, DockTop },
        { &stray, {} }, { strayChild, {} } };
    for (const Case& c : cases)
        EXPECT_EQ(layout->widgetArea(c.widget), c.area);

    // Left at depth 0 has a right partner: only its entry is freed.
    layout->removeLineDock(left0);
    EXPECT_EQ(layout->side(0).size(), 2);
    // The null entry holds depth 0 open, so the second left line keeps its depth of 1.
    EXPECT_EQ(layout->side(0)[0], nullptr);
    // Left at depth 1 has none: depth 1 goes from every list long enough.
    layout->removeLineDock(left1);
    EXPECT_EQ(layout->side(0).size(), 1);
    EXPECT_EQ(layout->side(1).size(), 1);
    EXPECT_EQ(layout->side(2).size(), 1);
    EXPECT_EQ(layout->widgetArea(right0), DockRight);
    EXPECT_EQ(layout->widgetArea(left1), fDockArea());
    // A line in no list changes nothing.
    layout->removeLineDock(&stray);
    EXPECT_EQ(layout->side(1).size(), 1);
}

TEST_F(DockModelTest, LastWidgetOutTakesTheLineOutOfTheMainWindow)
{
    NuvraMainWindow window;
    auto* line = new LineDock(DockLeft, &window);
    window.dockLayout()->addLineDock(DockLeft, line);
    auto* widget = new QWidget;
    line->addWidget(widget);
    // Turns null when the line is destroyed, which lets the test see a deletion it doesn't perform
    // itself.
    QPointer<LineDock> guard(line);
    // An index out of range returns null and must leave the line in place with its widget.
    EXPECT_EQ(line->removeWidget(5), nullptr);
    EXPECT_EQ(line->removeWidget(0), widget);
    EXPECT_EQ(window.dockLayout()->widgetArea(line), fDockArea());
    EXPECT_TRUE(window.dockLayout()->side(0).isEmpty());
    // No event loop runs in the test, so the deferred deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // removeWidget hands the widget over to the caller. It has outlived the line and is deleted
    // here.
    delete widget;
}

TEST_F(DockModelTest, LineBorderFacesAwayFromTheWindowEdge)
{
    struct Case
    {
        fDockArea side; // 0: not in a main window
        bool left;
        bool top;
        bool right;
        int bottomRow; // -1: no bottom edge
    };
    constexpr int W = 40;
    constexpr int H = 30;
    // A line on the left has no border at its left and has its bottom edge on row 28, one above
    // the last. A line at the top has only a bottom edge, on row 29.
    const Case cases[] = {
        { {}, true, true, true, H - 1 },
        { DockLeft, false, true, true, H - 2 },
        { DockRight, true, true, false, H - 2 },
        { DockTop, false, false, false, H - 1 },
        { DockBottom, false, true, false, -1 },
    };
    const QColor edge(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.side));
        NuvraMainWindow window;
        LineDock* line = nullptr;
        std::unique_ptr<LineDock> loose;
        if (c.side) {
            line = new LineDock(c.side, &window);
            window.dockLayout()->addLineDock(eDockArea(int(c.side)), line);
        } else {
            loose = std::make_unique<LineDock>(DockLeft, nullptr);
            line = loose.get();
        }
        QPalette palette = line->palette();
        // Red is set for the active colour group alone, so a border drawn with another group's
        // Midlight would not be taken for an edge.
        palette.setColor(QPalette::Active, QPalette::Midlight, edge);
        palette.setColor(QPalette::Window, Qt::white);
        line->setPalette(palette);
        line->setAutoFillBackground(true);
        line->setGeometry(0, 0, W, H);
        const QImage image = line->grab().toImage();
        // A grab is made in device pixels. On a screen with a pixel ratio other than 1 the probes
        // below would hit the wrong places, so the test stops here.
        ASSERT_EQ(image.size(), QSize(W, H));
        // The probes sit halfway along each side, clear of the corners where two edges meet.
        EXPECT_EQ(QColor(image.pixel(0, H / 2)) == edge, c.left);
        EXPECT_EQ(QColor(image.pixel(W / 2, 0)) == edge, c.top);
        EXPECT_EQ(QColor(image.pixel(W - 1, H / 2)) == edge, c.right);
        // Row 0 was compared with the top edge already. Each further row may be red only where it
        // equals bottomRow, and with -1 none may be.
        for (int row = 1; row < H; ++row)
            EXPECT_EQ(QColor(image.pixel(W / 2, row)) == edge, row == c.bottomRow) << row;
    }
}

} // namespace test_dockmodel
