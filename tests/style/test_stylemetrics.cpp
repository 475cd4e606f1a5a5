/*
 * Asks a NuvraStyle directly for pixel metrics, content sizes, spacings, hints and sub-rectangles,
 * and compares the answers with fixed numbers at scales from 1 to 2. The tests build their own
 * style object, which is never installed in the application, and hand it option structs filled in
 * on the spot, so no window is shown and nothing is painted. Each test first calls
 * styleApplication(), because Qt allows no QWidget before a QApplication exists. Options are often
 * reused within a test, so a later check depends on the fields set before it.
 */
#include "style/nuvrastyle.h"
#include "style/styleicons.h"

#include "styleapplication.h"

#include <QtGui/QRegion>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace test_stylemetrics {

using Nuvra::Style::NuvraStyle;

// One row of the metric table. The shape makes two choices: whether pixelMetric gets a widget at
// all, and, if the string has at least one character, which shape that widget is given first.
struct MetricCase
{
    const char* name;
    QStyle::PixelMetric metric;
    const char* shape; // nullptr: no widget
    double scale;
    int expected;
};

TEST(StyleMetrics, PixelMetricsFollowTheScale)
{
    Nuvra::Test::styleApplication();
    // The scroll bar and slider minimum rows fit one rule: an even base times the scale, raised by
    // one if the product is even. For the plain scroll bar the base is 14: scale 1 gives 14, so
    // 15; 1.5 gives 21, already odd; 2 gives 28, so 29. Scaling 15 itself would give 22 at 1.5.
    // Other rows do not follow the scale: the window margin is 11 at 2.0 here and 11 at 1.5 in the
    // next test.
    const MetricCase cases[] = {
        { "scroll bar 1", QStyle::PM_ScrollBarExtent, "", 1.0, 15 },
        { "mini scroll bar 1", QStyle::PM_ScrollBarExtent, "ScrollMini", 1.0, 7 },
        { "midi scroll bar 1", QStyle::PM_ScrollBarExtent, "ScrollMidi", 1.0, 11 },
        { "slider min 1", QStyle::PM_ScrollBarSliderMin, nullptr, 1.0, 19 },
        { "scroll bar 1.5", QStyle::PM_ScrollBarExtent, "", 1.5, 21 },
        { "mini scroll bar 1.5", QStyle::PM_ScrollBarExtent, "ScrollMini", 1.5, 9 },
        { "midi scroll bar 1.5", QStyle::PM_ScrollBarExtent, "ScrollMidi", 1.5, 15 },
        { "slider min 1.5", QStyle::PM_ScrollBarSliderMin, nullptr, 1.5, 27 },
        { "scroll bar 2", QStyle::PM_ScrollBarExtent, nullptr, 2.0, 29 },
        { "mini scroll bar 2", QStyle::PM_ScrollBarExtent, "ScrollMini", 2.0, 13 },
        { "midi scroll bar 2", QStyle::PM_ScrollBarExtent, "ScrollMidi", 2.0, 21 },
        { "slider min 2", QStyle::PM_ScrollBarSliderMin, nullptr, 2.0, 37 },
        { "slider control 1.5", QStyle::PM_SliderControlThickness, nullptr, 1.5, 9 },
        { "slider thickness 1.5", QStyle::PM_SliderThickness, nullptr, 1.5, 11 },
        { "slider control 2", QStyle::PM_SliderControlThickness, nullptr, 2.0, 12 },
        { "slider thickness 2", QStyle::PM_SliderThickness, nullptr, 2.0, 16 },
        { "slider length 1.5", QStyle::PM_SliderLength, nullptr, 1.5, 39 },
        { "frame of a plain widget", QStyle::PM_DefaultFrameWidth, "", 1.5, 3 },
        { "tool bar frame", QStyle::PM_ToolBarFrameWidth, "", 2.0, 2 },
        { "top bar frame", QStyle::PM_ToolBarFrameWidth, "TopBar", 2.0, 0 },
        { "small icon without widget", QStyle::PM_SmallIconSize, nullptr, 1.0, 16 },
        { "small icon", QStyle::PM_SmallIconSize, "", 2.0, 32 },
        { "small icon of a tool", QStyle::PM_SmallIconSize, "ToolType", 1.5, 43 },
        { "small icon of an icon menu", QStyle::PM_SmallIconSize, "IconMenu", 1.0, 21 },
        { "window layout margin", QStyle::PM_LayoutLeftMargin, "", 2.0, 11 },
        { "unscaled drag distance", QStyle::PM_MaximumDragDistance, nullptr, 2.0, -1 },
        { "spacing left to the layout", QStyle::PM_LayoutHorizontalSpacing, nullptr, 2.0, -1 },
        { "floating dock title", QStyle::PixelMetric(QStyle::PM_CustomBase + 1), nullptr, 1.5, 30 },
        { "title bar", QStyle::PM_TitleBarHeight, nullptr, 1.5, 45 },
        { "tab overlap without tab", QStyle::PM_TabBarTabOverlap, nullptr, 2.0, 6 },
        { "tick offset without slider", QStyle::PM_SliderTickmarkOffset, nullptr, 2.0, 0 },
    };
    for (const MetricCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Style and widget are made anew for each row, so neither a scale nor a shape can carry
        // over into the next one.
        NuvraStyle style;
        style.setInterfaceScale(c.scale);
        QWidget widget;
        if (c.shape && *c.shape)
            Nuvra::Style::setNuvraShape(&widget, c.shape);
        EXPECT_EQ(style.pixelMetric(c.metric, nullptr, c.shape ? &widget : nullptr), c.expected);
    }
}

