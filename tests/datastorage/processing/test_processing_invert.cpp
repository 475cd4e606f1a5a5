/*
 * Checks two processings with one argument: the inversion of a value, and the dissolve, which
 * turns an alpha into fully on or fully off by comparing it with a noise value. The noise depends
 * on column, row, piece height, tile number and seed, so the dissolve tests compute it a second
 * time in refNoise and compare element by element. SetCoeff comes before a dissolve run, because
 * the opacity is 0 until then. Most checks call Process or CheckMonotone directly, and the last
 * two tests run whole channels through the driver.
 */
#include "datastorage/processing/processinginvert.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace test_processing_invert {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// The element types that the factories accept for the result and for the argument; the loops below
// go through all nine pairs.
constexpr int kCodes[] = { TypeU8, TypeU16, TypeFloat };

// The noise as the dissolve defines it: 32-bit two's complement that wraps, remainders with the
// dividend's sign. Written independently of the kernel: 64-bit products wrapped by hand.
std::int32_t wrap32(std::int64_t v)
{
    // The conversion to unsigned is defined for negative input too and keeps the low 32 bits.
    // Values from 0x80000000 up are then moved down by 2 to the power 32, so 0x80000000 itself
    // becomes -2147483648.
    const std::uint64_t low = std::uint64_t(v) & 0xFFFFFFFFu;
    return low >= 0x80000000u ? std::int32_t(std::int64_t(low) - 0x100000000LL) : std::int32_t(low);
}

// Computes the noise for column c and row j of a piece with h rows, as a number from 0 to 65535.
// For c 0, j 0, h 1, tile 0 and seed 1: n = 1, r = 1, m = 2, f = 23, g = -1806686132 and k =
// -1972340738. The wrapped sum 515940426 times (-25 - 4) has the low 16 bits 55198, the first row
// of the NoiseValues table.
std::uint32_t refNoise(std::uint32_t c, std::uint32_t j, std::uint32_t h, std::uint32_t tile, std::uint32_t seed)
{
    const std::int64_t n = wrap32(std::int64_t(c) + 1), r = wrap32(std::int64_t(h) - std::int64_t(j));
    // The remainder keeps the sign of the dividend, so m can be negative: c 0, j 5 and h 1 give r
    // = -4 and m = -3. An unsigned remainder would give another pattern here.
    const std::int64_t m = wrap32(std::int64_t(c) + r) % 67 + 1;
    // Seed and tile number enter the noise through this term alone.
    const std::int64_t f = wrap32(std::int64_t(wrap32(seed)) * wrap32(23 * std::int64_t(tile) + 23));
    // Each factor is wrapped to 32 bits before the next multiplication, which keeps the products
    // inside 64 bits. Wrapping only at the end could overflow the signed 64-bit type.
    const std::int64_t g = wrap32(std::int64_t(wrap32(wrap32(m * 214013 + f + 2531011) * n)) * 16807);
    const std::int64_t k = wrap32(std::int64_t(wrap32(wrap32(n * 69069 + f + 5) * m)) * 16807);
    // The two remainders add up to something between -42 and 42, so the last product fits as well.
    // The mask then takes the low 16 bits, also of a negative number.
    return std::uint32_t(wrap32(wrap32(g + k) * (g % 31 + k % 13))) & 0xFFFFu;
}

// Runs the kernel on one element as a 1 x 1 piece of tile 0, without any shortcut test. The result
// starts at 77, so a kernel that writes nothing is noticed.
double runOne(const BaseDataProcessing& op, int r, int a, double value)
{
    const Element in = Element::of(a, value);
    Element out = Element::of(r, 77);
    op.Process(out.ptr(), in.ptr(), SizeT<int>(1, 1), 0);
    return out.get(r);
}

// Reaches workingOpacity, which the tests read from the concrete class. The cast is to a
// reference, so a factory that returned another argument type ends the test with std::bad_cast.
// The pointer passed in has to outlive the returned reference.
template <int A> DataProcessing_alpha_dissolve<TypeU8, A>& dissolve8(const ProcessingPtr& p)
{
    return dynamic_cast<DataProcessing_alpha_dissolve<TypeU8, A>&>(*p);
}

} // namespace

