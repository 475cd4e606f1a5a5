#pragma once

// A colour wheel on which a hue (the angle, clockwise from the right) and a saturation (the
// distance from the centre) are picked for tinting. A drag reports its changes once, at the
// release.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

class HueSaturationWidget : public QWidget
{
    Q_OBJECT

public:
    // Inside this share of the radius the saturation is 0 (the wheel is gray there).
    static constexpr double GrayCore = 0.1;

    struct Params
    {
        float hue = 0; // 0 <= hue < 1, a fraction of a turn clockwise from the right
        float saturation = 0; // 0 to 1
    };

    explicit HueSaturationWidget(QWidget* parent = nullptr);

    void getParams(Params& params) const { params = m_params; }
    // Takes the values unless both equal the current ones; changed() at once, or at the end of a
    // drag under way.
    void setParams(const Params& params);
    // Sets the values from a widget position.
    void newValByPos(const QPoint& position);

    // The wheel as drawn (built for the current size at the next paint).
    const QImage& wheelImage() const noexcept { return m_wheel; }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void take(const Params& params);
    void buildWheel(int side);

    Params m_params;
    bool m_pending = false;
    bool m_dragging = false;
    QImage m_wheel;
};

} // namespace Nuvra::GUI
