#pragma once

// A row or column of small auto-raise tool buttons for a list of actions, with separators and
// embedded widgets where the actions ask for them. Like a small tool bar of its own it has an
// identifier, an orientation, an icon size and a tool-button style shared by its buttons, and a
// visibility action; while movable, a drag on its handle tears it off a dock line into a floating
// dock window, turned to the floating dock's vertical line.

#include "base/settings.h"
#include "gui/docking/docking.h"

#include <QtCore/QByteArray>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

class StyleOptionToolPalette;
class ToolPaletteLayout;

class ToolPalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DragOpacity = 0.75;

    ToolPalette(const char* identifier, QWidget* parent = nullptr);

    void addAction(QAction* action);
    void insertAction(int index, QAction* action);
    QWidget* widgetForAction(QAction* action) const;

    QByteArray identifier() const { return m_identifier; }
    fDockArea allowedAreas() const { return m_allowedAreas; }
    QAction* toggleViewAction() const { return m_visibilityAction; }
    Qt::Orientation orientation() const;
    bool isMovable() const;
    void setMovable(bool movable);
    QSize iconSize() const;
    Qt::ToolButtonStyle toolButtonStyle() const { return m_toolButtonStyle; }
    ToolPaletteLayout* paletteLayout() const { return m_layout; }

    // Writes "IdString" and "Visible" under "ToolPalette".
    virtual void saveState(ISettings& settings);
    void initStyleOption(StyleOptionToolPalette* option) const;
    // Out of its dock line into a new floating dock that follows the mouse; outside a dock line
    // nothing happens.
    void detach(const QPoint& globalPos, const QPoint& dragStart);

public slots:
    void setVisible(bool visible) override;
    void setIconSize(const QSize& size);
    void setToolButtonStyle(Qt::ToolButtonStyle style);

signals:
    void actionTriggered(QAction* action);
    void orientationChanged(Qt::Orientation orientation);
    void allowedAreasChanged(Nuvra::GUI::fDockArea areas);
    void iconSizeChanged(const QSize& size);
    void movableChanged(bool movable);
    void toolButtonStyleChanged(Qt::ToolButtonStyle style);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    QByteArray m_identifier;
    fDockArea m_allowedAreas = DockAll;
    QAction* m_visibilityAction;
    Qt::ToolButtonStyle m_toolButtonStyle = Qt::ToolButtonIconOnly;
    ToolPaletteLayout* m_layout;
};

} // namespace Nuvra::GUI
