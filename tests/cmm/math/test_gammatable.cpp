#include "cmm/math/gammatable.h"
#include "cmm/profile/cprofile.h"
#include "support/criticalcapture.h"
#include "support/lcms2oracle.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace test_gammatable {

using namespace Nuvra::CMM;

namespace {

using CurveLogCapture = Nuvra::Test::CriticalCapture;

struct CurveDeleter
{
    void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};
using LcmsCurve = std::unique_ptr<cmsToneCurve, CurveDeleter>;

cGammaTable sampled(std::vector<unsigned short> entries)
{
    cGammaTable t;
    t.SetTable(std::move(entries));
    return t;
}

unsigned short ramp(int i, int n)
{
    return static_cast<unsigned short>(std::floor(double(i) * 65535.0 / double(n - 1) + 0.5));
}

// sRGB as ICC function type 3 (code 4).
const std::vector<float> kSRGB = { 2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f };

// A staircase of 16 treads, 4 entries each: a zero start, a white end, flat treads and one
// steep cell between them.
std::vector<unsigned short> steps64()
{
    std::vector<unsigned short> t(64);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<unsigned short>(4369 * (i / 4));
    return t;
}

// ---- building --------------------------------------------------------------------------------

TEST(GammaTableBuild, IdentityPowerIsTheRamp)
{
    const float one[] = { 1.0f };
    cGammaTable t;
    t.Build(4096, 1, one);
    ASSERT_EQ(t.Size(), 4096u);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t[size_t(i)], ramp(i, 4096)) << i;
    EXPECT_EQ(t.Type(), 1);
    EXPECT_EQ(t.Crc(), t.CalcCrc32());
    EXPECT_TRUE(t.HasProperEndpoints());
}

TEST(GammaTableBuild, EntryCountIsCappedAt65530)
{
    const float g[] = { 2.2f };
    cGammaTable t;
    EXPECT_EQ(t.Build(70000, 1, g).Size(), 65530u);
    EXPECT_EQ(t.Build(65535, -1, g).Size(), 65530u);
    EXPECT_EQ(t.Build(2, 1, g).Size(), 2u);
}

TEST(GammaTableBuild, KeepsOnlyTheParametersTheCodeUses)
{
    const float p[10] = { 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f };
    const struct
    {
        int code;
        int used;
    } cases[] = { { 1, 1 }, { -1, 1 }, { 2, 3 }, { -3, 4 }, { 4, 5 }, { 5, 7 }, { -5, 7 } };
    for (const auto& c : cases) {
        cGammaTable t;
        t.Build(16, c.code, p);
        EXPECT_EQ(t.Type(), c.code);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(t.Params()[i], i < c.used ? p[i] : 0.0f) << "code " << c.code << " param " << i;
    }
}

TEST(GammaTableBuild, ClipsOutOfRangeAndNotANumber)
{
    // Code 3 with c = -0.5: the offset pushes the start below 0 and the power branch reaches 1.5
    // at the end; entries are clipped.
    const float p[] = { 1.0f, 2.0f, 0.0f, -0.5f };
    cGammaTable t;
    t.Build(5, 3, p);
    EXPECT_EQ(t.Table(), (std::vector<unsigned short> { 0, 0, 32768, 65535, 65535 }));

    // A negative base with a fractional exponent is not a number and gives 0, even with an
    // offset added: code 5 with a = -1, e = 0.3.
    const float q[] = { 0.5f, -1.0f, 0.0f, 0.0f, 0.0f, 0.3f, 0.0f };
    t.Build(3, 5, q);
    EXPECT_EQ(t.Table(), (std::vector<unsigned short> { 19661, 0, 0 }));
}

TEST(GammaTableBuild, UnsupportedCodesAreReportedAndLeaveNoCurve)
{
    const float g[] = { 2.2f };
    const struct
    {
        int code;
        const char* message;
    } cases[] = {
        { 0, "Unsupported parametric curve type=-1\n" },
        { 6, "Unsupported parametric curve type=5\n" },
        { -6, "Unsupported parametric curve type=5\n" },
    };
    for (const auto& c : cases) {
        CurveLogCapture capture;
        cGammaTable t;
        t.Build(16, 1, g);
        t.Build(16, c.code, g);
        EXPECT_TRUE(t.IsEmpty()) << c.code;
        EXPECT_EQ(t.Type(), 0);
        ASSERT_EQ(CurveLogCapture::log().size(), 1);
        EXPECT_EQ(CurveLogCapture::log().front().toStdString(), c.message);
    }
}

// ---- checksum and assignment -------------------------------------------------------------------

