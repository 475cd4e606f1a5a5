/*
 * Moves pixels between pyramids, levels, planes, single channels and raw buffers, then checks
 * where they landed, what was clipped and whether a channel object was shared or copied. Source
 * images mostly come from patternPlane(), whose value at a pixel pattern() can recompute, so an
 * expectation can name the exact source pixel that should have arrived. Results are read back
 * through getData() by small helpers that prefill their buffers with 0xCD, which makes unwritten
 * bytes visible. Where announcements or the changed region are checked, NotifyChanges() runs first
 * on the new pyramid, so that the signal counts and the region come from the transfer alone. The
 * colour-managed tests compute their expected bytes by running the same kind of converter over a
 * plane.
 */
#include "datastorage/color/transfertestutil.h"

#include "datastorage/color/pixelformatbridge.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/pyramid/pyramidtransfer.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>

namespace test_pyramidtransfer {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

// Interleaved pixels of u8(RGBA) are laid out Red, Green, Blue, Alpha. The index arithmetic
// further down relies on that, for instance read[3] for Alpha or x * 3 + c into an RGB buffer.
const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet CMYKA { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha };

PixelFormat u8(const ChannelSet& set)
{
    return PixelFormat(set, TypeU8);
}

// The rectangle of a level interleaved in the format.
Bytes levelPixels(const PyramidLevel& level, const RectT<int>& rect, const PixelFormat& format)
{
    // The 0xCD prefill is part of the result: bytes that getData() does not write keep it, and
    // tests look for it where a channel is missing. Rows are packed without padding, so two
    // results for rectangles of equal size and format can be compared as whole vectors.
    Bytes data(std::size_t(rect.width()) * std::size_t(rect.height()) * std::size_t(format.pixelSize()), 0xCD);
    getData(level, rect, data.data(), unsigned(rect.width() * format.pixelSize()), format);
    return data;
}

// Counterpart of levelPixels() for a plane, with the same prefill and packing, so that the two
// results can be compared directly.
Bytes planePixels(const PixelPlane& plane, const RectT<int>& rect, const PixelFormat& format)
{
    Bytes data(std::size_t(rect.width()) * std::size_t(rect.height()) * std::size_t(format.pixelSize()), 0xCD);
    getData(plane, rect, data.data(), unsigned(rect.width() * format.pixelSize()), format);
    return data;
}

// Reads a 1 x 1 rectangle in a one-channel format. An untouched pixel of a new pyramid reads as 0,
// which differs from the 0xCD start value, so a 0 really came from the level. A channel the level
// lacks leaves 0xCD, except Alpha, which is filled in as 255.
unsigned char levelByte(const PyramidLevel& level, Channel c, int x, int y)
{
    unsigned char v = 0xCD;
    getData(level, RectT<int>(x, y, x + 1, y + 1), &v, 1, u8(ChannelSet { c }));
    return v;
}

// ---- Whole-image sharing and plain copies ---------------------------------------------------------

TEST(PyramidTransfer, WholeCompatiblePlaneIsSharedAndAnnouncedAtOnce)
{
    // 130 x 70 is no multiple of the 64-pixel tile, so there are narrow tiles at the right and
    // bottom edges: columns 128 and 129, and rows 64 to 69.
    const SizeT<int> size(130, 70);
    DataPyramid pyramid(RGBA, TypeU8, size, nullptr);
    // Clears what construction left pending. Without it changedRegion() could still hold earlier
    // changes when it is checked after the copy.
    pyramid.NotifyChanges();
    const PixelPlane plane = patternPlane(RGBA, size);
    QSignalSpy updated(&pyramid, &DataPyramid::Updated);

    copy(pyramid, plane, RGBA, plane.rect(), PointT<int>(0, 0));
    EXPECT_EQ(updated.count(), 1);
    // Compares addresses, not pixels: the pyramid must now hold the very channel object of the
    // plane.
    EXPECT_EQ(pyramid.level(0).channelReadOnly(RectT<int>(), ChRed), plane.channelReadOnly(ChRed));
    EXPECT_TRUE(pyramid.changedRegion().isEmpty());

    // One pixel to the right: a plain copy, invalidated and announced only by NotifyChanges.
    DataPyramid moved(RGBA, TypeU8, size, nullptr);
    moved.NotifyChanges();
    QSignalSpy movedUpdates(&moved, &DataPyramid::Updated);
    // The source would land on columns 1 to 130. The level ends after column 129, so the last
    // source column is dropped and source columns 0 to 128 arrive, which is the range compared
    // below.
    copy(moved, plane, RGBA, plane.rect(), PointT<int>(1, 0));
    EXPECT_EQ(movedUpdates.count(), 0);
    EXPECT_NE(moved.level(0).channelReadOnly(RectT<int>(), ChRed), plane.channelReadOnly(ChRed));
    // The region is recorded in whole tiles cut to the level. The copy starts at column 1, but the
    // tile holding it starts at 0, so the box covers the full 130 x 70.
    EXPECT_EQ(moved.changedRegion().BoundsBox(), RectT<int>(0, 0, 130, 70));
    EXPECT_EQ(levelPixels(moved.level(0), RectT<int>(1, 0, 130, 70), u8(RGBA)),
        planePixels(plane, RectT<int>(0, 0, 129, 70), u8(RGBA)));
    EXPECT_EQ(levelByte(moved.level(0), ChGreen, 0, 5), 0); // column 0 untouched
    moved.NotifyChanges();
    EXPECT_EQ(movedUpdates.count(), 1);

    // The colour-managed plane copy needs no converter here and shares too, also by region.
    DataPyramid byRegion(RGBA, TypeU8, size, nullptr);
    byRegion.NotifyChanges();
    QSignalSpy regionUpdates(&byRegion, &DataPyramid::Updated);
    copy(byRegion, plane, tRegion<int>(plane.rect()), PointT<int>(0, 0));
    EXPECT_EQ(regionUpdates.count(), 1);
    EXPECT_EQ(byRegion.level(0).channelReadOnly(RectT<int>(), ChAlpha), plane.channelReadOnly(ChAlpha));
}

// Clipping has to move the source rectangle along with the destination; cutting only the
// destination would shift the picture.
TEST(PyramidTransfer, RectangleCopyIsClippedToTheBaseLevel)
{
    const PixelPlane plane = patternPlane(RGB, SizeT<int>(100, 100));
    DataPyramid pyramid(RGB, TypeU8, SizeT<int>(1000, 1000), nullptr);
    pyramid.NotifyChanges();
    // Lands on x -20 to 80 and y 950 to 1050. Cut to the 1000 x 1000 level, x 0 to 80 and y 950 to
    // 1000 remain, which correspond to source x 20 to 100 and y 0 to 50.
    copy(pyramid, plane, RGB, RectT<int>(0, 0, 100, 100), PointT<int>(-20, 950));
    EXPECT_EQ(levelPixels(pyramid.level(0), RectT<int>(0, 950, 80, 1000), u8(RGB)),
        planePixels(plane, RectT<int>(20, 0, 100, 50), u8(RGB)));
    EXPECT_EQ(levelByte(pyramid.level(0), ChRed, 80, 960), 0);
    EXPECT_EQ(levelByte(pyramid.level(0), ChRed, 10, 949), 0);
    // Only the touched tiles were invalidated.
    EXPECT_EQ(pyramid.changedRegion().BoundsBox(), RectT<int>(0, 896, 128, 1000));
}

TEST(PyramidTransfer, PyramidIntoPyramidSharesWholeAndCopiesParts)
{
    const SizeT<int> size(100, 90);
    const DataPyramid source(patternPlane(RGBA, size));
    DataPyramid target(RGBA, TypeU8, size, nullptr);
    target.NotifyChanges();
    QSignalSpy updated(&target, &DataPyramid::Updated);
    copy(target, source, RGBA, RectT<int>(0, 0, 100, 90), PointT<int>(0, 0));
    EXPECT_EQ(updated.count(), 1);
    // As with planes, identical addresses prove sharing; equal pixels alone would also pass after
    // a copy.
    EXPECT_EQ(
        target.level(0).channelReadOnly(RectT<int>(), ChBlue), source.level(0).channelReadOnly(RectT<int>(), ChBlue));

    DataPyramid part(RGBA, TypeU8, size, nullptr);
    // The offset is 50 - 10 = 40 in x and 60 - 10 = 50 in y, so pixel (55, 65) comes from (15,
    // 15). Red exists in both pyramids but is not in the set, so it must stay 0.
    copy(part, source, ChannelSet { ChGreen }, RectT<int>(10, 10, 30, 20), PointT<int>(50, 60));
    EXPECT_EQ(levelByte(part.level(0), ChGreen, 55, 65), pattern(ChGreen, 15, 15));
    EXPECT_EQ(levelByte(part.level(0), ChRed, 55, 65), 0);

    // A copy within one pyramid reads the unchanged original.
    DataPyramid self(patternPlane(RGB, size));
    // Source and destination overlap in columns 10 to 49. Pixel (30, 7) must hold original column
    // 20; a pass that read its own output would find column 10 there, because column 20 had
    // already been overwritten.
    copy(self, self, RGB, RectT<int>(0, 0, 50, 50), PointT<int>(10, 0));
    EXPECT_EQ(levelByte(self.level(0), ChRed, 30, 7), pattern(ChRed, 20, 7));
}

// A lone channel follows the same rule as a plane: whole and in place it is shared and announced
// at once, otherwise its pixels are copied and stay pending until NotifyChanges().
TEST(PyramidTransfer, ChannelCopiesShareOnlyWholeChannels)
{
    const SizeT<int> size(150, 100);
    const PixelPlane plane = patternPlane(ChannelSet { ChAlpha }, size);
    const DataChannel& alpha = *plane.channelReadOnly(ChAlpha);

    DataPyramid whole(TypeU8, size);
    whole.NotifyChanges();
    QSignalSpy updated(&whole, &DataPyramid::Updated);
    copy(whole, alpha, ChAlpha, RectT<int>(0, 0, 150, 100), PointT<int>(0, 0));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(levelPixels(whole.level(0), plane.rect(), u8(ChannelSet { ChAlpha })),
        planePixels(plane, plane.rect(), u8(ChannelSet { ChAlpha })));

    // In place but only a part: pixels outside the rectangle stay as they were.
    DataPyramid part(TypeU8, size);
    part.NotifyChanges();
    QSignalSpy partUpdates(&part, &DataPyramid::Updated);
    // The rectangle lies inside the single tile x 64 to 128, y 0 to 64, and that tile is the whole
    // changed region expected below.
    copy(part, alpha, ChAlpha, RectT<int>(70, 10, 80, 20), PointT<int>(70, 10));
    EXPECT_EQ(partUpdates.count(), 0);
    EXPECT_EQ(levelByte(part.level(0), ChAlpha, 75, 15), pattern(ChAlpha, 75, 15));
    EXPECT_EQ(levelByte(part.level(0), ChAlpha, 5, 5), 0);
    EXPECT_EQ(part.changedRegion().BoundsBox(), RectT<int>(64, 0, 128, 64));

    // Source-region form: each rectangle moved by the offset; a channel the pyramid lacks is skipped.
    DataPyramid region(TypeU8, size);
    tRegion<int> area(RectT<int>(0, 0, 4, 4));
    area.Include(RectT<int>(100, 50, 110, 60));
    // Offset (3, 2) puts the second rectangle at x 103 to 113, y 52 to 62, so (105, 54) comes from
    // (102, 52). Pixel (50, 30) lies between the two moved rectangles and must stay 0, which shows
    // that the rectangles are copied and not their bounding box.
    copy(region, alpha, ChAlpha, area, PointT<int>(3, 2));
    EXPECT_EQ(levelByte(region.level(0), ChAlpha, 105, 54), pattern(ChAlpha, 102, 52));
    EXPECT_EQ(levelByte(region.level(0), ChAlpha, 3, 2), pattern(ChAlpha, 0, 0));
    EXPECT_EQ(levelByte(region.level(0), ChAlpha, 50, 30), 0);
    copy(region, alpha, ChMask, area, PointT<int>(3, 2)); // no Mask: nothing, no crash
    EXPECT_FALSE(region.level(0).hasChannel(ChMask));

    // Destination-region form: the region in pyramid coordinates, the source's origin at (-5, 10).
    DataPyramid dest(TypeU8, size);
    // Here the point is the position of the source's own corner, not an offset for the region.
    // Destination (x, y) reads source (x + 5, y - 10): (19, 19) reads (24, 9), while (10, 5) would
    // need row -5 and stays 0.
    copy(dest, tRegion<int>(RectT<int>(0, 0, 20, 20)), alpha, ChAlpha, PointT<int>(-5, 10));
    EXPECT_EQ(levelByte(dest.level(0), ChAlpha, 0, 10), pattern(ChAlpha, 5, 0));
    EXPECT_EQ(levelByte(dest.level(0), ChAlpha, 19, 19), pattern(ChAlpha, 24, 9));
    EXPECT_EQ(levelByte(dest.level(0), ChAlpha, 10, 5), 0); // above the source
}

TEST(PyramidTransfer, ChannelOutOfThePyramidBaseLevel)
{
    const DataPyramid pyramid(patternPlane(RGB, SizeT<int>(90, 90)));
    DataChannel target(SizeT<int>(40, 40), TypeU16);
    // The requested rectangle runs past the 90 x 90 base level, so only x and y 60 to 90 are read
    // and land on 10 to 40 in the target. The target's last pixel (39, 39) therefore holds source
    // pixel (89, 89).
    copy(target, pyramid, ChGreen, RectT<int>(60, 60, 120, 120), PointT<int>(10, 10));
    std::uint16_t v = 0;
    getData(target, RectT<int>(39, 39, 40, 40), &v, 2);
    // Widening 8 to 16 bits multiplies by 257, which maps 0 to 0 and 255 to 65535 exactly.
    EXPECT_EQ(v, pattern(ChGreen, 89, 89) * 257);
    getData(target, RectT<int>(5, 5, 6, 6), &v, 2);
    EXPECT_EQ(v, 0);
    copy(target, pyramid, ChAlpha, RectT<int>(0, 0, 10, 10), PointT<int>(0, 0)); // absent: nothing
}

// ---- Fill and buffers ------------------------------------------------------------------------------

TEST(PyramidTransfer, FillConvertsTheSampleAndNullFillsZeros)
{
    DataPyramid pyramid(RGBA, TypeU16, SizeT<int>(100, 100), nullptr);
    const unsigned char pixel[4] = { 10, 20, 30, 40 };
    // The rectangle starts outside the level and is clipped to 0 to 50 in both directions. The
    // 8-bit sample is converted to the pyramid's 16 bits, so Red 10 is stored as 2570.
    fill(pyramid, RectT<int>(-5, -5, 50, 50), pixel, u8(RGBA));
    std::uint16_t read[4] = {};
    getData(pyramid.level(0), RectT<int>(0, 0, 1, 1), read, 8, PixelFormat(RGBA, TypeU16));
    EXPECT_EQ(read[0], 10 * 257);
    EXPECT_EQ(read[3], 40 * 257);

    tRegion<int> region(RectT<int>(10, 10, 20, 20));
    region.Include(RectT<int>(90, 90, 200, 200));
    // With a null pixel the format only selects the channels to clear. Red becomes 0, Green keeps
    // its 5140 because it is not named, and Mask, which the pyramid lacks, is passed over.
    fill(pyramid, region, nullptr, PixelFormat(ChannelSet { ChRed, ChMask }, TypeU8));
    getData(pyramid.level(0), RectT<int>(15, 15, 16, 16), read, 8, PixelFormat(RGBA, TypeU16));
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 20 * 257);
}

