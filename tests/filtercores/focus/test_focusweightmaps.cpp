// The focus weight maps of Iris Blur and Tilt Shift against an independent double-precision
// reading of their geometry, and their size estimates; the rows kept for the next run against
// the weights themselves.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/focus/irishelper.h"
#include "filtercores/focus/tiltshifthelper.h"
#include "filtercores/lensblur/lensblurcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace test_focusweightmaps {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;
using Nuvra::Detail::RectT;
using Tool::IrisMarkupParams;
using Tool::TiltShiftMarkupParams;

// Only the iris formulas use it, to turn a markup angle from degrees into radians; the tilt-shift
// angle already arrives in radians.
constexpr double Pi = 3.14159265358979323846;

// Maps t, the position in a transition from 0 at the sharp edge to 1 at full blur, to a weight
// that reaches 0.5 where t equals the midpoint. A midpoint of 0.25 gives b = 2, so t = 0.5 becomes
// 3 * 0.5 / 2 = 0.75.
double curve(double t, double midpoint)
{
    // Within 1e-6 of the middle the hyperbola is a straight line for every practical purpose, so t
    // is returned as it is.
    if (std::abs(midpoint - 0.5) <= 1e-6)
        return t;
    // The hyperbola w = a t / (b t + c) through (0, 0), (1, 1) and (midpoint, 0.5).
    const double b = (1 - 2 * midpoint) / midpoint;
    // The midpoint must lie strictly between 0 and 1: at 0 the division above has no finite
    // result, and at 1 the factor 1 + b vanishes. The damaged records with such midpoints are
    // therefore tested for range only and not compared with this reference.
    return (1 + b) * t / (b * t + 1);
}

// Written from the geometry, not from the helper: the image point (x, y) rotated into the iris
// frame and divided by the radii.
Detail::PointT<double> irisFrame(const IrisMarkupParams& p, const RectT<double>& image, double x, double y)
{
    // Radii and centre are fractions of the image size, x values of the width and y values of the
    // height, so equal radii give an ellipse on a non-square image. The image origin is added to
    // the centre because the rectangle need not start at 0, 0.
    const double w = image.right - image.left, h = image.bottom - image.top;
    const double cx = image.left + w * p.CenterX, cy = image.top + h * p.CenterY;
    const double th = p.Angle * Pi / 180;
    const double dx = x - cx, dy = y - cy;
    // Rotating by the negative angle undoes the turn of the iris. The division by the radii comes
    // after it, since the radii are measured along the turned axes; in the other order a rotated
    // ellipse would be skewed.
    return { (dx * std::cos(th) + dy * std::sin(th)) / (w * p.RadiusX),
        (-dx * std::sin(th) + dy * std::cos(th)) / (h * p.RadiusY) };
}

// In the iris frame, the superellipse's radius along the ray as (|cos|^n + |sin|^n)^(-1/n).
double irisReference(const IrisMarkupParams& p, const RectT<double>& image, double x, double y)
{
    // From here on lengths have no unit: 1 is the sharp outline along either axis, whatever the
    // image size.
    const auto [u, v] = irisFrame(p, image, x, y);
    const double len = std::hypot(u, v);
    // The centre has no direction, and u / len would be 0 / 0. It lies inside the outline, hence
    // weight 0.
    if (len == 0)
        return 0;
    // Shape 0 gives the exponent 2, a plain ellipse, and Shape 1 gives 8, close to a rectangle
    // with rounded corners.
    const double n = 2 + 6 * p.Shape;
    // With exponent 2 the sum is 1 and e is 1 in every direction. With exponent 8 the diagonal
    // gives 2 * (1/16) = 1/8, so e = 8^(1/8), about 1.297, while along the axes it stays 1.
    const double e = std::pow(std::pow(std::abs(u / len), n) + std::pow(std::abs(v / len), n), -1 / n);
    const double outer = 1 + p.Transition;
    if (len <= e)
        return 0;
    // The sharp test comes first, so with Transition 0 a point on the outline is sharp and a point
    // beyond it is fully blurred. The division below is then never reached with a zero width.
    if (len >= outer * e)
        return 1;
    return curve((len - e) / (outer * e - e), p.Midpoint);
}