TEST(StyleMetrics, OptionDependentMetrics)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    style.setInterfaceScale(1.5);
    QStyleOptionTab tab;
    tab.text = QStringLiteral("Layers");
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), 36);
    // From here the option is triangular, and it stays so for the remaining tab checks. The last
    // one, 9 instead of 36, therefore comes from a tab that is both triangular and without text.
    tab.shape = QTabBar::TriangularNorth;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), 10);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), 1);
    tab.text.clear();
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), 9);

    QStyleOptionSlider slider;
    slider.orientation = Qt::Vertical;
    slider.rect = QRect(0, 0, 20, 200);
    // The space left for travel is the length along the orientation minus the slider length. The
    // slider is vertical, so the height of 200 counts and not the width of 20, and 39 is the
    // slider length the table above expects at 1.5.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 200 - 39);
    slider.tickPosition = QSlider::TicksBelow;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider), 18);

    QWidget window;
    QWidget child(&window);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, &window), 11);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, &child), 9);
    // The widget passed with this option is the child, which got 9 just before. Getting 11 shows
    // that State_Window in the option is enough to select the window margin, even for a widget
    // that has a parent.
    QStyleOption windowOption;
    windowOption.state = QStyle::State_Window;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutTopMargin, &windowOption, &child), 11);
    QMenu menu;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &menu), 1);
}

// One row of the button table. Only the width of the contents varies; the contents height is 10
// throughout, so the expected heights of 19 and 37 come from the style and the scale.
struct ButtonCase
{
    const char* name;
    const char* text;
    const char* shape;
    int contentsWidth;
    double scale;
    QSize expected;
};