TEST(PyramidTransfer, SetDataAddressesTheBufferFromTheRequestedCorner)
{
    DataPyramid pyramid(RGB, TypeU8, SizeT<int>(70, 70), nullptr);
    const int w = 30, h = 30;
    // Ten bytes more than the 30 * 3 a row needs, so code that took the row length from the
    // rectangle instead of the stride would read shifted rows.
    const unsigned stride = 100;
    Bytes buffer(std::size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                buffer[std::size_t(y) * stride + std::size_t(x) * 3 + std::size_t(c)] = (unsigned char)(x + 2 * y + c);
    // The buffer's first pixel belongs to the requested corner (-10, -10), even though that corner
    // is clipped away. Level pixel (0, 0) thus takes buffer pixel (10, 10), which is 10 + 2 * 10 =
    // 30 for Red, and (19, 19) takes (29, 29), which is 29 + 58 + 2 = 89 for Blue.
    setData(pyramid, RectT<int>(-10, -10, 20, 20), buffer.data(), stride, u8(RGB));
    EXPECT_EQ(levelByte(pyramid.level(0), ChRed, 0, 0), 10 + 20);
    EXPECT_EQ(levelByte(pyramid.level(0), ChBlue, 19, 19), 29 + 58 + 2);
    EXPECT_EQ(levelByte(pyramid.level(0), ChRed, 20, 20), 0);

    // A repeated code is written from each of its elements in turn: the last one wins.
    PixelFormat twice;
    twice.addChannel(ChRed, TypeU8);
    twice.addChannel(ChRed, TypeU8);
    const unsigned char pixel[2] = { 7, 9 };
    setData(pyramid, RectT<int>(40, 40, 41, 41), pixel, 2, twice);
    EXPECT_EQ(levelByte(pyramid.level(0), ChRed, 40, 40), 9);
}

// A missing Alpha means opaque, so it is written as full value in the requested type: 255 for 8
// bits, 1.0 for float. No such default exists for Mask, whose byte in the buffer is left alone.
TEST(PyramidTransfer, GetDataFillsMissingAlphaAndLeavesOtherMissingChannels)
{
    const DataPyramid pyramid(patternPlane(RGB, SizeT<int>(80, 80)));
    const RectT<int> one(70, 3, 71, 4);
    Bytes rgba = levelPixels(pyramid.level(0), one, u8(RGBA));
    EXPECT_EQ(rgba, (Bytes { pattern(ChRed, 70, 3), pattern(ChGreen, 70, 3), pattern(ChBlue, 70, 3), 255 }));

    float f[4] = {};
    getData(pyramid.level(0), one, f, 16, PixelFormat(RGBA, TypeFloat));
    EXPECT_EQ(f[3], 1.0f);

    const Bytes withMask = levelPixels(pyramid.level(0), one, u8(ChannelSet { ChRed, ChMask }));
    EXPECT_EQ(withMask, (Bytes { pattern(ChRed, 70, 3), 0xCD }));

    // A repeated code reads into each of its elements' own bytes (16-bit for the second Red).
    PixelFormat twice;
    twice.addChannel(ChRed, TypeU8);
    twice.addChannel(ChRed, TypeU16);
    unsigned char pixel[3] = { 0xCD, 0xCD, 0xCD };
    getData(pyramid.level(0), one, pixel, 3, twice);
    std::uint16_t wide = 0;
    // The 16-bit element starts at byte 1 of the 3-byte pixel and may be unaligned, hence memcpy
    // instead of a cast pointer.
    std::memcpy(&wide, pixel + 1, 2);
    EXPECT_EQ(pixel[0], pattern(ChRed, 70, 3));
    EXPECT_EQ(wide, pattern(ChRed, 70, 3) * 257);
}

// Coordinates passed to a transfer are those of the base level, whereas the changed region is
// reported in level-0 pixels. With base level 2 the two differ by a factor of 4.
TEST(PyramidTransfer, BaseLevelTwoIsWrittenInItsOwnTileGrid)
{
    DataPyramid pyramid(ChannelSet { ChGray }, TypeU8, SizeT<int>(1000, 300), nullptr);
    pyramid.SetBaseLevel(2, false);
    pyramid.NotifyChanges();
    const PyramidLevel& base = pyramid.level(2);
    ASSERT_EQ(base.size(), SizeT<int>(250, 75));
    const unsigned char v = 77;
    fill(pyramid, RectT<int>(200, 70, 250, 75), &v, u8(ChannelSet { ChGray }));
    EXPECT_EQ(levelByte(base, ChGray, 249, 74), 77);
    EXPECT_EQ(levelByte(base, ChGray, 199, 74), 0);
    // The changed region is in level-0 pixels.
    EXPECT_EQ(pyramid.changedRegion().BoundsBox(), RectT<int>(192 * 4, 64 * 4, 250 * 4, 75 * 4));
    // Level 0 is computed from the base by nearest sampling.
    EXPECT_EQ(levelByte(pyramid.level(0), ChGray, 999, 299), 77);
}

// Tiles of a coarser level are computed on first read and then kept. The second, identical read
// must leave the counters of both levels 1 and 2 unchanged, not merely return equal pixels.
TEST(PyramidTransfer, ReadingALevelComputesOnlyTheTilesUnderIt)
{
    DataPyramid pyramid(patternPlane(RGB, SizeT<int>(1000, 300)));
    const PyramidLevel& level2 = pyramid.level(2);
    Bytes first = levelPixels(level2, RectT<int>(0, 0, 64, 64), u8(RGB));
    EXPECT_EQ(level2.computedTiles(), 3); // one tile for each of three channels
    const long long level1 = pyramid.level(1).computedTiles();
    EXPECT_EQ(levelPixels(level2, RectT<int>(0, 0, 64, 64), u8(RGB)), first);
    EXPECT_EQ(level2.computedTiles(), 3);
    EXPECT_EQ(pyramid.level(1).computedTiles(), level1);
}

TEST(PyramidTransfer, PaletteLookupOfTheIndexedChannel)
{
    auto* table = new DataPalette;
    table->count = 3;
    table->entries[0] = 0xFF000000u;
    table->entries[1] = 0xFF102030u;
    table->entries[2] = 0x80A0B0C0u;
    const SharedPtr<DataPalette> palette(table);
    DataPyramid pyramid(palette, SizeT<int>(100, 70), nullptr);
    const unsigned char two = 2, one = 1;
    // The second fill changes one pixel at x 65, so the tile holding it is no longer uniform while
    // the tile to its left still is. The read from x 50 to 100 crosses that border at x 64 and so
    // needs both kinds of lookup.
    fill(pyramid, RectT<int>(0, 0, 100, 70), &two, u8(ChannelSet { ChIndexed })); // uniform tiles
    fill(pyramid, RectT<int>(65, 0, 66, 1), &one, u8(ChannelSet { ChIndexed }));
    std::vector<std::uint32_t> colours(std::size_t(50) * 10, 0);
    // The stride of 200 bytes is 50 colours of 4 bytes. Entry 15 is x = 50 + 15 = 65, the single
    // pixel of index 1, and entry 49 + 50 * 9 is (99, 9). The entries arrive unchanged, including
    // the 0x80 in the top byte.
    getData(pyramid.level(0), RectT<int>(50, 0, 100, 10), colours.data(), 200, *palette);
    EXPECT_EQ(colours[0], 0x80A0B0C0u);
    EXPECT_EQ(colours[15], 0xFF102030u);
    EXPECT_EQ(colours[16], 0x80A0B0C0u);
    EXPECT_EQ(colours[49 + 50 * 9], 0x80A0B0C0u);

    // A level without Indexed writes nothing.
    const DataPyramid gray(ChannelSet { ChGray }, TypeU8, SizeT<int>(10, 10), nullptr);
    std::uint32_t untouched = 7;
    getData(gray.level(0), RectT<int>(0, 0, 1, 1), &untouched, 4, *palette);
    EXPECT_EQ(untouched, 7u);
}

// Overlapping areas make several threads ask for the same uncomputed tiles at once. The result
// must equal that of a second pyramid built from the same pattern but read by one thread only.
TEST(PyramidTransfer, ThreadsReadOneLevelTogether)
{
    const DataPyramid pyramid(patternPlane(RGBA, SizeT<int>(700, 500)));
    const DataPyramid reference(patternPlane(RGBA, SizeT<int>(700, 500)));
    const RectT<int> areas[4] = { RectT<int>(0, 0, 88, 63), RectT<int>(30, 20, 88, 63), RectT<int>(10, 0, 60, 30),
        RectT<int>(0, 30, 88, 63) };
    for (int level : { 1, 3 }) {
        const PyramidLevel& read = pyramid.level(level);
        Bytes results[4];
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] {
                // The areas are sized for level 3 and scaled by 4 for level 1. There the largest
                // becomes 352 x 252 on a level of 350 x 250, so the pixels past the edge keep 0xCD
                // in both results and still compare equal.
                const RectT<int> r = level == 1
                    ? RectT<int>(areas[i].left * 4, areas[i].top * 4, areas[i].right * 4, areas[i].bottom * 4)
                    : areas[i];
                results[i] = levelPixels(read, r, u8(RGBA));
            });
        for (std::thread& t : threads)
            t.join();
        for (int i = 0; i < 4; ++i) {
            const RectT<int> r = level == 1
                ? RectT<int>(areas[i].left * 4, areas[i].top * 4, areas[i].right * 4, areas[i].bottom * 4)
                : areas[i];
            EXPECT_EQ(results[i], levelPixels(reference.level(level), r, u8(RGBA))) << level << " " << i;
        }
    }
}

