/*
 * Checks how the tile driver splits a region into pieces, when it asks for shortcuts, and how it
 * handles fill, progress and cancelling. Most tests run RecordingOp over a channel filled by
 * patternChannel, then compare the recorded calls with the expected pieces and the result, read
 * through at, with pattern plus one. Since the operation adds one, a computed element can be told
 * from a copied one. Tests of type conversion define small operations of their own.
 */
#include "datastorage/processing/processingtestutil.h"

#include "base/progressdata.h"
#include "datastorage/processing/baseprocessing.h"

#include <gtest/gtest.h>

#include <set>

namespace test_dataprocessing {

using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// A one-argument operation that records how the driver calls it: result = argument + 1
// (8-bit, wrapping), shortcut answer configurable.
class RecordingOp : public BaseDataProcessing
{
public:
    // One Process call as the driver made it; the order of the entries is the order of the visits.
    struct Call
    {
        SizeT<int> size;
        int tile;
    };

    // Index 0 is the result and index 1 the argument; 0 as an answer means there is no such
    // argument.
    int ArgumentType(unsigned index) const override { return index <= 1 ? TypeU8 : 0; }
    bool AlwaysCheckMonotone() const override { return always; }
    // Records only whether a pointer came. The driver passes null for an argument whose tile is
    // not uniform, which it does only when always is set.
    int CheckMonotone(const void* a1) const override
    {
        checks.push_back(a1 != nullptr);
        return answer;
    }
    // Rows are 64 elements apart whatever the width of the piece. A full-width piece comes as a
    // single row of up to 4096 elements, which the inner loop covers with y = 0.
    void Process(void* r, const void* a1, const SizeT<int>& size, int tile) const override
    {
        calls.push_back({ size, tile });
        auto* out = static_cast<std::uint8_t*>(r);
        const auto* in = static_cast<const std::uint8_t*>(a1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                out[y * 64 + x] = std::uint8_t(in[y * 64 + x] + 1);
        // Cancels from inside the first call, once its output is written, so a test can see what
        // the driver still does afterwards.
        if (cancelOn && calls.size() == 1)
            cancelOn->setCanceled();
    }

    bool always = false;
    int answer = ShortcutNone;
    // Not owned; null means the operation never cancels.
    ProgressData* cancelOn = nullptr;
    // Mutable because the driver calls the operation through const methods.
    mutable std::vector<Call> calls;
    mutable std::vector<bool> checks;
};

// Neighbouring elements differ, so no tile is uniform. One tile to the right changes the value by
// 64 x 7 = 448, or 192 modulo 256, so data taken from the wrong tile shows up.
std::uint8_t pattern(int x, int y)
{
    return std::uint8_t((x * 7 + y * 13) & 0xff);
}

DataChannel patternChannel(int w, int h)
{
    DataChannel ch(SizeT<int>(w, h), TypeU8);
    std::vector<std::uint8_t> buf(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buf[size_t(y) * size_t(w) + size_t(x)] = pattern(x, y);
    // The buffer is packed: with one byte per element the row pitch is simply w.
    setData(ch, ch.rect(), buf.data(), unsigned(w));
    return ch;
}

// Reads a single element through a one-byte buffer, so the channel has to be 8-bit.
std::uint8_t at(const DataChannel& ch, int x, int y)
{
    std::uint8_t v = 0;
    getData(ch, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

TEST(DataProcessingDriver, VisitsEveryTileOnceAndCountsProgress)
{
    DataChannel arg = patternChannel(100, 70);
    DataChannel res(SizeT<int>(100, 70), TypeU8);
    RecordingOp op;
    ProgressData progress;
    DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
    DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, &progress);

    // 100 x 70 elements make two columns (64 and 36) and two rows (64 and 6) of tiles, visited row
    // by row.
    EXPECT_EQ(progress.estimate(), 4);
    EXPECT_EQ(progress.done(), 4);
    ASSERT_EQ(op.calls.size(), 4u);
    // A full-width piece arrives as one run.
    EXPECT_EQ(op.calls[0].size, SizeT<int>(64 * 64, 1));
    // A piece of 36 columns leaves a gap in each 64-element row, so it keeps its two dimensions
    // instead of becoming one run.
    EXPECT_EQ(op.calls[1].size, SizeT<int>(36, 64));
    EXPECT_EQ(op.calls[2].size, SizeT<int>(64 * 6, 1));
    EXPECT_EQ(op.calls[3].size, SizeT<int>(36, 6));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(at(res, x, y), std::uint8_t(pattern(x, y) + 1)) << x << "," << y;
}

TEST(DataProcessingDriver, RegionReachingOutsideComputesOnlyInside)
{
    // The argument covers the whole result, so the fill value 9 must not appear with either
    // setting, although the region sticks out by 10 on every side.
    for (bool fillOutside : { false, true }) {
        DataChannel arg = patternChannel(100, 70);
        DataChannel res(SizeT<int>(100, 70), TypeU8);
        RecordingOp op;
        DataProcessingResult result { &res, tRegion<int>(RectT<int>(-10, -10, 110, 80)), fillOutside, 9 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(at(res, x, y), std::uint8_t(pattern(x, y) + 1));
    }
}

TEST(DataProcessingDriver, FillOutsideCoversWhatTheArgumentLacks)
{
    for (bool fillOutside : { false, true }) {
        DataChannel arg = patternChannel(50, 100);
        DataChannel res(SizeT<int>(100, 100), TypeU8);
        // The preset 7 tells an untouched element from one that was filled with 255 and from the
        // zero of a new channel.
        const std::uint8_t seven = 7;
        res.fillRect(res.rect(), &seven);
        RecordingOp op;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), fillOutside, 255 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        // Every seventh row is enough to reach both rows of tiles.
        for (int y = 0; y < 100; y += 7) {
            for (int x = 0; x < 100; ++x) {
                const std::uint8_t expected = x < 50 ? std::uint8_t(pattern(x, y) + 1) : (fillOutside ? 255 : 7);
                ASSERT_EQ(at(res, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(DataProcessingDriver, FillValueIsConvertedToTheResultType)
{
    // Copy of a 16-bit/float argument through the default shortcut machinery is not needed:
    // only the fill of the uncovered columns is checked.
    struct Case
    {
        int type;
        double expected;
    };
    // The fill value is given on the 8-bit scale: 255 becomes 255 x 257 = 65535 in 16 bits and 1.0
    // in float.
    for (const Case c : { Case { TypeU16, 65535.0 }, Case { TypeFloat, 1.0 } }) {
        DataChannel arg(SizeT<int>(50, 100), c.type);
        DataChannel res(SizeT<int>(100, 100), c.type);
        // Overrides nothing but the types; everything else comes from the base class.
        struct Identity : BaseDataProcessing
        {
            int type;
            explicit Identity(int t)
                : type(t)
            {
            }
            int ArgumentType(unsigned i) const override { return i <= 1 ? type : 0; }
        } op(c.type);
        DataProcessingResult result { &res, tRegion<int>(res.rect()), true, 255 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        unsigned char value[4] = {};
        // Column 75 lies beyond the argument's 50 columns, so this value can only come from the
        // fill. Four bytes hold either type.
        getData(res, RectT<int>(75, 40, 76, 41), value, 4);
        if (c.type == TypeU16) {
            std::uint16_t v;
            std::memcpy(&v, value, 2);
            EXPECT_EQ(v, 65535);
        } else {
            float v;
            std::memcpy(&v, value, 4);
            EXPECT_EQ(v, 1.0f);
        }
    }
}

TEST(DataProcessingDriver, UnalignedOffsetSplitsPiecesAtArgumentTileBorders)
{
    DataChannel arg = patternChannel(200, 64);
    DataChannel res(SizeT<int>(200, 64), TypeU8);
    RecordingOp op;
    DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
    DataProcessing(op, result, DataProcessingArgument { &arg, { 10, 0 } }, nullptr);

    // A piece of height 1 is a full-width tile flattened into one run, so it counts as 64 columns.
    std::vector<int> widths;
    for (const auto& c : op.calls)
        widths.push_back(c.size.height == 1 ? 64 : c.size.width);
    // First column: only x from 10; then 10 + 54 per tile; last tile 200 - 192 = 8.
    EXPECT_EQ(widths, (std::vector<int> { 54, 10, 54, 10, 54, 8 }));
    // Result column x reads argument column x - 10. Columns 0..9 have no argument and no fill, so
    // they keep the zero of a new channel.
    for (int y = 0; y < 64; y += 5) {
        for (int x = 0; x < 200; ++x) {
            const std::uint8_t expected = x < 10 ? 0 : std::uint8_t(pattern(x - 10, y) + 1);
            ASSERT_EQ(at(res, x, y), expected) << x << "," << y;
        }
    }
}

TEST(DataProcessingDriver, AlignedOffsetIsNotSplit)
{
    DataChannel arg = patternChannel(256, 256);
    DataChannel res(SizeT<int>(192, 128), TypeU8);
    RecordingOp op;
    DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
    // Both offsets are multiples of 64, so argument and result tile borders coincide. The argument
    // covers x 64..320 and y -128..128 of the result's plane.
    DataProcessing(op, result, DataProcessingArgument { &arg, { 64, -128 } }, nullptr);
    // Columns 0..63 lie left of the argument; the other four tiles are one piece each.
    ASSERT_EQ(op.calls.size(), 4u);
    for (const auto& c : op.calls)
        EXPECT_EQ(c.size, SizeT<int>(64 * 64, 1));
    // Result (70, 3) reads argument (70 - 64, 3 + 128) = (6, 131), where the pattern is 209, so
    // 210 is expected.
    EXPECT_EQ(at(res, 70, 3), std::uint8_t(pattern(6, 131) + 1));
}

TEST(DataProcessingDriver, ShortcutQueriesFollowUniformityAndAlwaysCheck)
{
    std::mt19937 rng(1);
    // A uniform share of 0 percent makes both tiles random; the fill below then leaves exactly one
    // uniform tile.
    DataChannel arg = makeRandomChannel<TypeU8>(128, 64, rng, 0);
    const std::uint8_t five = 5;
    arg.fillRect(RectT<int>(64, 0, 128, 64), &five); // right tile uniform
    DataChannel res(SizeT<int>(128, 64), TypeU8);
    {
        RecordingOp op;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        EXPECT_EQ(op.checks, (std::vector<bool> { true })); // asked only for the uniform tile
    }
    {
        RecordingOp op;
        op.always = true;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        // With always set, the left tile is asked about too, and null tells the operation that it
        // is not uniform.
        EXPECT_EQ(op.checks, (std::vector<bool> { false, true }));
    }
}

TEST(DataProcessingDriver, ShortcutCodesUniformKeepAndCopy)
{
    DataChannel arg = patternChannel(128, 64);
    const std::uint8_t five = 5;
    // The left tile keeps the pattern and the right one becomes uniform. Without always, only the
    // right tile reaches the shortcut.
    arg.fillRect(RectT<int>(64, 0, 128, 64), &five);

    // -1: one element computed, whole tile becomes a shared uniform tile of the value.
    {
        DataChannel res(SizeT<int>(128, 64), TypeU8);
        RecordingOp op;
        op.answer = ShortcutUniform;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        EXPECT_TRUE(res.isTileMonotone(1));
        // 5 + 1 = 6: the value comes from Process, run on one element, and is not the argument's
        // own.
        EXPECT_EQ(at(res, 100, 30), 6);
        EXPECT_EQ(op.calls.back().size, SizeT<int>(1, 1));
    }
    // -2: the piece keeps its content.
    {
        DataChannel res(SizeT<int>(128, 64), TypeU8);
        const std::uint8_t nine = 9;
        res.fillRect(res.rect(), &nine);
        RecordingOp op;
        op.answer = ShortcutKeep;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        // A computed tile would hold 6 here, so 9 shows that Process was not applied.
        EXPECT_EQ(at(res, 100, 30), 9);
    }
    // 1 with always-check: a non-uniform argument of equal type over a whole tile is shared.
    {
        DataChannel res(SizeT<int>(128, 64), TypeU8);
        RecordingOp op;
        op.answer = 1;
        op.always = true;
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
        // Equal pointers prove that the tile is shared; equal values alone would also fit a copy.
        EXPECT_EQ(res.pointer_by_number(0), arg.pointer_by_number(0));
        EXPECT_EQ(at(res, 3, 4), pattern(3, 4));
        // 5 and not 6: the argument's value arrives unchanged.
        EXPECT_EQ(at(res, 100, 4), 5);
        EXPECT_TRUE(op.calls.empty());
    }
    // 1 on the result channel itself at offset (0, 0): nothing changes.
    {
        DataChannel res = patternChannel(128, 64);
        RecordingOp op;
        op.answer = 1;
        op.always = true;
        // The same channel is both result and argument, so the copy has to cope with source and
        // target being one tile.
        DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &res, { 0, 0 } }, nullptr);
        EXPECT_EQ(at(res, 3, 4), pattern(3, 4));
        EXPECT_EQ(at(res, 127, 63), pattern(127, 63));
    }
}

// The copy shortcut shares the argument's tile wherever the piece is all of the result tile that
// lies inside the channel and sits at the same place in the argument's tile; else it copies.
TEST(DataProcessingDriver, CopyShortcutSharesEdgeTilesItFillsWhole)
{
    struct Case
    {
        const char* name;
        SizeT<int> result, argument;
        RectT<int> region;
        PointT<int> offset;
        std::vector<int> shared; // result tiles that hold the argument's tile of the same index
    };
    // Channels of 100 x 70 have four tiles. In the second case the region ends at column 99, so
    // tiles 1 and 3 lack their last column and are copied; in the third, the shift by one column
    // leaves no tile in place.
    const Case cases[] = {
        { "same size", { 100, 70 }, { 100, 70 }, { 0, 0, 100, 70 }, { 0, 0 }, { 0, 1, 2, 3 } },
        { "region short of the edge", { 100, 70 }, { 100, 70 }, { 0, 0, 99, 70 }, { 0, 0 }, { 0, 2 } },
        { "argument moved off the grid", { 100, 70 }, { 100, 70 }, { 0, 0, 100, 70 }, { 1, 0 }, {} },
    };
    for (const Case& c : cases) {
        DataChannel arg = patternChannel(c.argument.width, c.argument.height);
        DataChannel res(c.result, TypeU8);
        RecordingOp op;
        op.answer = 1;
        op.always = true;
        DataProcessingResult result { &res, tRegion<int>(c.region), false, 0 };
        DataProcessing(op, result, DataProcessingArgument { &arg, c.offset }, nullptr);
        std::vector<int> shared;
        // Only tiles of the same index are compared, as sharing needs the piece at the same place
        // in both tiles.
        for (int t = 0; t < res.tileCount(); ++t)
            if (res.pointer_by_number(t) == arg.pointer_by_number(t))
                shared.push_back(t);
        EXPECT_EQ(shared, c.shared) << c.name;
        // Element (98, 69) lies in the corner tile and inside every region above, so the content
        // is checked whether the tile was shared or copied.
        EXPECT_EQ(at(res, 98, 69), pattern(98 - c.offset.x, 69 - c.offset.y)) << c.name;
    }
}

TEST(DataProcessingDriver, CopyShortcutConvertsAUniformArgumentOfAnotherType)
{
    // Takes 8 bits, gives 16, and answers 1, copy the first argument, when that argument is
    // uniform. Process is not overridden, so the value has to come from the shortcut.
    struct CopyOp : BaseDataProcessing
    {
        int ArgumentType(unsigned i) const override { return i == 0 ? TypeU16 : i == 1 ? TypeU8 : 0; }
        int CheckMonotone(const void* a) const override { return a ? 1 : 0; }
    } op;
    DataChannel arg(SizeT<int>(100, 70), TypeU8);
    const std::uint8_t v = 128;
    arg.fillRect(arg.rect(), &v);
    DataChannel res(SizeT<int>(100, 70), TypeU16);
    DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
    DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr);
    std::uint16_t out = 0;
    // Asks about the whole channel, so the edge tiles must be uniform with the same value too: 128
    // x 257 = 32896.
    EXPECT_TRUE(res.isMonotone(&out));
    EXPECT_EQ(out, 128 * 257);
}

TEST(DataProcessingDriver, UncoveredRegionIsFilledWhenAsked)
{
    // The argument lies entirely right of the region: nothing can be computed.
    DataChannel arg = patternChannel(50, 50);
    for (bool fillOutside : { false, true }) {
        DataChannel res(SizeT<int>(100, 100), TypeU8);
        RecordingOp op;
        DataProcessingResult result { &res, tRegion<int>(RectT<int>(0, 0, 40, 40)), fillOutside, 200 };
        // At offset 60 the argument covers columns 60..109, while the region ends at column 40.
        DataProcessing(op, result, DataProcessingArgument { &arg, { 60, 0 } }, nullptr);
        EXPECT_TRUE(op.calls.empty());
        EXPECT_EQ(at(res, 10, 10), fillOutside ? 200 : 0);
        EXPECT_EQ(at(res, 50, 10), 0); // outside the region
    }
}

TEST(DataProcessingDriver, TileTouchedByTwoRectanglesIsVisitedTwice)
{
    DataChannel arg = patternChannel(64, 64);
    DataChannel res(SizeT<int>(64, 64), TypeU8);
    tRegion<int> region;
    region.Include(RectT<int>(0, 0, 10, 10));
    region.Include(RectT<int>(20, 20, 30, 30));
    RecordingOp op;
    ProgressData progress;
    DataProcessingResult result { &res, region, false, 0 };
    DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, &progress);
    // Progress counts visits, not tiles: both rectangles lie in tile 0 and each adds one.
    EXPECT_EQ(progress.estimate(), 2);
    EXPECT_EQ(progress.done(), 2);
    EXPECT_EQ(op.calls.size(), 2u);
    EXPECT_EQ(at(res, 5, 5), std::uint8_t(pattern(5, 5) + 1));
    // Between the two rectangles, so it stays zero; a visit to their bounding box would have
    // written here.
    EXPECT_EQ(at(res, 15, 15), 0);
    EXPECT_EQ(at(res, 25, 25), std::uint8_t(pattern(25, 25) + 1));
}

TEST(DataProcessingDriver, EmptyRegionAndEarlyCancelDoNothing)
{
    DataChannel arg16(SizeT<int>(64, 64), TypeU16); // wrong type for the operation
    DataChannel res(SizeT<int>(64, 64), TypeU8);
    RecordingOp op;
    ProgressData progress;
    // An arbitrary estimate that must survive the call, which shows that an empty region returns
    // before progress is set up. The argument's wrong type is not reported either.
    progress.setEstimate(17);
    DataProcessingResult empty { &res, tRegion<int>(), false, 0 };
    DataProcessing(op, empty, DataProcessingArgument { &arg16, { 0, 0 } }, &progress);
    EXPECT_EQ(progress.estimate(), 17);

    // Now the region is not empty and both channels have the wrong type, yet a run cancelled
    // beforehand ends before the types are checked.
    DataChannel res16(SizeT<int>(64, 64), TypeU16);
    progress.setCanceled();
    DataProcessingResult cancelled { &res16, tRegion<int>(res16.rect()), true, 1 };
    DataProcessing(op, cancelled, DataProcessingArgument { &arg16, { 0, 0 } }, &progress);
    // Covers both runs, since they use the same operation.
    EXPECT_TRUE(op.calls.empty());
}

TEST(DataProcessingDriver, CancelStopsAfterTheVisitAndSkipsTheFill)
{
    DataChannel arg = patternChannel(100, 70);
    // Wider than the argument, so columns 100..199 would be filled with 50 if the run went to its
    // end.
    DataChannel res(SizeT<int>(200, 70), TypeU8);
    RecordingOp op;
    ProgressData progress;
    op.cancelOn = &progress;
    DataProcessingResult result { &res, tRegion<int>(res.rect()), true, 50 };
    DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, &progress);
    EXPECT_EQ(op.calls.size(), 1u);
    // The visit that was under way when the cancel came still counts as done.
    EXPECT_EQ(progress.done(), 1);
    EXPECT_EQ(at(res, 150, 10), 0); // no fill after a cancel
    EXPECT_EQ(at(res, 70, 10), 0); // second tile not computed
}

TEST(DataProcessingDriverDeathTest, WrongChannelTypeIsFatal)
{
    // In this style the child process runs the test binary again from the start instead of going
    // on from a fork, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataChannel arg(SizeT<int>(64, 64), TypeU16);
    DataChannel res(SizeT<int>(64, 64), TypeU8);
    RecordingOp op;
    DataProcessingResult result { &res, tRegion<int>(res.rect()), false, 0 };
    // The text is a regular expression, hence the escaped parentheses. The numbers are type codes:
    // -2 for the 16-bit channel and -1 for the 8-bit type the operation declares.
    EXPECT_DEATH(DataProcessing(op, result, DataProcessingArgument { &arg, { 0, 0 } }, nullptr),
        "Different type of argument1 \\( DataChannel: -2, Function: -1 \\)");
}

} // namespace test_dataprocessing
