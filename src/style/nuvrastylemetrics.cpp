// The program style's measures: pixel metrics, style hints, content sizes, sub-element
// rectangles, the tab layout and the spacing between controls. Lengths are whole pixels at
// interface scale 1 multiplied by the style's scale; everything not listed goes to QCommonStyle.

#include "style/nuvrastyle.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include <QtGui/QRegion>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>

#include <cmath>
#include <limits>

namespace Nuvra::Style {

namespace {

// Metric asked by the floating dock panels for their title strip.
constexpr QStyle::PixelMetric PM_FloatingDockTitle = QStyle::PixelMetric(QStyle::PM_CustomBase + 1);
// Skin images whose sizes are metrics.
constexpr const char* CheckBoxImage = "skin/checkbox-normal.svg";
constexpr const char* RadioButtonImage = "skin/radiobutton-normal.svg";
constexpr const char* SizeGripImage = "skin/statusbar-resizeico.png";
// The size-grip image carries this many rows of shadow below the grip itself.
constexpr int SizeGripImageShadow = 5;
// The smallest title-bar height in pixels at scale 1.
constexpr int MinTitleBarHeight = 30;
// Layout margins in pixels, not scaled.
constexpr int WindowLayoutMargin = 11;
constexpr int ChildLayoutMargin = 9;

// Converting a double outside int's range is undefined in C++, so NaN becomes 0 and larger
// magnitudes stop at int's limits before the cast. The cast drops the fraction: 25.5 gives 25, not
// 26.
int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// Sets the lowest bit, so an even length grows by one pixel and an odd one is kept: 18 becomes 19,
// 27 stays 27. An odd extent has a true middle pixel.
int makeOdd(int value)
{
    return value | 1;
}

// A null widget and a widget without the property both give an empty string, so callers can
// compare the result without checking the widget first.
QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property(nuvraShapeProperty).toString() : QString();
}

// Relies on QTabBar::Shape listing the four rounded shapes first and the four triangular ones
// after them, North to East in each group. A value in neither range is the third case in the tab
// metrics below.
bool isTriangular(int shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}
bool isRounded(int shape)
{
    return shape >= QTabBar::RoundedNorth && shape <= QTabBar::RoundedEast;
}
bool isVerticalTab(int shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
        || shape == QTabBar::TriangularEast;
}
bool isSouthTab(int shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}
bool isWestTab(int shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
}

// The two tool shapes count as one for the small icon size, for image-sized tool buttons and for
// the icon column of menu items.
bool isToolShape(const QString& shape)
{
    return shape == QLatin1String(nuvraShapeTool) || shape == QLatin1String(nuvraShapeToolBtn);
}

// The answer for an option of the wrong kind: a rectangle of zero size. In a right-to-left option
// its position is mirrored within option->rect, so test the size, not the coordinates.
QRect emptyRect(const QStyleOption* option)
{
    return option ? QStyle::visualRect(option->direction, option->rect, QRect()) : QRect();
}

} // namespace

// The product is truncated, not rounded: 3 at scale 1.5 is 4.5 and gives 4. Scaling a sum can
// therefore differ from adding scaled parts.
int NuvraStyle::scaled(double value) const
{
    return saturate(value * m_scale);
}

