// The markup tools of Iris Blur and Tilt Shift driven with real input over an image window: each
// drag and what it does to the markup record, the pointer shapes, the clipping of the band's
// lines, and the amount popup.

#include "filters/focus/irismarkuptool.h"
#include "filters/focus/tiltshiftmarkuptool.h"
#include "gpu/decoshapes.h"
#include "gui/params/param.h"

#include "dataview/windowfixture.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>

#include <cmath>
#include <functional>
#include <vector>

namespace test_markuptools {

using namespace Nuvra;
using namespace Nuvra::Document::Filters::Tool;
using Nuvra::Detail::DPoint;
using Nuvra::Test::WindowFixture;

constexpr double Pi = 3.14159265358979323846;

class MarkupTools : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // (150, 100) is the middle of the 300 x 200 image, so the default markup lies around the
        // pivot. settle lets the view take over the new position before a test turns image points
        // into view points.
        window->SetImagePivotZoom(DPoint(150, 100), 1.0);
        settle();
    }
    // Sends press, move and release events to the view. The move goes by way of the midpoint, so
    // the tool sees two steps, and settle runs after the release so that the result can be read
    // when this returns.
    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        settle();
    }
    // The view ratio of the drag's distances from a centre.
    static double ratio(const QPoint& from, const QPoint& to, const DPoint& centre)
    {
        // Taken from the whole-pixel view points the mouse really visited, not from the ideal
        // image points, so the expected values allow for rounding and can be held to 1e-6. A drag
        // from 40 to 60 pixels off the centre gives 1.5.
        return std::hypot(to.x() - centre.x, to.y() - centre.y) / std::hypot(from.x() - centre.x, from.y() - centre.y);
    }
    DPoint viewOf(double x, double y) const { return view->Image2Viewport(DPoint(x, y)); }
    // Until the tool's popup is gone (deleted later, which only an event loop's wait carries out).
    static bool popupGone(const MarkupToolBase& tool)
    {
        // Gives up after 400 waits of 5 ms, about two seconds, so a popup that stays makes the
        // test fail instead of hang.
        for (int i = 0; i < 400 && tool.ContextUI(); ++i)
            QTest::qWait(5);
        return !tool.ContextUI();
    }
};

// One row of the iris drag table: the record to start from, the stroke, the part the press must
// grab and the check on the result.
struct IrisDrag
{
    const char* name;
    IrisMarkupParams start;
    // Press and release in image coordinates.
    DPoint from, to;
    int mode;
    // Checks the record after the drag; `r` is the drag's view ratio about the iris centre.
    std::function<void(const IrisMarkupParams& got, const IrisMarkupParams& before, double r)> expect;
};

IrisMarkupParams withShape(double shape)
{
    IrisMarkupParams p;
    p.Shape = shape;
    return p;
}

// A point of the default ellipse's outline scaled by s, at the polar angle a in iris space.
DPoint onOutline(double aDegrees, double s)
{
    // The default half axes are 40 and 200 * 2 / 15 = 26.67 pixels, so onOutline(90, 1) is (150,
    // 126.67), the second circle handle. With the default transition of 2 and midpoint of 0.5, s =
    // 1 lies on the sharp outline, s = 2 on the half-blur one and s = 3 on the full-blur one.
    const double a = aDegrees * Pi / 180;
    return DPoint(150 + 40 * s * std::cos(a), 100 + 200.0 * 2 / 15 * s * std::sin(a));
}

