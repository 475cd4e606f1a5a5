// Histogram sets: the choice of channels, the order of the statistics, the composite, dirty
// tracking and cancellation, the figures, resampling, 64-bit counts and pyramid levels.

#include "datastorage/histogram/histogramdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"

#include "support/cancelatstep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace test_histogramdata {

using namespace Nuvra::DataStorage;
using Count = HistogramData::Count;
using Statistic = HistogramData::Statistic;

// Neither is stored in the planes here: both ids ask Init for a statistic that Validate computes
// from the colour channels.
constexpr Channel Lum = HistogramData::LuminosityChannel;
constexpr Channel Composite = HistogramData::CompositeChannel;

std::vector<Channel> ids(const HistogramData& h)
{
    std::vector<Channel> out;
    for (int i = 0; i < h.GetCount(); ++i)
        out.push_back(h.GetByIndex(i).id());
    return out;
}

// Random 8-bit RGB pixels with a few uniform tiles.
PixelPlane randomRgb(int width, int height, unsigned seed, ChannelType type = TypeU8)
{
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, type, SizeT<int>(width, height));
    std::mt19937 rng(seed);
    for (Channel c : { ChRed, ChGreen, ChBlue }) {
        std::vector<std::uint16_t> v(size_t(width) * size_t(height));
        // Tiles whose column and row add up to a multiple of 3 hold 90 in the three channels, the
        // rest random values up to 255. With TypeU16 the same small numbers are stored, so they
        // fall into the lowest bins: 255 x 2047 / 65535 is 7.96, bin 7.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                v[size_t(y) * size_t(width) + size_t(x)] = (x / 64 + y / 64) % 3 == 0 ? 90 : std::uint16_t(rng() % 256);
        if (type == TypeU8) {
            const std::vector<std::uint8_t> b(v.begin(), v.end());
            setData(*plane.channelReadWrite(c), plane.rect(), b.data(), unsigned(width));
        } else {
            setData(*plane.channelReadWrite(c), plane.rect(), v.data(), unsigned(width * 2));
        }
    }
    return plane;
}

TEST(HistogramSet, InitKeepsLuminosityOnlyForRgbAndCmyk)
{
    struct Case
    {
        ChannelSet set;
        bool kept;
    };
    const Case cases[]
        = { { { ChRed, ChGreen, ChBlue, Lum }, true }, { { ChRed, ChGreen, ChBlue, ChAlpha, Lum }, true },
              { { ChCyan, ChMagenta, ChYellow, ChBlack, Lum }, true }, { { ChGray, Lum }, false },
              { { ChL, ChA, ChB, Lum }, false }, { { ChRed, ChGreen, Lum }, false }, { { Lum }, true } };
    for (const Case& c : cases) {
        // The plane takes just the colour and extra channels, while Init gets the whole set,
        // luminosity included. In the last case Init is asked for luminosity alone.
        PixelPlane plane(c.set.filter(FilterColor | FilterExtra), TypeU8, SizeT<int>(8, 8));
        HistogramData h;
        h.Init(c.set, false);
        h.Validate(plane);
        bool found = false;
        for (Channel id : ids(h))
            found |= id == Lum;
        EXPECT_EQ(found, c.kept) << "set of " << c.set.count();
    }
}

