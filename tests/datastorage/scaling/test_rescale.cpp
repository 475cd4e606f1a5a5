/*
 * Checks bicubic, box and area-summing rescaling of 8-bit, 16-bit and float channels. A typical
 * test fills a source plane from a row-major vector, rescales it into a destination that already
 * has its final size, reads that back as a vector and compares it with a locally computed mean, a
 * reference, a stored hash or a second run. The two plane sizes are all that selects the path:
 * direct bicubic, box means for exact multiples, or summing for larger reductions, with bicubic
 * after it when the other axis grows. The thread comparison changes the limit of the global thread
 * pool and puts it back at the end.
 */
#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/scaling/rescale.h"
#include "datastorage/scaling/scalingtestutil.h"
#include "support/cubicreference.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace test_rescale {

using namespace Nuvra::DataStorage;
using Nuvra::Test::readAll;
using Nuvra::Test::referenceBicubic;
using Nuvra::Test::typeOf;

namespace {

using IRect = RectT<int>;

// T must be the element type the plane was created with, the plane must hold the channel, and v
// needs at least width times height values, since only its bare pointer is handed on.
template <class T> void write(PixelPlane& p, Channel ch, const std::vector<T>& v)
{
    // The last argument is the row stride in bytes, with no padding: a 130-wide plane of floats
    // gives 520.
    setData(
        *p.channelReadWrite(ch), IRect(0, 0, p.width(), p.height()), v.data(), unsigned(p.width() * int(sizeof(T))));
}

// typeOf<T>() takes the plane's element type from the vector, so the two cannot disagree.
template <class T> PixelPlane planeOf(int w, int h, const std::vector<T>& gray)
{
    PixelPlane p(ChannelSet { ChGray }, typeOf<T>(), SizeT<int>(w, h));
    write(p, ChGray, gray);
    return p;
}

// Nothing is written to the channel; the cancel test relies on such a channel reading back as
// zeros.
template <class T> PixelPlane emptyLike(int w, int h)
{
    return PixelPlane(ChannelSet { ChGray }, typeOf<T>(), SizeT<int>(w, h));
}

// The C++ standard fixes the output of mt19937, and masking its low byte avoids the
// library-dependent distributions, so a seed gives the same bytes everywhere. The stored hashes
// depend on that.
std::vector<std::uint8_t> randomBytes(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (auto& x : v)
        x = std::uint8_t(rng() & 0xff);
    return v;
}

// The values stay within 127.5 plus or minus 110, about 17 to 238, so a cubic has headroom at both
// ends before clamping to a byte could hide a difference. The slow waves also keep neighbouring
// samples close together.
std::vector<std::uint8_t> smooth(int w, int h)
{
    std::vector<std::uint8_t> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)]
                = std::uint8_t(std::lround(127.5 + 110.0 * std::sin(x * 0.05) * std::cos(y * 0.04)));
    return v;
}

// Area average: destination pixel (X, Y) covers source [X sw / dw, (X + 1) sw / dw) x rows
// likewise; each source sample is a unit square of constant value.
template <class T> std::vector<double> referenceArea(const std::vector<T>& s, int sw, int sh, int dw, int dh)
{
    std::vector<double> out(std::size_t(dw) * std::size_t(dh));
    // Source samples per destination pixel on each axis, kept as fractions: 400 to 130 gives about
    // 3.077.
    const double kx = double(sw) / dw, ky = double(sh) / dh;
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            // With kx = 3.077, X = 1 covers 3.077 to 6.154. Samples 3 to 6 then weigh 0.923, 1, 1
            // and 0.154, which add up to kx again.
            const double x0 = X * kx, x1 = (X + 1) * kx, y0 = Y * ky, y1 = (Y + 1) * ky;
            double sum = 0.0;
            // The extra test against sh, like the one against sw below, stops a y1 that rounding
            // pushed just past the source from reading a row that does not exist.
            for (int j = int(std::floor(y0)); j < int(std::ceil(y1)) && j < sh; ++j) {
                const double oy = std::min(y1, j + 1.0) - std::max(y0, double(j));
                for (int i = int(std::floor(x0)); i < int(std::ceil(x1)) && i < sw; ++i) {
                    const double ox = std::min(x1, i + 1.0) - std::max(x0, double(i));
                    sum += s[std::size_t(j) * std::size_t(sw) + std::size_t(i)] * ox * oy;
                }
            }
            // The overlaps of one pixel sum to kx * ky, so this division turns the weighted sum
            // into a mean. It is left unrounded, and callers allow for rounding in their
            // tolerance.
            out[std::size_t(Y) * std::size_t(dw) + std::size_t(X)] = sum / (kx * ky);
        }
    return out;
}