TEST_F(MarkupTools, IrisDragsMoveTurnResizeAndReshape)
{
    // The rows share these rules: radii scale with r, the full-blur outline lies at 1 + Transition
    // times the sharp radii, and the half-blur one at 1 + Midpoint * Transition times. The
    // outlines are grabbed at 22.5 degrees to keep clear of the handles at 0, 45 and 90.
    const IrisDrag drags[] = {
        { "circle handle turns and sets its own radius", IrisMarkupParams(), DPoint(190, 100), DPoint(150, 160),
            IrisMarkupTool::CircleHandle,
            [](const IrisMarkupParams& got, const IrisMarkupParams& before, double r) {
                // The handle goes from right of the centre to straight below it; view y grows
                // downward, so that is +90 degrees. Its distance grows from 40 to 60 pixels, so r
                // is 1.5, and only RadiusX follows.
                EXPECT_NEAR(got.Angle, 90, 1e-3);
                EXPECT_NEAR(got.RadiusX, before.RadiusX * r, 1e-6);
                EXPECT_EQ(got.RadiusY, before.RadiusY) << "the other axis stays";
            } },
        { "second circle handle sets the y radius", IrisMarkupParams(), onOutline(90, 1), onOutline(90, 1.5),
            IrisMarkupTool::CircleHandle,
            [](const IrisMarkupParams& got, const IrisMarkupParams& before, double r) {
                EXPECT_NEAR(got.RadiusY, before.RadiusY * r, 1e-6);
                EXPECT_EQ(got.RadiusX, before.RadiusX);
            } },
        { "square handle far outward", IrisMarkupParams(), onOutline(45, 1), onOutline(45, 3),
            IrisMarkupTool::SquareHandle,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) { EXPECT_EQ(got.Shape, 1.0); } },
        { "square handle far inward", withShape(0.5), DPoint(150 + 40 * 0.7913, 100 + 26.667 * 0.7913),
            DPoint(151, 101), IrisMarkupTool::SquareHandle,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) { EXPECT_EQ(got.Shape, 0.0); } },
        { "inside moves the centre beyond the image", IrisMarkupParams(), DPoint(150, 100), DPoint(320, 20),
            IrisMarkupTool::Inside,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) {
                // The centre is a fraction of the image and is not held to 0..1: 170 pixels to the
                // right give 0.5 + 170 / 300 = 1.067. Upward, 80 pixels of a height of 200 give
                // 0.1.
                EXPECT_NEAR(got.CenterX, 0.5 + 170.0 / 300, 1e-9);
                EXPECT_NEAR(got.CenterY, 0.5 - 80.0 / 200, 1e-9);
            } },
        { "sharp outline resizes and keeps the full-blur outline", IrisMarkupParams(), onOutline(22.5, 1),
            onOutline(22.5, 1.25), IrisMarkupTool::SharpOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams& before, double r) {
                EXPECT_NEAR(got.RadiusX, before.RadiusX * r, 1e-6);
                EXPECT_NEAR(got.RadiusY, before.RadiusY * r, 1e-6);
                // The default full-blur outline lies at 1 + 2 = 3 times the sharp radius and must
                // not move. With r = 1.25 the transition therefore falls to 3 / 1.25 - 1 = 1.4.
                EXPECT_NEAR((1 + got.Transition) * got.RadiusX, 3 * before.RadiusX, 1e-6);
            } },
        { "sharp outline beyond the full-blur outline stops", IrisMarkupParams(), onOutline(22.5, 1),
            onOutline(22.5, 4), IrisMarkupTool::SharpOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams& before, double) {
                // Four times the radius would pass the full-blur outline at three times, so the
                // transition stops at 0.1 and the radius at 3 / 1.1 = 2.73 times. The full-blur
                // outline stays put even at the limit.
                EXPECT_NEAR(got.Transition, 0.1, 1e-9);
                EXPECT_NEAR(got.RadiusX, before.RadiusX * 3 / 1.1, 1e-9);
            } },
        { "full-blur outline sets the transition", IrisMarkupParams(), onOutline(22.5, 3), onOutline(22.5, 2),
            IrisMarkupTool::FullOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double r) {
                // From three times the sharp radius to two, r is 2 / 3 and the transition 3 * 2 /
                // 3 - 1 = 1, up to pixel rounding.
                EXPECT_NEAR(got.Transition, 3 * r - 1, 1e-6);
                EXPECT_EQ(got.RadiusX, IrisMarkupParams().RadiusX);
            } },
        { "full-blur outline inside the sharp one stops", IrisMarkupParams(), onOutline(22.5, 3), onOutline(22.5, 0.5),
            IrisMarkupTool::FullOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) {
                // Half the sharp radius would mean 0.5 - 1 = -0.5, which is held at the lower
                // limit of 0.1.
                EXPECT_NEAR(got.Transition, 0.1, 1e-9);
            } },
        { "half-blur outline sets the midpoint", IrisMarkupParams(), onOutline(22.5, 2), onOutline(22.5, 2.5),
            IrisMarkupTool::HalfOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double r) {
                // The half-blur outline starts at twice the sharp radius, so 2 * r is its new
                // multiple; taking off 1 and dividing by the transition of 2 gives the midpoint.
                // At r = 1.25 that is (2.5 - 1) / 2 = 0.75.
                EXPECT_NEAR(got.Midpoint, (2 * r - 1) / 2, 1e-6);
            } },
        { "half-blur outline onto the full-blur one", IrisMarkupParams(), onOutline(22.5, 2), onOutline(22.5, 3.5),
            IrisMarkupTool::HalfOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) {
                // (3.5 - 1) / 2 = 1.25 is held at 0.95, so the half-blur outline stays short of
                // the full-blur one.
                EXPECT_NEAR(got.Midpoint, 0.95, 1e-9);
            } },
        { "half-blur outline onto the sharp one", IrisMarkupParams(), onOutline(22.5, 2), onOutline(22.5, 0.8),
            IrisMarkupTool::HalfOutline,
            [](const IrisMarkupParams& got, const IrisMarkupParams&, double) {
                // (0.8 - 1) / 2 = -0.1 is held at 0.05, which keeps the outline just outside the
                // sharp one.
                EXPECT_NEAR(got.Midpoint, 0.05, 1e-9);
            } },
    };
    IrisMarkupTool tool;
    // Declared after the tool, so the guard is destroyed first and the tool outlives it.
    const auto guard = attach(tool);
    for (const IrisDrag& d : drags) {
        // Each row starts from its own record, so no drag builds on the one before.
        tool.SetParams(d.start);
        settle();
        const QPoint from = viewPoint(d.from.x, d.from.y), to = viewPoint(d.to.x, d.to.y);
        // Read before the drag, since a drag on the inside moves the centre; all start records
        // have theirs at (150, 100).
        const DPoint centre = viewOf(150, 100);
        // Created after SetParams so that only the drag's signals are counted.
        QSignalSpy results(&tool, &IrisMarkupTool::UpdateResult);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // Read while the button is down, when the tool holds the part it grabbed.
        EXPECT_EQ(tool.DragMode(), d.mode) << d.name;
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        settle();
        EXPECT_EQ(results.count(), 1) << d.name << ": one report per drag";
        SCOPED_TRACE(d.name);
        d.expect(tool.GetParams(), d.start, ratio(from, to, centre));
    }
}

