/*
 * Checks a region kept as a list of disjoint rectangles together with a cached bounding box.
 * Include adds the parts not yet covered and merges neighbours, Exclude splits rectangles around a
 * cut, and clipping, adjusting, aligning and union are tested on top of that list. Edits can leave
 * the box stale; BoundsBox() then recomputes it, so the tests read isStale() before asking for the
 * box. Where the order of the list matters rects() is compared, otherwise the covered pixels are.
 * The last test runs random operations against a bitmap.
 */
#include "base/region.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace Nuvra::Detail {
// Readable rectangles in failure messages.
template <class T> static void PrintTo(const RectT<T>& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace Nuvra::Detail

namespace test_region {

namespace {

using Nuvra::Detail::DRect;
using Nuvra::Detail::IPoint;
using Nuvra::Detail::IRect;
using Region = Nuvra::Detail::tRegion<int>;
using DRegion = Nuvra::Detail::tRegion<double>;
using Rects = std::vector<IRect>;

// Builds through Include, so rectangles that touch or overlap may come out merged or cut. Tests
// that need an exact starting list check rects() or count() first.
Region regionOf(const Rects& rects)
{
    Region reg;
    for (const IRect& r : rects)
        reg.Include(r);
    return reg;
}

// The covered pixels, for comparisons that ignore how the region is cut into rectangles.
std::set<std::pair<int, int>> pixelsOf(const Region& reg)
{
    // The set drops duplicates, so it cannot show a pixel held by two rectangles; the area and
    // list checks do that. Right and bottom edges are exclusive.
    std::set<std::pair<int, int>> px;
    for (const IRect& r : reg)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                px.emplace(x, y);
    return px;
}

std::set<std::pair<int, int>> pixelsOf(const Rects& rects)
{
    std::set<std::pair<int, int>> px;
    for (const IRect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                px.emplace(x, y);
    return px;
}

TEST(Region, NewRegionIsEmptyWithZeroBox)
{
    const Region reg;
    EXPECT_TRUE(reg.isEmpty());
    EXPECT_FALSE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect());
    EXPECT_EQ(reg.area(), 0);
}

TEST(Region, IncludeGivesExactListInOrder)
{
    struct Case
    {
        const char* what;
        Rects initial;
        IRect added;
        // True when the list changed. An empty rectangle, or one inside an existing rectangle,
        // gives false and leaves the list as it was.
        bool result;
        Rects expected;
    };
    // Two rectangles merge when they share a full edge, so that the result is a rectangle again:
    // columns 0 to 10 and 10 to 20 over the same rows become 0 to 20, while a neighbour shifted by
    // 5 rows stays apart.
    const Case cases[] = {
        { "into empty", {}, { 0, 0, 10, 10 }, true, { { 0, 0, 10, 10 } } },
        { "same again", { { 0, 0, 10, 10 } }, { 0, 0, 10, 10 }, false, { { 0, 0, 10, 10 } } },
        { "inside existing", { { 0, 0, 10, 10 } }, { 2, 2, 4, 4 }, false, { { 0, 0, 10, 10 } } },
        { "side by side merges", { { 0, 0, 10, 10 } }, { 10, 0, 20, 10 }, true, { { 0, 0, 20, 10 } } },
        { "left neighbour merges", { { 10, 0, 20, 10 } }, { 0, 0, 10, 10 }, true, { { 0, 0, 20, 10 } } },
        { "stacked merges", { { 0, 5, 10, 10 } }, { 0, 0, 10, 5 }, true, { { 0, 0, 10, 10 } } },
        { "offset neighbour stays apart", { { 0, 0, 10, 10 } }, { 10, 5, 20, 15 }, true,
            { { 0, 0, 10, 10 }, { 10, 5, 20, 15 } } },
        { "corner touch stays apart", { { 0, 0, 10, 10 } }, { 10, 10, 20, 20 }, true,
            { { 0, 0, 10, 10 }, { 10, 10, 20, 20 } } },
        { "covers existing", { { 2, 2, 4, 4 } }, { 0, 0, 10, 10 }, true, { { 0, 0, 10, 10 } } },
        { "covers two", { { 1, 1, 2, 2 }, { 5, 5, 6, 6 } }, { 0, 0, 10, 10 }, true, { { 0, 0, 10, 10 } } },
        { "covers one of two", { { 2, 2, 4, 4 }, { 20, 0, 30, 10 } }, { 0, 0, 10, 10 }, true,
            { { 20, 0, 30, 10 }, { 0, 0, 10, 10 } } },
        // Pieces around the overlap, not merged with each other (different spans).
        { "partial overlap", { { 5, 5, 15, 15 } }, { 0, 0, 10, 10 }, true,
            { { 5, 5, 15, 15 }, { 0, 0, 10, 5 }, { 0, 5, 5, 10 } } },
        // The gap filler merges left, then the grown rectangle merges right.
        { "bridges two", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }, { 10, 0, 20, 10 }, true, { { 0, 0, 30, 10 } } },
        // Grown rectangle goes to the end of the list.
        { "merge then append", { { 0, 10, 10, 20 }, { 10, 0, 20, 10 } }, { 0, 0, 10, 10 }, true,
            { { 10, 0, 20, 10 }, { 0, 0, 10, 20 } } },
        // Restart at index 0 after a merge lets an earlier rectangle merge with the grown one.
        { "restart after merge", { { 10, 10, 30, 20 }, { 10, 0, 20, 10 } }, { 20, 0, 30, 10 }, true,
            { { 10, 0, 30, 20 } } },
        { "empty rectangle", { { 0, 0, 10, 10 } }, { 5, 5, 5, 20 }, false, { { 0, 0, 10, 10 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region reg = regionOf(c.initial);
        ASSERT_EQ(reg.rects(), c.initial);
        // In "restart after merge" the new (20, 0, 30, 10) does not fit the rectangle at index 0.
        // It merges with index 1 into (10, 0, 30, 10), which now has the same columns as index 0,
        // and the second pass joins them into (10, 0, 30, 20).
        EXPECT_EQ(reg.Include(c.added), c.result);
        EXPECT_EQ(reg.rects(), c.expected);
    }
}

TEST(Region, IncludeKeepsBoxAndStaleFlagConsistent)
{
    Region reg;
    EXPECT_TRUE(reg.Include(IRect(0, 0, 10, 10)));
    EXPECT_FALSE(reg.isStale()); // first rectangle sets the box directly
    EXPECT_EQ(reg.BoundsBox(), IRect(0, 0, 10, 10));

    EXPECT_FALSE(reg.Include(IRect(0, 0, 10, 10)));
    EXPECT_EQ(reg.BoundsBox(), IRect(0, 0, 10, 10));

    EXPECT_TRUE(reg.Include(IRect(20, 30, 25, 35)));
    // Adding to a filled list just raises the flag. BoundsBox() works out the union and clears the
    // flag, and it does so on const regions too, so calling it changes what isStale() answers.
    EXPECT_TRUE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect(0, 0, 25, 35));
    EXPECT_FALSE(reg.isStale());

    // An empty rectangle touches neither the list nor the flag, stale or not.
    EXPECT_FALSE(reg.Include(IRect(3, 3, 1, 1)));
    EXPECT_FALSE(reg.isStale());
    reg.Include(IRect(40, 0, 41, 1));
    ASSERT_TRUE(reg.isStale());
    EXPECT_FALSE(reg.Include(IRect()));
    EXPECT_TRUE(reg.isStale());
}

TEST(Region, IncludeOfOwnRectangleIsSafe)
{
    Region reg = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 5 } });
    EXPECT_FALSE(reg.Include(reg[0]));
    // The argument comes from the list being edited. The cut must keep these coordinates while the
    // list closes up, or the second rectangle, which moves to index 0, would be cut as well.
    EXPECT_TRUE(reg.Exclude(reg[0]));
    EXPECT_EQ(reg.rects(), Rects({ { 20, 0, 30, 5 } }));
}

TEST(Region, ExcludeGivesExactListInOrder)
{
    struct Case
    {
        const char* what;
        Rects initial;
        IRect cut;
        bool result;
        Rects expected;
    };
    const Case cases[] = {
        { "hole in the middle", { { 0, 0, 6, 6 } }, { 2, 2, 4, 4 }, true,
            { { 0, 0, 6, 2 }, { 0, 2, 2, 4 }, { 4, 2, 6, 4 }, { 0, 4, 6, 6 } } },
        { "exact cover erases, order kept", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 }, { 40, 0, 50, 10 } },
            { 20, 0, 30, 10 }, true, { { 0, 0, 10, 10 }, { 40, 0, 50, 10 } } },
        { "larger cut erases all", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }, { -5, -5, 35, 15 }, true, {} },
        // Scan runs from the last rectangle; first piece stays in place, the rest are appended.
        { "two split", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }, { 5, 0, 25, 5 }, true,
            { { 0, 0, 5, 5 }, { 25, 0, 30, 5 }, { 20, 5, 30, 10 }, { 0, 5, 10, 10 } } },
        { "strip across", { { 0, 0, 10, 10 } }, { -1, 4, 11, 6 }, true, { { 0, 0, 10, 4 }, { 0, 6, 10, 10 } } },
        { "edge touch only", { { 0, 0, 10, 10 } }, { 10, 0, 20, 10 }, false, { { 0, 0, 10, 10 } } },
        { "disjoint", { { 0, 0, 10, 10 } }, { 50, 50, 60, 60 }, false, { { 0, 0, 10, 10 } } },
        { "empty cut", { { 0, 0, 10, 10 } }, { 5, 5, 5, 5 }, false, { { 0, 0, 10, 10 } } },
        { "empty region", {}, { 0, 0, 10, 10 }, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region reg = regionOf(c.initial);
        ASSERT_EQ(reg.rects(), c.initial);
        EXPECT_EQ(reg.Exclude(c.cut), c.result);
        // In "two split" index 1 goes first: its side piece (25, 0, 30, 5) stays there and its
        // band (20, 5, 30, 10) is appended at index 2. Index 0 then keeps (0, 0, 5, 5), and (0, 5,
        // 10, 10) lands at index 3. Going backwards, appended pieces do not shift the indexes
        // still to visit.
        EXPECT_EQ(reg.rects(), c.expected);
    }
}

