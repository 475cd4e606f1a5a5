#pragma once

// A labelled integer parameter whose slider is linear up to a threshold and compresses the
// values above it, so that a large range keeps fine control over its low end.
//
// With T = threshold - minimum, offsets 0 to T take slider positions 0 to 10 T, and each doubling
// of the offset above T takes half the slider length of the one before; the segment that reaches
// the maximum is stretched to end at 20 T. A threshold too close to either end gives a plain
// linear slider. Reports as NuvraParam does: sliderChanged live, valueChanged once an edit is over.

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>

#include <memory>

class QSpinBox;
class Ui_PowerParamClass;

class PowerParam : public QFrame
{
    Q_OBJECT

public:
    // The threshold offset must exceed this, and lie this far below the maximum, to compress.
    static constexpr int MinimumThresholdMargin = 10;
    // The repeat interval must exceed this for reports after a quiet interval.
    static constexpr int MinimumRepeatMs = 100;

    explicit PowerParam(QWidget* parent = nullptr);
    ~PowerParam() override;

    void setText(const QString& text);
    QString getText() const;
    void setRange(int min, int max, int threshold);
    void getRange(int& min, int& max, int& threshold) const;
    void setRepeatTime(int ms);
    int intValue() const;
    QSpinBox* spinBox() const;

    int sboxToSlider(int value) const;
    int sliderToSbox(int position) const;

public slots:
    void setValue(int value);
    void setIntValue(int value) { setValue(value); }
    void ParamBoxEndEditing();

signals:
    void sliderChanged(int value);
    void valueChanged(int value);

private slots:
    void sboxChanged(int value);
    void lineChanged(int position);

private:
    bool reports() const { return isEnabled() && !signalsBlocked(); }
    void restartRepeat();

    std::unique_ptr<Ui_PowerParamClass> m_form;
    int m_threshold = -1;
    int m_sliderMaximum = 0;
    qint64 m_lastReported = 0;
    QTimer m_repeatTimer;
};
