/*
 * Turns a parameter record into an on-screen outline, and mouse drags back into parameter changes.
 * Redraw samples the unit outline, scales it into the half and full loops, cuts the three to the
 * image and then has updateTransform compose the iris-to-view transform and place the handles.
 * checkMode and applyMode work through that transform and the sampled points, so a hit test or a
 * drag matches what the last Redraw showed. The hit test leaves its choice in m_mode and m_axis,
 * and applyMode depends on both staying put until the drag ends.
 */
#include "filters/focus/irismarkuptool.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "filtercores/focus/irishelper.h"
#include "gpu/drawitem.h"
#include "gpu/fastviewport.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Nuvra::Document::Filters::Tool {

using DataView::DPoint;
using DataView::IPoint;

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float AngleStep = 0.049087387f; // 2 pi / 128
constexpr double DegreesPerRadian = 57.29577951308232;
enum eOutlineId : int { SharpId = 1, HalfId = 2, FullId = 3 };
// A convex outline crosses each side of the image at most twice, so at most four of its pieces
// lie inside; each piece is a polyline of its own, piece i of outline k under the id k + 10 i.
constexpr int OutlinePieces = 4;
constexpr int PieceIdStep = 10;
// The hit test's order: circles 1..4 (axis ends), then squares 1..4 (diagonals).
constexpr int HandleCount = 8;

