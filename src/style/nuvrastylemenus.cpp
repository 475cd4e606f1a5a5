// The program style's menu items, menu-bar items and tool bars.

#include "style/drawinghelpers.h"
#include "style/painterisolation.h"
#include "style/skin.h"

#include <QtGui/QPainter>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStyleOption>

namespace Nuvra::Style {

using namespace Drawing;

namespace {

// Menus are drawn a shade lighter than the window, tool-bar edges lighter still.
constexpr int MenuLightness = 103;
// A percentage for QColor::lighter: 104 multiplies the HSV value by 1.04.
constexpr int ToolBarLineLightness = 104;

// Decides which rule menuIconColumn uses for the width of the icon column.
bool isToolShapedMenu(const QWidget* widget)
{
    const QString shape = shapeString(widget);
    return shape == QLatin1String(nuvraShapeTool) || shape == QLatin1String(nuvraShapeToolBtn)
        || shape == QLatin1String(nuvraIconMenu);
}

} // namespace

// Routes each element to its helper and reports whether the element has a case here. True does not
// promise that something was painted: an option of the wrong type is silently skipped in the
// menu-item and tool-bar cases.
bool NuvraStyle::drawMenuControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            PainterIsolation isolation(painter, false);
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                drawMenuSeparator(item, painter, widget);
            else
                drawMenuItem(item, painter, widget);
        }
        return true;
    case CE_MenuBarItem:
        drawMenuBarItem(option, painter, widget);
        return true;
    case CE_MenuBarEmptyArea:
        // The strip beside the menu-bar items is filled and underlined just for a bar whose parent
        // is a main window. Elsewhere nothing is painted, yet the element still counts as handled.
        if (widget && qobject_cast<const QMainWindow*>(widget->parentWidget())) {
            PainterIsolation isolation(painter, false);
            const QRect& r = option->rect;
            painter->fillRect(r, option->palette.window());
            painter->setPen(QPen(option->palette.color(QPalette::Dark)));
            line(painter, r.left(), r.bottom(), r.right(), r.bottom());
        }
        return true;
    case CE_ToolBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option))
            drawToolBar(bar, painter, widget);
        return true;
    default:
        return false;
    }
}

// Fills the row, draws the optional caption, then a line over the remaining width. The caption has
// to be measured before the line, because its advance plus one margin is what the line gives up.
void NuvraStyle::drawMenuSeparator(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = item->rect;
    painter->fillRect(r, item->palette.color(QPalette::Window).lighter(MenuLightness));
    const int m = scaled(5);
    int tw = 0;
    if (!item->text.isEmpty()) {
        // The font stays with the painter after the call.
        painter->setFont(item->font);
        drawItemText(painter, edges(r.left() + m, r.top(), r.right() - m, r.bottom()), Qt::AlignLeft | Qt::AlignVCenter,
            item->palette, item->state & State_Enabled, item->text, QPalette::Text);
        tw = QFontMetrics(item->font).horizontalAdvance(item->text) + m;
    }
    painter->setPen(cornerColor(item, widget));
    const int y = (r.top() + r.bottom()) / 2;
    // With m = 5, a row from 0 to 199 and a caption 40 wide, tw is 45: the line runs from 50 to
    // 194, or from 5 to 149 in a right-to-left layout. Without a caption tw stays 0 and both run
    // from 5 to 194.
    if (item->direction == Qt::RightToLeft)
        line(painter, r.left() + m, y, r.right() - m - tw, y);
    else
        line(painter, r.left() + m + tw, y, r.right() - m, y);
}

// Tool-shaped menus ignore the minimum passed in and never go below the small icon size: with
// scaled(4) = 4 and 16-pixel icons, a maxIconWidth of 28 gives 24 and one of 18 gives 16. Other
// menus take the larger of maxIconWidth and the minimum.
int NuvraStyle::menuIconColumn(const QStyleOptionMenuItem* item, const QWidget* widget, int minimum) const
{
    if (isToolShapedMenu(widget))
        return qMax(item->maxIconWidth - scaled(4), pixelMetric(PM_SmallIconSize, item, widget));
    return qMax(item->maxIconWidth, minimum);
}

