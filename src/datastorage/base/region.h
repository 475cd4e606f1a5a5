#pragma once

#include "datastorage/base/geometry.h"

#include <vector>

namespace Nuvra::Detail {

// A set of pixels held as a list of pairwise disjoint rectangles with a lazily computed
// bounding box. The order of the rectangles carries no meaning; operations append at the end.
template <class T> class tRegion
{
public:
    using rect_t = RectT<T>;
    using list_t = std::vector<rect_t>;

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
