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
        const auto back = x.inverse.map(x.forward.map(37, 11));
        EXPECT_NEAR(back.x, 37.0, 1e-9) << c.name;
        EXPECT_NEAR(back.y, 11.0, 1e-9) << c.name;
    }
}

} // namespace test_docxform
