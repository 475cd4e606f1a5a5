/*
 * Checks that cTetrahedralRows converts rows of 8-bit and 16-bit pixels to the very samples that
 * cIpol3D::EvalTetrahedral16 gives on the same grid. A GridCase supplies the node values, MakeGrid
 * lays them out, MakePixels builds the row, and ExpectSameAsInterpolator runs both routes and
 * compares them without tolerance. A second test pins down which interpolators and grids IsUsable
 * turns down.
 */
#include "cmm/math/gridinterp.h"
#include "cmm/math/tetrahedralrows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace test_tetrahedralrows {

using namespace Nuvra::CMM;

namespace {

struct GridCase
{
    const char* name;
    int points;
    // Value of output o at node n.
    std::function<std::uint16_t(int n, int o, std::mt19937& rng)> value;
};

std::vector<std::uint16_t> MakeGrid(const GridCase& c)
{
    // Restarting from a fixed seed on each call gives the six pixel formats of one case the same
    // grid.
    std::mt19937 rng(11);
    const int nodes = c.points * c.points * c.points;
    std::vector<std::uint16_t> grid(std::size_t(nodes) * 3);
    for (int n = 0; n < nodes; ++n)
        for (int o = 0; o < 3; ++o)
            grid[std::size_t(n) * 3 + std::size_t(o)] = c.value(n, o, rng);
    return grid;
}

// Pixels that hit nodes, cell edges and the ends of the axes, then random ones; alpha random.
template <class T> std::vector<T> MakePixels(int step, std::mt19937& rng)
{
    constexpr int top = sizeof(T) == 1 ? 255 : 65535;
    // At 8 bits these are 0, 1, 127, 254 and 255, and their combinations make 125 pixels.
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
        const int run = 1 + int(rng() % 3);
        // Alpha is drawn anew inside a run, so a reused result that also brought along the alpha
        // of the previous pixel would show up as a mismatch.
        for (int k = 0; k < run; ++k) {
            px.insert(px.end(), c, c + 3);
            if (step == 4)
                px.push_back(T(rng()));
        }
    }
    return px;
}

template <class T, int IN, int OUT> void ExpectSameAsInterpolator(const GridCase& c)
{
    const std::vector<std::uint16_t> grid = MakeGrid(c);
    const cIpol3D ipol(c.points, 3, 3, true);
    const cTetrahedralRows rows(ipol, grid.data());
    ASSERT_TRUE(rows.IsUsable());
    std::mt19937 rng(5);
    const std::vector<T> in = MakePixels<T>(IN, rng);
    const int count = int(in.size()) / IN;
    std::vector<T> out(std::size_t(count) * OUT);
    // The branch not taken is left uninstantiated, so Convert is compiled for 8-bit pointers and
    // Convert16 for 16-bit ones.
    if constexpr (sizeof(T) == 1)
        rows.Convert<IN, OUT>(in.data(), out.data(), count);
    else
        rows.Convert16<IN, OUT>(in.data(), out.data(), count);

    int mismatches = 0;
    // Stops after five bad pixels to keep the report short. The break below leaves just the output
    // loop, so a pixel is reported once.
    for (int i = 0; i < count && mismatches < 5; ++i) {
        const T* p = &in[std::size_t(i) * IN];
        // The factor 257 maps 0..255 onto 0..65535 with both ends exact: 128 becomes 32896 and 255
        // becomes 65535.
        const unsigned short word[3] = { static_cast<unsigned short>(sizeof(T) == 1 ? p[0] * 257 : p[0]),
            static_cast<unsigned short>(sizeof(T) == 1 ? p[1] * 257 : p[1]),
            static_cast<unsigned short>(sizeof(T) == 1 ? p[2] * 257 : p[2]) };
        unsigned short w[3];
        ipol.EvalTetrahedral16(word, w, grid.data());
        T expected[4];
        // Narrowing uses integer division: 65535 gives 65662 / 257 = 255, while 129 stays 0 and
        // 130 becomes 1. The row path has to switch at the same words.
        for (int o = 0; o < 3; ++o)
            expected[o] = sizeof(T) == 1 ? T((w[o] + 127u) / 257u) : T(w[o]);
        // Alpha is copied from four-sample pixels and set to full scale for three-sample ones,
        // where p[3] would belong to the next pixel. The outer cast is needed because ~ works on a
        // promoted int: for 8 bits it yields -1, which becomes 255.
        expected[3] = IN == 4 ? p[3] : T(~T(0));
        for (int o = 0; o < OUT; ++o) {
            if (out[std::size_t(i) * OUT + std::size_t(o)] != expected[o]) {
                ++mismatches;
                ADD_FAILURE() << c.name << ", " << IN << " to " << OUT << " samples of " << sizeof(T) * 8
                              << " bits, pixel (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ") sample "
                              << o << ": " << int(out[std::size_t(i) * OUT + std::size_t(o)])
                              << " != " << int(expected[o]);
                break;
            }
        }
    }
}

} // namespace

