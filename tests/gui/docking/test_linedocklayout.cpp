/*
 * Checks how LineDockLayout places the items of a LineDock and which drop zones, splitters and
 * scroll range come out of that. A test puts widgets in a line, runs a layout pass with
 * setGeometry() or activate(), and then reads geometry, overflow or records; positions, zones and
 * splitters mean nothing before that pass. A splitter drag is carried from one mouse event to the
 * next by state on the layout itself: splitterDrag, activeSplitter and lastMousePos. The expected
 * positions rest on a spacing of 6 between items.
 */
#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/linedock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/toolpalette/toolpalette.h"

#include "dockingtests.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtTest/QTest>

namespace test_linedocklayout {

using namespace Nuvra::GUI;
using Nuvra::Test::DockingTest;

class LineDockLayoutTest : public DockingTest
{
protected:
    // A shown line 400 pixels high of two panels 150 high that may shrink to their minimums.
    struct TwoPanelLine
    {
        // Two panels and the gap take 150 + 6 + 150 = 306 of the 400 pixels, so neither is
        // squeezed at the start. A test still has to wait for the window and activate the layout
        // before it reads positions.
        TwoPanelLine(int firstMinimum, int secondMinimum)
            : host(nullptr, Qt::FramelessWindowHint)
        {
            host.setGeometry(100, 100, 120, 400);
            line = new LineDock(DockRight, &host);
            line->setGeometry(0, 0, 100, 400);
            first = flexibleWidget(80, 150, firstMinimum);
            line->addWidget(first);
            line->addWidget(flexibleWidget(80, 150, secondMinimum));
            host.show();
        }
        QWidget host;
        LineDock* line;
        QWidget* first;
    };
};

TEST_F(LineDockLayoutTest, TallPanelsShrinkOnlyWhenTheLineChangedHeight)
{
    struct Case
    {
        const char* name;
        int firstHeight; // 0: the 300-pixel pass is the first
        int overflow;
        int secondHeight;
    };
    const Case cases[] = {
        { "height changed", 406, 54, 150 },
        { "height unchanged", 0, 106, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* line = new LineDock(DockRight, &host);
        LineDockLayout* layout = line->lineLayout();
        ASSERT_EQ(layout->spacing(), 6);
        QWidget* first = flexibleWidget(80, 200, 150);
        QWidget* second = flexibleWidget(80, 200, 150);
        line->addWidget(first);
        line->addWidget(second);
        // 406 is 200 + 6 + 200, the exact fit, so this pass needs no scroll bar and makes the next
        // one a change of height. Without it both panels stay at 200 and 406 - 300 = 106 pixels
        // overflow.
        if (c.firstHeight) {
            layout->setGeometry(QRect(0, 0, 100, c.firstHeight));
            ASSERT_TRUE(layout->scrollBar()->isHidden());
        }
        layout->setGeometry(QRect(0, 0, 100, 300));
        EXPECT_EQ(layout->overflow(), c.overflow);
        // The host is never shown, so isVisible() would be false either way; isHidden() tells
        // whether the bar itself was hidden.
        EXPECT_FALSE(layout->scrollBar()->isHidden());
        EXPECT_EQ(layout->scrollBar()->minimum(), 0);
        EXPECT_EQ(layout->scrollBar()->maximum(), c.overflow);
        EXPECT_EQ(first->height(), 200);
        EXPECT_EQ(second->height(), c.secondHeight);
        // The first panel lost its share when the records were made: only the last may give.
        ASSERT_EQ(layout->geometryRecords().size(), 2u);
        EXPECT_FALSE(layout->geometryRecords()[0].canShrink);
    }
}

TEST_F(LineDockLayoutTest, DropZonesBetweenAndAfterTheItems)
{
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.setGeometry(100, 100, 120, 300);
    auto* line = new LineDock(DockRight, &host);
    line->setGeometry(0, 0, 60, 260);
    QWidget* a = fixedWidget(50, 100);
    QWidget* b = fixedWidget(50, 100);
    QWidget* c = fixedWidget(50, 100);
    line->addWidget(a);
    line->addWidget(b);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    line->lineLayout()->activate();
    ASSERT_EQ(a->geometry(), QRect(0, 0, 50, 100));
    ASSERT_EQ(b->geometry(), QRect(0, 106, 50, 100));

    struct Case
    {
        int row;
        bool zone;
        int top;
        int bottom;
        int index;
    };
    // Item a covers rows 0 to 99 and b rows 106 to 205. An item has a band of 12 rows at its head,
    // 0 to 11 for a, and another of 12 that starts 10 rows before its end, 196 to 207 for b.
    // Between two items the bands and the gap form one zone, 90 to 117. The index is where a drop
    // goes in, with -1 for the end. Rows 50 and 240 lie in no band.
    const Case cases[] = {
        { 100, true, 90, 117, 1 },
        { 5, true, 0, 11, 0 },
        { 200, true, 196, 207, -1 },
        { 50, false, 0, 0, 0 },
        { 240, false, 0, 0, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        const PDockOptions options = line->GetDockOptions(line->mapToGlobal(QPoint(20, k.row)), DockAll, nullptr);
        ASSERT_EQ(options != nullptr, k.zone);
        if (!k.zone)
            continue;
        auto* zone = dynamic_cast<LineDock::Options*>(options.get());
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->rect.top(), k.top);
        EXPECT_EQ(zone->rect.bottom(), k.bottom);
        EXPECT_EQ(zone->rect.left(), 0);
        EXPECT_EQ(zone->rect.right(), 49);
        EXPECT_EQ(zone->index, k.index);
        EXPECT_EQ(zone->area, fDockArea(DockRight));
    }
    EXPECT_EQ(line->GetDockOptions(line->mapToGlobal(QPoint(20, 270)), DockAll, nullptr), nullptr);

    // A hidden item between two others offers no bands: the zone joins its neighbours.
    line->addWidget(c);
    b->hide();
    line->lineLayout()->activate();
    ASSERT_EQ(c->geometry().top(), 106);
    const PDockOptions joined = line->GetDockOptions(line->mapToGlobal(QPoint(20, 100)), DockAll, nullptr);
    ASSERT_NE(joined, nullptr);
    auto* zone = static_cast<LineDock::Options*>(joined.get());
    EXPECT_EQ(zone->rect.top(), 90);
    EXPECT_EQ(zone->rect.bottom(), 117);
    // The hidden item takes no space but keeps index 1 in the layout. The zone therefore names 2,
    // directly in front of c.
    EXPECT_EQ(zone->index, 2);
}

TEST_F(LineDockLayoutTest, SplitterDragBelowFourPixelsDoesNothing)
{
    TwoPanelLine fixture(60, 60);
    LineDock* line = fixture.line;
    QWidget* first = fixture.first;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.host));
    LineDockLayout* layout = line->lineLayout();
    layout->activate();
    ASSERT_TRUE(layout->splitters().contains(0));
    const QRect splitter = layout->splitters().value(0).rect;
    const QPoint press = splitter.center();
    ASSERT_TRUE(layout->inSplitter(line->mapToGlobal(press)));
    // Read once for the three cases, as is the press point. That holds because only the last case
    // moves the splitter; a case added after it would need both read again.
    const int before = first->height();

