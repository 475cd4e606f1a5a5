// Tables computed by running transforms: prelinearisation curves, soft-proof and gamut-check grids.

#include "cmm/xform/precalctestutil.h"

#include "cmm/lut/lut.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_lutcompute {

using namespace Nuvra::CMM;
using namespace PrecalcTest;

namespace {

// The prelinearisation that a device link of the transform gets (one converter, as the device
// link precalculation runs it), on a table shaped like that link.
cLUT PrelinearizationOf(const cXForm& xf, int inputs, int outputs)
{
    cLUT lut(3, inputs, outputs, false);
    const cInternalProcessing conv(xf);
    const cProcessing* steps[1] = { &conv };
    lut.ComputePrelinearizationTables(steps, 1);
    return lut;
}

} // namespace

TEST(LutComputePrelinearization, GammaResponseGetsSlopeLimitedCurves)
{
    // Linear device values into gamma 2.2 ones: the neutral response is x^(1/2.2).
    const auto in = RGBWithCurve(Gamma(1.0f));
    const auto out = RGBWithCurve(Gamma(2.2f));
    const cXForm xf(
        in.get(), FMT_RGB_16, out.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());

    const cLUT lut = PrelinearizationOf(xf, 3, 3);
    ASSERT_TRUE(lut.HasStage(LUT_HAS_CURVES1));
    for (int ch = 0; ch < 3; ++ch) {
        const cGammaTable& c = lut.Curves(1)[ch];
        ASSERT_EQ(c.Size(), 4096u);
        EXPECT_TRUE(c.IsMonotonic());
        EXPECT_TRUE(c.HasProperEndpoints());
        // The first 81 entries (2%) are a straight line from 0 to entry 81.
        const float step = float(c[81]) / 81.0f;
        for (int i = 0; i < 81; ++i)
            EXPECT_EQ(c[size_t(i)], RoundClipWord(double(float(i) * step))) << i;
        // Beyond that the curve is the neutral response itself.
        const Pixel mid = Convert1(xf, Pixel { 32768, 32768, 32768 });
        EXPECT_NEAR(c[2048], mid[size_t(ch)], 40);
    }
}

