/*
 * Asks a NuvraStyle for the rectangles of spin boxes, combo boxes, scroll bars, sliders and group
 * boxes and compares them with pixel positions worked out by hand or from the style's own metrics.
 * The tests build bare style options instead of widgets, so that every input to the layout is
 * visible in the test, and pass them to subControlRect and hitTestComplexControl. Each test makes
 * its own style object, whose scale therefore never reaches another test. The application object
 * has to be fetched before a style or an option is made, because a QStyleOption measures text with
 * the default font.
 */
#include "style/nuvrastyle.h"
#include "style/styleicons.h"

#include "styleapplication.h"

#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <climits>

namespace test_stylegeometry {

using Nuvra::Style::NuvraStyle;

// Both corners are inclusive, as in QRect itself: edges(1, 1, 40, 18) is 40 wide and 18 high.
// Expected values can thus be written as the first and last pixel of a part, and parts that touch
// differ by one, as 40 and 41 do.
QRect edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}

// A spin box with everything switched on: frame, both arrow buttons and all parts. Tests start
// from this and switch off the one thing they look at, so a change to these defaults moves the
// expected numbers of several tests.
QStyleOptionSpinBox spinBox(const QRect& rect)
{
    QStyleOptionSpinBox box;
    box.rect = rect;
    box.frame = true;
    box.state = QStyle::State_Enabled;
    box.subControls = QStyle::SC_All;
    box.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    return box;
}

// A horizontal bar 15 pixels thick with its origin at 0, 0. The page step is 10, which counts in
// the slider's length, so tests that need another proportion set pageStep after the call. The
// position is stored as given and is not checked against the range.
QStyleOptionSlider scrollBar(int length, int minimum, int maximum, int position)
{
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, length, 15);
    bar.orientation = Qt::Horizontal;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.minimum = minimum;
    bar.maximum = maximum;
    // Position and value are kept equal, as in a bar that is not being dragged.
    bar.sliderPosition = bar.sliderValue = position;
    bar.pageStep = 10;
    bar.singleStep = 1;
    bar.subControls = QStyle::SC_All;
    return bar;
}

TEST(StyleGeometry, SpinBoxPartsAtScaleOne)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSpinBox box = spinBox(QRect(0, 0, 60, 20));
    // The frame width of a spin box is 1 at scale 1.
    ASSERT_EQ(style.pixelMetric(QStyle::PM_SpinBoxFrameWidth), 1);
    // The buttons take the last 19 of the 60 columns, 41 to 59. The edit field starts one frame
    // width in and runs up to column 40, directly beside them, with no frame width in between; at
    // the top and bottom it leaves one row each, 1 to 18 of 0 to 19.
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField), edges(1, 1, 40, 18));
    // Up and down share the height of 20 without gap or overlap: rows 0 to 9 and 10 to 19. They
    // reach the outer edge and are not inset by the frame.
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxUp), edges(41, 0, 59, 9));
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxDown), edges(41, 10, 59, 19));
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxFrame), box.rect);

    box.buttonSymbols = QAbstractSpinBox::NoButtons;
    // Without buttons their rectangles are null instead of merely thin, and the edit field takes
    // over their columns: its right edge moves from 40 to 58, one frame width from the last
    // column, 59.
    EXPECT_TRUE(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxUp).isNull());
    EXPECT_TRUE(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxDown).isNull());
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField), edges(1, 1, 58, 18));

    // A frameless box keeps its text one pixel off the edge, not at the edge.
    style.setInterfaceScale(3.0);
    // The option still has NoButtons from above, which is why the field ends at 58 and not beside
    // a button. At scale 3 the inset is still one pixel, so it is not multiplied by the scale.
    box.frame = false;
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField), edges(1, 1, 58, 18));
}