// Weight from the signed distance to the centre line of the band. Unlike the iris, all widths on
// both sides are fractions of the image height, even when the band stands upright.
double tiltReference(const TiltShiftMarkupParams& p, const RectT<double>& image, double x, double y)
{
    const double w = image.right - image.left, h = image.bottom - image.top;
    const double cx = image.left + w * p.CenterX, cy = image.top + h * p.CenterY;
    // The distance is positive on side 1, which is below the centre line at angle 0 because y
    // grows downwards. At a quarter turn the sine is 1 and side 1 lies to the left.
    const double d = -(x - cx) * std::sin(double(p.Angle)) + (y - cy) * std::cos(double(p.Angle));
    const double e1 = p.SharpWidth1 * h, w1 = p.Transition1 * h;
    const double e2 = p.SharpWidth2 * h, w2 = p.Transition2 * h;
    // Full blur is tested before sharpness, so with a transition of 0 the edge line itself gets 1.
    // Swapping the two tests would make that line sharp and contradict the hard-edge test below.
    // It also keeps the divisions by w1 and w2 away from zero widths.
    if (d >= e1 + w1 || d <= -(e2 + w2))
        return 1;
    if (-e2 <= d && d <= e1)
        return 0;
    // The sharp range has already returned, so the sign of d alone tells which side's transition
    // applies. Each side has its own width and midpoint.
    return d > 0 ? curve((d - e1) / w1, p.Midpoint1) : curve((-d - e2) / w2, p.Midpoint2);
}

// Fills a record by position: centre, angle in degrees, radii, then shape, transition and
// midpoint. The transition is the blur ramp's width as a multiple of the outline's own radius, so
// 1 means full blur at twice the outline.
IrisMarkupParams iris(
    double cx, double cy, double angle, double rx, double ry, double shape, double transition, double midpoint)
{
    IrisMarkupParams p;
    p.CenterX = cx;
    p.CenterY = cy;
    p.Angle = angle;
    p.RadiusX = rx;
    p.RadiusY = ry;
    p.Shape = shape;
    p.Transition = transition;
    p.Midpoint = midpoint;
    return p;
}

// The three values of each side come in the order transition, midpoint, sharp width, so the sharp
// width nearest the centre line is listed last. The angle is in radians.
TiltShiftMarkupParams band(
    double cx, double cy, float angle, float t1, float m1, float s1, float t2, float m2, float s2)
{
    TiltShiftMarkupParams p;
    p.CenterX = cx;
    p.CenterY = cy;
    p.Angle = angle;
    p.Transition1 = t1;
    p.Midpoint1 = m1;
    p.SharpWidth1 = s1;
    p.Transition2 = t2;
    p.Midpoint2 = m2;
    p.SharpWidth2 = s2;
    return p;
}

// Given as left, top, right, bottom. Width and height differ, so a weight that scaled by the wrong
// one of them would miss the references.
const RectT<double> Landscape(0, 0, 300, 200);

// The name goes into the failure message; the image is the rectangle the fractions in the record
// refer to, which need not start at the origin.
struct IrisCase
{
    const char* name;
    IrisMarkupParams params;
    RectT<double> image;
};

// Each record has to leave sharp, partly blurred and fully blurred samples on the grid of the test
// below, because that test counts all three. A new case with a huge outline or no transition would
// fail there even with correct weights.
const IrisCase kIrisCases[] = {
    { "defaults", IrisMarkupParams(), Landscape },
    { "rotated ellipse", iris(0.4, 0.6, 30, 0.2, 0.1, 0, 1.5, 0.5), Landscape },
    { "rotated the other way", iris(0.5, 0.5, -120, 0.1, 0.25, 0, 0.8, 0.5), Landscape },
    { "superellipse", iris(0.5, 0.5, 0, 0.15, 0.2, 1, 1, 0.5), Landscape },
    { "half-square turned", iris(0.55, 0.45, 45, 0.15, 0.15, 0.5, 2, 0.5), Landscape },
    { "early midpoint", iris(0.5, 0.5, 10, 0.15, 0.15, 0, 2, 0.25), Landscape },
    { "late midpoint", iris(0.5, 0.5, 0, 0.15, 0.15, 0.3, 2, 0.75), Landscape },
    { "partly outside the image", iris(0.95, 0.05, 15, 0.2, 0.3, 0.2, 1, 0.5), Landscape },
    { "centre outside the image", iris(-0.1, 1.2, 0, 0.3, 0.3, 0, 1, 0.6), Landscape },
    { "plane beside the document origin", iris(0.5, 0.5, 20, 0.2, 0.2, 0, 1, 0.4), RectT<double>(-40, -25, 260, 175) },
};

