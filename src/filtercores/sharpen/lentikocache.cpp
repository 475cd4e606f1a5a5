/*
 * Keeps sharpened pixels reusable by recording, for each grid cell and each kept piece, what they
 * belong to. gridInit() cuts the image into cells and resets their options; getGrid() then turns a
 * pixel rectangle into the range of cells whose options a run compares with its job's.
 * assignLayers() changes the slots without a lock, so it has to finish before the run's threads
 * call layersOf().
 */
#include "filtercores/sharpen/lentikocache.h"

#include <algorithm>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;

s_lentikoOpt lentikoNoOptions() noexcept
{
    s_lentikoOpt none;
    none.alg = { false, 0, 0, 0, 0, 0 };
    none.mix = { 0, 0 };
    return none;
}

bool lentikoAlgDiffers(const s_lentikoOpt::algOption& a, const s_lentikoOpt::algOption& b) noexcept
{
    return a.DeNoise != b.DeNoise || a.Radius != b.Radius || a.RadiusStep != b.RadiusStep || a.SigmaBlur != b.SigmaBlur
        || a.DetFine != b.DetFine || a.DetCoarse != b.DetCoarse;
}

bool lentikoMixDiffers(const s_lentikoOpt::mixOption& a, const s_lentikoOpt::mixOption& b) noexcept
{
    return a.Darken != b.Darken || a.Lighten != b.Lighten;
}

void s_lentikoCache::clear()
{
    plane = DataStorage::PixelPlane();
    // Without a grid getGrid() finds no cells, so gridInit() has to follow before a run can see
    // anything as stale.
    grid = RectT<int>();
    cells.clear();
    options.clear();
    layerSlots.clear();
}

void s_lentikoCache::clearCellOptions()
{
    std::fill(options.begin(), options.end(), lentikoNoOptions());
    // Pointers that layersOf() gave out end here with their slots.
    layerSlots.clear();
}

void s_lentikoCache::assignLayers(const std::vector<RectT<int>>& pieces)
{
    // One tick per run: slots used in the same run carry equal stamps.
    ++layerClock;
    std::vector<bool> taken(layerSlots.size(), false);
    std::vector<RectT<int>> missing;
    for (const RectT<int>& piece : pieces) {
        auto slot
            = std::find_if(layerSlots.begin(), layerSlots.end(), [&](const LayerSlot& s) { return s.piece == piece; });
        if (slot == layerSlots.end()) {
            // Placed only after the loop, so that a new piece cannot evict a slot that a later
            // piece of this run still holds.
            missing.push_back(piece);
            continue;
        }
        slot->used = layerClock;
        taken[size_t(slot - layerSlots.begin())] = true;
    }
    // A whole-image run of a large picture keeps no more than it already has.
    if (pieces.size() > LayerSlots)
        return;
    for (const RectT<int>& piece : missing) {
        if (layerSlots.size() < LayerSlots) {
            layerSlots.push_back(LayerSlot { piece, layerClock, std::make_unique<LentikoLayers>() });
            taken.push_back(true);
            continue;
        }
        // The size stands for "none found yet". At most LayerSlots pieces get this far, so with
        // all slots full at least one is not taken and the index ends up valid.
        size_t oldest = layerSlots.size();
        for (size_t k = 0; k < layerSlots.size(); ++k)
            if (!taken[k] && (oldest == layerSlots.size() || layerSlots[k].used < layerSlots[oldest].used))
                oldest = k;
        LayerSlot& slot = layerSlots[oldest];
        slot.piece = piece;
        slot.used = layerClock;
        slot.layers->invalidate();
        taken[oldest] = true;
    }
}

LentikoLayers* s_lentikoCache::layersOf(const RectT<int>& piece) const
{
    for (const LayerSlot& slot : layerSlots)
        if (slot.piece == piece)
            return slot.layers.get();
    return nullptr;
}

void s_lentikoCache::gridInit(const RectT<int>& rect)
{
    const int width = std::max(rect.width(), 0);
    const int height = std::max(rect.height(), 0);
    // A width of 640 gives (640 + 128) / 256 = 3 columns of 213 with 1 pixel left over, so 214,
    // 213 and 213. The minimum of 1 also keeps the divisions below from dividing by zero.
    const int cols = std::max((width + CellSide / 2) / CellSide, 1);
    const int rowCount = std::max((height + CellSide / 2) / CellSide, 1);
    const int cellWidth = width / cols;
    const int cellHeight = height / rowCount;
    const int widerColumns = width % cols;
    const int tallerRows = height % rowCount;

    // Set before the cells are filled, because index() takes its row length from grid.right.
    grid = RectT<int>(0, 0, cols, rowCount);
    cells.assign(size_t(cols) * size_t(rowCount), RectT<int>());
    options.assign(cells.size(), lentikoNoOptions());
    int y = 0;
    for (int r = 0; r < rowCount; ++r) {
        const int h = cellHeight + (r < tallerRows ? 1 : 0);
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            const int w = cellWidth + (c < widerColumns ? 1 : 0);
            cells[index(c, r)] = RectT<int>(x, y, x + w, y + h);
            x += w;
        }
        y += h;
    }
}

RectT<int> s_lentikoCache::getGrid(const RectT<int>& rect) const
{
    RectT<int> range;
    bool any = false;
    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < columns(); ++c) {
            const RectT<int>& cell = cells[index(c, r)];
            if (cell.isEmpty() || (cell & rect).isEmpty())
                continue;
            if (!any) {
                // With columns 214, 213 and 213 wide, x from 200 to 300 meets columns 0 and 1,
                // giving left 0 and right 2.
                range = RectT<int>(c, r, c + 1, r + 1);
                any = true;
            } else {
                range.left = std::min(range.left, c);
                range.top = std::min(range.top, r);
                range.right = std::max(range.right, c + 1);
                range.bottom = std::max(range.bottom, r + 1);
            }
        }
    }
    return range;
}

} // namespace Nuvra::Document::Filters
