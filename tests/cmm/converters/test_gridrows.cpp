/*
 * Compares the row converter for three-channel grid links with evaluating the same link pixel by
 * pixel, and demands identical samples. Each grid case is turned into a link by MakeLink, fed with
 * pixels from MakePixels, converted in one row call, and then checked against values rebuilt
 * through Word and the link's own evaluation. Random generators have fixed seeds, so a failing
 * pixel comes back on the next run. A second test pins down which links the row converter accepts.
 */
#include "cmm/converters/cmmformat.h"
#include "cmm/converters/gridrows.h"
#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace test_gridrows {

using namespace Nuvra::CMM;

namespace {

// Recipe for one link. The function is called node by node with the outputs innermost, so a random
// grid depends on that call order as well as on the seed.
struct GridCase
{
    const char* name;
    int points;
    bool tetrahedral;
    // Input curves: gamma of the 1024-entry curves, 0 for none.
    float curveGamma;
    // Value of output o at node n.
    std::function<std::uint16_t(int n, int o, std::mt19937& rng)> value;
    // Output curves: gamma of the 1024-entry curves, 0 for none.
    float outputGamma = 0.0f;
};

cLUT MakeLink(const GridCase& c)
{
    // The fixed seed gives each template combination the same grid for a given case.
    std::mt19937 rng(11);
    cLUT link(c.points, 3, 3, c.tetrahedral);
    const int nodes = c.points * c.points * c.points;
    unsigned short* grid = link.GridData();
    for (int n = 0; n < nodes; ++n)
        for (int o = 0; o < 3; ++o)
            grid[std::size_t(n) * 3 + std::size_t(o)] = c.value(n, o, rng);
    if (c.curveGamma > 0.0f) {
        cGammaTable curves[3];
        // Each channel gets a different curve, so swapped channels change the result: for 2.2 the
        // gammas are 2.2, about 0.45, and 3.3.
        const float gammas[3] = { c.curveGamma, 1.0f / c.curveGamma, c.curveGamma * 1.5f };
        for (int i = 0; i < 3; ++i)
            curves[i].Build(1024, 1, &gammas[i]);
        link.SetLinearTable(1, curves);
    }
    if (c.outputGamma > 0.0f) {
        cGammaTable curves[cLUT::kMaxChannels];
        const float gammas[3] = { 1.0f / c.outputGamma, c.outputGamma, 1.0f };
        for (int i = 0; i < 3; ++i)
            curves[i].Build(1024, 1, &gammas[i]);
        // Stage 2 holds the curves after the grid, stage 1 above those before it.
        link.SetLinearTable(2, curves);
    }
    return link;
}

// The link's working value of an input sample, as the pixel converters make it.
template <class T> unsigned short Word(T v, cGridRows::eInput input)
{
    // RGB spreads 8 bits over the full range, 255 * 257 = 65535, while Lab words end at 255 * 256
    // = 65280. The 16-bit Lab branch scales to the same range with rounding: 65535 gives (65535 *
    // 256 + 128) / 257 = 65280. The unsigned factors keep that product out of signed arithmetic.
    if constexpr (sizeof(T) == 1)
        return static_cast<unsigned short>(input == cGridRows::eInput::Lab ? v * 256 : v * 257);
    else
        return static_cast<unsigned short>(input == cGridRows::eInput::Lab ? (v * 256u + 128u) / 257u : v);
}

// Pixels that hit nodes, cell edges and the ends of the axes, then random ones; alpha random.
template <class T> std::vector<T> MakePixels(int step, std::mt19937& rng)
{
    constexpr int top = sizeof(T) == 1 ? 255 : 65535;
    // For 8 bits these are 0, 1, 127, 254 and 255; all combinations over three channels make 125
    // pixels.
    const int specials[] = { 0, 1, top / 2, top - 1, top };
    std::vector<T> px;
    for (int r : specials)
        for (int g : specials)
            for (int b : specials) {
                px.insert(px.end(), { T(r), T(g), T(b) });
                if (step == 4)
                    px.push_back(T(rng()));
            }
    for (int i = 0; i < 60000; ++i) {
        // Runs of repeated colours exercise the reuse of the previous result.
        const T c[3] = { T(rng()), T(rng()), T(rng()) };
        // One to three equal colours in a row. With four samples each repeat still draws a new
        // alpha, so a reused colour must not bring the earlier pixel's alpha along.
        const int run = 1 + int(rng() % 3);
        for (int k = 0; k < run; ++k) {
            px.insert(px.end(), c, c + 3);
            if (step == 4)
                px.push_back(T(rng()));
        }
    }
    return px;
}

// built: the encoding the rows object is built for (it tabulates 16-bit curves for it); rows
// of another encoding must still come out right.
template <class T, cGridRows::eInput INPUT, int IN, int OUT>
void ExpectSameAsLink(const GridCase& c, cGridRows::eInput built)
{
    // Both sides use this one link: the rows object is built from it, and it serves as the
    // reference below.
    const cLUT link = MakeLink(c);
    ASSERT_TRUE(link.IsUsable());
    // Taken from built and not from INPUT, so a call may convert rows in an encoding other than
    // the one the tables were prepared for.
    const int space = built == cGridRows::eInput::Lab ? CMMCS_Lab : CMMCS_RGB;
    const cGridRows rows(link, MakeFormat(space, 3, 0, sizeof(T)));
    ASSERT_TRUE(rows.IsUsable()) << c.name;
    std::mt19937 rng(5);
    const std::vector<T> in = MakePixels<T>(IN, rng);
    const int count = int(in.size()) / IN;
    std::vector<T> out(std::size_t(count) * OUT);
    if constexpr (sizeof(T) == 1)
        rows.Convert<INPUT, IN, OUT>(in.data(), out.data(), count);
    else
        rows.Convert16<INPUT, IN, OUT>(in.data(), out.data(), count);

    int mismatches = 0;
    // Stops after five bad pixels so that a broken case does not flood the log.
    for (int i = 0; i < count && mismatches < 5; ++i) {
        const T* p = &in[std::size_t(i) * IN];
        const unsigned short word[3] = { Word(p[0], INPUT), Word(p[1], INPUT), Word(p[2], INPUT) };
        unsigned short w[cLUT::kMaxChannels];
        link.Eval(word, w);
        T expected[4];
        // The narrowing has to match the row path exactly: 65535 gives (65535 + 127) / 257 = 255,
        // and 130 is the first word that gives 1.
        for (int o = 0; o < 3; ++o)
            expected[o] = sizeof(T) == 1 ? T((w[o] + 127u) / 257u) : T(w[o]);
        // Alpha passes through unchanged; without an input alpha it is opaque, 255 or 65535. It is
        // compared only when OUT is 4.
        expected[3] = IN == 4 ? p[3] : T(~T(0));
        for (int o = 0; o < OUT; ++o) {
            if (out[std::size_t(i) * OUT + std::size_t(o)] != expected[o]) {
                ++mismatches;
                ADD_FAILURE() << c.name << (INPUT == cGridRows::eInput::Lab ? ", Lab, " : ", RGB, ") << IN << " to "
                              << OUT << " samples of " << sizeof(T) * 8 << " bits, pixel (" << int(p[0]) << ","
                              << int(p[1]) << "," << int(p[2]) << ") sample " << o << ": "
                              << int(out[std::size_t(i) * OUT + std::size_t(o)]) << " != " << int(expected[o]);
                // One report per pixel is enough, so the remaining samples are skipped.
                break;
            }
        }
    }
}

} // namespace

