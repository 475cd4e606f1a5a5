#pragma once

// The black-and-white mixer's six weights, one per hue family, set by dragging the edge of a
// coloured sector of a hexagon outwards (up to 3) or inwards (down to -2). A drag reports its
// changes once, at the release.

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

class GrayMixer : public QWidget
{
    Q_OBJECT

public:
    enum Component { Red = 0, Green = 1, Blue = 2, Cyan = 3, Magenta = 4, Yellow = 5 };
    static constexpr int ComponentCount = 6;
    static constexpr float MinWeight = -2.0f;
    static constexpr float MaxWeight = 3.0f;
    static constexpr float DefaultWeight = 0.5f;
    // Unscaled radii of the inner hexagon (weight -2) and the outer one (weight 3).
    static constexpr double InnerRadius = 12.0;
    static constexpr double OuterRadius = 55.0;

    struct Params
    {
        float red = DefaultWeight;
        float green = DefaultWeight;
        float blue = DefaultWeight;
        float cyan = DefaultWeight;
        float magenta = DefaultWeight;
        float yellow = DefaultWeight;

        float& operator[](Component c);
        float operator[](Component c) const;
    };

    // Where a point lies: the sector's component and the weight its hexagonal radius stands for.
    struct Hit
    {
        Component component;
        float value;
    };

    explicit GrayMixer(QWidget* parent = nullptr);

    void getParams(Params& params) const { params = m_params; }
    // Takes the weights unless they are bitwise the current ones; changed() at once, or at the
    // end of a drag under way.
    void setParams(const Params& params);

    // Large enough for the outer hexagon and its outline.
    QSize sizeHint() const override;

    // The hexagon's centre in widget coordinates.
    QPoint centre() const;
    // The sector and weight at a point given relative to the centre (y downwards).
    Hit hitTest(const QPoint& fromCentre) const;
    void drawComponent(QPainter* painter, QPoint centre, Component component, float value, float scale);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void takeChange();

    Params m_params;
    int m_activeComponent = -1;
    bool m_pending = false;
    bool m_dragging = false;
};

} // namespace Nuvra::GUI