// Every fourth pixel of the plane and the rows and columns around it: inside, on the transition
// and far outside all occur in every case.
TEST(IrisHelper, WeightsFollowTheGeometry)
{
    // The grid runs up to 20 pixels past Landscape, so points outside the image are compared as
    // well: the weight is defined by the geometry and does not stop at the image edge.
    for (const IrisCase& c : kIrisCases) {
        const IrisHelper helper(c.params, c.image);
        int inside = 0, between = 0, outside = 0;
        for (int y = -20; y < 220; y += 3) {
            for (int x = -20; x < 320; x += 3) {
                // The reference is taken at the integer coordinates themselves, with no half-pixel
                // offset, so WeightAt has to place its pixels the same way.
                const double expected = irisReference(c.params, c.image, x, y);
                const float got = helper.WeightAt(x, y);
                ASSERT_NEAR(got, expected, 1e-5) << c.name << " at " << x << ", " << y;
                inside += expected == 0;
                outside += expected == 1;
                between += expected > 0 && expected < 1;
            }
        }
        // These counts guard the comparison itself: a case that never reached one of the three
        // branches would otherwise pass while checking less than it seems to.
        EXPECT_GT(inside, 0) << c.name;
        EXPECT_GT(between, 0) << c.name;
        EXPECT_GT(outside, 0) << c.name;
    }
}

// The one placement of the iris on the image, which the weights and the tool's outlines share, in
// both precisions: iris points mapped onto the image come back from the geometry where they were.
TEST(IrisHelper, PlacementMapsTheIrisFrameOntoTheImage)
{
    const Detail::PointT<double> points[] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { -0.7, 0.4 }, { 2, -3 } };
    for (const IrisCase& c : kIrisCases) {
        SCOPED_TRACE(c.name);
        // irisFrame goes from image to iris and irisToImage the other way, so mapping a point out
        // and back must return it. The point (2, -3) shows that the mapping holds outside the
        // outline too.
        const tAffineTransform<double> exact = irisToImage<double>(c.params, c.image);
        const tAffineTransform<float> single = irisToImage<float>(c.params, c.image);
        for (const Detail::PointT<double>& at : points) {
            const Detail::PointT<double> q = exact.map(at);
            const Detail::PointT<float> r = single.map(float(at.x), float(at.y));
            const Detail::PointT<double> back = irisFrame(c.params, c.image, q.x, q.y);
            const Detail::PointT<double> backSingle = irisFrame(c.params, c.image, r.x, r.y);
            EXPECT_NEAR(back.x, at.x, 1e-9);
            EXPECT_NEAR(back.y, at.y, 1e-9);
            // The single-precision result is taken back in double, so this wider tolerance covers
            // only the rounding of the float transform.
            EXPECT_NEAR(backSingle.x, at.x, 1e-5);
            EXPECT_NEAR(backSingle.y, at.y, 1e-5);
        }
    }
}

// Pins the default record to pixels: x = 1800 is the last sharp position tested, 2800 is fully
// blurred, and 2300, halfway between them, weighs 0.5.
TEST(IrisHelper, DefaultsOnAThreeThousandByTwoThousandImage)
{
    const IrisHelper helper(IrisMarkupParams(), RectT<double>(0, 0, 3000, 2000));
    EXPECT_EQ(helper.WeightAt(1800, 1000), 0.0f);
    EXPECT_NEAR(helper.WeightAt(2300, 1000), 0.5f, 1e-6);
    EXPECT_EQ(helper.WeightAt(2800, 1000), 1.0f);
    EXPECT_EQ(helper.WeightAt(1500, 1000), 0.0f);
    EXPECT_EQ(helper.WeightAt(0, 0), 1.0f);

    LensBlurParams lens;
    EXPECT_EQ(helper.MaxKernelSize(lens, 0), 2); // S 16, base 2.4
    // The same lens is changed and used again, so only Creamy differs between the two estimates:
    // 3.4 rounds to 3 where 2.4 rounded to 2.
    lens.Creamy = 50;
    EXPECT_EQ(helper.MaxKernelSize(lens, 0), 3); // 2.4 + 2 * 0.5
}

TEST(IrisHelper, OutlineAndOuterOutline)
{
    // A 100 x 100 plane with radii 0.2: the unit circle is 20 pixels around (50, 50).
    const RectT<double> square(0, 0, 100, 100);
    // Transition 1 puts full blur at twice the radius, 40 pixels from the centre. At (80, 50) the
    // distance is 30 / 20 = 1.5, halfway from 1 to 2, which gives 0.5.
    const IrisHelper helper(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 1, 0.5), square);
    EXPECT_EQ(helper.WeightAt(70, 50), 0.0f) << "on the unit circle";
    EXPECT_EQ(helper.WeightAt(50, 30), 0.0f) << "on the unit circle";
    EXPECT_EQ(helper.WeightAt(90, 50), 1.0f) << "at L times the outline";
    EXPECT_NEAR(helper.WeightAt(80, 50), 0.5f, 1e-6);

    // Transition 0: a hard edge, no division by zero.
    const IrisHelper hard(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 0, 0.5), square);
    EXPECT_EQ(hard.WeightAt(70, 50), 0.0f);
    // One pixel past the outline is 21 / 20 = 1.05. With no ramp between, it goes straight to full
    // blur.
    EXPECT_EQ(hard.WeightAt(71, 50), 1.0f);
    EXPECT_EQ(hard.WeightAt(99, 99), 1.0f);
}

