/*
 * Checks slider and spin box widgets by setting values in code or sending synthetic mouse, wheel
 * and key events, then reading back values and recorded signals. The tests cover three concerns:
 * converting between integer positions and decimal values, mapping pixels to values, and telling
 * live changes apart from the one report sent when the user has finished. Signal spies are
 * attached after the set-up calls, so the counts start at zero. The pixel tests share a fixture
 * that pins the handle length, which makes every expected value computable from the widget size.
 * Timing checks run the real event loop and leave slack for late or early timers.
 */
#include "gui/params/generalslider.h"
#include "gui/params/nuvraslider.h"
#include "gui/params/skinnedslider.h"
#include "gui/params/truespinbox.h"

#include "support/isolatedhome.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QProxyStyle>

namespace test_parameterwidgets {

using namespace Nuvra::GUI;

// A style with a fixed handle length, so that pixel positions are known in the test.
class FixedHandleStyle : public QProxyStyle
{
public:
    // Replaces one metric and passes the others on to the base style, so the rest of the slider is
    // laid out as usual.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SliderLength)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class ParameterWidgets : public ::testing::Test
{
protected:
    // Runs before the test body, where most widgets are created, because a QWidget needs a running
    // application object. Fixtures that hold widgets as members can't rely on this, since members
    // are built before SetUp.
    void SetUp() override { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

// One row of the conversion table: the integer and decimal bounds, then one input and its expected
// result for either direction. The two directions are independent, so expectedInt need not equal
// position.
struct DecimalCase
{
    const char* name;
    int min, max;
    double dmin, dmax;
    int position;
    double expectedDouble;
    double roundTripInput;
    int expectedInt;
};

TEST_F(ParameterWidgets, DecimalMappingTable)
{
    // With real bounds the mapping is linear: 0.5 in 0.01..1.0 over 1..100 gives 1 + 0.49 / 0.99 *
    // 99 = 50. When the decimal or integer bounds are equal, the number passes through and is
    // merely rounded. Halves round upwards, also below zero: 2.5 gives 3, -2.5 gives -2, and -0.25
    // in the negative row is -12.5 and gives -12. Results outside the slider's range are kept, as
    // 2.0 giving 20 with a maximum of 10 shows.
    const DecimalCase cases[] = {
        { "percent", 1, 100, 0.01, 1.0, 1, 0.01, 0.5, 50 },
        { "percent top", 1, 100, 0.01, 1.0, 100, 1.0, 1.0, 100 },
        { "no decimal range", 0, 100, 0, 0, 7, 7.0, -2.5, -2 },
        { "half up", 0, 100, 0, 0, 3, 3.0, 2.5, 3 },
        { "not clamped", 0, 10, 0, 1, 5, 0.5, 2.0, 20 },
        { "negative bounds", -50, 50, -1, 1, -25, -0.5, -0.25, -12 },
        { "equal int bounds", 5, 5, 0, 1, 5, 5.0, 4.4, 4 },
    };
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedSlider slider;
        slider.setRange(c.min, c.max);
        slider.decimalMinimum = c.dmin;
        slider.decimalMaximum = c.dmax;
        EXPECT_DOUBLE_EQ(slider.convertIntToDouble(c.position), c.expectedDouble);
        EXPECT_EQ(slider.convertDoubleToInt(c.roundTripInput), c.expectedInt);
    }
}

TEST_F(ParameterWidgets, DecimalRoundTripOverWholeRange)
{
    // A span of 10.0 over 1000 steps makes one step 0.01, which has no exact binary form. Rounding
    // on the way back has to absorb that error; truncation could land one step lower.
    SkinnedSlider slider;
    slider.setRange(-300, 700);
    slider.decimalMinimum = -3.0;
    slider.decimalMaximum = 7.0;
    for (int i = slider.minimum(); i <= slider.maximum(); ++i)
        ASSERT_EQ(slider.convertDoubleToInt(slider.convertIntToDouble(i)), i) << i;
}

TEST_F(ParameterWidgets, ConversionOfHugeValuesSaturates)
{
    SkinnedSlider slider;
    slider.setRange(0, 100);
    // Converting a double that doesn't fit to int is undefined behaviour in C++, so huge values
    // have to be limited before the cast. NaN compares false with everything and needs its own
    // answer, 0.
    EXPECT_EQ(slider.convertDoubleToInt(1e300), INT_MAX);
    EXPECT_EQ(slider.convertDoubleToInt(-1e300), INT_MIN);
    EXPECT_EQ(slider.convertDoubleToInt(std::nan("")), 0);
}

TEST_F(ParameterWidgets, ValueDoubleChangedFollowsEveryValueChange)
{
    SkinnedSlider slider;
    slider.setRange(1, 100);
    slider.decimalMinimum = 0.01;
    slider.decimalMaximum = 1.0;
    // Attached only after setRange, because raising the minimum to 1 moves a new slider off its
    // initial 0 and is a value change too.
    QSignalSpy spy(&slider, &SkinnedSlider::valueDoubleChanged);
    // Position 50 is 0.01 + 49 / 99 * 0.99 = 0.5.
    slider.setValue(50);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.5);
    slider.setValue(50); // unchanged
    // Orientation and step size reach the slider's change handling as well, but they leave the
    // value alone and must not emit.
    slider.setOrientation(Qt::Vertical);
    slider.setSingleStep(3);
    EXPECT_EQ(spy.count(), 1);
    // Shrinking the range to 20 forces the value down from 50, which counts as a second change.
    slider.setRange(1, 20); // clamps
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(slider.value(), 20);
    slider.setDoubleValue(slider.convertIntToDouble(5));
    EXPECT_EQ(slider.value(), 5);

    SkinnedSlider plain;
    plain.setRange(0, 100);
    QSignalSpy plainSpy(&plain, &SkinnedSlider::valueDoubleChanged);
    plain.setValue(7);
    ASSERT_EQ(plainSpy.count(), 1);
    // The signal carries 0.0 here although the position is 7, unlike convertIntToDouble, which
    // passes the position through when both decimal limits are 0.
    EXPECT_EQ(plainSpy.at(0).at(0).toDouble(), 0.0);
    plain.setDoubleValue(3.0); // ignored without a decimal range
    EXPECT_EQ(plain.value(), 7);
}

TEST_F(ParameterWidgets, NuvraSliderReportsReleaseAndWheelSeriesOnce)
{
    NuvraSlider slider;
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(200, 30);
    slider.show();
    QSignalSpy now(&slider, &NuvraSlider::calculateNowSignal);
    // A release alone, without a press before it, is enough for one report.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(now.count(), 1);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
        // An angle delta of 120 is one notch of an ordinary wheel. Five notches should add up to
        // five steps; the check takes the absolute distance so that it doesn't depend on the
        // scroll direction.
        QWheelEvent wheel(QPointF(50, 15), slider.mapToGlobal(QPointF(50, 15)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&slider, &wheel);
        // The pause must stay well below WheelSettleMs, otherwise the series would settle between
        // two notches and report more than once.
        QTest::qWait(20);
    }
    EXPECT_EQ(std::abs(slider.value() - 50), 5);
    EXPECT_EQ(now.count(), 1); // the series is still running
    // Read after the last 20 ms pause, so the settle time has already been running for a moment.
    // The 150 ms allowance below covers this and coarse timers.
    const qint64 lastStep = clock.elapsed();
    ASSERT_TRUE(now.wait(2000));
    EXPECT_EQ(now.count(), 2);
    EXPECT_GE(clock.elapsed() - lastStep, NuvraSlider::WheelSettleMs - 150);
}

class GeneralSliderTest : public ParameterWidgets
{
protected:
    void SetUp() override
    {
        ParameterWidgets::SetUp();
        // Set before the resize, so that the range is worked out with the 10 pixel handle.
        // QWidget::setStyle doesn't take ownership; the style is declared before the slider and
        // therefore outlives it.
        slider.setStyle(&style);
        slider.resize(200, 20);
        slider.show();
    }
    // Members are built in declaration order, so this one has to stay first: it creates the
    // application before the style and the slider. The comma expression drops the call's result
    // and stores true.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    FixedHandleStyle style;
    GeneralSlider slider;
};

TEST_F(GeneralSliderTest, ResizeSetsOnePixelPerStepAndClicksMapToValues)
{
    // Half of the 10 pixel handle. For a width of 200 the highest value is 200 - 1 - 10 = 189, and
    // 0..189 makes 190 positions.
    ASSERT_EQ(slider.halfHandle(), 5);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 189);
    EXPECT_EQ(slider.WorkingWidth(), 190);
    // The value is x minus the half handle, held within the range: 100 gives 95, while 2 would
    // give -3 and becomes 0, and 199 would give 194 and becomes 189.
    const struct
    {
        int x, expected;
    } clicks[] = { { 5, 0 }, { 194, 189 }, { 2, 0 }, { 199, 189 }, { 100, 95 } };
    for (const auto& click : clicks) {
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(click.x, 10));
        EXPECT_EQ(slider.value(), click.expected) << click.x;
    }
}