double length(const DPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

DPoint along(const DPoint& a, const DPoint& b, double t)
{
    return DPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// The part [t0, t1] of the segment a-b that lies in (0, 0, w, h) (Liang and Barsky); false when
// none does.
bool clipSegment(const DPoint& a, const DPoint& b, double w, double h, double& t0, double& t1)
{
    // The sides come in the order left, right, top, bottom. p is the motion outwards across a
    // side, q how far a lies inside it, negative when a is beyond it.
    const double p[4] = { a.x - b.x, b.x - a.x, a.y - b.y, b.y - a.y };
    const double q[4] = { a.x, w - a.x, a.y, h - a.y };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        // Heading inwards, the crossing is where the segment enters, so it raises t0; heading
        // outwards it lowers t1. From (-10, 5) to (10, 5) the left side gives r = -10 / -20 = 0.5,
        // so the second half is kept.
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    // Strict, so touching the border at a single point counts as outside. The caller has to pass
    // in t0 = 0 and t1 = 1, since the loop only narrows them.
    return t0 < t1;
}

// The pieces of the closed loop (iris coordinates, the last point repeating the first) that lie on
// the image (0, 0, w, h), in iris coordinates; `toImage` maps iris to image coordinates. An affine
// map keeps the position along a segment, so the cut found in the image holds in iris space too.
std::vector<std::vector<DPoint>> piecesOnImage(
    const std::vector<DPoint>& loop, const tAffineTransform<double>& toImage, double w, double h)
{
    std::vector<std::vector<DPoint>> pieces;
    const size_t n = loop.size() - 1;
    const auto onImage = [&](const DPoint& p) {
        const DPoint q = toImage.map(p);
        return q.x >= 0 && q.x <= w && q.y >= 0 && q.y <= h;
    };
    // Walked from a point off the image, no piece runs across the loop's start.
    size_t start = 0;
    while (start < n && onImage(loop[start]))
        ++start;
    // With every vertex on the image the whole loop is on it, because a rectangle is convex; it
    // goes out as one closed piece.
    if (start == n) {
        pieces.push_back(loop);
        return pieces;
    }
    std::vector<DPoint> current;
    const auto finish = [&] {
        if (current.size() >= 2)
            pieces.push_back(std::move(current));
        current.clear();
    };
    for (size_t k = 0; k < n; ++k) {
        const DPoint& a = loop[(start + k) % n];
        const DPoint& b = loop[(start + k + 1) % n];
        double t0 = 0, t1 = 1;
        if (!clipSegment(toImage.map(a), toImage.map(b), w, h, t0, t1)) {
            finish();
            continue;
        }
        // A piece begins at the entry point. When the previous segment ended inside the image, a
        // is already the last point of current, and only the new end point is added.
        if (current.empty() || t0 > 0) {
            finish();
            current.push_back(along(a, b, t0));
        }
        current.push_back(along(a, b, t1));
        if (t1 < 1)
            finish();
    }
    finish();
    return pieces;
}

} // namespace

DPoint irisOutlinePoint(float a, float n)
{
    const IrisOutlinePoint p = irisOutlineAlong(std::cos(a), std::sin(a), n);
    return DPoint(p.x, p.y);
}

void GenerateCirclePoints(std::vector<DPoint>& points, float radius, float shape, int* handles)
{
    const float n = irisExponent(shape);
    for (int i = 0; i < OutlineSteps; ++i) {
        const DPoint p = irisOutlinePoint(float(i) * AngleStep, n);
        points[size_t(i)] = DPoint(p.x * radius, p.y * radius);
        // 32 steps are a quarter turn, so multiples of 32 are the axis ends and odd multiples of
        // 16 the diagonals: i = 48 gives 48 / 32 + 4 = 5, the second square.
        if (handles && i % 32 == 0)
            handles[i / 32] = i;
        else if (handles && i % 16 == 0)
            handles[i / 32 + 4] = i;
    }
    // Copied, not computed at 2 pi, so the closing point equals the first exactly and the loop has
    // no gap.
    points[OutlineSteps] = points[0];
}

IrisMarkupTool::IrisMarkupTool()
    : m_rotatePixmap(QStringLiteral(":/cursors/rotate_cursor.png"))
    , m_rotateCursor(m_rotatePixmap)
    , m_pivotCursor(DataStorage::LoadResourceCursor("move_pivot_cursor.png", PivotHotX, PivotHotY))
    , m_unit(OutlineSteps + 1)
    , m_half(OutlineSteps + 1)
    , m_full(OutlineSteps + 1)
{
    DataStorage::QImage2DataStorage(m_handlePicture, QImage(QStringLiteral(":/png/circle.png")), false, true);

    m_outline.BeginConstruct(DataView::EffectContrast, 1.0f, true, OverlayPriority);
    m_outline.SetLineColor(Qt::white);
    // Each piece gets its polyline once, here, under the id that Redraw later uses to replace its
    // points and switch it on or off.
    for (int piece = 0; piece < OutlinePieces; ++piece)
        m_outline.DrawPolyline(m_unit.data(), m_unit.size(), piece == 0, SharpId + PieceIdStep * piece);
    m_outline.SetLineStyle(GPU::Decoration::DashedLine);
    for (const int outline : { HalfId, FullId })
        for (int piece = 0; piece < OutlinePieces; ++piece)
            m_outline.DrawPolyline(m_half.data(), m_half.size(), piece == 0, outline + PieceIdStep * piece);
    m_outline.EndConstruct();

    const DataStorage::PixelPlane& picture = m_handlePicture;
    for (int k = 0; k < 4; ++k) {
        GPU::Decoration& circle = m_handles[size_t(k)];
        circle.BeginConstruct(DataView::EffectOverlay, 1.0f, true, OverlayPriority);
        circle.DrawImage(picture, picture.rect(), DPoint(picture.width() / 2.0, picture.height() / 2.0), true, 1);
        circle.EndConstruct();
        GPU::Decoration& square = m_handles[size_t(k + 4)];
        square.BeginConstruct(DataView::EffectOverlay, 1.0f, true, OverlayPriority);
        square.SetLineColor(Qt::white);
        square.DrawArea(-4, -4, 3, 3, true, true, 1);
        square.SetLineColor(Qt::black);
        square.DrawArea(-5, -5, 4, 4, false, true, 2);
        square.EndConstruct();
    }
    m_params = tParams();
    GenerateCirclePoints(m_unit, 1.0f, float(m_params.Shape), m_handleIndex);
}

IrisMarkupTool::~IrisMarkupTool() = default;

float IrisMarkupTool::Exponent() const noexcept
{
    return irisExponent(float(m_params.Shape));
}

DPoint IrisMarkupTool::HandlePoint(int index) const
{
    return m_transform.map(m_unit[size_t(m_handleIndex[index])]);
}

DPoint IrisMarkupTool::ToIris(const DPoint& view) const
{
    return m_transform.inverted().map(view);
}

void IrisMarkupTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    MarkupToolBase::OnConnectImageWindow(window);
    if (GPU::FastViewport* view = MasterView()) {
        // Every handle follows the outline in the draw order.
        view->Connect(&m_outline, GPU::FastViewport::InsertAfter);
        for (int k = 0; k < 4; ++k) {
            view->Connect(&m_handles[size_t(k + 4)], GPU::FastViewport::InsertAfter);
            view->Connect(&m_handles[size_t(k)], GPU::FastViewport::InsertAfter);
        }
    }
    UpdateCursor(DataView::CursorShow);
    Redraw();
}

