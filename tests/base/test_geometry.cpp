/*
 * Checks two integer rectangle operations: subtract, which writes what one rectangle has outside
 * another into a caller's array of up to four pieces, and the & intersection with empty or merely
 * touching operands.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

namespace test_geometry {

using Nuvra::Detail::IRect;

TEST(RectT, SubtractGivesPiecesInOrder)
{
    struct Case
    {
        IRect a, b;
        int n;
    };
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 0, 0, 10, 10 }, 0 }, // equal
        { { 2, 2, 4, 4 }, { 0, 0, 10, 10 }, 0 }, // covered
        { { 0, 0, 10, 10 }, { 5, 5, 5, 9 }, 0 }, // empty other
        { { 0, 0, 10, 10 }, { 20, 20, 30, 30 }, 1 }, // disjoint
        { { 0, 0, 10, 10 }, { 2, 2, 4, 4 }, 4 }, // middle
    };
    for (const auto& c : cases) {
        IRect out[4];
        EXPECT_EQ(c.a.subtract(c.b, out), c.n);
    }
    IRect out[4];
    ASSERT_EQ(IRect(0, 0, 10, 10).subtract(IRect(2, 2, 4, 4), out), 4);
    // The pieces come as top band, left side, right side, bottom band. The bands take the full
    // width, the sides just the cut's rows 2 to 4.
    EXPECT_EQ(out[0], IRect(0, 0, 10, 2));
    EXPECT_EQ(out[1], IRect(0, 2, 2, 4));
    EXPECT_EQ(out[2], IRect(4, 2, 10, 4));
    EXPECT_EQ(out[3], IRect(0, 4, 10, 10));
    ASSERT_EQ(IRect(0, 0, 10, 10).subtract(IRect(20, 20, 30, 30), out), 1);
    EXPECT_EQ(out[0], IRect(0, 0, 10, 10));
}

TEST(RectT, IntersectionOfEmptyLeftSideIsUnchanged)
{
    const IRect empty(5, 5, 5, 9);
    EXPECT_EQ(empty & IRect(0, 0, 100, 100), empty);
    EXPECT_TRUE((IRect(0, 0, 4, 4) & IRect(4, 0, 8, 4)).isEmpty());
}

} // namespace test_geometry
