// Construction and evaluation of colour transforms: argument checks, tag fallback, the
// matrix-shaper shortcut, the stage chain, proofing, device links and the choice of the
// evaluation routine. Agreement of the results with an independent engine is tested elsewhere.

#include "cmm/converters/cmmformat.h"
#include "cmm/lut/lut.h"
#include "cmm/math/cie.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "cmm/xform/xformflags.h"
#include "support/criticalcapture.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace test_xform {

using namespace Nuvra::CMM;
using Nuvra::Test::CriticalCapture;

namespace {

using Pixel = std::array<unsigned short, 16>;
// Sentinel for output slots. A slot that still holds it was left alone, or was written with this
// very value, so it proves something only where 0x1234 is not a plausible result.
constexpr unsigned short kUntouched = 0x1234;

// Builds a transform on the heap. A refused construction still returns an object, so callers test
// IsUsable() before using the result. The profiles go in as plain pointers; each test keeps the
// owning ptr_t alive for as long as it uses the transform. Empty flags allow a precalculated grid,
// so tests that look at the stage chain pass XFORM_NO_PRECALC. The default proof intent has to be
// a valid one, because it is checked even when there is no proof profile.
cXForm::ptr_t Make(const cProfile* input, unsigned inputFormat, const cProfile* output, unsigned outputFormat,
    icRenderingIntent intent, XFormFlags flags = {}, const cProfile* proof = nullptr,
    icRenderingIntent proofIntent = icAbsoluteColorimetric)
{
    return cXForm::ptr_t(new cXForm(input, inputFormat, output, outputFormat, intent, flags, proof, proofIntent));
}

// Evaluates one pixel; the output starts filled with kUntouched so that writes can be seen.
Pixel Eval(const cXForm& x, std::initializer_list<unsigned short> in)
{
    // Zero-filled, so channels the caller leaves out read as 0. The list may hold at most 16
    // values; a longer one would run past the array.
    Pixel i {};
    std::copy(in.begin(), in.end(), i.begin());
    Pixel o;
    o.fill(kUntouched);
    x.Eval(i.data(), o.data());
    return o;
}

// Gives a test its own profile to change. Class, PCS and tags are edited on the copy, while the
// fixture's srgb often serves as the unchanged other side of the same transform.
cProfile::ptr_t Copy(const cProfile::ptr_t& p)
{
    return cProfile::ptr_t(new cProfile(*p));
}

// Returns a null pointer both when the file is missing and when it does not load. Callers treat
// the two alike and skip the test, so they must check the result before calling get().
cProfile::ptr_t Load(const char* path)
{
    if (!QFile::exists(QString::fromLatin1(path)))
        return {};
    cProfile::ptr_t p(new cProfile);
    return p->Load(QString::fromLatin1(path)) ? p : cProfile::ptr_t();
}

// Lab profile whose white is D50, converted from XYZ to the xyY form that CreateLab takes.
cProfile::ptr_t D50Lab()
{
    sCIExyY white;
    white.Set(D50_XYZ);
    return cProfile::CreateLab(&white);
}

// Samples the power curve at 256 points: entry j is (j / 255)^g scaled to 65535 and rounded. For a
// positive g the ends are exactly 0 and 65535. With g = 1.0 entry j is j * 257, for example 128
// gives 32896, which makes the curve an identity.
cGammaTable Gamma(double g)
{
    std::vector<unsigned short> t(256);
    for (size_t j = 0; j < t.size(); ++j)
        t[j] = static_cast<unsigned short>(std::lround(std::pow(double(j) / 255.0, g) * 65535.0));
    cGammaTable c;
    c.SetTable(std::move(t));
    return c;
}

// One-channel profile with a D50 white and a 2.2 curve. It serves as input and as output wherever
// a test needs a pixel with a single value.
cProfile::ptr_t Gray22()
{
    sCIExyY white;
    white.Set(D50_XYZ);
    const cGammaTable g = Gamma(2.2);
    return cProfile::CreateGray(&white, &g);
}

// Two-point grid table whose every sample is value.
cLUT ConstantTable(int inputs, int outputs, unsigned short value)
{
    cLUT t(2, inputs, outputs, false);
    // With all samples equal, interpolation returns the same value for every input. The value
    // therefore acts as a label: reading one sample, or evaluating any pixel, tells which table
    // the transform picked.
    std::fill(t.GridData(), t.GridData() + t.GridSize(), value);
    return t;
}

// Two-point three-input grid giving 65535 - in (or in) on every channel.
cLUT LinearTable(bool invert)
{
    cLUT t(2, 3, 3, false);
    unsigned short* g = t.GridData();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // The first input varies slowest and each node holds three samples. For i, j, k =
                // 1, 0, 1 the node starts at ((1 * 2 + 0) * 2 + 1) * 3 = 15, and samples 15 to 17
                // become 65535, 0, 65535, or 0, 65535, 0 when inverted. The loops cover all 24
                // samples, so nothing of the grid is left unset.
                const int node = ((i * 2 + j) * 2 + k) * 3;
                const int v[3] = { i, j, k };
                for (int c = 0; c < 3; ++c)
                    g[node + c] = static_cast<unsigned short>((v[c] != 0) != invert ? 0xFFFF : 0);
            }
    return t;
}

// Three-channel device-link profile (link colour space to its PCS field) with the table as A2B0.
cProfile::ptr_t DeviceLink(icColorSpaceSignature from, icColorSpaceSignature to, const cLUT* table)
{
    // Nothing here compares the table's channel counts with the two colour spaces; a test uses
    // that to build a link whose table does not fit. A null table leaves the A2B0 tag out, which
    // gives the link without a table.
    cProfile::ptr_t p(new cProfile);
    p->deviceClass = icSigLinkClass;
    p->colorSpace = from;
    p->pcs = to;
    if (table)
        p->SetTag(icSigAToB0Tag, *table);
    return p;
}

// Compares only as many leading channels as expected lists, so an empty list matches everything.
// The tolerance is inclusive: with 0 the values must be equal, with 1 a difference of 1 still
// passes.
bool Near(const Pixel& p, std::initializer_list<int> expected, int tolerance)
{
    int i = 0;
    for (int e : expected)
        if (std::abs(int(p[size_t(i++)]) - e) > tolerance)
            return false;
    return true;
}

// Joins the first n channels as decimals, for example "65535,0,0,0". Besides failure messages it
// serves for exact comparison, where a mismatch then prints all channels at once. A slot left at
// kUntouched shows up as 4660.
std::string Show(const Pixel& p, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::to_string(p[size_t(i)]) + (i + 1 < n ? "," : "");
    return s;
}

// GoogleTest creates a new fixture object for each test, so srgb and lab are built anew every time
// and a change made by one test cannot reach another.
class XFormTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture object exists. The order matters because the member
    // initialisers below already create built-in profiles.
    static void SetUpTestSuite() { InitBuiltinProfileResources(); }

    cProfile::ptr_t srgb = cProfile::Create_sRGB();
    cProfile::ptr_t lab = D50Lab();
};

// ---- the empty transform and argument checks ------------------------------------------------