TEST(HistogramSet, OrderAndCompositeOfTheColourStatistics)
{
    const PixelPlane plane = randomRgb(100, 100, 11);
    {
        HistogramData h;
        h.Init(ChannelSet { ChRed, ChGreen, ChBlue, Composite }, false);
        h.Validate(plane);
        ASSERT_EQ(ids(h), (std::vector<Channel> { ChRed, ChGreen, ChBlue, Composite }));
        std::vector<Count> sum(256, 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(h.GetByIndex(i).bins().size(), 256u);
            EXPECT_EQ(h.GetByIndex(i).Total(), 10000);
            for (size_t b = 0; b < 256; ++b)
                sum[b] += h.GetByIndex(i).bins()[b];
        }
        EXPECT_EQ(h.GetByIndex(3).Total(), 30000);
        EXPECT_EQ(h.GetByIndex(3).bins(), sum);
    }
    {
        HistogramData h;
        h.Init(ChannelSet { ChRed, ChGreen, ChBlue, Lum, Composite }, false);
        h.Validate(plane);
        ASSERT_EQ(ids(h), (std::vector<Channel> { ChRed, ChGreen, ChBlue, Lum, Composite }));
        // The luminosity pass gives the same colour histograms as the channel pass.
        HistogramData alone;
        alone.Init(ChannelSet { ChRed, ChGreen, ChBlue }, false);
        alone.Validate(plane);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h.GetByIndex(i).bins(), alone.GetByIndex(i).bins()) << i;
        EXPECT_EQ(h.GetByIndex(3).Total(), 10000);
        EXPECT_EQ(h.GetByIndex(4).Total(), 30000);
    }
    // The composite sums colour channels only, never Alpha.
    {
        PixelPlane withAlpha = plane;
        withAlpha.addChannel(ChAlpha, TypeU8);
        // Pixels with alpha 0 would be left out of the colour counts, so alpha is opaque here. The
        // total of 30000 can then only mean that alpha's own 10000 counts were not added.
        const std::uint8_t opaque = 255;
        withAlpha.channelReadWrite(ChAlpha)->fillRect(withAlpha.rect(), &opaque);
        HistogramData h;
        h.Init(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha, Composite }, false);
        h.Validate(withAlpha);
        ASSERT_EQ(ids(h), (std::vector<Channel> { ChRed, ChGreen, ChBlue, ChAlpha, Composite }));
        EXPECT_EQ(h.GetByIndex(4).Total(), 30000);
    }
}

TEST(HistogramSet, ValidateCountsOnlyWhenDirty)
{
    PixelPlane plane = randomRgb(70, 70, 12);
    HistogramData h;
    h.Init(ChannelSet { ChRed, ChGreen, ChBlue }, false);
    h.Validate(plane);
    const std::vector<Count> before = h.GetByIndex(0).bins();
    const std::uint8_t zero = 0;
    plane.channelReadWrite(ChRed)->fillRect(plane.rect(), &zero);
    // Writing to the plane does not mark h dirty, so this call must leave the old counts alone.
    h.Validate(plane);
    EXPECT_EQ(h.GetByIndex(0).bins(), before);
    // A new Init counts again, and drops what is no longer asked for, keeping the order.
    h.Init(ChannelSet { ChRed, ChBlue, Composite }, false);
    h.Validate(plane);
    ASSERT_EQ(ids(h), (std::vector<Channel> { ChRed, ChBlue, Composite }));
    EXPECT_EQ(h.GetByIndex(0).bins()[0], 4900);
}

// A statistic copied out before a new count keeps its values: the counting writes a copy.
TEST(HistogramSet, CopiedStatisticsAreNotRewritten)
{
    PixelPlane plane = randomRgb(70, 70, 13);
    HistogramData h;
    h.Init(ChannelSet { ChRed }, false);
    h.Validate(plane);
    const HistogramData copy = h;
    const std::vector<Count> before = copy.GetByIndex(0).bins();
    const std::uint8_t zero = 0;
    plane.channelReadWrite(ChRed)->fillRect(plane.rect(), &zero);
    // Init marks h dirty even though the set is unchanged, so the next Validate recounts.
    h.Init(ChannelSet { ChRed }, false);
    h.Validate(plane);
    EXPECT_EQ(h.GetByIndex(0).bins()[0], 4900);
    EXPECT_EQ(copy.GetByIndex(0).bins(), before);
}

