/*
 * Checks a colour table, cLUT, that sends 16-bit channel values through optional matrices, curve
 * sets and an interpolated grid. A test builds a table, sets its stages or samples its grid
 * through a callback, and then evaluates it forwards, mostly through eval(), or in reverse.
 * Expected values are either worked by hand or come from Pipeline, which rebuilds the same stages
 * in lcms2 so that difference() can compare both over random inputs. Pipeline runs its stages in
 * the order in which they are added, so the adding order has to follow the table's own stage
 * order. Random content is seeded from fixed numbers or from the case data, so a failing case can
 * be repeated.
 */
#include "cmm/lut/lut.h"
#include "support/criticalcapture.h"
#include "support/lcms2oracle.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace test_lut {

using namespace Nuvra::CMM;

namespace {

// ---- fixtures and helpers ------------------------------------------------------------------

using MessageCatcher = Nuvra::Test::CriticalCapture;

// The entries are spread evenly over the input range 0..65535. Two entries { 0, 65535 } therefore
// make an identity ramp, and a single entry makes a constant.
cGammaTable tableFrom(const std::vector<unsigned short>& entries)
{
    cGammaTable t;
    t.SetTable(entries.data(), entries.size());
    return t;
}

// Monotonic curve with slopes between 1 - k and 1 + k: y = (1 + k) x - k x^2 (k may be negative).
cGammaTable gentleCurve(int entries, double k)
{
    // Needs at least two entries, because x divides by entries - 1. The ends stay at 0 and 65535
    // for any k, since (1 + k) - k = 1. With k = 0.5 the middle x = 0.5 gives 0.75 - 0.125 =
    // 0.625, or 40959. With k between -1 and 1 the result stays within 0..1, so the cast does not
    // wrap.
    std::vector<unsigned short> v(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const double x = double(i) / (entries - 1);
        v[std::size_t(i)] = static_cast<unsigned short>(std::lround(((1 + k) * x - k * x * x) * 65535.0));
    }
    return tableFrom(v);
}

mat33fixed_t fixedMatrix(const double (&m)[3][3])
{
    // The entries are 16.16 fixed point: 1.0 becomes 65536, and 0.05 becomes 3276.8, rounded to
    // 3277. Pipeline::addMatrix() divides these rounded numbers back, so both sides work with the
    // same coefficients.
    mat33fixed_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = std::int32_t(std::lround(m[i][j] * 65536.0));
    return r;
}

vec3fixed_t fixedVector(double a, double b, double c)
{
    // The values have to lie in -32768 up to just below 32768 to fit 32 bits. The saturation cases
    // in MatrixStagesFixedPoint use nearly that whole range: -32768.0 becomes exactly the smallest
    // 32-bit integer.
    vec3fixed_t v;
    v[0] = std::int32_t(std::lround(a * 65536.0));
    v[1] = std::int32_t(std::lround(b * 65536.0));
    v[2] = std::int32_t(std::lround(c * 65536.0));
    return v;
}

// Smooth grid content in 0..65535 (bounded slopes, so interpolation rounding stays small).
void fillSmoothGrid(cLUT& lut, unsigned seed)
{
    struct Cargo
    {
        int nIn, nOut;
        // One phase for each output channel, with room for the 16 channels a table can have.
        // Different phases keep the output channels from being copies of one another.
        double phase[16];
    } cargo { lut.InputChannels(), lut.OutputChannels(), {} };
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 6.28);
    for (double& p : cargo.phase)
        p = d(rng);
    // The lambda captures nothing, so it can serve as a plain function pointer. Its state travels
    // through the untyped cargo pointer and is cast back inside.
    auto sampler = [](const unsigned short* in, unsigned short* out, void* c) -> int {
        const Cargo& cg = *static_cast<const Cargo*>(c);
        for (int o = 0; o < cg.nOut; ++o) {
            double s = cg.phase[o];
            // The weights are 0.6, 0.7 or 0.8 depending on (i + o) % 3, so neighbouring inputs act
            // differently and a swapped axis changes the result.
            for (int i = 0; i < cg.nIn; ++i)
                s += (0.6 + 0.1 * ((i + o) % 3)) * in[i] / 65535.0;
            // The sine is scaled to 0.05..0.95, so samples stay between 3277 and 62258, away from
            // both ends of the range. One input changes an output with a slope of at most 0.45 x
            // 0.8 = 0.36.
            out[o] = static_cast<unsigned short>(std::lround((0.5 + 0.45 * std::sin(s)) * 65535.0));
        }
        // A non-zero return lets the sampling go on to the next node; zero would end it and make
        // Sample3DGrid() return false.
        return 1;
    };
    // A fatal assertion leaves only this helper, and the calling test goes on. That also is why
    // the helper returns void.
    ASSERT_TRUE(lut.Sample3DGrid(sampler, &cargo, {}));
}

std::vector<unsigned short> eval(const cLUT& lut, std::vector<unsigned short> in)
{
    // Input and output get room for 16 channels whatever the table's counts, so callers can pass
    // just the channels they care about. Missing inputs read as 0.
    in.resize(16, 0);
    // The filler is a value the tests do not expect, so an output channel that Eval() leaves
    // unwritten shows up instead of passing for a correct 0.
    std::vector<unsigned short> out(16, 0xABCD);
    lut.Eval(in.data(), out.data());
    // Trimmed to the table's own channel count, so that the result can be compared directly with a
    // short list, length included.
    out.resize(std::size_t(lut.OutputChannels()));
    return out;
}

// ---- lcms2 oracle --------------------------------------------------------------------------

class Pipeline
{
public:
    // lcms2 takes at most 15 channels.
    Pipeline(int in, int out)
        : m_lut(cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out)))
    {
        // A fatal assertion cannot be used in a constructor, so a failed allocation is only
        // recorded here. The other methods therefore have to cope with a null m_lut.
        EXPECT_NE(m_lut, nullptr);
    }
    ~Pipeline()
    {
        // Freeing the pipeline also frees the stages that were inserted into it, which is why no
        // stage is kept or released anywhere else.
        if (m_lut)
            cmsPipelineFree(m_lut);
    }
    // The pointer has a single owner; a copy would free the same pipeline a second time.
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Stages go in at the end, so the order of the add calls is the order of evaluation. After
    // insertion the stage belongs to the pipeline.
    void add(cmsStage* stage)
    {
        ASSERT_NE(m_lut, nullptr);
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(cmsPipelineInsertStage(m_lut, cmsAT_END, stage));
    }
    void addCurves(const cGammaTable* curves, int n)
    {
        // Reads n consecutive curves, one for each channel at this point of the pipeline: the
        // input count before the grid, the output count after it.
        std::vector<cmsToneCurve*> c(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            c[std::size_t(i)]
                = cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(curves[i].Size()), curves[i].Data());
        add(cmsStageAllocToneCurves(nullptr, cmsUInt32Number(n), c.data()));
        // The stage keeps duplicates of the curves it is given, so the originals are still owned
        // here and have to be freed.
        for (cmsToneCurve* t : c)
            cmsFreeToneCurve(t);
    }
    // A 3x3 matrix with offset on channels 0..2 of an n-channel pipeline; other channels pass.
    void addMatrix(const mat33fixed_t& m, const vec3fixed_t& off, int n)
    {
        // Row-major n x n matrix that starts as the identity, after which the upper left 3x3 block
        // is overwritten. For n = 4, m[1][2] lands at index 1 x 4 + 2 = 6, and index 15 stays 1 so
        // that channel 3 passes. n must be at least 3, as rows 0..2 are written in any case.
        std::vector<double> mm(std::size_t(n * n), 0.0), oo(std::size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            mm[std::size_t(i * n + i)] = 1.0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                mm[std::size_t(i * n + j)] = m[i][j] / 65536.0;
            oo[std::size_t(i)] = off[i] / 65536.0;
        }
        add(cmsStageAllocMatrix(nullptr, cmsUInt32Number(n), cmsUInt32Number(n), mm.data(), oo.data()));
        // The table clips and quantises after each matrix; an identity curve does the same here.
        std::vector<cGammaTable> identity(std::size_t(n), tableFrom({ 0, 65535 }));
        addCurves(identity.data(), n);
    }
    void addGrid(const cLUT& lut)
    {
        // lcms2 copies the samples while it allocates the stage, so the table's grid has to be
        // filled before this call. Both sides lay the grid out with the last input varying
        // fastest, so the data needs no reordering.
        add(cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(lut.GridPoints()), cmsUInt32Number(lut.InputChannels()),
            cmsUInt32Number(lut.OutputChannels()), lut.GridData()));
    }
    std::vector<unsigned short> eval(std::vector<unsigned short> in, int nOut) const
    {
        in.resize(16, 0);
        std::vector<unsigned short> out(16, 0);
        // Without a pipeline the result stays all zero; the failure itself was already recorded in
        // the constructor.
        if (m_lut)
            cmsPipelineEval16(in.data(), out.data(), m_lut);
        out.resize(std::size_t(nOut));
        return out;
    }

