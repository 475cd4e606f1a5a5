#pragma once

// Decoded images as interleaved samples, for comparing a plane with an independent decoder's output
// and naming the first pixel where they differ.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Nuvra::Test {

// Interleaved channels of a decoded image, in the plane's channel order.
template <class T> struct InterleavedPixels
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<T> values;
    unsigned at(int x, int y, int c) const { return values[std::size_t((y * width + x) * channels + c)]; }
};

// The plane's colour channels then Alpha, interleaved; the plane's channels must hold T.
template <class T> InterleavedPixels<T> channelsOf(const DataStorage::PixelPlane& plane)
{
    using namespace Nuvra::DataStorage;
    InterleavedPixels<T> e;
    e.width = plane.width();
    e.height = plane.height();
    std::vector<Channel> codes;
    for (Channel code = 0; code < ChannelCodeCount; ++code)
        if (plane.hasChannel(code) && code != ChAlpha)
            codes.push_back(code);
    if (plane.hasChannel(ChAlpha))
        codes.push_back(ChAlpha);
    e.channels = int(codes.size());
    e.values.assign(std::size_t(e.width) * e.height * e.channels, 0);
    std::vector<T> row(std::size_t(e.width) * e.height);
    for (int c = 0; c < e.channels; ++c) {
        const DataChannel* channel = plane.channelReadOnly(codes[std::size_t(c)]);
        getData(*channel, plane.rect(), row.data(), unsigned(e.width * sizeof(T)));
        for (std::size_t i = 0; i < row.size(); ++i)
            e.values[i * std::size_t(e.channels) + std::size_t(c)] = row[i];
    }
    return e;
}

// The first pixel that differs, as text naming the reference; empty when the images agree.
template <class T>
std::string firstDifference(
    const InterleavedPixels<T>& want, const InterleavedPixels<T>& got, const std::string& reference)
{
    if (want.width != got.width || want.height != got.height || want.channels != got.channels)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + "x"
            + std::to_string(got.channels) + ", " + reference + " " + std::to_string(want.width) + "x"
            + std::to_string(want.height) + "x" + std::to_string(want.channels);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            for (int c = 0; c < want.channels; ++c)
                if (want.at(x, y, c) != got.at(x, y, c))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c)
                        + ": " + std::to_string(got.at(x, y, c)) + ", " + reference + " "
                        + std::to_string(want.at(x, y, c));
    return {};
}

} // namespace Nuvra::Test
