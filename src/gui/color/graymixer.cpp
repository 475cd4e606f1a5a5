#include "gui/color/graymixer.h"

#include "gui/base/stylelink.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nuvra::GUI {

namespace {

constexpr double MixerPi = 3.14159265358979323846;
constexpr double MixerDegree = MixerPi / 180.0;
// sin 60 degrees as 14189 / 16384, the half height of a hexagon of radius r.
constexpr int HexHalfHeightNumerator = 14189;
constexpr int HexHalfHeightDenominator = 16384;

struct MixerSector
{
    double startDegrees; // on the screen, clockwise from the right
    QRgb full;
    QRgb light;
};

// In Component order.
constexpr MixerSector MixerSectors[GrayMixer::ComponentCount] = {
    { -60, 0xffff0000u, 0xffc86464u }, // red: upper right
    { 60, 0xff00ff00u, 0xff64c864u }, // green: bottom
    { -180, 0xff0000ffu, 0xff6464c8u }, // blue: upper left
    { 120, 0xff00ffffu, 0xff64c8c8u }, // cyan: lower left
    { -120, 0xffff00ffu, 0xffc864c8u }, // magenta: top
    { 0, 0xffffff00u, 0xffc8c864u }, // yellow: lower right
};

// The sectors counter-clockwise from the right, 60 degrees each.
constexpr GrayMixer::Component CounterClockwise[GrayMixer::ComponentCount]
    = { GrayMixer::Red, GrayMixer::Magenta, GrayMixer::Blue, GrayMixer::Cyan, GrayMixer::Green, GrayMixer::Yellow };

double mixerRadius(float value, double scale)
{
    const double span = GrayMixer::OuterRadius - GrayMixer::InnerRadius;
    return (GrayMixer::InnerRadius
               + span * (value - GrayMixer::MinWeight) / (GrayMixer::MaxWeight - GrayMixer::MinWeight))
        * scale;
}

QPointF polar(QPointF centre, double radius, double degrees)
{
    return centre + QPointF(radius * std::cos(degrees * MixerDegree), radius * std::sin(degrees * MixerDegree));
}

QPolygon hexagon(QPoint c, int r)
{
    const int h = r * HexHalfHeightNumerator / HexHalfHeightDenominator;
    return QPolygon({ c + QPoint(r, 0), c + QPoint(r / 2, -h), c + QPoint(-r / 2, -h), c + QPoint(-r, 0),
        c + QPoint(-r / 2, h), c + QPoint(r / 2, h) });
}

// In Component order.
constexpr float GrayMixer::Params::*MixerWeights[GrayMixer::ComponentCount]
    = { &GrayMixer::Params::red, &GrayMixer::Params::green, &GrayMixer::Params::blue, &GrayMixer::Params::cyan,
          &GrayMixer::Params::magenta, &GrayMixer::Params::yellow };

} // namespace

float& GrayMixer::Params::operator[](Component c)
{
    return this->*MixerWeights[c];
}

float GrayMixer::Params::operator[](Component c) const
{
    return this->*MixerWeights[c];
}

GrayMixer::GrayMixer(QWidget* parent)
    : QWidget(parent)
{
}

void GrayMixer::setParams(const Params& params)
{
    if (std::memcmp(&params, &m_params, sizeof(Params)) == 0)
        return;
    m_params = params;
    takeChange();
}

void GrayMixer::takeChange()
{
    update();
    if (m_dragging)
        m_pending = true;
    else
        emit changed();
}

QSize GrayMixer::sizeHint() const
{
    const int r = int(OuterRadius * StyleLink::styleScale());
    const int h = r * HexHalfHeightNumerator / HexHalfHeightDenominator;
    // Both sides of the centre and the outline's anti-aliased pixel beyond each.
    return QSize(2 * r + 3, 2 * h + 3);
}

QPoint GrayMixer::centre() const
{
    return QPoint((width() - 1) / 2, (height() - 1) / 2);
}

GrayMixer::Hit GrayMixer::hitTest(const QPoint& p) const
{
    const double s = StyleLink::styleScale();
    double theta = std::atan2(-double(p.y()), double(p.x()));
    if (theta < 0)
        theta += 2 * MixerPi;
    const int k = std::clamp(int(theta / (60 * MixerDegree)), 0, ComponentCount - 1);
    const double length = std::hypot(double(p.x()), double(p.y()));
    const int rho = qRound(std::cos(theta - (k * 60 + 30) * MixerDegree) * length / std::cos(30 * MixerDegree));
    const double span = OuterRadius - InnerRadius;
    const double value = (rho - InnerRadius * s) * (MaxWeight - MinWeight) / (span * s) + MinWeight;
    return { CounterClockwise[k], float(std::clamp(value, double(MinWeight), double(MaxWeight))) };
}

void GrayMixer::drawComponent(QPainter* painter, QPoint c, Component component, float value, float scale)
{
    const MixerSector& sector = MixerSectors[component];
    const double a = sector.startDegrees;
    const double b = a + 60;
    const double d = qRound(mixerRadius(value, scale));
    const double inner = InnerRadius * scale;
    const double outer = OuterRadius * scale;
    const QPointF centre(c);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(sector.full));
    painter->drawPolygon(
        QPolygonF({ polar(centre, inner, a), polar(centre, inner, b), polar(centre, d, b), polar(centre, d, a) }));
    painter->setBrush(QColor(sector.light));
    painter->drawPolygon(
        QPolygonF({ polar(centre, d, b), polar(centre, d, a), polar(centre, outer, a), polar(centre, outer, b) }));
    const QPoint from = polar(centre, d, b).toPoint();
    const QPoint to = polar(centre, d, a).toPoint();
    painter->setPen(QPen(palette().color(QPalette::Dark), 3, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(from, to);
    painter->setPen(QPen(palette().color(QPalette::Light), 1));
    painter->drawLine(from, to);
}

void GrayMixer::paintEvent(QPaintEvent*)
{
    const double s = StyleLink::styleScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPoint c = centre();
    for (int i = 0; i < ComponentCount; ++i)
        drawComponent(&painter, c, Component(i), m_params[Component(i)], float(s));
    const QPolygon outer = hexagon(c, int(OuterRadius * s));
    const QPolygon inner = hexagon(c, int(InnerRadius * s));
    painter.setBrush(Qt::NoBrush);
    const QPen pens[]
        = { QPen(palette().color(QPalette::Midlight), 3, Qt::SolidLine, Qt::FlatCap), QPen(Qt::black, 1) };
    for (const QPen& pen : pens) {
        painter.setPen(pen);
        for (int i = 0; i < 3; ++i)
            painter.drawLine(outer[i], outer[i + 3]);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(inner);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outer);
}

void GrayMixer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    const Hit hit = hitTest(event->position().toPoint() - centre());
    m_activeComponent = hit.component;
    Params next = m_params;
    if (hit.value == MinWeight) {
        // On or inside the inner hexagon: every weight back to its default.
        next = Params();
    } else {
        next[hit.component] = hit.value;
    }
    if (std::memcmp(&next, &m_params, sizeof(Params)) != 0) {
        m_params = next;
        update();
        m_pending = true;
    }
    event->accept();
}

void GrayMixer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_activeComponent < 0)
        return;
    const Hit hit = hitTest(event->position().toPoint() - centre());
    if (hit.component != m_activeComponent)
        return;
    if (hit.value != m_params[hit.component]) {
        m_params[hit.component] = hit.value;
        takeChange();
    }
}

void GrayMixer::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    if (m_pending) {
        m_pending = false;
        emit changed();
        event->accept();
    }
    m_activeComponent = -1;
}

} // namespace Nuvra::GUI
