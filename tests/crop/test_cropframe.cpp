// The crop frame's geometry and drags on a view that shows the image at its own pixels: turns and
// their quarter-turn exchange, the 5-degree steps with Alt, the one-pixel floor, corners and moves
// held at the image border, edges that mirror the frame, proportions kept, and the hit boxes of a
// small frame.

#include "crop/cropframe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_cropframe {

using namespace Nuvra;

constexpr double Pi = 3.14159265358979323846;
// The image is square, so a fraction of its width and the same fraction of its height are equally
// long in pixels.
constexpr int ImageSide = 1000;
constexpr double Near = 1e-9;

// The image at its own pixels: view point = image point.
sCropView identityView()
{
    // At a scale of 1, distances in view pixels, such as the reach of a handle, are also distances
    // in image pixels.
    return sCropView { tAffineTransform<double>(), 1.0 };
}

// A frame of w x h image pixels with its middle at (cx, cy), turned by `angle`.
CropFrame frameOf(double w, double h, double cx = 500, double cy = 500, double angle = 0)
{
    // The frame stores its middle and size as fractions of the image, so 400 pixels become 0.4.
    // The angle is in degrees.
    CropFrame f;
    f.set(SizeT<int>(ImageSide, ImageSide), DPoint(cx / ImageSide, cy / ImageSide), angle,
        DPoint(w / ImageSide, h / ImageSide));
    return f;
}

// One drag of `zone` from `from` to `to` (view pixels), pressed and moved with `modifiers`.
void drag(CropFrame& f, int zone, DPoint from, DPoint to, Qt::KeyboardModifiers modifiers = {}, bool lock = false)
{
    // The pivot depends on the zone and the modifiers and must be set before applyMode uses it.
    // Note that applyMode takes the target point before the starting point.
    f.checkTransPivot(zone, modifiers);
    f.applyMode(zone, to, from, modifiers, identityView(), lock);
}

// The image position of a frame corner (reference corner of the handle).
DPoint corner(const CropFrame& f, int handle)
{
    return f.frameToImage().map(f.handlePoint(handle));
}

