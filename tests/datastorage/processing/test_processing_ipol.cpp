/*
 * Checks the two interpolations: ipol3 mixes A and B by mask times coefficient, and ipol5 mixes
 * two colours that are also weighted by their alphas. The table tests go through evalElement,
 * which asks for a shortcut first and then copies an argument or runs the kernel, as the driver
 * would. ipol3 carries state from one call to the next: CheckMonotone stores a piece case, the
 * next Process uses it and sets it back, so the two calls belong together on the same object.
 * Further tests compute into one of the arguments and compare with a run that reads from untouched
 * data.
 */
#include "datastorage/processing/processingipol.h"
#include "datastorage/tiles/convertmemory.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace test_processing_ipol {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// One element as the driver produces it for N arguments whose tiles are (or are not) uniform:
// the shortcut test where the driver asks for it, then a copy of an argument or the kernel.
template <size_t N>
Element evalElement(
    const BaseDataProcessing& op, const std::array<Element, N>& args, const std::array<bool, N>& uniform)
{
    const int r = op.ArgumentType(0);
    // Starts at 77, so a path that writes nothing does not pass for a result.
    Element out = Element::of(r, 77);
    std::array<const void*, N> u {};
    bool any = false;
    for (size_t i = 0; i < N; ++i) {
        // Null means a mixed tile. The value still reaches the kernel through args, so the same
        // numbers can be tried as uniform and as mixed.
        u[i] = uniform[i] ? args[i].ptr() : nullptr;
        any = any || uniform[i];
    }
    int code = ShortcutNone;
    // Without a uniform argument the shortcut test is skipped, unless the processing asks for it
    // in each case. Calling it regardless would hide a wrong AlwaysCheckMonotone.
    if (op.AlwaysCheckMonotone() || any) {
        // The branch has to be chosen at compile time, since indices 3 and 4 do not exist in an
        // array of three.
        if constexpr (N == 3)
            code = op.CheckMonotone(u[0], u[1], u[2]);
        else
            code = op.CheckMonotone(u[0], u[1], u[2], u[3], u[4]);
    }
    // A positive code is the number of the argument to copy, counted from 1, while args counts
    // from 0: code 2 copies args[1]. ArgumentType has the result at 0, so there the code fits
    // unchanged.
    if (code >= 1) {
        convertMemory(out.ptr(), args[size_t(code - 1)].ptr(), r, op.ArgumentType(unsigned(code)), 1);
    } else if (code != ShortcutKeep) {
        // Both no shortcut and a uniform result come here. A uniform result tile needs just one
        // computed element, which is what this 1 x 1 piece yields.
        if constexpr (N == 3)
            op.Process(out.ptr(), args[0].ptr(), args[1].ptr(), args[2].ptr(), SizeT<int>(1, 1), 0);
        else
            op.Process(out.ptr(), args[0].ptr(), args[1].ptr(), args[2].ptr(), args[3].ptr(), args[4].ptr(),
                SizeT<int>(1, 1), 0);
    }
    return out;
}

float bitsToFloat(std::uint32_t bits)
{
    float f;
    // Copying the bytes is the defined way to reinterpret them; reading the integer through a
    // float pointer would break the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// ---- ipol3 ----

struct Ipol3Case
{
    // Type codes of the result, A, B and the mask, in the order in which the factory takes them.
    int r, a, b, m;
    float coeff;
    double va, vb, vm;
    // Whether A, B and the mask count as uniform tiles, which decides if the shortcut test sees
    // their values.
    bool ua, ub, um;
    double out;
};

Element evalIpol3(const Ipol3Case& c)
{
    // Each case gets a new processing, so a piece case stored for one row cannot reach the next.
    const ProcessingPtr p = GetDataProcessing_ipol3(c.r, c.a, c.b, c.m);
    p->SetCoeff(c.coeff);
    return evalElement<3>(
        *p, { Element::of(c.a, c.va), Element::of(c.b, c.vb), Element::of(c.m, c.vm) }, { c.ua, c.ub, c.um });
}

template <int A, int B, int M> void expectTypedCoeff(float k, double typed, bool always)
{
    // Built directly and not through the factory, because typedCoeff and WorkType belong to the
    // concrete class. The result type stays U8 throughout, as the rows vary A, B and the mask.
    DataProcessing_ipol3<U8, A, B, M> op;
    op.SetCoeff(k);
    EXPECT_TRUE(sameResult(F, k, op.coeff())); // the base keeps the value as given
    EXPECT_TRUE(sameResult(DataProcessing_ipol3<U8, A, B, M>::WorkType, typed, double(op.typedCoeff())))
        << "SetCoeff(" << k << ") gives " << double(op.typedCoeff());
    // The flag is expected exactly when the typed coefficient sits at 0 or at the full value,
    // judged after rounding and clamping.
    EXPECT_EQ(op.AlwaysCheckMonotone(), always) << k;
}

// ---- ipol5 ----

struct Ipol5Case
{
    int r, a, b, m;
    float coeff;
    // Colour and alpha of A, colour and alpha of B, then the mask. A colour and its alpha share
    // one type code.
    double ca, aa, cb, ab, vm;
    std::array<bool, 5> uniform;
    double out;
};

// No argument is uniform, so ipol5 goes straight to the kernel.
constexpr std::array<bool, 5> kMixed { false, false, false, false, false };

Element evalIpol5(const Ipol5Case& c)
{
    const ProcessingPtr p = GetDataProcessing_ipol5(c.r, c.a, c.b, c.m);
    p->SetCoeff(c.coeff);
    // The order is that of Process and CheckMonotone: colour A, alpha A, colour B, alpha B, mask.
    // The uniform flags follow the same order.
    return evalElement<5>(*p,
        { Element::of(c.a, c.ca), Element::of(c.a, c.aa), Element::of(c.b, c.cb), Element::of(c.b, c.ab),
            Element::of(c.m, c.vm) },
        c.uniform);
}

std::string describe(const Ipol5Case& c)
{
    std::ostringstream s;
    s << typeName(c.r) << " <- " << typeName(c.a) << " " << typeName(c.b) << " " << typeName(c.m) << ", k " << c.coeff
      << ": cA " << c.ca << " aA " << c.aa << " cB " << c.cb << " aB " << c.ab << " m " << c.vm;
    return s.str();
}

} // namespace

