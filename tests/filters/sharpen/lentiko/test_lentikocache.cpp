/*
 * Checks how the cell cache divides an image into a grid and which cells a pixel rectangle
 * touches. Neither test needs a filter, a workspace or an application, as gridInit and getGrid
 * take plain rectangles.
 */
#include "filters/sharpen/lentikocache.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_lentikocache {

using Nuvra::DataStorage::RectT;
using Nuvra::Document::Filters::s_lentikoCache;

// Row 0 stands for the whole grid here, as column 0 does in rowHeights; the sum of the areas
// checks the other cells.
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
    // The expected counts agree with side / 256 rounded to nearest, and at least one: 383 / 256 =
    // 1.496 gives one column, 384 / 256 = 1.5 gives two. Leftover pixels go one each to the
    // leading cells, so 800 over three rows is 267, 267, 266.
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
    // The results are half-open ranges of cell indices, not pixels. The columns are 250 wide and
    // the first row ends at 267, so x from 249 to 251 touches columns 0 and 1 and gives 0 to 2.
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 1, 1)), RectT<int>(0, 0, 1, 1));
    EXPECT_EQ(cache.getGrid(RectT<int>(249, 0, 251, 1)), RectT<int>(0, 0, 2, 1));
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 300, 300)), RectT<int>(0, 0, 2, 2));
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 1000, 800)), RectT<int>(0, 0, 4, 3));
    EXPECT_EQ(cache.getGrid(RectT<int>(2000, 2000, 2100, 2100)), RectT<int>(0, 0, 0, 0));
    EXPECT_EQ(cache.getGrid(RectT<int>(10, 10, 10, 50)), RectT<int>(0, 0, 0, 0)) << "empty rectangle";

    cache.clear();
    EXPECT_EQ(cache.grid, RectT<int>());
    EXPECT_TRUE(cache.cells.empty());
    EXPECT_EQ(cache.getGrid(RectT<int>(0, 0, 10, 10)), RectT<int>());
}

} // namespace test_lentikocache
