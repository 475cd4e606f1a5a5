// Invert, alpha dissolve, multiply, inverse multiply and copy where non-zero against their scalar
// references, for every type tuple they accept.

#include "datastorage/processing/processingcopy.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/processing/processingmul.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/referenceharness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace test_processing_reference_a {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// ---- Reference arithmetic, written from the operations' definitions ----

// full - a in A's own type.
Num inverse(const Num& a)
{
    return a.code == F ? floatNum(1.0f - a.f) : intNum(a.code, fullInt(a.code) - a.i);
}

Num refInvert(const ReferenceCase& c, const ElementContext& e)
{
    // A uniform tile is computed once: the same value either way.
    return convert(inverse(e.v[0]), c.r);
}

// 32-bit two's complement that wraps, remainders with the dividend's sign; 64-bit products wrapped
// by hand.
std::int64_t wrap32(std::int64_t v)
{
    return std::int64_t(std::int32_t(std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu)));
}

std::uint32_t refNoise(std::uint32_t c, std::uint32_t j, std::uint32_t h, std::uint32_t tile, std::uint32_t seed)
{
    const std::int64_t n = wrap32(std::int64_t(c) + 1), rows = wrap32(std::int64_t(h) - std::int64_t(j));
    const std::int64_t m = wrap32(std::int64_t(c) + rows) % 67 + 1;
    const std::int64_t f = wrap32(wrap32(seed) * wrap32(23 * std::int64_t(tile) + 23));
    const std::int64_t g = wrap32(wrap32(wrap32(m * 214013 + f + 2531011) * n) * 16807);
    const std::int64_t k = wrap32(wrap32(wrap32(n * 69069 + f + 5) * m) * 16807);
    return std::uint32_t(wrap32(wrap32(g + k) * (g % 31 + k % 13))) & 0xFFFFu;
}

// The effective alpha, a 16-bit value, of argument a under working opacity o.
std::uint32_t effectiveAlpha(const Num& a, const Num& o)
{
    if (a.code == U8)
        return o.i == 255 ? a.i * 257u : ((o.i * a.i + 127u) / 255u) * 257u;
    if (a.code == U16)
        return o.i == 65535 ? a.i : (o.i * a.i + 32767u) / 65535u;
    return o.f == 1.0f ? fromFloat(U16, a.f).i : fromFloat(U16, a.f * o.f).i;
}

Num refDissolve(const ReferenceCase& c, const ElementContext& e)
{
    const Num& a = e.v[0];
    const Num o = typedCoeff(c.a, c.coeff);
    if (e.uniform[0] && (isZero(a) || (isFull(a) && isFull(o))))
        return convert(a, c.r); // the piece is a copy of the argument
    const Num off = c.r == F ? floatNum(0.0f) : intNum(c.r, 0);
    const Num on = c.r == F ? floatNum(1.0f) : intNum(c.r, fullInt(c.r));
    const std::uint32_t alpha = effectiveAlpha(a, o);
    if (alpha == 0)
        return off;
    // A full-width piece is one run: column c over 64 x h elements, one row.
    const bool run = e.width == TileSide;
    const std::uint32_t col = std::uint32_t(run ? e.col + e.row * TileSide : e.col);
    const std::uint32_t row = std::uint32_t(run ? 0 : e.row);
    const std::uint32_t h = std::uint32_t(run ? 1 : e.height);
    const std::uint32_t z = refNoise(col, row, h, std::uint32_t(e.tile), std::uint32_t(c.seed == 0 ? 1 : c.seed));
    return alpha >= z ? on : off;
}

// A x B, or A x (1 - B) with B inverted in its own type, formed in the wider operand type.
Num mulKernel(const ReferenceCase& c, const Num& a, const Num& b, bool invertB)
{
    const int w = wider(c.a, c.b);
    return convert(product(convert(a, w), convert(invertB ? inverse(b) : b, w)), c.r);
}

// The driver's handling of a piece by the shortcut code the operation answers: the kernel on
// every element (0), on the piece's first elements (-1), a copy of argument 1 or 2.
Num byCode(const ReferenceCase& c, const ElementContext& e, int code, bool invertB)
{
    switch (code) {
    case -1:
        return mulKernel(c, e.first[0], e.first[1], invertB);
    case 1:
        return convert(e.v[0], c.r);
    case 2:
        return convert(e.v[1], c.r);
    default:
        return mulKernel(c, e.v[0], e.v[1], invertB);
    }
}

Num refMul(const ReferenceCase& c, const ElementContext& e)
{
    const bool ua = e.uniform[0], ub = e.uniform[1];
    const int code = ua && isZero(e.first[0]) ? 1 : ub && isZero(e.first[1]) ? 2 : ua && ub ? -1 : 0;
    return byCode(c, e, code, false);
}

