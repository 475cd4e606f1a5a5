#pragma once

// The thumbnail-size strip of the file dialog's header: the size as a number, a minus button, a
// slider and a plus button. Every change reaches the listeners through the slider, later, from
// the event loop, and only when the slider's value really changed: valueChanged(int) is never
// emitted from inside a setter.

#include <QtWidgets/QWidget>

class Ui_HeaderWidgetClass;

namespace Nuvra::Document::FileFormat {

class HeaderWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int InitialValue = 96;
    // SetRange keeps the slider within these whatever it is asked.
    static constexpr int RangeFloor = 0;
    static constexpr int RangeCeiling = 1000;

    explicit HeaderWidget(QWidget* parent = nullptr);
    ~HeaderWidget() override;

    // Nothing when maximum < minimum; otherwise the range cut to RangeFloor..RangeCeiling.
    void SetRange(int minimum, int maximum);
    // The slider's value (the shown value follows it through the event loop).
    int GetValue() const;
    // Moves the slider to the stored value and shows it.
    void Update();

signals:
    void valueChanged(int value);

public slots:
    void SetValue(int value);
    void OnSliderChanged(int value);

private slots:
    void OnPlus(bool);
    void OnMinus(bool);

private:
    int clamped(int value) const;

    int m_value = InitialValue;
    Ui_HeaderWidgetClass* ui;
};

} // namespace Nuvra::Document::FileFormat
