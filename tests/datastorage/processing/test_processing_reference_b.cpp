// Alpha union and the two interpolations by a mask against their scalar references, for every
// type tuple they accept.

#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingipol.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/referenceharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test_processing_reference_b {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// ---- Reference arithmetic, written from the operations' definitions ----

// Alpha union of one element whose argument tiles are (or are not) uniform.
Num refAlphaBlend(const ReferenceCase& c, const ElementContext& e)
{
    const Num &a = e.v[0], &b = e.v[1];
    const bool ua = e.uniform[0], ub = e.uniform[1];
    const int W = wider(c.a, c.b);
    const Num k = typedCoeff(W, c.coeff);
    const bool kZero = isZero(k), kFull = isFull(k);

    // Code 1 answers with A and code 2 with B, converted from their own types without arithmetic.
    // Otherwise pending picks how the weighted B is formed: 0 with the product taken in the widest
    // form, 1 at the working type's own width, 2 unweighted because the opacity is full, 3 and 4
    // as the whole answer because A is a zero tile. These paths can round differently, so moving a
    // case between them can change the expected value.
    int code = 0, pending = 0;
    if (kZero || kFull || ua || ub) {
        if (kZero || (ua && isFull(a))) {
            code = 1;
        } else if (ua && isZero(a)) {
            if (!ub) {
                pending = 4;
            } else {
                Num back; // the weighted B in B's type
                if (W == U8)
                    back = intNum(U8, (k.i * b.i + 127u) / 255u);
                else if (W == U16)
                    back = convert(intNum(U16, (k.i * convert(b, U16).i + 32767u) / 65535u), c.b);
                else
                    back = convert(floatNum(convert(b, F).f * k.f), c.b);
                // A weight below full can still round back to B: 8-bit k 128 and b 1 give (128 +
                // 127) / 255 = 1, so B passes through, while b 2 gives 383 / 255 = 1 and takes the
                // weighted path.
                if (equal(back, b)) {
                    code = 2;
                } else {
                    pending = 3;
                    code = -1;
                }
            }
        } else if (!ub) {
            pending = kFull ? 2 : 0;
        } else if (isZero(b)) {
            code = 1;
        } else if (isFull(b) && kFull) {
            code = 2;
        } else {
            pending = 1;
        }
    }
    if (code == 1)
        return convert(a, c.r);
    if (code == 2)
        return convert(b, c.r);

    if (W == F) {
        const float af = convert(a, F).f, bf = convert(b, F).f;
        const float kb = pending == 2 ? bf : bf * k.f;
        if (pending >= 3)
            return convert(floatNum(kb), c.r);
        const float sum = af + kb;
        const float both = kb * af;
        return convert(floatNum(sum - both), c.r);
    }
    std::uint32_t kb;
    if (W == U8) {
        const std::uint32_t kb8 = (k.i * b.i + 127u) / 255u;
        if (pending >= 3)
            return convert(intNum(U8, kb8), c.r);
        // Widening before or after the weighting shows in the result: k 128 and b 100 give 50 *
        // 257 = 12850 in case 1 but 12900 in case 0. The largest sum, 65535 * 65535 + 32767 =
        // 4294868992, still fits 32 unsigned bits.
        kb = pending == 2 ? b.i * 257u : pending == 1 ? kb8 * 257u : (k.i * 257u * (b.i * 257u) + 32767u) / 65535u;
    } else {
        const std::uint32_t b16 = convert(b, U16).i;
        kb = pending == 2 ? b16 : (k.i * b16 + 32767u) / 65535u;
        if (pending >= 3)
            return convert(intNum(U16, kb), c.r);
    }
    const std::uint32_t a16 = convert(a, U16).i;
    // The sum may pass 65535 on the way, but the subtracted product brings it back: two full
    // values give 65535 + 65535 - 65535 = 65535.
    return convert(intNum(U16, kb + a16 - (kb * a16 + 32767u) / 65535u), c.r);
}