TEST(ProcessingIpol3, FactoryAndArgumentTypes)
{
    for (int r : kCodes) {
        for (int a : kCodes) {
            for (int b : kCodes) {
                for (int m : kCodes) {
                    const ProcessingPtr p = GetDataProcessing_ipol3(r, a, b, m);
                    ASSERT_TRUE(p);
                    EXPECT_EQ(p->refCount(), 1);
                    EXPECT_EQ(p->coeff(), 1.0f);
                    EXPECT_TRUE(p->AlwaysCheckMonotone()); // full coefficient from the start
                    // Result, A, B and mask, then zeros for the positions past the last argument.
                    const int expected[] = { r, a, b, m, 0, 0 };
                    for (unsigned i = 0; i < 6; ++i)
                        EXPECT_EQ(p->ArgumentType(i), expected[i]);
                }
            }
        }
    }
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_ipol3(U8, U8, U8, TypeDouble));
    EXPECT_FALSE(GetDataProcessing_ipol3(U16, 2, U8, U8));
    // The text shows the codes of the result, A and B. The mask's code is not among them, so the
    // first message, caused by the mask, lists three supported types.
    EXPECT_EQ(CriticalCapture::texts(),
        (std::vector<std::string> {
            "( -1, -1, -1 ) unsupported parameters type\n", "( -2, 2, -1 ) unsupported parameters type\n" }));
}

TEST(ProcessingIpol3, SetCoeffClampsIntoTheWorkingType)
{
    // The working type is the widest among A, B and the mask, and the coefficient is rounded into
    // it. In 8 bits 0.002 gives 0.51 + 0.5, cut to 1, while 0.001 gives 0. In 16 bits 0.99999
    // gives 65534, one short of full, so that case does not count as the full coefficient.
    expectTypedCoeff<U8, U8, U8>(0.5f, 128, false);
    expectTypedCoeff<U8, U8, U8>(0.002f, 1, false);
    expectTypedCoeff<U8, U8, U8>(0.001f, 0, true);
    expectTypedCoeff<U8, U8, U8>(1.5f, 255, true);
    expectTypedCoeff<U8, U8, U8>(-0.2f, 0, true);
    expectTypedCoeff<U8, U8, U8>(kNaNf, 0, true);
    expectTypedCoeff<U8, U16, U8>(0.5f, 32768, false);
    expectTypedCoeff<U8, U8, U16>(0.99999f, 65534, false);
    expectTypedCoeff<U16, U16, U16>(kNaNf, 0, true);
    expectTypedCoeff<U8, U8, F>(0.001f, double(0.001f), false);
    expectTypedCoeff<F, U8, U8>(1.5f, 1.0, true);
    expectTypedCoeff<U8, F, U8>(-0.2f, 0.0, true);
    expectTypedCoeff<U8, F, U8>(kNaNf, 0.0, true);
}

