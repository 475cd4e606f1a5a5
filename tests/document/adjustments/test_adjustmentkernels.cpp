// The adjustment kinds on planes handed to them directly: every element type and colour space,
// the values at the edges of their ranges, and the command-line oracles (vips, ImageMagick, numpy).

#include "adjustmenttestutil.h"

#include "cmm/profile/builtinprofiles.h"
#include "document/adjustments/adjustmentbrightnesscontrast.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/adjustments/adjustmentlevels.h"
#include "document/adjustments/adjustmentposterize.h"
#include "document/adjustments/adjustmentsupport.h"
#include "document/adjustments/adjustmentthreshold.h"

#include <gtest/gtest.h>

#include <QtCore/QMetaObject>
#include <QtCore/qmetaobject.h>

#include <cmath>
#include <memory>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

// The flag asks for Alpha beside the three colour channels, so tests reach the colours alone
// through filter(FilterColor).
const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

// Labels failure messages only. Any type that is neither 8-bit nor 16-bit, TypeDouble included,
// reads "float".
const char* typeName(ChannelType t)
{
    return t == TypeU8 ? "8-bit" : t == TypeU16 ? "16-bit" : "float";
}

// The sample value that stands for full ink, light or opacity. Inputs and expected values are
// written as fractions of it, so one case can serve several types: 0.4 of full is 102 in 8-bit,
// 26214 in 16-bit and 0.4 in float.
double fullOf(ChannelType t)
{
    return t == TypeU8 ? 255.0 : t == TypeU16 ? 65535.0 : 1.0;
}

// Runs the adjustment in place over the whole plane for the dirty channels.
void applyInPlace(const Adjustment& a, PixelPlane& plane, const ChannelSet& dirty)
{
    // The same plane is source and destination here, so each kind tested this way has to cope with
    // reading and writing the same samples. A test that must tell copied samples from untouched
    // ones calls Apply itself with two planes.
    RenderBuffers buffers;
    a.Apply(plane, plane, everything(plane, dirty), 0, nullptr, buffers);
}

// A plane of one row whose colour channels all hold the inputs and whose Alpha holds 77 % opacity.
PixelPlane rowOf(const ChannelSet& set, ChannelType type, const std::vector<double>& inputs)
{
    // Every colour channel gets the same row, so one list of expected values fits them all
    // whatever the space. The Alpha value is rounded to a whole number: 196 in 8-bit, 50462 in
    // 16-bit and 1 in float.
    return planeOf(set, type, int(inputs.size()), 1,
        [&](Channel c, int x, int) { return c == ChAlpha ? std::round(0.77 * fullOf(type)) : inputs[std::size_t(x)]; });
}

// Input and output run in parallel: out[i] is what in[i] must become, in units of the type.
struct ValueCase
{
    ChannelType type;
    std::vector<double> in;
    std::vector<double> out;
};

// Checks as many samples as out holds, from the start of the plane, so the plane must have at
// least that many. The tolerance is exact for integer samples and leaves room for float rounding.
// A mismatch is reported and the loop goes on, so one run shows each wrong sample.
void expectRow(const PixelPlane& plane, const ChannelSet& channels, const std::vector<double>& out, const char* what)
{
    for (Channel c : channels) {
        const std::vector<double> got = samplesOf(plane, c);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(got[i], out[i], 1e-6) << what << " channel " << c << " sample " << i;
    }
}

const ColorSpace AllSpaces[] = { CsRGB, CsGray, CsCMYK, CsLab };

TEST(AdjustmentKinds, CodesClonesAndEquality)
{
    Adjustment_Posterize p;
    p.step = 9;
    // Clone hands over a raw pointer that the caller owns.
    std::unique_ptr<Adjustment_Posterize> copy(p.Clone());
    EXPECT_EQ(copy->step, 9);
    EXPECT_TRUE(copy->IsEqualParameters(&p));
    // Only the number of passes differs now, so equality must look at more than the step.
    copy->passes = 5;
    EXPECT_FALSE(copy->IsEqualParameters(&p));
    copy->SetDefaultParams();
    EXPECT_EQ(copy->step, 32);
    EXPECT_EQ(copy->passes, 2);

    // Ties a kind's stored code to its display name; the names are compared byte for byte, so the
    // spelling here must match both KindName and the class info exactly.
    struct Kind
    {
        std::unique_ptr<Adjustment> a;
        int code;
        const char* name;
    };
    Kind kinds[] = {
        { std::make_unique<Adjustment_Levels>(), 0, "Levels" },
        { std::make_unique<Adjustment_BrightnessContrast>(), 2, "Brigtness/Contrast" },
        { std::make_unique<Adjustment_Invert>(), 5, "Invert" },
        { std::make_unique<Adjustment_Threshold>(), 6, "Threshold" },
        { std::make_unique<Adjustment_Posterize>(), 7, "Posterize" },
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(int(k.a->AdjustmentType()), k.code);
        EXPECT_STREQ(Adjustment::KindName(k.code), k.name);
        // The name is also looked up through Qt's meta object. Where a class lacks the entry, the
        // index is -1 and the value is null, which EXPECT_STREQ reports as a mismatch instead of
        // crashing.
        const QMetaObject* meta = k.a->metaObject();
        EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("AdjustmentName")).value(), k.name);
        // The copy is owned as a Scriptable, and the cast back down is valid because each kind
        // clones to an Adjustment.
        std::unique_ptr<Scriptable> clone(k.a->Clone());
        EXPECT_TRUE(k.a->IsEqualParameters(static_cast<Adjustment*>(clone.get()))) << k.name;
    }
    // A code can have a name without being in the table above, and an unknown code gives an empty
    // string, not null, so callers can print the result unchecked.
    EXPECT_STREQ(Adjustment::KindName(4), "Color Balance");
    EXPECT_STREQ(Adjustment::KindName(9), "");
    Adjustment_Invert invert;
    EXPECT_EQ(invert.MakePropertyUI(&invert), nullptr) << "Invert has no panel";
}