TEST_F(XFormTest, EmptyTransformIsNotUsable)
{
    const cXForm x;
    EXPECT_FALSE(x.IsUsable());
    EXPECT_EQ(x.Evaluator(), nullptr);
    EXPECT_EQ(x.InputFormat(), 0u);
    EXPECT_EQ(x.OutputFormat(), 0u);
    // An unset intent is -1 and an unset colour space has all bits set. Zero would not do as a
    // marker for the intent, since 0 is icPerceptual. SwapExchangesEverything expects the same
    // values in the object that received the empty state.
    EXPECT_EQ(x.Intent(), icRenderingIntent(-1));
    EXPECT_EQ(x.ProofIntent(), icRenderingIntent(-1));
    EXPECT_EQ(x.InputColorSpace(), icColorSpaceSignature(0xFFFFFFFFu));
    EXPECT_EQ(x.OutputColorSpace(), icColorSpaceSignature(0xFFFFFFFFu));
    EXPECT_EQ(x.EntryPCS(), cConversion::None);
    EXPECT_EQ(x.ProofPCS(), cConversion::None);
    EXPECT_EQ(x.ExitPCS(), cConversion::None);
    EXPECT_EQ(x.AdaptationState(), 0.0f);
    // These two are free functions and do not depend on x. The zeros hold only as long as nothing
    // that ran earlier in the process has changed the settings.
    EXPECT_EQ(GlobalAdaptationState(), 0.0f);
    EXPECT_EQ(GlobalBlackPreservationStrategy(), 0);
}

TEST_F(XFormTest, RefusedConstructionsLogTheirReason)
{
    // Only the class changes; the colour space stays RGB. The named colour cases therefore fail or
    // pass on the class, not on a mismatch between profile and format.
    cProfile::ptr_t named = Copy(srgb);
    named->deviceClass = icSigNamedColorClass;

    struct Case
    {
        const char* name;
        const cProfile* input;
        unsigned inputFormat;
        const cProfile* output;
        unsigned outputFormat;
        icRenderingIntent intent;
        icRenderingIntent proofIntent;
        const char* message; // null: no message at all
    };
    // Each case spoils one argument and leaves the others acceptable, so the message belongs to
    // that argument alone. The named colour input with the index format passes the argument
    // checks: it logs nothing, yet the transform is still not usable.
    const Case cases[] = {
        { "intent 4", srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icRenderingIntent(4), icAbsoluteColorimetric,
            "CreateTransform: intent mismatch\n" },
        { "proof intent -1", srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icAbsoluteColorimetric,
            icRenderingIntent(-1), "CreateTransform: intent mismatch\n" },
        { "no input", nullptr, FMT_RGB_16, srgb.get(), FMT_RGB_16, icPerceptual, icAbsoluteColorimetric,
            "Input profile cannot be NULL!\n" },
        { "named colour, wrong format", named.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icPerceptual,
            icAbsoluteColorimetric, "Named color needs FMT_NAMED_COLOR_INDEX\n" },
        { "named colour, index format", named.get(), FMT_NAMED_COLOR_INDEX, srgb.get(), FMT_RGB_16, icPerceptual,
            icAbsoluteColorimetric, nullptr },
        { "input space", srgb.get(), FMT_CMYK_16, srgb.get(), FMT_RGB_16, icPerceptual, icAbsoluteColorimetric,
            "Input profile is operating on wrong colorspace\n" },
        { "no output", srgb.get(), FMT_RGB_16, nullptr, FMT_RGB_16, icPerceptual, icAbsoluteColorimetric,
            "Output profile cannot be NULL!\n" },
        { "named colour output", srgb.get(), FMT_RGB_16, named.get(), FMT_RGB_16, icPerceptual, icAbsoluteColorimetric,
            "Named color profiles are not supported as output\n" },
        { "output space", srgb.get(), FMT_RGB_16, srgb.get(), FMT_Lab_16, icPerceptual, icAbsoluteColorimetric,
            "Output profile is operating on wrong colorspace\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps messages apart. This matters because all() is compared
        // with the whole expected text, so an extra message fails the test as well.
        CriticalCapture capture;
        const cXForm::ptr_t x = Make(
            c.input, c.inputFormat, c.output, c.outputFormat, c.intent, XFORM_NO_PRECALC, nullptr, c.proofIntent);
        // Refusal does not throw. The constructor finishes and the object reports that it cannot
        // be used.
        EXPECT_FALSE(x->IsUsable());
        if (c.message)
            EXPECT_EQ(CriticalCapture::all(), QString::fromLatin1(c.message));
        else
            EXPECT_EQ(CriticalCapture::count(), 0);
    }
}

TEST_F(XFormTest, AcceptedArgumentCombinations)
{
    // A proof intent without a proof profile is only stored; a format without a colour-space
    // field is accepted for any profile.
    CriticalCapture capture;
    const cXForm::ptr_t a = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC,
        nullptr, icAbsoluteColorimetric);
    EXPECT_TRUE(a->IsUsable());
    EXPECT_EQ(a->ProofIntent(), icAbsoluteColorimetric);
    const cXForm::ptr_t b = Make(
        srgb.get(), FormatChannels16(3), lab.get(), FormatChannels16(3), icRelativeColorimetric, XFORM_NO_PRECALC);
    EXPECT_TRUE(b->IsUsable());
    // FormatChannels16(3) carries a channel count but no colour space, so these two answers can
    // come only from the profiles.
    EXPECT_EQ(b->InputColorSpace(), icSigRgbData);
    EXPECT_EQ(b->OutputColorSpace(), icSigLabData);
    EXPECT_EQ(CriticalCapture::count(), 0);
}

TEST_F(XFormTest, InvalidPCSIsLoggedAndTakenAsXYZ)
{
    cProfile::ptr_t odd = Copy(srgb);
    // CMYK is a device space and can never be a profile connection space, which makes the field
    // invalid while the colorants and curves of the copy stay intact.
    odd->pcs = icSigCmykData;
    CriticalCapture capture;
    const cXForm::ptr_t x = Make(odd.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, icPerceptual, XFORM_NO_PRECALC);
    EXPECT_TRUE(CriticalCapture::messages().contains(QStringLiteral("Invalid PCS\n")));
    // The matrix-shaper speaks XYZ anyway, so the transform still works.
    ASSERT_TRUE(x->IsUsable());
    EXPECT_EQ(x->EntryPCS(), cConversion::XYZ);
    // In this 16-bit Lab coding L 100 is 0xFF00 and a neutral a or b is 0x8000. One L unit is
    // 652.8 steps, so a tolerance of 0x100 allows about 0.4 in L and 1 in a and b.
    EXPECT_TRUE(Near(Eval(*x, { 0xFFFF, 0xFFFF, 0xFFFF }), { 0xFF00, 0x8000, 0x8000 }, 0x100));
}

// ---- tag choice -----------------------------------------------------------------------------

