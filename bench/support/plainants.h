#pragma once

// The peer of the idle window's processor time: a plain widget of the view's size on the same X
// server that marches the same outline the plainest way Qt offers. A timer at the ants' step
// updates the rectangles that a step of the view drew, and the paint fills them with a two-colour
// pattern moved by one texel a step, through Qt's raster backing store, which sends only those
// rectangles to the server. No kept picture, no OpenGL: what any Qt program spends at least to
// animate those pixels, so that the view's figure over it holds on a slow spell of the host as on
// a quick one. GUI thread.

#include <QtCore/QBasicTimer>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

namespace Nuvra::Bench {

class PlainAnts : public QWidget
{
public:
    // stepMs: the time from one step of the pattern to the next; cell: its cells' side in pixels.
    PlainAnts(const QSize& size, const QRegion& steps, int stepMs, int cell)
        : m_steps(steps)
        , m_stepMs(stepMs)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(size);
        QImage pattern(2 * cell, 2 * cell, QImage::Format_RGB32);
        pattern.fill(Qt::white);
        QPainter cells(&pattern);
        cells.fillRect(0, 0, cell, cell, Qt::black);
        cells.fillRect(cell, cell, cell, cell, Qt::black);
        cells.end();
        m_brush = QBrush(pattern);
    }

    void start() { m_timer.start(m_stepMs, Qt::PreciseTimer, this); }
    qint64 frames() const noexcept { return m_frames; }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != m_timer.timerId()) {
            QWidget::timerEvent(e);
            return;
        }
        ++m_phase;
        update(m_steps);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QPainter painter(this);
        // An expose shows the rest of the window as a plain background.
        for (const QRect& rect : e->region().subtracted(m_steps))
            painter.fillRect(rect, Qt::darkGray);
        painter.setBrushOrigin(m_phase, 0);
        for (const QRect& rect : e->region().intersected(m_steps))
            painter.fillRect(rect, m_brush);
        ++m_frames;
    }

private:
    QRegion m_steps;
    int m_stepMs;
    QBrush m_brush;
    QBasicTimer m_timer;
    int m_phase = 0;
    qint64 m_frames = 0;
};

} // namespace Nuvra::Bench