TEST(InvertAdjustment, ComplementsEveryTypeAndSpace)
{
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat })
        for (ColorSpace space : AllSpaces) {
            const ChannelSet set = ChannelSet::standardChannels(space, true);
            const double full = fullOf(type);
            // Both ends of the range plus one value off the middle: 3 becomes 252 in 8-bit and
            // 65532 in 16-bit, 0.25 becomes 0.75. A sample equal to its own complement would hide
            // a missing inversion.
            const std::vector<double> in = { 0, full, type == TypeFloat ? 0.25 : 3 };
            PixelPlane plane = rowOf(set, type, in);
            // The dirty set includes Alpha, so the check below shows that the kind itself leaves
            // Alpha out, not that it was never asked.
            applyInPlace(Adjustment_Invert(), plane, set);
            expectRow(plane, set.filter(FilterColor), { full, 0, full - in[2] }, typeName(type));
            EXPECT_NEAR(sampleAt(plane, ChAlpha, 0, 0), std::round(0.77 * full), 1e-6) << "Alpha keeps its values";
            // On integers full - (full - v) is exactly v, so a second run over the already
            // inverted plane must restore the input to the last unit.
            if (type != TypeFloat) {
                applyInPlace(Adjustment_Invert(), plane, set);
                expectRow(plane, set.filter(FilterColor), in, "twice gives the input back");
            }
        }
}

TEST(InvertAdjustment, LoneNonColourChannelsAndUnsupportedTypes)
{
    ChannelSet set = RGBA;
    set.addChannel(ChMask);
    // The rule behind the three cases: a mask is inverted when it is the only dirty channel. With
    // Alpha beside it nothing changes, and with colour beside it only the colours change.
    struct Case
    {
        ChannelSet dirty;
        bool maskInverted;
        bool colourInverted;
    };
    const Case cases[] = {
        { ChannelSet { ChMask }, true, false },
        { ChannelSet { ChAlpha, ChMask }, false, false },
        { ChannelSet { ChRed, ChGreen, ChBlue, ChMask }, false, true },
    };
    for (const Case& c : cases) {
        // Each channel holds its column number, so column 5 reads 5 when left alone and 255 - 5 =
        // 250 when inverted.
        PixelPlane plane = planeOf(set, TypeU8, 70, 3, [](Channel, int x, int) { return x; });
        applyInPlace(Adjustment_Invert(), plane, c.dirty);
        EXPECT_EQ(sampleAt(plane, ChMask, 5, 1), c.maskInverted ? 250 : 5);
        EXPECT_EQ(sampleAt(plane, ChRed, 5, 1), c.colourInverted ? 250 : 5);
        EXPECT_EQ(sampleAt(plane, ChAlpha, 5, 1), 5);
    }
    // An element type outside the three that the kinds are tested on. Nothing is asserted about
    // the samples; the call just has to return normally.
    PixelPlane doubles(ChannelSet { ChGray }, TypeDouble, SizeT<int>(4, 4));
    RenderBuffers buffers;
    Adjustment_Invert().Apply(doubles, doubles, everything(doubles, ChannelSet { ChGray }), 0, nullptr, buffers);
}

TEST(InvertAdjustment, AgreesWithVipsInvert)
{
    for (ChannelType type : { TypeU8, TypeU16 }) {
        // 257 spreads a byte over 16 bits: 255 * 257 = 65535, so both types cover the range from
        // black to full.
        const int scale = type == TypeU8 ? 1 : 257;
        // The factor c + 1 gives each channel its own pattern, so swapped channels would show. In
        // 16-bit the added row number makes the low byte differ from the high one, as in 10 * 257
        // + 3 = 2573; a kernel that handled only the high byte would then fail.
        PixelPlane plane = planeOf(RGBA, type, 256, 5, [&](Channel c, int x, int y) {
            return c == ChAlpha ? 255 * scale : ((x * (c + 1) + y * 41) % 256) * scale + (type == TypeU16 ? y : 0);
        });
        // The input for the oracle has to be taken before the adjustment, which overwrites the
        // plane.
        const QByteArray input = netpbmOf(plane, { ChRed, ChGreen, ChBlue });
        applyInPlace(Adjustment_Invert(), plane, RGBA);
        const std::vector<unsigned> oracle = runNetpbmOracle(
            QStringLiteral("vips"), input,
            [](const QString& in, const QString& out) {
                return QStringList { QStringLiteral("invert"), in, out };
            },
            "ppm");
        // The size is asserted first, since the loop below indexes the oracle without further
        // checks and a failed run may give fewer samples.
        ASSERT_EQ(oracle.size(), std::size_t(plane.width() * plane.height() * 3)) << typeName(type);
        const std::vector<double> r = samplesOf(plane, ChRed), g = samplesOf(plane, ChGreen),
                                  b = samplesOf(plane, ChBlue);
        // The oracle's samples are interleaved as R, G, B per pixel, while the plane's come
        // channel by channel, hence 3 * i plus the channel's position.
        for (std::size_t i = 0; i < r.size(); ++i) {
            ASSERT_EQ(unsigned(r[i]), oracle[3 * i]) << typeName(type) << " pixel " << i;
            ASSERT_EQ(unsigned(g[i]), oracle[3 * i + 1]) << typeName(type) << " pixel " << i;
            ASSERT_EQ(unsigned(b[i]), oracle[3 * i + 2]) << typeName(type) << " pixel " << i;
        }
    }
}

