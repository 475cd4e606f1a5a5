/*
 * Maps colour channels through one line, y = gain * x + offset, limited to the type's range. Apply
 * picks the element type and its range from the source, Coefficients turns brightness and contrast
 * into gain and offset, and evaluate runs the kernel channel by channel over the dirty region.
 * Integers go through a table filled once in the kernel's constructor, while floats are computed
 * value by value. Alpha and the a and b channels of Lab pass through unadjusted.
 */
#include "document/adjustments/adjustmentbrightnesscontrast.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "document/adjustments/adjustmentsupport.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// y = g x + o, limited to the range; integers in fixed point with a scale of 2000.
template <class T>
class ProcessingBrightnessContrast
    : public TypedDataProcessing<AdjustmentSupport::typeCodeOf<T>(), AdjustmentSupport::typeCodeOf<T>()>
{
public:
    ProcessingBrightnessContrast(float gain, float offset)
        : m_gain(gain)
        , m_offset(offset)
        , m_g(std::int64_t(2000.0f * gain))
        , m_o(std::int64_t(2000.0f * offset))
    {
        // map reads m_g and m_o, so the table can be filled only once both are set, and they must
        // not change afterwards.
        m_table.fill([this](T x) { return map(x); });
    }

    bool AlwaysCheckMonotone() const override { return true; }
    using BaseDataProcessing::CheckMonotone;
    // Gain 1 with offset 0 changes nothing and is answered with 1. With a gain near 0 the result
    // hardly depends on x, hence uniform even without a1.
    int CheckMonotone(const void* a1) const override
    {
        if (std::fabs(m_gain - 1.0f) <= 1e-6f && std::fabs(m_offset) <= 1e-6f)
            return 1;
        if (a1 || std::fabs(m_gain) <= 1e-6f)
            return ShortcutUniform;
        return ShortcutNone;
    }

    T map(T x) const noexcept
    {
        if constexpr (std::is_same_v<T, float>) {
            const float y = x * m_gain + m_offset;
            return y > 0.0f ? (y < 1.0f ? y : 1.0f) : 0.0f;
        } else {
            constexpr std::int64_t top = std::is_same_v<T, std::uint8_t> ? 255 : 65535;
            // The division drops the fraction. Gain 1.5 and offset -63.75 are held as 3000 and
            // -127500: 200 gives 472500 / 2000 = 236, 255 gives 318 and is limited to 255, and 20
            // falls below 0 and gives 0.
            const std::int64_t y = (m_g * std::int64_t(x) + m_o) / 2000;
            return T(y < 0 ? 0 : (y > top ? top : y));
        }
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const SizeT<int>& size, int /*tile*/) const override
    {
        auto* out = static_cast<T*>(r);
        const auto* in = static_cast<const T*>(a1);
        if constexpr (!std::is_same_v<T, float>) {
            m_table.apply(out, in, size.width, size.height);
        } else {
            AdjustmentSupport::mapPiece(out, in, size.width, size.height, [this](T v) { return map(v); });
        }
    }

private:
    float m_gain;
    float m_offset;
    std::int64_t m_g;
    std::int64_t m_o;
    AdjustmentSupport::ElementTable<T> m_table;
};

template <class T>
void evaluate(const Adjustment_BrightnessContrast& adjustment, const PixelPlane& source, PixelPlane& destination,
    const ChannelsDirty& dirty, BaseProgressData* progress, float middle, float maximum)
{
    const ColorSpace space = source.channelSet(FilterAll).colorSpace();
    float gain = 1.0f, offset = 0.0f;
    adjustment.Coefficients(middle, maximum, space == CsCMYK, gain, offset);
    const ProcessingBrightnessContrast<T> op(gain, offset);

    ChannelSet channels = dirty.channelSet().filter(FilterColor);
    ChannelSet passed;
    if (space == CsLab)
        for (Channel c : { ChA, ChB })
            if (channels.hasChannel(c))
                passed.addChannel(c);
    if (dirty.channelSet().hasChannel(ChAlpha))
        passed.addChannel(ChAlpha);
    // Channels passed through must leave the set before the kernel runs. In place they need no
    // copy, as their values are already there.
    channels -= passed;
    const bool inPlace = &source == &destination;
    if (!inPlace)
        for (Channel c : passed)
            if (source.hasChannel(c) && destination.hasChannel(c))
                copy(destination, *source.channelReadOnly(c), c, dirty[c], PointT<int>(0, 0));

    const tRegion<int> region = dirty.TotalDirty();
    AdjustmentSupport::Steps steps(progress, channels.count());
    for (Channel c : channels) {
        if (!source.hasChannel(c) || !destination.hasChannel(c))
            continue;
        steps.next();
        DataProcessingResult result { destination.channelReadWrite(c), region, false, 0 };
        const DataChannel* argument = inPlace ? result.channel : source.channelReadOnly(c);
        DataProcessing(op, result, DataProcessingArgument { argument, PointT<int>(0, 0) }, steps.record());
        if (steps.canceled())
            return;
    }
}

} // namespace

Adjustment_BrightnessContrast::Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast& other)
    : Adjustment(other)
    , brightness(other.brightness)
    , contrast(other.contrast)
{
}

bool Adjustment_BrightnessContrast::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = qobject_cast<const Adjustment_BrightnessContrast*>(other);
    return o && o->brightness == brightness && o->contrast == contrast;
}

bool Adjustment_BrightnessContrast::MakeOriginDataFormat(
    ChannelSet& channels, ChannelType& /*type*/, ProfilePtr& profile) const
{
    AdjustmentSupport::askForSrgb(channels, profile);
    return false;
}

void Adjustment_BrightnessContrast::Coefficients(
    float middle, float maximum, bool cmyk, float& gain, float& offset) const
{
    // Positive brightness counts double: 100 gives a factor of 2, -100 one of 0.5, and -200 makes
    // gain and offset both 0.
    const double b = brightness > 0.0 ? 2.0 * brightness : brightness;
    const float factor = 1.0f + float(b / 200.0);
    gain = (1.0f + float(contrast / 200.0)) * factor;
    // Contrast turns about the middle, which stays put while brightness is 0: contrast 100 in 8
    // bits gives gain 1.5 and offset 127.5 - 191.25 = -63.75, so 127.5 maps to itself.
    offset = middle * factor - middle * gain;
    // The complement goes through the line and is complemented again: M - (g (M - x) + o) = g x +
    // (1 - g) M - o. The gain stays, only the offset differs.
    if (cmyk)
        offset = (1.0f - gain) * maximum - offset;
}

void Adjustment_BrightnessContrast::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& /*buffers*/) const
{
    // The destination must have the source's element type, as the kernel reads and writes the same
    // T.
    AdjustmentSupport::withElementType(source.commonType(), [&](auto element) {
        using T = decltype(element);
        // The middle and the top of the type's range: 127.5 and 255 in 8 bits, 0.5 and 1 in float.
        constexpr float top = std::is_floating_point_v<T> ? 1.0f : float(std::numeric_limits<T>::max());
        evaluate<T>(*this, source, destination, dirty, progress, top / 2.0f, top);
    });
}

} // namespace Nuvra::Document
