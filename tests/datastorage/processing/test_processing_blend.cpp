/*
 * Checks a blend operation that lays a layer (x2 with alpha a2, scaled by an opacity coefficient)
 * over a lower image (x1 with alpha a1), for combinations of 8-bit, 16-bit and float channels. An
 * operation first gets its coefficient through SetCoeff; CheckMonotone then answers for one tile
 * and leaves a kernel case in the object, and the next Process call resets it. The tests cover
 * those steps directly, then send whole channels through runWhole, where the choice of uniform
 * operand tiles steers which case runs. Fixed tables pin the exact rounding of single cases, and a
 * random comparison with a double precision formula covers the opaque lower image across all type
 * combinations.
 */
#include "datastorage/processing/processingblend.h"

#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace test_processing_blend {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;

namespace {

// Which operand tiles are uniform in a driver run.
enum : unsigned { None = 0, UX1 = 1, UA1 = 2, UX2 = 4, UA2 = 8, All = 15 };

// Gives an expected float by its exact bit pattern, because some rows differ only in the last bit:
// the formula and interpolation rows for 0.25 + 0.5 x 0.3 expect 0x3ECCCCCE and 0x3ECCCCCD.
double bits(std::uint32_t pattern)
{
    return double(std::bit_cast<float>(pattern));
}
// Results of the integer paths in a float channel: q x (1/255) and q x (1/65535) in single precision.
double q8(int q)
{
    // The product is rounded in single precision before it is widened; multiplying in double would
    // give a slightly different number.
    return double(float(q) * c255);
}
double q16(int q)
{
    return double(float(q) * c65535);
}

// Full scale of a channel type, used to turn fractions into elements and back. Every type other
// than U8 and U16 counts as float with full scale 1.
double maxOf(int type)
{
    return type == U8 ? 255.0 : type == U16 ? 65535.0 : 1.0;
}

// A 64 x 64 operand holding v; when not uniform one far element holds another value, so that the
// tile is mixed while every element the tests read holds v.
DataChannel operand(int type, double v, bool uniform)
{
    DataChannel ch(SizeT<int>(TileSide, TileSide), type);
    const Element e = Element::of(type, v);
    ch.fillRect(ch.rect(), e.ptr());
    if (!uniform) {
        // The second value must differ from v and stay in the type's range: 200 becomes 199, 0
        // becomes 1, and for float 0.8 becomes 0.4 and 0 becomes 0.5.
        const double other = type == F ? (v == 0.0 ? 0.5 : v * 0.5) : (v == 0.0 ? 1.0 : v - 1.0);
        const Element o = Element::of(type, other);
        // Only the corner element (63, 63) changes, well away from (5, 7), where the driver test
        // reads its result.
        ch.fillRect(RectT<int>(TileSide - 1, TileSide - 1, TileSide, TileSide), o.ptr());
    }
    return ch;
}

// Reads a single element as a 1 x 1 rectangle, so the row stride is just one element. The caller
// decodes it with the channel's own type.
Element elementAt(const DataChannel& ch, int x, int y)
{
    Element e;
    getData(ch, RectT<int>(x, y, x + 1, y + 1), e.ptr(), unsigned(ch.elementSize()));
    return e;
}

} // namespace

TEST(ProcessingBlend, FactoryAndArgumentTypes)
{
    for (int r : kCodes) {
        for (int x : kCodes) {
            for (int x2 : kCodes) {
                for (int a2 : kCodes) {
                    // The lower colour and lower alpha share the code x, since a pair of different
                    // types is a fatal error, not a combination the factory refuses with null.
                    const ProcessingPtr p = GetDataProcessing_blend(r, x, x, x2, a2);
                    ASSERT_TRUE(p);
                    // The pointer returned by the factory holds the only reference.
                    EXPECT_EQ(p->refCount(), 1);
                    EXPECT_EQ(p->coeff(), 1.0f);
                    EXPECT_TRUE(p->AlwaysCheckMonotone()); // full opacity from the start
                    // Argument types are indexed in the order result, x1, a1, x2, a2. The two
                    // indexes past the last operand must answer 0.
                    const int expected[] = { r, x, x, x2, a2, 0, 0 };
                    for (unsigned i = 0; i < 7; ++i)
                        EXPECT_EQ(p->ArgumentType(i), expected[i]) << i;
                }
            }
        }
    }
    // Has to exist before the refused calls below, so that their messages are collected in call
    // order and compared as one list.
    CriticalCapture capture;
    EXPECT_FALSE(GetDataProcessing_blend(TypeDouble, U8, U8, U8, U8));
    // The message prints the codes of the result, x1 and x2 only, so the bad a2 code 7 yields (
    // -1, -1, -1 ), which looks like a valid combination.
    EXPECT_FALSE(GetDataProcessing_blend(U8, U8, U8, U8, 7)); // a2 is checked but not printed
    EXPECT_FALSE(GetDataProcessing_blend(U16, 0, 0, F, F));
    EXPECT_EQ(CriticalCapture::texts(),
        (std::vector<std::string> { "( -4, -1, -1 ) unsupported parameters type\n",
            "( -1, -1, -1 ) unsupported parameters type\n", "( -2, 0, -3 ) unsupported parameters type\n" }));
}

