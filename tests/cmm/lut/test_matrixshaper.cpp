#include "cmm/lut/matrixshaper.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "support/lcms2oracle.h"
#include "support/testprofiles.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace test_matrixshaper {

using namespace Nuvra::CMM;

namespace {

using Shaper = cMatrixShaper;
using Rgb16 = std::array<unsigned short, 3>;

Rgb16 Apply(const cMatrixShaper& s, Rgb16 in)
{
    Rgb16 out {};
    s.Evaluate(in.data(), out.data());
    return out;
}

// A sampled curve of n entries whose entry j is f(j / (n - 1)) on 0..65535.
template <class F> cGammaTable Sampled(int n, F f)
{
    std::vector<unsigned short> t(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double v = std::round(f(double(j) / (n - 1)) * 65535.0);
        t[size_t(j)] = static_cast<unsigned short>(std::clamp(v, 0.0, 65535.0));
    }
    cGammaTable g;
    g.SetTable(std::move(t));
    return g;
}

cGammaTable Ramp(int n)
{
    return Sampled(n, [](double x) { return x; });
}

cGammaTable Gamma(int n, double g)
{
    return Sampled(n, [g](double x) { return std::pow(x, g); });
}

mat33real_t Matrix(std::initializer_list<float> v)
{
    mat33real_t m;
    auto it = v.begin();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = *it++;
    return m;
}

struct CmsProfileDeleter
{
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using CmsProfile = std::unique_ptr<void, CmsProfileDeleter>;
struct CmsTransformDeleter
{
    void operator()(void* p) const { cmsDeleteTransform(p); }
};
using CmsTransform = std::unique_ptr<void, CmsTransformDeleter>;

// Our profile written out and opened by lcms2.
CmsProfile ToCms(const cProfile& profile)
{
    QBuffer buffer;
    if (!profile.Save(buffer))
        return nullptr;
    const QByteArray bytes = buffer.data();
    return CmsProfile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

} // namespace

// ---- construction and the choice of evaluator -----------------------------------------------

TEST(cMatrixShaper, DefaultIsEmpty)
{
    cMatrixShaper s;
    EXPECT_FALSE(s.HasEvaluator());
    EXPECT_EQ(s.Flags().toInt(), 0);
    EXPECT_EQ(s.Matrix(), mat33fixed_t::Identity());
}

TEST(cMatrixShaper, EvaluatorFollowsFlags)
{
    const mat33real_t identity = mat33real_t::Identity();
    const mat33real_t scale = mat33real_t::Diagonal(0.5f, 1.0f, 1.0f);
    const cGammaTable gamma[3] = { Gamma(256, 2.2), Gamma(256, 2.2), Gamma(256, 2.2) };
    const cGammaTable ramps[3] = { Ramp(256), Ramp(4096), Ramp(2) };

    struct Case
    {
        const char* name;
        const mat33real_t* m;
        const cGammaTable* in; // second set (two-set form only)
        const cGammaTable* out; // first set
        bool twoSets;
        QFlags<eMtxShaper_Flags> direction;
        int flags;
        Shaper::evaluator_t eval;
    };
    const Case cases[] = {
        { "to PCS, nothing", &identity, nullptr, nullptr, false, MTX_TO_PCS, MTX_TO_PCS, &Shaper::Eval_ToPCS<0> },
        { "to PCS, linear curves", &identity, nullptr, ramps, false, MTX_TO_PCS, MTX_TO_PCS, &Shaper::Eval_ToPCS<0> },
        { "to PCS, matrix", &scale, nullptr, nullptr, false, MTX_TO_PCS, MTX_TO_PCS | MTX_MATRIX,
            &Shaper::Eval_ToPCS<1> },
        { "to PCS, curves", &identity, nullptr, gamma, false, MTX_TO_PCS, MTX_TO_PCS | MTX_CURVES,
            &Shaper::Eval_ToPCS<2> },
        { "to PCS, both", &scale, nullptr, gamma, false, MTX_TO_PCS, MTX_TO_PCS | MTX_MATRIX | MTX_CURVES,
            &Shaper::Eval_ToPCS<3> },
        { "from PCS, nothing", &identity, nullptr, nullptr, false, MTX_FROM_PCS, MTX_FROM_PCS,
            &Shaper::Eval_FromPCS<0> },
        { "from PCS, both", &scale, nullptr, gamma, false, MTX_FROM_PCS, MTX_FROM_PCS | MTX_MATRIX | MTX_CURVES,
            &Shaper::Eval_FromPCS<3> },
        { "no direction is from PCS", &scale, nullptr, nullptr, false, {}, MTX_MATRIX, &Shaper::Eval_FromPCS<1> },
        { "stray bits are dropped", &identity, nullptr, nullptr, false, MTX_TO_PCS | MTX_MATRIX | MTX_INPUT_CURVES,
            MTX_TO_PCS, &Shaper::Eval_ToPCS<0> },
        { "device to device, nothing", &identity, ramps, ramps, true, MTX_TO_PCS | MTX_FROM_PCS,
            MTX_TO_PCS | MTX_FROM_PCS, &Shaper::Eval_NonePCS<0> },
        { "device to device, output curves", &identity, nullptr, gamma, true, MTX_TO_PCS | MTX_FROM_PCS,
            MTX_TO_PCS | MTX_FROM_PCS | MTX_CURVES, &Shaper::Eval_NonePCS<2> },
        { "device to device, input curves and matrix", &scale, gamma, ramps, true, MTX_TO_PCS | MTX_FROM_PCS,
            MTX_TO_PCS | MTX_FROM_PCS | MTX_MATRIX | MTX_INPUT_CURVES, &Shaper::Eval_NonePCS<5> },
        { "device to device, all", &scale, gamma, gamma, true, MTX_TO_PCS | MTX_FROM_PCS,
            MTX_TO_PCS | MTX_FROM_PCS | MTX_MATRIX | MTX_CURVES | MTX_INPUT_CURVES, &Shaper::Eval_NonePCS<7> },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cMatrixShaper s
            = c.twoSets ? cMatrixShaper(*c.m, c.in, c.out, c.direction) : cMatrixShaper(*c.m, c.out, c.direction);
        EXPECT_EQ(s.Flags().toInt(), c.flags);
        EXPECT_TRUE(s.Evaluator() == c.eval);
    }
}

TEST(cMatrixShaper, NearIdentityAndNearLinearAreDropped)
{
    mat33real_t m = mat33real_t::Identity();
    m.m[0][1] = 0.9e-5f;
    m.m[2][2] = 1.0f - 0.9e-5f;
    cGammaTable curves[3] = { Ramp(1024), Ramp(1024), Ramp(1024) };
    curves[0][100] = static_cast<unsigned short>(curves[0][100] + 3);
    curves[2][900] = static_cast<unsigned short>(curves[2][900] - 3);
    const cMatrixShaper s(m, curves, MTX_TO_PCS);
    EXPECT_EQ(s.Flags().toInt(), MTX_TO_PCS);
    EXPECT_TRUE(s.Evaluator() == &Shaper::Eval_ToPCS<0>);
    EXPECT_EQ(s.Matrix(), mat33fixed_t::Identity());

    // 2e-5 off the identity is a real matrix.
    m.m[0][1] = 2e-5f;
    EXPECT_TRUE(cMatrixShaper(m, nullptr, MTX_TO_PCS).Flags().testFlag(MTX_MATRIX));
}

TEST(cMatrixShaper, OneCurveFourCodesOffKeepsTheWholeSet)
{
    // Curve 2 departs by 4 at one entry; curves 0 and 1 are linear but stay in the set.
    cGammaTable curves[3] = { Ramp(256), Ramp(256), Ramp(256) };
    curves[2][128] = static_cast<unsigned short>(curves[2][128] + 4);
    const cMatrixShaper s(mat33real_t::Identity(), curves, MTX_FROM_PCS);
    EXPECT_EQ(s.Flags().toInt(), MTX_FROM_PCS | MTX_CURVES);
    EXPECT_TRUE(s.Evaluator() == &Shaper::Eval_FromPCS<2>);
    // PCS 0x4000 (0.5) is device 32768 before the curves, between entries 127 and 128.
    const Rgb16 out = Apply(s, { 0x4000, 0x4000, 0x4000 });
    const unsigned short straight = Ramp(256).Eval(32768);
    EXPECT_EQ(out[0], straight);
    EXPECT_EQ(out[1], straight);
    EXPECT_GT(out[2], straight);
}

TEST(cMatrixShaper, CopyAndSwap)
{
    const cGammaTable gamma[3] = { Gamma(256, 2.2), Gamma(256, 1.8), Gamma(256, 1.0 / 2.2) };
    cMatrixShaper a(mat33real_t::Diagonal(0.5f, 1.0f, 1.0f), gamma, MTX_TO_PCS);
    cMatrixShaper b;
    const Rgb16 in { 1000, 30000, 60000 };
    const Rgb16 expected = Apply(a, in);
    b.swap(a);
    EXPECT_FALSE(a.HasEvaluator());
    ASSERT_TRUE(b.HasEvaluator());
    EXPECT_EQ(Apply(b, in), expected);
    const cMatrixShaper c(b);
    EXPECT_EQ(Apply(c, in), expected);
}

// ---- per-pixel arithmetic --------------------------------------------------------------------

TEST(cMatrixShaper, PlainEncodings)
{
    const cMatrixShaper to(mat33real_t::Identity(), nullptr, MTX_TO_PCS);
    const cMatrixShaper from(mat33real_t::Identity(), nullptr, MTX_FROM_PCS);
    const cMatrixShaper none(mat33real_t::Identity(), nullptr, nullptr, MTX_TO_PCS | MTX_FROM_PCS);
    struct Case
    {
        unsigned short device, pcs;
    };
    // Device code v on the 65536 scale is v + (v + 0x7FFF) / 0xFFFF; PCS XYZ is half of that.
    const Case toCases[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 0x7FFF, 0x3FFF }, { 0x8000, 0x4000 }, { 0xFFFE, 0x7FFF },
        { 0xFFFF, 0x8000 } };
    for (const Case& c : toCases)
        EXPECT_EQ(Apply(to, { c.device, c.device, c.device })[0], c.pcs) << c.device;
    // PCS 0x8000 (1.0) and everything above it is device white.
    const Case fromCases[]
        = { { 0, 0 }, { 2, 1 }, { 0x8000, 0x4000 }, { 0xFFFF, 0x8000 }, { 0xFFFF, 0x8001 }, { 0xFFFF, 0xFFFF } };
    for (const Case& c : fromCases)
        EXPECT_EQ(Apply(from, { c.pcs, c.pcs, c.pcs })[1], c.device) << c.pcs;
    for (unsigned v : { 0u, 1u, 255u, 32767u, 32768u, 65534u, 65535u }) {
        const auto w = static_cast<unsigned short>(v);
        EXPECT_EQ(Apply(none, { w, w, w }), (Rgb16 { w, w, w }));
    }
}

TEST(cMatrixShaper, ToPCSWithCurvesTakes65535AsOne)
{
    // With curves the curve value enters unscaled: 0xFFFF gives 0x7FFF, not 0x8000.
    const cGammaTable curves[3] = { Gamma(4096, 2.2), Gamma(4096, 2.2), Gamma(4096, 2.2) };
    const cMatrixShaper s(mat33real_t::Identity(), curves, MTX_TO_PCS);
    EXPECT_EQ(Apply(s, { 0xFFFF, 0, 0x8000 }),
        (Rgb16 { 0x7FFF, 0, static_cast<unsigned short>(curves[0].Eval(0x8000) >> 1) }));
}

TEST(cMatrixShaper, OutOfGamutClipsBeforeTheOutputCurve)
{
    // Row 1 subtracts X from Y: a PCS colour with much X and little Y is negative there. The
    // output curve maps 0 to 1000, so the clipped value is visible through it.
    const mat33real_t m = Matrix({ 1, 0, 0, -1, 1, 0, 0, 0, 1 });
    const cGammaTable curves[3] = { Sampled(256, [](double x) { return 1000.0 / 65535 + x * 0.9; }),
        Sampled(256, [](double x) { return 1000.0 / 65535 + x * 0.9; }),
        Sampled(256, [](double x) { return 1000.0 / 65535 + x * 0.9; }) };
    const cMatrixShaper s(m, curves, MTX_FROM_PCS);
    ASSERT_TRUE(s.Evaluator() == &Shaper::Eval_FromPCS<3>);
    const Rgb16 out = Apply(s, { 0x6000, 0x1000, 0x2000 });
    EXPECT_EQ(out[1], curves[1].Eval(0));
    EXPECT_EQ(out[1], 1000);
    // Beyond the range clips to 0xFFFF before the curve.
    const Rgb16 high = Apply(s, { 0xFFFF, 0xFFFF, 0xFFFF });
    EXPECT_EQ(high[0], curves[0].Eval(0xFFFF));
}

TEST(cMatrixShaper, LargeCoefficientsClipInsteadOfWrapping)
{
    // Coefficients near the top of the s15Fixed16 range times a doubled PCS value exceed 32 bits.
    const mat33real_t m = Matrix({ 30000, 0, 0, -30000, 0, 0, 0, 30000, -30000 });
    const cMatrixShaper from(m, nullptr, MTX_FROM_PCS);
    EXPECT_EQ(Apply(from, { 0xFFFF, 0x1234, 0x4321 }), (Rgb16 { 0xFFFF, 0, 0 }));
    const cMatrixShaper to(m, nullptr, MTX_TO_PCS);
    EXPECT_EQ(Apply(to, { 0xFFFF, 0xFFFF, 0 }), (Rgb16 { 0xFFFF, 0, 0xFFFF }));
    const cMatrixShaper none(m, nullptr, nullptr, MTX_TO_PCS | MTX_FROM_PCS);
    EXPECT_EQ(Apply(none, { 0xFFFF, 0x8000, 0x8000 }), (Rgb16 { 0xFFFF, 0, 0 }));
}

TEST(cMatrixShaper, CurvesOfDifferentLengths)
{
    // Each curve is read within its own length.
    const cGammaTable curves[3] = { Gamma(2, 1.0), Gamma(4096, 2.0), Gamma(17, 0.5) };
    const cMatrixShaper s(mat33real_t::Identity(), curves, MTX_FROM_PCS);
    ASSERT_TRUE(s.Flags().testFlag(MTX_CURVES));
    for (unsigned pcs : { 0u, 0x1000u, 0x4000u, 0x7FFFu, 0x8000u, 0xFFFFu }) {
        const auto p = static_cast<unsigned short>(pcs);
        const Rgb16 out = Apply(s, { p, p, p });
        const Rgb16 plain = Apply(cMatrixShaper(mat33real_t::Identity(), nullptr, MTX_FROM_PCS), { p, p, p });
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[size_t(c)], curves[c].Eval(plain[size_t(c)])) << pcs << " channel " << c;
    }
}

