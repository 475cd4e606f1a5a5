#pragma once

// A labelled integer parameter: a label and a spin box above a NuvraSlider on the same scale.
//
// sliderChanged follows every live change; the valueChanged signals report the value once an
// edit is over (mouse release, WheelSettleMs after the last wheel step, the spin box's end of
// editing, or the repeat interval after the last change) and only when it differs from the last
// report. The reported value is always the slider's, so it lies within the range. A disabled
// widget or one whose signals are blocked reports nothing, and the value still counts as reported.

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>

#include <memory>

class NuvraSlider;
class QSpinBox;
class Ui_NuvraParamClass;
namespace Nuvra::GUI {
class SpinBoxWidth;
}

class NuvraParam : public QFrame
{
    Q_OBJECT

public:
    explicit NuvraParam(QWidget* parent = nullptr);
    ~NuvraParam() override;

    void setText(const QString& text);
    QString getText() const;
    int intValue() const;
    // The decimal value; 0 without a decimal range.
    double doubleValue() const;
    void setIntRange(int min, int max);
    // Decimal bounds both 0 leave the decimal range as it was.
    void setRange(int min, int max, double dmin, double dmax);
    // 0 or less: report at the end of an edit; 1: every change; 2 or more: after that many
    // milliseconds without a change.
    void setRepeatTime(int ms);
    QSpinBox* spinBox() const;
    NuvraSlider* sliderBox() const;

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    // The reported values are rounded to multiples of the step; 0 or less means no rounding.
    void setSteps(int step);
    void ParamBoxEndEditing();

signals:
    void valueChanged(double value);
    void valueChanged(int value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();

private:
    bool reports() const { return isEnabled() && !signalsBlocked(); }

    int m_step;
    // 64-bit so that "one below the minimum" exists for every range.
    qint64 m_lastReported;
    QTimer m_repeatTimer;
    std::unique_ptr<Ui_NuvraParamClass> m_form;
    Nuvra::GUI::SpinBoxWidth* m_boxWidth = nullptr; // a child of the spin box
};