TEST(Region, ExcludeSetsStaleOnlyWhenTouched)
{
    Region reg(IRect(0, 0, 6, 6));
    ASSERT_FALSE(reg.isStale());
    EXPECT_FALSE(reg.Exclude(IRect(6, 0, 10, 6)));
    EXPECT_FALSE(reg.isStale());

    EXPECT_TRUE(reg.Exclude(IRect(2, 2, 4, 4)));
    EXPECT_TRUE(reg.isStale());
    // The hole does not reach the edge, so the box is the same: stale means it may have changed,
    // not that it has.
    EXPECT_EQ(reg.BoundsBox(), IRect(0, 0, 6, 6));

    EXPECT_TRUE(reg.Exclude(IRect(0, 0, 6, 6)));
    EXPECT_TRUE(reg.isEmpty());
    EXPECT_EQ(reg.BoundsBox(), IRect()); // recomputed for the empty list
}

TEST(Region, LocalSubstractPieces)
{
    struct Case
    {
        // The result is the part of outer that inner does not cover, so the order of the arguments
        // matters. In these cases inner lies within outer.
        IRect inner, outer;
        Rects expected;
    };
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 0, 0, 10, 10 }, {} },
        { { 2, 2, 4, 4 }, { 0, 0, 6, 6 }, { { 0, 0, 6, 2 }, { 0, 2, 2, 4 }, { 4, 2, 6, 4 }, { 0, 4, 6, 6 } } },
        // Same top and bottom: the side pieces only.
        { { 3, 0, 7, 10 }, { 0, 0, 10, 10 }, { { 0, 0, 3, 10 }, { 7, 0, 10, 10 } } },
        // Same sides: the bands only.
        { { 0, 3, 10, 7 }, { 0, 0, 10, 10 }, { { 0, 0, 10, 3 }, { 0, 7, 10, 10 } } },
        { { 0, 0, 4, 4 }, { 0, 0, 10, 10 }, { { 4, 0, 10, 4 }, { 0, 4, 10, 10 } } },
    };
    const Region reg;
    for (const Case& c : cases) {
        IRect out[4];
        const int n = reg.localSubstract(c.inner, c.outer, out);
        // The first n slots are the result. Four is reached when inner touches no edge of outer,
        // as in the second case.
        EXPECT_EQ(Rects(out, out + n), c.expected);
    }
}

