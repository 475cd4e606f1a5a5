/*
 * Composites one plane onto another through a mask, one channel at a time. prepare checks the
 * element types and settles which channels are blended and which alpha lies beneath them; its
 * result is shared by the two paths, dissolve and blend. Both paths build every kernel they need
 * before they write to the destination, so a refusal leaves it unchanged. Colour is written before
 * the alpha union, because the blend kernels read the alpha as it was before the union.
 */
#include "document/applycombinerfunction.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingblend.h"
#include "datastorage/processing/processingcopy.h"
#include "datastorage/processing/processinginvert.h"
#include "document/separablekernel.h"

#include <QtCore/QtGlobal>

#include <optional>

namespace Nuvra::Document::Helpers {

using namespace DataStorage;

namespace {

bool engineType(int type) noexcept
{
    return type == TypeU8 || type == TypeU16 || type == TypeFloat;
}

// The region's box widened outward to whole tiles, within the channel's tile grid.
RectT<int> tileAligned(const tRegion<int>& region, const RectT<int>& bounds)
{
    // Clipping comes first, so a region beyond the plane ends as an empty box and the divisions
    // below work on coordinates within the bounds. With tiles of 64, a span of 70..130 widens to
    // 64..192.
    const RectT<int> r = region.BoundsBox() & bounds;
    if (r.isEmpty())
        return r;
    // The sum is taken in 64 bits, since adding TileSide - 1 to a large int could overflow.
    const auto up = [](int v) { return int((static_cast<long long>(v) + TileSide - 1) / TileSide * TileSide); };
    return RectT<int>(r.left / TileSide * TileSide, r.top / TileSide * TileSide, up(r.right), up(r.bottom));
}

// One element of the type's maximum, as raw bytes for fillRect.
void fillOpaque(DataChannel& channel, const RectT<int>& rect)
{
    const std::uint8_t full8 = 255;
    const std::uint16_t full16 = 65535;
    const float fullFloat = 1.0f;
    const int type = channel.channelType();
    const void* value = type == TypeU8 ? static_cast<const void*>(&full8)
        : type == TypeU16              ? static_cast<const void*>(&full16)
                                       : static_cast<const void*>(&fullFloat);
    channel.fillRect(rect, value);
}

// What the blend reads and writes: the channels both planes hold (Alpha left to the union when the
// destination has its own), and the lower alpha, the destination's or an opaque one made here.
struct Operands
{
    ChannelSet blended;
    const DataChannel* lowerAlpha = nullptr;
    // When this is filled, lowerAlpha points into it, so an Operands must stay where it is after
    // prepare; a copy would still point at the first object's channel.
    std::optional<DataChannel> madeAlpha;
    int lowerType = 0;
    int upperType = 0;
};

// Fills `out` without writing to the destination. On false, `out` may be partly filled and must
// not be used.
bool prepare(Operands& out, const PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const ChannelSet& channels)
{
    // A plane whose only channel is Alpha counts as having none of its own: that channel is then
    // blended like a colour, over an opaque lower alpha.
    const bool hasAlpha = destination.hasChannel(ChAlpha) && destination.channelCount() > 1;
    out.lowerType = destination.commonType();
    out.upperType = source.commonType();
    // fillOpaque takes whatever is neither 8-bit nor 16-bit for float, so other types have to be
    // turned away before it runs.
    if (!engineType(out.lowerType))
        return false;
    for (Channel c : channels) {
        // A channel missing from either plane is passed over without a report; it is not an error.
        if ((c == ChAlpha && hasAlpha) || !destination.hasChannel(c) || !source.hasChannel(c))
            continue;
        if (destination.channelType(c) != out.lowerType || source.channelType(c) != out.upperType) {
            qCritical("ApplyCombinerFunction: channel %d is not of its plane's common type\n", c);
            return false;
        }
        out.blended.addChannel(c);
    }
    if (hasAlpha) {
        out.lowerAlpha = destination.channelReadOnly(ChAlpha);
        if (out.lowerAlpha->channelType() != out.lowerType) {
            qCritical("ApplyCombinerFunction: destination Alpha type %d differs from its colour type %d\n",
                out.lowerAlpha->channelType(), out.lowerType);
            return false;
        }
    } else {
        out.madeAlpha.emplace(destination.size(), out.lowerType);
        // Only the tiles the region touches are made opaque, so this alpha is valid for this
        // region alone.
        fillOpaque(*out.madeAlpha, tileAligned(region, destination.rect()));
        out.lowerAlpha = &*out.madeAlpha;
    }
    return true;
}

// The mode's kernel; null (the factory reported it) leaves the destination as it was. The
// destination's colour space decides the CMYK exchange, as it does for the layer combiner.
ProcessingPtr modeKernel(LayerCombiner::eMode mode, const Operands& ops, int maskType, bool cmykLower)
{
    // Modes that are not separable fall through to the plain blend kernel, the one Normal uses.
    if (LayerCombiner::IsSeparable(mode))
        return SeparableKernel(
            mode, cmykLower, ops.lowerType, ops.lowerType, ops.lowerAlpha->channelType(), ops.upperType, maskType);
    return GetDataProcessing_blend(
        ops.lowerType, ops.lowerType, ops.lowerAlpha->channelType(), ops.upperType, maskType);
}

// The union of the destination's Alpha, over the region, with the lower alpha and `upper`.
void uniteAlpha(const BaseDataProcessing& op, PixelPlane& destination, const tRegion<int>& region,
    const DataChannel& lowerAlpha, const DataChannel& upper, const PointT<int>& upperOffset)
{
    // Compared before the channel is made writable, because a shared channel may be copied then
    // and the pointers would no longer match.
    const bool ownAlpha = &lowerAlpha == destination.channelReadOnly(ChAlpha);
    DataChannel* alpha = destination.channelReadWrite(ChAlpha);
    DataProcessingResult result;
    result.channel = alpha;
    result.region = region;
    // The destination's own Alpha is read in place, through the object just made writable.
    DataProcessing(op, result, DataProcessingArgument { ownAlpha ? alpha : &lowerAlpha, PointT<int>(0, 0) },
        DataProcessingArgument { &upper, upperOffset }, nullptr);
}

void dissolve(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source, const Operands& ops,
    const DataChannel& mask, const PointT<int>& sourceOffset, const PointT<int>& maskOffset, float opacity,
    bool updateAlpha, int seed)
{
    DataChannel thinned(mask.size(), mask.channelType());
    const ProcessingPtr thin = GetDataProcessing_alpha_dissolve(thinned.channelType(), mask.channelType(), seed);
    const ProcessingPtr copy = GetDataProcessing_copy_not_zero(ops.lowerType, ops.upperType, thinned.channelType());
    const ProcessingPtr unite = updateAlpha
        ? GetDataProcessing_alpha_blend(ops.lowerType, ops.lowerAlpha->channelType(), thinned.channelType())
        : ProcessingPtr();
    // A null `unite` is a failure only when the union was asked for.
    if (!thin || !copy || (updateAlpha && !unite))
        return;
    thin->SetCoeff(opacity);
    copy->SetCoeff(opacity);

    DataProcessingResult thinning;
    thinning.channel = &thinned;
    thinning.region = region;
    thinning.fillOutside = true;
    thinning.fillValue = 0;
    DataProcessing(*thin, thinning, DataProcessingArgument { &mask, PointT<int>(0, 0) }, nullptr);

    for (Channel c : ops.blended) {
        DataProcessingResult result;
        result.channel = destination.channelReadWrite(c);
        result.region = region;
        DataProcessing(*copy, result, DataProcessingArgument { source.channelReadOnly(c), sourceOffset },
            DataProcessingArgument { &thinned, maskOffset }, nullptr);
    }
    // A destination without Alpha has nowhere to store the union, so updateAlpha has no effect on
    // it.
    if (unite && destination.hasChannel(ChAlpha))
        uniteAlpha(*unite, destination, region, *ops.lowerAlpha, thinned, maskOffset);
}

// Handles every mode but Dissolve: the mode's kernel weights each source channel by mask and
// opacity over the lower colour, then the alpha is united with the same mask.
void blend(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source, const Operands& ops,
    const DataChannel& mask, const PointT<int>& sourceOffset, const PointT<int>& maskOffset, float opacity,
    LayerCombiner::eMode mode, bool updateAlpha)
{
    const ProcessingPtr kernel = modeKernel(mode, ops, mask.channelType(), IsCmykPlane(destination));
    const ProcessingPtr unite = updateAlpha
        ? GetDataProcessing_alpha_blend(ops.lowerType, ops.lowerAlpha->channelType(), mask.channelType())
        : ProcessingPtr();
    if (!kernel || (updateAlpha && !unite))
        return;
    // Colour and union take the same opacity, so coverage grows in step with the colour. An alpha
    // of 0.5 under a full mask at opacity 0.5 becomes 0.5 + 0.5 - 0.25 = 0.75.
    kernel->SetCoeff(opacity);
    if (unite)
        unite->SetCoeff(opacity);

    for (Channel c : ops.blended) {
        DataChannel* lower = destination.channelReadWrite(c);
        DataProcessingResult result;
        result.channel = lower;
        result.region = region;
        // The arguments follow the order of the type codes in modeKernel: lower colour, lower
        // alpha, upper colour, mask. The lower colour is also the result, so it is blended in
        // place.
        DataProcessing(*kernel, result, DataProcessingArgument { lower, PointT<int>(0, 0) },
            DataProcessingArgument { ops.lowerAlpha, PointT<int>(0, 0) },
            DataProcessingArgument { source.channelReadOnly(c), sourceOffset },
            DataProcessingArgument { &mask, maskOffset }, nullptr);
    }
    if (unite && destination.hasChannel(ChAlpha))
        uniteAlpha(*unite, destination, region, *ops.lowerAlpha, mask, maskOffset);
}

} // namespace

// The region is in destination coordinates, and the source is read at the region moved by
// -sourceOffset: with an offset of (10, 0), destination column 10 takes source column 0.
void ApplyCombinerFunction(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const ChannelSet& channels, const DataChannel& mask, const PointT<int>& sourceOffset, const PointT<int>& maskOffset,
    float opacity, LayerCombiner::eMode mode, bool updateAlpha, int dissolveSeed)
{
    // Owns the opaque alpha if one is made, so it has to outlive the call below.
    Operands ops;
    if (!prepare(ops, destination, region, source, channels))
        return;
    if (mode == LayerCombiner::Dissolve)
        dissolve(destination, region, source, ops, mask, sourceOffset, maskOffset, opacity, updateAlpha, dissolveSeed);
    else
        blend(destination, region, source, ops, mask, sourceOffset, maskOffset, opacity, mode, updateAlpha);
}

} // namespace Nuvra::Document::Helpers