TEST(PosterizeAdjustment, RoundsToMultiplesOfTheStep)
{
    struct Case
    {
        int step;
        ValueCase v;
    };
    // The step is given in 8-bit units, so on float samples a step of 32 is 32/255, about 0.1255.
    const float n32 = 32.0f / 255.0f;
    // A sample goes to the nearest multiple of the step, halves upwards, and is then limited to
    // the range. With step 32, 15 gives 0, 16 gives 32, and 240 / 32 = 7.5 gives 8 * 32 = 256, cut
    // to 255. In 16-bit the step is 32 * 257 = 8224, so 4112 is the first value to round up. In
    // float 0.99 rounds to 8 steps, about 1.004, and is cut to 1.
    const Case cases[] = {
        { 32, { TypeU8, { 0, 15, 16, 239, 240, 255 }, { 0, 0, 32, 224, 255, 255 } } },
        { 1, { TypeU8, { 0, 1, 128, 254, 255 }, { 0, 1, 128, 254, 255 } } },
        { 255, { TypeU8, { 0, 127, 128, 255 }, { 0, 0, 255, 255 } } },
        { 32, { TypeU16, { 4111, 4112, 65535 }, { 0, 8224, 65535 } } },
        { 32, { TypeFloat, { 0.0, 0.06, 0.07, 0.5, 0.99, 1.5, -0.3 }, { 0.0, 0.0, n32, 4.0 * n32, 1.0, 1.0, 0.0 } } },
    };
    for (const Case& c : cases)
        for (ColorSpace space : AllSpaces) {
            const ChannelSet set = ChannelSet::standardChannels(space, true);
            PixelPlane plane = rowOf(set, c.v.type, c.v.in);
            Adjustment_Posterize p;
            p.step = c.step;
            // Without clean-up passes a sample depends on its own value alone, so the row shows
            // just the rounding.
            p.passes = 0;
            applyInPlace(p, plane, set);
            expectRow(plane, set.filter(FilterColor), c.v.out, typeName(c.v.type));
            EXPECT_NEAR(sampleAt(plane, ChAlpha, 0, 0), std::round(0.77 * fullOf(c.v.type)), 1e-6);
        }
}

// The clean-up pass on a flat area of 64 holding a few pixels of 192 (both posterize levels).
TEST(PosterizeAdjustment, CleanUpPassRemovesThinLinesButOneDiagonal)
{
    struct Case
    {
        const char* name;
        // Used twice, to paint the pixels and later to find them again, so the drawing and the
        // count can't drift apart.
        std::function<bool(int, int)> marked;
        bool kept;
    };
    const Case cases[] = {
        { "isolated pixel", [](int x, int y) { return x == 40 && y == 40; }, false },
        { "horizontal line", [](int x, int y) { return y == 40 && x > 10 && x < 120; }, false },
        { "vertical line", [](int x, int y) { return x == 63 && y > 10 && y < 120; }, false },
        { "line from upper left to lower right", [](int x, int y) { return x == y && x > 10 && x < 120; }, false },
        // Across the whole plane: an end inside the area would be eaten, as each pixel sees its
        // upper-right neighbour's new value.
        { "line from lower left to upper right", [](int x, int y) { return x + y == 129; }, true },
    };
    for (const Case& c : cases) {
        PixelPlane plane = planeOf(
            ChannelSet { ChGray }, TypeU8, 130, 130, [&](Channel, int x, int y) { return c.marked(x, y) ? 192 : 64; });
        Adjustment_Posterize p;
        // One pass must be enough to remove a line one pixel wide.
        p.passes = 1;
        applyInPlace(p, plane, ChannelSet { ChGray });
        // Counts how many pixels were painted and how many still hold 192 after the pass.
        int marked = 0, left = 0;
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 130; ++x)
                if (c.marked(x, y)) {
                    ++marked;
                    left += sampleAt(plane, ChGray, x, y) == 192;
                }
        // All or nothing: a kept line must keep each of its pixels and a removed one must lose
        // them all, so a line that is eaten in part fails in either case.
        EXPECT_EQ(left, c.kept ? marked : 0) << c.name;
    }
}