TEST(Region, AreaCountsPixels)
{
    EXPECT_EQ(Region().area(), 0);
    EXPECT_EQ(Region(IRect(0, 0, 10, 5)).area(), 50);
    Region ring(IRect(0, 0, 6, 6));
    ring.Exclude(IRect(2, 2, 4, 4));
    EXPECT_EQ(ring.area(), 32);

    Region collapsed(IRect(0, 0, 4, 4));
    // The right edge moves from 4 to -6. The inverted rectangle counts as 0 pixels, not as -6 x 4
    // = -24.
    collapsed.adjust(0, 0, -10, 0);
    EXPECT_EQ(collapsed.count(), 1);
    EXPECT_EQ(collapsed.area(), 0);
}

TEST(Region, AreaSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(Region(IRect(0, 0, 50000, 50000)).area(), INT_MAX);
    // Here even the width, INT_MAX - INT_MIN, does not fit an int, so limiting the product alone
    // would come too late.
    EXPECT_EQ(Region(IRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)).area(), INT_MAX);
    // Each rectangle fits with 1,600,000,000 pixels but their sum does not, so the sum needs the
    // limit too. The gap keeps them from merging.
    const Region two = regionOf({ { 0, 0, 40000, 40000 }, { 50000, 0, 90000, 40000 } });
    ASSERT_EQ(two.count(), 2);
    EXPECT_EQ(two.area(), INT_MAX);
    const Region fits = regionOf({ { 0, 0, 40000, 20000 }, { 50000, 0, 90000, 20000 } });
    EXPECT_EQ(fits.area(), 1600000000);
}

