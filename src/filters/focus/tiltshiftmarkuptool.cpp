/*
 * Turns the band parameters into lines on the view and pointer drags back into parameters. Redraw
 * derives the six lines and both handle positions from m_params, checkMode finds which of them
 * lies under the pointer, and applyMode changes the matching values. checkMode has to run before
 * applyMode, because m_mode and m_side carry its choice over. Distances are measured in image
 * pixels from the band centre along the band's normal. The decorations are recorded once in the
 * constructor and afterwards just get new points or a new transform.
 */
#include "filters/focus/tiltshiftmarkuptool.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "gpu/drawitem.h"
#include "gpu/fastviewport.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters::Tool {

using DataView::DPoint;
using DataView::IPoint;

namespace {

// Ids under which the constructor records the two groups of lines; Redraw must use the same ids to
// update them.
enum eLineSet : int { SharpLines = 1, BlurLines = 2 };
constexpr float TwoPi = 6.2831855f;
constexpr double QuarterPi = 0.7853981633974483;

float distance(const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(float(dx * dx + dy * dy));
}

} // namespace

// Solves the line as y = kx + b for the left and right edges, then as x = ky + a for the top and
// bottom. On a 100 by 50 image, p (50, 25) with dir (1, 0) gives k = 0 and b = 25, hence the ends
// (0, 25) and (100, 25).
bool RectIntersect(const DataView::IRect& image, const DPoint& p, const DPoint& dir, DPoint* ends)
{
    const float w = float(image.width()), h = float(image.height());
    const DPoint q(p.x + dir.x, p.y + dir.y);
    int count = 0;
    // A vertical line has no slope over x, so it skips this half and is solved by the second one;
    // a horizontal line does the reverse.
    if (std::abs(float(q.x - p.x)) > 1e-6f) {
        const float k = float(q.y - p.y) / float(q.x - p.x);
        const float b = float(p.y) - float(p.x) * k;
        if (0 <= b && b < h)
            ends[count++] = DPoint(0, b);
        const float b2 = b + k * w;
        if (0 <= b2 && b2 < h) {
            ends[count++] = DPoint(w, b2);
            if (count == 2)
                return true;
        }
    }
    if (std::abs(float(q.y - p.y)) > 1e-6f) {
        const float k = float(q.x - p.x) / float(q.y - p.y);
        const float a = float(p.x) - float(p.y) * k;
        if (0 <= a && a < w && count < 2)
            ends[count++] = DPoint(a, 0);
        const float a2 = a + k * h;
        if (0 <= a2 && a2 < w) {
            if (count == 2) {
                // Through a corner, found twice: the far crossing replaces the first.
                ends[0] = DPoint(a2, h);
                return true;
            }
            ends[count++] = DPoint(a2, h);
        }
        if (count == 2)
            return true;
    }
    // Also reached after a single crossing was stored, so both ends are overwritten here. Redraw
    // ignores the result and draws this short piece around p.
    ends[0] = DPoint(p.x + MissedLineHalfLength * dir.x, p.y + MissedLineHalfLength * dir.y);
    ends[1] = DPoint(p.x - MissedLineHalfLength * dir.x, p.y - MissedLineHalfLength * dir.y);
    return false;
}

TiltShiftMarkupTool::TiltShiftMarkupTool()
    : m_rotatePixmap(QStringLiteral(":/cursors/rotate_cursor.png"))
    , m_rotateCursor(m_rotatePixmap)
{
    DataStorage::QImage2DataStorage(m_handlePicture, QImage(QStringLiteral(":/png/circle.png")), false, true);
    m_lines.BeginConstruct(DataView::EffectContrast, 1.0f, true, OverlayPriority);
    m_lines.SetLineColor(Qt::white);
    // The 12 points are split into 4 for the two solid lines and 8 for the four dashed ones. The
    // split must agree with the order of distances in Redraw and with the counts it passes to
    // UpdateLines.
    m_lines.DrawLines(m_segments.data(), 4, true, SharpLines);
    m_lines.SetLineStyle(GPU::Decoration::DashedLine);
    m_lines.DrawLines(m_segments.data() + 4, 8, true, BlurLines);
    m_lines.EndConstruct();
    const DataStorage::PixelPlane& picture = m_handlePicture;
    for (GPU::Decoration& handle : m_handles) {
        // Recorded a single time; Redraw moves a handle by its transform and never rebuilds it.
        handle.BeginConstruct(DataView::EffectOverlay, 1.0f, true, OverlayPriority);
        handle.DrawImage(picture, picture.rect(), DPoint(picture.width() / 2.0, picture.height() / 2.0), true, 1);
        handle.EndConstruct();
    }
}

