// The program style's complex-control geometry: the rectangles of the parts of spin boxes, combo
// boxes, scroll bars, sliders and group boxes, and which part lies under a point. Everything else
// is QCommonStyle's. Spin-box, combo-box and scroll-bar parts are mirrored for right-to-left
// layouts; slider parts are not, and group boxes align their title by the direction themselves.

#include "style/drawinghelpers.h"

#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QStyleOption>

#include <cstdint>

namespace Nuvra::Style {

using namespace Drawing;

namespace {

// Above this range a slider proportional to the page would lose its precision.
constexpr std::uint32_t MaxProportionalRange = (1u << 30) - 1;

// Left-to-right rectangles come back unchanged. Otherwise the rectangle is flipped inside
// option->rect: 81 to 99 in an option of 0 to 99 becomes 0 to 18.
QRect mirrored(const QStyleOption* option, const QRect& rect)
{
    return QStyle::visualRect(option->direction, option->rect, rect);
}

// A rectangle along a bar, from `from` to `to` along it and across its whole width.
QRect alongBar(const QStyleOptionSlider* bar, int from, int to)
{
    // The offsets count from the left or top end whatever the layout direction; scrollBarRect()
    // mirrors the finished rectangle afterwards.
    const QRect& o = bar->rect;
    if (bar->orientation == Qt::Horizontal)
        return edges(o.left() + from, o.top(), o.left() + to, o.bottom());
    return edges(o.left(), o.top() + from, o.right(), o.top() + to);
}

} // namespace

// Setting the lowest bit makes the extent odd, which gives the button a middle column for its
// arrow: 18 becomes 19, while 27 stays 27.
int NuvraStyle::buttonExtent() const
{
    return scaled(18) | 1;
}

QRect NuvraStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    // QCommonStyle's answer is asked only where it is used: it divides by the page step plus the
    // range of a scroll bar, which wraps to zero for a bar over the whole int range.
    const auto base = [&] { return QCommonStyle::subControlRect(control, option, subControl, widget); };
    switch (control) {
    case CC_SpinBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return spinBoxRect(box, subControl, widget);
        break;
    case CC_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const QRect& o = option->rect;
            const int e = buttonExtent();
            // With a combo box at 0 to 149, an extent of 19 and a frame of 2, the field covers
            // columns 2 to 128 and the arrow 131 to 149. Parts other than these two fall through
            // to base().
            if (subControl == SC_ComboBoxEditField) {
                const int f = pixelMetric(PM_DefaultFrameWidth);
                return mirrored(option, edges(o.left() + f, o.top() + f, o.right() - e - f, o.bottom() - f));
            }
            if (subControl == SC_ComboBoxArrow)
                return mirrored(option, edges(o.right() + 1 - e, o.top(), o.right(), o.bottom()));
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return scrollBarRect(bar, subControl, widget);
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return sliderRect(slider, subControl, widget, base());
        break;
    case CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option))
            return groupBoxRect(box, subControl, widget, base());
        break;
    default:
        break;
    }
    return base();
}

QRect NuvraStyle::spinBoxRect(const QStyleOptionSpinBox* box, SubControl subControl, const QWidget* widget) const
{
    const QRect& o = box->rect;
    // A frameless box still keeps its text one pixel off the edge.
    const int fw = box->frame ? pixelMetric(PM_SpinBoxFrameWidth, box, widget) : 1;
    const bool buttons = box->buttonSymbols != QAbstractSpinBox::NoButtons;
    const int e = buttonExtent();
    switch (subControl) {
    case SC_SpinBoxEditField:
        // The field ends right beside the buttons, with no frame width between: for a right edge
        // of 99 and an extent of 19 it ends at 80 and the buttons start at 81.
        return mirrored(
            box, edges(o.left() + fw, o.top() + fw, buttons ? o.right() - e : o.right() - fw, o.bottom() - fw));
    case SC_SpinBoxUp:
        if (!buttons)
            return QRect();
        // Both buttons split at height / 2, so they meet without a gap. At a height of 23 the
        // upper one has rows 0 to 10 and the lower one 11 to 22, taking the odd row.
        return mirrored(box, edges(o.right() + 1 - e, o.top(), o.right(), o.top() + o.height() / 2 - 1));
    case SC_SpinBoxDown:
        if (!buttons)
            return QRect();
        return mirrored(box, edges(o.right() + 1 - e, o.top() + o.height() / 2, o.right(), o.bottom()));
    default:
        return o;
    }
}