TEST(Region, ClipTo)
{
    Region reg = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    // Rebuilt from the last rectangle to the first.
    reg.ClipTo(IRect(5, 0, 25, 10));
    EXPECT_EQ(reg.rects(), Rects({ { 20, 0, 25, 10 }, { 5, 0, 10, 10 } }));
    EXPECT_TRUE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect(5, 0, 25, 10));

    // Clipping may let pieces merge.
    Region step = regionOf({ { 0, 0, 10, 10 }, { 10, 0, 20, 5 } });
    ASSERT_EQ(step.count(), 2);
    step.ClipTo(IRect(0, 0, 20, 5));
    EXPECT_EQ(step.rects(), Rects({ { 0, 0, 20, 5 } }));

    Region outside(IRect(0, 0, 10, 10));
    outside.ClipTo(IRect(10, 10, 20, 20));
    EXPECT_TRUE(outside.isEmpty());

    Region gone = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    // An empty clip rectangle clears the list and the box together, so nothing is left to
    // recompute.
    gone.ClipTo(IRect(4, 4, 4, 8));
    EXPECT_TRUE(gone.isEmpty());
    EXPECT_FALSE(gone.isStale());
    EXPECT_EQ(gone.BoundsBox(), IRect());
}

TEST(Region, AdjustSingleRectangle)
{
    Region reg(IRect(10, 10, 20, 20));
    // The offsets are added to left, top, right and bottom, so negative first values and positive
    // last ones grow the rectangle. With a single rectangle the box follows at once.
    reg.adjust(-2, -2, 2, 2);
    EXPECT_EQ(reg.rects(), Rects({ { 8, 8, 22, 22 } }));
    EXPECT_FALSE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect(8, 8, 22, 22));

    reg.adjust(3, 0, -1, 0);
    EXPECT_EQ(reg.rects(), Rects({ { 11, 8, 21, 22 } }));

    // Shrunk past empty: the rectangle stays, with no pixels.
    reg.adjust(20, 0, 0, 0);
    EXPECT_EQ(reg.count(), 1);
    EXPECT_EQ(reg[0], IRect(31, 8, 21, 22));
    EXPECT_EQ(reg.area(), 0);
    // Comparing edges alone would report an overlap, since 31 < 100 and 21 > 0, so the test for
    // emptiness has to come in as well.
    EXPECT_FALSE(reg.intersects(IRect(0, 0, 100, 100)));

    Region empty;
    empty.adjust(-1, -1, 1, 1);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Region, AdjustSeveralRectangles)
{
    // L shape: shrinking from the left trims the leftmost 2 columns of its bounding box only.
    const Rects l = { { 0, 0, 10, 10 }, { 0, 10, 20, 20 } };
    Region reg = regionOf(l);
    ASSERT_EQ(reg.count(), 2);
    reg.adjust(2, 0, 0, 0);
    EXPECT_EQ(pixelsOf(reg), pixelsOf(Rects { { 2, 0, 10, 10 }, { 2, 10, 20, 20 } }));

    // Inner edges do not move inwards.
    Region pair = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    pair.adjust(2, 2, -2, -2);
    // The bounding box (0, 0, 30, 10) shrinks to (2, 2, 28, 8) and the rectangles are cut to it.
    // The edges at 10 and 20, facing the gap, stay.
    EXPECT_EQ(pixelsOf(pair), pixelsOf(Rects { { 2, 2, 10, 8 }, { 20, 2, 28, 8 } }));

    // Growing grows each rectangle; overlaps and neighbours merge.
    Region grow = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    // The rectangles grow to -5..15 and 15..35, meet at 15 and merge.
    grow.adjust(-5, 0, 5, 0);
    EXPECT_EQ(grow.rects(), Rects({ { -5, 0, 35, 10 } }));
    EXPECT_TRUE(grow.isStale());
    EXPECT_EQ(grow.BoundsBox(), IRect(-5, 0, 35, 10));

    // Mixed: the right edge is trimmed, the left one grows.
    Region mixed = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    // Growth moves the left edge of both rectangles, 0 to -1 and 20 to 19. The trim works on the
    // box: its right edge goes from 30 to 27, and the inner edge at 10 stays.
    mixed.adjust(-1, 0, -3, 0);
    EXPECT_EQ(pixelsOf(mixed), pixelsOf(Rects { { -1, 0, 10, 10 }, { 19, 0, 27, 10 } }));

    // Shrinking below nothing empties the region.
    Region vanish = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    // The box would run from 20 to 10, so no rectangle is kept, unlike a single rectangle, which
    // stays listed without pixels.
    vanish.adjust(20, 0, -20, 0);
    EXPECT_TRUE(vanish.isEmpty());
    EXPECT_EQ(vanish.BoundsBox(), IRect());

    const Region base = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    const Region bigger = base.adjusted(1, 2);
    EXPECT_EQ(base.count(), 2);
    EXPECT_EQ(bigger.BoundsBox(), IRect(-1, -2, 31, 12));
    EXPECT_EQ(pixelsOf(bigger), pixelsOf(Rects { { -1, -2, 11, 12 }, { 19, -2, 31, 12 } }));
}

