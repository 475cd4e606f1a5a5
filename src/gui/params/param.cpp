/*
 * Couples a spin box, which holds the value, with a slider that holds only a pixel position.
 * OnSliderChanged and OnSpinBoxChanged carry a change from one to the other through m_scale, each
 * blocking the signals of the side it writes, so that a change does not bounce back. Several
 * values may share a pixel, which is why value() and the reports read the box. Resizing rebuilds
 * the slider's range and position from the box. Deferred reports run beside this on a timer whose
 * tick count each change during a drag resets.
 */
#include "gui/params/param.h"

#include "gui/params/rounding.h"
#include "gui/params/spinboxwidth.h"

#include "ui_param.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimerEvent>

namespace Nuvra::GUI {

Param::DrawingScaleBase::DrawingScaleBase(int width, double count, int minimum)
    : width(width)
    , count(count)
    , minimum(minimum)
{
}

// Values per pixel of travel: 101 values over 51 pixels give 100 / 50 = 2. The 0 for a width of 1
// or less avoids a division by zero, and toSliderValue tests for it before it divides.
double Param::DrawingScaleBase::factor() const
{
    return width > 1 ? (count - 1) / (width - 1) : 0.0;
}

// Rounds to the nearest pixel by adding one half. At 2 values per pixel from minimum 0, value 37
// gives 18.5 + 0.5, position 19, which fromSliderValue turns into 38: the round trip may lose the
// exact value.
int Param::DrawingScaleBase::toSliderValue(int value)
{
    const double k = factor();
    return k > 0 ? saturateToInt((double(value) - minimum) / k + 0.5) : 0;
}

int Param::DrawingScaleBase::fromSliderValue(int position)
{
    // The minimum is added in double, so the sum cannot overflow an int before it is saturated.
    return saturateToInt(double(saturateToInt(double(position) * factor() + 0.5)) + minimum);
}

Param::Param(QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<Ui_ParamClass>())
    , m_scale(std::make_unique<DrawingScaleBase>())
{
    m_form->setupUi(this);
    m_boxWidth = new SpinBoxWidth(m_form->spinBox);
    TrueSpinBox* box = m_form->spinBox;
    GeneralSlider* slider = m_form->slider;
    // Half-typed numbers send no valueChanged; Qt holds it back until the typing is finished.
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, &Param::OnSpinBoxChanged);
    connect(box, &TrueSpinBox::ButtonReleased, this, &Param::finalizedValue);
    connect(box, &QSpinBox::editingFinished, this, &Param::OnSpinBoxEditingFinished);
    connect(slider, &QSlider::valueChanged, this, &Param::OnSliderChanged);
    // Queued: the report is taken after the spin box has followed the slider.
    connect(slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized, Qt::QueuedConnection);
    // Queued, so OnResized runs from the event loop once the resize event has been handled.
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param()
{
    // The children die after this object's own part: a focused spin box would report the end of
    // its editing to a half-destroyed parameter.
    m_form->spinBox->disconnect(this);
    m_form->slider->disconnect(this);
    if (m_deferredTimer)
        killTimer(m_deferredTimer);
}

int Param::value() const
{
    return m_form->spinBox->value();
}

int Param::maximum() const
{
    return m_form->spinBox->maximum();
}

void Param::setValue(int value)
{
    m_form->spinBox->setValue(value);
}

void Param::setText(const QString& text)
{
    m_form->label->setText(text);
}

void Param::set2Colors(const QColor& a, const QColor& b)
{
    m_form->slider->set2Colors(a, b);
}

void Param::setColors(const QColor* colours, int count)
{
    m_form->slider->setColors(colours, count);
}

void Param::setUsedDefferedValueChanged(bool on)
{
    m_deferredOn = on;
}

GeneralSlider* Param::slider() const
{
    return m_form->slider;
}

TrueSpinBox* Param::spinBox() const
{
    return m_form->spinBox;
}

void Param::setRange(int min, int max)
{
    // The scale is replaced before the spin box gets its range, because a value clamped by the box
    // arrives at once in OnSpinBoxChanged, which needs the new mapping. The count is formed in
    // double, as max - min + 1 may exceed an int; 0 to 255 gives 256.
    m_scale = std::make_unique<DrawingScaleBase>(m_form->slider->WorkingWidth(), double(max) - min + 1, min);
    m_form->spinBox->setRange(min, max);
    m_boxWidth->refresh();
}

void Param::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized()
{
    GeneralSlider* slider = m_form->slider;
    const int width = slider->WorkingWidth();
    m_scale->width = width;
    // Derived from the box's exact value and not from the old position, so repeated resizing adds
    // up no rounding error.
    const int position = m_scale->toSliderValue(m_form->spinBox->value());
    slider->blockSignals(true);
    slider->setRange(0, width - 1);
    slider->setValue(position);
    slider->blockSignals(false);
}

void Param::OnSliderChanged(int position)
{
    const int value = m_scale->fromSliderValue(position);
    m_form->spinBox->blockSignals(true);
    m_form->spinBox->setValue(value);
    if (m_form->slider->isPressed() && m_deferredOn) {
        m_ticks = 0;
        // One timer serves all the moves of a drag; a further move only resets the count. It runs
        // until the spin box's editing finishes or the parameter is destroyed.
        if (!m_deferredTimer)
            m_deferredTimer = startTimer(DeferredTickMs);
    }
    m_form->spinBox->blockSignals(false);
    emit valueChanged(m_form->spinBox->value());
}

void Param::OnSliderFinalized(int)
{
    emit finalizedValue(m_form->spinBox->value());
}

void Param::OnSpinBoxChanged(int value)
{
    GeneralSlider* slider = m_form->slider;
    const int position = m_scale->toSliderValue(value);
    if (position == slider->value())
        return;
    // Unblocked, the slider would answer through OnSliderChanged and overwrite the box with the
    // pixel's coarser value, 38 for a typed 37.
    slider->blockSignals(true);
    slider->setValue(position);
    slider->blockSignals(false);
    if (slider->isPressed())
        return;
    emit valueChanged(value);
    if (m_deferredOn) {
        m_ticks = 0;
        reportDeferred(value);
    }
}

void Param::reportDeferred(int value)
{
    if (value == m_lastDeferred)
        return;
    m_lastDeferred = value;
    emit defferedValueChanged(value);
}

void Param::OnSpinBoxEditingFinished()
{
    const int value = m_form->spinBox->value();
    if (m_deferredOn) {
        // Stopped first, since the value is about to be reported without waiting for the handle to
        // rest.
        if (m_deferredTimer) {
            killTimer(m_deferredTimer);
            m_deferredTimer = 0;
        }
        reportDeferred(value);
    }
    emit finalizedValue(value);
}

void Param::timerEvent(QTimerEvent* event)
{
    if (!m_deferredTimer || event->timerId() != m_deferredTimer)
        return;
    if (++m_ticks < DeferredStillTicks)
        return;
    // Counting starts afresh, so a handle at rest comes here again every fourth tick;
    // reportDeferred drops the repeats.
    m_ticks = 0;
    reportDeferred(m_form->spinBox->value());
}

} // namespace Nuvra::GUI