// Either pointer may be null, so each case that reads one checks it or uses a cast that accepts
// null. A case that leaves the switch with break hands the question to QCommonStyle. Not every
// result is scaled: dock frame width, tab base overlap, layout margins and indicator images are
// returned as they stand.
int NuvraStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // The whole part of the scale, 1 at 1.5 and 2 at 2.0, used for the slider's border.
    const int s = int(m_scale);
    // This value has no enumerator of its own in QStyle, so it is compared here, ahead of the
    // switch over the named metrics.
    if (metric == PM_FloatingDockTitle)
        return scaled(20);
    switch (metric) {
    case PM_ButtonMargin:
        return scaled(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_MenuButtonIndicator:
        return scaled(12);
    case PM_DefaultFrameWidth:
        // Menus get a frame of 1, everything else 2. A null widget fails the cast and so counts as
        // not a menu. At scale 1.5 the results are 1 and 3.
        return scaled(qobject_cast<const QMenu*>(widget) ? 1 : 2);
    case PM_SpinBoxFrameWidth:
    case PM_SplitterWidth:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
        return scaled(1);
    case PM_MaximumDragDistance:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        // For the two layout spacings -1 makes Qt's layouts ask layoutSpacing() for each pair of
        // neighbours; a fixed number here would bypass that table. For the drag distance -1 means
        // that a dragged slider does not jump back however far the mouse strays.
        return -1;
    case PM_ScrollBarExtent: {
        const QString shape = shapeOf(widget);
        const int extent = shape == QLatin1String(nuvraShapeScrollMini) ? 6
            : shape == QLatin1String(nuvraShapeScrollMidi)              ? 10
                                                                        : 14;
        // Forced odd after scaling: the three extents are 7, 11 and 15 at scale 1, while 14 at
        // scale 1.5 is already 21 and stays so.
        return makeOdd(scaled(extent));
    }
    case PM_ScrollBarSliderMin:
        return makeOdd(scaled(18));
    case PM_SliderThickness:
        // The control's thickness plus a border on both sides: 6 + 2 = 8 at scale 1. The border
        // follows the whole scale only, so at 1.5 the sum is 9 + 2 = 11.
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * s;
    case PM_SliderControlThickness:
        return scaled(6);
    case PM_SliderLength:
        return scaled(26);
    case PM_SliderTickmarkOffset: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Non-zero when ticks are on at least one side. Qt gives TicksLeft and TicksRight the same
        // values as TicksAbove and TicksBelow, so vertical sliders are covered too. The slider
        // size adds this offset once for each side with ticks.
        return slider && (slider->tickPosition & (QSlider::TicksAbove | QSlider::TicksBelow)) ? scaled(12) : 0;
    }
    case PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        // The distance the handle can travel is the length along the slider's orientation minus
        // the handle: a horizontal slider 200 wide leaves 174 at scale 1.
        const int length = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        return length - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_DockWidgetSeparatorExtent:
        return scaled(6);
    case PM_DockWidgetHandleExtent:
        return scaled(20);
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            return scaled(3);
        return scaled(isRounded(tab->shape) ? 2 : isTriangular(tab->shape) ? 1 : 3);
    }
    case PM_TabBarTabHSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // A tab without text needs less room, 6 instead of 24. With no tab option the condition is
        // false, so the answer is 24. Half of this is the least side padding tabLayout() gives a
        // tab that is not triangular.
        return scaled(tab && tab->text.isEmpty() ? 6 : 24);
    }
    case PM_TabBarTabVSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            return scaled(2);
        // tabLayout() halves this with integer division, so at scale 1 rounded tabs get 3 pixels
        // above and below, and triangular ones also 3, from 7 / 2.
        return scaled(isRounded(tab->shape) ? 6 : isTriangular(tab->shape) ? 7 : 2);
    }
    case PM_TabBarBaseOverlap:
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_ToolBarSeparatorExtent:
        return scaled(2);
    case PM_TitleBarHeight: {
        int lineSpacing = 0;
        if (widget)
            lineSpacing = widget->fontMetrics().lineSpacing();
        else if (option)
            lineSpacing = option->fontMetrics.lineSpacing();
        // The larger value is chosen before scaling, so a line spacing of 36 at scale 1.5 gives
        // 54. The widget's font wins over the option's, and with neither the result is the scaled
        // minimum. drawWindowFrame() starts its side lines at this height.
        return scaled(qMax(MinTitleBarHeight, lineSpacing));
    }
    case PM_MenuBarItemSpacing:
        return scaled(3);
    case PM_MenuBarVMargin:
        return scaled(2);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        const bool radio = metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight;
        QPixmap image;
        // Indicator sizes come from the skin image itself, so replacing the image changes the
        // layout as well. An image that cannot be loaded gives 0.
        if (!getPixmap(radio ? RadioButtonImage : CheckBoxImage, image))
            return 0;
        const bool width = metric == PM_IndicatorWidth || metric == PM_ExclusiveIndicatorWidth;
        return width ? image.width() : image.height();
    }
    case PM_MdiSubWindowFrameWidth:
        return scaled(4);
    case PM_HeaderMargin:
        return scaled(3);
    case PM_ToolBarFrameWidth:
        // A top bar has no frame at all; other tool bars get one scaled pixel.
        return shapeOf(widget) == QLatin1String(nuvraShapeTopBar) ? 0 : scaled(1);
    case PM_ToolBarHandleExtent:
        return scaled(9);
    case PM_ToolBarExtensionExtent:
        return scaled(11);
    case PM_ToolBarIconSize:
        return scaled(29);
    case PM_SmallIconSize: {
        // Without a widget there is no shape to read, so the common style decides. tabLayout()
        // asks this way when a tab has no valid icon size.
        if (!widget)
            break;
        const QString shape = shapeOf(widget);
        if (shape == QLatin1String("IconMenu"))
            return scaled(21);
        return scaled(isToolShape(shape) ? 29 : 16);
    }
    case PM_TabBarIconSize:
        return scaled(12);
    case PM_SizeGripSize: {
        QPixmap image;
        const int height = getPixmap(SizeGripImage, image) ? image.height() : 0;
        if (height - SizeGripImageShadow == -1)
            break;
        return scaled(height - SizeGripImageShadow);
    }
    case PM_MessageBoxIconSize:
        return scaled(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: {
        // When there is an option, its window state alone decides, even if the widget says
        // otherwise; the widget is looked at only without one. With neither, the smaller child
        // margin applies.
        const bool window = option ? bool(option->state & State_Window) : widget && widget->isWindow();
        return window ? WindowLayoutMargin : ChildLayoutMargin;
    }
    default:
        break;
    }
    return QCommonStyle::pixelMetric(metric, option, widget);
}

