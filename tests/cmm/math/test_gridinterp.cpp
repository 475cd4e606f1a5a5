/*
 * Checks cIpol3D, which interpolates 16-bit samples from a grid with one dimension per input,
 * against exact node values and against a slower double-precision reference. The tests build
 * random or hand-set grids, run an evaluator through eval or directly, and compare the outputs
 * with node or reference. They share one layout rule: the first input varies slowest and the
 * outputs of a node lie side by side, so node, the strides and PatchLUTIndex have to agree on it.
 * Settings without an evaluator are checked through the null result, partly together with the
 * captured log message.
 */
#include "cmm/math/gridinterp.h"
#include "support/criticalcapture.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace test_gridinterp {

using namespace Nuvra::CMM;

namespace {

using GridLogCapture = Nuvra::Test::CriticalCapture;

// Number of 16-bit entries, outputs x points^inputs: 17 points, 3 inputs and 3 outputs give 3 x 17
// x 17 x 17 = 14739. The product is formed in size_t to keep it out of int range limits.
size_t gridSize(int points, int inputs, int outputs)
{
    size_t n = size_t(outputs);
    for (int i = 0; i < inputs; ++i)
        n *= size_t(points);
    return n;
}

// Draws from the caller's generator, so the grid depends on the seed and on what was drawn before
// it. Reordering configurations or adding a draw changes the data of the later ones.
std::vector<unsigned short> randomGrid(std::mt19937& rng, int points, int inputs, int outputs)
{
    std::vector<unsigned short> g(gridSize(points, inputs, outputs));
    std::uniform_int_distribution<int> d(0, 0xFFFF);
    for (auto& v : g)
        v = static_cast<unsigned short>(d(rng));
    return g;
}

// Entry of node k (k[0] slowest) and output o, computed from the layout alone.
double node(const std::vector<unsigned short>& g, int points, int outputs, const std::vector<int>& k, int o)
{
    // Horner's scheme over the inputs. With 17 points, k = {1, 2, 3} gives (1 x 17 + 2) x 17 + 3 =
    // 326, and with 3 outputs the entries of that node start at 978.
    size_t index = 0;
    for (int ki : k)
        index = index * size_t(points) + size_t(ki);
    return g[index * size_t(outputs) + size_t(o)];
}

// ---- reference interpolation in double precision ----------------------------------------------

struct Cell
{
    int k; // lower node
    double f; // fraction towards k + 1
};

Cell cellOf(unsigned short v, int domain)
{
    // A single grid point has no cell; without this case the clamp below would yield k = -1.
    if (domain == 0)
        return { 0, 0.0 };
    const double t = double(v) * domain / 65535.0;
    // At v = 65535, t equals domain. The clamp turns that into the last cell with fraction 1,
    // because the last node has no upper neighbour: domain 16 gives k = 15 and f = 1.
    const int k = std::min(int(std::floor(t)), domain - 1);
    return { k, t - k };
}

// Multilinear blend over all 2^n corners of the cell.
double refMultilinear(
    const std::vector<unsigned short>& g, int points, int outputs, const unsigned short* in, int inputs, int o)
{
    std::vector<Cell> c(static_cast<size_t>(inputs));
    for (int i = 0; i < inputs; ++i)
        c[size_t(i)] = cellOf(in[i], points - 1);
    double sum = 0.0;
    std::vector<int> k(static_cast<size_t>(inputs));
    // Bit i of corner says whether input i takes its upper node. With 3 inputs, corner 5 (binary
    // 101) goes up on inputs 0 and 2 and weighs f0 x (1 - f1) x f2. The weights of the 2^n corners
    // add up to 1.
    for (int corner = 0; corner < (1 << inputs); ++corner) {
        double w = 1.0;
        for (int i = 0; i < inputs; ++i) {
            const bool up = (corner >> i) & 1;
            w *= up ? c[size_t(i)].f : 1.0 - c[size_t(i)].f;
            // With one grid point the upper node does not exist; the clamp keeps k valid, and the
            // weight 0 of such a corner drops it from the sum.
            k[size_t(i)] = std::min(c[size_t(i)].k + (up ? 1 : 0), points - 1);
        }
        if (w != 0.0)
            sum += w * node(g, points, outputs, k, o);
    }
    return sum;
}

// Tetrahedral (Kuhn simplex) interpolation: walk from the lower corner to the upper one along
// the axes in order of decreasing fraction; each step adds its fraction times the difference.
double refTetrahedral(const std::vector<unsigned short>& g, int points, int outputs, const unsigned short* in,
    std::vector<int> prefix, int o)
{
    std::array<Cell, 3> c;
    for (int i = 0; i < 3; ++i)
        c[size_t(i)] = cellOf(in[i], points - 1);
    std::array<int, 3> order = { 0, 1, 2 };
    // Equal fractions may be walked in either order: the node between the two steps then has
    // weight f - f = 0. The stable sort just fixes the path.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return c[size_t(a)].f > c[size_t(b)].f; });
    // The prefix holds the nodes refRecursive has already chosen for the leading inputs, and in
    // points at the remaining three. For a plain three-input grid the prefix is empty.
    std::vector<int> k = prefix;
    for (int i = 0; i < 3; ++i)
        k.push_back(c[size_t(i)].k);
    double v = node(g, points, outputs, k, o);
    for (int axis : order) {
        // Has to be read before ki moves, since ki refers into k and node looks at k. With
        // fractions 0.75, 0.5 and 0.25 the four visited nodes weigh 1 - 0.75, 0.75 - 0.5, 0.5 -
        // 0.25 and 0.25, so each counts a quarter.
        const double before = node(g, points, outputs, k, o);
        int& ki = k[prefix.size() + size_t(axis)];
        ki = std::min(ki + 1, points - 1);
        v += c[size_t(axis)].f * (node(g, points, outputs, k, o) - before);
    }
    return v;
}

// Four and more inputs: linear along the first input between the two sub-grids, down to a
// tetrahedral three-input grid.
double refRecursive(const std::vector<unsigned short>& g, int points, int outputs, const unsigned short* in, int inputs,
    std::vector<int> prefix, int o)
{
    // The recursion ends here, so it must be entered with three inputs or more; reference sends
    // smaller counts elsewhere.
    if (inputs == 3)
        return refTetrahedral(g, points, outputs, in, prefix, o);
    const Cell c = cellOf(in[0], points - 1);
    std::vector<int> lo = prefix, hi = prefix;
    lo.push_back(c.k);
    hi.push_back(std::min(c.k + 1, points - 1));
    const double a = refRecursive(g, points, outputs, in + 1, inputs - 1, lo, o);
    // At fraction 0 the upper sub-grid has no weight, and skipping it halves the remaining work.
    const double b = c.f == 0.0 ? a : refRecursive(g, points, outputs, in + 1, inputs - 1, hi, o);
    return a + c.f * (b - a);
}

// Follows the choice expected of CalcEvaluator: the flag matters at three inputs, fewer inputs are
// multilinear, and from four on the last three inputs are tetrahedral whatever the flag says.
double reference(const std::vector<unsigned short>& g, int points, int outputs, const unsigned short* in, int inputs,
    bool tetrahedral, int o)
{
    if (inputs == 3 && tetrahedral)
        return refTetrahedral(g, points, outputs, in, {}, o);
    if (inputs <= 3)
        return refMultilinear(g, points, outputs, in, inputs, o);
    return refRecursive(g, points, outputs, in, inputs, {}, o);
}

void eval(const cIpol3D& ipol, const unsigned short* in, unsigned short* out, const unsigned short* grid)
{
    // The fatal assertion returns from eval alone. After a null evaluator the caller carries on
    // with out unchanged, and the test is already marked as failed.
    const cIpol3D::Evaluator e = ipol.CalcEvaluator();
    ASSERT_NE(e, nullptr);
    (ipol.*e)(in, out, grid);
}

// ---- construction and choice of evaluator ------------------------------------------------------

TEST(GridInterp, MembersAndStrides)
{
    const cIpol3D empty;
    EXPECT_EQ(empty.GridPoints(), 0);
    EXPECT_EQ(empty.Inputs(), 0);
    EXPECT_EQ(empty.Outputs(), 0);
    EXPECT_EQ(empty.Domain(), 0);
    EXPECT_FALSE(empty.Tetrahedral());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(empty.Stride(i), 0);

    const cIpol3D a(17, 4, 3, true);
    EXPECT_EQ(a.Domain(), 16);
    int expected = 3;
    // Stride(i) is outputs x points^i, so Stride(0) steps the last input and higher indexes step
    // earlier ones. Eight strides are expected although this interpolator has four inputs.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.Stride(i), expected) << i;
        // The multiplication stops at i = 7, where 3 x 17^7 = 1231016019 still fits an int. One
        // more factor of 17 would overflow, which is undefined for signed values.
        expected = i < 7 ? expected * 17 : expected;
    }