    struct Case
    {
        int dy;
        bool moved;
    };
    const Case cases[] = { { 3, false }, { -3, false }, { 4, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        QTest::mousePress(line, Qt::LeftButton, {}, press);
        ASSERT_TRUE(layout->splitterDrag);
        // Called directly for its result, which says whether the splitter moved. 3 pixels either
        // way are ignored, while 4 count in full and not just the part above the threshold.
        EXPECT_EQ(layout->onMouseMove(line->mapToGlobal(press + QPoint(0, c.dy))), c.moved);
        EXPECT_EQ(first->height(), c.moved ? before + c.dy : before);
        QTest::mouseRelease(line, Qt::LeftButton, {}, press + QPoint(0, c.dy));
        EXPECT_FALSE(layout->splitterDrag);
        EXPECT_EQ(layout->activeSplitter, -1);
        // The line lays itself out again before the next press, as between two real clicks.
        QCoreApplication::processEvents();
    }
}

TEST_F(LineDockLayoutTest, SplitterStopsAtTheMinimumAndPutsTheCursorBack)
{
    TwoPanelLine fixture(120, 60);
    LineDock* line = fixture.line;
    QWidget* first = fixture.first;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.host));
    LineDockLayout* layout = line->lineLayout();
    layout->activate();
    const QPoint press = line->mapToGlobal(layout->splitters().value(0).rect.center());
    ASSERT_TRUE(layout->inSplitter(press));
    // Stands in for a press: a drag needs the flag and the point from which the next move is
    // measured. The flag is cleared by hand at the end, as no release follows.
    layout->splitterDrag = true;
    layout->lastMousePos = press;
    const int before = first->height();
    QCursor::setPos(press + QPoint(0, -100));
    EXPECT_TRUE(layout->onMouseMove(press + QPoint(0, -100)));
    EXPECT_EQ(first->height(), 120);
    // The cursor went back by the part the minimum cut off.
    const QPoint expected = press + QPoint(0, -(before - 120));
    EXPECT_EQ(layout->lastMousePos, expected);
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return QCursor::pos() == expected; }, 2000));
    layout->splitterDrag = false;
}

