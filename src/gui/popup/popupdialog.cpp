/*
 * Closes a dialog once the user works elsewhere. While it is shown, an application-wide filter
 * answers a press or wheel turn on an outside widget by activating that widget's window; the
 * deactivation this causes, like one from another source, leads to Deactivate(). That method asks
 * keepsOpen() and otherwise accepts the dialog. m_closing, set by done() and cleared on the next
 * show, stops it from acting on a dialog already on its way out.
 */
#include "gui/popup/popupdialog.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

namespace Nuvra::GUI {

PopupDialog::PopupDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
}

void PopupDialog::ShowInPosition(const QPoint& globalTopLeft)
{
    move(globalTopLeft);
    show();
    Activate();
}

void PopupDialog::Activate()
{
    raise();
    activateWindow();
}

void PopupDialog::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

bool PopupDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Swallows every key press that reaches the dialog, Escape included.
        if (m_ignoreKeyboard)
            return true;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier;
        const bool enterKey = key->key() == Qt::Key_Enter && (key->modifiers() & Qt::KeypadModifier);
        if (returnKey || enterKey) {
            accept();
            return true;
        }
        break;
    }
    case QEvent::Show:
        m_closing = false;
        qApp->installEventFilter(this);
        break;
    case QEvent::Hide:
        qApp->removeEventFilter(this);
        break;
    case QEvent::WindowDeactivate:
        // When the event arrives inside the activateWindow() call of eventFilter, the dialog is
        // dealt with at once, before the click reaches its target. Otherwise the check waits for
        // the event loop, so that keepsOpen() reads the active window after the switch.
        if (m_activating)
            Deactivate();
        else
            QTimer::singleShot(0, this, &PopupDialog::Deactivate);
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

bool PopupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && !isAncestorOf(widget)) {
            m_activating = true;
            widget->activateWindow();
            m_activating = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PopupDialog::keepsOpen() const
{
    QWidget* active = QApplication::activeWindow();
    // No window of this application is active, for instance after a switch to another program; the
    // exemptions below are not consulted.
    if (!active)
        return false;
    if (active == this || property("IgnoreAll").isValid())
        return true;
    if (auto* ignored = property("IgnoreWidget").value<QWidget*>()) {
        if (ignored == active)
            return true;
        if (ignored->isVisible() && ignored->rect().contains(ignored->mapFromGlobal(QCursor::pos())))
            return true;
    }
    return isAncestorOf(active);
}

void PopupDialog::Deactivate()
{
    if (m_closing || !isVisible() || keepsOpen())
        return;
    // The nearest enclosing popup goes first and runs its own checks; its call can pass on to the
    // next one out, hence the break.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* outer = qobject_cast<PopupDialog*>(ancestor)) {
            outer->Deactivate();
            break;
        }
    }
    accept();
}

void PopupDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, this);
    painter.end();
    QDialog::paintEvent(event);
}

QRect GetPopupRectHint(const QPoint& at, QWidget* widget)
{
    if (!widget)
        return QRect();
    const QSize hint = widget->sizeHint();
    const int w = qMin(qMax(hint.width(), widget->minimumWidth()), widget->maximumWidth());
    const int h = qMin(qMax(hint.height(), widget->minimumHeight()), widget->maximumHeight());
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = widget->screen();
    const QRect a = screen->availableGeometry();
    // On a screen spanning 0 to 1919, a popup 200 wide at 1800 gets dx = 1919 - 2000 - 1 = -82 and
    // covers 1718 to 1917; at -5 it gets 7 and starts at 2.
    const int dx = qMin(qMax(a.left() - at.x() + PopupScreenMargin, 0), a.right() - (at.x() + w) - 1);
    const int dy = qMin(qMax(a.top() - at.y() + PopupScreenMargin, 0), a.bottom() - (at.y() + h) - 1);
    return QRect(at.x() + dx, at.y() + dy, w, h);
}

} // namespace Nuvra::GUI