// The row path regroups the interpolation's integer arithmetic; it must give the link's samples
// on any grid, including the extreme ones where the regrouped sums come closest to overflow and
// where the truncated quotients are negative, with and without input and output curves.
TEST(GridRows, EqualsLinkEvaluation)
{
    const auto random = [](int, int, std::mt19937& rng) { return std::uint16_t(rng()); };
    // The odd grid size of 9 matters: node strides 1, 9 and 81 are all odd, so a step along any
    // axis flips the value and each cell gets the steepest slopes. Adding o puts neighbouring
    // outputs in opposite phase.
    const auto checkerboard = [](int n, int o, std::mt19937&) { return std::uint16_t(((n + o) & 1) ? 0xFFFF : 0); };
    const auto extremes = [](int, int, std::mt19937& rng) { return std::uint16_t(rng() & 1 ? 0xFFFF : 0); };
    const auto white = [](int, int, std::mt19937&) { return std::uint16_t(0xFFFF); };
    // Values 65533 to 65535, where a rounding slip could carry a sample past the top.
    const auto nearTop = [](int, int, std::mt19937& rng) { return std::uint16_t(0xFFFF - rng() % 3); };
    const GridCase cases[] = {
        { "tetrahedral, random, 17 points", 17, true, 0.0f, random },
        { "tetrahedral, random, 2 points", 2, true, 0.0f, random },
        { "tetrahedral, random, 33 points, curves", 33, true, 2.2f, random },
        { "tetrahedral, checkerboard of 0 and 65535", 9, true, 0.0f, checkerboard },
        { "tetrahedral, extremes at random", 5, true, 0.0f, extremes },
        { "tetrahedral, all white", 3, true, 0.0f, white },
        { "tetrahedral, near the top", 17, true, 0.0f, nearTop },
        { "trilinear, random, 33 points", 33, false, 0.0f, random },
        { "trilinear, random, 2 points, curves", 2, false, 0.45f, random },
        { "trilinear, checkerboard of 0 and 65535, curves", 9, false, 1.8f, checkerboard },
        { "trilinear, extremes at random", 5, false, 0.0f, extremes },
        { "trilinear, all white", 3, false, 0.0f, white },
        { "trilinear, near the top", 17, false, 0.0f, nearTop },
        { "tetrahedral, random, 33 points, input and output curves", 33, true, 2.2f, random, 2.4f },
        { "trilinear, random, 17 points, output curves", 17, false, 0.0f, random, 1.8f },
        { "trilinear, extremes at random, output curves", 5, false, 0.0f, extremes, 2.4f },
    };
    using enum cGridRows::eInput;
    // The eight calls cover both depths, both encodings, and rows with and without alpha on either
    // side. Some pass the other encoding as built, which sends the conversion past the curves
    // tabulated in advance.
    for (const GridCase& c : cases) {
        ExpectSameAsLink<std::uint8_t, RGB, 4, 4>(c, RGB);
        ExpectSameAsLink<std::uint8_t, RGB, 3, 4>(c, RGB);
        ExpectSameAsLink<std::uint8_t, Lab, 4, 3>(c, Lab);
        ExpectSameAsLink<std::uint8_t, Lab, 3, 3>(c, RGB);
        ExpectSameAsLink<std::uint16_t, RGB, 4, 4>(c, RGB);
        ExpectSameAsLink<std::uint16_t, RGB, 3, 3>(c, Lab);
        ExpectSameAsLink<std::uint16_t, Lab, 3, 4>(c, Lab);
        ExpectSameAsLink<std::uint16_t, Lab, 4, 4>(c, RGB);
    }
}

