/*
 * Exercises the lazily computed image pyramid of DataPyramid and its PyramidLevel objects through
 * their public calls, checking pixels, validity bits, regions and signals. Most pixel tests fill
 * level 0 with a known pattern, read a coarser level and compare the bytes with a plain 2 x 2
 * reduction done here. Reading a level computes the missing 64 x 64 tiles and sets a bit per
 * channel in the tile's validity mask, while a write or invalidation clears those bits in the
 * levels that depend on it. Regions and validity gather changes until NotifyChanges or an
 * assignment reports them, so many tests call NotifyChanges first to start from empty regions. The
 * last groups cover concurrent readers and the formats that end the process.
 */
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/processingpyramid.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace test_datapyramid {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Deterministic 8-bit content with fine detail, so that 2 x 2 means differ from every sample.
Bytes pattern(int w, int h, int seed = 0)
{
    Bytes b(size_t(w) * size_t(h));
    // The factors make neighbours differ in both directions, and the mask wraps the sum to 8 bits.
    // With seed 0, x = 70, y = 5 gives 2590 + 455 + 12 = 3057, stored as 241.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b[size_t(y) * size_t(w) + size_t(x)] = std::uint8_t((x * 37 + y * 91 + (x * y) % 13 + seed) & 0xff);
    return b;
}

// The buffer is packed: its stride is the rectangle's own width, so index 0 is the rectangle's top
// left pixel and not the channel's. Callers must therefore index the result relative to r.
Bytes read(const DataChannel& channel, const RectT<int>& r)
{
    Bytes b(size_t(r.width()) * size_t(r.height()));
    getData(channel, r, b.data(), unsigned(r.width()));
    return b;
}

// One 8-bit Gray channel pyramid whose level 0 holds the pattern.
struct GrayPyramid
{
    explicit GrayPyramid(SizeT<int> size, int seed = 0)
        : pyramid(ChannelSet { ChGray }, TypeU8, size, {})
        , base(pattern(size.width, size.height, seed))
    {
        // The channel is asked for over the whole level, so the fill also counts as a change of
        // all of level 0. A new GrayPyramid thus starts with a non-empty changed region.
        DataChannel* c = pyramid.level(0).channelWriteOnly(pyramid.level(0).rect(), ChGray);
        setData(*c, pyramid.level(0).rect(), base.data(), unsigned(size.width));
    }
    DataPyramid pyramid;
    // A separate copy of the pixels, from which the expected values are reduced. A test that
    // writes to level 0 afterwards has to make the same change here, or its reference goes stale.
    Bytes base;
};

// Reference 2:1 reduction of full 2 x 2 blocks, rounding to nearest.
Bytes reduce(const Bytes& src, int w, int h)
{
    // The division drops an odd last column or row, whereas the pyramid rounds level sizes up (75
    // rows become 38). The result is a valid reference just for sources with even sides, such as
    // 1000 x 300 and then 500 x 150.
    const int dw = w / 2, dh = h / 2;
    Bytes d(size_t(dw) * size_t(dh));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            auto at = [&](int xx, int yy) { return int(src[size_t(yy) * size_t(w) + size_t(xx)]); };
            // Adding 2 before the shift rounds halves up: a sum of 2 gives 4 >> 2 = 1, a sum of 1
            // gives 3 >> 2 = 0. The largest sum, 1020, gives 1022 >> 2 = 255, so the cast never
            // wraps.
            d[size_t(y) * size_t(dw) + size_t(x)] = std::uint8_t(
                (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) >> 2);
        }
    return d;
}

// Turning a region into a vector lets tests compare it with ==. That comparison is strict: the
// same area split into other rectangles, or listed in another order, counts as different.
std::vector<RectT<int>> rectsOf(const tRegion<int>& region)
{
    return std::vector<RectT<int>>(region.begin(), region.end());
}

// Subtracts each rectangle of the region from r and checks that nothing is left. The way the
// region is split does not matter, and area outside r is ignored, so this is a weaker check than
// comparing rectsOf.
bool covers(const tRegion<int>& region, const RectT<int>& r)
{
    tRegion<int> rest(r);
    for (const RectT<int>& x : region)
        rest.Exclude(x);
    return rest.isEmpty();
}

} // namespace

// Levels are halved until both sides fit into one 64 pixel tile. A side of 64 needs one level, 65
// needs two, and 1000 goes 1000, 500, 250, 125, 63 for five. An empty size counts as zero levels.
TEST(DataPyramidLayout, LevelCountsAndSizes)
{
    struct Case
    {
        SizeT<int> size;
        int levels;
    };
    for (const Case& c : { Case { { 0, 0 }, 0 }, Case { { 64, 64 }, 1 }, Case { { 65, 1 }, 2 },
             Case { { 129, 129 }, 3 }, Case { { 257, 10 }, 4 }, Case { { 1000, 300 }, 5 } })
        EXPECT_EQ(CalcPyramidLevels(c.size), c.levels) << c.size.width << "x" << c.size.height;

    DataPyramid p(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, { 1000, 300 }, {});
    // Halving rounds up, so no source column or row is lost: 75 becomes 38, 125 becomes 63 and 38
    // becomes 19.
    const SizeT<int> expected[] = { { 1000, 300 }, { 500, 150 }, { 250, 75 }, { 125, 38 }, { 63, 19 } };
    ASSERT_EQ(p.levelCount(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p.level(k).size(), expected[k]);
        EXPECT_EQ(p.level(k).levelIndex(), k);
        EXPECT_EQ(p.level(k).owner(), &p);
        EXPECT_EQ(p.level(k).channelSet(FilterAll), (ChannelSet { ChRed, ChGreen, ChBlue }));
    }
    // Tile counts round up too: 500 / 64 needs 8 columns and 150 / 64 needs 3 rows, the last ones
    // being partial tiles.
    EXPECT_EQ(p.level(1).tileCounts(), SizeT<int>(8, 3));
    EXPECT_TRUE(covers(p.changedRegion(), RectT<int>(0, 0, 1000, 300)));

    // With a zero side this constructor falls back to a 64 x 64 level holding an alpha channel,
    // even though CalcPyramidLevels gives 0 for an empty size. The default constructed pyramid
    // below has no levels at all.
    DataPyramid empty(TypeU16, { 0, 100 });
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty.level(0).size(), SizeT<int>(64, 64));
    EXPECT_EQ(empty.level(0).channelType(ChNone), TypeU16);
    EXPECT_TRUE(empty.level(0).hasChannel(ChAlpha));

    DataPyramid none;
    EXPECT_EQ(none.levelCount(), 0);
    EXPECT_EQ(none.channelReadOnly(ChAlpha), nullptr);
}