TEST(GammaTableCrc, FollowsEveryPartOfTheCurve)
{
    const float g[] = { 2.2f };
    cGammaTable t;
    t.Build(256, 1, g);
    const uint32_t built = t.CalcCrc32();
    EXPECT_EQ(t.Crc(), built);
    EXPECT_EQ(cGammaTable(t).CalcCrc32(), built);

    cGammaTable e = t;
    e[100] ^= 1;
    EXPECT_NE(e.CalcCrc32(), built);

    cGammaTable longer = t;
    longer.Table().push_back(0xFFFF);
    EXPECT_NE(longer.CalcCrc32(), built);

    // Equal entries, different type or parameter.
    const float one[] = { 1.0f }, two[] = { 2.0f };
    cGammaTable a, b, c;
    a.Build(2, 1, one);
    b.Build(2, -1, one);
    c.Build(2, 1, two);
    ASSERT_EQ(a.Table(), b.Table());
    ASSERT_EQ(a.Table(), c.Table());
    EXPECT_NE(a.CalcCrc32(), b.CalcCrc32());
    EXPECT_NE(a.CalcCrc32(), c.CalcCrc32());
}

TEST(GammaTableAssign, ParametersTravelOnlyWithParametricCurves)
{
    const float g[] = { 1.8f };
    cGammaTable parametric;
    parametric.Build(64, 1, g);

    cGammaTable dest;
    const float old[] = { 2.2f };
    dest.Build(16, -1, old);
    dest = sampled({ 0, 1, 2 });
    EXPECT_EQ(dest.Type(), 0);
    EXPECT_EQ(dest.Crc(), 0u);
    EXPECT_EQ(dest.Params()[0], 2.2f); // the old, now meaningless parameter stays

    dest = parametric;
    EXPECT_EQ(dest.Type(), 1);
    EXPECT_EQ(dest.Params()[0], 1.8f);
    EXPECT_EQ(dest.Crc(), parametric.Crc());
    EXPECT_EQ(dest.Table(), parametric.Table());

    cGammaTable a = sampled({ 1, 2 }), b = parametric;
    a.swap(b);
    EXPECT_EQ(a.Type(), 1);
    EXPECT_EQ(b.Table(), (std::vector<unsigned short> { 1, 2 }));
}

// ---- tests of shape ----------------------------------------------------------------------------

TEST(GammaTableShape, MonotonicAndEndpoints)
{
    const struct
    {
        std::vector<unsigned short> table;
        bool monotonic;
        bool endpoints;
    } cases[] = {
        { {}, true, false },
        { { 5 }, true, false },
        { { 0 }, true, false },
        { { 0, 2, 1 }, false, false },
        { { 0, 0, 7, 7, 0xFFFF }, true, true },
        { { 0, 65534 }, true, false },
        { { 1, 0xFFFF }, true, false },
        { { 0, 0xFFFF }, true, true },
        { { 0, 0xFFFF, 0xFFFE, 0xFFFF }, false, true },
    };
    for (const auto& c : cases) {
        const cGammaTable t = sampled(c.table);
        EXPECT_EQ(t.IsMonotonic(), c.monotonic) << ::testing::PrintToString(c.table);
        EXPECT_EQ(t.HasProperEndpoints(), c.endpoints) << ::testing::PrintToString(c.table);
    }
}

TEST(GammaTableShape, SlopeLimitingStraightensTheFirstTwoPercent)
{
    const float g[] = { 2.2f };
    cGammaTable t;
    t.Build(4096, -1, g); // steep start
    const cGammaTable before = t;
    t.SlopeLimiting();
    const float v = before[81];
    for (size_t i = 0; i < 81; ++i)
        EXPECT_EQ(t[i], static_cast<unsigned short>(std::floor(double(float(i) * (v / 81.0f)) + 0.5))) << i;
    for (size_t i = 81; i < 4096; ++i)
        ASSERT_EQ(t[i], before[i]) << i;
    EXPECT_NE(t[40], before[40]);

    cGammaTable small;
    small.Build(49, -1, g);
    const cGammaTable smallBefore = small;
    small.SlopeLimiting();
    EXPECT_EQ(small.Table(), smallBefore.Table());
}

// ---- 16-bit interpolation ----------------------------------------------------------------------

TEST(LinearIpol1D, TwoEntryIdentityMapsEveryInputToItself)
{
    const unsigned short t[] = { 0, 0xFFFF };
    const cLinearIpol1D ipol(2);
    for (int x = 0; x <= 0xFFFF; ++x) {
        ASSERT_EQ(ipol.Eval016(static_cast<unsigned short>(x), t), x);
        ASSERT_EQ(ipol.EvalReverse016(static_cast<unsigned short>(x), t), x);
    }
}

