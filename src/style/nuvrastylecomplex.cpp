// The program style's complex controls: spin and combo boxes as flat boxes with shaded buttons and
// line-drawn arrows, scroll bars as a row of control elements, sliders with a wedge of tick marks,
// a groove (a gradient slider's own brush) and a gripped handle, tool buttons by their widget
// shape, and the state icon. Everything else is QCommonStyle's.

#include "gui/params/generalslider.h"
#include "style/drawinghelpers.h"
#include "style/painterisolation.h"
#include "style/skin.h"
#include "style/styleoptionstateicon.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOption>

#include <cmath>

namespace Nuvra::Style {

using namespace Drawing;

namespace {

// A slider never draws more tick marks than this: beyond it they are far denser than pixels and
// the loop would only cost time.
constexpr qint64 MaxTickCount = 1 << 16;
// The default colour of slider tick marks.
constexpr QRgb DefaultTickColor = 0xffb3b3b3;
// Text pixels of a hovered text-only tool button are those at least this opaque.
constexpr int GlowTextAlpha = 21;
// Halfway between the text and the outer radius the glow is about half opaque.
constexpr double GlowPeakAlpha = 128.0;
// A tool button's icon is asked for its natural size up to this side.
constexpr int ToolIconProbeSide = 512;

// Rounds toward zero for negative values too: -0.75 becomes 0, where floor would give -1. The
// arrow offsets below depend on this.
int truncated(double value)
{
    return int(std::trunc(value));
}

// n rows with the apex at (cx, y0); row i is 2i + 1 pixels wide.
void drawArrowTriangle(QPainter* painter, int cx, int y0, int n, bool up)
{
    // An upward arrow has its apex in the top row and grows down from y0; a downward one has it in
    // the bottom row and grows up. A count of 0 draws nothing.
    for (int i = 0; i < n; ++i) {
        const int y = up ? y0 + i : y0 - i;
        line(painter, cx - i, y, cx + i, y);
    }
}

// The shaded button colour and the arrow colour of a spin or combo box button.
struct ButtonColours
{
    QColor fill;
    QColor arrow;
};

// Disabled takes precedence over pressed, and pressed over hover, for the fill. The arrow
// brightens under the mouse alone: a button that is pressed without hover changes its fill but not
// its arrow.
ButtonColours buttonColours(const QPalette& pal, bool enabled, bool hover, bool pressed)
{
    const QColor shadow = pal.color(QPalette::Shadow);
    ButtonColours c;
    c.fill = !enabled ? shadow.darker(120) : pressed ? shadow.lighter(130) : hover ? shadow.lighter(110) : shadow;
    c.arrow = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
    if (enabled && hover)
        c.arrow = c.arrow.lighter(pressed ? 130 : 110);
    return c;
}

// The match is exact: a solid brush whose rgba is 0. Gradients and textures do not match, nor does
// a colour with zero alpha but other channels set.
bool isSolidTransparent(const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && brush.color().rgba() == QColor(Qt::transparent).rgba();
}

// The alpha of the glow at squared distance d2 from the nearest text pixel: a ring that rises from
// 0 beside the glyphs to its peak halfway out and falls back to 0 at the outer radius.
int glowAlpha(int d2, int outer2)
{
    // With a radius of 5, outer2 is 36. A pixel at d2 = 9 has f = 0.5 and gets the full 128, while
    // d2 = 1 and d2 = 25 lie equally far from the middle of the ring and both get 14.
    const float f = std::sqrt(float(d2) / float(outer2));
    const double v = 1.0 - 2.0 * std::abs(0.5 - double(f));
    return int(std::lround(v * v * GlowPeakAlpha));
}

// Searches a square of 2 * radius + 1 pixels a side around every pixel that is not text, so the
// cost grows with the image area times the square of the radius. The source must be a 32-bit
// format, because its rows are read as QRgb.
QImage textGlow(const QImage& text, int radius)
{
    QImage glow(text.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing it makes everything the loop skips
    // transparent, the text's own pixels among them.
    glow.fill(0);
    const int w = text.width();
    const int h = text.height();
    const int outer2 = (radius + 1) * (radius + 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (qAlpha(text.pixel(x, y)) >= GlowTextAlpha)
                continue;
            int best = -1;
            // The window is cut at the image borders, so rows and columns outside the image are
            // not read.
            for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); ++yy) {
                const auto* row = reinterpret_cast<const QRgb*>(text.constScanLine(yy));
                for (int xx = std::max(0, x - radius); xx <= std::min(w - 1, x + radius); ++xx) {
                    if (qAlpha(row[xx]) < GlowTextAlpha)
                        continue;
                    const int d2 = (xx - x) * (xx - x) + (yy - y) * (yy - y);
                    if (best < 0 || d2 < best)
                        best = d2;
                }
            }
            // The corners of the search square lie farther out than the ring: with radius 5 they
            // reach d2 = 50, against a limit of 36. Leaving them out keeps the glow round. A best
            // of -1 means that no text was near.
            if (best >= 0 && best < outer2)
                glow.setPixel(x, y, qRgba(255, 255, 255, glowAlpha(best, outer2)));
        }
    }
    return glow;
}

} // namespace