TEST(PosterizeAdjustment, PlaneEdgesKeepTheirRoundedValues)
{
    // The top row and the right column are lines one pixel wide, the kind that the clean-up
    // removes inside the plane. They must survive because they lie on the edge.
    PixelPlane plane = planeOf(
        ChannelSet { ChGray }, TypeU8, 20, 20, [](Channel, int x, int y) { return y == 0 || x == 19 ? 200 : 60; });
    Adjustment_Posterize p;
    p.passes = 3;
    applyInPlace(p, plane, ChannelSet { ChGray });
    // 200 / 32 = 6.25 rounds to 6 * 32 = 192, and 60 / 32 = 1.875 rounds to 2 * 32 = 64. So the
    // edges are rounded like the rest, and only the clean-up, here run three times, passes them
    // by.
    EXPECT_EQ(sampleAt(plane, ChGray, 5, 0), 192);
    EXPECT_EQ(sampleAt(plane, ChGray, 19, 7), 192);
    EXPECT_EQ(sampleAt(plane, ChGray, 5, 5), 64);
}

TEST(BrightnessContrastAdjustment, FixedPointValues)
{
    struct Case
    {
        double brightness, contrast;
        ValueCase v;
    };
    // Brightness 100 doubles a sample: 100 gives 200, and 128 gives 256, cut to 255. Contrast 200
    // doubles the distance from the middle: 100 gives 128 - 2 * 28 = 72, while 64 gives 0 and 200
    // is cut to 255. At -200 brightness turns everything to 0 and contrast turns everything to
    // 127. The 16-bit middle is 32768, the float one 0.5, and float samples outside 0 to 1 are cut
    // as well.
    const Case cases[] = {
        { 0, 0, { TypeU8, { 0, 77, 255 }, { 0, 77, 255 } } },
        { 0, 200, { TypeU8, { 0, 64, 100, 128, 200 }, { 0, 0, 72, 128, 255 } } },
        { 100, 0, { TypeU8, { 100, 128 }, { 200, 255 } } },
        { -200, 0, { TypeU8, { 0, 100, 255 }, { 0, 0, 0 } } },
        { 0, -200, { TypeU8, { 0, 100, 255 }, { 127, 127, 127 } } },
        { 100, 0, { TypeU16, { 30000, 32768, 40000 }, { 60000, 65535, 65535 } } },
        { 0, 200, { TypeU16, { 0, 16000, 32768 }, { 0, 0, 32768 } } },
        { 0, 10, { TypeFloat, { 1.5, -0.2, 0.5 }, { 1.0, 0.0, 0.5 } } },
    };
    for (const Case& c : cases) {
        PixelPlane plane = rowOf(RGBA, c.v.type, c.v.in);
        Adjustment_BrightnessContrast a;
        a.brightness = c.brightness;
        a.contrast = c.contrast;
        applyInPlace(a, plane, RGBA);
        expectRow(plane, RGBA.filter(FilterColor), c.v.out, typeName(c.v.type));
        EXPECT_NEAR(sampleAt(plane, ChAlpha, 0, 0), std::round(0.77 * fullOf(c.v.type)), 1e-6);
    }
}

TEST(BrightnessContrastAdjustment, LabKeepsAAndBAndCmykGetsLighter)
{
    Adjustment_BrightnessContrast a;
    a.brightness = 50;
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat }) {
        const double full = fullOf(type);
        // A and B get the same input as L, so the checks show that L alone is brightened, even
        // though all three are dirty.
        PixelPlane lab = rowOf(ChannelSet::standardChannels(CsLab, false), type, { 0.4 * full });
        applyInPlace(a, lab, ChannelSet::standardChannels(CsLab, false));
        EXPECT_GT(sampleAt(lab, ChL, 0, 0), 0.4 * full) << typeName(type);
        EXPECT_NEAR(sampleAt(lab, ChA, 0, 0), float(0.4 * full), 1e-6);
        EXPECT_NEAR(sampleAt(lab, ChB, 0, 0), float(0.4 * full), 1e-6);
        // 0.4 of full as ink is the same brightness as 0.6 of full as light: 102 and 153 add up to
        // 255. After the same adjustment the two results must still be complements, within one
        // 8-bit step, which is 257 in 16-bit and 1/255 in float.
        PixelPlane cmyk = rowOf(ChannelSet::standardChannels(CsCMYK, false), type, { 0.4 * full });
        PixelPlane rgb = rowOf(ChannelSet::standardChannels(CsRGB, false), type, { 0.6 * full });
        applyInPlace(a, cmyk, ChannelSet::standardChannels(CsCMYK, false));
        applyInPlace(a, rgb, ChannelSet::standardChannels(CsRGB, false));
        EXPECT_NEAR(sampleAt(cmyk, ChCyan, 0, 0), full - sampleAt(rgb, ChRed, 0, 0), full / 255.0)
            << typeName(type) << ": less ink, as RGB gets brighter";
    }
}

