#pragma once

#include "base/geometry.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"

// Plane copy and fill over a dirty record: each channel over its own group's region (the colour
// region for codes 1..12, the own region for 13..16); user channels are never touched.

namespace Nuvra::DataStorage {

// Copies the record's channels that both planes hold. The regions are in destination coordinates;
// the source's origin lies at `origin` in the destination.
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& origin);

// Fills every channel of the format that the plane holds over its group's region of the record,
// clipped to the plane. The record's channel set is not consulted: every colour channel of the
// format receives the colour region. A null pixel fills with zero elements.
void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* pixel, const PixelFormat& format);

} // namespace Nuvra::DataStorage
