// The program style's control elements: tabs, the tool-box tab shape, header sections, the
// combo-box label, item-view items, shaped frames and the framework's custom frame element.
// Elements not drawn here go to QCommonStyle; an option of the wrong kind draws nothing.

#include "style/nuvrastyle.h"
#include "style/painterisolation.h"
#include "style/skin.h"
#include "style/styleicons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/qdrawutil.h>

namespace Nuvra::Style {

namespace {

// The framework's frame element with one edge hidden.
constexpr QStyle::ControlElement CE_OpenFrame = QStyle::ControlElement(QStyle::CE_CustomBase + 1);
// A percentage for QColor::darker(): 178 divides the colour's value by 1.78, so a grey of 240
// becomes about 135.
constexpr int BorderDarkness = 178;

// One range test is enough because QTabBar::Shape lists the four triangular shapes in a row, after
// the four rounded ones.
bool isTriangularShape(int shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}

QString shapeString(const QWidget* widget)
{
    return widget ? widget->property(nuvraShapeProperty).toString() : QString();
}

// The corners are inclusive pixels, but drawRect() with a one-pixel pen puts the right and bottom
// lines one pixel further out: corners (0, 0) and (9, 9) paint columns 0 and 10. To stay inside a
// rectangle, pass right - 1 and bottom - 1.
void outline(QPainter* painter, int l, int t, int r, int b)
{
    painter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
}

void drawLine(QPainter* painter, int x1, int y1, int x2, int y2)
{
    const QLine line(x1, y1, x2, y2);
    painter->drawLines(&line, 1);
}

} // namespace

// The result says whether the element has been dealt with, not whether anything was painted.
// CE_TabBarTab sends the shape and then the label through drawControl(), in that order because the
// shape's fill would cover the label.
bool NuvraStyle::drawTabControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return true;
    switch (element) {
    case CE_TabBarTab:
        if (isTriangularShape(tab->shape) && (tab->state & State_Selected)) {
            PainterIsolation isolation(painter, true);
            QFont bold = painter->font();
            bold.setWeight(QFont::Bold);
            painter->setFont(bold);
            // The option's text may have been shortened for the normal font, and bold glyphs are
            // usually wider, so the full text is fetched from the bar and elided again with the
            // bold metrics. currentIndex() stands for this tab because the branch runs only for a
            // selected one.
            if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
                QStyleOptionTab copy = *tab;
                const int width = subElementRect(SE_TabBarTabText, option, widget).width();
                copy.text = QFontMetrics(bold).elidedText(
                    bar->tabText(bar->currentIndex()), bar->elideMode(), width, Qt::TextShowMnemonic);
                drawControl(CE_TabBarTabShape, &copy, painter, widget);
                drawControl(CE_TabBarTabLabel, &copy, painter, widget);
            } else {
                drawControl(CE_TabBarTabShape, option, painter, widget);
                drawControl(CE_TabBarTabLabel, option, painter, widget);
            }
        } else {
            drawControl(CE_TabBarTabShape, option, painter, widget);
            drawControl(CE_TabBarTabLabel, option, painter, widget);
        }
        return true;
    case CE_TabBarTabShape:
        if (isTriangularShape(tab->shape))
            drawTriangularTabShape(tab, painter, widget);
        return true;
    case CE_TabBarTabLabel:
        drawTabLabel(tab, painter, widget);
        return true;
    default:
        return false;
    }
}

