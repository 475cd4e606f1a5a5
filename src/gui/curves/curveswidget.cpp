/*
 * Draws and edits a set of curves over a background pixmap and a grid, and paints a black to white
 * gradient bar. A curve holds points in 0 .. 1 and a table with one integer per pixel column;
 * valuesFromPoints tells whether the table is derived from the points or was drawn or set
 * directly. Setters and mouse handlers change one of the two, call RebuildCurve where the table
 * must follow the points, then repaint and emit ChangedByMouse. The mouse handlers share the
 * captured point index, its column limits and the drag and pen flags, so press, move, release and
 * timer events depend on each other's state.
 */
#include "gui/curves/curveswidget.h"

#include "datastorage/qimage/qimagebridge.h"
#include "document/adjustments/curvestables.h"
#include "gui/base/stylelink.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace Nuvra::GUI {

namespace {

constexpr float Tolerance = 1e-6f;

// NaN gives 0, and the clamp to 2e9 either way keeps the result inside the range of int, since
// casting a float outside it is undefined.
int roundHalfAway(float v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::round(v), -2e9f, 2e9f));
}

// No point or a single point counts as identity too; two points do only at (0, 0) and (1, 1).
// Three or more do not, even when they all lie on the diagonal.
bool isIdentity(const std::vector<PointT<float>>& p)
{
    if (p.size() < 3 && p.size() != 2)
        return true;
    return p.size() == 2 && std::abs(p[0].x) <= Tolerance && std::abs(p[0].y) <= Tolerance
        && std::abs(p[1].x - 1.0f) <= Tolerance && std::abs(p[1].y - 1.0f) <= Tolerance;
}

bool samePoints(const std::vector<PointT<float>>& a, const std::vector<PointT<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x - b[i].x) > Tolerance || std::abs(a[i].y - b[i].y) > Tolerance)
            return false;
    return true;
}

// A value read from a float curve into 0 .. H - 1.
int toValue(float v, int H)
{
    // NaN is sorted out first, because std::clamp would pass it on to the integer cast.
    const float c = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    // Scaling by H sends 1.0 to H itself, one past the last row, hence the second clamp: with H =
    // 256, 0.5 gives 128 and 1.0 gives 255.
    return std::clamp(int(float(H) * c), 0, std::max(H - 1, 0));
}

} // namespace

// Fills N columns with values in 0 .. R - 1: flat up to the first point, flat from the last one
// on, and a line or a cubic spline between them. The points must be sorted by x. Without points
// the table is only brought to length N and keeps the entries it had.
void SplineFunc(const std::vector<PointT<float>>& p, std::vector<int>& table, int N, int R)
{
    table.resize(size_t(std::max(N, 0)), 0);
    const size_t n = p.size();
    if (n == 0 || N <= 0 || R <= 0)
        return;
    const std::vector<float> M = DataStorage::SplineMoments(p);
    const int top = R - 1;
    auto put = [&](long long k, int v) {
        if (k >= 0 && k < N)
            table[size_t(k)] = std::clamp(v, 0, top);
    };
    // A first point at x = 0.25 with N = 256 rounds 63.75 to column 64, so columns 0 .. 63 take
    // its height.
    const long long first = roundHalfAway(p[0].x * float(N - 1));
    const int yFirst = std::clamp(roundHalfAway(p[0].y * float(R - 1)), 0, top);
    for (long long k = 0; k < std::min<long long>(first, N); ++k)
        put(k, yFirst);
    const long long last = roundHalfAway(p[n - 1].x * float(N - 1));
    const int yLast = std::clamp(roundHalfAway(p[n - 1].y * float(R - 1)), 0, top);
    for (long long k = std::max<long long>(last, 0); k < N; ++k)
        put(k, yLast);
    // The two flat runs have covered every column in this case. Returning also keeps the division
    // by last - first below from being one by zero.
    if (first >= last || n == 1)
        return;
    // Points may lie outside 0 .. 1, so the span is cut to the columns that exist.
    const long long from = std::max<long long>(first, 0), to = std::min<long long>(last, N);
    if (n == 2) {
        // The offset from the first column is exact for the identity: with N = R = 256 it is k *
        // 255 / 255, so column k gets k.
        for (long long k = from; k < to; ++k)
            put(k, int(float((k - first) * (yLast - yFirst)) / float(last - first) + float(yFirst)));
        return;
    }
    // J is the left point of the segment in use. As t only grows, the search goes on from the last
    // segment instead of starting over, and J stops at n - 2 so that p[J + 1] exists.
    size_t J = 0;
    for (long long k = from; k < to; ++k) {
        // N is at least 2 here: with N = 1 both ends round to column 0 and the return above is
        // taken.
        const float t = float(k) / float(N - 1);
        if (t < p[J].x || t > p[J + 1].x) {
            while (J > 0 && t < p[J].x)
                --J;
            while (J < n - 2 && p[J + 1].x < t)
                ++J;
        }
        // The cubic of one segment in its moment form, M holding the second derivatives at the
        // points. At the left point D is 0 and C equals h, so the M terms cancel and s is exactly
        // p[J].y.
        const float h = p[J + 1].x - p[J].x;
        const float C = p[J + 1].x - t, D = t - p[J].x;
        const float s = (C * C * C * M[J] + D * D * D * M[J + 1] + C * (6.0f * p[J].y - M[J] * h * h)
                            + D * (6.0f * p[J + 1].y - M[J + 1] * h * h))
            / (6.0f * h);
        // A height of 1 gives R, which put clamps to the top row; it also catches a spline that
        // swings beyond 0 .. 1 between its points.
        put(k, roundHalfAway(s * float(R)));
    }
}

