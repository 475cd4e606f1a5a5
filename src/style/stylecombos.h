#pragma once

// The options dialog's style and scale choosers.

class QComboBox;
class QString;

namespace Nuvra::Style {

// The choosable styles ("Light", "Dark", the skins by name), each with its style name as item
// data; the stored "Style" (else the current style) is made current, else the first item.
void FillThemeCombo(QComboBox* combo);
// "Auto" (0), a separator, then 100 % to 300 % with the scale as item data; the stored "UIScale"
// is made current, else "Auto".
void FillUIScaleCombo(QComboBox* combo);
// A scale as the scale chooser writes it: its integer percentage followed by "%".
QString scaleText(double scale);

} // namespace Nuvra::Style