TEST(ProcessingInvert, ArgumentTypesAndFactories)
{
    for (int r : kCodes) {
        for (int a : kCodes) {
            // The pointers are bound by reference, because a copy would add to the reference count
            // that is expected to be 1.
            for (const ProcessingPtr& op :
                { GetDataProcessing_invert(r, a), GetDataProcessing_alpha_dissolve(r, a, 0) }) {
                ASSERT_TRUE(op) << r << " " << a;
                EXPECT_EQ(op->refCount(), 1);
                EXPECT_EQ(op->ArgumentType(0), r);
                EXPECT_EQ(op->ArgumentType(1), a);
                EXPECT_EQ(op->ArgumentType(2), 0);
                EXPECT_EQ(op->ArgumentType(99), 0);
            }
        }
    }
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_invert(TypeDouble, TypeU8));
    EXPECT_FALSE(GetDataProcessing_alpha_dissolve(TypeU8, 2, 5));
    // The message names the result type first and the argument type second; the dissolve's seed is
    // not part of it.
    EXPECT_EQ(CriticalCapture::texts(),
        (std::vector<std::string> {
            "( -4, -1 ) unsupported parameters type\n", "( -1, 2 ) unsupported parameters type\n" }));
}

TEST(ProcessingInvert, KernelTable)
{
    struct Case
    {
        int r, a;
        double in, out;
    };
    // Integers are inverted against the maximum of their type: 16-bit 1000 gives 64535, and (64535
    // + 127) / 257 cuts to 251 in 8 bits. Going up, 8-bit 1 gives 254, and 254 x 257 = 65278. A
    // float inverts as 1 - v, so 0.25 gives 0.75 x 65535 + 0.5, cut to 49151.
    const Case cases[] = {
        { TypeU8, TypeU8, 0, 255 }, { TypeU8, TypeU8, 100, 155 }, { TypeU8, TypeU16, 0, 255 },
        { TypeU8, TypeU16, 65535, 0 }, { TypeU8, TypeU16, 32768, 127 }, { TypeU8, TypeU16, 1000, 251 },
        { TypeU8, TypeFloat, 0.5, 128 }, { TypeU8, TypeFloat, 1.0, 0 },
        { TypeU8, TypeFloat, 0.998, 1 }, // 0.51 rounds up
        // Out-of-range floats clamp instead of wrapping into the low bits; NaN gives 0.
        { TypeU8, TypeFloat, -0.5, 255 }, { TypeU8, TypeFloat, 1.5, 0 }, { TypeU8, TypeFloat, kNaN, 0 },
        { TypeU16, TypeU8, 0, 65535 }, { TypeU16, TypeU8, 1, 65278 }, { TypeU16, TypeU16, 12345, 53190 },
        { TypeU16, TypeFloat, 0.25, 49151 }, { TypeU16, TypeFloat, -1.0, 65535 }, { TypeU16, TypeFloat, 2.0, 0 },
        { TypeFloat, TypeU8, 255, 0.0 }, { TypeFloat, TypeU8, 0, 1.0 },
        { TypeFloat, TypeU8, 128, double(127.0f * c255) }, { TypeFloat, TypeU16, 65535, 0.0 },
        { TypeFloat, TypeU16, 32768, double(32767.0f * c65535) }, { TypeFloat, TypeFloat, 0.25, 0.75 },
        { TypeFloat, TypeFloat, 1.5, -0.5 }, // a float result is never clamped
    };
    for (const Case& c : cases) {
        const ProcessingPtr op = GetDataProcessing_invert(c.r, c.a);
        EXPECT_TRUE(sameResult(c.r, c.out, runOne(*op, c.r, c.a, c.in)))
            << typeName(c.r) << " <- " << typeName(c.a) << " of " << c.in << " gives " << runOne(*op, c.r, c.a, c.in)
            << ", expected " << c.out;
    }
}

