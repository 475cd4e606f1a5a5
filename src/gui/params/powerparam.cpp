/*
 * Couples a spin box with a slider that is fine up to a threshold and ever coarser above it.
 * sboxToSlider and sliderToSbox are the two directions of one curve, shaped by m_threshold, the
 * threshold's distance from the minimum; 0 makes the slider linear. sboxChanged and lineChanged
 * carry changes across with the receiver's signals blocked and send sliderChanged.
 * ParamBoxEndEditing sends valueChanged when editing finishes, the slider is released or the
 * repeat timer fires, unless m_lastReported shows that the value is already known.
 */
#include "gui/params/powerparam.h"

#include "gui/params/paramfocus.h"
#include "gui/params/rounding.h"

#include "ui_powerparam.h"

#include <QtCore/QSignalBlocker>

#include <algorithm>
#include <climits>

PowerParam::PowerParam(QWidget* parent)
    : QFrame(parent)
    , m_form(std::make_unique<Ui_PowerParamClass>())
{
    m_form->setupUi(this);
    m_form->label->setBuddy(m_form->ParamBox);
    QSpinBox* box = m_form->ParamBox;
    QSlider* slider = m_form->ParamSlider;
    m_sliderMaximum = box->maximum() - box->minimum();
    m_lastReported = box->value();
    // Range and position are set before the signals are connected, so the setup announces nothing.
    slider->setRange(0, m_sliderMaximum);
    slider->setValue(sboxToSlider(box->value()));
    connect(box, &QSpinBox::valueChanged, this, &PowerParam::sboxChanged);
    connect(slider, &QSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(box, &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(slider, &QSlider::sliderReleased, this, &PowerParam::ParamBoxEndEditing);
    connect(&m_repeatTimer, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
    m_repeatTimer.setInterval(0);
    m_repeatTimer.setSingleShot(true);
}

PowerParam::~PowerParam()
{
    // See ~NuvraParam.
    m_form->ParamBox->disconnect(this);
    m_form->ParamSlider->disconnect(this);
}

void PowerParam::setText(const QString& text)
{
    m_form->label->setText(text);
}

QString PowerParam::getText() const
{
    return m_form->label->text();
}

int PowerParam::intValue() const
{
    return m_form->ParamBox->value();
}

QSpinBox* PowerParam::spinBox() const
{
    return m_form->ParamBox;
}

void PowerParam::setRepeatTime(int ms)
{
    m_repeatTimer.setInterval(qMax(0, ms));
}

// With T as m_threshold, offsets up to T take 10 positions per unit, the first half of the slider.
// Above T each segment is twice as long as the one before but gets half its positions: T to 2T
// gets 5T, 2T to 4T gets 2.5T. For T = 100 and a range of 1000, offset 300 lies between 200 and
// 400, which span positions 1500 to 1750, and gives 1625.
int PowerParam::sboxToSlider(int value) const
{
    const QSpinBox* box = m_form->ParamBox;
    const float range = float(qint64(box->maximum()) - box->minimum());
    const float n = float(qint64(value) - box->minimum());
    const int t = m_threshold;
    if (t <= 0)
        return Nuvra::GUI::saturateToInt(n);
    if (n <= float(t))
        return Nuvra::GUI::saturateToInt(10.0 * n);
    float step = float(t);
    float end = float(t);
    float acc = float(t);
    do {
        step = step / 2;
        acc = acc + step;
        end = 2 * end;
    } while (n > end);
    const float previous = acc - step;
    const float half = end / 2;
    // The last segment ends at the range and takes all the positions left, so the maximum lands
    // exactly on 20 T.
    if (end >= range) {
        acc = 2.0f * float(t);
        end = range;
    }
    return Nuvra::GUI::roundHalfUp(10.0f * (previous + (n - half) * (acc - previous) / (end - half)));
}

// Walks the same segments as sboxToSlider, but stops by position. For T = 100 and a range of 1000,
// position 1625 gives u = 162.5, between 150 and 175, so the offset is 12.5 * 200 / 25 + 200 =
// 300.
int PowerParam::sliderToSbox(int position) const
{
    const QSpinBox* box = m_form->ParamBox;
    const int min = box->minimum();
    const float range = float(qint64(box->maximum()) - min);
    const int t = m_threshold;
    qint64 offset;
    if (t <= 0) {
        offset = position;
    } else if (qint64(position) <= 10 * qint64(t)) {
        // Adding 5 rounds to the nearest unit: position 47 gives 5.
        offset = (qint64(position) + 5) / 10;
    } else {
        const float u = float(position) / 10;
        float step = float(t);
        float acc = float(t);
        float end = float(t);
        if (range > float(t) && u > float(t)) {
            do {
                step = step / 2;
                acc = acc + step;
                end = 2 * end;
            } while (!(end >= range || u <= acc));
        }
        const float previous = acc - step;
        const float half = end / 2;
        if (end >= range) {
            acc = 2.0f * float(t);
            end = range;
        }
        offset = Nuvra::GUI::roundHalfUp((u - previous) * (end - half) / (acc - previous) + half);
    }
    // Within the spin box's range, whatever the slider held.
    return int(std::clamp<qint64>(offset + min, min, box->maximum()));
}

// Bounds in the wrong order are swapped. The curve is used only if the part above the threshold is
// longer than the part below by more than the margin; otherwise the slider is linear. With the
// curve, 0 to 1000 and threshold 100 give a slider of 0 to 2000.
void PowerParam::setRange(int min, int max, int threshold)
{
    if (max < min)
        std::swap(min, max);
    QSpinBox* box = m_form->ParamBox;
    const int remembered = box->value();
    const int clamped = qBound(min, remembered, max);
    const qint64 t = qint64(threshold) - min;
    // 20 T is the slider's length; one that does not fit an int is no slider.
    if (t > MinimumThresholdMargin && t + MinimumThresholdMargin < qint64(max) - threshold && 20 * t <= INT_MAX) {
        m_threshold = int(t);
        m_sliderMaximum = int(20 * t);
    } else {
        m_threshold = 0;
        m_sliderMaximum = int(qMin<qint64>(qint64(max) - min, INT_MAX));
    }
    // m_threshold is already set here, because a value clamped by the box calls sboxChanged, which
    // maps with it.
    box->setRange(min, max);
    m_form->ParamSlider->setRange(0, m_sliderMaximum);
    if (clamped == remembered)
        return;
    {
        // The new ranges may have moved box and slider through their connections, so both are set
        // once more, silently.
        const QSignalBlocker blocker(box);
        box->setValue(clamped);
    }
    {
        const QSignalBlocker blocker(m_form->ParamSlider);
        m_form->ParamSlider->setValue(sboxToSlider(clamped));
    }
    // Below every possible value, so the next end of an edit reports.
    m_lastReported = qint64(min) - 1;
}

void PowerParam::getRange(int& min, int& max, int& threshold) const
{
    min = m_form->ParamBox->minimum();
    max = m_form->ParamBox->maximum();
    // A linear range gives back the minimum here, whatever threshold was passed to setRange.
    threshold = m_threshold + min;
}

void PowerParam::restartRepeat()
{
    if (m_repeatTimer.interval() > MinimumRepeatMs)
        m_repeatTimer.start();
}

void PowerParam::sboxChanged(int value)
{
    {
        // Near the top several values share a position, so an answer from the slider could replace
        // the value just entered.
        const QSignalBlocker blocker(m_form->ParamSlider);
        m_form->ParamSlider->setValue(sboxToSlider(value));
    }
    if (!reports())
        return;
    restartRepeat();
    emit sliderChanged(m_form->ParamBox->value());
}

void PowerParam::lineChanged(int position)
{
    {
        const QSignalBlocker blocker(m_form->ParamBox);
        m_form->ParamBox->setValue(sliderToSbox(position));
    }
    if (!reports())
        return;
    restartRepeat();
    emit sliderChanged(m_form->ParamBox->value());
    Nuvra::GUI::focusSpinBoxIfSliderTouched(this, m_form->ParamSlider, m_form->ParamBox);
}

void PowerParam::setValue(int value)
{
    QSpinBox* box = m_form->ParamBox;
    value = qBound(box->minimum(), value, box->maximum());
    if (value == box->value())
        return;
    {
        const QSignalBlocker blocker(box);
        box->setValue(value);
    }
    {
        const QSignalBlocker blocker(m_form->ParamSlider);
        m_form->ParamSlider->setValue(sboxToSlider(value));
    }
    // Counts as reported, so when the repeat timer fires without a further change, valueChanged is
    // not sent.
    m_lastReported = value;
    if (!reports())
        return;
    restartRepeat();
    emit sliderChanged(box->value());
}

void PowerParam::ParamBoxEndEditing()
{
    const int value = m_form->ParamBox->value();
    if (value == m_lastReported)
        return;
    // Recorded even if reports() then forbids sending, so the value is not delivered later. Being
    // stored before the emission, it also stops a second report if a listener causes another end
    // of editing.
    m_lastReported = value;
    if (!reports())
        return;
    m_repeatTimer.stop();
    emit valueChanged(value);
}
