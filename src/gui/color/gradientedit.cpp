#include "gui/color/gradientedit.h"

#include "cmm/xform/managercmm.h"
#include "gui/base/stylelink.h"
#include "gui/color/displaycolor.h"
#include "gui/color/gradientcontextui.h"
#include "gui/popup/popupdialog.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::GUI {

namespace {

using Nuvra::DataStorage::GradientData;
using Nuvra::DataStorage::GradientPoint;

constexpr float MinPosition = 0.01f;
constexpr float MaxPosition = 0.99f;

QBrush checkerBrush()
{
    QPixmap pattern(8, 8);
    pattern.fill(Qt::white);
    QPainter p(&pattern);
    const QColor gray(192, 192, 192);
    p.fillRect(0, 0, 4, 4, gray);
    p.fillRect(4, 4, 4, 4, gray);
    p.end();
    return QBrush(pattern);
}

QColor grayedOut(const QColor& c)
{
    const int q = (c.red() * 11 + c.green() * 16 + c.blue() * 5) / 32;
    const int g = 51 + (8 * q) / 10;
    return QColor(g, g, g, c.alpha());
}

// The lower and upper neighbours of t among the stops whose switch (colour or opacity) is on;
// the end stops always count.
template <class On>
void neighbours(const std::vector<GradientPoint>& points, int o, float t, bool all, On on, int& low, int& high)
{
    low = o;
    high = o + 1;
    if (all)
        return;
    const int last = int(points.size()) - 1;
    low = 0;
    for (int i = o; i >= 1; --i) {
        if (points[size_t(i)].position < t && on(points[size_t(i)])) {
            low = i;
            break;
        }
    }
    high = last;
    for (int i = o + 1; i < last; ++i) {
        if (points[size_t(i)].position >= t && on(points[size_t(i)])) {
            high = i;
            break;
        }
    }
}

// The blend factor of t between two stops; two stops at one place give the upper one.
float blendFactor(const std::vector<GradientPoint>& points, int low, int high, float t, float s)
{
    const float from = points[size_t(low)].position;
    const float span = points[size_t(high)].position - from;
    float w = span > 0.0f ? (t - from) / span : 1.0f;
    w = std::clamp(w, 0.0f, 1.0f);
    return w * (1.0f - s) + GradientData::IpolFn(w) * s;
}

int mix(int a, int b, float f)
{
    return std::clamp(int(float(a) * (1.0f - f) + float(b) * f), 0, 255);
}

} // namespace

void DrawGradient(QPainter& painter, const QWidget* widget, const GradientData& g, const QRect& r, bool enabled)
{
    painter.setBrush(checkerBrush());
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(QPoint(r.left() - 1, r.top() - 1), QPoint(r.right(), r.bottom())));

    const std::vector<GradientPoint>& points = g.points;
    if (points.size() < 2 || r.width() <= 0)
        return;
    Nuvra::DataStorage::ColorExchange::ProfilePtr monitor;
    if (const auto* registry = Nuvra::DataStorage::ManagerCMM_Profile())
        monitor = registry->Get(registry->ProfileName(widget ? widget->screen() : nullptr));
    std::vector<QColor> colours;
    colours.reserve(points.size());
    for (const GradientPoint& p : points) {
        QColor c = p.color.GetQColor(monitor);
        if (!c.isValid())
            c = QColor(Qt::black);
        c.setAlphaF(float(std::clamp(p.opacity, 0, 100)) / 100.0f);
        colours.push_back(c);
    }
    const float s = float(std::clamp(g.smoothness, 0, 100)) / 100.0f;
    const bool allColour = g.AllPointsColorEnabled();
    const bool allOpacity = g.AllPointsOpacityEnabled();
    const int n = int(points.size());

    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int o = 0;
    for (int x = r.left(); x <= r.right(); ++x) {
        const float t = float(x - r.left()) / float(r.width());
        QColor c;
        if (t <= 0.0f) {
            c = colours.front();
        } else {
            while (o < n - 2 && points[size_t(o + 1)].position < t)
                ++o;
            int low = 0;
            int high = 0;
            neighbours(
                points, o, t, allColour, [](const GradientPoint& p) { return p.colorEnabled; }, low, high);
            const float f = blendFactor(points, low, high, t, s);
            const QColor& a = colours[size_t(low)];
            const QColor& b = colours[size_t(high)];
            c = QColor(mix(a.red(), b.red(), f), mix(a.green(), b.green(), f), mix(a.blue(), b.blue(), f));
            neighbours(
                points, o, t, allOpacity, [](const GradientPoint& p) { return p.opacityEnabled; }, low, high);
            const float fa = blendFactor(points, low, high, t, s);
            c.setAlpha(mix(colours[size_t(low)].alpha(), colours[size_t(high)].alpha(), fa));
        }
        if (!enabled)
            c = grayedOut(c);
        painter.setPen(c);
        painter.drawLine(x, r.top(), x, r.bottom());
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setBrush(checkerBrush());
}

