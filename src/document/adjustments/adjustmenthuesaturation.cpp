/*
 * Adjusts hue, saturation and intensity by converting each RGB pixel, adding the deltas stored for
 * its hue, and converting back. Create folds the master values and six feathered ranges into one
 * table indexed by hue, so a pixel costs one lookup whatever the number of active ranges. Apply
 * rebuilds that table in the caller's buffers when the parameters differ, then runs
 * HueSaturationProcessing over the dirty rectangles. Pixel hues count from 0 at red, while range
 * positions put red at -pi and pi; Create bridges the two scales.
 */
#include "document/adjustments/adjustmenthuesaturation.h"

#include "datastorage/plane/planeops.h"
#include "document/adjustments/adjustmentsupport.h"
#include "document/adjustments/rgbpointwalk.h"
#include "document/scriptablebuffers.h"

#include <cmath>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr float TwoPiF = 6.2831855f;
constexpr float ThirdF = 2.0943952f;
constexpr float TwoThirdsF = 4.1887903f;

float clamp01(float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

bool nearZero(float v) noexcept
{
    return std::fabs(v) <= 1e-6f;
}

} // namespace

Adjustment_HueSaturation::sParams::sParams()
{
    ranges[Master].positions[0] = 0.0f;
    ranges[Master].positions[1] = float(Pi / 12.0);
    ranges[Master].positions[2] = float(Pi / 4.0);
    ranges[Master].positions[3] = float(Pi / 3.0);
    for (int k = 1; k < RangeCount; ++k)
        for (int j = 0; j < 4; ++j) {
            // The four positions of a range lie 30 degrees apart and wrap after 12 steps. Reds (k
            // = 1) get 315, 345, 15 and 45 degrees, stored after the shift as 135, 165, -165 and
            // -135. Each range starts 60 degrees after the one before, so the falling feather of
            // one spans the rising feather of the next.
            const double degrees = double(((2 * k + 8 + j) % 12) * 30 + 15);
            ranges[std::size_t(k)].positions[j] = float(degrees * Pi / 180.0 - Pi);
        }
}

bool Adjustment_HueSaturation::sParams::operator==(const sParams& other) const noexcept
{
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const sRange &a = ranges[k], &b = other.ranges[k];
        if (!near(a.hue, b.hue) || !near(a.saturation, b.saturation) || !near(a.lightness, b.lightness))
            return false;
        for (int j = 0; j < 4; ++j)
            if (!near(a.positions[j], b.positions[j]))
                return false;
    }
    return true;
}

Adjustment_HueSaturation::Adjustment_HueSaturation(const Adjustment_HueSaturation& other)
    : Adjustment(other)
    , params(other.params)
{
}

bool Adjustment_HueSaturation::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = qobject_cast<const Adjustment_HueSaturation*>(other);
    return o && o->params == params;
}

bool Adjustment_HueSaturation::MakeOriginDataFormat(ChannelSet& channels, ChannelType& type, ProfilePtr& profile) const
{
    type = TypeFloat;
    AdjustmentSupport::askForSrgb(channels, profile);
    return false;
}

void Create(Adjustment_HueSaturation::sPrecalcParams& pre)
{
    using P = Adjustment_HueSaturation;
    const P::sRange& master = pre.params.ranges[P::Master];
    for (P::sDelta& e : pre.table)
        e = P::sDelta { master.hue, master.saturation, master.lightness };
    for (int k = 1; k < P::RangeCount; ++k) {
        const P::sRange& r = pre.params.ranges[std::size_t(k)];
        if (nearZero(r.hue) && nearZero(r.saturation) && nearZero(r.lightness))
            continue;
        // Positions may wrap past pi, so each is lifted by a turn where it does not exceed the one
        // before, and h is lifted likewise. The default Reds become 135, 165, 195 and 225 degrees;
        // table step 0, at -180, is then read as 180 and falls in the full-effect part.
        const float a = r.positions[0];
        const float b = r.positions[1] > a ? r.positions[1] : float(double(r.positions[1]) + TwoPi);
        const float c = r.positions[2] > b ? r.positions[2] : float(double(r.positions[2]) + TwoPi);
        const float d = r.positions[3] > c ? r.positions[3] : float(double(r.positions[3]) + TwoPi);
        for (int j = 0; j <= P::TableSteps; ++j) {
            const float g = float(double(j) * TwoPi / double(P::TableSteps) - Pi);
            const float h = g < a ? float(double(g) + TwoPi) : g;
            float m;
            if (a < h && h < b)
                m = 1.0f - (b - h) / (b - a);
            else if (b < h && h < c)
                m = 1.0f;
            else if (c < h && h < d)
                m = 1.0f - (h - c) / (d - c);
            else
                continue;
            P::sDelta& e = pre.table[std::size_t(j)];
            e.hue += m * r.hue;
            e.saturation += m * r.saturation;
            e.lightness += m * r.lightness;
            if (double(g) + double(e.hue) > Pi)
                e.hue = float(double(e.hue) - TwoPi);
            if (double(g) + double(e.hue) < -Pi)
                e.hue = float(double(e.hue) + TwoPi);
        }
    }
}

