/*
 * Keeps a slider and a spin box on one integer and condenses their change signals into one report
 * per edit. The box's end of editing, the slider's own calculateNowSignal and the repeat timer all
 * lead to ParamBoxEndEditing, which rounds to the step, moves the slider and lets this class's
 * calculateNowSignal emit. m_lastReported is shared by these paths and drops repeats. Values set
 * by code take another path, setIntValue, which updates both children silently and sends
 * sliderChanged alone.
 */
#include "gui/params/nuvraparam.h"

#include "gui/params/paramfocus.h"
#include "gui/params/rounding.h"
#include "gui/params/spinboxwidth.h"

#include "ui_nuvraparam.h"

#include <QtCore/QSignalBlocker>

NuvraParam::NuvraParam(QWidget* parent)
    : QFrame(parent)
    , m_form(std::make_unique<Ui_NuvraParamClass>())
{
    m_form->setupUi(this);
    m_boxWidth = new Nuvra::GUI::SpinBoxWidth(m_form->ParamBox);
    m_form->label->setBuddy(m_form->ParamBox);
    m_step = m_form->ParamSlider->singleStep();
    // An edit that ends on the initial value therefore has nothing to report.
    m_lastReported = m_form->ParamSlider->value();
    NuvraSlider* slider = m_form->ParamSlider;
    QSpinBox* box = m_form->ParamBox;
    // Each follows the other; the echo ends because an unchanged value emits nothing.
    connect(box, &QSpinBox::valueChanged, slider, &NuvraSlider::setValue);
    connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    connect(box, &QSpinBox::editingFinished, this, &NuvraParam::ParamBoxEndEditing);
    connect(slider, &NuvraSlider::calculateNowSignal, this, &NuvraParam::ParamBoxEndEditing);
    connect(&m_repeatTimer, &QTimer::timeout, this, &NuvraParam::ParamBoxEndEditing);
    // Qt runs slots in the order of connection, so the spin box already holds the new value when
    // sliderValueChanged runs. With a repeat interval of 1 that slot goes straight on to read the
    // box.
    connect(slider, &QSlider::valueChanged, this, &NuvraParam::sliderValueChanged);
    m_repeatTimer.setInterval(0);
    m_repeatTimer.setSingleShot(true);
}

NuvraParam::~NuvraParam()
{
    // The children die after this object's own part: a focused spin box would report the end of
    // its editing to a half-destroyed parameter.
    m_form->ParamBox->disconnect(this);
    m_form->ParamSlider->disconnect(this);
}

void NuvraParam::setText(const QString& text)
{
    m_form->label->setText(text);
}

QString NuvraParam::getText() const
{
    return m_form->label->text();
}

int NuvraParam::intValue() const
{
    return m_form->ParamSlider->value();
}

QSpinBox* NuvraParam::spinBox() const
{
    return m_form->ParamBox;
}

NuvraSlider* NuvraParam::sliderBox() const
{
    return m_form->ParamSlider;
}

double NuvraParam::doubleValue() const
{
    const NuvraSlider* slider = m_form->ParamSlider;
    return slider->hasDecimalRange() ? slider->convertIntToDouble(slider->value()) : 0.0;
}

void NuvraParam::setDoubleValue(double value)
{
    setIntValue(m_form->ParamSlider->convertDoubleToInt(value));
}

void NuvraParam::setRepeatTime(int ms)
{
    m_repeatTimer.setInterval(qMax(0, ms));
}

void NuvraParam::setSteps(int step)
{
    m_step = step;
    // A slider or spin box has no negative step; no rounding needs none.
    m_form->ParamBox->setSingleStep(qMax(0, step));
    m_form->ParamSlider->setSingleStep(qMax(0, step));
}

void NuvraParam::sliderValueChanged(int value)
{
    if (!reports())
        return;
    emit sliderChanged(value);
    Nuvra::GUI::focusSpinBoxIfSliderTouched(this, m_form->ParamSlider, m_form->ParamBox);
    const int interval = m_repeatTimer.interval();
    if (interval >= 2)
        m_repeatTimer.start();
    else if (interval == 1)
        ParamBoxEndEditing();
}

void NuvraParam::ParamBoxEndEditing()
{
    int value = m_form->ParamBox->value();
    if (value == m_lastReported)
        return;
    // With a step of 10, a value of 37 gives the quotient 3.7, which is rounded to 4 and becomes
    // 40. The product is formed in double, so it cannot overflow an int before it is saturated.
    if (m_step > 0) {
        const float quotient = float(value) / float(m_step);
        value = Nuvra::GUI::saturateToInt(double(Nuvra::GUI::roundHalfUp(quotient)) * m_step);
    }
    // Stored before the slider moves, because the move comes back through sliderValueChanged; with
    // a repeat interval of 1 the nested call must find the rounded value already reported.
    m_lastReported = value;
    m_form->ParamSlider->setValue(value);
    if (signalsBlocked()) {
        const QSignalBlocker blocker(m_form->ParamBox);
        m_form->ParamBox->setValue(m_form->ParamSlider->value());
    }
    calculateNowSignal();
}

void NuvraParam::calculateNowSignal()
{
    // Moving the slider to the rounded value may have started the timer again; this report covers
    // that change too.
    m_repeatTimer.stop();
    if (!reports())
        return;
    const NuvraSlider* slider = m_form->ParamSlider;
    const int value = slider->value();
    emit valueChanged(slider->hasDecimalRange() ? slider->convertIntToDouble(value) : 0.0);
    emit valueChanged(value);
    emit valueChanged(QString::number(value));
}

// With both children's signals blocked, neither their mutual connections nor sliderValueChanged
// run, so each child is set explicitly. Recording the value as reported keeps the next end of an
// edit quiet unless the user changes something. If the slider already holds the value, nothing is
// sent and the record stays as it was.
void NuvraParam::setIntValue(int value)
{
    NuvraSlider* slider = m_form->ParamSlider;
    value = qBound(slider->minimum(), value, slider->maximum());
    {
        const QSignalBlocker blocker(m_form->ParamBox);
        m_form->ParamBox->setValue(value);
    }
    if (slider->value() == value)
        return;
    {
        const QSignalBlocker blocker(slider);
        slider->setValue(value);
    }
    m_lastReported = value;
    if (!signalsBlocked())
        emit sliderChanged(value);
}

void NuvraParam::setIntRange(int min, int max)
{
    NuvraSlider* slider = m_form->ParamSlider;
    // Read first, since a narrower spin box range can move the slider through their connection.
    const int remembered = slider->value();
    m_form->ParamBox->setRange(min, max);
    m_boxWidth->refresh();
    slider->setRange(min, max);
    setIntValue(qBound(slider->minimum(), remembered, slider->maximum()));
    // One below the minimum equals no possible value, so the next end of an edit reports even an
    // unchanged one.
    m_lastReported = qint64(slider->minimum()) - 1;
}

void NuvraParam::setRange(int min, int max, double dmin, double dmax)
{
    setIntRange(min, max);
    if (dmin == 0 && dmax == 0)
        return;
    m_form->ParamSlider->decimalMinimum = dmin;
    m_form->ParamSlider->decimalMaximum = dmax;
    // The same integer may now stand for another decimal value, so it has to count as unreported.
    m_lastReported = qint64(m_form->ParamSlider->minimum()) - 1;
}
