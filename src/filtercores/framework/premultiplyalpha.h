#pragma once

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"

namespace Nuvra::Document::Filters {

// Blurs weight colour by opacity so transparent pixels do not bleed: PremultiplyAlphaFn turns
// the colour channels of the image (any sample type) into premultiplied floats 0..1 of a working
// plane, StraightenAlphaFn turns them back into straight colour of the image's own type.
//
// Premultiply: destination = (alpha x k) x (colour x k), k = 1/255, 1/65535 or 1 by type, in
// single precision; the Alpha channel is copied as well. Straighten: colour x K / alpha with
// K = 255, 65535 or 1, rounded half away from zero for integer types and limited to 0..K (a
// colour above its alpha, such as a blur's rounding noise at nearly transparent pixels, would
// otherwise wrap); where |alpha| <= 1e-6 the destination keeps what it held, and a uniform tile
// of such an alpha is not visited. `channels` names colour channels, not Alpha. The integer-side
// plane's channel type picks the instance (-1 to -4; others convert nothing but the Alpha copy).
// A cancelled progress record stops after the current tile.
void PremultiplyAlphaFn(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
    const DataStorage::tRegion<int>& region, const DataStorage::ChannelSet& channels,
    DataStorage::ProgressData* progress);
void StraightenAlphaFn(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
    const DataStorage::tRegion<int>& region, const DataStorage::ChannelSet& channels,
    DataStorage::ProgressData* progress);

// Alpha magnitudes at or below this count as fully transparent when straightening.
inline constexpr float StraightenAlphaEpsilon = 0.000001f;

} // namespace Nuvra::Document::Filters