void RGB2HSL(float r, float g, float b, float& h, float& s, float& i) noexcept
{
    const float intensity = (r + b + g) / 3.0f;
    const float mn = std::min(r, std::min(g, b));
    // The test on mn also guards the division: a positive minimum means a positive mean.
    const float saturation = mn > 0.0f ? 1.0f - mn / intensity : 1.0f;
    const float q = 2.0f * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
    float hue = 0.0f;
    if (q != 0.0f) {
        // The quotient is the cosine of the hue angle from red; clamping it keeps rounding errors
        // from giving acos an argument outside its domain. acos covers half the circle, so g < b
        // selects the other half: pure green gives -1 / 2 and 2 pi / 3, pure blue the same cosine
        // but 4 pi / 3.
        const double dd = double(2.0f * r - g - b) / std::sqrt(double(q));
        float theta = float(std::acos(dd > -1.0 ? (dd < 1.0 ? dd : 1.0) : -1.0));
        if (g < b)
            theta = TwoPiF - theta;
        hue = theta > 0.0f ? (theta < TwoPiF ? theta : TwoPiF) : 0.0f;
    }
    h = hue;
    s = clamp01(saturation);
    i = clamp01(intensity);
}

int HueTableIndex(float hue) noexcept
{
    const double p = double(hue) / TwoPi * double(Adjustment_HueSaturation::TableSteps);
    if (!(p > 0.0))
        return 0;
    if (!(p < double(Adjustment_HueSaturation::TableSteps)))
        return Adjustment_HueSaturation::TableSteps;
    return int(p);
}

void HueSaturationProcessing(float& r, float& g, float& b, const Adjustment_HueSaturation::sPrecalcParams& pre) noexcept
{
    float hue, sat, in;
    RGB2HSL(r, g, b, hue, sat, in);
    const Adjustment_HueSaturation::sDelta& e = pre.table[std::size_t(HueTableIndex(hue))];
    // Returning here leaves the pixel exactly as it was, with neither conversion loss nor clamping
    // of values outside 0 to 1.
    if (nearZero(e.hue) && nearZero(e.saturation) && nearZero(e.lightness))
        return;
    float h2 = hue + e.hue;
    if (double(h2) > TwoPi)
        h2 -= TwoPiF;
    if (h2 < 0.0f)
        h2 += TwoPiF;
    // The square root ties the change to the saturation present, so a pixel with sat 0 gains no
    // colour. With sat 0.25 and a delta of 0.2 the result is 0.25 + 0.2 * 0.5 = 0.35.
    const float s2 = clamp01(sat + e.saturation * std::sqrt(sat));
    const float i2 = clamp01(in + e.lightness);
    const float k = (1.0f - s2) * i2;
    const auto x = [&](float h) {
        return float((std::cos(double(h)) * double(s2) / std::cos(double(1.0471976f) - double(h)) + 1.0) * double(i2));
    };
    float red, green, blue;
    // In each third of the circle k is the smallest channel, x gives the channel the third starts
    // from, and the last channel brings the sum to 3 * i2. With h2 = 0, s2 = 0.5 and i2 = 0.4, k
    // is 0.2, red 0.8 and green 1.2 - 0.8 - 0.2 = 0.2.
    if (h2 < 0.0f) {
        red = green = blue = i2;
    } else if (h2 <= ThirdF) {
        red = x(h2);
        blue = k;
        green = 3.0f * i2 - red - k;
    } else if (h2 <= TwoThirdsF) {
        green = x(h2 - ThirdF);
        red = k;
        blue = 3.0f * i2 - k - green;
    } else {
        blue = x(h2 - TwoThirdsF);
        green = k;
        red = 3.0f * i2 - k - blue;
    }
    r = clamp01(red);
    g = clamp01(green);
    b = clamp01(blue);
}

void Adjustment_HueSaturation::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    // The loop below works on float only, the type MakeOriginDataFormat asks for. With another
    // type nothing is written, not even alpha.
    if (destination.commonType() != TypeFloat || source.commonType() != TypeFloat)
        return;
    AdjustmentSupport::Steps steps(progress, 1);
    const SmartPtr<sPrecalcParams> pre = buffers.Get<sPrecalcParams>(QStringLiteral("HueSaturation"));
    // A newly constructed record has default parameters and an all-zero table, which agree: with
    // no shift set, Create would give zeros too. The table therefore needs building only once the
    // parameters differ.
    if (!(pre->params == params)) {
        pre->params = params;
        Create(*pre);
    }
    const bool inPlace = &source == &destination;
    if (!inPlace && dirty.channelSet().hasChannel(ChAlpha) && source.hasChannel(ChAlpha)
        && destination.hasChannel(ChAlpha))
        copy(destination, *source.channelReadOnly(ChAlpha), ChAlpha, dirty[ChAlpha], PointT<int>(0, 0));
    // Whichever channels were dirty, R, G and B are recomputed over all of it. Each pixel is read
    // before it is written, so the in-place pass sees the unchanged hues without a scratch plane.
    const tRegion<int> region = dirty.TotalDirty();
    const double area = double(region.area());
    auto* record = dynamic_cast<ProgressData*>(progress);
    const sPrecalcParams& table = *pre;
    for (const RectT<int>& rect : region) {
        if (record && !record->isFlat())
            steps.next(area > 0.0 ? double(rect.width()) * rect.height() / area : 0.0);
        AdjustmentSupport::mapRgb<float>(
            source, destination, rect, record, [&table](float* r, float* g, float* b, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    HueSaturationProcessing(r[i], g[i], b[i], table);
            });
        if (steps.canceled())
            return;
    }
}

} // namespace Nuvra::Document