CurvesWidget::CurvesWidget(QWidget* parent)
    : QFrame(parent)
    , penCursor(DataStorage::LoadResourceCursor("pen_cursor.png", 2, 19))
{
    setFrameStyle(QFrame::StyledPanel);
    // Moves must arrive without a pressed button as well: they set nearCurve, which a left press
    // needs before it captures a point.
    setAttribute(Qt::WA_MouseTracking);
}

CurvesWidget::~CurvesWidget()
{
    // The vector holds plain pointers from AddCurve; the widget owns them.
    for (CurveData* c : curves)
        delete c;
}

QSize CurvesWidget::sizeHint() const
{
    const int side = 256 + 2 * frameWidth();
    return { side, side };
}

// Returns the index by which the other methods address the curve. The table is built before the
// curve can be activated, so it matches the current size from the start.
int CurvesWidget::AddCurve(const QColor& color, bool activate)
{
    auto* curve = new CurveData;
    curve->pen = QPen(color);
    curves.push_back(curve);
    const int index = int(curves.size()) - 1;
    RebuildCurve(index);
    if (activate && index != activeCurve)
        SetActiveCurve(index);
    return index;
}

void CurvesWidget::SetActiveCurve(int index)
{
    if (index == activeCurve)
        return;
    // The captured index refers to the points of the curve that was active, so a drag must not
    // carry over to the new one.
    dragging = false;
    changed = false;
    activeCurve = index;
    update();
}

void CurvesWidget::SetVisible(int index, bool visible)
{
    CurveData& c = *curves[size_t(index)];
    if (c.visible == visible)
        return;
    c.visible = visible;
    update();
}

// Brings the points into the form SplineFunc needs: sorted by x and at least two of them. It
// changes the stored points, so GetSplinePoints returns the completed list.
void CurvesWidget::NormalizePoints(CurveData& curve)
{
    auto& p = curve.points;
    if (p.size() >= 2) {
        // A stable sort keeps points of equal x in their given order.
        std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    } else if (p.size() == 1) {
        // A single point gets the corners it does not already stand in for: (0.5, 0.7) becomes (0,
        // 0), (0.5, 0.7), (1, 1), while (0, 0.3) only gains (1, 1).
        if (std::abs(p[0].x) > Tolerance)
            p.insert(p.begin(), PointT<float>(0.0f, 0.0f));
        if (std::abs(p.back().x - 1.0f) > Tolerance)
            p.emplace_back(1.0f, 1.0f);
    } else {
        p = { PointT<float>(0.0f, 0.0f), PointT<float>(1.0f, 1.0f) };
    }
    curve.valuesFromPoints = true;
}

