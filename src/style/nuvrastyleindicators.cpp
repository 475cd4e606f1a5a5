// The program style's indicator elements: arrows, tree branches, check boxes and radio buttons,
// menu check marks and tool-bar handles and separators. Arrows and handles are rasterised once per
// look, state, palette and size and then drawn from QPixmapCache.

#include "style/nuvrastyle.h"
#include "style/painterisolation.h"
#include "style/skin.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtGui/QPolygon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyleOption>

namespace Nuvra::Style {

namespace {

// QColor::darker takes a percentage, so 178 divides the HSV value by 1.78: a window colour of
// value 240 gives a border of about 134.
constexpr int BorderDarkness = 178;
// Opacity of the tool-bar grip's dark shade.
constexpr int GripShadeAlpha = 170;
// The handle image is looked up under this name first; the built-in resource below is loaded when
// that lookup yields a null image.
constexpr const char* ToolBarHandleImage = "skin/toolbar-handle.png";
constexpr const char* BuiltInToolBarHandle = ":/Styles/NuvraStyle/skin/toolbar-handle.png";

// A null widget, or one without the property, gives an empty string, so callers need no null check
// of their own.
QString shapeString(const QWidget* widget)
{
    return widget ? widget->property(nuvraShapeProperty).toString() : QString();
}

// The widget supplies just the background role; the colour for that role is read from the option's
// palette, so a caller that changes the palette in the option also changes this blend. Without a
// widget the Window role is used.
QColor cornerColor(const QStyleOption* option, const QWidget* widget)
{
    const QColor border = option->palette.color(QPalette::Window).darker(BorderDarkness);
    const QColor background
        = widget ? option->palette.color(widget->backgroundRole()) : option->palette.color(QPalette::Window);
    return blendColors(background, border, 50);
}

// Both corners are inclusive. Equal l and r paint a strip one pixel wide, and r = l - 1 makes an
// empty rectangle that paints nothing, which lets drawBranch pass cx - 1 or cy - 1 without
// checking.
void fillEdges(QPainter* painter, int l, int t, int r, int b, const QBrush& brush)
{
    painter->fillRect(QRect(QPoint(l, t), QPoint(r, b)), brush);
}

// Column of the indicator image tables: disabled, pressed, hovered, at rest.
const char* indicatorVariant(QStyle::State state)
{
    // The order of the tests decides between flags set together: a disabled indicator ignores
    // press and hover, and a pressed one ignores the hover that usually comes with it.
    if (!(state & QStyle::State_Enabled))
        return "-disabled";
    if (state & QStyle::State_Sunken)
        return "-clicked";
    if (state & QStyle::State_MouseOver)
        return "-hovered";
    return "";
}

// Returns the corners in unshifted image coordinates; drawArrow centres them afterwards. With side
// 14, half 7 and f 3, the upward arrow is (3,7), (7,3), (11,7): wide base, half as high.
QPolygon arrowTriangle(QStyle::PrimitiveElement element, bool tool, int side, int half, int f)
{
    switch (element) {
    case QStyle::PE_IndicatorArrowDown:
        // The tool shape gets a corner triangle instead: for side 14 and f 3 it is (3,11), (11,3),
        // (11,11). Points 0 and 1 span the slanted edge, which drawArrow shades, so their order
        // matters.
        if (tool)
            return QPolygon({ QPoint(f, side - f), QPoint(side - f, f), QPoint(side - f, side - f) });
        return QPolygon({ QPoint(f, half), QPoint(half, side - f), QPoint(side - f, half) });
    case QStyle::PE_IndicatorArrowLeft:
        return QPolygon({ QPoint(f, half), QPoint(half, f), QPoint(half, side - f) });
    case QStyle::PE_IndicatorArrowRight:
        return QPolygon({ QPoint(side - f, half), QPoint(half, f), QPoint(half, side - f) });
    // PE_IndicatorArrowUp has no case of its own and lands here.
    default:
        return QPolygon({ QPoint(f, half), QPoint(half, f), QPoint(side - f, half) });
    }
}

} // namespace

// Returns true for an element that has a case here, even when its helper chose to paint nothing,
// and false, with nothing painted, for the rest.
bool NuvraStyle::drawIndicatorPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
        drawArrow(element, option, painter, widget);
        return true;
    case PE_IndicatorBranch:
        drawBranch(option, painter);
        return true;
    case PE_IndicatorButtonDropDown:
        // Goes back through drawPrimitive, so the drop-down part is painted by whatever handles
        // the tool-button panel.
        drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        return true;
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        const bool radio = element == PE_IndicatorRadioButton;
        const char* check = "normal";
        // The partial state is tested before State_On, so a check box carrying both flags shows as
        // partial. Radio buttons skip that test and ignore State_NoChange.
        if (!radio && (option->state & State_NoChange))
            check = "partial";
        else if (option->state & State_On)
            check = "checked";
        // The name is assembled from kind, check and state: an enabled, hovered, checked box gives
        // "skin/checkbox-checked-hovered.svg", and a radio button at rest and off gives
        // "skin/radiobutton-normal.svg". Each combination that can arise needs its image under
        // exactly this scheme.
        const QByteArray name = QByteArray("skin/") + (radio ? "radiobutton-" : "checkbox-") + check
            + indicatorVariant(option->state) + ".svg";
        QPixmap image;
        getPixmap(name.constData(), image);
        painter->drawPixmap(option->rect.topLeft(), image);
        return true;
    }
    case PE_IndicatorHeaderArrow: {
        // The base class paints with the caller's painter, so the hint is remembered and switched
        // off again only if it was off before.
        const bool hadAntialiasing = painter->renderHints() & QPainter::Antialiasing;
        painter->setRenderHint(QPainter::Antialiasing, true);
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        if (!hadAntialiasing)
            painter->setRenderHint(QPainter::Antialiasing, false);
        return true;
    }
    case PE_IndicatorMenuCheckMark:
        drawMenuCheckMark(option, painter, widget);
        return true;
    case PE_IndicatorToolBarHandle:
        drawToolBarHandleIndicator(option, painter, widget);
        return true;
    case PE_IndicatorToolBarSeparator: {
        PainterIsolation isolation(painter, false);
        const QRect& r = option->rect;
        const QColor corner = cornerColor(option, widget);
        // The flag describes the bar, not the line: a horizontal bar gets two upright lines, the
        // corner colour at the left edge and Base at the right. Other bars get the same pair lying
        // down, at top and bottom.
        if (option->state & State_Horizontal) {
            painter->setPen(corner);
            painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            painter->setPen(option->palette.color(QPalette::Base));
            painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            painter->setPen(corner);
            painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            painter->setPen(option->palette.color(QPalette::Base));
            painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return true;
    }
    default:
        return false;
    }
}