TEST(LutComputePrelinearization, ChainedConvertersRunInOrder)
{
    const auto gamma = RGBWithCurve(Gamma(2.2f));
    const auto linear = RGBWithCurve(Gamma(1.0f));
    const cXForm first(linear.get(), FMT_RGB_16, gamma.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    const cXForm second(gamma.get(), FMT_RGB_16, gamma.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    const cInternalProcessing a(first), b(second);

    cLUT one(3, 3, 3, false), two(3, 3, 3, false);
    const cProcessing* single[1] = { &a };
    const cProcessing* chain[2] = { &a, &b };
    one.ComputePrelinearizationTables(single, 1);
    two.ComputePrelinearizationTables(chain, 2);
    ASSERT_TRUE(two.HasStage(LUT_HAS_CURVES1));
    for (size_t i = 0; i < 4096; i += 97)
        EXPECT_NEAR(two.Curves(1)[0][i], one.Curves(1)[0][i], 2) << i;
}

TEST(LutComputePrelinearization, OnlySuitableResponsesInstallCurves)
{
    // Device curves of 256 entries into a gamma 2.2 device: a clean ramp gives a suitable
    // response; each defect of the ramp cancels the curves of every channel.
    const auto gamma = RGBWithCurve(Gamma(2.2f));
    std::vector<unsigned short> ramp(256), falling(256), half(256), dip(256);
    for (int i = 0; i < 256; ++i) {
        ramp[size_t(i)] = static_cast<unsigned short>(i * 257);
        falling[size_t(i)] = static_cast<unsigned short>(65535 - i * 257);
        half[size_t(i)] = static_cast<unsigned short>(i * 128);
        dip[size_t(i)] = static_cast<unsigned short>(i == 200 ? 150 * 257 : i * 257);
    }
    const auto sRGB = cProfile::Create_sRGB();
    const auto gray = FileProfile("/usr/share/color/icc/Gray.icc");
    ASSERT_TRUE(gray);

    struct Case
    {
        const char* name;
        cProfile::ptr_t input, output;
        unsigned outputFormat;
        bool curves;
    };
    const Case cases[] = {
        { "clean ramp", RGBWithCurve(TableCurve(ramp)), gamma, FMT_RGB_16, true },
        { "identity response: already straight", sRGB, sRGB, FMT_RGB_16, false },
        { "decreasing response", RGBWithCurve(TableCurve(falling)), gamma, FMT_RGB_16, false },
        { "response ending at half scale", RGBWithCurve(TableCurve(half)), gamma, FMT_RGB_16, false },
        { "response that dips once", RGBWithCurve(TableCurve(dip)), gamma, FMT_RGB_16, false },
        // RGB to GRAY: the curves of channels 1 and 2 have nothing to come from and stay 0.
        { "RGB to GRAY", RGBWithCurve(TableCurve(ramp)), gray, FMT_GRAY_16, false },
    };
    for (const Case& c : cases) {
        const cXForm xf(c.input.get(), FMT_RGB_16, c.output.get(), c.outputFormat, icPerceptual, XFORM_NO_PRECALC,
            nullptr, icAbsoluteColorimetric);
        ASSERT_TRUE(xf.IsUsable()) << c.name;
        const cLUT lut = PrelinearizationOf(xf, 3, c.outputFormat == FMT_GRAY_16 ? 1 : 3);
        EXPECT_EQ(lut.HasStage(LUT_HAS_CURVES1), c.curves) << c.name;
        EXPECT_TRUE(lut.IsUsable()) << c.name;
    }
}

TEST(LutComputePrelinearization, LabInputGetsLabCurvesUnlessOutputIsLab)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    ASSERT_TRUE(cmyk);
    const cXForm toCmyk(lab.get(), FMT_Lab_16, cmyk.get(), FMT_CMYK_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    const cXForm toLab(
        lab.get(), FMT_Lab_16, lab.get(), FMT_Lab_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(toCmyk.IsUsable());
    ASSERT_TRUE(toLab.IsUsable());

    const cLUT withCurves = PrelinearizationOf(toCmyk, 3, 4);
    ASSERT_TRUE(withCurves.HasStage(LUT_HAS_CURVES1));
    cGammaTable expected[3];
    cGammaTable::CreateLabPrelinearization(expected);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(withCurves.Curves(1)[ch].Size(), 257u);
        EXPECT_EQ(withCurves.Curves(1)[ch].Table(), expected[ch].Table());
    }
    EXPECT_FALSE(PrelinearizationOf(toLab, 3, 3).HasStage(LUT_HAS_CURVES1));
}

TEST(LutComputePrelinearization, OtherSpacesAndBadArgumentsChangeNothing)
{
    const auto cmyk = BuiltinCMYK();
    const auto sRGB = cProfile::Create_sRGB();
    const cXForm cmykToRgb(cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    ASSERT_TRUE(cmykToRgb.IsUsable());
    EXPECT_FALSE(PrelinearizationOf(cmykToRgb, 4, 3).HasStage(LUT_HAS_CURVES1));

    // The neutral ramp is carried as 16-bit samples; other sample sizes are not prelinearised.
    const auto gamma = RGBWithCurve(Gamma(2.2f));
    const auto linear = RGBWithCurve(Gamma(1.0f));
    const cXForm eightBit(gamma.get(), FMT_RGB_8, linear.get(), FMT_RGB_8, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    ASSERT_TRUE(eightBit.IsUsable());
    EXPECT_FALSE(PrelinearizationOf(eightBit, 3, 3).HasStage(LUT_HAS_CURVES1));

    cLUT lut(3, 3, 3, false);
    lut.ComputePrelinearizationTables(nullptr, 1);
    const cProcessing* none[1] = { nullptr };
    lut.ComputePrelinearizationTables(none, 1);
    lut.ComputePrelinearizationTables(none, 0);
    EXPECT_FALSE(lut.HasStage(LUT_HAS_CURVES1));
}

// ---- soft proof ------------------------------------------------------------------------------

TEST(LutComputeSoftProof, PreviewTableThroughProofDevice)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    cLUT relative, absolute, perceptual;
    relative.ComputeSoftProof(cmyk.get(), icRelativeColorimetric, lab.get());
    absolute.ComputeSoftProof(cmyk.get(), icAbsoluteColorimetric, lab.get());
    perceptual.ComputeSoftProof(cmyk.get(), icPerceptual, lab.get());

    ASSERT_TRUE(relative.IsUsable());
    EXPECT_EQ(relative.GridPoints(), 33);
    EXPECT_EQ(relative.InputChannels(), 3);
    EXPECT_EQ(relative.OutputChannels(), 3);
    EXPECT_FALSE(relative.IsTetrahedral());
    ASSERT_TRUE(relative.HasStage(LUT_HAS_CURVES1));
    EXPECT_EQ(relative.Curves(1)[0].Size(), 257u);

    // The absolute preview is the relative one: absolute rendering is done in the PCS.
    ASSERT_TRUE(absolute.IsUsable());
    ASSERT_EQ(absolute.GridSize(), relative.GridSize());
    EXPECT_TRUE(std::equal(absolute.GridData(), absolute.GridData() + absolute.GridSize(), relative.GridData()));
    ASSERT_TRUE(perceptual.IsUsable());
    EXPECT_FALSE(std::equal(perceptual.GridData(), perceptual.GridData() + perceptual.GridSize(), relative.GridData()));

    // A node is the Lab value after a trip to the proof device and back.
    const cXForm forward(lab.get(), FMT_Lab_16, cmyk.get(), FMT_CHANNELS4_16, icRelativeColorimetric, XFORM_NO_PRECALC,
        nullptr, icAbsoluteColorimetric);
    const cXForm backward(cmyk.get(), FMT_CHANNELS4_16, lab.get(), FMT_Lab_16, icRelativeColorimetric, XFORM_NO_PRECALC,
        nullptr, icAbsoluteColorimetric);
    const Pixel gray { 0x8000, 0x8000, 0x8000 };
    const Pixel expected = Convert1(backward, Convert1(forward, gray));
    Pixel got {};
    relative.Eval(gray.data(), got.data());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[size_t(i)], expected[size_t(i)], 64) << i;
}

TEST(LutComputeSoftProof, UnbuildableProofLeavesEmptyTable)
{
    Nuvra::Test::CriticalCapture capture; // the named-colour profile's reading and the refused transforms
    const auto lab = D50Lab();
    const auto named = FileProfile("/usr/share/color/icc/colord/Crayons.icc");
    ASSERT_TRUE(named);
    for (const cProfile* proof : std::initializer_list<const cProfile*> { nullptr, named.get() }) {
        cLUT lut(5, 3, 3, false);
        lut.ComputeSoftProof(proof, icPerceptual, lab.get());
        EXPECT_FALSE(lut.IsUsable());
        EXPECT_EQ(lut.InputChannels(), 0);
        EXPECT_EQ(lut.GridSize(), 0u);
    }
}

// ---- gamut check -----------------------------------------------------------------------------

TEST(LutComputeGamut, ErrorValueArithmetic)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double dE1, dE2, t;
        unsigned short expected;
    };
    const Case cases[] = {
        { 0.0, 0.0, 5.0, 0 }, // exact round trip
        { 8.0, 0.0, 5.0, 3 }, // misses by 8, second trip exact: round(8 - 5)
        { 7.4, 1.0, 5.0, 2 }, // round(2.4)
        { 7.5, 1.0, 5.0, 3 }, // + 0.5, truncate
        { 3.0, 9.0, 5.0, 0 }, // first trip within the threshold
        { 3.0, 1.0, 5.0, 0 },
        { 8.0, 6.0, 5.0, 0 }, // both beyond: ratio 1.33 below t
        { 30.0, 2.0, 5.0, 25 }, // second trip within: round(30 - 5)
        { 60.0, 6.0, 5.0, 5 }, // both beyond: ratio 10
        { 30.0, 6.0, 5.0, 0 }, // ratio 5 does not exceed t
        { 5.0, 5.0, 5.0, 0 }, // at the threshold: ratio 1
        { 5.0, 0.0, 5.0, 0 }, // at the threshold, exact second trip: ratio dE1 = t
        { 5.0, 0.5, 1.0, 4 }, // threshold 1
        { 5.0, 2.0, 1.0, 2 }, // threshold 1: ratio 2.5
        { 1e12, 1e-5, 1.0, 0xFFFF }, // saturates instead of wrapping
        { nan, 0.0, 5.0, 0 },
        { nan, nan, 5.0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cLUT::GamutErrorValue(c.dE1, c.dE2, c.t), c.expected) << c.dE1 << " " << c.dE2 << " " << c.t;
}

TEST(LutComputeGamut, PCSAddressedTable)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    cLUT gamut;
    gamut.ComputeGamutWithInput(nullptr, cmyk.get(), icPerceptual, lab.get());
    ASSERT_TRUE(gamut.IsUsable());
    EXPECT_EQ(gamut.GridPoints(), 53);
    EXPECT_EQ(gamut.InputChannels(), 3);
    EXPECT_EQ(gamut.OutputChannels(), 1);
    ASSERT_TRUE(gamut.HasStage(LUT_HAS_CURVES1));
    EXPECT_EQ(gamut.Curves(1)[0].Size(), 257u);

    unsigned short out[16] = {};
    const unsigned short midGray[3] = { 0x8000, 0x8000, 0x8000 }; // L 50
    gamut.Eval(midGray, out);
    EXPECT_EQ(out[0], 0);
    // L 50, a 100, b -100: far beyond any press.
    const unsigned short violet[3] = { 0x8000, (100 + 128) * 256, (-100 + 128) * 256 };
    gamut.Eval(violet, out);
    EXPECT_GT(out[0], 10);
}