TEST(ProcessingBlendDeathTest, LowerColourAndAlphaOfDifferentTypesIsFatal)
{
    // The assertion ends the process, so the call runs inside a death test, which executes it in a
    // child process and matches the text it leaves behind.
    EXPECT_DEATH(GetDataProcessing_blend(U8, U8, U16, U8, U8), "Assert x1 channelType same as a1 channelType");
}

TEST(ProcessingBlend, SetCoeffGivesTheWorkingCoefficient)
{
    // The three instances differ only in the type of a2, and the working coefficient follows it: a
    // scale of 255, of 65535, or a plain float up to 1.
    DataProcessing_blend<U8, U8, U8, U8, U8> w8;
    DataProcessing_blend<U8, U8, U8, U8, U16> w16;
    DataProcessing_blend<U8, U8, U8, U8, F> wf;
    struct Case
    {
        const char* name;
        BaseDataProcessing* op;
        float coeff;
        double working;
        bool always;
    };
    // The switch to full lies half a step below it, near 254.5 / 255 and 65534.5 / 65535. Together
    // with the nextafter rows these constants pin the rounding to a single float: one value gives
    // 255, its lower neighbour 254.
    const float full16 = 1.0f - 0x1p-17f, full8 = 0.99803919f;
    // Integer scales round to nearest: 0.5 x 255 = 127.5 gives 128, and 0.3 x 65535 = 19660.5
    // gives 19661. Values outside 0 to 1 clamp to the nearer end and NaN counts as 0. The last
    // column is true exactly where the working coefficient is 0 or full.
    const Case cases[] = {
        { "8-bit half", &w8, 0.5f, 128, false },
        { "8-bit lowest full", &w8, full8, 255, true },
        { "8-bit below full", &w8, std::nextafter(full8, 0.0f), 254, false },
        { "8-bit highest zero", &w8, 0.00196078396f, 0, true },
        { "8-bit lowest one", &w8, std::nextafter(0.00196078396f, 1.0f), 1, false },
        { "8-bit above one", &w8, 1.7f, 255, true },
        { "8-bit NaN", &w8, kNaNf, 0, true },
        { "16-bit 0.3", &w16, 0.3f, 19661, false },
        { "16-bit half", &w16, 0.5f, 32768, false },
        { "16-bit lowest full", &w16, full16, 65535, true },
        { "16-bit below full", &w16, std::nextafter(full16, 0.0f), 65534, false },
        { "16-bit highest zero", &w16, 7.62951004e-06f, 0, true },
        { "16-bit lowest one", &w16, std::nextafter(7.62951004e-06f, 1.0f), 1, false },
        { "16-bit negative", &w16, -0.5f, 0, true },
        { "16-bit NaN", &w16, kNaNf, 0, true },
        { "float full", &wf, 1.0f, 1.0, true },
        { "float below full", &wf, std::nextafter(1.0f, 0.0f), double(std::nextafter(1.0f, 0.0f)), false },
        { "float above one", &wf, 2.0f, 1.0, true },
        { "float negative zero", &wf, -0.0f, 0.0, true },
        { "float NaN", &wf, kNaNf, 0.0, true },
    };
    for (const Case& c : cases) {
        // The operations are shared by several rows, so each call must fully replace the state
        // left by the row before.
        c.op->SetCoeff(c.coeff);
        // The coefficient is reported back unclamped, 1.7 and NaN included. NaN never equals
        // itself, so a plain EXPECT_EQ could not check those rows.
        EXPECT_TRUE(sameResult(F, c.coeff, c.op->coeff())) << c.name; // kept as given
        const double working = c.op == &w8 ? double(w8.workingCoeff())
            : c.op == &w16                 ? double(w16.workingCoeff())
                                           : double(wf.workingCoeff());
        EXPECT_TRUE(sameResult(c.op == &wf ? F : U16, c.working, working))
            << c.name << ": " << working << ", expected " << c.working;
        EXPECT_EQ(c.op->AlwaysCheckMonotone(), c.always) << c.name;
    }
}

