#include "datastorage/scaling/resample.h"
#include "datastorage/scaling/scalingtestutil.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/monotonecache.h"
#include "support/cubicreference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace test_resample {

using namespace Nuvra::DataStorage;
using Nuvra::Test::readAll;
using Nuvra::Test::referenceBicubic;
using Nuvra::Test::typeOf;

namespace {

using IRect = RectT<int>;

template <class T> DataChannel channelOf(int w, int h, const std::vector<T>& values)
{
    DataChannel ch(SizeT<int>(w, h), typeOf<T>());
    setData(ch, IRect(0, 0, w, h), values.data(), unsigned(w * int(sizeof(T))));
    return ch;
}

template <class T> std::vector<T> randomValues(int n, unsigned seed, T hi)
{
    std::mt19937 rng(seed);
    std::vector<T> v(static_cast<std::size_t>(n));
    for (T& x : v) {
        if constexpr (std::is_integral_v<T>)
            x = T(std::uniform_int_distribution<int>(0, int(hi))(rng));
        else
            x = T(std::uniform_real_distribution<double>(0.0, double(hi))(rng));
    }
    return v;
}

// Smooth 8-bit content: interpolation references then meet the rounding of the code, not noise.
std::vector<std::uint8_t> smoothValues(int w, int h)
{
    std::vector<std::uint8_t> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(std::lround(
                127.5 + 100.0 * std::sin(x * 0.11) * std::cos(y * 0.07) + 20.0 * std::sin(x * 0.5 + y * 0.3)));
    return v;
}

IRect half(const IRect& s)
{
    return { s.left / 2, s.top / 2, (s.right + 1) / 2, (s.bottom + 1) / 2 };
}

// ---- 2:1 reductions -----------------------------------------------------------------------

TEST(ResampleReduce, MeanOfBlocksPairsAndCorner)
{
    // 3 x 3: one block, a vertical pair at the odd right edge, a horizontal pair at the odd
    // bottom edge and the corner sample on its own.
    const DataChannel src = channelOf<std::uint8_t>(3, 3, { 1, 2, 1, 3, 4, 2, 5, 6, 9 });
    DataChannel dst(SizeT<int>(2, 2), TypeU8);
    ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 2, 2), IRect(0, 0, 3, 3)));
    // Block 1,2,3,4 rounds to nearest (10 / 4 = 2.5 -> 3); the pair 1,2 rounds half up.
    EXPECT_EQ(readAll<std::uint8_t>(dst), (std::vector<std::uint8_t> { 3, 2, 6, 9 }));
}

TEST(ResampleReduce, MeanByType)
{
    {
        const DataChannel src = channelOf<std::uint16_t>(2, 2, { 65535, 65535, 65535, 65534 });
        DataChannel dst(SizeT<int>(1, 1), TypeU16);
        ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 1, 1), IRect(0, 0, 2, 2)));
        EXPECT_EQ(readAll<std::uint16_t>(dst)[0], 65535);
    }
    {
        const DataChannel src = channelOf<float>(2, 2, { 0.2f, 0.9f, 0.4f, 0.1f });
        DataChannel dst(SizeT<int>(1, 1), TypeFloat);
        ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 1, 1), IRect(0, 0, 2, 2)));
        EXPECT_EQ(readAll<float>(dst)[0], (0.2f + 0.9f + 0.4f + 0.1f) * 0.25f);
    }
    {
        const DataChannel src = channelOf<double>(1, 2, { 0.25, 0.5 });
        DataChannel dst(SizeT<int>(1, 1), TypeDouble);
        ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 1, 1), IRect(0, 0, 1, 2)));
        EXPECT_EQ(readAll<double>(dst)[0], 0.375);
    }
}