TEST_F(MarkupTools, IrisRotationStaysWithinHalfATurn)
{
    IrisMarkupTool tool;
    const auto guard = attach(tool);
    tool.SetDefaults();
    settle();
    // Three quarter turns, released each time: the angle wraps into [-180, 180].
    for (int turn = 0; turn < 3; ++turn) {
        const DPoint handle = tool.HandlePoint(0);
        // The origin of iris space, mapped to the view, is the centre of the iris.
        const DPoint c = tool.ViewTransform().map(0, 0);
        const QPoint from(int(std::lround(handle.x)), int(std::lround(handle.y)));
        // A quarter turn of the handle about c, from (dx, dy) to (-dy, dx): with y growing
        // downward, a handle 40 pixels right of the centre goes to 40 pixels below it.
        const QPoint to(int(std::lround(c.x - (handle.y - c.y))), int(std::lround(c.y + (handle.x - c.x))));
        drag(from, to);
        EXPECT_GE(tool.GetParams().Angle, -180.0);
        EXPECT_LE(tool.GetParams().Angle, 180.0);
    }
    // The ends are rounded to whole pixels, and half a pixel at a radius of 40 is already 0.7
    // degrees, hence the tolerance of 2.
    EXPECT_NEAR(std::abs(tool.GetParams().Angle), 90, 2) << "270 degrees clockwise is -90";
}