// Most hints here are constants. SH_ComboBox_Popup depends on the option, and SH_WindowFrame_Mask
// is the one case that also writes through returnData.
int NuvraStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
        // These two hints are sets of mouse buttons, not a yes or no, so they must not be merged
        // with the block returning 1.
        return Qt::LeftButton;
    case SH_FormLayoutFieldGrowthPolicy:
        return QFormLayout::ExpandingFieldsGrow;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_FormLayoutWrapPolicy:
        return QFormLayout::DontWrapRows;
    case SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // A combo box that cannot be edited opens its list as a menu-like popup; an editable one,
        // or an option of another kind, gets the ordinary drop-down list.
        return combo && !combo->editable ? 1 : 0;
    }
    case SH_ToolButton_PopupDelay:
        // Milliseconds a tool button is held down before its delayed menu opens.
        return 400;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::KdeLayout;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_WindowFrame_Mask: {
        // The region is filled in only when the caller passed both a mask return object and an
        // option, but the answer is 1 either way. A caller that needs the region must pass both.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (mask && option) {
            const QRect r = option->rect;
            QRegion region(r);
            // Three pixels off each top corner: the two outermost of the top row, one of the second.
            region -= QRegion(r.left(), r.top(), 2, 1);
            region -= QRegion(r.left(), r.top() + 1, 1, 1);
            // QRect::right() is the last column inside the rectangle, so a strip two pixels wide
            // starts at right() - 1: columns 98 and 99 for a width of 100 starting at 0. The
            // bottom rows follow the same rule.
            region -= QRegion(r.right() - 1, r.top(), 2, 1);
            region -= QRegion(r.right(), r.top() + 1, 1, 1);
            const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            // A minimized window is only its title bar, so its bottom corners are cut like the top
            // ones. Otherwise one pixel goes from each bottom corner, the same two pixels
            // drawWindowFrame() leaves out of its outer lines.
            if (titleBar && (titleBar->titleBarState & Qt::WindowMinimized)) {
                region -= QRegion(r.left(), r.bottom(), 2, 1);
                region -= QRegion(r.left(), r.bottom() - 1, 1, 1);
                region -= QRegion(r.right() - 1, r.bottom(), 2, 1);
                region -= QRegion(r.right(), r.bottom() - 1, 1, 1);
            } else {
                region -= QRegion(r.left(), r.bottom(), 1, 1);
                region -= QRegion(r.right(), r.bottom(), 1, 1);
            }
            mask->region = region;
        }
        return 1;
    }
    default:
        break;
    }
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

