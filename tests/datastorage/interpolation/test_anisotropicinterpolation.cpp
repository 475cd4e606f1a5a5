#include "datastorage/interpolation/anisotropicinterpolation.h"

#include "support/cancellatency.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace test_anisotropicinterpolation {

using namespace Nuvra::DataStorage;

namespace {

template <class T> DataChannel channelOf(int w, int h, int type, T value)
{
    DataChannel ch(SizeT<int>(w, h), type);
    ch.fillRect(ch.rect(), &value);
    return ch;
}

template <class T> void put(DataChannel& ch, int x, int y, T v)
{
    setData(ch, RectT<int>(x, y, x + 1, y + 1), &v, sizeof(T));
}

template <class T> std::vector<T> all(const DataChannel& ch)
{
    std::vector<T> v(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, ch.rect(), v.data(), unsigned(ch.width() * int(sizeof(T))));
    return v;
}

std::vector<float> weightsAt(const DataChannel& weights, int x, int y)
{
    std::vector<float> w(8);
    getData(weights, RectT<int>(x, y, x + 1, y + 1), w.data(), 32);
    return w;
}

// Counts every unit stepped, whatever sub-range it falls in.
class CountingProgress : public ProgressData
{
public:
    void addDone() override
    {
        ++units;
        ProgressData::addDone();
    }
    std::atomic<int> units { 0 };
};

// A guide of two brightness regions split by a vertical edge, with strokes: red (0) on the left,
// blue (1) on the right.
struct Scene
{
    Scene(int w, int h)
        : guide(channelOf<std::uint8_t>(w, h, TypeU8, 40))
        , marks(channelOf<std::uint8_t>(w, h, TypeU8, 0))
        , values(channelOf<float>(w, h, TypeFloat, 0.0f))
    {
        const std::uint8_t bright = 200;
        guide.fillRect(RectT<int>(w / 2, 0, w, h), &bright);
        for (int y = 2; y < h - 2; y += 3) {
            put<std::uint8_t>(marks, w / 4, y, 1);
            put<std::uint8_t>(marks, 3 * w / 4, y, 1);
            put<float>(values, 3 * w / 4, y, 1.0f);
        }
    }
    DataChannel guide, marks, values;
};

} // namespace