TEST(LinearIpol1D, LongTablesDoNotOverflow)
{
    // 65536 entries: every input lands exactly on its own entry.
    std::vector<unsigned short> t(65536);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<unsigned short>(0xFFFF - i);
    const cLinearIpol1D ipol(65536);
    for (int x = 0; x <= 0xFFFF; x += 7)
        ASSERT_EQ(ipol.Eval016(static_cast<unsigned short>(x), t.data()), 0xFFFF - x);
    ASSERT_EQ(ipol.Eval016(0xFFFE, t.data()), 1);
}

TEST(LinearIpol1D, ForwardArithmetic)
{
    // Three entries: x = 0x8000 sits just past the middle entry (position 65537).
    const unsigned short t[] = { 1000, 40000, 20000 };
    const cLinearIpol1D ipol(3);
    EXPECT_EQ(ipol.Eval016(0, t), 1000);
    EXPECT_EQ(ipol.Eval016(0xFFFF, t), 20000);
    EXPECT_EQ(ipol.Eval016(0x8000, t), 40000); // 40000 + floor((-20000 x 1 + 0x8000) / 65536)
    EXPECT_EQ(ipol.Eval016(0x7FFF, t), 39999); // position 65535 in the first cell
    // The wide form carries the same sum.
    for (int x = 0; x <= 0xFFFF; x += 97)
        EXPECT_EQ(
            ipol.Eval016To1516(static_cast<unsigned short>(x), t), ipol.Eval016(static_cast<unsigned short>(x), t));
}

TEST(LinearIpol1D, DegenerateTables)
{
    const unsigned short one[] = { 1234 };
    const cLinearIpol1D ipol1(1);
    for (int x : { 0, 1, 0x8000, 0xFFFE, 0xFFFF }) {
        EXPECT_EQ(ipol1.Eval016(static_cast<unsigned short>(x), one), 1234);
        EXPECT_EQ(ipol1.Eval016To1516(static_cast<unsigned short>(x), one), 1234);
    }
    // Reverse in a one-entry table reads nothing beyond it.
    (void)ipol1.EvalReverse016(1234, one);
    (void)ipol1.EvalReverse016(0, one);
    (void)ipol1.EvalReverse016(0xFFFF, one);

    const cLinearIpol1D empty(0);
    EXPECT_EQ(empty.domain, 0);
    EXPECT_EQ(empty.Eval016(4321, nullptr), 4321);
    EXPECT_EQ(empty.EvalReverse016(4321, nullptr), 4321);
}

TEST(LinearIpol1D, ReverseSkipsFlatEnds)
{
    const unsigned short t[] = { 0, 0, 0, 32768, 65535 };
    const cLinearIpol1D ipol(5);
    EXPECT_EQ(ipol.EvalReverse016(0, t), 0);
    EXPECT_EQ(ipol.EvalReverse016(65535, t), 65535);
    // Inside the rising part the answer is a preimage.
    for (int y : { 1, 100, 16384, 32768, 40000, 65534 }) {
        const unsigned short x = ipol.EvalReverse016(static_cast<unsigned short>(y), t);
        EXPECT_NEAR(ipol.Eval016(x, t), y, 2) << y;
        EXPECT_GE(x, 32767) << y; // never inside the zero run
    }

    // A trailing run of 0xFFFF: white gives the start of the run (the lowest preimage, as black
    // gives 0), and targets above the last entry before the run are found in the step up to it.
    const unsigned short u[] = { 0, 20000, 65535, 65535, 65535 };
    const cLinearIpol1D ipolU(5);
    EXPECT_EQ(ipolU.EvalReverse016(0xFFFF, u), 32768);
    EXPECT_EQ(ipolU.EvalReverse016(0, u), 0);
    for (int y : { 20001, 40000, 65534 }) {
        const unsigned short x = ipolU.EvalReverse016(static_cast<unsigned short>(y), u);
        EXPECT_GE(x, 16384) << y;
        EXPECT_LT(x, 32768) << y;
        EXPECT_NEAR(ipolU.Eval016(x, u), y, 2) << y;
    }
}

// Forward values of a curve at every input, and for every target the number of inputs whose
// forward value lies below it: the crossing of a target y on a non-decreasing curve is between
// inputs below[y] - 1 and below[y].
struct ForwardMap
{
    explicit ForwardMap(const std::vector<unsigned short>& table)
        : forward(65536)
        , below(65537, 0)
    {
        const cLinearIpol1D ipol(int(table.size()));
        std::vector<int> count(65536, 0);
        for (int x = 0; x <= 0xFFFF; ++x) {
            forward[size_t(x)] = ipol.Eval016(static_cast<unsigned short>(x), table.data());
            ++count[forward[size_t(x)]];
        }
        for (int y = 0; y < 65536; ++y)
            below[size_t(y) + 1] = below[size_t(y)] + count[size_t(y)];
    }