TEST_F(XFormTest, InputTableFallsBackToPerceptualThenToMatrixShaper)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<icTagSignature, unsigned short>> tables; // constant A2Bx tables
        icRenderingIntent intent;
        XFormFlags flags;
        unsigned short expected; // grid value of the input table used; 0: matrix-shaper
    };
    // The constant values label the tags: 0x1000 for A2B0, 0x2000 for A2B1 and 0x3000 for A2B2.
    // The order of choice is the table of the intent, then A2B0, then the matrix-shaper. A table
    // of some other intent is not used: with A2B2 alone, a relative transform goes straight to the
    // matrix-shaper. Since 0 stands for the matrix-shaper, no table here may have the value 0.
    const Case cases[] = {
        { "intent table", { { icSigAToB0Tag, 0x1000 }, { icSigAToB1Tag, 0x2000 } }, icRelativeColorimetric, {},
            0x2000 },
        { "perceptual instead", { { icSigAToB0Tag, 0x1000 } }, icRelativeColorimetric, {}, 0x1000 },
        { "absolute uses relative", { { icSigAToB0Tag, 0x1000 }, { icSigAToB1Tag, 0x2000 } }, icAbsoluteColorimetric,
            {}, 0x2000 },
        { "saturation", { { icSigAToB0Tag, 0x1000 }, { icSigAToB2Tag, 0x3000 } }, icSaturation, {}, 0x3000 },
        { "no tables", {}, icRelativeColorimetric, {}, 0 },
        { "only another intent", { { icSigAToB2Tag, 0x3000 } }, icRelativeColorimetric, {}, 0 },
        { "matrix forced", { { icSigAToB0Tag, 0x1000 } }, icPerceptual, XFORM_MATRIX_INPUT, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied inside the loop, because tags added for one case would otherwise remain and
        // change the choice in the next.
        cProfile::ptr_t in = Copy(srgb);
        for (const auto& [sig, value] : c.tables)
            in->SetTag(sig, ConstantTable(3, 3, value));
        const cXForm::ptr_t x = Make(in.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, c.intent, c.flags | XFORM_NO_PRECALC);
        ASSERT_TRUE(x->IsUsable());
        // The Lab output rules out the shortcut between two RGB matrix-shapers, and
        // XFORM_NO_PRECALC rules out a grid. What remains is the stage chain, whose input stage
        // can then be inspected.
        EXPECT_EQ(x->Evaluator(), &cXForm::DoNormal);
        if (c.expected) {
            EXPECT_EQ(x->InputStage(), &cXForm::LUTtoPCS);
            // Stops the test here if the table is missing, because the next line reads its first
            // sample through a pointer.
            ASSERT_TRUE(x->InputTable().IsUsable());
            EXPECT_EQ(x->InputTable().GridData()[0], c.expected);
        } else {
            EXPECT_EQ(x->InputStage(), &cXForm::ShaperMatrixToPCS);
            EXPECT_TRUE(x->InputShaper().HasEvaluator());
            EXPECT_FALSE(x->InputTable().IsUsable());
            EXPECT_EQ(x->EntryPCS(), cConversion::XYZ);
        }
    }
}

