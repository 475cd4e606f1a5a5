/*
 * Checks the blend kernels by running them on small rows and tiles and comparing what comes back.
 * A sweep drives mode and type combinations over a grid of colours and alphas and measures the
 * distance to a reference in double. Two tables then fix single elements to the last bit, and the
 * remaining tests cover the factories, the working coefficient, the shortcut answers, the extent
 * of a write and pixels under a zero mask. A kernel is built by makeKernel, given its opacity and
 * inversion, and then run, in that order. The error records of the sweep are the state that passes
 * from one call to the next.
 */
#include "datastorage/blend/combinerkernel.h"

#include "blendkerneltestutil.h"
#include "datastorage/processing/processingkernelutil.h"
#include "datastorage/tiles/convertmemory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace test_blendkernels {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::Test;
using namespace Nuvra::DataStorage::BlendTest;

namespace {

// The ends matter as much as the middle: an upper colour of 0 takes the special case of Color
// Burn, and 1 that of Color Dodge. The value 0.5 lies at the switch of the hard mix and soft
// light. Float stores it exactly and takes the lower branch, while 8 bits store 128, which is
// 0.50196, and 16 bits store 32768, just above the half, so these take the upper branch.
constexpr double kColors[] = { 0.0, 0.2, 0.5, 0.8, 1.0 };
// Zero reaches the untouched path, 1 the opaque one, and 0.3 the composite with a real division by
// the result alpha. In 8 bits 0.3 is 76.5 codes and is stored as 77.
constexpr double kAlphas[] = { 0.0, 0.3, 1.0 };

// The type the kernel computes in, taken from both colours and the upper alpha. The result type is
// left out on purpose: an 8-bit kernel that writes 16-bit results still rounds its terms to 8
// bits, so its error has to be judged in 8-bit units. The lower alpha needs no argument because it
// shares the type of the lower colour.
int workType(int x, int x2, int a2)
{
    return widerType(widerType(x, x2), a2);
}

// One unit of a type in 0..1 terms; float counts as a millionth.
double unitOf(int type)
{
    // Float has no code step, so a fixed 1e-6 stands in for one. That is about seventeen
    // single-precision steps just below 1, which leaves room for the rounding of several
    // operations in a row. An integer unit is one code, 1/255 or 1/65535.
    return type == TypeFloat ? 1e-6 : 1.0 / fullOf(type);
}

// A value of type `from` as the engine converts it into type `to` (the driver's copy of x1).
double convertedAs(int to, int from, double v)
{
    // The value is in the units of its source type, not in 0..1: an 8-bit 200 goes in as 200 and
    // comes out of a 16-bit conversion as 51400, which is 200 * 257.
    Element in = Element::of(from, v), out;
    // The destination comes first, both for the pointers and for the types. Swapping the types
    // alone would read the source bytes in the wrong width.
    convertMemory(out.ptr(), in.ptr(), to, from, 1);
    return out.get(to);
}

// Collects the largest error over many sweepInstance calls together with a description of the
// element that caused it. Errors are stored as multiples of the allowance of their own element, so
// that 8-bit and float instances can share one record and one limit of 1.0.
struct Sweep
{
    double worstAtFullAlpha = 0.0; // in units of the allowed error
    // Elements whose result alpha is below 1 are kept apart from the opaque ones, since their
    // allowance also contains the 1/alpha term. Without the split, the larger of two unrelated
    // errors would hide the other in the report.
    double worst = 0.0;
    // These stay empty as long as no element has an error above zero, since a text is written only
    // together with a new maximum.
    std::string where, whereFull;
};

// Every element of the colour and alpha table through one kernel instance, against the float
// reference. The kernel is within one unit of the result type, or two of the working type where
// that is coarser (each term of the numerator is rounded, the quotient truncated); below full
// alphas those rounded terms are divided by the result alpha, so the allowance grows by two
// working units times 1/alpha - 1. Two 8-bit codes are the arithmetic's own: Multiply of 204 under
// 127 at upper alpha 77 rounds P2 (38.35 to 38), the cross terms (142.4 to 142) and P1 P2 (30.68
// to 30) each to nearest and stores 172 for the exact 173.08.
void sweepInstance(Mode m, int r, int x, int x2, int a2, float coeff, bool inverted, Sweep& out)
{
    // The type x is passed twice because the lower colour and the lower alpha must have the same
    // type. The factories treat a difference as fatal rather than returning null.
    const ProcessingPtr op = makeKernel(m, r, x, x, x2, a2);
    // The next lines dereference op, so a null must end the function here. ASSERT_TRUE returns
    // from this function alone, which is why it must return void, and the caller goes on with its
    // next combination.
    ASSERT_TRUE(op);
    // Opacity and inversion have to be set before the Process call. A new kernel starts at opacity
    // 1 and not inverted, so leaving out either line would test the default while the reference
    // below is computed for the requested values.
    op->SetCoeff(coeff);
    SetCombinerInverted(*op, inverted);

    // The full product of the table: 5 * 3 * 5 * 3 = 225 elements, handled in one call. The four
    // nested loops below must fill exactly this number, as the rows are sized from it.
    const size_t n = std::size(kColors) * std::size(kAlphas) * std::size(kColors) * std::size(kAlphas);
    // The result has a row of its own instead of overwriting the lower colour, because the
    // comparison loop reads all four inputs again after the kernel has run.
    Row rr(r, n), rx1(x, n), ra1(x, n), rx2(x2, n), ra2(a2, n);
    size_t i = 0;
    // The upper alpha changes fastest, so an element index is ((c1 * 3 + al1) * 5 + c2) * 3 + al2
    // in table positions. Lower colour 0.2, lower alpha 1, upper colour 0.5 and upper alpha 0.3
    // are at positions 1, 2, 2 and 1, which makes element ((1 * 3 + 2) * 5 + 2) * 3 + 1 = 82.
    for (double c1 : kColors)
        for (double al1 : kAlphas)
            for (double c2 : kColors)
                for (double al2 : kAlphas) {
                    // Storing rounds to the nearest code of the operand's type. The table value is
                    // therefore not always what the kernel sees: 0.5 in 8 bits becomes 128/255.
                    // The comparison works from the stored value for this reason.
                    rx1.setUnit(i, c1);
                    ra1.setUnit(i, al1);
                    rx2.setUnit(i, c2);
                    ra2.setUnit(i, al2);
                    ++i;
                }
    // All elements go through as one run, so neighbours in the row differ in colour and alpha. A
    // kernel that carried a value over from one element to the next would show up as an error
    // here.
    processRow(*op, rr, rx1, ra1, rx2, ra2, int(n));

    // The unit of the rounded terms, which can be coarser than the unit of the result. It decides
    // the allowance for an instance such as 8-bit operands with a float result.
    const int w = workType(x, x2, a2);
    // Overlay, Hard Light, Difference and Exclusion double a rounded (or truncated) product, and
    // with it its rounding error: one more working unit.
    const bool doubled = m == Mode::Overlay || m == Mode::HardLight || m == Mode::Difference || m == Mode::Exclusion;
    // These units are counted in the working type and are used twice below, for the base allowance
    // and again for the part that grows as the alpha falls.
    const double units = doubled ? 3.0 : 2.0;
    // The coarser of the two limits wins. With 8-bit work and a float result it is 2/255, though a
    // float could show far smaller errors. With 16-bit work and an 8-bit result it is 1/255,
    // because 2/65535 disappears in the rounding of the store.
    const double base = std::max(unitOf(r), units * unitOf(w));
    for (i = 0; i < n; ++i) {
        // Alphas are read back from the rows, so an upper alpha of 0.3 enters as 77/255 and the
        // storing error is not charged to the kernel. The opacity multiplies the upper alpha
        // before anything else. The 0.6 of the sweep is 153/255 and also 39321/65535, so rounding
        // it to an integer working type costs next to nothing.
        const double a1 = ra1.unit(i), a2k = ra2.unit(i) * double(coeff);
        // The reference runs in double on the stored inputs. What remains between it and the
        // result is the kernel's own rounding plus the store into the result type.
        const double expected = referenceOf(m, rx1.unit(i), a1, rx2.unit(i), a2k, inverted);
        const double got = rr.unit(i);
        // Both opacities of the sweep are above zero, so this holds just where the stored upper
        // alpha is 0. The branch has to come before the division below: where the lower alpha is 0
        // as well, the result alpha is 0 and 1/alpha would be infinite. No tolerance applies here,
        // because nothing should have been computed from the colour beyond its conversion.
        if (a2k == 0.0) {
            // Untouched by the upper layer: exactly the lower colour in the result type.
            EXPECT_EQ(rr.get(i), convertedAs(r, x, rx1.get(i))) << modeName(m) << " untouched element " << i;
            continue;
        }
        // The alpha of source-over, repeated from the reference because the allowance needs it. It
        // is above zero at this point, as the upper alpha times the opacity is.
        const double alpha = a1 + a2k - a1 * a2k;
        // A worked case for Multiply in 8 bits with both alphas 77: alpha is 0.302 + 0.302 - 0.091
        // = 0.513, so 1/alpha - 1 is 0.95. The allowance is 2/255 * (1 + 0.95), about 3.9 codes.
        // With an opaque lower layer the second term vanishes and the base alone remains.
        const double allowed = base + units * unitOf(w) * (1.0 / alpha - 1.0);
        // Dividing by the allowance turns the error into a plain ratio: 1.0 is just acceptable,
        // whatever the types and the alpha of the element.
        const double error = std::abs(got - expected) / allowed;
        // A reference into the caller's record, so the assignment below updates the sweep itself.
        // The test on alpha chooses the record but not the strictness, since both maxima are held
        // to the same limit in the end.
        double& worst = alpha == 1.0 ? out.worstAtFullAlpha : out.worst;
        // The description is built only for a new maximum. Building it for each element would mean
        // assembling a long string 225 times per instance.
        if (error > worst) {
            std::string& where = alpha == 1.0 ? out.whereFull : out.where;
            worst = error;
            where = std::string(modeName(m)) + " R" + typeName(r) + " X" + typeName(x) + " X2" + typeName(x2) + " A2"
                + typeName(a2) + (inverted ? " inverted" : "") + " k " + std::to_string(coeff) + " x1 "
                + std::to_string(rx1.unit(i)) + " a1 " + std::to_string(a1) + " x2 " + std::to_string(rx2.unit(i))
                + " a2k " + std::to_string(a2k) + ": " + std::to_string(got) + " for " + std::to_string(expected);
        }
    }
}

} // namespace

// Every mode, every combination of channel types, plain and inverted, at full and partial
// opacity, against the separable blend formula with alpha compositing computed in double.
TEST(BlendKernels, EveryModeAndTypeFollowsTheFloatReference)
{
    // For each choice of types there are two opacities and two inversions, so four instances and 4
    // * 225 = 900 elements per mode and combination.
    for (Mode m : kModes) {
        // A fresh record per mode keeps the modes apart. The type, opacity and inversion loops
        // below all feed the same one, so a mode reports its single worst element of each kind
        // instead of a line per element.
        Sweep sweep;
        for (int r : kCodes)
            for (int x : kCodes)
                for (int x2 : kCodes)
                    for (int a2 : kCodes)
                        for (float coeff : { 1.0f, 0.6f })
                            for (bool inverted : { false, true })
                                sweepInstance(m, r, x, x2, a2, coeff, inverted, sweep);
        // A ratio of exactly 1.0 still passes. The text names the mode, the types, the inputs and
        // both values, which is enough to write the element down as a row of the exact tables.
        EXPECT_LE(sweep.worstAtFullAlpha, 1.0) << sweep.whereFull;
        EXPECT_LE(sweep.worst, 1.0) << sweep.where;
    }
}