// The shortcut test answers alike for every type; the table gives values as fractions of full.
TEST(ProcessingBlend, ShortcutAnswersAndKernelCases)
{
    // Lies outside the fractions 0 to 1 used for uniform values, so it cannot be mistaken for one.
    // It reaches CheckMonotone as a null pointer.
    constexpr double Mixed = -1; // the tile is not uniform
    struct Case
    {
        const char* name;
        float coeff;
        double x1, a1, x2, a2;
        // Answer 1 appears where the result is x1 unchanged and 3 where it is x2, matching their
        // argument positions. Answer 0 leaves the tile to the kernel, and -1 appears where all
        // four operands are uniform but neither image can be taken as it is.
        int answer, kernelCase;
    };
    // The kernel cases seen here are: 1 for a uniform a2, 2 for full opacity, 3 for an opaque
    // lower image at full opacity, 4 for an opaque lower image with uniform a2, 5 for the same
    // with mixed a2, 6 for a transparent lower image, and 0 for the rest. In the last row a
    // uniform a2 wins over full opacity, giving 1 and not 2.
    const Case cases[] = {
        { "coefficient 0", 0.0f, Mixed, Mixed, Mixed, Mixed, 1, 0 },
        { "transparent lower, mixed layer alpha", 0.5f, Mixed, 0, Mixed, Mixed, 0, 6 },
        { "transparent lower and layer", 0.5f, Mixed, 0, Mixed, 0, 1, 0 },
        { "transparent lower, layer shows", 0.5f, Mixed, 0, Mixed, 0.5, 3, 0 },
        { "opaque lower at full opacity", 1.0f, Mixed, 1, Mixed, Mixed, 0, 3 },
        { "opaque lower", 0.5f, Mixed, 1, Mixed, Mixed, 0, 5 },
        { "opaque lower, transparent layer", 0.5f, Mixed, 1, Mixed, 0, 1, 0 },
        { "opaque lower and layer at full opacity", 1.0f, Mixed, 1, Mixed, 1, 3, 0 },
        { "opaque lower, opaque layer at half", 0.5f, Mixed, 1, Mixed, 1, 0, 4 },
        { "opaque lower, all uniform", 0.5f, 0.5, 1, 0.5, 0.5, -1, 4 },
        { "full opacity", 1.0f, Mixed, Mixed, Mixed, Mixed, 0, 2 },
        { "general", 0.5f, Mixed, 0.5, Mixed, Mixed, 0, 0 },
        { "transparent layer", 0.5f, Mixed, Mixed, Mixed, 0, 1, 0 },
        { "opaque layer at full opacity", 1.0f, Mixed, 0.5, Mixed, 1, 3, 0 },
        { "uniform layer alpha, all uniform", 0.5f, 0.5, 0.5, 0.5, 1, -1, 1 },
        { "uniform layer alpha, mixed lower alpha", 0.5f, 0.5, Mixed, 0.5, 0.5, 0, 1 },
        { "uniform layer alpha at full opacity", 1.0f, Mixed, Mixed, Mixed, 0.5, 0, 1 },
    };
    DataProcessing_blend<U8, U8, U8, U8, U8> op8;
    DataProcessing_blend<F, F, F, F, F> opf;
    for (const Case& c : cases) {
        // The same fractions are tried in 8 bits and in float, since the decision must not depend
        // on the channel type.
        for (int type : { U8, F }) {
            BaseDataProcessing& op = type == U8 ? static_cast<BaseDataProcessing&>(op8) : opf;
            op.SetCoeff(c.coeff);
            const auto element = [type](double v) {
                const double value = v == Mixed ? 0.5 : v; // what a mixed tile's first element holds
                // Integer types need whole numbers: the fraction 0.5 becomes 127.5 and rounds to
                // 128 in 8 bits, while 0 and 1 map exactly to 0 and 255, which the tests for
                // transparent and opaque rely on.
                return Element::of(type, type == F ? value : std::round(value * maxOf(type)));
            };
            const Element e[] = { element(c.x1), element(c.a1), element(c.x2), element(c.a2) };
            const double v[] = { c.x1, c.a1, c.x2, c.a2 };
            // These pointers refer into the array e, which must outlive the CheckMonotone call.
            const void* p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = v[i] == Mixed ? nullptr : e[i].ptr();
            EXPECT_EQ(op.CheckMonotone(p[0], p[1], p[2], p[3]), c.answer) << c.name << ", " << typeName(type);
            const int kernelCase = type == U8 ? op8.kernelCase() : opf.kernelCase();
            EXPECT_EQ(kernelCase, c.kernelCase) << c.name << ", " << typeName(type);
            Element out;
            // Process gets real elements for all operands, mixed ones too, because it reads data
            // where CheckMonotone accepts null. The computed value is not checked here.
            op.Process(out.ptr(), e[0].ptr(), e[1].ptr(), e[2].ptr(), e[3].ptr(), SizeT<int>(1, 1), 0);
            // A case holds for one tile only. Were it to survive Process, a later call without a
            // fresh CheckMonotone would apply it to operands it does not fit.
            EXPECT_EQ(type == U8 ? op8.kernelCase() : opf.kernelCase(), 0) << c.name << ": Process resets the case";
        }
    }
}

