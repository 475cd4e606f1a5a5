#pragma once

// The frame that the three affine samplers share: clipping, the initial fill, the walk over the
// destination's tiles, the per-tile source footprint, progress and cancellation, and the Alpha
// rules of the plane form. A sampler supplies only its kernel: the source pixels (taps) and
// weights of one sample position. Included only by the samplers' own files.

#include "datastorage/transform/affineresample.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage::ResampleDetail {

// Up to 4 x 4 source pixels of one sample, as indices into the footprint buffer.
struct Taps
{
    int count = 0;
    std::array<int, 16> index {};
    std::array<double, 16> weight {};
};

template <class T> constexpr double elementMax() noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0;
    else
        return double(std::numeric_limits<T>::max());
}

template <class T> constexpr int typeCode() noexcept
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return TypeU8;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return TypeU16;
    else
        return TypeFloat;
}

// Integer elements are clamped to their range and rounded half up (NaN gives 0); floats are
// clamped to 0..1 only when asked.
template <class T> inline T toElement(double v, bool clampFloat) noexcept
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat)
            v = v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
        return float(v);
    } else {
        v = v > 0.0 ? v : 0.0;
        v = v < elementMax<T>() ? v : elementMax<T>();
        return T(v + 0.5);
    }
}

// Source column (row) index of a sample coordinate, clamped into the footprint [lo, hi).
inline int clampIndex(long long v, int lo, int hi) noexcept
{
    return int(std::clamp<long long>(v, lo, hi - 1));
}

inline long long area(const RectT<int>& r) noexcept
{
    return r.isEmpty() ? 0 : (long long)(r.right - r.left) * (r.bottom - r.top);
}

// Units for the progress record, which counts in int.
inline int units(const RectT<int>& r) noexcept
{
    return int(std::min<long long>(area(r), INT_MAX));
}

// Whether a sample position lies on the source: from `low` (exclusive below 0 for samplers that
// truncate toward zero) up to the size. NaN fails every comparison and so takes no sample.
inline bool insideSource(const PointT<double>& p, const SizeT<int>& size, bool truncates) noexcept
{
    const double low = truncates ? -1.0 : 0.0;
    const bool x = truncates ? p.x > low : p.x >= low;
    const bool y = truncates ? p.y > low : p.y >= low;
    return x && y && p.x < double(size.width) && p.y < double(size.height);
}

// The destination tiles that cover r, rows then columns, as (index, tile rectangle clipped to r).
template <class F> void forEachTile(const RectT<int>& r, int tilesAcross, F&& f)
{
    for (int row = r.top / TileSide; row < (r.bottom + TileSide - 1) / TileSide; ++row) {
        for (int col = r.left / TileSide; col < (r.right + TileSide - 1) / TileSide; ++col) {
            const RectT<int> square(
                col * TileSide, row * TileSide, col * TileSide + TileSide, row * TileSide + TileSide);
            if (!f(row * tilesAcross + col, square & r))
                return;
        }
    }
}

// The footprint of a destination tile: its source bounds widened by the kernel's reach, clipped
// to the source; empty when the tile's samples all miss the source.
inline RectT<int> footprint(const RectT<int>& tile, const AffineMap& map, int margin, const RectT<int>& source)
{
    const RectT<int> bounds = ns_nearestTransform::TransformedBounds(tile, map) & source;
    if (bounds.isEmpty())
        return RectT<int>();
    return bounds.adjusted(-margin, -margin, margin, margin) & source;
}

template <class T> void readFootprint(const DataChannel& channel, const RectT<int>& e, std::vector<T>& buffer)
{
    buffer.resize(std::size_t(area(e)));
    getData(channel, e, buffer.data(), unsigned(e.width()) * sizeof(T));
}

template <class T> double weighted(const Taps& taps, const std::vector<T>& buffer) noexcept
{
    double v = 0.0;
    for (int t = 0; t < taps.count; ++t)
        v += taps.weight[t] * double(buffer[std::size_t(taps.index[t])]);
    return v;
}

// Cancel check after a sampled tile, then its units.
inline bool tileDone(ProgressData* progress, const RectT<int>& tile)
{
    if (!progress)
        return true;
    if (progress->isCanceled())
        return false;
    progress->addDone(units(tile));
    return true;
}