TEST(IrisHelper, MidpointBendsTheTransition)
{
    const RectT<double> square(0, 0, 100, 100);
    // Halfway through the transition of the circle above: 80 pixels along the x axis.
    EXPECT_NEAR(IrisHelper(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 1, 0.25), square).WeightAt(80, 50), 0.75f, 1e-6);
    // Here b is -2/3, so t = 0.5 becomes (1/6) / (2/3) = 0.25. A late midpoint holds the blur
    // back, the mirror image of the 0.75 above.
    EXPECT_NEAR(IrisHelper(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 1, 0.75), square).WeightAt(80, 50), 0.25f, 1e-6);
    // This midpoint is 5e-7 off the middle and counts as straight: 25 / 20 = 1.25 is a quarter of
    // the way through the transition and keeps the weight 0.25.
    EXPECT_NEAR(IrisHelper(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 1, 0.5000005), square).WeightAt(75, 50), 0.25f, 1e-6);
}

TEST(IrisHelper, ShapesReachTheSameExtentAlongTheAxes)
{
    const RectT<double> square(0, 0, 200, 200);
    const IrisHelper ellipse(iris(0.5, 0.5, 0, 0.2, 0.2, 0, 1, 0.5), square);
    const IrisHelper squarish(iris(0.5, 0.5, 0, 0.2, 0.2, 1, 1, 0.5), square);
    // The radius is 40 pixels, so these offsets are 1, 1.25, 1.5 and 1.75 outline radii. On an
    // axis one term of the superellipse sum is 1 and the other 0, so the exponent makes no
    // difference.
    for (int along : { 140, 150, 160, 170 }) {
        EXPECT_NEAR(ellipse.WeightAt(along, 100), squarish.WeightAt(along, 100), 1e-6) << along;
        EXPECT_NEAR(ellipse.WeightAt(100, along), squarish.WeightAt(100, along), 1e-6) << along;
    }
    // Along the diagonal the squarish outline reaches further: sharp where the ellipse blurs.
    EXPECT_GT(ellipse.WeightAt(135, 135), 0.0f);
    // The offset of 35 pixels on both axes is 0.875 each, a length of about 1.237. That is past
    // the ellipse's 1 but short of the squarish outline's 1.297 on the diagonal.
    EXPECT_EQ(squarish.WeightAt(135, 135), 0.0f);
}

// A pixel just off the vertical axis of a squarish outline: the ray's slope is near 1e5, whose
// eighth power is beyond single precision; the outline there is still the axis end.
TEST(IrisHelper, NearlyVerticalRayOfASquarishOutline)
{
    const RectT<double> tall(0, 0, 1, 2000000);
    // The tiny RadiusY on a very tall image makes the outline 200000 pixels wide but only 200
    // high, so one step in x hardly changes the ray while the slope stays enormous.
    const IrisMarkupParams p = iris(0.5, 0.5, 0, 0.2, 0.0001, 1, 1, 0.5); // unit v = 200 pixels
    const IrisHelper helper(p, RectT<double>(0, 0, 1000000, 2000000));
    // u = 1.2e-5 * ... : x offset 2.4 pixels against 200000 pixels of radius.
    const double expected = irisReference(p, RectT<double>(0, 0, 1000000, 2000000), 500002.4, 1000000 + 210);
    (void)tall;
    EXPECT_NEAR(helper.WeightAt(500002, 1000210), expected, 1e-3);
    // 210 rows below the centre is 1.05 radii, so the weight is about 0.05. An overflow in the
    // power would move the outline far from the axis end and push the weight out of this range.
    EXPECT_LT(helper.WeightAt(500002, 1000210), 0.2f);
}