// The rules are tried from top to bottom and the first match wins, so their order is part of the
// table. Some depend on which control comes first: a label followed by a line edit gets 5, a line
// edit followed by a label 7. The results are unscaled pixels.
int NuvraStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
    Qt::Orientation orientation, const QStyleOption*, const QWidget*) const
{
    using P = QSizePolicy;
    const bool horizontal = orientation == Qt::Horizontal;
    const auto either = [&](P::ControlTypes types) { return (types & control1) || (types & control2); };
    // Must come before the push button rule: a push button followed by a button box gets 11,
    // whereas a button box in first place falls to the next rule and gets 10 or 9.
    if (control2 == P::ButtonBox)
        return 11;
    if (either(P::ButtonBox | P::PushButton))
        return horizontal ? 10 : 9;
    // Two radio buttons stand closer when stacked, 1 instead of 2, so this pair has to be tested
    // before the mixed rule that also matches it.
    if (control1 == P::RadioButton && control2 == P::RadioButton)
        return horizontal ? 8 : 1;
    if ((control1 == P::CheckBox || control1 == P::RadioButton)
        && (control2 == P::CheckBox || control2 == P::RadioButton))
        return horizontal ? 8 : 2;
    if (control1 == P::Label
        && (P::ControlTypes(P::DefaultType | P::CheckBox | P::ComboBox | P::Label | P::LineEdit | P::RadioButton
                | P::Slider | P::SpinBox | P::ToolButton)
            & control2))
        return 5;
    // First controls that are labels, check boxes or radio buttons have already returned above.
    // What remains is, for example, a line edit beside a check box: 8 in a row, but 7 when
    // stacked, by the last rule but one.
    if (horizontal && (control2 == P::CheckBox || control2 == P::RadioButton))
        return 8;
    // Ahead of the line edit rule, so a line edit next to a group box gets 11 rather than 7.
    if (either(P::Frame | P::GroupBox | P::TabWidget))
        return 11;
    if (either(P::ComboBox | P::Line | P::LineEdit | P::Slider | P::SpinBox))
        return 7;
    return 6;
}