    // True when x answers y: a preimage of y when it has one; beyond the ends of the curve an
    // input with the end's value; otherwise an input on either side of the crossing of y.
    bool answers(int y, int x) const
    {
        const int n = below[size_t(y)];
        if (n < 65536 && forward[size_t(n)] == y)
            return forward[size_t(x)] == y;
        if (n == 0)
            return forward[size_t(x)] == forward[0];
        if (n == 65536)
            return forward[size_t(x)] == forward[0xFFFF];
        return x == n - 1 || x == n;
    }

    std::vector<int> forward;
    std::vector<int> below;
};

TEST(LinearIpol1D, ReverseReturnsATruePreimage)
{
    auto fromFunction = [](int n, auto f) {
        std::vector<unsigned short> t(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            t[size_t(i)]
                = static_cast<unsigned short>(std::floor(std::clamp(f(double(i) / (n - 1)), 0.0, 1.0) * 65535.0 + 0.5));
        return t;
    };
    cGammaTable srgb;
    srgb.Build(1024, 4, kSRGB.data());
    const struct
    {
        const char* name;
        std::vector<unsigned short> table;
    } cases[] = {
        { "identity 3", { 0, 32768, 65535 } },
        { "power 16", fromFunction(16, [](double x) { return std::pow(x, 2.2); }) },
        { "power 256", fromFunction(256, [](double x) { return std::pow(x, 0.45); }) },
        { "sRGB", srgb.Table() },
        // Zero start, flat treads, steep risers, white end: every failure of a plain search.
        { "steps 64", steps64() },
        { "white run 256", fromFunction(256, [](double x) { return 1.3 * std::pow(x, 1.8); }) },
        { "white run 5", { 0, 20000, 65535, 65535, 65535 } },
        { "bend 64", fromFunction(64, [](double x) { return x < 0.5 ? 0.05 * x : 0.025 + (x - 0.5) * 1.95; }) },
        { "plateau 256", fromFunction(256, [](double x) { return x < 0.4 ? x
                                                              : x < 0.6  ? 0.4
                                                                         : x; }) },
        { "lifted 33", fromFunction(33, [](double x) { return 0.1 + 0.8 * x * x; }) },
        { "one entry", { 1234 } },
        { "zeros", { 0, 0, 0 } },
        { "white", { 65535, 65535 } },
        { "65535 entries", fromFunction(65535, [](double x) { return x * x; }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ForwardMap map(c.table);
        const cLinearIpol1D ipol(int(c.table.size()));
        for (int y = 0; y <= 0xFFFF; ++y) {
            const int x = ipol.EvalReverse016(static_cast<unsigned short>(y), c.table.data());
            ASSERT_TRUE(map.answers(y, x)) << "y " << y << " gives " << x << " forward " << map.forward[size_t(x)];
        }
        // A rising curve that starts with a run of black or ends with a run of white maps black
        // and white to the lowest input of the run.
        const size_t n = c.table.size();
        if (c.table.front() < c.table.back() && c.table[0] == 0 && c.table[1] == 0) {
            EXPECT_EQ(ipol.EvalReverse016(0, c.table.data()), 0);
        }
        if (c.table.front() < c.table.back() && c.table[n - 1] == 0xFFFF && c.table[n - 2] == 0xFFFF) {
            EXPECT_EQ(ipol.EvalReverse016(0xFFFF, c.table.data()), map.below[0xFFFF]);
        }
    }
}

TEST(LinearIpol1D, ReverseOfDecreasingAndFlatCurvesStaysInRange)
{
    // No answer exists for most targets; the result is still a 16-bit code and nothing is read
    // past the table (sanitizers watch).
    const std::vector<std::vector<unsigned short>> tables = {
        { 65535, 0 },
        { 0, 0 },
        { 65535, 65535 },
        { 7, 7, 7 },
        { 0, 65535, 0 },
        { 0, 1 },
        { 65534, 65535 },
    };
    for (const auto& t : tables) {
        const cLinearIpol1D ipol(int(t.size()));
        for (int y = 0; y <= 0xFFFF; y += 251)
            (void)ipol.EvalReverse016(static_cast<unsigned short>(y), t.data());
        (void)ipol.EvalReverse016(0xFFFF, t.data());
    }
}

// ---- reversal ----------------------------------------------------------------------------------

TEST(GammaTableReverse, ParametricCurvesInvertExactly)
{
    cGammaTable srgb;
    srgb.Build(4096, 4, kSRGB.data());
    cGammaTable inv;
    srgb.Reverse(inv);
    cGammaTable expected;
    expected.Build(4096, -4, kSRGB.data());
    EXPECT_EQ(inv.Type(), -4);
    EXPECT_EQ(inv.Table(), expected.Table());
    EXPECT_EQ(inv.Crc(), expected.Crc());

    srgb.Reverse(inv, 1024);
    EXPECT_EQ(inv.Table(), expected.Build(1024, -4, kSRGB.data()).Table());

    // In place.
    cGammaTable self = srgb;
    self.Reverse(self);
    EXPECT_EQ(self.Type(), -4);
    EXPECT_EQ(self.Size(), 4096u);
}

TEST(GammaTableReverse, ChangedParametricTableIsInvertedBySampling)
{
    cGammaTable srgb;
    srgb.Build(4096, 4, kSRGB.data());
    srgb[2000] += 1;
    cGammaTable inv;
    srgb.Reverse(inv, 512);
    EXPECT_EQ(inv.Type(), 0);
    EXPECT_EQ(inv.Crc(), 0u);
    ASSERT_EQ(inv.Size(), 512u);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(inv[size_t(i)], srgb.EvalReverse(ramp(i, 512))) << i;

    // An inverse curve (negative code) is inverted by sampling as well.
    cGammaTable back;
    inv.Build(4096, -4, kSRGB.data()).Reverse(back);
    EXPECT_EQ(back.Type(), 0);
}

TEST(GammaTableReverse, SampledInverseOfAClippedCurveStaysBelowTheWhiteRun)
{
    // White maps to the start of the run, so the last cell of the sampled inverse spans the last
    // rising step of the curve: no target below white comes back inside the run.
    std::vector<unsigned short> entries(256);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]
            = static_cast<unsigned short>(std::floor(std::min(1.0, 1.3 * std::pow(i / 255.0, 1.8)) * 65535.0 + 0.5));
    const cGammaTable curve = sampled(entries);
    const unsigned short runStart = curve.EvalReverse(0xFFFF);
    ASSERT_EQ(curve.Eval(runStart), 0xFFFF);
    ASSERT_LT(curve.Eval(runStart - 1), 0xFFFF);

    cGammaTable inv;
    curve.Reverse(inv);
    ASSERT_EQ(inv.Size(), 256u);
    EXPECT_EQ(inv[255], runStart);
    for (int y = 0; y < 0xFFFF; ++y)
        ASSERT_LT(inv.Eval(static_cast<unsigned short>(y)), runStart) << y;
}

TEST(GammaTableReverse, InverseOfCode5ReturnsTheInput)
{
    // g, a, b, c, d, e, f, including a discontinuous curve.
    const std::vector<std::vector<float>> params = {
        { 2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f, 0.0f, 0.0f },
        { 2.2f, 0.9f, 0.05f, 0.2f, 0.1f, 0.02f, 0.01f },
        { 1.8f, 0.8f, 0.1f, 0.5f, 0.05f, 0.05f, 0.03f },
        { 3.0f, 0.862069f, 0.137931f, 0.110706f, 0.08f, 0.0f, 0.0f },
    };
    for (const auto& p : params) {
        cGammaTable fwd, inv;
        fwd.Build(4096, 5, p.data());
        fwd.Reverse(inv);
        ASSERT_EQ(inv.Type(), -5);
        // From X = 0.1 on and clear of d: the tables blend across a jump at d, and near black the
        // inverse is steep.
        const int start = std::max(int(std::ceil(p[4] * 65535.0f)) + 256, 6554);
        int worst = 0;
        for (int x = start; x <= 0xFFFF; ++x) {
            const int y = fwd.Eval(static_cast<unsigned short>(x));
            if (y == 0xFFFF)
                break; // clipped at the top
            worst = std::max(worst, std::abs(inv.Eval(static_cast<unsigned short>(y)) - x));
        }
        EXPECT_LE(worst, 8) << p[0] << " " << p[2];
    }
}

// ---- resampling, joining, Lab helpers ----------------------------------------------------------

TEST(GammaTableResample, ChangesTheCountAndDropsTheParametricForm)
{
    const float one[] = { 1.0f };
    cGammaTable t;
    t.Build(4096, 1, one);
    cGammaTable same = t;
    same.Resample(4096);
    EXPECT_EQ(same.Type(), 1);
    EXPECT_EQ(same.Table(), t.Table());

    t.Resample(256);
    EXPECT_EQ(t.Type(), 0);
    EXPECT_EQ(t.Crc(), 0u);
    ASSERT_EQ(t.Size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t[size_t(i)], 257 * i);

    const float g[] = { 2.2f };
    cGammaTable p;
    p.Build(1024, 1, g);
    const cSampledCurve s(p, 300);
    ASSERT_EQ(s.Size(), 300u);
    cGammaTable r = p;
    r.Resample(300);
    for (size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(s[i], float(p.Eval(ramp(int(i), 300))));
        EXPECT_EQ(r[i], static_cast<unsigned short>(s[i]));
    }
}

TEST(GammaTableJoin, EqualCurvesJoinToTheIdentity)
{
    const float g[] = { 2.2f };
    cGammaTable a;
    a.Build(4096, 1, g);
    const cGammaTable b = a;
    cGammaTable j;
    j.Join(a, b);
    EXPECT_EQ(j.Type(), 0);
    ASSERT_EQ(j.Size(), 256u);
    // Near black the power curve is flat in 16 bits, so several inputs share one output.
    for (int i = 8; i < 256; ++i)
        EXPECT_NEAR(j[size_t(i)], 257 * i, 12) << i;
    EXPECT_EQ(j[255], 0xFFFF);
    EXPECT_TRUE(j.IsMonotonic());

    // Joining into one of the operands.
    cGammaTable self = a;
    self.Join(self, b);
    EXPECT_EQ(self.Table(), j.Table());
}

TEST(GammaTableLab, LstarCurveToXYZ)
{
    const float one[] = { 1.0f };
    cGammaTable lstar;
    lstar.Build(4096, 1, one);
    cGammaTable xyz[3];
    lstar.FromLstarToXYZ(xyz);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(xyz[c].Size(), 4096u);
        EXPECT_EQ(xyz[c].Type(), 0);
        EXPECT_EQ(xyz[c][0], 0);
        EXPECT_EQ(xyz[c][4095], 0xFFFF);
        EXPECT_TRUE(xyz[c].IsMonotonic());
    }
    // Y is the CIE lightness inverse of L*.
    for (int i = 0; i < 4096; i += 13) {
        const double L = 100.0 * ramp(i, 4096) / 65535.0;
        const double fy = (L + 16.0) / 116.0;
        const double Y = fy > 6.0 / 29.0 ? fy * fy * fy : (fy - 16.0 / 116.0) * 3.0 * (6.0 / 29.0) * (6.0 / 29.0);
        EXPECT_NEAR(xyz[1][size_t(i)], Y * 65535.0, 2.0) << i;
        // a* = b* = 0: all three are the same curve.
        EXPECT_NEAR(xyz[0][size_t(i)], xyz[1][size_t(i)], 1) << i;
        EXPECT_NEAR(xyz[2][size_t(i)], xyz[1][size_t(i)], 1) << i;
    }

    // The source may be one of the outputs.
    cGammaTable inPlace[3] = { lstar, cGammaTable(), cGammaTable() };
    inPlace[0].FromLstarToXYZ(inPlace);
    EXPECT_EQ(inPlace[1].Table(), xyz[1].Table());
}

TEST(GammaTableLab, Prelinearization)
{
    cGammaTable pre[3];
    cGammaTable::CreateLabPrelinearization(pre);
    ASSERT_EQ(pre[0].Size(), 257u);
    EXPECT_EQ(pre[0].Type(), 0);
    EXPECT_EQ(pre[0][255], 65535);
    EXPECT_EQ(pre[0][256], 65535);
    EXPECT_EQ(pre[0].Eval(0xFF00), 65535);
    EXPECT_EQ(pre[0].Eval(0xFFFE), 65535);
    EXPECT_EQ(pre[0].Eval(0x7F80), 32768);
    EXPECT_EQ(pre[0].Eval(0), 0);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(pre[c].Type(), 1);
        ASSERT_EQ(pre[c].Size(), 257u);
        for (int i = 0; i < 257; ++i)
            EXPECT_EQ(pre[c][size_t(i)], ramp(i, 257));
    }
}