TEST_F(GeneralSliderTest, DragReportsLiveValuesAndOneSettledValue)
{
    QSignalSpy live(&slider, &QSlider::valueChanged);
    QSignalSpy settled(&slider, &GeneralSlider::finalizedValue);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(slider.isPressed());
    for (int x = 30; x <= 80; x += 10)
        QTest::mouseMove(&slider, QPoint(x, 10));
    // Built by hand so that the event states the held left button and is handled before sendEvent
    // returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 10), slider.mapToGlobal(QPointF(90, 10)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &move);
    EXPECT_EQ(settled.count(), 0);
    // Six moves lead from 30 to 80. It is a lower bound, as the press and the last move can add
    // changes of their own.
    EXPECT_GE(live.count(), 6);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(90, 10));
    ASSERT_EQ(settled.count(), 1);
    // Released at 90, less the half handle of 5.
    EXPECT_EQ(settled.at(0).at(0).toInt(), 85);
    EXPECT_FALSE(slider.isPressed());

    // Keys and code settle at once.
    settled.clear();
    slider.setValue(10);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).toInt(), 10);
}

TEST_F(GeneralSliderTest, TallSliderTurnsVerticalAndRightButtonIsIgnored)
{
    // Higher than wide, which switches the orientation; the range then follows the height, 120 - 1
    // - 10 = 109.
    slider.resize(20, 120);
    EXPECT_EQ(slider.orientation(), Qt::Vertical);
    EXPECT_EQ(slider.maximum(), 120 - 1 - 10);
    // Set after the resize, which changes the range. A right click at y 60 that did count would
    // move the value away from 3.
    slider.setValue(3);
    QTest::mouseClick(&slider, Qt::RightButton, {}, QPoint(10, 60));
    EXPECT_EQ(slider.value(), 3);
}