private:
    // Owned; null when the allocation failed.
    cmsPipeline* m_lut;
};

// Both figures are in 16-bit codes. The maximum catches a single wrong value, the mean a small but
// steady shift.
struct Difference
{
    int max = 0;
    double mean = 0.0;
};

// Per-channel differences between the table and the pipeline over random inputs.
Difference difference(const cLUT& lut, const Pipeline& ref, unsigned seed, int samples = 3000)
{
    // The generator is seeded by the caller, so each run draws the same inputs for the same case.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, 65535);
    Difference diff;
    double sum = 0.0;
    long count = 0;
    for (int s = 0; s < samples; ++s) {
        std::vector<unsigned short> in(std::size_t(lut.InputChannels()));
        for (auto& v : in) {
            // Include the ends of the range now and then.
            const int r = d(rng);
            // The choice depends on s alone, so a whole sample goes to one end on all channels
            // together. Where both conditions hold, as at s = 0 and s = 323, zero wins. With 3000
            // samples, 177 are all 0 and 148 are all 65535.
            v = static_cast<unsigned short>(s % 17 == 0 ? 0 : s % 19 == 0 ? 65535 : r);
        }
        const auto a = eval(lut, in);
        const auto b = ref.eval(in, lut.OutputChannels());
        // Every output channel counts as one comparison, so the mean is taken over samples times
        // channels.
        for (std::size_t o = 0; o < a.size(); ++o) {
            const int e = std::abs(int(a[o]) - int(b[o]));
            diff.max = std::max(diff.max, e);
            sum += e;
            ++count;
        }
    }
    // A table without outputs, or zero samples, leaves nothing to average; the mean is then 0
    // rather than a division by zero.
    diff.mean = count ? sum / double(count) : 0.0;
    return diff;
}

// ---- state and construction ---------------------------------------------------------------

TEST(cLUTTest, DefaultTableIsEmptyAndNotUsable)
{
    const cLUT lut;
    // Having no stages is not what makes this table unusable: cLUT(0, 3, 3, false) has none either
    // and works as a plain copy. Here there are no channels.
    EXPECT_FALSE(lut.IsUsable());
    EXPECT_EQ(lut.GetEvaluator(), nullptr);
    EXPECT_EQ(lut.Flags(), 0u);
    EXPECT_EQ(lut.InputChannels(), 0);
    EXPECT_EQ(lut.OutputChannels(), 0);
    EXPECT_EQ(lut.GridSize(), 0u);
    EXPECT_EQ(lut.TagType(), unsigned(icSigLut16Type));
    EXPECT_EQ(lut.GridPrecision(), 2u);
    // The matrices and offsets can be read while their stages are absent; they then read as
    // identity and zero.
    EXPECT_EQ(lut.Matrix(LUT_HAS_MATRIX), mat33fixed_t::Identity());
    EXPECT_EQ(lut.Matrix(LUT_HAS_MATRIX4), mat33fixed_t::Identity());
    EXPECT_EQ(lut.Offset(LUT_HAS_MATRIX3), vec3fixed_t {});
}

TEST(cLUTTest, GridConstructorAllocatesZeroedGrid)
{
    const cLUT lut(17, 4, 3, false);
    EXPECT_TRUE(lut.IsUsable());
    EXPECT_EQ(lut.Flags(), unsigned(LUT_HAS_GRID));
    // The grid holds outputs x points^inputs samples, here 3 x 83521 = 250563.
    EXPECT_EQ(lut.GridSize(), 3u * 17 * 17 * 17 * 17);
    EXPECT_TRUE(std::all_of(lut.GridData(), lut.GridData() + lut.GridSize(), [](unsigned short v) { return v == 0; }));
    EXPECT_EQ(eval(lut, { 1000, 2000, 3000, 4000 }), (std::vector<unsigned short> { 0, 0, 0 }));
}

TEST(cLUTTest, IdentityWithoutStages)
{
    // Without stages the table copies min(in, out) channels and zeroes outputs beyond the input
    // count; the Lab encoding bits alone change nothing.
    struct Case
    {
        int in, out;
        unsigned lab;
        std::vector<unsigned short> input, expected;
    };
    // The 2 -> 5 case works because there is no grid to interpolate; with a grid, two inputs are
    // refused. In the last two cases the values come out untouched even where a Lab conversion
    // would change them: 0xFFFF stays 0xFFFF instead of becoming 0xFF00.
    const Case cases[] = {
        { 3, 3, 0, { 1, 0x8000, 0xFFFF }, { 1, 0x8000, 0xFFFF } },
        { 3, 4, 0, { 10, 20, 30 }, { 10, 20, 30, 0 } },
        { 4, 3, 0, { 10, 20, 30, 40 }, { 10, 20, 30 } },
        { 1, 1, 0, { 777 }, { 777 } },
        { 2, 5, 0, { 5, 6 }, { 5, 6, 0, 0, 0 } },
        { 3, 3, LUT_LAB_V4_TO_V2_OUT, { 0xFFFF, 0x8080, 0 }, { 0xFFFF, 0x8080, 0 } },
        { 3, 3, LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN, { 0xFF00, 0x8000, 1 }, { 0xFF00, 0x8000, 1 } },
    };
    for (const Case& c : cases) {
        cLUT lut(0, c.in, c.out, false);
        if (c.lab)
            lut.SetLabEncoding(c.lab, true);
        ASSERT_TRUE(lut.IsUsable()) << c.in << "->" << c.out;
        // The encoding bits are masked out because they may remain set in the flags; what matters
        // is that no real stage is present.
        EXPECT_EQ(lut.Flags() & ~unsigned(LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN), 0u);
        EXPECT_EQ(eval(lut, c.input), c.expected) << c.in << "->" << c.out << " lab " << c.lab;
    }
}

TEST(cLUTTest, LabEncodingChangesWithOtherStages)
{
    // With any stage present the encoding changes apply: v2 -> v4 at the input, v4 -> v2 at the
    // output. A curve set of identity ramps keeps the values otherwise unchanged.
    const cGammaTable ramp = tableFrom({ 0, 65535 });
    struct Case
    {
        unsigned bits;
        unsigned short in, out;
    };
    // The two encodings differ by the factor 65535 / 65280 = 257 / 256. Going to v4, 0x8000 =
    // 32768 becomes 32896 = 0x8080 and 0xFF00 becomes exactly 65535, so everything above 0xFF00 is
    // clipped. Going to v2 divides by the same factor. With both bits set the two steps cancel for
    // the values tested.
    const Case cases[] = {
        { LUT_LAB_V2_TO_V4_IN, 0, 0 },
        { LUT_LAB_V2_TO_V4_IN, 0x8000, 0x8080 },
        { LUT_LAB_V2_TO_V4_IN, 0xFF00, 0xFFFF },
        { LUT_LAB_V2_TO_V4_IN, 0xFF01, 0xFFFF },
        { LUT_LAB_V2_TO_V4_IN, 0xFFFF, 0xFFFF },
        { LUT_LAB_V4_TO_V2_OUT, 0, 0 },
        { LUT_LAB_V4_TO_V2_OUT, 0x8080, 0x8000 },
        { LUT_LAB_V4_TO_V2_OUT, 0xFFFF, 0xFF00 },
        { LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN, 0x8000, 0x8000 },
        { LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN, 0xFF00, 0xFF00 },
    };
    for (const Case& c : cases) {
        cLUT lut(0, 4, 4, false);
        // The temporary vector is gone after this statement, while the table still uses the curves
        // in the evaluation below.
        lut.SetLinearTable(2, std::vector<cGammaTable>(4, ramp).data());
        lut.SetLabEncoding(c.bits, true);
        ASSERT_TRUE(lut.IsUsable());
        // Channel 3 is never converted.
        const auto out = eval(lut, { c.in, c.in, c.in, c.in });
        EXPECT_EQ(out, (std::vector<unsigned short> { c.out, c.out, c.out, c.in }))
            << std::hex << c.bits << " " << c.in;
    }
}

