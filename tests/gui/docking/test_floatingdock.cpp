/*
 * Drives a FloatingDock with synthetic mouse input and checks its state, geometry and saved
 * settings. The fixture's helpers deliver moves and releases straight to a widget, so drag state
 * and resize sides can be read on the next line. The drag tests share a Host with two LineDocks: a
 * long enough pull on a palette's handle puts the palette into a new FloatingDock, later moves go
 * to that dock, and BaseDock::sDockList holds the zone a release would drop into. Where the real
 * cursor matters, the test sets it itself and waits for it to arrive.
 */
#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/toolpalette/toolpalette.h"
#include "gui/toolpalette/toolpalettelayout.h"

#include "dockingtests.h"
#include "support/loopgapmeter.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace test_floatingdock {

using namespace Nuvra::GUI;
using Nuvra::Test::DockingTest;
using Nuvra::Test::LoopGapMeter;
using Sides = FloatingDock::ResizeSides;

class FloatingDockTest : public DockingTest
{
protected:
    // The palette has no parent yet; the dock it is added to takes it over. Its actions are
    // children of the palette and go with it.
    static ToolPalette* palette(const char* name, int tools = 3)
    {
        auto* p = new ToolPalette(name);
        for (int i = 0; i < tools; ++i)
            p->addAction(new QAction(QStringLiteral("Tool %1").arg(i), p));
        return p;
    }
    static void sendMove(QWidget* widget, const QPoint& global)
    {
        // Mapped afresh on each call, as a widget that follows the drag has moved since the last
        // one. The event names no button of its own but reports the left one as held, which is how
        // Qt describes a drag. The real cursor stays where it is.
        const QPointF local = widget->mapFromGlobal(QPointF(global));
        QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    static void sendRelease(QWidget* widget, const QPoint& global)
    {
        const QPointF local = widget->mapFromGlobal(QPointF(global));
        QMouseEvent release(
            QEvent::MouseButtonRelease, local, QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
};

TEST_F(FloatingDockTest, BorderBandsAndCorners)
{
    FloatingDock dock(nullptr);
    ASSERT_EQ(dock.frameWidth(), 4);
    dock.resize(100, 200);
    const int r = 99; // right column
    const int b = 199; // bottom row
    struct Case
    {
        QPoint pos;
        Sides sides;
    };
    // The reach of 7 is inclusive: columns 0 to 7 and 92 to 99 belong to the border, 8 and 91 do
    // not. A point within reach of two edges gets both sides, as (5, b - 5) does. Columns -1 and
    // 100 lie just outside the window and get none, however near the edge they are.
    const Case cases[] = {
        { { 2, 3 }, FloatingDock::ResizeLeft | FloatingDock::ResizeTop },
        { { r - 3, 4 }, FloatingDock::ResizeTop | FloatingDock::ResizeRight },
        { { 5, b - 5 }, FloatingDock::ResizeLeft | FloatingDock::ResizeBottom },
        { { r - 6, b - 4 }, FloatingDock::ResizeRight | FloatingDock::ResizeBottom },
        { { r - 7, 100 }, FloatingDock::ResizeRight }, // band 4 + 3
        { { r - 8, 100 }, {} },
        { { 7, 100 }, FloatingDock::ResizeLeft },
        { { 8, 100 }, {} },
        { { 50, 7 }, FloatingDock::ResizeTop },
        { { 50, b - 7 }, FloatingDock::ResizeBottom },
        { { 50, 100 }, {} },
        { { -1, 100 }, {} },
        { { 100, 100 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x() << "," << c.pos.y());
        EXPECT_EQ(dock.inSizingBorder(c.pos), c.sides);
    }
    // The band widens with the interface scale.
    setScale(2.0);
    // Column 89 is 10 from the edge and still counts, 88 does not. The reach went from 7 to 10,
    // that is 4 + 2 * 3, so the 3 pixels beyond the frame follow the scale and the frame does not.
    EXPECT_EQ(dock.inSizingBorder(QPoint(r - 10, 100)), Sides(FloatingDock::ResizeRight));
    EXPECT_EQ(dock.inSizingBorder(QPoint(r - 11, 100)), Sides());
}

TEST_F(FloatingDockTest, CursorShapeOfTheSides)
{
    FloatingDock dock(nullptr);
    struct Case
    {
        Sides sides;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        { FloatingDock::ResizeLeft | FloatingDock::ResizeTop, Qt::SizeFDiagCursor },
        { FloatingDock::ResizeRight | FloatingDock::ResizeBottom, Qt::SizeFDiagCursor },
        { FloatingDock::ResizeTop | FloatingDock::ResizeRight, Qt::SizeBDiagCursor },
        { FloatingDock::ResizeLeft | FloatingDock::ResizeBottom, Qt::SizeBDiagCursor },
        { FloatingDock::ResizeTop, Qt::SizeVerCursor },
        { FloatingDock::ResizeBottom, Qt::SizeVerCursor },
        { FloatingDock::ResizeLeft, Qt::SizeHorCursor },
        { FloatingDock::ResizeRight, Qt::SizeHorCursor },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(dock.changeCursorShape(c.sides));
        EXPECT_EQ(dock.cursor().shape(), c.shape);
        EXPECT_FALSE(dock.changeCursorShape(c.sides));
    }
    // Clearing the sides returns false too, although cursorSides() is empty and the arrow is back
    // afterwards. The result alone does not tell whether the cursor is the plain one.
    EXPECT_FALSE(dock.changeCursorShape({}));
    EXPECT_EQ(dock.cursorSides(), Sides());
    EXPECT_EQ(dock.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FloatingDockTest, FittedHeightIsAtMostNineTenthsOfTheScreen)
{
    struct Case
    {
        int preferred;
        int minimum;
        int maximum;
        int screen;
        int height;
    };
    // The height is the preferred one, cut to the maximum and to nine tenths of the screen, then
    // raised to the minimum if it fell below. With 1200 preferred on a 1000-pixel screen that
    // gives 900, but a minimum of 950 lifts it past the limit. For a screen of 999 the nine tenths
    // are 899.1, kept as 899.
    const Case cases[] = {
        { 1200, 100, 5000, 1000, 900 }, { 1200, 950, 5000, 1000, 950 }, // the minimum wins
        { 500, 100, 5000, 1000, 500 }, { 800, 100, 400, 1000, 400 }, { 1200, 100, 5000, 999, 899 }, // truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        const QSize size = FloatingDock::fittedSize(
            QSize(120, 300), QSize(50, c.minimum), QSize(500, c.maximum), c.preferred, c.screen, Qt::Vertical);
        EXPECT_EQ(size, QSize(120, c.height));
    }
}

TEST_F(FloatingDockTest, AdjustSizeFitsTheWindowToItsItems)
{
    FloatingDock dock(nullptr);
    dock.addWidget(fixedWidget(60, 120));
    dock.addWidget(fixedWidget(60, 80));
    dock.setGeometry(200, 200, 150, 90);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    dock.adjustSize();
    // Two items, the gap between them and the frame.
    EXPECT_EQ(dock.height(), 120 + 6 + 80 + 8);
    EXPECT_EQ(dock.width(), 60 + 8);
}

TEST_F(FloatingDockTest, PressOnTheFirstItemIsMeasuredInTheDock)
{
    struct Case
    {
        QPoint inItem;
        bool drags;
        Sides sides;
    };
    // The item sits inside the 4-pixel frame; the border band reaches 7 pixels into the dock.
    const Case cases[] = {
        { { 5, 40 }, true, {} }, // 9 pixels into the dock: inside, though 5 < 7 in the item's own terms
        { { 2, 3 }, false, FloatingDock::ResizeLeft | FloatingDock::ResizeTop },
        { { 1, 40 }, false, FloatingDock::ResizeLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inItem.x() << "," << c.inItem.y());
        FloatingDock dock(nullptr);
        QWidget* item = fixedWidget(60, 120);
        dock.addWidget(item);
        dock.move(300, 200);
        dock.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
        dock.lineLayout()->activate();
        ASSERT_EQ(item->pos(), QPoint(4, 4));
        // The dock adds the item's offset of 4 before it looks at the border. (2, 3) in the item
        // is (6, 7) in the dock, within 7 of two edges, so it resizes a corner; (1, 40) is (5,
        // 44), near the left edge only.
        QTest::mousePress(item, Qt::LeftButton, {}, c.inItem);
        EXPECT_EQ(dock.isDragging(), c.drags);
        EXPECT_EQ(dock.resizeSides(), c.sides);
        // The press landed on the item, but the dock has to hold the mouse grab, or the moves that
        // follow would go to the item.
        EXPECT_EQ(MouseGrabberWidget(), &dock);
        // Dragging makes the window translucent, resizing leaves it at 1.0. Qt keeps the opacity
        // in steps of 1/255, so a value read back can be slightly off.
        EXPECT_NEAR(dock.windowOpacity(), c.drags ? FloatingDock::DragOpacity : 1.0, 0.01);
        QTest::mouseRelease(item, Qt::LeftButton, {}, c.inItem);
        EXPECT_FALSE(dock.isDragging());
        EXPECT_EQ(dock.resizeSides(), Sides());
    }
    // A press on the frame itself resizes.
    FloatingDock dock(nullptr);
    dock.addWidget(fixedWidget(60, 120));
    dock.move(300, 200);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    QTest::mousePress(&dock, Qt::LeftButton, {}, QPoint(1, 60));
    EXPECT_EQ(dock.resizeSides(), Sides(FloatingDock::ResizeLeft));
    EXPECT_FALSE(dock.isDragging());
    QTest::mouseRelease(&dock, Qt::LeftButton, {}, QPoint(1, 60));
}

TEST_F(FloatingDockTest, LeftBorderStopsAtTheMinimumWidthAndPutsTheCursorBack)
{
    FloatingDock dock(nullptr);
    auto* item = new QWidget;
    item->setMinimumSize(80, 100);
    item->resize(120, 100);
    dock.addWidget(item);
    dock.setGeometry(300, 200, 128, 108);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    ASSERT_EQ(dock.minimumWidth(), 88);
    const QRect before = dock.geometry();
    const QPoint press(1, 50);
    QTest::mousePress(&dock, Qt::LeftButton, {}, press);
    ASSERT_EQ(dock.resizeSides(), Sides(FloatingDock::ResizeLeft));
    const QPoint start = dock.mapToGlobal(press);
    // sendMove() leaves the real cursor alone, and the dock is expected to correct that cursor, so
    // it is first put where the drag claims to be.
    QCursor::setPos(start + QPoint(100, 0));
    sendMove(&dock, start + QPoint(100, 0));
    EXPECT_EQ(dock.width(), 88);
    EXPECT_EQ(dock.geometry().right(), before.right());
    // From 128 to 88 the width can give only 40 of the 100 pixels, so the cursor belongs 40 to the
    // right of the press.
    const QPoint back = start + QPoint(before.width() - 88, 0);
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return QCursor::pos() == back; }, 2000));
    sendRelease(&dock, back);
}

// A host window with a horizontal line of two palettes above a vertical line of one.
struct Host
{
    // The window is the parent of both lines and deletes them, so the plain pointers hold as long
    // as the Host does. The top line ends at row 60 and the side line covers columns 0 to 79 from
    // row 80 on; (300, 300) lies in neither, which a test below uses.
    Host()
        : window(nullptr, Qt::FramelessWindowHint)
    {
        window.setGeometry(100, 100, 500, 400);
        top = new LineDock(DockTop, &window);
        side = new LineDock(DockLeft, &window);
        top->setGeometry(0, 0, 500, 60);
        side->setGeometry(0, 80, 80, 300);
    }
    QWidget window;
    LineDock* top;
    LineDock* side;
};

TEST_F(FloatingDockTest, DraggedPaletteFloatsAndDropsIntoTheHighlightedZone)
{
    Host host;
    ToolPalette* dragged = palette("Dragged");
    ToolPalette* second = palette("Second");
    ToolPalette* resident = palette("Resident");
    host.top->addWidget(dragged);
    host.top->addWidget(second);
    host.side->addWidget(resident);
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    LoopGapMeter meter;

    // Pulled out by more than 25 pixels on its handle.
    const QPoint press = dragged->paletteLayout()->handleRect().center();
    QTest::mousePress(dragged, Qt::LeftButton, {}, press);
    sendMove(dragged, dragged->mapToGlobal(press + QPoint(0, 20)));
    ASSERT_EQ(dragged->parentWidget(), host.top);
    QPoint cursor = dragged->mapToGlobal(press + QPoint(0, 30));
    sendMove(dragged, cursor);
    // The pull has put the palette into a new dock that is already dragging. From here on the
    // moves go to that dock, not to the palette.
    auto* floating = qobject_cast<FloatingDock*>(dragged->parentWidget());
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isDragging());
    EXPECT_NEAR(floating->windowOpacity(), FloatingDock::DragOpacity, 0.01);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    QPointer<FloatingDock> guard(floating);

