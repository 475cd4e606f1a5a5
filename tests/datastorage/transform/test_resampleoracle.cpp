// The samplers beside OpenCV's warpAffine (interior pixels) and beside a numpy reference of their
// own formulas (every pixel, bit for bit): box means, kernels, the edge fade and the tile windows.

#include "datastorage/transform/affineresample.h"

#include "datastorage/transform/resamplefixtures.h"
#include "support/warporacle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace test_resampleoracle {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;
using M = AffineMap;

// The size of every source image outside BoxMeans. comparable() and the centres of the turns use W
// and H directly, but the output sizes of the shrinking maps are literals worked out from them,
// such as 150 / 1.9 = 78.9, rounded to 79. A new W or H means working those out again.
constexpr int W = 150;
constexpr int H = 110;

// A map leads from output positions back to source positions, so a scaling of 0.5 enlarges and
// needs an output twice the size of the source.
struct MapCase
{
    const char* name;
    M map;
    SizeT<int> output;
};

// Every test runs for 8-bit, 16-bit and float samples.
template <class T> class ResampleOracle : public testing::Test
{
};
using ElementTypes = testing::Types<std::uint8_t, std::uint16_t, float>;
// Has to stand before the first TYPED_TEST of the suite; each test body is then compiled and run
// once per listed type, with TypeParam as the sample type.
TYPED_TEST_SUITE(ResampleOracle, ElementTypes);

enum class Sampler { Nearest, Bilinear, Bicubic };

// The returned words are more than labels: BesideTheReference puts them into the "ref" command, so
// a new wording changes what the oracle is asked.
const char* samplerName(Sampler s)
{
    return s == Sampler::Nearest ? "nearest" : s == Sampler::Bilinear ? "bilinear" : "bicubic";
}

// Samples the whole output in one call. T has to be the sample type of the source as well, since
// it also decides the format of the result. clampResult reaches the bicubic sampler only.
template <class T>
DataChannel resample(
    Sampler s, const DataChannel& source, const M& map, const SizeT<int>& output, T background, bool clampResult = true)
{
    DataChannel out(output, codeOf<T>());
    const RectT<int> rect(output);
    bool ok = false;
    if (s == Sampler::Nearest)
        ok = nearestTransform<T>(source, out, rect, map, nullptr, background);
    else if (s == Sampler::Bilinear)
        ok = bilinearTransform<T>(source, out, rect, map, nullptr, background);
    else
        ok = bicubicTransform<T>(source, out, rect, map, nullptr, background, clampResult);
    // A refused transform marks the test as failed but does not stop it: the channel is returned
    // all the same and the comparisons still run.
    EXPECT_TRUE(ok);
    return out;
}

// The maps beside OpenCV: all below the box threshold, where both sample the full-resolution source.
std::vector<MapCase> cvMaps()
{
    // Output positions are taken at pixel centres, so the identity lands on source centres (0.5,
    // 1.5, ...) and the half-pixel shifts land exactly on pixel boundaries, the case that
    // comparable() keeps for nearest.
    return {
        { "identity", M(), { W, H } },
        { "shift +0.5", M::translation(0.5, 0.5), { W, H } },
        { "shift -0.5", M::translation(-0.5, -0.5), { W, H } },
        { "shift -1.7", M::translation(-1.7, -1.7), { W, H } },
        { "turn 30", turn(30, 1.0, W / 2.0, H / 2.0, W / 2.0, H / 2.0), { W, H } },
        { "enlarge 2", M::scaling(0.5, 0.5), { 2 * W, 2 * H } },
        { "shrink 1.9", M::scaling(1.9, 1.9), { 79, 58 } },
    };
}

// Interior: the source position is 3 pixels or more inside the source, so that no tap of either
// side reaches the edge. OpenCV quantises positions (1/32 pixel for its interpolations, 1/1024 for
// nearest): a nearest position that close to a pixel boundary, but not on it, may fall either side.
bool comparable(const M& map, int x, int y, bool nearest)
{
    // The centre of the output pixel in source coordinates. For "enlarge 2", x = 5 gives 5.5 * 0.5
    // = 2.75 and is left out, while x = 6 gives 3.25 and is compared.
    const PointT<double> p = map.map(x + 0.5, y + 0.5);
    // Written as a negated "inside" test, so that a position that is not a number is rejected too.
    if (!(p.x >= 3 && p.y >= 3 && p.x <= W - 3 && p.y <= H - 3))
        return false;
    if (!nearest)
        return true;
    // True within 1/512 of a whole number, twice OpenCV's step of 1/1024, but not on the number
    // itself: 12.001 and 12.999 are left out, 12.0 and 12.01 stay.
    auto nearBoundary = [](double v) {
        const double f = v - std::floor(v);
        return (f > 0 && f < 1.0 / 512) || f > 1.0 - 1.0 / 512;
    };
    return !nearBoundary(p.x) && !nearBoundary(p.y);
}

