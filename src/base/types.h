#pragma once

// Vocabulary of every raster: channel codes, element-type codes, colour spaces and channel filters.

namespace Nuvra::DataStorage {

using Channel = int;
using ChannelType = int;
using ColorSpace = int;
using ChannelFilter = int;

enum : Channel {
    ChNone = 0,
    ChGray = 1,
    ChRed = 2,
    ChGreen = 3,
    ChBlue = 4,
    ChCyan = 5,
    ChMagenta = 6,
    ChYellow = 7,
    ChBlack = 8,
    ChL = 9,
    ChA = 10,
    ChB = 11,
    ChIndexed = 12,
    ChAlpha = 13,
    ChMask = 14,
    ChSelection = 15,
    ChExtra = 16,
    ChUser0 = 17,
    ChUser7 = 24,
};

constexpr int ChannelCodeCount = 25;

enum : ChannelType {
    TypeU8 = -1,
    TypeU16 = -2,
    TypeFloat = -3,
    TypeDouble = -4,
};

enum : ColorSpace {
    CsNone = 0,
    CsGray = 1,
    CsRGB = 2,
    CsCMYK = 3,
    CsLab = 4,
    CsIndexed = 5,
};

enum : ChannelFilter {
    FilterColor = 1,
    FilterExtra = 2,
    FilterUser = 4,
    FilterAll = 7,
};

// Bytes per element: 2^(-c-1) for the numeric codes -1..-4, the code itself for opaque
// elements (1..255), 0 for anything invalid.
constexpr int elementSize(ChannelType type) noexcept
{
    if (type < 0)
        return type >= -4 ? (1 << (-type - 1)) : 0;
    return type <= 255 ? type : 0;
}

constexpr bool isNumericType(ChannelType type) noexcept
{
    return type <= -1 && type >= -4;
}

} // namespace Nuvra::DataStorage