TiltShiftMarkupTool::~TiltShiftMarkupTool() = default;

void TiltShiftMarkupTool::OnConnectImageWindow(DataView::ImageWindow* window)
{
    MarkupToolBase::OnConnectImageWindow(window);
    if (GPU::FastViewport* view = MasterView()) {
        view->Connect(&m_lines, GPU::FastViewport::InsertAfter);
        view->Connect(&m_handles[0], GPU::FastViewport::InsertAfter);
        view->Connect(&m_handles[1], GPU::FastViewport::InsertAfter);
    }
    UpdateCursor(DataView::CursorShow);
    // Until this call the points are still zero or those of the previous window.
    Redraw();
}

void TiltShiftMarkupTool::OnDisconnectImageWindow()
{
    // The view was given pointers to members of this tool, so they are taken back before the base
    // class lets go of the window.
    if (GPU::FastViewport* view = MasterView()) {
        view->Disconnect(&m_lines);
        view->Disconnect(&m_handles[0]);
        view->Disconnect(&m_handles[1]);
    }
    UpdateCursor(DataView::CursorShow);
    // A drag must not carry on into the next window.
    m_dragging = false;
    MarkupToolBase::OnDisconnectImageWindow();
}

TiltShiftBand TiltShiftMarkupTool::Band(const Nuvra::Detail::SizeT<int>& image) const
{
    // Built anew from the current m_params at each call, so it follows a drag; the rectangle
    // starts at 0, 0, which keeps its distances in image pixels.
    return TiltShiftBand(m_params, Nuvra::Detail::RectT<double>(0, 0, image.width, image.height));
}

void TiltShiftMarkupTool::Redraw()
{
    GPU::FastViewport* view = MasterView();
    if (!ConnectedWindow() || !view)
        return;
    const Nuvra::Detail::SizeT<int> image = view->BaseImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    const TiltShiftBand band = Band(image);
    // The order is fixed: Segments() promises it, the first two entries carry the handles, and the
    // first four points form the solid group.
    const float distances[6] = { band.sharpLine(0), band.sharpLine(1), band.fullLine(0), band.fullLine(1),
        band.halfLine(0, m_params.Midpoint1), band.halfLine(1, m_params.Midpoint2) };
    const DataView::IRect rect(0, 0, image.width, image.height);
    for (int i = 0; i < 6; ++i) {
        // The foot is the point of the line nearest the band centre, and the line runs through it
        // at right angles to the normal. With centre (50, 25), normal (0, 1) and distance 10, the
        // foot is (50, 35) and the direction (1, 0).
        const DPoint foot(band.cx + band.nx * distances[i], band.cy + band.ny * distances[i]);
        DPoint ends[2];
        RectIntersect(rect, foot, DPoint(band.ny, -band.nx), ends);
        m_segments[size_t(2 * i)] = view->Image2Viewport(ends[0]);
        m_segments[size_t(2 * i + 1)] = view->Image2Viewport(ends[1]);
        if (i < 2) {
            m_handlePoints[size_t(i)] = view->Image2Viewport(foot);
            m_handles[size_t(i)].SetTransform(
                tAffineTransform<double>::translation(m_handlePoints[size_t(i)].x, m_handlePoints[size_t(i)].y));
        }
    }
    m_lines.BeginUpdate();
    m_lines.UpdateLines(SharpLines, m_segments.data(), 4);
    m_lines.UpdateLines(BlurLines, m_segments.data() + 4, 8);
    m_lines.EndUpdate();
}