bool NuvraStyle::drawOwnComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // This control is not among QStyle's own complex controls, so it is tested before the switch.
    // As with the cases below, an option of the wrong type draws nothing but still counts as
    // handled.
    if (control == CC_StateIcon) {
        if (const auto* icon = qstyleoption_cast<const StyleOptionStateIcon*>(option))
            drawStateIcon(icon, painter);
        return true;
    }
    switch (control) {
    case CC_SpinBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            drawSpinBox(box, painter, widget);
        return true;
    case CC_ComboBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            drawComboBox(box, painter, widget);
        return true;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBar(bar, painter, widget);
        return true;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawSlider(slider, painter, widget);
        return true;
    case CC_ToolButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option))
            drawToolButton(button, painter, widget);
        return true;
    default:
        return false;
    }
}

void NuvraStyle::drawStateIcon(const StyleOptionStateIcon* option, QPainter* painter) const
{
    if (option->icon.isNull())
        return;
    // One mode is chosen by rank: disabled, then selected, then hovered. The on state is
    // independent of it and picks the icon's second set of images.
    QIcon::Mode mode = QIcon::Normal;
    if (!(option->state & State_Enabled))
        mode = QIcon::Disabled;
    else if (option->selected)
        mode = QIcon::Selected;
    else if (option->state & State_MouseOver)
        mode = QIcon::Active;
    option->icon.paint(painter, option->rect, Qt::AlignCenter, mode, option->on ? QIcon::On : QIcon::Off);
}

// Leaves its pen and brush set on the painter, so callers isolate the painter beforehand. The
// rectangle is one pixel smaller because the pen paints one pixel past its right and bottom.
void NuvraStyle::drawBoxFrame(const QStyleOptionComplex* option, QPainter* painter) const
{
    painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(option->palette.base());
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
}

void NuvraStyle::drawSpinBox(const QStyleOptionSpinBox* box, QPainter* painter, const QWidget* widget) const
{
    PainterIsolation isolation(painter, false);
    drawBoxFrame(box, painter);
    const double s = interfaceScale();
    for (const bool up : { true, false }) {
        const SubControl part = up ? SC_SpinBoxUp : SC_SpinBoxDown;
        if (!(box->subControls & part))
            continue;
        const QRect r = subControlRect(CC_SpinBox, box, part, widget);
        const auto step = up ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled;
        // A button is enabled separately from the box: at the top of the range, for instance,
        // StepUpEnabled is normally missing and the up button alone looks disabled.
        const bool enabled = (box->state & State_Enabled) && (box->stepEnabled & step);
        const bool hover = (box->state & State_MouseOver) && (box->activeSubControls & part);
        const bool pressed = (box->activeSubControls & part) && (box->state & (State_Sunken | State_On));
        const ButtonColours colours = buttonColours(box->palette, enabled, hover, pressed);
        // Replacing the clip frees the second button from the first one's area. The clip also
        // removes the side that faces the other button, which the adjusted rectangles push one
        // pixel outside.
        painter->setClipRect(r, Qt::ReplaceClip);
        painter->setBrush(colours.fill);
        painter->setPen(box->palette.color(QPalette::Active, QPalette::Midlight));
        painter->drawRect(up ? r.adjusted(0, 0, -1, 0) : r.adjusted(0, -1, -1, -1));
        painter->setPen(colours.arrow);
        // Both arrows lean toward the line between the buttons.
        const int centre = (r.top() + r.bottom()) / 2;
        // At scale 1 the up arrow has its apex one row below the centre and fills three rows from
        // there down, while the down arrow has its apex on the centre row and fills three rows
        // from there up.
        drawArrowTriangle(painter, (r.left() + r.right()) / 2, centre + (up ? truncated(s) : truncated(-0.5 * s)),
            truncated(3 * s), up);
    }
}

