#pragma once

// The parameters hand the keyboard to their spin box when the user touches the slider, so that a
// value can be typed right after.

class QAbstractSpinBox;
class QWidget;

namespace Nuvra::GUI {

// Focuses the spin box with its text selected when the owner is visible, the spin box has no
// focus and the pointer lies over the slider.
void focusSpinBoxIfSliderTouched(const QWidget* owner, const QWidget* slider, QAbstractSpinBox* spinBox);

} // namespace Nuvra::GUI
