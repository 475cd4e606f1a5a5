/*
 * Opens the menu of the button's default action through its own press handling. A left press in
 * MenuButtonPopup mode is dealt with in mousePressEvent; in the other modes the pressed signal has
 * to be connected to onButtonPressed, which opens the menu at once or starts a timer. These ways
 * meet in popupTimerDone, which runs the menu at menuPosition and waits until it closes. The
 * chosen entry comes back through onMenuTriggered and leaves as the button's triggered signal.
 */
#include "gui/toolpalette/toolpalettebutton.h"

#include "gui/toolpalette/toolpalette.h"

#include <QtCore/QPointer>
#include <QtCore/QTimerEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

namespace Nuvra::GUI {

ToolPaletteButton::ToolPaletteButton(QWidget* parent)
    : QToolButton(parent)
{
}

QMenu* ToolPaletteButton::actionMenu() const
{
    QAction* action = defaultAction();
    return action ? action->menu() : nullptr;
}

void ToolPaletteButton::setDefaultAction(QAction* action)
{
    // The old menu is found through the current default action, so it must be disconnected before
    // the base class replaces that action. This also keeps setting the same action twice from
    // reporting each choice twice.
    if (QMenu* old = actionMenu())
        disconnect(old, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
    QToolButton::setDefaultAction(action);
    if (QMenu* menu = actionMenu())
        connect(menu, &QMenu::triggered, this, &ToolPaletteButton::onMenuTriggered);
}

void ToolPaletteButton::onMenuTriggered(QAction* action)
{
    if (action)
        emit triggered(action);
}

// Runs as the menu hides, because the open menu takes the mouse release that would otherwise raise
// the button.
void ToolPaletteButton::onUpdateButtonDown()
{
    if (isDown())
        setDown(false);
}

void ToolPaletteButton::showMenu()
{
    if (actionMenu())
        popupTimerDone();
}

void ToolPaletteButton::onButtonPressed()
{
    if (!actionMenu() || popupMode() == QToolButton::MenuButtonPopup)
        return;
    const int delay = style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, this);
    // With a delay of 600 the first press starts the timer; a further press while it runs neither
    // restarts it nor opens the menu here.
    if (popupMode() == QToolButton::DelayedPopup && delay >= 1 && !m_popupTimer) {
        m_popupTimer = startTimer(delay);
        return;
    }
    if (popupMode() == QToolButton::InstantPopup || delay == 0)
        popupTimerDone();
}

void ToolPaletteButton::timerEvent(QTimerEvent* event)
{
    if (!m_popupTimer || event->timerId() != m_popupTimer) {
        QAbstractButton::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped after its first shot, and the id is cleared to let
    // the next press start another.
    killTimer(m_popupTimer);
    m_popupTimer = 0;
    // A button released before the delay ran out was simply clicked and gets no menu.
    if (isDown())
        popupTimerDone();
}

void ToolPaletteButton::mousePressEvent(QMouseEvent* event)
{
    // The press ends here without reaching the base class, so the button does not go down and no
    // click follows.
    if (event->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
        if (actionMenu())
            popupTimerDone();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

QPoint ToolPaletteButton::menuPosition() const
{
    QMenu* menu = actionMenu();
    const QSize hint = menu ? menu->sizeHint() : QSize();
    const QRect r = rect();
    const QRect screen = this->screen()->availableGeometry();
    bool horizontal = true;
    if (auto* palette = qobject_cast<ToolPalette*>(parentWidget()))
        horizontal = palette->orientation() != Qt::Vertical;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QPoint p;
    if (horizontal) {
        const bool above = mapToGlobal(QPoint(0, r.bottom())).y() + hint.height() > screen.height();
        const int x = rightToLeft ? r.right() : 0;
        p = mapToGlobal(QPoint(x, above ? -hint.height() : r.bottom()));
        if (rightToLeft)
            p.rx() -= hint.width();
    } else if (!rightToLeft) {
        // With the button's right edge at 1900, a menu 200 wide and the screen ending at 1919,
        // 2100 is too far, so the menu opens to the left of the button.
        const bool left = mapToGlobal(QPoint(r.right(), 0)).x() + hint.width() > screen.right();
        p = mapToGlobal(left ? QPoint(-hint.width(), 0) : QPoint(r.right(), 0));
    } else {
        if (mapToGlobal(QPoint(0, 0)).x() - hint.width() > screen.left()) {
            p = mapToGlobal(QPoint(0, 0));
            p.rx() -= hint.width();
        } else {
            p = mapToGlobal(QPoint(r.right(), 0));
        }
    }
    // Keeps the menu within the screen's width; if it is wider than the screen, the left edge
    // wins.
    const int x = qMax(screen.left(), qMin(p.x(), screen.right() - hint.width()));
    return QPoint(x, p.y() + 1);
}

void ToolPaletteButton::popupTimerDone()
{
    QMenu* menu = actionMenu();
    if (!menu)
        return;
    const QPoint at = menuPosition();
    connect(menu, &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
    // The menu runs its own event loop; the button or the menu may be gone afterwards.
    const QPointer<QMenu> guard(menu);
    const QPointer<ToolPaletteButton> self(this);
    menu->exec(at);
    // The connection is for this run of the menu only; left in place, one more would pile up with
    // each opening.
    if (guard && self)
        disconnect(guard, &QMenu::aboutToHide, this, &ToolPaletteButton::onUpdateButtonDown);
}

} // namespace Nuvra::GUI