// Every worked value, through the four-argument driver over 64 x 64 channels, into a separate
// result channel and, where the result has the lower colour's type, in place.
TEST(ProcessingBlend, WorkedValuesThroughTheDriver)
{
    struct Case
    {
        const char* name;
        // One code x serves both x1 and a1.
        int r, x, x2, a2;
        float coeff;
        // Operand values are in units of their own type, so half is about 128 in 8 bits, 32896 in
        // 16 bits and 0.5 in float.
        double vx1, va1, vx2, va2;
        // The mask picks the code path, and that can show in the last digit. For 1000 + 1000 x
        // 12345 / 65535 = 1188.4, a mixed a1 tile goes through the general formula and gives 1189,
        // while a uniform one is known to be opaque and the interpolation gives 1188.
        unsigned uniform;
        // In units of the result type: with both alphas 0, an 8-bit x1 of 200 becomes 200 x 257 =
        // 51400 in 16 bits.
        double expected;
    };
    // The first two rows show how the cases differ. The layer alpha 200 x 128 / 255 is 100.39; the
    // combined alpha is 128 + 100.39 - 50.39 = 178, the layer's share 0.564, and 200 - 150 x 0.564
    // = 115.4 gives 115. With a uniform a2 the weighted alpha is first rounded to 100, the share
    // drops to 0.5624, and 115.6 gives 116.
    const Case cases[] = {
        // All-8-bit operands and results.
        { "u8 case 0", U8, U8, U8, U8, 0.5f, 200, 128, 50, 200, None, 115 },
        { "u8 case 1 rounds A in 8 bits", U8, U8, U8, U8, 0.5f, 200, 128, 50, 200, UA2, 116 },
        { "u8 case 2", U8, U8, U8, U8, 1.0f, 200, 128, 50, 200, None, 68 },
        { "u8 case 3 upward", U8, U8, U8, U8, 1.0f, 10, 255, 200, 128, UA1, 105 },
        { "u8 case 3 downward", U8, U8, U8, U8, 1.0f, 200, 255, 10, 128, UA1, 105 },
        { "u8 case 4", U8, U8, U8, U8, 0.5f, 10, 255, 200, 128, UA1 | UA2, 58 },
        { "u8 case 4 all uniform", U8, U8, U8, U8, 0.5f, 10, 255, 200, 128, All, 58 },
        { "u8 case 5", U8, U8, U8, U8, 0.5f, 10, 255, 200, 128, UA1, 58 },
        { "u8 both alphas 0 keep x1", U8, U8, U8, U8, 0.5f, 77, 0, 10, 0, None, 77 },
        { "u8 small weighted alpha over nothing", U8, U8, U8, U8, 0.5f, 0, 0, 1, 1, None, 2 },
        { "u8 full opacity over nothing", U8, U8, U8, U8, 1.0f, 10, 0, 255, 1, None, 255 },
        { "u8 coefficient 0.3", U8, U8, U8, U8, 0.3f, 255, 255, 0, 255, None, 178 },
        { "u8 opaque over opaque gives x2", U8, U8, U8, U8, 1.0f, 10, 255, 200, 255, None, 200 },
        { "u8 coefficient 0 keeps x1", U8, U8, U8, U8, 0.0f, 77, 128, 200, 200, None, 77 },
        // 8-bit results from other operand types.
        { "u8 <- 16-bit a2, case 3 in 8 bits", U8, U8, U8, U16, 1.0f, 10, 255, 200, 32896, UA1, 105 },
        { "u8 <- 16-bit a2, case 4 in 8 bits", U8, U8, U8, U16, 0.5f, 10, 255, 200, 32896, UA1 | UA2, 58 },
        { "u8 <- 16-bit a2, case 5 in 16 bits", U8, U8, U8, U16, 0.5f, 10, 255, 200, 32896, UA1, 58 },
        { "u8 <- float a2, case 3", U8, U8, U8, F, 1.0f, 10, 255, 200, 0.5, UA1, 105 },
        { "u8 <- float, case 0", U8, F, F, F, 0.5f, 0.8, 0.5, 0.2, 0.8, None, 117 },
        { "u8 <- float 0.5", U8, F, F, F, 1.0f, 0, 1, 1, 0.5, UA1, 128 },
        { "u8 <- float 1.0", U8, F, F, F, 1.0f, 1, 1, 0, 0, UA1, 255 },
        { "u8 <- float 1.5 clamps", U8, F, F, F, 1.0f, 1.5, 1, 0.3, 0, UA1, 255 },
        // 16-bit results.
        { "u16 both alphas 0 keep x1", U16, U16, U16, U16, 0.5f, 40000, 0, 1000, 0, None, 40000 },
        { "u16 <- u8 both alphas 0", U16, U8, U8, U8, 0.5f, 200, 0, 10, 0, None, 51400 },
        { "u16 <- float both alphas 0", U16, F, F, F, 0.5f, 0.5, 0, 0.1, 0, None, 32768 },
        { "u16 <- float 1.5 clamps", U16, F, F, F, 0.5f, 1.5, 0, 0.1, 0, None, 65535 },
        { "u16 <- float -0.25 clamps", U16, F, F, F, 0.5f, -0.25, 0, 0.1, 0, None, 0 },
        { "u16 transparent layer keeps x1, case 0", U16, U16, U16, U16, 0.5f, 40000, 3, 1000, 0, None, 40000 },
        { "u16 transparent layer keeps x1, case 2", U16, U16, U16, U16, 1.0f, 40000, 3, 1000, 0, None, 40000 },
        { "u16 uniformly transparent layer", U16, U16, U16, U16, 0.5f, 40000, 3, 1000, 0, UA2, 40000 },
        { "u16 opaque lower, formula", U16, U16, U16, U16, 1.0f, 1000, 65535, 2000, 12345, None, 1189 },
        { "u16 opaque lower, interpolation", U16, U16, U16, U16, 1.0f, 1000, 65535, 2000, 12345, UA1, 1188 },
        { "u16 all uniform, case 4", U16, U16, U16, U16, 0.5f, 100, 65535, 200, 30000, All, 123 },
        { "u16 <- u8 case 0", U16, U8, U8, U8, 0.5f, 64, 128, 192, 128, None, 29658 },
        { "u16 <- u8 case 1", U16, U8, U8, U8, 0.5f, 64, 128, 192, 128, UA2, 29615 },
        { "u16 <- u8, float a2, case 3", U16, U8, U8, F, 1.0f, 0, 255, 255, 0.3, UA1, 19789 },
        { "u16 <- u8, float a2, case 5", U16, U8, U8, F, 0.5f, 0, 255, 255, 0.3, UA1, 9830 },
        { "u16 <- u8, float a2, case 4", U16, U8, U8, F, 0.5f, 0, 255, 255, 0.3, UA1 | UA2, 9766 },
        { "u16 <- u8, 16-bit a2, case 3", U16, U8, U8, U16, 1.0f, 10, 255, 250, 30000, UA1, 30840 },
        { "u16 <- u8, 16-bit a2, case 5", U16, U8, U8, U16, 0.5f, 10, 255, 250, 30000, UA1, 16688 },
        { "u16 <- u8, 16-bit a2, case 4", U16, U8, U8, U16, 0.5f, 10, 255, 250, 30000, UA1 | UA2, 16705 },
        { "u16 <- u8, 16-bit a2, case 0", U16, U8, U8, U16, 0.5f, 64, 128, 192, 30000, None, 28670 },
        { "u16 <- float case 0", U16, F, F, F, 0.5f, 0.25, 0.5, 0.75, 0.5, None, 29491 },
        { "u16 <- float case 2", U16, F, F, F, 1.0f, 0.25, 0.5, 0.75, 0.5, None, 38229 },
        { "u16 <- float case 3", U16, F, F, F, 1.0f, 0.25, 1, 0.75, 0.3, UA1, 26214 },
        { "u16 nothing below, transparent layer", U16, U16, U16, U16, 0.5f, 40000, 0, 1000, 0, UA1 | UA2, 40000 },
        { "u16 nothing below, layer shows", U16, U16, U16, U16, 0.5f, 40000, 0, 1000, 7, UA1 | UA2, 1000 },
        { "u16 nothing below, mixed layer alpha", U16, U16, U16, U16, 0.5f, 40000, 0, 1000, 7, UA1, 1000 },
        { "u16 nothing below, mixed transparent", U16, U16, U16, U16, 0.5f, 40000, 0, 1000, 0, UA1, 40000 },
        // Float results.
        { "f32 <- u8 both alphas 0", F, U8, U8, U8, 0.5f, 200, 0, 10, 0, None, q8(200) },
        { "f32 nothing below, transparent layer", F, F, F, F, 0.5f, 0.25, 0, 0.75, 0, UA1 | UA2, 0.25 },
        { "f32 opaque lower, formula", F, F, F, F, 1.0f, 0.25, 1, 0.75, 0.3, None, bits(0x3ECCCCCE) },
        { "f32 opaque lower, interpolation", F, F, F, F, 1.0f, 0.25, 1, 0.75, 0.3, UA1, bits(0x3ECCCCCD) },
        { "f32 case 0", F, F, F, F, 0.5f, 0.25, 0.5, 0.75, 0.5, None, bits(0x3EE66666) },
        { "f32 case 2", F, F, F, F, 1.0f, 0.25, 0.5, 0.75, 0.5, None, bits(0x3F155555) },
        { "f32 <- u8 case 0", F, U8, U8, U8, 0.5f, 64, 128, 192, 128, None, q16(29658) },
        { "f32 <- u8 case 1", F, U8, U8, U8, 0.5f, 64, 128, 192, 128, UA2, q16(29615) },
        { "f32 <- u8, float a2, case 3", F, U8, U8, F, 1.0f, 10, 255, 250, 0.3, UA1, q8(82) },
        { "f32 <- u8, float a2, case 5", F, U8, U8, F, 0.5f, 10, 255, 250, 0.3, UA1, bits(0x3E38B8BA) },
        { "f32 <- u8, float a2, case 4", F, U8, U8, F, 0.5f, 10, 255, 250, 0.3, UA1 | UA2, bits(0x3E38B8B9) },
        { "f32 <- u8, 16-bit a2, case 3", F, U8, U8, U16, 1.0f, 10, 255, 250, 30000, UA1, q8(120) },
        { "f32 <- u8, 16-bit a2, case 5", F, U8, U8, U16, 0.5f, 10, 255, 250, 30000, UA1, q16(16688) },
        { "f32 <- u8, 16-bit a2, case 4", F, U8, U8, U16, 0.5f, 10, 255, 250, 30000, UA1 | UA2, q8(65) },
        { "f32 <- u8, 16-bit a2, case 0", F, U8, U8, U16, 0.5f, 64, 128, 192, 30000, None, q16(28670) },
    };
    for (const Case& c : cases) {
        for (bool inPlace : { false, true }) {
            // In place the x1 channel is also the result, which needs both to have the same type.
            if (inPlace && c.r != c.x)
                continue;
            const ProcessingPtr op = GetDataProcessing_blend(c.r, c.x, c.x, c.x2, c.a2);
            op->SetCoeff(c.coeff);
            // Built anew for each run, because the in-place run overwrites it.
            DataChannel x1 = operand(c.x, c.vx1, c.uniform & UX1);
            const DataChannel a1 = operand(c.x, c.va1, c.uniform & UA1);
            const DataChannel x2 = operand(c.x2, c.vx2, c.uniform & UX2);
            const DataChannel a2 = operand(c.a2, c.va2, c.uniform & UA2);
            const DataChannel* args[] = { &x1, &a1, &x2, &a2 };
            // Bit i of the mask belongs to operand i. A tile that is not uniform or mixed as
            // stated would take another path and make the expected value meaningless, so this
            // stops the test.
            for (unsigned i = 0; i < 4; ++i)
                ASSERT_EQ(tileUniformAt(*args[i], 0, 0), bool(c.uniform & (1u << i))) << c.name << ", operand " << i;

            DataChannel separate(SizeT<int>(TileSide, TileSide), c.r);
            DataChannel& result = inPlace ? x1 : separate;
            runWhole(*op, result, x1, a1, x2, a2);
            const double got = elementAt(result, 5, 7).get(c.r);
            EXPECT_TRUE(sameResult(c.r, c.expected, got))
                << c.name << (inPlace ? ", in place" : "") << ": " << got << ", expected " << c.expected;
        }
    }
}

