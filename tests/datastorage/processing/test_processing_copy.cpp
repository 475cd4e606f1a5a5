/*
 * Checks the processing that copies argument A into the result where the condition B is not zero
 * and leaves the other result elements as they were. Single elements and hand-made pieces go
 * straight to Process, and the shortcut codes are asked from CheckMonotone. The last test runs
 * whole channels, where a uniform condition settles a tile before the kernel is reached. The
 * kernel tests start the result with a known value, because an untouched element is part of the
 * expected outcome.
 */
#include "datastorage/processing/processingcopy.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test_processing_copy {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

} // namespace

TEST(ProcessingCopyNotZero, ArgumentTypesAndFactory)
{
    for (int r : kCodes) {
        for (int a : kCodes) {
            for (int b : kCodes) {
                const ProcessingPtr p = GetDataProcessing_copy_not_zero(r, a, b);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->ArgumentType(0), r);
                EXPECT_EQ(p->ArgumentType(1), a);
                EXPECT_EQ(p->ArgumentType(2), b);
                // Positions count from the result at 0, and the first one past the arguments
                // answers 0.
                EXPECT_EQ(p->ArgumentType(3), 0);
                EXPECT_FALSE(p->AlwaysCheckMonotone());
            }
        }
    }
    // The capture has to exist before the failing call, as the expected text is read back from it.
    // The message lists the codes of the result, A and B in that order.
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_copy_not_zero(U8, U8, TypeDouble));
    EXPECT_EQ(CriticalCapture::texts(), std::vector<std::string> { "( -1, -1, -4 ) unsupported parameters type\n" });
}

TEST(ProcessingCopyNotZero, KernelTable)
{
    struct Case
    {
        int r, a, b;
        double va, vb, out; // out 99 marks "left unchanged" (the result starts at 99)
    };
    // The expected values follow the element conversions. A float becomes an integer by scaling,
    // adding 0.5 and cutting off: 0.5 x 255 + 0.5 = 128. 16 bits reduce to 8 by (v + 127) / 257,
    // so 129 gives 256 / 257 = 0 and 130 gives 257 / 257 = 1. 8 bits widen to 16 by a factor of
    // 257.
    const Case cases[] = {
        { F, F, U8, 0.5, 1, 0.5 },
        { U8, F, U8, 0.5, 1, 128 },
        { U16, F, U8, 0.5, 1, 32768 },
        { U8, U16, U8, 65535, 1, 255 },
        { U8, U16, U8, 129, 1, 0 },
        { U8, U16, U8, 130, 1, 1 },
        { U16, U8, U8, 1, 1, 257 },
        { F, U8, U8, 1, 1, double(c255) },
        { F, U16, U16, 1, 65535, double(c65535) },
        { U16, U16, F, 12345, 0.001, 12345 },
        { U8, U8, U8, 42, 0, 99 },
        { U8, U8, U16, 42, 0, 99 },
        { U8, U8, F, 42, -0.0, 99 }, // negative zero counts as zero
        { U8, U8, F, 42, 0.0, 99 },
        { U8, U8, F, 42, kNaN, 42 }, // NaN counts as not zero
        { F, F, F, kNaN, 1, kNaN },
        { F, F, F, -0.0, 1, -0.0 }, // equal types copy bit for bit
        // Out-of-range float sources clamp into integer results instead of wrapping.
        { U8, F, U8, 1.5, 1, 255 },
        { U16, F, U8, -0.25, 1, 0 },
        { U8, F, U8, kNaN, 1, 0 },
        { F, F, U8, 1.5, 1, 1.5 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_copy_not_zero(c.r, c.a, c.b);
        const Element a = Element::of(c.a, c.va), b = Element::of(c.b, c.vb);
        Element out = Element::of(c.r, 99);
        p->Process(out.ptr(), a.ptr(), b.ptr(), SizeT<int>(1, 1), 0);
        // A plain == would reject the NaN rows even when the kernel is right, since NaN differs
        // from itself.
        EXPECT_TRUE(sameResult(c.r, c.out, out.get(c.r)))
            << typeName(c.r) << " <- " << typeName(c.a) << " " << c.va << " where " << typeName(c.b) << " " << c.vb
            << ": " << out.get(c.r) << ", expected " << c.out;
    }
}

TEST(ProcessingCopyNotZero, CheckMonotoneLooksOnlyAtTheCondition)
{
    struct Case
    {
        int b;
        bool ua;
        bool ub;
        double vb;
        int code;
    };
    // Code 1 means a copy of argument A, -2 a result left as it is, and 0 no shortcut. The float
    // test against zero is exact: 1e-30 counts as not zero.
    const Case cases[] = {
        { U8, true, false, 0, 0 }, // a uniform A alone gives no shortcut
        { U8, false, false, 0, 0 },
        { U8, false, true, 7, 1 },
        { U8, true, true, 7, 1 },
        { U8, true, true, 0, -2 },
        { U16, false, true, 0, -2 },
        { U16, false, true, 1, 1 },
        { F, false, true, -0.0, -2 },
        { F, false, true, kNaN, 1 },
        { F, true, true, 1e-30, 1 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_copy_not_zero(U16, U8, c.b);
        const Element a = Element::of(U8, 0), b = Element::of(c.b, c.vb);
        // A null pointer tells CheckMonotone that the argument's tile is mixed, so in those rows
        // the value column has no effect.
        EXPECT_EQ(p->CheckMonotone(c.ua ? a.ptr() : nullptr, c.ub ? b.ptr() : nullptr), c.code)
            << typeName(c.b) << " " << c.vb << (c.ub ? " uniform" : " mixed") << (c.ua ? ", A uniform" : "");
    }
}

TEST(ProcessingCopyNotZero, MixedConditionWritesOnlyWhereNotZero)
{
    const ProcessingPtr p = GetDataProcessing_copy_not_zero(U16, U8, F);
    TileBuffer<std::uint8_t> src(3);
    TileBuffer<float> cond(3);
    // 4321 is not a multiple of 257, so an untouched element cannot be mistaken for a widened
    // 8-bit value.
    TileBuffer<std::uint16_t> out(3, 4321);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 64; ++x) {
            src.at(x, y) = std::uint8_t(x + 80 * y);
            // Zero, negative zero and 0.25 take turns, shifted by one from row to row, so only
            // each third element may be copied.
            cond.at(x, y) = (x + y) % 3 == 0 ? 0.0f : (x + y) % 3 == 1 ? -0.0f : 0.25f;
        }
    }
    // The coefficient plays no part.
    p->SetCoeff(0.3f);
    // A run of 128 elements from the start of row 1 goes on through row 2, as the rows lie one
    // after the other in the buffer. The second piece covers columns 3 to 12 of row 0.
    p->Process(&out.at(0, 1), &src.at(0, 1), &cond.at(0, 1), SizeT<int>(128, 1), 0);
    p->Process(&out.at(3, 0), &src.at(3, 0), &cond.at(3, 0), SizeT<int>(10, 1), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inPiece = y >= 1 || (x >= 3 && x < 13);
            const bool copies = inPiece && (x + y) % 3 == 2;
            EXPECT_EQ(out.at(x, y), copies ? src.at(x, y) * 257 : 4321) << x << "," << y;
        }
    }
}