    cIpol3D b(2, 1, 5, false);
    cIpol3D c = a;
    // The swap must carry the strides and the flag along with the counts: b ends up with the
    // Stride(2) of a, 3 x 17 x 17 = 867.
    c.swap(b);
    EXPECT_EQ(c.GridPoints(), 2);
    EXPECT_EQ(c.Outputs(), 5);
    EXPECT_EQ(b.Stride(2), 3 * 17 * 17);
    EXPECT_TRUE(b.Tetrahedral());
}

// The flag selects between two evaluators at three inputs. The two rows with one input show that
// it changes nothing there.
TEST(GridInterp, EvaluatorByInputCount)
{
    const struct
    {
        int inputs;
        bool tetrahedral;
        cIpol3D::Evaluator expected;
    } cases[] = {
        { 1, false, &cIpol3D::Eval1Input },
        { 1, true, &cIpol3D::Eval1Input },
        { 3, false, &cIpol3D::Eval3Inputs },
        { 3, true, &cIpol3D::EvalTetrahedral16 },
        { 4, false, &cIpol3D::Eval4Inputs },
        { 5, true, &cIpol3D::Eval5Inputs },
        { 6, false, &cIpol3D::Eval6Inputs },
        { 7, false, &cIpol3D::Eval7Inputs },
        { 8, false, &cIpol3D::Eval8Inputs },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cIpol3D(3, c.inputs, 3, c.tetrahedral).CalcEvaluator(), c.expected) << c.inputs;
}

