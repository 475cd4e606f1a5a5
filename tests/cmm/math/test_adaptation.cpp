/*
 * Checks matrix inversion, fixed-point matrix comparison, chromatic adaptation and the choice of
 * grid size, with hand-worked values for edge cases and Little CMS as the reference for bulk
 * comparison. Small helpers build matrices, widen XYZ values for the reference and compare within
 * a tolerance. One table of whites drives both adaptation comparisons over every ordered pair, a
 * white paired with itself included. Failure cases put a sentinel in the result first, so that a
 * partial write would show.
 */
#include "cmm/math/adaptation.h"
#include "support/lcms2oracle.h"

#include <lcms2_plugin.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace test_adaptation {

using namespace Nuvra::CMM;

namespace {

::testing::AssertionResult NearRel(double ours, double ref, double scale, double rel = 1e-4)
{
    // The scale is a floor for the tolerance: with scale 1.0 and rel 1e-4, a reference of 0.001 is
    // still allowed 1e-4, while a reference of 3 is allowed 3e-4.
    const double tol = rel * std::max(std::fabs(ref), scale);
    if (std::fabs(ours - ref) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ours << " vs reference " << ref << " (tolerance " << tol << ")";
}

// Takes nine values row by row. The count is a precondition: the loop reads nine times without
// looking at the end of the list.
mat33real_t Make(std::initializer_list<float> v)
{
    mat33real_t m;
    auto it = v.begin();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = *it++;
    return m;
}

::testing::AssertionResult MatrixNear(const mat33real_t& a, const mat33real_t& b, float tol)
{
    // Written as a negated <= so that a NaN element counts as a difference. The tolerance is
    // absolute, and the first bad element ends the search.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) <= tol))
                return ::testing::AssertionFailure()
                    << "element " << i << "," << j << ": " << a.m[i][j] << " vs " << b.m[i][j];
    return ::testing::AssertionSuccess();
}

// Widening from float is exact, so the reference starts from the same rounded 0.9505f as the code
// under test, not from the double 0.9505.
cmsCIEXYZ Ref(const sCIEXYZ& v)
{
    return { v.X, v.Y, v.Z };
}

struct White
{
    const char* name;
    sCIEXYZ xyz;
};

// The grid test picks illuminant A by index 2, so new entries belong at the end.
const White kWhites[] = {
    { "D50", D50_XYZ },
    { "D65", { 0.9505f, 1.0f, 1.089f } },
    { "A", { 1.0985f, 1.0f, 0.3558f } },
    { "D93", { 0.9531f, 1.0f, 1.4127f } },
    { "C", { 0.9807f, 1.0f, 1.1822f } },
};

} // namespace

TEST(AdaptationInverse, Cases)
{
    mat33real_t inv;
    ASSERT_TRUE(mat33real_t::Identity().InverseTo(inv));
    EXPECT_EQ(inv, mat33real_t::Identity());

    // Two equal rows: singular.
    EXPECT_FALSE(Make({ 1, 2, 3, 1, 2, 3, 0, 1, 4 }).InverseTo(inv));
    EXPECT_FALSE(mat33real_t().InverseTo(inv));
    // NaN is never a usable pivot.
    EXPECT_FALSE(Make({ std::nanf(""), 0, 0, 0, 1, 0, 0, 0, 1 }).InverseTo(inv));
    // A pivot of exactly the threshold fails; just above it passes.
    EXPECT_FALSE(mat33real_t::Diagonal(1, 1e-6f, 1).InverseTo(inv));
    EXPECT_TRUE(mat33real_t::Diagonal(1, 2e-6f, 1).InverseTo(inv));

    // First pivot 0, matrix regular: solved through the row swap.
    const mat33real_t perm = Make({ 0, 2, 0, 3, 0, 0, 0, 0, 4 });
    ASSERT_TRUE(perm.InverseTo(inv));
    // perm sends (x, y, z) to (2y, 3x, 4z), so its inverse sends (a, b, c) to (b/3, a/2, c/4).
    // That puts 1/3 at row 0, column 1 and 0.5 at row 1, column 0.
    EXPECT_TRUE(MatrixNear(inv, Make({ 0, 1.0f / 3, 0, 0.5f, 0, 0, 0, 0, 0.25f }), 1e-7f));
    EXPECT_TRUE(MatrixNear(perm * inv, mat33real_t::Identity(), 1e-6f));

    ASSERT_TRUE(BradfordMatrix.InverseTo(inv));
    EXPECT_TRUE(MatrixNear(BradfordMatrix * inv, mat33real_t::Identity(), 1e-6f));
    EXPECT_TRUE(MatrixNear(inv * BradfordMatrix, mat33real_t::Identity(), 1e-6f));
}

TEST(AdaptationInverse, MatchesOracle)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    for (int n = 0; n < 500; ++n) {
        mat33real_t m;
        cmsMAT3 ref;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // The offset moves the diagonal to between 3 and 7, or between -7 and -3 for even
                // n, while the other entries stay within 2 of zero. The reference copies the
                // stored float, so both sides invert identical numbers.
                m.m[i][j] = d(rng) + (i == j ? (n % 2 ? 5.0f : -5.0f) : 0.0f); // well conditioned
                ref.v[i].n[j] = m.m[i][j];
            }
        // Shuffle rows now and then so that pivoting has work to do.
        if (n % 3 == 0)
            for (int j = 0; j < 3; ++j) {
                // The swap has to be made in both matrices. It moves the large entry of the first
                // column from row 0 to row 2.
                std::swap(m.m[0][j], m.m[2][j]);
                std::swap(ref.v[0].n[j], ref.v[2].n[j]);
            }
        mat33real_t inv;
        cmsMAT3 refInv;
        ASSERT_TRUE(m.InverseTo(inv));
        ASSERT_TRUE(_cmsMAT3inverse(&ref, &refInv));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ASSERT_TRUE(NearRel(inv.m[i][j], refInv.v[i].n[j], 0.1)) << n;
    }
}