TEST_F(XFormTest, OutputTableFallsBackToB2A0OrA2B0ForAbstract)
{
    struct Case
    {
        const char* name;
        icProfileClassSignature cls;
        std::vector<std::pair<icTagSignature, unsigned short>> tables;
        icRenderingIntent intent;
        XFormFlags flags;
        unsigned short expected; // 0: matrix-shaper
    };
    // The same scheme for output: the B2A table of the intent, then B2A0, then the matrix-shaper.
    // An abstract profile may also use A2B0, but only when B2A0 is missing. The saturation case
    // has no B2A2 and still gets 0x1000 from B2A0, not 0x4000 from A2B0. For a display profile
    // A2B0 describes the input direction and does not count.
    const Case cases[] = {
        { "intent table", icSigDisplayClass, { { icSigBToA0Tag, 0x1000 }, { icSigBToA1Tag, 0x2000 } },
            icRelativeColorimetric, {}, 0x2000 },
        { "perceptual instead", icSigDisplayClass, { { icSigBToA0Tag, 0x1000 } }, icRelativeColorimetric, {}, 0x1000 },
        { "abstract, A2B0 only", icSigAbstractClass, { { icSigAToB0Tag, 0x4000 } }, icRelativeColorimetric, {},
            0x4000 },
        { "abstract prefers B2A0", icSigAbstractClass, { { icSigAToB0Tag, 0x4000 }, { icSigBToA0Tag, 0x1000 } },
            icSaturation, {}, 0x1000 },
        { "display ignores A2B0", icSigDisplayClass, { { icSigAToB0Tag, 0x4000 } }, icRelativeColorimetric, {}, 0 },
        { "matrix forced", icSigDisplayClass, { { icSigBToA0Tag, 0x1000 } }, icPerceptual, XFORM_MATRIX_OUTPUT, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cProfile::ptr_t out = Copy(srgb);
        out->deviceClass = c.cls;
        for (const auto& [sig, value] : c.tables)
            out->SetTag(sig, ConstantTable(3, 3, value));
        const cXForm::ptr_t x
            = Make(lab.get(), FMT_Lab_16, out.get(), FMT_RGB_16, c.intent, c.flags | XFORM_NO_PRECALC);
        ASSERT_TRUE(x->IsUsable());
        if (c.expected) {
            EXPECT_EQ(x->OutputStage(), &cXForm::PCStoLUT);
            ASSERT_TRUE(x->OutputTable().IsUsable());
            EXPECT_EQ(x->OutputTable().GridData()[0], c.expected);
            // Evaluating the pixel shows that the chosen table is really applied, not just stored.
            // A constant grid has nothing to round, so the tolerance is 0.
            EXPECT_TRUE(Near(Eval(*x, { 0x8000, 0x8000, 0x8000 }), { c.expected, c.expected, c.expected }, 0));
        } else {
            EXPECT_EQ(x->OutputStage(), &cXForm::PCStoShaperMatrix);
            EXPECT_EQ(x->ExitPCS(), cConversion::XYZ);
        }
    }
}

TEST_F(XFormTest, UnsuitableProfilesAreRefused)
{
    cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    cProfile::ptr_t noColorants = Copy(srgb);
    // One missing colorant is enough: without the red column there is no matrix, and this copy has
    // no table to use in its place.
    noColorants->RemoveTag(icSigRedColorantTag);
    cProfile::ptr_t emptyTable = Copy(srgb);
    // The tags exist but hold tables that cannot be evaluated. The copy still has its colorants,
    // yet the transform is refused: a table tag that is present but unusable does not lead back to
    // the matrix-shaper.
    emptyTable->SetTag(icSigAToB0Tag, cLUT());
    emptyTable->SetTag(icSigBToA0Tag, cLUT());
    // Channel counts that do not fit the colour spaces would read or write past the pixels.
    cProfile::ptr_t wideTable = Copy(srgb);
    // A table with 4 inputs would take a fourth value from a three-channel pixel, and one with 6
    // outputs would write three values more than an RGB pixel holds.
    wideTable->SetTag(icSigAToB0Tag, ConstantTable(4, 3, 0));
    wideTable->SetTag(icSigBToA0Tag, ConstantTable(3, 6, 0));

    struct Case
    {
        const char* name;
        const cProfile* input;
        unsigned inputFormat;
        const cProfile* output;
        unsigned outputFormat;
        const char* message;
    };
    // With RGB on both sides and no tables the shortcut is tried first, so a missing colorant
    // gives the shaper-matrix message and not the one about an unsuitable profile. These texts
    // have no line end, unlike those of the argument checks, and are compared whole.
    const Case cases[] = {
        { "RGB without colorants to CMYK", noColorants.get(), FMT_RGB_16, cmyk.get(), FMT_CMYK_16,
            "Profile is unsuitable for input" },
        { "Lab to RGB without colorants", lab.get(), FMT_Lab_16, noColorants.get(), FMT_RGB_16,
            "Profile is unsuitable for output" },
        { "RGB shortcut without colorants", noColorants.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16,
            "Unable to smelt shaper-matrix, required tags missing" },
        { "unusable input table", emptyTable.get(), FMT_RGB_16, lab.get(), FMT_Lab_16,
            "Profile is unsuitable for input" },
        { "unusable output table", lab.get(), FMT_Lab_16, emptyTable.get(), FMT_RGB_16,
            "Profile is unsuitable for output" },
        { "input table of 4 inputs", wideTable.get(), FMT_RGB_16, lab.get(), FMT_Lab_16,
            "Profile is unsuitable for input" },
        { "output table of 6 outputs", lab.get(), FMT_Lab_16, wideTable.get(), FMT_RGB_16,
            "Profile is unsuitable for output" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalCapture capture;
        const cXForm::ptr_t x = Make(c.input, c.inputFormat, c.output, c.outputFormat, icPerceptual, XFORM_NO_PRECALC);
        EXPECT_FALSE(x->IsUsable());
        EXPECT_EQ(CriticalCapture::all(), QString::fromLatin1(c.message));
    }
}

// ---- matrix-shaper shortcut -----------------------------------------------------------------

TEST_F(XFormTest, RGBMatrixShaperShortcut)
{
    struct Case
    {
        const char* name;
        icRenderingIntent intent;
        XFormFlags flags;
        bool shortcut;
    };
    // The shortcut joins both matrices and leaves no room for a step in between. Absolute
    // colorimetric has to scale between media whites and black point compensation has to move the
    // black point, so neither may take it. The matrix flags ask for what the shortcut does anyway
    // and do not prevent it.
    const Case cases[] = {
        { "perceptual", icPerceptual, {}, true },
        { "relative", icRelativeColorimetric, {}, true },
        { "saturation, matrix flags", icSaturation, XFORM_MATRIX_INPUT | XFORM_MATRIX_OUTPUT, true },
        { "absolute", icAbsoluteColorimetric, {}, false },
        { "black point compensation", icPerceptual, XFORM_BLACK_POINT_COMPENSATION, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same profile on both sides: built like any other transform.
        const cXForm::ptr_t x
            = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, c.intent, c.flags | XFORM_NO_PRECALC);
        ASSERT_TRUE(x->IsUsable());
        EXPECT_EQ(x->Evaluator() == &cXForm::DoMatrixShaper, c.shortcut);
        EXPECT_EQ(x->DeviceShaper().HasEvaluator(), c.shortcut);
        if (c.shortcut) {
            EXPECT_EQ(x->EntryPCS(), cConversion::XYZ);
            EXPECT_EQ(x->ExitPCS(), cConversion::XYZ);
        }
        // Black and white test the ends of the curves. The third pixel has three different values,
        // so exchanged channels would show. A tolerance of 64 is about 0.1 percent of full scale.
        for (const Pixel& p :
            { Pixel { 0, 0, 0 }, Pixel { 0xFFFF, 0xFFFF, 0xFFFF }, Pixel { 0x1234, 0x8000, 0xF000 } }) {
            Pixel out;
            x->Eval(p.data(), out.data());
            // For absolute colorimetric the pixel is evaluated but not compared, because the
            // result also depends on the media whites of the profiles.
            if (c.intent != icAbsoluteColorimetric) {
                EXPECT_TRUE(Near(out, { p[0], p[1], p[2] }, 64)) << Show(out, 3);
            }
        }
    }
}

TEST_F(XFormTest, ShortcutBetweenTwoMatrixShaperFiles)
{
    const cProfile::ptr_t a = Load("/usr/share/color/icc/sRGB.icc");
    const cProfile::ptr_t b = Load("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    if (!a || !b)
        GTEST_SKIP() << "system profiles not installed";
    const cXForm::ptr_t x = Make(a.get(), FMT_RGB_16, b.get(), FMT_RGB_16, icPerceptual, XFORM_NO_PRECALC);
    ASSERT_TRUE(x->IsUsable());
    EXPECT_EQ(x->Evaluator(), &cXForm::DoMatrixShaper);
    EXPECT_TRUE(Near(Eval(*x, { 0, 0, 0 }), { 0, 0, 0 }, 64));
    EXPECT_TRUE(Near(Eval(*x, { 0xFFFF, 0xFFFF, 0xFFFF }), { 0xFFFF, 0xFFFF, 0xFFFF }, 64));
    // A wider gamut: sRGB red keeps a lower red value and no green or blue.
    const Pixel red = Eval(*x, { 0xFFFF, 0, 0 });
    // Red of sRGB needs about 0.715 of the wider space's red in linear light. Its curve of roughly
    // 2.2 turns this into about 0.859, or some 56300 of 65535, which lies between the bounds 49152
    // and 61440.
    EXPECT_LT(red[0], 0xF000);
    EXPECT_GT(red[0], 0xC000);
    EXPECT_LT(red[1], 0x1000);
    EXPECT_LT(red[2], 0x1000);
}

// ---- stage chain ----------------------------------------------------------------------------

TEST_F(XFormTest, SRGBToLabThroughTheStageChain)
{
    const cXForm::ptr_t x = Make(srgb.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, icPerceptual, XFORM_NO_PRECALC);
    ASSERT_TRUE(x->IsUsable());
    EXPECT_EQ(x->Evaluator(), &cXForm::DoNormal);
    EXPECT_EQ(x->InputStage(), &cXForm::ShaperMatrixToPCS);
    EXPECT_EQ(x->OutputStage(), &cXForm::PCStoLUT);
    EXPECT_EQ(x->EntryPCS(), cConversion::XYZ);
    EXPECT_EQ(x->ExitPCS(), cConversion::Lab);
    // The matrix-shaper delivers XYZ and the Lab profile expects Lab, so the first conversion has
    // real work to do. The second one follows a proofing step and stays empty without a proof
    // profile.
    EXPECT_TRUE(x->FirstConversion().HasEvaluator());
    EXPECT_FALSE(x->SecondConversion().HasEvaluator());
    // White of the output space, four values whatever the channel count: L 100, neutral a and b,
    // and 0 in the unused slot.
    EXPECT_EQ(std::vector<unsigned short>(x->OutputWhite(), x->OutputWhite() + 4),
        (std::vector<unsigned short> { 0xFF00, 0x8000, 0x8000, 0 }));

    struct Case
    {
        const char* name;
        Pixel rgb;
        float L, a, b; // D50 Lab of the sRGB value
    };
    // The mid gray can be checked by hand: 0x8080 is 128 / 255, which the sRGB curve decodes to
    // about 0.216. The cube root is 0.6, and 116 * 0.6 - 16 gives an L of 53.6.
    const Case cases[] = {
        { "white", { 0xFFFF, 0xFFFF, 0xFFFF }, 100.0f, 0.0f, 0.0f },
        { "black", { 0, 0, 0 }, 0.0f, 0.0f, 0.0f },
        { "red", { 0xFFFF, 0, 0 }, 54.29f, 80.80f, 69.89f },
        { "green", { 0, 0xFFFF, 0 }, 87.82f, -79.29f, 80.99f },
        { "blue", { 0, 0, 0xFFFF }, 29.57f, 68.30f, -112.03f },
        { "mid gray", { 0x8080, 0x8080, 0x8080 }, 53.59f, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixel out;
        out.fill(kUntouched);
        x->Eval(c.rgb.data(), out.data());
        sCIELab got;
        got.SetFromFixed(out.data());
        EXPECT_NEAR(got.L, c.L, 0.5f);
        EXPECT_NEAR(got.a, c.a, 1.0f);
        EXPECT_NEAR(got.b, c.b, 1.0f);
        // The chain must write three values for a Lab pixel and leave the next slot alone, since a
        // caller may have packed the following pixel there.
        EXPECT_EQ(out[3], kUntouched);
    }
}

TEST_F(XFormTest, GrayInputTakesItsSingleValue)
{
    const cProfile::ptr_t gray = Gray22();
    const cXForm::ptr_t x = Make(gray.get(), FMT_GRAY_16, lab.get(), FMT_Lab_16, icPerceptual, XFORM_NO_PRECALC);
    ASSERT_TRUE(x->IsUsable());
    for (unsigned short g : { 0, 0x4000, 0x8000, 0xFFFF }) {
        SCOPED_TRACE(g);
        const Pixel alone = Eval(*x, { g });
        // Eval fills missing channels with 0. If the gray input read more than its first value,
        // the two pixels would give different results for every g except 0, where both inputs are
        // the same.
        const Pixel spread = Eval(*x, { g, g, g });
        EXPECT_EQ(Show(alone, 3), Show(spread, 3));
        // The expected L is taken from the result itself, so this checks only a and b: the colour
        // has to be neutral to within half a unit.
        EXPECT_TRUE(Near(alone, { alone[0], 0x8000, 0x8000 }, 0x80)) << Show(alone, 3);
    }
}

TEST_F(XFormTest, WhiteCutOffWritesFourValuesOnAOneChannelOutput)
{
    // Absolute colorimetric to an output whose media white is an eighth of the input's: every
    // light colour leaves the first conversion clipped to 0xFFFF in all three components.
    cProfile::ptr_t in = Copy(srgb);
    // Input white is set to D50 and the adaptation matrix to identity on both sides, so the ratio
    // of the two whites is exactly 8. White has Y = 1.0 and becomes 8.0, while 16-bit XYZ ends
    // just below 2.0. Gray 0xC000 is about 0.52 in linear light and becomes about 4.2, which is
    // also clipped.
    in->SetTag(icSigMediaWhitePointTag, D50_XYZ);
    in->SetTag(icSigChromaticAdaptationTag, mat33real_t::Identity());
    cProfile::ptr_t out = Gray22();
    out->deviceClass = icSigOutputClass;
    out->SetTag(icSigMediaWhitePointTag, sCIEXYZ(D50_XYZ.X / 8, D50_XYZ.Y / 8, D50_XYZ.Z / 8));
    out->SetTag(icSigChromaticAdaptationTag, mat33real_t::Identity());

    const cXForm::ptr_t x
        = Make(in.get(), FMT_RGB_16, out.get(), FMT_GRAY_16, icAbsoluteColorimetric, XFORM_NO_PRECALC);
    ASSERT_TRUE(x->IsUsable());
    ASSERT_TRUE(x->FirstConversion().HasEvaluator());
    // All four slots are checked although the format has one channel. Slots 1 to 3 started as 4660
    // and come back as 0, so the cut-off writes four values here. An output buffer therefore needs
    // room for four values even with a one-channel format.
    EXPECT_EQ(Show(Eval(*x, { 0xFFFF, 0xFFFF, 0xFFFF }), 4), "65535,0,0,0");
    EXPECT_EQ(Show(Eval(*x, { 0xC000, 0xC000, 0xC000 }), 4), "65535,0,0,0");
    // Black stays below the cut-off and goes through the gray output stage.
    const Pixel black = Eval(*x, { 0, 0, 0 });
    EXPECT_LT(black[0], 0x100);
}

// ---- proofing without precalculation --------------------------------------------------------

TEST_F(XFormTest, SoftProofWithoutPreviewDropsTheProofProfile)
{
    // A proof profile that can neither be transformed to nor carries preview tables.
    cProfile::ptr_t proof = Copy(srgb);
    // Without the red colorant no transform to the proof profile can be built, and the copy has no
    // preview tags either, so both ways to a preview are closed.
    proof->RemoveTag(icSigRedColorantTag);
    CriticalCapture capture;
    const cXForm::ptr_t x = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icPerceptual,
        XFORM_SOFT_PROOFING | XFORM_NO_PRECALC, proof.get(), icRelativeColorimetric);
    EXPECT_TRUE(CriticalCapture::messages().contains(
        QStringLiteral("Sorry, the proof profile has not previewing capabilities\n")));
    ASSERT_TRUE(x->IsUsable());
    // Without the proof profile the RGB shortcut is possible again.
    EXPECT_EQ(x->Evaluator(), &cXForm::DoMatrixShaper);
    EXPECT_FALSE(x->PreviewTable().IsUsable());

    // The output table stays the one of the proof intent.
    cProfile::ptr_t out = Copy(srgb);
    out->SetTag(icSigBToA0Tag, ConstantTable(3, 3, 0x1000));
    out->SetTag(icSigBToA1Tag, ConstantTable(3, 3, 0x2000));
    const cXForm::ptr_t y = Make(srgb.get(), FMT_RGB_16, out.get(), FMT_RGB_16, icPerceptual,
        XFORM_SOFT_PROOFING | XFORM_NO_PRECALC, proof.get(), icRelativeColorimetric);
    ASSERT_TRUE(y->IsUsable());
    EXPECT_EQ(y->OutputStage(), &cXForm::PCStoLUT);
    // Choosing by the transform's own perceptual intent would give 0x1000 from B2A0. The relative
    // proof intent gives 0x2000 from B2A1, and dropping the proof profile does not undo this
    // choice.
    EXPECT_EQ(y->OutputTable().GridData()[0], 0x2000);
}

TEST_F(XFormTest, SoftProofTakesThePreviewTagWhenNoPreviewCanBeComputed)
{
    struct Case
    {
        const char* name;
        icTagSignature tag;
        icRenderingIntent intent;
        bool found;
    };
    // The preview tag follows the transform's intent, not the proof intent, which is relative
    // throughout. Absolute shares pre1 with relative. Saturation accepts pre0 when pre2 is
    // missing, but perceptual does not accept pre2, so the last case ends with the message and no
    // preview.
    const Case cases[] = {
        { "pre1 for relative", icSigPreview1Tag, icRelativeColorimetric, true },
        { "pre1 for absolute", icSigPreview1Tag, icAbsoluteColorimetric, true },
        { "pre0 for saturation", icSigPreview0Tag, icSaturation, true },
        { "pre2 not for perceptual", icSigPreview2Tag, icPerceptual, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cProfile::ptr_t proof = Copy(srgb);
        proof->RemoveTag(icSigRedColorantTag);
        proof->pcs = icSigXYZData;
        // The linear grid returns its input, so the preview step leaves colours as they are and
        // white must still arrive with an L of 100.
        proof->SetTag(c.tag, LinearTable(false));
        CriticalCapture capture;
        const cXForm::ptr_t x = Make(srgb.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, c.intent,
            XFORM_SOFT_PROOFING | XFORM_NO_PRECALC, proof.get(), icRelativeColorimetric);
        ASSERT_TRUE(x->IsUsable());
        EXPECT_EQ(x->PreviewTable().IsUsable(), c.found);
        EXPECT_EQ(CriticalCapture::messages().contains(
                      QStringLiteral("Sorry, the proof profile has not previewing capabilities\n")),
            !c.found);
        if (c.found) {
            // The proof PCS comes from the proof profile; the second conversion goes on to Lab.
            EXPECT_EQ(x->ProofPCS(), cConversion::XYZ);
            EXPECT_TRUE(x->SecondConversion().HasEvaluator());
            sCIELab white;
            // The pixel returned by Eval is a temporary that lives until the end of this
            // statement. SetFromFixed has to read it here; a pointer kept for later would dangle.
            white.SetFromFixed(Eval(*x, { 0xFFFF, 0xFFFF, 0xFFFF }).data());
            if (c.intent != icAbsoluteColorimetric) {
                EXPECT_NEAR(white.L, 100.0f, 0.5f);
            }
        }
    }
}

TEST_F(XFormTest, GamutCheckWithoutPrecalculationUsesTheProofsGamutTable)
{
    struct Case
    {
        const char* name;
        bool hasGamut;
        unsigned short gamutValue;
        bool alarm;
    };
    // The gamut table has one output: 0 means the colour can be reproduced, and the smallest
    // non-zero value, 1, already raises the alarm. A proof profile without a gamut table is
    // reported, but the transform stays usable and converts colours normally.
    const Case cases[] = {
        { "everything out of gamut", true, 1, true },
        { "everything in gamut", true, 0, false },
        { "no gamut table", false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cProfile::ptr_t proof = Copy(srgb);
        proof->RemoveTag(icSigRedColorantTag);
        if (c.hasGamut)
            proof->SetTag(icSigGamutTag, ConstantTable(3, 1, c.gamutValue));
        CriticalCapture capture;
        const cXForm::ptr_t x = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icRelativeColorimetric,
            XFORM_GAMUT_CHECK | XFORM_NO_PRECALC, proof.get(), icRelativeColorimetric);
        ASSERT_TRUE(x->IsUsable());
        // Asking for a gamut check keeps the stage chain even when the proof has no gamut table.
        // This differs from soft proofing, where dropping the proof profile makes the RGB shortcut
        // possible again.
        EXPECT_EQ(x->Evaluator(), &cXForm::DoNormal);
        EXPECT_EQ(x->PCSGamutTable().IsUsable(), c.hasGamut);
        EXPECT_EQ(x->ProofPCS(), cConversion::Lab);
        EXPECT_EQ(CriticalCapture::messages().contains(
                      QStringLiteral("Sorry, the proof profile has not gamut checking capabilities\n")),
            !c.hasGamut);
        const Pixel out = Eval(*x, { 0x4000, 0x8000, 0xC000 });
        if (c.alarm)
            EXPECT_EQ(Show(out, 4), "36863,36863,36863,0");
        else
            EXPECT_TRUE(Near(out, { 0x4000, 0x8000, 0xC000 }, 0x100)) << Show(out, 4);
    }
}

// ---- device links ---------------------------------------------------------------------------

TEST_F(XFormTest, DeviceLinkProfiles)
{
    const cLUT invert = LinearTable(true);
    const cProfile::ptr_t link = DeviceLink(icSigRgbData, icSigRgbData, &invert);
    const cProfile::ptr_t noTable = DeviceLink(icSigRgbData, icSigRgbData, nullptr);
    // Three inputs fit RGB, but four outputs do not fit an RGB output side, so the link is refused
    // like one that has no table at all.
    const cLUT wide = ConstantTable(3, 4, 0);
    const cProfile::ptr_t mismatch = DeviceLink(icSigRgbData, icSigRgbData, &wide);

    struct Case
    {
        const char* name;
        const cProfile* link;
        unsigned inputFormat;
        const cProfile* output;
        unsigned outputFormat;
        const cProfile* proof;
        const char* message;
        bool usable;
    };
    // A surplus output or proof profile is reported and otherwise ignored, so the link still
    // works. Wrong colour spaces and a missing or misfitting table make the transform unusable. A
    // null message means that nothing may be logged.
    const Case cases[] = {
        { "plain", link.get(), FMT_RGB_16, nullptr, FMT_RGB_16, nullptr, nullptr, true },
        { "with output profile", link.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, nullptr,
            "Output Profile profile should be NULL, since this is a device-link transform\n", true },
        { "with proof profile", link.get(), FMT_RGB_16, nullptr, FMT_RGB_16, srgb.get(),
            "Proofing not supported on device link transforms\n", true },
        { "wrong input space", link.get(), FMT_CMYK_16, nullptr, FMT_RGB_16, nullptr,
            "Device link is operating on wrong colorspace on input\n", false },
        { "wrong output space", link.get(), FMT_RGB_16, nullptr, FMT_Lab_16, nullptr,
            "Device link is operating on wrong colorspace on output\n", false },
        { "no A2B0", noTable.get(), FMT_RGB_16, nullptr, FMT_RGB_16, nullptr, "Noncompliant device-link profile\n",
            false },
        { "A2B0 of other counts", mismatch.get(), FMT_RGB_16, nullptr, FMT_RGB_16, nullptr,
            "Noncompliant device-link profile\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalCapture capture;
        const cXForm::ptr_t x
            = Make(c.link, c.inputFormat, c.output, c.outputFormat, icPerceptual, {}, c.proof, icPerceptual);
        EXPECT_EQ(CriticalCapture::all(), QString::fromLatin1(c.message ? c.message : ""));
        ASSERT_EQ(x->IsUsable(), c.usable);
        if (!c.usable)
            continue;
        EXPECT_EQ(x->InputColorSpace(), icSigRgbData);
        EXPECT_EQ(x->OutputColorSpace(), icSigRgbData);
        // A device link goes from device to device in one table, so there is no connection space
        // on either side.
        EXPECT_EQ(x->EntryPCS(), cConversion::None);
        EXPECT_EQ(x->ExitPCS(), cConversion::None);
        EXPECT_TRUE(x->DeviceLink().IsTetrahedral());
        // The grid returns 65535 - in: 0x1000 gives 0xEFFF, 0x8000 gives 0x7FFF and 0xF000 gives
        // 0x0FFF. The tolerance of 1 leaves room for rounding in the interpolation.
        EXPECT_TRUE(Near(Eval(*x, { 0x1000, 0x8000, 0xF000 }), { 0xEFFF, 0x7FFF, 0x0FFF }, 1));
    }
}

TEST_F(XFormTest, DeviceLinkEvaluationRoutine)
{
    cLUT withCurves = LinearTable(false);
    // Curves with exponent 1.0 change no values, but their presence means the table is no longer a
    // bare grid, and that alone moves the transform to the general routine.
    const cGammaTable curves[3] = { Gamma(1.0), Gamma(1.0), Gamma(1.0) };
    withCurves.SetLinearTable(2, curves);
    const cLUT plain = LinearTable(false);
    const cLUT four = ConstantTable(4, 3, 0x2222);

    struct Case
    {
        const char* name;
        icColorSpaceSignature from, to;
        const cLUT* table;
        unsigned inputFormat, outputFormat;
        cXForm::Routine routine;
    };
    // The same plain grid is tetrahedral for RGB and CMY input and trilinear for Lab input, so the
    // colour space decides and not only the shape of the table. Curves or a fourth input lead to
    // the general DoPrecalc.
    const Case cases[] = {
        { "RGB grid: tetrahedral", icSigRgbData, icSigRgbData, &plain, FMT_RGB_16, FMT_RGB_16,
            &cXForm::DoPrecalcTetra16 },
        { "CMY grid: tetrahedral", icSigCmyData, icSigRgbData, &plain, FormatChannels16(3), FMT_RGB_16,
            &cXForm::DoPrecalcTetra16 },
        { "Lab grid: trilinear", icSigLabData, icSigRgbData, &plain, FMT_Lab_16, FMT_RGB_16,
            &cXForm::DoPrecalc3Inputs },
        { "grid with curves", icSigRgbData, icSigRgbData, &withCurves, FMT_RGB_16, FMT_RGB_16, &cXForm::DoPrecalc },
        { "four inputs", icSigCmykData, icSigRgbData, &four, FMT_CMYK_16, FMT_RGB_16, &cXForm::DoPrecalc },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t link = DeviceLink(c.from, c.to, c.table);
        const cXForm::ptr_t x = Make(link.get(), c.inputFormat, nullptr, c.outputFormat, icPerceptual);
        ASSERT_TRUE(x->IsUsable());
        EXPECT_EQ(x->Evaluator(), c.routine);
        // Whichever routine: the same values as the table's own evaluation.
        const unsigned short in[4] = { 0x1111, 0x7777, 0xEEEE, 0x3333 };
        Pixel direct {};
        x->DeviceLink().Eval(in, direct.data());
        Pixel got {};
        x->Eval(in, got.data());
        EXPECT_EQ(Show(got, 3), Show(direct, 3));
    }
}

// ---- precalculated transforms -------------------------------------------------------------

TEST_F(XFormTest, PrecalculatedTransformsChooseTheirRoutine)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const cProfile::ptr_t gray = Gray22();
    // Differs from srgb only in its curves, which become straight lines. The way from sRGB to it
    // is the sRGB decoding curve, which bends gently enough for a grid of 33 points to follow
    // within the tolerance used below.
    const cProfile::ptr_t linear = Copy(srgb);
    const cGammaTable one = Gamma(1.0);
    for (icTagSignature trc : { icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag })
        linear->SetTag(trc, one);

    struct Case
    {
        const char* name;
        const cProfile* input;
        unsigned inputFormat;
        const cProfile* output;
        unsigned outputFormat;
        XFormFlags flags;
        cXForm::Routine routine;
        int gridPoints;
        bool tetrahedral;
    };
    // The grid has 33 points per input for one and three channels, and 17 for four channels or at
    // low resolution. Four inputs at 17 points already mean 17^4 = 83521 nodes, against 35937 for
    // three at 33. Prelinearisation adds curves and so leads to DoPrecalc; without it a
    // three-input grid is tetrahedral for RGB and trilinear for Lab.
    const Case cases[] = {
        { "RGB to Lab: bare tetrahedral grid", srgb.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, {},
            &cXForm::DoPrecalcTetra16, 33, true },
        { "Lab to RGB: prelinearised", lab.get(), FMT_Lab_16, srgb.get(), FMT_RGB_16, {}, &cXForm::DoPrecalc, 33,
            false },
        { "Gray to Gray: one input", gray.get(), FMT_GRAY_16, gray.get(), FMT_GRAY_16, {}, &cXForm::DoPrecalc, 33,
            false },
        { "RGB to RGB without prelinearisation", srgb.get(), FMT_RGB_16, linear.get(), FMT_RGB_16,
            XFORM_NO_PRELINEARIZATION, &cXForm::DoPrecalcTetra16, 33, true },
        { "Lab to RGB without prelinearisation: trilinear", lab.get(), FMT_Lab_16, srgb.get(), FMT_RGB_16,
            XFORM_NO_PRELINEARIZATION, &cXForm::DoPrecalc3Inputs, 33, false },
        { "CMYK to RGB", cmyk.get(), FMT_CMYK_16, srgb.get(), FMT_RGB_16, {}, &cXForm::DoPrecalc, 17, false },
        { "RGB to CMYK, low resolution", srgb.get(), FMT_RGB_16, cmyk.get(), FMT_CMYK_16, XFORM_LOW_RES_PRECALC,
            &cXForm::DoPrecalcTetra16, 17, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalCapture capture;
        const cXForm::ptr_t x = Make(c.input, c.inputFormat, c.output, c.outputFormat, icPerceptual, c.flags);
        EXPECT_EQ(CriticalCapture::count(), 0) << CriticalCapture::all().toStdString();
        ASSERT_TRUE(x->IsUsable());
        EXPECT_EQ(x->Evaluator(), c.routine);
        EXPECT_EQ(x->DeviceLink().GridPoints(), c.gridPoints);
        EXPECT_EQ(x->DeviceLink().IsTetrahedral(), c.tetrahedral);

        // The grid follows the stage chain closely.
        const cXForm::ptr_t chain
            = Make(c.input, c.inputFormat, c.output, c.outputFormat, icPerceptual, c.flags | XFORM_NO_PRECALC);
        ASSERT_TRUE(chain->IsUsable());
        const int n = FormatChannels(c.outputFormat);
        // Each pixel has a fourth value for the CMYK input; formats with fewer channels ignore
        // what they do not need. The tolerance of 0x300 is about 1.2 percent of full scale.
        for (const Pixel& p : { Pixel { 0x2000, 0x9000, 0x5000, 0x1000 }, Pixel { 0xC000, 0x4000, 0x8000, 0x3000 },
                 Pixel { 0x8000, 0x8000, 0x8000, 0 } }) {
            Pixel a, b;
            x->Eval(p.data(), a.data());
            chain->Eval(p.data(), b.data());
            // Only the n channels of the output format are compared, because a and b are not
            // initialised and the slots beyond them may hold anything.
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(a[size_t(i)], b[size_t(i)], 0x300) << Show(a, n) << " vs " << Show(b, n);
        }
    }
}

TEST_F(XFormTest, PrecalculatedWhiteIsPinnedUnlessAbsolute)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const cXForm::ptr_t toRGB = Make(cmyk.get(), FMT_CMYK_16, srgb.get(), FMT_RGB_16, icPerceptual);
    ASSERT_TRUE(toRGB->IsUsable());
    // No ink has to give exactly full white. The comparison has no tolerance, so a paper white
    // that is off by a single step, which would tint an empty page, fails the test.
    EXPECT_EQ(Show(Eval(*toRGB, { 0, 0, 0, 0 }), 3), "65535,65535,65535");
    const cXForm::ptr_t toCMYK = Make(srgb.get(), FMT_RGB_16, cmyk.get(), FMT_CMYK_16, icRelativeColorimetric);
    ASSERT_TRUE(toCMYK->IsUsable());
    // The opposite direction: RGB white must print no ink at all. Even one step above 0 in a
    // channel would fail.
    EXPECT_EQ(Show(Eval(*toCMYK, { 0xFFFF, 0xFFFF, 0xFFFF }), 4), "0,0,0,0");
}

TEST_F(XFormTest, PrecalculatedGamutCheckGivesTheAlarmColour)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const cXForm::ptr_t x = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icRelativeColorimetric,
        XFORM_GAMUT_CHECK, cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(x->IsUsable());
    EXPECT_EQ(x->Evaluator(), &cXForm::DoPrecalGamutCheck);
    // With precalculation the gamut table is indexed by the input values, so it can be asked
    // before any conversion. Without precalculation PCSGamutTable is the one in use, as the test
    // with XFORM_NO_PRECALC shows.
    EXPECT_TRUE(x->InputGamutTable().IsUsable());
    EXPECT_FALSE(x->PCSGamutTable().IsUsable());
    // Saturated sRGB blue and green lie outside any print gamut; grays lie inside.
    EXPECT_EQ(Show(Eval(*x, { 0, 0, 0xFFFF }), 4), "36863,36863,36863,0");
    EXPECT_EQ(Show(Eval(*x, { 0, 0xFFFF, 0 }), 4), "36863,36863,36863,0");
    const Pixel gray = Eval(*x, { 0x8000, 0x8000, 0x8000 });
    EXPECT_TRUE(Near(gray, { 0x8000, 0x8000, 0x8000 }, 0x200)) << Show(gray, 4);
}

TEST_F(XFormTest, PrecalculatedSoftProofFollowsTheProofDevice)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    ASSERT_TRUE(cmyk);
    const cXForm::ptr_t proofed = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icRelativeColorimetric,
        XFORM_SOFT_PROOFING, cmyk.get(), icRelativeColorimetric);
    const cXForm::ptr_t plain = Make(srgb.get(), FMT_RGB_16, srgb.get(), FMT_RGB_16, icRelativeColorimetric);
    ASSERT_TRUE(proofed->IsUsable());
    ASSERT_TRUE(plain->IsUsable());
    // The preview is computed here from the CMYK profile. It ends in Lab while the sRGB output
    // stage takes XYZ, which is why the second conversion must exist.
    EXPECT_TRUE(proofed->PreviewTable().IsUsable());
    EXPECT_EQ(proofed->ProofPCS(), cConversion::Lab);
    EXPECT_TRUE(proofed->SecondConversion().HasEvaluator());
    // Blue survives unproofed; through the print device it loses saturation.
    EXPECT_TRUE(Near(Eval(*plain, { 0, 0, 0xFFFF }), { 0, 0, 0xFFFF }, 0x100));
    const Pixel blue = Eval(*proofed, { 0, 0, 0xFFFF });
    // Pure blue has 0 in red and green, so their sum measures how much of the saturation is gone.
    // At least one of them has to rise for the sum to pass 8192.
    EXPECT_GT(int(blue[0]) + int(blue[1]), 0x2000) << Show(blue, 3);
}

TEST_F(XFormTest, BlackPointCompensationDecision)
{
    const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    const cProfile::ptr_t srgb4 = Load("/usr/share/color/icc/colord/sRGB.icc");
    ASSERT_TRUE(cmyk);
    if (!srgb4)
        GTEST_SKIP() << "system profiles not installed";
    // The cases depend on these versions: the input must be version 4 and the CMYK output must not
    // be. If an installed profile had another version, the expectations below would say nothing.
    ASSERT_TRUE(srgb4->IsVersion4());
    ASSERT_FALSE(cmyk->IsVersion4());

    struct Case
    {
        const char* name;
        const cProfile* input;
        icRenderingIntent intent;
        XFormFlags flags;
        bool compensated;
    };
    // Black point compensation happens on request, or without request for perceptual and
    // saturation as soon as the input is version 4, although the output is version 2. Relative
    // colorimetric needs the flag even with a version 4 input.
    const Case cases[] = {
        { "v2 relative", srgb.get(), icRelativeColorimetric, {}, false },
        { "v2 perceptual", srgb.get(), icPerceptual, {}, false },
        { "v2 relative, asked for", srgb.get(), icRelativeColorimetric, XFORM_BLACK_POINT_COMPENSATION, true },
        { "v4 perceptual", srgb4.get(), icPerceptual, {}, true },
        { "v4 saturation", srgb4.get(), icSaturation, {}, true },
        { "v4 relative", srgb4.get(), icRelativeColorimetric, {}, false },
        { "absolute, asked for", srgb4.get(), icAbsoluteColorimetric, XFORM_BLACK_POINT_COMPENSATION, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cXForm::ptr_t x
            = Make(c.input, FMT_RGB_16, cmyk.get(), FMT_CMYK_16, c.intent, c.flags | XFORM_NO_PRECALC);
        ASSERT_TRUE(x->IsUsable());
        const cConversion& conv = x->FirstConversion();
        ASSERT_TRUE(conv.HasEvaluator()); // XYZ to the CMYK profile's Lab
        if (c.intent == icAbsoluteColorimetric)
            continue; // the absolute scaling changes the matrix anyway
        // Compensation is a scale and an offset in XYZ that carry the input black to the output
        // black. Without it the conversion keeps an identity matrix and a zero offset, so a
        // deviation in either one counts as compensated.
        const bool plain = conv.Matrix().IsEqual(mat33fixed_t::Identity(), 1e-4f) && conv.Offset() == vec3fixed_t {};
        EXPECT_EQ(!plain, c.compensated);
    }
}

// ---- swap -----------------------------------------------------------------------------------

TEST_F(XFormTest, SwapExchangesEverything)
{
    cXForm empty;
    cXForm built(srgb.get(), FMT_RGB_16, lab.get(), FMT_Lab_16, icSaturation, XFORM_NO_PRECALC, nullptr, icPerceptual);
    ASSERT_TRUE(built.IsUsable());
    // Taken before the swap as the reference: the object that receives the contents has to give
    // the same result afterwards.
    const Pixel before = Eval(built, { 0x1000, 0x2000, 0x3000 });
    // From here on the names mislead: empty holds the working transform, and built holds the state
    // of a default-constructed one.
    empty.swap(built);
    EXPECT_FALSE(built.IsUsable());
    EXPECT_EQ(built.InputFormat(), 0u);
    EXPECT_EQ(built.Intent(), icRenderingIntent(-1));
    EXPECT_EQ(built.ExitPCS(), cConversion::None);
    ASSERT_TRUE(empty.IsUsable());
    EXPECT_EQ(empty.InputFormat(), FMT_RGB_16);
    EXPECT_EQ(empty.OutputFormat(), FMT_Lab_16);
    EXPECT_EQ(empty.Intent(), icSaturation);
    EXPECT_EQ(empty.Flags(), XFormFlags(XFORM_NO_PRECALC));
    EXPECT_EQ(empty.OutputColorSpace(), icSigLabData);
    EXPECT_EQ(empty.ExitPCS(), cConversion::Lab);
    // Four slots are compared although Lab has three channels. The fourth is kUntouched in both
    // results, so the swapped transform must also leave it alone.
    EXPECT_EQ(Show(Eval(empty, { 0x1000, 0x2000, 0x3000 }), 4), Show(before, 4));
}

} // namespace

} // namespace test_xform