namespace {

// The float expected from an 8-bit code. It is formed by multiplying with a constant, not by
// dividing by 255, since the two can differ in the last bit and the float rows of the tables are
// compared to that bit.
float q8(int q)
{
    return float(q) * c255;
}
// The same for a 16-bit code. Inverted rows subtract the result from 1.0f in single precision,
// because the order of these two roundings is part of the expected value.
float q16(int q)
{
    return float(q) * c65535;
}

// One element with its complete setup and the result it must give. The rows are filled by
// position, so the field order here is the column order of both tables, and a field moved or
// inserted would shift the meaning of the numbers without a compile error in many places.
struct Exact
{
    // Printed when the row fails. Since a failure is reported at the shared loop and not at the
    // row, this text is what leads back to it.
    const char* name;
    Mode mode;
    int r, x, x2, a2; // channel types; a1 shares x's
    // Row::set casts these to the operand type without rounding or limiting. Integer operands
    // therefore need whole numbers within the range of their type, while a float operand takes the
    // nearest single, so 0.3 is stored as 0.3f. Floats may lie outside 0..1, and some rows use
    // that.
    double x1, a1, x2v, a2v; // in each operand's own units
    // Scales the upper alpha. In "darken float, half opacity" the upper alpha 1 becomes 0.5 over a
    // lower alpha of 0.5. The result alpha is 0.75 and the numerator 0.1875 + 0.0625 + 0.0625 =
    // 0.3125, which gives 0.3125 / 0.75 = 5/12.
    float coeff;
    // Blends the complements and complements the result. Darken of 200 and 100 then takes the
    // smaller of 55 and 155 and returns 255 - 55 = 200, which is what Lighten would give.
    bool inverted;
    // Float expectations are computed as floats first and then widened, as in double(0.3f * 0.7f).
    // Widening is exact, so the bits survive. The plain double 0.21 would name a different number.
    double expected; // in R's units; floats compared bit for bit
};

// Runs one table row through a new kernel and new one-element rows, so no setting or value is left
// over from the row before. This also lets the callers run a case a second time for their message
// and get the same number.
double runOne(const Exact& c)
{
    const ProcessingPtr op = makeKernel(c.mode, c.r, c.x, c.x, c.x2, c.a2);
    // A refused combination must not be dereferenced below. For an integer result -1.0 is a value
    // the channel cannot hold, so such a case ends as a mismatch that carries its name.
    if (!op)
        return -1.0;
    // Set before the run, for the same reason as in the sweep: the defaults of a new kernel are
    // full opacity and no inversion.
    op->SetCoeff(c.coeff);
    SetCombinerInverted(*op, c.inverted);
    // The lower alpha is given the type of the lower colour, matching the repeated c.x in the
    // factory call. Process receives untyped pointers, so a row of another type would be read with
    // the wrong width and no complaint from the compiler.
    Row r(c.r, 1), x1(c.x, 1), a1(c.x, 1), x2(c.x2, 1), a2(c.a2, 1);
    x1.set(0, c.x1);
    a1.set(0, c.a1);
    x2.set(0, c.x2v);
    a2.set(0, c.a2v);
    processRow(*op, r, x1, a1, x2, a2, 1);
    // Read in the units of the result type and returned as a double, which represents the 8-bit,
    // 16-bit and float values exactly. The comparison therefore loses nothing.
    return r.get(0);
}

// These are constant expressions because later tests also use them as template arguments, where a
// plain int variable would not compile.
constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;
// An enumerator's value is the index into the factory and name lists of makeKernel and modeName,
// so these three orders have to agree. Linear Dodge is number 6 and so picks
// GetDataProcessing_plus, the seventh factory. A mode inserted in one list alone would silently
// run its rows through a neighbour's kernel.
constexpr Mode Dk = Mode::Darken, Mu = Mode::Multiply, CB = Mode::ColorBurn, Lt = Mode::Lighten, Sc = Mode::Screen,
               CD = Mode::ColorDodge, LD = Mode::LinearDodge, Ov = Mode::Overlay, SL = Mode::SoftLight,
               HL = Mode::HardLight, Df = Mode::Difference, Ex = Mode::Exclusion, Sb = Mode::Subtract,
               Dv = Mode::Divide;

} // namespace

