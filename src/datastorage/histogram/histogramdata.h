#pragma once

// The histograms of a plane's or pyramid level's channels for the adjustment panels, with two
// pseudo-channels: the luminosity of RGB or CMYK colour and the composite of the colour channels.
// 8-bit channels have 256 bins, every other type 2048. Pixels whose Alpha is zero are not counted.

#include "base/progressdata.h"
#include "base/refcounted.h"
#include "base/sharedptr.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"

#include <cstdint>
#include <vector>

namespace Nuvra::DataStorage {

class DataChannel;
class PixelPlane;
class PyramidLevel;

class HistogramData
{
public:
    // Counts are 64-bit: a large image's bins, totals and four times their mean overflow 32 bits.
    using Count = std::int64_t;

    // The bin-wise sum of the colour channels' histograms, and the luminosity
    // (299 R + 587 G + 114 B) / 1000 (of the complements for CMYK).
    static constexpr Channel CompositeChannel = 23;
    static constexpr Channel LuminosityChannel = 24;

    // One channel's histogram: its bins, the channel it counts, and figures computed on demand.
    class Statistic
    {
    public:
        Statistic() = default;
        Statistic(Channel id, std::vector<Count> bins);

        Channel id() const { return m_id; }
        const std::vector<Count>& bins() const { return m_bins; }
        void SetId(Channel id) { m_id = id; }
        void Swap(Statistic& other) noexcept;

        // The count that a drawing maps to the full height: the smaller of 4 x the integer mean
        // of the non-empty bins and the largest bin; 0 when every bin is 0 or there are none.
        Count MaxShow() const;
        // The sum of the bins.
        Count Total() const;

        // This histogram over n bins, same id: a copy for the same count; for more bins each
        // repeats the source bin its accumulated position falls in; for fewer, a source bin
        // that straddles a boundary is split by the fraction on each side, each part truncated.
        // n <= 0 gives no bins.
        void GetResampled(Statistic& out, int n) const;

    private:
        friend class HistogramData;

        // Empties the bins (256 for 8-bit, 2048 otherwise) and the figures.
        void reset(ChannelType type);
        void computeFigures() const;
        std::vector<Count>& writableBins()
        {
            m_displayMax = -1;
            return m_bins;
        }

        Channel m_id = ChNone;
        std::vector<Count> m_bins;
        mutable Count m_maxCount = 0;
        mutable Count m_meanCount = 0;
        mutable Count m_total = 0;
        mutable Count m_displayMax = -1; // -1: the figures are not computed
    };

    // The unit of copy-on-write sharing of statistics.
    class ChannelStat : public RefCounted<MultiThreadedLocks>
    {
    public:
        Statistic statistic;
    };

    HistogramData() = default;

    // The channels to count, pseudo-channels included; marks the data for counting again. The
    // luminosity is dropped unless the colour members are RGB or CMYK (or it is the only one).
    // The flag has no effect.
    void Init(const ChannelSet& channels, bool flag = false);

    // Counts the source unless it was counted since the last Init. A cancelled count leaves the
    // data dirty, and the next Validate counts everything again.
    void Validate(const PixelPlane& plane, ProgressData* progress = nullptr);
    void Validate(const PyramidLevel& level, ProgressData* progress = nullptr);

    // Statistics in creation order: the ordinary channels by code, then luminosity, then the
    // composite.
    const Statistic& GetByIndex(int index) const { return m_stats[size_t(index)]->statistic; }
    int GetCount() const { return int(m_stats.size()); }
    // While dirty: removes the statistics of channels no longer asked for.
    void RemoveUnused();

private:
    using StatHolder = SharedPtr<ChannelStat>;

    template <class Source> void ValidateT(const Source& source, ProgressData* progress);
    // The statistic of the channel, created when missing, exclusive and reset for the type.
    Statistic* InitChannelStat(Channel channel, ChannelType type);
    // The exclusive statistic of the channel; null when there is none.
    Statistic* writable(Channel channel);

    // Adds the elements of data that the mask admits to the channel's statistic.
    void SimpleProcessing(int channel, const DataChannel& data, const DataChannel* mask, ProgressData* progress);
    // Adds colour channels 0 .. count - 1 to stats 0 .. count - 1 and their luminosity to stats
    // count, in one pass; count 3 is RGB, 4 CMYK.
    static void LumProcessing(
        Statistic** stats, const DataChannel** channels, int count, const DataChannel* mask, ProgressData* progress);

    ChannelSet m_channels;
    bool m_dirty = true;
    std::vector<StatHolder> m_stats;
};

} // namespace Nuvra::DataStorage
