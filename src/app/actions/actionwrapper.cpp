/*
 * Separates the owner's explicit state changes, which drop any saved state, from ActionSet's
 * direct QAction calls, and binds actions to tool buttons without losing the buttons' look.
 */
#include "app/actions/actionwrapper.h"

#include <QtWidgets/QToolButton>

namespace Nuvra {

ActionWrapper::ActionWrapper(const QString& text, QObject* parent)
    : QAction(text, parent)
{
}

void ActionWrapper::setVisible(bool visible)
{
    m_savedVisible = NothingSaved;
    if (isVisible() != visible)
        QAction::setVisible(visible);
}

void ActionWrapper::setEnabled(bool enabled)
{
    m_savedEnabled = NothingSaved;
    QAction::setEnabled(enabled);
}

void ActionWrapper::becomeDefaultFor(QToolButton* button)
{
    // setDefaultAction() overwrites the button's icon and tips with the action's. They are read
    // first and then set on the action, which passes them back to the button.
    const QIcon icon = button->icon();
    const QString toolTip = button->toolTip();
    const QString statusTip = button->statusTip();
    button->setDefaultAction(this);
    setIcon(icon);
    setToolTip(toolTip);
    setStatusTip(statusTip);
}

void ActionWrapper::connect(QToolButton* button, QObject* receiver, const char* slot)
{
    const QIcon icon = button->icon();
    const QString toolTip = button->toolTip();
    const QString statusTip = button->statusTip();
    button->setDefaultAction(this);
    // String-based connections are checked only at run time, so a misspelt slot shows up here.
    if (!QObject::connect(this, SIGNAL(triggered()), receiver, slot))
        qCritical("The action \"%s\" could not be connected to %s", qUtf8Printable(text()), slot);
    setIcon(icon);
    setToolTip(toolTip);
    setStatusTip(statusTip);
}

} // namespace Nuvra
