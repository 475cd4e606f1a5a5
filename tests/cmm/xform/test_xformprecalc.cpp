// Device links of transforms: grid sizes, white pinning, prelinearisation, black preservation.

#include "cmm/xform/precalctestutil.h"

#include "cmm/xform/xformprecalc.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace test_xformprecalc {

using namespace Nuvra::CMM;
using namespace PrecalcTest;

namespace {

// Index of the first sample of a grid node given by its digits (input 0 slowest).
size_t NodeIndex(const cLUT& lut, std::initializer_list<int> digits)
{
    // The digits are read as one number in base GridPoints(). On a 17-point grid with four
    // outputs, { 0, 0, 5, 16 } gives node 5 * 17 + 16 = 101, whose first sample is at 101 * 4 =
    // 404.
    size_t index = 0;
    for (int d : digits)
        index = index * size_t(lut.GridPoints()) + size_t(d);
    return index * size_t(lut.OutputChannels());
}

// Spreads 0 to 65535 evenly over the nodes and rounds to the nearest integer by adding half the
// divisor before dividing. Digit 1 of 17 gives (131070 + 16) / 32 = 4096, and digit 16 gives 65535
// exactly. At least two points are needed, since the divisor is 2 * (points - 1). The exact
// comparisons in the black-preservation tests rely on these values landing on the grid's own
// nodes.
unsigned short NodeValue(int digit, int points)
{
    return static_cast<unsigned short>((std::int64_t(digit) * 65535 * 2 + (points - 1)) / (2 * (points - 1)));
}

} // namespace

TEST(XFormPrecalc, GridPointsByInputChannelsAndFlags)
{
    const auto cmyk = BuiltinCMYK();
    const auto sRGB = cProfile::Create_sRGB();
    const auto gray = FileProfile("/usr/share/color/icc/Gray.icc");
    // A null profile ends the test here, before get() passes it on to the transforms in the table.
    ASSERT_TRUE(cmyk && gray);
    const XFormFlags high = XFORM_HIGH_RES_PRECALC, low = XFORM_LOW_RES_PRECALC;
    struct Case
    {
        const cProfile* input;
        unsigned format;
        XFormFlags flags;
        int points;
    };
    // The table has GridPoints to the power of the input channels as its node count: 17^4 = 83521
    // nodes for CMYK against 33^3 = 35937 for RGB, so four inputs get by with fewer points per
    // axis. The low-resolution flag changes only the RGB row; CMYK and gray keep their default
    // size under it.
    const Case cases[] = {
        { cmyk.get(), FMT_CMYK_16, {}, 17 },
        { cmyk.get(), FMT_CMYK_16, high, 23 },
        { cmyk.get(), FMT_CMYK_16, low, 17 },
        { cmyk.get(), FMT_CMYK_16, high | low, 23 }, // high resolution wins
        { sRGB.get(), FMT_RGB_16, {}, 33 },
        { sRGB.get(), FMT_RGB_16, high, 49 },
        { sRGB.get(), FMT_RGB_16, low, 17 },
        { gray.get(), FMT_GRAY_16, {}, 33 },
        { gray.get(), FMT_GRAY_16, high, 49 },
        { gray.get(), FMT_GRAY_16, low, 33 },
    };
    for (const Case& c : cases) {
        // Black point compensation keeps RGB to RGB off the matrix-shaper shortcut.
        const cXForm xf(c.input, c.format, sRGB.get(), FMT_RGB_16, icPerceptual,
            c.flags | XFORM_BLACK_POINT_COMPENSATION, nullptr, icAbsoluteColorimetric);
        // An unusable transform has no link worth measuring, so the loop stops at the first one
        // and prints its format and flags.
        ASSERT_TRUE(xf.IsUsable()) << c.format << " " << c.flags.toInt();
        EXPECT_EQ(xf.DeviceLink().GridPoints(), c.points) << c.format << " " << c.flags.toInt();
        EXPECT_EQ(xf.DeviceLink().InputChannels(), FormatChannels(c.format));
        EXPECT_EQ(xf.DeviceLink().OutputChannels(), 3);
    }
}

