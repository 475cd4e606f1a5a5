#pragma once

// Small services the widgets of the application use beside the style: a complete new layout pass
// after sizes changed, a combo box switched between editable and not without committing typed
// text, and separator lines that stay one pixel thick at every interface scale.

class QComboBox;
class QFrame;
class QLayout;
class QWidget;

namespace Nuvra::Style {

// Every child widget to the bottom of the tree first, then the widget's own layout.
void ForceUpdateWidget(QWidget* widget);
// Every item (nested layouts too) invalidated, then the layout invalidated and activated.
void ForceInvalidateLayout(QLayout* layout);

// Switches the combo box's editable state; finishing an edit (Return, focus out) then neither
// inserts nor selects an item. The flag is accepted and not consulted.
void setEditable(QComboBox* combo, bool editable, bool flag);
// A plain line, 1 pixel thick for a horizontal or vertical line, exempt from interface scaling.
void setOnePixelStyle(QFrame* frame);

} // namespace Nuvra::Style