TEST(ProcessingInvert, PieceRowsAreSixtyFourApartAndInPlaceWorks)
{
    const ProcessingPtr op = GetDataProcessing_invert(TypeU8, TypeU8);
    // Four rows of 64 make 256 elements, so each byte value occurs exactly once and a read from a
    // wrong place changes the result.
    TileBuffer<std::uint8_t> buf(4);
    for (size_t i = 0; i < buf.data.size(); ++i)
        buf.data[i] = std::uint8_t(i);
    // The run overwrites its own argument, so the expected values have to come from a copy taken
    // earlier.
    const std::vector<std::uint8_t> before = buf.data;
    // The result is the argument itself: a 5 x 3 piece at (2, 1).
    op->Process(&buf.at(2, 1), &buf.at(2, 1), SizeT<int>(5, 3), 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t was = before[size_t(y) * 64 + size_t(x)];
            // The piece covers columns 2 to 6 of rows 1 to 3. Elements beside it must stay, which
            // fails if the kernel steps by the piece's width instead of by 64.
            const bool inside = x >= 2 && x < 7 && y >= 1 && y < 4;
            EXPECT_EQ(buf.at(x, y), inside ? 255 - was : was) << x << "," << y;
        }
    }
    // A full-width piece arrives as one run of 64 x rows elements.
    op->Process(buf.data.data(), buf.data.data(), SizeT<int>(128, 1), 0);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(buf.at(x, 0), 255 - before[size_t(x)]);
        // Columns 2 to 6 of row 1 have now been inverted twice and are back at their first value;
        // the rest of the row has been inverted once.
        EXPECT_EQ(buf.at(x, 1), (x >= 2 && x < 7) ? before[64 + size_t(x)] : 255 - before[64 + size_t(x)]);
    }
}

TEST(ProcessingDissolve, FactorySeed)
{
    struct Case
    {
        int given, expected;
    };
    // A given seed of 0 is replaced by 1, and other seeds, negative ones included, stay as they
    // are. In the noise the seed multiplies the term with the tile number, so a seed of 0 would
    // give the same pattern in each tile.
    for (const Case c : { Case { 0, 1 }, Case { 7, 7 }, Case { -5, -5 }, Case { INT_MIN, INT_MIN } }) {
        const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU16, TypeFloat, c.given);
        ASSERT_TRUE(op);
        EXPECT_EQ(dynamic_cast<const DataProcessing_alpha_dissolve_base&>(*op).seed(), c.expected) << c.given;
    }
}

TEST(ProcessingDissolve, SetCoeffWorkingOpacity)
{
    struct Case
    {
        float coeff;
        double expected8, expected16, expectedF;
    };
    // The working opacity is held in the argument's type. 0.3 becomes 76.5 + 0.5 = 77 in 8 bits
    // and 19660.5 + 0.5 = 19661 in 16 bits. 0.001 rounds to 0 in 8 bits (0.255 + 0.5) but to 66 in
    // 16 bits, so the same coefficient can switch one type off and not the other.
    const Case cases[] = {
        { 0.5f, 128, 32768, 0.5 }, { 1.0f, 255, 65535, 1.0 }, { 1.7f, 255, 65535, 1.0 }, { -0.2f, 0, 0, 0.0 },
        { 0.0f, 0, 0, 0.0 }, { 0.3f, 77, 19661, double(0.3f) }, { 0.001f, 0, 66, double(0.001f) },
        { float(kNaN), 0, 0, 0.0 }, // NaN: no opacity at all
    };
    for (const Case& c : cases) {
        const ProcessingPtr p8 = GetDataProcessing_alpha_dissolve(TypeU8, TypeU8, 0);
        const ProcessingPtr p16 = GetDataProcessing_alpha_dissolve(TypeU8, TypeU16, 0);
        const ProcessingPtr pf = GetDataProcessing_alpha_dissolve(TypeU8, TypeFloat, 0);
        for (const ProcessingPtr& p : { p8, p16, pf })
            p->SetCoeff(c.coeff);
        EXPECT_EQ(dissolve8<TypeU8>(p8).workingOpacity(), c.expected8) << c.coeff;
        EXPECT_EQ(dissolve8<TypeU16>(p16).workingOpacity(), c.expected16) << c.coeff;
        EXPECT_TRUE(sameResult(TypeFloat, c.expectedF, dissolve8<TypeFloat>(pf).workingOpacity())) << c.coeff;
        // The coefficient itself is kept as given; only the working copy is clamped.
        EXPECT_TRUE(sameResult(TypeFloat, c.coeff, p8->coeff()));
        // With a working opacity of 0 the shortcut test is wanted for mixed tiles too, since the
        // result is zero whatever the argument holds. The flag follows the rounded opacity, so
        // 0.001 sets it for 8 bits only.
        EXPECT_EQ(p8->AlwaysCheckMonotone(), c.expected8 == 0) << c.coeff;
        EXPECT_EQ(p16->AlwaysCheckMonotone(), c.expected16 == 0) << c.coeff;
        EXPECT_EQ(pf->AlwaysCheckMonotone(), c.expectedF == 0) << c.coeff;
    }
    // Before SetCoeff the opacity is 0.
    EXPECT_TRUE(GetDataProcessing_alpha_dissolve(TypeU8, TypeU8, 0)->AlwaysCheckMonotone());
}