TEST(LutComputeGamut, TableAddressedByInputDevice)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    const auto sRGB = cProfile::Create_sRGB();
    cLUT gamut;
    gamut.ComputeGamutWithInput(sRGB.get(), cmyk.get(), icRelativeColorimetric, lab.get());
    ASSERT_TRUE(gamut.IsUsable());
    EXPECT_EQ(gamut.GridPoints(), 49);
    EXPECT_EQ(gamut.InputChannels(), 3);
    EXPECT_FALSE(gamut.HasStage(LUT_HAS_CURVES1));

    unsigned short out[16] = {};
    const unsigned short gray[3] = { 0x8000, 0x8000, 0x8000 };
    gamut.Eval(gray, out);
    EXPECT_EQ(out[0], 0);
    const unsigned short blue[3] = { 0, 0, 0xFFFF };
    gamut.Eval(blue, out);
    EXPECT_GT(out[0], 0);
    const unsigned short green[3] = { 0, 0xFFFF, 0 };
    gamut.Eval(green, out);
    EXPECT_GT(out[0], 0);
}

TEST(LutComputeGamut, TableTakesTheInputProfilesChannels)
{
    // A gray input checked against an RGB device: one input channel, as the image has.
    const auto lab = D50Lab();
    const auto gray = FileProfile("/usr/share/color/icc/Gray.icc");
    const auto sRGB = cProfile::Create_sRGB();
    ASSERT_TRUE(gray);
    cLUT gamut;
    gamut.ComputeGamutWithInput(gray.get(), sRGB.get(), icPerceptual, lab.get());
    ASSERT_TRUE(gamut.IsUsable());
    EXPECT_EQ(gamut.InputChannels(), 1);
    EXPECT_EQ(gamut.GridPoints(), 49);
    // Every gray is inside the sRGB gamut.
    for (int v = 0; v <= 0xFFFF; v += 0x1111) {
        unsigned short in[16] = { static_cast<unsigned short>(v) }, out[16] = {};
        gamut.Eval(in, out);
        EXPECT_EQ(out[0], 0) << v;
    }
}