// ---- oracle: an independent colour engine ------------------------------------------------------

// Largest difference of our 16-bit evaluation from the oracle's over all inputs.
int worstDifference(const cGammaTable& ours, cmsToneCurve* theirs, int* where = nullptr)
{
    int worst = 0;
    for (int x = 0; x <= 0xFFFF; ++x) {
        const int d = std::abs(int(ours.Eval(static_cast<unsigned short>(x)))
            - int(cmsEvalToneCurve16(theirs, static_cast<cmsUInt16Number>(x))));
        if (d > worst) {
            worst = d;
            if (where)
                *where = x;
        }
    }
    return worst;
}

struct ParametricCase
{
    const char* name;
    int code; // ours; the oracle's type number is the same
    std::vector<float> params;
};

// Curves as profiles carry them. The piecewise ones are continuous where the pieces meet
// (the two engines may pick either piece at a jump).
std::vector<ParametricCase> parametricCases()
{
    std::vector<ParametricCase> cases = {
        { "gamma 1.0", 1, { 1.0f } },
        { "gamma 1.8", 1, { 1.8f } },
        { "gamma 2.2", 1, { 2.2f } },
        { "gamma 2.4", 1, { 2.4f } },
        { "gamma 0.45", 1, { 0.45f } },
        { "sRGB", 4, kSRGB },
        { "Rec. 709", 4, { 1.0f / 0.45f, 1.0f / 1.099f, 0.099f / 1.099f, 1.0f / 4.5f, 0.081f } },
        { "type 1", 2, { 2.2f, 1.1f, -0.1f } },
        { "type 2", 3, { 2.0f, 1.0f, -0.05f, 0.05f } },
        { "L*", 5, { 3.0f, 1.0f / 1.16f, 0.16f / 1.16f, 0.0f, 0.08f, 0.0f, 0.0f } },
        { "type 4", 5, { 2.4f, 0.9f / 1.055f, 0.055f / 1.055f, 0.0f, 0.04045f, 0.02f, 0.02f } },
    };
    // Make the linear pieces meet the power pieces.
    for (auto& c : cases) {
        if (c.code == 5) {
            const float* p = c.params.data();
            c.params[3] = (std::pow(p[1] * p[4] + p[2], p[0]) + p[5] - p[6]) / p[4];
        }
    }
    return cases;
}