// Queries for a channel the pyramid lacks answer with type 0, false or a null pointer instead of
// failing, also for code 20. ChNone asks for the type common to the channels.
TEST(DataPyramidLayout, ChannelQueries)
{
    PixelFormat format;
    // Alpha is added before red on purpose: the format read back from the level is ordered by
    // channel code, not by the order of insertion.
    format.addChannel(ChAlpha, TypeFloat);
    format.addChannel(ChRed, TypeFloat);
    format.buildTables();
    DataPyramid p(format, { 100, 100 }, {});
    const PyramidLevel& l = p.level(1);
    EXPECT_EQ(l.channelCount(), 2);
    EXPECT_EQ(l.channelType(ChNone), TypeFloat);
    EXPECT_EQ(l.channelType(ChAlpha), TypeFloat);
    EXPECT_EQ(l.channelType(ChBlue), 0);
    EXPECT_EQ(l.channelType(20), 0);
    EXPECT_FALSE(l.hasChannel(20));
    EXPECT_EQ(l.channelSet(FilterColor), ChannelSet { ChRed });
    EXPECT_EQ(l.channelSet(FilterExtra), ChannelSet { ChAlpha });
    const PixelFormat f = l.pixelFormat(FilterColor | FilterExtra);
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.descriptor(0).channel, ChRed); // ascending code
    EXPECT_EQ(f.descriptor(1).channel, ChAlpha);
    EXPECT_EQ(l.channelReadOnly(l.rect(), ChBlue), nullptr);
    EXPECT_EQ(p.channelReadOnly(ChBlue), nullptr);
}

// GetLevelForScale picks a level and rewrites its argument to the scale still to be applied to
// that level, which is the scale times 2 to the power of the level.
TEST(DataPyramidLayout, LevelForScaleAndSize)
{
    DataPyramid p(ChannelSet { ChGray }, TypeU8, { 1000, 300 }, {});
    struct Case
    {
        double scale;
        int level;
        double residual;
    };
    // 0.3 stays at level 1 with 0.6 left, because level 2 would have to be enlarged by 1.2.
    // 0.2500005 still goes to level 2, since a residual of 1.000002 is within the tolerance. 0.01
    // stops at the last level, leaving 0.01 * 16 = 0.16.
    for (const Case& c : { Case { 1.0, 0, 1.0 }, Case { 2.0, 0, 2.0 }, Case { 0.5, 1, 1.0 }, Case { 0.3, 1, 0.6 },
             Case { 0.2500005, 2, 1.000002 }, Case { 0.01, 4, 0.16 } }) {
        double s = c.scale;
        EXPECT_EQ(p.GetLevelForScale(s), c.level) << c.scale;
        EXPECT_NEAR(s, c.residual, 1e-9) << c.scale;
    }
    // The coarsest level whose longer side still reaches the wanted size is taken: 250 is enough
    // for 200 but 125 is not. A size above the base gives level 0, and one below the last level's
    // 63 gives the last level.
    EXPECT_EQ(p.GetLevelForSize(200), 2);
    EXPECT_EQ(p.GetLevelForSize(5000), 0);
    EXPECT_EQ(p.GetLevelForSize(10), 4);

    DataPyramid none;
    double s = 0.1;
    // Without levels the answer is 0 and the scale is left as it was, so a caller still has to
    // check levelCount before using the index.
    EXPECT_EQ(none.GetLevelForScale(s), 0);
    EXPECT_EQ(s, 0.1);
    EXPECT_EQ(none.GetLevelForSize(10), 0);
}