TEST(LutComputeGamut, NodesFollowTheRoundTripsAndThreshold)
{
    // A press profile with only the perceptual tables: relative colorimetric falls back to them,
    // so both tables below make the same round trips, but only intent 0 counts as supported
    // (threshold 5); intent 1 uses threshold 1.
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    const auto perceptualOnly = Without(*cmyk, { icSigAToB1Tag, icSigAToB2Tag, icSigBToA1Tag, icSigBToA2Tag });
    ASSERT_FALSE(perceptualOnly->IsIntentSupported(icRelativeColorimetric, eUsedAsInput));
    ASSERT_FALSE(perceptualOnly->IsIntentSupported(icRelativeColorimetric, eUsedAsOutput));

    const cXForm forward(lab.get(), FMT_Lab_16, perceptualOnly.get(), FMT_CHANNELS4_16, icRelativeColorimetric,
        XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    const cXForm backward(perceptualOnly.get(), FMT_CHANNELS4_16, lab.get(), FMT_Lab_16, icRelativeColorimetric,
        XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(forward.IsUsable() && backward.IsUsable());

    struct Case
    {
        icRenderingIntent intent;
        double threshold;
    };
    for (const Case& c : { Case { icPerceptual, 5.0 }, Case { icRelativeColorimetric, 1.0 } }) {
        cLUT gamut;
        gamut.ComputeGamutWithInput(nullptr, perceptualOnly.get(), c.intent, lab.get());
        ASSERT_TRUE(gamut.IsUsable());
        const int points = gamut.GridPoints();
        const cGammaTable* curves = gamut.Curves(1);
        int outside = 0;
        for (size_t node = 0; node < gamut.GridSize(); node += 211) {
            // The node's Lab input, through the inverse of the Lab prelinearisation.
            const int digits[3] = { int(node) / (points * points), int(node) / points % points, int(node) % points };
            Pixel q {};
            for (int t = 0; t < 3; ++t)
                q[size_t(t)] = curves[t].EvalReverse(
                    static_cast<unsigned short>((digits[t] * 65535 * 2 + (points - 1)) / (2 * (points - 1))));
            const Pixel c1 = Convert1(backward, Convert1(forward, q));
            const Pixel c2 = Convert1(backward, Convert1(forward, c1));
            sCIELab lq, l1, l2;
            lq.SetFromFixed(q.data());
            l1.SetFromFixed(c1.data());
            l2.SetFromFixed(c2.data());
            const unsigned short expected = (c1[0] == 0xFFFF && c1[1] == 0xFFFF && c1[2] == 0xFFFF)
                ? 0xFF00
                : cLUT::GamutErrorValue(lq.DeltaE(l1), l1.DeltaE(l2), c.threshold);
            ASSERT_EQ(gamut.GridData()[node], expected) << "node " << node << " threshold " << c.threshold;
            outside += expected != 0;
        }
        EXPECT_GT(outside, 0);
    }
}

TEST(LutComputeGamut, UnbuildableGamutProfileLeavesEmptyTable)
{
    Nuvra::Test::CriticalCapture capture; // the named-colour profile's reading and the refused transforms
    const auto lab = D50Lab();
    const auto named = FileProfile("/usr/share/color/icc/colord/Crayons.icc");
    ASSERT_TRUE(named);
    for (const cProfile* gamutProfile : std::initializer_list<const cProfile*> { nullptr, named.get() }) {
        cLUT lut(5, 3, 1, false);
        lut.ComputeGamutWithInput(nullptr, gamutProfile, icPerceptual, lab.get());
        EXPECT_FALSE(lut.IsUsable());
        EXPECT_EQ(lut.GridSize(), 0u);
    }
}

} // namespace test_lutcompute