TEST(AnisotropicInterpolation, LevelSizesAndProgressFigures)
{
    const struct
    {
        const char* name;
        int w, h;
        std::vector<SizeT<int>> levels;
    } cases[] = {
        { "5 x 5", 5, 5, { { 5, 5 }, { 2, 2 } } },
        { "4 x 100", 4, 100, { { 4, 100 } } },
        { "5 x 100", 5, 100, { { 5, 100 }, { 2, 50 } } },
        { "1000 x 500", 1000, 500,
            { { 1000, 500 }, { 500, 250 }, { 250, 125 }, { 125, 62 }, { 62, 31 }, { 31, 15 }, { 15, 7 }, { 7, 3 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataChannel guide = channelOf<std::uint8_t>(c.w, c.h, TypeU8, 9);
        const DataChannel marks = channelOf<std::uint8_t>(c.w, c.h, TypeU8, 0);
        const AnisotropicPyramid levels = buildAnisotropicPyramidMarksAndWeights(&guide, &marks, TypeFloat, nullptr);
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t k = 0; k < levels.size(); ++k)
            EXPECT_EQ(levels[k].size, c.levels[k]) << k;
    }
    EXPECT_EQ(anisotropicProgressEstimate(SizeT<int>(1000, 500)), 3320);

    // The whole run steps 3301 units: the estimate assumes nine levels where eight are built.
    Scene scene(1000, 500);
    CountingProgress progress;
    anisotropicBuildPyramidAndSolve<float, unsigned char>(&scene.values, &scene.guide, &scene.marks, &progress);
    EXPECT_EQ(progress.units.load(), 3301);
    EXPECT_EQ(progress.isolationDepth(), 0);
}

// Known pixels keep their exact values, the map stays within [0, 1], and the edge of the guide
// separates the two strokes' values.
TEST(AnisotropicInterpolation, KnownPixelsAndRange)
{
    for (const SizeT<int> size : { SizeT<int>(150, 130), SizeT<int>(4, 90), SizeT<int>(67, 66) }) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        Scene scene(size.width, size.height);
        // Unknown pixels start at 0.5: the start values reach the result only through the coarsest level.
        const std::vector<std::uint8_t> m = all<std::uint8_t>(scene.marks);
        std::vector<float> start = all<float>(scene.values);
        for (size_t i = 0; i < start.size(); ++i)
            if (!m[i])
                start[i] = 0.5f;
        setData(scene.values, scene.values.rect(), start.data(), unsigned(size.width * 4));
        const DataChannel before = scene.values;
        DataChannel values = scene.values;
        anisotropicBuildPyramidAndSolve<float, unsigned char>(&values, &scene.guide, &scene.marks, nullptr);
        const std::vector<float> got = all<float>(values);
        for (size_t i = 0; i < got.size(); ++i) {
            if (m[i]) {
                ASSERT_EQ(got[i], start[i]) << i;
            }
            ASSERT_GE(got[i], 0.0f) << i;
            ASSERT_LE(got[i], 1.0f) << i;
        }
        // The caller's channel given as input is untouched (its tiles were shared, not written).
        EXPECT_EQ(all<float>(before), start);
        if (size.width >= 67) {
            const int y = size.height / 2;
            EXPECT_LT(got[size_t(y * size.width + 1)], 0.1f);
            EXPECT_GT(got[size_t(y * size.width + size.width - 2)], 0.9f);
        }
    }
}

TEST(AnisotropicInterpolation, AllKnownAndCancelledLeaveTheValues)
{
    DataChannel values = channelOf<float>(100, 70, TypeFloat, 0.25f);
    put<float>(values, 10, 10, 0.75f);
    const DataChannel guide = channelOf<std::uint8_t>(100, 70, TypeU8, 3);
    const DataChannel known = channelOf<std::uint8_t>(100, 70, TypeU8, 1);
    const std::vector<float> before = all<float>(values);
    anisotropicBuildPyramidAndSolve<float, unsigned char>(&values, &guide, &known, nullptr);
    EXPECT_EQ(all<float>(values), before);

    Scene scene(200, 150);
    const std::vector<float> start = all<float>(scene.values);
    ProgressData canceled;
    canceled.setCanceled();
    anisotropicBuildPyramidAndSolve<float, unsigned char>(&scene.values, &scene.guide, &scene.marks, &canceled);
    EXPECT_EQ(all<float>(scene.values), start);
}

TEST(AnisotropicInterpolation, Weights)
{
    // A flat guide: equal weights over the neighbours inside.
    const DataChannel flat = channelOf<std::uint8_t>(70, 66, TypeU8, 50);
    const DataChannel marks = channelOf<std::uint8_t>(70, 66, TypeU8, 0);
    DataChannel weights(flat.size(), 32);
    anisotropicCalcWeights(&weights, &flat, &marks, nullptr);
    const struct
    {
        int x, y;
        float each;
        int count;
    } flatCases[]
        = { { 30, 30, 1.0f / 8, 8 }, { 64, 63, 1.0f / 8, 8 }, { 0, 30, 1.0f / 5, 5 }, { 69, 65, 1.0f / 3, 3 } };
    for (const auto& c : flatCases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        const std::vector<float> w = weightsAt(weights, c.x, c.y);
        float sum = 0;
        int nonZero = 0;
        for (float v : w) {
            sum += v;
            nonZero += v != 0.0f;
            if (v != 0.0f) {
                EXPECT_FLOAT_EQ(v, c.each);
            }
        }
        EXPECT_EQ(nonZero, c.count);
        EXPECT_NEAR(sum, 1.0f, 1e-6);
    }
    // Three neighbours across an edge (the row above), five on the pixel's side.
    for (int d : { 3, 120 }) {
        SCOPED_TRACE(d);
        DataChannel edge = channelOf<std::uint8_t>(70, 66, TypeU8, 50);
        edge.fillRect(RectT<int>(0, 0, 70, 20), std::vector<std::uint8_t> { std::uint8_t(50 + d) }.data());
        anisotropicCalcWeights(&weights, &edge, &marks, nullptr);
        const std::vector<float> w = weightsAt(weights, 30, 20);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[size_t(i)], 5e-10, 3e-10);
        for (int i = 3; i < 8; ++i)
            EXPECT_NEAR(w[size_t(i)], 0.2f, 1e-6);
    }
}