TEST(ProcessingIpol3, ElementTable)
{
    // In the first row 10 + 190 x 128 / 255 is 105.4, giving 105. With coefficient 0.5 the mask
    // product is 128 x 128 / 255 = 64, and 10 + 190 x 64 / 255 = 57.7 gives 58. With a 16-bit B, A
    // becomes 25700 and the mask 32896; the mix is 32878, and (32878 + 127) / 257 cuts to 128. A
    // 16-bit result of 8-bit sources is mixed in 8 bits first and then widened, hence 105 x 257.
    const Ipol3Case cases[] = {
        { U8, U8, U8, U8, 1.0f, 10, 200, 128, false, false, false, 105 },
        { U8, U8, U8, U8, 1.0f, 200, 10, 128, false, false, false, 105 },
        { U8, U8, U8, U8, 1.0f, 0, 255, 128, false, false, false, 128 },
        { U8, U8, U8, U8, 0.5f, 10, 200, 128, false, false, false, 58 },
        { U8, U8, U8, U8, 0.5f, 10, 200, 128, true, true, true, 58 },
        { U16, U16, U16, U16, 1.0f, 1000, 60000, 32768, false, false, false, 30500 },
        { U16, U16, U16, U16, 0.5f, 1000, 60000, 32768, false, false, false, 15750 },
        { F, F, F, F, 1.0f, 0.25, 0.75, 0.5, false, false, false, 0.5 },
        { F, F, F, F, 0.5f, 0.25, 0.75, 0.5, false, false, false, 0.375 },
        { U8, U8, U16, U8, 1.0f, 100, 40000, 128, false, false, false, 128 },
        { U8, U8, U16, U8, 0.5f, 100, 40000, 128, false, false, false, 114 },
        { U16, U8, U8, U8, 1.0f, 10, 200, 128, false, false, false, 105 * 257 },
        { F, U8, U8, U8, 1.0f, 10, 200, 128, false, false, false, double(105.0f * c255) },
        // Uniform float mask 0.5 with coefficient 0.5: the mask product 0.25 becomes 64 in 8 bits.
        { U8, U8, U8, F, 0.5f, 10, 200, 0.5, false, false, true, 58 },
        { U8, U8, U8, F, 0.5f, 10, 200, 0.5, true, true, true, 58 },
        // A mask wider than A and B: with the full coefficient the pair type's rounding, otherwise
        // the working type's (15 lower here).
        { U16, U8, U8, U16, 1.0f, 144, 205, 14979, false, false, false, 158 * 257 },
        { U16, U8, U8, U16, 0.99999f, 144, 205, 14979, false, false, false, 158 * 257 - 15 },
        // A coefficient that rounds to 0 copies A whatever the mask holds.
        { U8, U8, U8, U8, 0.001f, 10, 200, 255, false, false, true, 10 },
        { U16, U8, U16, U8, 0.5f, 10, 200, 0, false, false, true, 10 * 257 },
        { U8, U16, U8, U8, 1.0f, 1000, 200, 255, false, false, true, 200 },
        { U8, U16, U8, U8, 0.5f, 1000, 200, 255, false, false, true, 102 },
        // Out-of-range floats clamp into integer results instead of keeping the low bits.
        { U8, F, F, F, 1.0f, 1.5, 1.5, 0.5, false, false, false, 255 },
        { U16, F, F, U8, 1.0f, -0.5, 0.0, 0, false, false, false, 0 },
        { U8, F, F, F, 1.0f, kNaNf, 0.0, 0.5, false, false, false, 0 },
        { F, F, F, F, 1.0f, 1.5, 1.5, 0.5, false, false, false, 1.5 },
    };
    for (const Ipol3Case& c : cases) {
        // The row with mask 14979 shows the two roundings: 144 + 61 x 14979 / 65535 is 157.94.
        // Rounded in 8 bits it is 158, widened to 40606; mixed in 16 bits from 37008 and 52685 it
        // is 40591, which is 15 less.
        const Element out = evalIpol3(c);
        EXPECT_TRUE(sameResult(c.r, c.out, out.get(c.r)))
            << typeName(c.r) << " <- " << typeName(c.a) << " " << typeName(c.b) << " " << typeName(c.m) << ", k "
            << c.coeff << ": " << c.va << " " << c.vb << " " << c.vm << " gives " << out.get(c.r) << ", expected "
            << c.out;
    }
}