GradientEdit::GradientEdit(QWidget* parent)
    : QWidget(parent)
    , m_context(new GradientContextUI(nullptr))
{
    setMouseTracking(true);
    connect(m_context, &GradientContextUI::ParamsChanged, this, &GradientEdit::OnContextChanged);
}

GradientEdit::~GradientEdit()
{
    if (m_context && !m_context->parent())
        m_context->deleteLater();
    if (m_popup && !m_popup->parent())
        m_popup->deleteLater();
}

GradientContextUI* GradientEdit::ContextUI() const
{
    return m_context.data();
}

int GradientEdit::MarkerRadius()
{
    return StyleLink::scaled(6);
}

void GradientEdit::SetData(const GradientData& g)
{
    m_gradient.points = g.points;
    m_gradient.smoothness = g.smoothness;
    update();
}

int GradientEdit::CheckMode(const QPoint& p)
{
    const int R = MarkerRadius();
    const int W = width();
    const int H = height();
    const int cy = H - 3 - R;
    const int n = int(m_gradient.points.size());
    for (int i = 0; i < n; ++i) {
        const int cx = int(m_gradient.points[size_t(i)].position * float(W - 1 - 2 * R) + float(R));
        const int dx = cx - p.x();
        const int dy = cy - p.y();
        if (dx * dx + dy * dy < R * R) {
            m_currentStop = i;
            m_grabX = cx;
            return i == 0 ? ModeFirstStop : i == n - 1 ? ModeLastStop : ModeInnerStop;
        }
    }
    return p.y() >= H - 3 - 2 * R && p.y() < H - 3 ? ModeBand : ModeStrip;
}