TEST_F(MarkupTools, IrisReportsOnlyRealDragsAndShowsTheDefaults)
{
    IrisMarkupTool tool;
    EXPECT_TRUE(tool.IsDefault());
    QSignalSpy results(&tool, &IrisMarkupTool::UpdateResult);
    tool.SetDefaults();
    EXPECT_EQ(results.count(), 0) << "defaults held already: no signal";
    const auto guard = attach(tool);
    settle();
    // Sharp outline 40 x 26.7 pixels around the centre, half-blur twice, full-blur three times.
    EXPECT_NEAR(tool.HandlePoint(0).x - tool.ViewTransform().map(0, 0).x, 40 * window->ImageZoom(), 1e-6);
    // Handle 0 lies on the x axis of the iris and handle 1 on its y axis, so each offset from the
    // centre gives one radius in view pixels.
    EXPECT_NEAR(tool.HandlePoint(1).y - tool.ViewTransform().map(0, 0).y, 200.0 * 2 / 15 * window->ImageZoom(), 1e-6);
    screenshot(window.get(), QStringLiteral("iris-markup-defaults"));

    const QPoint still = viewPoint(150, 100);
    QTest::mousePress(view, Qt::LeftButton, {}, still);
    QTest::mouseRelease(view, Qt::LeftButton, {}, still);
    EXPECT_EQ(results.count(), 0) << "a click changes nothing";
    // (5, 5) lies outside the full-blur outline, which spans x = 30..270 and y = 20..180, so the
    // press grabs no part. The report comes from the movement, not from a changed record.
    drag(viewPoint(5, 5), viewPoint(20, 15));
    EXPECT_EQ(results.count(), 1) << "a drag that grabbed nothing still reports";
    EXPECT_TRUE(tool.IsDefault());

    IrisMarkupParams shaped;
    shaped.Angle = 30;
    shaped.Shape = 0.8;
    shaped.Midpoint = 0.3;
    shaped.RadiusX = 0.2;
    tool.SetParams(shaped);
    settle();
    EXPECT_FALSE(tool.IsDefault());
    screenshot(window.get(), QStringLiteral("iris-markup-shaped"));
}

// On the full-blur outline the pointer shows the direction of resizing. The point at 45 degrees is
// (234.9, 156.6), right of and below the centre, so it takes the diagonal from top left to bottom
// right; the one at 135 degrees is left of and below it, and takes the other diagonal.
TEST_F(MarkupTools, IrisPointerShapes)
{
    IrisMarkupTool tool;
    const auto guard = attach(tool);
    settle();
    const struct
    {
        DPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        { DPoint(150, 100), Qt::SizeAllCursor },
        { DPoint(5, 5), Qt::ArrowCursor },
        { onOutline(45, 3), Qt::SizeFDiagCursor },
        { onOutline(135, 3), Qt::SizeBDiagCursor },
        { DPoint(150, 100 + 80), Qt::SizeVerCursor },
        { DPoint(150 + 120, 100), Qt::SizeHorCursor },
    };
    for (const auto& c : cases) {
        QTest::mouseMove(view, viewPoint(c.at.x, c.at.y));
        settle();
        EXPECT_EQ(view->cursor().shape(), c.shape) << c.at.x << ", " << c.at.y;
    }
    // The first circle handle also lies on the sharp outline, so the handle must win over the
    // outline's resize pointer here.
    QTest::mouseMove(view, viewPoint(190, 100));
    settle();
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor) << "the rotate picture on a circle handle";
}

// Like IrisDrag, but each row starts from the default band. The side counts from 0: side 1 is 0
// and side 2 is 1.
struct BandDrag
{
    const char* name;
    DPoint from, to;
    int mode;
    int side;
    std::function<void(const TiltShiftMarkupParams& got)> expect;
};