TEST(ProcessingIpol3, ShortcutRules)
{
    struct Case
    {
        int a, b, m;
        float coeff;
        bool ua, ub, um;
        double vm;
        int code, pieceCase;
    };
    // Code 1 copies A, 2 copies B, -1 asks for a uniform result and 0 for the kernel. The piece
    // case is 2 for a uniform mask, 1 for the full coefficient over a mixed mask, and 0 otherwise.
    // Rows settled by a copy leave it at 0, since no kernel run follows. With a uniform mask and
    // the full coefficient, case 2 wins, as the row with mask 77 shows.
    const Case cases[] = {
        { U8, U8, U8, 0.001f, false, false, true, 128, 1, 0 }, // coefficient 0: A
        { U8, U8, U8, 0.001f, false, false, false, 0, 1, 0 },
        { U8, U8, U8, 1.0f, false, false, false, 0, 0, 1 },
        { U8, U8, U8, 0.5f, true, false, false, 0, 0, 0 },
        { U8, U8, U8, 0.5f, true, true, false, 0, 0, 0 },
        { U8, U8, U8, 0.5f, false, false, true, 0, 1, 0 },
        { U8, U8, U8, 1.0f, false, false, true, 255, 2, 0 },
        { U8, U8, U8, 0.5f, true, true, true, 255, -1, 2 },
        { U8, U8, U8, 0.5f, false, true, true, 255, 0, 2 },
        { U8, U8, U8, 1.0f, true, true, true, 77, -1, 2 },
        { U8, U8, F, 1.0f, false, false, true, 0.99999994, 0, 2 },
        { U8, U8, F, 1.0f, false, false, true, 1.0, 2, 0 },
        { U8, U8, F, 0.5f, false, false, true, -0.0, 1, 0 },
        { U8, U8, F, 0.001f, false, false, false, 0, 0, 0 }, // a float working type keeps 0.001
        { U16, U8, U16, 1.0f, false, false, true, 65535, 2, 0 },
        { U16, U8, U16, 0.5f, false, false, true, 65535, 0, 2 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_ipol3(U8, c.a, c.b, c.m);
        p->SetCoeff(c.coeff);
        // A and B differ, so a code for a copy cannot come from equal values; the codes here
        // depend on coefficient, mask and uniformity only.
        const Element a = Element::of(c.a, 10), b = Element::of(c.b, 20), m = Element::of(c.m, c.vm);
        EXPECT_EQ(
            p->CheckMonotone(c.ua ? a.ptr() : nullptr, c.ub ? b.ptr() : nullptr, c.um ? m.ptr() : nullptr), c.code)
            << typeName(c.a) << " " << typeName(c.b) << " " << typeName(c.m) << " k " << c.coeff << " uniform " << c.ua
            << c.ub << c.um << " mask " << c.vm;
        // Not a valid case, so a branch that failed to set it would be noticed.
        int pieceCase = -9;
        // static_cast does not check the class, so the branch has to name the exact template
        // arguments of the processing built above. A table row with a new combination of types
        // needs a branch of its own, or the last one would cast to a wrong class.
        if (c.a == U8 && c.b == U8 && c.m == U8)
            pieceCase = static_cast<const DataProcessing_ipol3<U8, U8, U8, U8>&>(*p).pieceCase();
        else if (c.a == U8 && c.b == U8 && c.m == F)
            pieceCase = static_cast<const DataProcessing_ipol3<U8, U8, U8, F>&>(*p).pieceCase();
        else
            pieceCase = static_cast<const DataProcessing_ipol3<U8, U16, U8, U16>&>(*p).pieceCase();
        EXPECT_EQ(pieceCase, c.pieceCase) << "k " << c.coeff << " mask " << c.vm;
    }

    // Process hands the case back: the next piece runs in the general case unless tested again.
    DataProcessing_ipol3<U8, U8, U8, U8> op;
    const std::uint8_t a = 10, b = 200, m = 128;
    std::uint8_t r = 0;
    // The coefficient is still the initial 1.0 and the uniform mask of 128 is neither 0 nor full,
    // so the case becomes 2 and not a copy.
    op.CheckMonotone(nullptr, nullptr, &m);
    EXPECT_EQ(op.pieceCase(), 2);
    op.Process(&r, &a, &b, &m, SizeT<int>(1, 1), 0);
    // If the case stayed at 2, the next piece would read only the first element of a mask that may
    // be mixed.
    EXPECT_EQ(op.pieceCase(), 0);
    EXPECT_EQ(r, 105);
}

TEST(ProcessingIpol3, PiecesInPlaceForEveryCase)
{
    // Filters compute with the result equal to B; a uniform mask is read once (its buffer here
    // holds other values after the first element, which the case must not read).
    for (int pieceCase = 0; pieceCase < 3; ++pieceCase) {
        DataProcessing_ipol3<U16, U8, U16, U16> op;
        // Case 1 exists only for the full coefficient; 0.7 stands for an ordinary one.
        op.SetCoeff(pieceCase == 1 ? 1.0f : 0.7f);
        TileBuffer<std::uint8_t> a(3);
        TileBuffer<std::uint16_t> b(3), m(3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The casts let these ramps wrap around in their types, so the values jump within
                // a row and the mix meets both A above B and A below B.
                a.at(x, y) = std::uint8_t(3 * x + 50 * y);
                b.at(x, y) = std::uint16_t(60000 - 900 * x - 7000 * y);
                // The mask runs from 5 to 63427. It must not reach 0 or 65535, as a uniform 0
                // would be settled as a copy of A and leave the piece in the general case.
                m.at(x, y) = std::uint16_t(1000 * x + 211 * y + 5);
            }
        }
        // B is overwritten by the run, so the expected values need its earlier contents.
        TileBuffer<std::uint16_t> before = b;
        // Brings the processing into the wanted case. Case 1 comes from passing a mixed mask, case
        // 2 from passing the address of a mask element; case 0 needs no call, as Process leaves
        // the object in it.
        auto prepare = [&](const std::uint16_t* mask) {
            if (pieceCase != 0)
                op.CheckMonotone(nullptr, nullptr, pieceCase == 1 ? nullptr : mask);
        };
        prepare(&m.at(2, 1));
        op.Process(&b.at(2, 1), &a.at(2, 1), &b.at(2, 1), &m.at(2, 1), SizeT<int>(6, 2), 0);
        // Needed again for the second piece, because the first Process has set the case back.
        prepare(&m.at(0, 0));
        op.Process(&b.at(0, 0), &a.at(0, 0), &b.at(0, 0), &m.at(0, 0), SizeT<int>(64, 1), 0);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 64; ++x) {
                // All of row 0, and columns 2 to 7 of rows 1 and 2, the 6 x 2 piece.
                const bool inside = y == 0 || (x >= 2 && x < 8);
                std::uint16_t expected = before.at(x, y);
                if (inside) {
                    // In case 2 the mask value that counts is the one at the start of the piece: 5
                    // for row 0 and 2216 for the piece at (2, 1). The other cases use the
                    // element's own mask.
                    const std::uint16_t* mask = pieceCase == 2 ? (y == 0 ? &m.at(0, 0) : &m.at(2, 1)) : &m.at(x, y);
                    prepare(mask);
                    // The reference is computed element by element into a variable of its own,
                    // with B taken from the copy, so it cannot suffer from overlapping buffers.
                    op.Process(
                        &expected, &a.at(x, y), &before.data[size_t(y) * 64 + size_t(x)], mask, SizeT<int>(1, 1), 0);
                }
                EXPECT_EQ(b.at(x, y), expected) << "case " << pieceCase << " at " << x << "," << y;
            }
        }
    }
}

