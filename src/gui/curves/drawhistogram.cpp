/*
 * Fills the image with the background, then draws either one channel or the overlay of ids 2 to 8.
 * Both paths resample the statistics to one bin per image column and turn counts into bar heights
 * with the same rounding. They differ in scale: a single channel uses its own display maximum,
 * while the overlay shares the largest one.
 */
#include "gui/curves/drawhistogram.h"

#include <QtGui/QImage>

#include <algorithm>

namespace Nuvra::GUI::PostFilter {

namespace {
using Nuvra::DataStorage::HistogramData;

// Indexed by channel id minus FirstColourChannel, so the order must follow ids 2 to 8.
constexpr QRgb ChannelColours[]
    = { 0xffe22d11, 0xff18ff13, 0xff2125f6, 0xff00aeef, 0xffec008c, 0xfffff200, 0xff000000 }; // Red .. Black
// The index counts red as 4, green as 2 and blue as 1, so red with green reads entry 6. Entry 0 is
// not read, as the caller first checks that a channel is on.
constexpr QRgb RgbMix[8] = { 0, 0xff2125f6, 0xff18ff13, 0xff1afaf5, 0xffe22d11, 0xffec18df, 0xffe3f012, 0xff5e715e };
// Same scheme with four bits: c is 8, m is 4, y is 2 and black is 1.
constexpr QRgb CmykMix[16] = { 0, 0xff000000, 0xfffff200, 0xff7f7c3f, 0xffec008c, 0xff763b5d, 0xfff52b00, 0xffa34936,
    0xff00aeef, 0xff3b6777, 0xff00f71b, 0xff36a443, 0xff5000ed, 0xff58349e, 0xfff30056, 0xff7a685e };
constexpr int FirstColourChannel = 2; // Red
constexpr int LastColourChannel = 8; // Black
constexpr int LastImageChannel = 16;

using Count = HistogramData::Count;

// Bar height of a bin, rounded up and at most h; wide enough for any 64-bit count.
int bar(Count bin, Count display, int h)
{
    const Count clipped = std::clamp<Count>(bin, 0, display);
    // Needs a positive display, which both callers check. Rounding up keeps rare values visible:
    // with h 100 and display 1000, a bin of 1 gives (100 + 999) / 1000 = 1, while 0 gives 0.
    return int((static_cast<__int128>(h) * clipped + display - 1) / display);
}

void drawSingle(QImage& image, const std::vector<HistogramData::Statistic>& statistics, int channel, QColor colour)
{
    const int w = image.width();
    const int h = image.height();
    auto it = std::find_if(statistics.begin(), statistics.end(),
        [channel](const HistogramData::Statistic& s) { return s.id() == channel; });
    if (it == statistics.end() || w <= 0)
        return;
    HistogramData::Statistic resampled;
    it->GetResampled(resampled, w);
    const Count d = resampled.MaxShow();
    if (d <= 0)
        return;
    for (int x = 0; x < w; ++x) {
        const int height = bar(resampled.bins()[size_t(x)], d, h);
        for (int k = 0; k < height; ++k)
            image.setPixelColor(x, h - 1 - k, colour);
    }
}

void drawComposite(
    QImage& image, const std::vector<HistogramData::Statistic>& statistics, bool colored, QColor foreground)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0)
        return;
    std::vector<HistogramData::Statistic> resampled;
    Count e = 0;
    for (const HistogramData::Statistic& s : statistics) {
        // Ids up to 16 but outside 2 to 8 are not drawn, yet they still count towards the shared
        // maximum.
        if (s.id() > LastImageChannel)
            continue;
        resampled.emplace_back();
        s.GetResampled(resampled.back(), w);
        e = std::max(e, resampled.back().MaxShow());
    }
    if (e <= 0)
        return;
    for (int x = 0; x < w; ++x) {
        for (int k = 0; k < h; ++k) {
            bool on[LastColourChannel + 1] = {};
            for (const HistogramData::Statistic& s : resampled) {
                const int id = s.id();
                if (id >= FirstColourChannel && id <= LastColourChannel)
                    on[id] = k < bar(s.bins()[size_t(x)], e, h);
            }
            const bool r = on[2], g = on[3], b = on[4], c = on[5], m = on[6], y = on[7], black = on[8];
            if (r || g || b)
                image.setPixelColor(x, h - 1 - k, colored ? QColor::fromRgba(RgbMix[4 * r + 2 * g + b]) : foreground);
            // Runs second, so it overwrites the colour set above where both groups reach this
            // pixel.
            if (c || m || y || black)
                image.setPixelColor(
                    x, h - 1 - k, colored ? QColor::fromRgba(CmykMix[8 * c + 4 * m + 2 * y + black]) : foreground);
        }
    }
}
} // namespace

void DrawHistogram(QImage& image, const std::vector<HistogramData::Statistic>& statistics, int channel, bool colored,
    QColor background, QColor foreground)
{
    image.fill(background);
    if (statistics.empty())
        return;
    if (channel == AllColorChannels) {
        drawComposite(image, statistics, colored, foreground);
        return;
    }
    QColor colour = foreground;
    if (colored && channel >= FirstColourChannel && channel <= LastColourChannel)
        colour = QColor::fromRgba(ChannelColours[channel - FirstColourChannel]);
    drawSingle(image, statistics, channel, colour);
}

} // namespace Nuvra::GUI::PostFilter
