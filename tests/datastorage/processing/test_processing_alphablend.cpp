/*
 * Tests the operation that joins two alphas as a + kb - a x kb, where kb is B weighted by the
 * opacity from SetCoeff(). A caller may first ask CheckMonotone(), passing null for an argument
 * that is not uniform. Answer 1 or 2 means that a copy of that argument will do, while other
 * answers can leave a pending case in the object, which the next Process() uses up. The tests take
 * the opacity, single elements and these answers first, then pieces of a tile written in place and
 * whole channels sent through the driver.
 */
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/tiles/convertmemory.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace test_processing_alphablend {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// One element as the driver produces it when the argument tiles are (or are not) uniform:
// the shortcut test where the driver asks for it, then a copy of an argument or the kernel.
Element evalElement(const BaseDataProcessing& op, const Element& a, bool ua, const Element& b, bool ub)
{
    const int r = op.ArgumentType(0);
    // No row of the element table expects 77, so a result that nothing writes is noticed there.
    Element out = Element::of(r, 77);
    int code = ShortcutNone;
    // With an opacity of 0 the operation asks for the test itself, so A is copied even when
    // neither argument is uniform.
    if (op.AlwaysCheckMonotone() || ua || ub)
        code = op.CheckMonotone(ua ? a.ptr() : nullptr, ub ? b.ptr() : nullptr);
    // The answer doubles as the argument's index, so it also picks the source type for the
    // conversion to the result type.
    if (code == 1 || code == 2)
        convertMemory(out.ptr(), (code == 1 ? a : b).ptr(), r, op.ArgumentType(unsigned(code)), 1);
    else if (code != ShortcutKeep)
        op.Process(out.ptr(), a.ptr(), b.ptr(), SizeT<int>(1, 1), 0);
    return out;
}

// The opacity is expected in the working type that A and B give: 0.5 is 128 of 255 for two U8,
// 32768 of 65535 for U8 with U16, and a float argument keeps it a fraction. always is true where
// the clamped opacity is 0 or full, because CheckMonotone() then has something to settle even for
// two arguments that are not uniform.
template <int A, int B> void expectOpacity(float v, double opacity, bool always)
{
    DataProcessing_alpha_blend<U8, A, B> op;
    op.SetCoeff(v);
    EXPECT_TRUE(sameResult(F, op.coeff(), v)); // kept as given
    EXPECT_TRUE(sameResult(DataProcessing_alpha_blend<U8, A, B>::WorkType, opacity, double(op.workingOpacity())))
        << typeName(A) << " " << typeName(B) << " SetCoeff(" << v << "): " << double(op.workingOpacity());
    EXPECT_EQ(op.AlwaysCheckMonotone(), always) << v;
}

} // namespace

TEST(ProcessingAlphaBlend, FactoryAndArgumentTypes)
{
    for (int r : kCodes) {
        for (int a : kCodes) {
            for (int b : kCodes) {
                const ProcessingPtr p = GetDataProcessing_alpha_blend(r, a, b);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->refCount(), 1);
                EXPECT_EQ(p->coeff(), 1.0f);
                EXPECT_TRUE(p->AlwaysCheckMonotone()); // full opacity from the start
                EXPECT_EQ(p->ArgumentType(0), r);
                EXPECT_EQ(p->ArgumentType(1), a);
                EXPECT_EQ(p->ArgumentType(2), b);
                EXPECT_EQ(p->ArgumentType(3), 0);
            }
        }
    }
    // Has to exist before the failing calls to catch their messages; these are compared as one
    // list, so their order counts too.
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_alpha_blend(U8, TypeDouble, U8));
    EXPECT_FALSE(GetDataProcessing_alpha_blend(U8, U8, 4));
    EXPECT_EQ(CriticalCapture::texts(),
        (std::vector<std::string> {
            "( -1, -4, -1 ) unsupported parameters type\n", "( -1, -1, 4 ) unsupported parameters type\n" }));
}

TEST(ProcessingAlphaBlend, SetCoeffGivesTheWorkingOpacity)
{
    expectOpacity<U8, U8>(0.5f, 128, false);
    // Rounded to nearest: 0.3 x 255 = 76.5 gives 77. Below, values outside 0..1 are clamped and
    // NaN becomes 0, not full.
    expectOpacity<U8, U8>(0.3f, 77, false);
    expectOpacity<U8, U8>(1.0f / 255.0f, 1, false);
    expectOpacity<U8, U8>(-0.2f, 0, true);
    expectOpacity<U8, U8>(1.7f, 255, true);
    expectOpacity<U8, U8>(kNaNf, 0, true);
    expectOpacity<U8, U16>(0.5f, 32768, false);
    expectOpacity<U16, U16>(1.0f, 65535, true);
    expectOpacity<U16, U8>(kNaNf, 0, true);
    expectOpacity<U16, F>(0.25f, 0.25, false);
    expectOpacity<F, U8>(-0.2f, 0.0, true);
    expectOpacity<F, F>(1.7f, 1.0, true);
    expectOpacity<F, F>(kNaNf, 0.0, true);
}