TEST(ProcessingIpol5, FactoryAndArgumentTypes)
{
    for (int r : kCodes) {
        for (int a : kCodes) {
            for (int b : kCodes) {
                for (int m : kCodes) {
                    const ProcessingPtr p = GetDataProcessing_ipol5(r, a, b, m);
                    ASSERT_TRUE(p);
                    EXPECT_EQ(p->refCount(), 1);
                    EXPECT_EQ(p->coeff(), 1.0f);
                    // Unlike ipol3, the full coefficient does not make ipol5 ask for the shortcut
                    // test on mixed tiles.
                    EXPECT_FALSE(p->AlwaysCheckMonotone());
                    // Colour and alpha of one source report the same type, so a, and likewise b,
                    // appears twice before the mask.
                    const int expected[] = { r, a, a, b, b, m, 0, 0 };
                    for (unsigned i = 0; i < 8; ++i)
                        EXPECT_EQ(p->ArgumentType(i), expected[i]);
                }
            }
        }
    }
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_ipol5(TypeDouble, U8, U8, U8));
    // As with ipol3, the message carries the codes of the result, A and B.
    EXPECT_EQ(CriticalCapture::texts(), (std::vector<std::string> { "( -4, -1, -1 ) unsupported parameters type\n" }));
}

TEST(ProcessingIpol5, WorkedExampleInEveryPrecision)
{
    // Colour A weighs 128 x 127 = 16256 and colour B 200 x 128 = 25600. The quotient (100 x 16256
    // + 50 x 25600) / 41856 is 69.42, cut to 69 in 8 bits.
    const double in[] = { 100, 128, 50, 200, 128 }; // cA, aA, cB, aB, mask
    const auto eval = [&](int code, auto scale) {
        Ipol5Case c { code, code, code, code, 1.0f, scale(in[0]), scale(in[1]), scale(in[2]), scale(in[3]),
            scale(in[4]), kMixed, 0 };
        return evalIpol5(c).get(code);
    };
    EXPECT_EQ(eval(U8, [](double v) { return v; }), 69);
    // The exact quotient on this scale would be about 17840.7; the expected 17839 contains the
    // rounding of the integer steps before the division.
    EXPECT_EQ(eval(U16, [](double v) { return v * 257; }), 17839);
    const float f = float(eval(F, [](double v) { return double(float(v) / 255.0f); }));
    // The bit pattern pins the float result down to its last bit, so even a changed order of the
    // operations can fail here.
    EXPECT_EQ(f, bitsToFloat(0x3E8B61E4u)) << f;
    EXPECT_EQ(f, 0.27223122f);
}