TEST(GridInterp, UnsupportedInputCountsHaveNoEvaluator)
{
    for (int inputs : { 0, 2, 9, -1 }) {
        // A capture for each pass lets the log be checked for exactly one message per call. The
        // size is asserted first because front() needs a list that is not empty.
        GridLogCapture capture;
        EXPECT_EQ(cIpol3D(3, inputs, 3, false).CalcEvaluator(), nullptr) << inputs;
        ASSERT_EQ(GridLogCapture::log().size(), 1);
        EXPECT_EQ(GridLogCapture::log().front(), QString("Unsupported restoration (%1 channels)\n").arg(inputs));
    }
    // The recursive evaluators hold at most 16 outputs per level.
    GridLogCapture capture;
    // 17 outputs is one above the limit and 16 just meets it. Zero outputs are refused at three
    // inputs too.
    EXPECT_EQ(cIpol3D(3, 4, 17, false).CalcEvaluator(), nullptr);
    EXPECT_EQ(cIpol3D(3, 3, 0, false).CalcEvaluator(), nullptr);
    EXPECT_NE(cIpol3D(3, 4, 16, false).CalcEvaluator(), nullptr);
}

// ---- exact values ------------------------------------------------------------------------------

struct Config
{
    int inputs;
    bool tetrahedral;
    int points;
    int outputs;
};

// Every evaluator, on grids small enough for the reference.
const Config kConfigs[] = {
    { 1, false, 256, 1 },
    { 1, false, 16, 16 },
    { 1, false, 2, 3 },
    { 3, false, 17, 3 },
    { 3, true, 17, 3 },
    { 3, false, 2, 4 },
    { 3, true, 33, 16 },
    { 4, false, 9, 3 },
    { 4, true, 2, 1 },
    { 5, false, 5, 4 },
    { 6, false, 4, 3 },
    { 7, false, 3, 16 },
    { 8, false, 3, 2 },
    { 8, false, 4, 1 },
};

// Full-scale inputs select the last node, whose outputs are the final entries of the grid: 14736
// to 14738 for 17 points, 3 inputs and 3 outputs. The comparison is exact, so the top of the axis
// may not lose a single code to rounding.
TEST(GridInterp, LastInputHitsTheLastNode)
{
    std::mt19937 rng(7);
    for (const Config& c : kConfigs) {
        const auto grid = randomGrid(rng, c.points, c.inputs, c.outputs);
        const cIpol3D ipol(c.points, c.inputs, c.outputs, c.tetrahedral);
        const std::vector<unsigned short> in(static_cast<size_t>(c.inputs), 0xFFFF);
        std::vector<unsigned short> out(static_cast<size_t>(c.outputs));
        eval(ipol, in.data(), out.data(), grid.data());
        for (int o = 0; o < c.outputs; ++o)
            EXPECT_EQ(out[size_t(o)], grid[grid.size() - size_t(c.outputs) + size_t(o)])
                << c.inputs << " inputs, " << c.points << " points";
    }
}