// Random bytes make a shift by even one sample visible, and the comparison is exact. The 70 rows
// also reach past one strip of 64, so the seam between strips is covered.
TEST(Rescale, EqualSizesReproduce)
{
    const auto v = randomBytes(130 * 70, 1u);
    const PixelPlane src = planeOf(130, 70, v);
    PixelPlane dst = emptyLike<std::uint8_t>(130, 70);
    rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
    EXPECT_EQ(readAll<std::uint8_t>(*dst.channelReadOnly(ChGray)), v);
}

TEST(Rescale, BicubicMatchesReferenceAwayFromBorders)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // 1.5x enlargement and a reduction by less than 2 (direct path both).
    for (const Case& c : { Case { 100, 90, 150, 135 }, Case { 200, 150, 120, 100 } }) {
        // The second case shrinks by 1.67 across and 1.5 down, so both axes stay below the factor
        // of 2.
        const auto v = smooth(c.sw, c.sh);
        const PixelPlane src = planeOf(c.sw, c.sh, v);
        PixelPlane dst = emptyLike<std::uint8_t>(c.dw, c.dh);
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
        // Four destination pixels on each side are skipped, so the result does not depend on how
        // the reference treats samples beyond the border. The tolerance of 1.0 leaves room for
        // rounding to a byte.
        for (int y = 4; y < c.dh - 4; ++y)
            for (int x = 4; x < c.dw - 4; ++x)
                ASSERT_NEAR(out[std::size_t(y * c.dw + x)], referenceBicubic(v, c.sw, c.sh, c.dw, c.dh, x, y), 1.0)
                    << c.sw << "->" << c.dw << " at " << x << "," << y;
    }
}

// The strips of several channels are shared by threads: each channel of a colour plane comes out
// as the same channel alone on one thread does, for each element type.
TEST(Rescale, BicubicStripsOnThreadsMatchOneThread)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    const Case cases[] = { { 300, 250, 217, 190 }, { 130, 400, 190, 301 }, { 70, 66, 93, 129 } };
    QThreadPool* pool = QThreadPool::globalInstance();
    // Remembered because the pool is shared by the whole process; the last line of the test
    // restores it.
    const int threads = pool->maxThreadCount();
    const Channel channels[] = { ChRed, ChGreen, ChBlue };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        PixelPlane colour(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(c.sw, c.sh));
        std::vector<std::vector<std::uint8_t>> values;
        for (unsigned i = 0; i < 3; ++i) {
            // Each channel gets its own seed, so a strip stored into the wrong channel would show
            // up as a mismatch.
            values.push_back(randomBytes(c.sw * c.sh, 40u + i));
            write(colour, channels[i], values.back());
        }
        PixelPlane reduced(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(c.dw, c.dh));
        // At least four threads are allowed even on a machine with fewer cores, so the strips can
        // really run side by side.
        pool->setMaxThreadCount(std::max(4, threads));
        rescaleBicubic<std::uint8_t>(&colour, &reduced, nullptr, false);

        // The limit drops to one before the expected planes are made, which turns the same
        // function into its own serial reference.
        pool->setMaxThreadCount(1);
        for (unsigned i = 0; i < 3; ++i) {
            const PixelPlane alone = planeOf(c.sw, c.sh, values[i]);
            PixelPlane expected = emptyLike<std::uint8_t>(c.dw, c.dh);
            rescaleBicubic<std::uint8_t>(&alone, &expected, nullptr, false);
            // Equality is exact, so the result must not depend on how the strips are divided.
            // EXPECT, unlike ASSERT, lets the test carry on after a mismatch and still reach the
            // line that restores the pool.
            EXPECT_EQ(readAll<std::uint8_t>(*reduced.channelReadOnly(channels[i])),
                readAll<std::uint8_t>(*expected.channelReadOnly(ChGray)))
                << "channel " << i;
        }

        std::vector<float> floats(std::size_t(c.sw) * std::size_t(c.sh));
        for (std::size_t k = 0; k < floats.size(); ++k)
            floats[k] = float(values[0][k]) / 255.0f;
        const PixelPlane floatSource = planeOf(c.sw, c.sh, floats);
        PixelPlane oneThread = emptyLike<float>(c.dw, c.dh);
        // For floats the order is reversed: this run still has the limit of one thread set above,
        // and the limit is raised only for the second run. Passing true limits the results to 0 to
        // 1.
        rescaleBicubic<float>(&floatSource, &oneThread, nullptr, true);
        pool->setMaxThreadCount(std::max(4, threads));
        PixelPlane manyThreads = emptyLike<float>(c.dw, c.dh);
        rescaleBicubic<float>(&floatSource, &manyThreads, nullptr, true);
        EXPECT_EQ(
            readAll<float>(*manyThreads.channelReadOnly(ChGray)), readAll<float>(*oneThread.channelReadOnly(ChGray)));
    }
    pool->setMaxThreadCount(threads);
}

