/*
 * Decides by where the pointer is at the moment of the call, so a slider moved while the pointer
 * is elsewhere leaves the focus alone.
 */
#include "gui/params/paramfocus.h"

#include <QtGui/QCursor>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

void focusSpinBoxIfSliderTouched(const QWidget* owner, const QWidget* slider, QAbstractSpinBox* spinBox)
{
    if (!owner->isVisible() || spinBox->hasFocus())
        return;
    if (!slider->rect().contains(slider->mapFromGlobal(QCursor::pos())))
        return;
    spinBox->setFocus(Qt::OtherFocusReason);
    spinBox->selectAll();
}

} // namespace Nuvra::GUI