TEST(Region, AlignTo)
{
    struct Case
    {
        const char* what;
        Rects initial;
        int step;
        // With clip set, the aligned region is cut back to its earlier bounding box. Gaps inside
        // that box can still fill up: "clip keeps old box" gains columns 20 to 100.
        bool clip;
        Rects expected;
    };
    // Left and top snap down to a multiple of the step, right and bottom up: 10..70 becomes
    // 0..128. Plain integer division would turn -10 into 0, but the left edge has to go to -64.
    const Case cases[] = {
        { "outwards", { { 10, 10, 70, 20 } }, 64, false, { { 0, 0, 128, 64 } } },
        { "clipped to old box", { { 10, 10, 70, 20 } }, 64, true, { { 10, 10, 70, 20 } } },
        { "already aligned", { { 64, 0, 128, 64 } }, 64, false, { { 64, 0, 128, 64 } } },
        { "negative rounds towards minus infinity", { { -10, -70, 5, -64 } }, 64, false, { { -64, -128, 64, -64 } } },
        { "negative multiple stays", { { -128, -64, -65, -1 } }, 64, false, { { -128, -64, -64, 0 } } },
        { "snapped neighbours merge", { { 10, 10, 20, 20 }, { 100, 10, 110, 20 } }, 64, false, { { 0, 0, 128, 64 } } },
        { "snapped overlap", { { 10, 10, 20, 20 }, { 30, 30, 40, 40 } }, 16, false,
            { { 0, 0, 32, 32 }, { 32, 16, 48, 32 }, { 16, 32, 48, 48 } } },
        { "clip keeps old box", { { 10, 10, 20, 20 }, { 100, 10, 110, 20 } }, 64, true, { { 10, 10, 110, 20 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region reg = regionOf(c.initial);
        ASSERT_EQ(reg.rects(), c.initial);
        reg.AlignTo(c.step, c.clip);
        EXPECT_EQ(pixelsOf(reg), pixelsOf(c.expected));
        // Starts empty and relies on |= passing over an empty left side. For (64, 0, 128, 64) a
        // plain minimum with 0 would pull the left edge to 0.
        IRect box;
        for (const IRect& r : c.expected)
            box |= r;
        EXPECT_EQ(reg.BoundsBox(), box);
    }

    // A rectangle with no pixels stays without pixels.
    Region collapsed(IRect(5, 5, 10, 10));
    collapsed.adjust(0, 0, -5, 0);
    // Left and right are both 5 now. Snapping them outwards would give 0 and 64 and create pixels
    // from nothing, so the rectangle is dropped instead.
    collapsed.AlignTo(64, false);
    EXPECT_TRUE(collapsed.isEmpty());

    // A step that is no grid leaves the region alone.
    Region odd(IRect(3, 3, 5, 5));
    odd.AlignTo(0, false);
    EXPECT_EQ(odd.rects(), Rects({ { 3, 3, 5, 5 } }));

    Region empty;
    empty.AlignTo(64, true);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Region, Translate)
{
    Region reg = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    ASSERT_TRUE(reg.isStale());
    reg.translate(IPoint(0, 0));
    EXPECT_TRUE(reg.isStale());
    reg.translate(IPoint(3, 4));
    // Moving the rectangles does not recompute the box, so a stale one stays stale. The
    // BoundsBox() call below makes it valid for the next move.
    EXPECT_TRUE(reg.isStale());
    EXPECT_EQ(reg.rects(), Rects({ { 3, 4, 13, 14 }, { 23, 4, 33, 14 } }));
    EXPECT_EQ(reg.BoundsBox(), IRect(3, 4, 33, 14));

    // A valid box moves with the rectangles.
    reg.translate(IPoint(-5, 1));
    // The box (3, 4, 33, 14) is shifted by (-5, 1) along with the list, with no recomputation.
    EXPECT_FALSE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect(-2, 5, 28, 15));
    EXPECT_EQ(reg.rects(), Rects({ { -2, 5, 8, 15 }, { 18, 5, 28, 15 } }));

    Region empty;
    empty.translate(IPoint(3, 4));
    // Shifting the zero box as well would give (3, 4, 3, 4).
    EXPECT_EQ(empty.BoundsBox(), IRect());
}

TEST(Region, UnionWithRegion)
{
    Region a = regionOf({ { 0, 0, 10, 10 } });
    const Region b = regionOf({ { 10, 0, 20, 10 }, { 50, 50, 60, 60 } });
    a |= b;
    EXPECT_EQ(a.rects(), Rects({ { 0, 0, 20, 10 }, { 50, 50, 60, 60 } }));

    a |= a;
    EXPECT_EQ(a.count(), 2);
    a |= Region();
    EXPECT_EQ(a.count(), 2);

    // An empty region becomes a copy: list, box and stale flag.
    Region c;
    c |= b;
    EXPECT_EQ(c.rects(), b.rects());
    // Has to come before the BoundsBox() call below, which would clear the flag in c alone.
    EXPECT_EQ(c.isStale(), b.isStale());
    EXPECT_EQ(c.BoundsBox(), IRect(10, 0, 60, 60));

    Region d = regionOf({ { 0, 0, 10, 10 } });
    d |= regionOf({ { 5, 5, 15, 15 } });
    EXPECT_EQ(pixelsOf(d), pixelsOf(Rects { { 0, 0, 10, 10 }, { 5, 5, 15, 15 } }));
    // The area sums the rectangles, so 100 + 100 - 25 = 175 also proves that the shared pixels are
    // held once, which the pixel sets cannot show.
    EXPECT_EQ(d.area(), 175);
}

TEST(Region, Assignment)
{
    Region reg = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    reg = IRect(1, 2, 3, 4);
    EXPECT_EQ(reg.rects(), Rects({ { 1, 2, 3, 4 } }));
    EXPECT_FALSE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect(1, 2, 3, 4));

    // Assigning an empty rectangle gives an empty list, not a list with one rectangle that has no
    // pixels.
    reg = IRect(5, 5, 5, 9);
    EXPECT_TRUE(reg.isEmpty());
    EXPECT_FALSE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), IRect());

    const Region src = regionOf({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } });
    reg = src;
    EXPECT_EQ(reg.rects(), src.rects());
    EXPECT_EQ(reg.isStale(), src.isStale());
    const Region& self = reg;
    // This is self-assignment, as self refers to reg. Clearing the target before copying would
    // lose the list.
    reg = self;
    EXPECT_EQ(reg.rects(), src.rects());
}

