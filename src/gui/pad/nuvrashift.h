#pragma once

// A square pad on which the user drags a marker to set a two-dimensional offset, each coordinate
// from -1 to 1, x to the right and y upward; a cross marks the centre. shiftChanged follows every
// change, valueChanged reports the settled value once per left-button release.

#include <QtCore/QPointF>
#include <QtWidgets/QFrame>

namespace Nuvra::GUI {

class NuvraShift : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MinimumSide = 14;
    static constexpr int HintSide = 84;
    // Pixels between the pad's frame and the marker's reach.
    static constexpr int Inset = 3;
    static constexpr double Tolerance = 1e-12;

    explicit NuvraShift(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QPointF value() const { return m_value; }
    void setValue(const QPointF& value);
    void makeValue(const QPoint& position);
    QPoint makeValuePos() const;

signals:
    void shiftChanged(QPointF value);
    void valueChanged(QPointF value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Reach
    {
        int cx, cy, left, right, top, bottom;
    };
    Reach reach() const;
    void store(double x, double y);

    QPointF m_value;
};

} // namespace Nuvra::GUI