// The outlines are drawn on the image only: a full-blur outline larger than the image is cut at
// its edges instead of running over the view's empty border around the image.
TEST_F(MarkupTools, IrisOutlinesStayOnTheImage)
{
    // Taken before the tool is attached, as the reference for the pixels no outline may touch.
    const QImage empty = view->grabFramebuffer();
    IrisMarkupTool tool;
    const auto guard = attach(tool);
    settle();
    const DPoint topLeft = viewOf(0, 0);
    const DPoint bottomRight = viewOf(300, 200);
    // Rounded outward, so an image edge that falls within a pixel still counts as part of the
    // image.
    const QRect image(QPoint(int(std::floor(topLeft.x)), int(std::floor(topLeft.y))),
        QPoint(int(std::ceil(bottomRight.x)), int(std::ceil(bottomRight.y))));
    // Hidden shapes stay out of the count, so it tells how many pieces are on show.
    const auto visiblePieces = [&] {
        size_t n = 0;
        for (const auto& shape : tool.Outline().shapes())
            n += shape->visible();
        return n;
    };
    const struct
    {
        const char* name;
        double transition;
        // The sum is the sharp outline, the half-blur one and the pieces of the full-blur one. At
        // a transition of 3 the full-blur half axes are 160 and 106.7 against the image's 150 and
        // 100, so only an arc near each corner is left. At 5 they are 240 and 160, and even the
        // corners lie inside: 150 / 240 and 100 / 160 are both 0.625, and twice the square is
        // 0.78, below 1.
        size_t pieces;
    } cases[] = {
        { "the defaults", 2.0, 3 },
        // The full-blur outline, four times the sharp one, crosses each edge twice: four pieces.
        { "a wide transition", 3.0, 1 + 1 + 4 },
        // Six times the sharp one, it lies wholly beyond the image.
        { "a wider one", 5.0, 1 + 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IrisMarkupParams p;
        p.Transition = c.transition;
        tool.SetParams(p);
        settle();
        EXPECT_EQ(visiblePieces(), c.pieces);
        // Outside the image (and a pixel's edge around it) the view shows what it showed before.
        const QImage shown = view->grabFramebuffer();
        // Asserted before the loop, which reads both pictures at the same positions.
        ASSERT_EQ(shown.size(), empty.size());
        int drawnOutside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!image.adjusted(-1, -1, 1, 1).contains(x, y) && shown.pixel(x, y) != empty.pixel(x, y))
                    ++drawnOutside;
        EXPECT_EQ(drawnOutside, 0);
        screenshot(window.get(), QStringLiteral("iris-markup-transition-%1").arg(c.transition));
    }
}

