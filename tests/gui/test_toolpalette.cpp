/*
 * Tests the tool palette: how its layout places items, how actions become buttons and separators,
 * how it turns and tears off between docks, how its menus open, and how it saves its state.
 * Actions added to a palette turn into layout items with widgets, and the tests read the geometry
 * and type of those widgets. Palettes move between line docks and a floating dock, and the
 * orientation follows the dock. Layout and deletion in Qt are partly deferred, so the tests
 * activate the layout or process events before they measure.
 */
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedock.h"
#include "gui/toolpalette/toolpalette.h"
#include "gui/toolpalette/toolpalettebutton.h"
#include "gui/toolpalette/toolpaletteitem.h"
#include "gui/toolpalette/toolpalettelayout.h"

#include "support/isolatedhome.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace test_toolpalette {

using namespace Nuvra::GUI;

class ToolPaletteTest : public ::testing::Test
{
protected:
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);

    // Gives an item of exactly known size, so that layout results can be worked out by hand. The
    // action takes over the widget through setDefaultWidget, and the parent owns the action.
    static QWidgetAction* fixedWidgetAction(QObject* parent, int side)
    {
        auto* action = new QWidgetAction(parent);
        auto* widget = new QWidget;
        widget->setFixedSize(side, side);
        action->setDefaultWidget(widget);
        return action;
    }
    // Sends a move with the left button held straight to the widget, wherever the real cursor is.
    // The global position is worked out from where the widget stands at the call, which matters
    // once a drag has moved it.
    static void moveWithLeft(QWidget* widget, QPoint local)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(local), widget->mapToGlobal(QPointF(local)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
};

TEST_F(ToolPaletteTest, VerticalLineOfThreeItems)
{
    ToolPalette palette("Test");
    // A fixed palette has no drag handle, and with zero margins only items and spacing are left in
    // the sizes.
    palette.setMovable(false);
    palette.setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        palette.addAction(fixedWidgetAction(&palette, 29));
    ToolPaletteLayout* layout = palette.paletteLayout();
    // Three items of 29 and two gaps of 1 make 89, and item i starts at 30 * i. Only the length
    // may grow without limit; the width stays 29 even as a maximum.
    EXPECT_EQ(layout->minimumSize(), QSize(29, 89));
    EXPECT_EQ(layout->maximumSize(), QSize(29, QWIDGETSIZE_MAX));
    EXPECT_EQ(layout->sizeHint(), QSize(29, 89));
    palette.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout->itemAt(i)->widget()->geometry(), QRect(0, 30 * i, 29, 29)) << i;
}

TEST_F(ToolPaletteTest, InvisibleActionLeavesNoGapAndComesBackInPlace)
{
    ToolPalette palette("Test");
    palette.setMovable(false);
    palette.setContentsMargins(0, 0, 0, 0);
    QList<QAction*> actions;
    for (int i = 0; i < 3; ++i) {
        actions.append(fixedWidgetAction(&palette, 20));
        palette.addAction(actions.last());
    }
    palette.show();
    QCoreApplication::processEvents();
    actions[1]->setVisible(false);
    // Lays out at once instead of waiting for the posted request.
    palette.layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(palette.widgetForAction(actions[1])->isVisible());
    // With the middle item hidden, the last one moves up to 20 + 1 = 21, so the gap goes along
    // with the item. Once it is back, the two stand at 21 and 42.
    EXPECT_EQ(palette.widgetForAction(actions[2])->y(), 21);
    actions[1]->setVisible(true);
    palette.layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(palette.widgetForAction(actions[1])->isVisible());
    EXPECT_EQ(palette.widgetForAction(actions[1])->y(), 21);
    EXPECT_EQ(palette.widgetForAction(actions[2])->y(), 42);

    // Removing the action deletes its item.
    palette.removeAction(actions[0]);
    EXPECT_EQ(palette.paletteLayout()->count(), 2);
    EXPECT_EQ(palette.widgetForAction(actions[0]), nullptr);
}

TEST_F(ToolPaletteTest, InsertionPlacesAndNullIsIgnored)
{
    ToolPalette palette("Test");
    auto* a = new QAction(QStringLiteral("a"), &palette);
    auto* b = new QAction(QStringLiteral("b"), &palette);
    auto* c = new QAction(QStringLiteral("c"), &palette);
    palette.insertAction(0, a);
    // A position of -1 appends. After a, then b at the end, then c at 0, the order is c, a, b.
    palette.insertAction(-1, b);
    palette.insertAction(0, c);
    // Goes to the layout directly, past the palette; a null action must not leave an empty item,
    // so the count stays 3.
    palette.paletteLayout()->insertAction(0, nullptr);
    ASSERT_EQ(palette.paletteLayout()->count(), 3);
    const QAction* order[] = { c, a, b };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<ToolPaletteItem*>(palette.paletteLayout()->itemAt(i))->action(), order[i]);
    // The widget's own action list has to keep the same order as the layout's items.
    EXPECT_EQ(palette.actions(), (QList<QAction*> { c, a, b }));
    // One past the end and a negative index give null, as Qt expects of a layout when it walks the
    // items.
    EXPECT_EQ(palette.paletteLayout()->itemAt(3), nullptr);
    EXPECT_EQ(palette.paletteLayout()->takeAt(-1), nullptr);
    EXPECT_TRUE(qobject_cast<ToolPaletteButton*>(palette.widgetForAction(a)));
}