// A worker reduces a copy of the same pixels; the shown pyramid takes its tiles instead of
// computing them, only where the copy holds them and its own finer tiles are valid, and an
// invalidation of the base still reaches the taken tiles.
TEST(DataPyramidValidation, AdoptedTilesAreTheReducedOnesAndStillFollowTheBase)
{
    GrayPyramid g({ 1000, 300 });
    DataPyramid& shown = g.pyramid;
    DataPyramid worker(shown.level(0));
    const RectT<int> part(0, 0, 256, 128); // level-0 pixels
    // Reads compute whole tiles. Tile 0 of level 3 needs level 2 over (0, 0, 128, 75), which in
    // turn needs columns 0 to 3 of level 1, so the worker ends up with more tiles than the
    // requested part covers. Column 7 of level 1 stays untouched.
    for (int k = 1; k < 4; ++k)
        worker.level(k).channelReadOnly(ProcessingPyramid::scaleToLevel(part, k), ChGray);
    // Level 3 is taken where level 2 was, level 4 nowhere: the worker never computed it.
    for (int k = 1; k < shown.levelCount(); ++k)
        shown.level(k).AdoptValidTiles(
            worker.level(k), ProcessingPyramid::scaleToLevel(RectT<int>(0, 0, 1000, 300), k), ChGray);
    // A tile's validity is a mask with one bit per channel, so a single computed Gray channel sets
    // just this bit. On the base level the mask reads ~0u instead.
    const std::uint32_t bit = 1u << ChGray;
    EXPECT_EQ(shown.level(1).tileValidity(0), bit);
    EXPECT_EQ(shown.level(1).tileValidity(1), bit);
    EXPECT_EQ(shown.level(1).tileValidity(7), 0u) << "outside what the worker reduced";
    EXPECT_EQ(shown.level(3).tileValidity(0), bit);
    EXPECT_EQ(shown.level(4).tileValidity(0), 0u);
    for (int k = 1; k < shown.levelCount(); ++k)
        EXPECT_EQ(shown.level(k).computedTiles(), 0) << "level " << k;

    const Bytes l1 = reduce(g.base, 1000, 300);
    const Bytes l2 = reduce(l1, 500, 150);
    // The finer level 1 is the reference for these pixels by way of l2, whose rows are 250 wide,
    // while the packed read has rows of 64.
    const DataChannel* c2 = shown.level(2).channelReadOnly(RectT<int>(0, 0, 64, 32), ChGray);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(shown.level(2).computedTiles(), 0) << "the read found the taken tile valid";
    const Bytes got = read(*c2, RectT<int>(0, 0, 64, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got[size_t(y) * 64 + size_t(x)], l2[size_t(y) * 250 + size_t(x)]) << x << "," << y;

    // A change of the base clears the taken tiles again, up to the coarsest one.
    shown.level(0).InvalidateData(RectT<int>(0, 0, 8, 8), ChGray);
    // The 8 x 8 change lies under tile 0 of each coarser level. Tile 1 of level 1 stands for level
    // 0 columns 128 to 255, so it keeps its bit.
    EXPECT_EQ(shown.level(1).tileValidity(0), 0u);
    EXPECT_EQ(shown.level(3).tileValidity(0), 0u);
    EXPECT_EQ(shown.level(1).tileValidity(1), bit);

    // Another size takes nothing.
    GrayPyramid other({ 500, 300 });
    // Level 1 of this pyramid is 250 x 150 against 500 x 150, and its tile is valid before the
    // call, so the size alone keeps the tile from being taken.
    DataPyramid small(other.pyramid.level(0));
    small.level(1).channelReadOnly(small.level(1).rect(), ChGray);
    shown.level(1).AdoptValidTiles(small.level(1), shown.level(1).rect(), ChGray);
    EXPECT_EQ(shown.level(1).tileValidity(0), 0u);
}

// One tile of level 2 pulls in the four tiles of level 1 beneath it and nothing coarser.
// computedTiles counts the tiles a level computed itself, which makes extra work visible even when
// the pixels are right.
TEST(DataPyramidValidation, ReadComputesOnlyTheTilesUnderIt)
{
    GrayPyramid g({ 1000, 300 });
    DataPyramid& p = g.pyramid;
    const DataChannel* c2 = p.level(2).channelReadOnly(RectT<int>(0, 0, 64, 64), ChGray);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(p.level(1).computedTiles(), 4); // (0, 0, 128, 128)
    EXPECT_EQ(p.level(2).computedTiles(), 1);
    EXPECT_EQ(p.level(3).computedTiles(), 0);
    const std::uint32_t bit = 1u << ChGray;
    EXPECT_EQ(p.level(1).tileValidity(0), bit);
    EXPECT_EQ(p.level(1).tileValidity(9), bit); // column 1, row 1 of 8 columns
    EXPECT_EQ(p.level(1).tileValidity(2), 0u);
    EXPECT_EQ(p.level(2).tileValidity(1), 0u);

    // A second read computes nothing.
    p.level(2).channelReadOnly(RectT<int>(10, 10, 50, 50), ChGray);
    EXPECT_EQ(p.level(1).computedTiles(), 4);
    EXPECT_EQ(p.level(2).computedTiles(), 1);

    // Values: the rounded mean of each 2 x 2 block, level by level.
    const Bytes l1 = reduce(g.base, 1000, 300);
    const Bytes l2 = reduce(l1, 500, 150);
    const Bytes got = read(*c2, RectT<int>(0, 0, 64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got[size_t(y) * 64 + size_t(x)], l2[size_t(y) * 250 + size_t(x)]) << x << "," << y;

    // Level 4 (63 x 19) is one tile, computed from level 3 over (0, 0, 125, 38).
    p.level(4).channelReadOnly(RectT<int>(0, 0, 63, 19), ChGray);
    EXPECT_EQ(p.level(4).computedTiles(), 1);
    // Level 3 is 125 pixels wide and therefore two tiles across. Both are needed by the single
    // tile of level 4, and neither had been computed before.
    EXPECT_EQ(p.level(3).computedTiles(), 2);
}

TEST(DataPyramidValidation, MeanRoundsToNearest)
{
    // Blocks 0,0/1,0 -> 0; 1,1/1,0 -> 1 (truncation would give 0); 0,1/0,1 -> 1 (2/4 rounds up).
    DataPyramid p(ChannelSet { ChGray }, TypeU8, { 128, 2 }, {});
    const std::uint8_t px[] = { 0, 0, 1, 1, 0, 1, /**/ 1, 0, 1, 0, 0, 1 };
    setData(*p.level(0).channelWriteOnly(p.level(0).rect(), ChGray), RectT<int>(0, 0, 6, 2), px, 6);
    const Bytes got = read(*p.level(1).channelReadOnly(RectT<int>(0, 0, 3, 1), ChGray), RectT<int>(0, 0, 3, 1));
    EXPECT_EQ(got, (Bytes { 0, 1, 1 }));
}

TEST(DataPyramidValidation, FinerLevelsSampleTheCoarserBase)
{
    GrayPyramid g({ 1000, 300 });
    DataPyramid& p = g.pyramid;
    // Moving the base without computation makes level 2 the source as it stands, which is why the
    // reference is read from level 2 itself and not reduced from the pattern.
    p.SetBaseLevel(2, false);
    EXPECT_EQ(p.baseLevel(), 2);
    EXPECT_EQ(p.level(2).tileValidity(0), ~0u);
    const Bytes l2 = read(*p.level(2).channelReadOnly(RectT<int>(0, 0, 250, 75), ChGray), RectT<int>(0, 0, 250, 75));
    const DataChannel* c0 = p.level(0).channelReadOnly(RectT<int>(0, 0, 64, 64), ChGray);
    // Level 0 is reached through level 1: its tile 0 needs level 1 over (0, 0, 32, 32), which lies
    // in one tile. Each step repeats samples, so pixel (x, y) equals level 2 at (x / 4, y / 4).
    EXPECT_EQ(p.level(1).computedTiles(), 1);
    EXPECT_EQ(p.level(0).computedTiles(), 1);
    const Bytes got = read(*c0, RectT<int>(0, 0, 64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got[size_t(y) * 64 + size_t(x)], l2[size_t(y / 4) * 250 + size_t(x / 4)]) << x << "," << y;
}

TEST(DataPyramidValidation, PaletteOrNoFilteringPicksSamples)
{
    // Each 2 x 2 block holds 0, 100, 200, 40: the mean (85) is none of them.
    const std::uint8_t block[] = { 0, 100, 200, 40 };
    // Fills level 0 with the repeated block and returns the first tile of level 1, so each
    // returned byte comes from one full block. The write goes first because the read of level 1
    // computes from it.
    auto build = [&](DataPyramid& p, Channel c) {
        Bytes b(128 * 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                b[size_t(y) * 128 + size_t(x)] = block[(y & 1) * 2 + (x & 1)];
        setData(*p.level(0).channelWriteOnly(p.level(0).rect(), c), RectT<int>(0, 0, 128, 128), b.data(), 128);
        return read(*p.level(1).channelReadOnly(RectT<int>(0, 0, 64, 64), c), RectT<int>(0, 0, 64, 64));
    };
    SharedPtr<DataPalette> palette(new DataPalette);
    DataPyramid indexed(palette, { 128, 128 }, {});
    // Palette indices have no meaningful mean, so a pyramid built on a palette starts with
    // filtering off. The flags are set before the pixels are read, as tiles already computed would
    // hold the earlier kind of result.
    EXPECT_EQ(indexed.filteringFlags(), 0);
    DataPyramid flags0(ChannelSet { ChGray }, TypeU8, { 128, 128 }, {});
    flags0.setFilteringFlags(0);
    DataPyramid flags2(ChannelSet { ChGray }, TypeU8, { 128, 128 }, {});
    flags2.setFilteringFlags(2);
    for (auto [p, c] : { std::pair { &indexed, ChIndexed }, std::pair { &flags0, ChGray } }) {
        const Bytes got = build(*p, c);
        for (std::uint8_t v : got)
            ASSERT_TRUE(v == 0 || v == 100 || v == 200 || v == 40) << int(v);
    }
    // (0 + 100 + 200 + 40 + 2) >> 2 = 342 >> 2 = 85, a value no sample has, so picking one would
    // be noticed.
    for (std::uint8_t v : build(flags2, ChGray))
        ASSERT_EQ(v, 85);
}

TEST(DataPyramidValidation, WriteInvalidatesUpward)
{
    GrayPyramid g({ 1000, 300 });
    DataPyramid& p = g.pyramid;
    // All levels are made valid first. Otherwise the cleared bits checked below would have been
    // zero from the start and would show nothing.
    for (int k = 1; k < p.levelCount(); ++k)
        p.level(k).channelReadOnly(p.level(k).rect(), ChGray);
    p.NotifyChanges();
    EXPECT_TRUE(p.changedRegion().isEmpty());
    EXPECT_TRUE(p.level(0).pendingRegion().isEmpty());

    const std::uint8_t v = 255;
    DataChannel* c = p.level(0).channelWriteOnly(RectT<int>(70, 5, 71, 6), ChGray);
    c->fillRect(RectT<int>(70, 5, 71, 6), &v);
    // Regions grow to whole tiles: the pixel (70, 5) lies in tile 1 of level 0, columns 64 to 127.
    // On level 1 it becomes (35, 2) and falls into tile 0. The changed region is kept in level 0
    // pixels.
    EXPECT_EQ(rectsOf(p.level(0).pendingRegion()), std::vector<RectT<int>> { RectT<int>(64, 0, 128, 64) });
    EXPECT_EQ(rectsOf(p.changedRegion()), std::vector<RectT<int>> { RectT<int>(64, 0, 128, 64) });
    EXPECT_EQ(rectsOf(p.level(1).pendingRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 64, 64) });
    for (int k = 1; k < p.levelCount(); ++k) {
        EXPECT_EQ(p.level(k).tileValidity(0), 0u) << k;
        // Level 4 is 63 pixels wide and has a single tile, so there is no tile 1 to look at there.
        if (k < 4) {
            EXPECT_EQ(p.level(k).tileValidity(1), 1u << ChGray) << k;
        }
    }
    g.base[5 * 1000 + 70] = 255;
    // The same write again stops at level 0's pending region; the changed region still grows.
    p.NotifyChanges();
    p.level(0).channelWriteOnly(RectT<int>(70, 5, 71, 6), ChGray);
    EXPECT_EQ(rectsOf(p.changedRegion()), std::vector<RectT<int>> { RectT<int>(64, 0, 128, 64) });

    // The recomputed coarse levels see the new pixel.
    const Bytes l1 = reduce(g.base, 1000, 300);
    EXPECT_EQ(read(*p.level(1).channelReadOnly(RectT<int>(35, 2, 36, 3), ChGray), RectT<int>(35, 2, 36, 3))[0],
        l1[2 * 500 + 35]);
    // Makes sure the written pixel matters to its block: 241 becomes 255, which raises the sum by
    // 14 and the mean by at least 3. Without a difference the check above could pass on a stale
    // tile.
    EXPECT_NE(l1[2 * 500 + 35], reduce(pattern(1000, 300), 1000, 300)[2 * 500 + 35]);
}

// With the base at level 2, both the finer and the coarser levels are derived from it, so one
// invalidation has to reach levels 0 and 1 as well as 3 and 4.
TEST(DataPyramidValidation, InvalidationAtAHigherBaseSpreadsBothWays)
{
    DataPyramid p(ChannelSet { ChGray }, TypeU8, { 1000, 300 }, {});
    p.SetBaseLevel(2, false);
    for (int k = 0; k < p.levelCount(); ++k)
        p.level(k).channelReadOnly(p.level(k).rect(), ChGray);
    p.NotifyChanges();
    p.level(2).InvalidateData(RectT<int>(0, 0, 10, 10), ChGray);
    // The 10 x 10 area grows to tile 0 of level 2, which is 256 x 256 in level 0 pixels and 128 x
    // 128 on level 1. Level 3 is 38 rows high, so its tile is clipped there. Tile 2 of level 1
    // starts at column 128 and stays valid.
    EXPECT_EQ(rectsOf(p.level(2).pendingRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 64, 64) });
    EXPECT_EQ(rectsOf(p.changedRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 256, 256) });
    EXPECT_EQ(rectsOf(p.level(3).pendingRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 64, 38) });
    EXPECT_EQ(rectsOf(p.level(1).pendingRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 128, 128) });
    EXPECT_EQ(p.level(1).tileValidity(0), 0u);
    EXPECT_EQ(p.level(1).tileValidity(2), 1u << ChGray);
    EXPECT_EQ(p.level(0).tileValidity(0), 0u);
}