    // Over the side line, in steps that give the event loop its turns.
    const QPoint target = host.side->mapToGlobal(QPoint(30, 3));
    for (int step = 1; step <= 20; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target, as 20 / 20
        // of the way leaves nothing to round.
        const QPoint next = cursor + (target - cursor) * step / 20;
        sendMove(floating, next);
        QTest::qWait(5);
    }
    cursor = target;
    const ActiveDock& active = BaseDock::sDockList.active();
    ASSERT_TRUE(active);
    EXPECT_EQ(active.dock(), host.side);
    auto* zone = dynamic_cast<LineDock::Options*>(active.options().get());
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->index, 0);
    EXPECT_TRUE(host.side->overlay()->isVisible());
    EXPECT_EQ(host.side->overlay()->geometry(), zone->rect);

    sendRelease(floating, cursor);
    EXPECT_EQ(dragged->parentWidget(), host.side);
    EXPECT_EQ(host.side->lineLayout()->indexOf(dragged), 0);
    EXPECT_EQ(host.side->lineLayout()->indexOf(resident), 1);
    EXPECT_EQ(dragged->orientation(), Qt::Vertical);
    EXPECT_FALSE(host.side->overlay()->isVisible());
    EXPECT_FALSE(BaseDock::sDockList.active());
    // An object given to deleteLater() stays until its deferred event is handled. Naming the event
    // type handles such events here, so the guard can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_LT(meter.longestMs(), LoopGapMeter::limitMs(100)) << "longest gap " << meter.longestMs() << " ms";
    RecordProperty("loop_gap_ms", int(meter.longestMs()));
}

