#include "document/combinerfunction.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingblend.h"
#include "datastorage/processing/processingcopy.h"
#include "document/separablekernel.h"

#include <QtCore/QtGlobal>

#include <cstdint>
#include <cstring>

namespace Nuvra::Document::CombinerFunctions {

using namespace DataStorage;

namespace {

bool engineType(int type) noexcept
{
    return type == TypeU8 || type == TypeU16 || type == TypeFloat;
}

// The destination's Alpha when the destination meets what every blend function expects of it;
// null, reported, otherwise.
const DataChannel* lowerAlpha(const PixelPlane& destination, const char* mode)
{
    const DataChannel* alpha = destination.channelReadOnly(ChAlpha);
    if (!alpha) {
        qCritical("%s blend: the destination has no Alpha channel\n", mode);
        return nullptr;
    }
    const int colorType = destination.colorChannelType();
    if (!engineType(alpha->channelType()) || (colorType != 0 && colorType != alpha->channelType())) {
        qCritical("%s blend: destination colour type %d and Alpha type %d do not match\n", mode, colorType,
            alpha->channelType());
        return nullptr;
    }
    return alpha;
}

// The colour channels of the list that both planes hold, in ascending order.
ChannelSet blendedColors(const PixelPlane& destination, const PixelPlane& source, const ChannelSet& channels)
{
    ChannelSet out;
    for (Channel c : channels.filter(FilterColor))
        if (destination.hasChannel(c) && source.hasChannel(c))
            out.addChannel(c);
    return out;
}

// The alpha union a + m x k - a x m x k of the destination's Alpha with the mask, built before
// anything is written so that a refused operation leaves the destination whole.
ProcessingPtr alphaUnion(const DataChannel& alpha, const DataChannel& mask, float coeff)
{
    ProcessingPtr op = GetDataProcessing_alpha_blend(alpha.channelType(), alpha.channelType(), mask.channelType());
    if (op)
        op->SetCoeff(coeff);
    return op;
}

void runAlphaUnion(const BaseDataProcessing& op, PixelPlane& destination, const tRegion<int>& region,
    const DataChannel& mask, const PointT<int>& maskOffset)
{
    DataChannel* alpha = destination.channelReadWrite(ChAlpha);
    DataProcessingResult result;
    result.channel = alpha;
    result.region = region;
    DataProcessing(op, result, DataProcessingArgument { alpha, PointT<int>(0, 0) },
        DataProcessingArgument { &mask, maskOffset }, nullptr);
}

// True when the region, moved by -offset, lies inside the channel: no operand clips it.
bool inside(const tRegion<int>& region, const PointT<int>& offset, const RectT<int>& bounds)
{
    const RectT<int> box = region.BoundsBox();
    // In 64 bits: offsets come from callers and may lie far from the region.
    const long long left = (long long)box.left - offset.x, top = (long long)box.top - offset.y;
    const long long right = (long long)box.right - offset.x, bottom = (long long)box.bottom - offset.y;
    return !box.isEmpty() && left >= bounds.left && top >= bounds.top && right <= bounds.right
        && bottom <= bounds.bottom;
}

// True when the mask is at its full value over every element of the region (moved by -offset):
// the kernel of Normal at full opacity then gives the upper colour itself there.
bool fullyCovers(const DataChannel& mask, const tRegion<int>& region, const PointT<int>& offset)
{
    if (!inside(region, offset, mask.rect()))
        return false;
    tRegion<int> under = region;
    under.translate(PointT<int>(-offset.x, -offset.y));
    unsigned char value[8] = {};
    if (!mask.isMonotone(under, value))
        return false;
    switch (mask.channelType()) {
    case TypeU8:
        return value[0] == ElementOf<TypeU8>::full;
    case TypeU16: {
        std::uint16_t v;
        std::memcpy(&v, value, sizeof v);
        return v == ElementOf<TypeU16>::full;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v == ElementOf<TypeFloat>::full;
    }
    default:
        return false;
    }
}

// Blends the colour channels with the kernel that `make` builds for the codes (result, x1, a1, x2,
// a2), then unites the alpha. Nothing is written when either operation cannot be made. With
// copyWhenCovered (Normal), a full opacity over a mask at its full value everywhere copies the upper
// colour, its tiles shared, instead of visiting every tile of four operands for the same result.
template <class MakeKernel>
void blendThrough(MakeKernel make, const char* mode, PixelPlane& destination, const tRegion<int>& region,
    const PixelPlane& source, const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask,
    float opacity, bool maskAtSource, bool copyWhenCovered = false)
{
    const DataChannel* alpha = lowerAlpha(destination, mode);
    if (!alpha)
        return;
    const PointT<int> maskOffset = maskAtSource ? sourceOffset : PointT<int>(0, 0);
    const ChannelSet colors = blendedColors(destination, source, channels);
    const bool withAlpha = channels.hasChannel(ChAlpha);

    ProcessingPtr kernel;
    if (!colors.isEmpty()) {
        const int lowerType = destination.colorChannelType();
        kernel = make(lowerType, lowerType, alpha->channelType(), source.colorChannelType(), mask.channelType());
        if (!kernel)
            return;
        kernel->SetCoeff(opacity);
    }
    ProcessingPtr unite;
    if (withAlpha && !(unite = alphaUnion(*alpha, mask, opacity)))
        return;

    // The copy stands for the kernel only where no operand clips the region, as the driver clips it.
    const bool copies = copyWhenCovered && opacity == 1.0f && !colors.isEmpty()
        && inside(region, PointT<int>(0, 0), destination.rect()) && inside(region, sourceOffset, source.rect())
        && fullyCovers(mask, region, maskOffset);
    // Colour first: the kernel reads the alpha from before the union.
    for (Channel c : colors) {
        const DataChannel* upper = source.channelReadOnly(c);
        if (copies && upper->channelType() == destination.channelType(c)) {
            copy(*destination.channelReadWrite(c), region, *upper, sourceOffset);
            continue;
        }
        DataChannel* lower = destination.channelReadWrite(c);
        DataProcessingResult result;
        result.channel = lower;
        result.region = region;
        DataProcessing(*kernel, result, DataProcessingArgument { lower, PointT<int>(0, 0) },
            DataProcessingArgument { alpha, PointT<int>(0, 0) },
            DataProcessingArgument { source.channelReadOnly(c), sourceOffset },
            DataProcessingArgument { &mask, maskOffset }, nullptr);
    }
    if (unite)
        runAlphaUnion(*unite, destination, region, mask, maskOffset);
}

template <int Mode>
void separable(const char* name, PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask, float opacity,
    bool maskAtSource)
{
    const bool cmyk = IsCmykPlane(destination);
    blendThrough(
        [cmyk](int r, int x1, int a1, int x2, int a2) { return SeparableKernel(Mode, cmyk, r, x1, a1, x2, a2); }, name,
        destination, region, source, sourceOffset, channels, mask, opacity, maskAtSource);
}

} // namespace

void Normal(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask, float opacity,
    bool maskAtSource)
{
    blendThrough(&GetDataProcessing_blend, "Normal", destination, region, source, sourceOffset, channels, mask, opacity,
        maskAtSource, true);
}

#define NUVRA_SEPARABLE_FUNCTION(Name, Mode)                                                                           \
    void Name(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,                           \
        const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask, float opacity,           \
        bool maskAtSource)                                                                                             \
    {                                                                                                                  \
        separable<Mode>(#Name, destination, region, source, sourceOffset, channels, mask, opacity, maskAtSource);      \
    }
NUVRA_SEPARABLE_FUNCTION(Darken, 10)
NUVRA_SEPARABLE_FUNCTION(Multiply, 11)
NUVRA_SEPARABLE_FUNCTION(ColorBurn, 12)
NUVRA_SEPARABLE_FUNCTION(Lighten, 20)
NUVRA_SEPARABLE_FUNCTION(Screen, 21)
NUVRA_SEPARABLE_FUNCTION(ColorDodge, 22)
NUVRA_SEPARABLE_FUNCTION(LinearDodge, 23)
NUVRA_SEPARABLE_FUNCTION(Overlay, 30)
NUVRA_SEPARABLE_FUNCTION(SoftLight, 31)
NUVRA_SEPARABLE_FUNCTION(HardLight, 32)
NUVRA_SEPARABLE_FUNCTION(Difference, 40)
NUVRA_SEPARABLE_FUNCTION(Exclusion, 41)
NUVRA_SEPARABLE_FUNCTION(Subtract, 42)
NUVRA_SEPARABLE_FUNCTION(Divide, 43)
#undef NUVRA_SEPARABLE_FUNCTION

void Dissolve(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
    const PointT<int>& sourceOffset, const ChannelSet& channels, const DataChannel& mask, float /*opacity*/,
    bool maskAtSource)
{
    const DataChannel* alpha = lowerAlpha(destination, "Dissolve");
    if (!alpha)
        return;
    const PointT<int> maskOffset = maskAtSource ? sourceOffset : PointT<int>(0, 0);
    const ChannelSet colors = blendedColors(destination, source, channels);

    ProcessingPtr copy;
    if (!colors.isEmpty()) {
        copy = GetDataProcessing_copy_not_zero(
            destination.colorChannelType(), source.colorChannelType(), mask.channelType());
        if (!copy)
            return;
    }
    ProcessingPtr unite;
    if (channels.hasChannel(ChAlpha) && !(unite = alphaUnion(*alpha, mask, 1.0f)))
        return;

    for (Channel c : colors) {
        DataProcessingResult result;
        result.channel = destination.channelReadWrite(c);
        result.region = region;
        DataProcessing(*copy, result, DataProcessingArgument { source.channelReadOnly(c), sourceOffset },
            DataProcessingArgument { &mask, maskOffset }, nullptr);
    }
    if (unite)
        runAlphaUnion(*unite, destination, region, mask, maskOffset);
}

} // namespace Nuvra::Document::CombinerFunctions
