#include "datastorage/pyramid/bandedreduce.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/parallelrows.h"
#include "datastorage/pyramid/datapyramid.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

constexpr int Tile = PyramidLevel::TileSide;

// The tiles of the region (clipped to the level) that are not valid for every channel.
tRegion<int> invalidTiles(const PyramidLevel& level, const tRegion<int>& region, const ChannelSet& channels)
{
    std::uint32_t bits = 0;
    for (Channel c : channels)
        if (c > 0 && c < PyramidLevel::SlotCount && level.hasChannel(c))
            bits |= 1u << c;
    tRegion<int> stale;
    const RectT<int> bounds = region.BoundsBox() & level.rect();
    if (bounds.isEmpty() || bits == 0)
        return stale;
    const int across = level.tilesAcross();
    for (int row = bounds.top / Tile; row * Tile < bounds.bottom; ++row) {
        int runStart = -1;
        const int last = (bounds.right - 1) / Tile;
        for (int column = bounds.left / Tile; column <= last + 1; ++column) {
            bool wanted = false;
            if (column <= last) {
                const RectT<int> tile
                    = RectT<int>(column * Tile, row * Tile, (column + 1) * Tile, (row + 1) * Tile) & level.rect();
                wanted = region.intersects(tile) && (level.tileValidity(row * across + column) & bits) != bits;
            }
            if (wanted && runStart < 0)
                runStart = column;
            if (!wanted && runStart >= 0) {
                stale.Include(RectT<int>(runStart * Tile, row * Tile, column * Tile, (row + 1) * Tile) & level.rect());
                runStart = -1;
            }
        }
    }
    return stale;
}

} // namespace

bool reduceLevelInBands(const DataPyramid& pyramid, int k, const tRegion<int>& region, const ChannelSet& channels,
    const std::atomic<unsigned>* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load() != 0; };
    if (k <= pyramid.baseLevel() || k >= pyramid.levelCount() || region.isEmpty())
        return !cancelled();
    const PyramidLevel& target = pyramid.level(k);
    std::vector<std::pair<Channel, SmartPtr<DataChannel>>> finer;
    std::uint64_t invalidations;
    {
        std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
        invalidations = pyramid.invalidations();
        for (Channel c : channels)
            if (SmartPtr<DataChannel> channel = pyramid.level(k - 1).sharedChannel(c))
                finer.emplace_back(c, std::move(channel));
    }
    // The bands reduce as the pyramid's own reads do: by picking for a palette or without
    // filtering, by averaging otherwise.
    const int flags = pyramid.palette() ? 0 : pyramid.filteringFlags();
    const RectT<int> bounds = region.BoundsBox() & target.rect();
    if (bounds.isEmpty() || finer.empty())
        return !cancelled();
    const int first = bounds.top / Tile;
    const int bands = (bounds.bottom + Tile - 1) / Tile - first;
    const auto band
        = [&](int b) { return RectT<int>(bounds.left, (first + b) * Tile, bounds.right, (first + b + 1) * Tile); };
    // Channel objects of each band's own over the same tiles, made here: one object's lock would
    // be taken by every band for every tile it reads, and a copy settles every tile under it.
    std::vector<PixelPlane> planes(static_cast<size_t>(bands));
    for (PixelPlane& own : planes) {
        own.setPalette(pyramid.palette());
        for (const auto& [c, channel] : finer)
            own.addChannel(c, *channel);
    }
    std::vector<DataPyramid> parts(static_cast<size_t>(bands));
    parallelRows(bands, 1, 0, [&](int begin, int end) {
        for (int b = begin; b < end && !cancelled(); ++b) {
            DataPyramid part(planes[size_t(b)]);
            part.setFilteringFlags(flags);
            const PyramidLevel& reduced = part.level(1);
            for (const RectT<int>& r : region) {
                const RectT<int> piece = r & band(b) & reduced.rect();
                if (!piece.isEmpty())
                    for (Channel c : channels)
                        reduced.ValidateData(piece, c);
            }
            parts[size_t(b)].swap(part);
        }
    });
    if (cancelled())
        return false;
    std::lock_guard<std::recursive_mutex> state(pyramid.stateMutex());
    // A change since the snapshot may have reached tiles the bands read: their tiles are left to
    // the next read.
    if (pyramid.invalidations() != invalidations)
        return true;
    // Validation is a read of the pyramid: its computed tiles are a cache.
    PyramidLevel& into = const_cast<PyramidLevel&>(target);
    for (int b = 0; b < bands; ++b)
        if (parts[size_t(b)].levelCount() > 1)
            for (Channel c : channels)
                into.AdoptValidTiles(parts[size_t(b)].level(1), band(b), c);
    return true;
}

void validateInBands(const DataPyramid& pyramid, int level, const tRegion<int>& region, const ChannelSet& channels)
{
    const int base = pyramid.baseLevel();
    if (level <= base || level >= pyramid.levelCount() || region.isEmpty())
        return;
    // From the level down to the one above the base: the tiles still to compute, each level's
    // those its stale tiles above derive from.
    std::vector<tRegion<int>> stale(size_t(level + 1));
    stale[size_t(level)] = invalidTiles(pyramid.level(level), region, channels);
    for (int k = level - 1; k > base; --k) {
        tRegion<int> below;
        for (const RectT<int>& r : stale[size_t(k + 1)])
            below.Include(RectT<int>(2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom) & pyramid.level(k).rect());
        stale[size_t(k)] = invalidTiles(pyramid.level(k), below, channels);
    }
    for (int k = base + 1; k <= level; ++k)
        reduceLevelInBands(pyramid, k, stale[size_t(k)], channels);
}

} // namespace Nuvra::DataStorage