TEST(ResampleReduce, OneSampleOfEachBlock)
{
    const DataChannel src8 = channelOf<std::uint8_t>(3, 3, { 10, 20, 7, 30, 40, 8, 50, 60, 9 });
    DataChannel dst8(SizeT<int>(2, 2), TypeU8);
    ASSERT_TRUE(scaleData<ScaleSample2x2>(&dst8, &src8, IRect(0, 0, 2, 2), IRect(0, 0, 3, 3)));
    // Top-right of the block, lower of the vertical pair, right of the horizontal pair.
    EXPECT_EQ(readAll<std::uint8_t>(dst8), (std::vector<std::uint8_t> { 20, 8, 60, 9 }));

    struct Case
    {
        float tl, tr, bl, br, expected;
    };
    const Case cases[] = {
        { 0.2f, 0.9f, 0.4f, 0.1f, 0.9f }, { 65536.0f, 1.0f, 2.0f, 3.0f, 65536.0f }, // integer parts select sample 0
        { -1.0f, 0.5f, 0.25f, 0.125f, 0.25f }, // -1 has all high bits set: sample 2
        { NAN, 0.5f, 0.25f, 0.125f, 0.5f }, // NaN counts as 0, no undefined conversion
    };
    for (const Case& c : cases) {
        const DataChannel src = channelOf<float>(2, 2, { c.tl, c.tr, c.bl, c.br });
        DataChannel dst(SizeT<int>(1, 1), TypeFloat);
        ASSERT_TRUE(scaleData<ScaleSample2x2>(&dst, &src, IRect(0, 0, 1, 1), IRect(0, 0, 2, 2)));
        EXPECT_EQ(readAll<float>(dst)[0], c.expected) << c.tl << " " << c.tr;
    }
}

TEST(ResampleReduce, RejectsBrokenRelationAndOpaqueTypes)
{
    const DataChannel src = channelOf<std::uint8_t>(4, 4, std::vector<std::uint8_t>(16, 7));
    DataChannel dst(SizeT<int>(2, 2), TypeU8);
    const IRect s(0, 0, 4, 4);
    EXPECT_FALSE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 1, 2), s));
    EXPECT_FALSE(scaleData<ScaleSample2x2>(&dst, &src, IRect(0, 0, 2, 3), s));
    EXPECT_FALSE(scaleData<ScaleMean2x2>(&dst, &src, IRect(-1, 0, 2, 2), IRect(-2, 0, 4, 4)));
    DataChannel wide(SizeT<int>(2, 2), TypeU16);
    EXPECT_FALSE(scaleData<ScaleMean2x2>(&wide, &src, IRect(0, 0, 2, 2), s));
    EXPECT_EQ(readAll<std::uint8_t>(dst), std::vector<std::uint8_t>(4, 0));

    DataChannel opaqueSrc(SizeT<int>(4, 4), 3);
    DataChannel opaqueDst(SizeT<int>(4, 4), 3);
    EXPECT_FALSE(scaleData<ScaleMean2x2>(&opaqueDst, &opaqueSrc, IRect(0, 0, 2, 2), s));
    EXPECT_FALSE(scaleData<ScaleSample2x2>(&opaqueDst, &opaqueSrc, IRect(0, 0, 2, 2), s));
    EXPECT_FALSE(scaleData<ScaleNearest>(&opaqueDst, &opaqueSrc, s, s));
    EXPECT_FALSE(scaleData<ScaleBicubic>(&opaqueDst, &opaqueSrc, s, s));
}

// Plain reference of the mean reduction of a whole w x h image (missing samples are not data).
template <class T> std::vector<T> referenceMean(const std::vector<T>& s, int w, int h)
{
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    std::vector<T> out(std::size_t(dw) * std::size_t(dh));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            unsigned sum = 0, n = 0;
            for (int j = 2 * y; j < std::min(2 * y + 2, h); ++j)
                for (int i = 2 * x; i < std::min(2 * x + 2, w); ++i, ++n)
                    sum += s[std::size_t(j) * std::size_t(w) + std::size_t(i)];
            out[std::size_t(y) * std::size_t(dw) + std::size_t(x)] = T(n == 4 ? (sum + 2) / 4
                    : n == 2                                                  ? (sum + 1) / 2
                                                                              : sum);
        }
    return out;
}

