/*
 * Compares the sharpening with the double-precision reference, and its different ways of computing
 * with each other: tiles, kept layers, in-place calls, row streams and several threads. The
 * helpers at the top build a deterministic picture, read planes back as float RGB and run the
 * reference over an extended area around the rectangle. Later tests take the parts singly: option
 * limits, box mean, row stream and guided filter. Where two ways of the core are compared the
 * match must be exact; against the reference a small tolerance is allowed.
 */
#include "filtercores/sharpen/guidedfilter.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikoreference.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace test_lentikocore {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
namespace Ref = Nuvra::Document::Filters::Reference;

namespace {

const PixelFormat FloatRgb(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat);

// Gradients, a bright disc with a hard edge and deterministic noise: detail at every scale.
double fixtureValue(int x, int y, int c, unsigned& seed)
{
    // The seed advances with every sample and wraps as unsigned arithmetic does, so the picture
    // depends on the order in which the samples are made, not only on x, y and c.
    seed = seed * 1664525u + 1013904223u;
    // Five high bits of the seed give 0 to 31 codes of noise, at most about 0.12.
    const double noise = double((seed >> 24) & 31) / 255.0;
    const double dx = x - 30.0, dy = y - 20.0;
    const double disc = dx * dx + dy * dy < 120.0 ? 0.45 : 0.0;
    // The clamp does take effect: at (30, 20) in channel 2 the sum is already about 0.97 before
    // the noise, so part of the disc can saturate.
    return std::clamp(0.1 + 0.3 * x / 64.0 + 0.2 * y / 48.0 + 0.1 * c + disc + noise, 0.0, 1.0);
}

// Makes the samples as floats and lets setData convert them to the type asked for, so planes of
// different types show the same picture.
PixelPlane rgbFixture(int w, int h, int type)
{
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, type, SizeT<int>(w, h));
    std::vector<float> v(size_t(w) * size_t(h) * 3);
    // The seed restarts on every call: two calls with the same size and type give equal planes.
    unsigned seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = float(fixtureValue(x, y, c, seed));
    // A row is 12 * w bytes long, three floats of four bytes for a pixel.
    setData(plane, plane.rect(), v.data(), unsigned(12 * w), FloatRgb);
    return plane;
}

// Reads any sample type as tightly packed float RGB, so the vectors of two planes can be compared
// directly. Index 0 is the top left corner of rect, not of the plane.
std::vector<float> readRgb(const PixelPlane& plane, const RectT<int>& rect)
{
    std::vector<float> v(size_t(rect.width()) * size_t(rect.height()) * 3);
    getData(plane, rect, v.data(), unsigned(12 * rect.width()), FloatRgb);
    return v;
}

RectT<int> extended(const RectT<int>& rect, const s_lentikoOpt::algOption& o, const SizeT<int>& size)
{
    // With radius 5 and step 2 the margin is 14 pixels on each side. The chained windows reach
    // further than that, 2 * 5 and then 2 * 7 pixels, so values can depend on where the area ends,
    // and the reference has to stop at the same border as the core.
    const int m = 2 * (o.Radius + o.RadiusStep);
    return RectT<int>(std::max(0, rect.left - m), std::max(0, rect.top - m), std::min(size.width, rect.right + m),
        std::min(size.height, rect.bottom + m));
}

// The reference restoration of `rect` as floats 0..1, from float RGB samples of the extended area.
std::vector<double> referenceImage(const std::vector<float>& extSamples, const RectT<int>& ext, const RectT<int>& rect,
    const s_lentikoOpt::algOption& o)
{
    Ref::Picture p { ext.width(), ext.height(), std::vector<double>(extSamples.begin(), extSamples.end()) };
    // The values fill AlgOptions in the order of its fields. Five of them are plain integers, so
    // an exchanged pair would still compile and only show as wrong pixels.
    const Ref::Picture r = Ref::restore(p, { o.DeNoise, o.Radius, o.RadiusStep, o.SigmaBlur, o.DetFine, o.DetCoarse });
    // Cuts rect out of the restored area row by row. Picture r starts at ext.left, ext.top, so
    // plane coordinates are shifted by that corner before indexing.
    std::vector<double> out;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            for (int c = 0; c < 3; ++c)
                out.push_back(r.v[(size_t(y - ext.top) * size_t(ext.width()) + size_t(x - ext.left)) * 3 + size_t(c)]);
    return out;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v)
{
    return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

// RadiusStep is not a parameter and keeps its default of 2; tests that need another step set it on
// the result.
s_lentikoOpt::algOption alg(bool denoise, int radius, int sigma, int fine, int coarse)
{
    s_lentikoOpt::algOption o;
    o.DeNoise = denoise;
    o.Radius = radius;
    o.SigmaBlur = sigma;
    o.DetFine = fine;
    o.DetCoarse = coarse;
    return o;
}

struct CoreCase
{
    const char* name;
    int w, h, type;
    RectT<int> rect;
    s_lentikoOpt::algOption options;
    bool core; // LentikoCore with the default mixing, else LentikoImage alone
};

} // namespace