// Brings the table up to date with the points or the size. In spline mode the points are the
// source and overwrite the table; in pen mode they are so only until values are drawn or set.
// Drawn values are resampled when the height has changed; a change of width alone leaves their
// count as it was, so code that indexes them must check values.size().
void CurvesWidget::RebuildCurve(int index)
{
    CurveData& c = *curves[size_t(index)];
    if (c.mode == MODE_SPLINE) {
        NormalizePoints(c);
        SplineFunc(c.points, c.values, curveWidth, curveHeight);
    } else if (c.valuesFromPoints) {
        SplineFunc(c.points, c.values, curveWidth, curveHeight);
    } else if (prevHeight > 0 && prevHeight != curveHeight && c.values.size() >= 2 && curveWidth >= 2) {
        const std::vector<int> old = c.values;
        const size_t K = old.size();
        c.values.assign(size_t(curveWidth), 0);
        for (int k = 0; k < curveWidth; ++k) {
            // Maps the new column onto the old table and blends the two nearest entries: from 100
            // to 199 columns, column 1 falls at 0.5, halfway between old entries 0 and 1.
            const float p = float(k) / float(curveWidth - 1) * float(K - 1);
            const size_t i = std::min(size_t(p), K - 1);
            float v = float(old[i]);
            if (p != float(i) && i + 1 < K)
                v += (p - float(i)) * float(old[i + 1] - old[i]);
            // Scales the value with the height: 50 of 100 rows becomes 100 of 200.
            c.values[size_t(k)] = std::clamp(int(float(curveHeight) * v / float(prevHeight)), 0, curveHeight - 1);
        }
    }
}

void CurvesWidget::SetMode(int index, MODE mode)
{
    CurveData& c = *curves[size_t(index)];
    if (c.mode == mode)
        return;
    c.mode = mode;
    setCursor(Qt::ArrowCursor);
    // A drawn curve turns into points: the former end points, if there are any, with up to nine
    // samples of the table between them, one at each tenth of the width. At a width of 256 the
    // step is 25.6, so the first samples come from columns 26 and 52.
    if (!c.valuesFromPoints) {
        std::vector<PointT<float>> points;
        if (!c.points.empty())
            points.push_back(c.points.front());
        const size_t K = c.values.size();
        const float step = float(curveWidth) / 10.0f;
        int k = 1;
        for (size_t j = 1; j + 1 < K && k <= 9; ++j)
            if (float(j) >= float(k) * step) {
                points.emplace_back(float(j) / float(curveWidth), float(c.values[j]) / float(curveHeight));
                ++k;
            }
        if (!c.points.empty())
            points.push_back(c.points.back());
        c.points = std::move(points);
        RebuildCurve(index);
    }
    update();
    // Sent for changes made by call as well as by mouse, here and in the setters below.
    emit ChangedByMouse(index);
}

void CurvesWidget::SetSplinePoints(int index, const std::vector<PointT<float>>& points)
{
    CurveData& c = *curves[size_t(index)];
    if (isIdentity(points)) {
        if (c.mode == MODE_PEN ? c.values.empty() : isIdentity(c.points))
            return;
        c.points.clear();
    } else {
        // Setting the same points again ends here without a signal, so a slot that hands the
        // points back does not start a loop.
        if (samePoints(c.points, points))
            return;
        c.points = points;
    }
    RebuildCurve(index);
    update();
    emit ChangedByMouse(index);
}

const std::vector<PointT<float>>& CurvesWidget::GetSplinePoints(int index) const
{
    return curves[size_t(index)]->points;
}

// Stretches v over the columns the table already has, blending neighbours, and makes the table the
// source in place of the points. In spline mode the next RebuildCurve computes it from the points
// again.
void CurvesWidget::SetCurvePoints(int index, const std::vector<float>& v)
{
    CurveData& c = *curves[size_t(index)];
    const size_t K = c.values.size();
    if (!v.empty()) {
        for (size_t k = 0; k < K; ++k) {
            const float p = K > 1 ? float(k) / float(K - 1) * float(v.size() - 1) : 0.0f;
            // Rounding could push the position past the last entry at the right end, so the index
            // is capped.
            const size_t i = std::min(size_t(p), v.size() - 1);
            float x = v[i];
            if (p != float(i) && i + 1 < v.size())
                x += (p - float(i)) * (v[i + 1] - v[i]);
            c.values[k] = toValue(x, curveHeight);
        }
        c.valuesFromPoints = false;
    }
    update();
    emit ChangedByMouse(index);
}