TEST(ThresholdAdjustment, LuminanceLevels)
{
    // The four vectors run in parallel, one entry per pixel, and r gives the width of the plane.
    struct Case
    {
        int threshold;
        ChannelType type;
        std::vector<double> r, g, b, out;
    };
    // A pixel turns full when its luminance is strictly above the level. At 50 the 8-bit level is
    // 127, so grey 127 gives 0 and 128 gives 255; pure red has luminance 76 and stays 0, pure
    // green has 149 and passes. The fraction is dropped, so blue 3 (0.342) counts as 0 at
    // threshold 0. At 100 not even white passes. Float red 2.0 gives 0.598 and passes, which shows
    // that samples are not limited to 1 beforehand.
    const Case cases[] = {
        { 50, TypeU8, { 127, 128, 255, 0 }, { 127, 128, 0, 255 }, { 127, 128, 0, 0 }, { 0, 255, 0, 255 } },
        { 0, TypeU8, { 0, 0, 1 }, { 0, 0, 1 }, { 0, 3, 1 }, { 0, 0, 255 } },
        { 100, TypeU8, { 255 }, { 255 }, { 255 }, { 0 } },
        { 50, TypeU16, { 32767, 32768 }, { 32767, 32768 }, { 32767, 32768 }, { 0, 65535 } },
        { 50, TypeFloat, { 0.5, 0.51, 2.0 }, { 0.5, 0.51, 0.0 }, { 0.5, 0.51, 0.0 }, { 0, 1, 1 } },
    };
    for (const Case& c : cases) {
        // Indexed by the channel's distance from ChRed, which relies on Red, Green and Blue being
        // consecutive values in that order.
        const std::vector<double>* values[] = { &c.r, &c.g, &c.b };
        PixelPlane plane = planeOf(RGBA, c.type, int(c.r.size()), 1, [&](Channel ch, int x, int) {
            return ch == ChAlpha ? fullOf(c.type) : (*values[ch - ChRed])[std::size_t(x)];
        });
        Adjustment_Threshold t;
        t.threshold = c.threshold;
        // Red alone in the dirty record still rewrites all three channels.
        applyInPlace(t, plane, ChannelSet { ChRed });
        expectRow(plane, ChannelSet { ChRed, ChGreen, ChBlue }, c.out, typeName(c.type));
    }
}

TEST(ThresholdAdjustment, LabGreyAndCmykPlanes)
{
    for (ChannelType type : { TypeU8, TypeU16, TypeFloat }) {
        const double full = fullOf(type);
        // The neutral value written to A and B, so that the result is black and white without a
        // tint. For integers it is half of full with the fraction dropped, 127 and not 128.
        const double middle = type == TypeU8 ? 127 : type == TypeU16 ? 32767 : 0.5;
        const ChannelSet lab = ChannelSet::standardChannels(CsLab, false);
        // One sample well below the level and one well above it, so the result doesn't hinge on
        // rounding at the threshold.
        PixelPlane plane = rowOf(lab, type, { 0.2 * full, 0.8 * full });
        applyInPlace(Adjustment_Threshold(), plane, lab);
        expectRow(plane, ChannelSet { ChL }, { 0, full }, typeName(type));
        expectRow(plane, ChannelSet { ChA, ChB }, { middle, middle }, typeName(type));
        // Without a luminance to form from R, G and B, the colour channels are compared with the
        // level themselves. Black in CMYK is treated like the other inks.
        for (ColorSpace space : { CsGray, CsCMYK }) {
            const ChannelSet set = ChannelSet::standardChannels(space, false);
            PixelPlane each = rowOf(set, type, { 0.2 * full, 0.8 * full });
            applyInPlace(Adjustment_Threshold(), each, set);
            expectRow(each, set, { 0, full }, typeName(type));
        }
    }
}

TEST(ThresholdAdjustment, AlphaCarriedOverForSeveralChannelsOnly)
{
    // Alpha is copied to the destination when the plane has several colour channels; with grey as
    // the lone colour channel it isn't written.
    struct Case
    {
        ChannelSet set;
        bool carried;
    };
    const Case cases[] = { { RGBA, true }, { ChannelSet::standardChannels(CsLab, true), true },
        { ChannelSet::standardChannels(CsGray, true), false } };
    for (const Case& c : cases) {
        const PixelPlane source = rowOf(c.set, TypeU8, { 200 });
        // A separate destination is needed here: in place, Alpha would hold its value whether or
        // not it was copied. The new plane reads 0 where nothing was written, while a copied Alpha
        // reads 0.77 * 255 rounded, 196.
        PixelPlane result(c.set, TypeU8, source.size());
        RenderBuffers buffers;
        ChannelSet dirty = c.set.filter(FilterColor);
        dirty.addChannel(ChAlpha);
        Adjustment_Threshold().Apply(source, result, everything(source, c.set), 0, nullptr, buffers);
        EXPECT_EQ(sampleAt(result, ChAlpha, 0, 0), c.carried ? 196 : 0);
    }
}

TEST(ThresholdAdjustment, AsksForSrgbAndHandsALoneMaskOverWithoutProfile)
{
    // Has to come before the calls below, which expect to be given a built-in profile.
    Nuvra::CMM::InitBuiltinProfileResources();
    Adjustment_Threshold t;
    // MakeOriginDataFormat rewrites its arguments: CMYK with Alpha goes in and RGB with Alpha
    // comes out, with the sRGB profile set and the element type kept.
    ChannelSet channels = ChannelSet::standardChannels(CsCMYK, true);
    ChannelType type = TypeU16;
    Adjustment::ProfilePtr profile;
    EXPECT_FALSE(t.MakeOriginDataFormat(channels, type, profile));
    EXPECT_TRUE(channels == RGBA);
    EXPECT_EQ(type, TypeU16);
    EXPECT_TRUE(profile);
    // The profile is still set from the call above, so a null afterwards shows that it is cleared
    // for a lone mask and not merely left as it was.
    channels = ChannelSet { ChMask };
    t.MakeOriginDataFormat(channels, type, profile);
    EXPECT_FALSE(profile);
    EXPECT_TRUE(channels == ChannelSet { ChMask });
    for (Adjustment* a :
        std::initializer_list<Adjustment*> { new Adjustment_Posterize, new Adjustment_BrightnessContrast }) {
        // Ownership is taken first thing in each round, so the raw pointer from the list is freed
        // when the round ends.
        std::unique_ptr<Adjustment> owned(a);
        // Grey has to be reset in each round, because the call before changed the set to RGB.
        channels = ChannelSet::standardChannels(CsGray, true);
        EXPECT_FALSE(a->MakeOriginDataFormat(channels, type, profile));
        EXPECT_TRUE(channels == RGBA);
        EXPECT_TRUE(profile);
    }
}

