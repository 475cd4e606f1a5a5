#pragma once

// The frame that the three affine samplers share: clipping and the initial fill, the walk over the
// destination's tiles, each tile's source footprint, the uniform-area shortcuts, progress and
// cancellation, and the channel list and Alpha rules of the plane form. A sampler supplies its
// footprint widening, its buffers (with any box pre-filter) and its per-tile loop. Included only
// by the samplers' own files.

#include "datastorage/plane/planeops.h"
#include "datastorage/transform/affineresample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace Nuvra::DataStorage::ResampleDetail {

template <class T> constexpr T maxValue() noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return std::numeric_limits<T>::max();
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

// An interpolated value as an element: integers rounded half away from zero, clamped to their
// range first (NaN gives 0) so that nothing wraps; floats as computed, or clamped to 0..1.
template <class T> inline T toElement(float v, bool clampFloat = false) noexcept
{
    if constexpr (std::is_same_v<T, float>) {
        if (clampFloat)
            return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return v;
    } else {
        if (!(v > 0.0f))
            return 0;
        if (v >= float(maxValue<T>()))
            return maxValue<T>();
        return T(v + 0.5f);
    }
}

// The alpha weight of an element: alpha / max in single precision, float alpha as stored.
template <class T> inline float alphaWeight(T a) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return a;
    else
        return float(a) / float(maxValue<T>());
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

inline bool finite(const AffineMap& m) noexcept
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

// A box side from a footprint length: its integer part, at least 1, kept far inside the int range.
inline int boxSide(double length) noexcept
{
    const double t = std::trunc(std::fabs(length));
    return t >= 1.0 ? int(std::min(t, double(1 << 28))) : 1;
}

// A tile's source window before clipping: 64-bit edges, since the widening by boxes may leave the
// int range.
struct Window
{
    long long left = 0, top = 0, right = 0, bottom = 0;

    Window() = default;
    Window(const RectT<int>& r, long long mx, long long my)
        : left(r.left - mx)
        , top(r.top - my)
        , right(r.right + mx)
        , bottom(r.bottom + my)
    {
    }

    // Moves the edges outward to multiples of the box sides larger than 1; the remainders are
    // those of truncating division, so a negative edge stays (clipping takes it to 0).
    void alignTo(long long bx, long long by) noexcept
    {
        auto align = [](long long& low, long long& high, long long box) {
            if (box <= 1)
                return;
            if (low % box > 0)
                low -= low % box;
            if (high % box > 0)
                high += box - high % box;
        };
        align(left, right, bx);
        align(top, bottom, by);
    }

    bool inside(const SizeT<int>& s) const noexcept
    {
        return left >= 0 && top >= 0 && right <= s.width && bottom <= s.height;
    }
    // The window clipped to the source, as the frame clips rectangles (edges in int range).
    RectT<int> clipped(const SizeT<int>& s) const noexcept
    {
        return RectT<int>(int(std::clamp<long long>(left, 0, s.width)), int(std::clamp<long long>(top, 0, s.height)),
            int(std::clamp<long long>(right, 0, s.width)), int(std::clamp<long long>(bottom, 0, s.height)));
    }
};

