/*
 * Keeps handle positions as fractions from 0 to 1 and turns them into pixels only for painting and
 * mouse work, through geometry(), which is worked out afresh from the widget size and style scale.
 * A press walks m_order from the front to find a handle and records where the drag began; each
 * mouse move then passes a new fraction to updSlider(), which applies the limits and emits the
 * change. Positions, colours and images are parallel vectors by handle index, resized together in
 * setPointList(). Painting fills the image cache and draws from the back of m_order to its front,
 * so the topmost handle is also the first one a press tests.
 */
#include "gui/rangeslider/rangegradientslider.h"

#include "gui/base/stylelink.h"
#include "gui/params/rounding.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

#include <algorithm>
#include <cmath>

namespace Nuvra::GUI {

namespace {
const QColor FrameDark(135, 131, 126);
const QColor FrameLight(Qt::white);

bool near(float a, float b)
{
    return std::fabs(a - b) <= RangeGradientSlider::Epsilon;
}
} // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent)
    : QWidget(parent)
{
    setPointList({ 0.0f });
}

// Everything follows from the scaled margin m. With m = 4 a handle image is 9 pixels wide, a press
// counts up to 5 pixels from the handle's middle, and a widget 109 pixels wide has a track length
// of 100.
RangeGradientSlider::Geometry RangeGradientSlider::geometry() const
{
    Geometry g;
    g.m = StyleLink::scaled(HandleMargin);
    g.hitRadius = g.m + 1;
    g.imageWidth = 2 * g.m + 1;
    g.imageHeight = StyleLink::scaled(HandleHeight);
    g.length = width() - 1 - 2 * g.m;
    // A length of 0 still counts as usable, so code that divides by the length has to test it
    // itself.
    g.usable = g.length >= 0 && height() - 1 - g.m >= StyleLink::scaled(1.0);
    return g;
}

int RangeGradientSlider::trackLength() const
{
    return geometry().length;
}

int RangeGradientSlider::handleMargin() const
{
    return geometry().m;
}

// Counts from the track's left end. The same number serves as the left edge of the handle's image:
// the track starts at x = m and the image's middle column is m, so the two line up.
int RangeGradientSlider::handlePixel(int index) const
{
    return roundHalfAway(double(geometry().length) * m_positions[size_t(index)]);
}

void RangeGradientSlider::setPointList(const std::vector<float>& positions)
{
    const size_t n = positions.size();
    // Positions often come from presets and settings: clamped like every move (NaN gives 0).
    m_positions.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_positions[i] = std::isnan(positions[i]) ? 0.0f : std::clamp(positions[i], 0.0f, 1.0f);
    m_fill.assign(n, QColor(Qt::white));
    m_outline.assign(n, QColor(Qt::black));
    m_images.assign(n, QPixmap());
    m_order.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_order[i] = int(i);
    // Old indices may no longer name a handle, so a drag in progress ends here and further moves
    // are ignored until the next press.
    m_active = m_partner = -1;
}

void RangeGradientSlider::setColors(int index, const QColor& fill, const QColor& outline)
{
    if (index < 0 || index >= Points())
        return;
    m_fill[size_t(index)] = fill;
    m_outline[size_t(index)] = outline;
    // An empty image makes buildImage() draw this handle again at the next paint.
    m_images[size_t(index)] = QPixmap();
}

void RangeGradientSlider::setBrushColors(const QColor& a, const QColor& b)
{
    if (a == m_trackA && b == m_trackB)
        return;
    m_trackA = a;
    m_trackB = b;
    // No usable track has width -1, so the next paint builds the gradient again.
    m_trackWidth = -1;
}

void RangeGradientSlider::clearImages()
{
    for (QPixmap& image : m_images)
        image = QPixmap();
}

void RangeGradientSlider::setGlueMode(bool glue)
{
    if (glue == m_glue)
        return;
    m_glue = glue;
    // Glue mode decides whether a handle is drawn whole or as a half, so the cached images no
    // longer fit.
    clearImages();
}

void RangeGradientSlider::setCanOverlap(bool overlap)
{
    if (overlap == m_overlap)
        return;
    m_overlap = overlap;
    clearImages();
    // The limits in updSlider() rely on ascending neighbours. Only the positions are sorted: 0.7
    // and 0.3 become 0.3 and 0.7, while colours stay with their index.
    if (!overlap)
        std::sort(m_positions.begin(), m_positions.end());
}

float RangeGradientSlider::getPos(int index) const
{
    return index >= 0 && index < Points() ? m_positions[size_t(index)] : 0.0f;
}

// With three handles, 0 and 1 are partners and 2 has none.
int RangeGradientSlider::partnerOf(int index) const
{
    if (index % 2 == 0)
        return index + 1 < Points() ? index + 1 : -1;
    return index - 1;
}

// Tests handle i against track pixel u and, on a hit, stores the active handle, the start
// positions and the grab offset. In a pair the hit may go to the partner instead of i.
bool RangeGradientSlider::hit(int i, int u, const Geometry& g, bool control)
{
    const int px = handlePixel(i);
    const int j = m_glue ? partnerOf(i) : -1;
    // A pair standing together is grabbed as one handle unless Control is held. With Control, or
    // when the ends are apart, each end answers on its own outer side.
    const bool paired = j >= 0 && (control || !near(m_positions[size_t(i)], m_positions[size_t(j)]));
    if (!paired) {
        if (u < px - g.hitRadius || u > px + g.hitRadius)
            return false;
        m_active = i;
        m_startActive = m_startPartner = m_positions[size_t(i)];
        // Keeps the handle from jumping to the pointer: a handle at pixel 50 pressed at 52 stores
        // -2, so a pointer at 62 later means 60.
        m_grabOffset = px - u;
        return true;
    }
    const int jx = handlePixel(j);
    const bool even = i % 2 == 0;
    // The even end covers the pixels left of its middle, the odd end those to the right. With both
    // at pixel 50 and a radius of 5, a press at 47 takes the even end, 53 the odd one, and 50
    // whichever is tested first.
    const bool inI = even ? (u >= px - g.hitRadius && u <= px) : (u >= px && u <= px + g.hitRadius);
    const bool inJ = even ? (u >= jx && u <= jx + g.hitRadius) : (u >= jx - g.hitRadius && u <= jx);
    if (inI) {
        m_active = i;
        m_partner = j;
        m_startActive = m_positions[size_t(i)];
        m_startPartner = m_positions[size_t(j)];
        m_grabOffset = px - u;
        return true;
    }
    if (inJ) {
        m_active = j;
        m_partner = i;
        m_startActive = m_positions[size_t(j)];
        m_startPartner = m_positions[size_t(i)];
        m_grabOffset = jx - u;
        return true;
    }
    return false;
}

// Hands the drag to the neighbouring pair when the grabbed end has no room at a track end. In
// (0.2, 1) and (1, 1), handle 2 is held at 1 by handle 1 below it, so handle 1 is taken, which can
// still move down. The odd end at 0 is the mirror case.
void RangeGradientSlider::takeStuckEnd(int u, const Geometry&)
{
    const int a = m_active;
    if (!m_glue || partnerOf(a) < 0)
        return;
    int other = -1;
    if (a % 2 == 0 && a > 0 && m_positions[size_t(a)] == 1.0f && m_positions[size_t(a - 1)] == 1.0f)
        other = a - 1;
    else if (a % 2 == 1 && std::fabs(m_positions[size_t(a)]) <= Epsilon && a < Points() - 1
        && m_positions[size_t(a + 1)] == m_positions[size_t(a)])
        other = a + 1;
    if (other < 0)
        return;
    m_active = other;
    m_partner = -1;
    m_startActive = m_startPartner = m_positions[size_t(other)];
    m_grabOffset = handlePixel(other) - u;
    m_firstMove = false;
}

// Puts the active handle first and its partner second, keeping the rest in order: with 0, 1, 2, 3
// in glue mode and 2 active, the order becomes 2, 3, 0, 1.
void RangeGradientSlider::raiseActive()
{
    std::vector<int> order = m_order;
    auto move = [&order](int index, size_t place) {
        auto it = std::find(order.begin(), order.end(), index);
        if (it == order.end())
            return;
        order.erase(it);
        order.insert(order.begin() + long(place), index);
    };
    move(m_active, 0);
    const int partner = m_glue ? partnerOf(m_active) : -1;
    if (partner >= 0)
        move(partner, 1);
    if (order != m_order) {
        m_order = order;
        update();
    }
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event)
{
    // A second press during a drag must not overwrite the start values that the release compares
    // with.
    if (m_positions.empty() || m_active >= 0 || event->button() != Qt::LeftButton)
        return;
    m_active = m_partner = -1;
    m_grabOffset = 0;
    m_firstMove = false;
    const Geometry g = geometry();
    if (!g.usable)
        return;
    // Clamping lets a press in the side margins still reach a handle at the track's end.
    const int u = std::clamp(int(event->position().x()) - g.m, 0, g.length);
    bool found = false;
    for (int i : m_order) {
        if (hit(i, u, g, event->modifiers() & Qt::ControlModifier)) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    m_firstMove = true;
    // This may exchange m_active, so it has to come before the raise.
    takeStuckEnd(u, g);
    raiseActive();
    if (m_deferred) {
        m_deferredCounter = 0;
        if (!m_deferredTimer)
            m_deferredTimer = startTimer(DeferredTickMs);
    }
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_active < 0)
        return;
    const Geometry g = geometry();
    if (g.length <= 0)
        return;
    const float value = float(event->position().x() - g.m + m_grabOffset) / float(g.length);
    updSlider(m_active, value, event->modifiers() & Qt::ControlModifier);
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_active < 0)
        return;
    // The release position counts as a last move and must be applied before the comparison below.
    mouseMoveEvent(event);
    if (m_deferred && m_deferredTimer) {
        killTimer(m_deferredTimer);
        m_deferredTimer = 0;
    }
    // Compares with the positions at the press, so dragging a handle away and back to its start
    // commits nothing, even though valueChanged was emitted on the way.
    const bool changed = !near(m_positions[size_t(m_active)], m_startActive)
        || (m_partner >= 0 && !near(m_positions[size_t(m_partner)], m_startPartner));
    if (changed) {
        if (m_deferred)
            emit defferedValueChanged();
        emit valueCommit();
    }
    m_active = m_partner = -1;
}