void NuvraStyle::drawArrow(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    // A size of 1 would round down to an image side of 0 below, and a null image cannot be painted
    // on.
    if (r.width() < 2 || r.height() < 2)
        return;
    const int size = qMin(r.width(), r.height());
    const QString shape = shapeString(widget);
    const bool tool = shape == QLatin1String(nuvraShapeToolBtn) || shape == QLatin1String(nuvraShapeTool);
    // Whatever changes the drawing has to be part of this key, or a stale pixmap is reused. The
    // position is left out, so equal arrows in different places share one entry. The whole state
    // goes in, so flags that do not affect the arrow still create separate entries.
    const QString key = QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$nuvra_ia", metaObject()->className(),
        int(option->state), int(element), size, option->palette.cacheKey(), tool ? 1 : 0);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // The side is rounded down to an even number, 15 becoming 14, while the final placement
        // still centres by the unrounded size.
        const int side = size & ~1;
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        const int half = size / 2;
        const int f = size / 5;
        const QPolygon triangle = arrowTriangle(element, tool, side, half, f);
        const QRect br = triangle.boundingRect();
        // Moves the middle of the bounding box to (half - 1, half - 1). For size 15 the upward
        // arrow spans x 3 to 11 and y 3 to 7, so the shift is (-1, 1) and its tip goes from (7,3)
        // to (6,4).
        p.translate((half - 1) - (br.left() + br.right()) / 2, (half - 1) - (br.top() + br.bottom()) / 2);
        const ExtendedPalette& extended = extendedPalette();
        const QPalette& pal = option->palette;
        QColor color;
        if (!(option->state & State_Enabled))
            color = extended.getColor(Skin::IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
        else if (option->state & (State_MouseOver | State_Selected))
            color = extended.getColor(Skin::IndicatorArrowHidhlight, pal.color(QPalette::HighlightedText));
        else
            color = extended.getColor(Skin::IndicatorArrowBase, pal.color(QPalette::Dark));
        p.setPen(color);
        p.setBrush(color);
        p.drawPolygon(triangle, Qt::OddEvenFill);
        // Just tool-shaped arrows at rest get the shadow. It is drawn over the finished fill,
        // along the edge from point 0 to point 1.
        if ((option->state & State_Enabled) && !(option->state & (State_MouseOver | State_Selected)) && tool) {
            const QColor shadow = extended.getColor(Skin::IndicatorArrowShadow, pal.color(QPalette::Dark));
            p.setPen(shadow);
            p.setBrush(shadow);
            p.drawLine(triangle.point(0), triangle.point(1));
        }
        // Painting is ended explicitly because the image is converted while p is still in scope.
        p.end();
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, pixmap);
}