// Every 8-bit (R, G, B) of a 256 x 256 grid against numpy, and ImageMagick's luma threshold away from the level.
TEST(ThresholdAdjustment, AgreesWithNumpyAndImageMagick)
{
    // Red and Green run through all 65536 pairs of byte values, and Blue is derived from both so
    // that it varies across the grid as well.
    const auto value = [](Channel c, int x, int y) {
        return c == ChRed ? x : c == ChGreen ? y : c == ChBlue ? (x * 7 + y * 13) % 256 : 255;
    };
    PixelPlane plane = planeOf(RGBA, TypeU8, 256, 256, value);
    const QByteArray input = netpbmOf(plane, { ChRed, ChGreen, ChBlue });
    applyInPlace(Adjustment_Threshold(), plane, RGBA);
    // Reading Red is enough, since the kind writes the same value to Red, Green and Blue.
    const std::vector<double> ours = samplesOf(plane, ChRed);

    // Reads the pixels from the end of the file, so the length of the header doesn't matter. The
    // samples are widened to 64 bits because 587 * 255 doesn't fit in a byte. The level is worked
    // out in float32 and then cut to a whole number: 50 * 255 / 100 = 127.5 gives 127. The doubled
    // backslashes reach Python as line breaks in the header it writes.
    const QString script
        = QStringLiteral("import sys, numpy as np\n"
                         "d = open(sys.argv[1], 'rb').read()\n"
                         "a = np.frombuffer(d[-256*256*3:], dtype=np.uint8).reshape(-1, 3).astype(np.int64)\n"
                         "l = (299 * a[:, 0] + 587 * a[:, 1] + 114 * a[:, 2]) // 1000\n"
                         "level = int(np.float32(50) * np.float32(255) / np.float32(100))\n"
                         "out = np.where(l > level, 255, 0).astype(np.uint8)\n"
                         "open(sys.argv[2], 'wb').write(b'P5\\n256 256\\n255\\n' + out.tobytes())\n");
    const std::vector<unsigned> numpy = runNetpbmOracle(
        QStringLiteral("/usr/bin/python3"), input,
        [&](const QString& in, const QString& out) {
            return QStringList { QStringLiteral("-c"), script, in, out };
        },
        "ppm");
    ASSERT_EQ(numpy.size(), ours.size()) << "python3-numpy is needed";
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(unsigned(ours[i]), numpy[i]) << "pixel " << i;

    // The input is a colour image, but the output is forced to grey by the "pgm:" prefix, so there
    // is one sample per pixel and the index below is plain i.
    const std::vector<unsigned> magick = runNetpbmOracle(
        QStringLiteral("convert"), input,
        [](const QString& in, const QString& out) {
            return QStringList { in, QStringLiteral("-grayscale"), QStringLiteral("Rec601Luma"),
                QStringLiteral("-threshold"), QStringLiteral("50%"), QStringLiteral("pgm:") + out };
        },
        "ppm");
    ASSERT_EQ(magick.size(), ours.size());
    int compared = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // ImageMagick need not round the luminance and the level as the kernel does, so pixels
            // within 2 of 127.5 are left out. The numpy comparison above has already covered them
            // exactly.
            const double luma = 0.299 * value(ChRed, x, y) + 0.587 * value(ChGreen, x, y) + 0.114 * value(ChBlue, x, y);
            if (std::fabs(luma - 127.5) < 2.0)
                continue;
            ++compared;
            const std::size_t i = std::size_t(y) * 256 + std::size_t(x);
            // Any non-zero sample counts as white, so the check doesn't depend on the maximum
            // value that ImageMagick writes.
            ASSERT_EQ(unsigned(ours[i]), magick[i] ? 255u : 0u) << x << ", " << y;
        }
    // Guards against the skip swallowing the test: of the 65536 pixels, more than 60000 must
    // really have been compared.
    EXPECT_GT(compared, 60000);
}

// Arguments in order: source black point, source white point, gamma, then the dark and light ends
// of the output, each point as a fraction of full range. The braces fill LevelsParam by position,
// so its members must stay in this order.
LevelsParam levels(float sd, float sl, float g, float dd, float dl)
{
    return LevelsParam { sd, sl, g, dd, dl };
}