// The row path regroups the interpolation's integer arithmetic; it must give the interpolator's
// samples on any grid, including the extreme ones where the regrouped sums come closest to
// overflow and where the truncated quotients are negative.
TEST(TetrahedralRows, EqualsInterpolator)
{
    // The checkerboard needs an odd number of points. With 9, a step along an axis moves n by 81,
    // 9 or 1, all odd, so neighbouring nodes always differ by the full range.
    const GridCase cases[] = {
        { "random, 17 points", 17, [](int, int, std::mt19937& rng) { return std::uint16_t(rng()); } },
        { "random, 2 points", 2, [](int, int, std::mt19937& rng) { return std::uint16_t(rng()); } },
        { "random, 33 points", 33, [](int, int, std::mt19937& rng) { return std::uint16_t(rng()); } },
        { "checkerboard of 0 and 65535", 9,
            [](int n, int o, std::mt19937&) { return std::uint16_t(((n + o) & 1) ? 0xFFFF : 0); } },
        { "extremes at random", 5, [](int, int, std::mt19937& rng) { return std::uint16_t(rng() & 1 ? 0xFFFF : 0); } },
        { "all white", 3, [](int, int, std::mt19937&) { return std::uint16_t(0xFFFF); } },
        { "near the top", 17, [](int, int, std::mt19937& rng) { return std::uint16_t(0xFFFF - rng() % 3); } },
    };
    for (const GridCase& c : cases) {
        ExpectSameAsInterpolator<std::uint8_t, 4, 4>(c);
        ExpectSameAsInterpolator<std::uint8_t, 3, 4>(c);
        ExpectSameAsInterpolator<std::uint8_t, 4, 3>(c);
        ExpectSameAsInterpolator<std::uint16_t, 4, 4>(c);
        ExpectSameAsInterpolator<std::uint16_t, 3, 3>(c);
        ExpectSameAsInterpolator<std::uint16_t, 3, 4>(c);
    }
}

TEST(TetrahedralRows, UnusableOnOtherInterpolators)
{
    // Sized for the four-output case, the largest one below.
    const std::vector<std::uint16_t> grid(17 * 17 * 17 * 4, 0);
    // Each refusal changes one property of the usable setup in the last line: the flag, the
    // outputs, the points or the grid pointer. The temporary interpolator lives until the end of
    // the full expression, so IsUsable runs while it still exists.
    EXPECT_FALSE(cTetrahedralRows(cIpol3D(17, 3, 3, false), grid.data()).IsUsable());
    EXPECT_FALSE(cTetrahedralRows(cIpol3D(17, 3, 4, true), grid.data()).IsUsable());
    EXPECT_FALSE(cTetrahedralRows(cIpol3D(1, 3, 3, true), grid.data()).IsUsable());
    EXPECT_FALSE(cTetrahedralRows(cIpol3D(17, 3, 3, true), nullptr).IsUsable());
    EXPECT_TRUE(cTetrahedralRows(cIpol3D(17, 3, 3, true), grid.data()).IsUsable());
}

} // namespace test_tetrahedralrows