void GradientEdit::UpdateCursor()
{
    setCursor(m_mode == ModeBand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

float GradientEdit::PositionOf(int x, int offset) const
{
    const int R = MarkerRadius();
    return float(x + offset - R) / float((width() - 1) - 2 * R);
}

bool GradientEdit::PopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void GradientEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int R = MarkerRadius();
    const int W = width();
    const int H = height();
    const bool enabled = isEnabled();
    DrawGradient(painter, this, m_gradient, QRect(QPoint(R + 1, 1), QPoint(W - R - 2, H - 2)), enabled);

    painter.setRenderHint(QPainter::Antialiasing, true);
    const double cy = H - 3 - R;
    for (const GradientPoint& stop : m_gradient.points) {
        const double cx = double(stop.position) * (W - 2 * R - 2) + R + 1;
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(QPointF(cx, cy), R + 1, R + 1);
        QColor fill = stop.color.GetQColor(nullptr);
        if (!fill.isValid())
            fill = QColor(Qt::black);
        if (!enabled)
            fill = grayedOut(fill);
        painter.setPen(QPen(enabled ? Qt::black : Qt::darkGray, 1));
        painter.setBrush(fill);
        painter.drawEllipse(QPointF(cx, cy), R, R);
    }
}

void GradientEdit::mousePressEvent(QMouseEvent* event)
{
    if (PopupVisible())
        return;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_mode = CheckMode(at);
        if (m_mode == ModeBand) {
            const float p = PositionOf(at.x(), 0);
            if (p > MinPosition && p < MaxPosition) {
                m_currentStop = m_gradient.AddPoint(p);
                m_grabX = at.x();
                m_mode = ModeInnerStop;
                update();
            }
        }
        m_grabOffset = m_grabX - at.x();
        return;
    }
    if (event->button() == Qt::RightButton && !m_dragging) {
        m_mode = CheckMode(at);
        if (m_mode >= ModeFirstStop)
            ExecContextUI(m_currentStop, false);
    }
    QWidget::mousePressEvent(event);
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (PopupVisible())
        return;
    const QPoint at = event->position().toPoint();
    if (!m_dragging) {
        m_mode = CheckMode(at);
        UpdateCursor();
        return;
    }
    if (m_mode != ModeInnerStop)
        return;
    const float p = PositionOf(at.x(), m_grabOffset);
    const bool off = p < MinPosition || p > MaxPosition || at.y() < 0 || at.y() >= height();
    if (m_currentStop < 0) {
        if (!off) {
            m_heldStop.position = p;
            m_currentStop = m_gradient.AddPoint(m_heldStop);
            update();
        }
        return;
    }
    if (m_currentStop >= int(m_gradient.points.size()))
        return;
    if (off) {
        m_heldStop = m_gradient.points[size_t(m_currentStop)];
        m_gradient.RemovePoint(m_currentStop);
        m_currentStop = -1;
        update();
    } else if (p != m_gradient.points[size_t(m_currentStop)].position) {
        m_gradient.points[size_t(m_currentStop)].position = p;
        m_currentStop = m_gradient.UpdatePoint(m_currentStop);
        update();
    }
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        if (m_mode == ModeInnerStop)
            emit dataChanged();
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (PopupVisible() || m_dragging)
        return;
    m_mode = CheckMode(event->position().toPoint());
    if (m_mode >= ModeFirstStop) {
        ExecContextUI(m_currentStop, false);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void GradientEdit::enterEvent(QEnterEvent* event)
{
    UpdateCursor();
    QWidget::enterEvent(event);
}

void GradientEdit::ExecContextUI(int index, bool)
{
    const int n = int(m_gradient.points.size());
    if (!m_context || index < 0 || index >= n)
        return;
    m_currentStop = index;
    m_context->endStop = index == 0 || index == n - 1;
    m_context->point = m_gradient.points[size_t(index)];
    m_context->PointToUI();
    if (!m_popup) {
        m_popup = new PopupDialog(this);
        auto* box = new QVBoxLayout(m_popup);
        box->setContentsMargins(2, 2, 2, 2);
        box->setSpacing(2);
        box->addWidget(m_context);
        connect(m_popup, &PopupDialog::finished, this, &GradientEdit::StopPopupForm);
    }
    const QRect place = GetPopupRectHint(QCursor::pos() - QPoint(2, 2), m_popup);
    m_popup->ShowInPosition(place.topLeft());
    emit EyedropperEnabled(true, m_currentStop);
}

void GradientEdit::StopPopupForm(int)
{
    if (m_popup)
        emit EyedropperEnabled(false, 0);
}

void GradientEdit::OnContextChanged()
{
    if (!m_context || m_currentStop < 0 || m_currentStop >= int(m_gradient.points.size()))
        return;
    GradientPoint& stop = m_gradient.points[size_t(m_currentStop)];
    const GradientPoint& from = m_context->point;
    stop.opacity = from.opacity;
    stop.position = from.position;
    stop.colorEnabled = from.colorEnabled;
    stop.opacityEnabled = from.opacityEnabled;
    stop.color = from.color;
    m_currentStop = m_gradient.UpdatePoint(m_currentStop);
    update();
    emit dataChanged();
}

} // namespace Nuvra::GUI
