#pragma once

// The items of a tool palette's layout, each showing one action: a button for a plain action,
// the widget of a widget action, a separator line for a separator. An item whose action is
// missing or invisible, or which has no widget, is empty and takes no place.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidgetItem>

class QAction;

namespace Nuvra::GUI {

class ToolPalette;
class ToolPaletteButton;

class ToolPaletteItem : public QWidgetItem
{
public:
    ToolPaletteItem(QWidget* widget, QAction* action);
    bool isEmpty() const override;
    QAction* action() const { return m_action; }

private:
    QPointer<QAction> m_action;
};

class ToolPaletteButtonItem : public ToolPaletteItem
{
public:
    ToolPaletteButtonItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteButtonItem() override;
};

class ToolPaletteWidgetItem : public ToolPaletteItem
{
public:
    ToolPaletteWidgetItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteWidgetItem() override;
};

// The line between groups of a palette: across a row of buttons (VLine) for a horizontal
// palette, along (HLine) for a vertical one.
class ToolPaletteSeparator : public QFrame
{
    Q_OBJECT

public:
    ToolPaletteSeparator(Qt::Orientation orientation, QWidget* parent);
    Qt::Orientation orientation() const { return m_orientation; }

public slots:
    void setOrientation(Qt::Orientation orientation);

private:
    Qt::Orientation m_orientation;
};

class ToolPaletteSeparatorItem : public ToolPaletteItem
{
public:
    ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteSeparatorItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    int extent() const;
    bool horizontal() const;
};

} // namespace Nuvra::GUI