Num refInvertMul(const ReferenceCase& c, const ElementContext& e)
{
    const bool ua = e.uniform[0], ub = e.uniform[1];
    const int code = ua && isZero(e.first[0]) ? 1
        : ub && isZero(e.first[1])            ? 1
        : ub && isFull(e.first[1])            ? -1
        : ua && ub                            ? -1
                                              : 0;
    return byCode(c, e, code, true);
}

Num refCopyNotZero(const ReferenceCase& c, const ElementContext& e)
{
    // A uniform B decides for the whole piece; elsewhere element by element, the same here.
    return isZero(e.v[1]) ? e.old : convert(e.v[0], c.r);
}

// ---- Channels ----

// Values with the awkward cases mixed in: zero and full, and for floats negative zero, NaN and
// values outside 0..1.
Num randomValue(int code, std::mt19937& rng)
{
    const int p = std::uniform_int_distribution<int>(0, 19)(rng);
    if (p == 0)
        return code == F ? floatNum(0.0f) : intNum(code, 0);
    if (p == 1)
        return code == F ? floatNum(1.0f) : intNum(code, fullInt(code));
    if (code == F) {
        const float specials[] = { -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.5f, -0.25f, 1e-6f };
        if (p < 2 + 5)
            return floatNum(specials[p - 2]);
        return floatNum(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    if (p == 2)
        return intNum(code, 1);
    return intNum(code, std::uint32_t(std::uniform_int_distribution<int>(0, int(fullInt(code)))(rng)));
}

const ValueMix kMix { 40, &randomValue, &randomValue, 1000u, 1000u };

// ---- Operations and cases ----

const ReferenceOperation kInvert { "A", [](const ReferenceCase& c) { return GetDataProcessing_invert(c.r, c.a); },
    &refInvert, &kMix };
const ReferenceOperation kDissolve { "A",
    [](const ReferenceCase& c) { return GetDataProcessing_alpha_dissolve(c.r, c.a, c.seed); }, &refDissolve, &kMix };
const ReferenceOperation kMul { "AB", [](const ReferenceCase& c) { return GetDataProcessing_mul(c.r, c.a, c.b); },
    &refMul, &kMix };
const ReferenceOperation kInvertMul { "AB",
    [](const ReferenceCase& c) { return GetDataProcessing_invert_mul(c.r, c.a, c.b); }, &refInvertMul, &kMix };
const ReferenceOperation kCopyNotZero { "AB",
    [](const ReferenceCase& c) { return GetDataProcessing_copy_not_zero(c.r, c.a, c.b); }, &refCopyNotZero, &kMix };

ReferenceCase makeCase(
    const ReferenceOperation& op, const char* opName, int r, int a, int b, const PointT<int>& off, float k, int seed)
{
    ReferenceCase c { &op, r, a, b, U8, off, k, seed, {} };
    c.name = std::string(opName) + "_" + codeName(r) + "_" + codeName(a);
    if (op.operands[1])
        c.name += std::string("_") + codeName(b);
    c.name += "_at_" + signedName(off.x) + "_" + signedName(off.y);
    if (&op == &kDissolve)
        c.name += "_opacity" + std::to_string(int(k * 100)) + "_seed" + std::to_string(seed);
    return c;
}

std::vector<ReferenceCase> allCases()
{
    const int codes[] = { U8, U16, F };
    std::vector<ReferenceCase> out;
    for (const PointT<int>& off : kReferenceOffsets) {
        for (int r : codes) {
            for (int a : codes) {
                out.push_back(makeCase(kInvert, "invert", r, a, 0, off, 0.0f, 0));
                out.push_back(makeCase(kDissolve, "dissolve", r, a, 0, off, 0.6f, 7));
                out.push_back(makeCase(kDissolve, "dissolve", r, a, 0, off, 1.0f, 0));
                out.push_back(makeCase(kDissolve, "dissolve", r, a, 0, off, 0.0f, 0));
                for (int b : codes) {
                    out.push_back(makeCase(kMul, "mul", r, a, b, off, 0.37f, 0));
                    out.push_back(makeCase(kInvertMul, "invert_mul", r, a, b, off, 0.37f, 0));
                    out.push_back(makeCase(kCopyNotZero, "copy_not_zero", r, a, b, off, 0.37f, 0));
                }
            }
        }
    }
    return out;
}

} // namespace

class ProcessingReferenceA : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P(ProcessingReferenceA, DriverMatchesScalarReference)
{
    runReferenceCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AllTypeTuples, ProcessingReferenceA, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

} // namespace test_processing_reference_a