QRect NuvraStyle::scrollBarRect(const QStyleOptionSlider* bar, SubControl subControl, const QWidget* widget) const
{
    const int over = shapeString(widget) == QLatin1String(nuvraShapeScrollOver) ? 1 : 0;
    const int ext = pixelMetric(PM_ScrollBarExtent, bar, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? bar->rect.width() : bar->rect.height();
    // This is negative on a bar shorter than its two end buttons. The slider length is then capped
    // to it as well, the slider's rectangle becomes invalid, and it is returned unmirrored at the
    // end.
    const int maxlen = length - 2 * ext;
    int sliderLen;
    // Subtracting as unsigned avoids signed overflow: a bar over the whole int range gives
    // 4294967295.
    const std::uint32_t range = std::uint32_t(bar->maximum) - std::uint32_t(bar->minimum);
    if (bar->maximum == bar->minimum) {
        sliderLen = maxlen;
    } else {
        // Unsigned 32-bit arithmetic, as the bar has always been laid out; a huge range takes the
        // minimum length below.
        const std::uint32_t divisor = std::uint32_t(bar->pageStep) + range;
        // With a range of 0 to 90, a page step of 10 and 200 pixels of groove, the slider gets 10
        // * 200 / 100 = 20 pixels. The divisor can wrap to zero, as with a page step of 1 over the
        // whole int range, hence the test before dividing.
        sliderLen = divisor ? int((std::uint32_t(bar->pageStep) * std::uint32_t(maxlen)) / divisor) : 0;
        const int minimum = pixelMetric(PM_ScrollBarSliderMin, bar, widget);
        // The minimum is applied before the cap at maxlen, so on a very short bar the available
        // space wins over the minimum length.
        if (sliderLen < minimum || range > MaxProportionalRange)
            sliderLen = minimum;
        if (sliderLen > maxlen)
            sliderLen = maxlen;
    }
    // The slider travels over the groove less its own length. Position 45 in the example above is
    // half of 180 pixels, so with end buttons of 16 the slider starts at 106.
    const int start = ext
        + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, maxlen - sliderLen, bar->upsideDown);
    const bool enabled = bar->state & State_Enabled;
    // The page areas meet under the middle of the slider: one starting at 106 with length 20
    // splits them at 116. A disabled bar has no slider rectangle, so there they meet at the middle
    // of the bar.
    const int split = enabled ? start + sliderLen / 2 : length / 2;
    const int last = length - 1;
    QRect r;
    switch (subControl) {
    case SC_ScrollBarSubLine:
        r = alongBar(bar, 0, ext - 1);
        break;
    case SC_ScrollBarAddLine:
        // The extra pixel lengthens this button at its inner end, and the page area before it
        // gives up the same pixel. On a bar of 232 with an extent of 16, the button starts at 216,
        // or at 215 with the extra pixel.
        r = alongBar(bar, last + 1 - ext - over, last);
        break;
    case SC_ScrollBarSubPage:
        r = alongBar(bar, ext, split - 1);
        break;
    case SC_ScrollBarAddPage:
        r = alongBar(bar, split, last - ext - over);
        break;
    case SC_ScrollBarSlider:
        if (!enabled)
            return QRect();
        r = alongBar(bar, start, start + sliderLen - 1);
        break;
    case SC_ScrollBarGroove:
        r = alongBar(bar, ext, last - ext);
        break;
    default:
        // First and last: QCommonStyle's, unless its own division would fail.
        if (bar->maximum != bar->minimum && std::uint32_t(bar->pageStep) + range == 0)
            return QRect();
        return QCommonStyle::subControlRect(CC_ScrollBar, bar, subControl, widget);
    }
    return r.isValid() ? mirrored(bar, r) : r;
}