template <class T> void expectWholeChannelsMatchReference(T hi)
{
    // Odd sizes over several tiles, the source rectangle taken as twice the destination's
    // (one past the odd source edge, as a pyramid passes it). Every width from 1 to 40 past a
    // tile's edge gives the byte rows' sixteen-at-a-time means each count of leftovers.
    std::vector<SizeT<int>> sizes { SizeT<int>(131, 77), SizeT<int>(128, 64), SizeT<int>(65, 1) };
    for (int extra = 1; extra <= 40; ++extra)
        sizes.emplace_back(64 + extra, 3);
    for (const SizeT<int> size : sizes) {
        const auto values = randomValues<T>(size.width * size.height, 7u, hi);
        const DataChannel src = channelOf(size.width, size.height, values);
        DataChannel dst(SizeT<int>((size.width + 1) / 2, (size.height + 1) / 2), typeOf<T>());
        const IRect sR(0, 0, 2 * dst.width(), 2 * dst.height());
        ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, half(sR), sR));
        EXPECT_EQ(readAll<T>(dst), referenceMean(values, size.width, size.height))
            << size.width << " x " << size.height;
    }
}

TEST(ResampleReduce, WholeChannelAcrossTilesMatchesReference)
{
    expectWholeChannelsMatchReference<std::uint16_t>(65535);
    expectWholeChannelsMatchReference<std::uint8_t>(255);
}

TEST(ResampleReduce, TileRectangleWritesOnlyItsPart)
{
    const auto values = randomValues<std::uint8_t>(256 * 128, 3u, 255);
    const DataChannel src = channelOf(256, 128, values);
    std::vector<std::uint8_t> initial(128 * 64, 99);
    DataChannel dst = channelOf(128, 64, initial);
    // Destination tile 1 only.
    const IRect dR(64, 0, 128, 64);
    const IRect sR(128, 0, 256, 128);
    ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, dR, sR));
    const auto out = readAll<std::uint8_t>(dst);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::uint8_t v = out[std::size_t(y * 128 + x)];
            if (x < 64) {
                ASSERT_EQ(v, 99);
            } else {
                const auto at = [&](int i, int j) { return unsigned(values[std::size_t(j * 256 + i)]); };
                ASSERT_EQ(v,
                    (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2)
                        / 4);
            }
        }
}

TEST(ResampleReduce, UniformSourceTileFillsItsQuarter)
{
    DataChannel src(SizeT<int>(128, 128), TypeU8);
    const std::uint8_t seven = 7;
    src.tileFill(0, &seven);
    std::vector<std::uint8_t> ramp(64 * 64);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::uint8_t(i);
    setData(src, IRect(64, 0, 128, 64), ramp.data(), 64);
    DataChannel dst(SizeT<int>(64, 64), TypeU8);
    ASSERT_TRUE(scaleData<ScaleMean2x2>(&dst, &src, IRect(0, 0, 64, 64), IRect(0, 0, 128, 128)));
    const auto out = readAll<std::uint8_t>(dst);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[31 * 64 + 31], 7);
    EXPECT_EQ(out[32 * 64 + 0], 0); // bottom-left source tile is zeros
    EXPECT_EQ(out[0 * 64 + 32], std::uint8_t((0u + 1 + 64 + 65 + 2) / 4));
}

// ---- nearest ------------------------------------------------------------------------------

TEST(ResampleNearest, MatchesCentreFormula)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    const Case cases[] = { { 50, 40, 50, 40 }, { 50, 40, 100, 80 }, { 100, 80, 50, 40 }, { 2, 3, 3, 7 },
        { 150, 70, 67, 131 }, { 7, 200, 130, 3 } };
    for (const Case& c : cases) {
        const auto values = randomValues<std::uint16_t>(c.sw * c.sh, 11u, 65535);
        const DataChannel src = channelOf(c.sw, c.sh, values);
        DataChannel dst(SizeT<int>(c.dw, c.dh), TypeU16);
        ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, dst.rect(), src.rect()));
        const auto out = readAll<std::uint16_t>(dst);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                // The sample whose cell holds the centre (x + 0.5) x sw / dw.
                const long long sx = (2LL * x + 1) * c.sw / (2LL * c.dw);
                const long long sy = (2LL * y + 1) * c.sh / (2LL * c.dh);
                ASSERT_EQ(out[std::size_t(y * c.dw + x)], values[std::size_t(sy * c.sw + sx)])
                    << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
    }
}