TEST(ProcessingDissolve, CheckMonotone)
{
    struct Case
    {
        int a;
        float opacity;
        bool uniform;
        double value;
        int code;
    };
    // Code 1 is a copy of the argument, -1 a uniform result, 0 a normal kernel run. A uniform 0 is
    // copied at each opacity listed, and this wins over the -1 for opacity 0. A uniform full value
    // is copied at full opacity only: 0.999 in 16 bits is 65470, short of 65535. A uniform value
    // in between needs the kernel, because the noise makes the result mixed.
    const Case cases[] = {
        { TypeU8, 1.0f, true, 0, 1 },
        { TypeU8, 1.0f, true, 255, 1 },
        { TypeU8, 1.0f, true, 128, 0 },
        { TypeU8, 0.5f, true, 255, 0 },
        { TypeU8, 0.5f, true, 0, 1 },
        { TypeU8, 0.5f, false, 0, 0 },
        { TypeU8, 0.0f, false, 0, -1 },
        { TypeU8, 0.0f, true, 128, -1 },
        { TypeU8, 0.0f, true, 0, 1 },
        { TypeU16, 1.0f, true, 65535, 1 },
        { TypeU16, 1.0f, true, 255, 0 },
        { TypeU16, 0.999f, true, 65535, 0 },
        { TypeFloat, 1.0f, true, 1.0, 1 },
        { TypeFloat, 1.0f, true, -0.0, 1 },
        { TypeFloat, 0.5f, true, kNaN, 0 },
        { TypeFloat, 0.0f, true, kNaN, -1 },
        { TypeFloat, 1.0f, true, 0.99999, 0 },
        { TypeFloat, 0.0f, false, 0, -1 },
    };
    for (const Case& c : cases) {
        const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU16, c.a, 0);
        op->SetCoeff(c.opacity);
        const Element v = Element::of(c.a, c.value);
        EXPECT_EQ(op->CheckMonotone(c.uniform ? v.ptr() : nullptr), c.code)
            << typeName(c.a) << " opacity " << c.opacity << " value " << c.value << " uniform " << c.uniform;
    }
}