// The worked examples of each mode and working type, to the last bit: the integer roundings
// (products to nearest, three-factor products with the addend 32258, quotients truncated) and
// the single-precision order of operations.
TEST(BlendKernels, WorkedExamplesExactly)
{
    // The value follows the order of operations of Color Burn, 1 - (1 - x1) / x2 with x1 = 0.5 and
    // x2 = 0.75. The quotient rounds up to 0.66666669, and the subtraction leaves 0.33333331.
    // Writing 1.0f / 3.0f instead would miss the last bit.
    const float third = 1.0f - 0.5f / 0.75f; // one unit below the float nearest 1/3
    // In "lighten 8-bit addend 32258" the colour 254 is kept under a half mask over black. Its two
    // terms are (127 * 255 * 254 + 32258) / 65025 = 126 and (128 * 255 * 254 + 32258) / 65025 =
    // 127, so 253 is stored although the exact answer is 254. The addend is slightly below half of
    // 65025, so a fraction just above one half still rounds down. An addend of 32512 would change
    // this row.
    const Exact cases[] = {
        // Darken
        { "darken 8-bit opaque", Dk, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 100 },
        { "darken 8-bit opaque, inverted is lighten", Dk, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 200 },
        { "darken 8-bit white on white", Dk, U8, U8, U8, U8, 255, 255, 255, 255, 1.0f, false, 255 },
        { "darken 16-bit opaque", Dk, U16, U16, U16, U16, 40000, 65535, 30001, 65535, 1.0f, false, 30001 },
        { "darken 16-bit opaque inverted", Dk, U16, U16, U16, U16, 40000, 65535, 30001, 65535, 1.0f, true, 40000 },
        { "darken alpha 0, 8-bit into 16-bit", Dk, U16, U8, U8, U8, 200, 0, 17, 0, 1.0f, false, 51400 },
        { "darken float, lower darker", Dk, F, F, F, F, 0.25, 1, 0.75, 0.5, 1.0f, false, 0.25 },
        { "darken float, upper darker", Dk, F, F, F, F, 0.75, 1, 0.25, 0.5, 1.0f, false, 0.5 },
        { "darken float, half lower alpha", Dk, F, F, F, F, 0.75, 0.5, 0.25, 1, 1.0f, false, 0.25 },
        { "darken float, half opacity", Dk, F, F, F, F, 0.75, 0.5, 0.25, 1, 0.5f, false, double(5.0f / 12.0f) },
        { "darken float inverted", Dk, F, F, F, F, 0.25, 1, 0.75, 0.5, 1.0f, true, 0.5 },
        // The two candidates round along different paths (23864 and 23865 before the bound).
        { "darken a colour with itself returns it", Dk, F, U16, U16, U16, 23865, 51044, 23865, 20919, 1.0f, false,
            double(q16(23865)) },
        // The addend 32258 rounds both terms to 0; the blend stays within the two colours.
        { "darken never darker than both", Dk, F, U8, U8, U8, 1, 255, 255, 128, 1.0f, false, double(q8(1)) },
        { "darken 8-bit to float white", Dk, F, U8, U8, U8, 255, 255, 255, 255, 1.0f, false, 1.0 },
        // Multiply
        { "multiply 8-bit opaque", Mu, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 78 },
        { "multiply 16-bit white on white, partial alphas", Mu, U16, U16, U16, U16, 65535, 16717, 65535, 7728, 1.0f,
            false, 65532 },
        { "multiply 8-bit white on white, partial alphas", Mu, U8, U8, U8, U8, 255, 1, 255, 64, 1.0f, false, 251 },
        { "multiply 8-bit N above alpha", Mu, U8, U8, U8, U8, 255, 155, 255, 205, 1.0f, false, 255 },
        // Each of the three terms rounds to nearest: 172 for the exact 173.08.
        { "multiply 8-bit separately rounded terms", Mu, U8, U8, U8, U8, 204, 255, 127, 77, 1.0f, false, 172 },
        { "multiply 16-bit inverted is screen of complements", Mu, U16, U16, U16, U16, 30000, 65535, 40000, 65535, 1.0f,
            true, double(65535 - (35535u * 25535u + 32767u) / 65535u) },
        { "multiply float opaque", Mu, F, F, F, F, 0.3, 1, 0.7, 1, 1.0f, false, double(0.3f * 0.7f) },
        // Color Burn
        { "burn 8-bit", CB, U8, U8, U8, U8, 128, 255, 200, 255, 1.0f, false, 93 },
        { "burn 8-bit white under black", CB, U8, U8, U8, U8, 255, 255, 0, 255, 1.0f, false, 255 },
        { "burn 8-bit near white under black", CB, U8, U8, U8, U8, 254, 255, 0, 255, 1.0f, false, 0 },
        { "burn 8-bit quotient limited", CB, U8, U8, U8, U8, 100, 255, 50, 255, 1.0f, false, 0 },
        { "burn 8-bit under white", CB, U8, U8, U8, U8, 254, 255, 255, 255, 1.0f, false, 254 },
        { "burn 8-bit faint upper alpha", CB, U8, U8, U8, U8, 200, 255, 100, 1, 1.0f, false, 199 },
        { "burn 8-bit faint upper alpha over white", CB, U8, U8, U8, U8, 255, 255, 100, 1, 1.0f, false, 255 },
        { "burn 8-bit faint lower alpha", CB, U8, U8, U8, U8, 128, 1, 0, 255, 1.0f, false, 1 },
        { "burn 8-bit faint lower alpha, darker", CB, U8, U8, U8, U8, 127, 1, 0, 255, 1.0f, false, 0 },
        { "burn 8-bit half alphas", CB, U8, U8, U8, U8, 200, 128, 100, 128, 1.0f, false, 138 },
        { "burn 8-bit half opacity, black", CB, U8, U8, U8, U8, 254, 255, 0, 255, 0.5f, false, 127 },
        { "burn 8-bit half opacity", CB, U8, U8, U8, U8, 128, 255, 200, 255, 0.5f, false, 111 },
        { "burn 8-bit inverted", CB, U8, U8, U8, U8, 128, 255, 200, 255, 1.0f, true, 255 },
        { "burn 8-bit inverted, black", CB, U8, U8, U8, U8, 254, 255, 0, 255, 1.0f, true, 254 },
        { "burn 16-bit", CB, U16, U16, U16, U16, 32768, 65535, 49152, 65535, 1.0f, false, 21846 },
        { "burn 16-bit near white under black", CB, U16, U16, U16, U16, 65534, 65535, 0, 65535, 1.0f, false, 0 },
        { "burn 16-bit faint upper alpha", CB, U16, U16, U16, U16, 40000, 65535, 32767, 1, 1.0f, false, 39999 },
        { "burn float", CB, F, F, F, F, 0.5, 1, 0.75, 1, 1.0f, false, double(third) },
        { "burn float white under black", CB, F, F, F, F, 1, 1, 0, 1, 1.0f, false, 1.0 },
        { "burn float near white under black", CB, F, F, F, F, 0.999, 1, 0, 1, 1.0f, false, 0.0 },
        { "burn float inverted", CB, F, F, F, F, 0.5, 1, 0.25, 1, 1.0f, true, double(2.0f / 3.0f) },
        { "burn 16-bit into 8-bit", CB, U8, U16, U16, U16, 32768, 65535, 49152, 65535, 1.0f, false, 85 },
        { "burn float into 8-bit", CB, U8, F, F, F, 0.5, 1, 0.75, 1, 1.0f, false, 85 },
        { "burn 8-bit into 16-bit", CB, U16, U8, U8, U8, 128, 255, 200, 255, 1.0f, false, 23901 },
        { "burn 8-bit into float", CB, F, U8, U8, U8, 128, 255, 200, 255, 1.0f, false, double(q8(93)) },
        // Lighten
        { "lighten 8-bit opaque", Lt, U8, U8, U8, U8, 100, 255, 200, 255, 1.0f, false, 200 },
        { "lighten 8-bit opaque inverted", Lt, U8, U8, U8, U8, 100, 255, 200, 255, 1.0f, true, 100 },
        { "lighten 8-bit into 16-bit", Lt, U16, U8, U8, U8, 100, 255, 200, 255, 1.0f, false, 200 * 257 },
        { "lighten 8-bit addend 32258", Lt, U8, U8, U8, U8, 254, 255, 0, 128, 1.0f, false, 253 },
        { "lighten half opacity", Lt, U8, U8, U8, U8, 50, 128, 200, 255, 0.5f, false, 148 },
        { "lighten half upper alpha", Lt, U8, U8, U8, U8, 50, 128, 200, 128, 1.0f, false, 148 },
        { "lighten 16-bit darker upper", Lt, U16, U16, U16, U16, 65534, 65535, 0, 32768, 1.0f, false, 65534 },
        { "lighten 16-bit into 8-bit", Lt, U8, U16, U16, U16, 1000, 65535, 2000, 65535, 1.0f, false, 8 },
        { "lighten 16-bit into 8-bit inverted", Lt, U8, U16, U16, U16, 1000, 65535, 2000, 65535, 1.0f, true, 4 },
        { "lighten float full", Lt, F, F, F, F, 0.2, 0.5, 1, 1, 1.0f, false, 1.0 },
        { "lighten float full into 8-bit", Lt, U8, F, F, F, 0.2, 0.5, 1, 1, 1.0f, false, 255 },
        { "lighten float inverted", Lt, F, F, F, F, 0.2, 0.5, 1, 1, 1.0f, true, double(0.6f) },
        { "lighten float inverted into 8-bit", Lt, U8, F, F, F, 0.2, 0.5, 1, 1, 1.0f, true, 153 },
        // Rounding carries the sum past alpha; the blend stays within the two colours.
        { "lighten never lighter than both", Lt, U8, U8, U8, U8, 254, 3, 254, 45, 1.0f, false, 254 },
        // Screen
        { "screen 8-bit", Sc, U8, U8, U8, U8, 100, 255, 100, 255, 1.0f, false, 161 },
        { "screen 8-bit inverted", Sc, U8, U8, U8, U8, 100, 255, 100, 255, 1.0f, true, 39 },
        { "screen 16-bit", Sc, U16, U16, U16, U16, 32768, 65535, 32768, 65535, 1.0f, false, 49152 },
        { "screen 16-bit inverted", Sc, U16, U16, U16, U16, 32768, 65535, 32768, 65535, 1.0f, true, 16384 },
        { "screen 8-bit into 16-bit", Sc, U16, U8, U8, U8, 100, 255, 100, 255, 1.0f, false, 161 * 257 },
        { "screen 16-bit working type", Sc, U16, U8, U8, U16, 100, 255, 100, 65535, 1.0f, false, 161 * 257 - 55 },
        { "screen float", Sc, F, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 0.625 },
        { "screen float into 8-bit", Sc, U8, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 159 },
        { "screen float into 16-bit", Sc, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 40959 },
        { "screen float half opacity", Sc, F, F, F, F, 0.25, 1, 0.5, 1, 0.5f, false, 0.4375 },
        { "screen float mask", Sc, U8, U8, U8, F, 200, 255, 100, 1, 1.0f, false, 222 },
        { "screen float half mask", Sc, U16, U16, U16, F, 40000, 65535, 20000, 0.5, 1.0f, false, 43896 },
        // Color Dodge
        { "dodge 8-bit", CD, U8, U8, U8, U8, 50, 255, 100, 255, 1.0f, false, 82 },
        { "dodge 8-bit brighter", CD, U8, U8, U8, U8, 128, 255, 100, 255, 1.0f, false, 211 },
        { "dodge 8-bit light upper", CD, U8, U8, U8, U8, 50, 255, 200, 255, 1.0f, false, 232 },
        { "dodge 8-bit limited", CD, U8, U8, U8, U8, 128, 255, 128, 255, 1.0f, false, 255 },
        { "dodge 8-bit black upper", CD, U8, U8, U8, U8, 77, 255, 0, 255, 1.0f, false, 77 },
        { "dodge 8-bit black lower under white", CD, U8, U8, U8, U8, 0, 255, 255, 255, 1.0f, false, 0 },
        { "dodge 8-bit under white", CD, U8, U8, U8, U8, 1, 255, 255, 255, 1.0f, false, 255 },
        { "dodge 8-bit inverted", CD, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 115 },
        { "dodge 8-bit inverted, equal", CD, U8, U8, U8, U8, 128, 255, 128, 255, 1.0f, true, 2 },
        { "dodge 8-bit worked", CD, U8, U8, U8, U8, 60, 200, 100, 180, 1.0f, false, 89 },
        { "dodge 8-bit worked into 16-bit", CD, U16, U8, U8, U8, 60, 200, 100, 180, 1.0f, false, 22873 },
        { "dodge 8-bit worked into float", CD, F, U8, U8, U8, 60, 200, 100, 180, 1.0f, false, double(q8(89)) },
        { "dodge 8-bit worked, opacity 90", CD, U8, U8, U8, U8, 60, 200, 100, 180, 90.0f / 255.0f, false, 71 },
        { "dodge 8-bit worked inverted", CD, U8, U8, U8, U8, 60, 200, 100, 180, 1.0f, true, 31 },
        { "dodge 8-bit worked inverted, opacity 90", CD, U8, U8, U8, U8, 60, 200, 100, 180, 90.0f / 255.0f, true, 49 },
        { "dodge 8-bit addend 32258", CD, U8, U8, U8, U8, 1, 255, 0, 128, 1.0f, false, 0 },
        { "dodge 8-bit upper at full through its alpha", CD, U8, U8, U8, U8, 50, 255, 128, 1, 1.0f, false, 51 },
        { "dodge 8-bit upper below full through its alpha", CD, U8, U8, U8, U8, 50, 255, 127, 1, 1.0f, false, 50 },
        { "dodge 8-bit sum above alpha", CD, U8, U8, U8, U8, 149, 1, 255, 178, 1.0f, false, 255 },
        { "plus 16-bit", LD, U16, U16, U16, U16, 10000, 65535, 20000, 65535, 1.0f, false, 30000 },
        { "plus 16-bit limited", LD, U16, U16, U16, U16, 50000, 65535, 30000, 65535, 1.0f, false, 65535 },
        { "plus 16-bit inverted", LD, U16, U16, U16, U16, 50000, 65535, 30000, 65535, 1.0f, true, 14465 },
        { "plus 16-bit worked", LD, U16, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, false, 38520 },
        { "plus 16-bit worked into 8-bit", LD, U8, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, false, 150 },
        { "plus 16-bit worked into float", LD, F, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, false,
            double(q16(38520)) },
        { "plus 16-bit worked inverted", LD, U16, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, true, 14475 },
        { "plus 16-bit worked inverted into 8-bit", LD, U8, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, true, 56 },
        { "plus 16-bit worked inverted into float", LD, F, U16, U16, U16, 40000, 30000, 20000, 50000, 1.0f, true,
            double(1.0f - q16(51060)) },
        { "plus 16-bit half opacity", LD, U16, U16, U16, U16, 40000, 30000, 20000, 50000, 0.5f, false, 39031 },
        { "plus 16-bit half opacity inverted", LD, U16, U16, U16, U16, 40000, 30000, 20000, 50000, 0.5f, true, 23268 },
        { "plus 8-bit mask of 128", LD, U16, U16, U16, U8, 40000, 30000, 20000, 128, 1.0f, false, 38838 },
        { "plus 16-bit mask of 32896", LD, U16, U16, U16, U16, 40000, 30000, 20000, 32896, 1.0f, false, 38838 },
        { "dodge 16-bit opaque", CD, U16, U16, U16, U16, 10000, 65535, 30000, 65535, 1.0f, false, 18442 },
        { "dodge 16-bit opaque limited", CD, U16, U16, U16, U16, 30000, 65535, 40000, 65535, 1.0f, false, 65535 },
        { "dodge 16-bit opaque inverted", CD, U16, U16, U16, U16, 50000, 65535, 40000, 65535, 1.0f, true, 40083 },
        { "dodge 16-bit worked", CD, U16, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, false, 39188 },
        { "dodge 16-bit worked inverted", CD, U16, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, true, 20000 },
        { "dodge 16-bit half opacity", CD, U16, U16, U16, U16, 40000, 32768, 20000, 32768, 0.5f, false, 39512 },
        { "dodge 16-bit half opacity inverted", CD, U16, U16, U16, U16, 40000, 32768, 20000, 32768, 0.5f, true, 28000 },
        { "dodge 16-bit upper at full through its alpha", CD, U16, U16, U16, U16, 100, 65535, 65208, 100, 1.0f, false,
            200 },
        { "dodge 16-bit upper below full through its alpha", CD, U16, U16, U16, U16, 100, 65535, 65207, 100, 1.0f,
            false, 130 },
        { "dodge 16-bit lower vanishing", CD, U16, U16, U16, U16, 30000, 1, 65535, 40000, 1.0f, false, 65533 },
        { "dodge 16-bit lower not vanishing", CD, U16, U16, U16, U16, 40000, 1, 65535, 40000, 1.0f, false, 65535 },
        { "dodge 16-bit into float", CD, F, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, false,
            double(q16(39188)) },
        { "dodge 16-bit inverted into float", CD, F, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, true,
            double((1.0f - q16(45535)) + 0.0f) },
        { "dodge 16-bit into 8-bit", CD, U8, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, false, 152 },
        { "dodge 16-bit inverted into 8-bit", CD, U8, U16, U16, U16, 40000, 32768, 20000, 32768, 1.0f, true, 78 },
        { "dodge 16-bit inverted into 8-bit at a tie", CD, U8, U16, U16, U16, 32510, 65535, 65535, 65535, 1.0f, true,
            127 },
        { "dodge float opaque", CD, F, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 0.5 },
        { "dodge float opaque into 8-bit", CD, U8, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 128 },
        { "dodge float opaque into 16-bit", CD, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 32768 },
        { "dodge float opaque full", CD, F, F, F, F, 0.5, 1, 0.5, 1, 1.0f, false, 1.0 },
        { "dodge float opaque inverted", CD, F, F, F, F, 0.75, 1, 0.5, 1, 1.0f, true, 0.5 },
        { "dodge float upper at full", CD, F, F, F, F, 0.2, 0.5, 1, 0.5, 1.0f, false, double(0.73333335f) },
        { "dodge float upper at full inverted", CD, F, F, F, F, 0.2, 0.5, 1, 0.5, 1.0f, true, double(0.46666664f) },
        { "dodge float partial alphas into 8-bit", CD, U8, F, F, F, 0.4, 0.9, 0.6, 0.75, 1.0f, false, 212 },
        { "dodge float partial alphas into 16-bit", CD, U16, F, F, F, 0.4, 0.9, 0.6, 0.75, 1.0f, false, 54444 },
        { "dodge float partial alphas inverted into 8-bit", CD, U8, F, F, F, 0.4, 0.9, 0.6, 0.75, 1.0f, true, 35 },
        { "dodge float partial alphas inverted into 16-bit", CD, U16, F, F, F, 0.4, 0.9, 0.6, 0.75, 1.0f, true, 9074 },
        { "dodge float partial alphas, opacity 0.8", CD, F, F, F, F, 0.4, 0.9, 0.6, 0.75, 0.8f, false,
            double(0.75000006f) },
        { "dodge float partial alphas, opacity 0.8, inverted", CD, F, F, F, F, 0.4, 0.9, 0.6, 0.75, 0.8f, true,
            double(0.18749994f) },
        { "dodge 8-bit upper in float", CD, F, F, U8, U8, 0.25, 1, 128, 255, 1.0f, false, double(0.50196856f) },
        { "dodge 8-bit upper in float inverted", CD, F, F, U8, U8, 0.25, 1, 128, 255, 1.0f, true, 0.0 },
        { "dodge 8-bit upper in float near white", CD, F, F, U8, U8, 0.25, 1, 254, 255, 1.0f, false, 1.0 },
        // Linear Dodge
        { "plus float opaque", LD, F, F, F, F, 0.5, 1, 0.3, 1, 1.0f, false, double(std::nextafter(0.8f, 0.0f)) },
        { "plus float opaque into 8-bit", LD, U8, F, F, F, 0.5, 1, 0.3, 1, 1.0f, false, 204 },
        { "plus float opaque into 16-bit", LD, U16, F, F, F, 0.5, 1, 0.3, 1, 1.0f, false, 52428 },
        { "plus float opaque full", LD, F, F, F, F, 0.5, 1, 0.7, 1, 1.0f, false, 1.0 },
        { "plus float inverted", LD, F, F, F, F, 0.5, 1, 0.7, 1, 1.0f, true,
            double(1.0f - std::nextafter(0.8f, 0.0f)) },
        { "plus float inverted to zero", LD, F, F, F, F, 0.5, 1, 0.3, 1, 1.0f, true, 0.0 },
        { "plus float half alphas", LD, F, F, F, F, 0.2, 0.5, 0.3, 0.5, 1.0f, false, double(1.0f / 3.0f) },
        { "plus float half alphas inverted", LD, F, F, F, F, 0.2, 0.5, 0.3, 0.5, 1.0f, true, double(0.16666669f) },
        { "plus float half alphas, half opacity", LD, F, F, F, F, 0.2, 0.5, 0.3, 0.5, 0.5f, false,
            double(0.28000003f) },
        { "plus float half alphas, half opacity, inverted", LD, F, F, F, F, 0.2, 0.5, 0.3, 0.5, 0.5f, true,
            double(0.17999995f) },
        { "plus 8-bit opaque sum", LD, U8, U8, U8, U8, 10, 255, 20, 255, 1.0f, false, 30 },
        { "plus 8-bit opaque sum inverted", LD, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 45 },
        { "plus 8-bit opaque inverted to zero", LD, U8, U8, U8, U8, 10, 255, 20, 255, 1.0f, true, 0 },
        { "plus 8-bit opaque inverted, sum 256", LD, U8, U8, U8, U8, 128, 255, 128, 255, 1.0f, true, 1 },
        { "plus 8-bit worked", LD, U8, U8, U8, U8, 200, 128, 100, 128, 1.0f, false, 184 },
        { "plus 8-bit worked into 16-bit", LD, U16, U8, U8, U8, 200, 128, 100, 128, 1.0f, false, 184 * 257 },
        { "plus 8-bit worked into float", LD, F, U8, U8, U8, 200, 128, 100, 128, 1.0f, false, double(q8(184)) },
        { "plus 8-bit worked inverted", LD, U8, U8, U8, U8, 200, 128, 100, 128, 1.0f, true, 116 },
        { "plus 8-bit half opacity", LD, U8, U8, U8, U8, 200, 128, 100, 128, 0.5f, false, 191 },
        { "plus 8-bit half opacity inverted", LD, U8, U8, U8, U8, 200, 128, 100, 128, 0.5f, true, 150 },
        { "plus 8-bit opaque", LD, U8, U8, U8, U8, 100, 255, 120, 255, 1.0f, false, 220 },
        { "plus 8-bit opaque limited", LD, U8, U8, U8, U8, 200, 255, 120, 255, 1.0f, false, 255 },
        { "plus 8-bit opaque inverted", LD, U8, U8, U8, U8, 200, 255, 120, 255, 1.0f, true, 65 },
        { "plus 8-bit sum above alpha", LD, U8, U8, U8, U8, 255, 1, 255, 129, 1.0f, false, 255 },
        { "plus 16-bit sum above alpha", LD, U16, U16, U16, U16, 65535, 1, 65535, 32768, 1.0f, false, 65535 },
        { "plus 16-bit opaque inverted", LD, U16, U16, U16, U16, 40000, 65535, 30000, 65535, 1.0f, true, 4465 },
    };
    // EXPECT rather than ASSERT, so a wrong row does not hide the rows after it. The streamed part
    // is evaluated on failure alone, and it runs the case again to show its value.
    for (const Exact& c : cases)
        EXPECT_TRUE(sameResult(c.r, c.expected, runOne(c))) << c.name << ": " << runOne(c) << " for " << c.expected;
}