// ---- the 8-bit tables ----------------------------------------------------------------------------

TEST(cMatrixShaper8, EqualsTheSixteenBitEvaluatorOnEightBitCodes)
{
    // Device-to-device shapers of each flag combination that matters (curves on either side or
    // none, a matrix that pushes colours out of gamut on both ends, the identity) and the real
    // wide-gamut to sRGB pair; the tables must give exactly the 16-bit result rounded to 8 bits.
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    const cProfile::ptr_t wide = Nuvra::Test::CreateWideGamutProfile();
    ASSERT_TRUE(srgb && wide);
    cMatrixShaper wideToSrgb, srgbToWide;
    cMatrixShaper::BuildNonePCS(*wide, *srgb, wideToSrgb);
    cMatrixShaper::BuildNonePCS(*srgb, *wide, srgbToWide);

    const cGammaTable in[3] = { Gamma(256, 2.2), Gamma(4096, 1.8), Gamma(17, 0.5) };
    const cGammaTable out[3] = { Gamma(4096, 1 / 2.2), Gamma(1024, 1 / 1.8), Gamma(2, 1.0) };
    const mat33real_t wild = Matrix({ 1.6f, -0.4f, -0.2f, -0.3f, 1.5f, -0.2f, 0.1f, -0.5f, 1.4f });
    const struct
    {
        const char* name;
        cMatrixShaper shaper;
    } cases[] = {
        { "wide gamut to sRGB", wideToSrgb },
        { "sRGB to wide gamut", srgbToWide },
        { "curves both sides", cMatrixShaper(wild, in, out, MTX_TO_PCS | MTX_FROM_PCS) },
        { "input curves only", cMatrixShaper(wild, in, nullptr, MTX_TO_PCS | MTX_FROM_PCS) },
        { "output curves only", cMatrixShaper(wild, nullptr, out, MTX_TO_PCS | MTX_FROM_PCS) },
        { "identity", cMatrixShaper(mat33real_t::Identity(), nullptr, nullptr, MTX_TO_PCS | MTX_FROM_PCS) },
    };
    std::mt19937 rng(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.shaper.HasEvaluator());
        const cMatrixShaper8 tables(c.shaper);
        ASSERT_TRUE(tables.IsUsable());
        const auto check = [&](unsigned char r, unsigned char g, unsigned char b) {
            const unsigned char codes[3] = { r, g, b };
            unsigned char got[3];
            tables.Evaluate(codes, got);
            const Rgb16 wide16 = Apply(c.shaper,
                { static_cast<unsigned short>(r * 257), static_cast<unsigned short>(g * 257),
                    static_cast<unsigned short>(b * 257) });
            for (size_t k = 0; k < 3; ++k)
                if (got[k] != (wide16[k] + 127u) / 257u)
                    return false;
            return true;
        };
        int wrong = 0;
        // Every code on each axis and the grey line, then random colours.
        for (int v = 0; v < 256; ++v) {
            const auto u = static_cast<unsigned char>(v);
            wrong += !check(u, 0, 0) + !check(0, u, 0) + !check(0, 0, u) + !check(u, u, u) + !check(u, 255, 0);
        }
        for (int i = 0; i < 100000; ++i)
            wrong += !check(static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                static_cast<unsigned char>(rng()));
        EXPECT_EQ(wrong, 0);
    }
    // One-way shapers have no 8-bit tables.
    EXPECT_FALSE(cMatrixShaper8(cMatrixShaper(wild, out, MTX_FROM_PCS)).IsUsable());
    EXPECT_FALSE(cMatrixShaper8(cMatrixShaper(wild, in, MTX_TO_PCS)).IsUsable());
    EXPECT_FALSE(cMatrixShaper8(cMatrixShaper()).IsUsable());
}