TEST(LevelsAdjustment, TablesFoldTheCompositeIntoEachChannel)
{
    const LevelsParam composite = levels(0.2f, 0.8f, 1.0f, 0.0f, 1.0f);
    const LevelsParam red = levels(0.0f, 1.0f, 2.0f, 0.0f, 1.0f);
    LevelsTableMap tables;
    // ChNone is the key of the composite curve, and an entry with empty braces is the identity.
    Create<std::uint8_t>(tables, { { ChNone, composite }, { ChRed, red }, { ChGreen, {} }, { ChBlue, {} } }, false);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[ChGreen].get(), tables[ChNone].get()) << "identity entries share the composite table";
    EXPECT_EQ(tables[ChBlue].get(), tables[ChNone].get());
    // The map stores tables without their element type, so the cast has to name the type that
    // Create was called with.
    const auto* r = static_cast<const LevelsLUT<std::uint8_t>*>(tables[ChRed].get());
    // Both curves are built on their own to redo the fold by hand; the table can be read only
    // after calcLUT.
    LevelsLUT<std::uint8_t> c(composite, false), own(red, false);
    c.calcLUT();
    own.calcLUT();
    // The order matters: the channel's own curve comes first and its output is the index into the
    // composite. The other way round would give a different table.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(r->table[i], c.table[own.table[i]]) << i;

    // The same map is used again, so a size of 1 also shows that Create drops the four earlier
    // entries.
    Create<std::uint8_t>(tables, { { ChNone, composite } }, false);
    EXPECT_EQ(tables.size(), 1u) << "the composite alone makes no channel table";

    // Equal black and white points leave no span to divide by, and the curve becomes a step. Index
    // 127 is 0.498 and gets the dark end, 0.1 * 255 = 25.5 rounded to 26; index 128 is 0.502 and
    // gets the light end, 229.5 rounded to 230.
    LevelsLUT<std::uint8_t> step(levels(0.5f, 0.5f, 1.0f, 0.1f, 0.9f), false);
    step.calcLUT();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(step.table[i], i <= 127 ? 26 : 230) << i;
}

TEST(LevelsAdjustment, LookupsOfEveryType)
{
    // 16-bit and float tables have 1024 entries, not one per value. Input 100 lies at 100 / 65535
    // * 1023 = 1.56, so its result must fall strictly between entries 1 and 2. The output range of
    // 0.1 to 0.9 keeps those neighbours far enough apart, about 51, for this to show.
    LevelsLUT<std::uint16_t> wide(levels(0.0f, 1.0f, 1.0f, 0.1f, 0.9f), false);
    wide.calcLUT();
    EXPECT_EQ(wide.lookup(65535), wide.table[1023]);
    EXPECT_EQ(wide.lookup(0), wide.table[0]);
    const std::uint16_t between = wide.lookup(100);
    EXPECT_GT(between, wide.table[1]);
    EXPECT_LT(between, wide.table[2]);

    // Inputs above 1 use the last entry; negative ones and NaN use the first, so no float can
    // index outside the table. 0.5 maps to (0.5 - 0.1) / 0.8 = 0.5, the fixed point of this curve.
    LevelsLUT<float> f(levels(0.1f, 0.9f, 1.0f, 0.0f, 1.0f), false);
    f.calcLUT();
    EXPECT_EQ(f.lookup(1.7f), f.table[1023]);
    EXPECT_EQ(f.lookup(-0.4f), f.table[0]);
    EXPECT_EQ(f.lookup(std::nanf("")), f.table[0]);
    EXPECT_NEAR(f.lookup(0.5f), 0.5f, 1e-3f);
}

// The word-at-a-time byte table: every piece width a tile can have, apart and in place, equals one
// lookup per element and leaves the elements beyond the width alone.
TEST(ElementTable, BytePiecesOfEveryWidthMatchOneLookupEach)
{
    std::uint8_t table[256];
    // 167 is odd, so the 256 entries are all different and a lookup at the wrong index can't give
    // the right value by chance.
    for (int v = 0; v < 256; ++v)
        table[v] = std::uint8_t((v * 167 + 13) % 256);
    const int rows = 3;
    // Rows start 64 elements apart whatever the width, which is why the check below tells mapped
    // elements by i % 64.
    std::vector<std::uint8_t> in(std::size_t(64 * rows));
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::uint8_t(i * 97 + i / 64);
    for (int width = 1; width <= 64; ++width)
        for (bool inPlace : { false, true }) {
            // In place works on a copy, so the input stays available for the expected values.
            // Apart, the output is prefilled with a marker byte, and a write beyond the width
            // would replace it.
            std::vector<std::uint8_t> out = inPlace ? in : std::vector<std::uint8_t>(in.size(), 0xA5);
            AdjustmentSupport::applyByteTable(out.data(), inPlace ? out.data() : in.data(), width, rows, table);
            for (std::size_t i = 0; i < in.size(); ++i) {
                const bool mapped = int(i % 64) < width;
                const std::uint8_t want = mapped ? table[in[i]] : (inPlace ? in[i] : 0xA5);
                ASSERT_EQ(out[i], want) << "width " << width << (inPlace ? " in place" : "") << ", element " << i;
            }
        }
}

