#pragma once

// Resampling of one channel rectangle into another: the 2:1 reductions that build coarser
// pyramid levels, nearest sampling and bicubic interpolation between any two sizes.

#include "base/geometry.h"
#include "datastorage/tiles/datachannel.h"

#include <vector>

namespace Nuvra::DataStorage {

enum ScalingMethod : int {
    ScaleMean2x2 = 0, // 2:1, each output the mean of its 2 x 2 block
    ScaleSample2x2 = 1, // 2:1, each output one sample of its 2 x 2 block (palette data)
    ScaleNearest = 2, // any sizes, nearest sample at pixel centres
    ScaleBicubic = 4, // any sizes, cubic convolution
};

namespace ns_Bicubic {

// Resampling record of one output column (or row).
struct RescaleWeights
{
    float w[4]; // weights of source positions n - 1, n, n + 1, n + 2
    int n; // relative to the source rectangle's left (top) edge
    bool edge; // one of the four taps leaves the source rectangle
};

// One record per output position of a dstSize-long span sampled from a srcSize-long span.
std::vector<RescaleWeights> buildWeights(int dstSize, int srcSize);

} // namespace ns_Bicubic

// Resamples sR of src into dR of dst. Both channels have the same numeric type.
// Methods 0 and 1: dR must be the 2:1 image of sR (left/top halved, right/bottom halved rounding
// up), with non-negative coordinates and even left/top; nothing is clipped.
// Methods 2 and 4: both rectangles are clipped to their channels; the unclipped ones define
// the mapping. Destination elements the method does not reach keep their values.
// Returns false, writing nothing, for an opaque element type or (0, 1) a broken 2:1 relation.
template <ScalingMethod M>
bool scaleData(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR);

template <>
bool scaleData<ScaleMean2x2>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR);
template <>
bool scaleData<ScaleSample2x2>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR);
template <>
bool scaleData<ScaleNearest>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR);
template <>
bool scaleData<ScaleBicubic>(DataChannel* dst, const DataChannel* src, const RectT<int>& dR, const RectT<int>& sR);

} // namespace Nuvra::DataStorage