// Draws dotted connector lines through the cell's middle, then the expander box over them for an
// item with children. The box has to come last, since its Base fill hides the crossing.
void NuvraStyle::drawBranch(const QStyleOption* option, QPainter* painter) const
{
    const QRect& r = option->rect;
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    // For a cell from 0 to 19 both middles are 10: the arm runs from 10 to 19, the upper stem from
    // 0 to 9 and the lower stem from 10 to 19.
    const int cx = l + r.width() / 2;
    const int cy = t + r.height() / 2;
    const QPalette& pal = option->palette;
    const QColor textBlend = blendColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);
    const QBrush brush(textBlend, Qt::Dense4Pattern);
    const State state = option->state;
    if (state & State_Item) {
        if (option->direction == Qt::RightToLeft)
            fillEdges(painter, l, cy, cx - 1, cy, brush);
        else
            fillEdges(painter, cx, cy, rr, cy, brush);
    }
    if (state & State_Sibling)
        fillEdges(painter, cx, cy, cx, b, brush);
    // One of these flags is enough for the stem up to the parent; the stem downwards needs
    // State_Sibling.
    if (state & (State_Open | State_Children | State_Item | State_Sibling))
        fillEdges(painter, cx, t, cx, cy - 1, brush);
    if (!(state & State_Children))
        return;
    // The expander box with its minus, or plus while collapsed.
    PainterIsolation isolation(painter, false);
    // For a cell from 0 to 19, c is 9, one less than cx. With d = 3 the rectangle spans 6 to 13,
    // and the pen adds its right and bottom edges at 14, so the box is centred on 10, which is c +
    // 1. That is why the minus and plus use c + 1.
    const QPoint c((l + rr) / 2, (t + b) / 2);
    const int d = scaled(3);
    painter->setPen(textBlend);
    painter->setBrush(pal.color(QPalette::Base));
    painter->drawRect(QRect(QPoint(c.x() - d, c.y() - d), QPoint(c.x() + d + 1, c.y() + d + 1)));
    const int k = (d + 1) / 2;
    painter->drawLine(c.x() + 1 - k, c.y() + 1, c.x() + 1 + k, c.y() + 1);
    if (!(state & State_Open))
        painter->drawLine(c.x() + 1, c.y() + 1 - k, c.x() + 1, c.y() + 1 + k);
}

