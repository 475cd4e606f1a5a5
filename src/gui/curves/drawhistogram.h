#pragma once

// Draws one channel's histogram, or the colour channels of an image overlaid in mixed colours,
// into an image that a panel shows. Bars rise from the bottom row, scaled so that the display
// maximum fills the image's height.

#include "datastorage/histogram/histogramdata.h"

#include <QtGui/QColor>

#include <vector>

class QImage;

namespace Nuvra::GUI::PostFilter {

// The channel value that draws every colour channel together.
inline constexpr int AllColorChannels = 17;

// Paints the whole image: the background, then the bars of `channel` (a channel code of the
// statistics, or AllColorChannels) in the foreground colour, or with `colored` in the channel
// colours and their mixes.
void DrawHistogram(QImage& image, const std::vector<Nuvra::DataStorage::HistogramData::Statistic>& statistics,
    int channel, bool colored, QColor background, QColor foreground);

} // namespace Nuvra::GUI::PostFilter