// Push buttons, combo boxes and spin boxes ignore the height of their contents and share
// makeOdd(scaled(18)), 19 at scale 1 and 27 at 1.5, so they line up in a row. Change that height
// in all of these places together. An option of the wrong kind mostly ends in QCommonStyle.
QSize NuvraStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton:
        return pushButtonSize(contentsSize, widget);
    case CT_ToolButton:
        return toolButtonSize(option, contentsSize, widget);
    case CT_ComboBox: {
        const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        return { base.width(), makeOdd(scaled(18)) };
    }
    case CT_SpinBox: {
        // The buttons as wide as they are drawn: the common style counts 16 pixels at every
        // scale, which cut the last digit off at 1.5 and above.
        const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        // Without a spin box option the frame and buttons are unknown, so the common style's width
        // is taken and only the height is set here.
        if (!box)
            return { QCommonStyle::sizeFromContents(type, option, contentsSize, widget).width(), makeOdd(scaled(18)) };
        const int fw = box->frame ? pixelMetric(PM_SpinBoxFrameWidth, box, widget) : 0;
        const int buttons = box->buttonSymbols != QAbstractSpinBox::NoButtons ? buttonExtent() : 0;
        // Contents 60 wide with a frame at scale 1 give 62 plus buttonExtent(); a box without
        // buttons or frame adds nothing for them.
        return { contentsSize.width() + 2 * fw + buttons, makeOdd(scaled(18)) };
    }
    case CT_Splitter: {
        // The metric is a single scaled pixel, so below scale 3 the lower bound of 3 pixels
        // decides. Both sides are equal, which makes the size valid for either orientation.
        const int side = qMax(3, pixelMetric(PM_SplitterWidth, option, widget));
        return { side, side };
    }
    case CT_ProgressBar: {
        const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        if (!qstyleoption_cast<const QStyleOptionProgressBar*>(option))
            return base;
        // The extra pixel is added after scaling and the result is not forced odd: 19 at scale 1,
        // 28 at 1.5. It is the height of a horizontal bar and the width of a vertical one.
        const int thickness = saturate(18 * m_scale + 1);
        return option->state & State_Horizontal ? QSize(base.width(), thickness) : QSize(thickness, base.height());
    }
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            return menuItemSize(item, contentsSize, widget);
        break;
    case CT_MenuBarItem: {
        const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        // An item to which the common style gives no width or height stays that way; padding it
        // would open a gap in the menu bar.
        if (base.width() > 0 && base.height() > 0)
            return { base.width() + scaled(12), base.height() + scaled(6) };
        return base;
    }
    case CT_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QSize base = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            int thickness = pixelMetric(PM_SliderThickness, option, widget);
            const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            // Each side with ticks adds the offset separately: at scale 1 the thickness is 8
            // without ticks, 20 with one side and 32 with both.
            if (slider->tickPosition & QSlider::TicksAbove)
                thickness += offset;
            if (slider->tickPosition & QSlider::TicksBelow)
                thickness += offset;
            return slider->orientation == Qt::Horizontal ? QSize(base.width(), thickness)
                                                         : QSize(thickness, base.height());
        }
        break;
    case CT_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
            // The least length holds the shortest slider and one square of the bar's extent at
            // each end: 19 + 2 * 15 = 49 at scale 1.
            const int length = pixelMetric(PM_ScrollBarSliderMin, option, widget) + 2 * extent;
            return bar->orientation == Qt::Horizontal ? QSize(length, extent) : QSize(extent, length);
        }
        break;
    case CT_SizeGrip: {
        QPixmap image;
        getPixmap(SizeGripImage, image);
        return { image.width(), image.height() - SizeGripImageShadow };
    }
    case CT_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            // Header sections never make room for an icon.
            QStyleOptionHeader plain = *header;
            // The caller's option is const, so the icon is cleared in a local copy that lives for
            // the duration of the call below.
            plain.icon = QIcon();
            return QCommonStyle::sizeFromContents(type, &plain, contentsSize, widget);
        }
        break;
    default:
        break;
    }
    return QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
}

// Contents 40 wide with text come to 40 + 10 + 10 + 10 = 70 at scale 1, or 61 for either half of a
// joined pair. The first ten is added only for a QPushButton with text, so a button showing just
// an icon does without it. The result is at least scaled(50) wide.
QSize NuvraStyle::pushButtonSize(const QSize& contentsSize, const QWidget* widget) const
{
    int width = contentsSize.width();
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (button && !button->text().isEmpty())
        width = saturate(width + 10 * m_scale);
    // One half of a joined pair gets one pixel of space on its joined side instead of ten.
    const QString shape = shapeOf(widget);
    const int left = scaled(shape == QLatin1String(nuvraShapeLeft) ? 1 : 10);
    const int right = scaled(shape == QLatin1String(nuvraShapeRight) ? 1 : 10);
    return { qMax(width + left + right, scaled(50)), makeOdd(scaled(18)) };
}