void RangeGradientSlider::updSlider(int index, float value, bool control)
{
    if (index < 0 || index >= Points())
        qFatal("RangeGradientSlider::updSlider: no handle %d", index);
    float& position = m_positions[size_t(index)];
    float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // An unchanged value gives no signal and no repaint, and does not restart the count of still
    // ticks.
    if (near(v, position))
        return;
    if (!m_overlap) {
        const int count = Points();
        const int p = m_glue ? partnerOf(index) : -1;
        float lo, hi;
        if (p < 0) {
            lo = index > 0 ? m_positions[size_t(index - 1)] : 0.0f;
            hi = index + 1 < count ? m_positions[size_t(index + 1)] : 1.0f;
        } else if (index % 2 == 0) {
            // The partner is no limit because it can be pushed along; the next pair is. With (0.1,
            // 0.3) and (0.6, 0.8), handle 0 may go up to 0.6.
            lo = index > 0 ? m_positions[size_t(index - 1)] : 0.0f;
            hi = index + 2 < count ? m_positions[size_t(index + 2)] : 1.0f;
        } else {
            lo = index >= 2 ? m_positions[size_t(index - 2)] : 0.0f;
            hi = index + 1 < count ? m_positions[size_t(index + 1)] : 1.0f;
        }
        v = std::min(hi, std::max(v, lo));
        // The limits can bring the value back to where the handle already stands, hence the second
        // test.
        if (near(v, position))
            return;
        if (p >= 0) {
            float& partner = m_positions[size_t(p)];
            const bool collapsed = near(partner, position);
            const bool even = index % 2 == 0;
            if (!near(v, partner)) {
                // The even end belongs below its partner and the odd end above. While that holds
                // the partner stays put, except that a pair standing together moves as one unless
                // Control is held.
                const bool away = even ? v < partner : v > partner;
                if (away) {
                    if (collapsed && !control)
                        partner = v;
                } else if (collapsed && m_firstMove && control) {
                    std::swap(m_active, m_partner);
                    std::swap(m_startActive, m_startPartner);
                } else {
                    // The dragged end has passed its partner and takes it along: in (0.2, 0.5),
                    // moving handle 0 to 0.6 gives (0.6, 0.6).
                    partner = v;
                }
            }
            // A joined pair is drawn as one whole handle and a parted one as two halves, so both
            // images are dropped when this changes.
            if (collapsed != near(partner, v)) {
                m_images[size_t(index)] = QPixmap();
                m_images[size_t(p)] = QPixmap();
            }
        }
        m_firstMove = false;
    }
    position = v;
    update();
    if (m_deferred && m_active >= 0)
        m_deferredCounter = 0;
    // Names only the handle that was moved; a partner carried along has to be read with getPos().
    emit valueChanged(index, v);
}