TEST(ProcessingDissolve, NoiseValues)
{
    // Reference values worked out independently; the first is the formula's worked example.
    struct Case
    {
        std::uint32_t c, j, h, tile, seed, z;
    };
    const Case cases[] = {
        { 0, 0, 1, 0, 1, 55198 }, { 5, 3, 10, 0, 1, 31016 }, { 63, 0, 64, 7, 1, 30758 }, { 4095, 0, 1, 0, 1, 43336 },
        { 10, 2, 5, 100, 7, 13880 }, { 0, 0, 1, 2147483647u, 2147483647u, 2018 }, { 3, 1, 4, 5, 4294967295u, 11429 },
        { 0, 5, 1, 0, 1, 8400 }, // c + rows left is negative: so is its remainder
        { 2147483647u, 0, 1, 0, 1, 29144 }, // n wraps to the most negative value
    };
    // Both the kernel's noise and the test's own version are held against the fixed numbers, so a
    // mistake shared by the two cannot hide in the later tests that compare them with each other.
    for (const Case& c : cases) {
        EXPECT_EQ(DataProcessing_alpha_dissolve_base::noise(c.c, c.j, c.h, c.tile, c.seed), c.z);
        EXPECT_EQ(refNoise(c.c, c.j, c.h, c.tile, c.seed), c.z);
    }
    // The worked example through the kernel: a one-element piece of tile 0 with the default seed
    // is on exactly from a 16-bit alpha of 55198.
    const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU8, TypeU16, 0);
    // At full opacity the effective 16-bit alpha equals the alpha itself: (65535 x a + 32767) /
    // 65535 cuts back to a. An element is on when the noise is not above it, so 55198 is the first
    // alpha that switches this one on.
    op->SetCoeff(1.0f);
    for (const double alpha : { 55197.0, 55198.0 })
        EXPECT_EQ(runOne(*op, TypeU8, TypeU16, alpha), alpha >= 55198.0 ? 255.0 : 0.0) << alpha;
}

// Runs a dissolve kernel over a whole 64 x 64 piece of a uniform argument value.
template <int R, int A> std::vector<elem_t<R>> dissolvePiece(float opacity, elem_t<A> value, int seed, int tile)
{
    const ProcessingPtr op = GetDataProcessing_alpha_dissolve(R, A, seed);
    op->SetCoeff(opacity);
    TileBuffer<elem_t<A>> arg(64, value);
    // The result starts at 7, which is neither on nor off in any result type, so an element the
    // kernel skipped shows up.
    TileBuffer<elem_t<R>> out(64, elem_t<R>(7));
    // The piece has 64 rows, so the matching refNoise calls pass 64 as the height.
    op->Process(out.data.data(), arg.data.data(), SizeT<int>(64, 64), tile);
    return out.data;
}

TEST(ProcessingDissolve, EffectiveAlphaAgainstNoise)
{
    // Opacity 0.5 (working 128) and alpha 1: e = ((128 + 127) div 255) x 257 = 257.
    {
        // The factory turns the given seed 0 into 1, which is why refNoise is called with seed 1
        // below.
        const auto out = dissolvePiece<TypeU8, TypeU8>(0.5f, 1, 0, 0);
        int on = 0;
        for (int j = 0; j < 64; ++j) {
            for (int c = 0; c < 64; ++c) {
                const bool expectOn = refNoise(c, j, 64, 0, 1) <= 257;
                EXPECT_EQ(out[size_t(j) * 64 + size_t(c)], expectOn ? 255 : 0) << c << "," << j;
                on += expectOn;
            }
        }
        EXPECT_EQ(on, 101); // counted independently
        // The noise is 0 at (17, 0) of this piece: alpha 0 still gives 0 there, alpha 1 gives on.
        EXPECT_EQ(refNoise(17, 0, 64, 0, 1), 0u);
        EXPECT_EQ(out[17], 255);
        // Noise 0 is not above an effective alpha of 0, so the comparison alone would switch this
        // element on. Zero alpha therefore needs a rule of its own in the kernel.
        EXPECT_EQ((dissolvePiece<TypeU8, TypeU8>(1.0f, 0, 0, 0)[17]), 0);
    }
    // Full opacity: full alpha is always on, zero alpha never, half alpha roughly half.
    for (auto v : dissolvePiece<TypeU8, TypeU8>(1.0f, 255, 3, 9))
        EXPECT_EQ(v, 255);
    for (auto v : dissolvePiece<TypeFloat, TypeU16>(1.0f, 65535, 3, 9))
        EXPECT_EQ(v, 1.0f);
    {
        const auto out = dissolvePiece<TypeU16, TypeU8>(1.0f, 128, 0, 4);
        int on = 0;
        for (int j = 0; j < 64; ++j) {
            for (int c = 0; c < 64; ++c) {
                const auto v = out[size_t(j) * 64 + size_t(c)];
                EXPECT_TRUE(v == 0 || v == 65535);
                // At full opacity 8-bit 128 stays 128, and 128 x 257 = 32896 is the threshold on
                // the noise scale.
                EXPECT_EQ(v != 0, refNoise(c, j, 64, 4, 1) <= 128u * 257u);
                on += v != 0;
            }
        }
        // The limits work out to 1638 and 2457 of the 4096 elements, a wide band around one half.
        EXPECT_GT(on, 4096 * 4 / 10);
        EXPECT_LT(on, 4096 * 6 / 10);
    }
    // 16-bit alpha with partial opacity: e = (o x a + 32767) div 65535.
    {
        const auto out = dissolvePiece<TypeU8, TypeU16>(0.5f, 40000, 11, 2);
        // Opacity 0.5 is 32768 in 16 bits, and the quotient is 20000. The largest possible sum,
        // 65535 x 65535 + 32767, still fits into unsigned 32 bits, whereas a signed int would
        // overflow.
        const std::uint32_t e = (32768u * 40000u + 32767u) / 65535u;
        for (int j = 0; j < 64; ++j)
            for (int c = 0; c < 64; ++c)
                EXPECT_EQ(out[size_t(j) * 64 + size_t(c)], refNoise(c, j, 64, 2, 11) <= e ? 255 : 0);
    }
    // Float alpha: e = round((a x o) x 65535).
    {
        const auto out = dissolvePiece<TypeU8, TypeFloat>(0.75f, 0.4f, 0, 0);
        // The product lies at about 19660.5, right on a rounding edge, so the factors have to be
        // multiplied in the kernel's order to get the same last bit.
        const std::uint32_t e = std::uint32_t(0.4f * 0.75f * 65535.0f + 0.5f);
        for (int j = 0; j < 64; ++j)
            for (int c = 0; c < 64; ++c)
                EXPECT_EQ(out[size_t(j) * 64 + size_t(c)], refNoise(c, j, 64, 0, 1) <= e ? 255 : 0);
    }
}