// The worked examples of the light, difference and arithmetic modes, to the last bit. Where the
// upper layer does not reach a pixel it keeps its lower colour exactly, and Overlay and Hard Light
// stay near the hard mix of the two colours at tiny alphas (the "mended" rows).
TEST(BlendKernels, WorkedExamplesOfTheLightDifferenceAndArithmeticModes)
{
    // The 8-bit mask of 128 as a float. One Exclusion example is run with the same mask in three
    // forms: 128 in 8 bits gives 98, while 32896 in 16 bits and this float both give 99. The finer
    // working type is what moves the result.
    const float h8 = 128.0f / 255.0f;
    // Overlay shows the doubled rounding. For 200 under 100 the product of the complements is 55 *
    // 155 / 255 = 33.4, rounded to 33 and doubled to 66, so 189 is stored where the exact value is
    // 188.1. At 127 the product branch gives 2 * 50 = 100, and at 128 the other gives 255 - 2 * 77
    // = 101. Divide cuts its quotient instead: 100 by 200 is 127.5 and gives 127 in 8 bits, but a
    // float mask moves the work to float and gives 128.
    const Exact cases[] = {
        // Overlay, 8-bit
        { "overlay 8-bit opaque", Ov, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 189 },
        { "overlay 8-bit opaque inverted", Ov, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 189 },
        { "overlay 8-bit dark", Ov, U8, U8, U8, U8, 100, 255, 100, 255, 1.0f, false, 78 },
        { "overlay 8-bit product branch", Ov, U8, U8, U8, U8, 127, 255, 100, 255, 1.0f, false, 100 },
        { "overlay 8-bit screen branch", Ov, U8, U8, U8, U8, 128, 255, 100, 255, 1.0f, false, 101 },
        { "overlay 8-bit no alphas", Ov, U8, U8, U8, U8, 77, 0, 200, 0, 1.0f, false, 77 },
        { "overlay 8-bit no alphas inverted", Ov, U8, U8, U8, U8, 77, 0, 200, 0, 1.0f, true, 77 },
        { "overlay 8-bit upper only", Ov, U8, U8, U8, U8, 50, 0, 123, 255, 1.0f, false, 123 },
        { "overlay 8-bit upper only inverted", Ov, U8, U8, U8, U8, 50, 0, 123, 255, 1.0f, true, 123 },
        { "overlay 8-bit untouched (mended)", Ov, U8, U8, U8, U8, 100, 3, 200, 0, 1.0f, false, 100 },
        { "overlay 8-bit white", Ov, U8, U8, U8, U8, 255, 255, 255, 255, 1.0f, false, 255 },
        { "overlay 8-bit white inverted", Ov, U8, U8, U8, U8, 255, 255, 255, 255, 1.0f, true, 255 },
        { "overlay 8-bit term of -1", Ov, U8, U8, U8, U8, 150, 5, 0, 64, 1.0f, false, 3 },
        { "overlay 8-bit numerator above alpha", Ov, U8, U8, U8, U8, 128, 1, 255, 128, 1.0f, false, 255 },
        { "overlay 8-bit half opacity", Ov, U8, U8, U8, U8, 200, 255, 100, 255, 0.5f, false, 194 },
        { "overlay 8-bit to 8-bit", Ov, U8, U8, U8, U8, 64, 255, 128, 255, 1.0f, false, 64 },
        { "overlay 8-bit to 16-bit", Ov, U16, U8, U8, U8, 64, 255, 128, 255, 1.0f, false, 16448 },
        { "overlay 8-bit to float", Ov, F, U8, U8, U8, 64, 255, 128, 255, 1.0f, false,
            double(std::bit_cast<float>(0x3E808081u)) },
        // Mid-grey over mid-grey at the smallest alphas: the rounded premultiplied colours gave white.
        { "overlay 8-bit mid-grey at tiny alphas (mended)", Ov, U8, U8, U8, U8, 128, 1, 128, 1, 1.0f, false, 129 },
        // Overlay, 16-bit
        { "overlay 16-bit opaque dark", Ov, U16, U16, U16, U16, 16384, 65535, 32768, 65535, 1.0f, false, 16384 },
        { "overlay 16-bit opaque light", Ov, U16, U16, U16, U16, 49152, 65535, 16384, 65535, 1.0f, false, 40961 },
        { "overlay 16-bit switch below", Ov, U16, U16, U16, U16, 32767, 65535, 0, 65535, 1.0f, false, 0 },
        { "overlay 16-bit switch above", Ov, U16, U16, U16, U16, 32768, 65535, 0, 65535, 1.0f, false, 1 },
        { "overlay 16-bit switch below, white", Ov, U16, U16, U16, U16, 32767, 65535, 65535, 65535, 1.0f, false,
            65534 },
        { "overlay 16-bit switch above, white", Ov, U16, U16, U16, U16, 32768, 65535, 65535, 65535, 1.0f, false,
            65535 },
        { "overlay 16-bit untouched", Ov, U16, U16, U16, U16, 12345, 65535, 999, 0, 1.0f, false, 12345 },
        { "overlay 16-bit upper only", Ov, U16, U16, U16, U16, 999, 0, 23456, 65535, 1.0f, false, 23456 },
        { "overlay 16-bit no alphas inverted", Ov, U16, U16, U16, U16, 1234, 0, 999, 0, 1.0f, true, 1234 },
        { "overlay 16-bit term of -1", Ov, U16, U16, U16, U16, 40000, 5, 0, 17000, 1.0f, false, 3 },
        { "overlay 16-bit term of -1 inverted", Ov, U16, U16, U16, U16, 40000, 5, 0, 17000, 1.0f, true, 8 },
        { "overlay 16-bit strict comparison", Ov, U16, U16, U16, U16, 32728, 602, 2907, 9029, 1.0f, false, 4536 },
        { "overlay 16-bit strict comparison inverted", Ov, U16, U16, U16, U16, 32728, 602, 2907, 9029, 1.0f, true,
            4531 },
        { "overlay 16-bit sum rounded once", Ov, U16, U16, U16, U16, 26326, 51390, 33481, 47468, 1.0f, false, 27862 },
        { "overlay 16-bit half opacity", Ov, U16, U16, U16, U16, 20000, 65535, 40000, 65535, 0.5f, false, 22208 },
        { "overlay 16-bit mask", Ov, U16, U8, U8, U16, 200, 255, 100, 65535, 1.0f, false, 48351 },
        { "overlay 16-bit mask, no alphas", Ov, U16, U8, U8, U16, 200, 0, 100, 0, 1.0f, false, 51400 },
        { "overlay 16-bit half alphas", Ov, U16, U16, U16, U16, 65535, 32768, 0, 32768, 1.0f, false, 43690 },
        { "overlay 16-bit inverted black", Ov, U16, U16, U16, U16, 0, 65535, 0, 65535, 1.0f, true, 0 },
        // Soft Light, 8-bit
        { "soft 8-bit no alphas", SL, U8, U8, U8, U8, 37, 0, 99, 0, 1.0f, false, 37 },
        { "soft 8-bit no alphas inverted", SL, U8, U8, U8, U8, 37, 0, 99, 0, 1.0f, true, 37 },
        { "soft 8-bit branch A", SL, U8, U8, U8, U8, 100, 255, 50, 255, 1.0f, false, 63 },
        { "soft 8-bit branch B", SL, U8, U8, U8, U8, 40, 255, 200, 255, 1.0f, false, 74 },
        { "soft 8-bit branch C", SL, U8, U8, U8, U8, 150, 255, 200, 255, 1.0f, false, 176 },
        { "soft 8-bit last of B", SL, U8, U8, U8, U8, 63, 255, 255, 255, 1.0f, false, 127 },
        { "soft 8-bit first of C", SL, U8, U8, U8, U8, 64, 255, 255, 255, 1.0f, false, 128 },
        { "soft 8-bit white", SL, U8, U8, U8, U8, 255, 255, 255, 255, 1.0f, false, 255 },
        { "soft 8-bit black under white", SL, U8, U8, U8, U8, 0, 255, 255, 255, 1.0f, false, 0 },
        { "soft 8-bit branch A inverted", SL, U8, U8, U8, U8, 100, 255, 50, 255, 1.0f, true, 73 },
        { "soft 8-bit branch B inverted", SL, U8, U8, U8, U8, 40, 255, 200, 255, 1.0f, true, 59 },
        { "soft 8-bit branch C inverted", SL, U8, U8, U8, U8, 150, 255, 200, 255, 1.0f, true, 185 },
        { "soft 8-bit upper only", SL, U8, U8, U8, U8, 200, 0, 200, 255, 1.0f, false, 200 },
        { "soft 8-bit upper only, rounded numerator", SL, U8, U8, U8, U8, 200, 0, 200, 100, 1.0f, false, 198 },
        { "soft 8-bit untouched (mended)", SL, U8, U8, U8, U8, 100, 100, 30, 0, 1.0f, false, 100 },
        { "soft 8-bit half values", SL, U8, U8, U8, U8, 128, 128, 128, 128, 1.0f, false, 127 },
        { "soft 8-bit half values inverted", SL, U8, U8, U8, U8, 128, 128, 128, 128, 1.0f, true, 129 },
        { "soft 8-bit white lower half alphas", SL, U8, U8, U8, U8, 255, 128, 0, 128, 1.0f, false, 170 },
        { "soft 8-bit white upper half alphas", SL, U8, U8, U8, U8, 0, 128, 255, 128, 1.0f, false, 85 },
        { "soft 8-bit opacity 100", SL, U8, U8, U8, U8, 100, 255, 200, 255, 100.0f / 255.0f, false, 113 },
        { "soft 8-bit full opacity", SL, U8, U8, U8, U8, 100, 255, 200, 255, 1.0f, false, 134 },
        { "soft 8-bit largest numerator", SL, U8, U8, U8, U8, 0, 0, 0, 255, 1.0f, true, 0 },
        { "soft 8-bit reciprocal conversion", SL, U8, U8, U8, U8, 249, 230, 141, 143, 1.0f, false, 243 },
        { "soft 8-bit half rounds up", SL, U8, U8, U8, U8, 83, 209, 195, 92, 1.0f, false, 102 },
        { "soft 8-bit order of the sum", SL, U8, U8, U8, U8, 231, 160, 162, 125, 1.0f, false, 216 },
        { "soft 8-bit single precision", SL, U8, U8, U8, U8, 110, 209, 149, 127, 1.0f, false, 118 },
        { "soft 8-bit into 16-bit", SL, U16, U8, U8, U8, 100, 255, 50, 255, 1.0f, false, 16191 },
        { "soft 8-bit into 16-bit, upper only", SL, U16, U8, U8, U8, 200, 0, 200, 100, 1.0f, false, 50886 },
        { "soft 8-bit into float", SL, F, U8, U8, U8, 100, 255, 50, 255, 1.0f, false, double(q8(63)) },
        { "soft 8-bit into float, C", SL, F, U8, U8, U8, 128, 255, 255, 255, 1.0f, false, double(q8(181)) },
        { "soft 8-bit into float, C, inverted", SL, F, U8, U8, U8, 128, 255, 255, 255, 1.0f, true,
            double(1.0f - q8(63)) },
        // Soft Light, 16-bit
        { "soft 16-bit no alphas", SL, U16, U16, U16, U16, 12345, 0, 54321, 0, 1.0f, false, 12345 },
        { "soft 16-bit zero opacity", SL, U16, U16, U16, U16, 12345, 0, 54321, 65535, 0.0f, true, 12345 },
        { "soft 16-bit white", SL, U16, U16, U16, U16, 65535, 65535, 65535, 65535, 1.0f, false, 65535 },
        { "soft 16-bit black under white", SL, U16, U16, U16, U16, 0, 65535, 65535, 65535, 1.0f, false, 0 },
        { "soft 16-bit A", SL, U16, U16, U16, U16, 32768, 65535, 0, 65535, 1.0f, false, 16384 },
        { "soft 16-bit A, half rounds up", SL, U16, U16, U16, U16, 32896, 65535, 0, 65535, 1.0f, false, 16513 },
        { "soft 16-bit C", SL, U16, U16, U16, U16, 32768, 65535, 65535, 65535, 1.0f, false, 46341 },
        { "soft 16-bit last of B", SL, U16, U16, U16, U16, 16383, 65535, 65535, 65535, 1.0f, false, 32767 },
        { "soft 16-bit first of C", SL, U16, U16, U16, U16, 16384, 65535, 65535, 65535, 1.0f, false, 32768 },
        { "soft 16-bit untouched", SL, U16, U16, U16, U16, 40000, 65535, 50000, 0, 1.0f, false, 40000 },
        { "soft 16-bit upper only", SL, U16, U16, U16, U16, 40000, 0, 50000, 65535, 1.0f, false, 50000 },
        { "soft 16-bit partial", SL, U16, U16, U16, U16, 40000, 30000, 50000, 20000, 1.0f, false, 43975 },
        { "soft 16-bit partial inverted", SL, U16, U16, U16, U16, 40000, 30000, 50000, 20000, 1.0f, true, 44493 },
        { "soft 16-bit partial half opacity", SL, U16, U16, U16, U16, 40000, 30000, 50000, 20000, 0.5f, false, 42291 },
        { "soft 16-bit rounds to alpha", SL, U16, U16, U16, U16, 65534, 65533, 65534, 65531, 65521.0f / 65535.0f, false,
            65535 },
        { "soft 16-bit into 8-bit", SL, U8, U16, U16, U16, 40000, 30000, 50000, 20000, 1.0f, false, 171 },
        { "soft 16-bit into 8-bit inverted", SL, U8, U16, U16, U16, 40000, 30000, 50000, 20000, 1.0f, true, 173 },
        { "soft 16-bit into float", SL, F, U16, U16, U16, 32768, 65535, 65535, 65535, 1.0f, false, double(q16(46341)) },
        // Soft Light, float
        { "soft float A at its boundary", SL, F, F, F, F, 0.3, 1, 0.5, 1, 1.0f, false, double(0.3f) },
        { "soft float A at its boundary inverted", SL, F, F, F, F, 0.3, 1, 0.5, 1, 1.0f, true, double(0.3f) },
        { "soft float B at its boundary", SL, F, F, F, F, 0.25, 1, 1, 1, 1.0f, false, 0.5 },
        { "soft float B at its boundary inverted", SL, F, F, F, F, 0.25, 1, 1, 1, 1.0f, true, 0.4375 },
        { "soft float C", SL, F, F, F, F, 0.5625, 1, 1, 1, 1.0f, false, 0.75 },
        { "soft float C inverted", SL, F, F, F, F, 0.5625, 1, 1, 1, 1.0f, true, 0.80859375 },
        { "soft float root of a half", SL, F, F, F, F, 0.5, 1, 1, 1, 1.0f, false, double(0.70710677f) },
        { "soft float root of a half inverted", SL, F, F, F, F, 0.5, 1, 1, 1, 1.0f, true, 0.75 },
        { "soft float over black", SL, F, F, F, F, 0.5, 1, 0, 1, 1.0f, false, 0.25 },
        { "soft float over black inverted", SL, F, F, F, F, 0.5, 1, 0, 1, 1.0f, true, double(0.29289323f) },
        { "soft float B", SL, F, F, F, F, 0.1, 1, 0.75, 1, 1.0f, false, double(0.19799998f) },
        { "soft float C at 0.2", SL, F, F, F, F, 0.2, 1, 0.75, 1, 1.0f, false, double(0.324f) },
        { "soft float B inverted", SL, F, F, F, F, 0.1, 1, 0.75, 1, 1.0f, true, double(0.14500004f) },
        { "soft float C at 0.2 inverted", SL, F, F, F, F, 0.2, 1, 0.75, 1, 1.0f, true, double(0.28000003f) },
        { "soft float black under white", SL, F, F, F, F, 0, 1, 1, 1, 1.0f, false, 0.0 },
        { "soft float white over black", SL, F, F, F, F, 1, 1, 0, 1, 1.0f, false, 1.0 },
        { "soft float white", SL, F, F, F, F, 1, 1, 1, 1, 1.0f, false, 1.0 },
        { "soft float upper only", SL, F, F, F, F, 0.7, 0, 0.3, 0.5, 1.0f, false, double(0.3f) },
        { "soft float untouched", SL, F, F, F, F, 0.7, 0.5, 0.3, 0, 1.0f, true, double(0.7f) },
        { "soft float no alphas", SL, F, F, F, F, 0.1, 0, 0.3, 0, 1.0f, false, double(0.1f) },
        { "soft float no alphas inverted (mended)", SL, F, F, F, F, 0.1, 0, 0.3, 0, 1.0f, true, double(0.1f) },
        { "soft float partial", SL, F, F, F, F, 0.5, 0.5, 1, 0.5, 1.0f, false, double(0.7357023f) },
        { "soft float partial inverted", SL, F, F, F, F, 0.5, 0.5, 1, 0.5, 1.0f, true, 0.75 },
        { "soft float partial A", SL, F, F, F, F, 0.5, 0.5, 0.75, 0.5, 1.0f, false, double(0.61785114f) },
        { "soft float partial A inverted", SL, F, F, F, F, 0.5, 0.5, 0.75, 0.5, 1.0f, true, 0.625 },
        { "soft float half opacity", SL, F, F, F, F, 0.5, 1, 1, 1, 0.5f, false, double(0.6035534f) },
        { "soft float zero opacity", SL, F, F, F, F, 0.3, 0.6, 1, 1, 0.0f, false, double(0.3f) },
        { "soft float, 8-bit lower, B", SL, F, U8, F, U8, 63, 255, 1.0, 255, 1.0f, false, double(0.49705848f) },
        { "soft float, 8-bit lower, C", SL, F, U8, F, U8, 64, 255, 1.0, 255, 1.0f, false, double(0.5009794f) },
        { "soft float, 8-bit lower, mid", SL, F, U8, F, U8, 128, 255, 1.0, 255, 1.0f, false, double(0.7084919f) },
        { "soft float into 8-bit", SL, U8, F, F, F, 0.5, 1, 0.75, 1, 1.0f, false, 154 },
        { "soft float into 8-bit inverted", SL, U8, F, F, F, 0.5, 1, 0.75, 1, 1.0f, true, 159 },
        { "soft float into 16-bit", SL, U16, F, F, F, 0.25, 1, 0.75, 1, 1.0f, false, 24576 },
        { "soft float into 16-bit inverted", SL, U16, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 22528 },
        { "soft float halves into 16-bit", SL, U16, F, F, F, 0.5, 0.5, 0.5, 0.5, 1.0f, false, 32768 },
        { "soft float halves into 16-bit inverted", SL, U16, F, F, F, 0.5, 0.5, 0.5, 0.5, 1.0f, true, 32767 },
        // Hard Light
        { "hard 8-bit multiply", HL, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 156 },
        { "hard 8-bit screen", HL, U8, U8, U8, U8, 200, 255, 200, 255, 1.0f, false, 231 },
        { "hard 8-bit last of multiply", HL, U8, U8, U8, U8, 10, 255, 127, 255, 1.0f, false, 10 },
        { "hard 8-bit first of screen", HL, U8, U8, U8, U8, 10, 255, 128, 255, 1.0f, false, 11 },
        { "hard 8-bit white over black", HL, U8, U8, U8, U8, 0, 255, 255, 255, 1.0f, false, 255 },
        { "hard 8-bit black over white", HL, U8, U8, U8, U8, 255, 255, 0, 255, 1.0f, false, 0 },
        // The branch follows the rounded premultiplied upper colour; the result stays between the
        // colours and their blend.
        { "hard 8-bit faint upper, multiply (mended)", HL, U8, U8, U8, U8, 100, 255, 191, 2, 1.0f, false, 100 },
        { "hard 8-bit faint upper, screen", HL, U8, U8, U8, U8, 100, 255, 192, 2, 1.0f, false, 101 },
        { "hard 8-bit half alphas", HL, U8, U8, U8, U8, 200, 128, 100, 128, 1.0f, false, 152 },
        { "hard 8-bit half opacity", HL, U8, U8, U8, U8, 200, 255, 100, 255, 0.5f, false, 178 },
        { "hard 8-bit term of -1", HL, U8, U8, U8, U8, 0, 64, 128, 5, 1.0f, false, 3 },
        { "hard 8-bit mid-grey at tiny alphas (mended)", HL, U8, U8, U8, U8, 128, 1, 128, 1, 1.0f, false, 129 },
        { "hard 8-bit mid-grey at tiny alphas inverted", HL, U8, U8, U8, U8, 128, 1, 128, 1, 1.0f, true, 129 },
        { "hard 8-bit untouched (mended)", HL, U8, U8, U8, U8, 100, 128, 77, 0, 1.0f, false, 100 },
        { "hard 8-bit no alphas", HL, U8, U8, U8, U8, 77, 0, 10, 0, 1.0f, false, 77 },
        { "hard 8-bit no alphas inverted", HL, U8, U8, U8, U8, 77, 0, 10, 0, 1.0f, true, 77 },
        { "hard 8-bit inverted", HL, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 156 },
        { "hard 16-bit mask", HL, U8, U8, U8, U16, 200, 255, 100, 65535, 1.0f, false, 157 },
        { "hard 16-bit mask, multiply", HL, U8, U8, U8, U16, 10, 255, 127, 65535, 1.0f, false, 10 },
        { "hard 16-bit mask, screen", HL, U8, U8, U8, U16, 10, 255, 128, 65535, 1.0f, false, 11 },
        { "hard 16-bit into 8-bit", HL, U8, U16, U16, U16, 51400, 65535, 25700, 65535, 1.0f, false, 157 },
        { "hard 16-bit into 8-bit screen", HL, U8, U16, U16, U16, 51400, 65535, 51400, 65535, 1.0f, false, 231 },
        { "hard 16-bit into 8-bit half opacity", HL, U8, U16, U16, U16, 51400, 65535, 25700, 65535, 0.5f, false, 178 },
        { "hard float into 8-bit", HL, U8, F, F, F, 0.8, 1, 0.4, 1, 1.0f, false, 163 },
        { "hard float into 8-bit screen", HL, U8, F, F, F, 0.8, 1, 0.6, 1, 1.0f, false, 214 },
        { "hard float into 8-bit half", HL, U8, F, F, F, 0.3, 1, 0.5, 1, 1.0f, false, 77 },
        { "hard float into 8-bit, tiny alpha", HL, U8, F, F, F, 0.8, 0, 0.4, 1e-30, 1.0f, false, 102 },
        { "hard no alphas, 16-bit into 8-bit (mended)", HL, U8, U16, U16, U8, 128, 0, 5, 0, 1.0f, true, 0 },
        { "hard 8-bit into 16-bit", HL, U16, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 40092 },
        { "hard 16-bit", HL, U16, U16, U16, U16, 51400, 65535, 25700, 65535, 1.0f, false, 40314 },
        { "hard 16-bit screen", HL, U16, U16, U16, U16, 51400, 65535, 51400, 65535, 1.0f, false, 59437 },
        { "hard float", HL, F, F, F, F, 0.8, 1, 0.4, 1, 1.0f, false, double(0.640000045f) },
        { "hard float screen", HL, F, F, F, F, 0.8, 1, 0.6, 1, 1.0f, false, double(0.840000033f) },
        { "hard float half", HL, F, F, F, F, 0.3, 1, 0.5, 1, 1.0f, false, double(0.3f) },
        { "hard 8-bit into float", HL, F, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, double(q8(156)) },
        // Subtract
        { "subtract 8-bit", Sb, U8, U8, U8, U8, 200, 255, 50, 255, 1.0f, false, 150 },
        { "subtract 8-bit floored", Sb, U8, U8, U8, U8, 50, 255, 200, 255, 1.0f, false, 0 },
        { "subtract 8-bit inverted", Sb, U8, U8, U8, U8, 200, 255, 50, 255, 1.0f, true, 255 },
        { "subtract 8-bit inverted, darker lower", Sb, U8, U8, U8, U8, 50, 255, 200, 255, 1.0f, true, 105 },
        { "subtract 8-bit half opacity", Sb, U8, U8, U8, U8, 200, 100, 20, 128, 0.5f, false, 146 },
        { "subtract 8-bit half opacity inverted", Sb, U8, U8, U8, U8, 200, 100, 20, 128, 0.5f, true, 160 },
        { "subtract 8-bit addend 32258", Sb, U8, U8, U8, U8, 254, 255, 0, 128, 1.0f, false, 253 },
        { "subtract 16-bit mask", Sb, U8, U8, U8, U16, 200, 255, 50, 32768, 1.0f, false, 175 },
        { "subtract 16-bit half opacity", Sb, U16, U16, U16, U16, 40000, 65535, 10000, 65535, 0.5f, false, 35000 },
        { "subtract 16-bit half opacity inverted", Sb, U16, U16, U16, U16, 40000, 65535, 10000, 65535, 0.5f, true,
            52768 },
        { "subtract 16-bit partial", Sb, U16, U16, U16, U16, 40000, 30000, 10000, 20000, 1.0f, false, 29793 },
        { "subtract float", Sb, F, F, F, F, 0.75, 1, 0.25, 1, 1.0f, false, 0.5 },
        { "subtract float half mask", Sb, F, F, F, F, 0.75, 1, 0.25, 0.5, 1.0f, false, 0.625 },
        { "subtract float half opacity", Sb, F, F, F, F, 0.75, 0.5, 0.25, 0.5, 0.5f, false, double(0.60000002f) },
        { "subtract float inverted", Sb, F, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 0.5 },
        { "subtract float into 8-bit", Sb, U8, F, F, F, 0.75, 1, 0.25, 1, 1.0f, false, 128 },
        { "subtract 8-bit upper in float", Sb, U8, F, U8, U8, 0.5, 1, 64, 255, 1.0f, false, 63 },
        { "subtract 8-bit into 16-bit", Sb, U16, U8, U8, U8, 200, 255, 50, 255, 1.0f, false, 38550 },
        { "subtract 16-bit untouched (mended)", Sb, U16, U16, U16, U16, 12345, 30000, 40000, 0, 1.0f, false, 12345 },
        { "subtract float into 16-bit", Sb, U16, F, F, F, 0.75, 1, 0.25, 1, 1.0f, false, 32768 },
        { "subtract float into 16-bit inverted", Sb, U16, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 32767 },
        { "subtract 8-bit into float", Sb, F, U8, U8, U8, 200, 255, 50, 255, 1.0f, false, double(q8(150)) },
        // Divide
        { "divide 8-bit truncated", Dv, U8, U8, U8, U8, 100, 255, 200, 255, 1.0f, false, 127 },
        { "divide 8-bit brighter lower", Dv, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, false, 255 },
        { "divide 8-bit black by black", Dv, U8, U8, U8, U8, 0, 255, 0, 255, 1.0f, false, 255 },
        { "divide 8-bit by black", Dv, U8, U8, U8, U8, 37, 255, 0, 255, 1.0f, false, 255 },
        { "divide 8-bit black", Dv, U8, U8, U8, U8, 0, 255, 200, 255, 1.0f, false, 0 },
        { "divide 8-bit by white", Dv, U8, U8, U8, U8, 254, 255, 255, 255, 1.0f, false, 254 },
        { "divide 8-bit one by white", Dv, U8, U8, U8, U8, 1, 255, 255, 255, 1.0f, false, 1 },
        { "divide 8-bit half mask", Dv, U8, U8, U8, U8, 100, 255, 200, 128, 1.0f, false, 114 },
        { "divide 8-bit half opacity", Dv, U8, U8, U8, U8, 100, 255, 200, 255, 0.5f, false, 114 },
        { "divide 8-bit half alphas", Dv, U8, U8, U8, U8, 100, 128, 200, 128, 1.0f, false, 142 },
        { "divide 8-bit no alphas", Dv, U8, U8, U8, U8, 100, 0, 200, 0, 1.0f, false, 100 },
        { "divide 8-bit upper only", Dv, U8, U8, U8, U8, 100, 0, 200, 255, 1.0f, false, 200 },
        { "divide 8-bit inverted", Dv, U8, U8, U8, U8, 100, 255, 200, 255, 1.0f, true, 0 },
        { "divide 8-bit inverted, brighter lower", Dv, U8, U8, U8, U8, 200, 255, 100, 255, 1.0f, true, 165 },
        { "divide 8-bit inverted, half mask", Dv, U8, U8, U8, U8, 100, 255, 200, 128, 1.0f, true, 50 },
        { "divide 16-bit into 8-bit", Dv, U8, U16, U16, U16, 30000, 65535, 60000, 65535, 1.0f, false, 127 },
        { "divide 16-bit into 8-bit brighter", Dv, U8, U16, U16, U16, 40000, 65535, 20000, 65535, 1.0f, false, 255 },
        { "divide 16-bit into 8-bit, 256", Dv, U8, U16, U16, U16, 256, 65535, 65535, 65535, 1.0f, false, 1 },
        { "divide 16-bit into 8-bit, 1", Dv, U8, U16, U16, U16, 1, 65535, 65535, 65535, 1.0f, false, 0 },
        { "divide 16-bit into 8-bit half mask", Dv, U8, U16, U16, U16, 30000, 65535, 60000, 32768, 1.0f, false, 122 },
        { "divide 16-bit into 8-bit inverted", Dv, U8, U16, U16, U16, 40000, 65535, 20000, 65535, 1.0f, true, 112 },
        { "divide 16-bit mask", Dv, U8, U8, U8, U16, 100, 255, 200, 65535, 1.0f, false, 127 },
        { "divide 16-bit upper by black", Dv, U8, U8, U16, U8, 100, 255, 0, 255, 1.0f, false, 255 },
        { "divide float mask", Dv, U8, U8, U8, F, 100, 255, 200, 1.0, 1.0f, false, 128 },
        { "divide float into 8-bit", Dv, U8, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 128 },
        { "divide float into 8-bit brighter", Dv, U8, F, F, F, 0.5, 1, 0.25, 1, 1.0f, false, 255 },
        { "divide float into 8-bit black by black", Dv, U8, F, F, F, 0, 1, 0, 1, 1.0f, false, 255 },
        { "divide float into 8-bit to 0", Dv, U8, F, F, F, 0.001, 1, 1, 1, 1.0f, false, 0 },
        { "divide float into 8-bit to 1", Dv, U8, F, F, F, 0.002, 1, 1, 1, 1.0f, false, 1 },
        { "divide float into 8-bit half mask", Dv, U8, F, F, F, 0.25, 1, 0.5, 0.5, 1.0f, false, 96 },
        { "divide float into 8-bit half opacity", Dv, U8, F, F, F, 0.25, 1, 0.5, 1, 0.5f, false, 96 },
        { "divide float into 8-bit inverted", Dv, U8, F, F, F, 0.25, 1, 0.5, 1, 1.0f, true, 0 },
        { "divide float into 8-bit inverted brighter", Dv, U8, F, F, F, 0.5, 1, 0.25, 1, 1.0f, true, 85 },
        { "divide 16-bit upper only", Dv, U16, U16, U16, U16, 1, 0, 12345, 65535, 1.0f, true, 12345 },
        { "divide 16-bit by black", Dv, U16, U16, U16, U16, 0, 65535, 0, 65535, 1.0f, false, 65535 },
        { "divide 16-bit by black inverted", Dv, U16, U16, U16, U16, 1000, 65535, 0, 65535, 1.0f, true, 1000 },
        { "divide 16-bit truncated", Dv, U16, U16, U16, U16, 16384, 65535, 32768, 65535, 1.0f, false, 32767 },
        { "divide float into 16-bit", Dv, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 32768 },
        { "divide float into 16-bit inverted", Dv, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, true, 0 },
        { "divide 16-bit half mask", Dv, U16, U16, U16, U16, 16384, 65535, 32768, 32768, 1.0f, false, 24576 },
        { "divide 16-bit half mask inverted", Dv, U16, U16, U16, U16, 16384, 65535, 32768, 32768, 1.0f, true, 8192 },
        { "divide 8-bit into 16-bit", Dv, U16, U8, U8, U8, 64, 255, 128, 255, 1.0f, false, 32639 },
        { "divide 8-bit into 16-bit half mask", Dv, U16, U8, U8, U8, 64, 255, 128, 128, 1.0f, false, 24672 },
        { "divide 8-bit lower, float upper", Dv, U16, U8, F, F, 64, 255, 0.5, 1, 1.0f, false, 32896 },
        { "divide float", Dv, F, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 0.5 },
        { "divide float by black inverted", Dv, F, F, F, F, 0.5, 1, 0, 1, 1.0f, true, 0.5 },
        { "divide float half mask inverted", Dv, F, F, F, F, 0.25, 1, 0.5, 0.5, 1.0f, true, 0.125 },
        { "divide float mask 0.37", Dv, F, F, F, F, 0.25, 1, 0.5, 0.37, 1.0f, false, 0.3425000011920928955078125 },
        { "divide float mask 0.37 brighter", Dv, F, F, F, F, 0.75, 1, 0.5, 0.37, 1.0f, false,
            0.8424999713897705078125 },
        { "divide 8-bit into float", Dv, F, U8, U8, U8, 64, 255, 128, 255, 1.0f, false, 0.49803924560546875 },
        { "divide 8-bit into float inverted", Dv, F, U8, U8, U8, 100, 255, 50, 255, 1.0f, true,
            0.24705874919891357421875 },
        { "divide 8-bit colours in 16 bits into float", Dv, F, U8, U8, U16, 64, 255, 128, 65535, 1.0f, false,
            0.49999237060546875 },
        { "divide 16-bit into float half mask", Dv, F, U16, U16, U16, 16384, 65535, 32768, 32768, 1.0f, false,
            0.3750057220458984375 },
        { "divide 8-bit upper in float", Dv, F, F, U8, U8, 0.25, 1, 128, 255, 1.0f, false,
            0.4980468451976776123046875 },
        { "divide black float out of range", Dv, F, F, F, F, -0.5, 1, 0.5, 1, 1.0f, false, -1.0 },
        // Difference
        { "difference 8-bit", Df, U8, U8, U8, U8, 10, 255, 200, 255, 1.0f, false, 190 },
        { "difference 8-bit symmetric", Df, U8, U8, U8, U8, 200, 255, 10, 255, 1.0f, false, 190 },
        { "difference 8-bit quarter and three", Df, U8, U8, U8, U8, 64, 255, 192, 255, 1.0f, false, 128 },
        { "difference 8-bit equal", Df, U8, U8, U8, U8, 99, 255, 99, 255, 1.0f, false, 0 },
        { "difference 8-bit white and black", Df, U8, U8, U8, U8, 255, 255, 0, 255, 1.0f, false, 255 },
        { "difference 8-bit inverted", Df, U8, U8, U8, U8, 10, 255, 200, 255, 1.0f, true, 65 },
        { "difference 8-bit equal inverted", Df, U8, U8, U8, U8, 99, 255, 99, 255, 1.0f, true, 255 },
        { "difference 8-bit half mask", Df, U8, U8, U8, U8, 64, 255, 192, 128, 1.0f, false, 96 },
        { "difference 8-bit half mask inverted", Df, U8, U8, U8, U8, 64, 255, 192, 128, 1.0f, true, 96 },
        { "difference 8-bit half opacity", Df, U8, U8, U8, U8, 10, 255, 200, 255, 128.0f / 255.0f, false, 100 },
        { "difference 16-bit x1, no alphas", Df, U8, U16, U16, U8, 128, 0, 1, 0, 1.0f, false, 0 },
        { "difference float x1, no alphas", Df, U8, F, F, F, 0.5, 0, 0.1, 0, 1.0f, false, 128 },
        { "difference 16-bit mask", Df, U8, U8, U8, U16, 10, 255, 200, 65535, 1.0f, false, 190 },
        { "difference 16-bit lower", Df, U8, U16, U8, U8, 2570, 65535, 200, 255, 1.0f, false, 190 },
        { "difference 16-bit lower inverted", Df, U8, U16, U8, U8, 2570, 65535, 200, 255, 1.0f, true, 65 },
        { "difference 16-bit into 8-bit", Df, U8, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, false, 152 },
        { "difference float into 8-bit", Df, U8, F, F, F, 0.25, 1, 0.75, 1, 1.0f, false, 128 },
        { "difference float into 8-bit inverted", Df, U8, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 127 },
        { "difference float into 8-bit, 0.3 and 0.7", Df, U8, F, F, F, 0.3, 1, 0.7, 1, 1.0f, false, 102 },
        { "difference float upper half alpha", Df, U8, U8, U8, F, 64, 255, 192, 0.5, 1.0f, false, 96 },
        { "difference float upper", Df, U8, U8, F, F, 64, 255, 0.75, 0.5, 1.0f, false, 96 },
        { "difference 16-bit", Df, U16, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, false, 39000 },
        { "difference 16-bit inverted", Df, U16, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, true, 26535 },
        { "difference 16-bit upper only, 8-bit upper", Df, U16, U16, U8, U8, 0, 0, 48, 255, 1.0f, false, 12336 },
        { "difference 16-bit half mask", Df, U16, U16, U16, U16, 16384, 65535, 49152, 32768, 1.0f, false, 24576 },
        { "difference 16-bit 8-bit mask", Df, U16, U16, U16, U8, 16384, 65535, 49152, 128, 1.0f, false, 24608 },
        { "difference 8-bit into 16-bit", Df, U16, U8, U8, U8, 10, 255, 200, 255, 1.0f, false, 48830 },
        { "difference 8-bit into 16-bit inverted", Df, U16, U8, U8, U8, 10, 255, 200, 255, 1.0f, true, 16705 },
        { "difference 8-bit lower, 16-bit upper", Df, U16, U8, U16, U16, 64, 255, 32896, 65535, 1.0f, false, 16448 },
        { "difference 8-bit lower, float upper", Df, U16, U8, F, F, 64, 255, 0.5, 1, 1.0f, false, 16319 },
        { "difference float into 16-bit inverted", Df, U16, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 32767 },
        { "difference float x1 no alphas into 16-bit", Df, U16, F, F, F, 0.5, 0, 0, 0, 1.0f, false, 32768 },
        { "difference 8-bit into float", Df, F, U8, U8, U8, 10, 255, 200, 255, 1.0f, false,
            0.745098054409027099609375 },
        { "difference 8-bit into float inverted", Df, F, U8, U8, U8, 10, 255, 200, 255, 1.0f, true,
            0.254901945590972900390625 },
        { "difference 16-bit into float", Df, F, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, false,
            0.595101833343505859375 },
        { "difference 16-bit into float inverted", Df, F, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, true,
            0.404898166656494140625 },
        { "difference float", Df, F, F, F, F, 0.25, 1, 0.75, 1, 1.0f, false, 0.5 },
        { "difference float half mask", Df, F, F, F, F, 0.25, 1, 0.75, 0.5, 1.0f, true, 0.375 },
        { "difference 8-bit no alphas into float", Df, F, U8, U8, U8, 100, 0, 7, 0, 1.0f, false,
            0.392156898975372314453125 },
        { "difference 8-bit colours in 16 bits into float", Df, F, U16, U8, U8, 0, 0, 48, 255, 1.0f, false,
            0.18823529779911041259765625 },
        { "difference float out of range", Df, F, F, F, F, -0.5, 1, 0, 1, 1.0f, false, 0.5 },
        // Exclusion
        { "exclusion 8-bit", Ex, U8, U8, U8, U8, 10, 255, 200, 255, 1.0f, false, 195 },
        { "exclusion 8-bit symmetric", Ex, U8, U8, U8, U8, 200, 255, 10, 255, 1.0f, false, 195 },
        { "exclusion 8-bit quarter and three", Ex, U8, U8, U8, U8, 64, 255, 192, 255, 1.0f, false, 160 },
        { "exclusion 8-bit white", Ex, U8, U8, U8, U8, 255, 255, 255, 255, 1.0f, false, 0 },
        { "exclusion 8-bit white and black", Ex, U8, U8, U8, U8, 255, 255, 0, 255, 1.0f, false, 255 },
        { "exclusion 8-bit mid over white", Ex, U8, U8, U8, U8, 128, 255, 255, 255, 1.0f, false, 127 },
        { "exclusion 8-bit mid over grey", Ex, U8, U8, U8, U8, 128, 255, 77, 255, 1.0f, false, 128 },
        { "exclusion 8-bit inverted", Ex, U8, U8, U8, U8, 10, 255, 200, 255, 1.0f, true, 60 },
        { "exclusion 8-bit no ink over no ink", Ex, U8, U8, U8, U8, 0, 255, 0, 255, 1.0f, true, 255 },
        { "exclusion 8-bit half mask", Ex, U8, U8, U8, U8, 64, 255, 192, 128, 1.0f, false, 112 },
        { "exclusion 8-bit half mask inverted", Ex, U8, U8, U8, U8, 64, 255, 192, 128, 1.0f, true, 79 },
        { "exclusion 8-bit partial", Ex, U8, U8, U8, U8, 100, 200, 50, 128, 1.0f, false, 98 },
        { "exclusion 8-bit partial inverted", Ex, U8, U8, U8, U8, 100, 200, 50, 128, 1.0f, true, 113 },
        { "exclusion 8-bit partial, 16-bit mask", Ex, U8, U8, U8, U16, 100, 200, 50, 32896, 1.0f, false, 99 },
        { "exclusion 8-bit partial, float mask", Ex, U8, U8, U8, F, 100, 200, 50, double(h8), 1.0f, false, 99 },
        { "exclusion 16-bit mask", Ex, U8, U8, U8, U16, 10, 255, 200, 65535, 1.0f, false, 194 },
        { "exclusion 16-bit mask inverted", Ex, U8, U8, U8, U16, 10, 255, 200, 65535, 1.0f, true, 61 },
        { "exclusion upper only", Ex, U8, U8, U8, U8, 10, 0, 45, 255, 1.0f, true, 45 },
        { "exclusion white at tiny alphas", Ex, U8, U8, U8, U8, 255, 1, 255, 1, 1.0f, false, 255 },
        { "exclusion 16-bit into 8-bit white", Ex, U8, U16, U16, U16, 65535, 65535, 65535, 65535, 1.0f, false, 0 },
        { "exclusion 16-bit into 8-bit", Ex, U8, U16, U16, U16, 50000, 65535, 50000, 65535, 1.0f, false, 92 },
        { "exclusion 16-bit into 8-bit inverted", Ex, U8, U16, U16, U16, 50000, 65535, 50000, 65535, 1.0f, true, 163 },
        { "exclusion 16-bit into 8-bit far", Ex, U8, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, false, 155 },
        { "exclusion float into 8-bit", Ex, U8, F, F, F, 0.25, 1, 0.75, 1, 1.0f, false, 159 },
        { "exclusion float into 8-bit inverted", Ex, U8, F, F, F, 0.25, 1, 0.75, 1, 1.0f, true, 96 },
        { "exclusion float into 8-bit, 0.3 and 0.7", Ex, U8, F, F, F, 0.3, 1, 0.7, 1, 1.0f, false, 148 },
        { "exclusion float upper", Ex, U8, U8, F, F, 64, 255, 0.75, 0.5, 1.0f, false, 112 },
        { "exclusion float upper inverted", Ex, U8, U8, F, F, 64, 255, 0.75, 0.5, 1.0f, true, 80 },
        { "exclusion 16-bit", Ex, U16, U16, U16, U16, 50000, 65535, 50000, 65535, 1.0f, false, 23705 },
        { "exclusion 16-bit half", Ex, U16, U16, U16, U16, 32768, 65535, 65535, 65535, 1.0f, false, 32767 },
        { "exclusion 16-bit quarter", Ex, U16, U16, U16, U16, 16384, 65535, 49152, 65535, 1.0f, false, 40960 },
        { "exclusion 16-bit quarter inverted", Ex, U16, U16, U16, U16, 16384, 65535, 49152, 65535, 1.0f, true, 24575 },
        { "exclusion 16-bit no ink", Ex, U16, U16, U16, U16, 0, 65535, 0, 65535, 1.0f, true, 65535 },
        { "exclusion 16-bit full ink", Ex, U16, U16, U16, U16, 65535, 65535, 65535, 65535, 1.0f, true, 65535 },
        { "exclusion 8-bit lower in 16 bits", Ex, U16, U8, U16, U16, 64, 255, 32896, 65535, 1.0f, false, 32832 },
        { "exclusion 16-bit half mask", Ex, U16, U16, U16, U16, 16384, 65535, 49152, 32768, 1.0f, false, 28672 },
        { "exclusion 16-bit half mask inverted", Ex, U16, U16, U16, U16, 16384, 65535, 49152, 32768, 1.0f, true,
            20479 },
        { "exclusion 16-bit 8-bit mask", Ex, U16, U16, U16, U8, 16384, 65535, 49152, 128, 1.0f, false, 28720 },
        { "exclusion 8-bit into 16-bit", Ex, U16, U8, U8, U8, 10, 255, 200, 255, 1.0f, false, 50115 },
        { "exclusion 8-bit into 16-bit inverted", Ex, U16, U8, U8, U8, 10, 255, 200, 255, 1.0f, true, 15420 },
        { "exclusion 8-bit into 16-bit half mask", Ex, U16, U8, U8, U8, 64, 255, 192, 128, 1.0f, false, 28784 },
        { "exclusion float into 16-bit", Ex, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, false, 32768 },
        { "exclusion float into 16-bit inverted", Ex, U16, F, F, F, 0.25, 1, 0.5, 1, 1.0f, true, 32767 },
        { "exclusion 8-bit lower, float upper", Ex, U16, U8, F, F, 64, 255, 0.5, 1, 1.0f, false, 32767 },
        { "exclusion float", Ex, F, F, F, F, 0.25, 1, 0.75, 1, 1.0f, false, 0.625 },
        { "exclusion float inverted", Ex, F, F, F, F, 0.75, 1, 0.25, 1, 1.0f, true, 0.375 },
        { "exclusion float no ink", Ex, F, F, F, F, 0, 1, 0, 1, 1.0f, true, 1.0 },
        { "exclusion float 0.3 and 0.6", Ex, F, F, F, F, 0.3, 1, 0.6, 1, 1.0f, false, 0.540000021457672119140625 },
        { "exclusion float 0.3 and 0.6 inverted", Ex, F, F, F, F, 0.3, 1, 0.6, 1, 1.0f, true, 0.46000003814697265625 },
        { "exclusion 8-bit into float", Ex, F, U8, U8, U8, 10, 255, 200, 255, 1.0f, false, 0.764705955982208251953125 },
        { "exclusion 8-bit into float inverted", Ex, F, U8, U8, U8, 10, 255, 200, 255, 1.0f, true,
            0.235294044017791748046875 },
        { "exclusion 16-bit into float", Ex, F, U16, U16, U16, 1000, 65535, 40000, 65535, 1.0f, false,
            0.607003867626190185546875 },
        { "exclusion 16-bit into float, 40000 and 60000", Ex, F, U16, U16, U16, 40000, 65535, 60000, 65535, 1.0f, false,
            0.4082856476306915283203125 },
        { "exclusion 16-bit 8-bit mask into float", Ex, F, U16, U16, U8, 60000, 65535, 60000, 255, 1.0f, false,
            0.1546654403209686279296875 },
        { "exclusion 16-bit half mask into float inverted", Ex, F, U16, U16, U16, 16384, 65535, 49152, 32768, 1.0f,
            true, 0.31248950958251953125 },
        { "exclusion 8-bit lower, float upper into float", Ex, F, U8, F, F, 64, 255, 0.5, 1, 1.0f, false,
            0.4999999701976776123046875 },
        { "exclusion 8-bit upper into float", Ex, F, F, U8, U8, 0.25, 1, 128, 255, 1.0f, false, 0.500980377197265625 },
        { "exclusion float out of range", Ex, F, F, F, F, -0.5, 1, 0, 1, 1.0f, false, -0.5 },
        { "exclusion float out of range inverted", Ex, F, F, F, F, -0.5, 1, 0, 1, 1.0f, true, 1.5 },
    };
    // Rows are independent of their order, since a kernel lives for a single run. Rows may be
    // added or moved freely as long as their names still tell them apart in a failure message.
    for (const Exact& c : cases)
        EXPECT_TRUE(sameResult(c.r, c.expected, runOne(c))) << c.name << ": " << runOne(c) << " for " << c.expected;
}