// ---- Colour-managed transfers ----------------------------------------------------------------------

TEST(PyramidTransfer, PlaneCopyConvertsColourAndCopiesTheRest)
{
    const SizeT<int> size(150, 90);
    const PixelPlane plane = patternPlane(RGBA, size);
    DataPyramid pyramid(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    const auto converter = tGetProcessingCMM(plane, pyramid);
    ASSERT_TRUE(converter);
    // Reading back in the converter's own output layout lets the bytes be compared directly with
    // converted(), whatever its channel order.
    const PixelFormat out = CMM_PF2PixelFormat(converter->XForm().OutputFormat());

    const RectT<int> rect(10, 5, 140, 80);
    // The 130 x 75 rectangle fits the target at (3, 7), so nothing is clipped. Alpha takes no part
    // in the conversion and is copied separately, with the same offset: (3, 7) comes from (10, 5).
    copy(pyramid, plane, rect, PointT<int>(3, 7));
    const RectT<int> landed(3, 7, 133, 82);
    EXPECT_EQ(levelPixels(pyramid.level(0), landed, out), converted(plane, rect, *converter));
    EXPECT_EQ(levelByte(pyramid.level(0), ChAlpha, 3, 7), pattern(ChAlpha, 10, 5));
    EXPECT_EQ(levelByte(pyramid.level(0), ChCyan, 2, 7), 0);

    // Region form: each rectangle with the point moved by its corner.
    DataPyramid regionTarget(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    tRegion<int> region(RectT<int>(0, 0, 10, 10));
    region.Include(RectT<int>(70, 60, 100, 64));
    // The point is an offset from source to target: the rectangle at (70, 60) lands at (75, 63).
    copy(regionTarget, plane, region, PointT<int>(5, 3));
    for (const RectT<int>& r : region)
        EXPECT_EQ(levelPixels(regionTarget.level(0), RectT<int>(r.left + 5, r.top + 3, r.right + 5, r.bottom + 3), out),
            converted(plane, r, *converter));
    EXPECT_EQ(levelByte(regionTarget.level(0), ChAlpha, 75, 63), pattern(ChAlpha, 70, 60));

    // Same colour space and profile object: no converter, plain copy of every channel.
    DataPyramid same(RGBA, TypeU8, size, nullptr);
    EXPECT_FALSE(tGetProcessingCMM(plane, same));
    copy(same, plane, RectT<int>(0, 0, 20, 20), PointT<int>(1, 1));
    EXPECT_EQ(levelByte(same.level(0), ChBlue, 5, 5), pattern(ChBlue, 4, 4));
    EXPECT_EQ(levelByte(same.level(0), ChAlpha, 5, 5), pattern(ChAlpha, 4, 4));

    // A uniform source tile is converted once and lands as uniform tiles.
    PixelPlane flat(RGBA, TypeU8, size);
    const unsigned char colour[4] = { 200, 40, 90, 255 };
    fill(flat, flat.rect(), colour, u8(RGBA));
    DataPyramid uniform(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    const auto flatConverter = tGetProcessingCMM(flat, uniform);
    ASSERT_TRUE(flatConverter);
    // Wraps the real converter to count the pixels that pass through it. The rectangle is one full
    // tile of 64 x 64, so a pixel-by-pixel conversion would count 4096 instead of 1.
    CountingProcessing counting(flatConverter);
    copy(uniform, flat, &counting, RectT<int>(0, 0, 64, 64), PointT<int>(0, 0));
    EXPECT_EQ(counting.pixels.load(), 1);
    unsigned char cyan = 0;
    // Only uniformity is asserted here; whether the stored colour is right is checked by the
    // comparison that follows.
    EXPECT_TRUE(uniform.level(0)
                    .channelReadOnly(RectT<int>(0, 0, 64, 64), ChCyan)
                    ->isMonotone(RectT<int>(0, 0, 64, 64), &cyan));
    EXPECT_EQ(levelPixels(uniform.level(0), RectT<int>(10, 10, 11, 11), out),
        converted(flat, RectT<int>(10, 10, 11, 11), *flatConverter));
}

TEST(PyramidTransfer, ConvertedBuffersInAndOut)
{
    const SizeT<int> size(100, 80);
    const PixelPlane plane = patternPlane(RGB, size);
    const DataPyramid pyramid(plane);
    const auto toCMYK = converterFor(
        u8(RGB), nullptr, u8(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }), registryProfile("*CMYK"));
    ASSERT_TRUE(toCMYK);
    // Starts 4 pixels left of the level, so a row has 94 pixels of which the last 90 are read. The
    // comparison skips 4 * 4 = 16 bytes in a row of the result, while the expected rows are 90
    // pixels wide.
    const RectT<int> rect(-4, 30, 90, 70);
    Bytes read(std::size_t(rect.width()) * std::size_t(rect.height()) * 4, 0xCD);
    getData(pyramid.level(0), rect, read.data(), unsigned(rect.width() * 4), toCMYK.get());
    const Bytes expected = converted(plane, RectT<int>(0, 30, 90, 70), *toCMYK);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(0,
            std::memcmp(read.data() + std::size_t(y) * std::size_t(rect.width()) * 4 + 16,
                expected.data() + std::size_t(y) * 90 * 4, 90 * 4));
    EXPECT_EQ(read[0], 0xCD); // outside the level: untouched

    // Back into a CMYK pyramid through the converter, then compare with a direct plane write.
    DataPyramid cmyk(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }, TypeU8, size, nullptr);
    const auto toCMYKFromBuffer = converterFor(
        u8(RGB), nullptr, u8(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }), registryProfile("*CMYK"));
    const Bytes rgb = planePixels(plane, plane.rect(), u8(RGB));
    // The pyramid has no profile of its own, and the explicitly passed converter alone decides the
    // values written.
    setData(cmyk, plane.rect(), rgb.data(), unsigned(size.width * 3), toCMYKFromBuffer.get());
    EXPECT_EQ(levelPixels(cmyk.level(0), plane.rect(), u8(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack })),
        converted(plane, plane.rect(), *toCMYK));

    // A converter naming a channel the level lacks reads nothing.
    const auto fromCMYK = converterFor(
        u8(ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack }), registryProfile("*CMYK"), u8(RGB), nullptr);
    ASSERT_TRUE(fromCMYK);
    Bytes none(12, 0xCD);
    // The level has Red, Green and Blue but none of the four inks the converter reads, so all 12
    // bytes (4 pixels of 3) must stay as prefilled.
    getData(pyramid.level(0), RectT<int>(0, 0, 4, 1), none.data(), 12, fromCMYK.get());
    EXPECT_EQ(none, Bytes(12, 0xCD));
}

