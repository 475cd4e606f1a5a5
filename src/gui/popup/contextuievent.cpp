/*
 * Watches a panel through an event filter and turns what happens to it into one signal,
 * accept(bool). Recognised keys, hiding and loss of activation go through close(), which marks the
 * panel as closing before it emits. The filter hides nothing itself; that is left to the receiver
 * of the signal. Recognised keys are consumed, while other events go on to the panel.
 */
#include "gui/popup/contextuievent.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

ContextUiEvent::ContextUiEvent(QObject* parent)
    : QObject(parent)
{
}

void ContextUiEvent::close(bool accepted)
{
    // Set first, since a receiver that hides the panel causes a Hide event during the emit, which
    // would otherwise be taken as a second acceptance.
    closing = true;
    emit accept(accepted);
}

bool ContextUiEvent::keyPress(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (modifiers == Qt::ControlModifier && key == Qt::Key_Period) {
        close(false);
        return true;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        close(key != Qt::Key_Escape);
        return true;
    }
    // The keypad's Enter carries KeypadModifier and so fails the exact NoModifier test above.
    if ((modifiers & Qt::KeypadModifier) && key == Qt::Key_Enter) {
        close(true);
        return true;
    }
    return false;
}

bool ContextUiEvent::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (movable && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging = true;
            lastMousePos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (movable && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragging = false;
        break;
    case QEvent::MouseMove:
        if (movable && dragging && widget) {
            // Global coordinates, as local ones shift with the moving panel: from (100, 100) to
            // (103, 98) it moves by (3, -2).
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            widget->move(widget->pos() + (global - lastMousePos));
            lastMousePos = global;
        }
        break;
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::Paint:
        // Drawn before the panel paints itself, since the filter runs first and then lets the
        // event through.
        if (widget) {
            QPainter painter(widget);
            QStyleOptionFrame option;
            option.initFrom(widget);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, widget);
        }
        break;
    case QEvent::Hide:
        if (!closing) {
            dragging = false;
            close(true);
        }
        break;
    case QEvent::WindowDeactivate:
        if (widget && widget->isVisible()) {
            // A popup opened from the panel, such as a combo box list, can deactivate it without
            // ending its use.
            QWidget* popup = QApplication::activePopupWidget();
            if (popup && popup->nativeParentWidget() == widget)
                break;
            close(true);
        }
        break;
    case QEvent::StatusTip:
        if (auto* owner = qobject_cast<QWidget*>(parent()))
            QCoreApplication::sendEvent(owner, event);
        break;
    default:
        break;
    }
    return false;
}

} // namespace Nuvra::GUI