// The working coefficient of an instance, read back through the frame of its own working type.
template <class Op> double workCoeffOf(const BaseDataProcessing& op)
{
    // The cast is not checked. Op must be the class the kernel really has, with the same five
    // types in the same order, or the behaviour is undefined. Widening to double lets 8-bit,
    // 16-bit and float coefficients be compared in one way without loss.
    return double(static_cast<const Op&>(op).workCoeff());
}

// Covers both sides of the factories: the combinations that must give a kernel in its default
// state, and type codes that must give a null pointer together with one critical message per call.
TEST(BlendKernels, FactoriesBuildEveryCombinationAndRefuseTheRest)
{
    for (Mode m : kModes) {
        for (int r : kCodes)
            for (int x : kCodes)
                for (int x2 : kCodes)
                    for (int a2 : kCodes) {
                        // The smart pointer is rebuilt on each round, so the reference count
                        // checked below belongs to a kernel nobody else has seen yet.
                        const ProcessingPtr p = makeKernel(m, r, x, x, x2, a2);
                        // The checks below go through p, so a missing kernel must stop the test
                        // here instead of being dereferenced.
                        ASSERT_TRUE(p) << modeName(m);
                        // The returned pointer is the sole owner. A count of 2 would mean the
                        // object outlives its last user.
                        EXPECT_EQ(p->refCount(), 1);
                        EXPECT_EQ(p->coeff(), 1.0f);
                        // This answer depends on the opacity. It is false at the default of 1 and
                        // becomes true once the working coefficient is 0, as the coefficient test
                        // checks.
                        EXPECT_FALSE(p->AlwaysCheckMonotone());
                        // The inversion flag is reached through the common base of the combiner
                        // kernels, and the cast relies on each mode's kernel deriving from it.
                        EXPECT_FALSE(static_cast<const CombinerKernelBase&>(*p).inverted());
                        // Operands are numbered from the result: 0 is R, then lower colour, lower
                        // alpha, upper colour and upper alpha. Index 5 is one past the last
                        // operand and has to answer 0 instead of a type.
                        const int expected[] = { r, x, x, x2, a2, 0 };
                        for (unsigned i = 0; i < 6; ++i)
                            EXPECT_EQ(p->ArgumentType(i), expected[i]) << modeName(m) << " operand " << i;
                        // The conversion makes this the largest unsigned value, so it tests the
                        // upper bound at its far end. An index that became negative in a signed
                        // comparison would slip past a check for less than 5.
                        EXPECT_EQ(p->ArgumentType(unsigned(-1)), 0);
                    }
        // Declared after the valid combinations and inside the mode loop, so that its texts hold
        // just the four refusals of this mode. It has to be in place before the first refused call
        // and still be alive when the texts are read.
        CriticalCapture capture;
        // The four calls vary one cause each: the result type, the upper alpha, the lower pair and
        // the upper colour. The lower pair is changed together, because a difference between its
        // two members ends the process instead of returning null.
        EXPECT_FALSE(makeKernel(m, TypeDouble, U8, U8, U8, U8));
        EXPECT_FALSE(makeKernel(m, U8, U8, U8, U8, TypeDouble)); // a2 is checked but not printed
        EXPECT_FALSE(makeKernel(m, U8, 0, 0, U8, U8));
        EXPECT_FALSE(makeKernel(m, U16, U16, U16, 4, U16));
        // The message prints the result, lower colour and upper colour types, in that order. In
        // the last call these are 16-bit, 16-bit and the bad code 4, hence "( -2, -2, 4 )". The
        // second call prints three ordinary codes, since its bad operand is the one left out. The
        // comparison covers the order and the number of messages too.
        EXPECT_EQ(CriticalCapture::texts(),
            (std::vector<std::string> { "( -4, -1, -1 ) unsupported parameters type\n",
                "( -1, -1, -1 ) unsupported parameters type\n", "( -1, 0, -1 ) unsupported parameters type\n",
                "( -2, -2, 4 ) unsupported parameters type\n" }))
            << modeName(m);
    }
    // Each call builds its own object; the modes build different classes.
    const ProcessingPtr a = GetDataProcessing_darken(U8, U8, U8, U8, U8),
                        b = GetDataProcessing_darken(U8, U8, U8, U8, U8);
    // Opacity and inversion are stored in the kernel, so a shared instance would let one user's
    // settings change the other's result.
    EXPECT_NE(a.get(), b.get());
    using Darken8 = DataProcessing_darken<U8, U8, U8, U8, U8>;
    using PlusMixed = DataProcessing_plus<F, U16, U16, U8, F>;
    // The template arguments follow the factory's parameter order: result, lower colour, lower
    // alpha, upper colour, upper alpha.
    EXPECT_TRUE(dynamic_cast<Darken8*>(a.get()));
    // Five operands with mixed types show that the arguments are not swapped on the way to the
    // template. The temporary pointer owns the kernel until the end of the full expression, which
    // is long enough for the cast, but the raw pointer must not be kept.
    EXPECT_TRUE(dynamic_cast<PlusMixed*>(GetDataProcessing_plus(F, U16, U16, U8, F).get()));
}