// Interpolation of two channels by a mask.
Num refIpol3(const ReferenceCase& c, const ElementContext& e)
{
    const Num &a = e.v[0], &b = e.v[1], &m = e.v[2];
    const bool ua = e.uniform[0], ub = e.uniform[1], um = e.uniform[2];
    const int P = wider(c.a, c.b), W = wider(P, c.m);
    const Num k = typedCoeff(W, c.coeff);

    // Case 0 interpolates in W, case 1 in P with the mask itself as weight, and case 2 in P with
    // mask times opacity narrowed from W. With 8-bit A and B and a 16-bit mask, cases 1 and 2
    // therefore use an 8-bit weight and case 0 a 16-bit one.
    int pieceCase = 0;
    if (isZero(k) || isFull(k) || ua || ub || um) {
        if (isZero(k))
            return convert(a, c.r);
        if (!um) {
            pieceCase = isFull(k) ? 1 : 0;
        } else if (isZero(m)) {
            return convert(a, c.r);
        } else if (isFull(m) && isFull(k)) {
            return convert(b, c.r);
        } else {
            pieceCase = 2; // one element for the piece (code -1) or every element: the same here
        }
    }
    if (pieceCase == 1)
        return convert(lerp(convert(a, P), convert(b, P), convert(m, P)), c.r);
    const Num t = product(convert(m, W), k);
    if (pieceCase == 2)
        return convert(lerp(convert(a, P), convert(b, P), convert(t, P)), c.r);
    return convert(lerp(convert(a, W), convert(b, W), t), c.r);
}

// Colour-and-alpha interpolation by a mask.
Num refIpol5(const ReferenceCase& c, const ElementContext& e)
{
    const Num &ca = e.v[0], &aa = e.v[1], &cb = e.v[2], &ab = e.v[3], &m = e.v[4];
    const bool* u = e.uniform;
    // Unlike in the other two references, the result type takes part in choosing W, and integer
    // tuples compute in 16 bits even when all of them are 8-bit.
    const int W = (c.r == F || c.a == F || c.b == F || c.m == F) ? F : U16;
    const int AT = wider(c.a, c.b);
    const Num rA = convert(ca, c.r), rB = convert(cb, c.r);

    // Shortcut rules where some argument tile is uniform (rule 6 computes one element: the same here).
    if (u[4] && isZero(m))
        return rA;
    if (u[4] && isFull(m) && c.coeff == 1.0f)
        return rB;
    // The order of these tile tests, ahead of the element tests, is part of the result. A full
    // weight over zero B alpha gives A when the B alpha tile is uniform and the mask tile mixed,
    // but B when both are mixed, because there the full weight is tested first.
    if (u[3] && isZero(ab))
        return rA;
    if (u[1] && isZero(aa))
        return rB;
    if (u[0] && u[2] && equal(rA, rB))
        return rA;

    if (isZero(m))
        return rA;
    Num t;
    if (W == F)
        t = floatNum(convert(m, F).f * typedCoeff(F, c.coeff).f);
    else
        t = product(convert(m, U16), fromFloat(U16, c.coeff));
    if (isFull(t))
        return rB;
    if (isZero(ab))
        return rA;
    if (isZero(aa))
        return rB;
    // Colours are interpolated multiplied by their alphas, and the division by the interpolated
    // alpha takes that factor out again. Both are rounded separately, so the quotient can stray
    // slightly outside the two colours.
    const Num p = lerp(convert(product(ca, aa), W), convert(product(cb, ab), W), t);
    const Num alpha = lerp(convert(aa, AT), convert(ab, AT), convert(t, AT));
    const Num d = convert(alpha, W);
    Num q;
    if (W == F) {
        q = floatNum(p.f / d.f);
        if (q.f > 1.0f)
            q.f = 1.0f;
    } else {
        // Half the divisor is added to round to nearest: p 20000 and d 40000 give 1310720000 /
        // 40000 = 32768. Where p exceeds d the quotient would pass 65535, hence the cap.
        const std::uint64_t n = std::uint64_t(p.i) * 65535u + d.i / 2u;
        q = intNum(U16, std::uint32_t(std::min<std::uint64_t>(n / d.i, 65535u)));
    }
    Num v = convert(q, c.r);
    // Never outside the two colours as R holds them.
    const Num lo = less(rB, rA) ? rB : rA, hi = less(rB, rA) ? rA : rB;
    if (less(v, lo))
        v = lo;
    else if (less(hi, v))
        v = hi;
    return v;
}

// ---- Channels ----

