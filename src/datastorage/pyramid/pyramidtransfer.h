#pragma once

// Moving pixels into a pyramid (always into its base level, in that level's coordinates) and out
// of a pyramid level: from and to planes, single channels, other pyramids and caller buffers,
// optionally through a colour converter or a palette.
//
// Writes invalidate what they touch and emit nothing: the writer announces the change with
// DataPyramid::NotifyChanges. The exceptions are the whole-image transfers between rasters of the
// same layout, which share channel objects through DataPyramid::FastUpdate and announce at once.
// Reads compute the part of the level they read first.
//
// Point and buffer conventions are those of planeops.h: the rectangle forms land the rectangle's
// top-left on the point, the source-region forms add the point to every rectangle, and the one
// destination-region form takes the point as the source's origin in the pyramid. Buffer pixel
// (x, y) of a requested rectangle r lies at (y - r.top) * stride + (x - r.left) * pixel size.

#include "base/geometry.h"
#include "base/region.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/tiles/datachannel.h"

#include "cmm/converters/cmmformat.h"

namespace Nuvra::DataStorage {

class DataPyramid;
class PixelPlane;
class PyramidLevel;

// ---- Into a pyramid --------------------------------------------------------------------------------

// The channels of the set that both hold. The whole of a plane (pyramid) of the base level's size,
// type, profile object, palette presence and exactly the set's channels, copied to (0, 0), is
// taken over by sharing its channels (FastUpdate).
void copy(
    DataPyramid& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to);
void copy(
    DataPyramid& dst, const DataPyramid& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to);

// One channel into the base level's channel of that code (nothing when the pyramid lacks it). A
// channel of the base level's size and type that covers the whole base level in place is taken
// over by sharing (FastUpdate); any smaller area is copied, so pixels outside it never change.
void copy(DataPyramid& dst, const DataChannel& src, Channel code, const RectT<int>& rect, const PointT<int>& to);
// Source-region form.
void copy(
    DataPyramid& dst, const DataChannel& src, Channel code, const tRegion<int>& region, const PointT<int>& offset);
// Destination-region form: the region is in pyramid coordinates, the source's origin at `origin`.
void copy(
    DataPyramid& dst, const tRegion<int>& region, const DataChannel& src, Channel code, const PointT<int>& origin);

// All channels of the plane: the colour channels converted to the pyramid's profile when a
// converter is needed (tGetProcessingCMM), the others copied; without a converter a plain copy of
// every channel, which may share a whole compatible plane.
void copy(DataPyramid& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& to);
void copy(DataPyramid& dst, const PixelPlane& src, const tRegion<int>& region, const PointT<int>& offset);

// Converts the rectangle of the plane through the converter into the base level, its top-left
// landing on `to`. Output channels the pyramid lacks are not written; a converter whose input names
// a channel the plane lacks converts nothing.
void copy(DataPyramid& dst, const PixelPlane& src, const CMM::cProcessing* converter, const RectT<int>& rect,
    const PointT<int>& to);

// Every channel of the format that the pyramid holds takes that channel's element of the pixel,
// converted to the channel's type; a null pixel fills zeros.
void fill(DataPyramid& dst, const RectT<int>& rect, const void* pixel, const PixelFormat& format);
void fill(DataPyramid& dst, const tRegion<int>& region, const void* pixel, const PixelFormat& format);

// Interleaved buffer into the base level; channels the pyramid lacks are not read.
void setData(
    DataPyramid& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format);
// A buffer of the converter's input pixels, converted into the base level.
void setData(DataPyramid& dst, const RectT<int>& rect, const void* buffer, unsigned int stride,
    const CMM::cProcessing* converter);

// ---- Out of a pyramid --------------------------------------------------------------------------

// The base level's channel of that code into the channel (nothing when the pyramid lacks it).
void copy(DataChannel& dst, const DataPyramid& src, Channel code, const RectT<int>& rect, const PointT<int>& to);

// Level to interleaved buffer. A missing Alpha reads as fully opaque; the bytes of other missing
// channels are left as they were.
void getData(
    const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format);
// Level to a buffer of the converter's output pixels; nothing unless the level holds every input channel.
void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride,
    const CMM::cProcessing* converter);
// The palette's 32-bit colours (0xAARRGGBB, 4 bytes a pixel) of the level's 8-bit Indexed channel;
// nothing when the level holds none.
void getData(
    const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int stride, const DataPalette& palette);

} // namespace Nuvra::DataStorage
