#pragma once

// A line of docked panel groups or tool palettes along one side of a window: vertical on the left
// and right (or without a side), horizontal on the top and bottom. It offers drop zones between
// and around its items, takes in the items of a floating dock dropped there, lets the user drag
// its splitters and draws a thin border on the sides away from the window's edge.

#include "base/settings.h"
#include "gui/docking/basedock.h"

class QHoverEvent;

namespace Nuvra::GUI {

class LineDockLayout;

class LineDock : public BaseDock
{
    Q_OBJECT

public:
    // A drop zone of a line: items dropped there go in at the index, or at the end for -1.
    class Options : public DockOptions
    {
    public:
        Options(const QRect& zone, fDockArea lineArea, int itemIndex)
            : DockOptions(zone)
            , area(lineArea)
            , index(itemIndex)
        {
        }

        fDockArea area;
        int index;
    };

    LineDock(fDockArea area, QWidget* parent, Qt::WindowFlags flags = {});

    fDockArea areas() const;
    Qt::Orientation orientation() const;
    LineDockLayout* lineLayout() const { return m_layout; }
    int count() const;

    fDockType GetDockType() const override;
    PDockOptions GetDockOptions(const QPoint& globalPos, fDockArea areas, const FloatingDock* floating) const override;
    void addItem(QObject* source, PDockOptions options) override;
    void saveState(ISettings& settings) override;

    // Appends the widget, visible unless it was explicitly hidden.
    virtual void addWidget(QWidget* widget);
    virtual int insertWidget(int index, QWidget* widget, bool show, bool scrollTo);
    // Takes the item out and hands its widget back; a line left empty goes away (later).
    virtual QWidget* removeWidget(int index);
    virtual void removeWidget(QWidget* widget);

protected:
    virtual void HoverEnterEvent(QHoverEvent* event);
    virtual void HoverLeaveEvent(QHoverEvent* event);
    virtual void HoverMoveEvent(QHoverEvent* event);

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Writes the array of the line's state under the name, with the extra value after the sizes.
    void saveLineState(ISettings& settings, const QString& arrayName, const char* extraKey, const QVariant& extra);
    // Ends a splitter drag and lays the line out again.
    void endSplitterDrag();

private:
    LineDockLayout* m_layout;
};

} // namespace Nuvra::GUI