LcmsCurve lcmsParametric(const ParametricCase& c)
{
    if (c.code == 1)
        return LcmsCurve(cmsBuildGamma(nullptr, c.params[0]));
    double p[10] = {};
    for (size_t i = 0; i < c.params.size(); ++i)
        p[i] = c.params[i];
    return LcmsCurve(cmsBuildParametricToneCurve(nullptr, c.code, p));
}

TEST(GammaTableOracle, ParametricCurvesAndInversesAgree)
{
    for (const ParametricCase& c : parametricCases()) {
        SCOPED_TRACE(c.name);
        cGammaTable ours;
        ours.Build(4096, c.code, c.params.data()); // as profiles load them
        const LcmsCurve theirs = lcmsParametric(c);
        ASSERT_TRUE(theirs);
        int at = 0;
        EXPECT_LE(worstDifference(ours, theirs.get(), &at), 2) << "forward at " << at;

        cGammaTable inv;
        ours.Reverse(inv);
        ASSERT_EQ(inv.Type(), -c.code);
        const LcmsCurve theirsInv(cmsReverseToneCurve(theirs.get()));
        ASSERT_TRUE(theirsInv);
        EXPECT_LE(worstDifference(inv, theirsInv.get(), &at), 2) << "inverse at " << at;
    }
}

