/*
 * Drives the box-approximated Gaussian blur through its public entry points and its tile and band
 * kernels, and checks the pixels it leaves behind. Most tests build a source vector, load it into
 * a channel or a plane, blur it and read the samples back as floats, to compare them with plain
 * reference passes, a sampled Gaussian or a second run. Integer results are rounded and clamped in
 * the reference as well, so many comparisons can demand exact equality. Kernel tests call the
 * accumulator start and then the tile rows in ascending order, because the accumulator travels
 * from row to row. The thread test changes the global pool's limit and has to put it back.
 */
#include "datastorage/blur/gaussblur.h"

#include "blurreference.h"

#include "datastorage/plane/planeops.h"

#include "support/cancellatency.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <thread>
#include <vector>

namespace test_gaussblur {

using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::ns_cltBlur;
namespace Ref = Nuvra::DataStorage::BlurReference;

namespace {

// Noise everywhere, so that no tile is uniform and nothing is skipped.
std::vector<float> noise(int w, int h, float scale, unsigned seed)
{
    std::vector<float> v(size_t(w) * size_t(h));
    for (float& x : v) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same samples on each run
        // and a failing pixel can be reproduced. The upper 16 bits are the ones used: with scale
        // 256, an upper half of 32768 becomes 0.5 and then the code 128.
        seed = seed * 1664525u + 1013904223u;
        x = std::floor(float(seed >> 16) / 65536.0f * scale);
    }
    return v;
}

// T has to be the sample type that the type argument stands for: T sets the size of the buffer and
// of its rows, type sets the channel's format, and nothing here checks that they agree.
template <class T> DataChannel channelFrom(const std::vector<float>& v, int w, int h, int type)
{
    // Converting to an integer T cuts off fractions, so integer callers pass whole numbers within
    // T's range; a value outside it would be undefined behaviour.
    std::vector<T> t(v.begin(), v.end());
    DataChannel ch(SizeT<int>(w, h), type);
    // Rows are packed without padding and the step is given in bytes: 150 pixels of 16 bits make
    // 300.
    setData(ch, ch.rect(), t.data(), unsigned(w * int(sizeof(T))));
    return ch;
}

// Reads r row by row into a packed vector, so for a rectangle at the origin pixel (x, y) is
// element y * width + x, the order of the source vectors. Codes of 8 and 16 bits convert to float
// exactly, which is what lets callers compare with ==.
template <class T> std::vector<float> samplesOf(const DataChannel& ch, const RectT<int>& r)
{
    std::vector<T> t(size_t(r.width()) * size_t(r.height()));
    getData(ch, r, t.data(), unsigned(r.width() * int(sizeof(T))));
    return std::vector<float>(t.begin(), t.end());
}

struct TypeCase
{
    const char* name;
    int type;
    // For the integer types this is one past the largest code: it bounds the generated samples,
    // and scale - 1 is the upper clamp of the expected values, 255 for 8 bits.
    float scale;
};

// RepeatedAndConcurrentBlursGiveThePlainPassesBytes picks entries by position, so a new order here
// changes which type runs at which size there.
const TypeCase Types[] = {
    { "8-bit", TypeU8, 256.0f },
    { "16-bit", TypeU16, 65536.0f },
    { "float", TypeFloat, 1.0f },
};

// Blurs a two-channel plane in place with the same sigma on both axes and returns one channel. The
// sample type is known only at run time, so the template argument is chosen by branching on
// t.type, once to fill, once to blur and once to read; a new entry in Types needs a branch in all
// three, or it falls into the float one.
std::vector<float> blurPlaneOfType(
    const TypeCase& t, const std::vector<float>& v, int w, int h, float sigma, bool clamp)
{
    const ChannelSet set { ChRed, ChGreen };
    PixelPlane plane(set, t.type, SizeT<int>(w, h));
    auto fill = [&](Channel c, const std::vector<float>& data) {
        if (t.type == TypeU8)
            *plane.channelReadWrite(c) = channelFrom<std::uint8_t>(data, w, h, t.type);
        else if (t.type == TypeU16)
            *plane.channelReadWrite(c) = channelFrom<std::uint16_t>(data, w, h, t.type);
        else
            *plane.channelReadWrite(c) = channelFrom<float>(data, w, h, t.type);
    };
    fill(ChRed, v);
    // Both channels get the same samples, so one expected vector would fit either of them.
    fill(ChGreen, v);
    const PointT<float> s(sigma, sigma);
    if (t.type == TypeU8)
        Bluring_CLT<unsigned char>(&plane, &plane, s, plane.rect(), set, plane.rect(), nullptr, clamp, false);
    else if (t.type == TypeU16)
        Bluring_CLT<unsigned short>(&plane, &plane, s, plane.rect(), set, plane.rect(), nullptr, clamp, false);
    else
        Bluring_CLT<float>(&plane, &plane, s, plane.rect(), set, plane.rect(), nullptr, clamp, false);
    // The second channel is the one read back; the result in ChRed is not compared.
    const DataChannel& out = *plane.channelReadOnly(ChGreen);
    if (t.type == TypeU8)
        return samplesOf<std::uint8_t>(out, plane.rect());
    if (t.type == TypeU16)
        return samplesOf<std::uint16_t>(out, plane.rect());
    return samplesOf<float>(out, plane.rect());
}

} // namespace

