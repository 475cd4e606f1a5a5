// The program style's primitive elements: frames and panels. Elements not drawn here go to
// QCommonStyle; an option of the wrong kind for a handled element draws nothing.

#include "style/nuvrastyle.h"
#include "style/painterisolation.h"
#include "style/skin.h"
#include "style/styleicons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>

namespace Nuvra::Style {

namespace {

// How much darker than the window colour frame borders are drawn.
constexpr int BorderDarkness = 178;

// Empty for a null widget or a missing property, so the comparisons below need no null check.
QString shapeString(const QWidget* widget)
{
    return widget ? widget->property(nuvraShapeProperty).toString() : QString();
}

// Reads the active group whatever state the option is in, so borders drawn with it keep their
// colour when the window loses focus or the control is disabled.
QColor activeColor(const QStyleOption* option, QPalette::ColorRole role)
{
    return option->palette.color(QPalette::Active, role);
}

// Outline with inclusive edges.
void outline(QPainter* painter, int l, int t, int r, int b)
{
    // With a one-pixel pen drawRect() paints its right and bottom lines one pixel beyond the
    // QRect. Callers therefore pass r - 1 and b - 1 to have the border end on r and b: for columns
    // 0 to 99 they pass 98 and the line falls on 99.
    painter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
}

void drawLine(QPainter* painter, int x1, int y1, int x2, int y2)
{
    const QLine line(x1, y1, x2, y2);
    painter->drawLines(&line, 1);
}

} // namespace

// The result says whether the element is dealt with, not whether anything was painted. False is
// for elements left to the common style; true with nothing drawn keeps that style from painting
// its own version.
bool NuvraStyle::drawFramePrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& rect = option->rect;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const QPalette& pal = option->palette;
    switch (element) {
    case PE_Frame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->lineWidth <= 0)
            return true;
        PainterIsolation isolation(painter, false);
        painter->setPen(pal.color(QPalette::Midlight));
        outline(painter, l, t, r - 1, b - 1);
        return true;
    }
    case PE_FrameDockWidget: {
        PainterIsolation isolation(painter, false);
        painter->setPen(activeColor(option, QPalette::Midlight));
        outline(painter, l + 1, t + 1, r - 2, b - 2);
        return true;
    }
    case PE_FrameGroupBox: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame)
            return true;
        // A flat group box has just a line along its top. Otherwise drawing goes back through
        // drawPrimitive() as PE_Frame, where a line width of 0 draws nothing.
        if (frame->features & QStyleOptionFrame::Flat) {
            PainterIsolation isolation(painter, false);
            painter->setPen(pal.color(QPalette::Midlight));
            drawLine(painter, l, t, r, t);
        } else {
            drawPrimitive(PE_Frame, option, painter, widget);
        }
        return true;
    }
    case PE_FrameLineEdit: {
        if (!qstyleoption_cast<const QStyleOptionFrame*>(option))
            return true;
        PainterIsolation isolation(painter, false);
        painter->setPen(activeColor(option, QPalette::Midlight));
        // The brush makes the outline also fill the field with the base colour.
        painter->setBrush(pal.base());
        outline(painter, l, t, r - 1, b - 1);
        return true;
    }
    case PE_FrameMenu: {
        PainterIsolation isolation(painter, false);
        painter->setPen(pal.color(QPalette::Dark));
        outline(painter, l, t, r - 1, b - 1);
        // The second rectangle lies one pixel inside the first, so the border is two pixels wide,
        // which is PM_MenuPanelWidth at scale 1.
        painter->setPen(pal.color(QPalette::Light));
        outline(painter, l + 1, t + 1, r - 2, b - 2);
        return true;
    }
    case PE_FrameStatusBarItem: {
        PainterIsolation isolation(painter, false);
        // QColor::darker() divides the brightness by the factor in percent, so 178 turns a value
        // of 200 into about 112.
        painter->setPen(pal.color(QPalette::Window).darker(BorderDarkness));
        outline(painter, l, t, r - 1, b - 1);
        return true;
    }
    case PE_FrameTabWidget:
        // Passes the result on, because the tab frame is the one element here that may decline
        // after looking at its option.
        return drawTabWidgetFrame(option, painter, widget);
    case PE_FrameWindow:
        drawWindowFrame(option, painter, widget);
        return true;
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
        // Reported as handled though nothing is painted, so no focus rectangle, default-button
        // frame or tab bar base appears. Returning false would bring back the common ones.
        return true;
    default:
        return false;
    }
}