TEST(cMatrixShaper8, IdentityOnlyWhereEveryCodeComesBack)
{
    // A profile into a copy of itself read back from its bytes gives every code back, as does a
    // bare identity; a real conversion and a curve without its inverse do not. Whatever the flag
    // says, the tables must agree with it on the axes, the grey line and random colours.
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    const cProfile::ptr_t wide = Nuvra::Test::CreateWideGamutProfile();
    ASSERT_TRUE(srgb && wide);
    const cProfile::ptr_t copy = Nuvra::Test::LoadProfileFromBytes(Nuvra::Test::SaveProfileToBytes(*srgb));
    ASSERT_TRUE(copy);
    cMatrixShaper srgbToCopy, wideToSrgb;
    cMatrixShaper::BuildNonePCS(*srgb, *copy, srgbToCopy);
    cMatrixShaper::BuildNonePCS(*wide, *srgb, wideToSrgb);
    const cGammaTable in[3] = { Gamma(256, 2.2), Gamma(256, 2.2), Gamma(256, 2.2) };
    const struct
    {
        const char* name;
        cMatrixShaper shaper;
        bool identity;
    } cases[] = {
        { "sRGB into its copy", srgbToCopy, true },
        { "bare identity", cMatrixShaper(mat33real_t::Identity(), nullptr, nullptr, MTX_TO_PCS | MTX_FROM_PCS), true },
        { "wide gamut to sRGB", wideToSrgb, false },
        { "input curves only", cMatrixShaper(mat33real_t::Identity(), in, nullptr, MTX_TO_PCS | MTX_FROM_PCS), false },
    };
    std::mt19937 rng(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cMatrixShaper8 tables(c.shaper);
        ASSERT_TRUE(tables.IsUsable());
        EXPECT_EQ(tables.IsIdentity(), c.identity);
        const auto back = [&](unsigned char r, unsigned char g, unsigned char b) {
            const unsigned char codes[3] = { r, g, b };
            unsigned char got[3];
            tables.Evaluate(codes, got);
            return got[0] == r && got[1] == g && got[2] == b;
        };
        bool all = true;
        for (int v = 0; v < 256; ++v) {
            const auto u = static_cast<unsigned char>(v);
            all = all && back(u, 0, 0) && back(0, u, 0) && back(0, 0, u) && back(u, u, u) && back(u, 255, 0);
        }
        for (int i = 0; i < 100000 && all; ++i)
            all = back(static_cast<unsigned char>(rng()), static_cast<unsigned char>(rng()),
                static_cast<unsigned char>(rng()));
        EXPECT_EQ(all, c.identity);
    }
    EXPECT_FALSE(cMatrixShaper8(cMatrixShaper()).IsIdentity());
}