TEST(GaussBlur, BoxParameters)
{
    // Columns: sigma, expected radius, weight of the narrow box (2r - 1 wide), weight of the wide
    // box (2r + 1 wide), then the radius and the reach of three passes in tiles. Sigma 2 gives r =
    // 2, and 3 * 0.1667 + 5 * 0.1 = 1, so brightness is kept. For sigma 100 the tile counts equal
    // 100 / 64 and 300 / 64 rounded up, 2 and 5. A negative sigma counts by its size, and NaN
    // gives the same row as 0: a box one pixel wide with weight 1, which changes nothing.
    const struct
    {
        float s;
        int r;
        float a, l;
        int radiusTiles, supportTiles;
    } cases[] = {
        { 0.0f, 1, 1.0f, 0.0f, 1, 1 },
        { 0.5f, 1, 0.875f, 0.0416666f, 1, 1 },
        { 1.0f, 1, 0.5f, 0.1666667f, 1, 1 },
        { 2.0f, 2, 0.1666667f, 0.1f, 1, 1 },
        { 5.0f, 5, 0.0555556f, 0.0454545f, 1, 1 },
        { 10.0f, 10, 0.0263158f, 0.0238095f, 1, 1 },
        { 100.0f, 100, 0.0025126f, 0.0024876f, 2, 5 },
        { -2.0f, 2, 0.1666667f, 0.1f, 1, 1 },
        { std::nanf(""), 1, 1.0f, 0.0f, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        const TB_AlgData d = boxParameters(c.s, 3);
        EXPECT_EQ(d.radius, c.r);
        EXPECT_NEAR(d.narrowWeight, c.a, 1e-6);
        EXPECT_NEAR(d.wideWeight, c.l, 1e-6);
        EXPECT_EQ(d.radiusTiles, c.radiusTiles);
        EXPECT_EQ(d.supportTiles, c.supportTiles);
        // One pass has a third of the variance.
        const double lo = 2.0 * d.radius - 1, hi = 2.0 * d.radius + 1;
        // The squared offsets over a box of odd width n sum to n * (n * n - 1) / 12. For sigma 2
        // that is 0.1 * 5 * 24 / 12 + 0.1667 * 3 * 8 / 12 = 1.333, a third of 4.
        const double var = d.wideWeight * hi * (hi * hi - 1) / 12 + d.narrowWeight * lo * (lo * lo - 1) / 12;
        // NaN compares false with everything and would fail the check below, so it is replaced by
        // the 0 it is treated as.
        const double s = std::isnan(c.s) ? 0.0 : c.s;
        // The tolerance grows with the variance because the weights are floats: about 0.001 at
        // sigma 0, about 10 out of 3333 at sigma 100.
        EXPECT_NEAR(var, s * s / 3, 1e-3 * (1 + s * s));
    }
}

// Whole planes of noise (several bands, partial edge tiles) against the plain three-pass loops.
TEST(GaussBlur, EqualsThePlainBoxPassesBitForBit)
{
    // With tiles of 64 this leaves a last column of tiles 22 pixels wide and a last row 36 high.
    // At sigma 100 the box is wider than the plane, so edge replication supplies much of each sum.
    const int w = 150, h = 100;
    for (const TypeCase& t : Types)
        for (float sigma : { 0.0f, 0.5f, 1.0f, 2.0f, 5.0f, 100.0f }) {
            SCOPED_TRACE(::testing::Message() << t.name << " sigma " << sigma);
            const std::vector<float> src = noise(w, h, t.scale, 5);
            const std::vector<float> got = blurPlaneOfType(t, src, w, h, sigma, true);
            // At sigma 0 the source itself is expected, so the reference passes are not run for
            // it.
            std::vector<float> want = sigma > 0 ? Ref::blur(src, w, h, sigma, sigma) : src;
            for (float& v : want)
                v = t.type == TypeFloat ? Ref::clampUnit(v) : std::clamp(Ref::roundHalfAway(v), 0.0f, t.scale - 1);
            // Fatal on purpose: the loop below indexes want by the size of got.
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << "pixel " << i % w << "," << i / w;
        }
}

// Large enough for the bands to run on several threads: the same bytes as on one thread, and as
// the plain passes.
TEST(GaussBlur, BandsOnSeveralThreadsGiveTheSameBytes)
{
    const int w = 1100, h = 420;
    const std::vector<float> src = noise(w, h, 256.0f, 8);
    const DataChannel source = channelFrom<std::uint8_t>(src, w, h, TypeU8);
    // The pool is shared by the whole process, so its limit is remembered here and restored after
    // the loop; otherwise later tests would run with this one's setting.
    const int budget = QThreadPool::globalInstance()->maxThreadCount();
    std::vector<float> results[2];
    for (int k = 0; k < 2; ++k) {
        // The first run is held to one pool thread; the second allows at least 4 even where the
        // machine's default is lower.
        QThreadPool::globalInstance()->setMaxThreadCount(k == 0 ? 1 : std::max(4, budget));
        // Each run starts from the source again, since the blur works in place and a second pass
        // over the first result would differ.
        DataChannel target = source;
        Bluring_CLT<unsigned char>(
            &target, &target, PointT<float>(3.0f, 7.0f), target.rect(), target.rect(), nullptr, true);
        results[k] = samplesOf<std::uint8_t>(target, target.rect());
    }
    QThreadPool::globalInstance()->setMaxThreadCount(budget);
    EXPECT_EQ(results[0], results[1]);
    std::vector<float> want = Ref::blur(src, w, h, 3.0f, 7.0f);
    for (float& v : want)
        v = std::clamp(Ref::roundHalfAway(v), 0.0f, 255.0f);
    EXPECT_EQ(results[1], want);
}

// The work memory and the helper threads outlive a blur: blurs of other types and sizes one
// after another (memory grown, then reused for less) and from several threads at once (one of
// them has the helpers, the others work alone) still give the plain passes' bytes.
TEST(GaussBlur, RepeatedAndConcurrentBlursGiveThePlainPassesBytes)
{
    struct Case
    {
        TypeCase type;
        int w, h;
        float sigma;
    };
    // The order matters: a large blur is followed by a much smaller one and then by a larger one,
    // and each later size and type meets whatever the earlier blurs left behind.
    const Case cases[] = {
        { Types[0], 1100, 420, 6.0f },
        { Types[2], 130, 70, 2.0f },
        { Types[1], 700, 900, 4.0f },
        { Types[0], 90, 1300, 9.0f },
        { Types[2], 1200, 300, 1.0f },
    };
    auto want = [](const Case& c, const std::vector<float>& src) {
        std::vector<float> w = Ref::blur(src, c.w, c.h, c.sigma, c.sigma);
        for (float& v : w)
            v = c.type.type == TypeFloat ? Ref::clampUnit(v)
                                         : std::clamp(Ref::roundHalfAway(v), 0.0f, c.type.scale - 1);
        return w;
    };
    // The expected vectors are computed before any blur runs, so the threads below only read
    // sources and each case is judged by the same values in every round.
    std::vector<std::vector<float>> sources, wanted;
    for (const Case& c : cases) {
        sources.push_back(noise(c.w, c.h, c.type.scale, unsigned(c.w + c.h)));
        wanted.push_back(want(c, sources.back()));
    }
    // The second round starts right after the last case of the first, so the first case too runs
    // once with work memory that other blurs have used.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " case " << i);
            const Case& c = cases[i];
            EXPECT_EQ(blurPlaneOfType(c.type, sources[i], c.w, c.h, c.sigma, true), wanted[i]);
        }
    // Sized before the threads start and not resized while they run: each thread writes its own
    // element, so no lock is needed.
    std::vector<std::vector<float>> got(std::size(cases));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because the threads are joined before those objects go out of scope.
    // Three blurs per thread make it likelier that they overlap; the last result of each is the
    // one compared, after the join.
    for (size_t i = 0; i < std::size(cases); ++i)
        threads.emplace_back([&, i] {
            const Case& c = cases[i];
            for (int k = 0; k < 3; ++k)
                got[i] = blurPlaneOfType(c.type, sources[i], c.w, c.h, c.sigma, true);
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[i], wanted[i]) << "case " << i << " at once";
}

// The vector kernels give the scalar kernel's bytes, transposing or not, also for band heights
// and widths that are not multiples of 4 (or, for the eight-column one, of 8).
TEST(GaussBlur, VectorAndScalarKernelsAgree)
{
    using Kernel = void (*)(const float*, float*, float*, const TB_AlgData&, int, int, int, int, int, bool);
    struct Vector
    {
        const char* name;
        Kernel kernel;
        bool available;
    };
    const Vector vectors[] = {
        { "SSE", &TB_ProcessTile_SSE, Check_SSEAvailable() },
        { "AVX", &TB_ProcessTile_AVX, Check_AVXAvailable() },
    };
    for (const Vector& v : vectors) {
        // A kernel with instructions the processor lacks would end the process, so it is left out
        // with a message, and the test still passes.
        if (!v.available) {
            std::printf("%s is not on this processor: its kernel is not compared\n", v.name);
            continue;
        }
        for (const float sigma : { 0.5f, 3.0f, 30.0f })
            for (const int h : { 61, 130, 7 })
                for (const int w : { 37, 20, 64 })
                    for (const bool transpose : { false, true }) {
                        SCOPED_TRACE(::testing::Message()
                            << v.name << " sigma " << sigma << " h " << h << " w " << w << " " << transpose);
                        const TB_AlgData alg = boxParameters(sigma, 3);
                        // Both are rounded up to a multiple of 4, leaving room for kernels that
                        // work on four rows or columns at a time: h 61 gives a stride of 64, w 37
                        // gives 40 columns.
                        const int stride = (h + 3) / 4 * 4, columns = (w + 3) / 4 * 4;
                        const std::vector<float> src = noise(64, h, 1.0f, 9);
                        // The band buffer is 64 floats wide whatever w is, so row i starts at i *
                        // 64.
                        AlignedVector<float> in(src.begin(), src.end());
                        // Large enough for either layout: 64 columns of stride floats when
                        // transposed, h rows of 64 when not.
                        AlignedVector<float> outS(size_t(64 * std::max(stride, h)), 0.0f), outV(outS);
                        AlignedVector<float> accS(64, 0.0f), accV(64, 0.0f);
                        // Each kernel gets an accumulator of its own, started from the same input,
                        // because the running sums are updated from one tile row to the next and
                        // sharing them would mix the two runs.
                        TB_StartAccumulator(in.data(), accS.data(), alg, 0, h, columns, 64);
                        TB_StartAccumulator(in.data(), accV.data(), alg, 0, h, columns, 64);
                        const int outStride = transpose ? stride : 64;
                        // Tile rows have to run in ascending order from 0. For h 130 there are
                        // three, the last with 2 rows.
                        for (int k = 0; k * 64 < h; ++k) {
                            TB_ProcessTile(in.data(), outS.data(), accS.data(), alg, k, h, w, 64, outStride, transpose);
                            v.kernel(in.data(), outV.data(), accV.data(), alg, k, h, w, 64, outStride, transpose);
                        }
                        for (int i = 0; i < h; ++i)
                            for (int j = 0; j < w; ++j) {
                                // Transposed, row i of column j lies at j * stride + i: with h 61,
                                // pixel i = 5, j = 2 is element 133, against 322 untransposed.
                                // Padding beyond h and w is not compared.
                                const size_t p = transpose ? size_t(j * stride + i) : size_t(i * 64 + j);
                                ASSERT_EQ(outS[p], outV[p]) << i << "," << j;
                            }
                    }
    }
}

// All passes of a band at once give the scalar kernel's passes one after the other, for bands
// shorter than the reach, heights that are not multiples of 4 and narrow bands; they count a step
// per tile row and pass, and a cancelled record stops them.
TEST(GaussBlur, TheBandAtOnceGivesThePassesOneAfterAnother)
{
    if (!Check_AVXAvailable()) {
        std::printf("AVX is not on this processor: the band kernel is not compared\n");
        return;
    }
    for (const float sigma : { 0.5f, 3.0f, 30.0f, 200.0f })
        for (const int h : { 7, 61, 130, 301 })
            for (const int w : { 37, 64 })
                for (const int passes : { 1, 3 }) {
                    SCOPED_TRACE(
                        ::testing::Message() << "sigma " << sigma << " h " << h << " w " << w << " passes " << passes);
                    TB_AlgData alg = boxParameters(sigma, passes);
                    // One tile row for h 7, three for 130 and five for 301, the last of them
                    // partial.
                    const int stride = (h + 3) / 4 * 4, columns = (w + 3) / 4 * 4, tileRows = (h + 63) / 64;
                    const std::vector<float> src = noise(64, h, 1.0f, 11);
                    AlignedVector<float> a(src.begin(), src.end()), b(size_t(64 * std::max(stride, h)), 0.0f);
                    AlignedVector<float> acc(64, 0.0f);
                    for (int p = 0; p < passes; ++p) {
                        // Only the last pass transposes; the earlier ones keep rows of 64 floats
                        // so that their output can be the next pass's input.
                        const bool last = p == passes - 1;
                        // Started anew for each pass, because the sums belong to that pass's
                        // input.
                        TB_StartAccumulator(a.data(), acc.data(), alg, 0, h, columns, 64);
                        for (int k = 0; k < tileRows; ++k)
                            TB_ProcessTile(a.data(), b.data(), acc.data(), alg, k, h, w, 64, last ? stride : 64, last);
                        if (!last)
                            std::swap(a, b);
                    }
                    // The band kernel starts from the untouched source, as a and b have been
                    // overwritten by the scalar passes. The size of the ring depends on alg, so it
                    // is made anew for each sigma and pass count.
                    AlignedVector<float> in(src.begin(), src.end()), out(b.size(), 0.0f),
                        ring(TB_BandRingFloats(alg), 0.0f);
                    ProgressData progress;
                    ASSERT_TRUE(TB_ProcessBand_AVX(
                        in.data(), 64, out.data(), stride, alg, h, w, tileRows, ring.data(), &progress));
                    // For h 130 and three passes that is 3 * 3 = 9 steps.
                    EXPECT_EQ(progress.done(), tileRows * passes);
                    for (int j = 0; j < w; ++j)
                        for (int i = 0; i < h; ++i)
                            ASSERT_EQ(out[size_t(j * stride + i)], b[size_t(j * stride + i)]) << i << "," << j;
                    // A record cancelled beforehand has to make the kernel return false before it
                    // counts its first step.
                    ProgressData cancelled;
                    cancelled.setCanceled();
                    EXPECT_FALSE(TB_ProcessBand_AVX(
                        in.data(), 64, out.data(), stride, alg, h, w, tileRows, ring.data(), &cancelled));
                    EXPECT_EQ(cancelled.done(), 0);
                }
}

// Against a sampled Gaussian: the three boxes approximate it closely.
TEST(GaussBlur, CloseToAnExactGaussian)
{
    const int w = 120, h = 90;
    std::vector<float> src(size_t(w * h));
    // A checkerboard with cells of 17 by 13 pixels, whose edges mostly fall off the tile grid.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[size_t(y * w + x)] = ((x / 17 + y / 13) % 2) ? 0.9f : 0.1f;
    for (float sigma : { 1.0f, 2.0f, 5.0f, 10.0f }) {
        SCOPED_TRACE(sigma);
        DataChannel ch = channelFrom<float>(src, w, h, TypeFloat);
        Bluring_CLT<float>(&ch, &ch, PointT<float>(sigma, sigma), ch.rect(), ch.rect(), nullptr, false);
        const std::vector<float> got = samplesOf<float>(ch, ch.rect());
        // The Gaussian is cut off at five sigma, where it is negligible: sigma 10 gives 101
        // weights.
        const int c = int(std::ceil(5 * sigma));
        std::vector<double> k(size_t(2 * c + 1));
        double sum = 0;
        for (int i = -c; i <= c; ++i)
            sum += k[size_t(i + c)] = std::exp(-0.5 * i * i / (double(sigma) * sigma));
        // Dividing by the sum makes the weights add up to 1 despite the cut, so the reference
        // neither darkens nor brightens.
        for (double& v : k)
            v /= sum;
        std::vector<double> tmp(src.size()), ref(src.size());
        // A Gaussian is separable, so a vertical pass into tmp and a horizontal one into ref
        // replace the full two-dimensional sum. Clamped indices repeat the border pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int i = -c; i <= c; ++i)
                    s += k[size_t(i + c)] * src[size_t(std::clamp(y + i, 0, h - 1) * w + x)];
                tmp[size_t(y * w + x)] = s;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int i = -c; i <= c; ++i)
                    s += k[size_t(i + c)] * tmp[size_t(y * w + std::clamp(x + i, 0, w - 1))];
                ref[size_t(y * w + x)] = s;
            }
        // Each box pass repeats its own input's edge, which near the border differs from repeating
        // the source's edge when the source varies there: the comparison keeps 3 r away from it.
        const int margin = 3 * boxParameters(sigma, 3).radius;
        double worst = 0;
        // At sigma 10 the margin is 30, which leaves x from 30 to 89 and y from 30 to 59.
        for (int y = margin; y < h - margin; ++y)
            for (int x = margin; x < w - margin; ++x)
                worst = std::max(worst, std::fabs(got[size_t(y * w + x)] - ref[size_t(y * w + x)]));
        EXPECT_LT(worst, 1e-2);
    }
}