// Returns true and false by the same rule as drawFramePrimitive(), so an empty menu bar panel
// still counts as handled.
bool NuvraStyle::drawPanelPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& rect = option->rect;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const QPalette& pal = option->palette;
    switch (element) {
    case PE_PanelButtonCommand: {
        if (!qstyleoption_cast<const QStyleOptionButton*>(option))
            return true;
        QColor fill = pal.color(QPalette::Button);
        // Only an enabled button under the mouse is lightened, by 10 percent, or 20 if it is also
        // pressed or checked. Without the mouse over it a checked button keeps the plain button
        // colour.
        if ((option->state & State_Enabled) && (option->state & State_MouseOver))
            fill = fill.lighter(option->state & (State_Sunken | State_On) ? 120 : 110);
        PainterIsolation isolation(painter, false);
        painter->setPen(activeColor(option, QPalette::Midlight));
        painter->setBrush(fill);
        outline(painter, l, t, r - 1, b - 1);
        return true;
    }
    case PE_PanelButtonTool:
        drawToolPanel(option, painter, widget);
        return true;
    case PE_PanelLineEdit: {
        // An editor inside a combo box or spin box paints neither background nor frame, which
        // would otherwise show as a second box inside the control.
        if (widget
            && (qobject_cast<const QComboBox*>(widget->parent())
                || qobject_cast<const QAbstractSpinBox*>(widget->parent())))
            return true;
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame)
            return true;
        const int lw = frame->lineWidth;
        // The background stops inside the line width and the frame is added after it; with a line
        // width of 0 the background reaches the edges and no frame follows.
        painter->fillRect(QRect(QPoint(l + lw, t + lw), QPoint(r - lw, b - lw)), pal.base());
        if (lw > 0)
            drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return true;
    }
    case PE_PanelStatusBar: {
        // Colours come from the application's palette and not from the option, so a palette set on
        // one status bar does not affect this panel.
        const QPalette app = QApplication::palette();
        const auto group = app.currentColorGroup();
        painter->fillRect(rect, app.brush(group, QPalette::Window));
        PainterIsolation isolation(painter, false);
        painter->setPen(app.color(group, QPalette::Midlight));
        drawLine(painter, l, t, r, t);
        return true;
    }
    case PE_PanelMenuBar:
        return true;
    default:
        return false;
    }
}

bool NuvraStyle::drawTabWidgetFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (!frame)
        return true;
    const int shape = frame->shape;
    // Just the triangular shapes are drawn here; for rounded ones the false result leaves the
    // frame to the common style.
    if (shape < QTabBar::TriangularNorth || shape > QTabBar::TriangularEast)
        return false;
    PainterIsolation isolation(painter, true);
    QRect area = option->rect;
    // The widget's contents margins are taken off first, so the background and border surround
    // only the area inside them.
    if (widget) {
        const QMargins m = widget->contentsMargins();
        area = QRect(QPoint(area.left() + m.left(), area.top() + m.top()),
            QPoint(area.right() - m.right(), area.bottom() - m.bottom()));
    }
    painter->fillRect(area, option->palette.brush(QPalette::Window));
    painter->setPen(extendedPalette().getColor(Skin::TabLineHighlight, option->palette.color(QPalette::Dark)));
    // On the south, west and east sides the edge next to the tabs moves in by one pixel; the north
    // edge stays where it is.
    if (shape == QTabBar::TriangularSouth)
        area.setBottom(area.bottom() - 1);
    else if (shape == QTabBar::TriangularWest)
        area.setLeft(area.left() + 1);
    else if (shape == QTabBar::TriangularEast)
        area.setRight(area.right() - 1);
    const QString shapeName = shapeString(widget);
    if (shapeName == QLatin1String(nuvraShapeBorderNone) || shapeName == QLatin1String(nuvraShapeScrollOver)) {
        // Only the edge on the tab side.
        if (shape == QTabBar::TriangularNorth)
            drawLine(painter, area.left(), area.top(), area.right(), area.top());
        else if (shape == QTabBar::TriangularSouth)
            drawLine(painter, area.left(), area.bottom(), area.right(), area.bottom());
        else if (shape == QTabBar::TriangularWest)
            drawLine(painter, area.left(), area.top(), area.left(), area.bottom());
        else
            drawLine(painter, area.right(), area.top(), area.right(), area.bottom());
        return true;
    }
    if (shapeName == QLatin1String(nuvraShapeBorderOver) && shape == QTabBar::TriangularNorth) {
        // The side edges fall outside the clip.
        painter->setClipRect(area, Qt::ReplaceClip);
        // The clip has to be set before this line. The rectangle then grows by a pixel on each
        // side, so its vertical lines land just outside the clip and only the top and bottom lines
        // show.
        area.adjust(-1, 0, 1, 0);
    }
    outline(painter, area.left(), area.top(), area.right() - 1, area.bottom() - 1);
    return true;
}