// An item with an icon shows its check as a frame behind the icon, so drawMenuItem calls this
// before painting the icon. An item without one gets the check-mark primitive in the icon's place.
void NuvraStyle::drawMenuCheck(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = item->rect;
    const QPalette& pal = item->palette;
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    if (!item->icon.isNull()) {
        if (!item->checked)
            return;
        PainterIsolation isolation(painter, false);
        // Passing maxIconWidth as the minimum makes the result for ordinary menus exactly
        // maxIconWidth.
        const int iw = menuIconColumn(item, widget, item->maxIconWidth);
        const int qt = r.top() + (r.bottom() - r.top() + 1 - iw) / 2;
        // The square is centred vertically, mirrored for right-to-left, then cut to the row. The
        // cut matters when the column is wider than the row is high: with iw 20 in a row of 16,
        // the square starts 2 pixels above the row.
        const QRect q = visualRect(item->direction, r, edges(r.left(), qt, r.left() + iw - 1, qt + iw - 1)) & r;
        const QColor base = extendedPalette().getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
        QColor fill = blendColors(pal.color(QPalette::Window), base, 85);
        // On a selected item the fill is half transparent, letting the row background painted
        // earlier show through.
        fill.setAlphaF(selected ? 0.5f : 1.0f);
        painter->setPen(blendColors(pal.color(QPalette::Window), base, 40));
        painter->setBrush(fill);
        const int s = int(interfaceScale());
        outline(painter, q.left() + s, q.top() + s, q.right() - s, q.bottom() - s);
        return;
    }
    const int left = int(r.left() + 2 * interfaceScale());
    const int top = int((r.top() + r.bottom()) / 2 - 6 * interfaceScale());
    const int size = int(12 * interfaceScale() + 1);
    // The item belongs to the caller and is const, so rectangle and state are changed on a copy.
    // It is still a menu-item option, which drawMenuCheckMark needs to read checked and checkType;
    // that method also drops unchecked items.
    QStyleOptionMenuItem copy = *item;
    copy.rect = visualRect(item->direction, r, QRect(left, top, size, size));
    // drawMenuCheckMark picks the highlighted colour for its dot by State_MouseOver, so a
    // highlighted row is translated into that flag.
    if (enabled && selected)
        copy.state |= State_MouseOver;
    drawPrimitive(PE_IndicatorMenuCheckMark, &copy, painter, widget);
}

// Paints from back to front: row background, check, icon, text, submenu arrow. A disabled item
// keeps the plain background and text colour even when selected.
void NuvraStyle::drawMenuItem(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = item->rect;
    const QPalette& pal = item->palette;
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const QColor highlight = extendedPalette().getColor(Skin::MenuItemHighlight, pal.color(QPalette::Dark));
    painter->fillRect(r, enabled && selected ? highlight : pal.color(QPalette::Window).lighter(MenuLightness));
    if (item->checkType != QStyleOptionMenuItem::NotCheckable)
        drawMenuCheck(item, painter, widget);

    // This width places the icon and is also handed to drawMenuText, so that the text starts
    // beside the same column.
    const int iw = menuIconColumn(item, widget, scaled(14));
    const QRect iconRect = visualRect(item->direction, r, edges(r.left(), r.top(), r.left() + iw - 1, r.bottom()));
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        const bool on = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
        const int side = pixelMetric(PM_SmallIconSize, item, widget);
        const QPixmap pixmap = item->icon.pixmap(QSize(side, side), mode, on ? QIcon::On : QIcon::Off);
        // The device-independent size is used so that a high-resolution pixmap is centred by the
        // space it takes on screen, not by its raw pixel count.
        QRect pixmapRect(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
        pixmapRect.moveCenter(
            QPoint((iconRect.left() + iconRect.right()) / 2, (iconRect.top() + iconRect.bottom()) / 2));
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPixmap(pixmapRect.topLeft(), pixmap);
    }
    // drawMenuText sets a font but no pen, so the text colour has to be in place before it is
    // called.
    painter->setPen(
        enabled && selected ? pal.color(QPalette::HighlightedText) : pal.brush(QPalette::ButtonText).color());
    if (!item->text.isEmpty())
        drawMenuText(item, painter, widget, iw);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow keeps its size at every scale.
        const int h = r.height();
        // The arrow square follows the row height. For a height of 22, d is 9 and top is 7 below
        // the row's top, covering 7 to 15; horizontally it ends 8 pixels before the right edge.
        // Rows lower than 8 give d below 2, for which drawArrow paints nothing.
        const int d = (h - 4) / 2;
        const int top = r.top() + h / 2 - (h - 4) / 4;
        QStyleOptionMenuItem copy = *item;
        copy.rect = visualRect(item->direction, r, edges(r.right() - 7 - d, top, r.right() - 8, top + d - 1));
        drawPrimitive(item->direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &copy,
            painter, widget);
    }
}