QSize NuvraStyle::toolButtonSize(const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const QString shape = shapeOf(widget);
    // The button pointer is part of this condition on purpose: once imageOnly is true, the lines
    // below may use it without another check.
    const bool imageOnly = button
        && (shape == QLatin1String(nuvraShapeNone) || isToolShape(shape) || shape == QLatin1String(nuvraShapeAbout));
    if (!imageOnly)
        return QCommonStyle::sizeFromContents(CT_ToolButton, option, contentsSize, widget);
    // Such buttons are exactly as large as their image.
    if (!button->icon().isNull()) {
        // actualSize() returns at most the size asked for, so MaxShapedIconSize is an upper limit
        // and not the size of the button. If the icon reports a negative side, the button's own
        // icon size is used.
        const QSize size = button->icon().actualSize(QSize(MaxShapedIconSize, MaxShapedIconSize));
        return size.width() < 0 || size.height() < 0 ? button->iconSize() : size;
    }
    // With neither icon nor text there is nothing to measure, so the icon size keeps the button
    // from collapsing. Text without an icon is measured by the common style.
    if (button->text().isEmpty())
        return button->iconSize();
    return QCommonStyle::sizeFromContents(CT_ToolButton, option, contentsSize, widget);
}

// The width grows step by step from contentsSize. A plain item at scale 1 with contents 100 wide,
// font height 16 and no icon is 16 + 6 = 22 high and 100 + 17 + 14 + 3 = 134 wide. The height has
// to be final before the width, because part of the width is derived from it.
QSize NuvraStyle::menuItemSize(const QStyleOptionMenuItem* item, const QSize& contentsSize, const QWidget* widget) const
{
    const QFontMetrics& fm = item->fontMetrics;
    int height;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator without text is two pixels at every scale; one with a title takes a line of
        // text.
        height = item->text.isEmpty() ? 2 : fm.lineSpacing();
    } else {
        height = fm.height() + scaled(6);
        if (!item->icon.isNull()) {
            // Asked through proxy(), so a proxy style laid over this one can change the icon size
            // and the item height follows.
            const int side = proxy()->pixelMetric(PM_SmallIconSize, item, widget);
            height = qMax(height, item->icon.actualSize(QSize(side, side)).height() + 2 * scaled(2));
        }
    }
    const QString shape = shapeOf(widget);
    const bool tool = isToolShape(shape) || shape == QLatin1String("IconMenu");
    int width = contentsSize.width();
    // In a Qt menu text the tab character separates the label from its shortcut; this is the gap
    // between the two.
    if (item->text.contains(QLatin1Char('\t')))
        width = saturate(width + 12 * m_scale);
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
        // The default item gets the extra width its text needs in bold. This assumes contentsSize
        // was measured in the item's own font; otherwise the difference would be counted twice.
        QFont bold = item->font;
        bold.setWeight(QFont::Bold);
        width += QFontMetrics(bold).horizontalAdvance(item->text)
            - QFontMetrics(item->font).horizontalAdvance(item->text);
    }
    // Room that follows the item's height: a height of 22 gives 18 / 2 + 8 = 17. Submenu items get
    // it even without text.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu || !item->text.isEmpty())
        width += (height - 4) / 2 + 8;
    // The icon column is never narrower than the small icon size for tool menus, or than
    // scaled(14) for others. With icons 32 wide, a tool-shaped menu at scale 1 compares 28 with 29
    // and takes 29.
    if (tool)
        width += qMax(item->maxIconWidth - scaled(4), pixelMetric(PM_SmallIconSize, item, widget));
    else
        width += qMax(item->maxIconWidth, scaled(14));
    if (!item->text.isEmpty())
        width = saturate(width + 3 * m_scale);
    return { width, height };
}

