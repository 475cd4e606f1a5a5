#pragma once

#include "base/geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Detail {

// A list of trivially copyable elements whose first N live inside the object. A region holds a
// few rectangles as a rule and is copied by most of its operations, so the usual region never
// touches the heap; longer lists move to the heap and keep their storage while they live.
template <class E, std::size_t N> class InlineList
{
    static_assert(std::is_trivially_copyable_v<E>);

public:
    using value_type = E;
    using size_type = std::size_t;
    using iterator = E*;
    using const_iterator = const E*;
    using reference = E&;
    using const_reference = const E&;

    InlineList() noexcept = default;
    InlineList(const InlineList& other) { assign(other); }
    InlineList(InlineList&& other) noexcept { take(other); }
    InlineList& operator=(const InlineList& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    InlineList& operator=(InlineList&& other) noexcept
    {
        if (this != &other) {
            freeHeap();
            take(other);
        }
        return *this;
    }
    ~InlineList() { freeHeap(); }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    E* data() noexcept { return m_heap ? m_heap : m_inline; }
    const E* data() const noexcept { return m_heap ? m_heap : m_inline; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_size; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_size; }
    E& operator[](size_type i) noexcept { return data()[i]; }
    const E& operator[](size_type i) const noexcept { return data()[i]; }
    E& front() noexcept { return data()[0]; }
    const E& front() const noexcept { return data()[0]; }

    void clear() noexcept { m_size = 0; }
    void push_back(const E& e)
    {
        if (m_size == m_capacity) {
            const E copy = e; // e may lie in the storage that is replaced
            grow(std::max<size_type>(2 * m_capacity, 2 * N));
            data()[m_size++] = copy;
            return;
        }
        data()[m_size++] = e;
    }
    iterator erase(const_iterator at) noexcept
    {
        E* p = begin() + (at - begin());
        std::memmove(static_cast<void*>(p), p + 1, std::size_t(end() - p - 1) * sizeof(E));
        --m_size;
        return p;
    }
    void swap(InlineList& other) noexcept
    {
        InlineList t(std::move(other));
        other = std::move(*this);
        *this = std::move(t);
    }

    operator std::vector<E>() const { return std::vector<E>(begin(), end()); }

    friend bool operator==(const InlineList& a, const InlineList& b) noexcept { return equal(a, b.data(), b.size()); }
    friend bool operator==(const InlineList& a, const std::vector<E>& b) noexcept
    {
        return equal(a, b.data(), b.size());
    }

private:
    static bool equal(const InlineList& a, const E* b, size_type n) noexcept
    {
        if (a.m_size != n)
            return false;
        for (size_type i = 0; i < n; ++i)
            if (!(a.data()[i] == b[i]))
                return false;
        return true;
    }
    void assign(const InlineList& other)
    {
        if (other.m_size > m_capacity) {
            m_size = 0;
            grow(other.m_capacity);
        }
        std::memcpy(static_cast<void*>(data()), other.data(), other.m_size * sizeof(E));
        m_size = other.m_size;
    }
    // Leaves other empty, on its inline storage.
    void take(InlineList& other) noexcept
    {
        if (other.m_heap) {
            m_heap = other.m_heap;
            m_capacity = other.m_capacity;
            other.m_heap = nullptr;
            other.m_capacity = N;
        } else {
            m_heap = nullptr;
            m_capacity = N;
            std::memcpy(static_cast<void*>(m_inline), other.m_inline, other.m_size * sizeof(E));
        }
        m_size = other.m_size;
        other.m_size = 0;
    }
    void grow(size_type capacity)
    {
        E* heap = std::allocator<E>().allocate(capacity);
        std::memcpy(static_cast<void*>(heap), data(), m_size * sizeof(E));
        freeHeap();
        m_heap = heap;
        m_capacity = capacity;
    }
    void freeHeap() noexcept
    {
        if (m_heap)
            std::allocator<E>().deallocate(m_heap, m_capacity);
        m_heap = nullptr;
        m_capacity = N;
    }

    E* m_heap = nullptr;
    size_type m_size = 0;
    size_type m_capacity = N;
    E m_inline[N];
};

// A set of pixels held as a list of pairwise disjoint rectangles with a lazily computed
// bounding box. The order of the rectangles carries no meaning; operations append at the end.
template <class T> class tRegion
{
public:
    using rect_t = RectT<T>;
    using list_t = InlineList<rect_t, 8>;

    tRegion() = default;
    tRegion(const rect_t& r) { Include(r); }
    tRegion(const tRegion&) = default;
    tRegion(tRegion&&) noexcept = default;
    tRegion& operator=(const tRegion& other);
    tRegion& operator=(tRegion&&) noexcept = default;
    tRegion& operator=(const rect_t& r);

    bool Include(const rect_t& r);
    bool Exclude(const rect_t& r);
    void ClipTo(const rect_t& r);
    // Keeps what also lies in `other`; an empty `other` empties the region.
    void ClipTo(const tRegion& other);
    tRegion& adjust(T dl, T dt, T dr, T db);
    tRegion adjusted(T dx, T dy) const;
    void AlignTo(T step, bool clip);
    tRegion& translate(const PointT<T>& p);
    const rect_t& BoundsBox() const;
    T area() const;
    bool intersects(const rect_t& r) const;
    tRegion operator^(const rect_t& r) const;
    tRegion operator&(const rect_t& r) const;
    tRegion& operator|=(const tRegion& other);
    int localSubstract(const rect_t& inner, const rect_t& outer, rect_t* out) const;

    bool isEmpty() const noexcept { return m_rects.empty(); }
    int count() const noexcept { return int(m_rects.size()); }
    const list_t& rects() const noexcept { return m_rects; }
    const rect_t& operator[](int i) const { return m_rects[size_t(i)]; }
    typename list_t::const_iterator begin() const noexcept { return m_rects.begin(); }
    typename list_t::const_iterator end() const noexcept { return m_rects.end(); }
    void clear() noexcept;
    bool isStale() const noexcept { return m_stale; }

private:
    list_t m_rects;
    mutable rect_t m_bounds;
    mutable bool m_stale = false;
};

// Defined in region.cpp for these coordinate types only.
extern template class tRegion<int>;
extern template class tRegion<double>;

} // namespace Nuvra::Detail

namespace Nuvra::DataStorage {
using Detail::tRegion;
} // namespace Nuvra::DataStorage