// Adds every sample of a w x h window (n interleaved values per pixel) to the sum of its box,
// sums[(box row x ceil(w / bx) + box column) x n + value]: sample(p, c) is value c of pixel p. Each
// box takes its samples row after row, left to right, with no division per sample.
template <int N, class Part, class U, class F> void sumBoxesOf(int w, int h, int bx, int by, int n, U* sums, F& sample)
{
    if constexpr (N > 0)
        n = N;
    const std::size_t stride = std::size_t((bx + (long long)w - 1) / bx) * std::size_t(n);
    for (int y = 0; y < h; ++y) {
        U* box = sums + std::size_t(y / by) * stride;
        std::size_t p = std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; box += n) {
            const int end = int(std::min<long long>(w, (long long)x + bx));
            if constexpr (std::is_same_v<Part, U>) {
                for (; x < end; ++x, ++p)
                    for (int c = 0; c < n; ++c)
                        box[c] += sample(p, c);
            } else {
                // A row's part of a box first, in a narrower sum that cannot wrap; samples read
                // straight from the buffer when the sum is a plain one, so that it vectorises.
                Part part[N > 0 ? N : PixelFormat::MaxDescriptors] = {};
                if constexpr (requires { sample.buffer; }) {
                    const auto* in = sample.buffer + p * std::size_t(n);
                    p += std::size_t(end - x);
                    for (; x < end; ++x, in += n)
                        for (int c = 0; c < n; ++c)
                            part[c] += Part(in[c]);
                } else {
                    for (; x < end; ++x, ++p)
                        for (int c = 0; c < n; ++c)
                            part[c] += Part(sample(p, c));
                }
                for (int c = 0; c < n; ++c)
                    box[c] += U(part[c]);
            }
        }
    }
}

template <class Part, class U, class F> void sumBoxesAs(int w, int h, int bx, int by, int n, U* sums, F& sample)
{
    switch (n) {
    case 1:
        return sumBoxesOf<1, Part>(w, h, bx, by, n, sums, sample);
    case 3:
        return sumBoxesOf<3, Part>(w, h, bx, by, n, sums, sample);
    case 4:
        return sumBoxesOf<4, Part>(w, h, bx, by, n, sums, sample);
    default:
        return sumBoxesOf<0, Part>(w, h, bx, by, n, sums, sample);
    }
}

template <class U, class F> void sumBoxes(int w, int h, int bx, int by, int n, U* sums, F&& sample)
{
    // Integer sums are exact in any order: a row of up to 65,537 samples of at most 65535 fits in
    // 32 bits. Float sums keep the order of the samples.
    if constexpr (std::is_integral_v<U>) {
        if (bx <= 65537)
            return sumBoxesAs<std::uint32_t>(w, h, bx, by, n, sums, sample);
    }
    sumBoxesAs<U>(w, h, bx, by, n, sums, sample);
}

// The samples of a plain box sum: value c of pixel p of an interleaved buffer, n values a pixel.
template <class T, class U> struct PlainSamples
{
    const T* buffer;
    std::size_t n;
    U operator()(std::size_t p, int c) const noexcept { return U(buffer[p * n + std::size_t(c)]); }
};

// The number of samples of box (q, r) of a w x h window: full boxes bx x by, the last column and
// row over what is left.
inline long long boxCount(int q, int r, int w, int h, int bx, int by) noexcept
{
    const long long cw = q < w / bx ? bx : w % bx, ch = r < h / by ? by : h % by;
    return cw * ch;
}

// A plain box mean: integers truncated, floats divided in single precision.
template <class T, class U> inline T boxMean(U sum, long long count) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return sum / float(count);
    else
        return T(sum / U(count));
}

template <class T> void readWindow(const DataChannel& channel, const RectT<int>& e, std::vector<T>& buffer)
{
    buffer.resize(std::size_t(area(e)));
    getData(channel, e, buffer.data(), unsigned(e.width()) * sizeof(T));
}

// The destination tiles that cover r, rows then columns, as (index, tile rectangle clipped to r).
template <class F> void forEachTile(const RectT<int>& r, int tilesAcross, F&& f)
{
    const int rows = int((r.bottom + (TileSide - 1LL)) / TileSide);
    const int columns = int((r.right + (TileSide - 1LL)) / TileSide);
    for (int row = r.top / TileSide; row < rows; ++row) {
        for (int col = r.left / TileSide; col < columns; ++col) {
            const RectT<int> square(
                col * TileSide, row * TileSide, col * TileSide + TileSide, row * TileSide + TileSide);
            if (!f(row * tilesAcross + col, square & r))
                return;
        }
    }
}

inline bool wholeTile(const RectT<int>& tile) noexcept
{
    return tile.width() == TileSide && tile.height() == TileSide && tile.left % TileSide == 0
        && tile.top % TileSide == 0;
}

