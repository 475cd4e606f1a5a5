/*
 * Draws a hue wheel with a marker and turns mouse positions into a hue and a saturation. The mouse
 * and setParams() both end in take(), which stores the values, repaints and either emits changed()
 * or, during a drag, leaves that to the release. newValByPos() and paintEvent() do opposite
 * conversions around the same whole-pixel centre and gray core, so they and buildWheel() must
 * change together. The wheel image depends only on the size and is kept between paints.
 */
#include "gui/color/huesaturationwidget.h"

#include "gui/base/stylelink.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace Nuvra::GUI {

namespace {

constexpr double WheelPi = 3.14159265358979323846;

int wheelChannel(double x)
{
    // Rounds half up: 0.5 gives 127.5 + 0.5 = 128, the gray of the core in buildWheel(), so the
    // colours start from it without a step.
    return std::clamp(int(std::floor(x * 255 + 0.5)), 0, 255);
}

// Hue u in sixths of a turn (0 red, 2 green, 4 blue) at lightness 0.5 and saturation t.
QRgb wheelColour(double u, double t)
{
    // Half the spread between the strongest and the weakest channel; at most 0.5, so that hi and
    // lo stay within 0 to 1.
    const double c = t > 1 ? 0.5 : t / 2;
    const double hi = 0.5 + c;
    const double lo = 0.5 - c;
    double r, g, b;
    // Each branch covers a sixth to either side of its primary; for red, 5 to 6 is folded to -1 to
    // 0. At u = 1 and t = 1 red is 1 and green 0 + 2 * 0.5 * 1 = 1, which is yellow.
    if (u <= 1 || u > 5) {
        if (u > 5)
            u -= 6;
        r = hi;
        if (u >= 0) {
            g = lo + 2 * c * u;
            b = lo;
        } else {
            g = lo;
            b = lo - 2 * c * u;
        }
    } else if (u <= 3) {
        g = hi;
        const double v = u - 2;
        if (v >= 0) {
            r = lo;
            b = lo + 2 * c * v;
        } else {
            b = lo;
            r = lo - 2 * c * v;
        }
    } else {
        b = hi;
        const double v = u - 4;
        if (v < 0) {
            r = lo;
            g = lo - 2 * c * v;
        } else {
            g = lo;
            r = lo + 2 * c * v;
        }
    }
    return qRgb(wheelChannel(r), wheelChannel(g), wheelChannel(b));
}

} // namespace

HueSaturationWidget::HueSaturationWidget(QWidget* parent)
    : QWidget(parent)
{
}

void HueSaturationWidget::take(const Params& params)
{
    if (params.hue == m_params.hue && params.saturation == m_params.saturation)
        return;
    // The values hold at once even during a drag, for getParams() and the marker; only the signal
    // waits.
    m_params = params;
    update();
    if (m_dragging)
        m_pending = true;
    else
        emit changed();
}

void HueSaturationWidget::setParams(const Params& params)
{
    take(params);
}

void HueSaturationWidget::newValByPos(const QPoint& position)
{
    const int x = position.x() - (width() - 1) / 2;
    const int y = position.y() - (height() - 1) / 2;
    // With y growing downwards the angle runs clockwise. Straight above the centre it is -0.25,
    // turned into 0.75 below; the centre itself gives hue 0.
    double hue = std::atan2(double(y), double(x)) / (2 * WheelPi);
    if (hue < 0)
        hue += 1;
    const double g = std::hypot(double(x), double(y));
    const double h = (std::min(width(), height()) - 1) / 2.0;
    // A wheel without size has only its centre.
    const double share = h > 0 ? g / h : 0.0;
    double saturation;
    // Past the rim the saturation stays 1, so a drag outside the wheel still turns the hue.
    // Between core and rim the share is stretched over 0 to 1: 0.55 gives 0.45 / 0.9 = 0.5.
    if (share >= 1)
        saturation = 1;
    else if (share < GrayCore)
        saturation = 0;
    else
        saturation = (share - GrayCore) / (1 - GrayCore);
    take({ float(hue), float(saturation) });
}

// Needs side > 0, as the radius is a divisor; paintEvent() returns before the call otherwise.
void HueSaturationWidget::buildWheel(int side)
{
    m_wheel = QImage(side, side, QImage::Format_ARGB32);
    m_wheel.fill(Qt::transparent);
    const double r = side / 2.0;
    for (int i = 0; i < side; ++i) {
        auto* row = reinterpret_cast<QRgb*>(m_wheel.scanLine(i));
        for (int j = 0; j < side; ++j) {
            const int dx = int(j - r);
            const int dy = int(i - r);
            const double delta = std::sqrt(double(dx * dx + dy * dy));
            // Pixels beyond the radius keep the transparent fill, so the background shows in the
            // corners.
            if (delta > r)
                continue;
            // The same stretch as in newValByPos(), so the wheel shows the saturation that a press
            // there picks.
            const double t = (delta / r - GrayCore) / (1 - GrayCore);
            if (delta / r < GrayCore || !(t > 0)) {
                row[j] = qRgb(128, 128, 128);
                continue;
            }
            double u = 6 * std::atan2(double(dy), double(dx)) / (2 * WheelPi);
            if (u < 0)
                u += 6;
            row[j] = wheelColour(u, t);
        }
    }
}

void HueSaturationWidget::paintEvent(QPaintEvent*)
{
    const int d = std::min(width(), height()) - 1;
    if (d <= 0)
        return;
    if (m_wheel.width() != d || m_wheel.height() != d)
        buildWheel(d);
    const double r = d / 2.0;
    const int x = (width() - d) / 2;
    const int y = (height() - d) / 2;
    QPainter painter(this);
    painter.drawImage(x, y, m_wheel);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(Qt::black, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(x + 0.5, y + 0.5, d, d));
    const QPointF centre((width() - 1) / 2, (height() - 1) / 2);
    const double core = GrayCore * d;
    painter.setPen(QPen(Qt::black, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(Qt::transparent);
    painter.drawEllipse(centre, core / 2, core / 2);
    // Undoes the stretch of newValByPos(): saturation 0.5 puts the marker at 0.9 * 0.5 + 0.1 =
    // 0.55 of the radius. Saturation 0 puts it at the centre, not on the core's edge, whatever the
    // hue.
    const double e = m_params.saturation > 0 ? (1 - GrayCore) * m_params.saturation + GrayCore : 0.0;
    const double angle = 2 * WheelPi * m_params.hue;
    const QPointF marker = centre + QPointF(std::cos(angle) * r * e, std::sin(angle) * r * e);
    const double markerRadius = 2.5 * StyleLink::styleScale();
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawEllipse(marker, markerRadius, markerRadius);
}

void HueSaturationWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the position is taken, so that the press's own change waits for the release as
    // well.
    m_dragging = true;
    newValByPos(event->position().toPoint());
}

void HueSaturationWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        newValByPos(event->position().toPoint());
}

void HueSaturationWidget::mouseReleaseEvent(QMouseEvent*)
{
    // Both flags are cleared before the signal, so that a receiver calling setParams() gets its
    // changed() at once and the drag is not reported twice.
    m_dragging = false;
    if (m_pending) {
        m_pending = false;
        emit changed();
    }
}

} // namespace Nuvra::GUI
