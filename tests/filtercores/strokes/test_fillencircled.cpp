/*
 * Checks FillEncircled, which gives unmarked areas of a stroke map the colour that encloses them,
 * against a slow pixel-by-pixel flood written here. Code 0 is unmarked, 1 and 3 are the two
 * colours, and 2 is a wall without a colour. Drawn and random maps go through both fills and must
 * agree in each pixel. The remaining tests cover the false results of Do() and show, through
 * DataUtils::calcStrokes, that the user's own map is not altered by a build.
 */
#include "filtercores/strokes/fillencircled.h"

#include "filtercores/strokes/strokefixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace test_fillencircled {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Test::codesOf;

namespace {

using Codes = std::vector<std::uint8_t>;

// Calls the function for each pixel and stores the codes row by row without padding, so the index
// is y x w + x and the stride equals the width.
DataChannel channelOf(int w, int h, const std::function<int(int, int)>& code)
{
    Codes codes(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            codes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(code(x, y));
    DataChannel channel({ w, h }, TypeU8);
    setData(channel, channel.rect(), codes.data(), unsigned(w));
    return channel;
}

// Plain pixel flood: each 4-connected area of zeros bordered by one colour only takes it.
Codes reference(Codes codes, int w, int h)
{
    // Filling while scanning does not affect later areas: a finished area is surrounded by
    // non-zero codes, so no other area of zeros touches it.
    std::vector<bool> seen(codes.size(), false);
    for (int start = 0; start < w * h; ++start) {
        if (codes[std::size_t(start)] != 0 || seen[std::size_t(start)])
            continue;
        std::vector<int> area;
        std::deque<int> queue { start };
        seen[std::size_t(start)] = true;
        int colour = 0;
        // Once a second colour is met the flood still runs to its end. Stopping early would leave
        // part of the area unseen, and a later start there might find one colour only and fill it.
        bool single = true;
        while (!queue.empty()) {
            const int p = queue.front();
            queue.pop_front();
            area.push_back(p);
            // Undoes the index y x w + x: with w = 300, index 39130 is x = 130, y = 130.
            const int x = p % w;
            const int y = p / w;
            const int nx[4] = { x, x - 1, x + 1, x };
            const int ny[4] = { y - 1, y, y, y + 1 };
            for (int n = 0; n < 4; ++n) {
                // The picture's edge is no border colour. An area open to the edge is still filled
                // if the strokes it touches have one colour.
                if (nx[n] < 0 || ny[n] < 0 || nx[n] >= w || ny[n] >= h)
                    continue;
                const int q = ny[n] * w + nx[n];
                // Code 2 matches neither branch below, so it stops the flood but names no colour.
                // An area walled in by 2 alone keeps colour 0 and stays unmarked.
                const int c = codes[std::size_t(q)];
                if (c == 0 && !seen[std::size_t(q)]) {
                    seen[std::size_t(q)] = true;
                    queue.push_back(q);
                } else if (c == 1 || c == 3) {
                    if (colour == 0)
                        colour = c;
                    else if (colour != c)
                        single = false;
                }
            }
        }
        if (single && colour != 0)
            for (int p : area)
                codes[std::size_t(p)] = std::uint8_t(colour);
    }
    return codes;
}

// Both radii are inclusive. A step to a 4-neighbour changes the distance by at most 1, so a ring
// at least 1 thick that lies inside the picture cannot be crossed by the flood. Keep r1 - r0 at 1
// or more for closed outlines.
bool ring(int x, int y, double cx, double cy, double r0, double r1)
{
    const double d = std::hypot(x - cx, y - cy);
    return d >= r0 && d <= r1;
}

} // namespace

// The fill against a plain flood on fixtures that cross many tiles, uniform and not.
TEST(FillEncircled, MatchesPlainFlood)
{
    const int w = 300;
    const int h = 260;
    const struct
    {
        const char* name;
        std::function<int(int, int)> code;
    } cases[] = {
        { "red ring, blue dot outside",
            [](int x, int y) { return ring(x, y, 130, 130, 90, 96) ? 1 : (std::hypot(x - 280, y - 20) < 5 ? 3 : 0); } },
        { "red ring with a one-pixel gap",
            [](int x, int y) {
                // Only row 128 is opened, on the right side of the ring. That joins inside and
                // outside into one area touching both the red ring and the blue pixel, so nothing
                // is filled.
                return ring(x, y, 130, 130, 90, 96) && !(y >= 128 && y <= 128 && x > 200)
                    ? 1
                    : (x == 290 && y == 250 ? 3 : 0);
            } },
        { "square outline meeting only diagonally at one corner",
            [](int x, int y) {
                const bool top = y == 40 && x >= 40 && x <= 200;
                const bool left = x == 40 && y >= 41 && y <= 200;
                const bool right = x == 200 && y >= 40 && y <= 200;
                // The left side ends at (40, 200) and this row starts at (41, 201). A 4-connected
                // flood cannot slip between diagonal neighbours, so the inside is closed and takes
                // code 3.
                const bool bottom = y == 201 && x >= 41 && x <= 199; // touches the left side only diagonally
                if (top || left || right || bottom)
                    return 3;
                return x == 5 && y == 5 ? 1 : 0;
            } },
        { "red strokes and the picture's edge",
            [](int x, int y) { return x == 100 || (y == 70 && x > 100) ? 1 : (x == 250 && y == 200 ? 3 : 0); } },
        { "walls of code 2",
            [](int x, int y) { return ring(x, y, 130, 130, 40, 44) ? 2 : (x == 5 && y == 5 ? 1 : 0); } },
        { "nested rings of both colours",
            [](int x, int y) {
                // Expected from the outside in: the outer area touches only 1 and is filled with
                // it, both bands between rings touch 1 and 3 and stay 0, and the innermost disc
                // becomes 1.
                if (ring(x, y, 150, 130, 100, 104))
                    return 1;
                if (ring(x, y, 150, 130, 50, 53))
                    return 3;
                return ring(x, y, 150, 130, 20, 21) ? 1 : 0;
            } },
    };
    for (const auto& c : cases) {
        DataChannel channel = channelOf(w, h, c.code);
        // Must be computed before Do(), which fills the channel in place.
        const Codes expected = reference(codesOf(channel), w, h);
        FillEncircled<std::uint8_t> fill(&channel, nullptr);
        ASSERT_TRUE(fill.Do()) << c.name;
        EXPECT_EQ(codesOf(channel), expected) << c.name;
    }
}

TEST(FillEncircled, RandomStrokes)
{
    // The fixed seed repeats the same maps on each run, as the standard defines this generator's
    // output exactly.
    std::mt19937 random(45);
    for (int round = 0; round < 6; ++round) {
        const int w = 100 + int(random() % 200);
        const int h = 70 + int(random() % 200);
        std::vector<std::array<int, 4>> strokes;
        for (int i = 0; i < 12; ++i)
            strokes.push_back({ int(random() % unsigned(w)), int(random() % unsigned(h)), int(2 + random() % 40),
                random() % 2 ? 1 : 3 });
        // Where rings overlap, the first stroke in the list wins. Centres may lie near the edge,
        // so some rings are cut open by it.
        DataChannel channel = channelOf(w, h, [&](int x, int y) {
            for (const auto& s : strokes)
                if (ring(x, y, s[0], s[1], s[2], s[2] + 1.5))
                    return s[3];
            return 0;
        });
        const Codes expected = reference(codesOf(channel), w, h);
        FillEncircled<std::uint8_t> fill(&channel, nullptr);
        ASSERT_TRUE(fill.Do()) << round;
        ASSERT_EQ(codesOf(channel), expected) << round;
    }
}

TEST(FillEncircled, UniformAndCancelled)
{
    DataChannel uniform = channelOf(130, 70, [](int, int) { return 1; });
    // False does not only mean cancelled: a channel of one code throughout also returns it.
    EXPECT_FALSE(FillEncircled<std::uint8_t>(&uniform, nullptr).Do());

    DataChannel channel = channelOf(200, 200, [](int x, int y) { return ring(x, y, 100, 100, 50, 53) ? 1 : 0; });
    const Codes before = codesOf(channel);
    ProgressData cancelled;
    cancelled.setCanceled(true);
    EXPECT_FALSE(FillEncircled<std::uint8_t>(&channel, &cancelled).Do());
    EXPECT_EQ(codesOf(channel), before);
}

// A cancelled build leaves the stroke map as it was: the fill works on a copy.
TEST(FillEncircled, CancelledBuildKeepsTheMap)
{
    Nuvra::Test::ensureCoreApplication();
    DataUtils utils;
    utils.initUndo({ 200, 150 });
    // The ring encloses one area, and the blue column splits the outside: its left part touches
    // both colours, its right part only blue. There is thus something to fill, and a fill written
    // into the map itself would show.
    Nuvra::Test::paintCodes(utils, [](int x, int y) { return ring(x, y, 100, 75, 40, 43) ? 1 : (x == 190 ? 3 : 0); });
    const Codes before = Nuvra::Test::mapCodes(utils);
    const PixelPlane picture = Nuvra::Test::rgbPlane({ 200, 150 }, [](int, int x, int) { return x; });
    ProgressData cancelled;
    cancelled.setCanceled(true);
    DataChannel luma;
    DataChannel map;
    EXPECT_FALSE(utils.calcStrokes(picture, luma, map, &cancelled));
    EXPECT_EQ(Nuvra::Test::mapCodes(utils), before);
    // A completed build must keep the map as well, not just a cancelled one.
    EXPECT_TRUE(utils.calcStrokes(picture, luma, map, nullptr));
    EXPECT_EQ(Nuvra::Test::mapCodes(utils), before);
    // Starts at a value other than the expected one, so the check cannot pass on an unread
    // variable.
    float inside = -1.0f;
    // The centre of the ring is 0 in the stroke map but enclosed by code 1. The stride of 4 bytes
    // is one float.
    getData(map, RectT<int>(100, 75, 101, 76), &inside, 4);
    EXPECT_EQ(inside, 0.0f);
}

} // namespace test_fillencircled
