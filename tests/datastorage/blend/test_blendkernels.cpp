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

constexpr double kColors[] = { 0.0, 0.2, 0.5, 0.8, 1.0 };
constexpr double kAlphas[] = { 0.0, 0.3, 1.0 };

int workType(int x, int x2, int a2)
{
    return widerType(widerType(x, x2), a2);
}

// One unit of a type in 0..1 terms; float counts as a millionth.
double unitOf(int type)
{
    return type == TypeFloat ? 1e-6 : 1.0 / fullOf(type);
}

// A value of type `from` as the engine converts it into type `to` (the driver's copy of x1).
double convertedAs(int to, int from, double v)
{
    Element in = Element::of(from, v), out;
    convertMemory(out.ptr(), in.ptr(), to, from, 1);
    return out.get(to);
}

struct Sweep
{
    double worstAtFullAlpha = 0.0; // in units of the allowed error
    double worst = 0.0;
    std::string where;
};

// Every element of the colour and alpha table through one kernel instance, against the float
// reference. The kernel is within one unit of the result type, or two of the working type where
// that is coarser (each term of the numerator is rounded, the quotient truncated); below full
// alphas those rounded terms are divided by the result alpha, so the allowance grows by two
// working units times 1/alpha - 1.
void sweepInstance(Mode m, int r, int x, int x2, int a2, float coeff, bool inverted, Sweep& out)
{
    const ProcessingPtr op = makeKernel(m, r, x, x, x2, a2);
    ASSERT_TRUE(op);
    op->SetCoeff(coeff);
    SetCombinerInverted(*op, inverted);

    const size_t n = std::size(kColors) * std::size(kAlphas) * std::size(kColors) * std::size(kAlphas);
    Row rr(r, n), rx1(x, n), ra1(x, n), rx2(x2, n), ra2(a2, n);
    size_t i = 0;
    for (double c1 : kColors)
        for (double al1 : kAlphas)
            for (double c2 : kColors)
                for (double al2 : kAlphas) {
                    rx1.setUnit(i, c1);
                    ra1.setUnit(i, al1);
                    rx2.setUnit(i, c2);
                    ra2.setUnit(i, al2);
                    ++i;
                }
    processRow(*op, rr, rx1, ra1, rx2, ra2, int(n));

    const int w = workType(x, x2, a2);
    const double base = std::max(unitOf(r), 2.0 * unitOf(w));
    for (i = 0; i < n; ++i) {
        const double a1 = ra1.unit(i), a2k = ra2.unit(i) * double(coeff);
        const double expected = referenceOf(m, rx1.unit(i), a1, rx2.unit(i), a2k, inverted);
        const double got = rr.unit(i);
        if (a2k == 0.0) {
            // Untouched by the upper layer: exactly the lower colour in the result type.
            EXPECT_EQ(rr.get(i), convertedAs(r, x, rx1.get(i))) << modeName(m) << " untouched element " << i;
            continue;
        }
        const double alpha = a1 + a2k - a1 * a2k;
        const double allowed = base + 2.0 * unitOf(w) * (1.0 / alpha - 1.0);
        const double error = std::abs(got - expected) / allowed;
        double& worst = alpha == 1.0 ? out.worstAtFullAlpha : out.worst;
        if (error > worst) {
            worst = error;
            out.where = std::string(modeName(m)) + " R" + typeName(r) + " X" + typeName(x) + " X2" + typeName(x2)
                + " A2" + typeName(a2) + (inverted ? " inverted" : "") + " k " + std::to_string(coeff) + " x1 "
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
    for (Mode m : kModes) {
        Sweep sweep;
        for (int r : kCodes)
            for (int x : kCodes)
                for (int x2 : kCodes)
                    for (int a2 : kCodes)
                        for (float coeff : { 1.0f, 0.6f })
                            for (bool inverted : { false, true })
                                sweepInstance(m, r, x, x2, a2, coeff, inverted, sweep);
        EXPECT_LE(sweep.worstAtFullAlpha, 1.0) << sweep.where;
        EXPECT_LE(sweep.worst, 1.0) << sweep.where;
    }
}

namespace {

float q8(int q)
{
    return float(q) * c255;
}
float q16(int q)
{
    return float(q) * c65535;
}

struct Exact
{
    const char* name;
    Mode mode;
    int r, x, x2, a2; // channel types; a1 shares x's
    double x1, a1, x2v, a2v; // in each operand's own units
    float coeff;
    bool inverted;
    double expected; // in R's units; floats compared bit for bit
};

double runOne(const Exact& c)
{
    const ProcessingPtr op = makeKernel(c.mode, c.r, c.x, c.x, c.x2, c.a2);
    if (!op)
        return -1.0;
    op->SetCoeff(c.coeff);
    SetCombinerInverted(*op, c.inverted);
    Row r(c.r, 1), x1(c.x, 1), a1(c.x, 1), x2(c.x2, 1), a2(c.a2, 1);
    x1.set(0, c.x1);
    a1.set(0, c.a1);
    x2.set(0, c.x2v);
    a2.set(0, c.a2v);
    processRow(*op, r, x1, a1, x2, a2, 1);
    return r.get(0);
}

constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;
constexpr Mode Dk = Mode::Darken, Mu = Mode::Multiply, CB = Mode::ColorBurn, Lt = Mode::Lighten, Sc = Mode::Screen,
               CD = Mode::ColorDodge, LD = Mode::LinearDodge;

} // namespace

// The worked examples of each mode and working type, to the last bit: the integer roundings
// (products to nearest, three-factor products with the addend 32258, quotients truncated) and
// the single-precision order of operations.
TEST(BlendKernels, WorkedExamplesExactly)
{
    const float third = 1.0f - 0.5f / 0.75f; // one unit below the float nearest 1/3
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
    for (const Exact& c : cases)
        EXPECT_TRUE(sameResult(c.r, c.expected, runOne(c))) << c.name << ": " << runOne(c) << " for " << c.expected;
}

// The working coefficient of an instance, read back through the frame of its own working type.
template <class Op> double workCoeffOf(const BaseDataProcessing& op)
{
    return double(static_cast<const Op&>(op).workCoeff());
}

TEST(BlendKernels, FactoriesBuildEveryCombinationAndRefuseTheRest)
{
    for (Mode m : kModes) {
        for (int r : kCodes)
            for (int x : kCodes)
                for (int x2 : kCodes)
                    for (int a2 : kCodes) {
                        const ProcessingPtr p = makeKernel(m, r, x, x, x2, a2);
                        ASSERT_TRUE(p) << modeName(m);
                        EXPECT_EQ(p->refCount(), 1);
                        EXPECT_EQ(p->coeff(), 1.0f);
                        EXPECT_FALSE(p->AlwaysCheckMonotone());
                        EXPECT_FALSE(static_cast<const CombinerKernelBase&>(*p).inverted());
                        const int expected[] = { r, x, x, x2, a2, 0 };
                        for (unsigned i = 0; i < 6; ++i)
                            EXPECT_EQ(p->ArgumentType(i), expected[i]) << modeName(m) << " operand " << i;
                        EXPECT_EQ(p->ArgumentType(unsigned(-1)), 0);
                    }
        CriticalCapture capture;
        EXPECT_FALSE(makeKernel(m, TypeDouble, U8, U8, U8, U8));
        EXPECT_FALSE(makeKernel(m, U8, U8, U8, U8, TypeDouble)); // a2 is checked but not printed
        EXPECT_FALSE(makeKernel(m, U8, 0, 0, U8, U8));
        EXPECT_FALSE(makeKernel(m, U16, U16, U16, 4, U16));
        EXPECT_EQ(CriticalCapture::texts(),
            (std::vector<std::string> { "( -4, -1, -1 ) unsupported parameters type\n",
                "( -1, -1, -1 ) unsupported parameters type\n", "( -1, 0, -1 ) unsupported parameters type\n",
                "( -2, -2, 4 ) unsupported parameters type\n" }))
            << modeName(m);
    }
    // Each call builds its own object; the modes build different classes.
    const ProcessingPtr a = GetDataProcessing_darken(U8, U8, U8, U8, U8),
                        b = GetDataProcessing_darken(U8, U8, U8, U8, U8);
    EXPECT_NE(a.get(), b.get());
    using Darken8 = DataProcessing_darken<U8, U8, U8, U8, U8>;
    using PlusMixed = DataProcessing_plus<F, U16, U16, U8, F>;
    EXPECT_TRUE(dynamic_cast<Darken8*>(a.get()));
    EXPECT_TRUE(dynamic_cast<PlusMixed*>(GetDataProcessing_plus(F, U16, U16, U8, F).get()));
}

TEST(BlendKernelsDeathTest, LowerColourAndAlphaOfDifferentTypesIsFatal)
{
    EXPECT_DEATH(GetDataProcessing_screen(7, U8, U16, 7, 7), "Assert x1 channelType same as a1 channelType");
}

TEST(BlendKernels, CoefficientInTheWorkingType)
{
    // Working types 8-bit, 16-bit (only the mask is 16-bit: R does not count) and float.
    using W8 = DataProcessing_combiner_fn<internalFuncMultiply, U16, U8, U8, U8, U8>;
    using W16 = DataProcessing_combiner_fn<internalFuncMultiply, U8, U8, U8, U8, U16>;
    using WF = DataProcessing_combiner_fn<internalFuncMultiply, U8, U8, U8, U8, F>;
    const ProcessingPtr w8 = GetDataProcessing_multiply(U16, U8, U8, U8, U8);
    const ProcessingPtr w16 = GetDataProcessing_multiply(U8, U8, U8, U8, U16);
    const ProcessingPtr wf = GetDataProcessing_multiply(U8, U8, U8, U8, F);
    EXPECT_EQ(workCoeffOf<W8>(*w8), 255.0);
    EXPECT_EQ(workCoeffOf<W16>(*w16), 65535.0);
    EXPECT_EQ(workCoeffOf<WF>(*wf), 1.0);
    struct Case
    {
        float coeff;
        double w8, w16, wf;
    };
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
        for (const ProcessingPtr* p : { &w8, &w16, &wf })
            (*p)->SetCoeff(c.coeff);
        EXPECT_EQ(workCoeffOf<W8>(*w8), c.w8) << c.coeff;
        EXPECT_EQ(workCoeffOf<W16>(*w16), c.w16) << c.coeff;
        EXPECT_EQ(workCoeffOf<WF>(*wf), c.wf) << c.coeff;
        EXPECT_TRUE(std::bit_cast<std::uint32_t>(w8->coeff()) == std::bit_cast<std::uint32_t>(c.coeff)) << c.coeff;
        EXPECT_EQ(wf->AlwaysCheckMonotone(), c.wf == 0.0) << c.coeff;
    }
}

TEST(BlendKernels, ShortcutAnswers)
{
    const ProcessingPtr op = GetDataProcessing_color_burn(U8, U8, U8, U8, F);
    const std::uint8_t x = 100;
    const float zero = 0.0f, negZero = -0.0f, some = 0.25f, nan = kNaNf;
    struct Case
    {
        const char* name;
        float coeff;
        const void *x1, *a1, *x2, *a2;
        int expected;
    };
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
        op->SetCoeff(c.coeff);
        EXPECT_EQ(op->CheckMonotone(c.x1, c.a1, c.x2, c.a2), c.expected) << c.name;
    }
}