TEST(ProcessingAlphaBlend, ElementTable)
{
    struct Case
    {
        int r, a, b;
        float coeff;
        double va;
        // Whether the value is passed as a uniform tile; this changes the path taken and, at very
        // low opacity, even the result.
        bool ua;
        double vb;
        bool ub;
        double out;
    };
    // The first row by hand: 100 + 200 - 100 x 200 / 255 = 221.5686, rounded to 222. At 0.5, B
    // counts as 200 x 128 / 255 = 100.39 and the union is 161. For a U16 result the first inputs
    // give 221.5686 x 257 = 56943, where widening 222 would give 57054.
    const Case cases[] = {
        { U8, U8, U8, 1.0f, 100, false, 200, false, 222 },
        { U8, U8, U8, 1.0f, 255, false, 37, false, 255 },
        { U8, U8, U8, 1.0f, 255, true, 200, false, 255 },
        { U8, U8, U8, 1.0f, 255, false, 0, true, 255 },
        { U8, U8, U8, 1.0f, 90, false, 0, false, 90 },
        { U8, U8, U8, 1.0f, 90, false, 0, true, 90 },
        { U8, U8, U8, 0.5f, 100, false, 200, false, 161 },
        { U8, U8, U8, 0.5f, 0, false, 200, false, 100 },
        { U8, U8, U8, 0.5f, 0, true, 200, true, 100 },
        { U8, U8, U8, 0.5f, 0, true, 200, false, 100 },
        // Working opacity 1: B weighted in 16-bit precision, or rounded to 8 bits first when uniform.
        { U8, U8, U8, 1.0f / 255.0f, 0, false, 128, false, 0 },
        { U8, U8, U8, 1.0f / 255.0f, 0, false, 128, true, 1 },
        { U8, U8, U8, 1.0f / 255.0f, 0, true, 128, true, 1 },
        { U8, U8, U8, 0.0f, 100, false, 200, false, 100 },
        // The union is formed in 16 bits, not widened from an 8-bit result.
        { U16, U8, U8, 1.0f, 100, false, 200, false, 56943 },
        { U8, U8, U16, 1.0f, 100, false, 40000, false, 195 },
        { U16, U16, U16, 0.5f, 0, true, 40000, true, 20000 }, // (32768 x 40000 + 32767) / 65535
        { F, F, F, 1.0f, 0.5, false, 0.5, false, 0.75 },
        { U8, F, F, 1.0f, 0.5, false, 0.5, false, 191 },
        { F, U8, U8, 1.0f, 0, true, 51, true, double(51.0f * c255) },
        // Out-of-range float unions clamp into integer results instead of wrapping (383 would keep 127).
        { U8, F, F, 1.0f, 1.5, false, 0.0, false, 255 },
        { U8, U8, F, 1.0f, 100, false, 2.0, false, 255 },
        { U16, F, F, 1.0f, -0.5, false, 0.0, false, 0 },
        { U8, F, F, 1.0f, kNaNf, false, 0.25, false, 0 },
        { F, F, F, 1.0f, 1.5, false, 0.0, false, 1.5 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
        p->SetCoeff(c.coeff);
        const Element out = evalElement(*p, Element::of(c.a, c.va), c.ua, Element::of(c.b, c.vb), c.ub);
        EXPECT_TRUE(sameResult(c.r, c.out, out.get(c.r)))
            << typeName(c.r) << " <- " << typeName(c.a) << (c.ua ? " uniform " : " ") << c.va << ", " << typeName(c.b)
            << (c.ub ? " uniform " : " ") << c.vb << ", k " << c.coeff << ": " << out.get(c.r) << ", expected "
            << c.out;
    }
}

TEST(ProcessingAlphaBlend, SixteenBitUnionIsExact)
{
    // full is never given a coefficient: a new object starts at opacity 1.
    DataProcessing_alpha_blend<U16, U16, U16> full, half;
    half.SetCoeff(0.5f);
    // The counters need more than 16 bits: after 61485 the next step is 65584, which would wrap to
    // 48 and never end the loop.
    for (std::uint32_t a = 0; a <= 65535; a += 4099) {
        for (std::uint32_t b = 0; b <= 65535; b += 3001) {
            const std::uint16_t ea = std::uint16_t(a), eb = std::uint16_t(b);
            std::uint16_t r1 = 0, r2 = 0;
            full.Process(&r1, &ea, &eb, SizeT<int>(1, 1), 0);
            half.Process(&r2, &ea, &eb, SizeT<int>(1, 1), 0);
            // Adding 32767 before the division rounds to nearest: 4099 and 3001 give 7100 - 188 =
            // 6912. Even 65535 x 65535 + 32767 fits in 32 unsigned bits.
            EXPECT_EQ(r1, a + b - (a * b + 32767) / 65535) << a << " " << b;
            // B is weighted and rounded to 16 bits first, then the union is rounded again; the
            // kernel has to round at the same two points to match exactly.
            const std::uint32_t kb = (32768 * b + 32767) / 65535;
            EXPECT_EQ(r2, kb + a - (kb * a + 32767) / 65535) << a << " " << b;
        }
    }
}

TEST(ProcessingAlphaBlend, ShortcutAnswers)
{
    struct Case
    {
        int a, b;
        float coeff;
        bool ua;
        double va;
        bool ub;
        double vb;
        // pending is the case kept for the next Process(): 1 for a uniform full B at partial
        // opacity, 2 for full opacity when no copy will do, 3 for a zero A with a uniform B and 4
        // for a zero A with a mixed B, both at partial opacity, and 0 for none.
        int code, pending;
    };
    // A full B hides A only at opacity 1; at 0.5 it weighs 128 of 255 and cannot be copied. Rows
    // that answer 1 or 2 expect pending 0, since no Process() follows a copy and a leftover case
    // would reach a later one.
    const Case cases[] = {
        { U8, U8, 0.5f, true, 0, true, 200, -1, 3 }, { U8, U8, 1.0f, true, 0, true, 200, 2, 0 },
        { U8, U8, 1.0f, false, 0, true, 255, 2, 0 }, { U8, U8, 0.5f, true, 50, true, 255, -1, 1 },
        { U8, U8, 0.5f, false, 0, true, 255, 0, 1 }, { U8, U8, 0.0f, false, 0, false, 0, 1, 0 },
        { U8, U8, 0.0f, true, 0, true, 200, 1, 0 }, { U8, U8, 0.5f, true, 255, false, 0, 1, 0 },
        { U8, U8, 0.5f, true, 0, false, 0, 0, 4 }, { U8, U8, 0.5f, false, 0, false, 0, 0, 0 },
        { U8, U8, 1.0f, false, 0, false, 0, 0, 2 }, { U8, U8, 0.5f, true, 7, false, 0, 0, 0 },
        { U8, U8, 1.0f, true, 7, false, 0, 0, 2 }, { U8, U8, 0.5f, false, 0, true, 0, 1, 0 },
        { U8, U8, 0.5f, true, 9, true, 0, 1, 0 }, { U8, U16, 1.0f, true, 0, true, 65535, 2, 0 },
        { U8, U16, 0.5f, true, 0, true, 65535, -1, 3 }, { U16, U8, 0.5f, true, 0, true, 1, -1, 3 },
        { F, F, 1.0f, true, 0, true, 0.5, 2, 0 }, { F, F, 0.5f, true, 0, true, 0.5, -1, 3 },
        { F, F, 0.5f, true, -0.0, false, 0, 0, 4 }, // negative zero is zero
        { F, F, 0.5f, true, double(kNaNf), false, 0, 0, 0 }, // NaN is neither zero nor full
        { F, U8, 0.5f, false, 0, true, 255, 0, 1 }, // full B needs full opacity
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_alpha_blend(U8, c.a, c.b);
        p->SetCoeff(c.coeff);
        const Element a = Element::of(c.a, c.va), b = Element::of(c.b, c.vb);
        // This call sets the pending case, so it has to come before pendingCase() is read.
        EXPECT_EQ(p->CheckMonotone(c.ua ? a.ptr() : nullptr, c.ub ? b.ptr() : nullptr), c.code)
            << typeName(c.a) << (c.ua ? " uniform " : " mixed ") << c.va << ", " << typeName(c.b)
            << (c.ub ? " uniform " : " mixed ") << c.vb << ", k " << c.coeff;
        // The pending case is observable through the typed class only; U8 x U8 and the float pairs
        // cover every rule.
        if (c.a == U8 && c.b == U8) {
            // The cast is unchecked and holds only because the factory was asked for exactly these
            // three types.
            const auto& typed = static_cast<const DataProcessing_alpha_blend<U8, U8, U8>&>(*p);
            EXPECT_EQ(typed.pendingCase(), c.pending) << c.va << " " << c.vb << " k " << c.coeff;
            Element out;
            typed.Process(out.ptr(), a.ptr(), b.ptr(), SizeT<int>(1, 1), 0);
            // A case that outlived its Process() would be applied to the next arguments, for which
            // it may not hold.
            EXPECT_EQ(typed.pendingCase(), 0);
        } else if (c.a == F && c.b == F) {
            const auto& typed = static_cast<const DataProcessing_alpha_blend<U8, F, F>&>(*p);
            EXPECT_EQ(typed.pendingCase(), c.pending) << c.va << " " << c.vb << " k " << c.coeff;
        }
    }
}

TEST(ProcessingAlphaBlend, PieceInPlaceWritesOnlyThePiece)
{
    // The result is argument 1 (the lower plane's alpha); rows are 64 elements apart in every
    // operand. Each element must equal the kernel's own single-element answer.
    for (float k : { 1.0f, 0.5f }) {
        DataProcessing_alpha_blend<U16, U16, U8> op;
        op.SetCoeff(k);
        TileBuffer<std::uint16_t> alpha(4);
        TileBuffer<std::uint8_t> layer(4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The values wrap: 977 x 63 + 13001 x 3 = 100554 is stored as 35018.
                alpha.at(x, y) = std::uint16_t(977 * x + 13001 * y);
                layer.at(x, y) = std::uint8_t(7 * x + 61 * y);
            }
        }
        // The calls below overwrite their own input, so the expected values must come from a copy.
        const TileBuffer<std::uint16_t> before = alpha;
        // Covers columns 3 to 7 of rows 1 and 2. Row 0 and the columns on either side would show a
        // write outside the piece; the second call takes a full row.
        op.Process(&alpha.at(3, 1), &alpha.at(3, 1), &layer.at(3, 1), SizeT<int>(5, 2), 0);
        op.Process(&alpha.at(0, 3), &alpha.at(0, 3), &layer.at(0, 3), SizeT<int>(64, 1), 0);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inside = (y == 1 || y == 2) ? (x >= 3 && x < 8) : y == 3;
                std::uint16_t expected = before.data[size_t(y) * 64 + size_t(x)];
                if (inside)
                    op.Process(
                        &expected, &before.data[size_t(y) * 64 + size_t(x)], &layer.at(x, y), SizeT<int>(1, 1), 0);
                EXPECT_EQ(alpha.at(x, y), expected) << "k " << k << " at " << x << "," << y;
            }
        }
    }
}

