#pragma once

// Helpers for operation tests: single elements of a type given by its code, 64-pitch buffers,
// the shared capture of critical messages, and small whole-channel driver runs.

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/tiles/datachannel.h"
#include "support/criticalcapture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Nuvra::DataStorage::Test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// The engine's element type codes, short, and all three in order.
inline constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;
inline constexpr int kCodes[] = { U8, U16, F };

// One element of any engine type, written from and read back as a double.
struct Element
{
    alignas(8) unsigned char bytes[8] = {};

    static Element of(int code, double v)
    {
        Element e;
        e.set(code, v);
        return e;
    }
    void set(int code, double v)
    {
        if (code == TypeU8) {
            const auto x = static_cast<std::uint8_t>(v);
            std::memcpy(bytes, &x, sizeof x);
        } else if (code == TypeU16) {
            const auto x = static_cast<std::uint16_t>(v);
            std::memcpy(bytes, &x, sizeof x);
        } else {
            const auto x = static_cast<float>(v);
            std::memcpy(bytes, &x, sizeof x);
        }
    }
    double get(int code) const
    {
        if (code == TypeU8) {
            std::uint8_t x;
            std::memcpy(&x, bytes, sizeof x);
            return x;
        }
        if (code == TypeU16) {
            std::uint16_t x;
            std::memcpy(&x, bytes, sizeof x);
            return x;
        }
        float x;
        std::memcpy(&x, bytes, sizeof x);
        return x;
    }
    const void* ptr() const { return bytes; }
    void* ptr() { return bytes; }
};

// Equal as the result type sees it: exact for integers, same bits or both NaN for floats.
inline bool sameResult(int code, double expected, double actual)
{
    if (code != TypeFloat)
        return expected == actual;
    const float e = float(expected), a = float(actual);
    if (std::isnan(e) || std::isnan(a))
        return std::isnan(e) && std::isnan(a);
    return std::memcmp(&e, &a, sizeof e) == 0;
}

inline const char* typeName(int code)
{
    return code == TypeU8 ? "u8" : code == TypeU16 ? "u16" : code == TypeFloat ? "f32" : "other";
}

// A 64 x rows tile buffer of one type, as the driver hands them to kernels.
template <class T> struct TileBuffer
{
    explicit TileBuffer(int rows, T fill = T(0))
        : data(size_t(TileSide) * size_t(rows), fill)
    {
    }
    T& at(int x, int y) { return data[size_t(y) * TileSide + size_t(x)]; }
    const T& at(int x, int y) const { return data[size_t(y) * TileSide + size_t(x)]; }
    std::vector<T> data;
};

using Nuvra::Test::CriticalCapture;

// Tile (tx, ty) of a channel as 4096 elements (rows 64 apart).
template <class T> void fillTileWith(DataChannel& ch, int tx, int ty, const std::vector<T>& tile)
{
    const RectT<int> r(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide);
    setData(ch, r & ch.rect(), tile.data(), unsigned(TileSide * sizeof(T)));
}

template <class T> void fillTileUniform(DataChannel& ch, int tx, int ty, T value)
{
    const RectT<int> r(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide);
    ch.fillRect(r & ch.rect(), &value);
}

// A whole-channel run of op with the given arguments, all at offset (0, 0).
inline void runWhole(const BaseDataProcessing& op, DataChannel& result, const DataChannel& a1)
{
    DataProcessingResult res;
    res.channel = &result;
    res.region = result.rect();
    DataProcessing(op, res, DataProcessingArgument { &a1, PointT<int>(0, 0) }, nullptr);
}
inline void runWhole(const BaseDataProcessing& op, DataChannel& result, const DataChannel& a1, const DataChannel& a2)
{
    DataProcessingResult res;
    res.channel = &result;
    res.region = result.rect();
    DataProcessing(op, res, DataProcessingArgument { &a1, PointT<int>(0, 0) },
        DataProcessingArgument { &a2, PointT<int>(0, 0) }, nullptr);
}
inline void runWhole(const BaseDataProcessing& op, DataChannel& result, const DataChannel& a1, const DataChannel& a2,
    const DataChannel& a3, const DataChannel& a4)
{
    DataProcessingResult res;
    res.channel = &result;
    res.region = result.rect();
    DataProcessing(op, res, DataProcessingArgument { &a1, PointT<int>(0, 0) },
        DataProcessingArgument { &a2, PointT<int>(0, 0) }, DataProcessingArgument { &a3, PointT<int>(0, 0) },
        DataProcessingArgument { &a4, PointT<int>(0, 0) }, nullptr);
}

// A tile of values that are not all equal.
template <class T> std::vector<T> rampTile(T step)
{
    std::vector<T> tile(static_cast<size_t>(TileElements));
    for (size_t i = 0; i < tile.size(); ++i)
        tile[i] = T((i % 200) * step);
    return tile;
}

} // namespace Nuvra::DataStorage::Test