TEST(StyleMetrics, PushButtonSizes)
{
    Nuvra::Test::styleApplication();
    // A full button adds 30 to the contents at scale 1 (100 gives 130) and 60 at scale 2 (100
    // gives 160), while a left or right half adds only 21. The row without text shows the lower
    // limit: 10 + 30 would be 40, but 50 is expected.
    const ButtonCase cases[] = {
        { "narrow text", "OK", "", 20, 1.0, { 50, 19 } },
        { "wide text", "Apply", "", 100, 1.0, { 130, 19 } },
        { "left half", "Apply", "PushLeft", 100, 1.0, { 121, 19 } },
        { "right half", "Apply", "PushRight", 100, 1.0, { 121, 19 } },
        { "no text", "", "", 10, 1.0, { 50, 19 } },
        { "wide text at 2", "Apply", "", 100, 2.0, { 160, 37 } },
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        NuvraStyle style;
        style.setInterfaceScale(c.scale);
        QPushButton button(QString::fromUtf8(c.text));
        if (*c.shape)
            Nuvra::Style::setNuvraShape(&button, c.shape);
        QStyleOptionButton option;
        EXPECT_EQ(
            style.sizeFromContents(QStyle::CT_PushButton, &option, QSize(c.contentsWidth, 10), &button), c.expected);
    }
}

TEST(StyleMetrics, ContentSizes)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionComboBox combo;
    // The contents are 60 high, yet 19 is expected: the height of a combo box is fixed by the
    // style and does not grow with what is put into it.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(40, 60)).height(), 19);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, nullptr, QSize(10, 10)), QSize(3, 3));
    QStyleOptionSlider bar;
    bar.orientation = Qt::Horizontal;
    // The length of 49 equals two extents of 15 plus the slider minimum of 19 from the metric
    // table. The requested size of 1 by 1 has no influence, and turning the orientation swaps the
    // two numbers.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(1, 1)), QSize(49, 15));
    bar.orientation = Qt::Vertical;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(1, 1)), QSize(15, 49));

    QStyleOptionMenuItem separator;
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(0, 0)).height(), 2);
    // A separator with text needs room for a line of it, so its height changes from the fixed 2 to
    // the line spacing of the option's own font metrics. That value depends on the font and is
    // therefore not written as a number.
    separator.text = QStringLiteral("Recent");
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(0, 0)).height(),
        separator.fontMetrics.lineSpacing());

    QStyleOptionProgressBar progress;
    progress.state |= QStyle::State_Horizontal;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ProgressBar, &progress, QSize(100, 5)).height(), 19);

    // The style measured above is rescaled in place. A height remembered from the earlier calls
    // would show up here as 19 instead of 37.
    style.setInterfaceScale(2.0);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(40, 10)).height(), 37);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_SpinBox, &combo, QSize(40, 10)).height(), 37);
}

TEST(StyleMetrics, SpacingBetweenControls)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    using P = QSizePolicy;
    struct Case
    {
        P::ControlType first, second;
        int horizontal, vertical;
    };
    // The order within a pair is the order of the controls in the layout, and both directions are
    // checked for each pair. They can differ a lot: two radio buttons are 8 apart side by side but
    // only 1 apart when stacked.
    const Case cases[] = {
        { P::RadioButton, P::RadioButton, 8, 1 },
        { P::CheckBox, P::CheckBox, 8, 2 },
        { P::CheckBox, P::RadioButton, 8, 2 },
        { P::Label, P::LineEdit, 5, 5 },
        { P::PushButton, P::Label, 10, 9 },
        { P::PushButton, P::ButtonBox, 11, 11 },
        { P::Slider, P::Frame, 11, 11 },
        { P::Label, P::Frame, 11, 11 },
        { P::Label, P::CheckBox, 5, 5 },
        { P::ToolButton, P::RadioButton, 8, 6 },
        { P::ToolButton, P::LineEdit, 7, 7 },
        { P::ToolButton, P::ToolButton, 6, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " then " << int(c.second));
        EXPECT_EQ(style.layoutSpacing(c.first, c.second, Qt::Horizontal), c.horizontal);
        EXPECT_EQ(style.layoutSpacing(c.first, c.second, Qt::Vertical), c.vertical);
    }
}

TEST(StyleMetrics, StyleHints)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionComboBox combo;
    combo.editable = false;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    // Without an option the style cannot know whether the combo box is editable, and the answer is
    // the one for an editable box.
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolButton_PopupDelay), 400);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonLayout), 2);
    EXPECT_EQ(style.styleHint(QStyle::SH_FormLayoutFormAlignment), 33);
    EXPECT_EQ(style.styleHint(QStyle::SH_MessageBox_TextInteractionFlags), 5);
}

