#pragma once

// Moving pixels between planes and caller buffers when the two sides may differ in colour space
// or profile. The converter works on interleaved pixels: each transfer gathers a tile run of the
// source's channels (channels2Flat), converts it and scatters the result (flat2Channels) or writes
// it into the caller's buffer. Uniform source tiles are converted as one pixel.
//
// Point and buffer conventions are those of planeops.h.

#include "base/geometry.h"
#include "base/region.h"
#include "datastorage/color/cmmbuffers.h"
#include "datastorage/plane/pixelplane.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/color/processingcmm.h"

namespace Nuvra::DataStorage {

class DataPyramid;
class PyramidLevel;

// The converter from the source's colour channels and profile to the destination's; null when
// no conversion is needed or none can be made. The source is a plane or a pyramid level.
template <class Source> CMM::cProcessing::ptr_t tGetProcessingCMM(const Source& source, const PixelPlane& destination)
{
    return GetProcessingCMM(source.pixelFormat(FilterColor), source.profile(), destination.pixelFormat(FilterColor),
        destination.profile(), DefaultRenderingIntent, DefaultRenderingIntent, DefaultXFormFlags);
}

// The converter from the plane's colour channels and profile to those of the pyramid's levels;
// null as above (and when the pyramid has no levels).
CMM::cProcessing::ptr_t tGetProcessingCMM(const PixelPlane& source, const DataPyramid& destination);

// Copies all channels of the source: the colour channels through the converter between the two
// planes when there is one, the others directly (planeops.h). Without a converter everything is a
// direct copy, with the whole-plane sharing of a compatible plane.
void copy(PixelPlane& destination, const PixelPlane& source, const RectT<int>& rect, const PointT<int>& to);
void copy(PixelPlane& destination, const PixelPlane& source, const tRegion<int>& region, const PointT<int>& offset);

// The same from a pyramid level, which is computed where it is read first, and from a pyramid's
// level 0 (nothing for a pyramid without levels).
void copy(PixelPlane& destination, const PyramidLevel& source, const RectT<int>& rect, const PointT<int>& to);
void copy(PixelPlane& destination, const PyramidLevel& source, const tRegion<int>& region, const PointT<int>& offset);
void copy(PixelPlane& destination, const DataPyramid& source, const RectT<int>& rect, const PointT<int>& to);

// Converts the rectangle of the source through the converter into the destination, its top-left
// landing on `to`. The converter's input layout is read from the source's channels, its output
// layout written to the destination's; a converter whose input names a channel that the source
// lacks (or holds in another element type) converts nothing, and output channels that the
// destination lacks are not written.
void copy(PixelPlane& destination, const PixelPlane& source, const CMM::cProcessing* converter, const RectT<int>& rect,
    const PointT<int>& to);
void copy(PixelPlane& destination, const PyramidLevel& source, const CMM::cProcessing* converter,
    const RectT<int>& rect, const PointT<int>& to);

// The plane's pixels of the rectangle, converted, into a buffer of the converter's output pixels.
void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int stride,
    const CMM::cProcessing* converter);
// A buffer of the converter's input pixels, converted into the plane.
void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride,
    const CMM::cProcessing* converter);

// Whether the profile's data colour space suits the plane's channels. An empty (0 x 0) plane and
// a null profile always do; a plane without colour channels never does otherwise.
bool isCompatible(const PixelPlane& plane, const SmartPtr<CMM::cProfile>& profile);

// The interleaved layout on the tile side of a converter code: the code's pixel decoded
// (CMM_PF2PixelFormat), with skipped elements for extra channels that the decoding drops, so
// that its pixel size is the code's. Empty when the code has no such layout.
PixelFormat CMMTileFormat(std::uint32_t code);

} // namespace Nuvra::DataStorage
