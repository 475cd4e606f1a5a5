#pragma once

// A QSlider that can also present its integer position as a decimal value over a second range.

#include <QtWidgets/QSlider>

namespace Nuvra::GUI {

// The decimal range is in force exactly when its bounds differ; the owner writes them directly.
// valueDoubleChanged follows every change of the integer value, whatever caused it, and carries
// 0 while no decimal range is in force.
class SkinnedSlider : public QSlider
{
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    double decimalMinimum = 0;
    double decimalMaximum = 0;

    bool hasDecimalRange() const { return decimalMinimum != decimalMaximum; }

    // dmin + (i - min) * (dmax - dmin) / (max - min); i itself without a decimal range.
    double convertIntToDouble(int i) const;
    // The inverse, rounded as qRound does and not clamped to the range; x rounded without a
    // decimal range. A result beyond the int range saturates.
    int convertDoubleToInt(double x) const;

public slots:
    void setValue(int value);
    // Ignored without a decimal range.
    void setDoubleValue(double value);

signals:
    void valueDoubleChanged(double value);

protected:
    void sliderChange(SliderChange change) override;

private:
    int m_lastValue;
};

} // namespace Nuvra::GUI