void NuvraStyle::drawMenuCheckMark(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) {
        QCommonStyle::drawPrimitive(PE_IndicatorMenuCheckMark, option, painter, widget);
        return;
    }
    if (!item->checked)
        return;
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    PainterIsolation isolation(painter, false);
    // Entries of a combo box and of exclusive groups get a round dot; the remaining checkable
    // items get a tick. qobject_cast accepts a null widget.
    if (qobject_cast<const QComboBox*>(widget) || item->checkType == QStyleOptionMenuItem::Exclusive) {
        painter->setBrush(option->state & State_MouseOver
                ? pal.color(QPalette::HighlightedText)
                : extendedPalette().getColor(Skin::ToolButtonHighlight, pal.color(QPalette::ButtonText)));
        painter->setPen(Qt::NoPen);
        painter->setRenderHint(QPainter::Antialiasing, true);
        const int d = scaled(2);
        const QPoint c((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        // The dot is 2 * d pixels across: with d = 2 it runs from c - 1 to c + 2 in both
        // directions.
        painter->drawEllipse(QRect(QPoint(c.x() + 1 - d, c.y() + 1 - d), QPoint(c.x() + d, c.y() + d)));
        return;
    }
    // The tick is built from upright strokes, one per column. A rectangle narrower than the tick
    // limits the number of columns, and at zero width neither loop runs.
    const int m = qMin(scaled(7), r.width());
    const int x0 = r.left() + (r.width() - m) / 2 + 1;
    const int y0 = int((r.top() + (r.height() - m) / 2) + 3 * interfaceScale());
    const int length = scaled(2);
    QList<QLineF> lines;
    lines.reserve(qMax(m, 0));
    int column = 0;
    for (; column < m / 2; ++column)
        lines.append(QLineF(x0 + column, y0 + column, x0 + column, y0 + column + length));
    // Continues in the next column, climbing. With m = 7 the first loop puts columns 0 to 2 at y0,
    // y0 + 1, y0 + 2; this one puts columns 3 to 6 at y0 + 1, y0, y0 - 1, y0 - 2, so the right arm
    // is longer.
    for (int y = y0 + m / 2 - 2; column < m; ++column, --y)
        lines.append(QLineF(x0 + column, y, x0 + column, y + length));
    painter->setPen(pal.color(option->state & State_On ? QPalette::HighlightedText : QPalette::Text));
    painter->drawLines(lines);
}

void NuvraStyle::drawToolBarHandleIndicator(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const int w = option->rect.width();
    const int h = option->rect.height();
    if (w <= 0 || h <= 0)
        return;
    const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option);
    const QString key = QString::asprintf("%s-%d-%d-%d-%lld-%dx%d", "toolbarhandle", int(option->state),
        int(option->direction), complex ? int(complex->activeSubControls) : 0, option->palette.cacheKey(), w, h);
    // With the cache disabled both the lookup and the insertion are skipped, and the handle is
    // rendered anew on each call.
    const bool useCache = !pixmapCacheDisabled();
    QPixmap pixmap;
    if (!useCache || !QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(w, h);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.fillRect(QRect(0, 0, w - 1, h - 1),
            widget ? option->palette.brush(widget->backgroundRole()) : option->palette.window());
        QImage image(StyleManager::realName(QString::fromLatin1(ToolBarHandleImage)));
        if (image.isNull())
            image = QImage(QString::fromLatin1(BuiltInToolBarHandle));
        // Entries 1 to 3 are overwritten, so the table must hold at least four; entry 0 stays as
        // loaded. An image without a colour table reports 0 and keeps its own colours.
        if (image.colorCount() >= 4) {
            // Only a palette image takes the colours of the look.
            QColor corner = cornerColor(option, widget);
            corner.setAlpha(GripShadeAlpha);
            const QColor light = option->palette.color(QPalette::Light);
            image.setColor(1, corner.rgba());
            image.setColor(2, blendColors(corner, light, 50).rgba());
            image.setColor(3, light.rgba());
        }
        // The check also protects the divisions below, as a null image has width and height 0.
        if (!image.isNull()) {
            const int offset = widget && shapeString(widget) == QLatin1String(nuvraShapeToolBar) ? 1 : 3;
            if (!(option->state & State_Horizontal)) {
                const int n = w / image.width();
                for (int i = 0; i < n; ++i)
                    p.drawImage(image.width() * i + (w - image.width() * n) / 2, offset, image);
            } else {
                // Only whole tiles are drawn and the rest is split evenly: a height of 24 with a
                // 10-pixel image gives two tiles, at 2 and 12. A handle shorter than the image
                // gets none.
                const int n = h / image.height();
                for (int i = 0; i < n; ++i)
                    p.drawImage(offset, image.height() * i + (h - image.height() * n) / 2, image);
            }
        }
        p.end();
        if (useCache)
            QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(option->rect.topLeft(), pixmap);
}

} // namespace Nuvra::Style
