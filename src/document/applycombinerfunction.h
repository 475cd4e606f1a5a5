#pragma once

#include "document/layercombiner.h"

namespace Nuvra::Document::Helpers {

// Blends `source` onto `destination` in a mode without a combiner object, for callers that
// composite onto planes of their own (shapes onto their layer's plane). Unlike the combiner's
// functions it takes the mask's own offset, blends every listed channel the two planes hold (not
// only colour channels), works on a destination without Alpha as if it were opaque, unites the
// Alpha only when asked, and thins the mask itself for Dissolve (seed 0: the default seed).
//
// The destination's channels share one type, and so do the source's; a destination or source
// that breaks this, or a kernel that cannot be made, leaves the destination as it was (reported).
void ApplyCombinerFunction(DataStorage::PixelPlane& destination, const tRegion<int>& region,
    const DataStorage::PixelPlane& source, const DataStorage::ChannelSet& channels,
    const DataStorage::DataChannel& mask, const PointT<int>& sourceOffset, const PointT<int>& maskOffset, float opacity,
    LayerCombiner::eMode mode, bool updateAlpha, int dissolveSeed);

} // namespace Nuvra::Document::Helpers
