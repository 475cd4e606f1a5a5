/*
 * Reduces the dirty part of a plane to two values, full range or zero, by comparing samples with a
 * level derived from a percentage. Apply picks the element type from the destination and hands
 * over to evaluate, which carries Alpha across, takes the union of the dirty regions and chooses
 * the RGB, Lab or channel-wise routine by the destination's colour space. ThresholdTraits supplies
 * the numbers that differ between element types. The pixel routines read a tile block from the
 * source completely before writing it, so source and destination may be the same plane.
 */
#include "document/adjustments/adjustmentthreshold.h"

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentsupport.h"

#include <cstdint>

namespace Nuvra::Document {

using namespace DataStorage;
using AdjustmentSupport::readBlock;
using AdjustmentSupport::writeBlock;

namespace {

// Constants and arithmetic per element type. There is no general definition, so an element type
// without a specialization fails to compile instead of getting wrong ranges. The level is a float
// for each type, and a float holds every 8- and 16-bit integer exactly, so the comparisons lose
// nothing.
template <class T> struct ThresholdTraits;
template <> struct ThresholdTraits<std::uint8_t>
{
    static constexpr std::uint8_t white = 255, middle = 127;
    // The fraction is cut off so that the level is a whole sample value: 50 percent is 127.5 and
    // becomes 127, hence 127 turns black and 128 white. At 0 only the value 0 is black; at 100 the
    // level is 255, which no sample exceeds, so everything is black.
    static float level(int t) { return float(int(float(t) * 255.0f / 100.0f)); }
    static std::uint32_t luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        // The weights add up to 1000, so a grey pixel keeps its value. Pure green gives 587 * 255
        // / 1000 = 149 and is white at 50 percent, while pure red gives 76 and is black.
        return (299u * r + 587u * g + 114u * b) / 1000u;
    }
};
template <> struct ThresholdTraits<std::uint16_t>
{
    static constexpr std::uint16_t white = 65535, middle = 32767;
    static float level(int t) { return float(int(float(t) * 65535.0f / 100.0f)); }
    static std::uint32_t luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b)
    {
        // The largest sum is 1000 * 65535 = 65535000, which fits 32 bits.
        return (299u * r + 587u * g + 114u * b) / 1000u;
    }
};
template <> struct ThresholdTraits<float>
{
    static constexpr float white = 1.0f, middle = 0.5f;
    static float level(int t) { return float(t) / 100.0f; }
    static float luminance(float r, float g, float b) { return ((299.0f * r + 587.0f * g) + 114.0f * b) / 1000.0f; }
};

// Needs Red, Green and Blue in both planes, as the channels are dereferenced without a test.
template <class T>
void thresholdRGB(const PixelPlane& source, PixelPlane& destination, const RectT<int>& rect, float level)
{
    using Tr = ThresholdTraits<T>;
    AdjustmentSupport::forEachTileBlock(rect, [&](const RectT<int>& block) {
        std::vector<T> r = readBlock<T>(*source.channelReadOnly(ChRed), block);
        const std::vector<T> g = readBlock<T>(*source.channelReadOnly(ChGreen), block);
        const std::vector<T> b = readBlock<T>(*source.channelReadOnly(ChBlue), block);
        // The red buffer doubles as the result: each element is overwritten only after its own
        // luminance has been computed, and the same buffer then goes to all three channels.
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = float(Tr::luminance(r[i], g[i], b[i])) > level ? Tr::white : T(0);
        for (Channel c : { ChRed, ChGreen, ChBlue })
            writeBlock(*destination.channelReadWrite(c), block, r);
    });
}

template <class T>
void thresholdLab(const PixelPlane& source, PixelPlane& destination, const RectT<int>& rect, float level)
{
    using Tr = ThresholdTraits<T>;
    AdjustmentSupport::forEachTileBlock(rect, [&](const RectT<int>& block) {
        std::vector<T> l = readBlock<T>(*source.channelReadOnly(ChL), block);
        for (T& v : l)
            v = float(v) > level ? Tr::white : T(0);
        writeBlock(*destination.channelReadWrite(ChL), block, l);
    });
    // A and B don't depend on the source here, so the whole rectangle is filled at once instead of
    // by blocks.
    const T middle = Tr::middle;
    for (Channel c : { ChA, ChB })
        if (destination.hasChannel(c))
            destination.channelReadWrite(c)->fillRect(rect, &middle);
}