TEST_F(MarkupTools, TiltShiftDragsTurnMoveAndWiden)
{
    // Defaults on 300 x 200: sharp edges at rows 140 and 60, half-blur at 155 and 45, full at 170 and 30.
    const TiltShiftMarkupParams d;
    // Widths are fractions of 200 pixels here: the sharp 0.2 is 40 pixels and the transition of
    // 0.15 is 30 more. Presses on the lines use x = 60 to keep clear of the handle at (150, 140),
    // which would turn the band instead.
    const BandDrag drags[] = {
        { "handle turns the band and sets both sharp widths", DPoint(150, 140), DPoint(210, 100),
            TiltShiftMarkupTool::Handle, 0,
            [&](const TiltShiftMarkupParams& got) {
                // The handle goes from straight below the centre to straight right of it, which is
                // a quarter turn back. Its distance of 60 pixels gives 60 / 200 = 0.3, in the same
                // unit although the band now stands upright.
                EXPECT_NEAR(got.Angle, -Pi / 2, 1e-5);
                EXPECT_NEAR(got.SharpWidth1, 0.3, 1e-6);
                EXPECT_NEAR(got.SharpWidth2, 0.3, 1e-6);
            } },
        { "inside moves the band", DPoint(100, 100), DPoint(130, 110), TiltShiftMarkupTool::Inside, 0,
            [&](const TiltShiftMarkupParams& got) {
                // 30 of 300 pixels and 10 of 200 are added to 0.5.
                EXPECT_NEAR(got.CenterX, 0.6, 1e-9);
                EXPECT_NEAR(got.CenterY, 0.55, 1e-9);
            } },
        { "sharp edge widens both sides", DPoint(60, 140), DPoint(60, 160), TiltShiftMarkupTool::SharpEdge, 0,
            [&](const TiltShiftMarkupParams& got) {
                // Row 160 is 60 pixels from the centre row 100, and 60 / 200 = 0.3. The far edge
                // follows because a sharp edge sets both widths.
                EXPECT_NEAR(got.SharpWidth1, 0.3, 1e-6);
                EXPECT_NEAR(got.SharpWidth2, 0.3, 1e-6);
            } },
        { "other sharp edge across the centre line", DPoint(60, 60), DPoint(60, 120), TiltShiftMarkupTool::SharpEdge, 1,
            [&](const TiltShiftMarkupParams& got) {
                // Row 120 is on the other side of the centre line, so the width would be negative;
                // it is held at the minimum, again on both sides.
                EXPECT_FLOAT_EQ(got.SharpWidth1, TiltWidthMin);
                EXPECT_FLOAT_EQ(got.SharpWidth2, TiltWidthMin);
            } },
        { "full-blur line of side 1", DPoint(60, 170), DPoint(60, 180), TiltShiftMarkupTool::FullLine, 0,
            [&](const TiltShiftMarkupParams& got) {
                // Row 180 is 80 pixels out; less the sharp 40, that leaves 40 / 200 = 0.2.
                EXPECT_NEAR(got.Transition1, 0.2, 1e-6);
                EXPECT_EQ(got.Transition2, d.Transition2) << "the other side stays";
            } },
        { "full-blur line of side 2", DPoint(60, 30), DPoint(60, 20), TiltShiftMarkupTool::FullLine, 1,
            [&](const TiltShiftMarkupParams& got) {
                // The mirror case: row 20 is 80 pixels out on side 2, and side 1 must not follow.
                EXPECT_NEAR(got.Transition2, 0.2, 1e-6);
                EXPECT_EQ(got.Transition1, d.Transition1);
            } },
        { "full-blur line across the centre line", DPoint(60, 170), DPoint(60, 90), TiltShiftMarkupTool::FullLine, 0,
            [&](const TiltShiftMarkupParams& got) { EXPECT_FLOAT_EQ(got.Transition1, TiltWidthMin); } },
        { "half-blur line of side 1", DPoint(60, 155), DPoint(60, 165), TiltShiftMarkupTool::HalfLine, 0,
            [&](const TiltShiftMarkupParams& got) {
                // The line starts 0.2 + 0.5 * 0.15 = 0.275 out, which is 55 pixels. At 65 pixels
                // it is 0.325 out, so the midpoint becomes (0.325 - 0.2) / 0.15 = 0.833.
                EXPECT_NEAR(got.Midpoint1, (65 * 0.275 / 55 - 0.2) / 0.15, 1e-5);
                EXPECT_EQ(got.Midpoint2, d.Midpoint2);
            } },
        { "half-blur line beyond the full-blur one", DPoint(60, 155), DPoint(60, 195), TiltShiftMarkupTool::HalfLine, 0,
            [&](const TiltShiftMarkupParams& got) { EXPECT_FLOAT_EQ(got.Midpoint1, TiltMidpointMax); } },
        { "half-blur line of side 2 onto the sharp edge", DPoint(60, 45), DPoint(60, 62), TiltShiftMarkupTool::HalfLine,
            1, [&](const TiltShiftMarkupParams& got) { EXPECT_FLOAT_EQ(got.Midpoint2, TiltMidpointMin); } },
    };
    TiltShiftMarkupTool tool;
    const auto guard = attach(tool);
    for (const BandDrag& b : drags) {
        tool.SetParams(TiltShiftMarkupParams());
        settle();
        QSignalSpy results(&tool, &TiltShiftMarkupTool::UpdateResult);
        const QPoint from = viewPoint(b.from.x, b.from.y), to = viewPoint(b.to.x, b.to.y);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        EXPECT_EQ(tool.DragMode(), b.mode) << b.name;
        // Mode and side are settled by the press, so they are checked before the move can change
        // the record.
        EXPECT_EQ(tool.Side(), b.side) << b.name;
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        settle();
        EXPECT_EQ(results.count(), 1) << b.name;
        SCOPED_TRACE(b.name);
        b.expect(tool.GetParams());
    }
}

