/*
 * Drives a slider with several handles through presses, moves and releases and checks positions
 * and signals. The fixture sizes the widget so that a position of 0.01 equals one pixel, and its
 * helpers turn positions into mouse events. The tests cover handle order, glued pairs, stacked
 * handles at the right end, and reports that are deferred while the mouse rests. Setting a new
 * point list starts a fresh scenario on the same slider.
 */
#include "gui/rangeslider/rangegradientslider.h"

#include "support/isolatedhome.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace test_rangeslider {

using namespace Nuvra::GUI;

class RangeSlider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 109 - 1 - 2 * 4 = 100. The assertion below guards this, as the other expectations rest
        // on it.
        slider.resize(109, 20); // margin 4: a track of 100 pixels
        slider.show();
        ASSERT_EQ(slider.trackLength(), 100);
    }
    // Position 0.9 lies at pixel 4 + 90 = 94. The product is rounded, because a float just below a
    // whole number would otherwise lose a pixel.
    int x(float position) const { return slider.handleMargin() + int(std::lround(position * 100)); }
    void press(float position, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&slider, Qt::LeftButton, modifiers, QPoint(x(position), 15));
    }
    // Sent as a hand-made event so that it carries the held left button and the modifiers, which
    // decide whether a glued pair splits.
    void move(float position, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(x(position), 15), slider.mapToGlobal(QPointF(x(position), 15)),
            Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&slider, &event);
    }
    void release(float position, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(&slider, Qt::LeftButton, modifiers, QPoint(x(position), 15));
    }
    // Stays ahead of the slider, because members are built in declaration order and a widget needs
    // the application.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    RangeGradientSlider slider;
};

TEST_F(RangeSlider, HandlesKeepTheirOrderUnlessOverlapIsAllowed)
{
    for (bool overlap : { false, true }) {
        SCOPED_TRACE(overlap);
        slider.setCanOverlap(overlap);
        slider.setPointList({ 0.2f, 0.5f, 0.8f });
        // New spies per round, made after setPointList, so nothing from the previous round or the
        // set-up is counted.
        QSignalSpy moved(&slider, &RangeGradientSlider::valueChanged);
        QSignalSpy committed(&slider, &RangeGradientSlider::valueCommit);
        press(0.5f);
        move(0.9f);
        release(0.9f);
        // The middle handle is dragged towards 0.9. Without overlap it stops at its neighbour,
        // 0.8.
        const float expected = overlap ? 0.9f : 0.8f;
        EXPECT_FLOAT_EQ(slider.getPos(1), expected);
        ASSERT_GE(moved.count(), 1);
        EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
        EXPECT_FLOAT_EQ(moved.at(0).at(1).toFloat(), expected);
        EXPECT_EQ(committed.count(), 1);
    }
    // Positions are forced into 0..1, and NaN becomes 0.
    slider.setPointList({ -0.5f, std::nanf(""), 1.5f });
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.0f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.0f);
    EXPECT_FLOAT_EQ(slider.getPos(2), 1.0f);

    slider.setCanOverlap(true);
    slider.setPointList({ 0.7f, 0.3f });
    // Turning overlap off puts points that are already out of order back in ascending order.
    slider.setCanOverlap(false);
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.3f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.7f);
}

TEST_F(RangeSlider, PressWithoutMoveCommitsNothing)
{
    slider.setUsedDefferedValueChanged(true);
    slider.setPointList({ 0.5f });
    QSignalSpy deferred(&slider, &RangeGradientSlider::defferedValueChanged);
    QSignalSpy committed(&slider, &RangeGradientSlider::valueCommit);
    // Pressing exactly on the handle changes no position, so the release has nothing to commit or
    // to report.
    press(0.5f);
    release(0.5f);
    EXPECT_EQ(deferred.count(), 0);
    EXPECT_EQ(committed.count(), 0);
}

TEST_F(RangeSlider, GluedPairMovesAsOneAndSplitsWithControl)
{
    slider.setGlueMode(true);
    slider.setPointList({ 0.4f, 0.4f });
    press(0.4f);
    move(0.3f);
    release(0.3f);
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.3f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.3f);

    slider.setPointList({ 0.4f, 0.4f });
    // Control lets one half leave the pair; dragged to the left, the lower handle goes and the
    // upper stays at 0.4.
    press(0.4f, Qt::ControlModifier);
    move(0.3f, Qt::ControlModifier);
    release(0.3f, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.3f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.4f);

    // Dragged across: the first move places the grabbed half, then the other half follows.
    slider.setPointList({ 0.4f, 0.4f });
    // The two moves both leave a mark: the lower handle ends at the first stop, 0.5, and the upper
    // one under the pointer at 0.6, so the order holds.
    press(0.4f, Qt::ControlModifier);
    move(0.5f, Qt::ControlModifier);
    move(0.6f, Qt::ControlModifier);
    release(0.6f, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.5f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.6f);

    // Pushed into its partner, a handle pushes it along.
    slider.setPointList({ 0.2f, 0.5f });
    press(0.2f);
    move(0.7f);
    release(0.7f);
    EXPECT_FLOAT_EQ(slider.getPos(0), 0.7f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.7f);
}

TEST_F(RangeSlider, StuckRightEndTakesTheLowerHandle)
{
    slider.setGlueMode(true);
    // Three handles share the right end. Index 1 is the one that can move left without passing
    // another, so the press has to choose it; picking a higher one would leave it stuck. The
    // handle taken also comes first in the stacking order.
    slider.setPointList({ 0.3f, 1.0f, 1.0f, 1.0f });
    press(1.0f);
    move(0.6f);
    release(0.6f);
    EXPECT_FLOAT_EQ(slider.getPos(1), 0.6f);
    EXPECT_FLOAT_EQ(slider.getPos(2), 1.0f);
    EXPECT_FLOAT_EQ(slider.getPos(3), 1.0f);
    EXPECT_EQ(slider.stackingOrder().front(), 1);
}

TEST_F(RangeSlider, DeferredReportsWhileHeldStill)
{
    slider.setUsedDefferedValueChanged(true);
    slider.setPointList({ 0.5f });
    QSignalSpy deferred(&slider, &RangeGradientSlider::defferedValueChanged);
    press(0.5f);
    move(0.6f);
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return deferred.count() == 1; }, 5000));
    // Four ticks of 32 ms without a move (coarse timers may fire a little early).
    EXPECT_GE(still.elapsed(), 4 * RangeGradientSlider::DeferredTickMs - 20);
    // A second report without any new move: the deferred signal repeats for as long as the button
    // is held.
    still.restart();
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return deferred.count() == 2; }, 5000));
    EXPECT_GE(still.elapsed(), 4 * RangeGradientSlider::DeferredTickMs - 20);
    // Read just before the release instead of assuming 2, and the release adds exactly one,
    // because the value has changed since the press.
    const int held = deferred.count();
    release(0.6f);
    EXPECT_EQ(deferred.count(), held + 1); // the release after a change
}

TEST_F(RangeSlider, TooSmallSliderIgnoresPresses)
{
    slider.setPointList({ 0.0f });
    // 5 - 1 - 2 * 4 is negative, so there is no track, and a position can't be derived from a
    // pixel.
    slider.resize(5, 20);
    QSignalSpy moved(&slider, &RangeGradientSlider::valueChanged);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_EQ(moved.count(), 0);
    // Forces a paint at this size; there is no result to compare, the call just has to come
    // through.
    slider.grab(); // paints only the background
}

} // namespace test_rangeslider