// A whole tile becomes the shared uniform tile of the value; a part of one is filled.
inline void fillTile(DataChannel& channel, int index, const RectT<int>& tile, const void* value)
{
    if (wholeTile(tile))
        channel.tileFill(index, value);
    else
        channel.fillRect(tile, value);
}

inline void addDone(ProgressData* progress, const RectT<int>& tile)
{
    if (progress)
        progress->addDone(units(tile));
}

// The cancel check after a sampled tile, then its units.
inline bool tileDone(ProgressData* progress, const RectT<int>& tile)
{
    if (!progress)
        return true;
    if (progress->isCanceled())
        return false;
    progress->addDone(units(tile));
    return true;
}

// How a one-channel form reports its whole-rectangle shortcut.
enum class ShortcutReport {
    OwnRange, // a sub-range of its own with an estimate of 1 and one unit
    Unit, // an estimate of 1 and one unit inside the call's sub-range
    Nothing,
};

// The one-channel frame. The sampler gives:
//   RangeAtEntry  whether the progress sub-range opens before the clip (else after the shortcut),
//   Report        how the whole-rectangle shortcut reports,
//   usable()      whether the map can be sampled at all (finite, and a footprint where it divides),
//   window(b)     the source window of a tile from its bounds b,
//   load(s, ec)   reads (and pre-filters) the clipped window ec of the source,
//   sample(tile, ec, out)  writes the tile's pixels into the tile's elements.
template <class T, class Sampler>
bool resampleChannel(const DataChannel& source, DataChannel& destination, RectT<int> r, const AffineMap& map,
    ProgressData* progress, T background, Sampler& sampler)
{
    if (source.channelType() != typeCode<T>() || destination.channelType() != typeCode<T>()) {
        qCritical("Affine resampling of channels of another element type refused\n");
        return true;
    }
    std::optional<ProgressDataIsolation> range;
    if (Sampler::RangeAtEntry && progress)
        range.emplace(progress);
    r &= destination.rect();
    if (r.isEmpty())
        return true;
    const RectT<int> sourceRect = source.rect();
    const RectT<int> bounds = ns_nearestTransform::TransformedBounds(r, map);
    if (!sampler.usable() || (bounds & sourceRect).isEmpty()) {
        destination.fillRect(r, &background);
        return true;
    }
    T uniform {};
    if (sourceRect.contains(bounds) && source.isMonotone(bounds, &uniform)) {
        if (Sampler::Report == ShortcutReport::OwnRange && progress) {
            ProgressDataIsolation own(progress);
            progress->setEstimate(1);
            destination.fillRect(r, &uniform);
            progress->addDone(1);
        } else if (Sampler::Report == ShortcutReport::Unit && progress) {
            progress->setEstimate(1);
            destination.fillRect(r, &uniform);
            progress->addDone();
        } else {
            destination.fillRect(r, &uniform);
        }
        return true;
    }
    if (!range && progress)
        range.emplace(progress);
    if (progress)
        progress->setEstimate(units(r));
    destination.fillRect(r, &background);

    DataChannel::TileReadWrite writer(&destination, -1, DataChannel::TileReadWrite::QuickProbe);
    bool finished = true;
    forEachTile(r, destination.tilesAcross(), [&](int index, const RectT<int>& tile) {
        const RectT<int> tileBounds = ns_nearestTransform::TransformedBounds(tile, map);
        if ((tileBounds & sourceRect).isEmpty()) {
            addDone(progress, tile);
            return true;
        }
        const Window e = sampler.window(tileBounds);
        T value {};
        if (e.inside(source.size()) && source.isMonotone(e.clipped(source.size()), &value)) {
            fillTile(destination, index, tile, &value);
            addDone(progress, tile);
            return true;
        }
        const RectT<int> ec = e.clipped(source.size());
        sampler.load(source, ec);
        writer.switchTo(index);
        sampler.sample(tile, ec, static_cast<T*>(writer.data()));
        finished = tileDone(progress, tile);
        return finished;
    });
    return finished;
}

