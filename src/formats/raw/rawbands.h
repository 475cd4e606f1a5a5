#pragma once

// Whole-plane raw steps cut into bands of whole tile rows, run on the threads of the pool
// (DataStorage::parallelRows). Every tile belongs to exactly one band and is computed with the same
// arithmetic as in one pass, so a per-tile step gives the single-pass result bit for bit whatever
// the number of threads; no two threads write one tile.
//
// Channel pointers are taken from the plane before the bands start: a band that asked the plane
// for a writable channel could swap the plane's channel slot under another band.

#include "base/geometry.h"

#include <functional>

namespace Nuvra::DataStorage {
class BaseDataProcessing;
class DataChannel;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat::RawBands {

// Tile rows a thread takes at a time: enough work to outweigh the hand-over, small enough that
// the last bands of a plane spread over the threads.
constexpr int BandTileRows = 2;

// Threads of a band walk at most. The steps here do little work per tile and every tile access
// takes its channel's lock: past a few threads they wait on that lock and on memory rather than
// compute.
constexpr int MaxBandThreads = 6;

// fn(band) for the bands of rect (rect cut to whole tile rows of the grid) on the pool, on at most
// `threads` threads; returns when all are done and rethrows the first exception of a band.
void forBands(const Nuvra::Detail::RectT<int>& rect, const std::function<void(const Nuvra::Detail::RectT<int>&)>& fn,
    int threads = MaxBandThreads);

// A one-argument operation from source into result over rect (channels of one size), in bands:
// each tile's part inside rect in one Process call, as the tile driver cuts it, so a per-element
// operation gives the driver's values. The estimate of the tiles is set on progress, every tile
// counted there and a cancel stops each band after its current tile. The driver itself would
// copy every fresh tile's old contents under the channel's lock, which all bands share; here a
// tile written whole skips that copy. result may be source (in place).
void process(const DataStorage::BaseDataProcessing& op, DataStorage::DataChannel* result,
    const DataStorage::DataChannel* source, const Nuvra::Detail::RectT<int>& rect, DataStorage::ProgressData* progress);

// The progress sub-range of a tile walk over rect, as iterateByTiles with ProgressIsolation
// opens it; bands then count their tiles with ProgressOnlyStep.
class TileProgressRange
{
public:
    TileProgressRange(DataStorage::ProgressData* progress, const Nuvra::Detail::RectT<int>& rect);
    ~TileProgressRange();
    TileProgressRange(const TileProgressRange&) = delete;
    TileProgressRange& operator=(const TileProgressRange&) = delete;

private:
    DataStorage::ProgressData* m_progress;
};

} // namespace Nuvra::Document::FileFormat::RawBands
