#pragma once

#include "datastorage/histogram/histogramdata.h"
#include "datastorage/plane/channelset.h"
#include "document/adjustments/levelstables.h"

#include <vector>

namespace Nuvra::Document {

// Sets the input black and white points of the colour channels from their histograms, clipping a
// percentage of the darkest and of the lightest samples.
struct AutoLevelsParam
{
    enum : int {
        NotRead = 0, // the panels' mark for a record not yet read from the settings
        Monochromatic = 1, // one pair of points for all colour channels
        PerChannel = 2,
    };

    int Algorithm = Monochromatic;
    float ShadowsClip = 0.1f; // percent of the samples clipped to black
    float HighlightsClip = 0.1f; // percent clipped to white

    // Writes the records of the colour channels (Black of CMYK excepted) into params; the
    // composite and channels without a statistic keep theirs.
    void ToParams(const DataStorage::ChannelSet& channels,
        const std::vector<DataStorage::HistogramData::Statistic>& statistics,
        DataStorage::LevelsParamMap& params) const;

    // The first bin from the dark end at which the running count reaches `threshold` (n - 1 when
    // none does below the last bin), and the first from the light end (-1 when none does).
    static int DarkIndex(const std::vector<DataStorage::HistogramData::Count>& bins, std::uint64_t threshold);
    static int LightIndex(const std::vector<DataStorage::HistogramData::Count>& bins, std::uint64_t threshold);
    // The number of samples that `clip` percent of `total` is, in whole samples.
    static std::uint64_t Threshold(float clip, DataStorage::HistogramData::Count total);
};

} // namespace Nuvra::Document