// Handles are tested first, then the lines, then the inside of the band, so a handle wins over the
// sharp edge it sits on.
void TiltShiftMarkupTool::checkMode(const IPoint& p)
{
    GPU::FastViewport* view = MasterView();
    if (!view)
        return;
    const Nuvra::Detail::SizeT<int> image = view->BaseImageSize();
    const tParams& q = m_params;
    const TiltShiftBand band = Band(image);
    const DPoint m = view->Viewport2Image(p, nullptr);
    const float dx = float(m.x - band.cx), dy = float(m.y - band.cy);
    // Dividing by the zoom keeps the reach constant on screen: at zoom 0.5 the 12 view pixels
    // become 24 image pixels.
    const float tol = float(HitTolerance / view->ImageZoom());
    const float half = tol / 2;

    m_mode = NoDrag;
    for (int side = 0; side < 2; ++side) {
        const float hx = band.nx * band.sharpLine(side), hy = band.ny * band.sharpLine(side);
        // The handle's target is a square with sides of tol, thus half a tol to either side of its
        // centre. Where both squares cover the point, the second side wins, as the loop does not
        // stop early.
        if (hx - half <= dx && dx < hx + half && hy - half <= dy && dy < hy + half) {
            m_mode = Handle;
            m_side = side;
        }
    }
    if (m_mode == Handle) {
        view->SetCursor(m_rotateCursor);
        return;
    }
    const float j = band.across(dx, dy);
    const struct
    {
        float at;
        int side;
        int mode;
    } lines[] = {
        { band.sharpLine(0), 0, SharpEdge },
        { band.halfLine(0, q.Midpoint1), 0, HalfLine },
        { band.fullLine(0), 0, FullLine },
        { band.sharpLine(1), 1, SharpEdge },
        { band.halfLine(1, q.Midpoint2), 1, HalfLine },
        { band.fullLine(1), 1, FullLine },
    };
    // There is no early exit, so the last match wins, not the nearest. With side 0 lines at 20, 25
    // and 30 and a tol of 12, j = 21 matches all three and picks the full-blur line.
    for (const auto& line : lines) {
        if (std::abs(j - line.at) < tol) {
            m_mode = line.mode;
            m_side = line.side;
        }
    }
    if (m_mode == NoDrag) {
        // Side 0 lies at positive distances and side 1 at negative ones. m_side keeps its old
        // value here, which does not matter because moving the band ignores it.
        const bool inside = band.sharpLine(1) < j && j < band.sharpLine(0);
        m_mode = inside ? Inside : NoDrag;
        view->SetCursor(inside ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Across the band: taken modulo a turn (a loop would not end for a huge angle).
    float n = std::fmod(float(double(q.Angle) + 0.39269908169872414), TwoPi);
    // fmod keeps the sign of its first argument, so a negative angle is lifted into the range from
    // 0 to one turn.
    if (n < 0)
        n += TwoPi;
    static const Qt::CursorShape shapes[4]
        = { Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor };
    // The offset of half a sector centres the sectors on multiples of 45 degrees: angle 0 gives
    // 0.5, index 0, and a quarter turn gives 2.5, index 2. The modulo lets opposite directions
    // share a shape and also catches index 8, which rounding to a full turn can yield.
    view->SetCursor(shapes[int(double(n) / QuarterPi) % 4]);
}

void TiltShiftMarkupTool::applyMode(const IPoint& p, Qt::KeyboardModifiers)
{
    GPU::FastViewport* view = MasterView();
    if (!view || m_mode == NoDrag)
        return;
    const Nuvra::Detail::SizeT<int> image = view->BaseImageSize();
    if (image.width <= 0 || image.height <= 0)
        return;
    const tParams& p0 = m_pressParams;
    // Taken from the current record, not from the one at the press. That works because a width
    // drag alters neither centre nor angle, so u and u0 are measured along the same axis.
    const TiltShiftBand band = Band(image);
    const DPoint m = view->Viewport2Image(p, nullptr);
    const DPoint m0 = view->Viewport2Image(m_pressPoint, nullptr);
    const float u = band.across(float(m.x - band.cx), float(m.y - band.cy));
    const float u0 = band.across(float(m0.x - band.cx), float(m0.y - band.cy));
    const DPoint cv = view->Image2Viewport(DPoint(band.cx, band.cy));
    const float sharp0 = m_side == 0 ? p0.SharpWidth1 : p0.SharpWidth2;

    switch (m_mode) {
    case Handle: {
        const float r0 = distance(cv, DPoint(m_pressPoint.x, m_pressPoint.y));
        // A press exactly on the centre gives no ratio to scale by, so the parameters stay as they
        // are; u0 == 0 is treated the same way below.
        if (r0 == 0)
            return;
        // The press angle plus the turn of the pointer around the centre. It can jump by a whole
        // turn where atan2 wraps, which checkMode evens out with its modulo.
        m_params.Angle = p0.Angle + std::atan2(float(p.y - cv.y), float(p.x - cv.x))
            - std::atan2(float(m_pressPoint.y - cv.y), float(m_pressPoint.x - cv.x));
        // The width grows with the distance from the centre: pressed at 50 and dragged to 100 view
        // pixels, 0.2 becomes 0.4.
        const float w = distance(cv, DPoint(p.x, p.y)) * sharp0 / r0;
        m_params.SharpWidth1 = m_params.SharpWidth2 = w;
        break;
    }
    case Inside:
        // The centre is stored as a fraction of the image size: 50 pixels on an image 200 wide add
        // 0.25.
        m_params.CenterX = p0.CenterX + (m.x - m0.x) / image.width;
        m_params.CenterY = p0.CenterY + (m.y - m0.y) / image.height;
        break;
    case SharpEdge: {
        if (u0 == 0)
            return;
        // Dragging across the centre makes the ratio negative, which the lower limit catches.
        const float w = std::max(u / u0 * sharp0, TiltWidthMin);
        m_params.SharpWidth1 = m_params.SharpWidth2 = w;
        break;
    }
    // The line lies at sharp width plus transition, so that sum is scaled and the sharp width
    // subtracted again. With 0.1 and 0.2, a drag from 60 to 80 gives 0.3 * 80 / 60 - 0.1 = 0.3.
    case FullLine:
        if (u0 == 0)
            return;
        if (m_side == 0)
            m_params.Transition1
                = std::max(u * (m_params.SharpWidth1 + p0.Transition1) / u0 - m_params.SharpWidth1, TiltWidthMin);
        else
            m_params.Transition2
                = std::max(u * (m_params.SharpWidth2 + p0.Transition2) / u0 - m_params.SharpWidth2, TiltWidthMin);
        break;
    // The line lies at sharp width plus transition times midpoint. With 0.1, 0.2 and 0.5, a drag
    // from 40 to 50 gives (0.25 - 0.1) / 0.2 = 0.75 before clamping. A zero transition leaves the
    // midpoint alone, since it is the divisor.
    case HalfLine:
        if (u0 == 0)
            return;
        if (m_side == 0 && p0.Transition1 > 0)
            m_params.Midpoint1 = std::clamp(
                (u * (p0.Transition1 * p0.Midpoint1 + p0.SharpWidth1) / u0 - p0.SharpWidth1) / p0.Transition1,
                TiltMidpointMin, TiltMidpointMax);
        else if (m_side == 1 && p0.Transition2 > 0)
            m_params.Midpoint2 = std::clamp(
                (u * (p0.Transition2 * p0.Midpoint2 + p0.SharpWidth2) / u0 - p0.SharpWidth2) / p0.Transition2,
                TiltMidpointMin, TiltMidpointMax);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document::Filters::Tool
