// The program style's progress bars, scroll-bar pieces, size grip and splitter handle.

#include "style/drawinghelpers.h"
#include "style/painterisolation.h"
#include "style/skin.h"

#include <QtGui/QPainter>
#include <QtGui/QTextOption>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace Nuvra::Style {

using namespace Drawing;

namespace {

// Length of the strip that runs along an indeterminate progress bar.
constexpr int BusyStripLength = 82;
// The size grip's image hangs this far above its rectangle.
constexpr int SizeGripRaise = 5;

// Turns the painter so that a bar is drawn left to right in the returned rectangle: a half turn
// about the rectangle's centre, or a quarter turn that swaps its width and height.
enum class BarTurn { None, HalfTurn, QuarterLeft, QuarterRight };

// Adds the turn to the transform the painter already has and leaves it there, so a caller isolates
// the painter first, as both callers here do. In the returned rectangle x runs along the bar and y
// across it. For a rectangle at (10, 20), 30 wide and 100 high, QuarterLeft returns one 100 wide
// and 30 high, and maps x = 10 to y = 120 at the foot and x = 110 to y = 20 at the top.
QRect turnPainter(QPainter* painter, const QRect& rect, BarTurn turn)
{
    const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
    QTransform transform;
    switch (turn) {
    case BarTurn::None:
        return rect;
    case BarTurn::HalfTurn:
        // The half turn sends x to 2l + w - x and y to 2t + h - y, so opposite edges change places
        // and the rectangle can be returned as it came.
        transform.translate(2 * l + w, 2 * t + h);
        transform.rotate(180);
        painter->setTransform(transform, true);
        return rect;
    case BarTurn::QuarterLeft: // grows upwards
        transform.translate(l - t, t + h + l);
        transform.rotate(-90);
        break;
    case BarTurn::QuarterRight: // grows downwards
        transform.translate(l + t + w, t - l);
        transform.rotate(90);
        break;
    }
    painter->setTransform(transform, true);
    return QRect(l, t, h, w);
}

// Zero at both ends is Qt's sign for a task of unknown length. Equal ends other than zero, such as
// 5 and 5, do not count as busy; the drawing code meets them with a span of at least 1.
bool isBusy(const QStyleOptionProgressBar* bar)
{
    return bar->minimum == 0 && bar->maximum == 0;
}

// Step lengths of the scroll-bar drawing by shape: arrow offset, arrow rows and grip inset.
struct ScrollShapeUnits
{
    int arrowOffset;
    int arrowLength;
    int gripInset;
};

// The numbers are unscaled; the callers pass them through scaled(). A shape that is neither of the
// two tested here gets the largest set.
ScrollShapeUnits scrollUnits(const QWidget* widget)
{
    const QString shape = shapeString(widget);
    if (shape == QLatin1String(nuvraShapeScrollMini))
        return { 1, 2, 0 };
    if (shape == QLatin1String(nuvraShapeScrollMidi))
        return { 2, 3, 1 };
    return { 2, 4, 2 };
}

// Pressed or switched-on parts become 20 percent brighter, others 10 percent. The hover test
// itself is left to the callers.
QColor hoverLighter(const QColor& colour, QStyle::State state)
{
    return colour.lighter(state & (QStyle::State_Sunken | QStyle::State_On) ? 120 : 110);
}

} // namespace