TEST(StyleMetrics, WindowFrameMaskCutsTheCorners)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    // Counts the pixels of the rectangle that the region leaves out. QRect's bottom() and right()
    // are the last row and column inside the rectangle, hence the <= in both loops. Testing single
    // points makes the count independent of how the region is split into rectangles.
    const auto missing = [](const QRegion& region, const QRect& rect) {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += region.contains(QPoint(x, y)) ? 0 : 1;
        return count;
    };
    QStyleOptionTitleBar title;
    // The origin is not (0, 0), so a mask built without regard to the position of the title bar
    // would give a wrong count.
    title.rect = QRect(5, 7, 100, 20);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_EQ(missing(mask.region, title.rect), 8);
    EXPECT_FALSE(mask.region.contains(QPoint(6, 7)));
    EXPECT_TRUE(mask.region.contains(QPoint(6, 8)));
    title.titleBarState = Qt::WindowMinimized;
    // The same mask object is passed again. Its region has to be replaced, since adding to the old
    // one could leave at most the earlier 8 pixels out, never 12.
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_EQ(missing(mask.region, title.rect), 12);
}

TEST(StyleMetrics, SubElementRectangles)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    style.setInterfaceScale(2.0);
    QStyleOptionProgressBar progress;
    progress.rect = QRect(3, 4, 120, 19);
    EXPECT_EQ(style.subElementRect(QStyle::SE_ProgressBarContents, &progress), progress.rect);

    QStyleOption handle;
    handle.rect = QRect(0, 0, 40, 300);
    // A QRect made from two points includes both. The handle keeps 2 pixels from the edges (39 - 2
    // = 37) and is 18 thick; with State_Horizontal the thin side moves from the height to the
    // width.
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &handle), QRect(QPoint(2, 2), QPoint(37, 19)));
    handle.state |= QStyle::State_Horizontal;
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &handle), QRect(QPoint(2, 2), QPoint(19, 297)));

    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 100, 50);
    box.subControls = QStyle::SC_GroupBoxLabel;
    EXPECT_EQ(style.subElementRect(QStyle::SE_GroupBoxLayoutItem, &box), QRect(0, 2, 100, 48));
    // A progress bar option is passed where a group box option is needed. The mismatch has to end
    // in an invalid rectangle and not in a read of fields the option does not have.
    EXPECT_FALSE(style.subElementRect(QStyle::SE_GroupBoxLayoutItem, &progress).isValid());
}

TEST(StyleMetrics, TabButtonsAndTextLeaveRoomForEachOther)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 120, 24);
    tab.text = QStringLiteral("Layers");
    tab.state = QStyle::State_Enabled;
    tab.rightButtonSize = QSize(16, 16);
    const QRect right = style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab);
    // Counted from the right edge: 1 pixel, a margin of 4, then the 16-pixel button, so it starts
    // at 99. Vertically it is centred: (24 - 16) / 2 = 4.
    EXPECT_EQ(right, QRect(120 - 1 - 4 - 16, 4, 16, 16));
    const QRect text = style.subElementRect(QStyle::SE_TabBarTabText, &tab);
    EXPECT_FALSE(text.intersects(right));
    EXPECT_EQ(text.left(), 12); // half the 24-pixel horizontal space

    tab.shape = QTabBar::RoundedWest;
    tab.rect = QRect(0, 0, 24, 120);
    const QRect west = style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab);
    // On a west tab the length runs downwards, so the margin of 4 is taken from the bottom (120 -
    // 4 - 16 = 100) and the centring is done across the width of 24.
    EXPECT_EQ(west, QRect(4, 120 - 4 - 16, 16, 16));
    EXPECT_FALSE(style.subElementRect(QStyle::SE_TabBarTabText, nullptr).isValid());
}

} // namespace test_stylemetrics