// The overlays have to leave the view while MasterView() can still return it, so the base call
// comes last here, where it comes first on connecting.
void IrisMarkupTool::OnDisconnectImageWindow()
{
    if (GPU::FastViewport* view = MasterView()) {
        view->Disconnect(&m_outline);
        for (GPU::Decoration& handle : m_handles)
            view->Disconnect(&handle);
    }
    UpdateCursor(DataView::CursorShow);
    // Otherwise the first move in the next window would be taken for a drag from the old press
    // point.
    m_dragging = false;
    MarkupToolBase::OnDisconnectImageWindow();
}

void IrisMarkupTool::ViewChanged()
{
    Redraw();
}

void IrisMarkupTool::Redraw()
{
    if (!ConnectedWindow())
        return;
    GenerateCirclePoints(m_unit, 1.0f, float(m_params.Shape), m_handleIndex);
    // Midpoint places the half outline between the sharp one (0) and the full one (1): with
    // Transition 1 and Midpoint 0.5 the loops lie at 1.5 and 2 times the sharp outline.
    const double half = 1 + m_params.Transition * m_params.Midpoint;
    const double full = 1 + m_params.Transition;
    for (size_t i = 0; i < m_unit.size(); ++i) {
        m_half[i] = DPoint(m_unit[i].x * half, m_unit[i].y * half);
        m_full[i] = DPoint(m_unit[i].x * full, m_unit[i].y * full);
    }
    // The outlines are drawn on the image only, as the tilt-shift band's lines are: beyond it they
    // would run over the view's empty border.
    const GPU::FastViewport* view = MasterView();
    const Nuvra::Detail::SizeT<int> image = view ? view->BaseImageSize() : Nuvra::Detail::SizeT<int>();
    m_outline.BeginUpdate();
    const std::pair<int, const std::vector<DPoint>*> outlines[]
        = { { SharpId, &m_unit }, { HalfId, &m_half }, { FullId, &m_full } };
    for (const auto& [outline, loop] : outlines) {
        const std::vector<std::vector<DPoint>> pieces = image.width > 0 && image.height > 0
            ? piecesOnImage(*loop, irisToImage(image.width, image.height), image.width, image.height)
            : std::vector<std::vector<DPoint>> { *loop };
        // All four ids are visited even when there are fewer pieces, because a piece shown by the
        // previous Redraw has to be hidden again.
        for (int piece = 0; piece < OutlinePieces; ++piece) {
            const int id = outline + PieceIdStep * piece;
            const bool shown = size_t(piece) < pieces.size();
            if (shown)
                m_outline.UpdatePolyline(id, pieces[size_t(piece)].data(), pieces[size_t(piece)].size());
            m_outline.UpdateVisible(id, shown);
        }
    }
    m_outline.EndUpdate();
    // Comes last, since the handle positions are read from the m_unit filled above.
    updateTransform();
}

tAffineTransform<double> IrisMarkupTool::irisToImage(double w, double h) const
{
    return Filters::irisToImage<double>(m_params, Nuvra::Detail::RectT<double>(0, 0, w, h));
}

void IrisMarkupTool::updateTransform()
{
    GPU::FastViewport* view = MasterView();
    if (!ConnectedWindow() || !view)
        return;
    const Nuvra::Detail::SizeT<int> image = view->BaseImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    const double zoom = view->ImageZoom();
    const DPoint origin = view->Image2Viewport(DPoint(0, 0));
    // The factors apply from left to right: iris to image, then zoom, then the viewport position
    // of the image's corner. At zoom 2 with that corner at (30, 10), image point (100, 50) lands
    // on (230, 110).
    m_transform = irisToImage(image.width, image.height) * tAffineTransform<double>::scaling(zoom, zoom)
        * tAffineTransform<double>::translation(origin.x, origin.y);
    m_outline.SetTransform(m_transform);
    for (int i = 0; i < HandleCount; ++i) {
        const DPoint at = HandlePoint(i);
        m_handles[size_t(i)].SetTransform(tAffineTransform<double>::translation(at.x, at.y));
    }
}

