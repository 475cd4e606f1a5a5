#pragma once

// Planes built from a function of (channel, x, y) and read back whole, for the blur engine tests.

#include "datastorage/plane/planeops.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Nuvra::Test {

// value(channel, x, y) on the 0..1 scale; stored rounded to the plane's element type.
inline DataStorage::PixelPlane makePlane(const DataStorage::ChannelSet& set, DataStorage::ChannelType type, int width,
    int height, const std::function<double(DataStorage::Channel, int, int)>& value)
{
    using namespace DataStorage;
    PixelPlane plane(set, type, SizeT<int>(width, height));
    for (Channel c : set) {
        std::vector<float> row(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                row[size_t(y) * size_t(width) + size_t(x)] = float(value(c, x, y));
        std::vector<unsigned char> bytes(row.size() * size_t(elementSize(type)));
        for (size_t i = 0; i < row.size(); ++i) {
            const double v = std::clamp(double(row[i]), 0.0, 1.0);
            if (type == TypeU8)
                bytes[i] = std::uint8_t(v * 255.0 + 0.5);
            else if (type == TypeU16)
                reinterpret_cast<std::uint16_t*>(bytes.data())[i] = std::uint16_t(v * 65535.0 + 0.5);
            else
                reinterpret_cast<float*>(bytes.data())[i] = float(v);
        }
        setData(*plane.channelReadWrite(c), plane.rect(), bytes.data(), unsigned(width * elementSize(type)));
    }
    return plane;
}

// One channel as doubles on the element type's own scale (0..255, 0..65535, 0..1).
inline std::vector<double> channelValues(const DataStorage::PixelPlane& plane, DataStorage::Channel c)
{
    using namespace DataStorage;
    const int type = plane.channelType(c);
    const size_t n = size_t(plane.width()) * size_t(plane.height());
    std::vector<unsigned char> bytes(n * size_t(elementSize(type)));
    getData(*plane.channelReadOnly(c), plane.rect(), bytes.data(), unsigned(plane.width() * elementSize(type)));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        if (type == TypeU8)
            out[i] = bytes[i];
        else if (type == TypeU16)
            out[i] = reinterpret_cast<const std::uint16_t*>(bytes.data())[i];
        else
            out[i] = reinterpret_cast<const float*>(bytes.data())[i];
    }
    return out;
}

// Every channel's elements in one list, for bit-exact comparisons of two planes.
inline std::vector<double> planeValues(const DataStorage::PixelPlane& plane)
{
    std::vector<double> all;
    for (DataStorage::Channel c : plane.channelSet(DataStorage::FilterAll)) {
        const std::vector<double> v = channelValues(plane, c);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

} // namespace Nuvra::Test