// A few rectangles live inside the region and longer lists on the heap: copies, moves and edits
// across that boundary keep the exact list.
TEST(Region, ListsAroundTheInlineRoomKeepTheirRectangles)
{
    // Gaps of 10 columns keep the rectangles from merging, so n inputs stay n list entries.
    auto spaced = [](int n, int y) {
        Rects rects;
        for (int i = 0; i < n; ++i)
            rects.push_back({ i * 20, y, i * 20 + 10, y + 10 });
        return rects;
    };
    for (int n : { 1, 7, 8, 9, 30 }) {
        SCOPED_TRACE(::testing::Message() << n << " rectangles");
        const Rects list = spaced(n, 0);
        const Region reg = regionOf(list);
        ASSERT_EQ(reg.rects(), list);
        Region copy(reg);
        EXPECT_EQ(copy.rects(), list);
        Region moved(std::move(copy));
        EXPECT_EQ(moved.rects(), list);
        // The moved-from region must be empty, which is more than the valid but unspecified state
        // that moved-from library objects generally promise.
        EXPECT_TRUE(copy.isEmpty());
        // Assigned over a shorter and over a longer list, and moved over both.
        for (int other : { 2, 40 }) {
            Region target = regionOf(spaced(other, 100));
            target = reg;
            EXPECT_EQ(target.rects(), list);
            Region source = reg;
            Region into = regionOf(spaced(other, 100));
            into = std::move(source);
            EXPECT_EQ(into.rects(), list);
            into.Include(IRect(0, 200, 5, 205));
            Rects longer = list;
            longer.push_back({ 0, 200, 5, 205 });
            EXPECT_EQ(into.rects(), longer);
            EXPECT_EQ(reg.rects(), list) << "the source is untouched";
        }
        // Cut from the front (the list closes up), then grown back; AlignTo rebuilds the list.
        Region cut = reg;
        cut.Exclude(IRect(0, 0, 10, 10));
        EXPECT_EQ(cut.rects(), Rects(list.begin() + 1, list.end()));
        cut.Include(IRect(0, 0, 10, 10));
        // The rectangle that comes back goes to the end of the list, so for longer lists the order
        // differs and pixels are compared.
        EXPECT_EQ(pixelsOf(cut), pixelsOf(list));
        Region aligned = reg;
        // The coordinates are already multiples of 5, so the rebuilt list must match in order too.
        aligned.AlignTo(5, false);
        EXPECT_EQ(aligned.rects(), list);
    }
}

