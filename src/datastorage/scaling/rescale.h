#pragma once

// Resampling of whole planes to the size of a prepared destination plane: bicubic for mild
// changes, box or area-weighted reduction where a side shrinks by 2 or more.

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra::DataStorage {

// T is the element type of every channel of both planes (unsigned char, unsigned short, float).
// The destination has its final size and every channel of the source; those channels are
// replaced. limit01 limits float results to 0..1 (integer results are always clamped).
template <class T, class SrcPlane = PixelPlane, class DstPlane = PixelPlane>
void rescaleBicubic(const SrcPlane* src, DstPlane* dst, ProgressData* progress, bool limit01);

// Area-weighted reduction; the destination is no larger than the source on either side.
template <class T, class SrcPlane = PixelPlane, class DstPlane = PixelPlane>
void rescaleSumming(const SrcPlane& src, DstPlane& dst, ProgressData* progress, bool limit01);

// Mean of each fx x fy box (smaller boxes at the right and bottom border);
// dst is ceil(src width / fx) x ceil(src height / fy).
template <class T> void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress);

extern template void rescaleBicubic<unsigned char>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
extern template void rescaleBicubic<unsigned short>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
extern template void rescaleBicubic<float>(const PixelPlane*, PixelPlane*, ProgressData*, bool);
extern template void rescaleSumming<unsigned char>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
extern template void rescaleSumming<unsigned short>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
extern template void rescaleSumming<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
extern template void reduceBoxed<unsigned char>(const DataChannel*, DataChannel*, int, int, ProgressData*);
extern template void reduceBoxed<unsigned short>(const DataChannel*, DataChannel*, int, int, ProgressData*);
extern template void reduceBoxed<float>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Nuvra::DataStorage