TEST(ProcessingIpol5, ElementTable)
{
    const std::array<bool, 5> maskUniform { false, false, false, false, true };
    // With coefficient 0.5 a mask of 255 gives the weight 128, the same as the worked example,
    // hence 69 again. Where a weight is partial, an alpha of 0 removes its colour from the
    // quotient, and with both alphas 0 there is nothing to divide by, so colour A is kept. The
    // 16-bit colour 40000 reduces as (40000 + 127) / 257 = 156.
    const Ipol5Case cases[] = {
        // Mask 0 selects colour A, a full weight colour B, whatever the alphas.
        { U16, U8, U8, U8, 1.0f, 100, 0, 50, 0, 0, kMixed, 100 * 257 },
        { U8, U8, U8, U8, 1.0f, 100, 128, 50, 0, 255, kMixed, 50 },
        { F, U8, U16, U8, 1.0f, 100, 128, 65535, 0, 255, kMixed, 1.0 },
        // Coefficient 0.5 never reaches the full weight: the worked example's inputs mix.
        { U8, U8, U8, U8, 0.5f, 100, 128, 50, 200, 255, kMixed, 69 },
        { U8, U8, U8, U8, 0.5f, 100, 128, 50, 200, 255, maskUniform, 69 },
        // A partial mask with a zero alpha takes the other source's colour; both zero keep A.
        { U8, U8, U8, U8, 1.0f, 100, 128, 50, 0, 128, kMixed, 100 },
        { U8, U8, U8, U8, 1.0f, 100, 0, 50, 200, 128, kMixed, 50 },
        { U8, U8, U8, U8, 1.0f, 100, 0, 50, 0, 128, kMixed, 100 },
        // The float full weight needs mask x coefficient to be exactly 1.0.
        { F, F, F, F, 1.0f, 0.0, 1.0, 1.0, 1.0, 1.0, kMixed, 1.0 },
        { F, F, F, F, 1.0f, 0.0, 1.0, 1.0, 1.0, double(0.99999994f), kMixed, double(0.99999994f) },
        { F, F, F, F, 1.0f, 0.3, 1.0, 0.7, 1.0, -0.0, kMixed, double(0.3f) }, // negative zero mask is 0
        // Colour B reduced to the 8-bit result by (v + 127) / 257.
        { U8, U8, U16, U8, 1.0f, 10, 100, 40000, 30000, 255, kMixed, 156 },
        // The quotient stays between the two colours: rounding the weighted colours in the sources'
        // types at small alphas would give 255, 255, 99 and 36 here.
        { U8, U8, U8, U8, 1.0f, 43, 19, 226, 2, 253, kMixed, 226 },
        { U8, U8, U8, U8, 1.0f, 132, 1, 132, 3, 37, kMixed, 132 },
        { U8, U8, U8, U8, 1.0f, 100, 3, 100, 200, 200, kMixed, 100 },
        { U8, U8, U8, U8, 1.0f, 37, 10, 37, 250, 128, kMixed, 37 },
        { U16, U8, U8, U8, 1.0f, 132, 1, 132, 3, 37, kMixed, 132 * 257 },
        { F, U8, U8, U8, 1.0f, 132, 1, 132, 3, 37, kMixed, double(132.0f * c255) },
        // The same inputs as uniform tiles are copies of colour A.
        { U8, U8, U8, U8, 1.0f, 132, 1, 132, 3, 37, { true, true, true, true, true }, 132 },
        // Out-of-range float results clamp into integer results.
        { U8, F, F, F, 1.0f, 1.5, 1.0, 1.5, 1.0, 1.0, kMixed, 255 },
        { U16, F, F, U8, 1.0f, -0.5, 1.0, 0.5, 1.0, 0, kMixed, 0 },
    };
    for (const Ipol5Case& c : cases) {
        const Element out = evalIpol5(c);
        EXPECT_TRUE(sameResult(c.r, c.out, out.get(c.r)))
            << describe(c) << " gives " << out.get(c.r) << ", expected " << c.out;
    }
}

TEST(ProcessingIpol5, ResultStaysBetweenTheColours)
{
    // Every 8-bit input combination on a coarse grid, with small alphas where the rounding of the
    // weighted colours bites; the worked example's value is unchanged by the bound.
    const DataProcessing_ipol5<U8, U8, U8, U8> op;
    for (int ca = 0; ca < 256; ca += 17) {
        for (int cb = 0; cb < 256; cb += 23) {
            for (int aa : { 1, 2, 3, 19, 128, 255 }) {
                for (int ab : { 1, 2, 5, 200 }) {
                    // No mask here is 0 or 255 and no alpha above is 0, so each combination goes
                    // through the quotient and not through one of the exceptions that return a
                    // colour directly.
                    for (int m : { 1, 37, 128, 253 }) {
                        const std::uint8_t in[5] = { std::uint8_t(ca), std::uint8_t(aa), std::uint8_t(cb),
                            std::uint8_t(ab), std::uint8_t(m) };
                        std::uint8_t r = 0;
                        op.Process(&r, &in[0], &in[1], &in[2], &in[3], &in[4], SizeT<int>(1, 1), 0);
                        // Both limits matter: with equal colours they meet, and the result has to
                        // be exactly that colour.
                        EXPECT_GE(r, std::min(ca, cb)) << ca << " " << aa << " " << cb << " " << ab << " " << m;
                        EXPECT_LE(r, std::max(ca, cb)) << ca << " " << aa << " " << cb << " " << ab << " " << m;
                    }
                }
            }
        }
    }
}