TEST_F(FloatingDockTest, ReleaseOutsideEveryZoneLeavesTheDockWhereItIs)
{
    Host host;
    ToolPalette* dragged = palette("Dragged");
    host.top->addWidget(dragged);
    host.top->addWidget(palette("Second"));
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    const QPoint press = dragged->paletteLayout()->handleRect().center();
    QTest::mousePress(dragged, Qt::LeftButton, {}, press);
    const QPoint pulled = dragged->mapToGlobal(press + QPoint(0, 30));
    sendMove(dragged, pulled);
    auto* floating = qobject_cast<FloatingDock*>(dragged->parentWidget());
    ASSERT_NE(floating, nullptr);
    const QPoint away = host.window.mapToGlobal(QPoint(300, 300));
    sendMove(floating, away);
    EXPECT_FALSE(BaseDock::sDockList.active());
    const QPoint where = floating->pos();
    sendRelease(floating, away);
    QCoreApplication::processEvents();
    EXPECT_EQ(dragged->parentWidget(), floating);
    EXPECT_EQ(floating->pos(), where);
    EXPECT_EQ(floating->windowOpacity(), 1.0);
    EXPECT_FALSE(floating->isDragging());
    // The palette stayed in the dock, so the dock was not emptied and lives on; deleting it takes
    // the palette along.
    delete floating;
}

