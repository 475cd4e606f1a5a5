#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "filtercores/sharpen/guidedfilter.h"
#include "filtercores/sharpen/lentikooptions.h"

#include <QtCore/QMutex>

namespace Nuvra::Document::Filters {

// Areas from this size on run as tiles on as many threads as Qt's global pool allows (1228 x 1228).
inline constexpr long long LentikoTiledArea = 1507984;
// Largest side of one tile before the grid alignment.
inline constexpr int LentikoTileSide = 1024;
// Progress units of one tile: one after reading and 25 per guided filter.
inline constexpr int LentikoTileUnitsDenoise = 77;
inline constexpr int LentikoTileUnits = 52;

// The sharpening effect for one rectangle: detail restoration (LentikoImage), then the darken
// and lighten mixing against the source in place in the target. `source` and `target` may be one
// plane; the target must have the source's size and channels. False when cancelled. An area too
// small to tile (a preview box) runs its guided filters' channels side by side on up to three of
// the pool's threads, with the one-thread result.
bool LentikoCore(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
    DataStorage::PixelPlane& target, const s_lentikoOpt& options, DataStorage::ProgressData* progress);

// Detail restoration: the picture is smoothed twice by a guided filter steered by its own
// luminance and rebuilt from the smoothest layer plus the two amplified detail layers. Reads a
// margin of 2 x (Radius + RadiusStep) around `rect`, clipped to the plane, and writes only the
// colour channels of `target` inside `rect` (clipped to the plane). Non-RGB pictures are
// computed in RGB through the colour engine. An untiled call writes the target only at its end,
// so a cancelled one leaves it unchanged. A non-null `progressMutex` marks a tile of a larger
// call: it never tiles further and reports each step under the mutex. An untiled call runs on the
// calling thread alone (it may be one of several pieces side by side). False when cancelled.
bool LentikoImage(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
    const s_lentikoOpt::algOption& options, DataStorage::PixelPlane& target, DataStorage::ProgressData* progress,
    QMutex* progressMutex);

// The three layers that the detail gains recombine, kept for one piece of one source: the
// (denoised) picture and its two smoothings over the piece's margin-extended rectangle. A later
// call for the same piece whose options differ only in the gains recombines them instead of
// smoothing again, and one that keeps the denoising and the radii (a new sigma) starts from the
// kept picture; both give the pixels of a full computation. Roughly 36 bytes a pixel of the
// extended rectangle.
class LentikoLayers
{
public:
    // Whether the layers hold `rect` of the plane made with these options, the gains aside.
    bool holds(const DataStorage::RectT<int>& rect, const s_lentikoOpt::algOption& options) const noexcept;
    void invalidate() noexcept { m_valid = false; }

private:
    friend struct LentikoLayersAccess;
    DataStorage::RectT<int> m_rect;
    DataStorage::RectT<int> m_ext;
    s_lentikoOpt::algOption m_options;
    bool m_valid = false;
    // Blocks 0, 2 and 3 as the computation lays them out; which one holds which layer follows
    // the denoising step.
    LentikoScratch m_memory;
    float* m_picture = nullptr;
    const float* m_first = nullptr;
    const float* m_second = nullptr;
};

// LentikoImage of one piece (never tiled further) that keeps its layers in `layers`, or only
// recombines them when they hold the piece with these options already. A computation of the
// layers runs its guided filters on up to `threads` threads, with the one-thread result.
bool LentikoImageKeeping(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
    const s_lentikoOpt::algOption& options, DataStorage::PixelPlane& target, DataStorage::ProgressData* progress,
    QMutex* progressMutex, LentikoLayers& layers, int threads = 1);

// LentikoCore of an area too small to tile, keeping its layers: a later call for the same area
// of the same source whose options differ only in the gains or the mixing recombines and mixes
// the kept layers, with the pixels of a full call. The caller owns what "the same source" means
// and invalidates the layers when it changes.
bool LentikoCoreKeeping(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
    DataStorage::PixelPlane& target, const s_lentikoOpt& options, DataStorage::ProgressData* progress,
    LentikoLayers& layers);

// One tile of a tiled LentikoImage.
struct ZundCalcItem
{
    DataStorage::RectT<int> rect;
    const DataStorage::PixelPlane* source = nullptr;
    const s_lentikoOpt::algOption* options = nullptr;
    DataStorage::PixelPlane* target = nullptr;
    DataStorage::ProgressData* progress = nullptr;
    QMutex* progressMutex = nullptr;
};

// The tiles of a rectangle (normalised, non-empty): at most 1024 pixels a side, their borders on
// the 64-pixel storage grid so that no two tiles write one storage tile; row by row.
QList<ZundCalcItem> lentikoTiles(const DataStorage::RectT<int>& rect);

} // namespace Nuvra::Document::Filters