// The bytes of 8-bit colour reductions and enlargements, odd sizes and ratios among them, as
// they came from the one-sample-at-a-time arithmetic: faster forms must give the same bytes.
TEST(Rescale, BicubicBytesAreStable)
{
    struct Case
    {
        int sw, sh, dw, dh;
        const char* sha256;
    };
    const Case cases[] = {
        { 300, 250, 217, 190, "64ad3b144d4a54ec03e9e56b6c08a742ca11d6b295e41ae5600886f0aad0c94b" },
        { 354, 266, 256, 192, "891316c91aab7f81f5b406c2a4138cdb483cbb496032d177abd0abdae05a4733" },
        { 131, 97, 100, 70, "0f6b91fa9c81f6870f53ce3adb2b5f56c6403c58bc7df25fb7563cadb74333ac" },
        { 70, 66, 93, 129, "22661b9f50f08600e246170ceebf861dac19ed169cc51e88264208dcadfd07de" },
        { 1000, 30, 999, 29, "3218bbee7bd0b96a969b39d88984676b0c1e35bfffed049caa2521ca8dcaa517" },
        { 17, 300, 9, 200, "e73e98ba1b96c6d9b1bad19ae3fef590bac252bcd253fa2619a6b4beaa62182d" },
        { 9, 9, 5, 5, "c6f7381fe464351cfa82e086bc943c61eb1a2a369cdd73cc4085b337e079d00a" },
        { 640, 480, 200, 150, "9525195256f8df09f711724e669f84a79043ac30e134b60d9fedd0b5f65546cd" },
    };
    const Channel channels[] = { ChRed, ChGreen, ChBlue };
    for (const Case& c : cases) {
        PixelPlane colour(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(c.sw, c.sh));
        // Green is smooth while red and blue are random with seeds 70 and 72. These inputs are
        // part of what the hashes pin, so changing a seed, a formula or a size calls for new
        // hashes.
        for (unsigned i = 0; i < 3; ++i)
            write(colour, channels[i], i == 1 ? smooth(c.sw, c.sh) : randomBytes(c.sw * c.sh, 70u + i));
        PixelPlane reduced(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(c.dw, c.dh));
        rescaleBicubic<std::uint8_t>(&colour, &reduced, nullptr, false);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The three channels go into one digest in the order red, green, blue, so that order
        // matters as much as the bytes.
        for (const Channel ch : channels) {
            const std::vector<std::uint8_t> bytes = readAll<std::uint8_t>(*reduced.channelReadOnly(ch));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
        // toHex gives lowercase digits, so the table must be lowercase too. A mismatch tells which
        // size pair changed, but not which pixel or channel.
        EXPECT_EQ(hash.result().toHex().toStdString(), c.sha256)
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

TEST(Rescale, ExactMultiplesTakeRoundedBoxMeans)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // The boxes are 2 x 2, 2 x 1 and 3 x 2, so reducing along one axis alone and a box size that
    // is not a power of two are both covered.
    for (const Case& c : { Case { 200, 160, 100, 80 }, Case { 200, 20, 100, 20 }, Case { 192, 130, 64, 65 } }) {
        const auto v = randomBytes(c.sw * c.sh, 2u);
        const PixelPlane src = planeOf(c.sw, c.sh, v);
        PixelPlane dst = emptyLike<std::uint8_t>(c.dw, c.dh);
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
        const int fx = c.sw / c.dw, fy = c.sh / c.dh;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                unsigned sum = 0;
                for (int j = 0; j < fy; ++j)
                    for (int i = 0; i < fx; ++i)
                        sum += v[std::size_t((y * fy + j) * c.sw + x * fx + i)];
                // Adding n / 2 before the integer division rounds to nearest with halves upward:
                // for n = 4 a sum of 10 gives 12 / 4 = 3. The comparison is exact, so a path that
                // truncates or rounds halves down would fail.
                const unsigned n = unsigned(fx * fy);
                ASSERT_EQ(out[std::size_t(y * c.dw + x)], (sum + n / 2) / n) << c.sw << " at " << x << "," << y;
            }
    }
}

TEST(Rescale, ReduceBoxedAveragesSmallerBorderBoxes)
{
    // 7 x 5 by 3 x 2: the last column of boxes holds one column, the last row one row.
    std::vector<std::uint16_t> v(35);
    // The largest value is 34000, which fits in 16 bits, and each sample is distinct, so a wrong
    // column or row changes the mean.
    for (int i = 0; i < 35; ++i)
        v[std::size_t(i)] = std::uint16_t(1000 * i);
    DataChannel src(SizeT<int>(7, 5), TypeU16);
    setData(src, src.rect(), v.data(), 14);
    // Partial boxes count as whole destination pixels: 7 / 3 and 5 / 2 both round up to 3.
    DataChannel dst(SizeT<int>(3, 3), TypeU16);
    reduceBoxed<std::uint16_t>(&src, &dst, 3, 2, nullptr);
    const auto out = readAll<std::uint16_t>(dst);
    auto at = [&](int x, int y) { return unsigned(v[std::size_t(y * 7 + x)]); };
    // The divisor is the number of samples really present, not always 6. The full box gives 27003
    // / 6 = 4500, while the right border box holds 6000 and 13000 and gives 19001 / 2 = 9500.
    EXPECT_EQ(out[0], (at(0, 0) + at(1, 0) + at(2, 0) + at(0, 1) + at(1, 1) + at(2, 1) + 3) / 6);
    EXPECT_EQ(out[2], (at(6, 0) + at(6, 1) + 1) / 2);
    EXPECT_EQ(out[6], (at(0, 4) + at(1, 4) + at(2, 4) + 1) / 3);
    EXPECT_EQ(out[8], at(6, 4));
}

TEST(Rescale, SummingMatchesAreaReference)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // Not exact multiples, so the summing path runs; destinations span several tiles.
    for (const Case& c : { Case { 400, 300, 130, 70 }, Case { 301, 257, 100, 85 } }) {
        const auto v = randomBytes(c.sw * c.sh, 3u);
        const PixelPlane src = planeOf(c.sw, c.sh, v);
        PixelPlane dst = emptyLike<std::uint8_t>(c.dw, c.dh);
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
        const auto ref = referenceArea(v, c.sw, c.sh, c.dw, c.dh);
        // The last column and row are left out of the comparison, here and in the float and 16-bit
        // test below.
        for (int y = 0; y < c.dh - 1; ++y)
            for (int x = 0; x < c.dw - 1; ++x)
                ASSERT_NEAR(out[std::size_t(y * c.dw + x)], ref[std::size_t(y * c.dw + x)], 1.0)
                    << c.sw << "->" << c.dw << " at " << x << "," << y;
    }
}

