#pragma once

// A bar at one side of a window that carries one contents widget and can collapse to its own
// small toggle button. While collapsed, resting the pointer on the bar for ShowDelayMs shows the
// contents in a frameless popup beside (or over) the bar, and HideDelayMs after the pointer has
// left both bar and popup they go again. Rolling can be locked (the bar then stays expanded), and
// one or two outer buttons placed by the owner can toggle the bar.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QBrush>
#include <QtWidgets/QWidget>

class QBoxLayout;
class QToolButton;

namespace Nuvra::GUI {

class RollupBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ShowDelayMs = 250;
    static constexpr int HideDelayMs = 350;
    static constexpr int ButtonIconSide = 16;

    RollupBar(QWidget* parent, Qt::ToolBarArea side, QWidget* contents);
    // Without a side or contents yet (a form places it; the owner sets both later).
    explicit RollupBar(QWidget* parent = nullptr)
        : RollupBar(parent, Qt::NoToolBarArea, nullptr)
    {
    }
    ~RollupBar() override;

    void setArea(Qt::ToolBarArea side);
    Qt::ToolBarArea area() const { return m_side; }
    void setContentsWidget(QWidget* contents);
    QWidget* contentsWidget() const { return m_contents; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // Disabled: the bar is locked expanded and its toggle buttons are hidden.
    void setEnableRollup(bool enable);
    bool isRollupEnabled() const { return m_rollingEnabled; }
    // One button (either argument) toggles alone; two show expand and collapse in turn.
    void setOuterControl(QToolButton* first, QToolButton* second);
    void setBackgroundBrushes(const QBrush& expanded, const QBrush& collapsed);

    QToolButton* rollupButton() const { return m_button; }
    QWidget* popupContainer() const { return m_container; }

    // Enter events that the bar ignores after a collapse, for all bars of the process: the
    // pointer that just pressed the collapse button is still over the bar.
    static int skipEnterCount();

public slots:
    void showPopup();
    void hidePopup();

signals:
    void expandChanged(bool expanded);

protected slots:
    void my_rollupBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QIcon stateIcon(bool expanded) const;
    void rebuildIcons();
    void applyBackground();
    bool pointerLeftBarAndPopup() const;
    void moveContentsTo(QWidget* host, QBoxLayout* layout);

    Qt::ToolBarArea m_side = Qt::NoToolBarArea;
    QPointer<QWidget> m_contents;
    QWidget* m_container;
    QBoxLayout* m_containerLayout;
    QToolButton* m_button;
    bool m_expanded = true;
    bool m_rollingEnabled = true;
    QBrush m_expandedBrush;
    QBrush m_collapsedBrush;
    bool m_outerControls = false;
    QPointer<QToolButton> m_first;
    QPointer<QToolButton> m_second;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QBoxLayout* m_layout;
};

} // namespace Nuvra::GUI
