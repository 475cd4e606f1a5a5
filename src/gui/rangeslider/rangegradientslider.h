#pragma once

// A horizontal slider with any number of handles over a gradient track, each at a position from
// 0 to 1. Handles stay in order unless overlap is allowed; in glue mode they form pairs (0, 1),
// (2, 3) ... whose ends sit together as one split handle or apart as two half handles. Reports
// every accepted move (valueChanged), a commit at the release after a change, and in deferred
// mode a deferred change while the user holds still and at that release.

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <vector>

namespace Nuvra::GUI {

class RangeGradientSlider : public QWidget
{
    Q_OBJECT

public:
    static constexpr float Epsilon = 1e-6f;
    static constexpr int DeferredTickMs = 32;
    static constexpr int DeferredStillTicks = 4;
    // Unscaled sizes: the handle's half width and its height.
    static constexpr double HandleMargin = 4.0;
    static constexpr double HandleHeight = 8.0;
    static constexpr double PairMarkLength = 3.0;

    explicit RangeGradientSlider(QWidget* parent = nullptr);

    // One handle per position, each clamped to 0..1, in list order (not sorted).
    void setPointList(const std::vector<float>& positions);
    void setColors(int index, const QColor& fill, const QColor& outline);
    void setBrushColors(const QColor& a, const QColor& b);
    void setGlueMode(bool glue);
    void setCanOverlap(bool overlap);
    void setUsedDefferedValueChanged(bool deferred) { m_deferred = deferred; }
    float getPos(int index) const;
    int Points() const { return int(m_positions.size()); }
    // Moves a handle as the mouse does; index must name a handle.
    void updSlider(int index, float value, bool control);

    // The pixel position of a handle along the track, and the track's length in pixels.
    int handlePixel(int index) const;
    int trackLength() const;
    int handleMargin() const;
    const std::vector<int>& stackingOrder() const { return m_order; }

signals:
    void valueChanged(int index, float position);
    void defferedValueChanged();
    void valueCommit();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry
    {
        int m, hitRadius, imageWidth, imageHeight, length;
        bool usable;
    };
    Geometry geometry() const;
    int partnerOf(int index) const; // by parity, -1 when none
    bool hit(int index, int u, const Geometry& g, bool control);
    void takeStuckEnd(int u, const Geometry& g);
    void raiseActive();
    void clearImages();
    void buildImage(int index, const Geometry& g);
    QPixmap drawHandle(int index, bool left, bool right, const Geometry& g) const;
    void paintFrameAndTrack(QPainter& painter, const Geometry& g);

    std::vector<float> m_positions;
    std::vector<QColor> m_fill;
    std::vector<QColor> m_outline;
    std::vector<QPixmap> m_images;
    std::vector<int> m_order;
    bool m_glue = false;
    bool m_overlap = false;
    bool m_deferred = false;
    int m_active = -1;
    int m_partner = -1;
    float m_startActive = 0;
    float m_startPartner = 0;
    int m_grabOffset = 0;
    bool m_firstMove = false;
    QColor m_trackA = Qt::black;
    QColor m_trackB = Qt::white;
    QBrush m_trackBrush { Qt::transparent };
    int m_trackWidth = -1;
    int m_deferredTimer = 0;
    int m_deferredCounter = 0;
};

} // namespace Nuvra::GUI