TYPED_TEST(ResampleOracle, BesideOpenCv)
{
    using T = TypeParam;
    // The tolerance for the interpolating samplers: one of 255 equal steps of the type's range, so
    // the same relative error is allowed for all three types.
    const double step = maxOf<T>() / 255.0;
    // One comparison waiting for its other half: ours is computed when the Run is built, theirs is
    // a shared handle whose raster may be read only after oracle.run().
    struct Run
    {
        std::string name;
        Sampler sampler;
        MapCase map;
        Raster<T> ours;
        std::shared_ptr<WarpOracle::Output<T>> theirs;
    };
    // Jobs are only queued inside the loops, and a single run() after them answers all 42: two
    // fixtures, three samplers and seven maps.
    WarpOracle oracle;
    std::vector<Run> runs;
    const std::pair<const char*, Raster<T>> fixtures[]
        = { { "ramp", ramp<T>(W, H) }, { "noise", blurredNoise<T>(W, H) } };
    for (const auto& [fixture, raster] : fixtures) {
        const DataChannel source = channelOf(raster, codeOf<T>());
        const QString path = oracle.source(raster);
        for (Sampler s : { Sampler::Nearest, Sampler::Bilinear, Sampler::Bicubic }) {
            // The "cv" command says "linear" and "cubic" where samplerName() says "bilinear" and
            // "bicubic", so the two sets of words can't be exchanged.
            const char* cv = s == Sampler::Nearest ? "nearest" : s == Sampler::Bilinear ? "linear" : "cubic";
            for (const MapCase& m : cvMaps()) {
                // The background of 0 has no say in the verdict, because comparable() drops the
                // positions near or beyond the source's edge.
                Run r { std::string(oracleType<T>()) + " " + fixture + " " + samplerName(s) + " " + m.name, s, m,
                    rasterOf<T>(resample<T>(s, source, m.map, m.output, T(0))), nullptr };
                // The three-argument arg() fills %1 to %3 at once, and each later arg() fills the
                // lowest marker left. The order of the calls therefore decides which number
                // becomes the source size and which the output size.
                r.theirs = oracle.add<T>(QStringLiteral("cv %1 %2 %3 %4 %5 %6 %7 %8")
                                             .arg(QLatin1String(cv), QLatin1String(oracleType<T>()), path)
                                             .arg(W)
                                             .arg(H)
                                             .arg(m.output.width)
                                             .arg(m.output.height)
                                             .arg(WarpOracle::mapText(m.map)),
                    m.output.width, m.output.height);
                runs.push_back(std::move(r));
            }
        }
    }
    // Ends the test here on failure, before any of the oracle's rasters are read.
    ASSERT_TRUE(oracle.run());
    for (const Run& r : runs) {
        const bool nearest = r.sampler == Sampler::Nearest;
        double worst = 0;
        int compared = 0;
        for (int y = 0; y < r.map.output.height; ++y) {
            for (int x = 0; x < r.map.output.width; ++x) {
                if (!comparable(r.map.map, x, y, nearest))
                    continue;
                ++compared;
                worst = std::max(worst, std::fabs(double(r.ours.at(x, y)) - double(r.theirs->raster.at(x, y))));
            }
        }
        // Guards against an empty comparison: with no pixel compared, worst would stay 0 and pass.
        // The identity compares 144 x 104 = 14976 of its 16500 pixels, well above the half asked
        // for.
        EXPECT_GT(compared, r.map.output.width * r.map.output.height / 2) << r.name;
        // Nearest only copies samples, so away from the boundaries both sides must pick the same
        // one. Interpolated values may differ by one step, and the tiny factor absorbs the
        // rounding in step itself.
        if (nearest)
            EXPECT_EQ(worst, 0.0) << r.name;
        else
            EXPECT_LE(worst, step * (1 + 1e-6)) << r.name;
    }
}