// Sharing needs everything to match at once: whole rectangle, no offset, and equal type, size,
// profile and channels. The first table goes through the overloads that can share; in the second a
// row spoils one of these conditions.
TEST(PyramidTransfer, WholeCompatibleLevelIntoAPlaneSharesItsChannels)
{
    const SizeT<int> size(200, 130);
    const DataPyramid pyramid(patternPlane(RGBA, size));
    const PyramidLevel& level0 = pyramid.level(0);
    const PyramidLevel& level1 = pyramid.level(1);
    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);

    // Whole and compatible: the plane afterwards holds the level's own channel objects.
    struct Shared
    {
        const char* name;
        const PyramidLevel& level;
        std::function<void(PixelPlane&)> copyWhole;
    };
    const Shared shared[] = {
        { "level", level1, [&](PixelPlane& dst) { copy(dst, level1, RGBA, level1.rect(), PointT<int>(0, 0)); } },
        { "level region", level1,
            [&](PixelPlane& dst) { copy(dst, level1, RGBA, tRegion<int>(level1.rect()), PointT<int>(0, 0)); } },
        { "pyramid", level0, [&](PixelPlane& dst) { copy(dst, pyramid, RGBA, level0.rect(), PointT<int>(0, 0)); } },
    };
    for (const Shared& c : shared) {
        PixelPlane dst(RGBA, TypeU8, c.level.size());
        c.copyWhole(dst);
        for (Channel code : RGBA)
            EXPECT_EQ(dst.channelReadOnly(code), c.level.sharedChannel(code).get()) << c.name << " " << code;
        EXPECT_EQ(planePixels(dst, dst.rect(), u8(RGBA)), levelPixels(c.level, c.level.rect(), u8(RGBA))) << c.name;
    }

    // Anything less is copied element by element into the plane's own channels (16-bit ones read
    // back as 8-bit give the same value).
    struct Copied
    {
        const char* name;
        PixelPlane dst;
        ChannelSet set;
        RectT<int> rect;
        PointT<int> to;
        int x; // a destination column that receives source column 20
    };
    const RectT<int> whole = level1.rect();
    // "subset" copies three channels into a plane that has four, whereas "channels" uses a plane
    // that itself lacks the level's Alpha. In "point" the picture moves right by one, so source
    // column 20 is looked up in column 21.
    Copied copied[] = {
        { "part", PixelPlane(RGBA, TypeU8, level1.size()), RGBA, RectT<int>(0, 0, 99, 65), { 0, 0 }, 20 },
        { "point", PixelPlane(RGBA, TypeU8, level1.size()), RGBA, whole, { 1, 0 }, 21 },
        { "type", PixelPlane(RGBA, TypeU16, level1.size()), RGBA, whole, { 0, 0 }, 20 },
        { "size", PixelPlane(RGBA, TypeU8, SizeT<int>(101, 65)), RGBA, whole, { 0, 0 }, 20 },
        { "profile", PixelPlane(RGBA, TypeU8, level1.size(), profile), RGBA, whole, { 0, 0 }, 20 },
        { "subset", PixelPlane(RGBA, TypeU8, level1.size()), RGB, whole, { 0, 0 }, 20 },
        { "channels", PixelPlane(RGB, TypeU8, level1.size()), RGB, whole, { 0, 0 }, 20 },
    };
    const unsigned char expected = levelByte(level1, ChRed, 20, 30);
    for (Copied& c : copied) {
        copy(c.dst, level1, c.set, c.rect, c.to);
        // The address must differ even though the pixel below is equal, which separates a true
        // copy from a shared channel.
        EXPECT_NE(c.dst.channelReadOnly(ChRed), level1.sharedChannel(ChRed).get()) << c.name;
        EXPECT_EQ(planePixels(c.dst, RectT<int>(c.x, 30, c.x + 1, 31), u8(ChannelSet { ChRed }))[0], expected)
            << c.name;
    }
}

