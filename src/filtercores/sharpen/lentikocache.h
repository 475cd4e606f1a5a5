#pragma once

// The sharpened, not yet mixed pixels of the sharpening mode's whole image, cut into a grid of
// cells of about CellSide x CellSide pixels. Each cell remembers the detail options its pixels
// were made with, so a run sharpens only the cells whose options differ from the job's: moving
// the view over computed cells, or running the whole image after previews of parts of it, costs
// only the mixing. A cell whose options are all zero holds nothing valid.
//
// Used on the filter's job thread while a job runs and on the GUI thread only at attach and
// detach, when no job runs.

#include "base/geometry.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filtercores/sharpen/lentikooptions.h"

#include <memory>
#include <vector>

namespace Nuvra::Document::Filters {

struct s_lentikoCache
{
    // A side is cut into round(side / CellSide) cells, halves rounded up, at least one.
    static constexpr int CellSide = 256;

    DataStorage::PixelPlane plane;
    // (0, 0, columns, rows); all zero while no grid is laid.
    DataStorage::RectT<int> grid;
    // Row by row: the cell of column c and row r at r x columns + c. They tile the grid's
    // rectangle exactly.
    std::vector<DataStorage::RectT<int>> cells;
    // Only the detail half is written and compared.
    std::vector<s_lentikoOpt> options;

    // The layers of the pieces sharpened last, at most LayerSlots of them (about 40 MB each for
    // the core's 1024-pixel tiles, enough for any view up to 2048 x 2048), so that a change of the
    // detail gains alone recombines them instead of smoothing again. They go with the cell options.
    static constexpr size_t LayerSlots = 9;
    struct LayerSlot
    {
        DataStorage::RectT<int> piece;
        unsigned long long used = 0;
        std::unique_ptr<LentikoLayers> layers;
    };
    std::vector<LayerSlot> layerSlots;
    unsigned long long layerClock = 0;

    void clear();
    // Lays the grid over the rectangle, which starts at the origin, and marks every cell empty.
    void gridInit(const DataStorage::RectT<int>& rect);
    // The range of cells (first column, first row, column and row after the last) that overlap
    // the rectangle; (0, 0, 0, 0) when none does.
    DataStorage::RectT<int> getGrid(const DataStorage::RectT<int>& rect) const;
    // Marks every cell as holding nothing valid.
    void clearCellOptions();
    // Before the pieces of one run are sharpened: the pieces that hold layers keep them; when the
    // run has no more pieces than slots, the others take free or least recently used slots.
    void assignLayers(const std::vector<DataStorage::RectT<int>>& pieces);
    // The slot of a piece of the run, or null. Read-only, so the run's threads may ask side by side.
    LentikoLayers* layersOf(const DataStorage::RectT<int>& piece) const;

    int columns() const noexcept { return grid.right; }
    int rows() const noexcept { return grid.bottom; }
    size_t index(int column, int row) const noexcept { return size_t(row) * size_t(grid.right) + size_t(column); }
};

// Whether two records differ in any of the six detail options.
bool lentikoAlgDiffers(const s_lentikoOpt::algOption& a, const s_lentikoOpt::algOption& b) noexcept;
bool lentikoMixDiffers(const s_lentikoOpt::mixOption& a, const s_lentikoOpt::mixOption& b) noexcept;
// The all-zero record: no result, or a cell holding nothing.
s_lentikoOpt lentikoNoOptions() noexcept;

} // namespace Nuvra::Document::Filters