// The suite has a name of its own because GoogleTest runs suites whose names end in DeathTest
// before the others, so the child process is started early.
TEST(BlendKernelsDeathTest, LowerColourAndAlphaOfDifferentTypesIsFatal)
{
    // The lower colour is 8-bit and the lower alpha 16-bit. The message must be the one about this
    // pair although the other three codes are all 7, so the pair has to be compared before those
    // are looked at. EXPECT_DEATH matches the text as a regular expression against the error
    // output of the child process.
    EXPECT_DEATH(GetDataProcessing_screen(7, U8, U16, 7, 7), "Assert x1 channelType same as a1 channelType");
}

// Follows one opacity into the three working types. The integer types hold it scaled to their full
// code and rounded to nearest, and float holds it as it is, all limited to 0..1. The kernels are
// shared by all cases, so a later case also shows that the earlier coefficient is fully replaced.
TEST(BlendKernels, CoefficientInTheWorkingType)
{
    // Working types 8-bit, 16-bit (only the mask is 16-bit: R does not count) and float.
    using W8 = DataProcessing_combiner_fn<internalFuncMultiply, U16, U8, U8, U8, U8>;
    using W16 = DataProcessing_combiner_fn<internalFuncMultiply, U8, U8, U8, U8, U16>;
    using WF = DataProcessing_combiner_fn<internalFuncMultiply, U8, U8, U8, U8, F>;
    // The result is 16-bit here and the operands are 8-bit. Full scale must still be 255, which
    // shows that the result type has no part in the choice.
    const ProcessingPtr w8 = GetDataProcessing_multiply(U16, U8, U8, U8, U8);
    const ProcessingPtr w16 = GetDataProcessing_multiply(U8, U8, U8, U8, U16);
    const ProcessingPtr wf = GetDataProcessing_multiply(U8, U8, U8, U8, F);
    // Read before the first SetCoeff, so this is the default opacity of 1 already converted: 255,
    // 65535 and 1.0.
    EXPECT_EQ(workCoeffOf<W8>(*w8), 255.0);
    EXPECT_EQ(workCoeffOf<W16>(*w16), 65535.0);
    EXPECT_EQ(workCoeffOf<WF>(*wf), 1.0);
    struct Case
    {
        // The opacity handed in, which may lie outside 0..1 or be NaN. The kernel keeps it
        // unchanged beside the limited working value.
        float coeff;
        double w8, w16, wf;
    };
    // For 0.3 the scaled values are 76.5 and 19660.5, and adding a half before the cut gives 77
    // and 19661. The last row has a scaled value so close to a half that single precision moves it
    // onto the half, and it rounds up to 23818. Computing in double could give the code below.
    const Case cases[] = {
        { 0.5f, 128, 32768, 0.5 },
        { 0.3f, 77, 19661, double(0.3f) },
        { -0.1f, 0, 0, 0 },
        { 1.5f, 255, 65535, 1 },
        { kNaNf, 0, 0, 0 }, // no opacity rather than an undefined one
        // 65535 k rounds to 23817.5 in single precision before the half is added.
        { std::bit_cast<float>(0x3EBA13BAu), 93, 23818, double(std::bit_cast<float>(0x3EBA13BAu)) },
    };
    for (const Case& c : cases) {
        // The loop goes over pointers to the smart pointers, so the reference counts stay as they
        // are and the three kernels declared above are the ones changed.
        for (const ProcessingPtr* p : { &w8, &w16, &wf })
            (*p)->SetCoeff(c.coeff);
        EXPECT_EQ(workCoeffOf<W8>(*w8), c.w8) << c.coeff;
        EXPECT_EQ(workCoeffOf<W16>(*w16), c.w16) << c.coeff;
        EXPECT_EQ(workCoeffOf<WF>(*wf), c.wf) << c.coeff;
        // Bits are compared because NaN is not equal to itself, and an ordinary comparison would
        // fail on that row. It also shows that the getter returns the given value and not the
        // limited one: 1.5 stays 1.5 while the 8-bit coefficient is 255.
        EXPECT_TRUE(std::bit_cast<std::uint32_t>(w8->coeff()) == std::bit_cast<std::uint32_t>(c.coeff)) << c.coeff;
        // Among these cases the working value is 0 for -0.1 and for NaN. There the upper layer
        // adds nothing anywhere, so the shortcut has to be asked for even when no operand is
        // uniform.
        EXPECT_EQ(wf->AlwaysCheckMonotone(), c.wf == 0.0) << c.coeff;
    }
}

