#pragma once

#include <QtGui/QAction>

class QToolButton;

namespace Nuvra {

// The action class of the menus and tool buttons. It remembers the visibility and enabled
// state an action had when the menus were held, so that releasing them restores it; the owner's
// own setVisible/setEnabled calls are explicit decisions and discard what was saved.
class ActionWrapper : public QAction
{
    Q_OBJECT

public:
    static constexpr int NothingSaved = 2;

    ActionWrapper(const QString& text, QObject* parent);

    void setVisible(bool visible);
    void setEnabled(bool enabled);

    // Binds the action to the button (the button triggers it and follows its state) and
    // connects triggered() to the receiver's slot; the button keeps its icon and tips.
    void connect(QToolButton* button, QObject* receiver, const char* slot);
    void becomeDefaultFor(QToolButton* button);

    // 0: was shown/enabled, 1: was hidden/disabled, NothingSaved.
    int m_savedVisible = NothingSaved;
    int m_savedEnabled = NothingSaved;
};

} // namespace Nuvra