TEST(cLUTTest, WithoutGridExtraOutputChannelsAreZero)
{
    cLUT lut(0, 3, 4, false);
    const cGammaTable ramp = tableFrom({ 0, 65535 });
    // Set 1 needs one curve for each input and set 2 one for each output, so the shared array is
    // as long as the larger count, four.
    const cGammaTable curves[4] = { ramp, ramp, ramp, ramp };
    lut.SetLinearTable(1, curves);
    lut.SetLinearTable(2, curves);
    ASSERT_TRUE(lut.IsUsable());
    EXPECT_EQ(eval(lut, { 100, 40000, 65535 }), (std::vector<unsigned short> { 100, 40000, 65535, 0 }));
}

TEST(cLUTTest, SetMatrixSetsAndClearsStages)
{
    const mat33fixed_t id = mat33fixed_t::Identity();
    mat33fixed_t nearId = id;
    nearId[1][2] = 6; // 6 / 65536 < 1e-4
    mat33fixed_t scale = id;
    scale[0][0] = 0x8000;
    const vec3fixed_t zero {};
    vec3fixed_t tiny;
    // 1 / 65536 is the smallest offset the format can hold, and it is already enough to keep a
    // stage alive.
    tiny[2] = 1;

    struct Step
    {
        eLUT_Flags which;
        mat33fixed_t m;
        vec3fixed_t off;
        bool expectSet;
    };
    // The steps share one table and run in order. Each pair sets a matrix and then clears the same
    // one, so the table ends with no stage set, which the flag check after the loop relies on.
    const Step steps[] = {
        { LUT_HAS_MATRIX3, id, tiny, true }, // a non-zero offset keeps the stage
        { LUT_HAS_MATRIX3, id, zero, false }, // identity and zero offset clear it
        { LUT_HAS_MATRIX4, scale, zero, true },
        { LUT_HAS_MATRIX4, nearId, zero, false }, // within the tolerance counts as identity
        { LUT_HAS_MATRIX, scale, tiny, true },
        { LUT_HAS_MATRIX, id, tiny, false }, // the first matrix ignores the offset
    };
    cLUT lut(0, 3, 3, false);
    for (const Step& s : steps) {
        lut.SetMatrix(s.which, s.m, s.off);
        EXPECT_EQ(lut.HasStage(s.which), s.expectSet) << std::hex << s.which;
        if (s.expectSet) {
            EXPECT_EQ(lut.Matrix(s.which), s.m);
            // The first matrix takes no offset, so there is nothing to compare for it.
            if (s.which != LUT_HAS_MATRIX) {
                EXPECT_EQ(lut.Offset(s.which), s.off);
            }
        } else {
            // Clearing also resets the stored values, so an old matrix cannot be read back after
            // its stage is gone.
            EXPECT_EQ(lut.Matrix(s.which), id);
            EXPECT_EQ(lut.Offset(s.which), zero);
        }
    }
    // Clearing an absent stage and an unknown selector change nothing.
    lut.SetMatrix(LUT_HAS_MATRIX3, id, zero);
    lut.SetMatrix(LUT_HAS_GRID, scale, tiny);
    EXPECT_EQ(lut.Flags(), 0u);
    EXPECT_TRUE(lut.IsUsable());
}