TEST_F(MarkupTools, TiltShiftLinesAndPointerShapes)
{
    TiltShiftMarkupTool tool;
    const auto guard = attach(tool);
    settle();
    // Each line has two ends in a row, so line i has them at 2 * i and 2 * i + 1. The view point
    // goes back to image coordinates, where the expected rows are fixed.
    const auto rowOf = [&](int segment) { return view->Viewport2Image(tool.Segments()[size_t(segment)], nullptr).y; };
    // In the order of the segments: the sharp edges of sides 1 and 2, then their full-blur lines,
    // then their half-blur ones.
    const double rows[6] = { 140, 60, 170, 30, 155, 45 };
    // Both ends on one row also show that the lines are level at angle 0.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(rowOf(2 * i), rows[i], 1e-4) << "line " << i;
        EXPECT_NEAR(rowOf(2 * i + 1), rows[i], 1e-4) << "line " << i;
    }
    screenshot(window.get(), QStringLiteral("tiltshift-markup-defaults"));

    const struct
    {
        // The pointer shows the direction across the line. At Pi / 4 the line runs down to the
        // right, so resizing goes along the other diagonal. 40 * Pi is twenty full turns and must
        // give the same pointer as 0.
        float angle;
        Qt::CursorShape shape;
    } cursors[]
        = { { 0.0f, Qt::SizeVerCursor }, { float(Pi / 4), Qt::SizeBDiagCursor }, { float(Pi / 2), Qt::SizeHorCursor },
              { float(-Pi / 4), Qt::SizeFDiagCursor }, { float(40 * Pi), Qt::SizeVerCursor } };
    for (const auto& c : cursors) {
        TiltShiftMarkupParams p;
        p.Angle = c.angle;
        tool.SetParams(p);
        settle();
        // The sharp edge of side 1 through its handle.
        const DPoint onEdge = tool.HandlePoint(0);
        // Thirty pixels along the edge from its handle: still on the line, but far enough away
        // that the handle does not take the pointer.
        QTest::mouseMove(view,
            QPoint(int(std::lround(onEdge.x + 30 * std::cos(c.angle))),
                int(std::lround(onEdge.y + 30 * std::sin(c.angle)))));
        settle();
        EXPECT_EQ(view->cursor().shape(), c.shape) << c.angle;
    }
    TiltShiftMarkupParams tilted;
    // The sides get different values, so that a mix-up of the two would show in the picture.
    tilted.Angle = 0.5f;
    tilted.Transition2 = 0.3f;
    tilted.Midpoint1 = 0.25f;
    tool.SetParams(tilted);
    settle();
    screenshot(window.get(), QStringLiteral("tiltshift-markup-tilted"));
}

