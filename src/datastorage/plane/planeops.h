#pragma once

#include "base/geometry.h"
#include "base/region.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

// Moving pixels into and out of planes without colour management. The destination comes first.
//
// Point conventions:
//  - rectangle forms: the rectangle is in source coordinates, the point is where its top-left lands;
//  - source-region forms: the rectangles are in source coordinates, the point is added to each;
//  - destination-region forms: the rectangles are in destination coordinates, the point is where the
//    source's origin lies in the destination.
// Buffers: the first byte belongs to the top-left pixel of the requested rectangle, also when part
// of it lies outside the plane; pixel (x, y) is at (y - top) * stride + (x - left) * pixel size.

namespace Nuvra::DataStorage {

class DataPyramid;
class PyramidLevel;

// Copies the channels of the set that both planes hold. A copy of a whole compatible plane
// (same size, type, profile, palette presence, and the set being exactly both planes' channels)
// makes the destination share the source's channels instead.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to);
// The same from a pyramid's level 0 or from a level; the source level is validated over what is read.
// A whole compatible level (its colour, Alpha, Mask, Selection and Extra channels being the set)
// copied to (0, 0) replaces the destination by a plane built from the level, sharing its channels.
void copy(
    PixelPlane& dst, const DataPyramid& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to);
void copy(
    PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const RectT<int>& rect, const PointT<int>& to);
// Copies one channel into the destination's channel of that code, when the destination has it.
void copy(PixelPlane& dst, const DataChannel& src, Channel code, const RectT<int>& rect, const PointT<int>& to);
// The source-region forms share like the rectangle forms when the region is one whole rectangle
// and the offset is (0, 0).
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& set, const tRegion<int>& region,
    const PointT<int>& offset);
void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& set, const tRegion<int>& region,
    const PointT<int>& offset);
void copy(PixelPlane& dst, const DataChannel& src, Channel code, const tRegion<int>& region, const PointT<int>& offset);
void copy(PixelPlane& dst, const tRegion<int>& region, const DataChannel& src, Channel code, const PointT<int>& origin);

// Fills every channel of the format that the plane holds with that channel's element of the pixel
// (converted to the channel's type); a null pixel fills with zero elements.
void fill(PixelPlane& plane, const RectT<int>& rect, const void* pixel, const PixelFormat& format);
void fill(PixelPlane& plane, const tRegion<int>& region, const void* pixel, const PixelFormat& format);

// Plane to interleaved buffer. A missing Alpha channel reads as fully opaque; the bytes of other
// missing channels are left as they were.
void getData(
    const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int stride, const PixelFormat& format);
// Interleaved buffer to plane; channels the plane lacks are not read.
void setData(
    PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int stride, const PixelFormat& format);

} // namespace Nuvra::DataStorage
