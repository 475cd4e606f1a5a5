#pragma once

// Helpers for engine tests: channels with a random mix of uniform and non-uniform tiles,
// and plain copies of channel contents for scalar references.

#include "datastorage/processing/elementtraits.h"
#include "datastorage/tiles/datachannel.h"

#include <cstring>
#include <random>
#include <vector>

namespace Nuvra::DataStorage::Test {

// A value of the channel type drawn at random; integers over the whole range, floats in 0..1
// with exact 0 and 1 mixed in so that zero and full shortcuts are reached.
template <int T> elem_t<T> randomValue(std::mt19937& rng)
{
    std::uniform_int_distribution<int> pick(0, 9);
    const int p = pick(rng);
    if (p == 0)
        return elem_t<T>(0);
    if (p == 1)
        return ElementOf<T>::full;
    if constexpr (T == TypeFloat)
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    else
        return elem_t<T>(std::uniform_int_distribution<int>(0, ElementOf<T>::full)(rng));
}

// A channel whose tiles are, at random, uniform (zero, full or another value) or filled
// with random values.
template <int T> DataChannel makeRandomChannel(int width, int height, std::mt19937& rng, int uniformPercent = 40)
{
    DataChannel ch(SizeT<int>(width, height), T);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<elem_t<T>> buf(static_cast<size_t>(TileElements));
    for (int ty = 0; ty < ch.tilesDown(); ++ty) {
        for (int tx = 0; tx < ch.tilesAcross(); ++tx) {
            const RectT<int> r
                = RectT<int>(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide) & ch.rect();
            if (percent(rng) < uniformPercent) {
                const elem_t<T> v = randomValue<T>(rng);
                ch.fillRect(r, &v);
            } else {
                for (auto& v : buf)
                    v = randomValue<T>(rng);
                setData(ch, r, buf.data(), unsigned(TileSide * sizeof(elem_t<T>)));
            }
        }
    }
    return ch;
}

// The channel's elements, row by row.
template <int T> std::vector<elem_t<T>> readChannel(const DataChannel& ch)
{
    std::vector<elem_t<T>> out(size_t(ch.width()) * size_t(ch.height()));
    if (!out.empty())
        getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(elem_t<T>)));
    return out;
}

// Whether the tile holding element (x, y) is uniform.
inline bool tileUniformAt(const DataChannel& ch, int x, int y)
{
    return ch.isTileMonotone((y / TileSide) * ch.tilesAcross() + x / TileSide);
}

template <class V> bool sameBits(const V& a, const V& b)
{
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

} // namespace Nuvra::DataStorage::Test