TEST(PyramidTransfer, PlaneCopiesFromALevelAndAPyramid)
{
    const SizeT<int> size(200, 130);
    const DataPyramid pyramid(patternPlane(RGBA, size));
    const PyramidLevel& level1 = pyramid.level(1);

    // No converter: every channel of the level, computed first.
    PixelPlane plain(RGBA, TypeU8, level1.size());
    copy(plain, level1, level1.rect(), PointT<int>(0, 0));
    EXPECT_EQ(planePixels(plain, plain.rect(), u8(RGBA)), levelPixels(level1, level1.rect(), u8(RGBA)));

    // To CMYK: colours converted from the level, Alpha copied.
    PixelPlane cmyk(CMYKA, TypeU8, level1.size(), registryProfile("*CMYK"));
    const auto converter = tGetProcessingCMM(level1, cmyk);
    ASSERT_TRUE(converter);
    // converted() works on planes, so the level is turned into one to compute the expected bytes.
    const PixelPlane asPlane(level1);
    const PixelFormat out = CMM_PF2PixelFormat(converter->XForm().OutputFormat());
    copy(cmyk, level1, RectT<int>(0, 0, 100, 65), PointT<int>(0, 0));
    EXPECT_EQ(planePixels(cmyk, cmyk.rect(), out), converted(asPlane, asPlane.rect(), *converter));
    EXPECT_EQ(planePixels(cmyk, cmyk.rect(), u8(ChannelSet { ChAlpha })),
        planePixels(asPlane, asPlane.rect(), u8(ChannelSet { ChAlpha })));

    PixelPlane regionTarget(CMYKA, TypeU8, level1.size(), registryProfile("*CMYK"));
    // Region and offset again: x 10 to 20 moves to 0 to 10 while the rows stay at 10 to 20.
    copy(regionTarget, level1, tRegion<int>(RectT<int>(10, 10, 20, 20)), PointT<int>(-10, 0));
    EXPECT_EQ(planePixels(regionTarget, RectT<int>(0, 10, 10, 20), out),
        converted(asPlane, RectT<int>(10, 10, 20, 20), *converter));

    PixelPlane fromPyramid(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    // Given a pyramid instead of a level, the copy reads the base level, here level 0 at full
    // size. The converter obtained for level 1 still serves for the expected bytes, and the
    // compared corner reaches the last column and row.
    copy(fromPyramid, pyramid, RectT<int>(0, 0, 200, 130), PointT<int>(0, 0));
    const PixelPlane base(pyramid);
    EXPECT_EQ(planePixels(fromPyramid, RectT<int>(150, 100, 200, 130), out),
        converted(base, RectT<int>(150, 100, 200, 130), *converter));
}

} // namespace

} // namespace test_pyramidtransfer
