/*
 * Exercises the two pyramid types, PyramidPP and PyramidScaledPP, from level geometry through
 * dirty tracking to the derivation of coarser pixels. InvalidateData snaps an area to a tile grid
 * on level 0 and passes it on, scaled down, to the dirty records of the coarser levels;
 * ValidateData on a scaled level then computes the dirty pixels from the finer levels and takes
 * the requested area out of the record. New pyramids start fully dirty, so tests that look at a
 * single invalidation clear the records first.
 */
#include "datastorage/pyramid/processingpyramid.h"

#include "datastorage/plane/datapalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace test_processingpyramid {

using namespace Nuvra::DataStorage;

namespace {

using Rect = RectT<int>;
using Rects = std::vector<Rect>;

const ChannelSet kRGB { ChRed, ChGreen, ChBlue };
const ChannelSet kRGBA { ChRed, ChGreen, ChBlue, ChAlpha };

// Two regions can cover the same area with differently cut rectangles. Expanding them to pixel
// sets compares the coverage alone, which the tests use where more than one rectangle is expected.
std::set<std::pair<int, int>> pixelsOf(const tRegion<int>& region)
{
    std::set<std::pair<int, int>> out;
    for (const Rect& r : region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.insert({ x, y });
    return out;
}

// Reads a single byte, so it suits TypeU8 planes only.
unsigned elementAt(const PixelPlane& plane, Channel c, int x, int y)
{
    unsigned char v = 0;
    getData(*plane.channelReadOnly(c), Rect(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// Channel c of level 0 holds f(c, x, y).
template <class F> void fillLevel0(PyramidScaledPP& pyramid, const ChannelSet& channels, F f)
{
    // Pixels go straight into the level 0 plane. Callers follow up with InvalidateData(channels,
    // true), which leaves level 0 clean and marks the coarser levels for derivation from the new
    // pixels.
    PixelPlane& plane = pyramid.level(0).plane();
    for (Channel c : channels) {
        std::vector<unsigned char> data(size_t(plane.width()) * size_t(plane.height()));
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                data[size_t(y) * size_t(plane.width()) + size_t(x)] = f(c, x, y);
        setData(*plane.channelReadWrite(c), plane.rect(), data.data(), unsigned(plane.width()));
    }
}

TEST(ProcessingPyramid, LevelCounts)
{
    struct Case
    {
        SizeT<int> size;
        int top;
        int levels;
    };
    // Sizes halve, rounding up, until the larger side fits the limit; -1 gives the same counts as
    // a limit of 64. So 65 x 1 needs a second level of 33 x 1, and 4000 with limit 512 goes 4000,
    // 2000, 1000, 500, which is four levels. An empty size still gets one level.
    const Case cases[] = {
        { { 4000, 3000 }, -1, 7 },
        { { 4000, 3000 }, 512, 4 },
        { { 100, 100 }, 512, 1 },
        { { 64, 64 }, -1, 1 },
        { { 65, 1 }, -1, 2 },
        { { 0, 0 }, -1, 1 },
        { { 0, 0 }, 512, 1 },
        { { 4000, 3000 }, 64, 7 },
    };
    for (const Case& c : cases) {
        const PyramidPP pp(kRGB, TypeU8, c.size, nullptr, c.top);
        EXPECT_EQ(pp.levelCount(), c.levels) << c.size.width << "x" << c.size.height << " top " << c.top;
        const PyramidScaledPP sp(kRGB, TypeU8, c.size, nullptr, c.top);
        EXPECT_EQ(sp.levelCount(), c.levels);
    }

    const PyramidPP pp(kRGB, TypeU8, SizeT<int>(4000, 3000), nullptr, 512);
    const int widths[] = { 4000, 2000, 1000, 500 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pp.level(i).size().width, widths[i]);
        EXPECT_EQ(pp.level(i).levelIndex(), i);
        EXPECT_EQ(pp.level(i).owner(), &pp);
    }
    // The width runs 4000, 2000, 1000, 500, 250, 125, 63 and the height ends 188, 94, 47; 125
    // becoming 63 shows the rounding up.
    EXPECT_EQ(PyramidPP(kRGB, TypeU8, SizeT<int>(4000, 3000), nullptr, -1).level(6).size(), SizeT<int>(63, 47));

    // An empty size: one 64 x 64 level.
    const PyramidPP empty(PixelFormat(kRGB, TypeU8), SizeT<int>(), nullptr, -1);
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty.level(0).size(), SizeT<int>(64, 64));
    // Half of INT32_MAX rounded up is 1 << 30, but computing it as (x + 1) / 2 in int would
    // overflow. A side of 1 stays 1 and never reaches 0.
    EXPECT_EQ(ProcessingPyramid::halfSize(SizeT<int>(INT32_MAX, 1)), SizeT<int>(1 << 30, 1));
}

TEST(ProcessingPyramid, NewPyramidsAreDirtyEverywhere)
{
    const ChannelSet channels { ChRed, ChGreen, ChBlue, ChAlpha, ChMask, ChUser0 };
    const PyramidPP pp(channels, TypeU8, SizeT<int>(300, 200), nullptr, -1);
    const PyramidScaledPP sp(channels, TypeU8, SizeT<int>(300, 200), nullptr, -1);
    ASSERT_EQ(pp.levelCount(), 4);
    for (int i = 0; i < pp.levelCount(); ++i) {
        for (const ChannelsDirty* d : { &pp.level(i).dirty(), &sp.level(i).dirty() }) {
            // ChUser0 exists in the planes but is not tracked: it is absent from the dirty set of
            // a fully dirty pyramid.
            EXPECT_TRUE(d->channelSet() == (ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha, ChMask }));
            for (Channel c : { ChRed, ChAlpha, ChMask })
                EXPECT_EQ((*d)[c].rects(), Rects { pp.level(i).rect() });
        }
        for (int g = 0; g < PyramidLevelPP::GridCount; ++g)
            EXPECT_EQ(pp.level(i).gridSize(PyramidLevelPP::GridSlot(g)), 64);
    }

    // From a plane: level 0 shares its channels.
    PixelPlane plane(kRGBA, TypeU8, SizeT<int>(130, 70));
    const PyramidPP fromPlane(plane, -1);
    ASSERT_EQ(fromPlane.levelCount(), 3);
    // Comparing channel addresses proves that the data is shared and not merely equal. Level sizes
    // here are 130 x 70, 65 x 35 and 33 x 18.
    EXPECT_EQ(fromPlane.level(0).plane().channelReadOnly(ChRed), plane.channelReadOnly(ChRed));
    EXPECT_EQ(fromPlane.level(2).size(), SizeT<int>(33, 18));
    EXPECT_TRUE(fromPlane.level(2).plane().channelSet(FilterAll) == kRGBA);
    EXPECT_EQ(fromPlane.level(0).dirty()[ChAlpha].rects(), Rects { Rect(0, 0, 130, 70) });
}

TEST(ProcessingPyramid, InvalidateRectangleSnapsAndScales)
{
    PyramidPP pp(kRGBA, TypeU8, SizeT<int>(1000, 700), nullptr, -1);
    pp.ClearDirty();
    // The rectangle lies in tile (1, 0) of the 64-pixel grid, so level 0 records (64, 0) to (128,
    // 64) and level n the same area divided by 2^n. Green alone is named, yet the checks read the
    // region through ChRed, because colour channels share one region; the channel set still lists
    // just green.
    pp.InvalidateData(Rect(70, 10, 80, 20), ChannelSet { ChGreen });
    EXPECT_EQ(pp.level(0).dirty()[ChRed].rects(), Rects { Rect(64, 0, 128, 64) });
    EXPECT_EQ(pp.level(1).dirty()[ChRed].rects(), Rects { Rect(32, 0, 64, 32) });
    EXPECT_EQ(pp.level(3).dirty()[ChRed].rects(), Rects { Rect(8, 0, 16, 8) });
    EXPECT_TRUE(pp.level(3).dirty()[ChAlpha].isEmpty());
    EXPECT_TRUE(pp.level(2).dirty().channelSet() == ChannelSet { ChGreen });

    // Negative and outside parts are clipped to level 0; a rectangle wholly outside does nothing.
    pp.ClearDirty();
    // Clipping leaves (0, 650) to (10, 700). Snapping moves the top to 640, and the bottom stops
    // at the level edge 700 instead of the tile edge 704; level 1 halves this to 320 and 350.
    pp.InvalidateData(Rect(-100, 650, 10, 900), ChannelSet { ChAlpha });
    EXPECT_EQ(pp.level(0).dirty()[ChAlpha].rects(), Rects { Rect(0, 640, 64, 700) });
    EXPECT_EQ(pp.level(1).dirty()[ChAlpha].rects(), Rects { Rect(0, 320, 32, 350) });
    pp.ClearDirty();
    pp.InvalidateData(Rect(2000, 0, 2100, 10), kRGB);
    // An empty rectangle, and below it an empty channel set, must leave the records untouched too.
    pp.InvalidateData(Rect(5, 5, 5, 10), kRGB);
    pp.InvalidateData(Rect(0, 0, 10, 10), ChannelSet());
    for (const PyramidLevelPP& level : pp.levels())
        EXPECT_TRUE(level.dirty().isEmpty());
}

TEST(ProcessingPyramid, InvalidateRegionAndRecord)
{
    PyramidPP pp(kRGBA, TypeU8, SizeT<int>(500, 500), nullptr, -1);
    pp.ClearDirty();
    tRegion<int> region;
    region.Include(Rect(1, 1, 2, 2));
    // Pixel (300, 300) falls in the tile from 256 to 320, which becomes 64 to 80 on level 2. The
    // two tiles are far apart, and the space between them must stay clean.
    region.Include(Rect(300, 300, 301, 301));
    pp.InvalidateData(region, ChannelSet { ChAlpha });
    EXPECT_EQ(pixelsOf(pp.level(0).dirty()[ChAlpha]),
        pixelsOf(tRegion<int>(Rect(0, 0, 64, 64)) |= tRegion<int>(Rect(256, 256, 320, 320))));
    EXPECT_EQ(pixelsOf(pp.level(2).dirty()[ChAlpha]),
        pixelsOf(tRegion<int>(Rect(0, 0, 16, 16)) |= tRegion<int>(Rect(64, 64, 80, 80))));

    // A record: colour region for its colour channels, Alpha..Extra by channel.
    pp.ClearDirty();
    ChannelsDirty d;
    d.Include(ChannelSet { ChBlue }, Rect(100, 0, 110, 10));
    // The bottom 600 is clipped to 500 and the top 490 snaps down to 448, which is 7 * 64. Level 1
    // then holds 224 to 250.
    d.Include(ChannelSet { ChAlpha }, Rect(0, 490, 10, 600));
    pp.InvalidateData(d);
    EXPECT_EQ(pp.level(0).dirty()[ChBlue].rects(), Rects { Rect(64, 0, 128, 64) });
    EXPECT_EQ(pp.level(0).dirty()[ChAlpha].rects(), Rects { Rect(0, 448, 64, 500) });
    EXPECT_EQ(pp.level(1).dirty()[ChBlue].rects(), Rects { Rect(32, 0, 64, 32) });
    EXPECT_EQ(pp.level(1).dirty()[ChAlpha].rects(), Rects { Rect(0, 224, 32, 250) });
    EXPECT_TRUE(pp.level(1).dirty().channelSet() == (ChannelSet { ChBlue, ChAlpha }));

    // The set form replaces each record's set and marks the whole level.
    pp.InvalidateData(ChannelSet { ChMask });
    EXPECT_TRUE(pp.level(1).dirty().channelSet() == ChannelSet { ChMask });
    EXPECT_EQ(pp.level(1).dirty()[ChMask].rects(), Rects { Rect(0, 0, 250, 250) });
}

TEST(ProcessingPyramid, PackDirtyCoarsensFragmentedRegionsAndRelaxesBack)
{
    PyramidPP pp(ChannelSet { ChGray }, TypeU8, SizeT<int>(64 * 40, 64 * 40), nullptr, 512);
    pp.ClearDirty();
    // 100 separate tiles on a checkerboard of level 0.
    tRegion<int> region;
    for (int i = 0; i < 100; ++i) {
        // Steps of two tiles leave a clean tile between neighbours, so the 100 snapped tiles
        // cannot merge on the 64-pixel grid.
        const int x = (i % 10) * 2 * 64;
        const int y = (i / 10) * 2 * 64;
        region.Include(Rect(x, y, x + 1, y + 1));
    }
    pp.InvalidateData(region, ChannelSet { ChGray });
    const PyramidLevelPP& base = pp.level(0);
    // InvalidateData itself has switched the colour grid to 128. Each dirty tile then grows to a
    // 128-pixel block that touches its neighbours, so the blocks can join into fewer rectangles,
    // at the price of marking clean pixels dirty. The alpha grid is separate and keeps its 64.
    EXPECT_EQ(base.gridSize(PyramidLevelPP::GridColor), 128);
    EXPECT_LT(base.dirty()[ChGray].count(), 100);
    for (const Rect& r : base.dirty()[ChGray]) {
        EXPECT_EQ(r.left % 128, 0);
        EXPECT_EQ(r.top % 128, 0);
    }
    EXPECT_EQ(base.gridSize(PyramidLevelPP::GridAlpha), 64);

    // The region is compact now, so one more pass halves the grid back to 64. The second pass
    // shows that 64 is the lower bound.
    pp.level(0).PackDirty();
    EXPECT_EQ(base.gridSize(PyramidLevelPP::GridColor), 64);
    pp.level(0).PackDirty();
    EXPECT_EQ(base.gridSize(PyramidLevelPP::GridColor), 64);
}

TEST(ProcessingPyramid, GetLevelForScale)
{
    const PyramidPP pp(kRGB, TypeU8, SizeT<int>(4000, 3000), nullptr, 512);
    struct Case
    {
        double scale;
        int level;
        double residual;
    };
    // The chosen level is the coarsest whose remaining scale, scale * 2^level, does not exceed 1,
    // so shrinking is preferred to enlarging. For 0.3, level 1 leaves 0.6 while level 2 would need
    // 1.2. At 0.01 the last level, 3, caps the choice and leaves 0.08; scales above 1 stay on
    // level 0.
    const Case cases[] = { { 1, 0, 1 }, { 0.5, 1, 1 }, { 0.3, 1, 0.6 }, { 0.7, 0, 0.7 }, { 0.01, 3, 0.08 }, { 2, 0, 2 },
        { 0.25, 2, 1 } };
    for (const Case& c : cases) {
        // The call overwrites its argument with the remaining scale, so it works on a copy of the
        // table entry.
        double scale = c.scale;
        EXPECT_EQ(pp.GetLevelForScale(scale), c.level) << c.scale;
        EXPECT_NEAR(scale, c.residual, 1e-12) << c.scale;
    }
    double scale = 0.3;
    // With no levels to choose from, the answer is 0 and the scale is left as it was.
    EXPECT_EQ(PyramidPP().GetLevelForScale(scale), 0);
    EXPECT_EQ(scale, 0.3);
}

TEST(ProcessingPyramid, CopySwapAndAssignKeepOwners)
{
    PyramidPP a(kRGB, TypeU8, SizeT<int>(300, 300), nullptr, -1);
    // Levels point back to the pyramid that holds them. Copying, swapping and assigning must
    // re-point them, or they would refer to the other object, which may be gone by the time they
    // are used.
    PyramidPP b(a);
    for (const PyramidLevelPP& level : b.levels())
        EXPECT_EQ(level.owner(), &b);
    PyramidPP c(kRGB, TypeU8, SizeT<int>(70, 70), nullptr, 512);
    c.swap(a);
    EXPECT_EQ(a.levelCount(), 1);
    EXPECT_EQ(c.levelCount(), 4);
    // The top size limit travels with the levels in a swap: c was built with 512 and now reports
    // the -1 of a.
    EXPECT_EQ(c.smallestTopSize(), -1);
    for (const PyramidLevelPP& level : c.levels())
        EXPECT_EQ(level.owner(), &c);
    a = c;
    for (const PyramidLevelPP& level : a.levels())
        EXPECT_EQ(level.owner(), &a);
    // Emptying drops the levels but keeps the limit, here the -1 that a received from c.
    a.SetEmpty();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.smallestTopSize(), -1);

    PyramidScaledPP s(kRGB, TypeU8, SizeT<int>(300, 300), nullptr, -1);
    PyramidScaledPP t;
    t = s;
    PyramidScaledPP u(t);
    swap(u, s);
    for (const PyramidLevelScaledPP& level : t.levels())
        EXPECT_EQ(level.owner(), &t);
    for (const PyramidLevelScaledPP& level : u.levels())
        EXPECT_EQ(level.owner(), &u);
}

TEST(ProcessingPyramid, ChannelsAndProfile)
{
    PyramidPP pp(kRGB, TypeU8, SizeT<int>(200, 100), nullptr, -1);
    pp.ClearDirty();
    pp.addChannel(ChAlpha, TypeU8);
    pp.addChannel(ChUser0, TypeU8);
    for (const PyramidLevelPP& level : pp.levels()) {
        EXPECT_TRUE(level.plane().hasChannel(ChAlpha));
        EXPECT_TRUE(level.plane().hasChannel(ChUser0));
        EXPECT_EQ(level.dirty()[ChAlpha].rects(), Rects { level.rect() });
        // Both added channels appear in the planes of all levels, but alpha alone is recorded as
        // dirty.
        EXPECT_TRUE(level.dirty().channelSet() == ChannelSet { ChAlpha });
    }
    pp.InvalidateData(Rect(0, 0, 10, 10), kRGB);
    pp.dropChannel(ChGreen);
    for (const PyramidLevelPP& level : pp.levels()) {
        EXPECT_FALSE(level.plane().hasChannel(ChGreen));
        // Colour channels share one region, and dropping green empties it on each level, so the
        // invalidation of red and blue made just before is gone as well.
        EXPECT_TRUE(level.dirty()[ChRed].isEmpty());
    }

    Nuvra::SmartPtr<Nuvra::CMM::cProfile> profile(new Nuvra::CMM::cProfile());
    pp.ClearDirty();
    pp.setProfile(profile);
    for (const PyramidLevelPP& level : pp.levels()) {
        EXPECT_EQ(level.plane().profile(), profile);
        // A new profile marks the remaining colour channels and alpha dirty on each level; ChUser0
        // is left out.
        EXPECT_TRUE(level.dirty().channelSet() == (ChannelSet { ChRed, ChBlue, ChAlpha }));
    }

    PyramidScaledPP sp(kRGB, TypeU8, SizeT<int>(200, 100), nullptr, -1);
    sp.InvalidateData(kRGB, true);
    sp.setProfile(profile);
    EXPECT_EQ(sp.level(1).plane().profile(), profile);
    // Unlike PyramidPP above, the scaled pyramid keeps its clean level 0 clean when the profile
    // changes.
    EXPECT_TRUE(sp.level(0).dirty().isEmpty());
}

TEST(ProcessingPyramid, ScaledInvalidation)
{
    PyramidScaledPP sp(kRGBA, TypeU8, SizeT<int>(300, 300), nullptr, -1);
    // With true, level 0 counts as already filled: its record is emptied and just the levels
    // derived from it become dirty. A pyramid with a single level, as below, ends up with nothing
    // dirty.
    sp.InvalidateData(kRGBA, true);
    EXPECT_TRUE(sp.level(0).dirty().isEmpty());
    for (int i = 1; i < sp.levelCount(); ++i)
        EXPECT_EQ(sp.level(i).dirty()[ChAlpha].rects(), Rects { sp.level(i).rect() });

    PyramidScaledPP one(kRGB, TypeU8, SizeT<int>(30, 30), nullptr, -1);
    one.InvalidateData(kRGB, true);
    EXPECT_TRUE(one.level(0).dirty().isEmpty());

    // Region, filled: level 0 emptied, coarser levels gain the snapped, scaled area.
    for (int i = 0; i < sp.levelCount(); ++i)
        sp.level(i).dirty().clear();
    // Level 0 is made dirty beforehand so that the next call has something to clear. It
    // invalidates one tile, yet the whole level 0 record is expected to be empty afterwards.
    sp.level(0).dirty().Include(kRGB, Rect(0, 0, 300, 300));
    // Pixels 130 to 140 lie in the tile from 128 to 192, which is 64 to 96 on level 1.
    sp.InvalidateData(tRegion<int>(Rect(130, 130, 140, 140)), kRGB, true);
    EXPECT_TRUE(sp.level(0).dirty().isEmpty());
    EXPECT_EQ(sp.level(1).dirty()[ChRed].rects(), Rects { Rect(64, 64, 96, 96) });

    // Not filled, and already dirty in level 0: no coarser level changes.
    sp.level(0).dirty().Include(kRGB, Rect(0, 0, 300, 300));
    // Coarser levels are passed only what is new to level 0, so an area it already holds stops
    // here. The rectangle checked next is left over from the previous step.
    sp.InvalidateData(tRegion<int>(Rect(0, 0, 10, 10)), kRGB, false);
    EXPECT_EQ(sp.level(1).dirty()[ChRed].rects(), Rects { Rect(64, 64, 96, 96) });
    // Not filled, new to level 0: level 0 and the coarser levels gain it.
    sp.level(0).dirty().clear();
    sp.InvalidateData(tRegion<int>(Rect(0, 0, 10, 10)), kRGB, false);
    EXPECT_EQ(sp.level(0).dirty()[ChRed].rects(), Rects { Rect(0, 0, 64, 64) });
    EXPECT_EQ(pixelsOf(sp.level(1).dirty()[ChRed]),
        pixelsOf(tRegion<int>(Rect(64, 64, 96, 96)) |= tRegion<int>(Rect(0, 0, 32, 32))));

    // A record, filled.
    ChannelsDirty d;
    // The area crosses the tile edge at 256, so it snaps to 192 up to 320, clipped to 300. Divided
    // by 4 on level 2, that is 48 to 75.
    d.Include(ChannelSet { ChAlpha }, Rect(250, 250, 260, 260));
    sp.InvalidateData(d, true);
    EXPECT_TRUE(sp.level(0).dirty().isEmpty());
    EXPECT_EQ(sp.level(2).dirty()[ChAlpha].rects(), Rects { Rect(48, 48, 75, 75) });
}

// 2 x 2 mean rounded to nearest, as the reduction computes it.
unsigned mean4(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Adding 2 before the shift rounds halves up: a sum of 1 gives 0, while a sum of 2 gives 1.
    return (a + b + c + d + 2) >> 2;
}

TEST(ProcessingPyramid, ValidateDerivesOnlyWhatIsDirtyAndAsked)
{
    PyramidScaledPP sp(kRGB, TypeU8, SizeT<int>(512, 512), nullptr, -1);
    auto value = [](Channel c, int x, int y) { return (unsigned char)((x * 7 + y * 3 + c * 50) & 255); };
    fillLevel0(sp, kRGB, value);
    sp.InvalidateData(kRGB, true);

    const Rect wanted(0, 0, 32, 32); // inside tile (0, 0) of level 2
    const PixelPlane& plane = sp.level(2).ValidateData(wanted, kRGB);
    EXPECT_EQ(&plane, &sp.level(2).plane());
    // Level 2 pixel (x, y) is the mean of level 1's 2 x 2 block, each the mean of level 0's.
    auto level1 = [&](Channel c, int x, int y) {
        return mean4(value(c, 2 * x, 2 * y), value(c, 2 * x + 1, 2 * y), value(c, 2 * x, 2 * y + 1),
            value(c, 2 * x + 1, 2 * y + 1));
    };
    // The request covers 32 x 32 pixels, but the loops sample the full 64 x 64 tile, since
    // derivation works on whole tiles.
    for (Channel c : kRGB)
        for (int y = 0; y < 64; y += 9)
            for (int x = 0; x < 64; x += 7) {
                const unsigned expected = mean4(level1(c, 2 * x, 2 * y), level1(c, 2 * x + 1, 2 * y),
                    level1(c, 2 * x, 2 * y + 1), level1(c, 2 * x + 1, 2 * y + 1));
                ASSERT_EQ(elementAt(plane, c, x, y), expected) << c << " " << x << "," << y;
            }
    // Only the requested rectangle left the record; level 1 was validated under it.
    EXPECT_FALSE(sp.level(2).dirty()[ChRed].intersects(wanted));
    EXPECT_TRUE(sp.level(2).dirty()[ChRed].intersects(Rect(32, 0, 33, 1)));
    // Level 2 tile (0, 0) is built from (0, 0) to (128, 128) of level 1, so that area had to be
    // validated first and left its record. The rest of level 1 stays dirty.
    EXPECT_FALSE(sp.level(1).dirty()[ChRed].intersects(Rect(0, 0, 128, 128)));
    EXPECT_TRUE(sp.level(1).dirty()[ChRed].intersects(Rect(128, 0, 256, 128)));
    // Level 2 tile (1, 0) was not derived.
    EXPECT_EQ(elementAt(plane, ChRed, 64, 0), 0u);

    // A clean area derives nothing: overwrite a derived pixel and validate again.
    PixelPlane& writable = sp.level(2).plane();
    const unsigned char marker = 1;
    // The marker replaces a derived value without marking anything dirty, so it survives the next
    // call only if that call skips clean areas.
    setData(*writable.channelReadWrite(ChRed), Rect(3, 3, 4, 4), &marker, 1);
    sp.level(2).ValidateData(wanted, kRGB);
    EXPECT_EQ(elementAt(sp.level(2).plane(), ChRed, 3, 3), 1u);
}

TEST(ProcessingPyramid, ValidateExcludeRules)
{
    PyramidScaledPP sp(kRGB, TypeU8, SizeT<int>(256, 256), nullptr, -1);
    sp.InvalidateData(kRGB, true);
    const Rect rect(0, 0, 64, 64);

    // The single-channel form without exclude keeps the rectangle dirty.
    sp.level(1).ValidateData(rect, ChRed, false);
    EXPECT_TRUE(sp.level(1).dirty()[ChRed].intersects(rect));
    // The set form removes it once every colour channel was derived.
    sp.level(1).ValidateData(rect, kRGB);
    EXPECT_FALSE(sp.level(1).dirty()[ChRed].intersects(rect));

    // The record form, with the level's own record, validates and empties it.
    sp.level(2).ValidateData(sp.level(2).dirty());
    EXPECT_TRUE(sp.level(2).dirty().isEmpty());

    // Level 0 is never derived; exclude still takes the area out of its record.
    sp.level(0).dirty().Include(kRGB, rect);
    sp.level(0).ValidateData(tRegion<int>(rect), kRGB);
    EXPECT_TRUE(sp.level(0).dirty().isEmpty());

    // A rectangle beyond the level derives nothing and does not fail.
    sp.InvalidateData(kRGB, true);
    // Level 1 is 128 x 128, which cuts the request down to (100, 100) to (128, 128); that part is
    // validated as usual.
    sp.level(1).ValidateData(Rect(100, 100, 1000, 1000), kRGB);
    EXPECT_FALSE(sp.level(1).dirty()[ChRed].intersects(Rect(100, 100, 128, 128)));
}

TEST(ProcessingPyramid, PaletteLevelsPickSamples)
{
    PyramidScaledPP sp(ChannelSet { ChIndexed }, TypeU8, SizeT<int>(128, 128), nullptr, -1);
    for (int i = 0; i < sp.levelCount(); ++i)
        sp.level(i).plane().setPalette(Nuvra::SharedPtr<DataPalette>(new DataPalette()));
    // Indices 0 and 200 on a checkerboard: a mean would give 100, which no pixel holds.
    fillLevel0(
        sp, ChannelSet { ChIndexed }, [](Channel, int x, int y) { return (unsigned char)((x + y) % 2 ? 200 : 0); });
    // Palette indices are labels, so a mean could name an unrelated entry. Each coarser pixel must
    // repeat one of the indices below it.
    sp.InvalidateData(ChannelSet { ChIndexed }, true);
    const PixelPlane& plane = sp.level(1).ValidateData(Rect(0, 0, 64, 64), ChannelSet { ChIndexed });
    for (int y = 0; y < 64; y += 5)
        for (int x = 0; x < 64; x += 3) {
            const unsigned v = elementAt(plane, ChIndexed, x, y);
            EXPECT_TRUE(v == 0 || v == 200) << v;
        }

    // The same checkerboard in a gray channel shows the contrast: each 2 x 2 block holds 0, 200,
    // 200, 0, and (400 + 2) >> 2 is 100.
    PyramidScaledPP mean(ChannelSet { ChGray }, TypeU8, SizeT<int>(128, 128), nullptr, -1);
    fillLevel0(
        mean, ChannelSet { ChGray }, [](Channel, int x, int y) { return (unsigned char)((x + y) % 2 ? 200 : 0); });
    mean.InvalidateData(ChannelSet { ChGray }, true);
    EXPECT_EQ(elementAt(mean.level(1).ValidateData(Rect(0, 0, 64, 64), ChannelSet { ChGray }), ChGray, 5, 5), 100u);
}

} // namespace

} // namespace test_processingpyramid