TEST(cLUTTest, MatrixStagesFixedPoint)
{
    // Hand-computed fixed-point results (to 16.16, multiply, back, offsets after the product).
    struct Case
    {
        eLUT_Flags which;
        double diag0;
        double off0;
        unsigned short in, out;
    };
    // Halves round up: 65535 x 0.5 = 32767.5 gives 32768, 1 gives 1 and 3 gives 2. In the -0.25
    // case 32768 is 32768.5 in 16.16, taken as 32769; less 16384 that leaves 16385, one more than
    // plain float arithmetic would give.
    const Case cases[] = {
        { LUT_HAS_MATRIX, 0.5, 0.0, 65535, 32768 },
        { LUT_HAS_MATRIX, 0.5, 0.0, 1, 1 },
        { LUT_HAS_MATRIX, 0.5, 0.0, 3, 2 },
        { LUT_HAS_MATRIX, 2.0, 0.0, 40000, 65535 }, // clipped
        { LUT_HAS_MATRIX, -1.0, 0.0, 1000, 0 }, // clipped at 0
        { LUT_HAS_MATRIX4, 1.0, 0.5, 0, 32768 }, // offset 0.5 after the grid
        { LUT_HAS_MATRIX4, 1.0, 0.5, 65535, 65535 },
        { LUT_HAS_MATRIX3, 1.0, -0.25, 32768, 16385 },
        { LUT_HAS_MATRIX3, 1.0, 32767.0, 5, 65535 }, // huge offsets saturate, never wrap
        { LUT_HAS_MATRIX3, 1.0, -32768.0, 65535, 0 },
    };
    for (const Case& c : cases) {
        cLUT lut(2, 3, 3, false);
        // Identity grid: node (i, j, k) holds (i, j, k) x 65535.
        unsigned short* g = lut.GridData();
        // The first input is the highest bit of n, so it varies slowest. Node 5, binary 101, holds
        // (65535, 0, 65535).
        for (int n = 0; n < 8; ++n)
            for (int o = 0; o < 3; ++o)
                g[n * 3 + o] = (n >> (2 - o)) & 1 ? 0xFFFF : 0;
        const double m[3][3] = { { c.diag0, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
        lut.SetMatrix(c.which, fixedMatrix(m), fixedVector(c.off0, 0, 0));
        ASSERT_TRUE(lut.HasStage(c.which));
        // Channels 1 and 2 have unit rows and zero offsets, so they have to come through
        // unchanged; this catches a coefficient or offset that reaches the wrong channel.
        EXPECT_EQ(eval(lut, { c.in, 1234, 65535 }), (std::vector<unsigned short> { c.out, 1234, 65535 }))
            << std::hex << c.which << " " << c.diag0 << " " << c.off0 << " " << c.in;
    }
}

TEST(cLUTTest, GrayAxisCorrectionLowersChannelsOneAndTwo)
{
    const double m[3][3] = { { 0.9, 0.05, 0.05 }, { 0.1, 0.8, 0.1 }, { 0.0, 0.2, 0.8 } };
    cLUT plain(0, 3, 3, false);
    plain.SetMatrix(LUT_HAS_MATRIX, fixedMatrix(m), {});
    // The copy takes the matrix along, so the two tables differ only in the correction.
    cLUT gray(plain);
    gray.SetGrayAxisCorrection(true);
    ASSERT_TRUE(gray.GrayAxisCorrection());
    // The values 127 and 128 sit on both sides of the limit where the lowered channel stops at 0.
    const unsigned short inputs[][3] = { { 0, 0, 0 }, { 500, 127, 128 }, { 65535, 200, 65535 }, { 1, 40000, 100 } };
    for (const auto& in : inputs) {
        // The correction takes 128 off and stops at 0 instead of wrapping: 127 and 128 both give
        // 0, 200 gives 72 and 40000 gives 39872. The uncorrected table is fed these lowered values
        // and must agree exactly. Channel 0 is passed on as it is.
        const unsigned short lowered1 = in[1] >= 128 ? in[1] - 128 : 0;
        const unsigned short lowered2 = in[2] >= 128 ? in[2] - 128 : 0;
        EXPECT_EQ(eval(gray, { in[0], in[1], in[2] }), eval(plain, { in[0], lowered1, lowered2 }));
    }
    // The correction belongs to the first matrix only.
    cLUT noMatrix(0, 3, 3, false);
    noMatrix.SetGrayAxisCorrection(true);
    EXPECT_EQ(eval(noMatrix, { 5, 6, 7 }), (std::vector<unsigned short> { 5, 6, 7 }));
}

TEST(cLUTTest, RemovingTheGridKeepsOtherStages)
{
    cLUT lut(9, 3, 3, false);
    fillSmoothGrid(lut, 3);
    const cGammaTable c = gentleCurve(1024, 0.4);
    const cGammaTable curves[3] = { c, c, c };
    lut.SetLinearTable(2, curves);
    // Zero grid points remove the grid but leave the curves, so the table reduces to curve set 2
    // alone and the outputs must equal c.Eval() exactly.
    lut.Set3DGrid(0, 3, 3, false);
    EXPECT_FALSE(lut.HasStage(LUT_HAS_GRID));
    EXPECT_EQ(lut.GridSize(), 0u);
    ASSERT_TRUE(lut.IsUsable());
    for (unsigned short v : { 0, 1000, 30000, 65535 })
        EXPECT_EQ(eval(lut, { v, v, v }), (std::vector<unsigned short>(3, c.Eval(v))));
}

TEST(cLUTTest, GrowingTheGridKeepsExistingSamples)
{
    cLUT lut(2, 1, 2, false);
    lut.GridData()[0] = 11;
    lut.GridData()[3] = 44;
    // Samples keep their flat index, not their place in colour space. Index 3 is output 1 of node
    // 1, which was the node for input 65535 and is the middle node once there are three. The added
    // samples are zero.
    lut.Set3DGrid(3, 1, 2, false);
    ASSERT_EQ(lut.GridSize(), 6u);
    EXPECT_EQ(lut.GridData()[0], 11);
    EXPECT_EQ(lut.GridData()[3], 44);
    EXPECT_EQ(lut.GridData()[5], 0);
    EXPECT_TRUE(lut.IsUsable());
}

TEST(cLUTTest, TetrahedralSwitchChangesThreeInputInterpolation)
{
    cLUT lut(3, 3, 1, false);
    // Only the centre node is lit: trilinear and tetrahedral differ inside the cells.
    lut.GridData()[13] = 0xFFFF;
    // The point lies in the first cell at fractions of about 0.305, 0.610 and 0.916, with only the
    // far corner lit. Trilinear weighting multiplies the fractions and gives about 11176;
    // tetrahedral weighting gives that corner the smallest fraction, about 20000.
    const std::vector<unsigned short> in { 10000, 20000, 30000 };
    const auto trilinear = eval(lut, in);
    lut.SetTetrahedralCLUT(true);
    EXPECT_TRUE(lut.IsTetrahedral());
    const auto tetra = eval(lut, in);
    EXPECT_NE(trilinear, tetra);
    lut.SetTetrahedralCLUT(false);
    EXPECT_EQ(eval(lut, in), trilinear);
    // On the nodes both agree.
    lut.SetTetrahedralCLUT(true);
    // The exact middle of three nodes is 32767.5. The rounded value 32768 still has to give the
    // full node value, without a trace of the dark neighbours.
    EXPECT_EQ(eval(lut, { 32768, 32768, 32768 })[0], 0xFFFF);
}

// ---- limits --------------------------------------------------------------------------------

TEST(cLUTTest, OversizeAndUnsupportedTablesAreRefused)
{
    // Two kinds of refusal are covered. Some sizes get no grid at all, while others get a grid
    // that the evaluator cannot interpolate; both leave the table unusable.
    struct Case
    {
        int points, in, out;
        bool allocated; // a grid of the requested size exists
    };
    const Case cases[] = {
        { 256, 3, 3, false }, // more grid points than the format can state
        { -1, 3, 3, false }, { 2, 17, 3, false }, // more channels than a table holds
        { 2, 3, 17, false }, { 2, -1, 3, false }, { 255, 8, 3, false }, // far beyond the sample cap (and 32 bits)
        { 255, 4, 16, false }, // 67 G samples
        { 65, 5, 16, false }, // 18.5 G samples
        { 2, 2, 3, true }, // the interpolator has no two-input form
        { 2, 9, 1, true }, // nor more than eight inputs
        { 3, 0, 3, true }, // a grid without inputs
        { 3, 3, 0, true }, // a grid without outputs
    };
    for (const Case& c : cases) {
        // Lives for the whole iteration, so that messages from the constructor and from later
        // calls end up here.
        MessageCatcher quiet;
        cLUT lut(c.points, c.in, c.out, false);
        EXPECT_FALSE(lut.IsUsable()) << c.points << " " << c.in << " " << c.out;
        EXPECT_EQ(lut.GetEvaluator(), nullptr);
        // A negative count means the size is refused, and zero means a valid size with no samples.
        // A grid without inputs still has one node, 3 x 3^0 = 3 samples, and one without outputs
        // has none.
        const std::int64_t expected = cLUT::GridSampleCount(c.points, c.in, c.out);
        EXPECT_EQ(expected >= 0, c.allocated);
        EXPECT_EQ(lut.GridSize(), c.allocated ? std::size_t(expected) : 0u);
        // Sampling a refused grid does not pretend to succeed.
        auto never = [](const unsigned short*, unsigned short*, void*) -> int {
            // Being called at all is the failure. The lambda returns a value, so the non-fatal
            // form is needed here.
            ADD_FAILURE();
            return 0;
        };
        // Tables whose grid was allocated are left out, since they do have nodes for a sampler to
        // visit.
        if (!c.allocated) {
            EXPECT_FALSE(lut.Sample3DGrid(never, nullptr, {}));
        }

        // A proper grid afterwards makes the table usable again.
        lut.Set3DGrid(5, 3, 3, true);
        EXPECT_TRUE(lut.IsUsable());
        EXPECT_EQ(lut.GridSize(), 3u * 125);
    }
    // The largest grids within the cap are allocated.
    EXPECT_EQ(cLUT::GridSampleCount(255, 3, 3), std::int64_t(3) * 255 * 255 * 255);
    // 2^16 nodes with 16 outputs make 2^20 samples, so even the full channel count is accepted
    // while the grid is coarse.
    EXPECT_EQ(cLUT::GridSampleCount(2, 16, 16), std::int64_t(16) << 16);
    // 8^8 is 2^24 nodes, so four outputs make 2^26 samples, which is still accepted. The fifth
    // output in the next line is over the limit.
    EXPECT_EQ(cLUT::GridSampleCount(8, 8, 4), std::int64_t(4) << 24);
    EXPECT_EQ(cLUT::GridSampleCount(8, 8, 5), -1); // 2^26 + 2^24
    EXPECT_EQ(cLUT::GridSampleCount(0, 3, 3), 0);
}

TEST(cLUTTest, UnsupportedInputCountIsReported)
{
    MessageCatcher catcher;
    const cLUT lut(5, 2, 3, false);
    EXPECT_FALSE(lut.IsUsable());
    // Has to be fatal, because the next line takes the first message of the list.
    ASSERT_FALSE(catcher.messages().isEmpty());
    EXPECT_EQ(catcher.messages().first(), "Unsupported restoration (2 channels)\n");
}

TEST(cLUTTest, InconsistentCurveSetsAreRefused)
{
    const cGammaTable a = gentleCurve(256, 0.2);
    const cGammaTable b = gentleCurve(4096, 0.2);
    struct Case
    {
        const char* name;
        std::vector<cGammaTable> tables;
    };
    // All curves of one set must have the same, non-zero length. The longer and the shorter odd
    // one out are both tried, since a check against the first curve in one direction only would
    // miss one of them.
    const Case cases[] = {
        { "differing lengths", { a, b, a } },
        { "shorter later table", { b, b, a } },
        { "empty tables", { cGammaTable(), cGammaTable(), cGammaTable() } },
    };
    for (const Case& c : cases) {
        for (int set = 1; set <= 4; ++set) {
            // A new table for each set number, so a refusal left by one set cannot hide behind
            // another.
            cLUT lut(5, 3, 3, false);
            lut.SetLinearTable(set, c.tables.data());
            EXPECT_FALSE(lut.IsUsable()) << c.name << " set " << set;
            // A consistent set of the same number repairs the table.
            const cGammaTable good[3] = { a, a, a };
            lut.SetLinearTable(set, good);
            EXPECT_TRUE(lut.IsUsable()) << c.name << " set " << set;
        }
    }
    // Curves installed for three inputs do not cover a fourth input added later.
    cLUT lut(5, 3, 3, false);
    const cGammaTable good[3] = { a, a, a };
    lut.SetLinearTable(1, good);
    // Set 1 needs a curve for each input. Only three were installed, so the fourth channel has
    // none and the table has to turn itself off when the grid changes.
    lut.Set3DGrid(5, 4, 3, false);
    EXPECT_FALSE(lut.IsUsable());
}

TEST(cLUTTest, OtherCurveSetNumbersChangeNothing)
{
    cLUT lut(0, 3, 3, false);
    const cGammaTable c = gentleCurve(16, 0.5);
    const cGammaTable curves[3] = { c, c, c };
    // Curve sets are numbered 1 to 4. Other numbers are ignored but still return the table, so the
    // calls can be chained.
    lut.SetLinearTable(0, curves).SetLinearTable(5, curves);
    EXPECT_EQ(lut.Flags(), 0u);
    EXPECT_TRUE(lut.IsUsable());
}

// ---- copying -------------------------------------------------------------------------------

TEST(cLUTTest, CopyTakesCurvesOfTheUsedChannelsOnly)
{
    cLUT lut(0, 4, 4, false);
    const cGammaTable c = gentleCurve(64, 0.3);
    const std::vector<cGammaTable> curves(4, c);
    lut.SetLinearTable(1, curves.data()).SetLinearTable(2, curves.data());
    lut.Set3DGrid(5, 3, 2, true); // fewer channels now: curves 1[3] and 2[2..3] are left over
    fillSmoothGrid(lut, 9);
    lut.SetTagType(icSigLutAtoBType);
    lut.SetGridPrecision(1);

    const cLUT copy(lut);
    EXPECT_EQ(copy.Flags(), lut.Flags());
    EXPECT_EQ(copy.TagType(), unsigned(icSigLutAtoBType));
    EXPECT_EQ(copy.GridPrecision(), 1u);
    EXPECT_EQ(copy.Curves(1)[2].Table(), c.Table());
    EXPECT_TRUE(copy.Curves(1)[3].IsEmpty());
    EXPECT_EQ(copy.Curves(2)[1].Table(), c.Table());
    EXPECT_TRUE(copy.Curves(2)[2].IsEmpty());
    // The source keeps its left-over curves; only the copy drops them.
    EXPECT_FALSE(lut.Curves(1)[3].IsEmpty());
    ASSERT_TRUE(copy.IsUsable());
    for (unsigned short v : { 0, 12345, 65535 })
        EXPECT_EQ(eval(copy, { v, 3, v }), eval(lut, { v, 3, v }));

    cLUT assigned;
    assigned = copy;
    EXPECT_EQ(eval(assigned, { 1, 2, 3 }), eval(lut, { 1, 2, 3 }));
    cLUT other(0, 1, 1, false);
    // Both sides of the swap are checked by their channel counts, and the evaluation afterwards
    // shows that a table still works when its contents have come from another object.
    other.swap(assigned);
    EXPECT_EQ(other.InputChannels(), 3);
    EXPECT_EQ(assigned.InputChannels(), 1);
    EXPECT_EQ(eval(other, { 1, 2, 3 }), eval(lut, { 1, 2, 3 }));
    const cLUT moved(std::move(other));
    EXPECT_EQ(eval(moved, { 1, 2, 3 }), eval(lut, { 1, 2, 3 }));
}

// ---- patching ------------------------------------------------------------------------------

TEST(cLUTTest, PatchLUTWritesExactNodesOnly)
{
    // Three different values, so a swapped or shifted write shows up in the comparison.
    const unsigned short white[3] = { 0xAAAA, 0xBBBB, 0xCCCC };
    struct Case
    {
        const char* name;
        std::vector<unsigned short> in;
        int outputCount, inputCount;
        int node; // -1: nothing written
    };
    // With 16 points the nodes are 65535 / 15 = 4369 apart, so each node value is a whole number
    // and 4370 misses by one code. The inner node has the digits (2, 1, 3), which gives the index
    // 2 x 768 + 1 x 48 + 3 x 3 = 1593. The case with two outputs leaves the third sample of its
    // node at zero.
    const Case cases[] = {
        { "corner", { 65535, 65535, 65535 }, 3, 3, 15 * 16 * 16 * 3 + 15 * 16 * 3 + 15 * 3 },
        { "node 1 of axis 0", { 4369, 0, 0 }, 3, 3, 16 * 16 * 3 },
        { "inner node", { 8738, 4369, 13107 }, 3, 3, 2 * 16 * 16 * 3 + 1 * 16 * 3 + 3 * 3 },
        { "between nodes", { 4370, 0, 0 }, 3, 3, -1 },
        { "two outputs", { 0, 0, 4369 }, 2, 3, 3 },
        { "wrong input count", { 0, 0, 0 }, 3, 1, -1 },
        { "unsupported count", { 0, 0 }, 3, 2, -1 },
    };
    for (const Case& c : cases) {
        MessageCatcher quiet;
        cLUT lut(16, 3, 3, false);
        lut.PatchLUT(c.in.data(), white, c.outputCount, c.inputCount);
        // The whole grid is compared, so a write to any other place fails the case as well.
        std::vector<unsigned short> expected(lut.GridSize(), 0);
        if (c.node >= 0)
            std::copy(white, white + c.outputCount, expected.begin() + c.node);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lut.GridData())) << c.name;
    }
    // A table with input curves is never patched.
    cLUT lut(17, 3, 3, false);
    // With k = 0 the curve is an identity ramp, and a corner is a node for any grid size. The
    // presence of the curve set is therefore the only reason for not patching.
    const cGammaTable ramp = gentleCurve(256, 0.0);
    const cGammaTable curves[3] = { ramp, ramp, ramp };
    lut.SetLinearTable(1, curves);
    const unsigned short corner[3] = { 65535, 65535, 65535 };
    lut.PatchLUT(corner, white, 3, 3);
    EXPECT_TRUE(std::all_of(lut.GridData(), lut.GridData() + lut.GridSize(), [](unsigned short v) { return v == 0; }));
    // Neither is a table without a grid.
    cLUT noGrid(0, 3, 3, false);
    noGrid.PatchLUT(corner, white, 3, 3);
    EXPECT_EQ(noGrid.GridSize(), 0u);
}

