#pragma once

#include <algorithm>

// Points, sizes and rectangles of pixel and image coordinates.

namespace Nuvra::Detail {

template <class T> struct PointT
{
    T x = 0;
    T y = 0;

    constexpr PointT() = default;
    constexpr PointT(T x_, T y_)
        : x(x_)
        , y(y_)
    {
    }

    constexpr PointT operator+(const PointT& o) const { return { x + o.x, y + o.y }; }
    constexpr PointT operator-(const PointT& o) const { return { x - o.x, y - o.y }; }
    constexpr PointT operator-() const { return { -x, -y }; }
    constexpr bool operator==(const PointT& o) const = default;
};

template <class T> struct SizeT
{
    T width = 0;
    T height = 0;

    constexpr SizeT() = default;
    constexpr SizeT(T w, T h)
        : width(w)
        , height(h)
    {
    }

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const SizeT& o) const = default;
};

// Left, top, right, bottom; right and bottom are exclusive. Empty when left >= right or top >= bottom.
template <class T> struct RectT
{
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    constexpr RectT(const PointT<T>& topLeft, const SizeT<T>& size)
        : left(topLeft.x)
        , top(topLeft.y)
        , right(topLeft.x + size.width)
        , bottom(topLeft.y + size.height)
    {
    }
    explicit constexpr RectT(const SizeT<T>& size)
        : right(size.width)
        , bottom(size.height)
    {
    }

    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }
    constexpr bool isEmpty() const { return !(left < right) || !(top < bottom); }
    constexpr PointT<T> topLeft() const { return { left, top }; }
    constexpr SizeT<T> size() const { return { right - left, bottom - top }; }

    // Bytewise equality of the four coordinates (two empty rectangles may differ).
    constexpr bool operator==(const RectT& o) const = default;

    // Intersection: an empty left-hand side is returned unchanged.
    constexpr RectT operator&(const RectT& o) const
    {
        if (isEmpty())
            return *this;
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    constexpr RectT& operator&=(const RectT& o) { return *this = *this & o; }

    // Union in place: an empty other changes nothing; an empty this becomes other.
    template <class U = T> constexpr RectT& operator|=(const RectT<U>& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty()) {
            *this = RectT(o.left, o.top, o.right, o.bottom);
            return *this;
        }
        left = std::min<T>(left, o.left);
        top = std::min<T>(top, o.top);
        right = std::max<T>(right, o.right);
        bottom = std::max<T>(bottom, o.bottom);
        return *this;
    }
    constexpr RectT operator|(const RectT& o) const
    {
        RectT r = *this;
        r |= o;
        return r;
    }

    constexpr bool intersects(const RectT& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    constexpr bool contains(const RectT& o) const
    {
        return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    constexpr bool contains(T x, T y) const { return x >= left && x < right && y >= top && y < bottom; }

    constexpr RectT translated(const PointT<T>& p) const
    {
        return { left + p.x, top + p.y, right + p.x, bottom + p.y };
    }
    constexpr RectT translated(T dx, T dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    constexpr RectT adjusted(T dl, T dt, T dr, T db) const { return { left + dl, top + dt, right + dr, bottom + db }; }

    // Pieces of this rectangle outside other, written to out (room for four); 0 when this or
    // other is empty, when they are equal, or when other covers this. Order: top, left, right, bottom.
    int subtract(const RectT& other, RectT* out) const
    {
        if (isEmpty() || other.isEmpty() || *this == other)
            return 0;
        const RectT i = *this & other;
        if (i.isEmpty()) {
            out[0] = *this;
            return 1;
        }
        int n = 0;
        if (top != i.top)
            out[n++] = RectT(left, top, right, i.top);
        if (left != i.left)
            out[n++] = RectT(left, i.top, i.left, i.bottom);
        if (right != i.right)
            out[n++] = RectT(i.right, i.top, right, i.bottom);
        if (bottom != i.bottom)
            out[n++] = RectT(left, i.bottom, right, bottom);
        return n;
    }
};

using IRect = RectT<int>;
using DRect = RectT<double>;
using IPoint = PointT<int>;
using DPoint = PointT<double>;
using ISize = SizeT<int>;

} // namespace Nuvra::Detail

namespace Nuvra::DataStorage {
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
} // namespace Nuvra::DataStorage
