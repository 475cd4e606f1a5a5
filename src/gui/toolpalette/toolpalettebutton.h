#pragma once

// The tool button of a palette's plain action. Its menu is the menu of its default action,
// opened by its own press handling and placed by the palette's orientation: below a button of a
// horizontal palette, beside one of a vertical palette, flipped where the screen ends. A choice
// in that menu is reported as the button's triggered(QAction*).

#include <QtWidgets/QToolButton>

class QMenu;

namespace Nuvra::GUI {

class ToolPaletteButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolPaletteButton(QWidget* parent = nullptr);

    QMenu* actionMenu() const;
    // Where the menu opens for its current size hint, in global coordinates.
    QPoint menuPosition() const;

public slots:
    void showMenu();
    void onButtonPressed();
    void onMenuTriggered(QAction* action);
    void onUpdateButtonDown();
    // Takes the place of QToolButton::setDefaultAction; the action is never null.
    virtual void setDefaultAction(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void popupTimerDone();

    int m_popupTimer = 0;
};

} // namespace Nuvra::GUI
