/*
 * Couples a decimal spin box, which holds the value, with a slider that moves in whole pixels. A
 * slider move is mapped by m_scale and written to the box; a box change is mapped the other way
 * and written to the slider, in both cases with the receiver's signals blocked. The signals sent
 * out read the box, whose value is already rounded to its decimals and clamped to its range. A
 * resize changes only the scale's width and the slider, not the value.
 */
#include "gui/params/param.h"

#include "gui/params/rounding.h"

#include "ui_paramdbl.h"

#include <QtCore/QSignalBlocker>

#include <cmath>

namespace Nuvra::GUI {

ParamDbl::DrawingScaleBase::DrawingScaleBase(int width, double span, double minimum)
    : width(width)
    , span(span)
    , minimum(minimum)
{
}

// The span comes from setRange as max - min + 1, and the 1 is taken off again here: a range of 0
// to 1 over 101 pixels gives (2 - 1) / 100 = 0.01 per pixel.
double ParamDbl::DrawingScaleBase::factor() const
{
    return width > 1 ? (span - 1) / (width - 1) : 0.0;
}

int ParamDbl::DrawingScaleBase::toSliderValue(double value)
{
    const double k = factor();
    // At 0.01 per pixel from 0, the value 0.256 gives 25.6 + 0.5 and so position 26, which reads
    // back as 0.26.
    return k > 0 ? saturateToInt((value - minimum) / k + 0.5) : 0;
}

double ParamDbl::DrawingScaleBase::fromSliderValue(int position)
{
    return position * factor() + minimum;
}

ParamDbl::ParamDbl(QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<Ui_ParamDblClass>())
    , m_scale(std::make_unique<DrawingScaleBase>())
{
    m_form->setupUi(this);
    TrueSpinBoxDbl* box = m_form->spinBox;
    GeneralSlider* slider = m_form->slider;
    // Holds valueChanged back while a number is still being typed.
    box->setKeyboardTracking(false);
    connect(box, &QDoubleSpinBox::valueChanged, this, &ParamDbl::OnSpinBoxChanged);
    connect(box, &TrueSpinBoxDbl::ButtonReleased, this, &ParamDbl::finalizedValue);
    connect(box, &QDoubleSpinBox::editingFinished, this, &ParamDbl::OnSpinBoxEditingFinished);
    connect(slider, &QSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    connect(slider, &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized, Qt::QueuedConnection);
    connect(this, &ParamDbl::resized, this, &ParamDbl::OnResized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl()
{
    // See ~Param.
    m_form->spinBox->disconnect(this);
    m_form->slider->disconnect(this);
}

double ParamDbl::value() const
{
    return m_form->spinBox->value();
}

void ParamDbl::setValue(double value)
{
    m_form->spinBox->setValue(value);
}

void ParamDbl::setText(const QString& text)
{
    m_form->label->setText(text);
}

GeneralSlider* ParamDbl::slider() const
{
    return m_form->slider;
}

TrueSpinBoxDbl* ParamDbl::spinBox() const
{
    return m_form->spinBox;
}

void ParamDbl::setRange(double min, double max)
{
    // Set before the box's range, since clamping the value there calls OnSpinBoxChanged, which
    // maps through this scale.
    m_scale = std::make_unique<DrawingScaleBase>(m_form->slider->WorkingWidth(), max - min + 1, min);
    m_form->spinBox->setRange(min, max);
}

void ParamDbl::setPrecision(int decimals)
{
    decimals = qBound(0, decimals, MaxPrecision);
    // Qt rounds the box's value and bounds to its decimals, so a lower precision can change the
    // value itself.
    m_form->spinBox->setDecimals(decimals);
    m_form->spinBox->setSingleStep(std::pow(10.0, -decimals));
}

void ParamDbl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void ParamDbl::OnResized()
{
    GeneralSlider* slider = m_form->slider;
    const int width = slider->WorkingWidth();
    m_scale->width = width;
    // Taken from the box, so a narrow slider does not coarsen the value for good.
    const int position = m_scale->toSliderValue(m_form->spinBox->value());
    slider->blockSignals(true);
    slider->setRange(0, width - 1);
    slider->setValue(position);
    slider->blockSignals(false);
}

void ParamDbl::OnSliderChanged(int position)
{
    m_form->spinBox->blockSignals(true);
    m_form->spinBox->setValue(m_scale->fromSliderValue(position));
    m_form->spinBox->blockSignals(false);
    emit valueChanged(m_form->spinBox->value());
}

void ParamDbl::OnSliderFinalized(int)
{
    emit finalizedValue(m_form->spinBox->value());
}

void ParamDbl::OnSpinBoxChanged(double value)
{
    GeneralSlider* slider = m_form->slider;
    const int position = m_scale->toSliderValue(value);
    if (position == slider->value())
        return;
    // An unblocked slider would send its position back and replace a typed 0.256 by 0.26.
    slider->blockSignals(true);
    slider->setValue(position);
    slider->blockSignals(false);
    if (slider->isPressed())
        return;
    emit valueChanged(value);
}

void ParamDbl::OnSpinBoxEditingFinished()
{
    // Sent at each end of editing, whether or not the value has changed.
    emit finalizedValue(m_form->spinBox->value());
}

} // namespace Nuvra::GUI