// An element with a case here is reported as handled even if the option turns out to be of another
// type and nothing is drawn. False comes back just for elements without a case.
bool NuvraStyle::drawBarControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case CE_ProgressBarGroove:
        if (qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            PainterIsolation isolation(painter, false);
            const QPalette& pal = option->palette;
            // The Active group is named outright, so the frame keeps its colours when the window
            // is inactive.
            painter->setPen(blendColors(
                pal.color(QPalette::Active, QPalette::Midlight), pal.color(QPalette::Active, QPalette::Window), 75));
            painter->setBrush(
                Skin::getColor(Skin::ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
            const QRect& r = option->rect;
            outline(painter, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        }
        return true;
    case CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option))
            drawProgressContents(bar, painter);
        return true;
    case CE_ProgressBarLabel:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option))
            drawProgressLabel(bar, painter);
        return true;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBarButton(element == CE_ScrollBarSubLine, bar, painter, widget);
        return true;
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            PainterIsolation isolation(painter, false);
            const QRect& r = option->rect;
            // Only the two long sides fall inside the clip.
            const QRect p = bar->orientation == Qt::Horizontal ? r.adjusted(-1, 0, 0, -1) : r.adjusted(0, -1, -1, 0);
            painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
            painter->setBrush(option->palette.window());
            // A one-pixel pen makes drawRect paint one pixel beyond the rectangle's right and
            // bottom. For a horizontal bar the short sides therefore land at r.left() - 1 and
            // r.right() + 1, where the clip drops them, and the lower long side lands exactly on
            // r.bottom().
            painter->setClipRect(r, Qt::ReplaceClip);
            painter->drawRect(p);
        }
        return true;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            drawScrollBarSlider(bar, painter, widget);
        return true;
    case CE_SizeGrip: {
        // Disabled outranks pressed and pressed outranks hover, so the order of the tests decides
        // when several flags are set.
        const State state = option->state;
        const char* name = !(state & State_Enabled) ? "skin/statusbar-resizeico-disabled.png"
            : (state & State_Sunken)                ? "skin/statusbar-resizeico-clicked.png"
            : (state & State_MouseOver)             ? "skin/statusbar-resizeico-hover.png"
                                                    : "skin/statusbar-resizeico.png";
        QPixmap pixmap;
        if (getPixmap(name, pixmap))
            painter->drawPixmap(QPoint(option->rect.left(), option->rect.top() - SizeGripRaise), pixmap);
        return true;
    }
    case CE_Splitter:
        drawSplitter(option, painter, widget);
        return true;
    default:
        return false;
    }
}

// All geometry after the turn is written for a bar that fills from left to right; the painter's
// transform alone accounts for orientation and direction.
void NuvraStyle::drawProgressContents(const QStyleOptionProgressBar* bar, QPainter* painter) const
{
    const bool busy = isBusy(bar);
    // A busy bar is drawn whatever its progress value, since the strip's place comes from the
    // animation step.
    if (!busy && bar->progress == -1)
        return;
    // Qt 6 keeps a bar's orientation in its state.
    const bool vertical = !(bar->state & State_Horizontal);
    const bool inverted = bar->invertedAppearance;
    PainterIsolation isolation(painter, true);
    const bool reverse = bar->direction == Qt::RightToLeft || vertical;
    BarTurn turn = BarTurn::None;
    // In a horizontal bar, right-to-left layout and an inverted appearance cancel each other, and
    // either one alone gives the half turn. A vertical bar ignores the layout direction: it grows
    // upwards, or downwards when inverted.
    if (vertical)
        turn = inverted ? BarTurn::QuarterRight : BarTurn::QuarterLeft;
    else if (reverse != inverted)
        turn = BarTurn::HalfTurn;
    const QRect r = turnPainter(painter, bar->rect, turn);
    const int s = int(interfaceScale());
    const int width = r.width();
    const int height = r.height();
    // A margin of s + 1 pixels stays free at both ends: with s = 1, a width of 104 leaves 100. The
    // floor of 0 covers bars narrower than their margins.
    const int avail = std::max(0, width - 2 * s - 2);
    int x0 = r.left() + s + 1;
    qint64 length;
    if (busy) {
        // The strip starts fully before the fill area and moves on one pixel per step. With avail
        // = 100 the period is 182, so steps 0 to 181 carry its left end from 82 pixels before the
        // area to 99 pixels into it. The period is at least 82, so the remainder is defined even
        // for avail = 0.
        x0 = x0 - BusyStripLength + int(animationStep() % qint64(avail + BusyStripLength));
        length = BusyStripLength;
    } else {
        // 64-bit arithmetic keeps extreme int ranges from overflowing, and the floor of 1 avoids a
        // division by zero when both ends are equal. Progress 30 in 0 to 200 with avail = 100
        // gives a length of 15.
        const qint64 span = std::max<qint64>(1, qint64(bar->maximum) - bar->minimum);
        // A value beyond the range fills the bar and no more.
        length = std::clamp<qint64>((qint64(bar->progress) - bar->minimum) * avail / span, 0, avail);
    }
    if (length <= 0)
        return;
    const int top = r.top() + s + 1;
    const int bottom = r.top() + height - s - 2;
    // The blocks are squares, because side is also the number of rows from top to bottom, and step
    // is s pixels longer to leave a gap. Height 20 with s = 1 gives side 16 and step 17. The floor
    // of 1 on step keeps the loop below advancing in a very thin bar.
    const int side = height - 2 * s - 2;
    const int step = std::max(1, height - s - 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Skin::getColor(Skin::ProgressBarItem, QColor(Qt::gray)));
    // The clip cuts the last block where the fill ends, so the bar grows by pixels instead of
    // whole blocks. With side 16 and step 17, a length of 40 shows blocks at 0, 17 and 34, the
    // last one 6 pixels wide.
    painter->setClipRect(edges(x0, top, x0 + int(length) - 1, bottom), Qt::ReplaceClip);
    for (qint64 i = 0; i < length; i += step)
        painter->drawRect(edges(x0 + int(i), top, x0 + int(i) + side - 1, bottom));
}