// ---- builders --------------------------------------------------------------------------------

TEST(cMatrixShaperBuild, DeviceWhiteIsD50)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper s;
    cMatrixShaper::BuildToPCS(*srgb, s);
    ASSERT_TRUE(s.HasEvaluator());
    EXPECT_EQ(s.Flags().toInt(), MTX_TO_PCS | MTX_MATRIX | MTX_CURVES);
    const Rgb16 out = Apply(s, { 0xFFFF, 0xFFFF, 0xFFFF });
    EXPECT_NEAR(out[0] / 32768.0, 0.9642, 1e-3);
    EXPECT_NEAR(out[1] / 32768.0, 1.0, 1e-3);
    EXPECT_NEAR(out[2] / 32768.0, 0.8249, 1e-3);
    EXPECT_EQ(Apply(s, { 0, 0, 0 }), (Rgb16 { 0, 0, 0 }));
}

TEST(cMatrixShaperBuild, MissingTagsGiveEmptyShapers)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);

    cProfile noBlue(*srgb);
    ASSERT_TRUE(noBlue.RemoveTag(icSigBlueTRCTag));
    cProfile noColorant(*srgb);
    ASSERT_TRUE(noColorant.RemoveTag(icSigGreenColorantTag));
    cProfile singular(*srgb);
    singular.SetTag(icSigGreenColorantTag, *srgb->Tag<sCIEXYZ>(icSigRedColorantTag));

    struct Case
    {
        const char* name;
        const cProfile* p;
        bool toPCS, fromPCS;
    };
    const Case cases[] = {
        { "complete", srgb.get(), true, true },
        { "no bTRC", &noBlue, false, false },
        { "no gXYZ", &noColorant, false, false },
        { "singular colorants", &singular, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMatrixShaper s;
        EXPECT_EQ(cMatrixShaper::BuildToPCS(*c.p, s).HasEvaluator(), c.toPCS);
        EXPECT_EQ(cMatrixShaper::BuildFromPCS(*c.p, s).HasEvaluator(), c.fromPCS);
        // Device to device needs everything of the input and an invertible output.
        EXPECT_EQ(cMatrixShaper::BuildNonePCS(*c.p, *srgb, s).HasEvaluator(), c.toPCS);
        EXPECT_EQ(cMatrixShaper::BuildNonePCS(*srgb, *c.p, s).HasEvaluator(), c.fromPCS);
    }

    // A failed build leaves no stale evaluator behind in a reused shaper.
    cMatrixShaper reused;
    cMatrixShaper::BuildToPCS(*srgb, reused);
    ASSERT_TRUE(reused.HasEvaluator());
    cMatrixShaper::BuildToPCS(noBlue, reused);
    EXPECT_FALSE(reused.HasEvaluator());
    EXPECT_EQ(reused.Flags().toInt(), 0);

    // Gray profiles need kTRC.
    const cProfile::ptr_t gray = cProfile::CreateGray(nullptr, nullptr);
    ASSERT_TRUE(gray);
    EXPECT_FALSE(cMatrixShaper::BuildToPCS(*gray, reused).HasEvaluator());
    EXPECT_FALSE(cMatrixShaper::BuildFromPCS(*gray, reused).HasEvaluator());
}