TEST(StyleGeometry, ButtonExtentIsOddAndFollowsTheScale)
{
    Nuvra::Test::styleApplication();
    // The extents fit 18 times the scale, plus one where the product is even: 18 becomes 19, 27
    // stays, 36 becomes 37. Scaling 19 itself would give 28.5 and 38 for the last two. An odd
    // width has a middle column on which an arrow can be centred.
    struct Case
    {
        double scale;
        int extent;
    };
    for (const Case c : { Case { 1.0, 19 }, Case { 1.5, 27 }, Case { 2.0, 37 } }) {
        SCOPED_TRACE(c.scale);
        // A fresh style for each case, scaled before the first question, so that no metric of the
        // previous scale can take part.
        NuvraStyle style;
        style.setInterfaceScale(c.scale);
        const QStyleOptionSpinBox box = spinBox(QRect(0, 0, 120, 40));
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxUp).width(), c.extent);
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxDown).width(), c.extent);
        QStyleOptionComboBox combo;
        combo.rect = QRect(0, 0, 120, 40);
        const QRect arrow = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow);
        // The combo box's arrow has the same width as the spin box's buttons but the full height.
        // At scale 1.5 it covers columns 120 - 27 = 93 to 119.
        EXPECT_EQ(arrow, edges(120 - c.extent, 0, 119, 39));
        const int f = style.pixelMetric(QStyle::PM_DefaultFrameWidth);
        // Unlike the spin box's, this edit field keeps a frame width free on the arrow's side too:
        // with the arrow starting at 120 - extent, the field ends at 119 - extent - f.
        EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
            edges(f, f, 119 - c.extent - f, 39 - f));
    }
}

TEST(StyleGeometry, RightToLeftMirrorsBoxesAndBarsButNotSliders)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSpinBox box = spinBox(QRect(0, 0, 60, 20));
    // Mirroring maps column x to 59 - x in a box 60 wide. The up button's 41 to 59 becomes 0 to
    // 18, and the edit field's 1 to 40 becomes 19 to 58. Rows are not touched.
    box.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxUp), edges(0, 0, 18, 9));
    EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField), edges(19, 1, 58, 18));
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 80, 20);
    combo.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow), edges(0, 0, 18, 19));
    QStyleOptionSlider bar = scrollBar(200, 0, 100, 0);
    // Taken before the direction changes, as the left-to-right reference. The expectation below
    // mirrors it with visualRect, so it holds for whatever button length the style has.
    const QRect ltrSub = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubLine);
    bar.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubLine),
        QStyle::visualRect(Qt::RightToLeft, bar.rect, ltrSub));
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 30);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    const QRect ltrHandle = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle);
    // A slider is reversed through the option's upsideDown flag, which QSlider derives from the
    // layout direction. Mirroring the rectangle as well would reverse it twice. The position is 0,
    // so the handle sits at one end, where a mirrored rectangle would differ from the plain one.
    slider.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle), ltrHandle);
}