TEST(ProcessingAlphaBlend, DriverInPlaceEqualsSeparateResult)
{
    // The compositing use: the lower alpha is both result and argument 1, the layer's alpha sits
    // at the layer's offset.
    std::mt19937 rng(5);
    const DataChannel lower = makeRandomChannel<U8>(150, 100, rng);
    const DataChannel layer = makeRandomChannel<U8>(120, 90, rng);
    for (float k : { 1.0f, 0.4f }) {
        const ProcessingPtr op = GetDataProcessing_alpha_blend(U8, U8, U8);
        op->SetCoeff(k);
        // Both targets start as lower, so a pixel the driver left unwritten would be equal in
        // both.
        DataChannel inPlace(lower), separate(lower);
        const DataChannel source(lower);
        for (DataChannel* target : { &inPlace, &separate }) {
            DataProcessingResult res;
            res.channel = target;
            res.region = target->rect();
            // The separate run reads A from another channel object than the one it writes; the
            // in-place run uses one for both.
            const DataChannel* a1 = target == &inPlace ? target : &source;
            // Neither offset is a multiple of 64, so the layer's tiles do not line up with the
            // target's, and the smaller layer leaves part of the target uncovered.
            DataProcessing(*op, res, DataProcessingArgument { a1, PointT<int>(0, 0) },
                DataProcessingArgument { &layer, PointT<int>(10, -3) }, nullptr);
        }
        EXPECT_EQ(readChannel<U8>(inPlace), readChannel<U8>(separate)) << "k " << k;
        // Without this check, an operation that changed nothing would pass the comparison above.
        EXPECT_NE(readChannel<U8>(inPlace), readChannel<U8>(lower)) << "k " << k;
    }
}

} // namespace test_processing_alphablend
