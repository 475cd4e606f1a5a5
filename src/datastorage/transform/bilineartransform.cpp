#include "datastorage/transform/resampleframe.h"

namespace Nuvra::DataStorage {

namespace {

// The four samples around the position (pixel centres at i + 0.5), weighted by distance; taps
// beyond the source edge repeat the edge.
struct BilinearKernel
{
    static constexpr bool Truncates = false;
    static constexpr int Margin = 1;

    void taps(const PointT<double>& p, const RectT<int>& e, ResampleDetail::Taps& t) const noexcept
    {
        const double u = p.x - 0.5, v = p.y - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        const double wx = u - fu, wy = v - fv;
        const long long x0 = (long long)fu, y0 = (long long)fv;
        t.count = 0;
        for (int j = 0; j < 2; ++j) {
            const int sy = ResampleDetail::clampIndex(y0 + j, e.top, e.bottom);
            const double wj = j ? wy : 1.0 - wy;
            for (int i = 0; i < 2; ++i) {
                const int sx = ResampleDetail::clampIndex(x0 + i, e.left, e.right);
                t.index[t.count] = (sy - e.top) * e.width() + (sx - e.left);
                t.weight[t.count] = wj * (i ? wx : 1.0 - wx);
                ++t.count;
            }
        }
    }
};

} // namespace

template <class T>
bool bilinearTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect,
    const AffineMap& map, ProgressData* progress, T background)
{
    return ResampleDetail::resampleChannel<T>(
        source, destination, rect, map, progress, background, BilinearKernel(), false);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bilinearTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    return ResampleDetail::resamplePlane<T>(source, destination, rect, map, progress, background, BilinearKernel());
}

NUVRA_RESAMPLER_INSTANCES(bilinearTransform)

} // namespace Nuvra::DataStorage