// Every sample of the written rectangle within one code of the double-precision reference;
// nothing outside the rectangle changes.
TEST(LentikoCore, MatchesTheReferenceWithinOneCode)
{
    const s_lentikoOpt::algOption defaults;
    // The cases vary the gains, the position of the rectangle, the plane size and the sample type.
    // Radius 10 with the default step 2 makes the widest window 2 * 12 + 1 = 25 pixels, more than
    // either side of the 20 by 12 plane, so each of those windows is clipped.
    const CoreCase cases[] = {
        { "defaults, whole plane, with mixing", 64, 48, TypeU8, RectT<int>(0, 0, 64, 48), defaults, true },
        { "defaults, image only", 64, 48, TypeU8, RectT<int>(0, 0, 64, 48), defaults, false },
        { "unit gains without denoising", 64, 48, TypeU8, RectT<int>(0, 0, 64, 48), alg(false, 5, 1, 10, 10), false },
        { "zero gains give the second smoothing", 64, 48, TypeU8, RectT<int>(0, 0, 64, 48), alg(true, 5, 1, 0, 0),
            false },
        { "rectangle touching the border", 64, 48, TypeU8, RectT<int>(0, 30, 23, 48), defaults, true },
        { "inner rectangle", 64, 48, TypeU8, RectT<int>(9, 7, 50, 40), alg(true, 3, 4, 35, 5), true },
        { "largest radius on a plane under 25 pixels", 20, 12, TypeU8, RectT<int>(0, 0, 20, 12),
            alg(true, 10, 10, 50, 50), false },
        { "one-pixel plane", 1, 1, TypeU8, RectT<int>(0, 0, 1, 1), defaults, false },
        { "sixteen bits", 64, 48, TypeU16, RectT<int>(3, 2, 61, 45), defaults, true },
        { "float samples", 64, 48, TypeFloat, RectT<int>(0, 0, 64, 48), alg(false, 2, 2, 30, 25), true },
    };
    for (const CoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane source = rgbFixture(c.w, c.h, c.type);
        // The target starts as a copy of the source, which is what lets the loop below check that
        // samples outside the rectangle kept their values.
        PixelPlane target = source;
        s_lentikoOpt options;
        options.alg = c.options;
        ASSERT_TRUE(c.core ? LentikoCore(c.rect, source, target, options, nullptr)
                           : LentikoImage(c.rect, source, c.options, target, nullptr, nullptr));

        const RectT<int> ext = extended(c.rect, c.options, source.size());
        const std::vector<double> ref = referenceImage(readRgb(source, ext), ext, c.rect, c.options);
        const std::vector<float> before = readRgb(source, source.rect());
        const std::vector<float> after = readRgb(target, target.rect());
        const double scale = c.type == TypeU8 ? 255.0 : (c.type == TypeU16 ? 65535.0 : 1.0);
        // One code, plus the float noise of reading codes back as floats.
        const double tolerance = c.type == TypeU8 ? 1.001 : (c.type == TypeU16 ? 2.001 : 2e-5);
        // Walks through ref, which holds the rectangle's samples only. Both loops go row by row,
        // and samples outside skip the increment, so k stays in step with x, y and ch.
        size_t k = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const size_t i = (size_t(y) * size_t(c.w) + size_t(x)) * 3 + size_t(ch);
                    const double got = after[i] * scale;
                    if (!c.rect.contains(x, y)) {
                        ASSERT_EQ(after[i], before[i]) << x << "," << y << " outside the rectangle";
                        continue;
                    }
                    // For integer types the restored value is rounded to a code before the mixing
                    // and the mixed value once more after it. With o = 100 a restored 120.4
                    // becomes 120, mixes to 104.2 and ends as 104.
                    double want = ref[k++] * scale;
                    if (c.type != TypeFloat)
                        want = roundHalfAway(want);
                    if (c.core) {
                        const double o = before[i] * scale;
                        // These are the default Darken and Lighten, 80 and 21 percent; the options
                        // above leave them untouched, so a change of the defaults has to be
                        // repeated here.
                        want = Ref::mix(o, want, 0.8, 0.21);
                        if (c.type != TypeFloat)
                            want = roundHalfAway(want);
                    }
                    ASSERT_NEAR(got, want, tolerance) << "pixel " << x << "," << y << " channel " << ch;
                }
    }
}

// Gains of 10 stand for a factor of 1, and then (p - a) + (a - b) + b is p again. Float sums may
// miss p by a tiny amount, which must vanish when the result is rounded to 8-bit codes.
TEST(LentikoCore, UnitGainsWithoutDenoisingReturnTheSourceExactly)
{
    const PixelPlane source = rgbFixture(64, 48, TypeU8);
    PixelPlane target = source;
    ASSERT_TRUE(LentikoImage(source.rect(), source, alg(false, 5, 1, 10, 10), target, nullptr, nullptr));
    EXPECT_EQ(readRgb(target, target.rect()), readRgb(source, source.rect()));
}