TEST(ProcessingDissolve, OutOfRangeFloatAlphaClamps)
{
    // 1.5 would give 98303, whose low 16 bits (32767) switch half of the elements off; clamped it is full.
    for (auto v : dissolvePiece<TypeU8, TypeFloat>(1.0f, 1.5f, 0, 0))
        EXPECT_EQ(v, 255);
    // Both inputs have to become 0 before the conversion, as turning a negative or NaN float into
    // an unsigned integer is undefined once it is out of range.
    for (float a : { -0.5f, float(kNaN) })
        for (auto v : dissolvePiece<TypeU8, TypeFloat>(1.0f, a, 0, 0))
            EXPECT_EQ(v, 0);
}

TEST(ProcessingDissolve, PatternDependsOnSeedTileAndPieceShape)
{
    const auto a = dissolvePiece<TypeU8, TypeU8>(0.8f, 128, 1, 5);
    // A second run with the same seed and tile repeats the pattern, so the two differences below
    // come from the seed and the tile number and not from chance.
    EXPECT_EQ(a, (dissolvePiece<TypeU8, TypeU8>(0.8f, 128, 1, 5)));
    EXPECT_NE(a, (dissolvePiece<TypeU8, TypeU8>(0.8f, 128, 2, 5)));
    EXPECT_NE(a, (dissolvePiece<TypeU8, TypeU8>(0.8f, 128, 1, 6)));

    // A full-width run of 64 x 2 elements is one row: column c runs 0..127, one row left.
    const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU8, TypeU8, 0);
    op->SetCoeff(1.0f);
    TileBuffer<std::uint8_t> arg(2, 128), out(2);
    op->Process(out.data.data(), arg.data.data(), SizeT<int>(128, 1), 3);
    // The column does not start again at 64: the element that a 64-wide piece would call column 0
    // of row 1 is column 64 of row 0 here and gets different noise.
    for (std::uint32_t c = 0; c < 128; ++c)
        EXPECT_EQ(out.data[c], refNoise(c, 0, 1, 3, 1) <= 128u * 257u ? 255 : 0) << c;
}

