/*
 * Checks the grid and the layer slots of s_lentikoCache without running a filter. gridInit cuts an
 * image into cells, getGrid turns a pixel rectangle into a range of cell indices, and assignLayers
 * hands slots to the pieces of a run, which layersOf then looks up. Each test starts from a fresh
 * cache and calls gridInit first, and the slot test depends on the exact order of its runs.
 */
#include "filtercores/sharpen/lentikocache.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_lentikocache {

using Nuvra::DataStorage::RectT;
using Nuvra::Document::Filters::s_lentikoCache;

// Reads the first row only, so it speaks for the whole grid only if the rows share their column
// borders.
std::vector<int> columnWidths(const s_lentikoCache& cache)
{
    std::vector<int> widths;
    for (int c = 0; c < cache.columns(); ++c)
        widths.push_back(cache.cells[cache.index(c, 0)].width());
    return widths;
}

std::vector<int> rowHeights(const s_lentikoCache& cache)
{
    std::vector<int> heights;
    for (int r = 0; r < cache.rows(); ++r)
        heights.push_back(cache.cells[cache.index(0, r)].height());
    return heights;
}

TEST(LentikoCache, GridCellsAreRoundedQuartersAndTileTheImage)
{
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<int> columns, rows;
    };
    // A width of 383 stays whole while 384 splits into two cells of 192. What does not divide
    // evenly goes to the first cells: 800 = 267 + 267 + 266 and 1001 = 251 + 3 * 250.
    const Case cases[] = {
        { "small", 100, 100, { 100 }, { 100 } },
        { "just under two cells", 383, 100, { 383 }, { 100 } },
        { "two cells", 384, 100, { 192, 192 }, { 100 } },
        { "uneven rows", 1000, 800, { 250, 250, 250, 250 }, { 267, 267, 266 } },
        { "uneven columns", 1001, 1, { 251, 250, 250, 250 }, { 1 } },
        { "one pixel", 1, 1, { 1 }, { 1 } },
    };
    for (const Case& c : cases) {
        s_lentikoCache cache;
        cache.gridInit(RectT<int>(0, 0, c.width, c.height));
        EXPECT_EQ(columnWidths(cache), c.columns) << c.name;
        EXPECT_EQ(rowHeights(cache), c.rows) << c.name;
        long long covered = 0;
        for (size_t i = 0; i < cache.cells.size(); ++i) {
            covered += (long long)cache.cells[i].width() * cache.cells[i].height();
            EXPECT_EQ(cache.options[i].alg.Radius, 0) << c.name << ": every cell starts empty";
        }
        EXPECT_EQ(covered, (long long)c.width * c.height) << c.name;
        const RectT<int> last = cache.cells.back();
        EXPECT_EQ(last.right, c.width) << c.name;
        EXPECT_EQ(last.bottom, c.height) << c.name;
    }
}

TEST(LentikoCache, CellsOfARectangle)
{
    s_lentikoCache cache;
    cache.gridInit(RectT<int>(0, 0, 1000, 800));
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 1, 1)), RectT<int>(0, 0, 1, 1));
    // Columns meet at 250, so pixels 249 and 250 lie in cells 0 and 1; right and bottom are
    // exclusive, in pixels and in cell indices.
    EXPECT_EQ(cache.getGrid(RectT<int>(249, 0, 251, 1)), RectT<int>(0, 0, 2, 1));
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 300, 300)), RectT<int>(0, 0, 2, 2));
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 1000, 800)), RectT<int>(0, 0, 4, 3));
    EXPECT_EQ(cache.getGrid(RectT<int>(2000, 2000, 2100, 2100)), RectT<int>(0, 0, 0, 0));
    EXPECT_EQ(cache.getGrid(RectT<int>(10, 10, 10, 50)), RectT<int>(0, 0, 0, 0)) << "empty rectangle";

    cache.clear();
    EXPECT_EQ(cache.grid, RectT<int>());
    EXPECT_TRUE(cache.cells.empty());
    // After clear there is no grid, so even a rectangle that lay inside it gives the empty range
    // instead of indices into no cells.
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 10, 10)), RectT<int>());
}

TEST(LentikoCache, LayerSlotsFollowThePiecesOfRecentRuns)
{
    auto piece = [](int i) { return RectT<int>(i * 1024, 0, i * 1024 + 1024, 1024); };
    auto pieces = [&](int first, int count) {
        std::vector<RectT<int>> out;
        for (int i = first; i < first + count; ++i)
            out.push_back(piece(i));
        return out;
    };
    s_lentikoCache cache;
    cache.gridInit(RectT<int>(0, 0, 20 * 1024, 1024));

    cache.assignLayers(pieces(0, 6));
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(cache.layersOf(piece(i)), nullptr) << i;
    Nuvra::Document::Filters::LentikoLayers* first = cache.layersOf(piece(0));
    EXPECT_EQ(cache.layersOf(piece(6)), nullptr);

    // A later run keeps what it shares with the earlier ones and takes the least recently used
    // slots of the rest.
    cache.assignLayers(pieces(4, 5)); // 4 to 8: slots 6 to 8 are free
    cache.assignLayers(pieces(0, 1)); // 0 used again
    cache.assignLayers(pieces(9, 2)); // takes the slots of 1 and 2, the oldest
    EXPECT_EQ(cache.layersOf(piece(0)), first) << "a piece keeps its slot";
    EXPECT_EQ(cache.layerSlots.size(), s_lentikoCache::LayerSlots);
    EXPECT_EQ(cache.layersOf(piece(1)), nullptr);
    EXPECT_EQ(cache.layersOf(piece(2)), nullptr);
    // Piece 3 is as old as 1 and 2 but survives, since only two slots were needed; piece 0 was
    // spared by its second use.
    for (int i : { 0, 3, 4, 5, 6, 7, 8, 9, 10 })
        EXPECT_NE(cache.layersOf(piece(i)), nullptr) << i;

    // A run with more pieces than slots adds none but uses those it has.
    cache.assignLayers(pieces(5, 15));
    // Piece 11 belongs to the run yet gets no slot, while 3 does not and keeps its own: a run that
    // is too large evicts nothing.
    EXPECT_EQ(cache.layersOf(piece(11)), nullptr);
    EXPECT_NE(cache.layersOf(piece(9)), nullptr);
    EXPECT_NE(cache.layersOf(piece(3)), nullptr);

    // Dropped with the cell options (a new source or plane) and with the cache.
    cache.clearCellOptions();
    EXPECT_TRUE(cache.layerSlots.empty());
    cache.assignLayers(pieces(0, 2));
    cache.clear();
    EXPECT_EQ(cache.layersOf(piece(0)), nullptr);
}

} // namespace test_lentikocache