QRect NuvraStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_RadioButtonIndicator: {
        if (!option)
            break;
        // The common style's rectangle is already mirrored for right-to-left text. Mirroring it
        // again restores left-to-right coordinates, so the extra pixel goes on the logical right
        // edge; the return line mirrors it back.
        QRect r = visualRect(option->direction, option->rect, QCommonStyle::subElementRect(element, option, widget));
        r.adjust(0, 0, 1, 1);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        // Groove, contents and label all cover the whole bar, so the text lies over the filled
        // part and no strip beside it is reserved.
        if (option)
            return option->rect;
        break;
    case SE_HeaderLabel:
        if (option)
            return visualRect(option->direction, option->rect,
                QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0));
        break;
    case SE_TabWidgetTabContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!frame)
            return emptyRect(option);
        QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        // Only a frame that has a line needs the contents moved in. The scroll-over shape is inset
        // by one pixel at the sides and bottom instead of two, as drawTabWidgetFrame() draws just
        // the tab-side edge for it. Without a line the contents fill the pane.
        if (frame->lineWidth >= 1) {
            if (shapeOf(widget) == QLatin1String(nuvraShapeScrollOver))
                r.adjust(1, 2, -1, -1);
            else
                r.adjust(2, 2, -2, -2);
        }
        return r;
    }
    case SE_GroupBoxLayoutItem: {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box)
            return emptyRect(option);
        QRect r = box->rect;
        // With a title or check box the layout item starts two unscaled pixels lower, so layouts
        // align to the box a little below its upper edge.
        if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
            r.setTop(r.top() + 2);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        return tabButtonRect(element == SE_TabBarTabLeftButton, option, widget);
    case SE_TabBarTabText: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            return emptyRect(option);
        QRect text;
        tabLayout(tab, widget, &text, nullptr);
        return visualRect(option->direction, option->rect, text);
    }
    case SE_ToolBarHandle: {
        if (!option || qstyleoption_cast<const QStyleOptionToolBar*>(option))
            break;
        const int fw = pixelMetric(PM_ToolBarFrameWidth);
        const int he = pixelMetric(PM_ToolBarHandleExtent);
        const int w = option->rect.width();
        const int h = option->rect.height();
        // Both corners of the QRect are inclusive, hence the - 1. With a frame of 1 and a handle
        // of 9, a horizontal bar 30 high gets columns 1 to 9 and rows 1 to 28.
        if (option->state & State_Horizontal)
            return QRect(QPoint(fw, fw), QPoint(fw + he - 1, h - 1 - fw));
        return QRect(QPoint(fw, fw), QPoint(w - 1 - fw, fw + he - 1));
    }
    default:
        break;
    }
    return QCommonStyle::subElementRect(element, option, widget);
}

QRect NuvraStyle::tabButtonRect(bool left, const QStyleOption* option, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return emptyRect(option);
    int vShift = proxy()->pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    int hShift = proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const bool vertical = isVerticalTab(tab->shape);
    if (isSouthTab(tab->shape))
        vShift = -vShift;
    // On vertical tabs the two axes change places, so the shifts are swapped and negated. The old
    // horizontal shift is saved first because the next line overwrites it.
    if (vertical) {
        const int oldH = hShift;
        hShift = -vShift;
        vShift = -oldH;
    }
    if (isWestTab(tab->shape))
        hShift = -hShift;
    // A selected tab is not shifted. This comes after the sign changes so that it overrides all of
    // them.
    if (tab->state & State_Selected)
        hShift = vShift = 0;
    const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
    const QRect& r = tab->rect;
    // Half pixels round up: 25 - 16 = 9 gives 4.5 and then 5, where integer division would give 4.
    const int midHeight = saturate(std::ceil((r.height() + vShift - size.height()) / 2.0));
    const int midWidth = (r.width() + hShift - size.width()) / 2;
    // The same pad tabLayout() reserves on both sides of a button; the two have to stay equal or
    // text would run under the button.
    const int pad = saturate(4 * StyleManager::StyleScale());
    if (!vertical) {
        const int x = left ? r.left() + pad : r.right() - pad - size.width();
        return visualRect(tab->direction, r, QRect(QPoint(x, midHeight), size));
    }
    // On west tabs the left button is at the top and the right one at the bottom; on east tabs it
    // is the other way round. For a tab 100 high starting at 0, with pad 4 and a button 16 high,
    // the positions are 4 and 80. Vertical tabs are not mirrored for right-to-left text.
    const bool atTop = left == isWestTab(tab->shape);
    const int y = atTop ? r.top() + pad : r.bottom() + 1 - pad - size.height();
    return QRect(QPoint(midWidth, y), size);
}