// Tabulated curves; the oracle samples every inverse at 4096 entries.
struct TabulatedCase
{
    std::string name;
    std::vector<unsigned short> table;
};

std::vector<TabulatedCase> tabulatedCases()
{
    std::vector<TabulatedCase> cases;
    auto fromFunction = [](const std::string& name, int n, auto f) {
        TabulatedCase c { name, std::vector<unsigned short>(size_t(n)) };
        for (int i = 0; i < n; ++i)
            c.table[size_t(i)] = static_cast<unsigned short>(std::floor(f(double(i) / (n - 1)) * 65535.0 + 0.5));
        return c;
    };
    for (int n : { 256, 1024, 4096 })
        for (double g : { 1.0, 1.8, 2.2, 0.45 })
            cases.push_back(fromFunction(
                "power " + std::to_string(g) + " n " + std::to_string(n), n, [g](double x) { return std::pow(x, g); }));
    // Flat at the black end, in the middle and at the white end.
    auto flats = [](double x) {
        if (x < 0.1)
            return 0.0;
        if (x < 0.4)
            return (x - 0.1) / 0.3 * 0.5;
        if (x < 0.6)
            return 0.5;
        if (x < 0.9)
            return 0.5 + (x - 0.6) / 0.3 * 0.5;
        return 1.0;
    };
    cases.push_back(fromFunction("flat parts n 256", 256, flats));
    cases.push_back(fromFunction("flat parts n 1000", 1000, flats));
    // A lifted start, a short table.
    cases.push_back(fromFunction("lifted", 33, [](double x) { return 0.1 + 0.9 * x * x; }));
    // The sampled sRGB table of a profile.
    cGammaTable srgb;
    srgb.Build(1024, 4, kSRGB.data());
    cases.push_back({ "sRGB sampled", srgb.Table() });
    // Sharp bends and a white end.
    cases.push_back({ "steps n 64", steps64() });
    cases.push_back(
        fromFunction("bend n 64", 64, [](double x) { return x < 0.5 ? 0.05 * x : 0.025 + (x - 0.5) * 1.95; }));
    for (int n : { 64, 256, 1024 })
        cases.push_back(fromFunction(
            "white run n " + std::to_string(n), n, [](double x) { return std::min(1.0, 1.3 * std::pow(x, 1.8)); }));
    // Log curves of real profiles: black for the first tenth, white for the last third.
    for (const char* file :
        { "/usr/share/color/icc/CineonLog_M.icc", "/usr/share/color/icc/CineonLog_M_Knee_60.icc" }) {
        cProfile profile;
        const cGammaTable* trc
            = profile.Load(QString::fromLatin1(file)) ? profile.Tag<cGammaTable>(icSigRedTRCTag) : nullptr;
        if (!trc) {
            ADD_FAILURE() << "cannot read " << file;
            continue;
        }
        cases.push_back({ file, trc->Table() });
    }
    return cases;
}