// Draws the text in one colour over the full width, then again in the other colour clipped to the
// left part, so that letters crossing the end of the fill change colour there.
void NuvraStyle::drawProgressLabel(const QStyleOptionProgressBar* bar, QPainter* painter) const
{
    if (isBusy(bar))
        return;
    PainterIsolation isolation(painter, true);
    const QColor text = bar->palette.color(QPalette::Text);
    const QColor bright = bar->palette.color(QPalette::BrightText);
    QRect leftPart;
    QFont font;
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(text);
    const bool vertical = !(bar->state & State_Horizontal);
    const bool inverted = bar->invertedAppearance;
    const bool bottomToTop = bar->bottomToTop;
    // The text turns by bottomToTop while the fill turns by invertedAppearance, so the two can run
    // in opposite directions; flip below accounts for that.
    const QRect r = turnPainter(
        painter, bar->rect, vertical ? (bottomToTop ? BarTurn::QuarterLeft : BarTurn::QuarterRight) : BarTurn::None);
    const int w = r.width();
    const double fraction = double(qint64(bar->progress) - bar->minimum)
        / double(std::max<qint64>(1, qint64(bar->maximum) - bar->minimum));
    const double scaledPos = fraction * w;
    // Limiting the value to one pixel outside the bar keeps the conversion to int defined and
    // still lets the tests below recognise a position beyond either end. With w = 100, progress
    // 250 in 0 to 100 becomes 101.
    const int pos = std::isfinite(scaledPos) ? int(std::clamp(scaledPos, -1.0, double(w) + 1.0)) : 0;
    bool flip;
    // True when the fill begins at the right end of the text's rectangle. A vertical bar that is
    // not inverted fills upwards, so text reading upwards runs with it and text reading downwards
    // runs against it.
    if (vertical)
        flip = inverted == bottomToTop;
    else
        flip = (bar->direction == Qt::RightToLeft) != inverted;
    if (flip) {
        // Here the fill covers the right part. With w = 100 and pos = 30, the whole text is drawn
        // bright and the left 70 pixels are then redrawn in the plain colour.
        const int ip = w - pos;
        if (ip >= 0 && ip <= w) {
            painter->setPen(bright);
            leftPart = edges(r.left(), r.top(), r.left() + ip - 1, r.bottom());
        } else {
            painter->setPen(ip > w ? text : bright);
        }
    } else if (pos >= 0 && pos <= w) {
        leftPart = edges(r.left(), r.top(), r.left() + pos - 1, r.bottom());
    } else if (pos > w) {
        painter->setPen(bright);
    }
    const QRectF textRect(r.left(), r.top(), r.width(), r.height());
    const QTextOption textOption(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignAbsolute);
    painter->drawText(textRect, bar->text, textOption);
    // The rectangle stays null when one colour serves for the whole text, which makes a second
    // pass needless.
    if (!leftPart.isNull()) {
        painter->setPen(flip ? text : bright);
        painter->setClipRect(leftPart, Qt::IntersectClip);
        painter->drawText(textRect, bar->text, textOption);
    }
}