TEST(ProcessingDissolve, ExtremeSeedsAndTilesWrapWithoutOverflow)
{
    struct Case
    {
        int seed, tile;
    };
    // These pairs overflow a signed product of the seed with 23 x tile + 23. Kernel and reference
    // must agree on the wrapped value; the seed -1, for example, enters as 4294967295.
    for (const Case c : { Case { INT_MAX, 1 << 20 }, Case { INT_MIN, INT_MAX }, Case { -1, 123456 } }) {
        const auto out = dissolvePiece<TypeU8, TypeU8>(1.0f, 200, c.seed, c.tile);
        for (int j = 0; j < 64; ++j) {
            for (int col = 0; col < 64; ++col) {
                const std::uint32_t z
                    = refNoise(std::uint32_t(col), std::uint32_t(j), 64, std::uint32_t(c.tile), std::uint32_t(c.seed));
                EXPECT_EQ(out[size_t(j) * 64 + size_t(col)], z <= 200u * 257u ? 255 : 0);
            }
        }
    }
}

TEST(ProcessingInvert, UniformArgumentTileGivesUniformResultTile)
{
    // Tile 0 of the argument is uniform, tile 1 is not.
    DataChannel arg(SizeT<int>(128, 64), TypeU16), result(SizeT<int>(128, 64), TypeU8);
    fillTileUniform<std::uint16_t>(arg, 0, 0, 32768);
    fillTileWith(arg, 1, 0, rampTile<std::uint16_t>(300));
    const ProcessingPtr op = GetDataProcessing_invert(TypeU8, TypeU16);
    runWhole(*op, result, arg);
    // The value is read only after the tile is known to be uniform, hence the assertion that stops
    // the test. The expected 127 is 65535 - 32768 = 32767 reduced by (32767 + 127) / 257.
    ASSERT_TRUE(result.isTileMonotone(0));
    std::uint8_t v = 0;
    result.getTileMonotoneValue(0, &v);
    EXPECT_EQ(v, 127);
    // A mixed argument tile must go through the kernel and stay mixed; a shortcut taken over from
    // tile 0 would make it uniform.
    EXPECT_FALSE(result.isTileMonotone(1));
}

TEST(ProcessingDissolve, DriverRuns)
{
    DataChannel arg(SizeT<int>(128, 64), TypeU8);
    fillTileWith(arg, 0, 0, rampTile<std::uint8_t>(1));
    fillTileUniform<std::uint8_t>(arg, 1, 0, 200);

    // Opacity 0: every tile becomes uniform zero, also over the non-uniform argument tile.
    {
        const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU16, TypeU8, 0);
        op->SetCoeff(0.0f);
        DataChannel result(SizeT<int>(128, 64), TypeU16);
        // The result starts as uniform 999, so the zeros found later can only come from the run.
        // This also rules out that opacity 0 leaves the tile as it was.
        fillTileUniform<std::uint16_t>(result, 0, 0, 999);
        fillTileUniform<std::uint16_t>(result, 1, 0, 999);
        runWhole(*op, result, arg);
        for (int t = 0; t < 2; ++t) {
            ASSERT_TRUE(result.isTileMonotone(t));
            // Starts at 1, so a call that stored nothing would fail the comparison with 0.
            std::uint16_t v = 1;
            result.getTileMonotoneValue(t, &v);
            EXPECT_EQ(v, 0);
        }
    }
    // Equal seeds give equal patterns, different seeds different ones.
    auto run = [&](int seed) {
        // Each run gets its own processing and its own result channel, so nothing but the seed
        // differs between the runs.
        const ProcessingPtr op = GetDataProcessing_alpha_dissolve(TypeU8, TypeU8, seed);
        op->SetCoeff(0.7f);
        DataChannel result(SizeT<int>(128, 64), TypeU8);
        runWhole(*op, result, arg);
        return Nuvra::DataStorage::Test::readChannel<TypeU8>(result);
    };
    const auto first = run(1);
    // Seed 0 stands for seed 1, so the two patterns agree.
    EXPECT_EQ(first, run(0));
    EXPECT_EQ(first, run(1));
    EXPECT_NE(first, run(2));
}

} // namespace test_processing_invert