// Gray and Lab pictures are computed in RGB through the colour engine and converted back.
TEST(LentikoCore, GrayAndLabSourcesGoThroughRgb)
{
    const struct
    {
        const char* name;
        ChannelSet channels;
    } cases[] = {
        { "gray", ChannelSet { ChGray } },
        { "lab", ChannelSet { ChL, ChA, ChB } },
    };
    const PixelPlane rgb = rgbFixture(64, 48, TypeU8);
    const s_lentikoOpt::algOption o;
    const RectT<int> rect(5, 0, 60, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane source(c.channels, TypeU8, rgb.size());
        // copy converts the RGB fixture into the channels of the case, so the source is a real
        // gray or Lab picture rather than arbitrary codes.
        copy(source, rgb, rgb.rect(), PointT<int>(0, 0));
        PixelPlane target = source;
        ASSERT_TRUE(LentikoImage(rect, source, o, target, nullptr, nullptr));

        // The reference reads and writes through the same conversions.
        const RectT<int> ext = extended(rect, o, source.size());
        // The extended area lands at the origin of asRgb, so its first sample belongs to ext.left,
        // ext.top, as referenceImage expects.
        PixelPlane asRgb(FloatRgb, ext.size());
        copy(asRgb, source, ext, PointT<int>(0, 0));
        const std::vector<double> ref = referenceImage(readRgb(asRgb, asRgb.rect()), ext, rect, o);
        std::vector<float> refFloat(ref.begin(), ref.end());
        PixelPlane refRgb(FloatRgb, rect.size());
        setData(refRgb, refRgb.rect(), refFloat.data(), unsigned(12 * rect.width()), FloatRgb);
        // Starting from the source makes the comparison cover the whole plane: outside the
        // rectangle the expected codes are the unchanged ones.
        PixelPlane expected = source;
        copy(expected, refRgb, refRgb.rect(), rect.topLeft());

        // Compares the stored codes of each channel. Reading both planes back as RGB would add
        // another conversion and blur what one code of difference means.
        for (Channel ch : c.channels) {
            std::vector<std::uint8_t> got(size_t(64 * 48)), want(size_t(64 * 48));
            getData(*target.channelReadOnly(ch), target.rect(), got.data(), 64);
            getData(*expected.channelReadOnly(ch), expected.rect(), want.data(), 64);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 1) << "channel " << ch << " element " << i;
        }
    }
}

TEST(LentikoCore, AlphaAndInPlaceUse)
{
    PixelPlane source = rgbFixture(64, 48, TypeU8);
    source.addChannel(ChAlpha, TypeU8);
    // A constant alpha lets one isMonotone call show that no pixel of the channel was touched.
    const std::uint8_t alpha = 77;
    source.channelReadWrite(ChAlpha)->fillRect(source.rect(), &alpha);
    const s_lentikoOpt options;
    const RectT<int> rect(4, 4, 60, 44);

    PixelPlane separate = source;
    ASSERT_TRUE(LentikoCore(rect, source, separate, options, nullptr));
    PixelPlane inPlace = source;
    // Source and target are the same plane here. A pixel overwritten before a neighbouring window
    // had read it would make the result differ from the separate target.
    ASSERT_TRUE(LentikoCore(rect, inPlace, inPlace, options, nullptr));
    EXPECT_EQ(readRgb(inPlace, inPlace.rect()), readRgb(separate, separate.rect()));
    // Without this check two calls that both did nothing would pass the comparison above.
    EXPECT_NE(readRgb(separate, rect), readRgb(source, rect));
    std::uint8_t value = 0;
    EXPECT_TRUE(separate.channelReadOnly(ChAlpha)->isMonotone(&value));
    EXPECT_EQ(value, alpha);
}

TEST(LentikoCore, RectanglesAreNormalisedAndClipped)
{
    const PixelPlane source = rgbFixture(64, 48, TypeU8);
    const s_lentikoOpt::algOption o;
    PixelPlane straight = source, reversed = source, oversized = source, whole = source;
    ASSERT_TRUE(LentikoImage(RectT<int>(10, 5, 40, 30), source, o, straight, nullptr, nullptr));
    // The same rectangle with its corners exchanged.
    ASSERT_TRUE(LentikoImage(RectT<int>(40, 30, 10, 5), source, o, reversed, nullptr, nullptr));
    EXPECT_EQ(readRgb(reversed, source.rect()), readRgb(straight, source.rect()));
    // Reaches past the plane on all four sides and has to act as the full 64 by 48 rectangle.
    ASSERT_TRUE(LentikoImage(RectT<int>(-100, -100, 500, 500), source, o, oversized, nullptr, nullptr));
    ASSERT_TRUE(LentikoImage(source.rect(), source, o, whole, nullptr, nullptr));
    EXPECT_EQ(readRgb(oversized, source.rect()), readRgb(whole, source.rect()));
    PixelPlane empty = source;
    // A rectangle of zero width counts as success, not as a cancelled call, and writes nothing.
    EXPECT_TRUE(LentikoImage(RectT<int>(10, 10, 10, 20), source, o, empty, nullptr, nullptr));
    EXPECT_EQ(readRgb(empty, source.rect()), readRgb(source, source.rect()));
}

// Options that never came from the panel (a damaged settings file) stay inside the plane and
// the integer ranges; radii beyond the plane act as the plane's side.
TEST(LentikoCore, AbsurdOptionsStayInside)
{
    const PixelPlane source = rgbFixture(30, 20, TypeU8);
    // Sums such as Radius + RadiusStep do not fit an int with these values, so the limits have to
    // be applied before the arithmetic.
    s_lentikoOpt::algOption huge = alg(true, INT_MAX, INT_MAX, INT_MAX, INT_MIN);
    huge.RadiusStep = INT_MAX;
    PixelPlane a = source, b = source;
    EXPECT_TRUE(LentikoImage(source.rect(), source, huge, a, nullptr, nullptr));
    s_lentikoOpt::algOption side = huge;
    // On a 30 by 20 plane a radius of 30 already covers the whole plane from every pixel. A larger
    // radius cannot add a sample, so both calls must give equal pixels.
    side.Radius = 30;
    side.RadiusStep = 0;
    EXPECT_TRUE(LentikoImage(source.rect(), source, side, b, nullptr, nullptr));
    EXPECT_EQ(readRgb(a, a.rect()), readRgb(b, b.rect()));
    s_lentikoOpt::algOption negative = alg(false, -5, -7, 10, 10);
    negative.RadiusStep = -3;
    PixelPlane c = source;
    // Only completion is checked for negative values; the pixels are not compared.
    EXPECT_TRUE(LentikoImage(source.rect(), source, negative, c, nullptr, nullptr));
}