TEST(cMatrixShaperBuild, GrayRoundTrip)
{
    sCIExyY d50;
    d50.Set(D50_XYZ);
    // A parametric gamma as profiles' one-value curves load (inverted exactly), a sampled
    // curve (inverted by search) and the two-entry identity.
    const float g22 = 2.2f;
    cGammaTable parametric;
    parametric.Build(4096, 1, &g22);
    const cGammaTable gammas[] = { parametric, Gamma(1024, 1.0 / 1.8), Gamma(2, 1.0) };
    for (const cGammaTable& k : gammas) {
        for (icColorSpaceSignature pcs : { icSigXYZData, icSigLabData }) {
            SCOPED_TRACE(testing::Message() << "entries " << k.Size() << " pcs " << std::hex << unsigned(pcs));
            cProfile::ptr_t gray = cProfile::CreateGray(&d50, &k);
            ASSERT_TRUE(gray);
            gray->pcs = pcs;
            cMatrixShaper to, from;
            cMatrixShaper::BuildGrayToPCS(*gray, to);
            cMatrixShaper::BuildGrayFromPCS(*gray, from);
            ASSERT_TRUE(to.HasEvaluator());
            ASSERT_TRUE(from.HasEvaluator());
            // White is the illuminant.
            const Rgb16 white = Apply(to, { 0xFFFF, 0xFFFF, 0xFFFF });
            EXPECT_NEAR(white[0] / 32768.0, 0.9642, 1e-3);
            EXPECT_NEAR(white[1] / 32768.0, 1.0, 1e-3);
            EXPECT_NEAR(white[2] / 32768.0, 0.8249, 1e-3);
            // Back to the gray value within rounding: the device value found again lands on the
            // same PCS Y code (several device codes share one PCS code where the curve is flat)
            // and lies close to the original where the curve is not flat.
            int worstPcs = 0, worstDevice = 0;
            for (int g = 0; g <= 0xFFFF; g += 257) {
                const auto v = static_cast<unsigned short>(g);
                const Rgb16 pcs = Apply(to, { v, v, v });
                const Rgb16 back = Apply(from, pcs);
                const unsigned short b = back[0]; // a one-channel format packs the first channel
                worstPcs = std::max(worstPcs, std::abs(int(Apply(to, { b, b, b })[1]) - int(pcs[1])));
                if (g >= 0x4000)
                    worstDevice = std::max(worstDevice, std::abs(int(b) - g));
            }
            // A PCS Y step of 1/32768 is up to about 45 device codes where an L* curve this
            // steep is flat in Y (gray 0.25 under a Lab PCS).
            EXPECT_LE(worstPcs, 3);
            EXPECT_LE(worstDevice, 64);
        }
    }
}

