#pragma once

#include "base/geometry.h"
#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra {

// The 8-bit luminance that steers the interpolation of the mixing map: Gray as it is, RGB by
// (R x 0.299 + G x 0.587) + B x 0.114, CMYK by inverting the inks and darkening by black, Lab
// by L; scaled to 0..255 and rounded half away from zero. Values from samples outside the
// sample range are limited to 0..255 instead of wrapping (float 1.2 gives 255, not 50).
// Indexed pictures and planes without a colour space leave the result as it was.
//
// Runs over `rect` tile by tile with its own progress sub-range (one unit a tile); a cancelled
// record stops the walk after the current tile. `typeCode` is the plane's channel type (-1 to -4;
// any other code does nothing); the result is an 8-bit channel of the plane's size.
void ProcessConvertToY(DataStorage::ChannelType typeCode, const DataStorage::RectT<int>& rect,
    DataStorage::ProgressData* progress, const DataStorage::PixelPlane& plane, DataStorage::DataChannel& result);

// Scale of each sample type to 8 bits.
inline constexpr float ConvertToYScaleU16 = 255.0f / 65535.0f;
inline constexpr float ConvertToYScaleFloat = 255.0f;

} // namespace Nuvra
