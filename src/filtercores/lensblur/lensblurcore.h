#pragma once

// The lens-blur engine: blurs a region of a source plane into a target plane with a bokeh kernel
// (disc, ring, polygon or star) whose radius may vary per pixel through a MarkupValHelper. Soft
// kernels (creamy shapes, rings, stars) go to FFT workers, hard 0/1 masks (plain discs and
// polygons) to sliding-window workers; the core builds every kernel once, cuts the region into
// tiles and runs a pool of at most idealThreadCount workers over them.
//
// A varying alpha is blurred premultiplied, so colour is averaged by coverage. Uniform channels
// are copied, not blurred. Parameters are limited to their ranges on entry, since a wild radius
// would size kernels and margins. Target channels are written through read-write access, so a
// channel shared with another plane keeps its content outside the region.

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/lensblur/lensparams.h"

#include <vector>

namespace Nuvra::Document::Filters {

class MarkupValHelper;

// The soft path's ladder of level radii in pixels; 50 stands twice.
inline constexpr float LensLevelLadder[20]
    = { 0, 1, 2, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 50, 60, 70, 80, 90, 100 };
// FFT tiles: at least this many pixels besides the kernel and its margins fit one transform.
inline constexpr int LensFftTileMinimum = 512;
// Tile origins and sides are multiples of this (the storage tile side).
inline constexpr int LensTileGrid = 64;

// `region` must lie within the source; the target's channels have the source's types; markup
// must not be null; progress may be null. True when the region was processed or the progress
// record was cancelled; false when the sample type has no workers (a 64-bit float plane without a
// varying alpha) or the pool could not compute every tile (no worker could start, a tile failed),
// in which case the target's region is not complete.
bool LensBlurCore(DataStorage::tRegion<int> region, const DataStorage::PixelPlane& source, const LensBlurParams& params,
    DataStorage::PixelPlane& target, MarkupValHelper* markup, int shift, DataStorage::ProgressData* progress);

// The float soft and hard paths over the given channels; false when the pool could not compute
// every tile.
bool LensBlurCoreSoft(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
    const LensBlurParams& params, const DataStorage::tRegion<int>& region, const DataStorage::ChannelSet& channels,
    MarkupValHelper* markup, int shift, DataStorage::ProgressData* progress);
bool LensBlurCoreHard(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
    const LensBlurParams& params, const DataStorage::tRegion<int>& region, const DataStorage::ChannelSet& channels,
    MarkupValHelper* markup, int shift, DataStorage::ProgressData* progress);

// How far the blur of these parameters (limited to their ranges) reaches beyond a pixel:
// floor((Creamy / 100 + 1) x Radius) pixels of the full-size image, at least 1.
int lensBlurReach(const LensBlurParams& params) noexcept;

// Helpers the paths share, exposed for their tests.
// Radius >> shift, at least 1.
int lensMaxRadius(const LensBlurParams& params, int shift);
// Soft kernels: true for creamy shapes, and for stars.
bool lensUsesSoftKernels(const LensBlurParams& params);
// Tiles of side `side` on a grid from each rectangle's corner rounded down to 64, row by row;
// adds each tile's progress units to `estimate`.
std::vector<DataStorage::RectT<int>> lensTiles(const DataStorage::tRegion<int>& region, int side, int& estimate);

// The soft path's level table: levelCount, the radii (20 entries) and the first FFT level.
struct LensSoftLevels
{
    int levelCount = 2;
    std::vector<float> levelRadius;
    int firstFftLevel = 1;
};
LensSoftLevels lensSoftLevels(int maxRadius, int maxKernelSize, int creamy);

// FFT tile geometry of a last level kernel of side K: tile side and margin.
struct LensFftTiling
{
    int margin = 0;
    int step = 0;
};
LensFftTiling lensFftTiling(int kernelSide);

} // namespace Nuvra::Document::Filters
