#include "datastorage/transform/resampleframe.h"

namespace Nuvra::DataStorage {

namespace {

// Converts toward zero, clamped to the int range; NaN gives 0.
int truncToInt(double v) noexcept
{
    if (!(v == v))
        return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// The source pixel whose index is the position truncated toward zero; no 0.5 is subtracted.
struct NearestKernel
{
    static constexpr bool Truncates = true;
    static constexpr int Margin = 1;

    void taps(const PointT<double>& p, const RectT<int>& e, ResampleDetail::Taps& t) const noexcept
    {
        const int sx = ResampleDetail::clampIndex((long long)p.x, e.left, e.right);
        const int sy = ResampleDetail::clampIndex((long long)p.y, e.top, e.bottom);
        t.count = 1;
        t.index[0] = (sy - e.top) * e.width() + (sx - e.left);
        t.weight[0] = 1.0;
    }
};

} // namespace

namespace ns_nearestTransform {

RectT<int> TransformedBounds(const RectT<int>& rect, const AffineMap& map)
{
    const PointT<double> p0 = map.map(rect.left, rect.top);
    PointT<double> p2 = map.map(rect.right, rect.bottom);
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
    auto next = [](double v) { return int(std::min<long long>((long long)truncToInt(v) + 1, INT_MAX)); };
    return { truncToInt(b.left), truncToInt(b.top), next(b.right), next(b.bottom) };
}

} // namespace ns_nearestTransform

template <class T>
bool nearestTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background)
{
    return ResampleDetail::resampleChannel<T>(
        source, destination, rect, map, progress, background, NearestKernel(), false);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool nearestTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    return ResampleDetail::resamplePlane<T>(source, destination, rect, map, progress, background, NearestKernel());
}

NUVRA_RESAMPLER_INSTANCES(nearestTransform)

} // namespace Nuvra::DataStorage