TEST(AdaptationFixed, IsEqualTolerance)
{
    const mat33fixed_t id = mat33fixed_t::Identity();
    mat33fixed_t m = id;
    EXPECT_TRUE(m.IsEqual(id, 0.0f));
    // One unit is 1/65536, about 1.53e-5, and the tolerance is given in real units: 6 units stay
    // under 0.0001, 7 exceed it. The -7 below shows that the sign of the difference does not
    // matter.
    m.m[2][1] = 6; // 9.2e-5
    EXPECT_TRUE(m.IsEqual(id, 0.0001f));
    m.m[2][1] = 7; // 1.07e-4
    EXPECT_FALSE(m.IsEqual(id, 0.0001f));
    m.m[2][1] = -7;
    EXPECT_FALSE(m.IsEqual(id, 0.0001f));
    EXPECT_TRUE(m.IsEqual(id, 0.001f));

    // Differences beyond the 32-bit range do not wrap into small ones.
    mat33fixed_t lo, hi;
    // The true gap is 2^32 - 1 units, just under 65536.0. In 32 bits it would wrap to -1 unit and
    // pass a tolerance of 1.0. The tolerance of 70000.0 is itself beyond 32 bits once scaled by
    // 65536.
    lo.m[0][0] = std::numeric_limits<int32_t>::min();
    hi.m[0][0] = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(lo.IsEqual(hi, 1.0f));
    EXPECT_TRUE(lo.IsEqual(hi, 70000.0f));
}

TEST(AdaptationMatrix, IdentityAndWhiteMapping)
{
    mat33real_t m;
    ASSERT_TRUE(AdaptationMatrix(m, D50_XYZ, D50_XYZ));
    EXPECT_TRUE(MatrixNear(m, mat33real_t::Identity(), 1e-6f));

    const sCIEXYZ d65(0.9505f, 1.0f, 1.089f);
    ASSERT_TRUE(AdaptationMatrix(m, d65, D50_XYZ));
    const sCIEXYZ mapped = m * d65;
    EXPECT_NEAR(mapped.X, D50_XYZ.X, 1e-6);
    EXPECT_NEAR(mapped.Y, D50_XYZ.Y, 1e-6);
    EXPECT_NEAR(mapped.Z, D50_XYZ.Z, 1e-6);

    // There and back again is the identity.
    mat33real_t back;
    ASSERT_TRUE(AdaptationMatrix(back, D50_XYZ, d65));
    EXPECT_TRUE(MatrixNear(back * m, mat33real_t::Identity(), 1e-6f));

    // An explicit cone matrix is used instead of Bradford: with the identity it is a von Kries
    // scaling of XYZ itself.
    const mat33real_t id = mat33real_t::Identity();
    ASSERT_TRUE(AdaptationMatrix(m, d65, D50_XYZ, &id));
    // With identity cones the responses are X, Y and Z themselves, so the diagonal is target over
    // source: 0.9642 / 0.9505 is about 1.0144 and 0.8249 / 1.089 about 0.7575.
    EXPECT_TRUE(MatrixNear(m, mat33real_t::Diagonal(0.9642f / 0.9505f, 1.0f, 0.8249f / 1.089f), 1e-6f));

    // Failures leave the result alone: a singular cone matrix, a white with no cone response.
    const mat33real_t sentinel = mat33real_t::Diagonal(7, 7, 7);
    m = sentinel;
    const mat33real_t singular = Make({ 1, 2, 3, 2, 4, 6, 0, 0, 1 });
    EXPECT_FALSE(AdaptationMatrix(m, d65, D50_XYZ, &singular));
    EXPECT_EQ(m, sentinel);
    EXPECT_FALSE(AdaptationMatrix(m, sCIEXYZ(0, 0, 0), D50_XYZ));
    EXPECT_EQ(m, sentinel);
    // Under the identity cones this white has the responses 1, 0, 0. One zero is enough to refuse,
    // because the scale divides by the source response.
    EXPECT_FALSE(AdaptationMatrix(m, sCIEXYZ(1, 0, 0), D50_XYZ, &id));
    EXPECT_EQ(m, sentinel);
}