// The colour channels of a plane-form call, with the Alpha flags, backgrounds and tile writers.
template <class T> struct PlaneChannels
{
    static constexpr T Max = maxValue<T>();

    // Colour channels of the source in ascending code that both planes hold with elements of T.
    std::vector<Channel> codes;
    std::vector<const DataChannel*> sources;
    std::vector<T> background; // bg[k]: 0 when the destination has Alpha
    std::vector<DataChannel::TileReadWrite> writers;
    // The source Alpha in use: present, of type T and not opaque everywhere.
    const DataChannel* sourceAlpha = nullptr;
    DataChannel* destinationAlpha = nullptr;
    DataChannel::TileReadWrite alphaWriter;
    // The interleaved layout of the colour channels, for the samplers that read them together.
    PixelFormat format;
    const PixelPlane* plane = nullptr; // the source

    PlaneChannels(const PixelPlane& source, PixelPlane& destination, const T* given)
        : plane(&source)
    {
        const ChannelSet colours = source.pixelFormat(FilterColor).channels();
        const bool dstAlpha = destination.channelType(ChAlpha) == typeCode<T>();
        int k = 0;
        for (Channel c : colours) {
            const T bg = dstAlpha ? T(0) : (given ? given[k] : Max);
            ++k;
            // A channel of another type, or one the destination lacks, is left alone.
            if (source.channelType(c) != typeCode<T>() || destination.channelType(c) != typeCode<T>())
                continue;
            codes.push_back(c);
            sources.push_back(source.channelReadOnly(c));
            background.push_back(bg);
            format.addChannel(c, typeCode<T>());
        }
        if (source.hasChannel(ChAlpha) && source.channelType(ChAlpha) == typeCode<T>()) {
            const DataChannel* alpha = source.channelReadOnly(ChAlpha);
            T value {};
            // An Alpha that is max everywhere counts as absent.
            if (!(alpha->isMonotone(&value) && value == Max))
                sourceAlpha = alpha;
        }
        if (dstAlpha)
            destinationAlpha = destination.channelReadWrite(ChAlpha);
    }

    int count() const noexcept { return int(codes.size()); }

    // Transparent over r with a destination Alpha (colours untouched), else the backgrounds; then
    // the writers, on no tile.
    void initialise(PixelPlane& destination, const RectT<int>& r)
    {
        if (destinationAlpha) {
            destinationAlpha->fillRect(r, nullptr);
        } else {
            for (int k = 0; k < count(); ++k)
                destination.channelReadWrite(r, codes[std::size_t(k)])->fillRect(r, &background[std::size_t(k)]);
        }
        writers.reserve(codes.size());
        for (Channel c : codes)
            writers.emplace_back(destination.channelReadWrite(c), -1, DataChannel::TileReadWrite::QuickProbe);
        if (destinationAlpha)
            alphaWriter = DataChannel::TileReadWrite(destinationAlpha, -1, DataChannel::TileReadWrite::QuickProbe);
    }

    T* out(int k) const noexcept { return static_cast<T*>(writers[std::size_t(k)].data()); }
};

// What the plane frame hands a sampler for one tile.
struct PlaneTile
{
    int index = 0;
    RectT<int> rect; // the tile's pixels inside the destination rectangle
    RectT<int> window; // the source window read, clipped to the source
    bool opaque = false; // every sample of the tile is fully covered
    bool alphaRead = false; // the source Alpha of the window was read (in use, tile not opaque)
};