TEST_F(GeneralSliderTest, TooShortSliderDoesNotDivideByZero)
{
    // 11 - 1 - 10 = 0, so minimum and maximum coincide and no pixel span is left to divide by.
    slider.resize(11, 5);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(8, 2));
    EXPECT_EQ(slider.value(), slider.minimum());
}

TEST_F(GeneralSliderTest, GradientStopsFollowTheColours)
{
    EXPECT_EQ(slider.backgroundBrush().style(), Qt::SolidPattern);
    EXPECT_EQ(slider.backgroundBrush().color(), QColor(Qt::transparent));
    const QColor three[] = { Qt::red, Qt::green, Qt::blue };
    slider.setColors(three, 3);
    ASSERT_EQ(slider.backgroundBrush().style(), Qt::LinearGradientPattern);
    // The cast is valid only for a linear gradient brush, which is why the style is asserted
    // first; a solid brush has no gradient at all.
    const auto* gradient = static_cast<const QLinearGradient*>(slider.backgroundBrush().gradient());
    ASSERT_EQ(gradient->stops().size(), 3);
    // Stops are spread evenly, so the second of three colours sits at 0.5. The gradient runs from
    // the half handle, 5, to 189.
    EXPECT_DOUBLE_EQ(gradient->stops()[1].first, 0.5);
    EXPECT_EQ(gradient->start(), QPointF(5, 0));
    EXPECT_EQ(gradient->finalStop(), QPointF(200 - 1 - 10, 0));
    // A single colour still yields a gradient, with the same colour at both stops. A count of 0
    // goes back to the solid brush.
    slider.setColors(three, 1);
    gradient = static_cast<const QLinearGradient*>(slider.backgroundBrush().gradient());
    ASSERT_EQ(gradient->stops().size(), 2);
    EXPECT_EQ(gradient->stops()[0].second, gradient->stops()[1].second);
    slider.setColors(three, 0);
    EXPECT_EQ(slider.backgroundBrush().style(), Qt::SolidPattern);
}

TEST_F(ParameterWidgets, SpinBoxReportsHeldArrowOnceAfterRelease)
{
    TrueSpinBox box;
    box.setRange(0, 1000);
    box.resize(80, 24);
    box.show();
    QSignalSpy changed(&box, &QSpinBox::valueChanged);
    QSignalSpy released(&box, &TrueSpinBox::ButtonReleased);
    // The style is asked where the up arrow lies, because its place and size differ between
    // platforms.
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.subControls = QStyle::SC_SpinBoxUp;
    const QRect up = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &box);
    QTest::mousePress(&box, Qt::LeftButton, {}, up.center());
    // Long enough for the held arrow to repeat, so several value changes arrive during one press.
    QTest::qWait(1200);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, up.center());
    EXPECT_GT(changed.count(), 1);
    // The report doesn't come with the release itself but later from the event loop, and then
    // carries the final value.
    EXPECT_EQ(released.count(), 0);
    ASSERT_TRUE(released.wait(1000));
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), box.value());

    // Keys report at once.
    released.clear();
    QTest::keyClick(&box, Qt::Key_Up);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), box.value());

    TrueSpinBoxDbl dbl;
    QSignalSpy dblReleased(&dbl, &TrueSpinBoxDbl::ButtonReleased);
    // A value set from code reports at once, without any button involved.
    dbl.setValue(1.5);
    ASSERT_EQ(dblReleased.count(), 1);
    EXPECT_DOUBLE_EQ(dblReleased.at(0).at(0).toDouble(), 1.5);
}

} // namespace test_parameterwidgets
