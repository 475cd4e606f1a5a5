/*
 * Checks the cursors that hold one tile of a channel at a time and read or write its elements by
 * number. A cursor is bound to a channel, moved to a tile position with prepare, and lets go of
 * its tiles when it moves on, changes channel or is unprepared. Most tests fill a float channel
 * with values that encode their own coordinates, so a read from the wrong tile shows at once.
 * Others follow the reader and writer counts of the tiles, and check that writing leaves copies of
 * the channel and the cached uniform tile untouched.
 */
#include "datastorage/tiles/channelcursors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_channelcursors {

using namespace Nuvra::DataStorage;

namespace {

using IRect = RectT<int>;

// Every element distinct and exact in float: x + 1000 y.
DataChannel coordinateChannel(int w, int h)
{
    // Values are distinct only up to a width of 1000; the largest channel used here, 192 x 192,
    // ends at 191191, which a float holds exactly.
    DataChannel ch(SizeT<int>(w, h), TypeFloat);
    std::vector<float> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(x + 1000 * y);
    setData(ch, ch.rect(), v.data(), unsigned(w * 4));
    return ch;
}

float coord(int x, int y)
{
    return float(x + 1000 * y);
}

} // namespace

TEST(ChannelCursor, BorderFlagsOfPositions)
{
    // Elements are numbered row by row, 64 to a row: 4032 is row 63, column 0, and 65 is row 1,
    // column 1, which touches no border.
    EXPECT_EQ(positionOnBorder(0), PositionOnBorderFlags(OnTopBorder | OnLeftBorder));
    EXPECT_EQ(positionOnBorder(63), PositionOnBorderFlags(OnTopBorder | OnRightBorder));
    EXPECT_EQ(positionOnBorder(4032), PositionOnBorderFlags(OnBottomBorder | OnLeftBorder));
    EXPECT_EQ(positionOnBorder(4095), PositionOnBorderFlags(OnBottomBorder | OnRightBorder));
    EXPECT_EQ(positionOnBorder(65), PositionOnBorderFlags());
    EXPECT_EQ(positionOnBorder(64 * 5 + 63), PositionOnBorderFlags(OnRightBorder));
}

// Every element of an interior tile against its eight neighbours in channel coordinates.
TEST(ChannelCursor, NeighboursOfEveryElementOfAnInteriorTile)
{
    // Three by three tiles, so tile (1, 1), number 4, is the one with neighbours on all eight
    // sides.
    const DataChannel ch = coordinateChannel(192, 192);
    RODataChannelPosHolderWithNeighbors cur(&ch);
    cur.prepare(PointT<int>(1, 1));
    ASSERT_TRUE(cur.hasTile());
    for (int p = 0; p < TileElements; ++p) {
        // The low six bits of the number are the column and the rest the row; the tile itself
        // starts at (64, 64). Element 65 is therefore (65, 65) in the channel.
        const int X = 64 + (p & 63), Y = 64 + (p >> 6);
        const PositionOnBorderFlags b = positionOnBorder(p);
        SCOPED_TRACE(p);
        ASSERT_EQ(cur.element_T<float>(p), coord(X, Y));
        ASSERT_EQ(cur.elementN_T<float>(p, b), coord(X, Y - 1));
        ASSERT_EQ(cur.elementS_T<float>(p, b), coord(X, Y + 1));
        ASSERT_EQ(cur.elementW_T<float>(p, b), coord(X - 1, Y));
        ASSERT_EQ(cur.elementE_T<float>(p, b), coord(X + 1, Y));
        ASSERT_EQ(cur.elementNW_T<float>(p, b), coord(X - 1, Y - 1));
        ASSERT_EQ(cur.elementNE_T<float>(p, b), coord(X + 1, Y - 1));
        ASSERT_EQ(cur.elementSW_T<float>(p, b), coord(X - 1, Y + 1));
        ASSERT_EQ(cur.elementSE_T<float>(p, b), coord(X + 1, Y + 1));
    }
    // The corner reads closed the diagonal tiles again.
    for (int i : { 0, 2, 6, 8 })
        EXPECT_EQ(ch.pointer_by_number(i)->readers(), 0) << i;
}