// Maps that box, fade at the edges, reach beyond the source, and the OpenCV ones again: every
// destination pixel equals the numpy reference of the samplers' formulas exactly.
TYPED_TEST(ResampleOracle, BesideTheReference)
{
    using T = TypeParam;
    // With unequal scales each axis has its own box size, as 2.5 x 1.5 gives boxes of 2 x 1. The
    // last three maps come from cvMaps() and are checked here right up to the edges.
    const std::vector<MapCase> maps = {
        { "shrink 2", M::scaling(2, 2), { 75, 55 } },
        { "shrink 3", M::scaling(3, 3), { 50, 37 } },
        { "shrink 2.5 x 1.5 (boxes 2 x 1)", M::scaling(2.5, 1.5), { 60, 73 } },
        { "turned shrink 2.3", turn(30, 2.3, W / 2.0, H / 2.0, 40, 30), { 80, 60 } },
        { "shrink 7 with partial boxes", M::scaling(7.3, 6.6), { 21, 17 } },
        { "shrink 2.3 x 3.4, windows off the box grid", M::scaling(2.3, 3.4), { 65, 32 } },
        { "turn beyond the source", turn(20, 1.0, W / 2.0, H / 2.0, 100, 80), { 200, 160 } },
        { "shift -0.5", M::translation(-0.5, -0.5), { W, H } },
        { "enlarge 2", M::scaling(0.5, 0.5), { 2 * W, 2 * H } },
        { "shrink 1.9", M::scaling(1.9, 1.9), { 79, 58 } },
    };
    // Not zero, so a pixel that misses the background or mixes it in with a wrong weight differs
    // from the reference instead of passing by chance.
    const T background = fromUnit<T>(0.3);
    WarpOracle oracle;
    const Raster<T> raster = blurredNoise<T>(W, H, 11);
    const DataChannel source = channelOf(raster, codeOf<T>());
    const QString path = oracle.source(raster);
    struct Run
    {
        std::string name;
        Raster<T> ours;
        std::shared_ptr<WarpOracle::Output<T>> theirs;
    };
    std::vector<Run> runs;
    for (Sampler s : { Sampler::Nearest, Sampler::Bilinear, Sampler::Bicubic }) {
        for (const MapCase& m : maps) {
            // Here clampResult is false, whereas BesideOpenCv runs with the default of true.
            Run r { std::string(oracleType<T>()) + " " + samplerName(s) + " " + m.name,
                rasterOf<T>(resample<T>(s, source, m.map, m.output, background, false)), nullptr };
            // The background travels as text. 17 significant digits bring a double back unchanged,
            // which an exact comparison depends on.
            r.theirs = oracle.add<T>(QStringLiteral("ref %1 %2 %3 %4 %5 %6 %7 %8 %9 0")
                                         .arg(QLatin1String(samplerName(s)), QLatin1String(oracleType<T>()), path)
                                         .arg(W)
                                         .arg(H)
                                         .arg(m.output.width)
                                         .arg(m.output.height)
                                         .arg(WarpOracle::mapText(m.map))
                                         .arg(double(background), 0, 'g', 17),
                m.output.width, m.output.height);
            runs.push_back(std::move(r));
        }
    }
    ASSERT_TRUE(oracle.run());
    for (const Run& r : runs) {
        // Counts the differing samples over the whole raster, with no interior test and no
        // tolerance, so that a failure shows how far the damage spreads.
        int differing = 0;
        for (std::size_t i = 0; i < r.ours.data.size(); ++i)
            differing += r.ours.data[i] != r.theirs->raster.data[i];
        EXPECT_EQ(differing, 0) << r.name;
    }
}