// ---- sampling ------------------------------------------------------------------------------

struct Visit
{
    std::vector<std::vector<unsigned short>> inputs;
    std::vector<std::vector<unsigned short>> outputs;
    // The recorder stops when this many nodes have been seen. The default of -1 can never equal a
    // count, so sampling runs to the end.
    int stopAfter = -1;
    std::function<void(unsigned short*)> write;
};

int recordingSampler(const unsigned short* in, unsigned short* out, void* cargo)
{
    // Always records four inputs and three outputs, whatever the table's channel counts. Tests
    // must look only at the channels that the table has, apart from the fourth input of a
    // three-input table, which is expected to be 0.
    Visit& v = *static_cast<Visit*>(cargo);
    v.inputs.emplace_back(in, in + 4);
    // Taken before the write callback runs, so the record shows what the table offered and not
    // what the test stored.
    v.outputs.emplace_back(out, out + 3);
    if (v.write)
        v.write(out);
    // Zero on the visit numbered stopAfter, which still counts as a visit: with 3, exactly three
    // inputs are recorded.
    return int(v.inputs.size()) != v.stopAfter;
}

TEST(cLUTTest, SamplingVisitsNodesInGridOrder)
{
    cLUT lut(2, 3, 3, false);
    Visit visit;
    int counter = 0;
    visit.write = [&](unsigned short* out) {
        // The visit number is stored in the grid itself, so the position of each sample shows when
        // it was visited.
        out[0] = static_cast<unsigned short>(counter++);
        out[1] = 7;
        out[2] = 9;
    };
    ASSERT_TRUE(lut.Sample3DGrid(recordingSampler, &visit, {}));
    ASSERT_EQ(visit.inputs.size(), 8u);
    for (int n = 0; n < 8; ++n) {
        // The last input varies fastest: node 6, binary 110, is visited at (65535, 65535, 0). The
        // closing 0 is the unused fourth input.
        const std::vector<unsigned short> expected { static_cast<unsigned short>(n & 4 ? 65535 : 0),
            static_cast<unsigned short>(n & 2 ? 65535 : 0), static_cast<unsigned short>(n & 1 ? 65535 : 0), 0 };
        EXPECT_EQ(visit.inputs[std::size_t(n)], expected) << n;
        EXPECT_EQ(lut.GridData()[n * 3], n);
        EXPECT_EQ(lut.GridData()[n * 3 + 2], 9);
    }
    // The written grid is what evaluation sees.
    EXPECT_EQ(eval(lut, { 0, 0, 65535 }), (std::vector<unsigned short> { 1, 7, 9 }));

    // Inspect mode shows the samples and writes nothing.
    Visit inspect;
    inspect.write = [](unsigned short* out) { out[0] = 0xFFFF; };
    // The callback tries to overwrite each first output with 0xFFFF. The grid must still hold 5 at
    // index 15, the first output of node 5.
    ASSERT_TRUE(lut.Sample3DGrid(recordingSampler, &inspect, SAMPLER_INSPECT));
    EXPECT_EQ(inspect.outputs[5], (std::vector<unsigned short> { 5, 7, 9 }));
    EXPECT_EQ(lut.GridData()[15], 5);

    // A zero from the sampler stops at once.
    Visit stop;
    stop.stopAfter = 3;
    EXPECT_FALSE(lut.Sample3DGrid(recordingSampler, &stop, SAMPLER_INSPECT));
    EXPECT_EQ(stop.inputs.size(), 3u);
}