TEST_F(ToolPaletteTest, SeparatorTurnsWithThePalette)
{
    QWidget window;
    auto* top = new LineDock(DockTop, &window);
    auto* side = new LineDock(DockLeft, &window);
    ASSERT_EQ(top->orientation(), Qt::Horizontal);
    auto* palette = new ToolPalette("Test");
    top->addWidget(palette);
    ASSERT_EQ(palette->orientation(), Qt::Horizontal);
    palette->addAction(new QAction(QStringLiteral("a"), palette));
    auto* separator = new QAction(palette);
    separator->setSeparator(true);
    palette->addAction(separator);
    palette->addAction(new QAction(QStringLiteral("b"), palette));
    auto* line = qobject_cast<ToolPaletteSeparator*>(palette->widgetForAction(separator));
    ASSERT_NE(line, nullptr);
    // The line stands across the palette's direction: vertical in a horizontal palette, horizontal
    // once the palette is in the left dock.
    EXPECT_EQ(line->frameShape(), QFrame::VLine);
    const int e = line->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, line);
    window.show();
    palette->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(line->width(), e);

    QSignalSpy turned(palette, &ToolPalette::orientationChanged);
    top->removeWidget(palette);
    side->addWidget(palette);
    // One signal for removing and adding together: taking the palette out of its dock does not
    // turn it by itself.
    ASSERT_EQ(turned.count(), 1);
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
}

TEST_F(ToolPaletteTest, HandleDragTearsOffIntoAFloatingDockAndBack)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* top = new LineDock(DockTop, &window);
    layout->addWidget(top);
    layout->addStretch();
    auto* palette = new ToolPalette("Tear");
    for (int i = 0; i < 3; ++i)
        palette->addAction(new QAction(QStringLiteral("Tool %1").arg(i), palette));
    top->addWidget(palette);
    window.show();
    QCoreApplication::processEvents();
    const int handle = palette->paletteLayout()->handleExtent();
    // Without a handle there would be nothing to grip, and the drag below would test nothing.
    ASSERT_GT(handle, 0);
    // The first button starts after the handle.
    const QWidget* first = palette->paletteLayout()->itemAt(0)->widget();
    EXPECT_EQ(first->x(), palette->contentsRect().left() + handle + palette->paletteLayout()->spacing());

    const QRect grip = palette->paletteLayout()->handleRect();
    const QPoint press = grip.center();
    QTest::mousePress(palette, Qt::LeftButton, {}, press);
    // A move of 25 pixels still leaves the palette in its dock; the 26th, sent further down, tears
    // it off.
    moveWithLeft(palette, press + QPoint(25, 0));
    EXPECT_EQ(palette->parentWidget(), top);

    // Size, cursor and place are taken before the tearing move, because that move reparents, turns
    // and moves the palette.
    const QSize before = palette->size();
    const QPoint cursor = palette->mapToGlobal(press + QPoint(26, 0));
    // Where the palette would be if it had merely followed the cursor by 26 pixels; the expected
    // floating position is derived from this rectangle.
    const QRect unturned(top->mapToGlobal(palette->pos()) + QPoint(26, 0), before);
    moveWithLeft(palette, press + QPoint(26, 0));
    auto* floating = qobject_cast<FloatingDock*>(palette->parentWidget());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    EXPECT_TRUE(floating->isDragging());
    // The press went to the palette, so the floating dock must grab the mouse to get the rest of
    // the drag.
    EXPECT_EQ(MouseGrabberWidget(), floating);
    const int frame = palette->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, palette);
    // Turned a quarter about the cursor: the palette's length runs down from beside the cursor.
    EXPECT_EQ(floating->height(), before.width() + 2 * frame);
    // A clockwise quarter turn about the cursor makes the bottom edge the left one and the left
    // edge the top one. With the cursor at (100, 50), left 94 and bottom 59, the corner lands at x
    // = 100 - 9 = 91 and y = 50 - 6 = 44, and the dock's frame is then taken off both.
    EXPECT_EQ(floating->pos(),
        QPoint(cursor.x() + cursor.y() - unturned.bottom(), unturned.left() + cursor.y() - cursor.x())
            - QPoint(frame, frame));

    // The drag follows the mouse and ends at the release.
    const QPoint startPos = floating->pos();
    const QPoint last = palette->mapToGlobal(press + QPoint(26, 0));
    // Starts the drag afresh from a known global point, so that the next move has an exact
    // distance: 30 right and 40 down from there. The local (5, 5) in the event has no part in the
    // expected position.
    floating->setDragging(true, last);
    QMouseEvent follow(
        QEvent::MouseMove, QPointF(5, 5), QPointF(last + QPoint(30, 40)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(floating, &follow);
    EXPECT_EQ(floating->pos(), startPos + QPoint(30, 40));
    QTest::mouseRelease(floating, Qt::LeftButton);
    EXPECT_FALSE(floating->isDragging());
    EXPECT_EQ(floating->windowOpacity(), 1.0);

    // Back into a line: the palette turns again and the emptied floating dock goes away.
    QPointer<FloatingDock> guard(floating);
    floating->removeWidget(palette);
    top->addWidget(palette);
    EXPECT_EQ(palette->orientation(), Qt::Horizontal);
    // A deleteLater is not carried out by plain event processing outside an event loop, so the
    // deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ToolPaletteTest, MenuChoiceIsReportedByThePalette)
{
    ToolPalette palette("Menu");
    auto* tool = new QAction(QStringLiteral("Tool"), &palette);
    auto* menu = new QMenu;
    auto* choice = menu->addAction(QStringLiteral("Choice"));
    tool->setMenu(menu);
    palette.addAction(tool);
    QSignalSpy triggered(&palette, &ToolPalette::actionTriggered);
    // The chosen action belongs to the menu and was never added to the palette, yet the palette
    // has to report it, and as itself, not as the tool that holds the menu.
    choice->trigger();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).value<QAction*>(), choice);
    // The menu has no parent and setMenu does not take ownership, so the test frees it.
    delete menu;
}

