#pragma once

// Fixtures of the resampling tests: ramps and blurred noise as rasters of any element type, and
// maps that turn and scale about a centre.

#include "base/types.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/transform/affinetransform.h"
#include "support/warporacle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace Nuvra::Test {

using namespace Nuvra::DataStorage;

template <class T> constexpr double maxOf()
{
    return std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
}

template <class T> constexpr int codeOf()
{
    return std::is_same_v<T, std::uint8_t> ? TypeU8 : std::is_same_v<T, std::uint16_t> ? TypeU16 : TypeFloat;
}

template <class T> T fromUnit(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    if constexpr (std::is_same_v<T, float>)
        return float(v);
    else
        return T(std::lround(v * maxOf<T>()));
}

// A smooth ramp across the raster, a little over one 8-bit step per pixel.
template <class T> Raster<T> ramp(int w, int h)
{
    Raster<T> r { w, h, std::vector<T>(std::size_t(w) * std::size_t(h)) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.at(x, y) = fromUnit<T>((x * 1.3 + y * 0.9 + 10) / (w * 1.3 + h * 0.9 + 20));
    return r;
}

// Uniform noise blurred twice by a 5 x 5 box: texture on every scale a photograph has.
template <class T> Raster<T> blurredNoise(int w, int h, unsigned seed = 5)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> a(std::size_t(w) * std::size_t(h));
    for (double& v : a)
        v = unit(rng);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> b(a.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i)
                        s += a[std::size_t(std::clamp(y + j, 0, h - 1)) * std::size_t(w)
                            + std::size_t(std::clamp(x + i, 0, w - 1))];
                b[std::size_t(y) * std::size_t(w) + std::size_t(x)] = s / 25;
            }
        }
        a.swap(b);
    }
    Raster<T> r { w, h, std::vector<T>(a.size()) };
    for (std::size_t i = 0; i < a.size(); ++i)
        r.data[i] = fromUnit<T>((a[i] - 0.5) * 3.0 + 0.5);
    return r;
}

inline tAffineTransform<double> turn(double degrees, double scale, double cx, double cy, double ocx, double ocy)
{
    const double a = degrees * M_PI / 180.0;
    tAffineTransform<double> m;
    m.m11 = scale * std::cos(a);
    m.m12 = scale * std::sin(a);
    m.m21 = -scale * std::sin(a);
    m.m22 = scale * std::cos(a);
    // The output centre (ocx, ocy) shows the source point (cx, cy).
    m.dx = cx - (m.m11 * ocx + m.m21 * ocy);
    m.dy = cy - (m.m12 * ocx + m.m22 * ocy);
    return m;
}

// A plane of the set's channels, channel k holding the k-th raster.
template <class T> PixelPlane planeOf(const ChannelSet& set, const std::vector<Raster<T>>& rasters)
{
    PixelPlane plane(set, codeOf<T>(), SizeT<int>(rasters.front().width, rasters.front().height));
    std::size_t k = 0;
    for (Channel c : set)
        setData(*plane.channelReadWrite(c), plane.rect(), rasters[k++].data.data(),
            unsigned(rasters.front().width) * sizeof(T));
    return plane;
}

} // namespace Nuvra::Test