TEST(LentikoCore, TileGrid)
{
    // 3000 pixels split into 1024 + 1024 + 952, and a height of 600 stays in one row of tiles.
    const QList<ZundCalcItem> items = lentikoTiles(RectT<int>(0, 0, 3000, 600));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].rect, RectT<int>(0, 0, 1024, 600));
    EXPECT_EQ(items[1].rect, RectT<int>(1024, 0, 2048, 600));
    EXPECT_EQ(items[2].rect, RectT<int>(2048, 0, 3000, 600));
    // A grid that does not start on a storage tile still cuts on the 64-pixel grid.
    for (const ZundCalcItem& item : lentikoTiles(RectT<int>(100, 37, 2600, 2300))) {
        // Only the first column may begin off the grid, at 100, and only the first row at 37;
        // every later border is a multiple of 64.
        EXPECT_TRUE(item.rect.left == 100 || item.rect.left % 64 == 0);
        EXPECT_TRUE(item.rect.top == 37 || item.rect.top % 64 == 0);
        EXPECT_LE(item.rect.width(), 1024);
    }
}

// A tiled call gives, away from the tile borders' reach, the untiled values; near them each tile's
// box means stop at its own extended area, which changes little.
TEST(LentikoCore, TiledCallAgreesWithUntiledTiles)
{
    const int w = 1300, h = 1240; // above the tiling threshold
    const PixelPlane small = rgbFixture(64, 48, TypeU8);
    PixelPlane source(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, SizeT<int>(w, h));
    // Repeats the fixture across the plane. The last copies begin at x = 1280 and y = 1200 and
    // reach past 1300 and 1240, so the loop relies on copy to clip them.
    for (int y = 0; y < h; y += 48)
        for (int x = 0; x < w; x += 64)
            copy(source, small, ChannelSet { ChRed, ChGreen, ChBlue }, small.rect(), PointT<int>(x, y));
    s_lentikoOpt::algOption o = alg(false, 2, 1, 20, 20);
    ProgressData progress;
    PixelPlane tiled = source;
    // With a progress record and no mutex this is a top-level call, which does its own tiling.
    ASSERT_TRUE(LentikoImage(source.rect(), source, o, tiled, &progress, nullptr));
    // Each tile separately, as a tile of a larger call.
    QMutex mutex;
    PixelPlane byTiles = source;
    // Each tile reads from source and writes to byTiles, so no tile sees the output of its
    // neighbour and the order of the tiles does not matter. The mutex marks the call as one tile
    // of a larger one.
    for (const ZundCalcItem& item : lentikoTiles(source.rect()))
        ASSERT_TRUE(LentikoImage(item.rect, source, o, byTiles, nullptr, &mutex));
    EXPECT_EQ(readRgb(tiled, source.rect()), readRgb(byTiles, source.rect()));
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(LentikoCore, KeptLayersGiveTheFreshResultAfterEveryOptionChange)
{
    // Two pieces that meet inside the plane, each with its own layers; every option change
    // (in 8-bit and float samples) must give what a fresh computation with the new options gives,
    // whether the layers were recombined or made again.
    struct Step
    {
        const char* name;
        s_lentikoOpt::algOption options;
    };
    // The order matters, because each step starts from the layers left by the one before. Steps
    // that change only the gains can recombine them; a new sigma, radius or denoise setting needs
    // new smoothings.
    const Step steps[] = {
        { "first run", alg(true, 5, 1, 20, 20) },
        { "fine gain", alg(true, 5, 1, 31, 20) },
        { "coarse gain", alg(true, 5, 1, 31, 7) },
        { "both gains to zero", alg(true, 5, 1, 0, 0) },
        { "sigma", alg(true, 5, 4, 0, 0) },
        { "gain after sigma", alg(true, 5, 4, 50, 0) },
        { "radius", alg(true, 2, 4, 50, 0) },
        { "denoise off", alg(false, 2, 4, 50, 0) },
        { "gain without denoise", alg(false, 2, 4, 12, 33) },
        { "denoise on again", alg(true, 2, 4, 12, 33) },
    };
    // The two pieces meet at x = 64 and together cover the plane of 150 by 96.
    const RectT<int> pieces[] = { RectT<int>(0, 0, 64, 96), RectT<int>(64, 0, 150, 96) };
    for (int type : { int(TypeU8), int(TypeFloat) }) {
        const PixelPlane source = rgbFixture(150, 96, type);
        LentikoLayers layers[2];
        // Lives through all steps and so still holds the previous result when a step begins. The
        // pieces cover the plane, so none of that may remain; the input is always the untouched
        // source.
        PixelPlane kept = source;
        QMutex mutex;
        for (const Step& step : steps) {
            ProgressData progress;
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(LentikoImageKeeping(pieces[i], source, step.options, kept, &progress, &mutex, layers[i]));
            PixelPlane fresh = source;
            for (const RectT<int>& piece : pieces)
                ASSERT_TRUE(LentikoImage(piece, source, step.options, fresh, nullptr, &mutex));
            EXPECT_EQ(readRgb(kept, source.rect()), readRgb(fresh, source.rect())) << step.name << ", type " << type;
            // One unit plus GuidedFilterSteps for each smoothing, three with denoising and two
            // without. A step that only recombines kept layers has to report the same number, so
            // that a progress total planned beforehand still comes out right.
            const int units = 1 + (step.options.DeNoise ? 3 : 2) * GuidedFilterSteps;
            EXPECT_EQ(progress.done(), 2 * units) << step.name << ": each piece reports all its units";
        }
    }
}

TEST(LentikoCore, EightBitResultIsTheFloatResultConverted)
{
    // 8-bit targets take their own way from the float sums to bytes; it must give the bytes that
    // the float result converts to.
    const PixelPlane source = rgbFixture(130, 70, TypeU8);
    const PixelFormat bytes(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    const s_lentikoOpt::algOption cases[]
        = { alg(true, 5, 1, 20, 20), alg(false, 2, 3, 50, 0), alg(true, 1, 10, 0, 50) };
    for (const s_lentikoOpt::algOption& o : cases) {
        // The borders are odd on purpose of coverage: the rectangle is 114 by 63 pixels and begins
        // at neither a tile nor a plane border.
        const RectT<int> rect(7, 3, 121, 66);
        PixelPlane asBytes = source;
        PixelPlane asFloats(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat, source.size());
        // Both calls below read the 8-bit source; only the type of the target differs. That keeps
        // the input equal and leaves the conversion of the result as the one thing compared.
        copy(asFloats, source, source.rect(), PointT<int>(0, 0));
        ASSERT_TRUE(LentikoImage(rect, source, o, asBytes, nullptr, nullptr));
        ASSERT_TRUE(LentikoImage(rect, source, o, asFloats, nullptr, nullptr));
        std::vector<std::uint8_t> got(size_t(rect.width()) * size_t(rect.height()) * 3), want(got.size());
        getData(asBytes, rect, got.data(), unsigned(3 * rect.width()), bytes);
        // getData turns the float result into bytes here, and the 8-bit path must agree with it in
        // every byte, without a tolerance.
        getData(asFloats, rect, want.data(), unsigned(3 * rect.width()), bytes);
        EXPECT_EQ(got, want) << "radius " << o.Radius << ", sigma " << o.SigmaBlur;
    }
}

TEST(LentikoCore, CancelledOrNewPieceMakesTheLayersAgain)
{
    const PixelPlane source = rgbFixture(90, 60, TypeU8);
    // The two sets differ only in their gains, so layers made with first could be recombined for
    // gains if they belonged to the same piece.
    const s_lentikoOpt::algOption first = alg(true, 3, 1, 20, 20), gains = alg(true, 3, 1, 40, 5);
    LentikoLayers layers;
    PixelPlane target = source;
    ASSERT_TRUE(LentikoImageKeeping(RectT<int>(0, 0, 90, 60), source, first, target, nullptr, nullptr, layers));

    // A run cancelled halfway through the smoothings leaves nothing that claims to hold the
    // piece: the next gains-only change computes it afresh.
    struct CancelAfter : ProgressData
    {
        using ProgressData::addDone;
        int left = 10;
        // The using declaration above keeps the other addDone overloads of the base visible, which
        // this override would otherwise hide.
        void addDone() override
        {
            // The unit is counted before the cancel is set, so the tenth unit is still part of the
            // record.
            ProgressData::addDone();
            if (--left == 0)
                setCanceled(true);
        }
    } cancelled;
    QMutex mutex;
    PixelPlane scratch = source;
    // Sigma changes from 1 to 2, so the smoothings must be made again over layers that were
    // complete until now.
    EXPECT_FALSE(LentikoImageKeeping(
        RectT<int>(0, 0, 90, 60), source, alg(true, 3, 2, 20, 20), scratch, &cancelled, &mutex, layers));
    // Not even the earlier options may match any more, since the cancelled run may have
    // overwritten part of their layers.
    EXPECT_FALSE(layers.holds(RectT<int>(0, 0, 90, 60), first));
    {
        // Sigma is 2 as in the cancelled run and only the gains differ. If the layers claimed to
        // be complete, this call would recombine half-finished smoothings.
        PixelPlane kept = source, fresh = source;
        ASSERT_TRUE(LentikoImageKeeping(
            RectT<int>(0, 0, 90, 60), source, alg(true, 3, 2, 40, 5), kept, nullptr, nullptr, layers));
        ASSERT_TRUE(LentikoImage(RectT<int>(0, 0, 90, 60), source, alg(true, 3, 2, 40, 5), fresh, nullptr, nullptr));
        EXPECT_EQ(readRgb(kept, source.rect()), readRgb(fresh, source.rect())) << "after the cancel";
    }

    // Layers of one piece are never used for another.
    ASSERT_TRUE(LentikoImageKeeping(RectT<int>(0, 0, 90, 60), source, first, target, nullptr, nullptr, layers));
    PixelPlane kept = source, fresh = source;
    // The layers fit these options except for the gains, so the rectangle alone has to make the
    // call compute afresh.
    ASSERT_TRUE(LentikoImageKeeping(RectT<int>(10, 5, 70, 50), source, gains, kept, nullptr, nullptr, layers));
    ASSERT_TRUE(LentikoImage(RectT<int>(10, 5, 70, 50), source, gains, fresh, nullptr, nullptr));
    EXPECT_EQ(readRgb(kept, source.rect()), readRgb(fresh, source.rect()));
}

// The preview box keeps its layers from one change to the next: each step, applied in place to a
// fresh copy of the box as the filter does, gives the bytes of a full call with the same options,
// whether it only recombines or has to smooth again.
TEST(LentikoCore, KeptLayersGiveTheBytesOfAFullCallAtEveryStep)
{
    struct Step
    {
        const char* name;
        s_lentikoOpt::algOption alg;
        int darken;
        int lighten;
        // A new source under the same rectangle: the caller invalidates the layers.
        bool newSource;
    };
    // Each step changes one thing against the step before it, so a failure names the change that
    // was handled wrongly. The mixing step leaves alg alone, and the last step changes neither
    // options nor rectangle, only the pixels.
    const Step steps[] = {
        { "first computation", alg(true, 3, 1, 20, 20), 80, 21, false },
        { "the gains", alg(true, 3, 1, 45, 5), 80, 21, false },
        { "the mixing", alg(true, 3, 1, 45, 5), 30, 90, false },
        { "the sigma", alg(true, 3, 4, 45, 5), 30, 90, false },
        { "the radius", alg(true, 6, 4, 45, 5), 30, 90, false },
        { "the denoising off", alg(false, 6, 4, 45, 5), 30, 90, false },
        { "the gains without denoising", alg(false, 6, 4, 10, 70), 30, 90, false },
        { "another source", alg(false, 6, 4, 10, 70), 30, 90, true },
    };
    const PixelPlane first = rgbFixture(96, 64, TypeU8);
    PixelPlane second = rgbFixture(96, 64, TypeU8);
    {
        // The same size, other pixels: a mirrored copy.
        const std::vector<float> rgb = readRgb(first, first.rect());
        // Column x takes the pixels of column 95 - x, which keeps size and type but moves the disc
        // and the gradient.
        std::vector<float> mirrored(rgb.size());
        for (size_t y = 0; y < 64; ++y)
            for (size_t x = 0; x < 96; ++x)
                for (size_t c = 0; c < 3; ++c)
                    mirrored[(y * 96 + x) * 3 + c] = rgb[(y * 96 + 95 - x) * 3 + c];
        setData(second, second.rect(), mirrored.data(), 12 * 96, FloatRgb);
    }
    LentikoLayers layers;
    const PixelPlane* source = &first;
    for (const Step& step : steps) {
        if (step.newSource) {
            source = &second;
            // Rectangle and options are the same as in the step before, so nothing passed to the
            // call says that the pixels are others. Without this line the layers of the first
            // source could be used for the second.
            layers.invalidate();
        }
        s_lentikoOpt options;
        options.alg = step.alg;
        options.mix.Darken = step.darken;
        options.mix.Lighten = step.lighten;
        // Each step sharpens a new copy of the source. Going on with the previous output would
        // sharpen it again and again.
        PixelPlane kept = *source;
        PixelPlane fresh = *source;
        ASSERT_TRUE(LentikoCoreKeeping(kept.rect(), kept, kept, options, nullptr, layers)) << step.name;
        ASSERT_TRUE(LentikoCore(fresh.rect(), fresh, fresh, options, nullptr)) << step.name;
        EXPECT_EQ(readRgb(kept, kept.rect()), readRgb(fresh, fresh.rect())) << step.name;
    }
}

TEST(LentikoOptions, SettingsAndPresetsAreClampedToThePanelRanges)
{
    s_lentikoOpt wild;
    // Each value lies outside its range and must move to the nearer limit: a radius of 1000000
    // becomes 10 and a sigma of -3 becomes 1.
    wild.alg = alg(true, 1000000, -3, 999, -1);
    wild.alg.RadiusStep = 1 << 30;
    wild.mix.Darken = 250;
    wild.mix.Lighten = -40;
    const s_lentikoOpt c = lentikoClampedToPanel(wild);
    EXPECT_EQ(c.alg.Radius, 10);
    EXPECT_EQ(c.alg.SigmaBlur, 1);
    EXPECT_EQ(c.alg.DetFine, 50);
    EXPECT_EQ(c.alg.DetCoarse, 0);
    EXPECT_EQ(c.alg.RadiusStep, 10);
    EXPECT_EQ(c.mix.Darken, 100);
    EXPECT_EQ(c.mix.Lighten, 0);
    // The defaults lie within the ranges and must come back unchanged. The numbers also pin the
    // defaults that other tests here rely on, such as the step of 2 and the mixing of 80 and 21.
    const s_lentikoOpt defaults;
    const s_lentikoOpt same = lentikoClampedToPanel(defaults);
    EXPECT_EQ(same.alg.Radius, 5);
    EXPECT_EQ(same.alg.RadiusStep, 2);
    EXPECT_EQ(same.mix.Darken, 80);
    EXPECT_EQ(same.mix.Lighten, 21);
}

// The running sums against direct summation on planes wider and narrower than the window.
TEST(LentikoBoxMean, MatchesDirectClippedMeans)
{
    // Radius 4 makes a window of 9 on a width of 5, and radius 6 one of 13 on a height of 4, so
    // both ends of a window can be clipped at once.
    const struct
    {
        const char* name;
        int w, h, r;
    } cases[] = {
        { "wide", 40, 30, 3 },
        { "narrower than the window", 5, 30, 4 },
        { "lower than the window", 30, 4, 6 },
        { "radius zero", 7, 5, 0 },
        { "single pixel", 1, 1, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> in(size_t(c.w) * size_t(c.h)), out(in.size());
        unsigned seed = 3;
        for (float& v : in) {
            seed = seed * 1664525u + 1013904223u;
            // 24 bits of the seed divided by 2 to the power of 24 fit a float exactly and give
            // values from 0 to just below 1.
            v = float(seed >> 8) / float(1 << 24);
        }
        BoxMean(c.r, c.w, c.h, in.data(), out.data());
        // The reference gets the same floats widened to double, so the tolerance only has to cover
        // the rounding of the float sums.
        const std::vector<double> ref = Ref::boxMean(std::vector<double>(in.begin(), in.end()), c.w, c.h, c.r);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], ref[i], 1e-5) << i;
    }
}

// The seed is taken by value, so equal arguments give equal planes. No value is negative, which
// lets the tests use -1 as a mark for samples not yet written.
std::vector<float> noisePlane(size_t count, unsigned seed)
{
    std::vector<float> v(count);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(seed >> 8) / float(1 << 24);
    }
    return v;
}