// CheckMonotone takes a pointer for an operand that is uniform over the tile and null for one that
// is not. It answers 1 where the upper layer has no effect, -1 where all four operands are uniform
// and the layer does have one, and 0 where neither shortcut applies.
TEST(BlendKernels, ShortcutAnswers)
{
    const ProcessingPtr op = GetDataProcessing_color_burn(U8, U8, U8, U8, F);
    // The operands are passed as untyped pointers, so these variables must have exactly the types
    // the kernel was built with: one byte for both colours and the lower alpha, a float for the
    // upper alpha.
    const std::uint8_t x = 100;
    // Negative zero equals zero as a number but has a different bit pattern, so a comparison of
    // bytes would miss it. NaN must not count as zero.
    const float zero = 0.0f, negZero = -0.0f, some = 0.25f, nan = kNaNf;
    struct Case
    {
        const char* name;
        float coeff;
        const void *x1, *a1, *x2, *a2;
        int expected;
    };
    // The order of the tests inside the kernel shows in "all uniform, a2 zero": both shortcuts
    // would fit, and 1 has to win over -1. Zero opacity also gives 1 with no uniform operand at
    // all, because it does not depend on the mask.
    const Case cases[] = {
        { "nothing uniform", 1.0f, nullptr, nullptr, nullptr, nullptr, 0 },
        { "zero opacity, nothing uniform", 0.0f, nullptr, nullptr, nullptr, nullptr, 1 },
        { "only a2 uniform and zero", 1.0f, nullptr, nullptr, nullptr, &zero, 1 },
        { "only a2 uniform, negative zero", 1.0f, nullptr, nullptr, nullptr, &negZero, 1 },
        { "only a2 uniform, NaN", 1.0f, nullptr, nullptr, nullptr, &nan, 0 },
        { "only a2 uniform, not zero", 1.0f, nullptr, nullptr, nullptr, &some, 0 },
        { "all uniform", 1.0f, &x, &x, &x, &some, -1 },
        { "all uniform, a2 zero", 1.0f, &x, &x, &x, &zero, 1 },
        { "all but a2 uniform", 1.0f, &x, &x, &x, nullptr, 0 },
    };
    for (const Case& c : cases) {
        // One kernel serves all the cases, so the opacity has to be set each time. Otherwise the
        // zero opacity of the second row would stay in force and turn the later answers into 1.
        op->SetCoeff(c.coeff);
        EXPECT_EQ(op->CheckMonotone(c.x1, c.a1, c.x2, c.a2), c.expected) << c.name;
    }
}