TEST(HistogramSet, CancelledValidateThenAnotherEqualsAnUncancelledOne)
{
    const PixelPlane plane = randomRgb(300, 200, 14, TypeU16);
    struct Case
    {
        ChannelSet set;
        std::vector<int> steps;
    };
    // 5 x 4 tiles per pass: a cancel early in the first pass, at its last tile and in a later pass.
    const Case cases[] = { { { ChRed, ChGreen, ChBlue, Composite }, { 3, 20, 27, 60 } },
        { { ChRed, ChGreen, ChBlue, Lum }, { 3, 20 } } };
    for (const Case& c : cases) {
        HistogramData reference;
        reference.Init(c.set, false);
        reference.Validate(plane);
        for (int step : c.steps) {
            HistogramData h;
            h.Init(c.set, false);
            Nuvra::Test::CancelAtStep cancel(step);
            h.Validate(plane, &cancel);
            ASSERT_TRUE(cancel.isCanceled());
            // There is no Init in between: a cancelled run has to leave h dirty, and its partial
            // counts must not be added to, or the bins would end up too high.
            h.Validate(plane);
            ASSERT_EQ(h.GetCount(), reference.GetCount());
            for (int i = 0; i < h.GetCount(); ++i) {
                EXPECT_EQ(h.GetByIndex(i).id(), reference.GetByIndex(i).id()) << step;
                EXPECT_EQ(h.GetByIndex(i).bins(), reference.GetByIndex(i).bins())
                    << "step " << step << " statistic " << i;
            }
        }
    }
}

TEST(HistogramStatistic, Figures)
{
    struct Case
    {
        std::vector<Count> bins;
        Count total, maxShow;
    };
    // MaxShow is the largest bin, capped at four times the integer average of the non-zero bins.
    // For 1, 1, 1, 1, 1000 the cap is 1004 / 5 = 200, times 4 = 800; for 0, 10, 0, 30 it is 80, so
    // the largest bin, 30, stands. Empty or all-zero bins give 0, where the average would divide
    // by 0.
    const Case cases[]
        = { { { 0, 10, 0, 30 }, 40, 30 }, { { 1, 1, 1, 1, 1000 }, 1004, 800 }, { { 0, 0, 0 }, 0, 0 }, { {}, 0, 0 },
              // Beyond 32 bits: a large image's counts.
              { { 3000000000LL, 3000000000LL, 1 }, 6000000001LL, 3000000000LL },
              { { 1LL << 40, 1, 1, 1, 1, 1, 1, 1 }, (1LL << 40) + 7, 4 * (((1LL << 40) + 7) / 8) } };
    for (const Case& c : cases) {
        const Statistic s(2, c.bins);
        EXPECT_EQ(s.Total(), c.total);
        EXPECT_EQ(s.MaxShow(), c.maxShow);
        EXPECT_EQ(s.Total(), c.total); // from the cache
    }
}

TEST(HistogramStatistic, Resampling)
{
    struct Case
    {
        std::vector<Count> bins;
        int n;
        std::vector<Count> expected;
    };
    // Shrinking splits a bin that straddles a boundary by its share: for 10, 21, 30 into two, the
    // 21 gives 10.5 to either side, truncated to 10, so 20 and 40. Growing repeats bins instead of
    // dividing them, so 7, 9 into five becomes three 7s and two 9s.
    const Case cases[] = { { { 10, 20, 30, 40 }, 2, { 30, 70 } }, { { 10, 21, 30 }, 2, { 20, 40 } },
        { { 7, 9 }, 5, { 7, 7, 7, 9, 9 } }, { { 4, 8 }, 4, { 4, 4, 8, 8 } }, { { 5, 6, 7 }, 1, { 18 } },
        { { 1, 2 }, 0, {} } };
    for (const Case& c : cases) {
        Statistic out;
        Statistic(3, c.bins).GetResampled(out, c.n);
        EXPECT_EQ(out.bins(), c.expected) << c.bins.size() << " to " << c.n;
        EXPECT_EQ(out.id(), 3);
    }
    // Each part of a straddling count is truncated: the sum shrinks.
    Statistic out;
    Statistic(1, std::vector<Count>(256, 1)).GetResampled(out, 100);
    Count sum = 0;
    for (Count b : out.bins())
        sum += b;
    // An output bin covers 2.56 source bins. Of the 99 inner boundaries, those after output bins
    // 25, 50 and 75 fall exactly between source bins, and the other 96 cut a count of 1 into two
    // parts that truncate to 0: 256 - 96 = 160.
    EXPECT_EQ(sum, 160);
    // Same count: an exact copy, figures included.
    const Statistic source(4, { 1, 2, 3 });
    // Asking first fills the cached figures, so that the copy is made from a source that already
    // has them.
    EXPECT_EQ(source.MaxShow(), 3);
    source.GetResampled(out, 3);
    EXPECT_EQ(out.bins(), source.bins());
    EXPECT_EQ(out.MaxShow(), 3);
    EXPECT_EQ(out.id(), 4);
    Statistic swapped;
    swapped.Swap(out);
    EXPECT_EQ(swapped.id(), 4);
    EXPECT_EQ(swapped.Total(), 6);
    EXPECT_TRUE(out.bins().empty());
}

