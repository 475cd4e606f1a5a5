/*
 * Moves an image window between its own tool and a panel's eye dropper as the panel's buttons are
 * clicked. Toggle lends the dropper and remembers the former tool; a second click on the same
 * button, End or GiveBack restores it.
 */
#include "panels/adjustments/dropperbuttons.h"

#include "dataview/imagewindow.h"
#include "dataview/tools/eyedroppertool.h"

#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>

namespace Nuvra::Document {

void DropperButtons::Toggle(
    QAbstractButton* button, DataView::ImageWindow* window, DataView::EyeDropperTool& dropper, QWidget* host)
{
    if (button == active) {
        button->setChecked(false);
        if (host)
            host->setProperty("IgnoreWidget", QVariant());
        window->SetTool(previous);
        active = nullptr;
        return;
    }
    if (active) {
        active->setChecked(false);
    } else {
        // Taken only when no button was active: on a change from one button to another the window
        // already holds the dropper.
        previous = window->Tool();
        if (host)
            host->setProperty("IgnoreWidget", QVariant::fromValue(static_cast<QWidget*>(window)));
    }
    active = button;
    button->setChecked(true);
    window->SetTool(&dropper);
    dropper.UpdateCursor(DataView::CursorShow);
}

void DropperButtons::End(DataView::ImageWindow* window)
{
    if (!active)
        return;
    active->setChecked(false);
    if (window)
        window->SetTool(previous);
    active = nullptr;
}

void DropperButtons::GiveBack(DataView::EyeDropperTool& dropper)
{
    if (active && dropper.ConnectedWindow())
        dropper.ConnectedWindow()->SetTool(previous);
}

} // namespace Nuvra::Document