TEST(AdaptationMatrix, BradfordMatchesOracle)
{
    // The adaptation is linear: adapting the unit vectors gives the columns of the matrix.
    const cmsCIEXYZ units[3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    for (const White& from : kWhites)
        for (const White& to : kWhites) {
            SCOPED_TRACE(testing::Message() << from.name << " -> " << to.name);
            mat33real_t m;
            ASSERT_TRUE(AdaptationMatrix(m, from.xyz, to.xyz));
            const cmsCIEXYZ f = Ref(from.xyz), t = Ref(to.xyz);
            for (int c = 0; c < 3; ++c) {
                cmsCIEXYZ col;
                ASSERT_TRUE(cmsAdaptToIlluminant(&col, &f, &t, &units[c]));
                // Off-diagonal entries can be close to zero; the scale of 1.0 holds them to an
                // absolute 1e-4.
                EXPECT_TRUE(NearRel(m.m[0][c], col.X, 1.0));
                EXPECT_TRUE(NearRel(m.m[1][c], col.Y, 1.0));
                EXPECT_TRUE(NearRel(m.m[2][c], col.Z, 1.0));
            }
        }
}

TEST(AdaptationAdaptToIlluminant, MatchesOracleOverAGrid)
{
    for (const White& from : kWhites)
        for (const White& to : kWhites) {
            SCOPED_TRACE(testing::Message() << from.name << " -> " << to.name);
            const cmsCIEXYZ f = Ref(from.xyz), t = Ref(to.xyz);
            for (float X = 0.0f; X <= 1.2f; X += 0.1f)
                for (float Y = 0.0f; Y <= 1.2f; Y += 0.1f)
                    for (float Z = 0.0f; Z <= 1.4f; Z += 0.1f) {
                        const sCIEXYZ v(X, Y, Z);
                        sCIEXYZ ours;
                        ASSERT_TRUE(AdaptToIlluminant(ours, from.xyz, to.xyz, v));
                        const cmsCIEXYZ rv = Ref(v);
                        cmsCIEXYZ ref;
                        ASSERT_TRUE(cmsAdaptToIlluminant(&ref, &f, &t, &rv));
                        ASSERT_TRUE(NearRel(ours.X, ref.X, 1.0)) << X << " " << Y << " " << Z;
                        ASSERT_TRUE(NearRel(ours.Y, ref.Y, 1.0)) << X << " " << Y << " " << Z;
                        ASSERT_TRUE(NearRel(ours.Z, ref.Z, 1.0)) << X << " " << Y << " " << Z;
                    }
        }

    // The white itself lands on the illuminant.
    sCIEXYZ r;
    ASSERT_TRUE(AdaptToIlluminant(r, kWhites[2].xyz, D50_XYZ, kWhites[2].xyz));
    EXPECT_NEAR(r.X, D50_XYZ.X, 1e-6);
    EXPECT_NEAR(r.Z, D50_XYZ.Z, 1e-6);

    // No matrix: result unchanged.
    const sCIEXYZ sentinel(3, 4, 5);
    r = sentinel;
    EXPECT_FALSE(AdaptToIlluminant(r, sCIEXYZ(0, 0, 0), D50_XYZ, D50_XYZ));
    EXPECT_EQ(r, sentinel);
}

TEST(AdaptationGridpoints, ByColorspaceAndFlags)
{
    const QFlags<eXForm_Flags> none;
    const QFlags<eXForm_Flags> high(XFORM_HIGH_RES_PRECALC);
    const QFlags<eXForm_Flags> low(XFORM_LOW_RES_PRECALC);
    const QFlags<eXForm_Flags> both = high | low;
    const QFlags<eXForm_Flags> unrelated = XFORM_NO_PRECALC | XFORM_BLACK_POINT_COMPENSATION;
    // Pairs a space and its flags with the points per axis. The number of nodes is points to the
    // power of channels: 49 points in RGB and 7 points in six channels both give 117,649, and 23
    // in CMYK gives 279,841. The rows with five, six and fifteen channels share one class (7, or 6
    // at low resolution), while gray keeps 33 even at low resolution.
    struct Case
    {
        icColorSpaceSignature space;
        QFlags<eXForm_Flags> flags;
        int points;
    } cases[] = {
        { icSigMCH6Data, high, 7 },
        { icSigCmykData, high, 23 },
        { icSigGrayData, high, 49 },
        { icSigRgbData, high, 49 },
        { icSigMCH6Data, low, 6 },
        { icSigCmykData, low, 17 },
        { icSigGrayData, low, 33 },
        { icSigRgbData, low, 17 },
        { icSig2colorData, low, 17 },
        { icSigLabData, low, 17 },
        { icSigMCH6Data, none, 7 },
        { icSigCmykData, none, 17 },
        { icSigGrayData, none, 33 },
        { icSigRgbData, none, 33 },
        { icSig15colorData, none, 7 },
        { icSig5colorData, low, 6 },
        { icSig2colorData, high, 49 },
        { icSigRgbData, both, 49 }, // high resolution wins
        { icSigRgbData, unrelated, 33 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReasonableGridpointsByColorspace(c.space, c.flags), c.points)
            << std::hex << uint32_t(c.space) << " flags " << c.flags.toInt();
}

} // namespace test_adaptation