TEST(ProcessingIpol5, ShortcutRules)
{
    struct Case
    {
        int r, a, b, m;
        float coeff;
        double ca, aa, cb, ab, vm;
        std::array<bool, 5> uniform;
        int code;
    };
    // Code 1 copies colour A and 3 colour B, since argument 2 is alpha A. A mask settles the tile
    // only at 0 or when mask times coefficient is full, so 255 with coefficient 0.5 gives 0. Equal
    // uniform colours are compared after conversion to the result type: 40200 becomes 156 in 8
    // bits and matches, while 40300 becomes 157 and does not. Code -1 needs all five arguments
    // uniform; one mixed mask is enough for 0.
    const Case cases[] = {
        { U8, U8, U8, U8, 1.0f, 1, 2, 3, 4, 0, { false, false, false, false, true }, 1 },
        { U8, U8, U8, U8, 1.0f, 1, 2, 3, 4, 255, { false, false, false, false, true }, 3 },
        { U8, U8, U8, U8, 0.5f, 1, 2, 3, 4, 255, { false, false, false, false, true }, 0 },
        { U8, U8, U8, F, 1.0f, 1, 2, 3, 4, -0.0, { false, false, false, false, true }, 1 },
        { U8, U8, U8, F, 1.0f, 1, 2, 3, 4, 1.0, { false, false, false, false, true }, 3 },
        { U8, U8, U8, F, 1.0f, 1, 2, 3, 4, 0.99999994, { false, false, false, false, true }, 0 },
        { U8, U8, U8, U8, 1.0f, 1, 2, 3, 0, 9, { false, false, false, true, false }, 1 },
        { U8, U8, U8, U8, 1.0f, 1, 0, 3, 0, 9, { false, true, false, true, false }, 1 }, // alpha B is tested first
        { U8, U8, U8, U8, 1.0f, 1, 0, 3, 4, 9, { false, true, false, false, false }, 3 },
        { U8, U8, U8, U8, 1.0f, 7, 2, 7, 4, 9, { true, false, true, false, false }, 1 },
        { U8, U8, U16, U8, 1.0f, 156, 2, 40000, 4, 9, { true, false, true, false, false }, 1 },
        { U8, U8, U16, U8, 1.0f, 156, 2, 40200, 4, 9, { true, false, true, false, false }, 1 },
        { U8, U8, U16, U8, 1.0f, 156, 2, 40300, 4, 9, { true, false, true, false, false }, 0 },
        { U16, U8, U16, U8, 1.0f, 156, 2, 40200, 4, 9, { true, false, true, false, false }, 0 }, // equal only in 8 bits
        { F, F, F, U8, 1.0f, 0.0, 2, -0.0, 4, 9, { true, false, true, false, false }, 1 },
        { U8, U8, U8, U8, 1.0f, 7, 2, 8, 4, 9, { true, true, true, true, true }, -1 },
        { U8, U8, U8, U8, 1.0f, 7, 2, 8, 4, 9, { true, true, true, true, false }, 0 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr p = GetDataProcessing_ipol5(c.r, c.a, c.b, c.m);
        p->SetCoeff(c.coeff);
        // Same order as the uniform flags and the parameters of CheckMonotone.
        const Element args[5] = { Element::of(c.a, c.ca), Element::of(c.a, c.aa), Element::of(c.b, c.cb),
            Element::of(c.b, c.ab), Element::of(c.m, c.vm) };
        const void* u[5];
        for (int i = 0; i < 5; ++i)
            u[i] = c.uniform[size_t(i)] ? args[i].ptr() : nullptr;
        EXPECT_EQ(p->CheckMonotone(u[0], u[1], u[2], u[3], u[4]), c.code)
            << typeName(c.r) << " <- " << typeName(c.a) << " " << typeName(c.b) << " " << typeName(c.m) << ": " << c.ca
            << " " << c.aa << " " << c.cb << " " << c.ab << " " << c.vm;
    }
}

TEST(ProcessingIpol5, PieceInPlaceOnColourA)
{
    // The scene graph's group rendering: the result is colour A's channel itself.
    DataProcessing_ipol5<U8, U8, U16, U8> op;
    op.SetCoeff(0.8f);
    TileBuffer<std::uint8_t> colorA(3), alphaA(3), mask(3);
    TileBuffer<std::uint16_t> colorB(3), alphaB(3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The ramps of colour A and the mask wrap around in 8 bits, and alpha A falls along a
            // row while alpha B rises, so the weights shift from one source to the other.
            colorA.at(x, y) = std::uint8_t(4 * x + 9 * y);
            alphaA.at(x, y) = std::uint8_t(255 - 3 * x);
            colorB.at(x, y) = std::uint16_t(65535 - 1000 * x);
            alphaB.at(x, y) = std::uint16_t(800 * x + 5000 * y);
            mask.at(x, y) = std::uint8_t(8 * x + 40 * y);
        }
    }
    // Colour A is both argument and result, so its old contents are kept for the reference.
    TileBuffer<std::uint8_t> before = colorA;
    op.Process(&colorA.at(5, 1), &colorA.at(5, 1), &alphaA.at(5, 1), &colorB.at(5, 1), &alphaB.at(5, 1), &mask.at(5, 1),
        SizeT<int>(7, 2), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t expected = before.at(x, y);
            // The 7 x 2 piece covers columns 5 to 11 of rows 1 and 2. Elements outside it are
            // compared with their old value, which also catches a write past the edge.
            if (y >= 1 && x >= 5 && x < 12)
                op.Process(&expected, &before.data[size_t(y) * 64 + size_t(x)], &alphaA.at(x, y), &colorB.at(x, y),
                    &alphaB.at(x, y), &mask.at(x, y), SizeT<int>(1, 1), 0);
            EXPECT_EQ(colorA.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ProcessingIpol, DriverInPlaceEqualsSeparateResult)
{
    // The callers' in-place uses: filters and the stroke map compute ipol3 into B, the scene graph
    // computes ipol5 into colour A. Either must equal a run into a separate copy.
    std::mt19937 rng(11);
    const DataChannel a8 = makeRandomChannel<U8>(150, 100, rng);
    const DataChannel b16 = makeRandomChannel<U16>(150, 100, rng);
    const DataChannel alphaA = makeRandomChannel<U8>(150, 100, rng);
    const DataChannel alphaB = makeRandomChannel<U16>(150, 100, rng);
    const DataChannel mask = makeRandomChannel<U8>(140, 90, rng);
    // The mask is smaller than the other channels and shifted, so its tiles do not line up with
    // theirs and part of the region has no mask element. Both runs have to treat that part alike.
    const PointT<int> origin(0, 0), maskAt(10, -3);
    // 1.0 is the full coefficient, with a piece case of its own in ipol3; 0.6 takes the ordinary
    // path.
    for (float k : { 1.0f, 0.6f }) {
        {
            const ProcessingPtr op = GetDataProcessing_ipol3(U16, U8, U16, U8);
            op->SetCoeff(k);
            // Both targets start with the contents of B, so elements that a run leaves alone agree
            // as well.
            DataChannel inPlace(b16), separate(b16);
            // The separate run reads this third copy, so its source is not the channel it writes
            // to.
            const DataChannel source(b16);
            for (DataChannel* target : { &inPlace, &separate }) {
                DataProcessingResult res;
                res.channel = target;
                res.region = target->rect();
                DataProcessing(*op, res, DataProcessingArgument { &a8, origin },
                    DataProcessingArgument { target == &inPlace ? target : &source, origin },
                    DataProcessingArgument { &mask, maskAt }, nullptr);
            }
            EXPECT_EQ(readChannel<U16>(inPlace), readChannel<U16>(separate)) << "ipol3, k " << k;
            // Guards the comparison above, which would also hold if neither run had changed
            // anything.
            EXPECT_NE(readChannel<U16>(inPlace), readChannel<U16>(b16)) << "ipol3, k " << k;
        }
        {
            const ProcessingPtr op = GetDataProcessing_ipol5(U8, U8, U16, U8);
            op->SetCoeff(k);
            DataChannel inPlace(a8), separate(a8);
            const DataChannel source(a8);
            for (DataChannel* target : { &inPlace, &separate }) {
                DataProcessingResult res;
                res.channel = target;
                res.region = target->rect();
                // Here colour A, the first argument, is the channel that doubles as the result; in
                // ipol3 it was the second argument, B.
                DataProcessing(*op, res, DataProcessingArgument { target == &inPlace ? target : &source, origin },
                    DataProcessingArgument { &alphaA, origin }, DataProcessingArgument { &b16, origin },
                    DataProcessingArgument { &alphaB, origin }, DataProcessingArgument { &mask, maskAt }, nullptr);
            }
            EXPECT_EQ(readChannel<U8>(inPlace), readChannel<U8>(separate)) << "ipol5, k " << k;
            EXPECT_NE(readChannel<U8>(inPlace), readChannel<U8>(a8)) << "ipol5, k " << k;
        }
    }
}

} // namespace test_processing_ipol