// Zero is never handed out as a change number, so -1 is followed by 1. INT_MAX is followed by
// INT_MIN, a step that a plain int increment must not take because signed overflow is undefined in
// C++.
TEST(DataPyramidSignals, ChangeNumbersSkipZeroAndWrapSafely)
{
    EXPECT_EQ(nextChangeNumber(0), 1);
    EXPECT_EQ(nextChangeNumber(5), 6);
    EXPECT_EQ(nextChangeNumber(-1), 1);
    EXPECT_EQ(nextChangeNumber(INT_MAX), INT_MIN);
    EXPECT_EQ(nextChangeNumber(-2), -1);

    DataPyramid p(TypeU8, { 10, 10 });
    QSignalSpy updated(&p, &DataPyramid::Updated);
    // Drawn from the same sequence as the numbers sent with Updated, so the later ones must be
    // greater. Asking for a write channel is enough to count as a change; no pixel needs to be
    // written.
    int previous = takeChangeNumber();
    for (int i = 0; i < 3; ++i) {
        p.level(0).channelWriteOnly(RectT<int>(0, 0, 1, 1), ChAlpha);
        p.NotifyChanges();
    }
    ASSERT_EQ(updated.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const int n = updated.at(i).at(0).toInt();
        EXPECT_GT(n, previous);
        previous = n;
    }
}

