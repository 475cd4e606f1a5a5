#include "filtercores/motion/radialquadreader.h"

#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace test_radialquadreader {

using namespace Nuvra::DataStorage;
using Nuvra::Document::Filters::RadialQuadReader;

namespace {

// A channel of whole tiles (3 x 2) whose every element differs, and what (x, y) must read: the
// element inside the tile grid, zero beyond it.
struct Grid
{
    static constexpr int Width = 3 * TileSide;
    static constexpr int Height = 2 * TileSide;
    DataChannel channel { SizeT<int>(Width, Height), TypeFloat };

    Grid()
    {
        std::vector<float> values(size_t(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                values[size_t(y) * Width + size_t(x)] = value(x, y);
        setData(channel, channel.rect(), values.data(), unsigned(Width * sizeof(float)));
    }

    static float value(int x, int y) { return float(y * 1000 + x + 1); }
    static float expected(int x, int y) { return x < Width && y < Height ? value(x, y) : 0.0f; }
};

void expectQuad(RadialQuadReader<float>& reader, int x, int y)
{
    float v[4];
    reader.quad(x, y, v);
    EXPECT_EQ(v[0], Grid::expected(x, y)) << "at " << x << ", " << y;
    EXPECT_EQ(v[1], Grid::expected(x + 1, y)) << "right of " << x << ", " << y;
    EXPECT_EQ(v[2], Grid::expected(x, y + 1)) << "below " << x << ", " << y;
    EXPECT_EQ(v[3], Grid::expected(x + 1, y + 1)) << "below right of " << x << ", " << y;
}

} // namespace

// Blocks inside a tile, across its right and lower borders and its corner, along the grid's last
// column and row (whose neighbours beyond read zero) and wholly beyond the grid.
TEST(RadialQuadReader, BlocksAcrossTileBorders)
{
    const Grid grid;
    const struct
    {
        const char* name;
        int x, y;
    } cases[] = {
        { "inside the first tile", 5, 7 },
        { "inside a middle tile", 100, 20 },
        { "right border", 63, 10 },
        { "lower border", 10, 63 },
        { "corner", 63, 63 },
        { "corner of a middle tile", 127, 63 },
        { "last column of the grid", 191, 30 },
        { "last row of the grid", 70, 127 },
        { "last element of the grid", 191, 127 },
        { "right of the grid", 192, 10 },
        { "below the grid", 10, 128 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RadialQuadReader<float> fresh(&grid.channel);
        expectQuad(fresh, c.x, c.y);
    }
}

// One reader over a walk that swings between tiles, lands on borders and corners and keeps more
// tiles in play than it holds open: every block still reads its own elements.
TEST(RadialQuadReader, LongWalkReadsEveryBlockRight)
{
    const Grid grid;
    RadialQuadReader<float> reader(&grid.channel);
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        // A third of the blocks start on a tile's last row or column.
        const int x = i % 3 == 0 ? int(rng() % 4) * TileSide - 1 + TileSide : int(rng() % (Grid::Width + 70));
        const int y = i % 3 == 1 ? int(rng() % 3) * TileSide - 1 + TileSide : int(rng() % (Grid::Height + 70));
        expectQuad(reader, x, y);
        if (HasFailure())
            return;
    }
}

} // namespace test_radialquadreader
