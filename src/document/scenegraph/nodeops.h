#pragma once

// Steps that several render nodes and the scene graph share.

#include "datastorage/processing/baseprocessing.h"
#include "document/scenegraph/basenodesg.h"

namespace Nuvra::Document::Detail {

// Driver records of a run in place, without offsets.
inline DataStorage::DataProcessingArgument Arg(const DataStorage::DataChannel* channel)
{
    return { channel, PointT<int>(0, 0) };
}
// `zeroOutside`: the part of the region the arguments do not reach becomes 0.
inline DataStorage::DataProcessingResult Result(
    DataStorage::DataChannel* channel, const tRegion<int>& region, bool zeroOutside = false)
{
    return { channel, region, zeroOutside, 0 };
}

// A node of the previous tree that a new node takes its caches from.
struct Predecessor
{
    cBaseNodeSG* node = nullptr;
    int moved = 0; // new index minus old index
};

// The first node of `before` with the node's layer id, taken only when its kind is the same too.
Predecessor FindPredecessor(const NodeList& before, const cBaseNodeSG& node, int index);

// `changed` becomes r when empty, else the box of both; nothing for an empty r.
void UniteChanged(RectT<int>& changed, const RectT<int>& r);
// Side by side: the edges of r limited to those of `bounds`.
RectT<int> ClampTo(const RectT<int>& r, const RectT<int>& bounds);

// cache Alpha over the region := Alpha of `alphaSource` x the mask (normalised product), zero
// where the operands do not reach. Nothing when a plane lacks its channel.
void MultiplyByMask(PixelPlane& cache, const PixelPlane& alphaSource, const tRegion<int>& region,
    const DataStorage::PyramidLevelScaledPP& maskLevel);

// Blends the cache onto the target with the combiner's mode and opacity where the request
// (dirty's total region) meets r, for the blend channels that the request names, with the cache
// Alpha as coverage. Nothing without a combiner, at opacity 0, or without a cache Alpha.
void BlendOnto(PixelPlane& target, const ChannelsDirty& dirty, const RectT<int>& r, const PixelPlane& cache,
    const LayerCombiner* combiner, const ChannelSet& blendChannels);

// The last steps of a node's cache: the combiner's Dissolve thins the cache Alpha over `alpha`,
// then the layer's combiner filter limits it against `below` where the colour is dirty. False
// once cancelled.
bool DissolveAndFilter(PixelPlane& cache, const tRegion<int>& alpha, const ChannelsDirty& d,
    const LayerCombiner* combiner, const LayerCombinerFilter* filter, const PixelPlane& below,
    const CancelWord& cancel);

} // namespace Nuvra::Document::Detail