// Paints a filled rectangle that is open towards the pane. The opening comes from clipping: the
// clip is set to the tab's rectangle, then the outline is placed so that its pane side falls one
// pixel outside. An unselected tab gets that side back as a separate line at the end.
void NuvraStyle::drawTriangularTabShape(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const
{
    const QPalette& pal = tab->palette;
    const bool selected = tab->state & State_Selected;
    const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
    const QString shapeName = shapeString(widget);
    const bool borderShape
        = shapeName == QLatin1String(nuvraShapeBorderOver) || shapeName == QLatin1String(nuvraShapeBorderNone);
    const ExtendedPalette& extended = extendedPalette();
    const QColor lineHighlight = extended.getColor(Skin::TabLineHighlight, pal.color(QPalette::Dark));
    const QColor lineShadow = extended.getColor(Skin::TabLineShadow, pal.color(QPalette::Light));
    const QColor tabShadow = extended.getColor(Skin::TabShadow, pal.color(QPalette::Mid));
    QColor activeFill = pal.color(QPalette::Window);
    if (widget) {
        const QVariant custom = widget->property("ActiveTabColor");
        if (custom.isValid())
            activeFill = qvariant_cast<QColor>(custom);
    }
    QRect r = tab->rect;
    const QTabWidget* tabWidget = qobject_cast<const QTabWidget*>(widget);
    if (!tabWidget && widget)
        tabWidget = qobject_cast<const QTabWidget*>(widget->parentWidget());
    if (tabWidget) {
        // The top margin moves any tab down, the left margin only the first: with margins of 4, a
        // first tab at 0 to 99 starts at 4, while later tabs keep their left edge.
        const QMargins margins = tabWidget->contentsMargins();
        r.setTop(r.top() + margins.top());
        if (first)
            r.setLeft(r.left() + margins.left());
    }
    PainterIsolation isolation(painter, false);
    const int shape = tab->shape;
    // This has to come before the clip is set: the visible area then ends one row higher, and that
    // last row takes the closing line of an unselected north tab.
    if (shape == QTabBar::TriangularNorth)
        r.setBottom(r.bottom() - 1);
    painter->setClipRect(r, Qt::ReplaceClip);
    QRect o;
    if (first && borderShape && shape == QTabBar::TriangularNorth) {
        // The clip keeps the old left edge, so moving the rectangle one pixel left puts the left
        // line outside it, and the first tab shows no left border.
        r.setLeft(r.left() - 1);
        o = QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom()));
    } else if (shape == QTabBar::TriangularNorth) {
        // With r at 0 to 79 across and 0 to 23 down, o ends at column 78 and row 23. The pen
        // paints column 79, which shows, and row 24, which the clip cuts. South loses its top line
        // in the same way, west its right and east its left.
        o = QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom()));
    } else if (shape == QTabBar::TriangularSouth) {
        o = QRect(QPoint(r.left(), r.top() - 1), QPoint(r.right() - 1, r.bottom() - 1));
    } else if (shape == QTabBar::TriangularWest) {
        o = QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1));
    } else {
        o = QRect(QPoint(r.left() - 1, r.top()), QPoint(r.right() - 1, r.bottom() - 1));
    }
    painter->setPen(selected ? lineHighlight : lineShadow);
    painter->setBrush(selected ? activeFill : tabShadow);
    painter->drawRect(o);
    if (selected)
        return;
    // Unselected tabs are closed towards the pane.
    painter->setPen(lineHighlight);
    if (shape == QTabBar::TriangularNorth)
        drawLine(painter, r.left(), r.bottom(), r.right(), r.bottom());
    else if (shape == QTabBar::TriangularSouth)
        drawLine(painter, r.left(), r.top(), r.right(), r.top());
    else if (shape == QTabBar::TriangularWest)
        drawLine(painter, r.right(), r.top(), r.right(), r.bottom());
    else
        drawLine(painter, r.left(), r.top(), r.left(), r.bottom());
}

// Icon and text of a vertical tab are drawn under a rotated transform. It must be restored before
// the focus rectangle is drawn, because that one is computed from the unrotated tab->rect.
void NuvraStyle::drawTabLabel(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const
{
    QRect tr = tab->rect;
    const bool enabled = tab->state & State_Enabled;
    const int shape = tab->shape;
    const bool vertical = shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast
        || shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, tab, widget))
        alignment |= Qt::TextHideMnemonic;
    if (vertical) {
        painter->save();
        QTransform transform;
        // East text runs down from the top right corner, west text up from the bottom left. The +
        // 1 is needed because QRect::right() and bottom() are the last pixels inside: a tab at 0
        // with width 24 has right() 23, but the rotated origin belongs at 24.
        if (shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast) {
            transform.translate(tr.right() + 1, tr.top());
            transform.rotate(90);
        } else {
            transform.translate(tr.left(), tr.bottom() + 1);
            transform.rotate(-90);
        }
        // Passing true combines the rotation with the current transform; replacing that would lose
        // an offset already in place.
        painter->setTransform(transform, true);
    }
    QRect iconRect;
    // For a vertical tab both results are used under the rotated transform, so they have to be in
    // its coordinates, not in those of tab->rect.
    tabLayout(tab, widget, &tr, &iconRect);
    if (!tab->icon.isNull()) {
        const QPixmap pixmap = tab->icon.pixmap(tab->iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
            tab->state & State_Selected ? QIcon::On : QIcon::Off);
        painter->drawPixmap(iconRect.topLeft(), pixmap);
    }
    proxy()->drawItemText(painter, tr, alignment, tab->palette, enabled, tab->text, QPalette::WindowText);
    if (vertical)
        painter->restore();
    if (tab->state & State_HasFocus) {
        // With a frame width of 2, o is 3: the focus rectangle lies 4 pixels in from the left and
        // right and 3 from the top and bottom.
        const int o = 1 + pixelMetric(PM_DefaultFrameWidth);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*tab);
        const QRect& r = tab->rect;
        focus.rect = QRect(QPoint(r.left() + 1 + o, r.top() + o), QPoint(r.right() - o - 1, r.bottom() - o));
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