TEST(cMatrixShaperBuild, GrayBuildersAreChosenByColourSpace)
{
    sCIExyY d50;
    d50.Set(D50_XYZ);
    const cGammaTable k = Gamma(256, 2.2);
    const cProfile::ptr_t gray = cProfile::CreateGray(&d50, &k);
    ASSERT_TRUE(gray);
    cMatrixShaper a, b;
    cMatrixShaper::BuildToPCS(*gray, a);
    cMatrixShaper::BuildGrayToPCS(*gray, b);
    ASSERT_TRUE(a.HasEvaluator());
    const Rgb16 in { 0x4000, 0x4000, 0x4000 };
    EXPECT_EQ(Apply(a, in), Apply(b, in));
    cMatrixShaper::BuildFromPCS(*gray, a);
    cMatrixShaper::BuildGrayFromPCS(*gray, b);
    EXPECT_EQ(Apply(a, in), Apply(b, in));
}

// ---- against lcms2 ---------------------------------------------------------------------------

namespace {

const Rgb16 kDeviceColours[] = {
    { 0xFFFF, 0xFFFF, 0xFFFF },
    { 0xFFFF, 0, 0 },
    { 0, 0xFFFF, 0 },
    { 0, 0, 0xFFFF },
    { 0x8000, 0x8000, 0x8000 },
    { 0x2000, 0x9000, 0xF000 },
    { 0xC000, 0x4000, 0x1000 },
    { 0x0400, 0x0400, 0x0400 },
    { 0, 0, 0 },
};

} // namespace

