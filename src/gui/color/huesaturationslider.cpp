/*
 * Edits one hue range as four positions, fractions of the strip's width, on a scale that closes
 * into a circle. A press picks a handle or a zone, each move turns the cursor's step into
 * ShiftPoint() calls, and the release ends the grab. ShiftPoint() keeps the gaps between the
 * handles; setPositions() stores what it is given and emits nothing. A timer started by the press
 * looks at m_pendingChanges, so defferedValueChanged() sums up the moves since the last tick.
 */
#include "gui/color/huesaturationslider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

namespace Nuvra::GUI {

namespace {

// Goes back by one turn at most, so v has to lie within -1 to 2: 0.98 + 0.05 gives 0.03. Exactly 1
// stays 1.
float wrap(float v)
{
    if (v < 0.0f)
        return v + 1.0f;
    if (v > 1.0f)
        return v - 1.0f;
    return v;
}

QPixmap handleImage(int width, int height, const QPolygon& shape)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawPolygon(shape, Qt::OddEvenFill);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

HueSaturationSlider::HueSaturationSlider(QWidget* parent)
    : QWidget(parent)
{
    setMaximumHeight(8);
}

void HueSaturationSlider::setPositions(const std::array<float, 4>& positions)
{
    if (positions == m_positions)
        return;
    m_positions = positions;
    update();
}

void HueSaturationSlider::turnOn()
{
    if (m_on)
        return;
    m_on = true;
    update();
}

void HueSaturationSlider::turnOff()
{
    if (!m_on)
        return;
    m_on = false;
    update();
}

void HueSaturationSlider::MakeHandles(int h)
{
    // A height of 8 gives q = 2 and b = 4: images 5 pixels wide, the inner handle pointed in the
    // middle, the outer two sloping down away from the range.
    const int q = h / 4, b = 2 * q;
    m_innerHandle = handleImage(b + 1, h, QPolygon({ { 0, h - 1 }, { 0, b }, { q, -1 }, { b, b }, { b, h - 1 } }));
    m_leftHandle = handleImage(b + 1, h, QPolygon({ { 0, h - 1 }, { 0, b - 1 }, { b - 1, 0 }, { b - 1, h - 1 } }));
    m_rightHandle = handleImage(b + 1, h, QPolygon({ { 1, h - 1 }, { 1, 0 }, { b, b - 1 }, { b, h - 1 } }));
}

// Moves handle i and passes on only the part of the step that would leave less than MinGap. From
// 0.2, 0.3, 0.5, 0.7, index 1 and delta 0.25 meet a gap of 0.2 and push by 0.06: handle 1 goes to
// 0.55, handle 2 to 0.56, handle 3 stays. The depth bounds the chain: from 0 at most five moves,
// from 2 three, from 4 the handle alone.
void HueSaturationSlider::ShiftPoint(int i, float delta, int depth)
{
    for (; depth <= 4 && delta != 0.0f; ++depth) {
        if (delta > 0.0f) {
            const int next = (i + 1) % 4;
            float gap = m_positions[size_t(next)] - m_positions[size_t(i)];
            // The gap is measured before the move, while the order still holds; from 0.7 round to
            // 0.2 it is -0.5 + 1 = 0.5. Equal positions count as a full turn apart.
            if (gap <= 0.0f)
                gap += 1.0f;
            m_positions[size_t(i)] = wrap(m_positions[size_t(i)] + delta);
            const float push = delta + MinGap - gap;
            if (!(push > 0.0f))
                return;
            i = next;
            delta = push;
        } else {
            const int prev = (i + 3) % 4;
            float gap = m_positions[size_t(i)] - m_positions[size_t(prev)];
            if (gap <= 0.0f)
                gap += 1.0f;
            m_positions[size_t(i)] = wrap(m_positions[size_t(i)] + delta);
            // The step is negative here: -0.15 over a gap of 0.1 pushes the previous handle back
            // by 0.06.
            const float push = MinGap - gap - delta;
            if (!(push > 0.0f))
                return;
            i = prev;
            delta = -push;
        }
    }
}

void HueSaturationSlider::paintEvent(QPaintEvent* event)
{
    if (!m_on)
        return QWidget::paintEvent(event);
    const int w = width(), h = height();
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    int i[4];
    for (int k = 0; k < 4; ++k)
        i[k] = int(m_positions[size_t(k)] * float(w));
    painter.setPen(Qt::NoPen);
    auto zone = [&](int s, int e) {
        // A zone whose end is left of its start runs over the right edge and goes on from the left
        // one.
        if (e > s) {
            painter.drawRect(s, 0, e - s, h);
        } else {
            painter.drawRect(s, 0, w - s, h);
            painter.drawRect(0, 0, e, h);
        }
    };
    painter.setBrush(QColor(150, 150, 150));
    zone(i[0], i[1]);
    zone(i[2], i[3]);
    painter.setBrush(QColor(120, 120, 120));
    zone(i[1], i[2]);
    // A null pixmap has height 0, so the first paint builds the handles too.
    if (m_innerHandle.height() != h)
        MakeHandles(h);
    painter.drawPixmap(i[0] + 2 - m_leftHandle.width(), 0, m_leftHandle);
    painter.drawPixmap(int(float(i[1]) - float(m_innerHandle.width()) / 2.0f), 0, m_innerHandle);
    painter.drawPixmap(int(float(i[2]) - float(m_innerHandle.width()) / 2.0f), 0, m_innerHandle);
    painter.drawPixmap(i[3] - 2, 0, m_rightHandle);
}

void HueSaturationSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_on || width() <= 0)
        return;
    if (m_innerHandle.height() != height())
        MakeHandles(height());
    const float w = float(width());
    const float f = float(event->position().x()) / w;
    const float d = float(m_innerHandle.width() + 2) / w, e = 2.0f / w;
    // Start of each handle's catching span, d wide. With images 5 pixels wide d is 7 pixels: the
    // left handle catches from 5 before its position to 2 after, the right one the other way
    // round, the inner ones 3.5 to each side. Where spans overlap, the lower index wins.
    const float starts[4]
        = { m_positions[0] - d + e, m_positions[1] - d / 2, m_positions[2] - d / 2, m_positions[3] - e };
    m_grabbedHandle = -1;
    m_grabbedZone = -1;
    for (int k = 0; k < 4 && m_grabbedHandle < 0; ++k)
        if (f > starts[k] && f < starts[k] + d)
            m_grabbedHandle = k;
    if (m_grabbedHandle < 0) {
        // The stretch from the last position round to the first is no zone; a press there starts
        // nothing.
        for (int z = 0; z < 3 && m_grabbedZone < 0; ++z) {
            const float a = m_positions[size_t(z)], b = m_positions[size_t(z) + 1];
            if (a < b ? (a < f && f < b) : (f > a || f < b))
                m_grabbedZone = z;
        }
        if (m_grabbedZone < 0)
            return;
    }
    m_lastPos = f;
    if (m_timerId < 0) {
        m_timerId = startTimer(TickMs);
        // Starting at 1 lets a press without a move report too, at the next tick or the release.
        m_pendingChanges = 1;
    }
}

void HueSaturationSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_on || (m_grabbedHandle < 0 && m_grabbedZone < 0) || width() <= 0)
        return;
    const float c = float(event->position().x()) / float(width());
    const float delta = c - m_lastPos;
    if (m_grabbedHandle >= 0) {
        ShiftPoint(m_grabbedHandle, delta, 0);
    } else if (m_grabbedZone == 1) {
        // Depth 4 rules out pushes: all four handles take the same step and the gaps stay.
        for (int k = 0; k < 4; ++k)
            ShiftPoint(k, delta, 4);
    } else {
        const int z = m_grabbedZone;
        if (delta > 0.0f) {
            // The handle in front goes first and can push two more, which never reaches the one
            // behind; that one then follows alone. With zone 0 going right, handle 1 may push 2
            // and 3, and handle 0 takes the step just once.
            ShiftPoint(z + 1, delta, 2);
            ShiftPoint(z, delta, 4);
        } else {
            ShiftPoint(z, delta, 2);
            ShiftPoint(z + 1, delta, 4);
        }
    }
    m_lastPos = c;
    update();
    emit valueChanged();
    ++m_pendingChanges;
}

void HueSaturationSlider::mouseReleaseEvent(QMouseEvent*)
{
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
        // Nothing is emitted here if the last tick has already reported every change.
        if (m_pendingChanges > 0)
            emit defferedValueChanged();
        m_pendingChanges = 0;
    }
    m_grabbedHandle = -1;
    m_grabbedZone = -1;
}

void HueSaturationSlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    if (m_pendingChanges > 0) {
        // Cleared before the signal, so that moves counted while a receiver runs are kept for the
        // next tick.
        m_pendingChanges = 0;
        emit defferedValueChanged();
    }
}

} // namespace Nuvra::GUI
