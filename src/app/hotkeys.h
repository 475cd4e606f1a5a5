#pragma once

// The main window's hot keys: one process-wide list of definitions, each naming a command (a
// tool button, an action or a slot), its keys and a fixed name. initApplicationHotkeys turns
// them into actions of the window, so no tool button keeps a shortcut of its own; the keys can
// be shown in tool tips and switched off and on with exceptions by name. GUI thread only.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QKeySequence>

class QAction;
class QObject;
class QWidget;

struct s_actionDef
{
    s_actionDef(QObject* object, const char* name, QAction* action);
    s_actionDef(
        QObject* object, const char* name, const QList<QKeySequence>& keys, const QObject* receiver, const char* slot);
    s_actionDef(QObject* object, const char* name, const QKeySequence& key);

    QObject* object;
    QAction* action;
    const char* name;
    QList<QKeySequence> keys;
    QList<QKeySequence> defaultKeys;
    const QObject* receiver;
    const char* slot;
};

extern QList<s_actionDef> hotKeyList;

void initApplicationHotkeys(QWidget* window);
void initTooltipHotkeys();
void setEnableHotkeys(bool enable, const QStringList& except);