TEST(StyleGeometry, ScrollBarParts)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    // Lengths along the bar are taken from the style; the thickness in the expected rectangles,
    // rows 0 to 14, comes from the 15 pixels of the scrollBar helper.
    const int ext = style.pixelMetric(QStyle::PM_ScrollBarExtent);
    const int minimum = style.pixelMetric(QStyle::PM_ScrollBarSliderMin);
    // The widget is passed on only where a case depends on it: the style reads the bar's shape
    // from the widget, and without one it lays out the plain bar.
    auto rect = [&](const QStyleOptionSlider& bar, QStyle::SubControl part, const QWidget* widget = nullptr) {
        return style.subControlRect(QStyle::CC_ScrollBar, &bar, part, widget);
    };

    // 200 long: groove 200 - 2 x 15 = 170; page 10 of range 90 gives a slider of 17, below the minimum.
    QStyleOptionSlider bar = scrollBar(200, 0, 90, 0);
    // The two buttons lie at the ends and the groove is exactly what remains between them, so the
    // three rectangles cover the 200 pixels without overlap.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSubLine), edges(0, 0, ext - 1, 14));
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarAddLine), edges(200 - ext, 0, 199, 14));
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarGroove), edges(ext, 0, 199 - ext, 14));
    // At the minimum position the slider starts where the groove starts. Its proportional length
    // would be 170 x 10 / (90 + 10) = 17, so the style's minimum length is what counts.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider), edges(ext, 0, ext + minimum - 1, 14));
    // The pages meet under the middle of the slider.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSubPage), edges(ext, 0, ext + minimum / 2 - 1, 14));
    // Both pages use the same rounded-down half of the slider's length, so they meet without a gap
    // or a shared column for an odd length as well.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarAddPage), edges(ext + minimum / 2, 0, 199 - ext, 14));

    // Without range the slider fills the groove; with a huge range it takes the minimum length.
    bar = scrollBar(200, 5, 5, 5);
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider).width(), 200 - 2 * ext);
    // The sum of range and page does not fit an int here: 2147483647 + 10. Wrapped to a negative
    // number it would spoil the proportion, so the length has to be worked out in a wider type.
    bar = scrollBar(200, 0, INT_MAX, 0);
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider).width(), minimum);
    // The widest range there is: maximum minus minimum is 4294967295. With a page of 1 the sum is
    // 4294967296, which is 0 in 32 unsigned bits and would be a zero divisor; the layout needs 64
    // bits or floating point to arrive at the minimum length.
    bar = scrollBar(200, INT_MIN, INT_MAX, 0);
    bar.pageStep = 1;
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider).width(), minimum);
    // A long page gives a proportional slider: 170 x 100 / (100 + 100) = 85.
    bar = scrollBar(200, 0, 100, 0);
    bar.pageStep = 100;
    // The 85 holds for buttons of 15 pixels, which leave a groove of 170. It is written as a
    // number so that the proportion is checked against a value not taken from the style.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider).width(), 85);

    // A disabled bar has no slider and is split in its middle.
    bar = scrollBar(200, 0, 100, 80);
    // Position 80 of 100 would put an enabled bar's slider well to the right. The split at 99 and
    // 100, the middle of the 200 pixels, shows that the position does not count once the bar is
    // disabled.
    bar.state &= ~QStyle::State_Enabled;
    EXPECT_TRUE(rect(bar, QStyle::SC_ScrollBarSlider).isNull());
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSubPage).right(), 99);
    // The pages are adjacent for the hit test as well: pixel 99 belongs to the first and pixel 100
    // to the second, and no point between them falls through.
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(99, 7)), QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(100, 7)), QStyle::SC_ScrollBarAddPage);

    // "ScrollOver": the add-line button grows by one pixel toward the page, which shrinks by one.
    QWidget over;
    // The shape belongs to the widget and not to the option, so the calls below pass the widget
    // each time.
    Nuvra::Style::setNuvraShape(&over, Nuvra::Style::nuvraShapeScrollOver);
    bar = scrollBar(200, 0, 90, 0);
    // Asked with the widget, so that the expected positions use the extent the style gives a bar
    // of this shape.
    const int overExt = style.pixelMetric(QStyle::PM_ScrollBarExtent, &bar, &over);
    // With an extent of 15 the button covers 184 to 199, 16 pixels instead of 15, and the page
    // ends at 183 instead of 184. The first button keeps its length, so the bar is no longer
    // symmetrical.
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarAddLine, &over), edges(199 - overExt, 0, 199, 14));
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarAddPage, &over).right(), 198 - overExt);
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSubLine, &over), edges(0, 0, overExt - 1, 14));

    // A vertical bar runs down with the same lengths.
    bar = scrollBar(200, 0, 90, 0);
    // The helper only builds horizontal bars, so orientation and rectangle are both replaced.
    // State_Horizontal stays set in the option: the layout goes by the orientation and not by that
    // flag.
    bar.orientation = Qt::Vertical;
    bar.rect = QRect(0, 0, 15, 200);
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarAddLine), edges(0, 200 - ext, 14, 199));
    EXPECT_EQ(rect(bar, QStyle::SC_ScrollBarSlider), edges(0, ext, 14, ext + minimum - 1));
}

TEST(StyleGeometry, ScrollBarSliderIsHitWhereThePagesReachUnderIt)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    // Position 45 of 90 puts the slider in the middle, with a page reaching under each of its
    // halves.
    const QStyleOptionSlider bar = scrollBar(200, 0, 90, 45);
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
    const QRect subPage = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubPage);
    // The test rests on this overlap. If the pages stopped at the slider's edges, the points below
    // would belong to the slider alone and say nothing about which part is preferred.
    ASSERT_TRUE(subPage.intersects(slider));
    // The corners are the outermost pixels still inside the slider, since QRect's bottomRight is
    // inclusive. The first point lies over the sub page and the last over the add page; the slider
    // has to win over both.
    for (const QPoint p : { slider.topLeft(), slider.center(), slider.bottomRight() })
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, p), QStyle::SC_ScrollBarSlider);
}