// Calls the summing step directly, so its result is checked without the path selection of
// rescaleBicubic.
TEST(Rescale, SummingKeepsFloatAndWideValues)
{
    const int sw = 301, sh = 257, dw = 100, dh = 85;
    std::mt19937 rng(9u);
    std::vector<float> vf(std::size_t(sw * sh));
    std::vector<std::uint16_t> v16(vf.size());
    for (std::size_t i = 0; i < vf.size(); ++i) {
        // Both sources hold the same picture, the floats being the 16-bit values scaled to 0 to 1,
        // so the two types can be held to similar precision.
        v16[i] = std::uint16_t(rng() & 0xffff);
        vf[i] = float(v16[i]) / 65535.0f;
    }
    const PixelPlane srcF = planeOf(sw, sh, vf);
    PixelPlane dstF = emptyLike<float>(dw, dh);
    rescaleSumming<float>(srcF, dstF, nullptr, true);
    const PixelPlane src16 = planeOf(sw, sh, v16);
    PixelPlane dst16 = emptyLike<std::uint16_t>(dw, dh);
    rescaleSumming<std::uint16_t>(src16, dst16, nullptr, false);
    const auto outF = readAll<float>(*dstF.channelReadOnly(ChGray));
    const auto out16 = readAll<std::uint16_t>(*dst16.channelReadOnly(ChGray));
    const auto refF = referenceArea(vf, sw, sh, dw, dh);
    const auto ref16 = referenceArea(v16, sw, sh, dw, dh);
    for (int y = 0; y < dh - 1; ++y)
        for (int x = 0; x < dw - 1; ++x) {
            const std::size_t k = std::size_t(y * dw + x);
            // 1e-4 of the float range corresponds to about 6.5 steps of 65535, close to the 8
            // steps allowed for the 16-bit result.
            ASSERT_NEAR(outF[k], refF[k], 1e-4) << x << "," << y;
            ASSERT_NEAR(out16[k], ref16[k], 8.0) << x << "," << y;
        }
}

