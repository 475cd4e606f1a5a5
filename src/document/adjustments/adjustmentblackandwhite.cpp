/*
 * Turns colour into grey by finding each pixel's hue, mixing the weights of the two neighbouring
 * hues and scaling the spread between the smallest and largest channel by the result; a tint then
 * recolours that grey. Apply picks the element type from the destination, Evaluate copies alpha
 * and walks the dirty rectangles, and BlackAndWhiteProcessing does the arithmetic for one pixel.
 * The source must have the destination's element type, or nothing is written.
 */
#include "document/adjustments/adjustmentblackandwhite.h"

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentsupport.h"
#include "document/adjustments/rgbpointwalk.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Nuvra::Document {

using namespace DataStorage;

// The grey of one pixel from its hue position between the seven hue weights (red again at the
// end), optionally tinted.
template <class T> class BlackAndWhiteProcessing
{
public:
    static constexpr float Full
        = std::is_same_v<T, std::uint8_t> ? 255.0f : (std::is_same_v<T, std::uint16_t> ? 65535.0f : 1.0f);

    // The weights arrive in the order of the Weight enum and are laid out here around the hue
    // circle. Red stands at both ends so that k + 1 stays a valid index for k up to 5.
    BlackAndWhiteProcessing(float hue, float saturation, const float* weights, bool tinted)
        : hueWeights { weights[Adjustment_BlackAndWhite::Red], weights[Adjustment_BlackAndWhite::Yellow],
            weights[Adjustment_BlackAndWhite::Green], weights[Adjustment_BlackAndWhite::Cyan],
            weights[Adjustment_BlackAndWhite::Blue], weights[Adjustment_BlackAndWhite::Magenta],
            weights[Adjustment_BlackAndWhite::Red] }
        , tintHue(hue)
        , tintSaturation(saturation)
        , tint(tinted)
    {
    }

    void operator()(T& r, T& g, T& b) const noexcept
    {
        const T mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
        const float c = float(mx) - float(mn);
        float t = 0.0f;
        // With equal channels c is 0 and the weights have no effect: the grey is mn itself.
        if (c != 0.0f) {
            const float rc = (float(mx) - float(r)) / c, gc = (float(mx) - float(g)) / c,
                        bc = (float(mx) - float(b)) / c;
            // One unit of t is a sixth of the hue circle, with red at 0, green at 2 and blue at 4.
            // Red as the maximum can give a negative t, which is wrapped below.
            if (r == mx)
                t = bc - gc;
            else if (g == mx)
                t = 2.0f + rc - bc;
            else
                t = 4.0f + gc - rc;
            if (t < 0.0f)
                t += 6.0f;
            else if (t > 6.0f)
                t -= 6.0f;
            // NaN or infinite float input has no hue: it is taken as red.
            if (!(t >= 0.0f && t < 6.0f))
                t = 0.0f;
        }
        const int k = int(t);
        // For 8-bit (200, 150, 100) c is 100 and t is 1 - 0.5 = 0.5; with red 0.4 and yellow 0.8
        // the weight is 0.6 and the grey 100 + 0.6 * 100 = 160.
        const float w = hueWeights[k] + (hueWeights[k + 1] - hueWeights[k]) * (t - float(k));
        const float v = float(mn) + w * c;
        if (!tint) {
            r = g = b = store(v);
            return;
        }
        // HSL to RGB with the grey as lightness. Hue 0, saturation 0.5 and l 0.4 give q 0.6 and p
        // 0.2, so 8-bit red becomes 153 and green and blue 51.
        const float l = v / Full, s = tintSaturation, h = tintHue;
        const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
        const float p = 2.0f * l - q;
        const auto f = [p, q](float x) {
            if (x < 0.0f)
                x += 1.0f;
            else if (x > 1.0f)
                x -= 1.0f;
            if (x < 0.16666667f)
                return p + (q - p) * 6.0f * x;
            if (x < 0.5f)
                return q;
            if (x < 0.6666667f)
                return p + (q - p) * (4.0f - 6.0f * x);
            return p;
        };
        r = store(f(h + 0.33333334f) * Full);
        g = store(f(h) * Full);
        b = store(f(h - 0.33333334f) * Full);
    }

private:
    // Rounded half away from zero and clamped for integers, clamped to 0..1 for float; NaN gives 0.
    static T store(float v) noexcept
    {
        if constexpr (std::is_same_v<T, float>) {
            return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        } else {
            if (!(v > 0.0f))
                return T(0);
            if (!(v < Full))
                return T(Full);
            return T(v + 0.5f);
        }
    }

    float hueWeights[7];
    float tintHue;
    float tintSaturation;
    bool tint;
};

Adjustment_BlackAndWhite::Adjustment_BlackAndWhite(const Adjustment_BlackAndWhite& other)
    : Adjustment(other)
    , params(other.params)
{
}

bool Adjustment_BlackAndWhite::IsEqualParameters(const Adjustment* other) const
{
    // The cast gives null for a null pointer or another kind, which counts as unequal.
    const auto* o = qobject_cast<const Adjustment_BlackAndWhite*>(other);
    return o && o->params == params;
}

bool Adjustment_BlackAndWhite::MakeOriginDataFormat(
    ChannelSet& channels, ChannelType& /*type*/, ProfilePtr& profile) const
{
    AdjustmentSupport::askForSrgb(channels, profile);
    return false;
}

void Adjustment_BlackAndWhite::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& /*buffers*/) const
{
    AdjustmentSupport::withElementType(destination.commonType(), [&](auto element) {
        using T = decltype(element);
        Evaluate<T>(source, destination, dirty, progress);
    });
}

template <class T>
void Adjustment_BlackAndWhite::Evaluate(
    const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, BaseProgressData* progress) const
{
    if (source.commonType() != AdjustmentSupport::typeCodeOf<T>())
        return;
    AdjustmentSupport::Steps steps(progress, 1);
    const bool inPlace = &source == &destination;
    if (!inPlace && dirty.channelSet().hasChannel(ChAlpha) && source.hasChannel(ChAlpha)
        && destination.hasChannel(ChAlpha))
        copy(destination, *source.channelReadOnly(ChAlpha), ChAlpha, dirty[ChAlpha], PointT<int>(0, 0));
    if (dirty.channelSet().filter(FilterColor).count() == 0)
        return;
    // The grey depends on all three channels, so a change in one rewrites them all over the total
    // dirty region; alpha was copied by its own region.
    const tRegion<int> region = dirty.TotalDirty();
    const double area = double(region.area());
    // At saturation 0, p and q would both equal l and give plain grey, so skipping the tint loses
    // nothing.
    const BlackAndWhiteProcessing<T> op(
        params.tintHue, params.tintSaturation, params.weights.data(), std::fabs(params.tintSaturation) > 1e-6f);
    auto* record = dynamic_cast<ProgressData*>(progress);
    for (const RectT<int>& rect : region) {
        if (rect.isEmpty())
            continue;
        // A rectangle's progress share is its part of the area: 100 by 50 out of 20000 is 0.25.
        if (record && !record->isFlat())
            steps.next(area > 0.0 ? double(rect.width()) * rect.height() / area : 0.0);
        AdjustmentSupport::mapRgb<T>(source, destination, rect, record, [&op](T* r, T* g, T* b, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                op(r[i], g[i], b[i]);
        });
        if (steps.canceled())
            return;
    }
}

} // namespace Nuvra::Document