TEST(GammaTableOracle, TabulatedCurvesAndInversesAgree)
{
    for (const TabulatedCase& c : tabulatedCases()) {
        SCOPED_TRACE(c.name);
        const cGammaTable ours = sampled(c.table);
        const LcmsCurve theirs(cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(c.table.size()), c.table.data()));
        ASSERT_TRUE(theirs);
        int at = 0;
        EXPECT_LE(worstDifference(ours, theirs.get(), &at), 2) << "forward at " << at;

        cGammaTable inv;
        ours.Reverse(inv, 4096);
        ASSERT_EQ(inv.Type(), 0);
        const LcmsCurve theirsInv(cmsReverseToneCurve(theirs.get()));
        ASSERT_TRUE(theirsInv);

        // Where the curve is flat at 16 bits an output has many inputs and each engine may pick
        // another one: there our inverse need only map forward onto the target.
        std::vector<int> hits(65536, 0);
        for (int x = 0; x <= 0xFFFF; ++x)
            ++hits[ours.Eval(static_cast<unsigned short>(x))];
        auto flat = [&](int y) {
            int width = 0;
            for (int v = std::max(0, y - 1); v <= std::min(0xFFFF, y + 1); ++v)
                width += hits[size_t(v)];
            return width > 6;
        };
        int flats = 0;
        for (int i = 0; i < 4096; ++i) {
            const int y = ramp(i, 4096);
            if (!flat(y))
                continue;
            ++flats;
            EXPECT_NEAR(ours.Eval(inv[size_t(i)]), y, 2) << "flat target " << y;
        }

        // Elsewhere the two inverses agree within 2 codes at every input.
        int compared = 0, worst = 0, worstAt = 0;
        for (int y = 0; y <= 0xFFFF; ++y) {
            const int j = int(int64_t(y) * 4095 / 65535);
            if (flat(ramp(j, 4096)) || flat(ramp(std::min(j + 1, 4095), 4096)))
                continue;
            ++compared;
            const int d = std::abs(int(inv.Eval(static_cast<unsigned short>(y)))
                - int(cmsEvalToneCurve16(theirsInv.get(), static_cast<cmsUInt16Number>(y))));
            if (d > worst) {
                worst = d;
                worstAt = y;
            }
        }
        EXPECT_GT(compared, 65536 / 2); // the comparison is not vacuous
        EXPECT_LE(worst, 2) << "inverse at " << worstAt << " (" << flats << " flat targets)";

        // Where the target is an output of the curve, our inverse lands within 2 codes of one of
        // its preimages (an interval, the curve being monotonic).
        std::vector<int> first(65536, -1), last(65536, -1);
        for (int x = 0; x <= 0xFFFF; ++x) {
            const unsigned short v = ours.Eval(static_cast<unsigned short>(x));
            if (first[v] < 0)
                first[v] = x;
            last[v] = x;
        }
        for (int i = 0; i < 4096; ++i) {
            const int y = ramp(i, 4096);
            if (first[size_t(y)] < 0)
                continue;
            ASSERT_GE(inv[size_t(i)], first[size_t(y)] - 2) << "sample " << i;
            ASSERT_LE(inv[size_t(i)], last[size_t(y)] + 2) << "sample " << i;
        }
    }
}

} // namespace

} // namespace test_gammatable
