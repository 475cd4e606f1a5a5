/*
 * Binds the entries of hotKeyList to actions of a window, shows their keys in tool tips and
 * switches them off and on. initApplicationHotkeys has to run first: for an entry with keys but no
 * action to carry them it creates one and stores it in the entry, where setEnableHotkeys finds it.
 * These functions only read an entry's keys, so the list still holds them while the actions have
 * none.
 */
#include "app/hotkeys.h"

#include <QtGui/QAction>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

QList<s_actionDef> hotKeyList;

// defaultKeys copies keys, so keys must stay declared before it; a null action leaves both empty.
s_actionDef::s_actionDef(QObject* object_, const char* name_, QAction* action_)
    : object(object_)
    , action(action_)
    , name(name_)
    , keys(action_ ? action_->shortcuts() : QList<QKeySequence>())
    , defaultKeys(keys)
    , receiver(nullptr)
    , slot(nullptr)
{
}

s_actionDef::s_actionDef(
    QObject* object_, const char* name_, const QList<QKeySequence>& keys_, const QObject* receiver_, const char* slot_)
    : object(object_)
    , action(nullptr)
    , name(name_)
    , keys(keys_)
    , defaultKeys(keys_)
    , receiver(receiver_)
    , slot(slot_)
{
}

s_actionDef::s_actionDef(QObject* object_, const char* name_, const QKeySequence& key)
    : object(object_)
    , action(nullptr)
    , name(name_)
    , keys({ key })
    , defaultKeys(keys)
    , receiver(nullptr)
    , slot(nullptr)
{
}

void initApplicationHotkeys(QWidget* window)
{
    for (s_actionDef& def : hotKeyList) {
        auto* button = qobject_cast<QToolButton*>(def.object);
        auto* objectAction = qobject_cast<QAction*>(def.object);
        if (def.action) {
            // Qt treats a shortcut held twice in one window as ambiguous and triggers neither
            // holder, so the object gives its own up.
            if (button)
                button->setShortcut(QKeySequence());
            else if (objectAction)
                objectAction->setShortcuts(QList<QKeySequence>());
            // If object and action are the same QAction, its shortcuts were just cleared; the
            // lists then differ and the keys are set again.
            if (def.action->shortcuts() != def.keys)
                def.action->setShortcuts(def.keys);
            if (!def.keys.isEmpty())
                window->addAction(def.action);
            continue;
        }
        if (objectAction && !objectAction->shortcuts().isEmpty()) {
            if (objectAction->shortcuts() != def.keys)
                objectAction->setShortcuts(def.keys);
            window->addAction(objectAction);
            continue;
        }
        if (button) {
            button->setShortcut(QKeySequence());
            // Without a target of its own the entry clicks the button, so a disabled button
            // ignores the key.
            if (!def.receiver && !def.slot) {
                def.receiver = button;
                def.slot = SLOT(click());
            }
        }
        if (def.keys.isEmpty())
            continue;
        // Kept in the entry, so a second call takes the branch for an existing action instead of
        // making another.
        def.action = new QAction(window);
        if (def.receiver && def.slot)
            QObject::connect(def.action, SIGNAL(triggered()), def.receiver, def.slot);
        window->addAction(def.action);
        def.action->setShortcuts(def.keys);
    }
}

void initTooltipHotkeys()
{
    for (s_actionDef& def : hotKeyList) {
        if (!def.object || def.keys.isEmpty())
            continue;
        const QString key = def.keys.first().toString(QKeySequence::PortableText);
        if (auto* button = qobject_cast<QToolButton*>(def.object)) {
            QString tip = button->toolTip();
            // Drops the key added by an earlier call: "Brush (B)" is cut at 5 to "Brush", so keys
            // don't pile up.
            const qsizetype cut = tip.lastIndexOf(QStringLiteral(" ("));
            if (cut > 0)
                tip.truncate(cut);
            const QString newTip = QStringLiteral("%1 (%2)").arg(tip, key);
            button->setToolTip(newTip);
            if (def.action) {
                def.action->setToolTip(newTip);
                def.action->setStatusTip(button->statusTip());
            }
        } else if (auto* action = qobject_cast<QAction*>(def.object)) {
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), key));
        }
    }
}

void setEnableHotkeys(bool enable, const QStringList& except)
{
    for (s_actionDef& def : hotKeyList) {
        // Excepted entries keep their present state, whether the others go on or off.
        if (except.contains(QString::fromLatin1(def.name), Qt::CaseSensitive))
            continue;
        const QList<QKeySequence> keys = enable ? def.keys : QList<QKeySequence>();
        if (def.action)
            def.action->setShortcuts(keys);
        else if (auto* action = qobject_cast<QAction*>(def.object))
            action->setShortcuts(keys);
    }
}