// Process writes exactly the piece: width columns of height rows 64 apart, or one long run.
TEST(BlendKernels, ProcessWritesThePieceOnly)
{
    const ProcessingPtr op = GetDataProcessing_screen(U8, U8, U8, U8, U8);
    TileBuffer<std::uint8_t> r(64, 7), x1(64, 100), a1(64, 255), x2(64, 100), a2(64, 255);
    op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(5, 3), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(r.at(x, y), x < 5 && y < 3 ? 161 : 7) << x << ", " << y;
    for (const SizeT<int> empty : { SizeT<int>(0, 4), SizeT<int>(4, 0), SizeT<int>(-1, -1) }) {
        op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), empty, 0);
        EXPECT_EQ(r.at(5, 0), 7);
    }
    op->Process(r.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(4096, 1), 0);
    for (std::uint8_t v : r.data)
        ASSERT_EQ(v, 161);
    // In place: the result is the lower colour channel itself.
    op->Process(x1.data.data(), x1.data.data(), a1.data.data(), x2.data.data(), a2.data.data(), SizeT<int>(64, 1), 0);
    EXPECT_EQ(x1.at(63, 0), 161);
    EXPECT_EQ(x1.at(0, 1), 100);
}

// A pixel that the upper layer does not reach keeps its lower colour exactly, whether the driver
// copies a uniformly transparent upper tile or the kernel meets a2 = 0 inside a mixed one; and a
// float colour outside 0..1 is saturated, not wrapped, when it lands in an integer channel.
TEST(BlendKernels, UntouchedPixelsKeepTheirColourWhateverTheTiling)
{
    for (Mode m : kModes) {
        for (bool uniformMask : { true, false }) {
            DataChannel lower(SizeT<int>(64, 64), U16), alpha(SizeT<int>(64, 64), U16), upper(SizeT<int>(64, 64), U8),
                mask(SizeT<int>(64, 64), U8), result(SizeT<int>(64, 64), U8);
            const std::uint16_t x1 = 100 * 257 + 128, a1 = 3 * 257;
            const std::uint8_t x2 = 200, zero = 0, some = 90;
            lower.fillRect(lower.rect(), &x1);
            alpha.fillRect(alpha.rect(), &a1);
            upper.fillRect(upper.rect(), &x2);
            mask.fillRect(mask.rect(), &zero);
            if (!uniformMask)
                mask.fillRect(RectT<int>(63, 63, 64, 64), &some);
            const ProcessingPtr op = makeKernel(m, U8, U16, U16, U8, U8);
            SetCombinerInverted(*op, true);
            runWhole(*op, result, lower, alpha, upper, mask);
            std::uint8_t got = 0;
            getData(result, RectT<int>(10, 10, 11, 11), &got, 1);
            EXPECT_EQ(got, 100) << modeName(m) << (uniformMask ? " uniform" : " mixed"); // (x1 + 127) / 257
        }
        const ProcessingPtr op = makeKernel(m, U8, F, F, U8, U8);
        Row r(U8, 2), x1(F, 2), a1(F, 2), x2(U8, 2), a2(U8, 2);
        for (size_t i = 0; i < 2; ++i) {
            x1.set(i, i == 0 ? 1.5 : -0.25);
            a1.set(i, 1.0);
            x2.set(i, 10);
            a2.set(i, 0);
        }
        processRow(*op, r, x1, a1, x2, a2, 2);
        EXPECT_EQ(r.get(0), 255) << modeName(m);
        EXPECT_EQ(r.get(1), 0) << modeName(m);
    }
}

} // namespace test_blendkernels