// Draws the left, right and bottom borders, two pixels deep; the title bar strip above stop is
// left alone. Later lines paint over pixels of earlier ones, so the order of the drawing calls
// affects the corners.
void NuvraStyle::drawWindowFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    PainterIsolation isolation(painter, false);
    const QRect& rect = option->rect;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const bool active = option->state & State_Active;
    const int stop = t + pixelMetric(PM_TitleBarHeight, option, widget);
    QPalette pal = option->palette;
    // An inactive window takes its colours from the disabled group; the inner lines further down
    // also switch from the highlight to a darkened window colour.
    if (!active)
        pal.setCurrentColorGroup(QPalette::Disabled);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor window = pal.color(QPalette::Window);

    painter->setPen(blendColors(highlight, Qt::black, 50));
    // The bottom line runs from l + 1 to r - 1 and the sides end at b - 1, so the two outermost
    // corner pixels stay unpainted. They are the ones the window mask cuts off.
    const QLine outer[] = { { l + 1, b, r - 1, b }, { l, stop, l, b - 1 }, { r, stop, r, b - 1 } };
    painter->drawLines(outer, 3);
    const QPoint outerCorners[] = { { l + 1, b - 1 }, { r - 1, b - 1 } };
    painter->drawPoints(outerCorners, 2);

    painter->setPen(blendColors(highlight, window, 55));
    const QPoint innerCorners[] = { { l + 2, b - 1 }, { l + 1, b - 2 }, { r - 2, b - 1 }, { r - 1, b - 2 } };
    painter->drawPoints(innerCorners, 4);

    painter->setPen(active ? blendColors(highlight, window, 50) : window.darker(120));
    drawLine(painter, l + 1, stop, l + 1, b - 2);

    painter->setPen(active ? blendColors(highlight, window, 57) : window.darker(130));
    const QLine inner[] = { { r - 1, stop, r - 1, b - 2 }, { l + 1, b - 1, r - 1, b - 1 } };
    painter->drawLines(inner, 2);
}

// The shape picks one of two looks: flat buttons are finished in the first branch, the others get
// a background and then, in some states, a border.
void NuvraStyle::drawToolPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& rect = option->rect;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int s = int(interfaceScale());
    const QPalette& pal = option->palette;
    QString shape = shapeString(widget);
    // A button without a shape of its own takes its parent's, so setting the shape on a tool bar
    // is enough for the buttons directly inside it.
    if (shape.isEmpty() && widget && widget->parentWidget())
        shape = shapeString(widget->parentWidget());
    const bool on = option->state & State_On;
    const bool hovered = (option->state & State_MouseOver) && (option->state & State_Enabled);
    const QColor hl = extendedPalette().getColor(Skin::ToolButtonHighlight, pal.color(QPalette::Dark));
    const QColor window = pal.color(QPalette::Window);

    if (shape == QLatin1String(nuvraShapeToolBtn) || shape == QLatin1String(nuvraShapeNone)) {
        // Flat: window-coloured at rest, more of the highlight for each of on, hovered and sunken.
        PainterIsolation isolation(painter, false);
        // This is the window colour's share in the blend. A button that is on, hovered and pressed
        // gets 80 - 10 - 15 = 55, one that is only pressed 85.
        int percent = on ? 80 : 100;
        if (option->state & State_MouseOver)
            percent -= 10;
        if (option->state & State_Sunken)
            percent -= 15;
        painter->setPen(activeColor(option, QPalette::Midlight));
        painter->setBrush(blendColors(window, hl, percent));
        outline(painter, l + s, t + s, r - s - 1, b - s - 1);
        return;
    }
    if (!on && !hovered) {
        painter->fillRect(rect, pal.window());
    } else {
        PainterIsolation isolation(painter, false);
        if (hovered)
            painter->fillRect(rect, hl);
        else
            painter->fillRect(rect, pal.window());
        if (on) {
            QColor fill = blendColors(window, hl, 85);
            // Under the mouse the fill is half transparent, so the highlight painted just before
            // shows through and a checked button still looks hovered. The background must
            // therefore come first.
            fill.setAlphaF(hovered ? 0.5 : 1.0);
            painter->setPen(blendColors(window, hl, 40));
            painter->setBrush(fill);
            outline(painter, l + s, t + s, r - s - 1, b - s - 1);
        }
    }
    // Tool and tool bar shapes, checked buttons and auto-raise buttons have no outer border; the
    // background above is all they get.
    if (shape == QLatin1String(nuvraShapeTool) || shape == QLatin1String(nuvraShapeToolBar) || on
        || (option->state & State_AutoRaise))
        return;
    PainterIsolation isolation(painter, false);
    QPen pen(pal.color(option->state & State_Enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
    const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
    // The pen is half the frame width: 1 pixel for a frame of 2, 2 pixels for a frame of 4. Mitred
    // joins keep the corners of a wider pen square.
    if (fw >= 2) {
        pen.setWidth(fw / 2);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    painter->setPen(pen);
    // Without a brush the outline leaves the background painted above visible.
    painter->setBrush(QBrush());
    // These insets keep a wider pen inside the rectangle. A frame of 2 gives q = 0 and e = 1, the
    // usual one-pixel outline. A frame of 4 gives 1 and 1, so the two-pixel pen covers the
    // outermost two pixels on every side.
    const int q = fw / 4;
    const int e = (fw / 2 + 1) / 2;
    outline(painter, l + q, t + q, r - e, b - e);
}

} // namespace Nuvra::Style