// Links with any other stage keep the per-pixel path.
TEST(GridRows, UnusableOnOtherLinks)
{
    cGammaTable curves[3];
    const float gamma = 2.2f;
    for (cGammaTable& curve : curves)
        curve.Build(256, 1, &gamma);
    // Accepted links have three inputs, three outputs and a grid of more than one point, with
    // curves before or after it optional. Setting curves yields a link again, so the calls can be
    // chained inside the initialiser.
    const struct
    {
        const char* name;
        cLUT link;
        bool usable;
    } cases[] = {
        { "grid", cLUT(17, 3, 3, true), true },
        { "trilinear grid", cLUT(17, 3, 3, false), true },
        { "input curves and grid", cLUT(17, 3, 3, false).SetLinearTable(1, curves), true },
        { "output curves", cLUT(17, 3, 3, true).SetLinearTable(2, curves), true },
        { "input and output curves", cLUT(17, 3, 3, true).SetLinearTable(1, curves).SetLinearTable(2, curves), true },
        { "four outputs", cLUT(17, 3, 4, true), false },
        { "four inputs", cLUT(17, 4, 3, false), false },
        { "one point", cLUT(1, 3, 3, true), false },
        { "no grid", cLUT(0, 3, 3, true), false },
        { "empty", cLUT(), false },
    };
    // No format is passed here, so the answer rests on the link alone.
    for (const auto& c : cases)
        EXPECT_EQ(cGridRows(c.link).IsUsable(), c.usable) << c.name;
}

} // namespace test_gridrows