// Shapes where the ring of rows wraps often, holds the whole plane, or is wider than it.
struct StreamShape
{
    const char* name;
    int w, h, r;
};
// Radius 2 keeps 5 rows in a window while 61 pass through, whereas radius 40 spans 81 pixels on a
// plane of 6 by 5.
const StreamShape StreamShapes[] = {
    { "tall, the ring wraps many times", 23, 61, 2 },
    { "rows not a multiple of the group", 17, 14, 1 },
    { "radius zero", 9, 11, 0 },
    { "radius beyond both sides", 6, 5, 40 },
    { "lower than one group", 12, 3, 3 },
    { "one row", 30, 1, 4 },
    { "one column", 1, 26, 5 },
    { "negative radius", 8, 9, -2 },
};

// Two planes through one stream, rows asked for in groups of varying size, against BoxMean of each
// plane: bit for bit, and every input row made once, in order.
TEST(LentikoBoxStream, GivesBoxMeanOfEachPlane)
{
    for (const StreamShape& c : StreamShapes) {
        SCOPED_TRACE(c.name);
        const size_t w = size_t(c.w), n = w * size_t(c.h);
        const std::vector<float> planes[2] = { noisePlane(n, 5), noisePlane(n, 9) };
        std::vector<float> want[2] = { std::vector<float>(n), std::vector<float>(n) };
        for (int k = 0; k < 2; ++k)
            BoxMean(c.r, c.w, c.h, planes[k].data(), want[k].data());

        // Filled with NaN so that a float the stream reads before writing it spreads into the
        // output, where it compares unequal to everything. The vector must outlive the stream,
        // which works in this memory.
        std::vector<float> memory(BoxStream::floatsFor(2, c.r, c.w, c.h), std::nanf(""));
        BoxStream stream(2, c.r, c.w, c.h, memory.data());
        int made = 0;
        bool inOrder = true;
        // Supplies row y of both planes and checks that the rows are asked for as 0, 1, 2 and so
        // on. After the first mismatch the && stops short and made no longer counts, so the check
        // of made is likely to fail along with inOrder.
        const BoxStream::MakeRow make = [&](int y, float* const* into) {
            inOrder = inOrder && y == made++;
            for (int k = 0; k < 2; ++k)
                std::copy_n(planes[k].data() + size_t(y) * w, w, into[k]);
        };
        std::vector<float> got[2] = { std::vector<float>(n, -1.0f), std::vector<float>(n, -1.0f) };
        // ask runs from 1 to BoxRowGroup and starts over, so groups of each size up to the limit
        // come up if the plane has rows enough.
        for (int ask = 1; stream.nextRow() < c.h; ask = ask % BoxRowGroup + 1) {
            const int y0 = stream.nextRow();
            const int rows = std::min(ask, c.h - y0);
            // Row q of plane k sits at k * BoxRowGroup + q, even when fewer rows are asked for.
            // Entries of rows not asked for stay null.
            float* out[2 * BoxRowGroup] = {};
            for (int k = 0; k < 2; ++k)
                for (int q = 0; q < rows; ++q)
                    out[k * BoxRowGroup + q] = got[k].data() + size_t(y0 + q) * w;
            stream.next(rows, make, out);
            // An assertion rather than an expectation: if the stream did not advance, the loop
            // around it would not end.
            ASSERT_EQ(stream.nextRow(), y0 + rows);
        }
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(made, c.h);
        EXPECT_EQ(got[0], want[0]);
        EXPECT_EQ(got[1], want[1]);
    }
}

