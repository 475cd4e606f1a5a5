/*
 * Checks how sDocXForm turns an origin, a size, an angle, scales and shears into a forward matrix,
 * its inverse and the pivots. The placement tests fill in angle, scale and shear on a fresh object
 * and only then call ContentsResize, since the results they read afterwards depend on both. Cases
 * sit in tables run by one loop; the non-fatal EXPECT checks print the case name, so one failing
 * row does not hide the next.
 */
#include "document/xform/docxform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_docxform {

using namespace Nuvra;
using namespace Nuvra::Document;

TEST(DocXForm, IsEmptyCases)
{
    struct Case
    {
        const char* name;
        RectT<int> contents;
        bool empty;
    };
    // Neither of the last two boxes has any height, yet only the one reaching below zero counts as
    // empty. IsEmpty therefore cannot be replaced by a test for zero area: a 0 x 0 box at the
    // origin is a set value, unlike the unset one with -1 edges.
    const Case cases[] = {
        { "unset", { 0, 0, -1, -1 }, true },
        { "with area", { 5, 5, 10, 10 }, false },
        { "no area at the origin", { 0, 0, 0, 0 }, false },
        { "no area, reaching below zero", { -5, 0, -3, 0 }, true },
    };
    for (const Case& c : cases) {
        sDocXForm x;
        x.contents = c.contents;
        EXPECT_EQ(x.IsEmpty(), c.empty) << c.name;
    }
    EXPECT_TRUE(sDocXForm().IsEmpty());
}

// The transformed contents' bounding box starts at the origin, whatever the turn, scale or shear.
TEST(DocXForm, ContentsResizeKeepsTheBoxAtTheOrigin)
{
    struct Case
    {
        const char* name;
        float angle;
        double scale, shear;
        SizeT<double> boxSize;
    };
    // The sheared size follows from both shears acting at once: the width is 100 + 0.5 * 50 = 125
    // and the height 50 + 0.5 * 100 = 100.
    const Case cases[] = {
        { "none", 0.0f, 1.0, 0.0, { 100, 50 } },
        { "quarter turn", 90.0f, 1.0, 0.0, { 50, 100 } },
        { "doubled", 0.0f, 2.0, 0.0, { 200, 100 } },
        { "sheared", 0.0f, 1.0, 0.5, { 125, 100 } },
    };
    for (const Case& c : cases) {
        sDocXForm x;
        x.angle = c.angle;
        x.scaleX = x.scaleY = c.scale;
        x.shearX = x.shearY = c.shear;
        x.ContentsResize(PointT<int>(10, 20), SizeT<int>(100, 50));
        const PointT<double> corners[4]
            = { x.forward.map(0, 0), x.forward.map(100, 0), x.forward.map(0, 50), x.forward.map(100, 50) };
        // The four mapped corners are enough for the bounding box, because an affine map keeps
        // straight edges straight. The start values lie far outside the coordinates used, so the
        // first corner replaces them.
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const auto& p : corners) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minX, 10.0, 1e-9) << c.name;
        EXPECT_NEAR(minY, 20.0, 1e-9) << c.name;
        EXPECT_NEAR(maxX - minX, c.boxSize.width, 1e-9) << c.name;
        EXPECT_NEAR(maxY - minY, c.boxSize.height, 1e-9) << c.name;
        // (37, 11) is an arbitrary point off the corners and the centre; mapping it there and back
        // shows that inverse was recomputed together with forward.
        const auto back = x.inverse.map(x.forward.map(37, 11));
        EXPECT_NEAR(back.x, 37.0, 1e-9) << c.name;
        EXPECT_NEAR(back.y, 11.0, 1e-9) << c.name;
    }
}

