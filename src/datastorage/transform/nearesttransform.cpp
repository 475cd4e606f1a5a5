/*
 * Resamples image data through an affine map by copying, for each destination pixel, the source
 * element on which its mapped position falls. As in the bilinear variant, a sampler is given to
 * the shared resampling functions; its load reads a source window and its sample indexes into that
 * same window, so load must come first. Positions outside the window leave the output untouched.
 * The plane sampler copies or composites according to Alpha. Separately, a helper computes the
 * integer bounds of a mapped rectangle with the same truncation toward zero.
 */
#include "datastorage/transform/resampleframe.h"

namespace Nuvra::DataStorage {

namespace {

using namespace ResampleDetail;

// Converts toward zero, clamped to the int range; NaN gives 0.
int truncToInt(double v) noexcept
{
    // NaN is unequal to itself; it has to be caught here because the clamp would let it through to
    // the cast.
    if (!(v == v))
        return 0;
    // Clamping comes before the cast, since converting a double outside the int range is undefined
    // behaviour.
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// The buffer index of the source pixel under p: the position truncated toward zero, no 0.5
// subtracted; -1 when that pixel lies outside the window e (a non-finite position included).
inline long long nearestIndex(const PointT<double>& p, const RectT<int>& e) noexcept
{
    // Truncation differs from floor below zero: -0.4 becomes 0 and thus still selects column 0,
    // where floor would give -1.
    const double tx = std::trunc(p.x), ty = std::trunc(p.y);
    if (!(tx >= e.left && tx < e.right && ty >= e.top && ty < e.bottom))
        return -1;
    // Row-major within the window: p = (12.7, 5.2) with left 10, top 4 and width 8 gives 1 * 8 + 2
    // = 10. The casts come after the range test, so they cannot overflow.
    return (long long)(int(ty) - e.top) * e.width() + (int(tx) - e.left);
}

// The tile's footprint and a one-pixel margin.
Window nearestWindow(const RectT<int>& bounds) noexcept
{
    return Window(bounds, 1, 1);
}

// An aggregate initialised by position, so the order of its members matters to bilinear's
// counterpart below. The map is a reference and must outlive the sampler.
template <class T> struct NearestChannel
{
    static constexpr bool RangeAtEntry = false;
    static constexpr ShortcutReport Report = ShortcutReport::OwnRange;

    const AffineMap& map;
    std::vector<T> buffer;

    bool usable() const noexcept { return finite(map); }
    Window window(const RectT<int>& bounds) const noexcept { return nearestWindow(bounds); }
    void load(const DataChannel& source, const RectT<int>& ec) { readWindow(source, ec, buffer); }

    void sample(const RectT<int>& tile, const RectT<int>& ec, T* out) const
    {
        SteppedPositions(map, tile, 0.0).forEach(tile, [&](int x, int y, const PointT<double>& p) {
            const long long i = nearestIndex(p, ec);
            if (i >= 0)
                out[tileOffset(x, y)] = buffer[std::size_t(i)];
        });
    }
};

// A source element s with Alpha a composited over the background b, for a destination without
// Alpha: integers drop the remainder of the division.
template <class T> inline T overBackground(T s, T a, T b) noexcept
{
    // For float, Alpha runs from 0 to 1.
    if constexpr (std::is_same_v<T, float>) {
        return b * (1.0f - a) + s * a;
    } else {
        // With max = 255, s = 200, a = 128 and b = 50 the sum is 6350 + 25600 = 31950, which gives
        // 125. Unsigned arithmetic matters for 16-bit elements: 65535 * 65535 fits 32 unsigned
        // bits but not a signed int.
        constexpr unsigned max = maxValue<T>();
        return T((unsigned(b) * (max - a) + unsigned(s) * a) / max);
    }
}

template <class T> struct NearestPlane
{
    const AffineMap& map;
    std::vector<std::vector<T>> buffers;
    std::vector<T> alpha;

    bool usable() const noexcept { return finite(map); }
    Window window(const RectT<int>& bounds) const noexcept { return nearestWindow(bounds); }

    void load(const PlaneChannels<T>& ch, const PlaneTile& tile)
    {
        buffers.resize(ch.codes.size());
        for (int k = 0; k < ch.count(); ++k)
            readWindow(*ch.sources[std::size_t(k)], tile.window, buffers[std::size_t(k)]);
        if (tile.alphaRead)
            readWindow(*ch.sourceAlpha, tile.window, alpha);
    }

    void sample(PlaneChannels<T>& ch, const PlaneTile& tile) const
    {
        constexpr T Max = maxValue<T>();
        const int n = ch.count();
        T* alphaOut = !tile.opaque && ch.destinationAlpha ? static_cast<T*>(ch.alphaWriter.data()) : nullptr;
        SteppedPositions(map, tile.rect, 0.0).forEach(tile.rect, [&](int x, int y, const PointT<double>& p) {
            const long long i = nearestIndex(p, tile.window);
            if (i < 0)
                return;
            const std::size_t pos = std::size_t(i);
            const int at = tileOffset(x, y);
            // Where no Alpha was read the pixel counts as opaque, which leads to the plain copy
            // below.
            const T a = tile.alphaRead ? alpha[pos] : Max;
            if (tile.opaque || alphaOut || a == Max) {
                // A fully transparent pixel leaves both colour and Alpha at their initial values,
                // even when there is an Alpha output.
                if (!tile.opaque && a == T(0))
                    return;
                if (alphaOut)
                    alphaOut[at] = a;
                for (int k = 0; k < n; ++k)
                    ch.out(k)[at] = buffers[std::size_t(k)][pos];
                return;
            }
            // Reached when the destination takes no Alpha; skipping keeps the initial value there
            // as well.
            if (a == T(0))
                return;
            for (int k = 0; k < n; ++k)
                ch.out(k)[at] = overBackground(buffers[std::size_t(k)][pos], a, ch.background[std::size_t(k)]);
        });
    }
};

} // namespace

namespace ns_nearestTransform {

// Bounds the four mapped corners, with right and bottom exclusive. Under the identity map, 0, 0,
// 10, 10 becomes 0, 0, 11, 11, because the right and bottom edges are themselves included.
RectT<int> TransformedBounds(const RectT<int>& rect, const AffineMap& map)
{
    const PointT<double> p0 = map.map(rect.left, rect.top);
    PointT<double> p2 = map.map(rect.right, rect.bottom);
    // Opposite corners can share a coordinate, as when a square is turned by 45 degrees; the small
    // widening keeps the box from having zero width.
    if (p0.x == p2.x)
        p2.x += 1e-5;
    if (p0.y == p2.y)
        p2.y += 1e-5;
    RectT<double> b(std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::max(p0.x, p2.x), std::max(p0.y, p2.y));
    auto add = [&b](const PointT<double>& p) {
        if (b.isEmpty()) {
            b = RectT<double>(p.x, p.y, p.x + 1e-5, p.y + 1e-5);
            return;
        }
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x + 1e-5);
        b.bottom = std::max(b.bottom, p.y + 1e-5);
    };
    add(map.map(rect.right, rect.top));
    add(map.map(rect.left, rect.bottom));
    // The addition is done in long long because truncToInt may return INT_MAX, where adding 1 to
    // an int would overflow.
    auto next = [](double v) { return int(std::min<long long>((long long)truncToInt(v) + 1, INT_MAX)); };
    return { truncToInt(b.left), truncToInt(b.top), next(b.right), next(b.bottom) };
}

} // namespace ns_nearestTransform

template <class T>
bool nearestTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background)
{
    NearestChannel<T> sampler { map, {} };
    return resampleChannel<T>(source, destination, rect, map, progress, background, sampler);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool nearestTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    // The members follow the order map, buffers, alpha; both buffers start empty and are filled by
    // load.
    NearestPlane<T> sampler { map, {}, {} };
    return resamplePlane<T>(source, destination, rect, map, progress, background, sampler);
}

NUVRA_RESAMPLER_INSTANCES(nearestTransform)

} // namespace Nuvra::DataStorage