TEST(Rescale, MixedPathReducesThenInterpolates)
{
    // Width shrinks by 3, height grows: summing to 67 x 40, then bicubic to 60 x 60.
    const int sw = 200, sh = 40, dw = 60, dh = 60;
    std::vector<std::uint8_t> v(std::size_t(sw * sh));
    // The ramp peaks at 199 + 39 = 238, so no byte wraps and the picture is linear all the way
    // across.
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            v[std::size_t(y * sw + x)] = std::uint8_t(x + y);
    const PixelPlane src = planeOf(sw, sh, v);
    PixelPlane dst = emptyLike<std::uint8_t>(dw, dh);
    ProgressData progress;
    rescaleBicubic<std::uint8_t>(&src, &dst, &progress, false);
    const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
    // A linear ramp stays a ramp: the value at a destination centre is the source position's.
    for (int y = 3; y < dh - 3; ++y)
        for (int x = 3; x < dw - 3; ++x) {
            // Pixel centres lie at half positions, hence the 0.5 added before scaling and taken
            // off after. For x = y = 10 this is 10.5 * 200 / 60 - 0.5 = 34.5 plus 10.5 * 40 / 60 -
            // 0.5 = 6.5, so 41 is expected.
            const double expected = (x + 0.5) * sw / dw - 0.5 + (y + 0.5) * sh / dh - 0.5;
            ASSERT_NEAR(out[std::size_t(y * dw + x)], expected, 2.0) << x << "," << y;
        }
    // Isolation entered on the progress object during the two-stage run must have been left again
    // by the time the call returns.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(Rescale, UniformChannelsAreFilledOnEveryPath)
{
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // In order these take the 1.5x enlargement, the exact halving, the summing reduction by 3.33,
    // and the mixed path that shrinks the width while the height grows.
    for (const Case& c : { Case { 100, 100, 150, 150 }, Case { 200, 200, 100, 100 }, Case { 300, 300, 90, 90 },
             Case { 300, 40, 90, 90 } }) {
        PixelPlane src(ChannelSet { ChRed, ChGreen, ChAlpha }, TypeU8, SizeT<int>(c.sw, c.sh));
        const std::uint8_t v = 200;
        src.channelReadWrite(ChAlpha)->fillRect(src.channelReadOnly(ChAlpha)->rect(), &v);
        write(src, ChRed, randomBytes(c.sw * c.sh, 4u));
        PixelPlane dst(ChannelSet { ChRed, ChGreen, ChAlpha }, TypeU8, SizeT<int>(c.dw, c.dh));
        // The source's green is never written and counts as 0, so the 77 put here must be
        // replaced. A rescale that merely skipped uniform channels would leave it standing.
        write(dst, ChGreen, std::vector<std::uint8_t>(std::size_t(c.dw * c.dh), 77));
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        std::uint8_t got = 0;
        EXPECT_TRUE(dst.channelReadOnly(ChAlpha)->isMonotone(&got));
        EXPECT_EQ(got, 200);
        EXPECT_TRUE(dst.channelReadOnly(ChGreen)->isMonotone(&got));
        EXPECT_EQ(got, 0);
        // Red is random and must not come out uniform, which guards against a fill that is applied
        // to all channels alike.
        EXPECT_FALSE(dst.channelReadOnly(ChRed)->isMonotone(nullptr));
    }
}

TEST(Rescale, EnlargementKeepsBorderSamplesAndClampsOvershoot)
{
    const int sw = 12, sh = 4;
    std::vector<std::uint8_t> step(std::size_t(sw * sh));
    std::vector<float> stepF(std::size_t(sw * sh));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // The edge lies between columns 5 and 6, far enough from both sides that the border
            // pixels keep the plain 10 and 250. Those levels sit close to the ends of the byte
            // range, so the overshoot beside the edge passes 255.
            step[std::size_t(y * sw + x)] = x < 6 ? 10 : 250;
            stepF[std::size_t(y * sw + x)] = x < 6 ? 0.0f : 1.0f;
        }
    const PixelPlane src = planeOf(sw, sh, step);
    PixelPlane dst = emptyLike<std::uint8_t>(2 * sw, 2 * sh);
    rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
    const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
    EXPECT_EQ(out[0], 10); // column 0 maps to source position 0
    EXPECT_EQ(out[std::size_t(2 * sw - 1)], 250);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 255); // overshoot clamped, not wrapped
    EXPECT_LT(*std::min_element(out.begin(), out.end()), 10);

    const PixelPlane srcF = planeOf(sw, sh, stepF);
    // Bytes are clamped by their type even with false as the last argument. Floats can hold the
    // overshoot, so for them the flag decides: without it values pass 0 and 1, with it the
    // extremes are exactly 0 and 1.
    for (const bool limit : { false, true }) {
        PixelPlane dstF = emptyLike<float>(2 * sw, 2 * sh);
        rescaleBicubic<float>(&srcF, &dstF, nullptr, limit);
        const auto of = readAll<float>(*dstF.channelReadOnly(ChGray));
        const float hi = *std::max_element(of.begin(), of.end());
        const float lo = *std::min_element(of.begin(), of.end());
        if (limit) {
            EXPECT_EQ(hi, 1.0f);
            EXPECT_EQ(lo, 0.0f);
        } else {
            EXPECT_GT(hi, 1.0f);
            EXPECT_LT(lo, 0.0f);
        }
    }
}