TEST(cLUTTest, SamplingNodeValuesRoundHalfAwayFromZero)
{
    struct Case
    {
        int points;
        int digit;
        unsigned short value;
    };
    // A node's value is digit x 65535 / (points - 1). For 33 points, digit 16 gives 32767.5, which
    // rounds up to 32768, and digit 1 gives 2047.97, which rounds to 2048. Three and seven points
    // also reach 32767.5 in the middle.
    const Case cases[] = { { 33, 16, 32768 }, { 33, 1, 2048 }, { 17, 1, 4096 }, { 3, 1, 32768 },
        { 256 - 1, 254, 65535 }, { 7, 3, 32768 } };
    for (const Case& c : cases) {
        cLUT lut(c.points, 1, 1, false);
        Visit visit;
        ASSERT_TRUE(lut.Sample3DGrid(recordingSampler, &visit, SAMPLER_INSPECT));
        ASSERT_EQ(int(visit.inputs.size()), c.points);
        // With a single input the visit number is the grid digit, so it can be used directly as
        // the index.
        EXPECT_EQ(visit.inputs[std::size_t(c.digit)][0], c.value) << c.points << " " << c.digit;
    }
    // A table without a grid has no nodes.
    cLUT empty(0, 3, 3, false);
    Visit none;
    // No grid counts as success without any visit, unlike a refused grid size, for which sampling
    // returns false.
    EXPECT_TRUE(empty.Sample3DGrid(recordingSampler, &none, {}));
    EXPECT_TRUE(none.inputs.empty());
}

TEST(cLUTTest, SamplingThroughCurves)
{
    // The sampler sees inputs before curves 1 and outputs after curves 2; what it writes goes
    // back through the inverse of curves 2.
    cLUT lut(5, 3, 3, false);
    const cGammaTable c1 = gentleCurve(1024, 0.5);
    const cGammaTable c2 = gentleCurve(1024, -0.4);
    const cGammaTable set1[3] = { c1, c1, c1 };
    const cGammaTable set2[3] = { c2, c2, c2 };
    lut.SetLinearTable(1, set1).SetLinearTable(2, set2);
    // There are 375 samples, so i x 300 passes 65535 from i = 219 on and wraps. The checks below
    // use only indices 21 and 22, that is 6300 and 6600.
    for (std::size_t i = 0; i < lut.GridSize(); ++i)
        lut.GridData()[i] = static_cast<unsigned short>(i * 300);

    Visit visit;
    visit.write = [](unsigned short* out) { out[1] = 50000; };
    // Inspect mode is off, so every node is written back. Index 22, output 1 of node 7, receives
    // the new value.
    ASSERT_TRUE(lut.Sample3DGrid(recordingSampler, &visit, SAMPLER_HAS_CURVES1 | SAMPLER_HAS_CURVES2));
    ASSERT_EQ(visit.inputs.size(), 125u);
    // Node 7 = digits (0, 1, 2): node values 0, 16384, 32768 (rounded).
    EXPECT_EQ(visit.inputs[7][0], c1.EvalReverse(0));
    EXPECT_EQ(visit.inputs[7][1], c1.EvalReverse(16384));
    EXPECT_EQ(visit.inputs[7][2], c1.EvalReverse(32768));
    EXPECT_EQ(visit.outputs[7][0], c2.Eval(static_cast<unsigned short>(21 * 300)));
    // An output that the sampler leaves alone still makes the round trip through both directions
    // of the curve, so it may be stored back slightly changed by rounding.
    EXPECT_EQ(lut.GridData()[21], c2.EvalReverse(c2.Eval(static_cast<unsigned short>(21 * 300))));
    EXPECT_EQ(lut.GridData()[22], c2.EvalReverse(50000));

    // Without the sampler flags the raw values are seen and stored.
    Visit raw;
    // This pass runs after the one that wrote, so it shows the updated grid; in inspect mode it
    // changes nothing itself.
    ASSERT_TRUE(lut.Sample3DGrid(recordingSampler, &raw, SAMPLER_INSPECT));
    EXPECT_EQ(raw.inputs[7][1], 16384);
    EXPECT_EQ(raw.outputs[7][1], lut.GridData()[22]);
}

// ---- reverse evaluation --------------------------------------------------------------------

// RGB (or CMYK by a simple ink model) to v2 16-bit Lab through lcms2, for building test tables.
struct LabSampler
{
    cmsHTRANSFORM xform = nullptr;
    int inputs = 3;

    explicit LabSampler(int nIn)
        : inputs(nIn)
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
        xform
            = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_LabV2_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        // The transform does not need the profiles once it exists, so they can be closed here.
        // Only the transform is kept until the destructor.
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
    }
    ~LabSampler() { cmsDeleteTransform(xform); }

    void lab(const unsigned short* in, unsigned short* out) const
    {
        unsigned short rgb[3];
        for (int i = 0; i < 3; ++i) {
            // For four inputs, each ink takes its own share of light away and black dims all three
            // by up to 90 percent. The last 10 percent matter: even at full black the other inks
            // still change the colour, so the reverse search has something to follow.
            const double v = inputs == 4 ? (1.0 - in[i] / 65535.0) * (1.0 - 0.9 * in[3] / 65535.0) : in[i] / 65535.0;
            rgb[i] = static_cast<unsigned short>(std::lround(v * 65535.0));
        }
        cmsDoTransform(xform, rgb, out, 1);
    }
    // Static, so that its address fits the sampler argument; the object comes in as the cargo.
    static int sample(const unsigned short* in, unsigned short* out, void* cargo)
    {
        static_cast<const LabSampler*>(cargo)->lab(in, out);
        return 1;
    }
};