TEST(RectIntersect, ClipsToTheImage)
{
    const DataView::IRect image(0, 0, 300, 200);
    DPoint ends[2];
    // A line is given by a point on it and a unit direction; the two ends bound its part within
    // the rectangle.
    ASSERT_TRUE(RectIntersect(image, DPoint(150, 100), DPoint(1, 0), ends));
    EXPECT_EQ(ends[0], DPoint(0, 100));
    EXPECT_EQ(ends[1], DPoint(300, 100));
    ASSERT_TRUE(RectIntersect(image, DPoint(150, 100), DPoint(0, 1), ends));
    EXPECT_EQ(ends[0], DPoint(150, 0));
    EXPECT_EQ(ends[1], DPoint(150, 200));
    // Through the top left corner and on to the bottom edge: from that crossing to the corner.
    ASSERT_TRUE(RectIntersect(image, DPoint(0, 0), DPoint(std::sqrt(0.5), std::sqrt(0.5)), ends));
    // The diagonal x = y meets the bottom edge at y = 200 before it could meet the right edge at x
    // = 300. Here the far end comes first, unlike in the cases above, so the ends are not sorted
    // by position.
    EXPECT_EQ(ends[0], DPoint(200, 200));
    EXPECT_EQ(ends[1], DPoint(0, 0));
    // A line beside the image: a 112-pixel piece around the foot point.
    EXPECT_FALSE(RectIntersect(image, DPoint(150, 400), DPoint(1, 0), ends));
    // The ends are written even when the answer is false: 56 pixels to each side of (150, 400), so
    // x = 206 and 94.
    EXPECT_EQ(ends[0], DPoint(206, 400));
    EXPECT_EQ(ends[1], DPoint(94, 400));
}

TEST_F(MarkupTools, AmountPopupReportsAndRestores)
{
    IrisMarkupTool tool;
    const auto guard = attach(tool);
    tool.SetAmount(15);
    settle();
    // Created after SetAmount, so the counts below hold only what the popup causes.
    QSignalSpy amounts(&tool, &IrisMarkupTool::AmountChanged);

    QTest::mousePress(view, Qt::RightButton, Qt::ShiftModifier, viewPoint(100, 80));
    QTest::mouseRelease(view, Qt::RightButton, Qt::ShiftModifier, viewPoint(100, 80));
    settle();
    EXPECT_FALSE(tool.ContextUI()) << "no popup with Shift held";

    // Elsewhere: a second press at one point would count as a double click.
    QTest::mousePress(view, Qt::RightButton, {}, viewPoint(130, 60));
    QTest::mouseRelease(view, Qt::RightButton, {}, viewPoint(130, 60));
    // The popup need not be there when the release returns, so wait until it both exists and is
    // visible.
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return tool.ContextUI() && tool.ContextUI()->isVisible(); }));
    QWidget* popup = tool.ContextUI();
    auto* param = popup->findChild<GUI::Param*>(QStringLiteral("vAmount"));
    ASSERT_TRUE(param);
    screenshot(popup, QStringLiteral("markup-amount-popup"));
    // Emitting the control's signal stands in for a user who has finished changing the value.
    Q_EMIT param->finalizedValue(42);
    ASSERT_EQ(amounts.count(), 1);
    EXPECT_EQ(amounts.last().at(0).toInt(), 42);
    // A listener hears of 42 at once, while Amount still holds the value that Escape goes back to.
    EXPECT_EQ(tool.Amount(), 15) << "committed only when the popup is accepted";

    QTest::keyClick(popup, Qt::Key_Escape);
    // The next part opens a new popup, and ContextUI must not still give this one.
    ASSERT_TRUE(popupGone(tool));
    ASSERT_EQ(amounts.count(), 2);
    EXPECT_EQ(amounts.last().at(0).toInt(), 15) << "Escape restores the committed amount";

    QTest::mousePress(view, Qt::RightButton, {}, viewPoint(200, 150));
    QTest::mouseRelease(view, Qt::RightButton, {}, viewPoint(200, 150));
    ASSERT_TRUE(Nuvra::Test::processUntil([&] { return tool.ContextUI() && tool.ContextUI()->isVisible(); }));
    // 60 differs from both earlier values, so it can only come from this popup.
    Q_EMIT tool.ContextUI()->findChild<GUI::Param*>(QStringLiteral("vAmount"))->finalizedValue(60);
    QTest::keyClick(tool.ContextUI(), Qt::Key_Return);
    ASSERT_TRUE(popupGone(tool));
    EXPECT_EQ(tool.Amount(), 60) << "Return keeps the last value";
    EXPECT_EQ(amounts.last().at(0).toInt(), 60);
}

} // namespace test_markuptools