TEST(StyleGeometry, SliderCentresItsPartsAndKeepsThemOnOneLine)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    const int ctl = style.pixelMetric(QStyle::PM_SliderControlThickness);
    const int thick = style.pixelMetric(QStyle::PM_SliderThickness);
    slider.rect = QRect(0, 0, 200, 1);
    // Asked with a height of 1, so that the answer is the height the style itself needs for the
    // slider. Heights above it are spare rows to be shared out.
    const int contentHeight = style.sizeFromContents(QStyle::CT_Slider, &slider, slider.rect.size()).height();
    // Sets the shared option's rectangle on each call, so whatever follows has to set its own
    // again. The top of 10 shows that the parts are placed relative to the rectangle and not to
    // row 0.
    auto grooveTop = [&](int height) {
        slider.rect = QRect(0, 10, 200, height);
        return style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove).top();
    };
    // The groove is thinner than the handle and is centred within the handle's thickness, which
    // moves its top down by half the difference.
    const int mid = (thick - ctl) / 2;
    // One spare row keeps the top; two or more centre the parts.
    EXPECT_EQ(grooveTop(contentHeight + 1), 10 + mid);
    // Half of the spare rows, rounded down, goes above the parts: 1 gives 0, 2 gives 1 and 9 gives
    // 4, hence the tops 10, 11 and 14 plus mid.
    EXPECT_EQ(grooveTop(contentHeight + 2), 11 + mid);
    EXPECT_EQ(grooveTop(contentHeight + 9), 14 + mid);
    slider.rect = QRect(0, 0, 200, 40);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove);
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle);
    EXPECT_EQ(groove.height(), ctl);
    EXPECT_EQ(handle.height(), thick);
    // The sum of top and bottom is twice the centre, so the centre lines are compared without
    // rounding. It can only be equal if both heights are odd or both are even; a metric that
    // changes just one of them by a pixel breaks this line.
    EXPECT_EQ(groove.top() + groove.bottom(), handle.top() + handle.bottom());
    EXPECT_EQ(handle.width(), style.pixelMetric(QStyle::PM_SliderLength));
    // At the maximum the handle ends at the right edge.
    slider.sliderPosition = 100;
    EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle).right(), 199);
}

TEST(StyleGeometry, GroupBoxTitleAndFrame)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionGroupBox box;
    box.rect = QRect(0, 30, 200, 100);
    box.text = QStringLiteral("Options");
    box.textAlignment = Qt::AlignLeft;
    box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The height of the option's own font metrics, so the expected rows follow the font in use
    // instead of being fixed numbers.
    const int h = box.fontMetrics.height();
    const QRect label = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel);
    EXPECT_EQ(label.left(), 8);
    EXPECT_EQ(label.top(), 30);
    EXPECT_EQ(label.height(), h);
    // The frame starts at an absolute row, whatever the option's top.
    const int va = style.styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, &box);
    // The title's alignment decides where the frame's top line runs: through the middle of the
    // title (h / 2), below it (h), or at the very top (0). For a title 14 high that is row 7, 14
    // or 0.
    const int margin = (va & Qt::AlignVCenter) ? h / 2 : (va & Qt::AlignTop) ? h : 0;
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame), edges(0, margin, 199, 129));
    const int fw = style.pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The contents start below the full title height, whichever of the three alignments the frame
    // uses, and a frame width inside it on every side.
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents),
        edges(fw, h + fw, 199 - fw, 129 - fw));

    // With a check box the indicator comes first and the label follows it.
    box.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect check = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox);
    const QRect checkedLabel = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel);
    // The indicator takes the column where the label stood without it, 8, and pushes the label to
    // the right.
    EXPECT_EQ(check.left(), 8);
    EXPECT_EQ(check.width(), style.pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_GT(checkedLabel.left(), check.left());
}