void CurvesWidget::GetCurvePoints(int index, std::vector<float>& out) const
{
    const CurveData& c = *curves[size_t(index)];
    out.resize(c.values.size());
    // Divides by curveHeight, the factor that toValue multiplies by, so the top row of 256 reads
    // as 255/256 and not as 1.
    for (size_t k = 0; k < c.values.size(); ++k)
        out[k] = float(c.values[k]) / float(curveHeight);
}

// Moves, adds or removes a point of the active curve. A point within one column of x is taken as
// the one meant; a y outside 0 .. 1 removes it, and does nothing where there is no such point.
void CurvesWidget::SetSplineValue(float x, float y)
{
    CurveData* c = Active();
    if (!c)
        return;
    const float d = 1.0f / float(curveWidth);
    auto& p = c->points;
    size_t at = p.size();
    int match = -1;
    for (size_t i = 0; i < p.size(); ++i) {
        if (std::abs(p[i].x - x) <= d) {
            match = int(i);
            break;
        }
        // Remembers the first point to the right of x, so that an insertion keeps the order;
        // without one the new point goes to the end.
        if (at == p.size() && p[i].x > x)
            at = i;
    }
    const bool outside = y < 0.0f || y > 1.0f;
    if (match >= 0) {
        if (std::abs(p[size_t(match)].y - y) <= d)
            return;
        if (outside)
            p.erase(p.begin() + match);
        else
            p[size_t(match)].y = y;
    } else {
        if (outside)
            return;
        p.insert(p.begin() + long(at), PointT<float>(x, y));
    }
    RebuildCurve(activeCurve);
    update();
    emit ChangedByMouse(activeCurve);
}

float CurvesWidget::GetSplineValue(float x) const
{
    const CurveData* c = Active();
    if (!c || c->values.empty())
        return 0.0f;
    // Takes the column at or left of x without blending: with 256 values, x = 0.5 gives 127.5 and
    // reads column 127.
    const float p = float(c->values.size() - 1) * std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f);
    return float(c->values[size_t(p)]) / float(curveHeight);
}

// Returns the position really used, which the caller should show in place of x: with the second
// point at 0.5, a request for 0.6 gives 0.49. An unchanged position sends no signal.
float CurvesWidget::ShiftFirstPoint(float x)
{
    CurveData* c = Active();
    if (!c || c->points.size() < 2)
        return 0.0f;
    const float a = x < 0.0f ? 0.0f : std::min(x, c->points[1].x - 0.01f);
    if (std::abs(a - c->points.front().x) <= Tolerance)
        return a;
    c->points.front().x = a;
    RebuildCurve(activeCurve);
    update();
    emit ChangedByMouse(activeCurve);
    return a;
}

float CurvesWidget::ShiftLastPoint(float x)
{
    CurveData* c = Active();
    if (!c || c->points.size() < 2)
        return 0.0f;
    // Mirrors ShiftFirstPoint: the last point stays at least 0.01 to the right of the one before
    // it.
    const float before = c->points[c->points.size() - 2].x + 0.01f;
    const float a = x < before ? before : std::min(x, 1.0f);
    if (std::abs(a - c->points.back().x) <= Tolerance)
        return a;
    c->points.back().x = a;
    RebuildCurve(activeCurve);
    update();
    emit ChangedByMouse(activeCurve);
    return a;
}

// A moving average over seven columns, fewer at the ends: column 0 averages columns 0 .. 3. It
// applies to drawn values only, as a table derived from points would be computed anew.
void CurvesWidget::Smooth(int index)
{
    CurveData& c = *curves[size_t(index)];
    if (c.valuesFromPoints)
        return;
    // The sums read from a copy, so columns already smoothed do not feed into the next ones.
    const std::vector<int> old = c.values;
    const long long K = (long long)old.size();
    for (long long k = 0; k < K; ++k) {
        long long sum = 0, count = 0;
        for (long long j = std::max(k - 3, 0LL); j <= std::min(k + 3, K - 1); ++j, ++count)
            sum += old[size_t(j)];
        c.values[size_t(k)] = int(std::lround(double(sum) / double(count)));
    }
    if (c.visible)
        update();
    emit ChangedByMouse(index);
}