template <class T>
void thresholdChannel(const PixelPlane& source, PixelPlane& destination, Channel c, const RectT<int>& rect, float level)
{
    using Tr = ThresholdTraits<T>;
    AdjustmentSupport::forEachTileBlock(rect, [&](const RectT<int>& block) {
        std::vector<T> v = readBlock<T>(*source.channelReadOnly(c), block);
        for (T& e : v)
            e = float(e) > level ? Tr::white : T(0);
        writeBlock(*destination.channelReadWrite(c), block, v);
    });
}

template <class T>
void evaluate(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int threshold,
    BaseProgressData* progress)
{
    const ChannelSet channels = AdjustmentSupport::workedChannels(dirty.channelSet());
    // workedChannels drops Alpha when colour channels are dirty too, so the loops below won't
    // write it. With separate planes it is copied here over its own dirty region; in a shared
    // plane it is already in place.
    if (channels.count() != 1 && &source != &destination && dirty.channelSet().hasChannel(ChAlpha)
        && source.hasChannel(ChAlpha) && destination.hasChannel(ChAlpha))
        copy(destination, *source.channelReadOnly(ChAlpha), ChAlpha, dirty[ChAlpha], PointT<int>(0, 0));
    // The union is needed because an RGB result depends on three channels: a change in Green alone
    // alters the output of Red and Blue at that pixel as well.
    const tRegion<int> region = dirty.TotalDirty();
    const float level = ThresholdTraits<T>::level(threshold);
    const ColorSpace space = destination.channelSet(FilterAll).colorSpace();
    AdjustmentSupport::Steps steps(progress, region.count());
    for (const RectT<int>& rect : region) {
        steps.next();
        if (space == CsRGB) {
            thresholdRGB<T>(source, destination, rect, level);
        } else if (space == CsLab) {
            thresholdLab<T>(source, destination, rect, level);
        } else {
            // Each channel is judged by its own value, so one pixel can end up white in one
            // channel and black in another.
            for (Channel c : channels)
                if (source.hasChannel(c) && destination.hasChannel(c))
                    thresholdChannel<T>(source, destination, c, rect, level);
        }
        // Cancellation is looked at between rectangles; those finished stay written and the rest
        // of the destination is left as it was.
        if (steps.canceled())
            return;
    }
}

} // namespace

Adjustment_Threshold::Adjustment_Threshold(const Adjustment_Threshold& other)
    : Adjustment(other)
    , threshold(other.threshold)
{
}

bool Adjustment_Threshold::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = qobject_cast<const Adjustment_Threshold*>(other);
    return o && o->threshold == threshold;
}

bool Adjustment_Threshold::MakeOriginDataFormat(ChannelSet& channels, ChannelType& /*type*/, ProfilePtr& profile) const
{
    if (channels.colorSpace() != CsCMYK && channels.count() == 1 && !isColorChannel(channels.front())) {
        profile = ProfilePtr();
        return false;
    }
    // Only CMYK is converted; RGB, grey and Lab keep their channels and are only labelled sRGB.
    ChannelSet asked = channels.colorSpace() == CsCMYK ? channels : ChannelSet::standardChannels(CsRGB, false);
    // For spaces other than CMYK, asked is already RGB, so this call only fetches the profile. For
    // CMYK it replaces the set by RGB, with Alpha if the set had it, and that set is passed back
    // below.
    AdjustmentSupport::askForSrgb(asked, profile);
    if (channels.colorSpace() == CsCMYK)
        channels = asked;
    return false;
}

void Adjustment_Threshold::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& /*buffers*/) const
{
    // The generic lambda is instantiated once per supported element type; the argument's value is
    // unused, only its type matters.
    AdjustmentSupport::withElementType(destination.commonType(), [&](auto element) {
        using T = decltype(element);
        evaluate<T>(source, destination, dirty, threshold, progress);
    });
}

} // namespace Nuvra::Document