TEST(GridInterp, InputsOnNodesReturnTheNodes)
{
    // 65535 is a multiple of these domains, so node k is the input k x 65535 / domain exactly.
    const Config configs[] = {
        { 1, false, 18, 2 },
        { 3, false, 16, 3 },
        { 3, true, 16, 3 },
        { 3, true, 4, 1 },
        { 4, false, 6, 4 },
        { 5, false, 4, 2 },
        { 6, false, 4, 1 },
        { 8, false, 2, 3 },
    };
    std::mt19937 rng(11);
    for (const Config& c : configs) {
        const auto grid = randomGrid(rng, c.points, c.inputs, c.outputs);
        const cIpol3D ipol(c.points, c.inputs, c.outputs, c.tetrahedral);
        const int domain = c.points - 1;
        std::uniform_int_distribution<int> pick(0, domain);
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<int> k(static_cast<size_t>(c.inputs));
            std::vector<unsigned short> in(static_cast<size_t>(c.inputs));
            for (int i = 0; i < c.inputs; ++i) {
                k[size_t(i)] = pick(rng);
                // Domain 15 gives a step of 4369, and k = 15 lands on 65535. A configuration whose
                // domain does not divide 65535 would truncate the step and put inputs beside their
                // nodes, where exact equality can fail.
                in[size_t(i)] = static_cast<unsigned short>(k[size_t(i)] * (65535 / domain));
            }
            std::vector<unsigned short> out(static_cast<size_t>(c.outputs));
            eval(ipol, in.data(), out.data(), grid.data());
            for (int o = 0; o < c.outputs; ++o)
                ASSERT_EQ(out[size_t(o)], node(grid, c.points, c.outputs, k, o)) << c.inputs << " inputs";
        }
    }
}

TEST(GridInterp, FractionOfAnInputPosition)
{
    // 16 points: 4369 is node 1 exactly (position 65536).
    {
        std::mt19937 rng(3);
        const auto grid = randomGrid(rng, 16, 3, 3);
        const cIpol3D ipol(16, 3, 3, false);
        const unsigned short in[3] = { 4369, 4369, 4369 };
        unsigned short out[3];
        ipol.Eval3Inputs(in, out, grid.data());
        for (int o = 0; o < 3; ++o)
            EXPECT_EQ(out[o], node(grid, 16, 3, { 1, 1, 1 }, o));
    }
    // 33 points: 0x8000 lies just past node 16 (fraction 16) and is blended with node 17.
    {
        std::vector<unsigned short> grid(33, 0);
        grid[16] = 10000;
        grid[17] = 50000;
        const cIpol3D ipol(33, 1, 1, false);
        // The position is 32768 x 32 / 65535 = 16.00024, that is node 16 plus about 16/65536 of a
        // cell.
        const unsigned short in[1] = { 0x8000 };
        unsigned short out[1];
        ipol.Eval1Input(in, out, grid.data());
        // 40000 x 16 + 32768 = 672768, and the integer division by 65536 leaves 10, so the
        // expected sample is 10010.
        EXPECT_EQ(out[0], 10000 + (40000 * 16 + 0x8000) / 65536); // 10009
        grid[17] = 0; // falling: the blend floors
        ipol.Eval1Input(in, out, grid.data());
        // -160000 + 32768 = -127232, or -1.94 after the division. C++ integer division would
        // truncate this to -1, so the floored -2 is written out; the sample is 9998.
        EXPECT_EQ(out[0], 10000 - 2); // floor((-10000 x 16 + 0x8000) / 65536) = -2
    }
}

