/*
 * Draws a push button as a tab and a tool button as a bare icon with its menu arrow. The tab asks
 * usingProgramStyle at each paint, so a switch of style needs no other state here, and it falls
 * back to QPushButton's painting. Both classes lean on the application's style, the tab for its
 * text and the tool button style for controls other than tool buttons.
 */
#include "gui/buttons/nuvrastyledpushbtab.h"

#include "gui/base/stylelink.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionToolButton>

NuvraStyledPushBTab::NuvraStyledPushBTab(QWidget* parent)
    : QPushButton(parent)
{
    initCommon();
}

void NuvraStyledPushBTab::initCommon()
{
    setAutoFillBackground(true);
    setPalette(QApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(TabHeight);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // Auto-exclusive buttons with the same parent form one group, so checking one tab unchecks its
    // siblings.
    setAutoExclusive(true);
    setFlat(true);
}

bool NuvraStyledPushBTab::event(QEvent* event)
{
    // The palette was copied from the application in initCommon, so it is copied again when the
    // style changes; the base class still gets the event.
    if (event->type() == QEvent::StyleChange)
        setPalette(QApplication::palette());
    return QPushButton::event(event);
}

void NuvraStyledPushBTab::paintEvent(QPaintEvent* event)
{
    if (!Nuvra::GUI::StyleLink::usingProgramStyle()) {
        QPushButton::paintEvent(event);
        return;
    }
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(0, 0, w, h, palette().brush(QPalette::Window).color());
    const QColor line = Nuvra::GUI::StyleLink::skinColor(
        Nuvra::GUI::SkinColor::TabLineHighlight, palette().brush(QPalette::Dark).color());
    // The checked tab has no bottom line, so it opens onto the page below. At w = 100 its sides
    // stand at x = 1 and x = 98, and two short strokes at 0 to 1 and 98 to 99 join them to the
    // base line of the neighbours.
    if (isChecked()) {
        painter.setPen(line);
        const QPoint sides[] = { QPoint(1, h - 1), QPoint(1, 0), QPoint(w - 2, 0), QPoint(w - 2, h - 1) };
        painter.drawPolyline(sides, 4);
        painter.drawLine(0, h - 1, 1, h - 1);
        painter.drawLine(w - 2, h - 1, w - 1, h - 1);
    } else {
        // The outline starts at y = 1, one pixel below the top of a checked tab, which therefore
        // looks taller.
        if (outline) {
            painter.setPen(Qt::gray);
            const QPoint sides[] = { QPoint(1, h - 1), QPoint(1, 1), QPoint(w - 2, 1), QPoint(w - 2, h - 1) };
            painter.drawPolyline(sides, 4);
        }
        // Drawn after the outline, so the base line covers the grey ends of its sides.
        painter.setPen(line);
        painter.drawLine(0, h - 1, w, h - 1);
    }
    QApplication::style()->drawItemText(&painter, QRect(0, 0, w, h), Qt::AlignHCenter | Qt::AlignVCenter, palette(),
        isEnabled(), text(), QPalette::ButtonText);
}

void NuvraToolButtonStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        // This style must not be set as the application's own, or this call would come back here
        // without end.
        QApplication::style()->drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    const QRect button = subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    const QRect menuArea = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
    State state = tool->state;
    const bool autoRaise = state & State_AutoRaise;
    const bool mouseOver = state & State_MouseOver;
    const bool enabled = state & State_Enabled;
    // The raised flag matters below only for the frame of the menu part: a flat, disabled button
    // without the mouse over it gets none unless it is sunken or on.
    if (autoRaise && !mouseOver && !enabled)
        state &= ~State_Raised;
    QStyleOption primitive(0, 0);
    primitive.palette = tool->palette;
    if (tool->subControls & SC_ToolButton) {
        // The icon is limited to the button's rect, so a large icon size cannot spill out.
        const QSize size(
            qMin(tool->rect.width(), tool->iconSize.width()), qMin(tool->rect.height(), tool->iconSize.height()));
        const QIcon::Mode mode = !(state & State_Enabled) ? QIcon::Disabled
            : (autoRaise && mouseOver)                    ? QIcon::Active
                                                          : QIcon::Normal;
        const QIcon::State iconState = (state & (State_Sunken | State_On)) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = tool->icon.pixmap(
            size, painter->device() ? painter->device()->devicePixelRatioF() : 1.0, mode, iconState);
        drawItemPixmap(painter, button, Qt::AlignHCenter | Qt::AlignVCenter, pixmap);
    }
    if (tool->subControls & SC_ToolButtonMenu) {
        primitive.state = state;
        // Only a press on the menu part itself sinks its frame.
        const bool sunken = tool->activeSubControls & SC_ToolButtonMenu;
        if (sunken)
            primitive.state |= State_Sunken;
        primitive.rect = menuArea;
        // The frame depends on the state, while the arrow after it is drawn whenever the menu part
        // is.
        if (sunken || (state & (State_Raised | State_Sunken | State_On)))
            drawPrimitive(PE_IndicatorButtonDropDown, &primitive, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &primitive, painter, widget);
    }
    // Comes last so that the text lies over the icon.
    if (!tool->text.isEmpty())
        drawItemText(painter, button, Qt::AlignHCenter | Qt::AlignVCenter, tool->palette, state & State_Enabled,
            tool->text, QPalette::ButtonText);
}