TEST(ResampleNearest, HalvingTakesLowerRightSample)
{
    const DataChannel src = channelOf<std::uint8_t>(4, 2, { 1, 2, 3, 4, 5, 6, 7, 8 });
    DataChannel dst(SizeT<int>(2, 1), TypeU8);
    ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, dst.rect(), src.rect()));
    EXPECT_EQ(readAll<std::uint8_t>(dst), (std::vector<std::uint8_t> { 6, 8 }));
}

TEST(ResampleNearest, SamplesOutsideTheSourceLeaveElementsUnchanged)
{
    const DataChannel src = channelOf<std::uint8_t>(2, 2, { 1, 2, 3, 4 });
    DataChannel dst = channelOf<std::uint8_t>(4, 4, std::vector<std::uint8_t>(16, 50));
    // The source rectangle reaches one column and one row past the 2 x 2 channel.
    ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, IRect(0, 0, 3, 3), IRect(0, 0, 3, 3)));
    EXPECT_EQ(readAll<std::uint8_t>(dst),
        (std::vector<std::uint8_t> { 1, 2, 50, 50, 3, 4, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50 }));
}

// ---- bicubic ------------------------------------------------------------------------------

TEST(ResampleBicubic, EqualSizesReproduce)
{
    const int w = 70, h = 66;
    {
        const auto v = randomValues<std::uint8_t>(w * h, 1u, 255);
        const DataChannel src = channelOf(w, h, v);
        DataChannel dst(SizeT<int>(w, h), TypeU8);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.rect(), src.rect()));
        EXPECT_EQ(readAll<std::uint8_t>(dst), v);
    }
    {
        const auto v = randomValues<std::uint16_t>(w * h, 2u, 65535);
        const DataChannel src = channelOf(w, h, v);
        DataChannel dst(SizeT<int>(w, h), TypeU16);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.rect(), src.rect()));
        EXPECT_EQ(readAll<std::uint16_t>(dst), v);
    }
    {
        const auto v = randomValues<float>(w * h, 3u, 1.0f);
        const DataChannel src = channelOf(w, h, v);
        DataChannel dst(SizeT<int>(w, h), TypeFloat);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.rect(), src.rect()));
        EXPECT_EQ(readAll<float>(dst), v);
    }
    {
        const auto v = randomValues<double>(w * h, 4u, 1.0);
        const DataChannel src = channelOf(w, h, v);
        DataChannel dst(SizeT<int>(w, h), TypeDouble);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.rect(), src.rect()));
        const auto out = readAll<double>(dst);
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(out[i], double(float(v[i]))) << i;
    }
}

TEST(ResampleBicubic, OvershootIsClamped)
{
    // A sharp step enlarged: the kernel's negative lobes overshoot on both sides.
    std::vector<std::uint8_t> step8(16 * 4);
    std::vector<float> stepF(16 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            step8[std::size_t(y * 16 + x)] = x < 8 ? 0 : 255;
            stepF[std::size_t(y * 16 + x)] = x < 8 ? 0.0f : 1.0f;
        }
    const DataChannel s8 = channelOf(16, 4, step8);
    DataChannel d8(SizeT<int>(48, 4), TypeU8);
    ASSERT_TRUE(scaleData<ScaleBicubic>(&d8, &s8, d8.rect(), s8.rect()));
    const auto o8 = readAll<std::uint8_t>(d8);
    EXPECT_EQ(*std::max_element(o8.begin(), o8.end()), 255);
    EXPECT_EQ(*std::min_element(o8.begin(), o8.end()), 0);

    const DataChannel sf = channelOf(16, 4, stepF);
    DataChannel df(SizeT<int>(48, 4), TypeFloat);
    ASSERT_TRUE(scaleData<ScaleBicubic>(&df, &sf, df.rect(), sf.rect()));
    const auto of = readAll<float>(df);
    EXPECT_EQ(*std::max_element(of.begin(), of.end()), 1.0f);
    EXPECT_EQ(*std::min_element(of.begin(), of.end()), 0.0f);
}

