/*
 * Checks labelled controls that keep a spin box and a slider in step and decide when a new value
 * is reported. The tests change one of the two child widgets or the control itself, then count two
 * signals: sliderChanged, which follows changes live, and valueChanged, which comes at the end of
 * an edit or by the repeat time. A value equal to the one last reported is normally not sent
 * again, so the order of steps within a test matters. For PowerParam the mapping between value and
 * slider position is checked in both directions too.
 */
#include "gui/params/nuvraparam.h"
#include "gui/params/nuvraslider.h"
#include "gui/params/powerparam.h"

#include "support/isolatedhome.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

namespace test_labelledparams {

class LabelledParams : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

using IntSignal = void (NuvraParam::*)(int);
using DoubleSignal = void (NuvraParam::*)(double);

void typeAndEnter(QSpinBox* box, int value)
{
    box->setFocus();
    // With the old text selected, the typed digits replace it instead of joining it. Return then
    // ends the edit, which brings the rounding and the report.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

TEST_F(LabelledParams, StepRoundsTheTypedValue)
{
    NuvraParam param;
    param.setIntRange(0, 100);
    param.setSteps(5);
    param.show();
    QSignalSpy reports(&param, static_cast<IntSignal>(&NuvraParam::valueChanged));
    // The rows build on each other: 7 rounds to 5 and 8 to 10, so a typed 10 equals the value last
    // reported and sends nothing, while 99 rounds up to 100.
    const struct
    {
        int typed;
        int reported; // -1: no report
    } cases[] = { { 7, 5 }, { 8, 10 }, { 10, -1 }, { 99, 100 } };
    for (const auto& c : cases) {
        reports.clear();
        typeAndEnter(param.spinBox(), c.typed);
        if (c.reported < 0) {
            EXPECT_EQ(reports.count(), 0) << c.typed;
        } else {
            ASSERT_EQ(reports.count(), 1) << c.typed;
            EXPECT_EQ(reports.at(0).at(0).toInt(), c.reported);
            EXPECT_EQ(param.intValue(), c.reported);
            EXPECT_EQ(param.spinBox()->value(), c.reported);
        }
    }
}

TEST_F(LabelledParams, DecimalRangeReportsAllThreeForms)
{
    NuvraParam param;
    // The integers 1 to 100 stand for 0.01 to 1.00: 50 reads as 0.5, and 0.25 is kept as 25. The
    // string form carries the integer, not the decimal.
    param.setRange(1, 100, 0.01, 1);
    // Makes the slider change report at once, with no release needed.
    param.setRepeatTime(1);
    QSignalSpy d(&param, static_cast<DoubleSignal>(&NuvraParam::valueChanged));
    QSignalSpy i(&param, static_cast<IntSignal>(&NuvraParam::valueChanged));
    QSignalSpy s(&param, qOverload<const QString&>(&NuvraParam::valueChanged));
    param.sliderBox()->setValue(50);
    ASSERT_EQ(d.count(), 1);
    EXPECT_DOUBLE_EQ(d.at(0).at(0).toDouble(), 0.5);
    EXPECT_EQ(i.at(0).at(0).toInt(), 50);
    EXPECT_EQ(s.at(0).at(0).toString(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(param.doubleValue(), 0.5);
    param.setDoubleValue(0.25);
    EXPECT_EQ(param.intValue(), 25);
}

TEST_F(LabelledParams, SetIntValueClampsAndReportsOnlyLive)
{
    NuvraParam param;
    param.setIntRange(0, 100);
    QSignalSpy live(&param, &NuvraParam::sliderChanged);
    QSignalSpy reports(&param, static_cast<IntSignal>(&NuvraParam::valueChanged));
    // 300 is cut to the range's end and sent as 100, on the live signal alone; setting a value
    // from code is not an edit to report.
    param.setIntValue(300);
    EXPECT_EQ(param.intValue(), 100);
    EXPECT_EQ(param.spinBox()->value(), 100);
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.at(0).at(0).toInt(), 100);
    EXPECT_EQ(reports.count(), 0);
    param.setIntValue(-5);
    EXPECT_EQ(param.intValue(), 0);

    // A range change makes the next end of an edit report even an unchanged value.
    param.setIntRange(0, 50);
    param.ParamBoxEndEditing();
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toInt(), 0);
}

TEST_F(LabelledParams, RepeatTimeChoosesWhenToReport)
{
    // A repeat time of 1 reports each of the five changes, 0 waits for the release, and 300 sends
    // one report once the changes have paused, well within the 500 ms waited below.
    const struct
    {
        int repeatMs;
        int reportsDuringDrag;
        int reportsAfterWait;
    } cases[] = { { 1, 5, 5 }, { 0, 0, 0 }, { 300, 0, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeatMs);
        NuvraParam param;
        param.setIntRange(0, 100);
        param.setRepeatTime(c.repeatMs);
        QSignalSpy live(&param, &NuvraParam::sliderChanged);
        QSignalSpy reports(&param, static_cast<IntSignal>(&NuvraParam::valueChanged));
        for (int v = 1; v <= 5; ++v)
            param.sliderBox()->setValue(v * 10);
        EXPECT_EQ(live.count(), 5);
        EXPECT_EQ(reports.count(), c.reportsDuringDrag);
        QTest::qWait(500);
        EXPECT_EQ(reports.count(), c.reportsAfterWait);
        // The release always ends the edit.
        QTest::mouseRelease(param.sliderBox(), Qt::LeftButton);
        // The release adds a report just for repeat time 0, where 50 is still unsent; in the other
        // rows 50 has already gone out.
        EXPECT_EQ(reports.count(), c.reportsAfterWait == 0 ? 1 : c.reportsAfterWait);
        EXPECT_EQ(reports.last().at(0).toInt(), 50);
    }
}

TEST_F(LabelledParams, DisabledParamDropsItsReport)
{
    NuvraParam param;
    param.setIntRange(0, 100);
    QSignalSpy reports(&param, static_cast<IntSignal>(&NuvraParam::valueChanged));
    QSignalSpy live(&param, &NuvraParam::sliderChanged);
    param.setEnabled(false);
    param.sliderBox()->setValue(40);
    param.ParamBoxEndEditing();
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(reports.count(), 0);
    param.setEnabled(true);
    // The change made while disabled is dropped, not kept for later: enabling the control and
    // ending an edit must not bring it out.
    param.ParamBoxEndEditing();
    EXPECT_EQ(reports.count(), 0);
}

TEST_F(LabelledParams, PowerParamMappingTable)
{
    PowerParam param;
    param.setRange(0, 1000, 100);
    int min = 0, max = 0, threshold = 0;
    param.getRange(min, max, threshold);
    EXPECT_EQ(threshold, 100);
    // Up to the threshold, 100 values take positions 0 to 1000, ten for each. Beyond it the value
    // doubles while the remaining positions halve: 200 at 1500, 400 at 1750, 800 at 1875. The last
    // stretch takes what is left, up to 1000 at 2000.
    const struct
    {
        int value, position;
    } table[] = { { 0, 0 }, { 50, 500 }, { 100, 1000 }, { 150, 1250 }, { 200, 1500 }, { 400, 1750 }, { 800, 1875 },
        { 1000, 2000 } };
    for (const auto& row : table) {
        EXPECT_EQ(param.sboxToSlider(row.value), row.position) << row.value;
        EXPECT_EQ(param.sliderToSbox(row.position), row.value) << row.position;
    }
    // 1950 lies 75 of 125 positions into the stretch from 800 to 1000: 800 + 200 * 75 / 125 = 920.
    EXPECT_EQ(param.sliderToSbox(1950), 920);
    EXPECT_EQ(param.sliderToSbox(1001), 100);
    // High up a position covers several values, so the way back is not exact: 600 falls on 1812.5,
    // rounded to 1813, and that stands for 601.6, read as 602.
    EXPECT_EQ(param.sboxToSlider(600), 1813);
    EXPECT_EQ(param.sliderToSbox(1813), 602);
    // Every position maps into the range, and the mapping is monotonic.
    int previous = -1;
    for (int position = 0; position <= 2000; ++position) {
        const int value = param.sliderToSbox(position);
        // Equal neighbours must pass, as below the threshold several positions share one value.
        ASSERT_GE(value, previous) << position;
        ASSERT_LE(value, 1000);
        previous = value;
    }
}

TEST_F(LabelledParams, PowerParamLinearWhenThresholdIsNearAnEnd)
{
    const struct
    {
        int min, max, threshold, sliderMax;
    } cases[] = { { 0, 1000, 10, 1000 }, { 0, 100, 50, 100 }, { -20, 80, 30, 100 } };
    for (const auto& c : cases) {
        PowerParam param;
        param.setRange(c.min, c.max, c.threshold);
        int min = 0, max = 0, threshold = 0;
        param.getRange(min, max, threshold);
        // Where the mapping is linear, the threshold reads back as the minimum and the slider ends
        // at max - min, as in 80 - (-20) = 100.
        EXPECT_EQ(threshold, c.min);
        EXPECT_EQ(param.sboxToSlider(c.max), c.sliderMax);
        EXPECT_EQ(param.sliderToSbox(c.sliderMax), c.max);
    }
}

TEST_F(LabelledParams, PowerParamReportsAtReleaseAndAfterQuietInterval)
{
    PowerParam param;
    param.setRange(0, 1000, 100);
    QSignalSpy live(&param, &PowerParam::sliderChanged);
    QSignalSpy reports(&param, &PowerParam::valueChanged);
    param.setValue(150);
    EXPECT_EQ(live.count(), 1);
    param.ParamBoxEndEditing();
    EXPECT_EQ(reports.count(), 0); // setValue made it the reported value
    // Changed through the child, the value counts as an edit and stays unreported until the edit
    // ends, unlike the setValue of the control above.
    param.spinBox()->setValue(200);
    param.ParamBoxEndEditing();
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).toInt(), 200);

    param.setRepeatTime(150);
    param.spinBox()->setValue(300);
    // Nothing ends the edit here; the report has to come from the repeat timer, for which wait()
    // runs the event loop.
    ASSERT_TRUE(reports.wait(1000));
    EXPECT_EQ(reports.last().at(0).toInt(), 300);
}

} // namespace test_labelledparams