TEST(Region, Intersects)
{
    // L shape with a hole inside its bounding box at (10..20, 0..10).
    const Region reg = regionOf({ { 0, 0, 10, 10 }, { 0, 10, 20, 20 } });
    struct Case
    {
        IRect r;
        bool expected;
    };
    const Case cases[] = {
        { { 5, 5, 6, 6 }, true }, { { 19, 19, 30, 30 }, true },
        { { 10, 0, 20, 10 }, false }, // the hole, sharing two edges
        { { 12, 2, 18, 8 }, false }, // the hole, inside the box
        { { 20, 10, 30, 20 }, false }, // touches the right edge
        { { 0, 20, 20, 30 }, false }, // touches the bottom edge
        { { -5, -5, 0, 0 }, false }, // touches a corner
        { { 100, 100, 110, 110 }, false }, { { 5, 5, 5, 15 }, false }, // empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.intersects(c.r), c.expected) << c.r.left << "," << c.r.top;
    EXPECT_FALSE(Region().intersects(IRect(0, 0, 10, 10)));

    // A rectangle emptied by adjust holds no pixels, whatever its coordinates.
    Region withEmpty(IRect(0, 0, 4, 20));
    withEmpty.adjust(0, 0, -10, 0);
    withEmpty.Include(IRect(20, 0, 30, 10));
    withEmpty.Include(IRect(20, 20, 30, 30));
    ASSERT_EQ(withEmpty.count(), 3);
    // The first rectangle, with its right edge at -6, still counts as a list entry but adds
    // nothing to the box or the area.
    EXPECT_EQ(withEmpty.BoundsBox(), IRect(20, 0, 30, 30));
    EXPECT_EQ(withEmpty.area(), 200);
    // Rows 12 to 18 lie between the two real rectangles. The inverted one has rows 0 to 20, and
    // its edges would pass a plain comparison, 0 < 25 and -6 > -10, so it has to be skipped for
    // being empty.
    EXPECT_FALSE(withEmpty.intersects(IRect(-10, 12, 25, 18)));
    EXPECT_TRUE(withEmpty.intersects(IRect(-10, 8, 25, 18)));
}

TEST(Region, DifferenceAndClipOperatorsLeaveOriginal)
{
    const Region reg(IRect(0, 0, 6, 6));
    const Region diff = reg ^ IRect(2, 2, 4, 4);
    const Region clip = reg & IRect(2, 2, 4, 4);
    EXPECT_EQ(reg.rects(), Rects({ { 0, 0, 6, 6 } }));
    EXPECT_EQ(diff.count(), 4);
    EXPECT_EQ(diff.area(), 32);
    EXPECT_EQ(clip.rects(), Rects({ { 2, 2, 4, 4 } }));
}

TEST(Region, DoubleRegion)
{
    DRegion reg;
    // The coordinates used here are exact in binary, so comparing them for equality is reliable.
    EXPECT_TRUE(reg.Include(DRect(0.0, 0.0, 1.5, 1.0)));
    EXPECT_TRUE(reg.Include(DRect(1.5, 0.0, 2.5, 1.0)));
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg[0], DRect(0.0, 0.0, 2.5, 1.0));

    EXPECT_TRUE(reg.Exclude(DRect(0.5, 0.25, 1.0, 0.75)));
    EXPECT_EQ(reg.rects(),
        std::vector<DRect>(
            { { 0.0, 0.0, 2.5, 0.25 }, { 0.0, 0.25, 0.5, 0.75 }, { 1.0, 0.25, 2.5, 0.75 }, { 0.0, 0.75, 2.5, 1.0 } }));
    EXPECT_TRUE(reg.isStale());
    EXPECT_EQ(reg.BoundsBox(), DRect(0.0, 0.0, 2.5, 1.0));

    // A NaN coordinate makes a rectangle empty: nothing is added or removed.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(reg.Include(DRect(nan, 0.0, 5.0, 5.0)));
    EXPECT_FALSE(reg.Exclude(DRect(0.0, 0.0, nan, 5.0)));
    EXPECT_EQ(reg.count(), 4);

    // Coordinates compared with not-equal: a NaN counts as different.
    DRect out[4];
    EXPECT_EQ(reg.localSubstract(DRect(0.0, 0.0, 1.0, 1.0), DRect(0.0, 0.0, 1.0, 1.0), out), 0);
    // NaN != 0.0 is true, so the top edge counts as different and one piece comes out; an ordered
    // comparison would be false.
    EXPECT_EQ(reg.localSubstract(DRect(0.0, nan, 1.0, 1.0), DRect(0.0, 0.0, 1.0, 1.0), out), 1);
}