TEST(AnisotropicInterpolation, RestrictionsAndProlongation)
{
    // A block whose only known pixel is a corner of value 1 restricts to 1 with mark 1.
    DataChannel values = channelOf<float>(6, 6, TypeFloat, 0.0f);
    DataChannel marks = channelOf<std::uint8_t>(6, 6, TypeU8, 0);
    put<float>(values, 0, 0, 1.0f);
    put<std::uint8_t>(marks, 0, 0, 1);
    DataChannel coarseValues(SizeT<int>(3, 3), TypeFloat), coarseMarks(SizeT<int>(3, 3), TypeU8);
    anisotropicValuesRestriction(&coarseValues, &values, &marks, nullptr);
    anisotropicMaskRestriction(&coarseMarks, &marks, nullptr);
    EXPECT_EQ(all<float>(coarseValues)[0], 1.0f);
    EXPECT_EQ(all<std::uint8_t>(coarseMarks)[0], 1);
    EXPECT_EQ(all<std::uint8_t>(coarseMarks)[1], 0);
    // An even fine width: the last column's block lacks its right column (C0 = 12).
    DataChannel ramp = channelOf<float>(6, 6, TypeFloat, 0.0f);
    for (int y = 0; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            put<float>(ramp, x, y, float(x));
    const DataChannel none = channelOf<std::uint8_t>(6, 6, TypeU8, 0);
    anisotropicValuesRestriction(&coarseValues, &ramp, &none, nullptr);
    EXPECT_FLOAT_EQ(all<float>(coarseValues)[5], (4.0f * 4 + 5.0f * 8) / 12.0f); // coarse (2, 1)

    // The 8-bit guide restriction truncates: known 10 at the centre and 13 at a corner give 10.
    DataChannel guide = channelOf<std::uint8_t>(6, 6, TypeU8, 200);
    put<std::uint8_t>(guide, 1, 1, 10);
    put<std::uint8_t>(guide, 2, 2, 13);
    DataChannel gm = channelOf<std::uint8_t>(6, 6, TypeU8, 0);
    put<std::uint8_t>(gm, 1, 1, 1);
    put<std::uint8_t>(gm, 2, 2, 1);
    DataChannel coarseGuide(SizeT<int>(3, 3), TypeU8);
    anisotropicGuideRestriction(&coarseGuide, &guide, &gm, nullptr);
    EXPECT_EQ(all<std::uint8_t>(coarseGuide)[0], 10);

    // Prolongation of a coarse 2 x 2 onto 5 x 5 (odd width: the last even column takes one column).
    DataChannel coarse(SizeT<int>(2, 2), TypeFloat);
    const float c[4] = { 1.0f, 2.0f, 3.0f, 4.0f }; // c(0,0), c(1,0), c(0,1), c(1,1)
    setData(coarse, coarse.rect(), c, 8);
    DataChannel fine = channelOf<float>(5, 5, TypeFloat, 0.0f);
    const DataChannel fineMarks = channelOf<std::uint8_t>(5, 5, TypeU8, 0);
    anisotropicExpand(&fine, &coarse, &fineMarks, nullptr);
    const std::vector<float> f = all<float>(fine);
    EXPECT_EQ(f[0], 1.0f); // (0, 0)
    EXPECT_EQ(f[size_t(1 * 5 + 0)], 1.0f); // (0, 1): c(0, 0)
    EXPECT_EQ(f[size_t(1 * 5 + 1)], 1.0f); // (1, 1): c(0, 0)
    EXPECT_EQ(f[size_t(1 * 5 + 2)], 1.5f); // (2, 1): between c(0, 0) and c(1, 0)
    EXPECT_EQ(f[size_t(2 * 5 + 2)], 2.5f); // (2, 2): the four
    EXPECT_EQ(f[size_t(1 * 5 + 4)], 2.0f); // (4, 1): only coarse column 1
}

TEST(AnisotropicInterpolation, CancelFromAnotherThreadOnTwentyFourMegapixels)
{
    Scene scene(6000, 4000);
    const DataChannel before = scene.values;
    ProgressData progress;
    const double latencyMs = Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(30), [&] {
        anisotropicBuildPyramidAndSolve<float, unsigned char>(&scene.values, &scene.guide, &scene.marks, &progress);
    });
    ASSERT_GE(latencyMs, 0.0) << "the interpolation ended before the cancel";
    std::printf("cancel latency of the interpolation on 24 megapixels: %.1f ms\n", latencyMs);
    EXPECT_LT(latencyMs, Nuvra::Test::scaledMs(10000));
    EXPECT_EQ(all<float>(scene.values), all<float>(before));
}

} // namespace test_anisotropicinterpolation