// The filter's chain of row streams against the same chain of whole-plane means written out
// here: the channels, their products with the guide, a and b, all bit for bit.
TEST(LentikoGuidedFilter, RowStreamsGiveTheWholePlaneChain)
{
    for (const StreamShape& c : StreamShapes) {
        SCOPED_TRACE(c.name);
        const size_t n = size_t(c.w) * size_t(c.h);
        const float eps = 0.004f;
        const std::vector<float> input = noisePlane(n * 3, 17);
        std::vector<float> guide(n);
        // The float weights and the order of the terms fix the last bits of the guide, which both
        // ways of computing then share.
        for (size_t i = 0; i < n; ++i)
            guide[i] = 0.299f * input[3 * i] + 0.587f * input[3 * i + 1] + 0.114f * input[3 * i + 2];

        std::vector<float> meanI(n), varI(n), squares(n);
        BoxMean(c.r, c.w, c.h, guide.data(), meanI.data());
        for (size_t i = 0; i < n; ++i)
            squares[i] = guide[i] * guide[i];
        BoxMean(c.r, c.w, c.h, squares.data(), varI.data());
        // varI changes its meaning here, from the mean of the squares to the variance plus eps,
        // which is the divisor used for all three channels.
        for (size_t i = 0; i < n; ++i)
            varI[i] = std::max(varI[i] - meanI[i] * meanI[i], 0.0f) + eps;
        std::vector<float> want(n * 3);
        std::vector<float> p(n), ip(n), meanP(n), corrIp(n), meanA(n), meanB(n);
        for (size_t ch = 0; ch < 3; ++ch) {
            for (size_t i = 0; i < n; ++i) {
                p[i] = input[i * 3 + ch];
                ip[i] = p[i] * guide[i];
            }
            BoxMean(c.r, c.w, c.h, p.data(), meanP.data());
            BoxMean(c.r, c.w, c.h, ip.data(), corrIp.data());
            for (size_t i = 0; i < n; ++i) {
                // The results are compared bit for bit, so the grouping of these operations
                // counts: an equal formula written another way can differ in the last bit.
                const float a = (corrIp[i] - meanI[i] * meanP[i]) / varI[i];
                // From here p holds a and ip holds b. The planes can be reused because meanP and
                // corrIp were already taken from the old contents.
                p[i] = a;
                ip[i] = meanP[i] - a * meanI[i];
            }
            BoxMean(c.r, c.w, c.h, p.data(), meanA.data());
            BoxMean(c.r, c.w, c.h, ip.data(), meanB.data());
            for (size_t i = 0; i < n; ++i)
                want[i * 3 + ch] = std::clamp(meanA[i] * guide[i] + meanB[i], 0.0f, 1.0f);
        }

        // One thread for all channels, then one for each of the three.
        for (const int threads : { 1, 3 }) {
            std::vector<float> got(n * 3, -1.0f);
            LentikoScratch scratch;
            GuidedFilterWith(SizeT<int>(c.w, c.h), input.data(), guide.data(), c.r, got.data(), nullptr, eps, nullptr,
                scratch, threads);
            EXPECT_EQ(got, want) << threads << " threads";
        }
    }
}