// Each target differs from the source in one respect: size, channel type or channel set. Any of
// these makes the assignment replace the levels and emit Recreated alone.
TEST(DataPyramidSignals, IncompatibleAssignmentRecreates)
{
    DataPyramid source(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, { 300, 200 }, {});
    DataPyramid otherSize(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, { 301, 200 }, {});
    DataPyramid otherType(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU16, { 300, 200 }, {});
    DataPyramid otherSet(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, { 300, 200 }, {});
    for (DataPyramid* target : { &otherSize, &otherType, &otherSet }) {
        target->NotifyChanges();
        std::vector<tRegion<int>> during;
        // The region is recorded inside the signal because it is empty again once the assignment
        // returns. Receivers have to read changedRegion while they are being called.
        QObject::connect(target, &DataPyramid::Recreated, [&](int) { during.push_back(target->changedRegion()); });
        QSignalSpy recreated(target, &DataPyramid::Recreated);
        QSignalSpy updated(target, &DataPyramid::Updated);
        *target = source;
        EXPECT_EQ(recreated.count(), 1);
        EXPECT_EQ(updated.count(), 0);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_EQ(rectsOf(during[0]), std::vector<RectT<int>> { RectT<int>(0, 0, 300, 200) });
        EXPECT_TRUE(target->changedRegion().isEmpty());
        EXPECT_EQ(target->size(), SizeT<int>(300, 200));
        EXPECT_EQ(target->level(0).channelType(ChNone), TypeU8);
        // The levels taken over must name the target as their owner, not the source they came
        // from.
        EXPECT_EQ(target->level(2).owner(), target);
    }
}

TEST(DataPyramidSignals, CompatibleAssignmentReportsOnlyDifferences)
{
    GrayPyramid src({ 300, 200 }, 1);
    DataPyramid target(src.pyramid);
    // Nothing pending or changed on the target: an identical assignment emits nothing.
    target.channelReadOnly(ChGray);
    target.NotifyChanges();
    QSignalSpy updated(&target, &DataPyramid::Updated);
    QSignalSpy recreated(&target, &DataPyramid::Recreated);
    target = src.pyramid;
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(recreated.count(), 0);

    // One tile differs.
    const std::uint8_t v = 7;
    // Writing to the source leaves the target's pixels alone although both were sharing a channel.
    // The next assignment can therefore find the difference, reported as the whole tile around
    // (130, 70).
    src.pyramid.level(0)
        .channelWriteOnly(RectT<int>(130, 70, 131, 71), ChGray)
        ->fillRect(RectT<int>(130, 70, 131, 71), &v);
    std::vector<tRegion<int>> during;
    QObject::connect(&target, &DataPyramid::Updated, [&](int) { during.push_back(target.changedRegion()); });
    target = src.pyramid;
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(recreated.count(), 0);
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(rectsOf(during[0]), std::vector<RectT<int>> { RectT<int>(128, 64, 192, 128) });
    EXPECT_EQ(target.channelReadOnly(ChGray), src.pyramid.channelReadOnly(ChGray)); // shared object
}

