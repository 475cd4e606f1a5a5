#pragma once

// Synthetic sensor planes for the raw development tests: a full-colour image sampled through a
// colour filter pattern into the channels of each site's colour, and the read-back helpers.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"

#include <QtCore/QByteArray>

#include <cmath>
#include <functional>
#include <vector>

namespace rawfixtures {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

struct Rgb
{
    float r, g, b;
};

// Values of one float channel, row by row.
inline std::vector<float> channelOf(const PixelPlane& plane, Channel code)
{
    std::vector<float> v(size_t(plane.width()) * size_t(plane.height()));
    getData(plane, plane.rect(), v.data(), unsigned(plane.width() * sizeof(float)),
        PixelFormat(ChannelSet { code }, TypeFloat));
    return v;
}

inline void setChannel(PixelPlane& plane, Channel code, const std::vector<float>& v)
{
    setData(plane, plane.rect(), v.data(), unsigned(plane.width() * sizeof(float)),
        PixelFormat(ChannelSet { code }, TypeFloat));
}

// A float RGB(+alpha) plane whose site (x, y) holds image(x, y) in the channel colour(x, y) names
// (0 red, 1 green, 2 blue) and 0 in the others.
inline PixelPlane mosaic(int w, int h, const std::function<Rgb(int, int)>& image,
    const std::function<unsigned(int, int)>& colour, bool alpha = false)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, alpha), TypeFloat, SizeT<int>(w, h));
    std::vector<float> c[3];
    for (auto& v : c)
        v.assign(size_t(w) * size_t(h), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = image(x, y);
            const float values[3] = { p.r, p.g, p.b };
            const unsigned k = colour(x, y);
            c[k][size_t(y) * size_t(w) + size_t(x)] = values[k];
        }
    setChannel(plane, ChRed, c[0]);
    setChannel(plane, ChGreen, c[1]);
    setChannel(plane, ChBlue, c[2]);
    return plane;
}

// Peak signal-to-noise ratio (peak 1.0) of the plane's RGB against the image, over every pixel.
inline double psnr(const PixelPlane& plane, const std::function<Rgb(int, int)>& image)
{
    const std::vector<float> r = channelOf(plane, ChRed), g = channelOf(plane, ChGreen), b = channelOf(plane, ChBlue);
    double sum = 0.0;
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            const size_t i = size_t(y) * size_t(plane.width()) + size_t(x);
            const Rgb p = image(x, y);
            sum += (r[i] - p.r) * (r[i] - p.r) + (g[i] - p.g) * (g[i] - p.g) + (b[i] - p.b) * (b[i] - p.b);
        }
    const double mse = sum / (3.0 * plane.width() * plane.height());
    return mse > 0.0 ? 10.0 * std::log10(1.0 / mse) : 200.0;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray a;
    for (int v : values)
        a.append(char(v));
    return a;
}

// A pattern repeated to at least `cells` bytes.
inline QByteArray repeated(const QByteArray& cells, int count)
{
    QByteArray a;
    while (a.size() < count)
        a.append(cells);
    return a;
}

} // namespace rawfixtures