// Uniform tiles take a value of a small palette that every type can hold (8-bit values widened),
// so that equal colours across types and zero or full tiles come up often; floats add negative
// zero and the float just below 1.
Num uniformValue(int code, std::mt19937& rng)
{
    static const std::uint32_t palette[] = { 0, 255, 1, 37, 100, 128, 200 };
    // Draws 7 and 8 are the two float specials; for integer types p % 7 wraps them to 0 and 255,
    // which then come up twice as often as the other values.
    const int p = std::uniform_int_distribution<int>(0, 8)(rng);
    if (code == F && p == 7)
        return floatNum(-0.0f);
    if (code == F && p == 8)
        return floatNum(0.99999994f);
    return convert(intNum(U8, palette[p % 7]), code);
}

// Mixed tiles: random values with zero, full and tiny values mixed in, and for floats negative
// zero and values outside 0..1.
Num mixedValue(int code, std::mt19937& rng)
{
    const int p = std::uniform_int_distribution<int>(0, 19)(rng);
    if (code == F) {
        const float specials[] = { 0.0f, 0.0f, 1.0f, 1.0f, -0.0f, 1e-3f, 1.5f, -0.25f };
        if (p < 8)
            return floatNum(specials[p]);
        return floatNum(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    if (p < 2)
        return intNum(code, 0);
    if (p < 4)
        return intNum(code, fullInt(code));
    // Draws 4 and 5 give 1 and 2, so small that a product with a partial weight may round to zero.
    if (p < 6)
        return intNum(code, std::uint32_t(p - 3));
    return intNum(code, std::uniform_int_distribution<std::uint32_t>(0, fullInt(code))(rng));
}

const ValueMix kMix { 50, &uniformValue, &mixedValue, 4100u, 100u };

// ---- Operations and cases ----

const ReferenceOperation kAlphaBlend { "AB",
    [](const ReferenceCase& c) { return GetDataProcessing_alpha_blend(c.r, c.a, c.b); }, &refAlphaBlend, &kMix };
const ReferenceOperation kIpol3 { "ABM",
    [](const ReferenceCase& c) { return GetDataProcessing_ipol3(c.r, c.a, c.b, c.m); }, &refIpol3, &kMix };
// The letters follow the order in which refIpol5 reads e.v: colour and alpha of A, colour and
// alpha of B, then the mask.
const ReferenceOperation kIpol5 { "AABBM",
    [](const ReferenceCase& c) { return GetDataProcessing_ipol5(c.r, c.a, c.b, c.m); }, &refIpol5, &kMix };

ReferenceCase makeCase(
    const ReferenceOperation& op, const char* opName, int r, int a, int b, int m, const PointT<int>& off, float k)
{
    ReferenceCase c { &op, r, a, b, m, off, k, 0, {} };
    c.name = std::string(opName) + "_" + codeName(r) + "_" + codeName(a) + "_" + codeName(b);
    if (&op != &kAlphaBlend)
        c.name += std::string("_") + codeName(m);
    // GoogleTest needs unique parameter names, and the opacity enters as a whole number: 0.6
    // becomes k60. Two opacities equal to two decimals would give the same name.
    c.name += "_at_" + signedName(off.x) + "_" + signedName(off.y) + "_k" + std::to_string(int(k * 100));
    return c;
}

// Each offset adds 27 tuples of result, A and B types with 3 + 3 * 2 * 2 = 15 cases each, 405 in
// all.
std::vector<ReferenceCase> allCases()
{
    const int codes[] = { U8, U16, F };
    std::vector<ReferenceCase> out;
    for (const PointT<int>& off : kReferenceOffsets) {
        for (int r : codes) {
            for (int a : codes) {
                for (int b : codes) {
                    // Opacity 0 and full switch the alpha union's shortcut test on for every piece.
                    for (float k : { 1.0f, 0.5f, 0.0f })
                        out.push_back(makeCase(kAlphaBlend, "alpha_blend", r, a, b, U8, off, k));
                    for (int m : codes) {
                        for (float k : { 1.0f, 0.6f }) {
                            out.push_back(makeCase(kIpol3, "ipol3", r, a, b, m, off, k));
                            out.push_back(makeCase(kIpol5, "ipol5", r, a, b, m, off, k));
                        }
                    }
                }
            }
        }
    }
    return out;
}

} // namespace

class ProcessingReferenceB : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P(ProcessingReferenceB, DriverMatchesScalarReference)
{
    runReferenceCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AllTypeTuples, ProcessingReferenceB, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

} // namespace test_processing_reference_b