// The target has valid tiles in all levels, made from its own base at level 2. Taking over a
// source with base 0 must drop those bits, or reads of coarser levels would return the old pixels.
TEST(DataPyramidSignals, CompatibleAssignmentWithAnotherBaseRebuildsValidity)
{
    GrayPyramid src({ 1000, 300 }, 3);
    DataPyramid target(ChannelSet { ChGray }, TypeU8, { 1000, 300 }, {});
    target.SetBaseLevel(2, false);
    for (int k = 0; k < target.levelCount(); ++k)
        target.level(k).channelReadOnly(target.level(k).rect(), ChGray);
    target = src.pyramid;
    EXPECT_EQ(target.baseLevel(), 0);
    EXPECT_EQ(target.level(0).tileValidity(0), ~0u);
    EXPECT_EQ(target.level(2).tileValidity(0), 0u);
    const Bytes l1 = reduce(src.base, 1000, 300);
    EXPECT_EQ(
        read(*target.level(1).channelReadOnly(RectT<int>(0, 0, 500, 150), ChGray), RectT<int>(0, 0, 500, 150)), l1);
}

TEST(DataPyramidSignals, SwapResizeProfileAndFastUpdate)
{
    DataPyramid a(TypeU8, { 100, 100 });
    DataPyramid b(ChannelSet { ChGray }, TypeU16, { 50, 70 }, {});
    QSignalSpy ra(&a, &DataPyramid::Recreated);
    QSignalSpy rb(&b, &DataPyramid::Recreated);
    a.swap(b);
    ASSERT_EQ(ra.count(), 1);
    ASSERT_EQ(rb.count(), 1);
    // Both sides of a swap report the same change number, so a receiver can tell that the two
    // signals belong to one operation.
    EXPECT_EQ(ra.at(0).at(0), rb.at(0).at(0));
    EXPECT_TRUE(a.changedRegion().isEmpty());
    EXPECT_TRUE(b.changedRegion().isEmpty());
    EXPECT_EQ(a.size(), SizeT<int>(50, 70));
    EXPECT_EQ(a.level(0).owner(), &a);
    EXPECT_EQ(b.level(0).owner(), &b);

    // A resize to the present size emits nothing. The resize to 500 x 10 recreates the levels but
    // keeps the U16 Gray channel that came with the swap.
    a.resize({ 50, 70 }, false);
    EXPECT_EQ(ra.count(), 1);
    a.SetBaseLevel(0, false);
    a.resize({ 500, 10 }, true);
    EXPECT_EQ(ra.count(), 2);
    EXPECT_EQ(a.baseLevel(), 0);
    EXPECT_EQ(a.level(0).channelType(ChGray), TypeU16);

    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);
    QSignalSpy pc(&a, &DataPyramid::ProfileChanged);
    a.setProfile(profile);
    a.setProfile(profile);
    EXPECT_EQ(pc.count(), 1);

    // FastUpdate from a plane with another profile reports the profile, not the update.
    PixelPlane plane(a.level(0).pixelFormat(FilterAll), a.size());
    QSignalSpy up(&a, &DataPyramid::Updated);
    a.FastUpdate(plane, tRegion<int>(RectT<int>(0, 0, 10, 10)));
    EXPECT_EQ(pc.count(), 2);
    EXPECT_EQ(up.count(), 0);
    EXPECT_EQ(a.channelReadOnly(ChGray), plane.channelReadOnly(ChGray));
    a.FastUpdate(plane, tRegion<int>(RectT<int>(0, 0, 10, 10)));
    EXPECT_EQ(up.count(), 1);
}

TEST(DataPyramidSignals, PaletteTakeOverAndBaseLevelMoves)
{
    SharedPtr<DataPalette> grey(new DataPalette);
    grey.exclusiveData()->count = 2;
    grey.exclusiveData()->entries[1] = 0xffffffffu;
    DataPyramid p(grey, { 100, 100 }, {});
    p.NotifyChanges();

    // A plane with an equal palette in another object brings no signal beyond Updated.
    SharedPtr<DataPalette> same(new DataPalette(*grey));
    PixelPlane plane(ChannelSet { ChIndexed }, TypeU8, { 100, 100 });
    plane.setPalette(same);
    QSignalSpy paletteChanged(&p, &DataPyramid::PaletteChanged);
    QSignalSpy updated(&p, &DataPyramid::Updated);
    p.FastUpdate(plane, tRegion<int>(RectT<int>(0, 0, 1, 1)));
    EXPECT_EQ(paletteChanged.count(), 0);
    EXPECT_EQ(updated.count(), 1);
    SharedPtr<DataPalette> other(new DataPalette(*grey));
    other.exclusiveData()->entries[1] = 0xff000000u;
    plane.setPalette(other);
    p.FastUpdate(plane, tRegion<int>(RectT<int>(0, 0, 1, 1)));
    EXPECT_EQ(paletteChanged.count(), 1);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(p.palette() == other);

    // Moving the base with computation keeps the old base valid for every channel.
    GrayPyramid g({ 300, 200 }, 2);
    g.pyramid.SetBaseLevel(1, true);
    EXPECT_EQ(g.pyramid.baseLevel(), 1);
    // The former base had the mask ~0u. As an ordinary level it now carries a bit for each channel
    // the pyramid holds, here Gray alone, and the new base has ~0u.
    EXPECT_EQ(g.pyramid.level(0).tileValidity(0), 1u << ChGray);
    EXPECT_EQ(g.pyramid.level(1).tileValidity(0), ~0u);
    EXPECT_TRUE(covers(g.pyramid.changedRegion(), RectT<int>(0, 0, 300, 200)));
    // Without a level, channelReadOnly returns the channel of the base level, now the 150 x 100
    // one.
    EXPECT_EQ(read(*g.pyramid.channelReadOnly(ChGray), RectT<int>(0, 0, 150, 100)), reduce(g.base, 300, 200));

    // A copy keeps base level and validity and reports its whole area as changed.
    g.pyramid.NotifyChanges();
    DataPyramid copy(g.pyramid);
    EXPECT_EQ(copy.baseLevel(), 1);
    EXPECT_EQ(copy.level(0).tileValidity(0), 1u << ChGray);
    EXPECT_EQ(copy.level(2).owner(), &copy);
    // The region is in level 0 pixels even though the base is level 1, hence 300 x 200 and not 150
    // x 100.
    EXPECT_EQ(rectsOf(copy.changedRegion()), std::vector<RectT<int>> { RectT<int>(0, 0, 300, 200) });
    EXPECT_EQ(copy.level(0).computedTiles(), 0);
}