void CurvesWidget::SetBackgroundPixmap(const QPixmap& pixmap)
{
    background = pixmap;
    update();
}

void CurvesWidget::resizeEvent(QResizeEvent* event)
{
    // Kept before the new size is stored: RebuildCurve needs the old height to scale drawn values.
    prevWidth = curveWidth;
    prevHeight = curveHeight;
    QFrame::resizeEvent(event);
    const int f = frameWidth();
    // At least 1, since both sizes are used as divisors.
    curveWidth = std::max(width() - 2 * f, 1);
    curveHeight = std::max(height() - 2 * f, 1);
    curveRect = QRect(QPoint(f, f), QPoint(width() - f - 1, height() - f - 1));
    for (int i = 0; i < int(curves.size()); ++i)
        RebuildCurve(i);
    emit Resized();
}

void CurvesWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(curveRect);
    const int f = frameWidth();
    const QRect r = event->rect();
    if (!background.isNull())
        painter.drawPixmap(r.topLeft(), background, r.translated(-f, -f));
    gridPen.setColor(StyleLink::skinColor(SkinColor::ChartGrid, QColor(0xBB, 0xBB, 0xBB)));
    // From here on y grows upwards from the bottom inner row, so table values are drawn as they
    // are.
    painter.translate(f, f + curveHeight - 1);
    painter.scale(1, -1);
    DrawGrid(painter);
    // The active curve comes last, to lie on top of the others.
    for (int i = 0; i < int(curves.size()); ++i)
        if (i != activeCurve)
            PaintOneCurve(r, painter, *curves[size_t(i)], false);
    if (CurveData* c = Active())
        PaintOneCurve(r, painter, *c, true);
}

// Three passes: full lines at the cell borders, fainter ones at the cell middles and faint dashes
// at the quarters. For cells 64 wide they start at 64, 32 and 16. Pen and opacity are put back for
// the curves drawn next.
void CurvesWidget::DrawGrid(QPainter& painter)
{
    const float sx = float(curveWidth) / float(gridColumns), sy = float(curveHeight) / float(gridRows);
    const int W = curveWidth, H = curveHeight;
    auto lines = [&](float x0, float dx, float y0, float dy) {
        for (float x = x0; x < float(W - 1); x += dx)
            painter.drawLine(int(x), 0, int(x), H - 1);
        for (float y = y0; y < float(H - 1); y += dy)
            painter.drawLine(0, int(y), W - 1, int(y));
    };
    const QPen pen = painter.pen();
    const qreal opacity = painter.opacity();
    painter.setPen(gridPen);
    lines(sx, sx, sy, sy);
    painter.setOpacity(0.4);
    lines(sx / 2, sx, sy / 2, sy);
    QPen dashed = gridPen;
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    lines(sx / 4, sx / 2, sy / 4, sy / 2);
    painter.setOpacity(opacity);
    painter.setPen(pen);
}

void CurvesWidget::PaintOneCurve(const QRect& rect, QPainter& painter, const CurveData& curve, bool active) const
{
    if (!curve.visible || curve.values.empty())
        return;
    QPen pen = curve.pen;
    if (!active) {
        QColor color = pen.color();
        color.setAlphaF(0.5f);
        pen.setColor(color);
    }
    painter.setPen(pen);
    // The table's length bounds the loop, as drawn values may cover fewer columns than the widget
    // has.
    const int end = std::min(rect.right() + 1, int(curve.values.size())) - 1;
    for (int c = std::max(rect.left() + 1, 1); c <= end; ++c)
        painter.drawLine(c - 1, curve.values[size_t(c - 1)], c, curve.values[size_t(c)]);
    if (active && curve.mode == MODE_SPLINE) {
        const int s = int(2.0 * StyleLink::styleScale());
        for (const PointT<float>& p : curve.points)
            DrawPoint(painter, int(float(curveWidth - 1) * p.x), int(float(curveHeight - 1) * p.y), s);
    }
}

