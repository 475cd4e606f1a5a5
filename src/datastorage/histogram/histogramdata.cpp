/*
 * Counts channel histograms on request and derives display figures and resampled copies from them.
 * Init records the wanted channels and sets the dirty flag; Validate then prepares one cleared
 * statistic per channel, runs the counting passes and sums the composite last, since it is built
 * from finished colour histograms. The flag is cleared only at the very end, so a cancelled run is
 * repeated in full. Statistics are held through shared pointers, and writers go through writable
 * to get an exclusive one.
 */
#include "datastorage/histogram/histogramdata.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/pyramidlevel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Nuvra::DataStorage {

namespace {
constexpr HistogramData::Count MeanFactor = 4;

// How Validate reaches a source's channels: a level first brings its whole rectangle up to date.
const DataChannel* readChannel(const PixelPlane& plane, Channel c)
{
    return plane.channelReadOnly(c);
}
const DataChannel* readChannel(const PyramidLevel& level, Channel c)
{
    return level.channelReadOnly(level.rect(), c);
}
} // namespace

// ---- Statistic ----------------------------------------------------------------------------

HistogramData::Statistic::Statistic(Channel id, std::vector<Count> bins)
    : m_id(id)
    , m_bins(std::move(bins))
{
}

void HistogramData::Statistic::Swap(Statistic& other) noexcept
{
    // The cached figures travel with their bins, so neither side has to compute them again.
    std::swap(m_id, other.m_id);
    m_bins.swap(other.m_bins);
    std::swap(m_maxCount, other.m_maxCount);
    std::swap(m_meanCount, other.m_meanCount);
    std::swap(m_total, other.m_total);
    std::swap(m_displayMax, other.m_displayMax);
}

void HistogramData::Statistic::reset(ChannelType type)
{
    m_bins.assign(type == TypeU8 ? 256 : 2048, 0);
    m_maxCount = m_meanCount = m_total = 0;
    m_displayMax = -1;
}

// Fills the cache on first use, which is why a const method writes mutable members. Code that
// changes the bins has to set m_displayMax back to -1, as reset and writableBins do.
void HistogramData::Statistic::computeFigures() const
{
    if (m_displayMax >= 0)
        return;
    // Setting m_displayMax to 0 marks the figures as computed even when all bins turn out empty.
    m_maxCount = m_meanCount = m_total = m_displayMax = 0;
    Count nonEmpty = 0;
    for (Count c : m_bins) {
        if (c == 0)
            continue;
        m_maxCount = std::max(m_maxCount, c);
        m_total += c;
        ++nonEmpty;
    }
    if (nonEmpty > 0) {
        m_meanCount = m_total / nonEmpty;
        // Keeps one tall spike from flattening the rest. A bin of 100 and nine bins of 1 have
        // total 109 and integer mean 10, so the result is 40 rather than 100.
        m_displayMax = std::min(MeanFactor * m_meanCount, m_maxCount);
    }
}

HistogramData::Count HistogramData::Statistic::MaxShow() const
{
    computeFigures();
    return m_displayMax;
}

HistogramData::Count HistogramData::Statistic::Total() const
{
    computeFigures();
    return m_total;
}

void HistogramData::Statistic::GetResampled(Statistic& out, int n) const
{
    const int m = int(m_bins.size());
    if (n == m) {
        out = *this;
        return;
    }
    // out is emptied before the bins are read, so it must be a different object from this one.
    out = Statistic(m_id, {});
    if (n <= 0)
        return;
    out.m_bins.assign(size_t(n), 0);
    if (m == 0)
        return;
    std::vector<Count>& target = out.m_bins;
    // Going from 2 bins to 4, the step is 0.5 and the targets take source bins 0, 0, 1, 1. Counts
    // are repeated, not shared out, so the total grows.
    if (m < n) {
        target[0] = m_bins[0];
        const double step = double(m) / double(n);
        double p = 0.0;
        for (int j = 1; j < n; ++j) {
            p += step;
            target[size_t(j)] = m_bins[size_t(std::min(int(p), m - 1))];
        }
        return;
    }
    // The step is below 1, so a source bin touches two targets at most. Bins 4, 5, 6 over two
    // targets have step 0.667: the middle bin is split in half, 2.5 truncates to 2 on each side,
    // and the result is 6 and 8, one count short of the source.
    const double step = double(n) / double(m);
    double p = 0.0;
    for (int i = 0; i < m; ++i) {
        const Count c = m_bins[size_t(i)];
        const int a = std::min(int(p), n - 1);
        p += step;
        const int b = int(p);
        // b reaches n when the last source bin ends at the upper limit; that bin then goes whole
        // into a.
        if (a == b || b >= n) {
            target[size_t(a)] += c;
            continue;
        }
        const double f = (p - double(b)) / step;
        target[size_t(a)] += Count((1.0 - f) * double(c));
        target[size_t(b)] += Count(f * double(c));
    }
}

// ---- HistogramData ------------------------------------------------------------------------

void HistogramData::Init(const ChannelSet& channels, bool)
{
    m_channels = channels;
    // Existing statistics are left as they are and stay readable until RemoveUnused or Validate
    // runs.
    m_dirty = true;
    if (m_channels.count() >= 2 && m_channels.hasChannel(LuminosityChannel)) {
        const ColorSpace space = m_channels.filter(FilterColor).colorSpace();
        if (space != CsRGB && space != CsCMYK)
            m_channels.removeChannel(LuminosityChannel);
    }
}