// The box means alone: full boxes, and partial ones at the right and bottom over the samples present.
TYPED_TEST(ResampleOracle, BoxMeans)
{
    using T = TypeParam;
    struct Case
    {
        int w, h, bx, by;
    };
    // The first case divides evenly into 4 x 3 boxes. 13 x 10 in boxes of 3 x 4 gives 5 x 3, the
    // last column one sample wide and the last row two high. 5 x 6 in boxes of 8 x 8 leaves one
    // partial box of 30 samples.
    const Case cases[] = { { 12, 9, 3, 3 }, { 13, 10, 3, 4 }, { 7, 5, 2, 1 }, { 5, 6, 8, 8 }, { 31, 17, 5, 2 } };
    WarpOracle oracle;
    // Four separate copies of the colour raster, because doBoxed writes its means over the samples
    // it reads.
    struct Run
    {
        Case c;
        Raster<T> plain, weighted, bicubicPlain, bicubicWeighted;
        std::shared_ptr<WarpOracle::Output<T>> plainRef, weightedRef;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        const Raster<T> colour = blurredNoise<T>(c.w, c.h, 3);
        Raster<T> alpha = blurredNoise<T>(c.w, c.h, 4);
        // Puts a sample without weight into the first box, whose weighted mean must then ignore
        // that sample's colour.
        alpha.at(0, 0) = T(0);
        // Rounded up, so that a partial box at the right or bottom counts as a box: (13 + 2) / 3 =
        // 5.
        const int bw = (c.w + c.bx - 1) / c.bx, bh = (c.h + c.by - 1) / c.by;
        Run r { c, colour, colour, colour, colour, nullptr, nullptr };
        // Working buffers handed from one call to the next with their old contents, across both
        // samplers and all cases.
        std::vector<ns_bilinearTransform::BoxSum<T>> sums;
        std::vector<float> weighted, weights;
        ns_bilinearTransform::doBoxed<T>(c.bx, c.by, c.w, c.h, r.plain.data.data(), sums);
        // The same alpha raster serves both weighted calls and goes to the oracle after them, so
        // the comparison counts on doBoxed leaving it as it was.
        ns_bilinearTransform::doBoxed<T>(
            c.bx, c.by, c.w, c.h, r.weighted.data.data(), weighted, alpha.data.data(), weights);
        ns_bicubicTransform::doBoxed<T>(c.bx, c.by, c.w, c.h, r.bicubicPlain.data.data(), sums, 1);
        ns_bicubicTransform::doBoxed<T>(
            c.bx, c.by, c.w, c.h, r.bicubicWeighted.data.data(), weighted, alpha.data.data(), weights, 1);
        const QString colourPath = oracle.source(colour), alphaPath = oracle.source(alpha);
        const QString sizes = QStringLiteral("%1 %2 %3 %4").arg(c.w).arg(c.h).arg(c.bx).arg(c.by);
        r.plainRef = oracle.add<T>(
            QStringLiteral("box %1 %2 %3").arg(QLatin1String(oracleType<T>()), colourPath, sizes), bw, bh);
        r.weightedRef = oracle.add<T>(
            QStringLiteral("wbox %1 %2 %3 %4").arg(QLatin1String(oracleType<T>()), colourPath, alphaPath, sizes), bw,
            bh);
        runs.push_back(std::move(r));
    }
    ASSERT_TRUE(oracle.run());
    for (const Run& r : runs) {
        const int bw = (r.c.w + r.c.bx - 1) / r.c.bx, bh = (r.c.h + r.c.by - 1) / r.c.by;
        for (int q = 0; q < bh; ++q) {
            for (int p = 0; p < bw; ++p) {
                // One box, two places: the bilinear means are packed in rows of bw, the bicubic
                // ones stay in rows of the window's width. For 13 x 10 in boxes of 3 x 4, box 2,1
                // is at 1 * 5 + 2 = 7 and at 1 * 13 + 2 = 15.
                const std::size_t compact = std::size_t(q * bw + p), inPlace = std::size_t(q * r.c.w + p);
                const std::string where = std::to_string(r.c.w) + "x" + std::to_string(r.c.h) + " box "
                    + std::to_string(p) + "," + std::to_string(q);
                EXPECT_EQ(r.plain.data[compact], r.plainRef->raster.data[compact]) << where;
                EXPECT_EQ(r.weighted.data[compact], r.weightedRef->raster.data[compact]) << where;
                // The bicubic layout keeps the row stride of the window.
                EXPECT_EQ(r.bicubicPlain.data[inPlace], r.plainRef->raster.data[compact]) << where;
                EXPECT_EQ(r.bicubicWeighted.data[inPlace], r.weightedRef->raster.data[compact]) << where;
            }
        }
    }
}

} // namespace test_resampleoracle