bool NuvraStyle::drawItemControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QPalette& pal = option->palette;
    const QColor border = pal.color(QPalette::Window).darker(BorderDarkness);
    switch (element) {
    case CE_ToolBoxTabShape: {
        if (!qstyleoption_cast<const QStyleOptionToolBox*>(option))
            return true;
        PainterIsolation isolation(painter, false);
        const QRect& r = option->rect;
        const int w = r.width();
        const int d = r.height() - 2;
        const bool rtl = option->direction == Qt::RightToLeft;
        // The line follows the bottom, climbs at 45 degrees and goes on along the top. For 200 by
        // 22 pixels at the origin, left to right, it is (199, 19) to (179, 19), (178, 19) to (159,
        // 0) and (158, 0) to (0, 0). Each segment starts one step on, so no corner belongs to two
        // of them.
        const QPoint rightMost(rtl ? r.left() : r.right(), r.bottom() - 2);
        const QPoint rightEdge(rtl ? r.left() + w / 10 : r.right() - w / 10, r.bottom() - 2);
        const QPoint leftEdge(rtl ? r.left() + w / 10 + d : r.right() - w / 10 - d, r.top());
        const QPoint leftMost(rtl ? r.right() : r.left(), r.top());
        const int step = rtl ? 1 : -1;
        // The second pass repeats the line one row lower in the Base colour; the shape ends at
        // bottom - 2, which leaves room for it.
        for (int dy = 0; dy <= 1; ++dy) {
            painter->setPen(dy ? pal.color(QPalette::Base) : border);
            const QPoint down(0, dy);
            const QLine lines[] = { { rightMost + down, rightEdge + down },
                { QPoint(rightEdge.x() + step, rightEdge.y()) + down, leftEdge + down },
                { QPoint(leftEdge.x() + step, leftEdge.y()) + down, leftMost + down } };
            painter->drawLines(lines, 3);
        }
        return true;
    }
    case CE_HeaderSection: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header)
            return true;
        PainterIsolation isolation(painter, false);
        const bool pressed = (option->state & State_Enabled) && (option->state & State_Sunken);
        const QColor buttonLight = pal.color(QPalette::Button).lighter(104);
        const QColor fill = pressed ? pal.color(QPalette::Window).darker(110) : buttonLight;
        const QColor inner = pressed ? pal.color(QPalette::Window).darker(114) : buttonLight;
        // Neighbouring sections share a border line. A horizontal section at 100 to 179 paints its
        // border on columns 99 and 179, and the next one, starting at 180, paints its left border
        // on 179 again. Vertical sections overlap upwards through dy.
        const int dy = header->orientation == Qt::Vertical ? -1 : 0;
        const int dx = header->orientation == Qt::Horizontal && header->position != QStyleOptionHeader::OnlyOneSection;
        const QRect& r = option->rect;
        painter->setPen(border);
        outline(painter, r.left() - dx, r.top() + dy, r.right() - 1, r.bottom() - 1);
        painter->setPen(inner);
        painter->setBrush(fill);
        outline(painter, r.left() + 1 - dx, r.top() + 1 + dy, r.right() - 2, r.bottom() - 2);
        return true;
    }
    case CE_ComboBoxLabel:
        drawComboBoxLabel(option, painter, widget);
        return true;
    case CE_ItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item || item->icon.isNull())
            return false;
        // Icons of selected items are shown as they are, without the selection tint.
        QStyleOptionViewItem copy = *item;
        // QIcon detaches when written to, so the caller's icon stays unchanged. The list of sizes
        // is fetched once, before the first addPixmap(), so the added pixmaps do not lengthen the
        // loop.
        for (const QSize& size : copy.icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(copy.icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
        QCommonStyle::drawControl(element, &copy, painter, widget);
        return true;
    }
    case CE_ShapedFrame:
        drawShapedFrame(option, painter, widget);
        return true;
    default:
        break;
    }
    if (element == CE_OpenFrame) {
        PainterIsolation isolation(painter, false);
        painter->setClipRect(option->rect, Qt::ReplaceClip);
        // Only a frame option's own first integer is known; anything else hides no edge.
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The line width serves as a selector here: an edge is hidden by pushing it outside the
        // clip. For a rectangle at 0 to 99, 1 puts the left line on column -2, and 2 puts the
        // right line on column 100. With other values all four lines stay visible.
        const int k = frame ? frame->lineWidth : 0;
        QRect o = option->rect;
        if (k == 1)
            o.setLeft(o.left() - 2);
        else if (k == 2)
            o.setRight(o.right() + 1);
        o.adjust(0, 0, -1, -1);
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        painter->drawRect(o);
        return true;
    }
    return false;
}