TEST_F(ToolPaletteTest, DelayedPopupOpensOnlyWhileStillDown)
{
    ToolPalette palette("Menu");
    auto* tool = new QAction(QStringLiteral("Tool"), &palette);
    QMenu menu;
    menu.addAction(QStringLiteral("Choice"));
    tool->setMenu(&menu);
    palette.addAction(tool);
    palette.show();
    QCoreApplication::processEvents();
    auto* button = qobject_cast<ToolPaletteButton*>(palette.widgetForAction(tool));
    ASSERT_NE(button, nullptr);
    button->setPopupMode(QToolButton::DelayedPopup);
    int shown = 0;
    // The menu is not up yet when aboutToShow is emitted, so the close is queued with a zero timer
    // and runs once the menu's events are handled.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QSignalSpy toolTriggered(tool, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    const int delay = button->style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, button);
    // The click has released the button before the delay is over. Waiting past the delay proves
    // that the pending popup was dropped and the click simply triggered the tool.
    QTest::qWait(delay + 100);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(toolTriggered.count(), 1);

    QTest::mousePress(button, Qt::LeftButton);
    QTest::qWait(delay + 200);
    EXPECT_EQ(shown, 1);
    // No release was ever sent: the button has to come up by itself after its menu has been shown.
    EXPECT_FALSE(button->isDown());
}

TEST_F(ToolPaletteTest, MenuFlipsAtTheScreenEdge)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu menu;
    for (int i = 0; i < 4; ++i)
        menu.addAction(QStringLiteral("Choice %1").arg(i));
    const QSize hint = menu.sizeHint();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* dockLine = new LineDock(DockLeft, &window);
    auto* palette = new ToolPalette("Flip");
    auto* tool = new QAction(QStringLiteral("Tool"), palette);
    tool->setMenu(&menu);
    palette->addAction(tool);
    dockLine->addWidget(palette);
    window.resize(60, 100);
    // The window ends at the right edge of the screen, so a menu opened to the right of the button
    // would run off it.
    window.move(screen.right() - 60, screen.top() + 10);
    window.show();
    QCoreApplication::processEvents();
    auto* button = qobject_cast<ToolPaletteButton*>(palette->widgetForAction(tool));
    ASSERT_NE(button, nullptr);
    // Vertical palette at the right edge: to the left of the button.
    EXPECT_EQ(button->menuPosition().x(), qMax(screen.left(), button->mapToGlobal(QPoint(-hint.width(), 0)).x()));
}

TEST_F(ToolPaletteTest, SavedStateStandsUnderToolPalette)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat);
    ToolPalette palette("BlurIrisToolPalette");
    // The palette was never shown, so this explicit hiding is what the toggle action and the
    // stored value have to reflect.
    palette.setVisible(false);
    EXPECT_FALSE(palette.toggleViewAction()->isChecked());
    Nuvra::TSettings<QSettings> adaptor(&settings);
    // The adaptor writes into the same QSettings object that is read next, so no sync to the file
    // is needed in between.
    palette.saveState(adaptor);
    EXPECT_EQ(settings.value("ToolPalette/IdString").toString(), QStringLiteral("BlurIrisToolPalette"));
    EXPECT_EQ(settings.value("ToolPalette/Visible").toBool(), false);
}

} // namespace test_toolpalette
