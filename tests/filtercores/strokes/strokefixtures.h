#pragma once

// Stroke maps drawn in code for the stroke tests: codes written straight into the map and
// committed as one state, as a finished stroke or a loaded stroke file would be.

#include "base/types.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/strokes/datautils.h"

#include "support/coreapplication.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Nuvra::Test {

using CodeAt = std::function<int(int x, int y)>;

inline std::vector<std::uint8_t> codesOf(const DataStorage::DataChannel& channel)
{
    std::vector<std::uint8_t> codes(std::size_t(channel.width()) * std::size_t(channel.height()));
    DataStorage::getData(channel, channel.rect(), codes.data(), unsigned(channel.width()));
    return codes;
}

inline std::vector<std::uint8_t> mapCodes(const DataUtils& utils)
{
    return codesOf(*utils.m_Strokes.channelReadOnly(DataStorage::ChIndexed));
}

// Writes the codes over the whole map, then commits them as one state.
inline void paintCodes(DataUtils& utils, const CodeAt& code)
{
    const DataStorage::SizeT<int> size = utils.m_Strokes.size();
    std::vector<std::uint8_t> codes(std::size_t(size.width) * std::size_t(size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            codes[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = std::uint8_t(code(x, y));
    DataStorage::DataChannel channel(size, DataStorage::TypeU8);
    DataStorage::setData(channel, channel.rect(), codes.data(), unsigned(size.width));
    DataStorage::copy(utils.m_Strokes, channel, DataStorage::ChIndexed, channel.rect(), DataStorage::PointT<int>());
    utils.m_Strokes.NotifyChanges();
    utils.commitState();
}

inline std::vector<float> floatsOf(const DataStorage::DataChannel& channel)
{
    std::vector<float> values(std::size_t(channel.width()) * std::size_t(channel.height()));
    DataStorage::getData(channel, channel.rect(), values.data(), unsigned(channel.width() * sizeof(float)));
    return values;
}

// An 8-bit RGB plane whose channels are given per pixel.
inline DataStorage::PixelPlane rgbPlane(
    const DataStorage::SizeT<int>& size, const std::function<int(int, int, int)>& value)
{
    DataStorage::PixelPlane plane(
        DataStorage::ChannelSet { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue }, DataStorage::TypeU8,
        size);
    const DataStorage::Channel codes[] = { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue };
    for (int c = 0; c < 3; ++c) {
        std::vector<std::uint8_t> data(std::size_t(size.width) * std::size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                data[std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = std::uint8_t(value(c, x, y));
        DataStorage::setData(*plane.channelReadWrite(codes[c]), plane.rect(), data.data(), unsigned(size.width));
    }
    return plane;
}

} // namespace Nuvra::Test