cLUT labTable(int inputs, int points)
{
    cLUT lut(points, inputs, 3, true);
    // The sampler lives only for this function. That is enough, because the table keeps the
    // sampled values and not the sampler.
    LabSampler sampler(inputs);
    EXPECT_TRUE(lut.Sample3DGrid(&LabSampler::sample, &sampler, {}));
    return lut;
}

float deltaE(const unsigned short* a, const unsigned short* b)
{
    sCIELab la, lb;
    // Reads three values in the v2 encoding, the same one that LabSampler writes into the grid,
    // where 0xFF00 is L = 100.
    la.SetFromFixed(a);
    lb.SetFromFixed(b);
    return la.DeltaE(lb);
}

TEST(cLUTTest, ReverseEvaluationFindsDeviceValues)
{
    const cLUT lut = labTable(3, 33);
    struct Case
    {
        unsigned short rgb[3];
        // The fourth entry is a switch, not a channel: non-zero makes the search start at the
        // first three values, zero makes it ignore them.
        unsigned short hint[4];
    };
    const Case cases[] = {
        { { 13107, 32768, 45875 }, { 0, 0, 0, 0 } },
        { { 60000, 10000, 20000 }, { 30000, 30000, 30000, 1 } },
        { { 65535, 40000, 20000 }, { 65535, 30000, 30000, 1 } }, // starts at 1.0: the step goes down
        { { 2000, 65535, 65535 }, { 0, 65535, 65535, 1 } },
    };
    for (const Case& c : cases) {
        unsigned short target[16] = {};
        // The target is the table's own output for a known colour, so an exact solution exists and
        // any remaining error comes from the search.
        lut.Eval(c.rgb, target);
        // Filled with ones, so the zero expected in the fourth entry has to be written by the
        // call.
        unsigned short result[4] = { 1, 1, 1, 1 };
        const float error = lut.EvalReverse(target, result, c.hint);
        EXPECT_LT(error, 0.5f) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        EXPECT_EQ(result[3], 0);
        unsigned short back[16] = {};
        lut.Eval(result, back);
        // The returned error has to belong to the values returned, not to an earlier step of the
        // search.
        EXPECT_NEAR(deltaE(back, target), error, 1e-4f);
        // 400 codes are about 0.6 percent of the range. The search is judged by colour difference,
        // so the device values are allowed this much play.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(result[i], c.rgb[i], 400) << i;
    }
}

TEST(cLUTTest, ReverseEvaluationStartsAtHintOnlyWhenFlagged)
{
    const cLUT lut = labTable(3, 17);
    // The target is the exact output at rgb: a hint there is already the answer.
    const unsigned short rgb[3] = { 50000, 1000, 40000 };
    unsigned short target[16] = {};
    lut.Eval(rgb, target);
    unsigned short fromDefault[4], fromIgnoredHint[4], fromHint[4];
    const unsigned short zero[4] = { 0, 0, 0, 0 };
    const unsigned short ignored[4] = { 50000, 1000, 40000, 0 };
    const unsigned short used[4] = { 50000, 1000, 40000, 7 };
    const float e1 = lut.EvalReverse(target, fromDefault, zero);
    const float e2 = lut.EvalReverse(target, fromIgnoredHint, ignored);
    // Exact equality is intended: the same start has to lead through the same steps to the same
    // result.
    EXPECT_EQ(e1, e2);
    EXPECT_TRUE(std::equal(fromDefault, fromDefault + 4, fromIgnoredHint));
    EXPECT_GT(e1, 0.0f);
    // Starting on the solution gives a difference of exactly zero. The 7 in the hint only switches
    // it on and does not appear in the result.
    EXPECT_EQ(lut.EvalReverse(target, fromHint, used), 0.0f);
    EXPECT_EQ(
        std::vector<unsigned short>(fromHint, fromHint + 4), (std::vector<unsigned short> { 50000, 1000, 40000, 0 }));
}

TEST(cLUTTest, ReverseEvaluationKeepsBlackFixed)
{
    const cLUT lut = labTable(4, 9);
    const unsigned short cmyk[4] = { 20000, 40000, 10000, 30000 };
    unsigned short target[16] = {};
    lut.Eval(cmyk, target);
    // Three Lab values cannot determine four inks, so black is given in the fourth entry of the
    // target and only the other three are searched. It has to be set after Eval(), which fills the
    // target.
    target[3] = cmyk[3];
    unsigned short result[4] = {};
    const unsigned short hint[4] = { 0, 0, 0, 0 };
    const float error = lut.EvalReverse(target, result, hint);
    EXPECT_EQ(result[3], cmyk[3]);
    EXPECT_LT(error, 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(result[i], cmyk[i], 800) << i;
}

TEST(cLUTTest, ReverseEvaluationOfUnusableTable)
{
    const cLUT lut;
    MessageCatcher catcher;
    const unsigned short target[4] = { 30000, 32768, 32768, 0 };
    unsigned short result[4] = { 1, 2, 3, 4 };
    const unsigned short hint[4] = { 0, 0, 0, 0 };
    // The return value is 0 here too, as for a perfect match. Only the untouched result and the
    // message tell the two apart.
    EXPECT_EQ(lut.EvalReverse(target, result, hint), 0.0f);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[3], 4);
    ASSERT_EQ(catcher.messages().size(), 1);
    EXPECT_EQ(catcher.messages().first(), "cLUT::EvalReverse, LUT is not valid\n");
}

TEST(cLUTTest, ReverseEvaluationStopsOnSingularJacobian)
{
    // A constant table gives a zero Jacobian: one evaluation, then the start is the answer.
    cLUT lut(2, 3, 3, false);
    std::fill(lut.GridData(), lut.GridData() + lut.GridSize(), 0x8000);
    // L is 100, and the other two values equal the constant in the table, so only L adds to the
    // error.
    const unsigned short target[3] = { 0xFF00, 0x8000, 0x8000 };
    unsigned short result[4];
    const unsigned short hint[4] = { 0, 0, 0, 0 };
    const float error = lut.EvalReverse(target, result, hint);
    // The default start is 0.3 of the range: 0.3 x 65535 = 19660.5, rounded to 19661.
    EXPECT_EQ(result[0], 19661);
    EXPECT_EQ(result[2], 19661);
    // The constant 0x8000 stands for L = 32768 x 100 / 65280, about 50.2, which leaves an error of
    // about 49.8.
    EXPECT_NEAR(error, 100.0f - 0x8000 * 100.0f / 65280.0f, 1e-3f);
}

// ---- oracle: the same tables built in lcms2 ----------------------------------------------