// Every part of every control, laid out at every scale, hit-tests back to itself at its centre.
TEST(StyleGeometry, EveryPartHitTestsBackToItself)
{
    Nuvra::Test::styleApplication();
    // The part is laid out, and hit is what the hit test has to return at its centre. They are
    // separate fields because they differ in one row, the spin box's edit field.
    struct Part
    {
        const char* name;
        QStyle::ComplexControl control;
        QStyle::SubControl part;
        QStyle::SubControl hit;
    };
    // The spin box's edit field lies inside its frame, which QCommonStyle finds first.
    const Part parts[] = {
        { "spin up", QStyle::CC_SpinBox, QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxUp },
        { "spin down", QStyle::CC_SpinBox, QStyle::SC_SpinBoxDown, QStyle::SC_SpinBoxDown },
        { "spin edit", QStyle::CC_SpinBox, QStyle::SC_SpinBoxEditField, QStyle::SC_SpinBoxFrame },
        { "combo arrow", QStyle::CC_ComboBox, QStyle::SC_ComboBoxArrow, QStyle::SC_ComboBoxArrow },
        { "combo edit", QStyle::CC_ComboBox, QStyle::SC_ComboBoxEditField, QStyle::SC_ComboBoxEditField },
        { "sub line", QStyle::CC_ScrollBar, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarSubLine },
        { "add line", QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddLine },
        { "sub page", QStyle::CC_ScrollBar, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarSubPage },
        { "add page", QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarAddPage },
        { "scroll slider", QStyle::CC_ScrollBar, QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarSlider },
        { "slider handle", QStyle::CC_Slider, QStyle::SC_SliderHandle, QStyle::SC_SliderHandle },
        { "slider groove", QStyle::CC_Slider, QStyle::SC_SliderGroove, QStyle::SC_SliderGroove },
    };
    // The origin 3, 4 is there to catch a part that is placed from 0, 0 instead of from the
    // option's rectangle.
    QStyleOptionSpinBox spin = spinBox(QRect(3, 4, 140, 40));
    QStyleOptionComboBox combo;
    combo.rect = QRect(3, 4, 160, 40);
    combo.subControls = QStyle::SC_All;
    // Position 120 of 200 leaves room on both sides of the slider. The pages reach under it, so
    // near either end the centre of the shorter page would lie below the slider and the hit test
    // would return the slider.
    QStyleOptionSlider bar = scrollBar(300, 0, 200, 120);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 300, 50);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    // Kept away from 50, where the handle would cover the centre of the groove and the groove's
    // row could no longer be told from the handle's.
    slider.sliderPosition = 30;
    slider.subControls = QStyle::SC_All;
    for (double scale : { 1.0, 1.5, 2.0 }) {
        NuvraStyle style;
        style.setInterfaceScale(scale);
        // The bar's thickness follows the scale while its length stays 300. The option is shared
        // by all passes, so the height has to be set again for each style.
        bar.rect.setHeight(style.pixelMetric(QStyle::PM_ScrollBarExtent));
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            spin.direction = combo.direction = bar.direction = slider.direction = direction;
            for (const Part& p : parts) {
                // LeftToRight is 0, so the suffix appears for right-to-left passes only.
                SCOPED_TRACE(testing::Message() << p.name << " at " << scale << (direction ? " rtl" : ""));
                // The same option has to serve both calls below, since the hit test lays the
                // control out again from it.
                const QStyleOptionComplex* option = &slider;
                if (p.control == QStyle::CC_SpinBox)
                    option = &spin;
                else if (p.control == QStyle::CC_ComboBox)
                    option = &combo;
                else if (p.control == QStyle::CC_ScrollBar)
                    option = &bar;
                const QRect r = style.subControlRect(p.control, option, p.part);
                // An invalid rectangle has no meaningful centre, so the test stops here instead of
                // reporting a hit on a random point.
                ASSERT_TRUE(r.isValid());
                EXPECT_EQ(style.hitTestComplexControl(p.control, option, r.center()), p.hit);
            }
        }
    }
}

} // namespace test_stylegeometry