template <class T, class Kernel>
bool resampleChannel(const DataChannel& source, DataChannel& destination, RectT<int> r, const AffineMap& map,
    ProgressData* progress, T background, const Kernel& kernel, bool clampFloat)
{
    if (source.channelType() != typeCode<T>() || destination.channelType() != typeCode<T>()) {
        qCritical("Affine resampling of channels of another element type refused\n");
        return true;
    }
    r &= destination.rect();
    if (r.isEmpty())
        return true;
    const RectT<int> sourceRect = source.rect();
    destination.fillRect(r, &background);
    if ((ns_nearestTransform::TransformedBounds(r, map) & sourceRect).isEmpty())
        return true;

    ProgressDataIsolation isolation(progress);
    if (progress)
        progress->setEstimate(units(r));
    std::vector<T> buffer;
    DataChannel::TileReadWrite writer(&destination, -1, DataChannel::TileReadWrite::QuickProbe);
    bool finished = true;
    forEachTile(r, destination.tilesAcross(), [&](int index, const RectT<int>& tile) {
        const RectT<int> e = footprint(tile, map, Kernel::Margin, sourceRect);
        if (e.isEmpty()) {
            if (progress)
                progress->addDone(units(tile));
            return true;
        }
        readFootprint(source, e, buffer);
        writer.switchTo(index);
        T* out = static_cast<T*>(writer.data());
        Taps taps;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x) {
                const PointT<double> p = map.map(x + 0.5, y + 0.5);
                if (!insideSource(p, source.size(), Kernel::Truncates))
                    continue;
                kernel.taps(p, e, taps);
                T& element = out[(y % TileSide) * TileSide + x % TileSide];
                if (taps.count == 1)
                    element = buffer[std::size_t(taps.index[0])];
                else
                    element = toElement<T>(weighted(taps, buffer), clampFloat);
            }
        }
        finished = tileDone(progress, tile);
        return finished;
    });
    return finished;
}

// One colour channel of the plane form: its source, its writer and its background.
template <class T> struct PlaneChannel
{
    const DataChannel* source = nullptr;
    DataChannel::TileReadWrite writer;
    double background = 0.0;
    std::vector<T> buffer;
};

template <class T> class PlaneResampler
{
public:
    PlaneResampler(const PixelPlane& source, PixelPlane& destination, const T* background)
    {
        const ChannelSet colours = source.channelSet(FilterColor);
        int k = 0;
        for (Channel c : colours) {
            const double bg = background ? double(background[k]) : elementMax<T>();
            ++k;
            // Channels the destination lacks, or of another type, are left alone.
            if (source.channelType(c) != typeCode<T>() || destination.channelType(c) != typeCode<T>())
                continue;
            PlaneChannel<T>& ch = m_channels.emplace_back();
            ch.source = source.channelReadOnly(c);
            ch.background = bg;
            m_targets.push_back(c);
        }
        const DataChannel* alpha = source.channelReadOnly(ChAlpha);
        if (alpha && alpha->channelType() == typeCode<T>()) {
            T value {};
            // An Alpha that is opaque everywhere counts as none.
            if (!(alpha->isMonotone(&value) && double(value) == elementMax<T>()))
                m_sourceAlpha = alpha;
        }
        m_hasDestinationAlpha = destination.channelType(ChAlpha) == typeCode<T>();
    }

    // Transparent (with a destination Alpha) or the background colours over r.
    void initialise(PixelPlane& destination, const RectT<int>& r)
    {
        if (m_hasDestinationAlpha) {
            destination.channelReadWrite(ChAlpha)->fillRect(r, nullptr);
            m_alphaWriter = DataChannel::TileReadWrite(
                destination.channelReadWrite(ChAlpha), -1, DataChannel::TileReadWrite::QuickProbe);
        }
        for (std::size_t k = 0; k < m_channels.size(); ++k) {
            DataChannel* target = destination.channelReadWrite(m_targets[k]);
            if (!m_hasDestinationAlpha) {
                const T bg = toElement<T>(m_channels[k].background, true);
                target->fillRect(r, &bg);
            }
            m_channels[k].writer = DataChannel::TileReadWrite(target, -1, DataChannel::TileReadWrite::QuickProbe);
        }
    }

    template <class Kernel>
    void sampleTile(int index, const RectT<int>& tile, const RectT<int>& e, const AffineMap& map,
        const SizeT<int>& sourceSize, const Kernel& kernel)
    {
        for (PlaneChannel<T>& ch : m_channels) {
            readFootprint(*ch.source, e, ch.buffer);
            ch.writer.switchTo(index);
        }
        if (m_sourceAlpha)
            readFootprint(*m_sourceAlpha, e, m_alphaBuffer);
        T* alphaOut = nullptr;
        if (m_hasDestinationAlpha) {
            m_alphaWriter.switchTo(index);
            alphaOut = static_cast<T*>(m_alphaWriter.data());
        }
        Taps taps;
        for (int y = tile.top; y < tile.bottom; ++y) {
            for (int x = tile.left; x < tile.right; ++x) {
                const PointT<double> p = map.map(x + 0.5, y + 0.5);
                if (!insideSource(p, sourceSize, Kernel::Truncates))
                    continue;
                kernel.taps(p, e, taps);
                samplePixel(taps, (y % TileSide) * TileSide + x % TileSide, alphaOut);
            }
        }
    }

private:
    static constexpr double Max = elementMax<T>();

    void samplePixel(const Taps& taps, int at, T* alphaOut)
    {
        double a = Max;
        if (m_sourceAlpha) {
            a = std::clamp(weighted(taps, m_alphaBuffer), 0.0, Max);
            if (!(a > 0.0))
                return; // nothing of the source shows here
        }
        if (alphaOut)
            alphaOut[at]
                = taps.count == 1 && m_sourceAlpha ? m_alphaBuffer[std::size_t(taps.index[0])] : toElement<T>(a, true);
        for (PlaneChannel<T>& ch : m_channels) {
            T& out = static_cast<T*>(ch.writer.data())[at];
            const double colour = colourAt(taps, ch.buffer, a);
            if (alphaOut || a >= Max) {
                out = taps.count == 1 ? ch.buffer[std::size_t(taps.index[0])] : toElement<T>(colour, true);
            } else {
                // Composited over the background; integers drop the remainder as the
                // nearest-sample blend (b (max - a) + s a) / max does.
                double v = (ch.background * (Max - a) + colour * a) / Max;
                if constexpr (!std::is_same_v<T, float>)
                    v = std::floor(v);
                out = toElement<T>(v, !std::is_same_v<T, float>);
            }
        }
    }

    // Colour weighted by the source Alpha, so that transparent neighbours do not darken it.
    double colourAt(const Taps& taps, const std::vector<T>& buffer, double alpha) const
    {
        if (!m_sourceAlpha || taps.count == 1)
            return weighted(taps, buffer);
        double sum = 0.0;
        for (int t = 0; t < taps.count; ++t) {
            const std::size_t i = std::size_t(taps.index[t]);
            sum += taps.weight[t] * double(m_alphaBuffer[i]) * double(buffer[i]);
        }
        return sum / alpha;
    }

    std::vector<PlaneChannel<T>> m_channels;
    std::vector<Channel> m_targets;
    const DataChannel* m_sourceAlpha = nullptr;
    std::vector<T> m_alphaBuffer;
    bool m_hasDestinationAlpha = false;
    DataChannel::TileReadWrite m_alphaWriter;
};

