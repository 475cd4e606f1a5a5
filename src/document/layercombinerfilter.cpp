/*
 * Turns two brightness ranges into factors and multiplies them into a layer mask in place. Apply
 * runs applyRange once for each range; that picks the channels to judge from the plane's colour
 * space, checks the types and hands over to runPass, which chooses the kernel. The second pass
 * starts from the mask the first one left.
 */
#include "document/layercombinerfilter.h"

#include "datastorage/plane/pixelplane.h"
#include "document/blendifkernels.h"

#include <array>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// The channels whose values a colour space's pass judges, in operand order.
struct ValueChannels
{
    std::array<Channel, 4> codes {};
    int count = 0;
};

// Lab is judged by its lightness alone. A count of 0 marks a colour space that cannot be judged,
// and applyRange then leaves the mask as it is.
ValueChannels valueChannels(ColorSpace space)
{
    switch (space) {
    case CsGray:
        return { { ChGray }, 1 };
    case CsLab:
        return { { ChL }, 1 };
    case CsRGB:
        return { { ChRed, ChGreen, ChBlue }, 3 };
    case CsCMYK:
        return { { ChCyan, ChMagenta, ChYellow, ChBlack }, 4 };
    default:
        return {};
    }
}

// T is the mask's channel type, which the value channels share by now. Slots of v past the space's
// channel count are empty and must not be read: RGB uses v[0] to v[2].
template <int T>
void runPass(const LayerCombinerFilter::sParam& range, ColorSpace space, DataProcessingResult& result,
    const DataProcessingArgument& mask, const std::array<DataProcessingArgument, 4>& v)
{
    const std::uint8_t a = range.blackLow, b = range.blackHigh, c = range.whiteLow, d = range.whiteHigh;
    switch (space) {
    case CsRGB: {
        const ProcessingPtr op(new Detail::DP_BlendIf_RGB<T>(a, b, c, d));
        DataProcessing(*op, result, mask, v[0], v[1], v[2], nullptr);
        break;
    }
    case CsCMYK: {
        const ProcessingPtr op(new Detail::DP_BlendIf_CMYK<T>(a, b, c, d));
        DataProcessing(*op, result, mask, v[0], v[1], v[2], v[3], nullptr);
        break;
    }
    // Gray and Lab arrive here with one value channel; applyRange has already turned other spaces
    // away.
    default: {
        const ProcessingPtr op(new Detail::DP_BlendIf<T>(a, b, c, d));
        DataProcessing(*op, result, mask, v[0], nullptr);
        break;
    }
    }
}

// One pass: the mask times the range's factor judged on the plane read at the offset.
void applyRange(const LayerCombinerFilter::sParam& range, DataChannel& mask, const tRegion<int>& region,
    const PixelPlane& plane, const PointT<int>& offset)
{
    // Tested before the channels are looked at, so a full range never reports a type mismatch.
    if (range.isFull())
        return;
    const ColorSpace space = plane.channelSet(FilterAll).colorSpace();
    const ValueChannels channels = valueChannels(space);
    if (channels.count == 0)
        return;
    const int type = mask.channelType();
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return;

    std::array<DataProcessingArgument, 4> values;
    for (int i = 0; i < channels.count; ++i) {
        const DataChannel* channel = plane.channelReadOnly(channels.codes[size_t(i)]);
        // The engine would stop the program on a type mismatch; a pass that cannot be judged
        // leaves the mask as it is instead.
        if (channel->channelType() != type) {
            qCritical("Blend If: value channel type %d differs from mask type %d\n", channel->channelType(), type);
            return;
        }
        values[size_t(i)] = DataProcessingArgument { channel, offset };
    }

    DataProcessingResult result;
    result.channel = &mask;
    result.region = region;
    // The mask is both operand and result, read at offset 0 so that each pixel is multiplied where
    // it stands. A mask value of 200 with a factor of one half in both passes goes to 100 and then
    // to 50.
    const DataProcessingArgument self { &mask, PointT<int>(0, 0) };
    switch (type) {
    case TypeU8:
        runPass<TypeU8>(range, space, result, self, values);
        break;
    case TypeU16:
        runPass<TypeU16>(range, space, result, self, values);
        break;
    default:
        runPass<TypeFloat>(range, space, result, self, values);
        break;
    }
}

} // namespace

LayerCombinerFilter::LayerCombinerFilter() = default;

// QObject cannot be copied, so its part starts afresh and the other object's connections do not
// come along.
LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject()
    , RefCounted<MultiThreadedLocks>()
    , m_thisLayer(other.m_thisLayer)
    , m_underLayer(other.m_underLayer)
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

bool LayerCombinerFilter::IsEqualParameters(const LayerCombinerFilter* other) const
{
    return other && m_thisLayer == other->m_thisLayer && m_underLayer == other->m_underLayer;
}

// Each pass decides for itself whether it can run, so one may be skipped while the other still
// changes the mask.
void LayerCombinerFilter::Apply(DataChannel& mask, const tRegion<int>& region, const PixelPlane& layer,
    const PointT<int>& layerOffset, const PixelPlane& under, const PointT<int>& underOffset) const
{
    applyRange(m_thisLayer, mask, region, layer, layerOffset);
    applyRange(m_underLayer, mask, region, under, underOffset);
}

} // namespace Nuvra::Document