TEST_F(LineDockLayoutTest, DockTypeFollowsTheItemsAndAnEmptyLineHides)
{
    QWidget host;
    auto* line = new LineDock(DockLeft, &host);
    EXPECT_EQ(line->GetDockType(), fDockType(DockTypePanelGroups | DockTypeToolPalettes));
    auto* palette = new ToolPalette("Types");
    palette->addAction(new QAction(QStringLiteral("a"), palette));
    line->addWidget(palette);
    EXPECT_EQ(line->GetDockType(), fDockType(DockTypeToolPalettes));
    auto* group = new DockPanelGroup;
    group->addPanel(new DockPanel(QStringLiteral("Panel"), new QWidget))->setVisible(true);
    line->addWidget(group);
    // The palette is still in the line, but one group is enough to make it a line for groups
    // alone.
    EXPECT_EQ(line->GetDockType(), fDockType(DockTypePanelGroups));

    LineDock emptied(DockLeft, nullptr);
    emptied.addWidget(new QWidget);
    emptied.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&emptied));
    // takeAt() hands the item to the caller, who has to delete it. Deleting a layout item leaves
    // its widget alive, here still a child of the line.
    delete emptied.lineLayout()->takeAt(0);
    emptied.lineLayout()->activate();
    EXPECT_FALSE(emptied.isVisible());
}

TEST_F(LineDockLayoutTest, PalettesAtBothEndsStayWhileTheGroupsScroll)
{
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.setGeometry(100, 100, 200, 300);
    auto* line = new LineDock(DockRight, &host);
    line->setGeometry(0, 0, 200, 300);
    auto makePalette = [](const char* name) {
        auto* palette = new ToolPalette(name);
        for (int i = 0; i < 3; ++i)
            palette->addAction(new QAction(QStringLiteral("%1").arg(i), palette));
        return palette;
    };
    ToolPalette* head = makePalette("Head");
    ToolPalette* tail = makePalette("Tail");
    line->addWidget(head);
    for (int i = 0; i < 2; ++i)
        line->addWidget(fixedWidget(150, 150));
    line->addWidget(tail);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    LineDockLayout* layout = line->lineLayout();
    layout->activate();
    ASSERT_GT(layout->overflow(), 0);
    ASSERT_TRUE(layout->scrollBar()->isVisible());
    const QRect headAt = head->geometry();
    const QRect tailAt = tail->geometry();
    EXPECT_EQ(headAt.top(), 0);
    EXPECT_LT(tailAt.bottom(), 300);
    const std::vector<LineDockLayout::LayoutStruct>& records = layout->geometryRecords();
    EXPECT_TRUE(records.front().pinned);
    EXPECT_TRUE(records.back().pinned);

    // Scrolling moves the middle, not the ends.
    layout->scrollBar()->setValue(layout->scrollBar()->maximum());
    layout->activate();
    // The offset is the bar's value with its sign turned, as the contents move up. The pinned ends
    // are placed without it and keep the geometry they had before the scroll.
    EXPECT_EQ(layout->scrollOffset(), -layout->scrollBar()->maximum());
    EXPECT_EQ(head->geometry(), headAt);
    EXPECT_EQ(tail->geometry(), tailAt);
}

TEST_F(LineDockLayoutTest, LineOfSeveralItemsKeepsItsThicknessAtTheLargestMinimum)
{
    struct Case
    {
        int items;
        int thickness;
    };
    // One item gives its own preferred width; several from the first pass the largest minimum.
    const Case cases[] = { { 1, 80 }, { 2, 40 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        LineDock line(DockRight, nullptr);
        auto* wide = new QWidget;
        wide->resize(80, 100);
        wide->setMinimumWidth(30);
        line.addWidget(wide);
        if (c.items > 1) {
            auto* narrow = new QWidget;
            narrow->resize(60, 100);
            narrow->setMinimumWidth(40);
            line.addWidget(narrow);
        }
        // With two items the widths of 80 and 60 do not count, only the minimums of 30 and 40, of
        // which the larger wins. The line has not been shown or activated before this question.
        EXPECT_EQ(line.lineLayout()->sizeHint().width(), c.thickness);
    }
}

TEST_F(LineDockLayoutTest, DockedWidgetsDeletedInPlaceLeaveTheirLines)
{
    QWidget host(nullptr, Qt::FramelessWindowHint);
    host.setGeometry(100, 100, 200, 300);
    auto* line = new LineDock(DockRight, &host);
    line->setGeometry(0, 0, 200, 300);
    QWidget* plain = fixedWidget(50, 60);
    auto* group = new DockPanelGroup;
    line->addWidget(plain);
    line->addWidget(group);
    auto* content = new QWidget;
    group->addPanel(new DockPanel(QStringLiteral("Panel"), content))->setVisible(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The group loses its panel's content, the line its widgets, each while being destroyed.
    delete content;
    // The panel outlives its content: it stays in panels(), but its tab is gone, it is no longer
    // visible and its action is unchecked.
    EXPECT_EQ(group->groupLayout()->tabBar()->count(), 0);
    EXPECT_TRUE(group->groupLayout()->shownItems().isEmpty());
    EXPECT_FALSE(group->panels().first()->isVisible());
    EXPECT_FALSE(group->panels().first()->action()->isChecked());
    delete plain;
    EXPECT_EQ(line->count(), 1);
    delete group;
    EXPECT_EQ(line->count(), 0);
    // A further pass and a turn of the event loop would run into a record or event that still
    // points at one of the deleted widgets.
    line->lineLayout()->activate();
    QCoreApplication::processEvents();
}

} // namespace test_linedocklayout