// Shrinks the image rectangle by 2, 4 and 8 and asks for the weight at the matching smaller
// coordinates; the reference stays at full size. The record holds only fractions and an angle, so
// it needs no scaling.
TEST(IrisHelper, PreviewLevelsCoverTheSamePartOfThePicture)
{
    const IrisMarkupParams p = iris(0.45, 0.55, 25, 0.2, 0.15, 0.4, 1.2, 0.35);
    const RectT<double> full(-64, -32, 1536, 1168);
    for (int shift : { 1, 2, 3 }) {
        const double scale = 1 << shift;
        const IrisHelper level(
            p, RectT<double>(full.left / scale, full.top / scale, full.right / scale, full.bottom / scale));
        // The starts and steps are multiples of the scale, so dividing by it gives whole numbers
        // and the cast to int drops nothing. At shift 3 the step is 64 and x = -64 becomes -8.
        for (int y = -32; y < 1150; y += 8 * (1 << shift)) {
            for (int x = -64; x < 1520; x += 8 * (1 << shift)) {
                ASSERT_NEAR(level.WeightAt(int(x / scale), int(y / scale)), irisReference(p, full, x, y), 1e-5)
                    << "shift " << shift << " at " << x << ", " << y;
            }
        }
    }
}

// Records no tool makes: the weight is still a number in 0..1 everywhere.
TEST(IrisHelper, DamagedRecordsGiveNumbers)
{
    // NaN in all fields at once checks that no comparison or clamp lets it through to the weight.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const IrisMarkupParams damaged[] = {
        iris(0.5, 0.5, 0, 0, 0, 0, 2, 0.5),
        iris(0.5, 0.5, 0, 0.1, 0.1, 0, 2, 0),
        iris(0.5, 0.5, 0, 0.1, 0.1, 0, 2, 1),
        iris(0.5, 0.5, 0, 0.1, 0.1, 0, -3, 0.5),
        iris(nan, nan, nan, nan, nan, nan, nan, nan),
        iris(0.5, 0.5, 0, -0.2, 0.1, 7, 2, 3),
    };
    for (const IrisMarkupParams& p : damaged) {
        const IrisHelper helper(p, Landscape);
        for (int y = 0; y < 200; y += 5)
            for (int x = 0; x < 300; x += 5) {
                const float w = helper.WeightAt(x, y);
                // Written as one condition that must hold, because any comparison with NaN is
                // false: a NaN weight fails here, while a test for w < 0 or w > 1 would miss it.
                ASSERT_TRUE(w >= 0.0f && w <= 1.0f) << x << ", " << y << ": " << w;
            }
    }
    // An empty image: no pixel is inside.
    EXPECT_EQ(IrisHelper(IrisMarkupParams(), RectT<double>()).WeightAt(3, 3), 1.0f);
}

struct BandCase
{
    const char* name;
    TiltShiftMarkupParams params;
    RectT<double> image;
};

// Angles are in radians, 1.5708 being a quarter turn. As with the iris cases, each entry must
// leave sharp, partly blurred and fully blurred samples on the grid.
const BandCase kBandCases[] = {
    { "defaults", TiltShiftMarkupParams(), Landscape },
    { "tilted", band(0.4, 0.6, 0.5f, 0.1f, 0.5f, 0.1f, 0.2f, 0.5f, 0.05f), Landscape },
    { "tilted the other way, curved", band(0.5, 0.5, -2.2f, 0.2f, 0.3f, 0.15f, 0.1f, 0.8f, 0.1f), Landscape },
    { "asymmetric", band(0.5, 0.3, 0, 0.4f, 0.7f, 0.05f, 0.05f, 0.2f, 0.1f), Landscape },
    { "vertical on a landscape image", band(0.5, 0.5, 1.5708f, 0.2f, 0.5f, 0.1f, 0.2f, 0.5f, 0.1f), Landscape },
    { "centre outside the image", band(1.1, -0.1, -0.8f, 0.3f, 0.5f, 0.3f, 0.3f, 0.5f, 0.3f), Landscape },
    { "plane beside the document origin", band(0.5, 0.5, 0.3f, 0.15f, 0.4f, 0.1f, 0.1f, 0.6f, 0.2f),
        RectT<double>(-40, -25, 260, 175) },
};

TEST(TiltShiftHelper, WeightsFollowTheGeometry)
{
    for (const BandCase& c : kBandCases) {
        // One helper serves the whole grid of a case, so its state must not depend on the order in
        // which pixels are asked for.
        const TiltShiftHelper helper(c.params, c.image);
        int inside = 0, between = 0, outside = 0;
        for (int y = -20; y < 220; y += 3) {
            for (int x = -20; x < 320; x += 3) {
                const double expected = tiltReference(c.params, c.image, x, y);
                ASSERT_NEAR(helper.WeightAt(x, y), expected, 1e-5) << c.name << " at " << x << ", " << y;
                inside += expected == 0;
                outside += expected == 1;
                between += expected > 0 && expected < 1;
            }
        }
        EXPECT_GT(inside, 0) << c.name;
        EXPECT_GT(between, 0) << c.name;
        EXPECT_GT(outside, 0) << c.name;
    }
}