// Zero degrees lies to the right of the middle. As y grows downwards, positive angles run
// clockwise on the screen.
DPoint onCircle(const DPoint& c, double radius, double degrees)
{
    const double a = degrees * Pi / 180;
    return DPoint(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
}

// One turn by the pointer, with the angle and pixel size expected afterwards.
struct TurnCase
{
    const char* name;
    double w, h; // the frame in image pixels
    double startAngle;
    double turn; // degrees the pointer sweeps about the middle
    Qt::KeyboardModifiers modifiers;
    double angle; // the stored angle after the drag
    double wAfter, hAfter; // the frame's pixel size after it
};

// The stored angle stays within -45 to 45 degrees. A turn beyond that is folded back by 90 degrees
// and width and height change places, so the frame covers the same area: 50 degrees on 400 x 200
// is stored as -40 on 200 x 400. A half turn folds twice, which restores the sides.
TEST(CropFrame, TurnsKeepTheAngleWithinAQuarterAndExchangeTheSides)
{
    const TurnCase cases[] = {
        { "small turn", 400, 200, 0, 10, {}, 10, 400, 200 },
        { "just inside a quarter", 400, 200, 0, 44, {}, 44, 400, 200 },
        { "50 degrees exchange the sides", 400, 200, 0, 50, {}, -40, 200, 400 },
        { "minus 50 degrees exchange them too", 400, 200, 0, -50, {}, 40, 200, 400 },
        { "from a turned frame past the quarter", 400, 200, 30, 20, {}, -40, 200, 400 },
        { "a half turn looks the same", 400, 200, 0, 180, {}, 0, 400, 200 },
        { "three quarters and a bit", 400, 200, 0, 100, {}, 10, 200, 400 },
        { "Alt rounds down to 5 degrees", 400, 200, 0, 12.3, Qt::AltModifier, 10, 400, 200 },
        { "Alt rounds up to 5 degrees", 400, 200, 0, 13, Qt::AltModifier, 15, 400, 200 },
        { "Alt rounds negative turns away from zero", 400, 200, 0, -7.5, Qt::AltModifier, -10, 400, 200 },
        { "Alt steps on an exchanged frame", 400, 200, 0, 52, Qt::AltModifier, -40, 200, 400 },
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Half the diagonal of a 400 x 200 frame is about 224 pixels, less than the 500 from the
        // middle to the borders, so no turn here has to shrink the frame.
        CropFrame f = frameOf(c.w, c.h, 500, 500, c.startAngle);
        const DPoint middle(500, 500);
        // The pointer starts to the right of the middle whatever the frame's own angle is; only
        // the sweep counts. A start angle of 30 plus a sweep of 20 makes 50, stored as -40.
        drag(f, CropFrame::ZoneRotate, onCircle(middle, 300, 0), onCircle(middle, 300, c.turn), c.modifiers);
        EXPECT_NEAR(f.angle(), c.angle, 1e-6);
        EXPECT_GE(f.angle(), -45);
        EXPECT_LE(f.angle(), 45);
        EXPECT_NEAR(f.sizeActual().width, c.wAfter, 1e-6);
        EXPECT_NEAR(f.sizeActual().height, c.hAfter, 1e-6);
        EXPECT_NEAR(f.centre().x, 500, 1e-6) << "turned about its middle";
        EXPECT_NEAR(f.centre().y, 500, 1e-6);
    }
}

TEST(CropFrame, ATurnNearTheBorderShrinksTheFrameIntoTheImage)
{
    // Turned by 30 degrees, a side of 900 needs 900 * (cos 30 + sin 30), about 1229 pixels, which
    // is more than the image has. The side can be about 732 at most.
    CropFrame f = frameOf(900, 900);
    drag(f, CropFrame::ZoneRotate, DPoint(900, 500), onCircle(DPoint(500, 500), 400, 30));
    EXPECT_NEAR(f.angle(), 30, 1e-9);
    for (int handle : { CropFrame::TopLeft, CropFrame::TopRight, CropFrame::BottomLeft, CropFrame::BottomRight }) {
        const DPoint p = corner(f, handle);
        EXPECT_GE(p.x, -1e-6);
        EXPECT_LE(p.x, ImageSide + 1e-6);
        EXPECT_GE(p.y, -1e-6);
        EXPECT_LE(p.y, ImageSide + 1e-6);
    }
    EXPECT_NEAR(f.aspectActual(), 1.0, 1e-9) << "shrunk evenly";
}

// One drag of a handle, with the bounds and the mirroring expected afterwards.
struct ResizeCase
{
    const char* name;
    int handle;
    DPoint to; // where the handle is dragged (image = view pixels)
    Qt::KeyboardModifiers modifiers;
    bool lock;
    // The frame's corners after the drag: top-left and bottom-right in image pixels.
    DPoint topLeft, bottomRight;
    bool mirroredX, mirroredY;
};

// The unturned frame [300, 700] x [400, 600] of a 1000 x 1000 image.
TEST(CropFrame, HandlesResizeStopAtTheBorderAndMirrorAcrossTheOppositeSide)
{
    // When a corner is dragged outside, both sides are scaled by the smaller of the two ratios of
    // room to wanted size. For (1200, 650) the wanted size is 900 x 250 with 700 pixels of room to
    // the right, so the factor is 7/9. For the top-left corner at (-300, -50) it is 700/1000, and
    // the height of 650 becomes 455, which puts the top at 145. With locked proportions the larger
    // growth leads: 600/400 = 1.5 beats 250/200 = 1.25, giving 600 x 300.
    const ResizeCase cases[] = {
        { "corner outward", CropFrame::BottomRight, DPoint(800, 700), {}, false, DPoint(300, 400), DPoint(800, 700),
            false, false },
        // A corner beyond the border shrinks the drag evenly about the opposite corner, which stays.
        { "corner past the right border stops there", CropFrame::BottomRight, DPoint(1200, 650), {}, false,
            DPoint(300, 400), DPoint(1000, 400 + 250 * 7.0 / 9), false, false },
        { "corner far past two borders stops at the nearer", CropFrame::BottomRight, DPoint(5000, 1500), {}, false,
            DPoint(300, 400), DPoint(1000, 400 + 1100 * 700.0 / 4700), false, false },
        { "top-left corner past the border", CropFrame::TopLeft, DPoint(-300, -50), {}, false, DPoint(0, 145),
            DPoint(700, 600), false, false },
        { "right edge across the left one mirrors", CropFrame::Right, DPoint(200, 500), {}, false, DPoint(200, 400),
            DPoint(300, 600), true, false },
        { "bottom edge across the top one mirrors", CropFrame::Bottom, DPoint(500, 350), {}, false, DPoint(300, 350),
            DPoint(700, 400), false, true },
        { "an edge keeps the other side", CropFrame::Right, DPoint(900, 100), {}, false, DPoint(300, 400),
            DPoint(900, 600), false, false },
        { "an edge past the border stops there", CropFrame::Left, DPoint(-500, 500), {}, false, DPoint(0, 400),
            DPoint(700, 600), false, false },
        { "Alt grows an edge on both sides", CropFrame::Right, DPoint(800, 500), Qt::AltModifier, false,
            DPoint(200, 400), DPoint(800, 600), false, false },
        { "Alt on an edge stops both sides at the border", CropFrame::Right, DPoint(1200, 500), Qt::AltModifier, false,
            DPoint(0, 400), DPoint(1000, 600), false, false },
        { "locked corner: the longer ratio leads", CropFrame::BottomRight, DPoint(900, 650), {}, true, DPoint(300, 400),
            DPoint(900, 700), false, false },
        { "locked corner past the border keeps the proportions", CropFrame::BottomRight, DPoint(3000, 3000), {}, true,
            DPoint(300, 400), DPoint(1000, 750), false, false },
        { "locked edge sets both sides about its middle", CropFrame::Bottom, DPoint(500, 700), {}, true,
            DPoint(200, 400), DPoint(800, 700), false, false },
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CropFrame f = frameOf(400, 200);
        const DPoint from = corner(f, c.handle);
        // Handles and drag zones are numbered separately; HandleZones translates from one to the
        // other.
        drag(f, CropFrame::HandleZones[c.handle], from, c.to, c.modifiers, c.lock);
        // The bounds are gathered from all four corners, because in a mirrored frame the handle
        // called TopLeft is no longer the one furthest left or up.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (int h : { CropFrame::TopLeft, CropFrame::TopRight, CropFrame::BottomLeft, CropFrame::BottomRight }) {
            const DPoint p = corner(f, h);
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_NEAR(left, c.topLeft.x, 1e-6);
        EXPECT_NEAR(top, c.topLeft.y, 1e-6);
        EXPECT_NEAR(right, c.bottomRight.x, 1e-6);
        EXPECT_NEAR(bottom, c.bottomRight.y, 1e-6);
        // Mirroring is kept as a negative scale, so the sign tells on which axis the frame was
        // flipped.
        EXPECT_EQ(f.scale().x < 0, c.mirroredX);
        EXPECT_EQ(f.scale().y < 0, c.mirroredY);
        // The record reports positive sizes whatever the mirroring.
        DPoint centre, size;
        double angle = 0;
        // Returns fractions of the image, which is why they are multiplied by ImageSide before the
        // comparison with pixel bounds.
        f.get(centre, angle, size);
        EXPECT_GT(size.x, 0);
        EXPECT_GT(size.y, 0);
        EXPECT_NEAR(size.x * ImageSide, right - left, 1e-6);
        EXPECT_NEAR(centre.x * ImageSide, (left + right) / 2, 1e-6);
        EXPECT_NEAR(centre.y * ImageSide, (top + bottom) / 2, 1e-6);
    }
}

// Dragging a side or corner onto its opposite would leave a frame without area, so each side is
// held at one pixel. The last case leaves 0.01 pixel and must be raised as well.
TEST(CropFrame, NeverFallsBelowOnePixel)
{
    struct Case
    {
        const char* name;
        int handle;
        DPoint to;
    };
    const Case cases[] = {
        { "right edge onto the left one", CropFrame::Right, DPoint(300, 500) },
        { "bottom edge onto the top one", CropFrame::Bottom, DPoint(500, 400) },
        { "corner onto the opposite corner", CropFrame::BottomRight, DPoint(300, 400) },
        { "corner a hair from the opposite corner", CropFrame::BottomRight, DPoint(300.01, 400.01) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropFrame f = frameOf(400, 200);
        drag(f, CropFrame::HandleZones[c.handle], corner(f, c.handle), c.to);
        EXPECT_GE(f.sizeActual().width, 1 - Near);
        EXPECT_GE(f.sizeActual().height, 1 - Near);
    }
    // A turn of a one-pixel frame keeps it at one pixel too.
    CropFrame f = frameOf(1, 1);
    // 60 degrees goes past the quarter-turn limit, so the exchange of the sides has to respect the
    // one-pixel floor too.
    drag(f, CropFrame::ZoneRotate, DPoint(800, 500), onCircle(DPoint(500, 500), 300, 60));
    EXPECT_GE(f.sizeActual().width, 1 - Near);
    EXPECT_GE(f.sizeActual().height, 1 - Near);
}

// A move stops at the border by shifting less, not by shrinking, and does so on each axis
// separately: in the first border case the middle stops at x = 800 while y stays at 500.
TEST(CropFrame, MovesStopAtTheBorder)
{
    struct Case
    {
        const char* name;
        double angle;
        DPoint by;
        // The bounds of the frame after the move.
        double left, top, right, bottom;
    };
    const double s = std::sin(30 * Pi / 180), c = std::cos(30 * Pi / 180);
    // Half the width and height of the box around a 400 x 200 frame turned by 30 degrees: about
    // 223.2 and 186.6. A turned frame is held by this box, not by its own sides.
    const double halfW = 200 * c + 100 * s, halfH = 200 * s + 100 * c;
    const Case cases[] = {
        { "inside", 0, DPoint(50, -20), 350, 380, 750, 580 },
        { "against the right border", 0, DPoint(900, 0), 600, 400, 1000, 600 },
        { "against the top-left corner", 0, DPoint(-900, -900), 0, 0, 400, 200 },
        { "a turned frame against the bottom", 30, DPoint(0, 900), 500 - halfW, 1000 - 2 * halfH, 500 + halfW, 1000 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CropFrame f = frameOf(400, 200, 500, 500, k.angle);
        drag(f, CropFrame::ZoneMove, DPoint(500, 500), DPoint(500 + k.by.x, 500 + k.by.y));
        // The box is computed from the frame's current state, so it takes the turn into account
        // and can be compared with the image borders directly.
        const DRect box = f.boundingBox(f.centre(), f.angle(), f.scale().x, f.scale().y);
        EXPECT_NEAR(box.left, k.left, 1e-6);
        EXPECT_NEAR(box.top, k.top, 1e-6);
        EXPECT_NEAR(box.right, k.right, 1e-6);
        EXPECT_NEAR(box.bottom, k.bottom, 1e-6);
        EXPECT_NEAR(f.sizeActual().width, 400, 1e-9) << "a move keeps the size";
    }
}

// The top-left corner's box reaches 8 pixels outwards, but inwards only the smaller of 8 and a
// third of the side: 4 for a side of 12, 6 for 18 and 8 for 300. Full boxes on both ends would
// leave almost nothing of an 18-pixel frame to grab for a move.
TEST(CropFrame, HitBoxesOfASmallFrameLeaveRoomToMoveIt)
{
    struct Case
    {
        const char* name;
        DPoint frameSize; // view pixels
        DPoint offset; // from the frame's top-left corner, view pixels
        int zone;
    };
    // A 12 x 12 frame: a third of its side is 4 pixels, shorter than a handle's 8.
    const Case cases[] = {
        { "8 pixels above and left of the corner still hit it", DPoint(12, 12), DPoint(-7.5, -7.5),
            CropFrame::HandleZones[CropFrame::TopLeft] },
        { "inwards the corner reaches a third of the side", DPoint(12, 12), DPoint(3.9, 3.9),
            CropFrame::HandleZones[CropFrame::TopLeft] },
        // An 18 x 18 frame: the corners reach 6 pixels in, and just beyond the frame moves.
        { "an 18-pixel frame's corner reaches 6 pixels in", DPoint(18, 18), DPoint(5.9, 5.9),
            CropFrame::HandleZones[CropFrame::TopLeft] },
        { "beyond that third the frame moves", DPoint(18, 18), DPoint(6.5, 6.5), CropFrame::ZoneMove },
        { "the bottom-right corner's outer reach", DPoint(12, 12), DPoint(12 + 3.9, 12 + 3.9),
            CropFrame::HandleZones[CropFrame::BottomRight] },
        { "just past it the right edge", DPoint(12, 12), DPoint(12 + 4.5, 12 + 4.5),
            CropFrame::HandleZones[CropFrame::Right] },
        { "far outside turns", DPoint(12, 12), DPoint(-20, -20), CropFrame::ZoneRotate },
        { "the top handle", DPoint(12, 12), DPoint(6, -6), CropFrame::HandleZones[CropFrame::Top] },
        // A large frame: the corner's box reaches 8 pixels inwards.
        { "a large frame's corner reaches 8 pixels in", DPoint(300, 300), DPoint(7.5, 7.5),
            CropFrame::HandleZones[CropFrame::TopLeft] },
        { "a large frame's edge", DPoint(300, 300), DPoint(150 - 30, 3), CropFrame::HandleZones[CropFrame::Top] },
        { "a large frame's inside", DPoint(300, 300), DPoint(150 - 30, 10), CropFrame::ZoneMove },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CropFrame f = frameOf(c.frameSize.x, c.frameSize.y);
        const DPoint topLeft = corner(f, CropFrame::TopLeft);
        // checkMode also fills in the distance from the pointer to the grabbed edge; the next test
        // looks at it.
        DPoint grab;
        EXPECT_EQ(f.checkMode(DPoint(topLeft.x + c.offset.x, topLeft.y + c.offset.y), identityView(), grab), c.zone);
    }
}

// A press rarely hits the edge exactly. checkMode reports the gap, and the caller adds it to both
// ends of the drag so that the edge does not jump to the pointer.
TEST(CropFrame, AGrabbedEdgeFollowsThePointerExactly)
{
    CropFrame f = frameOf(400, 200);
    // Pressed 3 pixels inside the right edge (700).
    DPoint grab;
    const int zone = f.checkMode(DPoint(697, 500), identityView(), grab);
    ASSERT_EQ(zone, CropFrame::HandleZones[CropFrame::Right]);
    EXPECT_NEAR(grab.x, 3, Near);
    // Pressed at 697 with a gap of 3, the drag starts on the edge at 700. Moving the pointer by
    // 100 gives 797 + 3 = 800, the position checked below.
    drag(f, zone, DPoint(697 + grab.x, 500 + grab.y), DPoint(797 + grab.x, 500 + grab.y));
    EXPECT_NEAR(corner(f, CropFrame::BottomRight).x, 800, 1e-6);
}

// The cursor shows the direction in which the handle moves on the screen, so it follows from the
// handle, the frame's angle and its mirroring together. A right edge turned by 45 degrees points
// to the lower right and takes the diagonal cursor.
TEST(CropFrame, ResizeCursorsFollowTheTurnAndTheMirroring)
{
    struct Case
    {
        const char* name;
        double angle;
        bool mirrorX;
        int handle;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        { "right edge", 0, false, CropFrame::Right, Qt::SizeHorCursor },
        { "bottom-right corner", 0, false, CropFrame::BottomRight, Qt::SizeFDiagCursor },
        { "top-right corner", 0, false, CropFrame::TopRight, Qt::SizeBDiagCursor },
        { "bottom edge", 0, false, CropFrame::Bottom, Qt::SizeVerCursor },
        { "right edge turned 45 degrees", 45, false, CropFrame::Right, Qt::SizeFDiagCursor },
        { "mirrored top-right corner", 0, true, CropFrame::TopRight, Qt::SizeFDiagCursor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropFrame f = frameOf(400, 200, 500, 500, c.angle);
        // Pulls the right edge from 700 to 200, across the left one at 300. The top-right handle
        // is then at the upper left and needs the other diagonal.
        if (c.mirrorX)
            drag(f, CropFrame::HandleZones[CropFrame::Right], corner(f, CropFrame::Right), DPoint(200, 500));
        EXPECT_EQ(f.resizeCursor(CropFrame::HandleZones[c.handle]), c.cursor);
    }
}

// For an area A and an aspect a the new sides are sqrt(A * a) and sqrt(A / a), so 400 x 200
// becomes a square of about 282.8. If that does not fit, both sides shrink by the same factor:
// 1000 x 1000 at 4:1 would be 2000 x 500 and ends as 1000 x 250.
TEST(CropFrame, ReshapeKeepsTheAreaAndTheMiddleAndFitsTheImage)
{
    struct Case
    {
        const char* name;
        double w, h, aspect;
        double wAfter, hAfter;
        bool changed;
    };
    const Case cases[] = {
        { "square from 2:1", 400, 200, 1.0, std::sqrt(80000.0), std::sqrt(80000.0), true },
        { "3:2 from 1:1", 300, 300, 1.5, std::sqrt(90000 * 1.5), std::sqrt(90000 / 1.5), true },
        { "already held", 400, 200, 2.0, 400, 200, false },
        { "fitted into the image", 1000, 1000, 4.0, 1000, 250, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropFrame f = frameOf(c.w, c.h);
        // The result tells whether the frame changed, so a frame that already has the wanted
        // aspect must give false and keep its size.
        EXPECT_EQ(f.reshape(c.aspect), c.changed);
        EXPECT_NEAR(f.sizeActual().width, c.wAfter, 1e-6);
        EXPECT_NEAR(f.sizeActual().height, c.hAfter, 1e-6);
        EXPECT_NEAR(f.centre().x, 500, 1e-9);
    }
}

} // namespace test_cropframe
