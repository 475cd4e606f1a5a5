#pragma once

class QAbstractButton;
class QWidget;

namespace Nuvra::DataView {
class AbstractTool;
class EyeDropperTool;
class ImageWindow;
} // namespace Nuvra::DataView

namespace Nuvra::Document {

// The eye-dropper buttons of a panel: at most one is checked, and while one is, the image window's
// tool is the panel's eye dropper and the tool it had before is kept to give back.
struct DropperButtons
{
    // A click on the button: switches it off when it is the active one, else makes it active.
    // host: the popup that holds the panel, kept open while the user clicks into the image.
    void Toggle(
        QAbstractButton* button, DataView::ImageWindow* window, DataView::EyeDropperTool& dropper, QWidget* host);
    // Switches the active button off and gives the window its tool back.
    void End(DataView::ImageWindow* window);
    // For the panel's destructor: the window the dropper works in gets its tool back.
    void GiveBack(DataView::EyeDropperTool& dropper);

    QAbstractButton* active = nullptr;
    DataView::AbstractTool* previous = nullptr;
};

} // namespace Nuvra::Document