TEST(TiltShiftHelper, DefaultsOnAThreeThousandByTwoThousandImage)
{
    const TiltShiftHelper helper(TiltShiftMarkupParams(), RectT<double>(0, 0, 3000, 2000));
    // Rows 600 and 1400 lie 400 rows either side of row 1000 and are still sharp. The ramp then
    // runs to 1700, which puts the weight 0.5 at 1550 and, mirrored, at 450.
    for (int row : { 600, 1000, 1400 })
        EXPECT_EQ(helper.WeightAt(100, row), 0.0f) << row;
    EXPECT_NEAR(helper.WeightAt(100, 1550), 0.5f, 1e-6);
    EXPECT_NEAR(helper.WeightAt(2900, 450), 0.5f, 1e-6);
    for (int row : { 1700, 1999, 300, 0 })
        EXPECT_EQ(helper.WeightAt(100, row), 1.0f) << row;

    LensBlurParams lens;
    EXPECT_EQ(helper.MaxKernelSize(lens, 0), 1); // S 6, base 0.9
    lens.Creamy = 50;
    // The band's estimate gains 4 * 0.5 from Creamy where the iris gained 2 * 0.5, so 2.9 rounds
    // to 3.
    EXPECT_EQ(helper.MaxKernelSize(lens, 0), 3); // 0.9 + 4 * 0.5
}

TEST(TiltShiftHelper, EdgesAndHardEdges)
{
    const RectT<double> square(0, 0, 100, 100);
    // Sharp edges 20 pixels from the centre line, transitions 10 pixels.
    const TiltShiftHelper soft(band(0.5, 0.5, 0, 0.1f, 0.5f, 0.2f, 0.1f, 0.5f, 0.2f), square);
    EXPECT_EQ(soft.WeightAt(10, 70), 0.0f);
    EXPECT_EQ(soft.WeightAt(10, 80), 1.0f);
    EXPECT_EQ(soft.WeightAt(10, 30), 0.0f);
    EXPECT_EQ(soft.WeightAt(10, 20), 1.0f);
    // Row 75 is 25 pixels below the centre line, 5 into a ramp of 10. The four rows before it are
    // the exact ends of both ramps, where the weight must be exactly 0 or 1.
    EXPECT_NEAR(soft.WeightAt(10, 75), 0.5f, 1e-6);

    // No transition on side 1: the edge line itself is fully blurred; side 2 keeps its ramp.
    const TiltShiftHelper hard(band(0.5, 0.5, 0, 0, 0.5f, 0.2f, 0.1f, 0.5f, 0.2f), square);
    EXPECT_EQ(hard.WeightAt(10, 69), 0.0f);
    // A hard band edge belongs to the blurred side, the opposite of a hard iris outline, which
    // stays sharp on the line.
    EXPECT_EQ(hard.WeightAt(10, 70), 1.0f);
    EXPECT_NEAR(hard.WeightAt(10, 25), 0.5f, 1e-6);
}

TEST(TiltShiftHelper, TiltedBandMeasuresInImageHeight)
{
    // Vertical band on a 300 x 200 image: sharp 0.1 * 200 = 20 pixels to the side, not 30.
    const TiltShiftHelper helper(band(0.5, 0.5, 1.5708f, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f, 0.1f), Landscape);
    // 19 and 41 keep a pixel clear of the edges at 20 and 40, since 1.5708 is not exactly a
    // quarter turn and shifts the line slightly from row to row. The tolerance of 1e-4 below
    // allows for the same shift.
    EXPECT_EQ(helper.WeightAt(150 + 19, 10), 0.0f);
    EXPECT_NEAR(helper.WeightAt(150 - 30, 10), 0.5f, 1e-4) << "side 1 lies to the left";
    EXPECT_EQ(helper.WeightAt(150 + 41, 10), 1.0f);
}

TEST(TiltShiftHelper, DamagedRecordsGiveNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers midpoints at and beyond both ends, negative widths that would turn a side inside out,
    // NaN throughout, and an angle so large that its sine and cosine no longer mean a chosen
    // direction.
    const TiltShiftMarkupParams damaged[] = {
        band(0.5, 0.5, 0, 0.1f, 0, 0.1f, 0.1f, 1, 0.1f),
        band(0.5, 0.5, 0, -0.1f, 0.5f, -0.3f, -0.2f, 0.5f, -0.1f),
        band(double(nan), double(nan), nan, nan, nan, nan, nan, nan, nan),
        band(0.5, 0.5, 1e30f, 0.1f, 7, 0.1f, 0.1f, -7, 0.1f),
    };
    for (const TiltShiftMarkupParams& p : damaged) {
        const TiltShiftHelper helper(p, Landscape);
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 300; x += 7) {
                const float w = helper.WeightAt(x, y);
                ASSERT_TRUE(w >= 0.0f && w <= 1.0f) << x << ", " << y << ": " << w;
            }
    }
}