QRect NuvraStyle::sliderRect(
    const QStyleOptionSlider* slider, SubControl subControl, const QWidget* widget, const QRect& base) const
{
    const QRect& o = slider->rect;
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const int ctl = pixelMetric(PM_SliderControlThickness, slider, widget);
    const int thick = pixelMetric(PM_SliderThickness, slider, widget);
    const QSize size = sizeFromContents(CT_Slider, slider, o.size(), widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    int left = o.left();
    int top = o.top();
    if (horizontal) {
        // Surplus height is shared so that the slider sits in the middle: 40 pixels for a size of
        // 22 moves it down by 9. If the rectangle is too small, it stays at the top.
        const int d = o.height() - size.height();
        if (d >= 2)
            top += d / 2;
    } else {
        const int d = o.width() - size.width();
        if (d >= 2)
            left += d / 2;
    }
    const int mid = (thick - ctl) / 2;
    if (subControl == SC_SliderGroove) {
        const int off = tickOffset != 0 ? tickOffset : mid;
        if (horizontal)
            return edges(o.left(), top + off, o.right(), top + off + ctl - 1);
        return edges(left + off, o.top(), left + off + ctl - 1, o.bottom());
    }
    if (subControl == SC_SliderHandle) {
        const int len = pixelMetric(PM_SliderLength, slider, widget);
        const int avail = pixelMetric(PM_SliderSpaceAvailable, slider, widget);
        const int pos = sliderPositionFromValue(
            slider->minimum, slider->maximum, slider->sliderPosition, avail, slider->upsideDown);
        // With a positive tick offset the handle is placed so that the groove runs through its
        // middle. For a thickness of 20, a groove of 6 and an offset of 10, mid is 7, the handle
        // covers 3 to 22 and the groove 10 to 15.
        const int hoff = tickOffset > 0 ? tickOffset - mid : tickOffset;
        if (horizontal)
            return edges(o.left() + pos, top + hoff, o.left() + pos + len - 1, top + hoff + thick - 1);
        return edges(left + hoff, o.top() + pos, left + hoff + thick - 1, o.top() + pos + len - 1);
    }
    return base;
}

QRect NuvraStyle::groupBoxRect(
    const QStyleOptionGroupBox* box, SubControl subControl, const QWidget* widget, const QRect& base) const
{
    const QRect& o = box->rect;
    const QFontMetrics fm = box->fontMetrics;
    const bool hasCheck = box->subControls & SC_GroupBoxCheckBox;
    switch (subControl) {
    case SC_GroupBoxLabel:
    case SC_GroupBoxCheckBox: {
        const int h = fm.height();
        const int tw = fm.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
        const int m = scaled(8);
        const QRect r = edges(o.left() + m, o.top(), o.right() - m, o.top() + h - 1);
        const int iw = proxy()->pixelMetric(PM_IndicatorWidth, box, widget);
        const int gap = proxy()->pixelMetric(PM_CheckBoxLabelSpacing, box, widget) - 1;
        const int cs = hasCheck ? iw + gap : 0;
        // Check box and text are aligned as one block, so they stay together for any text
        // alignment, and both parts must be cut from this same rectangle. With an indicator of 13
        // and a spacing of 6, cs is 18.
        const QRect total = alignedRect(box->direction, box->textAlignment, QSize(tw + cs, h), r);
        if (!hasCheck)
            return total;
        const bool ltr = box->direction == Qt::LeftToRight;
        if (subControl == SC_GroupBoxCheckBox) {
            const int ih = proxy()->pixelMetric(PM_IndicatorHeight, box, widget);
            const int left = ltr ? total.left() : total.right() - iw;
            return QRect(left, total.top() + (fm.height() - ih) / 2, iw, ih);
        }
        // The width left after taking off cs is exactly the text's, so the label keeps its full
        // width in both directions.
        const int left = ltr ? total.left() + cs - 2 : total.left();
        return QRect(left, total.top(), total.width() - cs, total.height());
    }
    case SC_GroupBoxFrame:
    case SC_GroupBoxContents: {
        const int va = proxy()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, box, widget);
        int topHeight = 0;
        int topMargin = 0;
        if (!box->text.isEmpty() || hasCheck) {
            // For a title 16 pixels high, centred alignment starts the frame at 8, so its line
            // runs through the title, and top alignment starts it at 16, below it. The contents
            // start under the full title height in either case.
            topHeight = fm.height();
            if (va & Qt::AlignVCenter)
                topMargin = topHeight / 2;
            else if (va & Qt::AlignTop)
                topMargin = topHeight;
        }
        // Both are counted from row 0, not from the option rectangle's top.
        if (subControl == SC_GroupBoxFrame)
            return edges(o.left(), topMargin, o.right(), o.bottom());
        const bool flat = (widget && widget->inherits("Q3GroupBox")) || (box->features & QStyleOptionFrame::Flat);
        const int fw = flat ? 0 : proxy()->pixelMetric(PM_DefaultFrameWidth, box, widget);
        return edges(o.left() + fw, topHeight + fw, o.right() - fw, o.bottom() - fw);
    }
    default:
        return base;
    }
}

QStyle::SubControl NuvraStyle::hitTestComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, const QPoint& point, const QWidget* widget) const
{
    if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        // The slider first: both page areas reach under it.
        if (subControlRect(control, option, SC_ScrollBarSlider, widget).contains(point))
            return SC_ScrollBarSlider;
    } else if (control == CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        // The handle is tested before the groove because it lies on top of it; a point on both has
        // to count as the handle.
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(point))
            return SC_SliderHandle;
        const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(point))
            return SC_SliderGroove;
    }
    return QCommonStyle::hitTestComplexControl(control, option, point, widget);
}

} // namespace Nuvra::Style