// The plane frame. The sampler gives usable() and window(b) as the one-channel sampler does,
// load(channels, tile) to read (and pre-filter) the tile's buffers, and sample(channels, tile).
template <class T, class Sampler>
bool resamplePlane(const PixelPlane& source, PixelPlane& destination, RectT<int> r, const AffineMap& map,
    ProgressData* progress, const T* background, Sampler& sampler)
{
    constexpr T Max = maxValue<T>();
    r &= destination.rect();
    if (r.isEmpty())
        return true;
    ProgressDataIsolation range(progress);
    if (progress)
        progress->setEstimate(units(r));
    PlaneChannels<T> ch(source, destination, background);
    ch.initialise(destination, r);
    const RectT<int> sourceRect = source.rect();
    if (!sampler.usable() || (ns_nearestTransform::TransformedBounds(r, map) & sourceRect).isEmpty())
        return true;

    std::vector<T> uniform(ch.codes.size());
    bool finished = true;
    forEachTile(r, destination.tilesAcross(), [&](int index, const RectT<int>& rect) {
        const RectT<int> bounds = ns_nearestTransform::TransformedBounds(rect, map);
        if ((bounds & sourceRect).isEmpty()) {
            addDone(progress, rect);
            return true;
        }
        const Window e = sampler.window(bounds);
        PlaneTile tile { index, rect, e.clipped(source.size()) };
        if (e.inside(source.size())) {
            if (!ch.sourceAlpha) {
                tile.opaque = true;
                if (ch.destinationAlpha)
                    fillTile(*ch.destinationAlpha, index, rect, &Max);
            } else if (T a {}; ch.sourceAlpha->isMonotone(tile.window, &a)) {
                if (a == T(0)) {
                    addDone(progress, rect);
                    return true;
                }
                tile.opaque = a == Max;
                if (ch.destinationAlpha)
                    fillTile(*ch.destinationAlpha, index, rect, &a);
            }
            if (tile.opaque) {
                bool allUniform = true;
                for (int k = 0; k < ch.count() && allUniform; ++k)
                    allUniform = ch.sources[std::size_t(k)]->isMonotone(tile.window, &uniform[std::size_t(k)]);
                if (allUniform) {
                    for (int k = 0; k < ch.count(); ++k)
                        fillTile(*ch.writers[std::size_t(k)].channel(), index, rect, &uniform[std::size_t(k)]);
                    addDone(progress, rect);
                    return true;
                }
            }
        }
        tile.alphaRead = ch.sourceAlpha && !tile.opaque;
        sampler.load(ch, tile);
        if (!tile.opaque && ch.destinationAlpha)
            ch.alphaWriter.switchTo(index);
        for (DataChannel::TileReadWrite& w : ch.writers)
            w.switchTo(index);
        sampler.sample(ch, tile);
        finished = tileDone(progress, rect);
        return finished;
    });
    return finished;
}

// The element of a destination tile for the destination pixel (x, y).
inline int tileOffset(int x, int y) noexcept
{
    return (y % TileSide) * TileSide + x % TileSide;
}

// Positions stepped across a tile by repeated addition from three mapped corners, each less
// `shift`: p00 the first pixel, column and row steps from the last pixel of the first row and the
// first pixel of the last row (zero when the tile is one pixel wide or high).
struct SteppedPositions
{
    PointT<double> start, column, row;

    SteppedPositions(const AffineMap& map, const RectT<int>& tile, double shift)
    {
        const int n = tile.width(), m = tile.height();
        const PointT<double> p00 = map.map(tile.left + 0.5, tile.top + 0.5);
        start = { p00.x - shift, p00.y - shift };
        if (n >= 2) {
            const PointT<double> a = map.map(tile.right - 0.5, tile.top + 0.5);
            column = { ((a.x - shift) - start.x) / (n - 1), ((a.y - shift) - start.y) / (n - 1) };
        }
        if (m >= 2) {
            const PointT<double> b = map.map(tile.left + 0.5, tile.bottom - 0.5);
            row = { ((b.x - shift) - start.x) / (m - 1), ((b.y - shift) - start.y) / (m - 1) };
        }
    }

    // f(x, y, position) for every pixel, rows from the top, pixels from the left.
    template <class F> void forEach(const RectT<int>& tile, F&& f) const
    {
        PointT<double> rowStart = start;
        for (int y = tile.top; y < tile.bottom; ++y) {
            PointT<double> p = rowStart;
            for (int x = tile.left; x < tile.right; ++x) {
                f(x, y, p);
                p.x += column.x;
                p.y += column.y;
            }
            rowStart.x += row.x;
            rowStart.y += row.y;
        }
    }
};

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