void NuvraStyle::drawComboBoxLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (!combo)
        return;
    PainterIsolation isolation(painter, false);
    QRect editRect = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
    // The clip stays at the field's original place while editRect moves past the icon below, so
    // text that is too long or pushed along is cut at the field's edge.
    painter->setClipRect(editRect, Qt::ReplaceClip);
    if (!combo->currentIcon.isNull()) {
        const QPixmap pixmap = combo->currentIcon.pixmap(
            combo->iconSize, combo->state & State_Enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        const QRect iconRect = alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
            QSize(combo->iconSize.width() + 4, editRect.height()), editRect);
        if (combo->editable)
            painter->fillRect(iconRect, combo->palette.base());
        proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
        // This is the width of iconRect: a 16-pixel icon moves the text by 20, away from the side
        // on which the icon sits.
        const int shift = combo->iconSize.width() + 4;
        if (combo->direction == Qt::RightToLeft)
            editRect.translate(-shift, 0);
        else
            editRect.translate(shift, 0);
    }
    if (!combo->currentText.isEmpty() && !combo->editable)
        proxy()->drawItemText(painter, editRect.adjusted(1, 0, -1, 0),
            visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter), combo->palette,
            combo->state & State_Enabled, combo->currentText);
}

void NuvraStyle::drawShapedFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame)
        return;
    const bool sunken = frame->state & State_Sunken;
    // A frame neither sunken nor raised is drawn in one flat colour; if both flags are set, sunken
    // wins, since only that flag reaches the shading functions.
    const bool plain = !sunken && !(frame->state & State_Raised);
    const int lw = frame->lineWidth;
    const int mlw = frame->midLineWidth;
    const QColor plainColor = frame->palette.color(QPalette::Active, QPalette::Midlight);
    const QRect& r = frame->rect;
    switch (frame->frameShape) {
    case QFrame::Box:
        if (plain)
            qDrawPlainRect(painter, r, plainColor, lw);
        else
            qDrawShadeRect(painter, r, frame->palette, sunken, lw, mlw);
        break;
    case QFrame::Panel:
        if (plain)
            qDrawPlainRect(painter, r, plainColor, lw);
        else
            qDrawShadePanel(painter, r, frame->palette, sunken, lw);
        break;
    case QFrame::WinPanel:
        if (plain)
            qDrawPlainRect(painter, r, plainColor, lw);
        else
            qDrawWinPanel(painter, r, frame->palette, sunken);
        break;
    case QFrame::HLine:
    case QFrame::VLine: {
        QPoint p1, p2;
        if (frame->frameShape == QFrame::HLine) {
            p1 = QPoint(r.left(), r.height() / 2);
            p2 = QPoint(r.left() + r.width(), r.height() / 2);
        } else {
            p1 = QPoint(r.left() + r.width() / 2, 0);
            p2 = QPoint(r.left() + r.width() / 2, r.height());
        }
        if (plain) {
            // No PainterIsolation is used in this method, so the pen has to be put back by hand.
            const QPen old = painter->pen();
            painter->setPen(QPen(plainColor, lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(p1, p2);
            painter->setPen(old);
        } else {
            qDrawShadeLine(painter, p1, p2, frame->palette, sunken, lw, mlw);
        }
        break;
    }
    // The widget's own style may be a different one, such as a style sheet's, so it is asked
    // first; proxy() serves when there is no widget.
    case QFrame::StyledPanel:
        if (widget)
            widget->style()->drawPrimitive(PE_Frame, option, painter, widget);
        else
            proxy()->drawPrimitive(PE_Frame, option, painter, nullptr);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Style
