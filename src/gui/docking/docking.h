#pragma once

// The docking services that panels and tool palettes rely on: the dock areas, the global switch
// that lets docked panels move, and the widget that receives the mouse while a dock is dragged.

#include <QtCore/QFlags>

class QWidget;

namespace Nuvra::GUI {

enum eDockArea : unsigned {
    DockLeft = 0x1,
    DockRight = 0x2,
    DockTop = 0x4,
    DockBottom = 0x8,
    DockAll = 0xf,
};
Q_DECLARE_FLAGS(fDockArea, eDockArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(fDockArea)

namespace Docking {
// True (the default) while docked panels may be moved; GUI thread only.
bool isGlobalMovable();
void setGlobalMovable(bool movable);
} // namespace Docking

// Remembers, through a guarded pointer, the widget that receives the mouse during a dock drag.
void SetMouseGrabberWidget(QWidget* widget);
QWidget* MouseGrabberWidget();

} // namespace Nuvra::GUI