TEST(GaussBlur, RectanglesBoundsInPlaceAndUniformTiles)
{
    const int w = 200, h = 170;
    const std::vector<float> src = noise(w, h, 256.0f, 3);
    const DataChannel source = channelFrom<std::uint8_t>(src, w, h, TypeU8);
    const PointT<float> sigma(3.0f, 1.5f);
    DataChannel whole = source;
    Bluring_CLT<unsigned char>(&whole, &whole, sigma, whole.rect(), whole.rect(), nullptr, true);

    // A part written into another target equals the same part of the whole, nothing else changes.
    const RectT<int> part(70, 40, 133, 150);
    DataChannel target(source.size(), TypeU8);
    // The bounds are the whole source, so pixels just outside the part still feed it; passing the
    // part as bounds would replicate its edges instead.
    Bluring_CLT<unsigned char>(&source, &target, sigma, part, source.rect(), nullptr, true);
    const std::vector<float> all = samplesOf<std::uint8_t>(whole, whole.rect());
    const std::vector<float> got = samplesOf<std::uint8_t>(target, target.rect());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            if (part.contains(x, y))
                ASSERT_NEAR(got[i], all[i], 1.0) << x << "," << y;
            else
                ASSERT_EQ(got[i], 0.0f) << x << "," << y;
        }

    // Outside the bounds nothing is written; partly outside only the inside part.
    DataChannel untouched(source.size(), TypeU8);
    Bluring_CLT<unsigned char>(&source, &untouched, sigma, RectT<int>(300, 0, 400, 50), source.rect(), nullptr, true);
    // Starts at a value other than the expected one, so the check also fails if the call leaves it
    // unset.
    std::uint8_t zero = 1;
    EXPECT_TRUE(untouched.isMonotone(&zero));
    EXPECT_EQ(zero, 0);

    // A constant plane stays constant up to its border; whole tiles stay shared uniform tiles.
    const std::uint8_t value = 200;
    DataChannel flat(SizeT<int>(300, 260), TypeU8);
    flat.fillRect(flat.rect(), &value);
    Bluring_CLT<unsigned char>(&flat, &flat, PointT<float>(20.0f, 20.0f), flat.rect(), flat.rect(), nullptr, true);
    std::uint8_t v = 0;
    EXPECT_TRUE(flat.isMonotone(&v));
    EXPECT_EQ(v, value);
    EXPECT_TRUE(flat.isTileMonotone(0));

    // Uniform areas beside noise: within one code of the plain passes.
    std::vector<float> mixed(size_t(w * h), 90.0f);
    // Rows 0 to 99 stay at 90. Three passes of radius 2 reach 6 rows, so the noise is felt from
    // row 94 on and the first tile, rows 0 to 63, has to stay uniform.
    for (int y = 100; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mixed[size_t(y * w + x)] = src[size_t(y * w + x)];
    DataChannel m = channelFrom<std::uint8_t>(mixed, w, h, TypeU8);
    Bluring_CLT<unsigned char>(&m, &m, PointT<float>(2.0f, 2.0f), m.rect(), m.rect(), nullptr, true);
    const std::vector<float> gotMixed = samplesOf<std::uint8_t>(m, m.rect());
    std::vector<float> want = Ref::blur(mixed, w, h, 2.0f, 2.0f);
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(gotMixed[i], std::clamp(Ref::roundHalfAway(want[i]), 0.0f, 255.0f), 1.0) << i;
    EXPECT_TRUE(m.isTileMonotone(0));
}

