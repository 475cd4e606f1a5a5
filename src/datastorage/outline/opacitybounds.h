#pragma once

#include "base/geometry.h"
#include "datastorage/tiles/datachannel.h"

namespace Nuvra::DataStorage {

// Smallest rectangle within rect holding every element of the channel that is not zero.
// rect is clipped to the channel first. Returns {0, 0, 0, 0} for an empty or outside rectangle
// and for opaque element types; with nothing counted, rect's corners exchanged (also empty).
// Read-only; any thread.
RectT<int> opacityBounds(const DataChannel& channel, const RectT<int>& rect);

// The same for elements of type T (unsigned char, unsigned short, float, double) against a
// background value (one T; null means zero). rect must lie inside the channel and be non-empty.
// Float elements count when they compare unequal to the background: NaN counts, -0 does not.
template <class T>
RectT<int> tOpacityBounds(const DataChannel& channel, const RectT<int>& rect, const void* background);

extern template RectT<int> tOpacityBounds<unsigned char>(const DataChannel&, const RectT<int>&, const void*);
extern template RectT<int> tOpacityBounds<unsigned short>(const DataChannel&, const RectT<int>&, const void*);
extern template RectT<int> tOpacityBounds<float>(const DataChannel&, const RectT<int>&, const void*);
extern template RectT<int> tOpacityBounds<double>(const DataChannel&, const RectT<int>&, const void*);

} // namespace Nuvra::DataStorage
