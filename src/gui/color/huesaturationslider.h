#pragma once

// The strip under the hue colours of the Hue/Saturation panel on which one hue range is edited:
// four positions on a circular scale (feather start, full-effect start, full-effect end, feather
// end) with a handle each. A handle pushes its neighbours to keep them MinGap apart; dragging a
// zone moves its bounding handles. Every drag step reports valueChanged(), and
// defferedValueChanged() follows at most every TickMs and once more at the release.

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>

namespace Nuvra::GUI {

class HueSaturationSlider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickMs = 32;
    static constexpr float MinGap = 0.01f;

    explicit HueSaturationSlider(QWidget* parent = nullptr);

    void setPositions(const std::array<float, 4>& positions);
    const std::array<float, 4>& positions() const noexcept { return m_positions; }
    void turnOn();
    void turnOff();
    bool isOn() const noexcept { return m_on; }
    void MakeHandles(int height);
    void ShiftPoint(int index, float delta, int depth);
    const QPixmap& innerHandle() const noexcept { return m_innerHandle; }

signals:
    void valueChanged();
    void defferedValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::array<float, 4> m_positions { 0.2f, 0.3f, 0.5f, 0.7f };
    float m_lastPos = 0.0f;
    int m_grabbedHandle = -1;
    int m_grabbedZone = -1;
    QPixmap m_leftHandle, m_innerHandle, m_rightHandle;
    bool m_on = true;
    int m_timerId = -1;
    int m_pendingChanges = 0;
};

} // namespace Nuvra::GUI