void NuvraStyle::drawScrollBarButton(
    bool subLine, const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const
{
    PainterIsolation isolation(painter, false);
    const bool rtl = bar->direction == Qt::RightToLeft;
    const bool start = subLine != rtl;
    const bool over = shapeString(widget) == QLatin1String(nuvraShapeScrollOver);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QPalette& pal = bar->palette;
    QColor arrow = extendedPalette().getColor(Skin::SliderArrow, pal.color(QPalette::BrightText));
    if ((bar->state & State_MouseOver) && (bar->state & State_Enabled))
        arrow = hoverLighter(arrow, bar->state);
    const QRect& o = bar->rect;
    // The border side facing the rest of the bar is pushed one pixel out of the clip, so it does
    // not show. At the end button the "over" shape pulls the border in by one more pixel, which
    // keeps the outermost row or column free for the light line drawn below.
    QRect b = o;
    if (horizontal)
        b = start ? o.adjusted(0, 0, 0, -1) : o.adjusted(-1, 0, over ? -2 : -1, -1);
    else
        b = start ? o.adjusted(0, 0, -1, 0) : o.adjusted(0, -1, -1, over ? -2 : -1);
    if (!start && over) {
        painter->setPen(QPen(pal.brush(QPalette::Light), 1.0));
        if (horizontal)
            line(painter, o.right(), o.top(), o.right(), o.bottom());
        else
            line(painter, o.left(), o.bottom(), o.right(), o.bottom());
    }
    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    painter->setBrush(pal.window());
    painter->setClipRect(o, Qt::ReplaceClip);
    painter->drawRect(b);

    const ScrollShapeUnits units = scrollUnits(widget);
    const int n = scaled(units.arrowLength);
    const int off = scaled(units.arrowOffset);
    // Unit step in the direction the arrow points. The tip lies off pixels from the centre that
    // way, and the loop walks back from it with lines of 1, 3, 5 and so on pixels.
    const QPoint u = horizontal ? QPoint(start ? -1 : 1, 0) : QPoint(0, start ? -1 : 1);
    const QPoint tip((o.left() + o.right()) / 2 + u.x() * off, (o.top() + o.bottom()) / 2 + u.y() * off);
    painter->setPen(arrow);
    for (int k = 0; k < n; ++k) {
        if (horizontal)
            line(painter, tip.x() - k * u.x(), tip.y() - k, tip.x() - k * u.x(), tip.y() + k);
        else
            line(painter, tip.x() - k, tip.y() - k * u.y(), tip.x() + k, tip.y() - k * u.y());
    }
}

void NuvraStyle::drawScrollBarSlider(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const
{
    const QRect& o = bar->rect;
    // Without this an empty rectangle would still get a frame and grip lines.
    if (o.left() > o.right() || o.top() > o.bottom())
        return;
    PainterIsolation isolation(painter, false);
    const QPalette& pal = bar->palette;
    QColor fill = pal.color(QPalette::Button);
    if (bar->state & State_MouseOver)
        fill = hoverLighter(fill, bar->state);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // Together with the pixel that the pen adds, the handle spans the full length of its rectangle
    // but leaves one pixel free on both long sides.
    const QRect k = horizontal ? edges(o.left(), o.top() + 1, o.right() - 1, o.bottom() - 2)
                               : edges(o.left() + 1, o.top(), o.right() - 2, o.bottom() - 1);
    // The inset shortens the three grip lines at both ends; at 0 they reach from frame to frame.
    // The centre is moved by 1 because the frame is drawn one pixel beyond k.
    const int i = scaled(scrollUnits(widget).gripInset);
    const int g = scaled(2);
    painter->setPen(extendedPalette().getColor(Skin::SliderFrame, pal.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(fill);
    painter->drawRect(k);
    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    if (horizontal) {
        const int c = (k.left() + k.right()) / 2 + 1;
        for (int x : { c, c + g, c - g })
            line(painter, x, k.top() + i + 1, x, k.bottom() - i);
    } else {
        const int c = (k.top() + k.bottom()) / 2 + 1;
        for (int y : { c, c + g, c - g })
            line(painter, k.left() + i + 1, y, k.right() - i, y);
    }
}

void NuvraStyle::drawSplitter(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    if ((option->state & State_MouseOver) && (option->state & State_Enabled))
        painter->fillRect(r, extendedPalette().getColor(Skin::Splitter1, QColor(255, 255, 255, 128)));
    if (!(option->state & State_Horizontal)) {
        const int w = r.width();
        // The grip takes the middle third of the handle's long side: for left = 0 and w = 120 it
        // runs from 39 to 78. Across the handle it covers three pixels, in a height of 5 the rows
        // 1 to 3.
        const int gl = (r.left() + r.right()) / 2 - w / 6;
        const int gt = r.top() + (r.bottom() - r.top() - 1) / 2;
        drawToolBarHandle(painter, option, edges(gl, gt, gl + w / 3 - 1, gt + 2), Qt::Vertical, widget);
    } else {
        const int h = r.height();
        const int gl = r.left() + (r.right() - r.left() - 1) / 2;
        const int gt = (r.top() + r.bottom()) / 2 - h / 6;
        drawToolBarHandle(painter, option, edges(gl, gt, gl + 2, gt + h / 3 - 1), Qt::Horizontal, widget);
    }
}

} // namespace Nuvra::Style