// Bounds that do not start on the tile grid: the pixels inside them blurred as a plane of their
// own (edge replication at the bounds), nothing outside the written part touched, and no band
// buffer overrun (the sanitizers watch that).
TEST(GaussBlur, BoundsOffTheTileGrid)
{
    const int w = 230, h = 190;
    const std::vector<float> src = noise(w, h, 256.0f, 11);
    const std::vector<float> alpha = noise(w, h, 256.0f, 12);
    struct Case
    {
        const char* name;
        RectT<int> bounds;
        RectT<int> rect;
    };
    const Case cases[] = {
        { "left off the grid", RectT<int>(13, 0, w, h), RectT<int>(0, 0, w, h) },
        { "top off the grid", RectT<int>(0, 7, w, h), RectT<int>(0, 0, w, h) },
        { "both off, part written", RectT<int>(70, 45, 200, 170), RectT<int>(60, 50, 180, 190) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the overlap of the requested rectangle and the bounds may be written: in the third
        // case x from 70 to 179 and y from 50 to 169.
        const RectT<int> b = c.bounds, n = c.rect & c.bounds;
        std::vector<float> inside(size_t(b.width()) * size_t(b.height()));
        // Cuts the bounds out as a plane with its own origin, so that the reference replicates
        // edges at the bounds and sees nothing beyond them.
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                inside[size_t((y - b.top) * b.width() + (x - b.left))] = src[size_t(y * w + x)];
        const std::vector<float> want = Ref::blur(inside, b.width(), b.height(), 2.5f, 4.0f);

        const DataChannel source = channelFrom<std::uint8_t>(src, w, h, TypeU8);
        DataChannel target(source.size(), TypeU8);
        Bluring_CLT<unsigned char>(&source, &target, PointT<float>(2.5f, 4.0f), c.rect, b, nullptr, true);
        const std::vector<float> got = samplesOf<std::uint8_t>(target, target.rect());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Shifts plane coordinates to those of the cut: in the third case, bounds 130
                // wide, pixel (70, 50) reads want[5 * 130 + 0] = want[650]. Elsewhere the target
                // keeps the 0 it started with.
                const float expected = n.contains(x, y)
                    ? std::clamp(Ref::roundHalfAway(want[size_t((y - b.top) * b.width() + (x - b.left))]), 0.0f, 255.0f)
                    : 0.0f;
                ASSERT_EQ(got[size_t(y * w + x)], expected) << x << "," << y;
            }

        // The plane form with alpha weighting: as the same plane cut to the bounds.
        const ChannelSet set { ChRed, ChAlpha };
        PixelPlane plane(set, TypeU8, SizeT<int>(w, h));
        *plane.channelReadWrite(ChRed) = source;
        *plane.channelReadWrite(ChAlpha) = channelFrom<std::uint8_t>(alpha, w, h, TypeU8);
        PixelPlane cut(set, TypeU8, b.size());
        // This copy has to come before the blur of plane, which works in place and would otherwise
        // hand blurred pixels to the cut.
        for (Channel ch : set)
            cut.channelReadWrite(ch)->copy(*plane.channelReadOnly(ch), b, PointT<int>(0, 0));
        Bluring_CLT<unsigned char>(&plane, &plane, PointT<float>(2.5f, 4.0f), c.rect, set, b, nullptr, true, true);
        Bluring_CLT<unsigned char>(
            &cut, &cut, PointT<float>(2.5f, 4.0f), n.translated(-b.left, -b.top), set, cut.rect(), nullptr, true, true);
        for (Channel ch : set) {
            // The expected channel starts as the unblurred one and takes over just the overlap
            // from the cut, so a pixel changed outside the overlap fails too.
            DataChannel expected = ch == ChRed ? source : channelFrom<std::uint8_t>(alpha, w, h, TypeU8);
            expected.copy(*cut.channelReadOnly(ch), n.translated(-b.left, -b.top), n.topLeft());
            EXPECT_EQ(samplesOf<std::uint8_t>(*plane.channelReadOnly(ch), plane.rect()),
                samplesOf<std::uint8_t>(expected, expected.rect()))
                << "channel " << int(ch);
        }
    }
}