// 2^31 pixels of uniform tiles: one bin holds more than a 32-bit count.
TEST(HistogramSet, CountsBeyondThirtyTwoBits)
{
    // The channel is not written, so it reads as 0 and the whole area lands in bin 0: 65536 x
    // 32832 = 2151677952, just above the signed 32-bit maximum of 2147483647.
    PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(65536, 32768 + 64));
    HistogramData h;
    h.Init(ChannelSet { ChGray, Composite }, false);
    h.Validate(plane);
    // Count comes first so that the product is computed in 64 bits; in plain int it would
    // overflow.
    const Count expected = Count(65536) * (32768 + 64);
    EXPECT_EQ(h.GetByIndex(0).bins()[0], expected);
    EXPECT_EQ(h.GetByIndex(0).Total(), expected);
    // With one non-zero bin the average is that bin itself, so the cap of four times the average
    // does not bite. An average over the 256 bins would have cut this to a sixty-fourth.
    EXPECT_EQ(h.GetByIndex(0).MaxShow(), expected);
    EXPECT_EQ(h.GetByIndex(1).Total(), expected);
}

TEST(HistogramSet, PyramidLevelCountsLikeItsPlane)
{
    PixelPlane plane = randomRgb(300, 210, 15);
    plane.addChannel(ChAlpha, TypeU8);
    std::vector<std::uint8_t> alpha(size_t(300) * 210, 255);
    // A zero in every seventh element makes the mask vary within tiles. The set below does not ask
    // for alpha, yet a plane's alpha still masks the colour counts.
    for (size_t i = 0; i < alpha.size(); i += 7)
        alpha[i] = 0;
    setData(*plane.channelReadWrite(ChAlpha), plane.rect(), alpha.data(), 300);
    const DataPyramid pyramid(plane);
    ASSERT_GT(pyramid.levelCount(), 1);
    const PyramidLevel& level = pyramid.level(1);
    const PixelPlane reduced(level);
    const ChannelSet set { ChRed, ChGreen, ChBlue, Lum, Composite };
    HistogramData fromLevel, fromPlane;
    fromLevel.Init(set, false);
    fromLevel.Validate(level);
    fromPlane.Init(set, false);
    fromPlane.Validate(reduced);
    ASSERT_EQ(ids(fromLevel), ids(fromPlane));
    Count total = 0;
    for (int i = 0; i < fromLevel.GetCount(); ++i) {
        EXPECT_EQ(fromLevel.GetByIndex(i).bins(), fromPlane.GetByIndex(i).bins()) << i;
        total += fromLevel.GetByIndex(i).Total();
    }
    // Two empty results would also compare equal, so something must have been counted.
    EXPECT_GT(total, 0);
}

} // namespace test_histogramdata
