#pragma once

// Parameters over a colour gradient: a label and a spin box above a GeneralSlider that moves in
// whole pixels. A scale object maps pixel positions to values, so the widget can be resized at
// any time without changing its value.
//
// valueChanged is live; finalizedValue comes once a change is settled (slider released, a key or
// wheel step done, the spin box's arrow released or its editing finished); Param's
// defferedValueChanged, when switched on, comes during a drag whenever the handle has been still
// for DeferredStillTicks ticks of DeferredTickMs.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_ParamClass;
class Ui_ParamDblClass;

namespace Nuvra::GUI {

class GeneralSlider;
class SpinBoxWidth;
class TrueSpinBox;
class TrueSpinBoxDbl;

class Param : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DeferredTickMs = 32;
    static constexpr int DeferredStillTicks = 4;
    // No value has been sent as a deferred report yet.
    static constexpr int NoDeferredValue = -777777;

    // Slider positions 0 to width - 1 against count values from the minimum. A slider of one
    // pixel or none shows every value at position 0, and position 0 is the minimum.
    class DrawingScaleBase
    {
    public:
        DrawingScaleBase() = default;
        DrawingScaleBase(int width, double count, int minimum);
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(int value);
        virtual int fromSliderValue(int position);

        int width = 0;
        double count = 0;
        int minimum = 0;

    private:
        double factor() const;
    };

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    int value() const;
    int maximum() const;
    void setValue(int value);
    void setRange(int min, int max);
    void setText(const QString& text);
    void set2Colors(const QColor& a, const QColor& b);
    void setColors(const QColor* colours, int count);
    void setUsedDefferedValueChanged(bool on);

    GeneralSlider* slider() const;
    TrueSpinBox* spinBox() const;

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void defferedValueChanged(int value);
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    void reportDeferred(int value);

    std::unique_ptr<Ui_ParamClass> m_form;
    SpinBoxWidth* m_boxWidth = nullptr; // a child of the spin box
    int m_deferredTimer = 0;
    int m_ticks = 0;
    int m_lastDeferred = NoDeferredValue;
    bool m_deferredOn = false;
    std::unique_ptr<DrawingScaleBase> m_scale;
};

class ParamDbl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxPrecision = 16;

    // Slider positions against a decimal span from the minimum; positions are not rounded back.
    class DrawingScaleBase
    {
    public:
        DrawingScaleBase() = default;
        DrawingScaleBase(int width, double span, double minimum);
        virtual ~DrawingScaleBase() = default;
        virtual int toSliderValue(double value);
        virtual double fromSliderValue(int position);

        int width = 0;
        double span = 0;
        double minimum = 0;

    private:
        double factor() const;
    };

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    double value() const;
    void setValue(double value);
    void setRange(double min, double max);
    void setText(const QString& text);
    // Decimals clamped to 0..MaxPrecision; the single step becomes 10 to the power -decimals.
    void setPrecision(int decimals);

    GeneralSlider* slider() const;
    TrueSpinBoxDbl* spinBox() const;

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(double value);
    void OnSpinBoxEditingFinished();
    void OnResized();

private:
    std::unique_ptr<Ui_ParamDblClass> m_form;
    std::unique_ptr<DrawingScaleBase> m_scale;
};

} // namespace Nuvra::GUI
