/*
 * Stateless steps for filling and blending a node's cache, and for pairing new nodes with old
 * ones. A raster node multiplies its alpha by the mask, lets Dissolve and the filter reduce it,
 * then blends the cache onto the target, narrowing and uniting rectangles to report what changed.
 * The scene graph uses the pairing to hand caches from one tree to the next.
 */
#include "document/scenegraph/nodeops.h"

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/processing/processingmul.h"

#include <algorithm>

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

// The first node with the same id decides: if its kind differs, the search ends without a
// predecessor. A node found at 2 whose new index is 5 has moved by 3.
Predecessor FindPredecessor(const NodeList& before, const cBaseNodeSG& node, int index)
{
    for (size_t j = 0; j < before.size(); ++j) {
        if (before[j]->LayerId() != node.LayerId())
            continue;
        if (before[j]->Kind() != node.Kind())
            return {};
        return { before[j].get(), index - int(j) };
    }
    return {};
}

void UniteChanged(RectT<int>& changed, const RectT<int>& r)
{
    if (r.isEmpty())
        return;
    changed = changed.isEmpty() ? r : (changed | r);
}

// Overlap is not checked: 0..10 limited to 20..30 gives left 20 and right 10, so test the result
// for emptiness before using it as an area.
RectT<int> ClampTo(const RectT<int>& r, const RectT<int>& bounds)
{
    return RectT<int>(std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
        std::min(r.bottom, bounds.bottom));
}

void MultiplyByMask(
    PixelPlane& cache, const PixelPlane& alphaSource, const tRegion<int>& region, const PyramidLevelScaledPP& maskLevel)
{
    const PixelPlane& maskPlane = maskLevel.ValidateData(region, ChannelSet { ChMask });
    const DataChannel* mask = maskPlane.channelReadOnly(ChMask);
    if (!mask || !cache.hasChannel(ChAlpha) || !alphaSource.hasChannel(ChAlpha))
        return;
    const ProcessingPtr mul
        = GetDataProcessing_mul(cache.channelType(ChAlpha), alphaSource.channelType(ChAlpha), mask->channelType());
    // Without a processing for this combination of channel types, the cache Alpha stays as it was.
    if (!mul)
        return;
    DataProcessingResult result = Result(cache.channelReadWrite(ChAlpha), region, true);
    DataProcessing(*mul, result, Arg(alphaSource.channelReadOnly(ChAlpha)), Arg(mask), nullptr);
}

void BlendOnto(PixelPlane& target, const ChannelsDirty& dirty, const RectT<int>& r, const PixelPlane& cache,
    const LayerCombiner* combiner, const ChannelSet& blendChannels)
{
    if (!combiner || r.isEmpty() || !(combiner->Opacity() > 0))
        return;
    // The area comes from the request and not from the node's own dirty marks: the target is being
    // composed anew there, so valid cache parts must be blended too.
    tRegion<int> where = dirty.TotalDirty();
    where.ClipTo(r);
    ChannelSet channels = blendChannels;
    channels &= dirty.channelSet();
    const DataChannel* coverage = cache.channelReadOnly(ChAlpha);
    if (where.isEmpty() || channels.isEmpty() || !coverage)
        return;
    combiner->Apply(target, where, cache, PointT<int>(0, 0), channels, *coverage, false);
}

bool DissolveAndFilter(PixelPlane& cache, const tRegion<int>& alpha, const ChannelsDirty& d,
    const LayerCombiner* combiner, const LayerCombinerFilter* filter, const PixelPlane& below, const CancelWord& cancel)
{
    // Runs in place on the cache Alpha, with the opacity as the coefficient, and comes before the
    // filter, which therefore works on the thinned Alpha.
    if (combiner && combiner->Mode() == LayerCombiner::Dissolve && cache.hasChannel(ChAlpha) && !alpha.isEmpty()) {
        const ChannelType type = cache.channelType(ChAlpha);
        if (const ProcessingPtr dissolve = GetDataProcessing_alpha_dissolve(type, type, 0)) {
            dissolve->SetCoeff(combiner->Opacity());
            DataProcessingResult result = Result(cache.channelReadWrite(ChAlpha), alpha, true);
            DataProcessing(*dissolve, result, Arg(cache.channelReadOnly(ChAlpha)), nullptr);
        }
        if (cancel.load())
            return false;
    }
    if (filter && cache.hasChannel(ChAlpha)) {
        filter->Apply(*cache.channelReadWrite(ChAlpha), d.TotalDirty(d.channelSet().filter(FilterColor)), cache,
            PointT<int>(0, 0), below, PointT<int>(0, 0));
        if (cancel.load())
            return false;
    }
    return true;
}

} // namespace Nuvra::Document::Detail
