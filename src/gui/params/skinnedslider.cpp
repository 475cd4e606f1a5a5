/*
 * Maps a slider's integer position linearly onto a second, decimal range; both setters end in
 * QSlider::setValue, and the signal is raised from sliderChange alone, whichever way the position
 * moved.
 */
#include "gui/params/skinnedslider.h"

#include "gui/params/rounding.h"

namespace Nuvra::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent)
    : QSlider(parent)
    , m_lastValue(value())
{
}

double SkinnedSlider::convertIntToDouble(int i) const
{
    const int min = minimum();
    const int max = maximum();
    if (max == min || !hasDecimalRange())
        return double(i);
    return decimalMinimum + (double(i) - min) * (decimalMaximum - decimalMinimum) / (double(max) - min);
}

int SkinnedSlider::convertDoubleToInt(double x) const
{
    const int min = minimum();
    const int max = maximum();
    if (max == min || !hasDecimalRange())
        return roundHalfUp(x);
    // Positions 0 to 100 over 0.0 to 1.0 turn 0.256 into 25.6 and then 26. The minimum is added in
    // double, so the sum saturates instead of overflowing.
    return roundHalfUp(double(min)
        + double(roundHalfUp((x - decimalMinimum) * (double(max) - min) / (decimalMaximum - decimalMinimum))));
}

void SkinnedSlider::setValue(int value)
{
    if (value != this->value())
        QSlider::setValue(value);
}

void SkinnedSlider::setDoubleValue(double value)
{
    if (!hasDecimalRange())
        return;
    setValue(convertDoubleToInt(value));
}

void SkinnedSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // Range changes clamp the value without a SliderValueChange of their own.
    if (value() != m_lastValue) {
        // Stored before the signal, so a slot that moves the slider again is compared with the new
        // position.
        m_lastValue = value();
        emit valueDoubleChanged(hasDecimalRange() ? convertIntToDouble(m_lastValue) : 0.0);
    }
}

} // namespace Nuvra::GUI