void HistogramData::RemoveUnused()
{
    if (!m_dirty)
        return;
    // Survivors keep their place in the list, while InitChannelStat appends new ones at the end.
    m_stats.erase(std::remove_if(m_stats.begin(), m_stats.end(),
                      [this](const StatHolder& h) { return !m_channels.hasChannel(h->statistic.id()); }),
        m_stats.end());
}

HistogramData::Statistic* HistogramData::writable(Channel channel)
{
    for (StatHolder& holder : m_stats)
        if (holder->statistic.id() == channel)
            return &holder.exclusiveData()->statistic;
    return nullptr;
}

HistogramData::Statistic* HistogramData::InitChannelStat(Channel channel, ChannelType type)
{
    Statistic* stat = writable(channel);
    if (!stat) {
        ChannelStat* created = new ChannelStat;
        created->statistic.m_id = channel;
        m_stats.emplace_back(created);
        stat = &created->statistic;
    }
    stat->reset(type);
    return stat;
}

void HistogramData::Validate(const PixelPlane& plane, ProgressData* progress)
{
    ValidateT(plane, progress);
}

void HistogramData::Validate(const PyramidLevel& level, ProgressData* progress)
{
    ValidateT(level, progress);
}

// Each colour channel is counted in exactly one of two ways: alone by SimpleProcessing, or
// together with the others by LumProcessing when luminosity is wanted.
template <class Source> void HistogramData::ValidateT(const Source& source, ProgressData* progress)
{
    if (!m_dirty)
        return;
    RemoveUnused();

    ChannelSet ordinary;
    for (Channel c : m_channels) {
        if (c == CompositeChannel || c == LuminosityChannel)
            continue;
        ordinary.addChannel(c);
        InitChannelStat(c, source.channelType(c));
    }
    const ChannelSet colours = ordinary.filter(FilterColor);
    // Luminosity takes the type of the colour channels because LumProcessing refuses statistics
    // whose bin counts differ from what that type needs.
    if (m_channels.hasChannel(LuminosityChannel))
        InitChannelStat(LuminosityChannel, source.channelType(colours.lowest()));
    if (m_channels.hasChannel(CompositeChannel)) {
        // Without colour channels the largest type code among the ordinary channels sets the bin
        // count, and the composite stays at zero.
        ChannelType type = TypeU8;
        if (!colours.isEmpty())
            type = source.channelType(colours.lowest());
        else
            for (Channel c : ordinary)
                type = std::max(type, source.channelType(c));
        InitChannelStat(CompositeChannel, type);
    }

    // The colour channels of one pass share their type and size; otherwise each goes alone.
    ChannelSet luminosity;
    const ColorSpace space = colours.colorSpace();
    if (m_channels.hasChannel(LuminosityChannel) && (space == CsRGB || space == CsCMYK)) {
        const DataChannel* first = readChannel(source, colours.lowest());
        // One walk reads all colour channels at the same positions, so a missing one or a
        // different type or size rules it out. The colours are then counted singly and luminosity
        // keeps its zero bins.
        bool alike = first != nullptr;
        for (Channel c : colours) {
            const DataChannel* channel = readChannel(source, c);
            alike = alike && channel && channel->channelType() == first->channelType()
                && channel->size() == first->size();
        }
        if (alike)
            luminosity = colours;
    }
    ChannelSet simple = ordinary;
    simple -= luminosity;

    ProgressDataIsolation isolation(progress);
    // The joint pass counts as one. RGB with Alpha and luminosity makes two passes, each with a
    // share of 0.5.
    const double share = 1.0 / double(simple.count() + (luminosity.isEmpty() ? 0 : 1));
    const DataChannel* mask = source.hasChannel(ChAlpha) ? readChannel(source, ChAlpha) : nullptr;

    for (Channel c : simple) {
        ProgressData::setShare(progress, share);
        const DataChannel* data = readChannel(source, c);
        // Alpha is counted without itself as mask; otherwise its zero elements would never appear
        // in its own histogram.
        if (data)
            SimpleProcessing(c, *data, c == ChAlpha ? nullptr : mask, progress);
        if (progress && progress->isCanceled())
            return;
    }

    if (!luminosity.isEmpty()) {
        const DataChannel* channels[4] = {};
        Statistic* stats[5] = {};
        int count = 0;
        for (Channel c : luminosity) {
            channels[count] = readChannel(source, c);
            stats[count++] = writable(c);
        }
        // Luminosity follows the last colour, at index 3 for RGB and 4 for CMYK, where
        // LumProcessing expects it.
        stats[count] = writable(LuminosityChannel);
        ProgressData::setShare(progress, share);
        LumProcessing(stats, channels, count, mask, progress);
        if (progress && progress->isCanceled())
            return;
    }

    if (Statistic* composite = writable(CompositeChannel)) {
        // reset only tells 8-bit from the rest, so TypeU16 here stands for any type with 2048
        // bins.
        composite->reset(composite->m_bins.size() == 256 ? TypeU8 : TypeU16);
        for (const StatHolder& holder : m_stats) {
            const Statistic& s = holder->statistic;
            // colours holds no pseudo-channels, so neither luminosity nor the composite itself is
            // added in.
            if (!colours.hasChannel(s.id()) || s.m_bins.size() != composite->m_bins.size())
                continue;
            for (size_t i = 0; i < s.m_bins.size(); ++i)
                composite->m_bins[i] += s.m_bins[i];
        }
    }
    m_dirty = false;
}

} // namespace Nuvra::DataStorage