void NuvraStyle::drawComboBox(const QStyleOptionComboBox* box, QPainter* painter, const QWidget* widget) const
{
    PainterIsolation isolation(painter, false);
    drawBoxFrame(box, painter);
    const double s = interfaceScale();
    const QRect r = subControlRect(CC_ComboBox, box, SC_ComboBoxArrow, widget);
    const bool enabled = box->state & State_Enabled;
    const bool pressed = box->state & (State_Sunken | State_On);
    // Hover and press are taken from the whole box, so the button lights up wherever the mouse is
    // over the control.
    const bool hover = box->state & State_MouseOver;
    const ButtonColours colours = buttonColours(box->palette, enabled, hover, pressed);
    painter->setBrush(colours.fill);
    // The border uses the pen that drawBoxFrame left behind; a pen set between the two calls would
    // change the button's frame.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->setPen(colours.arrow);
    // At scale 1 the apex is two rows below the centre and four rows of 7, 5, 3 and 1 pixels lead
    // down to it.
    drawArrowTriangle(
        painter, (r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2 + truncated(2 * s), truncated(4 * s), false);
}

void NuvraStyle::drawScrollBar(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const
{
    struct Piece
    {
        SubControl part;
        ControlElement element;
    };
    // The order is the painting order: the slider comes last so that it lies over the pages.
    static constexpr Piece Pieces[] = {
        { SC_ScrollBarSubLine, CE_ScrollBarSubLine },
        { SC_ScrollBarAddLine, CE_ScrollBarAddLine },
        { SC_ScrollBarSubPage, CE_ScrollBarSubPage },
        { SC_ScrollBarAddPage, CE_ScrollBarAddPage },
        { SC_ScrollBarFirst, CE_ScrollBarFirst },
        { SC_ScrollBarLast, CE_ScrollBarLast },
        { SC_ScrollBarSlider, CE_ScrollBarSlider },
    };
    QStyleOptionSlider copy = *bar;
    // The copy holds just the fields of QStyleOptionSlider. If it kept the higher version of a
    // derived option, code that goes by the version, as drawSlider does, would read members that
    // are not there.
    copy.version = 1;
    // A bar without range is laid out and drawn as disabled, without a slider.
    if (bar->minimum == bar->maximum)
        copy.state &= ~State_Enabled;
    const State saved = copy.state;
    for (const Piece& piece : Pieces) {
        if (!(bar->subControls & piece.part))
            continue;
        // State and rectangle are restored for every piece, since the previous round changed both.
        // subControlRect needs the whole bar's rectangle in the copy to work out a part, not the
        // rectangle of the part before it.
        copy.state = saved;
        copy.rect = bar->rect;
        copy.rect = subControlRect(CC_ScrollBar, &copy, piece.part, widget);
        if (!copy.rect.isValid())
            continue;
        // The pressed and hover flags describe the bar as a whole; clearing them here leaves the
        // highlight on the active piece.
        if (!(bar->activeSubControls & piece.part))
            copy.state &= ~(State_Sunken | State_MouseOver);
        drawControl(piece.element, &copy, painter, widget);
    }
}

// Ticks grow along the range: at the minimum a tick is a single point 3 scaled pixels from the
// groove, and at the maximum it reaches out to tickOffset. Above and below are mirror images.
void NuvraStyle::drawSliderTicks(
    const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget, const QRect& groove) const
{
    const int minimum = slider->minimum;
    const int maximum = slider->maximum;
    // Without a range the wedge has no slope: no ticks.
    if (maximum <= minimum)
        return;
    const double s = interfaceScale();
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const int len = pixelMetric(PM_SliderLength, slider, widget);
    const int avail = pixelMetric(PM_SliderSpaceAvailable, slider, widget);
    qint64 interval = slider->tickInterval;
    // Without an interval of its own the slider is marked by single steps, or by page steps if a
    // single step measures less than three pixels.
    if (interval <= 0) {
        interval = slider->singleStep;
        if (sliderPositionFromValue(minimum, maximum, slider->singleStep, avail, false)
                - sliderPositionFromValue(minimum, maximum, 0, avail, false)
            < 3)
            interval = slider->pageStep;
    }
    // A step of 0 or less would keep the loop below from advancing.
    if (interval <= 0)
        interval = 1;
    const QColor background = slider->palette.color(QPalette::Window);
    const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor::fromRgba(DefaultTickColor));
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int nearEdge = horizontal ? groove.top() : groove.left();
    const int farEdge = horizontal ? groove.bottom() : groove.right();
    const int origin = horizontal ? groove.left() : groove.top();
    const bool above = slider->tickPosition & QSlider::TicksAbove;
    const bool below = slider->tickPosition & QSlider::TicksBelow;
    const double wedge = tickOffset - 3 * s;
    qint64 count = 0;
    // The 64-bit counter cannot overflow when the maximum is near the int limit. Running to
    // maximum + 1 serves ranges such as 0 to 99 with interval 10: the value 100 is reached and
    // drawn at 99. With interval 1 that extra round would repeat the last tick, hence the break.
    for (qint64 v = minimum; v <= qint64(maximum) + 1 && count < MaxTickCount; v += interval, ++count) {
        if (interval == 1 && v == qint64(maximum) + 1)
            break;
        const int vv = int(std::min<qint64>(v, maximum));
        // Half the handle's length is added so that a tick lines up with the middle of the handle
        // at that value.
        const int pos = origin + sliderPositionFromValue(minimum, maximum, vv, avail, false) + len / 2;
        // With s = 1, tickOffset = 13 and a range of 0 to 100, wedge is 10. Value 25 gives d = 7.5
        // and di = 7, so the upper tick runs from 3 to 6 pixels above the groove. The lost half
        // pixel sets the blend of the end point, which smooths the stepped slope.
        const double d = double(qint64(maximum) - vv) * wedge / double(qint64(maximum) - minimum);
        const int di = truncated(d);
        const QColor endColour = blendColors(background, tick, truncated((d - di) * 100));
        auto tickLine = [&](int from, int to) {
            painter->setPen(tick);
            const QPoint a = horizontal ? QPoint(pos, from) : QPoint(from, pos);
            const QPoint b = horizontal ? QPoint(pos, to) : QPoint(to, pos);
            line(painter, a.x(), a.y(), b.x(), b.y());
            // The end point is painted over the finished line, so the pen has to change after the
            // line is drawn and back again for the next tick.
            painter->setPen(endColour);
            painter->drawPoint(b);
        };
        if (above)
            tickLine(truncated(nearEdge - 3 * s), nearEdge - tickOffset + di);
        if (below)
            tickLine(truncated(farEdge + 3 * s), farEdge + tickOffset - di);
    }
}

void NuvraStyle::drawSlider(const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const
{
    PainterIsolation isolation(painter, false);
    const QPalette& pal = slider->palette;
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    // Ticks are drawn first, so the groove and the handle cover them where they meet.
    if (tickOffset > 0 && (slider->subControls & SC_SliderTickmarks))
        drawSliderTicks(slider, painter, widget, groove);
    if (slider->subControls & SC_SliderGroove) {
        QBrush brush = pal.button();
        // A gradient slider carries its own groove brush; transparent means the palette's.
        if (slider->version >= GUI::StyleOptionGeneralSlider::Version) {
            // The version number is the only evidence that the option is the larger type, so the
            // cast must stay behind that test.
            const auto* general = static_cast<const GUI::StyleOptionGeneralSlider*>(slider);
            if (!isSolidTransparent(general->background))
                brush = general->background;
        }
        painter->setBrush(brush);
        painter->setPen(pal.color(QPalette::Midlight));
        painter->drawRect(groove.adjusted(0, 0, -1, -1));
    }
    if (!(slider->subControls & SC_SliderHandle))
        return;
    const bool enabled = slider->state & State_Enabled;
    QColor frame = extendedPalette().getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
    if (!enabled)
        frame = blendColors(frame, pal.color(QPalette::Active, QPalette::Window), 75);
    // The hover step builds on this lightened colour and applies to the handle alone, not to the
    // mouse being elsewhere on the slider.
    QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
    if (enabled && (slider->state & State_MouseOver) && (slider->activeSubControls & SC_SliderHandle))
        fill = fill.lighter(slider->state & (State_Sunken | State_On) ? 120 : 110);
    const int ctl = pixelMetric(PM_SliderControlThickness, slider, widget);
    const int thick = pixelMetric(PM_SliderThickness, slider, widget);
    const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const int m = (thick - ctl) / 2;
    const QRect body = edges(h.left(), h.top() + m, h.right() - 1, h.bottom() - m - 1);
    painter->setPen(frame);
    painter->setBrush(fill);
    painter->drawRect(body);
    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    const double s = interfaceScale();
    const int t2 = truncated(2 * s);
    // This inset stays 0 until the scale reaches 2. At scale 1 the grip lines are at c - 1, c + 1
    // and c + 3.
    const int t5 = truncated(0.5 * s);
    if (slider->orientation == Qt::Horizontal) {
        const int c = (body.left() + body.right()) / 2;
        for (int x : { c + 1, c + 1 + t2, c + 1 - t2 })
            line(painter, x, body.top() + t5 + 1, x, body.bottom() - t5);
    } else {
        const int c = (body.top() + body.bottom()) / 2;
        for (int y : { c + 1, c + 1 + t2, c + 1 - t2 })
            line(painter, body.left() + t5 + 1, y, body.right() - t5, y);
    }
}

void NuvraStyle::drawToolButton(const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget) const
{
    const QString shape = shapeString(widget);
    const bool none = shape == QLatin1String(nuvraShapeNone);
    const bool about = shape == QLatin1String(nuvraShapeAbout);
    const bool toolLike = shape == QLatin1String(nuvraShapeTool) || shape == QLatin1String(nuvraShapeToolBtn);
    // Shapes not listed here take the QCommonStyle path and skip everything below, the icon, text
    // and menu drawing included.
    if (!none && !about && !toolLike) {
        drawCommonToolButton(tb, painter, widget);
        return;
    }
    const bool enabled = tb->state & State_Enabled;
    const double s = interfaceScale();
    const QSize iconSize = tb->icon.actualSize(QSize(ToolIconProbeSide, ToolIconProbeSide), QIcon::Normal, QIcon::Off);
    // A button without a tool shape gets a panel just when it has neither icon nor text and would
    // otherwise show nothing. In the remaining cases the background is filled if the widget asks
    // for that.
    if (toolLike || (!iconSize.isValid() && tb->text.isEmpty()))
        drawPrimitive(PE_PanelButtonTool, tb, painter, widget);
    else if (widget && widget->autoFillBackground())
        painter->fillRect(tb->rect, widget->palette().brush(QPalette::Window));

    if (tb->toolButtonStyle != Qt::ToolButtonTextOnly && !tb->icon.isNull()) {
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        else if (tb->state & State_MouseOver)
            mode = tb->state & State_Sunken ? QIcon::Selected : QIcon::Active;
        tb->icon.paint(painter, tb->rect, Qt::AlignCenter, mode, tb->state & State_On ? QIcon::On : QIcon::Off);
    }
    if (tb->toolButtonStyle != Qt::ToolButtonIconOnly && !tb->text.isEmpty()) {
        if (about) {
            // The palette is copied because the option is const. Setting the brush without a group
            // changes all groups, so the text is white in a disabled button as well.
            QPalette white = tb->palette;
            white.setBrush(QPalette::ButtonText, QBrush(Qt::white));
            drawItemText(painter, tb->rect.adjusted(0, 0, 0, -truncated(10 * s)), Qt::AlignHCenter | Qt::AlignBottom,
                white, enabled, tb->text, QPalette::ButtonText);
        } else {
            int alignment
                = tb->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
            QRect textRect = tb->rect;
            const bool plainText = none && tb->toolButtonStyle == Qt::ToolButtonTextOnly;
            const int r5 = qRound(5 * s);
            if (plainText) {
                // At scale 1, r5 is 5 and the text's rectangle loses 3 pixels at the bottom, which
                // lifts centred text slightly.
                textRect.setBottom(textRect.bottom() - (r5 + 1) / 2);
                // The widget's Preferred vertical size policy selects left-aligned, wrapped text
                // with an indent of r5.
                if (widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred) {
                    textRect.setLeft(textRect.left() + r5);
                    alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
                }
                // The glow goes under the text and receives the same rectangle and alignment,
                // which must be final by now for the two to line up.
                if (enabled && (tb->state & State_MouseOver))
                    drawTextGlow(tb, painter, textRect, alignment, r5);
            }
            drawItemText(painter, textRect, alignment, tb->palette, enabled, tb->text, QPalette::ButtonText);
        }
    }
    if (tb->features & QStyleOptionToolButton::HasMenu)
        drawToolButtonMenuIndicator(tb, painter, widget, none);
}

void NuvraStyle::drawTextGlow(
    const QStyleOptionToolButton* tb, QPainter* painter, const QRect& textRect, int alignment, int radius) const
{
    const QRect& o = tb->rect;
    // An image without pixels could not be painted on.
    if (o.isEmpty())
        return;
    QImage text(o.size(), QImage::Format_ARGB32);
    text.fill(0);
    {
        // The inner scope ends this painter before the image is read. A new painter does not know
        // the button's font, so it is set here. Only the alpha of the drawn text matters to
        // textGlow, not its colour.
        QPainter textPainter(&text);
        textPainter.setFont(tb->font);
        // One row lower than the text itself, in the image's own coordinates.
        const QRect shifted = textRect.translated(-o.topLeft()).translated(0, 1);
        drawItemText(&textPainter, shifted, alignment, tb->palette, true, tb->text, QPalette::ButtonText);
    }
    // The image is as large as the button, so the glow ends at the button's edges.
    painter->drawImage(o.topLeft(), textGlow(text, radius));
}

void NuvraStyle::drawToolButtonMenuIndicator(
    const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget, bool plainShape) const
{
    // An auto-raise button looks flat until the mouse is over it, so Raised is dropped and the
    // panel below is left out.
    State flags = tb->state;
    if ((flags & State_AutoRaise) && !(flags & State_MouseOver))
        flags &= ~State_Raised;
    if (!(tb->subControls & SC_ToolButtonMenu)) {
        if (plainShape)
            return;
        // The arrow's square is mbi - t6 a side and ends at the button's right edge: with mbi = 16
        // and t6 = 6 it is 10 pixels wide and starts at right - 9.
        const int mbi = pixelMetric(PM_MenuButtonIndicator, tb, widget);
        const int t6 = truncated(6 * interfaceScale());
        QStyleOptionToolButton copy = *tb;
        copy.rect = QRect(tb->rect.right() + 1 - mbi + t6, tb->rect.height() - mbi + t6, mbi - t6, mbi - t6);
        drawPrimitive(PE_IndicatorArrowDown, &copy, painter, widget);
        return;
    }
    QStyleOption menu;
    menu.palette = tb->palette;
    menu.rect = subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, widget);
    menu.state = flags;
    // An active menu part looks pressed even when the button itself is not. Without a pressed,
    // switched-on or raised flag the arrow is drawn with no panel behind it.
    if (tb->activeSubControls & SC_ToolButtonMenu)
        menu.state |= State_Sunken;
    if (menu.state & (State_Sunken | State_On | State_Raised))
        drawPrimitive(PE_PanelButtonTool, &menu, painter, widget);
    drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
}

void NuvraStyle::drawCommonToolButton(const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget) const
{
    // Works on a copy so that the palette can be changed for this one drawing. A disabled button
    // passes through with its palette untouched.
    QStyleOptionToolButton copy = *tb;
    if (tb->state & State_Enabled) {
        const QBrush highlighted = tb->palette.brush(QPalette::HighlightedText);
        const bool hover = tb->state & State_MouseOver;
        if (hover)
            copy.palette.setBrush(QPalette::ButtonText, highlighted);
        // For a button with a menu the parent's shape decides on the Dark brush: in the top bar it
        // is replaced at any time, in a tool bar during hover. A button without a parent widget is
        // left alone.
        if ((tb->features & QStyleOptionToolButton::HasMenu) && widget && widget->parentWidget()) {
            const QString parentShape = shapeString(widget->parentWidget());
            if (parentShape == QLatin1String(nuvraShapeTopBar)
                || (parentShape == QLatin1String(nuvraShapeToolBar) && hover))
                copy.palette.setBrush(QPalette::Dark, highlighted);
        }
    }
    // The base class is named explicitly; a virtual call would start again at this style's own
    // override and could lead back here.
    QCommonStyle::drawComplexControl(CC_ToolButton, &copy, painter, widget);
}

} // namespace Nuvra::Style
