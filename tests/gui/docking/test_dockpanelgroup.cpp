/*
 * Drives a group of panels through its layout, tab bar and caption buttons, then reads back the
 * tabs, the order of the panels and what is shown. Fixture builds the chain from host window to
 * line, group and panels, and no panel has a tab until a test shows it. Tabs stand only for shown
 * panels, so a tab index and a panel index differ while an earlier panel is hidden. Most steps
 * call the layout's slots directly; the host is shown only where real visibility or screen
 * positions matter.
 */
#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/linedock.h"
#include "gui/docking/tabbar.h"

#include "dockingtests.h"

#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>

#include <memory>

namespace test_dockpanelgroup {

using namespace Nuvra::GUI;
using Nuvra::Test::DockingTest;

class DockPanelGroupTest : public DockingTest
{
protected:
    // A group of named panels in a line of a host window.
    struct Fixture
    {
        // The line is a child of the host and the group is put into the line, so destroying the
        // fixture takes the whole chain down. The group gets its panels before it enters the line.
        explicit Fixture(std::initializer_list<const char*> names)
            : host(nullptr, Qt::FramelessWindowHint)
        {
            host.setGeometry(100, 100, 300, 400);
            line = new LineDock(DockRight, &host);
            line->setGeometry(0, 0, 300, 400);
            group = new DockPanelGroup;
            for (const char* name : names) {
                auto* content = new QWidget;
                content->setObjectName(QLatin1String(name));
                content->resize(200, 150);
                // Kept in the order of the names. Moving tabs doesn't change this list, so
                // panels[0] stays the first named panel whatever its tab index.
                panels.append(group->addPanel(new DockPanel(QLatin1String(name), content)));
            }
            line->addWidget(group);
        }
        DockPanelGroupLayout* layout() const { return group->groupLayout(); }
        // Walks all items, hidden panels included, and so gives the stored order and not just that
        // of the tabs.
        QStringList order() const
        {
            QStringList names;
            for (const DockPanelItem* item : layout()->allItems())
                names.append(item->panel()->action()->text());
            return names;
        }
        QWidget host;
        LineDock* line;
        DockPanelGroup* group;
        QList<DockPanel*> panels;
    };
};

TEST_F(DockPanelGroupTest, TabsFollowTheShownPanels)
{
    Fixture f({ "First", "Second" });
    DockPanelGroupLayout* layout = f.layout();
    TabBar* tabs = layout->tabBar();
    EXPECT_EQ(layout->current(), -1);

    // The second alone: one tab, hidden, letting the mouse through; it is current.
    f.panels[1]->setVisible(true);
    // Index 0 although this is the second panel: current() counts tabs, and the first panel has
    // none yet.
    EXPECT_EQ(layout->current(), 0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_TRUE(tabs->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(f.group->isHidden());
    EXPECT_TRUE(f.panels[1]->action()->isChecked());

    // The first comes before it: its tab goes in at 0 and the current tab moves to 1.
    f.panels[0]->setVisible(true);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("First"));
    // The current tab stays with its panel. Inserting a tab before it shifts the index from 0 to 1
    // without changing what is selected.
    EXPECT_EQ(layout->current(), 1);
    EXPECT_FALSE(tabs->isHidden());
    EXPECT_FALSE(tabs->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Hiding one leaves a hidden tab that lets the mouse through; hiding the last hides the group.
    f.panels[0]->setVisible(false);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_TRUE(tabs->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(layout->current(), 0);
    f.panels[1]->setVisible(false);
    EXPECT_EQ(layout->current(), -1);
    EXPECT_TRUE(f.group->isHidden());
    EXPECT_FALSE(f.panels[1]->action()->isChecked());
    // A panel without a tab hides without effect; one without content gets no tab.
    f.panels[1]->setVisible(false);
    DockPanel* empty = f.group->addPanel(new DockPanel(QStringLiteral("Empty"), nullptr));
    // Asks for the tab directly, so the missing content alone has to keep it from being made.
    layout->showTab(empty);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(DockPanelGroupTest, MovedTabsReorderThePanelsAndKeepTheDraggedOneCurrent)
{
    struct Case
    {
        int current;
        int from;
        int to;
        QStringList order;
        int currentAfter;
    };
    // The current index follows the panel, not the position. In the second case C is current at 2;
    // B moves from 1 to 2, C slides to 1, and the current index becomes 1.
    const Case cases[] = {
        { 0, 1, 0, { "B", "A", "C" }, 1 }, // the first tab dragged one place right
        { 2, 1, 2, { "A", "C", "B" }, 1 }, { 2, 0, 1, { "B", "A", "C" }, 2 }, // the current tab is not involved
        { 0, 3, 0, { "A", "B", "C" }, 0 }, // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Fixture f({ "A", "B", "C" });
        for (DockPanel* panel : f.panels)
            panel->setVisible(true);
        f.layout()->currentTabChanged(c.current);
        ASSERT_EQ(f.layout()->current(), c.current);
        // The slot is called without moving a tab in the bar, so only the layout's own order and
        // current index are checked.
        f.layout()->tabMoved(c.from, c.to);
        EXPECT_EQ(f.order(), c.order);
        EXPECT_EQ(f.layout()->current(), c.currentAfter);
        QStringList shown;
        // With all three panels shown, the shown items must have the same order as the full list.
        // Reordering only one of the two would fail here.
        for (const DockPanelItem* item : f.layout()->shownItems())
            shown.append(item->panel()->action()->text());
        EXPECT_EQ(shown, c.order);
    }
}

TEST_F(DockPanelGroupTest, CurrentTabShowsItsContentAndTellsTheGroup)
{
    Fixture f({ "A", "B" });
    for (DockPanel* panel : f.panels)
        panel->setVisible(true);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    // Attached after both panels are shown, so that signals from building up the tabs aren't
    // counted.
    QSignalSpy changed(f.group, &DockPanelGroup::currentChanged);
    // Switched off first to prove that choosing another tab switches it on again.
    f.layout()->captionToggle()->setChecked(false);
    f.layout()->currentTabChanged(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.layout()->tabBar()->currentIndex(), 1);
    EXPECT_TRUE(f.layout()->captionToggle()->isChecked());
    EXPECT_TRUE(f.panels[0]->content()->isHidden());
    // Runs the pending layout at once, without waiting for the event loop, before the new
    // content's visibility is read.
    f.layout()->activate();
    EXPECT_TRUE(f.panels[1]->content()->isVisible());
    // The same tab again, or one out of range, changes nothing.
    f.layout()->currentTabChanged(1);
    f.layout()->currentTabChanged(2);
    f.layout()->currentTabChanged(-1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DockPanelGroupTest, CaptionCloseActsOnlyOnTheFirstTab)
{
    Fixture f({ "A", "B" });
    for (DockPanel* panel : f.panels)
        panel->setVisible(true);
    f.layout()->currentTabChanged(1);
    f.layout()->buttonCloseClick();
    // The host isn't shown in this test, so this is the panel's own state and not visibility on
    // the screen. The close click with the second tab current has left the first panel alone.
    EXPECT_TRUE(f.panels[0]->isVisible());
    f.layout()->currentTabChanged(0);
    f.layout()->buttonCloseClick();
    EXPECT_FALSE(f.panels[0]->isVisible());
    EXPECT_EQ(f.layout()->tabBar()->count(), 1);
}

TEST_F(DockPanelGroupTest, TabCloseButtonFindsItsTabAfterAMove)
{
    Fixture f({ "A", "B" });
    // Set before the panel is shown, so its tab has to get the close button at the moment it is
    // made.
    f.panels[0]->setClosable(true);
    for (DockPanel* panel : f.panels)
        panel->setVisible(true);
    TabBar* tabs = f.layout()->tabBar();
    ASSERT_TRUE(tabs->tabUsesCloseButton(0));
    EXPECT_FALSE(tabs->tabUsesCloseButton(1));
    auto* button = qobject_cast<QAbstractButton*>(tabs->tabButton(0, QTabBar::RightSide));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(10, 10));
    // Moves the button together with its tab and reorders the panels as well, as the order checked
    // below shows.
    tabs->moveTab(0, 1);
    EXPECT_TRUE(tabs->tabUsesCloseButton(1));
    EXPECT_FALSE(tabs->tabUsesCloseButton(0));
    EXPECT_EQ(f.order(), QStringList({ "B", "A" }));
    QSignalSpy requested(tabs, &QTabBar::tabCloseRequested);
    button->click();
    ASSERT_EQ(requested.count(), 1);
    // The index has to be looked up at the click. One remembered from the button's creation would
    // still be 0 and would close panel B.
    EXPECT_EQ(requested.at(0).at(0).toInt(), 1);
    // The request closed the panel that the button belongs to.
    EXPECT_FALSE(f.panels[0]->isVisible());
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("B"));
    tabs->setTabUsesCloseButton(0, true);
    ASSERT_NE(tabs->tabButton(0, QTabBar::RightSide), nullptr);
    tabs->setTabUsesCloseButton(0, false);
    EXPECT_EQ(tabs->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_FALSE(tabs->tabUsesCloseButton(0));
    // Passes if the call returns without touching a tab; only the tab at index 0 exists.
    tabs->setTabUsesCloseButton(7, true); // no such tab
}

TEST_F(DockPanelGroupTest, PanelMenuTallerThanTheRoomBelowOpensMovedUp)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    Fixture f({ "Menu" });
    QMenu menu;
    for (int i = 0; i < 12; ++i)
        menu.addAction(QStringLiteral("Choice %1").arg(i));
    f.panels[0]->setMenu(&menu);
    f.panels[0]->setVisible(true);
    menu.ensurePolished();
    const int height = menu.sizeHint().height();
    // Keeps the menu small enough to fit above the button too. The final check can then tell a
    // menu moved up from one flipped over the button.
    ASSERT_LT(height, available.height() / 2);
    f.host.setGeometry(available.left() + 50, available.top() + 50, 300, 200);
    f.line->setGeometry(0, 0, 300, 200);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    // Gives the menu button its final place before its position is read for the offset.
    f.layout()->activate();
    QWidget* button = f.layout()->menuButton();
    // The button's bottom half the menu's height above the screen's bottom.
    const int offset = f.group->mapTo(&f.host, QPoint(0, button->y() + button->height())).y();
    // With a menu 240 high and the screen ending at 1079, the button's bottom comes to 959. Opened
    // there the menu would end at 959 + 240 - 1 = 1198, so it has to move up to start at 840.
    f.host.move(f.host.x(), available.bottom() - height / 2 - offset);
    // The window system may carry out the move later, so events are processed until the position
    // has arrived.
    ASSERT_TRUE(
        Nuvra::Test::processUntil([&] { return f.host.y() == available.bottom() - height / 2 - offset; }, 3000));
    const QPoint below = f.group->mapToGlobal(QPoint(button->x(), button->y() + button->height()));
    ASSERT_GT(below.y() + height - 1, available.bottom());
    f.layout()->buttonMenuClick();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return menu.isVisible(); }, 3000));
    // Moved up to end at the screen's bottom, not flipped above the button.
    EXPECT_EQ(menu.geometry().bottom(), available.bottom());
    EXPECT_EQ(menu.geometry().left(), below.x());
    menu.close();
}

TEST_F(DockPanelGroupTest, PinnedPanelKeepsTheGroupInViewAndAllowedAreasCombine)
{
    Fixture f({ "A", "B" });
    f.panels[0]->setVisible(true);
    f.panels[1]->setAllowedAreas(DockLeft | DockRight);
    f.panels[0]->setAllowedAreas(DockRight | DockTop);
    EXPECT_FALSE(f.group->hasPinnedVisiblePanel());
    // Acts on the current tab's panel, which is A, the only one shown.
    f.layout()->buttonPinnedClick(true);
    EXPECT_TRUE(f.panels[0]->isPinned());
    EXPECT_TRUE(f.group->hasPinnedVisiblePanel());
    // Left or right combined with right or top leaves right alone. Panel B counts although it was
    // never shown.
    EXPECT_EQ(f.line->lineLayout()->allowedAreas(), fDockArea(DockRight));
    // Being pinned isn't enough: once the pinned panel is hidden, it no longer keeps the group in
    // view.
    f.panels[0]->setVisible(false);
    EXPECT_FALSE(f.group->hasPinnedVisiblePanel());
}

TEST_F(DockPanelGroupTest, BlinkEndsOnHideAndDisconnects)
{
    Fixture f({ "A" });
    f.panels[0]->setVisible(true);
    f.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.host));
    f.group->blinkCaption(Qt::red, Qt::yellow, 10000);
    QPointer<QObject> blink = f.group->blink();
    ASSERT_FALSE(blink.isNull());
    // The slot is called by hand with a colour that is neither blink colour, so the result doesn't
    // depend on timing.
    f.group->On_BlickColorChanged(QColor(1, 2, 3));
    EXPECT_EQ(f.group->blinkColor(), QColor(1, 2, 3));
    f.panels[0]->setVisible(false);
    // The group lets go of the blink at once, while the object itself goes with the deferred
    // deletion delivered below.
    EXPECT_EQ(f.group->blink(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(blink.isNull());
    // Hidden, the group keeps its colour.
    f.group->On_BlickColorChanged(QColor(9, 9, 9));
    EXPECT_EQ(f.group->blinkColor(), QColor(1, 2, 3));
}

} // namespace test_dockpanelgroup