// Splits the text at its first tab into label and shortcut, and lays both out left to right before
// mirroring each with visualRect. iconColumn must be the width the caller used for the icon.
void NuvraStyle::drawMenuText(
    const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget, int iconColumn) const
{
    PainterIsolation isolation(painter, true);
    const QRect& r = item->rect;
    // With an interface scale of 1, a row from 0 to 199, an icon column of 20 and 50 reserved for
    // shortcuts, the label spans 23 to 135 and the shortcut 135 to 199.
    const QRect logical = edges(r.left() + int(3 * interfaceScale() + iconColumn), r.top() + scaled(2),
        r.right() + 1 - item->reservedShortcutWidth - scaled(15), r.bottom() - scaled(2));
    const QRect textRect = visualRect(item->direction, r, logical);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // Both flags treat the ampersand as a mnemonic marker and drop it from the text; hiding
    // removes just the underline.
    if (!styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    QString text = item->text;
    const int tab = int(text.indexOf(QLatin1Char('\t')));
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setWeight(QFont::Bold);
    painter->setFont(font);
    if (tab >= 0) {
        // The shortcut column starts where the logical text column ends.
        const QRect shortcut
            = visualRect(item->direction, r, edges(logical.right(), logical.top(), r.right(), logical.bottom()));
        painter->drawText(shortcut, flags, text.mid(tab + 1));
        // For "Open\tCtrl+O" the tab is at 4: the shortcut is taken from 5 onwards first, then the
        // label is cut to "Open". Cutting earlier would lose the shortcut.
        text.truncate(tab);
    }
    painter->drawText(textRect, flags, text);
}

// A selected, enabled item gets a bevelled box, the others a plain fill. The label is left to the
// base class and comes last, on top of either background.
void NuvraStyle::drawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    if ((option->state & State_Selected) && (option->state & State_Enabled)) {
        PainterIsolation isolation(painter, false);
        const bool down = option->state & (State_Sunken | State_On);
        const QColor button = pal.color(QPalette::Button);
        painter->setPen(borderColor(option));
        painter->setBrush(pal.window());
        outline(painter, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        // Pressed or open items darken the upper and left lines as well, which makes the box look
        // sunken; otherwise those lines are lighter than the button colour and the lower and right
        // ones darker.
        painter->setPen(down ? button.darker(118) : button.lighter(104));
        line(painter, r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        line(painter, r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
        painter->setPen(down ? button.darker(114) : button.darker(105).darker(102));
        line(painter, r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        line(painter, r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
    } else {
        painter->fillRect(r, pal.window());
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        const QStyleOptionMenuItem copy = *item;
        QCommonStyle::drawControl(CE_MenuBarItem, &copy, painter, widget);
    }
}

void NuvraStyle::drawToolBar(const QStyleOptionToolBar* bar, QPainter* painter, const QWidget* widget) const
{
    const QString shape = shapeString(widget);
    // A line width of 0 turns the edges off. Other values do not change their thickness.
    if (shape == QLatin1String(nuvraShapeTopBar) || bar->lineWidth == 0)
        return;
    const QPalette& pal = bar->palette;
    const QRect& o = bar->rect;
    if (shape == QLatin1String(nuvraShapeToolBar)) {
        // A double frame whose outer edges towards the window's inside fall outside the clip.
        painter->save();
        painter->setClipRect(o, Qt::ReplaceClip);
        // With a one-pixel pen, drawRect paints its right and bottom edges one pixel beyond the
        // QRect, so the adjustments choose which edges the clip hides. For a top bar with rows 0
        // to 29, the outer frame has its top edge at -1, hidden, and its bottom edge at 29,
        // visible.
        QRect r = o;
        switch (bar->toolBarArea) {
        case Qt::LeftToolBarArea:
        case Qt::RightToolBarArea:
            r.adjust(0, -1, -1, 0);
            break;
        case Qt::BottomToolBarArea:
            r.adjust(0, 0, -1, 0);
            break;
        case Qt::TopToolBarArea:
            r.adjust(0, -1, -1, -1);
            break;
        default:
            break;
        }
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(r);
        r.adjust(1, 1, -1, -1);
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(r);
        painter->restore();
        return;
    }
    // This path changes nothing on the painter but the pen, so saving the pen replaces a full save
    // and restore.
    const QPen oldPen = painter->pen();
    const QColor corner = cornerColor(bar, widget);
    const QColor light = pal.color(QPalette::Window).lighter(ToolBarLineLightness);
    const int l = o.left(), t = o.top(), r = o.right(), b = o.bottom();
    // Each helper sets its pen on every call, so the lines below can be reordered without taking
    // on the wrong colour.
    auto cornerLine = [&](int x1, int y1, int x2, int y2) {
        painter->setPen(corner);
        line(painter, x1, y1, x2, y2);
    };
    auto lightLine = [&](int x1, int y1, int x2, int y2) {
        painter->setPen(light);
        line(painter, x1, y1, x2, y2);
    };
    const auto position = bar->positionOfLine;
    // The position tells where the bar's row or column lies among those of its area. An only one
    // is grouped with the end for top and right bars, but treated like a beginning for bottom and
    // left ones.
    const bool middleOrEnd = position == QStyleOptionToolBar::Middle || position == QStyleOptionToolBar::End;
    const bool end = position == QStyleOptionToolBar::End;
    const bool endOrOnly = end || position == QStyleOptionToolBar::OnlyOne;
    switch (bar->toolBarArea) {
    case Qt::BottomToolBarArea:
        if (middleOrEnd) {
            cornerLine(l, b, r, b);
        } else {
            cornerLine(l, b - 1, r, b - 1);
            lightLine(l, b, r, b);
        }
        if (end) {
            cornerLine(l, t, r, t);
            lightLine(l, t + 1, r, t + 1);
        } else {
            lightLine(l, t, r, t);
        }
        break;
    case Qt::TopToolBarArea:
        // The last or only row closes with a corner line at b - 1 and a light line at b; earlier
        // rows have a single corner line at b.
        if (endOrOnly) {
            lightLine(l, b, r, b);
            cornerLine(l, b - 1, r, b - 1);
        } else {
            cornerLine(l, b, r, b);
        }
        lightLine(l, t, r, t);
        break;
    case Qt::RightToolBarArea:
        if (middleOrEnd)
            cornerLine(r, t, r, b);
        if (endOrOnly) {
            cornerLine(l, t, l, b);
            lightLine(l + 1, t, l + 1, b);
        } else {
            lightLine(l, t, l, b);
        }
        break;
    case Qt::LeftToolBarArea:
        // A beginning or only column gets no line on its left side, just the corner line at its
        // right edge.
        if (middleOrEnd)
            lightLine(l, t, l, b);
        if (end) {
            cornerLine(r - 1, t, r - 1, b);
            lightLine(r, t, r, b);
        } else {
            cornerLine(r, t, r, b);
        }
        break;
    default:
        break;
    }
    painter->setPen(oldPen);
}

} // namespace Nuvra::Style
