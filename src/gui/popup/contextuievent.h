#pragma once

// The event filter of context panels built as plain popup widgets: it turns Escape, Return,
// Enter and Control+period into accept(bool), takes the panel's hiding and deactivation as
// acceptance, paints the panel's frame, forwards status tips to its parent and, when movable,
// lets the user drag the panel.

#include <QtCore/QObject>
#include <QtCore/QPoint>

class QKeyEvent;

namespace Nuvra::GUI {

class ContextUiEvent : public QObject
{
    Q_OBJECT

public:
    explicit ContextUiEvent(QObject* parent = nullptr);

    // The owner clears it before each showing of the panel.
    bool closing = false;
    bool dragging = false;
    QPoint lastMousePos;
    bool movable = false;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // true: the panel's values are taken; false: they are dropped.
    void accept(bool accepted);

private:
    bool keyPress(QKeyEvent* event);
    void close(bool accepted);
};

} // namespace Nuvra::GUI