// The worked placements: pivot, image pivot, forward matrix and the image box of the contents.
TEST(DocXForm, PlacementCases)
{
    struct Case
    {
        const char* name;
        PointT<int> origin;
        SizeT<int> size;
        float angle;
        double scaleX, shearX;
        PointT<double> imagePivot;
        double m11, m12, m21, m22, dx, dy;
        RectT<double> box;
    };
    // Points map as x' = m11 x + m21 y + dx and y' = m12 x + m22 y + dy. In the quarter turn x' =
    // 60 - y, so y = 50 lands on the left edge 10. In the widened case dx = 10 + 0.5 * 50 = 35 and
    // the right edge is 35 + 1.7320508 * 100 = 208.2050808. Each image pivot is the centre of its
    // box.
    const Case cases[] = {
        { "plain", { 10, 20 }, { 100, 50 }, 0.0f, 1.0, 0.0, { 60, 45 }, 1, 0, 0, 1, 10, 20, { 10, 20, 110, 70 } },
        { "quarter turn", { 10, 20 }, { 100, 50 }, 90.0f, 1.0, 0.0, { 35, 70 }, 0, 1, -1, 0, 60, 20,
            { 10, 20, 60, 120 } },
        { "turned and widened", { 10, 20 }, { 100, 50 }, 30.0f, 2.0, 0.0, { 109.1025404, 91.6506351 }, 1.7320508, 1,
            -0.5, 0.8660254, 35, 20, { 10, 20, 208.2050808, 163.3012702 } },
        { "sheared", { 5, 5 }, { 40, 20 }, 0.0f, 1.0, 0.5, { 30, 15 }, 1, 0, 0.5, 1, 5, 5, { 5, 5, 55, 25 } },
        { "turn below the tolerance", { 10, 20 }, { 100, 50 }, 1e-6f, 1.0, 0.0, { 60, 45 }, 1, 0, 0, 1, 10, 20,
            { 10, 20, 110, 70 } },
        { "shear below the tolerance", { 10, 20 }, { 100, 50 }, 0.0f, 1.0, 9e-7, { 60, 45 }, 1, 0, 0, 1, 10, 20,
            { 10, 20, 110, 70 } },
    };
    for (const Case& c : cases) {
        sDocXForm x;
        x.angle = c.angle;
        x.scaleX = c.scaleX;
        x.shearX = c.shearX;
        x.ContentsResize(c.origin, c.size);
        // The pivot is half the size in the contents' own coordinates, so turn, scale and origin
        // leave it alone; only imagePivot moves with them.
        EXPECT_EQ(x.pivot, PointT<double>(c.size.width * 0.5, c.size.height * 0.5)) << c.name;
        EXPECT_NEAR(x.imagePivot.x, c.imagePivot.x, 1e-6) << c.name;
        EXPECT_NEAR(x.imagePivot.y, c.imagePivot.y, 1e-6) << c.name;
        const tAffineTransform<double>& f = x.forward;
        const double got[6] = { f.m11, f.m12, f.m21, f.m22, f.dx, f.dy };
        const double want[6] = { c.m11, c.m12, c.m21, c.m22, c.dx, c.dy };
        // The limit must stay tight for the two rows below the tolerance. A turn of 1e-6 degrees,
        // if applied, would move dx by only about 50 * 1.7e-8 = 8.7e-7, and a shear of 9e-7 would
        // show in m21 by just that much.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-7) << c.name << " coefficient " << i;
        const RectT<double> box = x.ContentsToImage(RectT<double>(0, 0, c.size.width, c.size.height));
        const double gotBox[4] = { box.left, box.top, box.right, box.bottom };
        const double wantBox[4] = { c.box.left, c.box.top, c.box.right, c.box.bottom };
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(gotBox[i], wantBox[i], 1e-6) << c.name << " box edge " << i;
    }
}

TEST(DocXForm, EmptyContentsKeepTheIdentity)
{
    sDocXForm x;
    EXPECT_EQ(x.PivotInImage(), PointT<double>());
    x.ContentsResize(PointT<int>(), SizeT<int>());
    EXPECT_EQ(x.contents, RectT<int>(0, 0, 0, 0));
    // Sizing to 0 x 0 counts as set, whereas a default object is empty.
    EXPECT_FALSE(x.IsEmpty());
    EXPECT_EQ(x.imagePivot, PointT<double>());
    EXPECT_EQ(x.forward, tAffineTransform<double>());
    EXPECT_EQ(x.inverse, tAffineTransform<double>());
}

// A forward matrix without an inverse never leaves a non-finite inverse behind.
TEST(DocXForm, SingularForwardGivesAFiniteInverse)
{
    struct Case
    {
        const char* name;
        double scaleX, shearX, shearY;
    };
    // Scale 0 collapses the x axis. With unit scales the determinant is 1 - shearX * shearY, which
    // is 1 - 2.0 * 0.5 = 0 in the second row.
    const Case cases[] = { { "scale 0", 0.0, 0.0, 0.0 }, { "shears of product 1", 1.0, 2.0, 0.5 } };
    for (const Case& c : cases) {
        sDocXForm x;
        x.scaleX = c.scaleX;
        x.shearX = c.shearX;
        x.shearY = c.shearY;
        x.ContentsResize(PointT<int>(3, 4), SizeT<int>(40, 30));
        EXPECT_FALSE(x.forward.invertible()) << c.name;
        EXPECT_TRUE(x.inverse.isFinite()) << c.name;
    }
}

} // namespace test_docxform
