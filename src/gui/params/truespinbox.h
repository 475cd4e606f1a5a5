#pragma once

// Spin boxes that report once a change is over: a change made by pressing or holding an arrow
// with the mouse is reported between 0 and RepeatCheckMs after the release, with the value
// reached; every other change (keys, wheel, typing, code) at once.

#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QSpinBox>

namespace Nuvra::GUI {

inline constexpr int RepeatCheckMs = 300;

class TrueSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit TrueSpinBox(QWidget* parent = nullptr);

signals:
    void ButtonReleased(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onValueChanged(int value);

private:
    int m_timerId = 0;
    bool m_mouseHeld = false;
};

class TrueSpinBoxDbl : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit TrueSpinBoxDbl(QWidget* parent = nullptr);

signals:
    void ButtonReleased(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onValueChanged(double value);

private:
    int m_timerId = 0;
    bool m_mouseHeld = false;
};

} // namespace Nuvra::GUI
