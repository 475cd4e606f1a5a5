/*
 * Keeps a crop frame as pivot, centre, angle and two scales, and turns pointer input into changes
 * of them. The pivot is held in reference units and the centre is its place in image pixels, so
 * the two have to change together. A drag runs in a fixed order: checkMode finds the zone and grab
 * offset, checkTransPivot anchors the frame and records it, and applyMode is then called for each
 * pointer position. Turns and resizes start again from the recorded frame at each step, so
 * rounding doesn't build up. Before new scales are stored they are fitted into the image and held
 * to at least one pixel.
 */
#include "crop/cropframe.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Nuvra {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;

// Half away from zero.
double roundAway(double v)
{
    // Works on the magnitude, so both signs round alike: 2.5 gives 3 and -2.5 gives -3.
    return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
}

// now / then, or 1 where the ratio has no value (a press at the pivot itself).
double ratio(double now, double then)
{
    // 0 / 0 gives NaN and 5 / 0 gives infinity; either would spoil the scale it multiplies, while
    // 1 leaves that axis as it was at the press.
    const double r = now / then;
    return std::isfinite(r) ? r : 1.0;
}

} // namespace

// Compares the side bits alone: 0x63 has high bits 0x60 and matches entry 2, TopRight. A resize
// code whose side bits fit no handle also gives -1, so the result needs a test before it is used
// as an index.
int CropFrame::handleOf(int zone) noexcept
{
    if (!isResize(zone))
        return -1;
    for (int i = 0; i < HandleCount; ++i)
        if ((HandleZones[i] & 0xF0) == (zone & 0xF0))
            return i;
    return -1;
}

// The fractions become image pixels here: a centre of (0.5, 0.25) on 600 x 400 is stored as (300,
// 100). The pivot starts in the middle, which makes m_centre the frame's own middle. The press
// record isn't touched.
void CropFrame::set(const SizeT<int>& size, const DPoint& centre, double angle, const DPoint& relSize)
{
    m_size = size;
    m_pivot = DPoint(size.width / 2.0, size.height / 2.0);
    m_centre = DPoint(centre.x * size.width, centre.y * size.height);
    m_angle = angle;
    m_sx = relSize.x;
    m_sy = relSize.y;
}

void CropFrame::get(DPoint& centre, double& angle, DPoint& relSize)
{
    angle = m_angle;
    if (isEmpty()) {
        // Nothing to crop: the record that asks for no crop.
        centre = DPoint(0.5, 0.5);
        relSize = DPoint(1, 1);
        return;
    }
    // m_centre is where the pivot lies, and after a resize that may be a corner or an edge. With
    // the pivot back in the middle it is the frame's middle, which is what the record holds.
    changeTransPivot(DPoint(m_size.width / 2.0, m_size.height / 2.0));
    centre = DPoint(m_centre.x / m_size.width, m_centre.y / m_size.height);
    // A mirrored frame covers the same area about its middle, so dropping the signs loses nothing
    // in the record. The frame itself stays mirrored.
    relSize = DPoint(std::abs(m_sx), std::abs(m_sy));
}

