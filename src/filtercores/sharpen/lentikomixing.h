#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "filtercores/sharpen/lentikooptions.h"

#include <vector>

namespace Nuvra::Document::Filters {

// The last step of the sharpening: per colour channel and pixel, result = o + (s - o) x w with
// w = Darken / 100 where the sharpened value s lies below the source o and Lighten / 100
// otherwise, so darkening and lightening changes are kept in separate proportions.
// Lab planes mix L only (a and b come from the source). Alpha is carried over from the source
// when both source and result hold it. `sharpened` and `result` may be one plane (in place);
// only `rect` of `result` is written. Always true; a cancelled progress record ends each
// channel's walk after its current tile.
bool LentikoMixing(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
    const s_lentikoOpt::mixOption& options, const DataStorage::PixelPlane& sharpened, DataStorage::PixelPlane& result,
    DataStorage::ProgressData* progress);

// Rows of the bands that LentikoMixingInBands mixes side by side: four storage tiles.
inline constexpr int LentikoMixBandRows = 4 * DataStorage::TileSide;
// Below this many pixels in all the bands together they mix on the calling thread: starting a
// thread would cost more than the mixing (a preview box mixes in a fraction of a millisecond).
inline constexpr long long LentikoMixSideBySideArea = 1 << 20;

// LentikoMixing of each rectangle, cut into bands of LentikoMixBandRows rows on the storage tile
// grid that mix side by side on the global pool's budget: the same pixels as one call per
// rectangle; small areas mix on the calling thread alone. The rectangles must not overlap. One
// progress unit a band; a cancel leaves the bands not yet started unmixed. False when cancelled.
bool LentikoMixingInBands(const std::vector<DataStorage::RectT<int>>& rects, const DataStorage::PixelPlane& source,
    const s_lentikoOpt::mixOption& options, const DataStorage::PixelPlane& sharpened, DataStorage::PixelPlane& result,
    DataStorage::ProgressData* progress);

// One channel of the mixing for the element type named by the type code (-1 to -4; any other
// code does nothing). `sharpened` null means the result channel holds the sharpened values.
void LentikoMixChannel(int typeCode, const DataStorage::RectT<int>& rect, DataStorage::ProgressData* progress,
    DataStorage::DataChannel* result, const DataStorage::DataChannel* source, const DataStorage::DataChannel* sharpened,
    float darkenWeight, float lightenWeight);

} // namespace Nuvra::Document::Filters
