/*
 * Checks multiply (A x B) and inverse multiply (A x (1 - B)) over 8-bit, 16-bit and float
 * operands. Both operations are created through make(), so tests can loop over them or choose one
 * per table row. The tests go from type checks to single elements through Process, then the
 * shortcut codes from CheckMonotone, then a piece computed in place, and finally a whole channel
 * run where such a shortcut decides the tile. Expected values are fixed numbers or integer
 * formulas written out in the test.
 */
#include "datastorage/processing/processingmul.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test_processing_mul {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

enum class Op { Mul, InvertMul };

// Types go in the order result, A, B, the same order ArgumentType reports as 0, 1 and 2.
ProcessingPtr make(Op op, int r, int a, int b)
{
    return op == Op::Mul ? GetDataProcessing_mul(r, a, b) : GetDataProcessing_invert_mul(r, a, b);
}

const char* opName(Op op)
{
    return op == Op::Mul ? "mul" : "invert_mul";
}

} // namespace

// Walks every result, A and B triple from kCodes, then checks that an unsupported type gives a
// null pointer plus one message listing the three codes.
TEST(ProcessingMul, ArgumentTypesAndFactories)
{
    for (Op op : { Op::Mul, Op::InvertMul }) {
        for (int r : kCodes) {
            for (int a : kCodes) {
                for (int b : kCodes) {
                    const ProcessingPtr p = make(op, r, a, b);
                    // Must be an ASSERT, since the checks below dereference p.
                    ASSERT_TRUE(p);
                    EXPECT_EQ(p->refCount(), 1);
                    EXPECT_EQ(p->ArgumentType(0), r);
                    EXPECT_EQ(p->ArgumentType(1), a);
                    EXPECT_EQ(p->ArgumentType(2), b);
                    // Index 3 lies past the last operand and answers 0.
                    EXPECT_EQ(p->ArgumentType(3), 0);
                    EXPECT_FALSE(p->AlwaysCheckMonotone());
                }
            }
        }
    }
    // Created before the two failing factory calls so that their messages are collected, in call
    // order.
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_mul(TypeDouble, U8, U8));
    EXPECT_FALSE(GetDataProcessing_invert_mul(U8, U16, 0));
    EXPECT_EQ(CriticalCapture::texts(),
        (std::vector<std::string> {
            "( -4, -1, -1 ) unsupported parameters type\n", "( -1, -2, 0 ) unsupported parameters type\n" }));
}