TEST(ProcessingCopyNotZero, UniformConditionTilesAreSettledWithoutKernel)
{
    // Tile 0: condition uniform zero, the result tile stays the very tile it shares with `before`.
    // Tile 1: condition uniform non-zero, the result tile becomes a copy of A's (shared, same type).
    DataChannel src(SizeT<int>(128, 64), U8), cond(SizeT<int>(128, 64), F), before(SizeT<int>(128, 64), U8);
    fillTileWith(src, 0, 0, rampTile<std::uint8_t>(1));
    fillTileWith(src, 1, 0, rampTile<std::uint8_t>(1));
    fillTileUniform<float>(cond, 0, 0, -0.0f);
    fillTileUniform<float>(cond, 1, 0, 0.5f);
    fillTileWith(before, 0, 0, rampTile<std::uint8_t>(2));
    DataChannel result(before);
    const ProcessingPtr op = GetDataProcessing_copy_not_zero(U8, U8, F);
    runWhole(*op, result, src, cond);
    // Comparing addresses tells a shared tile from a second tile with equal contents, which the
    // value check below could not do.
    EXPECT_EQ(result.pointer_by_number(0), before.pointer_by_number(0));
    EXPECT_EQ(result.pointer_by_number(1), src.pointer_by_number(1));
    const auto out = Nuvra::DataStorage::Test::readChannel<TypeU8>(result),
               was = Nuvra::DataStorage::Test::readChannel<TypeU8>(before),
               a = Nuvra::DataStorage::Test::readChannel<TypeU8>(src);
    for (size_t y = 0; y < 64; ++y) {
        for (size_t x = 0; x < 128; ++x)
            ASSERT_EQ(out[y * 128 + x], x < 64 ? was[y * 128 + x] : a[y * 128 + x]) << x << "," << y;
    }
}

} // namespace test_processing_copy
