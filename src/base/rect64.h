#pragma once

// Rectangles of moved coordinates in 64 bits, for the transfers between rasters: a point plus a
// size, or a rectangle minus an offset, may leave the int range before clipping brings it back.

#include "base/geometry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Nuvra::DataStorage::Detail {

struct Rect64
{
    using I64 = std::int64_t;

    I64 left = 0;
    I64 top = 0;
    I64 right = 0;
    I64 bottom = 0;

    Rect64() = default;
    Rect64(I64 l, I64 t, I64 r, I64 b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    Rect64(const RectT<int>& r)
        : left(r.left)
        , top(r.top)
        , right(r.right)
        , bottom(r.bottom)
    {
    }
    // The whole raster of that size.
    Rect64(const SizeT<int>& s)
        : right(s.width)
        , bottom(s.height)
    {
    }

    bool isEmpty() const { return !(left < right) || !(top < bottom); }
    Rect64 moved(I64 dx, I64 dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    Rect64 operator&(const Rect64& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    // Exact for rectangles clipped to a raster; others are clamped to the int range.
    RectT<int> toInt() const
    {
        auto narrow = [](I64 v) { return int(std::clamp<I64>(v, INT_MIN, INT_MAX)); };
        return RectT<int>(narrow(left), narrow(top), narrow(right), narrow(bottom));
    }
};

} // namespace Nuvra::DataStorage::Detail