TEST(ProcessingMul, KernelTable)
{
    // Inputs and result are doubles so integer and float rows share one table; Element::of turns
    // them into the row's types.
    struct Case
    {
        Op op;
        int r, a, b;
        double va, vb, out;
    };
    // Integer products round to nearest: 200 x 100 / 255 = 78.4 gives 78. Inverse multiply flips B
    // first, so 200 with 55 is 200 x 200 / 255 = 156.9, giving 157. With mixed types the narrower
    // operand is widened before multiplying.
    const Case cases[] = {
        { Op::Mul, U8, U8, U8, 128, 128, 64 },
        { Op::Mul, U8, U8, U8, 200, 100, 78 },
        { Op::Mul, U8, U8, U8, 255, 255, 255 },
        { Op::Mul, U8, U8, U8, 77, 255, 77 },
        { Op::Mul, U8, U8, U8, 200, 0, 0 },
        { Op::Mul, U16, U16, U16, 32768, 32768, 16384 },
        { Op::Mul, U16, U16, U16, 65535, 65535, 65535 },
        { Op::Mul, U16, U16, U16, 65535, 1, 1 },
        // The product keeps the working precision and is converted afterwards.
        { Op::Mul, U16, U8, U8, 128, 128, 16448 },
        { Op::Mul, F, U8, U8, 128, 128, double(64.0f * c255) },
        { Op::Mul, U8, U8, U16, 200, 40000, 122 }, // (51400 x 40000 + 32767) / 65535 = 31373, then 8 bits
        { Op::Mul, U8, U16, U8, 40000, 200, 122 },
        { Op::Mul, F, U16, U8, 65535, 255, 1.0 },
        { Op::Mul, U8, F, F, 0.5, 0.5, 64 },
        { Op::Mul, U16, F, F, 0.5, 0.5, 16384 },
        { Op::Mul, U8, U8, F, 128, 0.5, 64 },
        { Op::Mul, F, U16, F, 32768, 0.5, double(32768.0f * c65535 * 0.5f) },
        // Out-of-range floats clamp into integer results (1.5 x 255 would wrap to 126); float results do not.
        { Op::Mul, U8, F, F, 1.5, 1.0, 255 },
        { Op::Mul, U16, F, U8, -0.5, 255, 0 },
        { Op::Mul, U8, F, U8, kNaN, 255, 0 },
        { Op::Mul, F, F, F, 1.5, 1.0, 1.5 },
        { Op::InvertMul, U8, U8, U8, 200, 55, 157 },
        { Op::InvertMul, U8, U8, U8, 200, 0, 200 },
        { Op::InvertMul, U8, U8, U8, 200, 255, 0 },
        { Op::InvertMul, U8, F, F, 1.0, 0.25, 191 },
        { Op::InvertMul, U16, U8, U8, 200, 0, 200 * 257 },
        { Op::InvertMul, U16, U16, U8, 30000, 55, 23529 }, // (30000 x 200 x 257 + 32767) / 65535
        { Op::InvertMul, U8, U8, F, 200, 0.25, 150 },
        { Op::InvertMul, U8, U8, U16, 255, 65535, 0 },
        { Op::InvertMul, F, F, F, 0.5, 0.75, 0.125 },
        { Op::InvertMul, U8, F, F, 1.0, -1.0, 255 }, // 2.0 clamps
        { Op::InvertMul, F, F, F, 1.0, -1.0, 2.0 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = make(c.op, c.r, c.a, c.b);
        const Element a = Element::of(c.a, c.va), b = Element::of(c.b, c.vb);
        // Starts at 77, so a row expecting another value fails if Process writes nothing.
        Element out = Element::of(c.r, 77);
        p->Process(out.ptr(), a.ptr(), b.ptr(), SizeT<int>(1, 1), 0);
        EXPECT_TRUE(sameResult(c.r, c.out, out.get(c.r)))
            << opName(c.op) << " " << typeName(c.r) << " <- " << typeName(c.a) << " " << c.va << ", " << typeName(c.b)
            << " " << c.vb << ": " << out.get(c.r) << ", expected " << c.out;
    }
}

// The codes tell the caller how to handle a piece: 1 or 2 copies that argument, -1 computes one
// value from the first elements, and 0 runs the kernel on every element.
TEST(ProcessingMul, CheckMonotone)
{
    // ua and ub say whether the operand is uniform; when false, its value is only printed on
    // failure.
    struct Case
    {
        Op op;
        int a, b;
        bool ua;
        double va;
        bool ub;
        double vb;
        int code;
    };
    // Negative zero counts as zero, while NaN is neither zero nor full, so a uniform NaN beside a
    // mixed operand gives 0. For inverse multiply, a zero A wins over a full B: the answer is 1,
    // not -1.
    const Case cases[] = {
        { Op::Mul, U8, U8, true, 0, true, 0, 1 }, // A is tested first
        { Op::Mul, U8, U8, true, 0, false, 0, 1 },
        { Op::Mul, U8, U8, false, 0, true, 0, 2 },
        { Op::Mul, U8, U8, true, 5, true, 0, 2 },
        { Op::Mul, U8, U8, true, 5, true, 9, -1 },
        { Op::Mul, U8, U8, true, 255, false, 0, 0 }, // full A has no shortcut
        { Op::Mul, U8, U8, false, 0, true, 255, 0 },
        { Op::Mul, U16, F, true, 65535, true, 1.0, -1 },
        { Op::Mul, F, U16, true, -0.0, false, 0, 1 },
        { Op::Mul, F, F, true, kNaN, true, kNaN, -1 },
        { Op::Mul, U16, F, false, 0, true, kNaN, 0 },
        { Op::Mul, U16, F, false, 0, true, -0.0, 2 },
        { Op::InvertMul, U8, U8, true, 0, true, 255, 1 },
        { Op::InvertMul, U8, U8, false, 0, true, 0, 1 }, // A x full is A
        { Op::InvertMul, U8, U8, false, 0, true, 255, -1 },
        { Op::InvertMul, U16, U16, false, 0, true, 65535, -1 },
        { Op::InvertMul, U8, F, false, 0, true, 1.0, -1 },
        { Op::InvertMul, U8, F, false, 0, true, -0.0, 1 },
        { Op::InvertMul, U8, F, false, 0, true, kNaN, 0 },
        { Op::InvertMul, U8, U8, true, 3, true, 4, -1 },
        { Op::InvertMul, U8, U8, true, 255, false, 0, 0 },
        { Op::InvertMul, F, U8, true, kNaN, false, 0, 0 },
        { Op::InvertMul, U8, U8, false, 0, true, 100, 0 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = make(c.op, U8, c.a, c.b);
        const Element a = Element::of(c.a, c.va), b = Element::of(c.b, c.vb);
        // A null pointer marks the operand as mixed.
        EXPECT_EQ(p->CheckMonotone(c.ua ? a.ptr() : nullptr, c.ub ? b.ptr() : nullptr), c.code)
            << opName(c.op) << " A " << typeName(c.a) << (c.ua ? " uniform " : " mixed ") << c.va << ", B "
            << typeName(c.b) << (c.ub ? " uniform " : " mixed ") << c.vb;
    }
}

TEST(ProcessingMul, PieceInPlaceOnArgumentOne)
{
    // Masking in place: the result is argument 1; rows are 64 elements apart for every operand
    // even though the element sizes differ.
    for (Op op : { Op::Mul, Op::InvertMul }) {
        const ProcessingPtr p = make(op, U16, U16, U8);
        TileBuffer<std::uint16_t> alpha(3);
        TileBuffer<std::uint8_t> mask(3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The largest values are 3071 here and 226 in the mask, so neither cast wraps.
                alpha.at(x, y) = std::uint16_t(1000 * y + 17 * x);
                mask.at(x, y) = std::uint8_t(50 * y + 2 * x);
            }
        }
        // Taken before Process, which overwrites its own A operand.
        const auto before = alpha.data;
        p->Process(&alpha.at(1, 1), &alpha.at(1, 1), &mask.at(1, 1), SizeT<int>(4, 2), 0);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t a = before[size_t(y) * 64 + size_t(x)];
                std::uint32_t m = mask.at(x, y);
                if (op == Op::InvertMul)
                    m = 255 - m;
                // The 4 x 2 piece starts at (1, 1), so it covers x 1 to 4 and the last two of the
                // three rows; other elements must stay unchanged.
                const bool inside = x >= 1 && x < 5 && y >= 1;
                // Multiplying by 257 widens the mask to 16 bits (255 becomes 65535). At (1, 1), A
                // is 1017 and the mask 52: multiply gives (1017 x 13364 + 32767) / 65535 = 207,
                // and inverse multiply, with 203 as the mask, gives 810.
                EXPECT_EQ(alpha.at(x, y), inside ? (a * (m * 257) + 32767) / 65535 : a) << opName(op) << x << "," << y;
            }
        }
    }
}

TEST(ProcessingMul, InvertMulByUniformFullMaskClearsTheTile)
{
    // B uniform full: the product is zero whatever A holds, so the tile becomes one uniform zero.
    DataChannel alpha(SizeT<int>(64, 64), U8), mask(SizeT<int>(64, 64), U16);
    fillTileWith(alpha, 0, 0, rampTile<std::uint8_t>(1));
    fillTileUniform<std::uint16_t>(mask, 0, 0, 65535);
    const ProcessingPtr op = GetDataProcessing_invert_mul(U8, U8, U16);
    runWhole(*op, alpha, alpha, mask); // in place, as masks are applied
    ASSERT_TRUE(alpha.isTileMonotone(0));
    // Starts non-zero, so the final 0 has to come from the tile.
    std::uint8_t v = 1;
    alpha.getTileMonotoneValue(0, &v);
    EXPECT_EQ(v, 0);
}

} // namespace test_processing_mul