// Needs a size with positive sides from an earlier set, because the rectangle is divided by it.
void CropFrame::setRect(const DRect& rect)
{
    m_pivot = DPoint(m_size.width / 2.0, m_size.height / 2.0);
    m_centre = DPoint((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    m_angle = 0;
    m_sx = rect.width() / m_size.width;
    m_sy = rect.height() / m_size.height;
}

DPoint CropFrame::handlePoint(int handle) const
{
    const double w = m_size.width, h = m_size.height;
    // In the order of eHandle, as fractions of the reference size: Right on 600 x 400 is (600,
    // 200). Entries i and 7 - i lie opposite each other, which oppositeHandle relies on.
    static constexpr double At[HandleCount][2]
        = { { 0, 0 }, { 0.5, 0 }, { 1, 0 }, { 0, 0.5 }, { 1, 0.5 }, { 0, 1 }, { 0.5, 1 }, { 1, 1 } };
    return DPoint(At[handle][0] * w, At[handle][1] * h);
}

double CropFrame::aspectActual() const
{
    const SizeT<double> s = sizeActual();
    return s.width > 0 && s.height > 0 ? s.width / s.height : 0.0;
}

SizeT<double> CropFrame::sizeActual() const
{
    return SizeT<double>(std::abs(m_sx) * m_size.width, std::abs(m_sy) * m_size.height);
}

tAffineTransform<double> CropFrame::frameToImage() const
{
    const double a = m_angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    tAffineTransform<double> m;
    m.m11 = m_sx * c;
    m.m12 = m_sx * s;
    m.m21 = -m_sy * s;
    m.m22 = m_sy * c;
    // The offset is chosen so that the pivot maps exactly to m_centre, whatever the angle and
    // scales are.
    m.dx = m_centre.x - m.m11 * m_pivot.x - m.m21 * m_pivot.y;
    m.dy = m_centre.y - m.m12 * m_pivot.x - m.m22 * m_pivot.y;
    return m;
}

tAffineTransform<double> CropFrame::frameToView(const tAffineTransform<double>& imageToView) const
{
    // The left factor acts first: a point goes from frame to image and then to view.
    return frameToImage() * imageToView;
}

void CropFrame::changeTransPivot(const DPoint& pivot)
{
    if (pivot == m_pivot)
        return;
    // The old pivot has to be in force while the new one is mapped, so m_pivot changes last. For a
    // 100 x 100 frame at scale 0.5 with pivot and centre at (50, 50), moving the pivot to (0, 0)
    // gives the centre (25, 25), and the frame stays put.
    m_centre = frameToImage().map(pivot);
    m_pivot = pivot;
}

// Maps the pointer back into the frame's own upright coordinates, so that plain interval tests
// work at any angle. Handles are tried first, then the inside, then the edge bands; what is left
// turns the frame. An empty or collapsed frame also answers ZoneRotate.
int CropFrame::checkMode(const DPoint& point, const sCropView& view, DPoint& grabOffset) const
{
    grabOffset = DPoint(0, 0);
    const tAffineTransform<double> toView = frameToView(view.imageToView);
    if (isEmpty() || !toView.invertible())
        return ZoneRotate;
    const DPoint r = toView.inverted().map(point);
    const double u = r.x, v = r.y;
    const double w = m_size.width, h = m_size.height;
    // View pixels to reference units, so that hit boxes keep their size on screen. At zoom 0.5 and
    // scale 0.5, 8 view pixels are 32 units. The scale's sign must not count, or a mirrored frame
    // would have boxes turned inside out.
    const auto ex = [&](double n) { return n / (view.zoom * std::abs(m_sx)); };
    const auto ey = [&](double n) { return n / (view.zoom * std::abs(m_sy)); };
    const double third = std::min(w, h) / 3;

    int zone = ZoneNone;
    if (-ex(HandleReach) <= u && u < w + ex(HandleReach) && -ey(HandleReach) <= v && v < h + ey(HandleReach)) {
        // The first hit wins, so where boxes overlap the lower handle number takes the pointer.
        for (int i = 0; i < HandleCount && zone == ZoneNone; ++i) {
            const DPoint p = handlePoint(i);
            // A small frame's boxes reach a third of its side inwards, so that they leave room to move it.
            if (p.x - ex(HandleHalf) <= u && u < p.x + std::min(ex(HandleHalf), third) && p.y - ey(HandleHalf) <= v
                && v < p.y + std::min(ey(HandleHalf), third))
                zone = HandleZones[i];
        }
    }
    if (zone == ZoneNone) {
        // The edge bands take at most a third of the shorter side from each end, so a tiny frame
        // still has a middle to move it by.
        const double mx = std::min(third, ex(EdgeHalf)), my = std::min(third, ey(EdgeHalf));
        // After this test fails, a point in the outer band with u between the side bands must be
        // near the top or the bottom, which is why comparing v with my is enough to tell them
        // apart. Near a corner the left and right edges win.
        if (mx <= u && u < w - mx && my <= v && v < h - my)
            zone = ZoneMove;
        else if (-ex(EdgeHalf) <= u && u < w + ex(EdgeHalf) && -ey(EdgeHalf) <= v && v < h + ey(EdgeHalf))
            zone = u <= mx    ? HandleZones[Left]
                : u >= w - mx ? HandleZones[Right]
                : v > my      ? HandleZones[Bottom]
                              : HandleZones[Top];
        else
            zone = ZoneRotate;
    }
    if (isResize(zone)) {
        double dx = 0, dy = 0;
        if (0 <= u && u <= w && 0 <= v && v <= h) {
            // Inside the frame the offset leads to the nearest side alone. On 100 x 80 at (95, 40)
            // the side distances are 5 and 40, so dx is 5 and dy stays 0.
            if (std::min(v, h - v) > std::min(u, w - u))
                dx = u < w - u ? -u : w - u;
            else
                dy = v < h - v ? -v : h - v;
        } else {
            // Outside, each axis that overshoots is brought back by itself, so a point beyond a
            // corner gets both offsets.
            if (!(0 <= u && u <= w))
                dx = (u < 0 ? 0 : w) - u;
            if (!(0 <= v && v <= h))
                dy = (v < 0 ? 0 : h) - v;
        }
        // An offset is a difference of two points, so the map's translation is left out.
        grabOffset = DPoint(toView.m11 * dx + toView.m21 * dy, toView.m12 * dx + toView.m22 * dy);
    }
    return zone;
}

int CropFrame::rotationSector(const DPoint& point, const sCropView& view) const
{
    const DPoint c = frameToView(view.imageToView).map(m_size.width / 2.0, m_size.height / 2.0);
    int d = int(roundAway(std::atan2(point.y - c.y, point.x - c.x) * RadiansToDegrees));
    if (d < 0)
        d += 360;
    // Sectors are centred on their directions: 22 degrees is still sector 0 and 23 is sector 1.
    // From 338 degrees the result is 8, the same direction as 0.
    return (d + 22) / 45;
}

Qt::CursorShape CropFrame::resizeCursor(int zone) const
{
    const int handle = handleOf(zone);
    if (handle < 0)
        return Qt::ArrowCursor;
    // Eighths of a turn clockwise from +x that each handle moves in.
    int eighths[HandleCount] = { -3, -2, -1, 4, 0, 3, 2, 1 };
    // On a mirrored axis the handles of each pair have changed places on screen, so their
    // directions are exchanged too.
    if (m_sx < 0)
        for (const auto& [a, b] : { std::pair(0, 2), std::pair(3, 4), std::pair(5, 7) })
            std::swap(eighths[a], eighths[b]);
    if (m_sy < 0)
        for (const auto& [a, b] : { std::pair(0, 5), std::pair(1, 6), std::pair(2, 7) })
            std::swap(eighths[a], eighths[b]);
    int a = int(roundAway(m_angle)) + 45 * eighths[handle];
    while (a < 0)
        a += 360;
    while (a > 360)
        a -= 360;
    static constexpr Qt::CursorShape Shapes[4]
        = { Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor };
    // Opposite directions share a shape, hence the modulo. The top handle at 10 degrees gives 10 -
    // 90 = -80, then 280, sector 6 and shape 2, the vertical cursor.
    return Shapes[((a + 22) / 45) % 4];
}

DPoint CropFrame::nearestFramePoint(const DPoint& point, const sCropView& view) const
{
    const tAffineTransform<double> toView = frameToView(view.imageToView);
    if (!toView.invertible())
        return point;
    // Clamping in frame coordinates handles the turn without extra work; a point already inside
    // comes back as itself.
    const DPoint r = toView.inverted().map(point);
    return toView.map(std::clamp(r.x, 0.0, double(m_size.width)), std::clamp(r.y, 0.0, double(m_size.height)));
}

// A move keeps the pivot it finds. The record has to follow the pivot change, since that change
// rewrites m_centre and the later steps need the centre that belongs to the new pivot.
void CropFrame::checkTransPivot(int zone, Qt::KeyboardModifiers modifiers)
{
    const DPoint middle(m_size.width / 2.0, m_size.height / 2.0);
    if (zone == ZoneRotate)
        changeTransPivot(middle);
    else if (isResize(zone))
        changeTransPivot(modifiers.testFlag(Qt::AltModifier) ? middle : handlePoint(oppositeHandle(handleOf(zone))));
    m_pressCentre = m_centre;
    m_pressAngle = m_angle;
    m_pressSx = m_sx;
    m_pressSy = m_sy;
}

// Expects checkTransPivot to have run for the same zone, and `from` to stay the press point for
// the whole drag.
bool CropFrame::applyMode(int zone, const DPoint& to, const DPoint& from, Qt::KeyboardModifiers modifiers,
    const sCropView& view, bool aspectLock)
{
    if (isEmpty())
        return false;
    const double w = m_size.width, h = m_size.height;
    const bool alt = modifiers.testFlag(Qt::AltModifier);

    if (zone == ZoneRotate) {
        // The turn is the angle swept about the pivot as seen in the view, added to the angle at
        // the press.
        const DPoint pv = view.imageToView.map(m_centre);
        double a = (std::atan2(to.y - pv.y, to.x - pv.x) - std::atan2(from.y - pv.y, from.x - pv.x)) * RadiansToDegrees
            + m_pressAngle;
        // A rectangle looks the same after half a turn about its middle, so 170 degrees is kept as
        // -10.
        while (a < -90)
            a += 180;
        while (a > 90)
            a -= 180;
        if (alt)
            a = AltStepDegrees * roundAway(a / AltStepDegrees);
        double sx = m_pressSx, sy = m_pressSy;
        // Keeps the angle within 45 degrees either way. On a 600 x 400 image, a 300 x 200 frame
        // turned to 60 becomes -30 with scales 1/3 and 0.75, which is 200 x 300 pixels.
        if (a < -45 || a > 45) {
            // A quarter turn back: the same look with the pixel width and height exchanged.
            a += a < -45 ? 90 : -90;
            sx = std::abs(m_pressSy) * h / w;
            sy = std::abs(m_pressSx) * w / h;
        }
        m_angle = a;
        const double f = fitFactor(boundingBox(m_pressCentre, a, sx, sy), m_pressCentre);
        sx *= f;
        sy *= f;
        sizeFloor(sx, sy);
        return setScales(sx, sy);
    }

    if (zone == ZoneMove) {
        const tAffineTransform<double> toImage = view.imageToView.inverted();
        const DPoint a = toImage.map(to), b = toImage.map(from);
        DPoint centre(m_pressCentre.x + a.x - b.x, m_pressCentre.y + a.y - b.y);
        const DRect box = boundingBox(centre, m_angle, m_sx, m_sy);
        // The overhang is moved off, not cut off: a left bound of -12 shifts the centre 12 to the
        // right and the size stays.
        if (box.left < 0)
            centre.x -= box.left;
        if (box.right > w)
            centre.x -= box.right - w;
        if (box.top < 0)
            centre.y -= box.top;
        if (box.bottom > h)
            centre.y -= box.bottom - h;
        m_centre = centre;
        return false;
    }

    if (!isResize(zone))
        return false;
    const tAffineTransform<double> toView = frameToView(view.imageToView);
    if (!toView.invertible())
        return false;
    const tAffineTransform<double> toFrame = toView.inverted();
    // Both points go through the same current map, so the current scale cancels in their ratio.
    // Pivot distances of 300 now and 200 at the press give 1.5 times the press scale, and crossing
    // the pivot gives a negative factor, which mirrors.
    const DPoint now = toFrame.map(to) - m_pivot, then = toFrame.map(from) - m_pivot;
    const double rx = ratio(now.x, then.x), ry = ratio(now.y, then.y);
    const bool corner = isCorner(zone);
    double kx, ky;
    if (!aspectLock) {
        kx = isTopOrBottom(zone) ? 1.0 : rx;
        ky = isLeftOrRight(zone) ? 1.0 : ry;
    } else if (isTopOrBottom(zone) || (corner && std::abs(now.x) < std::abs(now.y) * w / h)) {
        // With the aspect locked, a corner follows the axis on which the pointer is farther out
        // relative to the frame: at (300, 300) on 600 x 400, 300 is less than 450 and the height
        // leads. An edge passes on the magnitude alone, so crossing the pivot doesn't mirror the
        // other axis.
        ky = ry;
        kx = corner ? ry : std::abs(ry);
    } else {
        kx = rx;
        ky = corner ? rx : std::abs(rx);
    }
    double sx = kx * m_pressSx, sy = ky * m_pressSy;
    // Comes before the bounds so that `side` below is about a pixel or more and can be divided by.
    sizeFloor(sx, sy);
    const DRect box = boundingBox(m_pressCentre, m_pressAngle, sx, sy);
    if (!corner && !aspectLock) {
        // An edge keeps the other side: only its own side is pulled back into the image, twice as
        // fast when it grows on both sides (Alt).
        const double s = std::sin(std::abs(m_pressAngle) * DegreesToRadians);
        const double c = std::cos(m_pressAngle * DegreesToRadians);
        const double g = alt ? 2.0 : 1.0;
        double f = 1;
        // A vertical side of length L spans L * s across and L * c down, so an overhang is divided
        // by s or c to get the length to remove. At 30 degrees with side 200 and box.left -10,
        // that is 20, and f is 0.9; with Alt it is 40, and f is 0.8. At s = 0 this side has no
        // effect on the left and right bounds.
        if (isTopOrBottom(zone)) {
            const double side = std::abs(sy) * h;
            if (s > 0 && box.left < -FitTolerance)
                f = std::min(f, (g * box.left / s + side) / side);
            if (s > 0 && box.right > w + FitTolerance)
                f = std::min(f, (side - g * (box.right - w) / s) / side);
            if (box.top < -FitTolerance)
                f = std::min(f, (g * box.top / c + side) / side);
            if (box.bottom > h + FitTolerance)
                f = std::min(f, (side - g * (box.bottom - h) / c) / side);
            sy *= std::max(f, 0.0);
        } else {
            const double side = std::abs(sx) * w;
            if (box.left < -FitTolerance)
                f = std::min(f, (g * box.left / c + side) / side);
            if (box.right > w + FitTolerance)
                f = std::min(f, (side - g * (box.right - w) / c) / side);
            if (s > 0 && box.top < -FitTolerance)
                f = std::min(f, (g * box.top / s + side) / side);
            if (s > 0 && box.bottom > h + FitTolerance)
                f = std::min(f, (side - g * (box.bottom - h) / s) / side);
            sx *= std::max(f, 0.0);
        }
    } else {
        // One factor for both axes keeps the shape, and the pivot stays where it is.
        const double f = fitFactor(box, m_pressCentre);
        sx *= f;
        sy *= f;
    }
    // Runs last, since the fit may have shrunk a side below a pixel or to zero.
    sizeFloor(sx, sy);
    return setScales(sx, sy);
}

bool CropFrame::reshape(double aspect)
{
    if (isEmpty() || !(aspect > 0) || !std::isfinite(aspect))
        return false;
    const SizeT<double> now = sizeActual();
    // Written as a negated comparison so that a NaN ratio, from a frame with both sides zero, also
    // ends here.
    if (!(std::abs(aspect - now.width / now.height) > AspectTolerance))
        return false;
    changeTransPivot(DPoint(m_size.width / 2.0, m_size.height / 2.0));
    // Width n and height n / aspect multiply to the old area: 400 x 100 at aspect 1 becomes 200 x
    // 200. The new scales are positive, so a mirrored frame loses its mirroring.
    const double n = std::sqrt(now.width * now.height * aspect);
    double sx = n / m_size.width, sy = n / aspect / m_size.height;
    const double f = fitFactor(boundingBox(m_centre, m_angle, sx, sy), m_centre);
    sx *= f;
    sy *= f;
    sizeFloor(sx, sy);
    setScales(sx, sy);
    return true;
}

// `centre` must be the image position of the current m_pivot, as the corners are measured from
// there. Negative scales are fine, because each corner is tested against all four bounds.
DRect CropFrame::boundingBox(const DPoint& centre, double angle, double sx, double sy) const
{
    const double a = angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    const double w = m_size.width, h = m_size.height;
    DRect box(HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (const DPoint& p : { DPoint(0, 0), DPoint(w, 0), DPoint(0, h), DPoint(w, h) }) {
        const double u = sx * (p.x - m_pivot.x), v = sy * (p.y - m_pivot.y);
        const double x = centre.x + u * c - v * s, y = centre.y + u * s + v * c;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// Distances from `fixed` shrink in proportion to the scale, so each overhanging side gives its own
// limit and the smallest wins. With fixed.x 100 and box.left -25 the factor is 100 / 125 = 0.8,
// which puts the left bound on 0. The tolerance stops rounding noise from shrinking a frame that
// just touches the border.
double CropFrame::fitFactor(const DRect& box, const DPoint& fixed) const
{
    const double w = m_size.width, h = m_size.height;
    double f = 1;
    if (box.left < -FitTolerance)
        f = std::min(f, fixed.x / (fixed.x - box.left));
    if (box.right > w + FitTolerance)
        f = std::min(f, (w - fixed.x) / (box.right - fixed.x));
    if (box.top < -FitTolerance)
        f = std::min(f, fixed.y / (fixed.y - box.top));
    if (box.bottom > h + FitTolerance)
        f = std::min(f, (h - fixed.y) / (box.bottom - fixed.y));
    return std::max(f, 0.0);
}

void CropFrame::sizeFloor(double& sx, double& sy) const
{
    const double minX = 1.0 / m_size.width, minY = 1.0 / m_size.height;
    // NaN counts as too small.
    if (!(std::abs(sx) >= minX))
        sx = (sx < 0 || (!(sx > 0) && m_sx < 0)) ? -minX : minX;
    if (!(std::abs(sy) >= minY))
        sy = (sy < 0 || (!(sy > 0) && m_sy < 0)) ? -minY : minY;
}

bool CropFrame::setScales(double sx, double sy)
{
    // Compares exactly, so the smallest change counts; applyMode hands this answer on to its
    // caller.
    if (sx == m_sx && sy == m_sy)
        return false;
    m_sx = sx;
    m_sy = sy;
    return true;
}

} // namespace Nuvra