TEST(GaussBlur, AlphaWeighting)
{
    const int w = 160, h = 80;
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha };
    PixelPlane plane(rgba, TypeU8, SizeT<int>(w, h));
    const std::uint8_t zero = 0, full = 255;
    // Full red lies where alpha is 0, and no red where alpha is 255. Weighted by alpha, the
    // transparent red adds nothing to any sum; unweighted, it would spread across the seam at x =
    // 80.
    plane.channelReadWrite(ChRed)->fillRect(RectT<int>(0, 0, 80, h), &full);
    plane.channelReadWrite(ChRed)->fillRect(RectT<int>(80, 0, w, h), &zero);
    plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(0, 0, 80, h), &zero);
    plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(80, 0, w, h), &full);
    // The target starts as a copy, with red 255 on its left half, so the blur has to overwrite
    // that half for red to end up 0 everywhere.
    PixelPlane target = plane;
    Bluring_CLT<unsigned char>(
        &plane, &target, PointT<float>(4.0f, 4.0f), plane.rect(), rgba, plane.rect(), nullptr, true, true);
    std::uint8_t red = 1;
    EXPECT_TRUE(target.channelReadOnly(ChRed)->isMonotone(&red)) << "transparent colour bled";
    EXPECT_EQ(red, 0);
    // The target alpha is the blurred alpha.
    DataChannel alpha = *plane.channelReadOnly(ChAlpha);
    Bluring_CLT<unsigned char>(&alpha, &alpha, PointT<float>(4.0f, 4.0f), alpha.rect(), alpha.rect(), nullptr, true);
    EXPECT_EQ(samplesOf<std::uint8_t>(*target.channelReadOnly(ChAlpha), plane.rect()),
        samplesOf<std::uint8_t>(alpha, alpha.rect()));

    // Uniform alpha: no weighting; alpha copied into another target, colour blurred as without.
    PixelPlane half = plane;
    const std::uint8_t mid = 128;
    half.channelReadWrite(ChAlpha)->fillRect(half.rect(), &mid);
    // With one alpha for all pixels the weight cancels out: the sum of 128 * c over the sum of 128
    // is the plain average of c. Both targets are new, so the alpha of 128 found below must have
    // been written by the call.
    PixelPlane weighted(rgba, TypeU8, half.size()), plain(rgba, TypeU8, half.size());
    Bluring_CLT<unsigned char>(
        &half, &weighted, PointT<float>(4.0f, 4.0f), half.rect(), rgba, half.rect(), nullptr, true, true);
    Bluring_CLT<unsigned char>(&half, &plain, PointT<float>(4.0f, 4.0f), half.rect(),
        ChannelSet { ChRed, ChGreen, ChBlue }, half.rect(), nullptr, true, false);
    std::uint8_t a = 0;
    EXPECT_TRUE(weighted.channelReadOnly(ChAlpha)->isMonotone(&a));
    EXPECT_EQ(a, 128);
    EXPECT_EQ(samplesOf<std::uint8_t>(*weighted.channelReadOnly(ChRed), half.rect()),
        samplesOf<std::uint8_t>(*plain.channelReadOnly(ChRed), half.rect()));
}