TEST(ChannelCursor, EightBitCornerAndCentreReads)
{
    DataChannel ch(SizeT<int>(192, 192), TypeU8);
    std::vector<std::uint8_t> v(192 * 192);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 31 + 7);
    setData(ch, ch.rect(), v.data(), 192);
    const auto at = [&](int x, int y) { return v[std::size_t(y) * 192 + std::size_t(x)]; };
    RODataChannelPosHolderWithNeighbors cur(&ch);
    cur.prepare(PointT<int>(1, 1));
    // Element 0 is the tile's top left corner, so its north-west neighbour is the last element of
    // the diagonal tile.
    EXPECT_EQ(cur.elementNW_T<std::uint8_t>(0, OnTopBorder | OnLeftBorder), at(63, 63));
    EXPECT_EQ(cur.elementSE_T<std::uint8_t>(65, PositionOnBorderFlags()), at(64 + 2, 64 + 2)); // centre element 130
    // The neighbour is returned as a reference into the centre tile's own data: one row and one
    // column on from 65 is 65 + 64 + 1 = 130.
    EXPECT_EQ(&cur.elementSE_T<std::uint8_t>(65, PositionOnBorderFlags()),
        static_cast<const std::uint8_t*>(cur.data()) + 130);
}

TEST(ChannelCursor, TilesAtTheGridBorders)
{
    const DataChannel ch = coordinateChannel(100, 70); // 2 x 2 tiles, the last ones partial
    RODataChannelPosHolderWithNeighbors cur(&ch);

    cur.prepare(PointT<int>(1, 1));
    EXPECT_TRUE(cur.hasTile());
    EXPECT_EQ(cur.centreTile().index(), 3);
    EXPECT_TRUE(cur.aboveTile().hasTile());
    EXPECT_TRUE(cur.leftTile().hasTile());
    EXPECT_FALSE(cur.rightTile().hasTile());
    EXPECT_FALSE(cur.belowTile().hasTile());
    // Row 5, column 35 of the tile that starts at (64, 64) is (99, 69), the last element of the
    // channel.
    EXPECT_EQ(cur.element_T<float>(5 * 64 + 35), coord(99, 69));
    EXPECT_EQ(cur.elementNW_T<float>(0, OnTopBorder | OnLeftBorder), coord(63, 63));

    cur.prepare(PointT<int>(0, 0));
    EXPECT_FALSE(cur.aboveTile().hasTile());
    EXPECT_FALSE(cur.leftTile().hasTile());
    EXPECT_TRUE(cur.rightTile().hasTile());
    EXPECT_TRUE(cur.belowTile().hasTile());

    // Positions outside the grid: no centre, and no wrap into the next row.
    for (const PointT<int> p : { PointT<int>(2, 0), PointT<int>(-1, 1), PointT<int>(0, 2), PointT<int>(5, 5) }) {
        // Without a check of each coordinate, (2, 0) in a grid two tiles wide would come out as
        // number 2, the first tile of the next row, and (-1, 1) as number 1.
        cur.prepare(p);
        EXPECT_FALSE(cur.hasTile()) << p.x << "," << p.y;
        RODataChannelPositionHolder single(&ch);
        single.prepare(p);
        EXPECT_FALSE(single.hasTile()) << p.x << "," << p.y;
        EXPECT_EQ(single.tileNumber(), -1);
    }
    cur.prepare(PointT<int>(2, 0));
    EXPECT_TRUE(cur.leftTile().hasTile()); // the tile left of a column past the grid still exists
    EXPECT_EQ(cur.leftTile().index(), 1);

    RODataChannelPositionHolder single(&ch);
    single.prepare(PointT<int>(1, 1));
    EXPECT_EQ(single.tileNumber(), 3);
    EXPECT_EQ(single.data(), ch.pointer_by_number(3)->data());
    EXPECT_EQ(single.element_T<float>(0), coord(64, 64));
}