// Runs of 64 x h elements as one row, row by row and as a block give the same results; an empty
// size writes nothing.
TEST(ProcessingBlend, PieceShapes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    constexpr int Rows = 4;
    TileBuffer<std::uint8_t> x1(Rows), a1(Rows), x2(Rows), a2(Rows);
    for (auto* b : { &x1, &a1, &x2, &a2 })
        for (auto& v : b->data)
            v = std::uint8_t(byte(rng));
    DataProcessing_blend<U8, U8, U8, U8, U8> op;
    // 0.6 x 255 = 153, neither zero nor full, so both images take part in the blend.
    op.SetCoeff(0.6f);
    TileBuffer<std::uint8_t> block(Rows, 1), flat(Rows, 1), rows(Rows, 1);
    // No CheckMonotone comes before these calls, so all of them run in the general case 0 and only
    // the shape differs.
    op.Process(block.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(),
        SizeT<int>(TileSide, Rows), 0);
    // The rows lie next to each other without padding, so the 64 x 4 block can also be read as one
    // row of 256 elements.
    op.Process(flat.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(),
        SizeT<int>(TileSide * Rows, 1), 0);
    for (int y = 0; y < Rows; ++y) {
        // Each row starts 64 elements after the previous one: row 3 begins at 192.
        const size_t at = size_t(y) * TileSide;
        op.Process(rows.data.data() + at, x1.data.data() + at, a1.data.data() + at, x2.data.data() + at,
            a2.data.data() + at, SizeT<int>(TileSide, 1), 0);
    }
    EXPECT_EQ(block.data, flat.data);
    EXPECT_EQ(block.data, rows.data);

    TileBuffer<std::uint8_t> untouched(Rows, 9);
    // A zero or negative width or height counts as empty, and even then the other dimension must
    // not cause a write.
    for (const SizeT<int>& empty : { SizeT<int>(0, 3), SizeT<int>(5, 0), SizeT<int>(-2, 3), SizeT<int>(3, -1) })
        op.Process(untouched.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), empty, 0);
    EXPECT_EQ(untouched.data, std::vector<std::uint8_t>(untouched.data.size(), 9));
}