void RangeGradientSlider::timerEvent(QTimerEvent* event)
{
    if (!m_deferredTimer || event->timerId() != m_deferredTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // Four ticks of 32 ms make about 128 ms without an accepted move. The count then starts over,
    // so the signal repeats while the button is held.
    if (++m_deferredCounter >= DeferredStillTicks) {
        m_deferredCounter = 0;
        emit defferedValueChanged();
    }
}

// Draws a house shape with its tip at the top of column m. Leaving out one side puts a straight
// edge on that column, so two halves at the same pixel would meet there.
QPixmap RangeGradientSlider::drawHandle(int index, bool left, bool right, const Geometry& g) const
{
    QImage image(g.imageWidth, g.imageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(m_outline[size_t(index)]);
    painter.setBrush(m_fill[size_t(index)]);
    const int m = g.m;
    const int h = g.imageHeight;
    QPolygon polygon;
    polygon << QPoint(m, 0);
    if (left)
        polygon << QPoint(0, m) << QPoint(0, h - 1);
    polygon << QPoint(m, h - 1);
    if (right)
        polygon << QPoint(2 * m, h - 1) << QPoint(2 * m, m);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    if (m_glue && left && right)
        painter.drawLine(QPoint(m, h - 1 - StyleLink::scaled(PairMarkLength)), QPoint(m, h - 1));
    painter.end();
    return QPixmap::fromImage(image);
}

// Keeps an image whose size still fits, so a change of style scale causes a redraw without an
// explicit clear.
void RangeGradientSlider::buildImage(int i, const Geometry& g)
{
    QPixmap& image = m_images[size_t(i)];
    if (!image.isNull() && image.width() == g.imageWidth && image.height() == g.imageHeight)
        return;
    if (!m_glue) {
        // Neighbours with equal colours share one pixmap. This relies on the image below having
        // been brought up to date first.
        if (i > 0 && m_fill[size_t(i)] == m_fill[size_t(i - 1)] && m_outline[size_t(i)] == m_outline[size_t(i - 1)]
            && m_images[size_t(i - 1)].size() == QSize(g.imageWidth, g.imageHeight)) {
            image = m_images[size_t(i - 1)];
            return;
        }
        image = drawHandle(i, true, true, g);
        return;
    }
    if (i % 2 == 0) {
        const int p = i + 1;
        const bool apart = p < Points() && !near(m_positions[size_t(p)], m_positions[size_t(i)]);
        image = drawHandle(i, true, !apart, g);
        return;
    }
    // The even end's image stands for the whole joined pair, so the odd end gets none.
    if (near(m_positions[size_t(i - 1)], m_positions[size_t(i)])) {
        image = QPixmap();
        return;
    }
    image = drawHandle(i, false, true, g);
}

void RangeGradientSlider::paintFrameAndTrack(QPainter& painter, const Geometry& g)
{
    const int o = StyleLink::scaled(1.0);
    const int t = o;
    // The track ends m pixels above the bottom edge on which the handles stand. With m = 4 and
    // handles 8 high, their tips cover the track's last 4 rows.
    const int b = height() - 1 - g.m;
    const int l = g.m;
    const int r = width() - 1 - g.m;
    painter.setPen(StyleLink::skinColor(SkinColor::RangeGradientSlider1, FrameDark));
    painter.drawLine(l - o, t - o, r + o, t - o);
    painter.drawLine(l - o, t - o, l - o, b + o);
    painter.setPen(StyleLink::skinColor(SkinColor::RangeGradientSlider2, FrameLight));
    painter.drawLine(r + o, t - o, r + o, b + o);
    painter.drawLine(l - o, b + o, r + o, b + o);
    const int w = r + 1 - l;
    if (w != m_trackWidth) {
        m_trackWidth = w;
        QLinearGradient gradient(0, 0, w, 0);
        gradient.setColorAt(0, m_trackA);
        gradient.setColorAt(1, m_trackB);
        m_trackBrush = QBrush(gradient);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trackBrush);
    painter.drawRect(QRect(QPoint(l, t), QPoint(r, b)));
    painter.restore();
}

void RangeGradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    const Geometry g = geometry();
    if (!g.usable)
        return;
    paintFrameAndTrack(painter, g);
    // Runs in index order, not stacking order, since buildImage() may copy from the index below.
    for (int i = 0; i < Points(); ++i)
        buildImage(i, g);
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const int i = *it;
        if (m_glue && i % 2 == 1 && near(m_positions[size_t(i - 1)], m_positions[size_t(i)]))
            continue;
        if (m_images[size_t(i)].isNull())
            continue;
        painter.drawPixmap(handlePixel(i), height() - g.imageHeight, m_images[size_t(i)]);
    }
}

} // namespace Nuvra::GUI