// Runs on hover to choose the pointer shape and again on a left press to fix the drag mode.
// Handles are tried first, then outlines, then the interior, so a handle wins over the outline it
// sits on.
void IrisMarkupTool::checkMode(const IPoint& p)
{
    GPU::FastViewport* view = MasterView();
    if (!view)
        return;
    const DPoint iris = ToIris(DPoint(p.x, p.y));
    const double u = iris.x, v = iris.y;
    const DPoint o = m_transform.map(0, 0);
    const DPoint ex = m_transform.map(1, 0), ey = m_transform.map(0, 1);
    // The pixel tolerance is turned into iris units for each axis: when the x semi-axis spans 100
    // view pixels, hx is 6 / 100 = 0.06. The hit area thus keeps its size on screen.
    const double hx = HitHalfSide / length(DPoint(ex.x - o.x, ex.y - o.y));
    const double hy = HitHalfSide / length(DPoint(ey.x - o.x, ey.y - o.y));

    m_mode = NoDrag;
    for (int i = 0; i < HandleCount && m_mode == NoDrag; ++i) {
        const DPoint& at = m_unit[size_t(m_handleIndex[i])];
        if (at.x - hx <= u && u < at.x + hx && at.y - hy <= v && v < at.y + hy) {
            m_mode = i < 4 ? CircleHandle : SquareHandle;
            if (i < 4)
                m_axis = i % 2;
        }
    }
    // atan2 gives -pi to pi, but the vertex index taken from a further down must count up from 0.
    float a = std::atan2(float(v), float(u));
    if (a < 0)
        a += TwoPi;
    const DPoint edge = irisOutlinePoint(a, Exponent());
    if (m_mode == NoDrag) {
        const struct
        {
            double scale;
            int mode;
        } outlines[] = { { 1 + m_params.Transition, FullOutline },
            { 1 + m_params.Transition * m_params.Midpoint, HalfOutline }, { 1, SharpOutline } };
        // There is no break, so a later match overrides an earlier one. Where a small transition
        // brings the loops within tolerance of each other, sharp wins over half and half over
        // full.
        for (const auto& outline : outlines) {
            const double du = u - edge.x * outline.scale, dv = v - edge.y * outline.scale;
            if (du * du + dv * dv < hx * hy)
                m_mode = outline.mode;
        }
    }
    if (m_mode == NoDrag && length(iris) < length(edge))
        m_mode = Inside;

    switch (m_mode) {
    case CircleHandle:
        view->SetCursor(m_rotateCursor);
        break;
    case SquareHandle:
        view->SetCursor(m_pivotCursor);
        break;
    case Inside:
        view->SetCursor(Qt::SizeAllCursor);
        break;
    case NoDrag:
        view->SetCursor(Qt::ArrowCursor);
        break;
    default: {
        // A resize cursor across the outline's local direction.
        const int i = std::min(int(std::floor(a / 0.04908738521234052)), OutlineSteps - 1);
        // The cap at 127 above covers an angle that rounds up to a full turn; i + 1 is then 128,
        // the closing point, which is still in the vector.
        const DPoint p0 = m_transform.map(m_unit[size_t(i)]), p1 = m_transform.map(m_unit[size_t(i + 1)]);
        double angle = std::atan2(p1.y - p0.y, p1.x - p0.x) + 0.3926991;
        if (angle < 0)
            angle += 2 * 3.14159265358979323846;
        static const Qt::CursorShape shapes[4]
            = { Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor };
        // Opposite directions share a cursor, hence % 4. A segment running straight down has pi /
        // 2 + pi / 8, or 2.5 sectors of 45 degrees, and takes index 2, the horizontal cursor.
        view->SetCursor(shapes[int(angle / (3.14159265358979323846 / 4)) % 4]);
    }
    }
}