namespace {

// A channel of random values over tiles that are at random uniform or mixed; with opaque set, every
// element is full except the last of each mixed tile, which is 0 (the oracle skips it).
DataChannel randomChannel(int type, const SizeT<int>& size, std::mt19937& rng, bool opaque)
{
    DataChannel ch(size, type);
    std::uniform_int_distribution<int> percent(0, 99);
    // Gives 0 and full scale one time in ten each, far more often than an even spread would,
    // because transparent and opaque elements are where the blend branches.
    const auto value = [&] {
        if (opaque)
            return maxOf(type);
        const int p = percent(rng);
        if (p < 10)
            return 0.0;
        if (p < 20)
            return maxOf(type);
        if (type == F)
            return double(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
        return double(std::uniform_int_distribution<int>(0, int(maxOf(type)))(rng));
    };
    const int elementSize = ch.elementSize();
    std::vector<unsigned char> tile(size_t(TileElements) * size_t(elementSize));
    for (int ty = 0; ty < ch.tilesDown(); ++ty) {
        for (int tx = 0; tx < ch.tilesAcross(); ++tx) {
            const RectT<int> r(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide);
            // About four tiles in ten are filled with one value, so that uniform and mixed tiles
            // of different operands meet in many combinations.
            if (percent(rng) < 40) {
                const Element e = Element::of(type, value());
                ch.fillRect(r, e.ptr());
                continue;
            }
            for (int i = 0; i < TileElements; ++i) {
                // The single 0 keeps an opaque tile mixed, so a1 is not recognised as uniformly
                // opaque and the general paths run on opaque elements too.
                const Element e = Element::of(type, opaque && i == TileElements - 1 ? 0.0 : value());
                std::memcpy(tile.data() + size_t(i) * size_t(elementSize), e.ptr(), size_t(elementSize));
            }
            setData(ch, r, tile.data(), unsigned(TileSide * elementSize));
        }
    }
    return ch;
}

// The channel's elements as numbers of their own type, row by row.
std::vector<double> values(const DataChannel& ch)
{
    const int elementSize = ch.elementSize();
    std::vector<unsigned char> raw(size_t(ch.width()) * size_t(ch.height()) * size_t(elementSize));
    // Rows are packed without gaps, so element (x, y) ends up at index y x width + x, which the
    // comparison below undoes.
    getData(ch, ch.rect(), raw.data(), unsigned(ch.width() * elementSize));
    std::vector<double> out(size_t(ch.width()) * size_t(ch.height()));
    for (size_t i = 0; i < out.size(); ++i) {
        Element e;
        std::memcpy(e.ptr(), raw.data() + i * size_t(elementSize), size_t(elementSize));
        out[i] = e.get(ch.channelType());
    }
    return out;
}

} // namespace

// Over an opaque lower image the composite is x1 + (x2 - x1) a2 k: every instance that the combiner
// uses agrees with that formula in double precision, in place, on any mix of uniform and mixed tiles.
TEST(ProcessingBlend, OpaqueLowerAgreesWithOverOperator)
{
    std::mt19937 rng(2024);
    // Eight whole tiles; randomChannel writes full 64 x 64 tiles, so the size is kept a multiple
    // of the tile side.
    const SizeT<int> size(4 * TileSide, 2 * TileSide);
    for (int x : kCodes) {
        for (int x2 : kCodes) {
            for (int a2 : kCodes) {
                // Coefficients m / 255 are exact in both integer working types.
                const int m = std::uniform_int_distribution<int>(1, 254)(rng);
                // Since 65535 = 255 x 257, m = 100 becomes exactly 100 in 8 bits and 25700 in 16
                // bits, and no coefficient rounding enters the comparison.
                for (const float coeff : { 1.0f, float(m) / 255.0f }) {
                    DataChannel cx1 = randomChannel(x, size, rng, false);
                    const DataChannel ca1 = randomChannel(x, size, rng, true);
                    const DataChannel cx2 = randomChannel(x2, size, rng, false);
                    const DataChannel ca2 = randomChannel(a2, size, rng, false);
                    // The operands must be copied out before the run, because the result is
                    // written over cx1.
                    const std::vector<double> vx1 = values(cx1), vx2 = values(cx2), va2 = values(ca2);
                    const ProcessingPtr op = GetDataProcessing_blend(x, x, x, x2, a2);
                    op->SetCoeff(coeff);
                    runWhole(*op, cx1, cx1, ca1, cx2, ca2);

                    const std::vector<double> got = values(cx1);
                    // Computed again from m in double, so the oracle is free of the single
                    // precision rounding in coeff.
                    const double k = coeff == 1.0f ? 1.0 : m / 255.0;
                    // In units of the result type: one step in 8 bits and two in 16 bits, as the
                    // paths round their intermediate values differently.
                    const double tolerance = x == U8 ? 1 : x == U16 ? 2 : 1e-5;
                    int failures = 0;
                    // Stops after five mismatches per run, so that one faulty path does not flood
                    // the log with thousands of lines.
                    for (size_t i = 0; i < got.size() && failures < 5; ++i) {
                        const int px = int(i) % size.width, py = int(i) / size.width;
                        // Matches the corner element that randomChannel sets to 0 in mixed opaque
                        // tiles. It is skipped in uniform tiles as well, where it would be opaque.
                        if (px % TileSide == TileSide - 1 && py % TileSide == TileSide - 1)
                            continue; // the one lower element that is not opaque
                        // All operands are brought to fractions of their own full scale, so the
                        // formula is the same for each mix of types.
                        const double l = vx1[i] / maxOf(x), u = vx2[i] / maxOf(x2), t = va2[i] / maxOf(a2) * k;
                        // In 8 bits, x1 = 10, x2 = 200 and a2 = 128 at full opacity give 10 + 190
                        // x 128 / 255 = 105.4, rounded below to 105.
                        double expected = (l + (u - l) * t) * maxOf(x);
                        // Integer results are whole numbers, so the expected value is rounded half
                        // up before the difference is taken; float results are compared unrounded.
                        if (x != F)
                            expected = std::floor(expected + 0.5);
                        if (std::abs(got[i] - expected) > tolerance) {
                            ++failures;
                            ADD_FAILURE()
                                << typeName(x) << " <- " << typeName(x2) << ", a2 " << typeName(a2) << ", k " << coeff
                                << " at (" << px << ", " << py << "): x1 " << vx1[i] << ", x2 " << vx2[i] << ", a2 "
                                << va2[i] << " gives " << got[i] << ", expected " << expected;
                        }
                    }
                }
            }
        }
    }
}

} // namespace test_processing_blend
