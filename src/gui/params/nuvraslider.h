#pragma once

// A SkinnedSlider that announces when a change is over: at every mouse-button release and
// WheelSettleMs after the last wheel step of a series.

#include "gui/params/skinnedslider.h"

#include <QtCore/QTimer>

class NuvraSlider : public Nuvra::GUI::SkinnedSlider
{
    Q_OBJECT

public:
    static constexpr int WheelSettleMs = 500;
    // The length of a slider under the platform style, which gives sliders no length of its own.
    static constexpr int PlatformLength = 100;

    explicit NuvraSlider(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void calculateNowSignal();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer m_wheelTimer;
    int m_handleLength = 0;
    int m_grooveThickness = 0;
};
