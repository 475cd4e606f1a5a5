/*
 * Emits popupHided after the base class has closed the list; StyleLink switches editable mode.
 */
#include "gui/pad/nuvracombobox.h"

#include "gui/base/stylelink.h"

void NuvraComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupHided();
}

void NuvraComboBox::setEditable(bool editable)
{
    Nuvra::GUI::StyleLink::setEditable(this, editable);
}