// Inputs for the kernel size estimates. The shift is the preview level, which halves the radius at
// each step, so radius 100 at shift 1 is worked out as 50.
struct SizeCase
{
    const char* name;
    int radius, creamy, flags, curvature, shift;
    int iris, tilt; // expected, for the default records on 3000 x 2000 (S 16 and 6)
};

// Estimates are rounded to the nearest whole number and grow with the radius: the iris has 2.4 at
// radius 15 and 8 at 50. Creamy adds to that, more for a polygon and most for a star, but a
// negative value leaves the plain disc's result.
const SizeCase kSizes[] = {
    { "plain disc", 15, 0, 0, 0, 0, 2, 1 }, { "creamy disc", 15, 50, 0, 0, 0, 3, 3 },
    { "creamy polygon", 15, 50, 1, 10, 0, 4, 3 }, // 2.4 + 1.25 = 3.65; 0.9 + 2.5 = 3.4
    { "creamy star", 15, 50, 1, -10, 0, 4, 5 }, // 2.4 + 2 = 4.4; 0.9 + 4 = 4.9
    { "ring adds nothing", 15, -80, 1, -10, 0, 2, 1 },
    { "radius below one after the shift", 3, 0, 0, 0, 2, 0, 0 }, // r 1: 0.16 and 0.06
    { "large radius at a level", 100, 0, 0, 0, 1, 8, 3 }, // r 50: 8 and 3
};

// Rows asked for again, from several threads at once, and past what the memo keeps, are the bits
// of WeightAt, whatever was kept before.
TEST(IrisHelper, KeptRowsAreTheWeightsThemselves)
{
    const RectT<double> image(0, 0, 3000, 2000);
    IrisMarkupParams p;
    p.Shape = 0.3;
    p.Angle = 20;
    // The extra 1 makes up for the integer division, so that three rows together exceed the limit
    // while any single one fits within it.
    const int wide = int(WeightMemo::MaxKeptWeights / 3 + 1); // three of these pass the limit
    struct Case
    {
        const char* name;
        int threads;
        std::vector<std::array<int, 3>> rows; // y, x0, x1; asked in this order, twice
    };
    const Case cases[] = {
        { "one row, twice", 1, { { 1000, 1200, 1800 } } },
        { "rows of one tile and the next", 1, { { 990, 1300, 1556 }, { 991, 1300, 1556 }, { 990, 1556, 1812 } } },
        { "rows that overlap or share a start", 1,
            { { 1010, 1950, 2250 }, { 1010, 2050, 2350 }, { 1010, 1950, 2400 } } },
        { "the same rows on four threads", 4, { { 1020, 1100, 1900 }, { 1021, 1100, 1900 }, { 1022, 1100, 1900 } } },
        { "past the kept limit", 1,
            { { 900, -wide / 2, wide / 2 }, { 901, -wide / 2, wide / 2 }, { 902, -wide / 2, wide / 2 },
                { 900, 1200, 1800 } } },
        { "a row longer than the limit", 1, { { 950, 0, int(WeightMemo::MaxKeptWeights) + 1 }, { 951, 1200, 1800 } } },
    };
    for (const Case& c : cases) {
        // Each case starts with a fresh helper, so nothing kept by an earlier case can hide a
        // fault. All threads of a case share this one.
        const IrisHelper helper(p, image);
        std::vector<std::thread> threads;
        // Each thread counts in its own element and the main thread reads them only after the
        // joins, so the counts need no lock.
        std::vector<int> mismatches(std::size_t(c.threads), 0);
        for (int t = 0; t < c.threads; ++t)
            threads.emplace_back([&, t] {
                // The second pass asks for rows the first may have left in the memo, so the same
                // check covers both computed and kept weights.
                for (int pass = 0; pass < 2; ++pass)
                    for (const auto& [y, x0, x1] : c.rows) {
                        // WeightAt gives no NaN for this record, so an element that WeightsOfRow
                        // left unwritten shows up as a mismatch. The range is half open, x1
                        // excluded.
                        std::vector<float> got(std::size_t(x1 - x0), std::numeric_limits<float>::quiet_NaN());
                        helper.WeightsOfRow(y, x0, x1, got.data());
                        for (int x = x0; x < x1; ++x) {
                            const float want = helper.WeightAt(x, y);
                            // Compares bits and not values: even a difference in the last place,
                            // or between 0 and -0, counts. A kept row must not be merely close.
                            if (std::memcmp(&want, &got[std::size_t(x - x0)], sizeof want) != 0)
                                ++mismatches[std::size_t(t)];
                        }
                    }
            });
        for (std::thread& t : threads)
            t.join();
        for (int t = 0; t < c.threads; ++t)
            EXPECT_EQ(mismatches[std::size_t(t)], 0) << c.name << ", thread " << t;
    }
}