TEST(cLUTOracle, GridAloneMatchesLcms)
{
    struct Case
    {
        int points, in, out;
    };
    // lcms2 interpolates three inputs tetrahedrally and reduces four or more inputs to three.
    const Case cases[] = { { 2, 1, 1 }, { 256 - 1, 1, 3 }, { 17, 3, 3 }, { 33, 3, 4 }, { 2, 3, 3 }, { 9, 4, 3 },
        { 5, 5, 2 }, { 4, 6, 1 }, { 3, 7, 3 }, { 3, 8, 15 }, { 7, 3, 15 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points " << c.in << "->" << c.out);
        cLUT lut(c.points, c.in, c.out, true);
        // The seed is made from the sizes, so the cases get different grids that are the same in
        // each run.
        fillSmoothGrid(lut, unsigned(c.points * 31 + c.in * 7 + c.out));
        ASSERT_TRUE(lut.IsUsable());
        Pipeline ref(c.in, c.out);
        ref.addGrid(lut);
        EXPECT_LE(difference(lut, ref, unsigned(c.in), 2000).max, 1) << c.points << " " << c.in << "->" << c.out;
    }
}

TEST(cLUTOracle, CurvesAndGridMatchLcms)
{
    struct Case
    {
        int points, in, out, entries;
    };
    // (lcms2 overflows on curves of more than 32768 entries, so none of those here.)
    const Case cases[] = { { 17, 3, 3, 256 }, { 33, 3, 4, 4096 }, { 9, 4, 4, 1024 }, { 9, 4, 1, 2 },
        { 65, 1, 1, 16384 }, { 5, 5, 3, 300 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points " << c.in << "->" << c.out << " entries " << c.entries);
        cLUT lut(c.points, c.in, c.out, true);
        fillSmoothGrid(lut, unsigned(c.entries));
        std::vector<cGammaTable> curves;
        for (int i = 0; i < c.in; ++i)
            curves.push_back(gentleCurve(c.entries, 0.3 - 0.2 * i));
        lut.SetLinearTable(1, curves.data());
        ASSERT_TRUE(lut.IsUsable());
        Pipeline ref(c.in, c.out);
        ref.addCurves(curves.data(), c.in);
        ref.addGrid(lut);
        EXPECT_LE(difference(lut, ref, unsigned(c.points)).max, 1) << c.points << " " << c.in << "->" << c.out;
    }
}

TEST(cLUTTest, OneEntryCurvesAreConstant)
{
    // lcms2 cannot take one-entry curves; the table gives the entry for every input.
    cLUT lut(9, 4, 3, true);
    fillSmoothGrid(lut, 5);
    // Copied before the curves go in, so it gives the pure grid result at the constant entry.
    const cLUT gridOnly(lut);
    const std::vector<cGammaTable> curves(4, tableFrom({ 30000 }));
    lut.SetLinearTable(1, curves.data());
    ASSERT_TRUE(lut.IsUsable());
    const auto expected = eval(gridOnly, { 30000, 30000, 30000, 30000 });
    for (unsigned short v : { 0, 1, 40000, 65535 })
        EXPECT_EQ(eval(lut, { v, 0, 65535, v }), expected);
}

TEST(cLUTOracle, AllStagesMatchLcms)
{
    // The rows of m1 sum to 1, so equal channels stay equal. m3 and m4 have negative entries,
    // which with their offsets can push a channel below zero, so the clipping between the stages
    // is tested too.
    const double m1[3][3] = { { 0.8, 0.15, 0.05 }, { 0.1, 0.7, 0.2 }, { 0.05, 0.1, 0.85 } };
    const double m3[3][3] = { { 0.9, -0.1, 0.15 }, { 0.05, 0.95, 0.0 }, { -0.05, 0.1, 0.9 } };
    const double m4[3][3] = { { 1.1, -0.05, -0.05 }, { 0.0, 0.9, 0.05 }, { 0.1, 0.0, 0.8 } };
    // The bits stand in the order in which the stages are applied. Curve set 2 is the last of all,
    // after the second curve set behind the grid and its matrix, despite its number.
    enum : unsigned { M1 = 1, C1 = 2, M3 = 4, C3 = 8, G = 16, C4 = 32, M4 = 64, C2 = 128 };
    // Each fixed-point matrix stage and the tetrahedral rounding differ from lcms2's float
    // pipeline by up to 1-2 codes; later curves, matrices and the grid carry such differences on
    // with slopes up to about 1.3, so the long chains get a wider margin. Swapped stages or a
    // wrong formula show up as differences of hundreds of codes.
    struct Case
    {
        int in, out;
        unsigned stages;
        int points;
        int tolerance;
    };
    // Points must be non-zero exactly where G is set: the table gets its grid from the point
    // count, the pipeline gets its own from the bit. The rows with tolerance 0 have no matrix and,
    // at most, a grid with one input.
    const Case cases[] = {
        // single stages and pairs
        { 3, 3, M1, 0, 1 }, { 3, 3, M3, 0, 1 }, { 3, 3, M4, 0, 2 }, { 3, 3, C1 | C3, 0, 0 }, { 3, 3, C4 | C2, 0, 0 },
        { 3, 3, M1 | C1, 0, 2 }, { 3, 3, C1 | M3, 0, 2 }, { 3, 3, M3 | M4, 0, 2 }, { 3, 3, G | C4, 17, 2 },
        { 3, 3, G | C2, 33, 2 }, { 3, 3, M1 | G, 33, 2 }, { 1, 1, C1 | C3 | G | C4 | C2, 33, 0 },
        // chains through the fixed-count and general routines
        { 3, 3, M1 | C1 | M3 | C3 | G | C4 | M4 | C2, 17, 4 }, { 3, 4, M1 | C1 | G | C2, 17, 3 },
        { 4, 3, C1 | M3 | G | M4 | C2, 9, 3 }, { 4, 4, C3 | G | C4, 9, 2 },
        { 3, 3, M1 | C1 | M3 | C3 | C4 | M4 | C2, 0, 4 }, // no grid
        { 5, 3, C1 | C3 | G | M4, 5, 2 }, // general routine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << "->" << c.out << " stages " << c.stages);
        cLUT lut(c.points, c.in, c.out, true);
        if (c.points)
            fillSmoothGrid(lut, c.stages);
        std::vector<cGammaTable> ins, outs;
        // The same input curves serve sets 1 and 3, and the output curves serve sets 4 and 2.
        for (int i = 0; i < c.in; ++i)
            ins.push_back(gentleCurve(300, 0.3 - 0.15 * i));
        for (int o = 0; o < c.out; ++o)
            outs.push_back(gentleCurve(1024, -0.25 + 0.1 * o));
        const vec3fixed_t off3 = fixedVector(0.02, -0.03, 0.01);
        const vec3fixed_t off4 = fixedVector(-0.02, 0.04, 0.0);

        // The blocks below follow the table's evaluation order. The table knows each stage by its
        // number, but the pipeline simply appends, so moving a block would change only the
        // reference.
        Pipeline ref(c.in, c.out);
        if (c.stages & M1) {
            lut.SetMatrix(LUT_HAS_MATRIX, fixedMatrix(m1), {});
            ref.addMatrix(fixedMatrix(m1), {}, c.in);
        }
        if (c.stages & C1) {
            lut.SetLinearTable(1, ins.data());
            ref.addCurves(ins.data(), c.in);
        }
        if (c.stages & M3) {
            lut.SetMatrix(LUT_HAS_MATRIX3, fixedMatrix(m3), off3);
            ref.addMatrix(fixedMatrix(m3), off3, c.in);
        }
        if (c.stages & C3) {
            lut.SetLinearTable(3, ins.data());
            ref.addCurves(ins.data(), c.in);
        }
        // The table has held its grid since construction; only the reference still needs it, in
        // its place between the input and output stages.
        if (c.stages & G)
            ref.addGrid(lut);
        if (c.stages & C4) {
            lut.SetLinearTable(4, outs.data());
            ref.addCurves(outs.data(), c.out);
        }
        // This matrix works behind the grid and so on the output channels. The helper writes three
        // rows, so cases with this bit need at least three outputs.
        if (c.stages & M4) {
            lut.SetMatrix(LUT_HAS_MATRIX4, fixedMatrix(m4), off4);
            ref.addMatrix(fixedMatrix(m4), off4, c.out);
        }
        if (c.stages & C2) {
            lut.SetLinearTable(2, outs.data());
            ref.addCurves(outs.data(), c.out);
        }
        ASSERT_TRUE(lut.IsUsable());
        const Difference diff = difference(lut, ref, c.stages);
        EXPECT_LE(diff.max, c.tolerance);
        // A tolerance of up to 4 codes would let a constant shift of one code pass; the limit on
        // the mean does not.
        EXPECT_LT(diff.mean, 0.8);
    }
}

} // namespace

} // namespace test_lut