// Cancels once a given number of units has been counted.
class CancelAfter : public ProgressData
{
public:
    explicit CancelAfter(int n)
        : m_n(n)
    {
    }
    void addDone() override
    {
        // The base class counts first, so its own progress stays correct; the cancel is then
        // raised on the n-th call and again on later ones.
        ProgressData::addDone();
        if (++m_count >= m_n)
            setCanceled();
    }

private:
    int m_n;
    int m_count = 0;
};

TEST(Rescale, CancelStopsBeforeTheStripIsStored)
{
    // Equal sizes reproduce the source, so rows that were stored can be compared directly with v.
    const auto v = randomBytes(100 * 100, 5u);
    const PixelPlane src = planeOf(100, 100, v);
    PixelPlane dst = emptyLike<std::uint8_t>(100, 100);
    // Counting one unit per row, 70 falls six rows into the second strip, which covers rows 64 to
    // 99.
    CancelAfter progress(70); // inside the second strip of 64 rows
    rescaleBicubic<std::uint8_t>(&src, &dst, &progress, false);
    const auto out = readAll<std::uint8_t>(*dst.channelReadOnly(ChGray));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 64 * 100, v.begin()));
    // The rows worked out before the cancel must not appear either: a strip is stored whole or not
    // at all, and the untouched rows still read 0.
    EXPECT_TRUE(std::all_of(out.begin() + 64 * 100, out.end(), [](std::uint8_t b) { return b == 0; }));
    // Leaving early on a cancel has to undo isolation just as a completed run does.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

} // namespace

} // namespace test_rescale