TEST(cMatrixShaperOracle, SRGBToXYZAgreesWithLcms)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper s;
    cMatrixShaper::BuildToPCS(*srgb, s);
    ASSERT_TRUE(s.HasEvaluator());

    // Both lcms2's own sRGB and ours written out must agree with the shaper.
    CmsProfile xyz(cmsCreateXYZProfile());
    CmsProfile theirs(cmsCreate_sRGBProfile());
    CmsProfile ours = ToCms(*srgb);
    ASSERT_TRUE(ours);
    for (void* rgb : { theirs.get(), ours.get() }) {
        CmsTransform t(cmsCreateTransform(rgb, TYPE_RGB_16, xyz.get(), TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        ASSERT_TRUE(t);
        for (const Rgb16& in : kDeviceColours) {
            cmsCIEXYZ expected;
            cmsDoTransform(t.get(), in.data(), &expected, 1);
            const Rgb16 out = Apply(s, in);
            SCOPED_TRACE(testing::Message() << in[0] << "," << in[1] << "," << in[2]);
            EXPECT_NEAR(out[0] / 32768.0, expected.X, 1e-3);
            EXPECT_NEAR(out[1] / 32768.0, expected.Y, 1e-3);
            EXPECT_NEAR(out[2] / 32768.0, expected.Z, 1e-3);
        }
    }
}

TEST(cMatrixShaperOracle, XYZToSRGBAgreesWithLcms)
{
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    ASSERT_TRUE(srgb);
    cMatrixShaper to, from;
    cMatrixShaper::BuildToPCS(*srgb, to);
    cMatrixShaper::BuildFromPCS(*srgb, from);
    ASSERT_TRUE(from.HasEvaluator());
    EXPECT_EQ(from.Flags().toInt(), MTX_FROM_PCS | MTX_MATRIX | MTX_CURVES);

    // Our sRGB written out: near the gamut edges the inverse matrix amplifies the small
    // differences between lcms2's own sRGB colorants and ours.
    CmsProfile xyz(cmsCreateXYZProfile());
    CmsProfile ours = ToCms(*srgb);
    ASSERT_TRUE(ours);
    CmsTransform t(cmsCreateTransform(xyz.get(), TYPE_XYZ_DBL, ours.get(), TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    ASSERT_TRUE(t);
    for (const Rgb16& device : kDeviceColours) {
        const Rgb16 pcs = Apply(to, device);
        const cmsCIEXYZ in { pcs[0] / 32768.0, pcs[1] / 32768.0, pcs[2] / 32768.0 };
        Rgb16 expected {};
        cmsDoTransform(t.get(), &in, expected.data(), 1);
        const Rgb16 out = Apply(from, pcs);
        SCOPED_TRACE(testing::Message() << device[0] << "," << device[1] << "," << device[2]);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(out[c] / 65535.0, expected[c] / 65535.0, 1e-3) << c;
    }
}

TEST(cMatrixShaperOracle, DeviceToDeviceAgreesWithLcms)
{
    // sRGB to a wide-gamut space with the D65 white, as our own creator makes it.
    const cProfile::ptr_t srgb = cProfile::Create_sRGB();
    sCIExyY white;
    ASSERT_TRUE(white.SetWhitePointFromTemp(6504));
    sCIExyYTriple primaries;
    primaries.red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.green = sCIExyY(0.21f, 0.71f, 1.0f);
    primaries.blue = sCIExyY(0.15f, 0.06f, 1.0f);
    // A curve with a linear toe (ITU-R BT.709): a pure power curve starts with a run of zeros,
    // whose inverse at black is a free choice within the run.
    const float bt709[5] = { 1.0f / 0.45f, 1.0f / 1.099f, 0.099f / 1.099f, 1.0f / 4.5f, 0.081f };
    cGammaTable curves[3];
    curves[0].Build(1024, 4, bt709);
    curves[1] = curves[2] = curves[0];
    const cProfile::ptr_t wide = cProfile::CreateRGB(&white, &primaries, curves);
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(wide);

    CmsProfile in = ToCms(*srgb);
    CmsProfile out = ToCms(*wide);
    ASSERT_TRUE(in);
    ASSERT_TRUE(out);
    for (int direction = 0; direction < 2; ++direction) {
        const cProfile& a = direction == 0 ? *srgb : *wide;
        const cProfile& b = direction == 0 ? *wide : *srgb;
        cMatrixShaper s;
        cMatrixShaper::BuildNonePCS(a, b, s);
        ASSERT_TRUE(s.HasEvaluator());
        EXPECT_EQ(s.Flags().toInt(), MTX_TO_PCS | MTX_FROM_PCS | MTX_MATRIX | MTX_CURVES | MTX_INPUT_CURVES);
        CmsTransform t(cmsCreateTransform(direction == 0 ? in.get() : out.get(), TYPE_RGB_16,
            direction == 0 ? out.get() : in.get(), TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        ASSERT_TRUE(t);
        for (const Rgb16& device : kDeviceColours) {
            Rgb16 expected {};
            cmsDoTransform(t.get(), device.data(), expected.data(), 1);
            const Rgb16 got = Apply(s, device);
            SCOPED_TRACE(testing::Message() << direction << ": " << device[0] << "," << device[1] << "," << device[2]);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c] / 65535.0, expected[c] / 65535.0, 2e-3) << c;
        }
    }
}

TEST(cMatrixShaperOracle, RealProfilesAgreeWithLcms)
{
    // Matrix-shaper profiles that Debian ships (versions 2 and 4, RGB and gray, XYZ and Lab PCS),
    // read by our reader and by lcms2.
    const char* files[] = {
        "/usr/share/color/icc/sRGB.icc",
        "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc",
        "/usr/share/color/icc/LStar-RGB.icc",
        "/usr/share/color/icc/Gray.icc",
        "/usr/share/color/icc/Gray-CIE_L.icc",
        "/usr/share/color/icc/colord/sRGB.icc",
        "/usr/share/color/icc/colord/AdobeRGB1998.icc",
        "/usr/share/color/icc/colord/ProPhotoRGB.icc",
        "/usr/share/color/icc/colord/Rec709.icc",
        "/usr/share/color/icc/colord/WideGamutRGB.icc",
        "/usr/share/color/icc/colord/SwappedRedAndGreen.icc",
    };
    // (The log-curve profiles are left out: their curves are flat beyond white and below black,
    // and the 16-bit reverse search lands short of the knee there.)
    const Rgb16 colours[] = { { 0xFFFF, 0xFFFF, 0xFFFF }, { 0xFFFF, 0x2000, 0x1000 }, { 0x3000, 0xE000, 0x6000 },
        { 0x1000, 0x5000, 0xC000 }, { 0x8000, 0x8000, 0x8000 }, { 0x2000, 0x2000, 0x2000 },
        { 0xA000, 0x9000, 0x7000 } };
    CmsProfile xyz(cmsCreateXYZProfile());
    for (const char* file : files) {
        SCOPED_TRACE(file);
        if (!QFile::exists(QString::fromLatin1(file))) {
            ADD_FAILURE() << "missing Debian profile";
            continue;
        }
        cProfile profile;
        ASSERT_TRUE(profile.Load(QString::fromLatin1(file)));
        ASSERT_TRUE(profile.IsMatrixShaper());
        CmsProfile cms(cmsOpenProfileFromFile(file, "r"));
        ASSERT_TRUE(cms);
        const bool gray = profile.colorSpace == icSigGrayData;

        cMatrixShaper to, from;
        cMatrixShaper::BuildToPCS(profile, to);
        cMatrixShaper::BuildFromPCS(profile, from);
        ASSERT_TRUE(to.HasEvaluator());
        ASSERT_TRUE(from.HasEvaluator());
        const cmsUInt32Number deviceType = gray ? TYPE_GRAY_16 : TYPE_RGB_16;
        CmsTransform toXYZ(cmsCreateTransform(cms.get(), deviceType, xyz.get(), TYPE_XYZ_DBL,
            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        ASSERT_TRUE(toXYZ);
        for (Rgb16 device : colours) {
            if (gray) // a one-channel format unpacks gray into all three channels
                device[1] = device[2] = device[0];
            SCOPED_TRACE(testing::Message() << device[0] << "," << device[1] << "," << device[2]);
            cmsCIEXYZ expected;
            cmsDoTransform(toXYZ.get(), device.data(), &expected, 1);
            const Rgb16 pcs = Apply(to, device);
            EXPECT_NEAR(pcs[0] / 32768.0, expected.X, 1e-3);
            EXPECT_NEAR(pcs[1] / 32768.0, expected.Y, 1e-3);
            EXPECT_NEAR(pcs[2] / 32768.0, expected.Z, 1e-3);

            // Back to the device: where a curve has flat runs (log curves clipping at white or
            // black) several device values are right, so the device value we find is judged by
            // the colour that lcms2 gives it.
            Rgb16 ours = Apply(from, pcs);
            if (gray)
                ours[1] = ours[2] = ours[0];
            cmsCIEXYZ again;
            cmsDoTransform(toXYZ.get(), ours.data(), &again, 1);
            EXPECT_NEAR(again.X, pcs[0] / 32768.0, 2e-3);
            EXPECT_NEAR(again.Y, pcs[1] / 32768.0, 2e-3);
            EXPECT_NEAR(again.Z, pcs[2] / 32768.0, 2e-3);
        }
    }
}

} // namespace test_matrixshaper
