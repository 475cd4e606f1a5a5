#pragma once

// A line of docked panels along one side of a window: vertical on the left and right (or
// without a side), horizontal on the top and bottom.

#include "gui/docking/docking.h"

#include <QtWidgets/QWidget>

class QBoxLayout;

namespace Nuvra::GUI {

class LineDock : public QWidget
{
    Q_OBJECT

public:
    LineDock(QWidget* parent, fDockArea areas, Qt::WindowFlags flags = {});

    fDockArea areas() const { return m_areas; }
    Qt::Orientation orientation() const;

    // Appends the widget, visible unless it was explicitly hidden.
    void addWidget(QWidget* widget);
    // Takes the widget's item out of the line; the widget stays with the caller.
    void removeWidget(QWidget* widget);
    int count() const;

protected:
    // A line left without items that may go away does so (later).
    virtual void lineEmptied() { }

private:
    fDockArea m_areas;
    QBoxLayout* m_layout;
};

} // namespace Nuvra::GUI