TEST_F(FloatingDockTest, DropOfTwoPalettesKeepsTheirOrderAtTheZone)
{
    Host host;
    host.side->addWidget(palette("A"));
    host.side->addWidget(palette("B"));
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    // This dock lives on the stack, so the event loop must not run once its items have gone to the
    // line: the drag test above shows that an emptied dock gets deleted.
    FloatingDock floating(nullptr);
    ToolPalette* x = palette("X");
    ToolPalette* y = palette("Y");
    floating.addWidget(x);
    floating.addWidget(y);
    QPointer<FloatingDock> guard(&floating);
    // The dock's items go in at 1 and 2, so the line reads A, X, Y, B. Inserting both at 1, one
    // after the other, would put Y before X.
    host.side->addItem(&floating, std::make_shared<LineDock::Options>(QRect(), DockLeft, 1));
    LineDockLayout* layout = host.side->lineLayout();
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->indexOf(x), 1);
    EXPECT_EQ(layout->indexOf(y), 2);
    EXPECT_EQ(floating.lineLayout()->count(), 0);
}

TEST_F(FloatingDockTest, OneGroupAlsoOffersItselfAsASingleGroup)
{
    struct Case
    {
        int groups;
        fDockType types;
    };
    const Case cases[] = {
        { 1, DockTypePanelGroups | DockTypeSingleGroup },
        { 2, DockTypePanelGroups },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        FloatingDock floating(nullptr);
        for (int i = 0; i < c.groups; ++i) {
            auto* group = new DockPanelGroup;
            floating.addWidget(group);
            group->addPanel(new DockPanel(QStringLiteral("Panel"), new QWidget))->setVisible(true);
        }
        floating.setGeometry(300, 300, 200, 300);
        floating.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
        QSignalSpy zones(&floating, &FloatingDock::showDockZone);
        const QPoint start = floating.mapToGlobal(QPoint(100, 150));
        // Starts the drag without a press. The window keeps its distance to the cursor from this
        // point on, so a move by (10, 10) takes it from 300 to 310 on both axes.
        floating.setDragging(true, start);
        sendMove(&floating, start + QPoint(10, 10));
        ASSERT_EQ(zones.count(), 1);
        // The signal's second argument holds the dock types on offer. A second group takes the
        // single-group type away.
        EXPECT_EQ(zones.at(0).at(1).value<fDockType>(), c.types);
        EXPECT_EQ(floating.pos(), QPoint(310, 310));
        sendRelease(&floating, start + QPoint(10, 10));
    }
}

