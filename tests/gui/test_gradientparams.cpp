/*
 * Checks controls that pair a spin box, which holds the value, with a slider that counts pixels.
 * The fixture fixes the slider at 200 pixels and its handle at 10, which leaves positions 0 to
 * 189, so the expected positions and the mouse points can be worked out by hand. Signal spies then
 * tell apart the live values during a change, the settled value at its end and the deferred value
 * after a pause.
 */
#include "gui/params/generalslider.h"
#include "gui/params/param.h"
#include "gui/params/truespinbox.h"

#include "support/isolatedhome.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QProxyStyle>

namespace test_gradientparams {

using namespace Nuvra::GUI;

// The handle length differs between styles and takes its share of the slider's width; a fixed one
// keeps the expected positions the same on every platform.
class HandleOfTen : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_SliderLength ? 10 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class GradientParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        param.slider()->setStyle(&style);
        param.resize(200, 43);
        param.show();
        // A focused spin box would finish its editing when a press moves the focus to the slider.
        param.slider()->setFocus();
        QCoreApplication::processEvents();
        // The positions in the tests hold for this width alone, so a different layout stops the
        // test here.
        ASSERT_EQ(param.slider()->width(), 200);
    }
    void setRange(int min, int max)
    {
        param.setRange(min, max);
        // A resize to the size it already has would send no event, hence the step to 201 and back.
        param.resize(201, 43); // the scale follows the next resize
        param.resize(200, 43);
        QCoreApplication::processEvents();
    }
    // The application comes first: the members below are widgets.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    // Declared before param and so destroyed after it: setStyle does not take ownership, and the
    // slider uses the style as long as it lives.
    HandleOfTen style;
    Param param;
};

TEST_F(GradientParams, ScaleMapsValuesToPixels)
{
    // The position is (value - min) * 189 / (max - min) + 0.5, cut to an integer: 50 in 0..100
    // gives 94.5 + 0.5 = 95. In 0..1000 several values share a pixel, so 500 and 501 both land on
    // 95.
    const struct
    {
        int min, max, value, position;
    } cases[] = { { 0, 100, 50, 95 }, { 0, 100, 0, 0 }, { 0, 100, 100, 189 }, { -180, 180, 0, 95 },
        { 0, 1000, 500, 95 }, { 0, 1000, 501, 95 } };
    for (const auto& c : cases) {
        setRange(c.min, c.max);
        param.setValue(c.value);
        EXPECT_EQ(param.slider()->value(), c.position) << c.min << ".." << c.max << " " << c.value;
    }
    Param::DrawingScaleBase scale(190, 101, 0);
    EXPECT_EQ(scale.fromSliderValue(95), 50);
    // A single pixel leaves no distance to divide by; both directions must still give 0.
    Param::DrawingScaleBase onePixel(1, 101, 0);
    EXPECT_EQ(onePixel.toSliderValue(70), 0);
    EXPECT_EQ(onePixel.fromSliderValue(0), 0);
}

TEST_F(GradientParams, ValueOnTheSamePixelSettlesWithoutLiveReport)
{
    setRange(0, 1000);
    param.setValue(500);
    QSignalSpy live(&param, &Param::valueChanged);
    QSignalSpy settled(&param, &Param::finalizedValue);
    // One step up leaves the slider on pixel 95, so there is no live value, yet the settled report
    // must carry the new 501.
    QTest::keyClick(param.spinBox(), Qt::Key_Up);
    EXPECT_EQ(param.value(), 501);
    EXPECT_EQ(live.count(), 0);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).toInt(), 501);

    live.clear();
    settled.clear();
    param.setValue(501);
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(settled.count(), 0);
}

TEST_F(GradientParams, DragGivesLiveValuesThenOneQueuedSettledValue)
{
    // 190 values on 190 positions make a pixel worth one value. The handle is centred on the
    // mouse, so x = 15 gives 10 and x = 60 gives 55; the press and five moves make six live
    // values.
    setRange(0, 189);
    QSignalSpy live(&param, &Param::valueChanged);
    QSignalSpy settled(&param, &Param::finalizedValue);
    GeneralSlider* slider = param.slider();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(15, 10));
    for (int x = 20; x <= 60; x += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), slider->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
    }
    EXPECT_EQ(live.count(), 6);
    EXPECT_EQ(live.last().at(0).toInt(), 55);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(settled.count(), 0); // queued
    QCoreApplication::processEvents();
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).toInt(), 55);
    EXPECT_EQ(param.value(), 55);
}

TEST_F(GradientParams, DeferredReportAfterThePauseOfADrag)
{
    setRange(0, 189);
    param.setUsedDefferedValueChanged(true);
    QSignalSpy deferred(&param, &Param::defferedValueChanged);
    GeneralSlider* slider = param.slider();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(25, 10));
    EXPECT_EQ(deferred.count(), 0);
    QTest::qWait(200);
    ASSERT_EQ(deferred.count(), 1);
    EXPECT_EQ(deferred.at(0).at(0).toInt(), 20);
    QTest::qWait(200); // still: nothing new to report
    EXPECT_EQ(deferred.count(), 1);
    // The release reports nothing more, since 20 (25 less half the handle) has already been sent.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(25, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(deferred.count(), 1);

    // The first report of a new widget is sent even for 0.
    Param fresh;
    fresh.setUsedDefferedValueChanged(true);
    fresh.setRange(0, 10);
    QSignalSpy freshDeferred(&fresh, &Param::defferedValueChanged);
    fresh.spinBox()->editingFinished();
    ASSERT_EQ(freshDeferred.count(), 1);
    EXPECT_EQ(freshDeferred.at(0).at(0).toInt(), 0);
}

TEST_F(GradientParams, ResizeKeepsTheValue)
{
    setRange(-180, 180);
    param.setValue(90);
    // The handle leaves positions 0 to 289. The slider moves from 142 to 217 while the value stays
    // 90.
    param.resize(300, 43);
    QCoreApplication::processEvents();
    EXPECT_EQ(param.slider()->maximum(), 289);
    EXPECT_EQ(param.value(), 90);
    EXPECT_EQ(param.slider()->value(), 217); // (90 + 180) / (360 / 289) + 0.5
}

TEST_F(GradientParams, DecimalPrecisionIsClamped)
{
    ParamDbl dbl;
    // Decimals are held within 0 to 16, and the step is one unit of the last decimal.
    const struct
    {
        int asked, decimals;
        double step;
    } cases[] = { { 20, 16, 1e-16 }, { -1, 0, 1.0 }, { 3, 3, 0.001 } };
    for (const auto& c : cases) {
        dbl.setPrecision(c.asked);
        EXPECT_EQ(dbl.spinBox()->decimals(), c.decimals);
        EXPECT_DOUBLE_EQ(dbl.spinBox()->singleStep(), c.step);
    }
    dbl.setPrecision(2);
    dbl.resize(200, 43);
    dbl.show();
    dbl.setRange(0.0, 1.0);
    dbl.resize(201, 43);
    QCoreApplication::processEvents();
    QSignalSpy live(&dbl, &ParamDbl::valueChanged);
    // Halfway need not be exact: with a maximum of 189, position 94 stands for 0.497, which two
    // decimals turn into 0.50.
    dbl.slider()->setValue(dbl.slider()->maximum() / 2);
    ASSERT_EQ(live.count(), 1);
    // The spin box rounds the unrounded scale value to its decimals.
    EXPECT_DOUBLE_EQ(live.at(0).at(0).toDouble(), 0.5);
}

} // namespace test_gradientparams