// Checks the link from both ends: the stored white node first, then what Eval makes of it, and
// last a few colours against the same transform run without a link.
TEST(XFormPrecalc, CmykToRgbWhiteNodeHoldsOutputWhite)
{
    const auto cmyk = BuiltinCMYK();
    const auto sRGB = cProfile::Create_sRGB();
    cXForm xf(cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    const cLUT& link = xf.DeviceLink();
    EXPECT_EQ(link.GridPoints(), 17);
    // With four input channels the link has neither a curve stage in front of the grid nor the
    // tetrahedral mark, unlike the RGB links tested further down.
    EXPECT_FALSE(link.HasStage(LUT_HAS_CURVES1));
    EXPECT_FALSE(link.IsTetrahedral());
    // Paper without ink is node { 0, 0, 0, 0 }, the first of the grid, so its three RGB samples
    // are the first three entries.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(link.GridData()[i], 0xFFFF) << i;
    // The buffer starts at zero, so a 0xFFFF found in it afterwards was written by Eval.
    unsigned short out[16] = {};
    const unsigned short paper[4] = { 0, 0, 0, 0 };
    xf.Eval(paper, out);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[1], 0xFFFF);
    EXPECT_EQ(out[2], 0xFFFF);

    // The link reproduces the stage chain between the whites too.
    const cXForm chain(cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    // Nodes are about 4096 apart, so most of these values lie on a node or within one unit of it.
    // 0x0800 falls halfway between the first two K nodes, where the link has to interpolate; the
    // tolerance of 400 is about 0.6 percent of the range.
    const Pixel probes[] = { { 0x4000, 0x2000, 0x1000, 0x0800 }, { 0x8000, 0x8000, 0, 0x3000 }, { 0, 0, 0, 0xC000 } };
    for (const Pixel& p : probes) {
        Pixel got {};
        xf.Eval(p.data(), got.data());
        const Pixel expected = Convert1(chain, p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[size_t(i)], expected[size_t(i)], 400) << i;
    }
}

// FixWhiteMisalignment returns whether it pinned the white, so each condition is read from its
// result on an otherwise similar transform.
TEST(XFormPrecalc, WhitePinningConditions)
{
    const auto cmyk = BuiltinCMYK();
    const auto sRGB = cProfile::Create_sRGB();
    const auto xyz = cProfile::CreateXYZ();

    cXForm perceptual(
        cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    EXPECT_TRUE(perceptual.FixWhiteMisalignment(nullptr));

    // Absolute colorimetric rendering keeps the tint of the source paper, so ink-free input need
    // not become full output white and forcing it there would change the colour.
    cXForm absolute(
        cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icAbsoluteColorimetric, {}, nullptr, icAbsoluteColorimetric);
    // Without this check, the false expected next could come from a transform that failed to
    // build.
    ASSERT_TRUE(absolute.IsUsable());
    EXPECT_FALSE(absolute.FixWhiteMisalignment(nullptr));

    // A proofing transform is pinned unless the proof rendering is absolute.
    cXForm proofAbsolute(sRGB.get(), FMT_RGB_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_SOFT_PROOFING, cmyk.get(),
        icAbsoluteColorimetric);
    cXForm proofRelative(sRGB.get(), FMT_RGB_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_SOFT_PROOFING, cmyk.get(),
        icRelativeColorimetric);
    ASSERT_TRUE(proofAbsolute.IsUsable());
    ASSERT_TRUE(proofRelative.IsUsable());
    // The two proofing transforms differ only in their last argument, the proof intent, so that
    // alone decides between false here and true on the next line. The proofing profile is handed
    // in again as the argument.
    EXPECT_FALSE(proofAbsolute.FixWhiteMisalignment(cmyk.get()));
    EXPECT_TRUE(proofRelative.FixWhiteMisalignment(cmyk.get()));

    // No link, or an output space without known end points: nothing to pin.
    cXForm noLink(cmyk.get(), FMT_CMYK_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    EXPECT_FALSE(noLink.FixWhiteMisalignment(nullptr));
    cXForm toXYZ(
        sRGB.get(), FMT_RGB_16, xyz.get(), FormatChannels16(3), icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    // The transform itself works, so the refusal below is due to the XYZ output.
    ASSERT_TRUE(toXYZ.IsUsable());
    EXPECT_FALSE(toXYZ.FixWhiteMisalignment(nullptr));
}

// Going from a linear to a gamma 2.2 space is steep in the shadows: the first 1/32 of the input,
// one step of a 33-point grid, covers about 0.21 of the output (0.03125 to the power 1/2.2).
// Curves in front of the grid even this out, and the comparison with the stage chain shows that
// the result still fits.
TEST(XFormPrecalc, RgbGammaLinkGetsPrelinearisationAndTetrahedralGrid)
{
    const auto gamma = RGBWithCurve(Gamma(2.2f));
    const auto linear = RGBWithCurve(Gamma(1.0f));
    const cXForm xf(linear.get(), FMT_RGB_16, gamma.get(), FMT_RGB_16, icPerceptual, XFORM_BLACK_POINT_COMPENSATION,
        nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    const cLUT& link = xf.DeviceLink();
    EXPECT_EQ(link.GridPoints(), 33);
    EXPECT_TRUE(link.IsTetrahedral());
    // This has to be an assertion that stops the test, because the next line reads the first curve
    // of that stage.
    ASSERT_TRUE(link.HasStage(LUT_HAS_CURVES1));
    EXPECT_EQ(link.Curves(1)[0].Size(), 4096u);

    // The same transform without a link serves as the reference; the compensation flag stays on so
    // that both compute the same colours.
    const cXForm chain(linear.get(), FMT_RGB_16, gamma.get(), FMT_RGB_16, icPerceptual,
        XFORM_BLACK_POINT_COMPENSATION | XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    // A dark gray, a mixed colour and white: the dark one lies where the response is steepest, and
    // white must survive both the curves and the grid.
    const Pixel probes[] = { { 0x1000, 0x1000, 0x1000 }, { 0x8000, 0x4000, 0xC000 }, { 0xFFFF, 0xFFFF, 0xFFFF } };
    for (const Pixel& p : probes) {
        Pixel got {};
        xf.Eval(p.data(), got.data());
        const Pixel expected = Convert1(chain, p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[size_t(i)], expected[size_t(i)], 200) << i;
    }

    // Only the flag differs from the first transform, so the missing curve stage is its effect.
    const cXForm plain(linear.get(), FMT_RGB_16, gamma.get(), FMT_RGB_16, icPerceptual,
        XFORM_BLACK_POINT_COMPENSATION | XFORM_NO_PRELINEARIZATION, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(plain.IsUsable());
    EXPECT_FALSE(plain.DeviceLink().HasStage(LUT_HAS_CURVES1));
}

// With the same profile on both sides the response is already close to a straight line, so the
// link does without curves but still uses the tetrahedral grid.
TEST(XFormPrecalc, LinearRgbResponseGetsNoPrelinearisation)
{
    const auto sRGB = cProfile::Create_sRGB();
    cXForm xf(sRGB.get(), FMT_RGB_16, sRGB.get(), FMT_RGB_16, icPerceptual, XFORM_BLACK_POINT_COMPENSATION, nullptr,
        icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    EXPECT_FALSE(xf.DeviceLink().HasStage(LUT_HAS_CURVES1));
    EXPECT_TRUE(xf.DeviceLink().IsTetrahedral());
    // Without curves the white node is pinned.
    const unsigned short* node = xf.DeviceLink().GridData() + NodeIndex(xf.DeviceLink(), { 32, 32, 32 });
    // With 33 points the digits run from 0 to 32, so this is the last node: 32 * 33 * 33 + 32 * 33
    // + 32 = 35936, with its samples starting at 107808. RGB white is at the far end of the grid,
    // whereas CMYK paper is at its start.
    EXPECT_EQ(node[0], 0xFFFF);
    EXPECT_EQ(node[1], 0xFFFF);
    EXPECT_EQ(node[2], 0xFFFF);
}

TEST(XFormPrecalc, LabInputLinkUsesLabPrelinearisation)
{
    const auto lab = D50Lab();
    const auto cmyk = BuiltinCMYK();
    const cXForm toCmyk(
        lab.get(), FMT_Lab_16, cmyk.get(), FMT_CMYK_16, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(toCmyk.IsUsable());
    ASSERT_TRUE(toCmyk.DeviceLink().HasStage(LUT_HAS_CURVES1));
    // The size tells the two kinds of curve apart: 257 entries here against 4096 in the link from
    // linear RGB.
    EXPECT_EQ(toCmyk.DeviceLink().Curves(1)[0].Size(), 257u);

    // Lab input alone does not bring the curves in; with Lab on the output side too, the link has
    // none.
    const cXForm toLab(lab.get(), FMT_Lab_16, lab.get(), FMT_Lab_16, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(toLab.IsUsable());
    EXPECT_FALSE(toLab.DeviceLink().HasStage(LUT_HAS_CURVES1));
}

TEST(XFormPrecalc, PrecalculationRestoresFormatsAndGamutTable)
{
    const auto sRGB = cProfile::Create_sRGB();
    const auto cmyk = BuiltinCMYK();
    const cXForm xf(sRGB.get(), FMT_RGBA_8, cmyk.get(), FMT_CMYK_8, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    cLUT lut;
    // Builds a second link into a table of the caller, on a const transform whose own formats are
    // 8-bit with an alpha channel on input. The flags passed here decide the grid, hence 17 points
    // for RGB at low resolution.
    xf.PrecalculateDeviceLink(lut, XFORM_LOW_RES_PRECALC);
    EXPECT_TRUE(lut.IsUsable());
    EXPECT_EQ(lut.GridPoints(), 17);
    // Callers lay out their pixel buffers by these formats, so the build must not leave different
    // ones behind.
    EXPECT_EQ(xf.InputFormat(), FMT_RGBA_8);
    EXPECT_EQ(xf.OutputFormat(), FMT_CMYK_8);

    // An unusable transform gives an empty link.
    const cXForm broken;
    // The table starts with a grid of its own, so finding it unusable afterwards shows that the
    // call emptied it.
    cLUT none(3, 3, 3, false);
    broken.PrecalculateDeviceLink(none, {});
    EXPECT_FALSE(none.IsUsable());
}

// ---- black preservation ----------------------------------------------------------------------

class XFormPreserveBlack : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests of this fixture can
    // use both pointers without checking them.
    void SetUp() override
    {
        cmykProfile = BuiltinCMYK();
        labProfile = D50Lab();
        ASSERT_TRUE(cmykProfile && labProfile);
        cmyk = cmykProfile.get();
        lab = labProfile.get();
    }
    // These own the profiles for the length of one test. The raw pointers below only borrow them
    // and become invalid together with the fixture.
    cProfile::ptr_t cmykProfile, labProfile;
    const cProfile* cmyk = nullptr;
    const cProfile* lab = nullptr;
};

// Black preservation splits the grid in two: nodes with K as their only ink take K from the tone
// curve, and nodes with any colour ink hold the ordinary colorimetric result. Both halves are
// compared exactly, which works because the inputs lie on nodes.
TEST_F(XFormPreserveBlack, PureBlackStaysPureAndColoursAreColorimetric)
{
    const cXForm xf(
        cmyk, FMT_CMYK_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_PRESERVE_BLACK, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    const cLUT& link = xf.DeviceLink();
    ASSERT_EQ(link.GridPoints(), 17);

    // Builds the expected curve from the same profiles and intent as the link, with 256 entries,
    // so that the K values below can be compared for equality.
    cGammaTable tone;
    xf.BuildKToneCurve(tone, cmyk, cmyk, lab, 256);
    ASSERT_EQ(tone.Size(), 256u);

    // Along the K axis: no colour ink, K from the tone curve.
    for (int d = 1; d < 17; ++d) {
        // A value on a node needs no interpolation, so Eval returns the stored sample. The loop
        // starts at 1 because digit 0 is bare paper.
        const unsigned short k = NodeValue(d, 17);
        const unsigned short in[4] = { 0, 0, 0, k };
        unsigned short out[16] = {};
        xf.Eval(in, out);
        EXPECT_EQ(out[0], 0) << d;
        EXPECT_EQ(out[1], 0) << d;
        EXPECT_EQ(out[2], 0) << d;
        EXPECT_EQ(out[3], tone.Eval(k)) << d;
        EXPECT_NEAR(out[3], k, 0x800) << d; // same press on both sides: nearly the identity
    }
    // Between nodes too: only pure-black nodes take part.
    const unsigned short between[4] = { 0, 0, 0, 0x5123 };
    // 0x5123 is 20771, between the K nodes 20480 and 24576. With C, M and Y at exactly 0, nodes
    // that contain colour ink get no weight.
    unsigned short out[16] = {};
    xf.Eval(between, out);
    // The combined value is 0 only if all three colour inks are 0.
    EXPECT_EQ(out[0] | out[1] | out[2], 0);

    // Any colour ink: the colorimetric result, node for node.
    const cXForm colorimetric(
        cmyk, FMT_CMYK_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    // The second entry has full K and some yellow: a single colour ink is enough to leave the
    // K-only path. The others cover one light ink, equal inks, full coverage and an uneven mix.
    const int digits[][4] = { { 1, 0, 0, 0 }, { 0, 0, 5, 16 }, { 8, 8, 8, 8 }, { 16, 16, 16, 16 }, { 3, 11, 0, 7 } };
    for (const auto& d : digits) {
        const Pixel in { NodeValue(d[0], 17), NodeValue(d[1], 17), NodeValue(d[2], 17), NodeValue(d[3], 17) };
        const Pixel expected = Convert1(colorimetric, in);
        // Reads the stored samples directly, so that the check concerns what was written to the
        // grid and not the interpolation.
        const unsigned short* node = link.GridData() + NodeIndex(link, { d[0], d[1], d[2], d[3] });
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(node[i], expected[size_t(i)]) << d[0] << d[1] << d[2] << d[3] << " ch " << i;
    }
}

TEST_F(XFormPreserveBlack, OrdinaryLinkWhenPrerequisitesAreMissing)
{
    // The output lacks the colorimetric table of the intent (no fallback): ordinary link.
    const auto noA2B1 = Without(*cmyk, { icSigAToB1Tag });
    const cXForm preserved(cmyk, FMT_CMYK_16, noA2B1.get(), FMT_CMYK_16, icRelativeColorimetric, XFORM_PRESERVE_BLACK,
        nullptr, icAbsoluteColorimetric);
    const cXForm ordinary(
        cmyk, FMT_CMYK_16, noA2B1.get(), FMT_CMYK_16, icRelativeColorimetric, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(preserved.IsUsable());
    ASSERT_TRUE(ordinary.IsUsable());
    // Equal sizes must be established first, because std::equal below reads as many entries from
    // the second grid as the first one has.
    ASSERT_EQ(preserved.DeviceLink().GridSize(), ordinary.DeviceLink().GridSize());
    EXPECT_TRUE(std::equal(preserved.DeviceLink().GridData(),
        preserved.DeviceLink().GridData() + preserved.DeviceLink().GridSize(), ordinary.DeviceLink().GridData()));

    // Called directly, the black-preserving build leaves the table as it was.
    cLUT untouched;
    // The table starts empty, so it can only become usable if the build writes to it.
    preserved.PrecalculateBlackPreservingDeviceLink(untouched, cmyk, noA2B1.get(), lab, {});
    EXPECT_FALSE(untouched.IsUsable());
    {
        // The capture lives just for this block, so it holds the message of this one call and
        // nothing of the calls before it.
        Nuvra::Test::CriticalCapture capture;
        preserved.PrecalculateBlackPreservingDeviceLink(untouched, cmyk, cmyk, nullptr, {}); // no Lab profile
        EXPECT_TRUE(capture.contains(QStringLiteral("Output profile cannot be NULL!")));
    }
    EXPECT_FALSE(untouched.IsUsable());
}

// RGB input has no K channel to carry over, so the flag must leave the link as it is, sample for
// sample.
TEST_F(XFormPreserveBlack, NoEffectOnRgbToCmyk)
{
    const auto sRGB = cProfile::Create_sRGB();
    const cXForm with(
        sRGB.get(), FMT_RGB_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_PRESERVE_BLACK, nullptr, icAbsoluteColorimetric);
    const cXForm without(sRGB.get(), FMT_RGB_16, cmyk, FMT_CMYK_16, icPerceptual, {}, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(with.IsUsable());
    ASSERT_TRUE(without.IsUsable());
    ASSERT_EQ(with.DeviceLink().GridSize(), without.DeviceLink().GridSize());
    EXPECT_TRUE(std::equal(with.DeviceLink().GridData(), with.DeviceLink().GridData() + with.DeviceLink().GridSize(),
        without.DeviceLink().GridData()));
}

TEST_F(XFormPreserveBlack, KToneCurve)
{
    // The curve is built from the profiles passed to BuildKToneCurve, so this transform can do
    // without a link of its own.
    const cXForm xf(cmyk, FMT_CMYK_16, cmyk, FMT_CMYK_16, icRelativeColorimetric, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    ASSERT_TRUE(xf.IsUsable());
    cGammaTable tone;
    xf.BuildKToneCurve(tone, cmyk, cmyk, lab, 256);
    ASSERT_EQ(tone.Size(), 256u);
    EXPECT_TRUE(tone.IsMonotonic());
    // With the same press on both sides, no K must stay close to none and full K close to full.
    // The tolerance of 0x200 is about 0.8 percent of the range.
    EXPECT_NEAR(tone[0], 0, 0x200);
    EXPECT_NEAR(tone[255], 0xFFFF, 0x200);

    // Fewer than two entries span no K range: an empty curve, not a division by zero.
    for (int entries : { 1, 0, -3 }) {
        // Starts from a filled curve, so an empty result shows that the call cleared it instead of
        // returning early.
        cGammaTable t = tone;
        xf.BuildKToneCurve(t, cmyk, cmyk, lab, entries);
        EXPECT_TRUE(t.IsEmpty()) << entries;
    }
    // An inner transform that cannot be built: empty.
    cGammaTable noLab = tone;
    {
        Nuvra::Test::CriticalCapture capture;
        xf.BuildKToneCurve(noLab, cmyk, cmyk, nullptr, 256);
    }
    EXPECT_TRUE(noLab.IsEmpty());

    // Other colour spaces: untouched.
    const auto sRGB = cProfile::Create_sRGB();
    // A failed build empties the curve, but a pair of spaces the curve does not apply to leaves
    // the caller's curve alone. Code that reuses a curve object has to tell these two outcomes
    // apart.
    const cXForm rgb(
        sRGB.get(), FMT_RGB_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    cGammaTable kept = tone;
    rgb.BuildKToneCurve(kept, sRGB.get(), cmyk, lab, 256);
    EXPECT_EQ(kept.Table(), tone.Table());
}

// Runs the sampling callbacks by hand on a cargo filled as for a build: first the pass that
// measures the ink limit, then the two samplers, which read that limit and the tone curve. The
// order matters, as maxTAC is only meaningful after the first pass.
TEST_F(XFormPreserveBlack, SamplersOfOneBuild)
{
    const cXForm a(
        cmyk, FMT_CMYK_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    const cXForm b(cmyk, FMT_CMYK_16, lab, FMT_Lab_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    const cXForm c(
        cmyk, FMT_CMYK_16, cmyk, FMT_CMYK_16, icPerceptual, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    ASSERT_TRUE(a.IsUsable() && b.IsUsable() && c.IsUsable());
    // The cargo stores only pointers to these three, so they have to stay alive as long as it is
    // used. Transform a gives the colorimetric result, b the Lab colour of the input.
    const cInternalProcessing ca(a), cb(b), cc(c);

    Detail::sBlackPreservingCargo cargo;
    cargo.colorimetric = &ca;
    cargo.lab = &cb;
    cargo.roundTrip = &cc;
    a.BuildKToneCurve(cargo.kTone, cmyk, cmyk, lab, 256);
    ASSERT_FALSE(cargo.kTone.IsEmpty());
    // Taken from the finished curve, so it must follow BuildKToneCurve and be renewed if kTone is
    // ever rebuilt.
    cargo.kToneIpol = cargo.kTone.Ipol();
    // The perceptual device-to-Lab table, matching the intent of the three transforms. The test
    // uses it again at the end to measure the colour of the separated inks.
    cargo.outputColorimetric = *cmyk->Tag<cLUT>(icSigAToB0Tag);

    // Pass 1 finds the largest ink sum and leaves the nodes alone.
    cLUT lut(5, 4, 4, false);
    // Five points on four inputs make 625 nodes. The sampler's result goes into cargo.maxTAC, not
    // into the grid.
    ASSERT_TRUE(lut.Sample3DGrid(&Detail::SampleTotalAreaCoverage, &cargo, {}));
    EXPECT_TRUE(std::all_of(lut.GridData(), lut.GridData() + lut.GridSize(), [](unsigned short v) { return v == 0; }));
    // One full ink is 65535, so the limit must lie above 100 percent coverage and at or below the
    // 400 percent of four full inks.
    EXPECT_GT(cargo.maxTAC, 65535);
    EXPECT_LE(cargo.maxTAC, 4 * 65535);
    // The node with four full inks is one of those visited, so the maximum cannot be below its ink
    // sum.
    const Pixel full = Convert1(c, Pixel { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF });
    EXPECT_GE(cargo.maxTAC, std::int32_t(full[0]) + full[1] + full[2] + full[3]);

    const Pixel inputs[] = { { 0, 0, 0, 0x9000 }, { 0x3000, 0x2000, 0x1000, 0x4000 }, { 0xFFFF, 0, 0xFFFF, 0xFFFF },
        { 0x8000, 0x8000, 0x8000, 0x8000 } };
    for (const Pixel& in : inputs) {
        const unsigned short k = cargo.kTone.Eval(in[3]);
        const bool pureBlack = in[0] == 0 && in[1] == 0 && in[2] == 0;

        Pixel kOnly {};
        EXPECT_EQ(Detail::SampleBlackPreservingKOnly(in.data(), kOnly.data(), &cargo), 1);
        // The expected pixel follows the same split as in the link: K alone goes through the tone
        // curve, anything else through transform a.
        const Pixel expected = pureBlack ? Pixel { 0, 0, 0, k } : Convert1(a, in);
        EXPECT_EQ(kOnly, expected);

        // The K-plane sampler always ends on the tone curve's K, within the ink limit.
        Pixel kPlane {};
        EXPECT_EQ(Detail::SampleBlackPreservingKPlane(in.data(), kPlane.data(), &cargo), 1);
        EXPECT_EQ(kPlane[3], k);
        if (pureBlack) {
            EXPECT_EQ(kPlane, (Pixel { 0, 0, 0, k }));
        }
        // Scaling rounds three inks separately, which can push the sum slightly past the limit: in
        // the LimitInk cases below, 3 and 5 are halved to 2 and 3 and the total is 15 for a limit
        // of 14. The 2 allows for that.
        EXPECT_LE(std::int32_t(kPlane[0]) + kPlane[1] + kPlane[2] + kPlane[3], cargo.maxTAC + 2);
    }

    // With K fixed, the K-plane result keeps the colour of a mid tone close to the original.
    const Pixel mid { 0x3000, 0x2000, 0x1000, 0x4000 };
    Pixel kPlane {};
    Detail::SampleBlackPreservingKPlane(mid.data(), kPlane.data(), &cargo);
    Pixel labOut {};
    // Reads the ink mix back through the output profile's own table, so the comparison is between
    // the colour it prints and the colour the original had.
    cargo.outputColorimetric.Eval(kPlane.data(), labOut.data());
    const Pixel labIn = Convert1(b, mid);
    sCIELab l1, l2;
    // Delta E is computed on real Lab values, so both 16-bit encodings are decoded first.
    l1.SetFromFixed(labIn.data());
    l2.SetFromFixed(labOut.data());
    EXPECT_LT(l1.DeltaE(l2), 3.0f);
}

// LimitInk never touches K. The colour inks share what K leaves of the limit: for a limit of 70000
// and K of 40000 that is 30000, against 60000 of C, M and Y, so each is halved.
TEST(XFormPreserveBlackInk, LimitInk)
{
    struct Case
    {
        Pixel in;
        std::int32_t tac;
        Pixel expected;
    };
    const Case cases[] = {
        { { 1000, 2000, 3000, 4000 }, 10000, { 1000, 2000, 3000, 4000 } }, // at the limit
        { { 1000, 2000, 3000, 4000 }, 20000, { 1000, 2000, 3000, 4000 } }, // below
        { { 10000, 20000, 30000, 40000 }, 70000, { 5000, 10000, 15000, 40000 } }, // ratio 0.5
        { { 3, 5, 0, 10 }, 14, { 2, 3, 0, 10 } }, // ratio 0.5, halves rounded up
        { { 10000, 20000, 30000, 60000 }, 50000, { 0, 0, 0, 60000 } }, // K alone exceeds: ratio 0
        { { 0, 0, 0, 60000 }, 50000, { 0, 0, 0, 60000 } }, // no colour ink: nothing to scale
        { { 0, 0, 0, 0 }, 0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Works on a copy because LimitInk changes the pixel in place and the message still needs
        // the input.
        Pixel p = c.in;
        Detail::LimitInk(p.data(), c.tac);
        EXPECT_EQ(p, c.expected) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3] << " / " << c.tac;
    }
}

} // namespace test_xformprecalc