// Process writes exactly the piece: width columns of height rows 64 apart, or one long run.
TEST(BlendKernels, ProcessWritesThePieceOnly)
{
    // Screen of 100 and 100 with opaque alphas is 100 + 100 - 39 = 161, where 39 is 10000 / 255
    // rounded. That differs from both the inputs and the initial 7, so a written element can be
    // told from an untouched or copied one.
    const ProcessingPtr op = GetDataProcessing_screen(U8, U8, U8, U8, U8);
    // Each buffer is a full 64 by 64 tile with one value throughout. The result depends on no
    // position, and any element other than 161 or 7 points to a wrong address.
    TileBuffer<std::uint8_t> r(64, 7), x1(64, 100), a1(64, 255), x2(64, 100), a2(64, 255);
    // Width 5 and height 3, so 15 elements are written and the step from row to row is 64, not 5.
    // With packed rows the 15 results would all land in the first row.
    op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(5, 3), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(r.at(x, y), x < 5 && y < 3 ? 161 : 7) << x << ", " << y;
    // A zero in either direction, or a negative size, means nothing is to be done. The last pair
    // is not covered by a test on the area alone, since -1 * -1 is 1.
    for (const SizeT<int> empty : { SizeT<int>(0, 4), SizeT<int>(4, 0), SizeT<int>(-1, -1) }) {
        op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), empty, 0);
        // This is the first element to the right of the piece written above, so it still has its
        // initial 7.
        EXPECT_EQ(r.at(5, 0), 7);
    }
    // A width above 64 is allowed with a height of 1: the run then goes straight through the 64
    // rows, which lie one after another in memory, and 4096 is the whole tile. The rows of the
    // sweep are passed in the same form.
    op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(4096, 1), 0);
    for (std::uint8_t v : r.data)
        ASSERT_EQ(v, 161);
    // In place: the result is the lower colour channel itself.
    op->Process(x1.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(64, 1), 0);
    // The result and lower colour pointers were the same in the call above, so a kernel has to
    // read an element's colour before it writes that element. The last column shows that the run
    // of 64 was completed.
    EXPECT_EQ(x1.at(63, 0), 161);
    // The first element after the run keeps its 100, so working in place does not widen what is
    // written.
    EXPECT_EQ(x1.at(0, 1), 100);
}

// A pixel that the upper layer does not reach keeps its lower colour exactly, whether the driver
// copies a uniformly transparent upper tile or the kernel meets a2 = 0 inside a mixed one; and a
// float colour outside 0..1 is saturated, not wrapped, when it lands in an integer channel.
TEST(BlendKernels, UntouchedPixelsKeepTheirColourWhateverTheTiling)
{
    // Each mode is checked twice: first through whole channels, where the result must not depend
    // on how the mask is tiled, and then on a bare row with colours outside the range of an
    // integer channel.
    for (Mode m : kModes) {
        // With true the mask is 0 all over and the upper layer can be skipped for the tile as a
        // whole. With false one far corner is covered, so the kernel has to meet the zero mask
        // element by element. Both must store the same number.
        for (bool uniformMask : { true, false }) {
            // Created again for each round, because the mask of the mixed round is painted over
            // and the result must not carry the previous answer.
            DataChannel lower(SizeT<int>(64, 64), U16), alpha(SizeT<int>(64, 64), U16), upper(SizeT<int>(64, 64), U8),
                mask(SizeT<int>(64, 64), U8), result(SizeT<int>(64, 64), U8);
            // The colour is 25828, which is 100.498 in 8-bit codes, just under the point where
            // rounding goes up to 101. An extra rounding step on the way is most likely to be seen
            // at such a value. The alpha of 771 is only 3 of 255, so a composite that divides by
            // the alpha would enlarge any error.
            const std::uint16_t x1 = 100 * 257 + 128, a1 = 3 * 257;
            const std::uint8_t x2 = 200, zero = 0, some = 90;
            lower.fillRect(lower.rect(), &x1);
            alpha.fillRect(alpha.rect(), &a1);
            upper.fillRect(upper.rect(), &x2);
            mask.fillRect(mask.rect(), &zero);
            // One pixel in the last corner gets a mask of 90. This makes the tile mixed without
            // touching the pixel that is read later.
            if (!uniformMask)
                mask.fillRect(RectT<int>(63, 63, 64, 64), &some);
            const ProcessingPtr op = makeKernel(m, U8, U16, U16, U8, U8);
            // Inversion is the harder case: the colour would pass through its complement and back,
            // with a rounding each time. An untouched pixel has to keep its colour without that
            // detour.
            SetCombinerInverted(*op, true);
            runWhole(*op, result, lower, alpha, upper, mask);
            // Starts from a value other than the expected 100, so a read that delivers nothing
            // fails the check.
            std::uint8_t got = 0;
            // The rectangle gives left, top, right and bottom with the last two excluded, so this
            // is the single pixel at 10, 10. Its mask is 0 in both rounds.
            getData(result, RectT<int>(10, 10, 11, 11), &got, 1);
            // Traced through: 25828 + 127 = 25955, and 25955 / 257 is 100.99, which the integer
            // division cuts to 100.
            EXPECT_EQ(got, 100) << modeName(m) << (uniformMask ? " uniform" : " mixed"); // (x1 + 127) / 257
        }
        // A second kernel with a float lower pair and an 8-bit result, left at full opacity and
        // not inverted. As the mask is 0, the store shows nothing but the conversion of the lower
        // colour.
        const ProcessingPtr op = makeKernel(m, U8, F, F, U8, U8);
        Row r(U8, 2), x1(F, 2), a1(F, 2), x2(U8, 2), a2(U8, 2);
        for (size_t i = 0; i < 2; ++i) {
            // One colour above the range and one below it. In 8-bit codes they are 382.5 and
            // -63.75, and keeping just the low byte of such numbers would give a mid-grey for the
            // first and a light tone for the second.
            x1.set(i, i == 0 ? 1.5 : -0.25);
            a1.set(i, 1.0);
            // Any upper colour would do, since the mask of 0 must keep it out of the result.
            x2.set(i, 10);
            a2.set(i, 0);
        }
        processRow(*op, r, x1, a1, x2, a2, 2);
        // Both limits are checked exactly: the bright value must end at full code and the negative
        // one at 0.
        EXPECT_EQ(r.get(0), 255) << modeName(m);
        EXPECT_EQ(r.get(1), 0) << modeName(m);
    }
}

} // namespace test_blendkernels