template <class T, class Kernel>
bool resamplePlane(const PixelPlane& source, PixelPlane& destination, RectT<int> r, const AffineMap& map,
    ProgressData* progress, const T* background, const Kernel& kernel)
{
    r &= destination.rect();
    if (r.isEmpty())
        return true;
    ProgressDataIsolation isolation(progress);
    if (progress)
        progress->setEstimate(units(r));
    PlaneResampler<T> resampler(source, destination, background);
    resampler.initialise(destination, r);
    const RectT<int> sourceRect = source.rect();
    if ((ns_nearestTransform::TransformedBounds(r, map) & sourceRect).isEmpty())
        return true;
    bool finished = true;
    forEachTile(r, destination.tilesAcross(), [&](int index, const RectT<int>& tile) {
        const RectT<int> e = footprint(tile, map, Kernel::Margin, sourceRect);
        if (e.isEmpty()) {
            if (progress)
                progress->addDone(units(tile));
            return true;
        }
        resampler.sampleTile(index, tile, e, map, source.size(), kernel);
        finished = tileDone(progress, tile);
        return finished;
    });
    return finished;
}

} // namespace Nuvra::DataStorage::ResampleDetail

// Explicit instances of one sampler's forms for the three element types.
#define NUVRA_RESAMPLER_INSTANCES(name, ...)                                                                           \
    template bool name<unsigned char>(const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&,           \
        ProgressData*, unsigned char __VA_OPT__(, ) __VA_ARGS__);                                                      \
    template bool name<unsigned short>(const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&,          \
        ProgressData*, unsigned short __VA_OPT__(, ) __VA_ARGS__);                                                     \
    template bool name<float>(const DataChannel&, DataChannel&, const RectT<int>&, const AffineMap&, ProgressData*,    \
        float __VA_OPT__(, ) __VA_ARGS__);                                                                             \
    template bool name<unsigned char, PixelPlane, PixelPlane>(                                                         \
        const PixelPlane&, PixelPlane&, const RectT<int>&, const AffineMap&, ProgressData*, const unsigned char*);     \
    template bool name<unsigned short, PixelPlane, PixelPlane>(                                                        \
        const PixelPlane&, PixelPlane&, const RectT<int>&, const AffineMap&, ProgressData*, const unsigned short*);    \
    template bool name<float, PixelPlane, PixelPlane>(                                                                 \
        const PixelPlane&, PixelPlane&, const RectT<int>&, const AffineMap&, ProgressData*, const float*);