// Random Include / Exclude / ClipTo on small coordinates against a plain bitmap.
TEST(Region, MatchesBitmapModelUnderRandomOperations)
{
    constexpr int lo = -4;
    constexpr int hi = 20;
    // The bitmap is 24 x 24. Edges may be drawn up to hi itself, but as right and bottom are
    // exclusive the last pixel is 19.
    constexpr int n = hi - lo;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(lo, hi);
    std::uniform_int_distribution<int> op(0, 9);

    // The four edges are drawn independently, so many rectangles come out empty or inverted and
    // exercise the paths that must do nothing.
    auto randomRect = [&] { return IRect(coord(rng), coord(rng), coord(rng), coord(rng)); };

    for (int round = 0; round < 200; ++round) {
        Region reg;
        std::vector<char> model(size_t(n * n), 0);
        // Returns a reference, so it reads and writes the bitmap. Pixel (-4, -4) is index 0 and
        // (19, 19) is index 575.
        auto at = [&](int x, int y) -> char& { return model[size_t((y - lo) * n + (x - lo))]; };

        for (int step = 0; step < 30; ++step) {
            const IRect r = randomRect();
            const int kind = op(rng);
            bool changed = false;
            bool result = false;
            // Half of the steps include, four in ten exclude and one in ten clips, so regions get
            // time to fill up.
            if (kind < 5) {
                const Rects before = reg.rects();
                result = reg.Include(r);
                if (!result) {
                    ASSERT_EQ(reg.rects(), before);
                }
                if (!r.isEmpty()) {
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) {
                            // Must read the pixel before the next line sets it, or changed would
                            // stay true for everything.
                            changed = changed || !at(x, y);
                            at(x, y) = 1;
                        }
                }
                // A rectangle may be replaced by a larger one covering it, which reports true
                // even when its pixels were all there already; new pixels always report true.
                if (changed) {
                    ASSERT_TRUE(result) << "round " << round << " step " << step;
                }
            } else if (kind < 9) {
                result = reg.Exclude(r);
                if (!r.isEmpty()) {
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) {
                            changed = changed || at(x, y);
                            at(x, y) = 0;
                        }
                }
                // Stricter than for Include: a cut reports true exactly when at least one covered
                // pixel was removed.
                ASSERT_EQ(result, changed);
            } else {
                reg.ClipTo(r);
                // The whole bitmap is visited, because a clip clears what lies outside r, and an
                // empty r clears everything.
                for (int y = lo; y < hi; ++y)
                    for (int x = lo; x < hi; ++x)
                        if (!r.contains(x, y) || r.isEmpty())
                            at(x, y) = 0;
            }

            // Rectangles are non-empty and pairwise disjoint.
            for (int i = 0; i < reg.count(); ++i) {
                ASSERT_FALSE(reg[i].isEmpty());
                for (int j = i + 1; j < reg.count(); ++j)
                    ASSERT_FALSE(reg[i].intersects(reg[j])) << "round " << round << " step " << step;
            }

            // Same pixels, box, area and overlap answers as the bitmap.
            std::vector<char> seen(model.size(), 0);
            // A pixel covered twice would not show in this bitmap; the check for disjoint
            // rectangles above catches that.
            for (const IRect& e : reg)
                for (int y = e.top; y < e.bottom; ++y)
                    for (int x = e.left; x < e.right; ++x)
                        seen[size_t((y - lo) * n + (x - lo))] = 1;
            ASSERT_EQ(seen, model) << "round " << round << " step " << step;

            IRect box;
            int count = 0;
            for (int y = lo; y < hi; ++y)
                for (int x = lo; x < hi; ++x)
                    if (at(x, y)) {
                        // The box grows pixel by pixel from an empty rectangle, so with no pixels
                        // left it stays IRect(), as the region's box must.
                        box |= IRect(x, y, x + 1, y + 1);
                        ++count;
                    }
            ASSERT_EQ(reg.BoundsBox(), box);
            ASSERT_EQ(reg.area(), count);

            const IRect probe = randomRect();
            bool hit = false;
            if (!probe.isEmpty()) {
                for (int y = probe.top; y < probe.bottom; ++y)
                    for (int x = probe.left; x < probe.right; ++x)
                        hit = hit || at(x, y);
            }
            ASSERT_EQ(reg.intersects(probe), hit);
        }
    }
}

} // namespace

} // namespace test_region