TEST(ResampleBicubic, MatchesReferenceAwayFromBorders)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    for (const Case& c : { Case { 150, 100, 97, 211 }, Case { 90, 130, 200, 70 } }) {
        const auto v = smoothValues(c.sw, c.sh);
        const DataChannel src = channelOf(c.sw, c.sh, v);
        DataChannel dst(SizeT<int>(c.dw, c.dh), TypeU8);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.rect(), src.rect()));
        const auto out = readAll<std::uint8_t>(dst);
        for (int y = 4; y < c.dh - 4; ++y)
            for (int x = 4; x < c.dw - 4; ++x) {
                const double ref = referenceBicubic(v, c.sw, c.sh, c.dw, c.dh, x, y);
                ASSERT_NEAR(out[std::size_t(y * c.dw + x)], ref, 1.0) << x << "," << y;
            }
    }
}

TEST(ResampleUniform, WholeTilesShareTheCachedTilePartialTilesAreFilled)
{
    for (const bool bicubic : { false, true }) {
        DataChannel src(SizeT<int>(100, 100), TypeU8);
        const std::uint8_t nine = 9;
        src.fillRect(src.rect(), &nine);
        DataChannel dst = channelOf<std::uint8_t>(100, 100, std::vector<std::uint8_t>(100 * 100, 1));
        // The destination rectangle covers tile 0 fully and tile 1 in part.
        const IRect dR(0, 0, 100, 64);
        const bool ok = bicubic ? scaleData<ScaleBicubic>(&dst, &src, dR, src.rect())
                                : scaleData<ScaleNearest>(&dst, &src, dR, src.rect());
        ASSERT_TRUE(ok);
        TilePtr cachedNine;
        MonotoneCache::getMonotone(cachedNine, 1, &nine);
        EXPECT_EQ(dst.pointer_by_number(0), cachedNine.get()) << bicubic;
        EXPECT_EQ(dst.pointer_by_number(1), cachedNine.get()) << bicubic; // its valid part is covered
        const auto out = readAll<std::uint8_t>(dst);
        EXPECT_EQ(out[63 * 100 + 99], 9);
        EXPECT_EQ(out[64 * 100 + 0], 1);
    }
    // A piece of a tile: only that piece takes the value.
    DataChannel src(SizeT<int>(10, 10), TypeU8);
    const std::uint8_t five = 5;
    src.fillRect(src.rect(), &five);
    DataChannel dst = channelOf<std::uint8_t>(100, 100, std::vector<std::uint8_t>(100 * 100, 1));
    ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, IRect(10, 10, 30, 30), src.rect()));
    const auto out = readAll<std::uint8_t>(dst);
    EXPECT_EQ(out[10 * 100 + 10], 5);
    EXPECT_EQ(out[29 * 100 + 29], 5);
    EXPECT_EQ(out[30 * 100 + 30], 1);
    EXPECT_EQ(out[9 * 100 + 9], 1);
}

TEST(ResampleWeights, EqualSizesAreIdentityAndEdgesFlagged)
{
    const auto w = ns_Bicubic::buildWeights(10, 10);
    ASSERT_EQ(w.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(w[std::size_t(i)].n, i);
        EXPECT_EQ(w[std::size_t(i)].w[0], 0.0f);
        EXPECT_EQ(w[std::size_t(i)].w[1], 1.0f);
        EXPECT_EQ(w[std::size_t(i)].w[2], 0.0f);
        EXPECT_EQ(w[std::size_t(i)].w[3], 0.0f);
        EXPECT_EQ(w[std::size_t(i)].edge, i < 1 || i >= 8) << i;
    }
}

} // namespace

} // namespace test_resample