// The guided filter's channels side by side give the one-thread planes bit for bit, and count the
// same steps; a cancelled record stops both before any step.
TEST(LentikoGuidedFilter, ThreadsGiveTheOneThreadOutput)
{
    const struct
    {
        const char* name;
        int w, h, r;
        float eps;
    } cases[] = {
        { "box-sized", 97, 83, 5, 0.01f },
        { "narrower than the window", 5, 40, 9, 0.0004f },
        { "single pixel", 1, 1, 3, 0.01f },
        { "radius zero", 13, 7, 0, 0.25f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = size_t(c.w) * size_t(c.h);
        std::vector<float> input(n * 3), guide(n);
        unsigned seed = 11;
        for (float& v : input) {
            seed = seed * 1664525u + 1013904223u;
            v = float(seed >> 8) / float(1 << 24);
        }
        for (size_t i = 0; i < n; ++i)
            guide[i] = 0.299f * input[3 * i] + 0.587f * input[3 * i + 1] + 0.114f * input[3 * i + 2];
        std::vector<float> outputs[2];
        int steps[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int threads = k == 0 ? 1 : 3;
            // The filter clamps its output to 0..1, so a -1 that is left over shows a sample that
            // was not written.
            outputs[k].assign(n * 3, -1.0f);
            ProgressData progress;
            QMutex mutex; // counted as a tile, so the steps stay readable afterwards
            LentikoScratch scratch;
            GuidedFilterWith(SizeT<int>(c.w, c.h), input.data(), guide.data(), c.r, outputs[k].data(), &progress, c.eps,
                &mutex, scratch, threads);
            steps[k] = progress.done();

            ProgressData canceled;
            // Cancelled before the call, so the filter must return without counting a step or
            // writing a sample, although the scratch memory is still filled from the run above.
            canceled.setCanceled();
            std::vector<float> untouched(n * 3, -1.0f);
            GuidedFilterWith(SizeT<int>(c.w, c.h), input.data(), guide.data(), c.r, untouched.data(), &canceled, c.eps,
                &mutex, scratch, threads);
            EXPECT_EQ(canceled.done(), 0) << threads << " threads";
            EXPECT_EQ(untouched, std::vector<float>(n * 3, -1.0f)) << threads << " threads";
        }
        EXPECT_EQ(steps[0], GuidedFilterSteps);
        EXPECT_EQ(steps[1], GuidedFilterSteps);
        // Checked before the comparison, because two outputs with the same gap would otherwise
        // count as equal.
        ASSERT_EQ(std::count(outputs[0].begin(), outputs[0].end(), -1.0f), 0);
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

// A small area computed whole with the pool at one thread and at many gives the same pixels.
TEST(LentikoCore, APreviewSizedAreaIsTheSameOnOneThreadAndMany)
{
    const struct
    {
        const char* name;
        int type;
        bool denoise;
    } cases[] = {
        { "8-bit with denoising", TypeU8, true },
        { "float without denoising", TypeFloat, false },
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    // The global pool is shared by the whole process, so its thread count is saved here and put
    // back after the last case.
    const int budget = pool->maxThreadCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane source = rgbFixture(150, 120, c.type);
        s_lentikoOpt options;
        options.alg = alg(c.denoise, 5, 2, 30, 15);
        std::vector<float> results[2];
        double ends[2] = {};
        for (int k = 0; k < 2; ++k) {
            pool->setMaxThreadCount(k == 0 ? 1 : 8);
            PixelPlane target = source;
            ProgressData progress;
            // Expected, not asserted: an assertion would leave the test at once and skip the line
            // that restores the pool.
            EXPECT_TRUE(LentikoCore(RectT<int>(10, 5, 140, 118), source, target, options, &progress));
            ends[k] = progress.fraction();
            results[k] = readRgb(target, target.rect());
        }
        EXPECT_EQ(results[0], results[1]);
        // Compares the final fractions with each other, so the check holds whatever value a
        // finished call ends on.
        EXPECT_DOUBLE_EQ(ends[0], ends[1]) << "the progress ends where it did on one thread";
        EXPECT_NE(results[0], readRgb(source, source.rect())) << "the options change the pixels";
    }
    pool->setMaxThreadCount(budget);
}

} // namespace test_lentikocore