TEST(GridInterp, TetrahedralAndTrilinearAgreeOnEdgesOnly)
{
    // A single raised corner: the two methods differ most inside the cell.
    std::vector<unsigned short> grid(8, 0);
    grid[7] = 0xFFFF; // node (1, 1, 1)
    const cIpol3D tri(2, 3, 1, false), tet(2, 3, 1, true);
    unsigned short a[1], b[1];
    // Each fraction is about one half. The trilinear blend gives the raised corner 1/8 of the
    // weight, near 8192. The tetrahedral walk reaches that corner on its last step with the
    // smallest fraction as weight, near 32768.
    const unsigned short centre[3] = { 0x8000, 0x8000, 0x8000 };
    tri.Eval3Inputs(centre, a, grid.data());
    tet.EvalTetrahedral16(centre, b, grid.data());
    EXPECT_NEAR(a[0], 0x10000 / 8, 2);
    EXPECT_NEAR(b[0], 0x8000, 2);

    // On the edges of the cells (two inputs on nodes) both are the same linear blend. With six
    // points node k is the input k x 13107.
    std::mt19937 rng(5);
    const auto random = randomGrid(rng, 6, 3, 3);
    const cIpol3D tri6(6, 3, 3, false), tet6(6, 3, 3, true);
    std::uniform_int_distribution<int> any(0, 0xFFFF), nodeIndex(0, 5);
    for (int trial = 0; trial < 3000; ++trial) {
        unsigned short in[3];
        // The free input moves to the next axis with each trial, 1000 trials per axis, while the
        // other two sit on nodes. Both methods then blend the same two nodes and may differ by
        // rounding, hence the tolerance of 1.
        const int free = trial % 3;
        for (int i = 0; i < 3; ++i)
            in[i] = static_cast<unsigned short>(i == free ? any(rng) : nodeIndex(rng) * 13107);
        unsigned short x[3], y[3];
        tri6.Eval3Inputs(in, x, random.data());
        tet6.EvalTetrahedral16(in, y, random.data());
        for (int o = 0; o < 3; ++o)
            ASSERT_NEAR(x[o], y[o], 1) << in[0] << " " << in[1] << " " << in[2];
    }
}

TEST(GridInterp, OneGridPointReadsOnlyThatNode)
{
    // Exactly sized grids: the sanitizer reports any read past them.
    for (int inputs : { 1, 3, 4, 8 }) {
        for (bool tetrahedral : { false, true }) {
            // One node is the whole grid for any number of inputs, since 1^n = 1. An evaluator
            // that fetched an upper neighbour would read beyond these two entries.
            std::vector<unsigned short> grid = { 111, 222 };
            const cIpol3D ipol(1, inputs, 2, tetrahedral);
            for (unsigned short v : { 0, 1, 0x8000, 0xFFFE, 0xFFFF }) {
                const std::vector<unsigned short> in(static_cast<size_t>(inputs), v);
                unsigned short out[2];
                eval(ipol, in.data(), out, grid.data());
                EXPECT_EQ(out[0], 111);
                EXPECT_EQ(out[1], 222);
            }
        }
    }
}

// ---- against the reference ---------------------------------------------------------------------

TEST(GridInterp, RandomGridsMatchTheReference)
{
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (const Config& c : kConfigs) {
        const auto grid = randomGrid(rng, c.points, c.inputs, c.outputs);
        const cIpol3D ipol(c.points, c.inputs, c.outputs, c.tetrahedral);
        // Each blend rounds once and positions are exact to 1/65536 of a cell; the tetrahedral
        // sum divides by 65535 instead of 65536 and truncates, which costs up to a code more.
        const bool tetra = c.inputs >= 4 || c.tetrahedral;
        // Each input above three adds a linear blend and half a code: 1.5 for one input, 2.5 for
        // three tetrahedral ones, 3.0 for four and 5.0 for eight.
        const double tolerance = (tetra ? 2.5 : 1.5) + 0.5 * std::max(0, c.inputs - 3);
        double worst = 0.0;
        // The reference grows quickly: with 8 inputs it makes up to 2^5 = 32 tetrahedral walks for
        // each output sample.
        const int trials = c.inputs >= 7 ? 300 : 2000;
        for (int trial = 0; trial < trials; ++trial) {
            std::vector<unsigned short> in(static_cast<size_t>(c.inputs));
            for (auto& v : in)
                v = static_cast<unsigned short>(any(rng));
            // The trial number serves as a bit mask: trial 5 puts inputs 0 and 2 at 0xFFFF and
            // inputs 1 and 3 at 0. Inputs 4 to 7 repeat the pattern of 0 to 3.
            if (trial < 16) // the ends of the axes
                for (size_t i = 0; i < in.size(); ++i)
                    in[i] = ((trial >> (i % 4)) & 1) ? 0xFFFF : 0;
            std::vector<unsigned short> out(static_cast<size_t>(c.outputs));
            eval(ipol, in.data(), out.data(), grid.data());
            for (int o = 0; o < c.outputs; ++o) {
                const double expected = reference(grid, c.points, c.outputs, in.data(), c.inputs, c.tetrahedral, o);
                // Keeping the largest error gives one report per configuration instead of one per
                // sample.
                worst = std::max(worst, std::abs(out[size_t(o)] - expected));
            }
        }
        EXPECT_LE(worst, tolerance) << c.inputs << " inputs, " << c.points << " points, tetrahedral " << c.tetrahedral;
    }
}