// Each call computes from the press point and m_pressParams, not from the previous move, so
// rounding does not build up over a long drag. The centre comes from the current m_transform,
// which works because the modes that measure from it leave CenterX and CenterY alone.
void IrisMarkupTool::applyMode(const IPoint& p, Qt::KeyboardModifiers)
{
    GPU::FastViewport* view = MasterView();
    if (!view || m_mode == NoDrag)
        return;
    const tParams& p0 = m_pressParams;
    const DPoint c = m_transform.map(0, 0);
    const double px = m_pressPoint.x - c.x, py = m_pressPoint.y - c.y;
    const double qx = p.x - c.x, qy = p.y - c.y;
    const float r0 = std::sqrt(float(px * px + py * py));
    const float r = std::sqrt(float(qx * qx + qy * qy));
    // A press on the centre itself gives no ratio; only moving the centre works from there.
    if (r0 == 0 && m_mode != Inside && m_mode != SquareHandle)
        return;
    const double ratio = r0 != 0 ? double(r / r0) : 1.0;

    switch (m_mode) {
    case CircleHandle: {
        double angle
            = (std::atan2(float(qy), float(qx)) - std::atan2(float(py), float(px))) * DegreesPerRadian + p0.Angle;
        // Brings the sum into -180..180 and absorbs the jump of atan2 at the negative x axis: 170
        // plus a turn of 30 is 200, stored as -160.
        angle = std::remainder(angle, 360.0);
        m_params.Angle = angle;
        if (m_axis == 0)
            m_params.RadiusX = ratio * p0.RadiusX;
        else
            m_params.RadiusY = ratio * p0.RadiusY;
        break;
    }
    case SquareHandle: {
        const DPoint q = ToIris(DPoint(m_pressPoint.x, m_pressPoint.y));
        const DPoint at = ToIris(DPoint(p.x, p.y));
        float a = std::atan2(float(q.y), float(q.x));
        if (a < 0)
            a += TwoPi;
        const double l8 = length(irisOutlinePoint(a, 8.0f));
        // On an axis the shapes meet: no reach to measure against.
        if (l8 - 1 < 1e-6)
            return;
        // Reach 1 is the circle and l8 the squarest shape, measured on the pressed ray. On a
        // diagonal l8 is about 1.297, so moving outwards by 0.074 iris units adds about 0.25.
        // Subtracting the reach at the press avoids a jump when the handle was not grabbed at its
        // exact point.
        const double shape = (length(at) - 1) / (l8 - 1) - (length(q) - 1) / (l8 - 1) + p0.Shape;
        m_params.Shape = std::clamp(shape, 0.0, 1.0);
        break;
    }
    case Inside: {
        const Nuvra::Detail::SizeT<int> image = view->BaseImageSize();
        if (image.width <= 0 || image.height <= 0)
            return;
        const DPoint from = view->Viewport2Image(m_pressPoint, nullptr);
        const DPoint to = view->Viewport2Image(p, nullptr);
        // The centre is kept as a fraction of the image: 50 image pixels to the right on a width
        // of 1000 add 0.05.
        m_params.CenterX = p0.CenterX + (to.x - from.x) / image.width;
        m_params.CenterY = p0.CenterY + (to.y - from.y) / image.height;
        break;
    }
    case SharpOutline: {
        double scale = ratio;
        // Solved so that scale * (1 + Transition) is unchanged and the full outline stays in
        // place. From Transition 1, a ratio of 1.25 gives 2 / 1.25 - 1 = 0.6, and 1.25 * 1.6 is 2
        // again.
        m_params.Transition = (1 + p0.Transition) / scale - 1;
        if (m_params.Transition < IrisTransitionMin) {
            m_params.Transition = IrisTransitionMin;
            // At the minimum transition the scale is worked back from the full outline; keeping
            // the pointer's ratio would push that outline outwards.
            scale = (1 + p0.Transition) / (1 + IrisTransitionMin);
        }
        m_params.RadiusX = scale * p0.RadiusX;
        m_params.RadiusY = scale * p0.RadiusY;
        break;
    }
    case FullOutline:
        m_params.Transition = std::max((1 + p0.Transition) * ratio - 1, IrisTransitionMin);
        break;
    case HalfOutline:
        if (p0.Transition <= 0)
            return;
        // The half outline's scale, 1 + Midpoint * Transition, is multiplied by ratio and solved
        // for Midpoint. From Midpoint 0.5 and Transition 1, a ratio of 1.2 gives 1.5 * 1.2 - 1 =
        // 0.8, before the clamp.
        m_params.Midpoint = std::clamp(
            ((p0.Midpoint * p0.Transition + 1) * ratio - 1) / p0.Transition, IrisMidpointMin, IrisMidpointMax);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document::Filters::Tool