TEST_F(FloatingDockTest, SavedStateNamesTheSizesAndTheGeometry)
{
    QTemporaryDir dir;
    // The directory is declared before the settings, so the settings are destroyed first and can
    // still write their file while the directory exists.
    QSettings settings(dir.filePath(QStringLiteral("docks.ini")), QSettings::IniFormat);
    FloatingDock floating(nullptr);
    floating.addWidget(new QWidget);
    floating.addWidget(palette("Saved"));
    floating.setGeometry(200, 200, 100, 200);
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
    Nuvra::TSettings<QSettings> adaptor(&settings);
    floating.saveState(adaptor);
    // The saved sizes are the layout's preferred ones, not the 100 by 200 set above; the window's
    // geometry is stored as a value of its own.
    const QSize preferred = floating.lineLayout()->preferredSize();
    EXPECT_EQ(settings.value("FloatingDock/SavedWidth").toInt(), preferred.width());
    EXPECT_EQ(settings.value("FloatingDock/SavedHeight").toInt(), preferred.height());
    EXPECT_EQ(settings.value("FloatingDock/Geometry").toByteArray(), floating.saveGeometry());
    // The plain widget at index 0 writes nothing; the palette writes under its index.
    const QStringList keys = settings.allKeys();
    // Array entries are numbered from 1: the widget at index 0 would stand under 1.
    EXPECT_TRUE(keys.filter(QStringLiteral("FloatingDock/1/")).isEmpty());
    const QStringList saved = keys.filter(QRegularExpression(QStringLiteral("^FloatingDock/2/.*IdString$")));
    ASSERT_EQ(saved.size(), 1) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(settings.value(saved.first()).toString(), QStringLiteral("Saved"));
}

} // namespace test_floatingdock