TEST(DataPyramidPlanes, PlaneFromLevelAndCopies)
{
    GrayPyramid g({ 300, 200 }, 5);
    const Bytes l1 = reduce(g.base, 300, 200);
    PixelPlane plane(g.pyramid.level(1));
    EXPECT_EQ(plane.size(), SizeT<int>(150, 100));
    EXPECT_EQ(plane.commonType(), TypeU8);
    // Building a plane from a level computes the level and then shares its channel object, so the
    // pointers are equal and no pixels are copied.
    EXPECT_EQ(plane.channelReadOnly(ChGray), g.pyramid.level(1).sharedChannel(ChGray).get());
    EXPECT_EQ(read(*plane.channelReadOnly(ChGray), plane.rect()), l1);

    SharedPtr<DataPalette> palette(new DataPalette);
    PixelPlane indexedPlane(ChannelSet { ChIndexed }, TypeU8, { 80, 80 });
    indexedPlane.setPalette(palette);
    DataPyramid fromIndexed(indexedPlane);
    // A pyramid made from an indexed plane reports flag 1, unlike one constructed from a palette,
    // which reports 0 above.
    EXPECT_EQ(fromIndexed.filteringFlags(), 1);
    EXPECT_TRUE(bool(fromIndexed.palette()));
    PixelPlane whole(fromIndexed);
    EXPECT_TRUE(bool(whole.palette()));
    EXPECT_EQ(whole.channelReadOnly(ChIndexed), indexedPlane.channelReadOnly(ChIndexed));

    PixelPlane empty;
    empty = DataPyramid();
    EXPECT_EQ(empty.channelCount(), 0);

    // copy from a level validates what it reads.
    DataPyramid fresh(g.pyramid);
    PixelPlane dst(ChannelSet { ChGray }, TypeU8, { 40, 40 });
    // With a rectangle, the point is the place in the destination where the rectangle's top left
    // corner lands.
    copy(dst, fresh.level(1), ChannelSet { ChGray }, RectT<int>(100, 50, 140, 90), PointT<int>(0, 0));
    Bytes expected(40 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            expected[size_t(y) * 40 + size_t(x)] = l1[size_t(50 + y) * 150 + size_t(100 + x)];
    EXPECT_EQ(read(*dst.channelReadOnly(ChGray), dst.rect()), expected);

    PixelPlane dst2(ChannelSet { ChGray }, TypeU8, { 40, 40 });
    tRegion<int> region(RectT<int>(100, 50, 140, 90));
    // With a region, the point is an offset added to the source position: (100, 50) moved by
    // (-100, -50) lands on (0, 0). Passing (0, 0) here, as in the rectangle form, would aim
    // outside the 40 x 40 plane.
    copy(dst2, fresh.level(1), ChannelSet { ChGray }, region, PointT<int>(-100, -50));
    EXPECT_EQ(read(*dst2.channelReadOnly(ChGray), dst2.rect()), expected);

    PixelPlane dst3(ChannelSet { ChGray }, TypeU8, { 10, 10 });
    copy(dst3, g.pyramid, ChannelSet { ChGray }, RectT<int>(5, 6, 15, 16), PointT<int>(0, 0));
    EXPECT_EQ(read(*dst3.channelReadOnly(ChGray), RectT<int>(0, 0, 1, 1))[0], g.base[6 * 300 + 5]);

    // A pyramid made from a level shares its (validated) channels.
    DataPyramid fromLevel(fresh.level(2));
    EXPECT_EQ(fromLevel.size(), fresh.level(2).size());
    EXPECT_EQ(fromLevel.channelReadOnly(ChGray), fresh.level(2).sharedChannel(ChGray).get());
}

TEST(DataPyramidThreads, TwoReadersOfOnePyramid)
{
    GrayPyramid g({ 1024, 768 }, 9);
    const Bytes l1 = reduce(g.base, 1024, 768);
    const Bytes l2 = reduce(l1, 512, 384);
    const Bytes l3 = reduce(l2, 256, 192);
    for (int round = 0; round < 4; ++round) {
        // A new copy each round starts with its coarse levels uncomputed, since the source pyramid
        // is never read above level 0. Reusing one pyramid would leave nothing to compute after
        // the first round.
        DataPyramid p(g.pyramid);
        Bytes results[2];
        auto reader = [&](int i) {
            // Opposite orders so the readers meet in the middle.
            for (int t = 0; t < 4; ++t) {
                const int tile = i == 0 ? t : 3 - t;
                // Level 3 is 128 x 96, two tiles each way. The requests for the lower row run to
                // 128 and so reach past the level's bottom edge.
                p.level(3).channelReadOnly(
                    RectT<int>((tile % 2) * 64, (tile / 2) * 64, (tile % 2) * 64 + 64, (tile / 2) * 64 + 64), ChGray);
            }
            results[i] = read(*p.level(3).channelReadOnly(p.level(3).rect(), ChGray), p.level(3).rect());
        };
        std::thread a(reader, 0), b(reader, 1);
        a.join();
        b.join();
        EXPECT_EQ(results[0], l3);
        EXPECT_EQ(results[1], l3);
        // Both readers ask for all four tiles, yet the count must be 4: a tile that one thread is
        // computing is not computed again by the other.
        EXPECT_EQ(p.level(3).computedTiles(), 4);
    }
}

// Every level of the pyramid read whole, level by level, on this thread.
std::vector<Bytes> readAllLevels(const DataPyramid& p)
{
    std::vector<Bytes> levels;
    for (int k = 0; k < p.levelCount(); ++k)
        levels.push_back(read(*p.level(k).channelReadOnly(p.level(k).rect(), ChGray), p.level(k).rect()));
    return levels;
}

// Readers on several threads compute tiles of one level side by side (its finer level computed
// from the base, its coarser ones reduced), on tiles of their own, on the same tiles, while the base
// is invalidated with unchanged pixels, and while the pyramid is copied: every level then reads as
// one thread's reads make it, and so does the copy.
TEST(DataPyramidThreads, ConcurrentReadsMatchOneThread)
{
    constexpr int Readers = 4;
    GrayPyramid g({ 700, 530 }, 5);
    g.pyramid.SetBaseLevel(1, true);
    // Every level but the base computed again, level 0 from the base as well.
    const auto fresh = [&] {
        DataPyramid p(g.pyramid);
        // Invalidating the whole base clears the levels on both sides of it while its own pixels
        // stay, so each pyramid returned here has all its derived tiles to compute.
        p.level(1).InvalidateData(p.level(1).rect(), ChGray);
        return p;
    };
    // One thread's reads serve as the reference instead of reduce. Level 0 is now enlarged from
    // level 1 and no longer holds the pattern, and 350 x 265 has an odd side that reduce does not
    // handle.
    const std::vector<Bytes> expected = readAllLevels(fresh());
    struct Case
    {
        const char* name;
        // Every reader reads every tile row (half of them from the bottom up), else every fourth.
        bool shared;
        bool invalidate;
        bool copy;
    };
    const Case cases[] = {
        { "tiles of their own", false, false, false },
        { "the same tiles", true, false, false },
        { "invalidated meanwhile", true, true, false },
        { "copied meanwhile", false, false, true },
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 3; ++round) {
            DataPyramid p = fresh();
            // Set to the full count before any thread starts, so the loop below cannot end early
            // because a reader has not begun yet.
            std::atomic<int> running { Readers };
            // Bands a reader found other than the one thread's reads, read right after its own read.
            std::atomic<int> wrong { 0 };
            auto reader = [&](int i) {
                // Level 0 is computed from the base, level 3 pulls in level 2, and the later
                // visits meet tiles that are already there or have been invalidated since.
                for (int k : { 0, 3, 2, 0 }) {
                    const PyramidLevel& level = p.level(k);
                    const int rows = level.tilesDown();
                    for (int n = 0; n < rows; ++n) {
                        const int row = c.shared ? (i % 2 ? rows - 1 - n : n) : n;
                        // Row n belongs to reader n % 4. Level 0 has 9 rows, so reader 0 takes
                        // rows 0, 4 and 8; level 3 has 2 rows and leaves readers 2 and 3 without
                        // work.
                        if (!c.shared && row % Readers != i)
                            continue;
                        // The last band is cut at the level's height: on level 0, row 8 covers 512
                        // to 530. A band spans the full width, so its bytes are contiguous in the
                        // expected level, starting at top * width.
                        const RectT<int> band(0, row * 64, level.width(), std::min(level.height(), row * 64 + 64));
                        const Bytes got = read(*level.channelReadOnly(band, ChGray), band);
                        const auto first = expected[size_t(k)].begin() + std::ptrdiff_t(band.top) * level.width();
                        if (!std::equal(got.begin(), got.end(), first))
                            wrong.fetch_add(1);
                    }
                }
                // Counted down as the reader's last step, so invalidating and copying go on for as
                // long as some reader is still at work.
                running.fetch_sub(1);
            };
            std::vector<std::thread> threads;
            for (int i = 0; i < Readers; ++i)
                threads.emplace_back(reader, i);
            std::vector<DataPyramid> copies;
            // Room for all eight copies up front means the vector does not have to relocate
            // pyramids while the readers run.
            copies.reserve(8);
            while (running.load() > 0) {
                // The rectangle is one tile of base level 1, moving one column to the right each
                // round. The base pixels stay the same, so recomputed tiles must match the same
                // expected bytes.
                if (c.invalidate)
                    p.level(1).InvalidateData(RectT<int>(64 * (round + 1), 0, 64 * (round + 2), 64), ChGray);
                if (c.copy && copies.size() < 8)
                    copies.emplace_back(p);
                std::this_thread::yield();
            }
            // The threads refer to p and the counters by reference, so they have to be joined
            // before the final reads and before these go out of scope.
            for (std::thread& t : threads)
                t.join();
            EXPECT_EQ(wrong.load(), 0) << c.name << ", round " << round;
            EXPECT_EQ(readAllLevels(p), expected) << c.name << ", round " << round;
            // A copy may be taken while tiles are half done. Reading it in full shows whether it
            // marked a tile valid whose pixels it did not get.
            for (const DataPyramid& copy : copies)
                EXPECT_EQ(readAllLevels(copy), expected) << c.name << ", a copy, round " << round;
        }
    }
}

TEST(DataPyramidDeathTest, FormatsAPyramidCannotHold)
{
    // In this style googletest runs the test binary anew for each death check instead of just
    // forking, which matters in a process that has been running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PixelFormat user;
    user.addChannel(ChUser0, TypeU8);
    user.buildTables();
    EXPECT_DEATH({ DataPyramid p(user, SizeT<int>(10, 10), DataPyramid::ProfilePtr()); }, "Unsupported ChannelId: 17");
    PixelFormat indexed;
    indexed.addChannel(ChIndexed, TypeU8);
    indexed.buildTables();
    EXPECT_DEATH({ DataPyramid p(indexed, SizeT<int>(10, 10), DataPyramid::ProfilePtr()); },
        "For indexed mode, palette must be defined");
    PixelFormat mixed;
    mixed.addChannel(ChRed, TypeU8);
    mixed.addChannel(ChGreen, TypeU16);
    mixed.buildTables();
    // All channels of a pyramid share one type, so a format with U8 red and U16 green is refused
    // at construction.
    EXPECT_DEATH({ DataPyramid p(mixed, SizeT<int>(10, 10), DataPyramid::ProfilePtr()); }, "Expected ChannelType: -1");
}

} // namespace test_datapyramid
