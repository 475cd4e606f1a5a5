#pragma once

// Small helpers of the resampling and rescaling tests.

#include "base/types.h"
#include "datastorage/tiles/datachannel.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Nuvra::Test {

// The channel type code of an element type.
template <class T> constexpr int typeOf()
{
    using namespace Nuvra::DataStorage;
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return TypeU8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return TypeU16;
    else if constexpr (std::is_same_v<T, float>)
        return TypeFloat;
    else
        return TypeDouble;
}

// Every element of the channel, row by row.
template <class T> std::vector<T> readAll(const DataStorage::DataChannel& ch)
{
    std::vector<T> out(std::size_t(ch.width()) * std::size_t(ch.height()));
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * int(sizeof(T))));
    return out;
}

} // namespace Nuvra::Test