void CurvesWidget::DrawPoint(QPainter& painter, int x, int y, int s) const
{
    switch (pointFigure) {
    case PF_CIRCLE:
        painter.drawEllipse(QRect(x - s, y - s, 2 * s, 2 * s));
        break;
    case PF_SQUARE:
        painter.drawRect(QRect(x - s, y - s, 2 * s, 2 * s));
        break;
    case PF_CROSS:
        painter.drawLine(x - 2 * s, y, x + 2 * s, y);
        painter.drawLine(x, y - 2 * s, x, y + 2 * s);
        break;
    }
}

// ---- mouse editing ----

void CurvesWidget::MapMouse(const QPoint& position)
{
    // Converts to columns from the left inner edge and values counted up from the bottom inner
    // row. The results are not clamped and may be negative, so users check them.
    const int f = frameWidth();
    const int c = position.x() - f;
    const int v = (height() - 1 - f) - position.y();
    if (c == mouseColumn && v == mouseValue)
        return;
    mouseColumn = c;
    mouseValue = v;
    emit MousePosChanged(QPoint(c, v));
}

// Finds the point that a press would take and, when there is one, stores it in captured along with
// the columns it may move in. A caller that only asks must save captured itself.
bool CurvesWidget::IsNearPoint()
{
    const CurveData* a = Active();
    if (!a || a->points.size() < 2)
        return false;
    const auto& p = a->points;
    const size_t n = p.size();
    const float W = float(curveWidth), H = float(curveHeight);
    const int c = mouseColumn, v = mouseValue;
    // Left of the first point the curve is flat, and the whole strip belongs to that point at any
    // height; the same holds right of the last one.
    if (c >= 0 && float(c) < p[0].x * W) {
        captured = 0;
        captureMin = 0;
        // One column short of the neighbour, to keep the order: a neighbour at 0.5 of 256 columns
        // limits the point to 127.
        captureMax = int(W * p[1].x - 1.0f);
        return true;
    }
    if (c<curveWidth&& float(c)> p[n - 1].x * W) {
        captured = int(n) - 1;
        captureMax = curveWidth - 1;
        captureMin = int(W * p[n - 2].x + 1.0f);
        return true;
    }
    const double s = StyleLink::styleScale();
    // Squared, as it is compared with squared distances.
    const double reach = (3.0 * s) * (3.0 * s);
    int best = -1;
    double bestDistance = reach;
    for (size_t i = 0; i < n; ++i) {
        const double dx = double(p[i].x * W) - c, dy = double(p[i].y * H) - v;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    if (best < 0)
        return false;
    captured = best;
    captureMin = best == 0 ? 0 : int(W * p[size_t(best) - 1].x + 1.0f);
    captureMax = best == int(n) - 1 ? curveWidth - 1 : int(W * p[size_t(best) + 1].x - 1.0f);
    return true;
}

bool CurvesWidget::IsNearCurve() const
{
    const CurveData* a = Active();
    if (!a || curveWidth < 2)
        return false;
    const int r = int(15.0 * StyleLink::styleScale());
    const int c = mouseColumn, v = mouseValue;
    const int last = std::min(curveWidth - 2, int(a->values.size()) - 2);
    for (int i = std::max(c - r + 1, 0); i <= last && i < c + r; ++i) {
        const int x = a->values[size_t(i)], y = a->values[size_t(i) + 1];
        // True if the span between two neighbouring values meets v - r .. v + r, even when both
        // lie outside it. With v = 100 and r = 15, a steep step from 50 to 200 counts.
        if ((x >= v - r || y >= v - r) && (x <= v + r || y <= v + r))
            return true;
    }
    return false;
}

// True when an existing point was taken, which then jumps to the mouse; false when a new one was
// inserted or none could be. The caller tells the last two apart by captured, which it sets to -1
// beforehand.
bool CurvesWidget::CapturePoint()
{
    CurveData* a = Active();
    const float fx = float(mouseColumn) / float(curveWidth), fy = float(mouseValue) / float(curveHeight);
    if (IsNearPoint()) {
        a->points[size_t(captured)] = PointT<float>(fx, fy);
        return true;
    }
    auto& p = a->points;
    const auto next = std::find_if(p.begin(), p.end(), [fx](const auto& q) { return q.x > fx; });
    if (next == p.end() || next == p.begin())
        return false;
    // Read before the insertion, which invalidates the iterators.
    const float xPrev = (next - 1)->x, xNext = next->x;
    const auto at = p.insert(next, PointT<float>(fx, fy));
    captured = int(at - p.begin());
    captureMin = int(xPrev * float(curveWidth) + 1.0f);
    captureMax = int(xNext * float(curveWidth) - 1.0f);
    return false;
}

// Writes each column from one position to the other, both included and in either direction, so a
// fast stroke leaves no gaps: (10, 20) to (14, 40) gives 20, 25, 30, 35, 40. The returned area to
// repaint is the whole widget.
QRect CurvesWidget::LineFromPoints(int index, const QPoint& from, const QPoint& to)
{
    std::vector<int>& values = curves[size_t(index)]->values;
    const long long K = (long long)values.size();
    auto put = [&](long long column, int value) {
        if (column >= 0 && column < K)
            values[size_t(column)] = std::clamp(value, 0, curveHeight - 1);
    };
    if (from.x() == to.x()) {
        put(from.x(), from.y());
    } else {
        const int span = to.x() - from.x();
        const int step = span > 0 ? 1 : -1;
        for (int k = 0; k != span + step; k += step)
            put((long long)from.x() + k, int((float(k) / float(span)) * float(to.y() - from.y()) + float(from.y())));
    }
    return rect();
}

// Erases the captured point unless it is an end point, and gives up the capture in both cases.
void CurvesWidget::RemoveCaptured()
{
    CurveData* a = Active();
    if (a && captured > 0 && captured + 1 < int(a->points.size()))
        a->points.erase(a->points.begin() + captured);
    captured = -1;
}

void CurvesWidget::mousePressEvent(QMouseEvent* event)
{
    CurveData* a = Active();
    if (!a)
        return;
    MapMouse(event->position().toPoint());
    pressed = true;
    if (a->mode == MODE_PEN) {
        // Drawn values keep their count until the height changes: a column past them is not
        // written.
        if (InsideArea(mouseColumn, mouseValue) && mouseColumn < int(a->values.size())) {
            a->values[size_t(mouseColumn)] = mouseValue;
            a->valuesFromPoints = false;
            const int x = event->position().toPoint().x();
            update(QRect(x - 1, curveRect.top(), 3, curveHeight));
            if (timerId < 0)
                timerId = startTimer(PenTimerMs);
            // The press itself counts as a change to report, at the next timer tick or at the
            // release.
            penDrawn = false;
            penPending = true;
        }
        return;
    }
    changed = false;
    if (event->button() == Qt::RightButton) {
        // IsNearPoint must come first, as it sets the index that the later conditions test.
        if (IsNearPoint() && !dragging && captured > 0 && captured + 1 < int(a->points.size())) {
            RemoveCaptured();
            changed = true;
        }
    } else if (event->button() == Qt::LeftButton) {
        if (nearCurve) {
            captured = -1;
            changed = !CapturePoint();
            dragging = captured >= 0;
        }
    } else {
        return;
    }
    RebuildCurve(activeCurve);
    update();
}

void CurvesWidget::mouseMoveEvent(QMouseEvent* event)
{
    CurveData* a = Active();
    if (!a)
        return;
    // MapMouse overwrites the position, and the pen stroke starts from the old one.
    const QPoint previous(mouseColumn, mouseValue);
    MapMouse(event->position().toPoint());
    const int c = mouseColumn, v = mouseValue;
    if (a->mode == MODE_PEN) {
        if (pressed && InsideArea(previous.x(), previous.y()) && InsideArea(c, v) && c < int(a->values.size())) {
            a->valuesFromPoints = false;
            update(LineFromPoints(activeCurve, previous, QPoint(c, v)));
            penDrawn = true;
        }
        return;
    }
    if (dragging && captured >= 0 && captured < int(a->points.size())) {
        PointT<float>& p = a->points[size_t(captured)];
        const bool end = captured == 0 || captured + 1 == int(a->points.size());
        const float W = float(curveWidth), H = float(curveHeight);
        if (end) {
            // The limits can cross when neighbours are close: columns 100 and 101 give 101 and
            // 100. std::clamp needs them ordered, so the point then stays at captureMin.
            p.x = float(std::clamp(c, captureMin, std::max(captureMin, captureMax))) / W;
            p.y = float(std::clamp(v, 0, curveHeight)) / H;
        } else if (c >= 1 && c <= curveWidth && v >= 1 && v <= curveHeight) {
            p.x = float(std::clamp(c, captureMin, std::max(captureMin, captureMax))) / W;
            p.y = float(v) / H;
        } else {
            // An inner point pulled out of the area is removed, which ends the drag; end points
            // are held at the border instead.
            RemoveCaptured();
            dragging = false;
        }
        changed = true;
        RebuildCurve(activeCurve);
        update();
        emit ChangedByMouse(activeCurve);
        return;
    }
    if (c >= 1 && c <= curveWidth && v >= 1 && v <= curveHeight) {
        nearCurve = IsNearCurve();
        if (nearCurve) {
            // The query serves only the cursor shape here, so the captured index is put back.
            const int keep = captured;
            setCursor(IsNearPoint() ? Qt::SizeAllCursor : Qt::CrossCursor);
            captured = keep;
            return;
        }
    } else {
        nearCurve = false;
    }
    setCursor(Qt::ArrowCursor);
}

void CurvesWidget::mouseReleaseEvent(QMouseEvent* event)
{
    pressed = false;
    CurveData* a = Active();
    if (!a)
        return;
    // Applies the final position to a drag. A pen stroke is not extended, since pressed is already
    // false.
    mouseMoveEvent(event);
    if (a->mode == MODE_PEN) {
        if (timerId >= 0) {
            killTimer(timerId);
            timerId = -1;
        }
        // Reports what the timer has not sent yet.
        if (penDrawn || penPending)
            emit ChangedByMouse(activeCurve);
        penDrawn = penPending = false;
        update();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (changed)
            emit ChangedByMouse(activeCurve);
    } else if (event->button() == Qt::LeftButton && dragging) {
        auto& p = a->points;
        if (captured >= 0 && captured < int(p.size())) {
            const size_t i = size_t(captured);
            // A point no longer strictly between its neighbours is dropped, as the spline divides
            // by the distance between points.
            const bool afterNext = i + 1 < p.size() && !(p[i].x < p[i + 1].x);
            const bool beforePrev = i > 0 && !(p[i - 1].x < p[i].x);
            if (afterNext || beforePrev)
                p.erase(p.begin() + long(i));
        }
        captured = -1;
        dragging = false;
        RebuildCurve(activeCurve);
        update();
        emit ChangedByMouse(activeCurve);
    }
}

void CurvesWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    CurveData* a = Active();
    if (dragging && a && a->mode == MODE_SPLINE) {
        // Leaving the widget during a drag counts as pulling the point out: an inner one is
        // removed, an end point stays where it was.
        RemoveCaptured();
        RebuildCurve(activeCurve);
        update();
        emit ChangedByMouse(activeCurve);
    }
    dragging = false;
    nearCurve = false;
}

void CurvesWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId)
        return QFrame::timerEvent(event);
    // Holds the signal back until the pen rests: a tick after drawing only marks the change as
    // pending, and the next tick without new drawing sends it. A steady stroke therefore does not
    // make listeners recompute at each move.
    if (penDrawn) {
        penDrawn = false;
        penPending = true;
    } else if (penPending) {
        if (activeCurve >= 0)
            emit ChangedByMouse(activeCurve);
        penPending = false;
    }
}

// ---- the gradient bar ----

GradientWidget::GradientWidget(QWidget* parent)
    : QFrame(parent)
{
}

// Shows only after UpdateBrush has run, which a resize or a caller does, and a repaint.
void GradientWidget::SetReversed(bool r)
{
    reversed = r;
}

// A bar taller than wide runs from white at the top to black at the bottom, any other from black
// at the left to white at the right; reversed swaps the two ends.
void GradientWidget::UpdateBrush()
{
    const int w = width(), h = height();
    QColor start = Qt::black, end = Qt::white;
    QLinearGradient g;
    if (w < h) {
        g = QLinearGradient(0, 1, 0, h - 2);
        std::swap(start, end);
    } else {
        g = QLinearGradient(1, 0, w - 2, 0);
    }
    if (reversed)
        std::swap(start, end);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    brush = QBrush(g);
}

void GradientWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The gradient's end points are in pixels, so the brush has to follow each new size.
    UpdateBrush();
}

void GradientWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), brush);
}

} // namespace Nuvra::GUI
