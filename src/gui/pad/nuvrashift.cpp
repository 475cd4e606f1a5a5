/*
 * Converts between pixels on the pad and a value in -1 to 1 per axis. Mouse input goes through
 * makeValue and program input through setValue, and both end in store, which alone changes m_value
 * and emits shiftChanged. Painting goes the other way, from the value to the marker's pixel.
 */
#include "gui/pad/nuvrashift.h"

#include "gui/params/rounding.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace Nuvra::GUI {

namespace {
// NaN needs its own test because std::clamp would pass it through.
double unit(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, -1.0, 1.0);
}
// On a pad too small for its frame and inset the reach is zero or negative; 1 avoids a division by
// zero or a flipped sign.
int divisor(int reach)
{
    return reach > 0 ? reach : 1;
}
} // namespace

NuvraShift::NuvraShift(QWidget* parent)
    : QFrame(parent)
{
    setMinimumSize(MinimumSide, MinimumSide);
    setCursor(Qt::PointingHandCursor);
}

QSize NuvraShift::sizeHint() const
{
    return QSize(HintSide, HintSide);
}

// The centre is a whole pixel, so opposite reaches can differ by one. With width 84 and no frame,
// r is 83, cx is 41, left is 38 and right is 39.
NuvraShift::Reach NuvraShift::reach() const
{
    const int fw = frameWidth();
    const int r = width() - 1;
    const int b = height() - 1;
    Reach g;
    g.cx = r / 2;
    g.cy = b / 2;
    g.left = g.cx - fw - Inset;
    g.right = (r - g.cx) - fw - Inset;
    g.top = g.cy - fw - Inset;
    g.bottom = (b - g.cy) - fw - Inset;
    return g;
}

void NuvraShift::store(double x, double y)
{
    if (std::fabs(x - m_value.x()) <= Tolerance && std::fabs(y - m_value.y()) <= Tolerance)
        return;
    m_value = QPointF(x, y);
    emit shiftChanged(m_value);
    update();
}

// Each half is scaled by its own reach so that both ends give exactly 1: in that example x = 80
// gives 39 / 39 and x = 3 gives -38 / 38. Pixel rows grow downward, so y is negated.
void NuvraShift::makeValue(const QPoint& p)
{
    const Reach g = reach();
    const int horizontal = divisor(p.x() > g.cx ? g.right : g.left);
    const int vertical = divisor(p.y() > g.cy ? g.bottom : g.top);
    store(unit(double(p.x() - g.cx) / horizontal), unit(-double(p.y() - g.cy) / vertical));
}

void NuvraShift::setValue(const QPointF& value)
{
    store(unit(value.x()), unit(value.y()));
}

QPoint NuvraShift::makeValuePos() const
{
    const Reach g = reach();
    const int horizontal = m_value.x() <= 0.5 ? g.left : g.right;
    const int vertical = m_value.y() >= -0.5 ? g.top : g.bottom;
    return QPoint(g.cx + roundHalfAway(m_value.x() * horizontal), g.cy - roundHalfAway(m_value.y() * vertical));
}

void NuvraShift::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        makeValue(event->position().toPoint());
}

void NuvraShift::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no single button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        makeValue(event->position().toPoint());
}

void NuvraShift::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The final position is stored first, so any shiftChanged comes before valueChanged.
    makeValue(event->position().toPoint());
    emit valueChanged(m_value);
}

void NuvraShift::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const int fw = frameWidth();
    const Reach g = reach();
    const QRect area(QPoint(fw, fw), QPoint(width() - 1 - fw, height() - 1 - fw));
    painter.fillRect(area, Qt::darkGray);
    const QRect inner = area.adjusted(Inset, Inset, -Inset, -Inset);
    if (inner.left() > inner.right() || inner.top() > inner.bottom())
        return;
    painter.setPen(Qt::lightGray);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    painter.drawLine(inner.left(), g.cy, inner.right(), g.cy);
    painter.drawLine(g.cx, inner.top(), g.cx, inner.bottom());
    const QPoint marker = makeValuePos();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The corners are inclusive and span 6 pixels; drawRect's outline adds one pixel to the size,
    // hence the -1.
    painter.drawRect(QRect(marker - QPoint(3, 3), marker + QPoint(2, 2)).adjusted(0, 0, -1, -1));
}

} // namespace Nuvra::GUI