// Calls Eval4Inputs directly, so it is the evaluator itself that must ignore the flag, not just
// the choice made by CalcEvaluator. The results have to be identical, without tolerance.
TEST(GridInterp, FourInputsAreTetrahedralWhateverTheFlag)
{
    std::mt19937 rng(9);
    const auto grid = randomGrid(rng, 3, 4, 2);
    const cIpol3D plain(3, 4, 2, false), tetra(3, 4, 2, true);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (int trial = 0; trial < 500; ++trial) {
        unsigned short in[4];
        for (auto& v : in)
            v = static_cast<unsigned short>(any(rng));
        unsigned short a[2], b[2];
        plain.Eval4Inputs(in, a, grid.data());
        tetra.Eval4Inputs(in, b, grid.data());
        ASSERT_EQ(a[0], b[0]);
        ASSERT_EQ(a[1], b[1]);
    }
}

// ---- node index --------------------------------------------------------------------------------

TEST(GridInterp, PatchLUTIndex)
{
    const cIpol3D g16(16, 3, 3, false);
    const unsigned short a[3] = { 4369, 0, 0 };
    // The result is an offset in grid entries, not a node number: node 1 on the slowest input is
    // one Stride(2) = 3 x 16 x 16 = 768.
    EXPECT_EQ(g16.PatchLUTIndex(a, 3), g16.Stride(2));
    const unsigned short b[3] = { 0xFFFF, 4369 * 2, 0xFFFF };
    // 15 x 768 + 2 x 48 + 15 x 3 = 11661.
    EXPECT_EQ(g16.PatchLUTIndex(b, 3), 15 * g16.Stride(2) + 2 * g16.Stride(1) + 15 * g16.Stride(0));

    const cIpol3D g3(3, 3, 3, false);
    // With 3 points the middle node lies at 32767.5, which no integer input hits, so 0x8000 is off
    // the grid.
    const unsigned short c[3] = { 0x8000, 0, 0 };
    EXPECT_EQ(g3.PatchLUTIndex(c, 3), -1);

    const cIpol3D one(4, 1, 2, false);
    const unsigned short d[1] = { 21845 * 2 };
    EXPECT_EQ(one.PatchLUTIndex(d, 1), 2 * one.Stride(0));

    const cIpol3D four(6, 4, 3, false);
    const unsigned short e[4] = { 13107, 0, 0xFFFF, 13107 * 3 };
    // The strides are 3, 18, 108 and 648, so the offset is 648 + 5 x 18 + 3 x 3 = 747.
    EXPECT_EQ(four.PatchLUTIndex(e, 4), four.Stride(3) + 5 * four.Stride(1) + 3 * four.Stride(0));
    // 13108 is one code past node 1. One input beside its node is enough to refuse the whole
    // index.
    const unsigned short f[4] = { 13107, 0, 0xFFFF, 13108 };
    EXPECT_EQ(four.PatchLUTIndex(f, 4), -1);

    // A refused channel count returns the same -1 as an input beside a node, but must also log one
    // message. At 5 channels the refusal has to come before the inputs are read, since e holds
    // four.
    for (int channels : { 0, 2, 5 }) {
        GridLogCapture capture;
        EXPECT_EQ(four.PatchLUTIndex(e, channels), -1);
        ASSERT_EQ(GridLogCapture::log().size(), 1);
        EXPECT_EQ(GridLogCapture::log().front(),
            QString("(internal) %1 Channels are not supported on PatchLUT\n").arg(channels));
    }
}

} // namespace

} // namespace test_gridinterp