TEST(LevelsAdjustment, ApplyOnPlanes)
{
    Adjustment_Levels empty;
    PixelPlane source = planeOf(RGBA, TypeU8, 70, 3, [](Channel, int x, int) { return x; });
    // A second plane, because in place a missing copy would go unnoticed.
    PixelPlane result(RGBA, TypeU8, source.size());
    RenderBuffers buffers;
    empty.Apply(source, result, everything(source, RGBA), 0, nullptr, buffers);
    EXPECT_EQ(sampleAt(result, ChGreen, 50, 1), 50) << "an empty map copies the dirty channels";
    EXPECT_EQ(sampleAt(result, ChAlpha, 50, 1), 50);

    // CMYK: the curve acts on brightness, so full and no ink stay.
    Adjustment_Levels ink;
    // Ink is turned into brightness, sent through the curve and turned back: ink 100 is brightness
    // 155, (155 - 51) / 0.8 = 130, and 255 - 130 = 125. Applied to the ink directly, the same
    // curve would give 61.
    ink.params[ChCyan] = levels(0.2f, 1.0f, 1.0f, 0.0f, 1.0f);
    const ChannelSet cmyk = ChannelSet::standardChannels(CsCMYK, false);
    PixelPlane inks = rowOf(cmyk, TypeU8, { 255, 0, 100 });
    applyInPlace(ink, inks, cmyk);
    expectRow(inks, ChannelSet { ChCyan }, { 255, 0, 125 }, "CMYK");
    expectRow(inks, ChannelSet { ChMagenta }, { 255, 0, 100 }, "no entry, no change");
    // Compatibility follows from the keys in the map: a Cyan entry fits CMYK and not RGB, while a
    // composite entry fits RGB but not Lab.
    EXPECT_TRUE(ink.CompatibleColorSpace(CsCMYK));
    EXPECT_FALSE(ink.CompatibleColorSpace(CsRGB));
    Adjustment_Levels composite;
    composite.params[ChNone] = levels(0.2f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(composite.CompatibleColorSpace(CsRGB));
    EXPECT_FALSE(composite.CompatibleColorSpace(CsLab));
    EXPECT_FALSE(composite.IsEqualParameters(&ink));
}

// -level black,white,gamma then +level black,white over all channels: the composite entry with
// identity entries for Red, Green and Blue.
TEST(LevelsAdjustment, AgreesWithImageMagickLevel)
{
    // The two strings must say the same as the parameters: source black, source white and gamma
    // for -level, then the output ends for +level.
    struct Case
    {
        LevelsParam p;
        const char* level;
        const char* plus;
    };
    const Case cases[] = {
        { levels(0.2f, 0.8f, 1.0f, 0.0f, 1.0f), "20%,80%,1", "0%,100%" },
        { levels(0.1f, 0.9f, 0.8f, 0.0f, 1.0f), "10%,90%,0.8", "0%,100%" },
        { levels(0.0f, 1.0f, 1.0f, 0.1f, 0.9f), "0%,100%,1", "10%,90%" },
        { levels(0.15f, 0.7f, 1.6f, 0.05f, 0.95f), "15%,70%,1.6", "5%,95%" },
    };
    for (ChannelType type : { TypeU8, TypeU16 })
        for (const Case& c : cases) {
            PixelPlane plane = planeOf(RGBA, type, 256, 4, [&](Channel ch, int x, int y) {
                const double v = ch == ChRed ? x : ch == ChGreen ? 255 - x : (x * 37 + y * 11) % 256;
                return ch == ChAlpha ? fullOf(type) : (type == TypeU8 ? v : v * 257 + y * 31 % 257);
            });
            const QByteArray input = netpbmOf(plane, { ChRed, ChGreen, ChBlue });
            // The unadjusted samples are needed again below, to tell which table step each one
            // fell into.
            const PixelPlane source(plane);
            Adjustment_Levels a;
            // The identity entries are needed: the composite alone makes no channel tables, so
            // without them it would not reach Red, Green and Blue.
            a.params = { { ChNone, c.p }, { ChRed, {} }, { ChGreen, {} }, { ChBlue, {} } };
            applyInPlace(a, plane, RGBA);
            const std::vector<unsigned> magick = runNetpbmOracle(
                QStringLiteral("convert"), input,
                [&](const QString& in, const QString& out) {
                    return QStringList { in, QStringLiteral("-level"), QLatin1String(c.level), QStringLiteral("+level"),
                        QLatin1String(c.plus), out };
                },
                "ppm");
            ASSERT_EQ(magick.size(), std::size_t(256 * 4 * 3));
            // One unit for bytes, and a thousandth of the range, about 65 units, for 16-bit, where
            // values come from interpolation.
            const double tolerance = type == TypeU8 ? 1.0 : 1e-3 * 65535.0;
            const Channel channels[] = { ChRed, ChGreen, ChBlue };
            for (int k = 0; k < 3; ++k) {
                const std::vector<double> ours = samplesOf(plane, channels[k]);
                const std::vector<double> inputs = samplesOf(source, channels[k]);
                // With a black point of 0.2 the kink lies at 0.2 * 1023 = 204.6, inside step 204.
                // There the table draws a straight line from entry 204 to 205, while the exact
                // curve stays flat and then rises.
                for (std::size_t i = 0; i < ours.size(); ++i)
                    // The 16-bit table interpolates between entries 1/1023 apart; the table step
                    // that holds the black point's kink is left out.
                    if (type == TypeU8
                        || std::floor(inputs[i] / 65535.0 * 1023.0) != std::floor(c.p.SrcDark * 1023.0f)) {
                        ASSERT_NEAR(ours[i], double(magick[3 * i + std::size_t(k)]), tolerance)
                            << typeName(type) << " " << c.level << " " << c.plus << " channel " << k << " pixel " << i;
                    }
            }
        }
}

} // namespace