// Starts from the tab's rectangle and takes away buttons, icon and padding until the text area is
// left. The tab must not be null, but either output pointer may be. The icon rectangle is written
// only if the tab has an icon, so the caller has to initialise it.
void NuvraStyle::tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect, QRect* iconRect) const
{
    const bool vertical = isVerticalTab(tab->shape);
    const bool triangular = isTriangular(tab->shape);
    int vShift = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    const int hShift = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const int hpad = triangular ? 2 : pixelMetric(PM_TabBarTabHSpace, tab, widget) / 2;
    const int vpad = pixelMetric(PM_TabBarTabVSpace, tab, widget) / 2;
    QRect tr = tab->rect;
    // Vertical tabs are painted through a rotated painter.
    if (vertical)
        tr = QRect(0, 0, tr.height(), tr.width());
    if (isSouthTab(tab->shape))
        vShift = -vShift;
    // Extends the rectangle by the padding above and below; without a vertical shift its centre
    // line, on which the icon is placed, stays put.
    tr.adjust(0, vShift - vpad, 0, vpad);
    if ((tab->state & State_Selected) && !triangular) {
        tr.setTop(tr.top() - vShift);
        tr.setRight(tr.right() - hShift);
    }
    const int pad = saturate(4 * StyleManager::StyleScale());
    // Space used up at one end: a single pad without a button, otherwise the button with a pad on
    // each side, 24 for one 16 long at scale 1. On vertical tabs the button's height lies along
    // the text, so that is what counts.
    const auto indent = [&](const QSize& button) {
        if (button.width() <= 0 || button.height() <= 0)
            return pad;
        return 2 * pad + (vertical ? button.height() : button.width());
    };
    int leftIndent = indent(tab->leftButtonSize);
    const int rightIndent = indent(tab->rightButtonSize);
    if (!tab->icon.isNull()) {
        QSize size = tab->iconSize;
        if (!size.isValid()) {
            const int side = pixelMetric(PM_SmallIconSize);
            size = QSize(side, side);
        }
        // An icon may hold different images for disabled and selected tabs, so the real size is
        // asked for the state being shown and the text starts right after that image.
        const QSize actual = tab->icon.actualSize(size, tab->state & State_Enabled ? QIcon::Normal : QIcon::Disabled,
            tab->state & State_Selected ? QIcon::On : QIcon::Off);
        const int cy = (tr.top() + tr.bottom()) / 2;
        QRect icon(QPoint(tr.left() + leftIndent, cy - actual.height() / 2 + 1), actual);
        if (!vertical)
            icon = visualRect(tab->direction, tab->rect, icon);
        if (iconRect)
            *iconRect = icon;
        // Moved on only after the icon has been placed, since the icon starts at the old indent.
        leftIndent += actual.width() + pad;
    }
    // The larger of indent and padding is used, not their sum: at scale 1 a rounded tab with text
    // and nothing else gets 12 on each side, while a button 16 wide moves the text to 24.
    tr.setLeft(tr.left() + qMax(leftIndent, hpad));
    tr.setRight(tr.right() - qMax(rightIndent, hpad));
    // For vertical tabs both results stay in the swapped coordinates starting at 0, 0 and are not
    // mirrored; the painter must already be rotated when they are used.
    if (!vertical)
        tr = visualRect(tab->direction, tab->rect, tr);
    if (textRect)
        *textRect = tr;
}

} // namespace Nuvra::Style
