/*
 * Tests two collapsible containers: a bar that moves its contents into a popup while collapsed,
 * and a box that grows and shrinks below its header. The bar tests follow the contents from one
 * parent to the other and send synthetic enter events, since the popup opens after a delay and
 * only for an active window. The box tests rely on a child widget becoming the content merely by
 * being created with the box as parent. Heights are compared with sums of header, margins and
 * content.
 */
#include "gui/rollup/rollupbar.h"
#include "gui/rollup/rollupbox.h"

#include "support/isolatedhome.h"

#include <QtGui/QEnterEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace test_rollups {

using namespace Nuvra::GUI;

class Rollups : public ::testing::Test
{
protected:
    // Comes before the window and box members of the derived fixtures, which need the application.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
};

// Tells the widget that the pointer has come in, without moving the real one, so the result
// doesn't depend on where the mouse is.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

class RollupBarTest : public Rollups
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        contents = new QLabel(QStringLiteral("Top panel"));
        contents->setMinimumSize(200, 40);
        // The label has no parent until the bar takes it over; while expanded the bar is its
        // parent, while collapsed the popup is.
        bar = new RollupBar(&window, Qt::TopToolBarArea, contents);
        layout->addWidget(bar);
        layout->addStretch();
        window.show();
        window.activateWindow();
        // The bar ignores the pointer in an inactive window, so activation has to be certain
        // before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Runs before the window is destroyed and also after a failed assertion, so no popup stays
    // open into the next test.
    void TearDown() override { bar->hidePopup(); }
    QWidget window;
    QLabel* contents = nullptr;
    RollupBar* bar = nullptr;
};

TEST_F(RollupBarTest, CollapsedBarOpensItsPopupOnTheSecondEnter)
{
    QSignalSpy expanded(bar, &RollupBar::expandChanged);
    bar->rollupButton()->click();
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_FALSE(expanded.at(0).at(0).toBool());
    EXPECT_FALSE(contents->isVisible());
    // Collapsing by the button leaves the pointer above the bar. The enter that follows isn't a
    // wish to open the popup, so one is marked to be skipped.
    EXPECT_EQ(RollupBar::skipEnterCount(), 1);

    enter(bar); // the pointer that pressed the button
    // Waits past the show delay, as a popup that wrongly opened would not be visible any earlier.
    QTest::qWait(RollupBar::ShowDelayMs + 100);
    EXPECT_FALSE(bar->popupContainer()->isVisible());

    enter(bar);
    ASSERT_TRUE(Nuvra::Test::processUntil([this] { return bar->popupContainer()->isVisible(); }, 5000));
    EXPECT_EQ(contents->parentWidget(), bar->popupContainer());
    // Below a top bar, as wide as the bar.
    EXPECT_EQ(bar->popupContainer()->pos(), bar->mapToGlobal(QPoint(0, bar->height())));
    EXPECT_EQ(bar->popupContainer()->width(), bar->width());

    // Expanding has to close the popup and take the contents back from it; otherwise they would
    // stay hidden inside.
    bar->setExpanded(true);
    EXPECT_FALSE(bar->popupContainer()->isVisible());
    EXPECT_EQ(contents->parentWidget(), bar);
    EXPECT_TRUE(contents->isVisible());
}

TEST_F(RollupBarTest, ExpandedOrInactiveBarIgnoresTheEnter)
{
    enter(bar);
    QTest::qWait(RollupBar::ShowDelayMs + 100);
    EXPECT_FALSE(bar->popupContainer()->isVisible());

    // With no enter being skipped, the inactive window is the one reason left for the popup to
    // stay closed.
    bar->setOuterControl(new QToolButton(&window), nullptr); // no skipped enter with outer controls
    bar->setExpanded(false);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    enter(bar);
    QTest::qWait(RollupBar::ShowDelayMs + 100);
    EXPECT_FALSE(bar->popupContainer()->isVisible());
}

TEST_F(RollupBarTest, LockingExpandsAndHidesTheToggles)
{
    // Starts collapsed, so that locking has to expand the bar: with the toggles hidden, the user
    // couldn't get the contents back.
    bar->setExpanded(false);
    bar->setEnableRollup(false);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_FALSE(bar->rollupButton()->isVisible());

    QSignalSpy expanded(bar, &RollupBar::expandChanged);
    bar->setExpanded(true); // unchanged state still reports
    EXPECT_EQ(expanded.count(), 1);
}

TEST_F(RollupBarTest, OuterButtonsShowTheOtherState)
{
    auto* mini = new QToolButton(&window);
    auto* maxi = new QToolButton(&window);
    bar->setOuterControl(mini, maxi);
    // Expanded now, so the button that collapses is shown and the one that expands is hidden. The
    // bar's own button appears only once the bar is collapsed.
    bar->setEnableRollup(true);
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(maxi->isVisible());
    EXPECT_FALSE(bar->rollupButton()->isVisible());
    mini->click();
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_FALSE(mini->isVisible());
    EXPECT_TRUE(maxi->isVisible());
    EXPECT_TRUE(bar->rollupButton()->isVisible());
    maxi->click();
    EXPECT_TRUE(bar->isExpanded());

    // One button serves both ways and keeps the bar's own icon.
    bar->setOuterControl(mini, nullptr);
    bar->setEnableRollup(true);
    EXPECT_TRUE(mini->isVisible());
    // QIcon::cacheKey() is 0 for a null icon, so this requires that the button has been given an
    // icon.
    EXPECT_EQ(mini->icon().cacheKey() != 0, true);
    mini->click();
    EXPECT_FALSE(bar->isExpanded());
}

