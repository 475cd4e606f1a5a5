/*
 * Derives input black and white points for levels from channel histograms. ToParams turns each
 * clip percentage into a sample count with Threshold, then DarkIndex and LightIndex walk the bins
 * from opposite ends until that count is reached. The bin indices become fractions of the range.
 * Unless the algorithm is PerChannel, a second step merges the per-channel points by colour space,
 * so it relies on the records the first step has just written.
 */
#include "document/adjustments/autolevelsparam.h"

#include <cmath>

namespace Nuvra::Document {

using namespace DataStorage;

// With a clip of 0.1 and 1000000 samples the result is 0.1 * 10000 = 1000.
std::uint64_t AutoLevelsParam::Threshold(float clip, HistogramData::Count total)
{
    // Single precision as the dialog's percentages were always taken; a negative or NaN clip
    // clips nothing.
    const float t = clip * (float(total) * 0.01f);
    // Written as a negated comparison so that NaN, which fails every ordering test, lands here
    // too.
    if (!(t > 0.0f))
        return 0;
    // The literal rounds to 2^64 as a float. Converting a value that large to 64 bits would be
    // undefined, so it is capped first.
    if (t >= 18446744073709551615.0f)
        return UINT64_MAX;
    return std::uint64_t(t);
}

// Counts are summed in 64 bits: a large picture's bins overflow 32.
int AutoLevelsParam::DarkIndex(const std::vector<HistogramData::Count>& bins, std::uint64_t threshold)
{
    const int n = int(bins.size());
    if (n < 2)
        return 0;
    std::uint64_t sum = 0;
    // For bins 5, 0, 10, 85 and a threshold of 10 the sums run 5, 5, 15, giving index 2. A
    // threshold of 0 is met at once and gives index 0, even if that bin is empty.
    for (int i = 0; i <= n - 2; ++i) {
        sum += std::uint64_t(bins[size_t(i)]);
        if (sum >= threshold)
            return i;
    }
    return n - 1;
}

int AutoLevelsParam::LightIndex(const std::vector<HistogramData::Count>& bins, std::uint64_t threshold)
{
    std::uint64_t sum = 0;
    for (int i = int(bins.size()) - 1; i >= 0; --i) {
        sum += std::uint64_t(bins[size_t(i)]);
        if (sum >= threshold)
            return i;
    }
    return -1;
}

void AutoLevelsParam::ToParams(
    const ChannelSet& channels, const std::vector<HistogramData::Statistic>& statistics, LevelsParamMap& params) const
{
    ChannelSet set = channels;
    // Taken before Black is removed, while the set still holds all its channels.
    const ColorSpace space = set.incompleteColorSpace();
    if (space == CsCMYK)
        set.removeChannel(ChBlack);
    // CMYK samples are ink: its dark end is the light end of the picture.
    const float darkClip = space == CsCMYK ? HighlightsClip : ShadowsClip;
    const float lightClip = space == CsCMYK ? ShadowsClip : HighlightsClip;
    for (Channel c : set) {
        const HistogramData::Statistic* h = nullptr;
        for (const HistogramData::Statistic& s : statistics)
            if (s.id() == c) {
                h = &s;
                break;
            }
        if (!h)
            continue;
        const std::vector<HistogramData::Count>& bins = h->bins();
        const int n = int(bins.size());
        if (n == 0)
            continue;
        // Bin 64 of 256 becomes 0.25. Gamma and the output range are reset as well, so earlier
        // manual settings of this channel don't survive.
        LevelsParam& r = params[c];
        r.SrcDark = float(DarkIndex(bins, Threshold(darkClip, h->Total()))) / float(n);
        r.SrcLight = float(LightIndex(bins, Threshold(lightClip, h->Total()))) / float(n);
        r.Gamma = 1.0f;
        r.DstDark = 0.0f;
        r.DstLight = 1.0f;
    }
    if (Algorithm == PerChannel)
        return;
    auto setAll = [&](float lo, float hi) {
        for (Channel c : set) {
            params[c].SrcDark = lo;
            params[c].SrcLight = hi;
        }
    };
    switch (space) {
    case CsRGB: {
        const LevelsParam& r = params[ChRed];
        const LevelsParam& g = params[ChGreen];
        const LevelsParam& b = params[ChBlue];
        // Both averages are computed before setAll runs, and it takes them by value, so
        // overwriting the records that r, g and b refer to does no harm. Dark points 0.1, 0.2 and
        // 0.3 give 0.03 + 0.118 + 0.033 = 0.181 for all channels.
        setAll(0.3f * r.SrcDark + 0.59f * g.SrcDark + 0.11f * b.SrcDark,
            0.3f * r.SrcLight + 0.59f * g.SrcLight + 0.11f * b.SrcLight);
        break;
    }
    case CsCMYK: {
        const LevelsParam& c = params[ChCyan];
        const LevelsParam& m = params[ChMagenta];
        const LevelsParam& y = params[ChYellow];
        // The weights belong to light, so ink is turned into light by 1 - x, averaged, and turned
        // back.
        setAll(1.0f - (0.3f * (1.0f - c.SrcDark) + 0.59f * (1.0f - m.SrcDark) + 0.11f * (1.0f - y.SrcDark)),
            1.0f - (0.3f * (1.0f - c.SrcLight) + 0.59f * (1.0f - m.SrcLight) + 0.11f * (1.0f - y.SrcLight)));
        break;
    }
    case CsLab:
        // L keeps its own points. A and B get the full range, since moving their end points would
        // shift the colour balance.
        for (Channel c : set)
            if (c != ChL) {
                params[c].SrcDark = 0.0f;
                params[c].SrcLight = 1.0f;
            }
        break;
    default:
        // Gray and the spaces without a rule of their own keep the per-channel points.
        break;
    }
}

} // namespace Nuvra::Document