TEST(ChannelCursor, LocksFollowTheCursor)
{
    const DataChannel ch = coordinateChannel(192, 192);
    const auto readers = [&](int i) { return ch.pointer_by_number(i)->readers(); };
    RODataChannelPosHolderWithNeighbors cur(&ch);
    cur.prepare(PointT<int>(1, 1));
    EXPECT_EQ(readers(4), 1);
    EXPECT_EQ(readers(1), 1);
    const void* before = cur.data();
    // The count stays at 1, so preparing the same tile again does not lock it twice.
    cur.prepare(PointT<int>(1, 1)); // same tile: nothing changes
    EXPECT_EQ(cur.data(), before);
    EXPECT_EQ(readers(4), 1);
    // The centre moves from tile 4 to tile 5. Tile 4 stays locked in its new role, and tile 1,
    // which lay above the old centre, is released.
    cur.prepare(PointT<int>(2, 1));
    EXPECT_EQ(readers(5), 1); // the centre now; no tile lies right of it
    EXPECT_EQ(readers(4), 1); // the left neighbour now
    EXPECT_EQ(readers(1), 0);
    cur.unprepare();
    for (int i = 0; i < ch.tileCount(); ++i)
        EXPECT_EQ(readers(i), 0) << i;

    RODataChannelPositionHolder single(&ch);
    single.prepare(PointT<int>(0, 0));
    EXPECT_EQ(readers(0), 1);
    const DataChannel other = coordinateChannel(64, 64);
    // Changing the channel releases the tile of the old one and leaves the cursor on no tile, so
    // prepare is needed before the next read.
    single.setChannel(&other);
    EXPECT_EQ(readers(0), 0);
    EXPECT_FALSE(single.hasTile());
    single.prepare(PointT<int>(0, 0));
    EXPECT_EQ(single.element_T<float>(65), coord(1, 1));
}

TEST(ChannelCursor, WritingLeavesSharersAndUniformTileAlone)
{
    const std::uint8_t five = 5;
    DataChannel a(SizeT<int>(128, 128), TypeU8);
    a.fillRect(a.rect(), &five);
    const DataChannel snapshot(a);
    TilePtr cachedFive;
    MonotoneCache::getMonotone(cachedFive, 1, &five);
    // The fill made the channel use the cached uniform tile itself, so a write without a private
    // copy would change that value for all its users.
    ASSERT_EQ(a.pointer_by_number(0), cachedFive.get());

    {
        RWDataChannelPositionHolder cur(&a);
        cur.prepare(PointT<int>(0, 0));
        ASSERT_TRUE(cur.hasTile());
        EXPECT_NE(cur.data(), cachedFive->data());
        // The single odd value escapes the quick probe, which may then not call the tile uniform,
        // only undecided.
        cur.element_T<std::uint8_t>(2000) = 6; // not among the probed elements
        cur.prepare(PointT<int>(1, 0));
        // The quick probe marked the finished tile undecided.
        EXPECT_EQ(a.pointer_by_number(0)->state(), TileUndecided);
        cur.element_T<std::uint8_t>(0) = 7;
    }
    // The inner block has ended, so the cursor has finished tile 1 as well. Its changed element 0
    // was enough to decide the state.
    EXPECT_EQ(a.pointer_by_number(1)->state(), TileNotMonotone);

    for (int i = 0; i < TileElements; ++i)
        ASSERT_EQ(static_cast<const std::uint8_t*>(cachedFive->data())[i], 5);
    std::uint8_t v = 0;
    EXPECT_TRUE(snapshot.isMonotone(&v));
    EXPECT_EQ(v, 5);
    std::uint8_t got[2] = {};
    // Element 2000 is 31 x 64 + 16, that is column 16 of row 31.
    getData(a, IRect(16, 31, 17, 32), &got[0], 1); // element 2000 of tile 0
    getData(a, IRect(64, 0, 65, 1), &got[1], 1);
    EXPECT_EQ(got[0], 6);
    EXPECT_EQ(got[1], 7);
    EXPECT_FALSE(a.isMonotone(&v));

    // setChannel finishes the tile and moves to the other channel, on no tile.
    DataChannel b(SizeT<int>(64, 64), TypeU8);
    RWDataChannelPositionHolder cur(&a);
    // Tile (1, 1) has number 3; its writer count must be back at zero after the switch.
    cur.prepare(PointT<int>(1, 1));
    cur.setChannel(&b);
    EXPECT_FALSE(cur.hasTile());
    EXPECT_EQ(a.pointer_by_number(3)->writers(), 0);
    cur.prepare(PointT<int>(0, 0));
    cur.element_T<std::uint8_t>(0) = 1;
    cur.unprepare();
    EXPECT_FALSE(b.isMonotone(&v));
}

} // namespace test_channelcursors