class RollupBoxTest : public Rollups
{
protected:
    void SetUp() override
    {
        box.resize(200, 100);
        box.show();
    }
    RollupBox box;
};

TEST_F(RollupBoxTest, ChildBecomesContentAndExpansionAnimates)
{
    // Without content and collapsed, the box is just its header.
    EXPECT_EQ(box.height(), RollupHeaderWidget::HeaderHeight);
    // No call to add content is needed: the box notices the new child and moves it into its
    // content frame.
    auto* content = new QWidget(&box);
    content->setMinimumHeight(50);
    EXPECT_EQ(box.content(), content);
    EXPECT_EQ(content->parentWidget(), box.contentFrame());
    // The two threes are the spacing around the content, on top of the header and the 50 pixels of
    // the child.
    EXPECT_EQ(box.fullHeight(), RollupHeaderWidget::HeaderHeight + 3 + 3 + 50);

    QSignalSpy changed(&box, &RollupBox::expandChanged);
    box.setExpanded(true, true);
    ASSERT_EQ(changed.count(), 1);
    // The second argument of the signal tells whether the change is animated. The signal comes at
    // the start, before the height has reached its end.
    EXPECT_TRUE(changed.at(0).at(1).toBool());
    EXPECT_TRUE(box.expander()->isChecked());
    // The 150 ms on top of the animation time leave room for late timer ticks.
    QTest::qWait(RollupBox::AnimationMs + 150);
    EXPECT_EQ(box.height(), box.fullHeight());

    // The same state again: at once, no animation reported.
    box.setExpanded(true, true);
    EXPECT_FALSE(changed.at(1).at(1).toBool());

    // A second child replaces the first, which is deleted later.
    QPointer<QWidget> first = content;
    auto* second = new QWidget(&box);
    EXPECT_EQ(box.content(), second);
    // Deferred deletes aren't handled by plain event processing at this loop level, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(RollupBoxTest, HeaderClicksToggleOnlyWithTheLeftButtonWhileEnabled)
{
    new QWidget(&box);
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    QTest::mouseClick(box.header(), Qt::RightButton);
    EXPECT_FALSE(box.isExpanded());
    // Disabling the header blocks the left click too, although the box itself stays enabled.
    box.header()->setEnabled(false);
    QTest::mouseClick(box.header(), Qt::LeftButton);
    EXPECT_FALSE(box.isExpanded());
    box.header()->setEnabled(true);
    QTest::mouseClick(box.header(), Qt::LeftButton);
    EXPECT_TRUE(box.isExpanded());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    // The arrow button goes the same way as the header and emits the same signal.
    box.expander()->click();
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(RollupBoxTest, NavigatorBoxNeverAnimates)
{
    auto* navigator = new QWidget(&box);
    // The box recognises this content by its object name, so the name must be set before the first
    // expansion.
    navigator->setObjectName(QStringLiteral("mainNavigator"));
    navigator->setMinimumHeight(80);
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    box.setExpanded(true, true);
    // Animation was requested, yet the signal says false and the full height is there without
    // waiting.
    EXPECT_FALSE(changed.at(0).at(1).toBool());
    EXPECT_EQ(box.height(), box.fullHeight());
    EXPECT_TRUE(navigator->isVisible());
    box.setExpanded(false, true);
    EXPECT_FALSE(navigator->isVisible());
    EXPECT_EQ(box.height(), RollupHeaderWidget::HeaderHeight);
}

// Margins a window gives the box come on top of its full height: the content stays whole inside it.
TEST_F(RollupBoxTest, OwnMarginsLeaveTheContentWhole)
{
    auto* navigator = new QWidget(&box);
    navigator->setObjectName(QStringLiteral("mainNavigator"));
    navigator->setMinimumHeight(80);
    // 6 pixels above and 3 below. The full height becomes the header + 6 + 3 + 3 + 3 + 80, that is
    // 95 pixels more than the header.
    box.setContentsMargins(0, 6, 0, 3);
    box.setExpanded(true, false);
    EXPECT_EQ(box.fullHeight(), RollupHeaderWidget::HeaderHeight + 6 + 3 + 3 + 3 + 80);
    EXPECT_EQ(box.height(), box.fullHeight());
    // Lets the layout place the content before its rectangle is measured.
    QTest::qWait(50);
    // The content lies inside a frame, so its position is translated into box coordinates before
    // it is compared with contentsRect, which excludes the margins.
    const QRect inBox(navigator->mapTo(&box, QPoint(0, 0)), navigator->size());
    EXPECT_GE(navigator->height(), 80);
    EXPECT_TRUE(box.contentsRect().contains(inBox)) << inBox.y() << "+" << inBox.height() << " in " << box.height();
}

} // namespace test_rollups
