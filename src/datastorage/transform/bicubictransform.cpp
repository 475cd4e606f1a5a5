#include "datastorage/transform/resampleframe.h"

namespace Nuvra::DataStorage {

namespace {

// Cubic convolution weight (a = -0.5): interpolates the samples exactly and sums to 1.
double cubicWeight(double d) noexcept
{
    constexpr double a = -0.5;
    d = std::fabs(d);
    if (d < 1.0)
        return ((a + 2.0) * d - (a + 3.0)) * d * d + 1.0;
    if (d < 2.0)
        return ((a * d - 5.0 * a) * d + 8.0 * a) * d - 4.0 * a;
    return 0.0;
}

// The 4 x 4 samples around the position; taps beyond the source edge repeat the edge.
struct BicubicKernel
{
    static constexpr bool Truncates = false;
    static constexpr int Margin = 2;

    void taps(const PointT<double>& p, const RectT<int>& e, ResampleDetail::Taps& t) const noexcept
    {
        const double u = p.x - 0.5, v = p.y - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        const long long x0 = (long long)fu, y0 = (long long)fv;
        double wx[4], wy[4];
        for (int k = 0; k < 4; ++k) {
            wx[k] = cubicWeight(u - (fu + k - 1));
            wy[k] = cubicWeight(v - (fv + k - 1));
        }
        t.count = 0;
        for (int j = 0; j < 4; ++j) {
            const int sy = ResampleDetail::clampIndex(y0 + j - 1, e.top, e.bottom);
            for (int i = 0; i < 4; ++i) {
                const int sx = ResampleDetail::clampIndex(x0 + i - 1, e.left, e.right);
                t.index[t.count] = (sy - e.top) * e.width() + (sx - e.left);
                t.weight[t.count] = wy[j] * wx[i];
                ++t.count;
            }
        }
    }
};

} // namespace

template <class T>
bool bicubicTransform(const DataChannel& source, DataChannel& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, T background, bool clampResult)
{
    return ResampleDetail::resampleChannel<T>(
        source, destination, rect, map, progress, background, BicubicKernel(), clampResult);
}

template <class T, class Source, class Destination>
requires PlaneForm<Source, Destination>
bool bicubicTransform(const Source& source, Destination& destination, const RectT<int>& rect, const AffineMap& map,
    ProgressData* progress, const T* background)
{
    return ResampleDetail::resamplePlane<T>(source, destination, rect, map, progress, background, BicubicKernel());
}

NUVRA_RESAMPLER_INSTANCES(bicubicTransform, bool)

} // namespace Nuvra::DataStorage