// Iris Blur runs that follow one another with other markups give the bytes of a run with a
// helper of its own: the weights kept from a run never reach another markup's.
TEST(IrisHelper, RunsAfterOtherMarkupsGiveTheirOwnBytes)
{
    using namespace Nuvra::DataStorage;
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    const SizeT<int> size(240, 160);
    const RectT<double> image(0, 0, 240, 160);
    PixelPlane source(rgb, TypeU8, size);
    // Holds one channel at a time and is used twice: to fill the source here and, in the lambda
    // below, to read results back. Reading overwrites the pattern, which is why the source is
    // filled first.
    std::vector<unsigned char> pixels(std::size_t(size.width) * std::size_t(size.height));
    for (Channel ch : rgb) {
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                pixels[std::size_t(y) * std::size_t(size.width) + std::size_t(x)]
                    = static_cast<unsigned char>((x * 7 + y * 13 + int(ch) * 50 + (x / 9 + y / 5) % 3 * 60) % 256);
        setData(*source.channelReadWrite(ch), source.rect(), pixels.data(), unsigned(size.width));
    }
    LensBlurParams lens;
    lens.Radius = 8;
    // b and nearA start as copies of the defaults in a, so each differs from it only in the fields
    // set below.
    IrisMarkupParams a, b = a, nearA = a;
    b.CenterX = 0.3;
    b.Shape = 0.6;
    // Stays within the tolerance, so a check that compared records for equality would take it for
    // a and hand over a's weights. The expected bytes come from nearA's own helper.
    nearA.CenterX += 0.9 * Tool::IrisParamsTolerance; // equal as records, not in bits
    const auto bytes = [&](const PixelPlane& plane) {
        std::vector<unsigned char> all;
        for (Channel ch : rgb) {
            getData(*plane.channelReadOnly(ch), plane.rect(), pixels.data(), unsigned(size.width));
            all.insert(all.end(), pixels.begin(), pixels.end());
        }
        return all;
    };
    // The expected result: a helper made for this call alone has no weights from earlier runs.
    const auto own = [&](const IrisMarkupParams& iris) {
        PixelPlane out(rgb, TypeU8, size);
        IrisHelper helper(iris, image);
        EXPECT_TRUE(LensBlurCore(tRegion<int>(source.rect()), source, lens, out, &helper, 0, nullptr));
        return bytes(out);
    };
    // The order is the point of the test: a repeat, a change, a return, a near match and another
    // return. Each step would go wrong in its own way if weights were matched to the wrong markup.
    const struct
    {
        const char* name;
        const IrisMarkupParams* iris;
    } runs[] = { { "first", &a }, { "again", &a }, { "another markup", &b }, { "back to the first", &a },
        { "nearly the first", &nearA }, { "the other again", &b } };
    for (const auto& run : runs) {
        PixelPlane out(rgb, TypeU8, size);
        // This call gets the markup and not a helper, so any reuse of weights between runs happens
        // behind it.
        ASSERT_TRUE(BlurIrisCore(tRegion<int>(source.rect()), source, lens, *run.iris, out, 0, image, nullptr));
        EXPECT_TRUE(bytes(out) == own(*run.iris)) << run.name;
    }
}

TEST(FocusWeightMaps, MaxKernelSize)
{
    const RectT<double> image(0, 0, 3000, 2000);
    const IrisHelper irisHelper(IrisMarkupParams(), image);
    const TiltShiftHelper tiltHelper(TiltShiftMarkupParams(), image);
    for (const SizeCase& c : kSizes) {
        // A new record per case keeps settings from leaking into the next one. The two helpers are
        // shared, since the estimates depend on lens and shift and not on earlier calls.
        LensBlurParams lens;
        lens.Radius = c.radius;
        lens.Creamy = c.creamy;
        lens.Flags = c.flags;
        lens.Curvature = c.curvature;
        EXPECT_EQ(irisHelper.MaxKernelSize(lens, c.shift), c.iris) << c.name;
        EXPECT_EQ(tiltHelper.MaxKernelSize(lens, c.shift), c.tilt) << c.name;
    }
}

} // namespace test_focusweightmaps
