#pragma once

// Planes and channels for the compositing tests, built in code: one value per channel, with
// every tile uniform or with the first tile made non-uniform by one different element far from
// the element that the tests read, so that both the uniform-tile shortcuts and the per-element
// kernels are reached.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/processing/processingtestutil.h"
#include "datastorage/tiles/datachannel.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Nuvra::Document::Test {

using namespace Nuvra::DataStorage;

// The element read by the tests, and the one changed to break a tile's uniformity.
inline constexpr int ProbeX = 5, ProbeY = 5;
inline constexpr int OddX = 40, OddY = 40;

// A value of the channel type as raw bytes; integers given as their raw values.
struct RawElement
{
    unsigned char bytes[4] = {};

    static RawElement of(int type, double v)
    {
        RawElement e;
        if (type == TypeU8) {
            const std::uint8_t x = std::uint8_t(v);
            std::memcpy(e.bytes, &x, 1);
        } else if (type == TypeU16) {
            const std::uint16_t x = std::uint16_t(v);
            std::memcpy(e.bytes, &x, 2);
        } else {
            const float x = float(v);
            std::memcpy(e.bytes, &x, 4);
        }
        return e;
    }
};

inline double readElement(const DataChannel& channel, int x, int y)
{
    unsigned char buffer[4] = {};
    getData(channel, RectT<int>(x, y, x + 1, y + 1), buffer, 4);
    switch (channel.channelType()) {
    case TypeU8:
        return buffer[0];
    case TypeU16: {
        std::uint16_t v;
        std::memcpy(&v, buffer, 2);
        return v;
    }
    default: {
        float v;
        std::memcpy(&v, buffer, 4);
        return v;
    }
    }
}

inline void writeElement(DataChannel& channel, int x, int y, double v)
{
    const RawElement e = RawElement::of(channel.channelType(), v);
    channel.fillRect(RectT<int>(x, y, x + 1, y + 1), e.bytes);
}

// The channel filled with v; not uniform when asked (one other value at the odd element).
inline void fillChannel(DataChannel& channel, double v, bool uniform)
{
    const RawElement e = RawElement::of(channel.channelType(), v);
    channel.fillRect(channel.rect(), e.bytes);
    if (!uniform)
        writeElement(channel, OddX, OddY, v == 0 ? 1 : 0);
}

// A plane of the channels, each filled with its value in order.
inline PixelPlane makePlane(const std::vector<Channel>& channels, int type, const std::vector<double>& values,
    bool uniform, const SizeT<int>& size = SizeT<int>(64, 64))
{
    ChannelSet set;
    for (Channel c : channels)
        set.addChannel(c);
    PixelPlane plane(set, type, size);
    for (size_t i = 0; i < channels.size(); ++i)
        fillChannel(*plane.channelReadWrite(channels[i]), values[i], uniform);
    return plane;
}

// An 8-bit plane of random channels, uniform and non-uniform tiles mixed.
inline PixelPlane randomPlane8(const ChannelSet& channels, const SizeT<int>& size, std::mt19937& rng)
{
    PixelPlane plane(channels, TypeU8, size);
    for (Channel c : channels)
        *plane.channelReadWrite(c) = Nuvra::DataStorage::Test::makeRandomChannel<TypeU8>(size.width, size.height, rng);
    return plane;
}

} // namespace Nuvra::Document::Test