TEST(GaussBlur, CancelledRecordsAndCancelLatencyOnTwentyFourMegapixels)
{
    // Cancelled before the call: nothing written; with no blur the copy still happens.
    const std::vector<float> src = noise(100, 70, 256.0f, 1);
    const DataChannel source = channelFrom<std::uint8_t>(src, 100, 70, TypeU8);
    ProgressData canceled;
    canceled.setCanceled();
    DataChannel target(source.size(), TypeU8);
    Bluring_CLT<unsigned char>(&source, &target, PointT<float>(2, 2), source.rect(), source.rect(), &canceled, true);
    std::uint8_t v = 1;
    // The source is not uniform, so a target that had received a copy or a blur of it would fail
    // here.
    EXPECT_TRUE(target.isMonotone(&v));
    Bluring_CLT<unsigned char>(&source, &target, PointT<float>(0, 0), source.rect(), source.rect(), &canceled, true);
    EXPECT_EQ(samplesOf<std::uint8_t>(target, target.rect()), src);

    const SizeT<int> size(6000, 4000);
    const ChannelSet rgb { ChRed, ChGreen, ChBlue };
    PixelPlane plane(rgb, TypeU8, size);
    std::vector<std::uint8_t> row(size_t(size.width) * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = std::uint8_t((i * 31) % 253);
    // One varied row at the top of each tile row, 63 rows in all, is enough to keep the tiles from
    // being uniform, at a small part of the cost of filling 24 million pixels.
    for (int y = 0; y < size.height; y += 64)
        setData(plane, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()), PixelFormat(rgb, TypeU8));
    ProgressData progress;
    const double latencyMs = Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(30), [&] {
        Bluring_CLT<unsigned char>(
            &plane, &plane, PointT<float>(10, 10), plane.rect(), rgb, plane.rect(), &progress, true, true);
    });
    // A negative latency means the blur finished before the cancel came, so there is nothing to
    // measure; a much faster blur would need a larger plane or a shorter delay than 30 ms.
    ASSERT_GE(latencyMs, 0.0) << "the blur ended before the cancel";
    std::printf("cancel latency of the blur on 24 megapixels: %.1f ms\n", latencyMs);
    EXPECT_LT(latencyMs, Nuvra::Test::scaledMs(10000));
    // Leaving early must still close each isolation level that the blur opened on the caller's
    // record.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

} // namespace test_gaussblur
