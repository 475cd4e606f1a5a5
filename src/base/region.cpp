#include "base/region.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Nuvra::Detail {

namespace {

// Snaps a coordinate to the grid of the given step, towards minus infinity (down) or
// plus infinity (up); for a power-of-two step the same as masking with -step.
// Computed in 64 bits so that nothing overflows; a result beyond int saturates.
int snapInt(int v, int step, bool up)
{
    const long long s = step;
    long long q = (long long)v / s;
    const long long rem = (long long)v % s;
    if (rem != 0 && ((rem > 0) == up))
        q += up ? 1 : -1;
    const long long r = q * s;
    return int(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

template <class T> RectT<T> snapOutwards(const RectT<T>& e, T step)
{
    if constexpr (std::is_integral_v<T>) {
        return { snapInt(e.left, step, false), snapInt(e.top, step, false), snapInt(e.right, step, true),
            snapInt(e.bottom, step, true) };
    } else {
        return { std::floor(e.left / step) * step, std::floor(e.top / step) * step, std::ceil(e.right / step) * step,
            std::ceil(e.bottom / step) * step };
    }
}

} // namespace

template <class T> tRegion<T>& tRegion<T>::operator=(const tRegion& other)
{
    if (this != &other) {
        m_rects = other.m_rects;
        m_bounds = other.m_bounds;
        m_stale = other.m_stale;
    }
    return *this;
}

template <class T> tRegion<T>& tRegion<T>::operator=(const rect_t& r)
{
    tRegion fresh;
    fresh.Include(r);
    *this = std::move(fresh);
    return *this;
}

template <class T> void tRegion<T>::clear() noexcept
{
    m_rects.clear();
    m_bounds = rect_t();
    m_stale = false;
}

template <class T> bool tRegion<T>::Include(const rect_t& r)
{
    // Work on a copy: r may refer to an element of our own list.
    rect_t c = r;
    if (c.isEmpty())
        return false;
    if (m_rects.empty()) {
        m_bounds = c;
        m_stale = false;
        m_rects.push_back(c);
        return true;
    }
    m_stale = true;

    size_t i = 0;
    while (i < m_rects.size()) {
        const rect_t e = m_rects[i];
        const rect_t isect = c & e;
        if (!isect.isEmpty()) {
            const rect_t u = c | e;
            if (u == e)
                return false; // already covered
            if (u == c) {
                m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
                continue; // same index again
            }
            // Partial overlap: add the parts of c around the overlap, each on its own.
            rect_t pieces[4];
            const int n = localSubstract(isect, c, pieces);
            if (n == 0)
                return false;
            bool added = false;
            for (int k = 0; k < n; ++k)
                added = Include(pieces[k]) || added;
            return added;
        }
        const bool sideBySide = c.top == e.top && c.bottom == e.bottom && (e.right == c.left || c.right == e.left);
        const bool stacked = c.left == e.left && c.right == e.right && (e.bottom == c.top || c.bottom == e.top);
        if (sideBySide || stacked) {
            c |= e;
            m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
            i = 0; // the grown rectangle may now touch earlier ones
            continue;
        }
        ++i;
    }
    m_rects.push_back(c);
    return true;
}

template <class T> bool tRegion<T>::Exclude(const rect_t& r)
{
    const rect_t cut = r; // r may refer to an element of our own list
    if (m_rects.empty() || cut.isEmpty())
        return false;

    bool touched = false;
    for (size_t i = m_rects.size(); i-- > 0;) {
        const rect_t e = m_rects[i];
        const rect_t isect = e & cut;
        if (isect.isEmpty())
            continue;
        touched = true;
        rect_t pieces[4];
        const int n = isect == e ? 0 : localSubstract(isect, e, pieces);
        if (n == 0) {
            m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Pieces appended behind the scan position are never visited: they lie outside the cut.
        m_rects[i] = pieces[0];
        for (int k = 1; k < n; ++k)
            m_rects.push_back(pieces[k]);
    }
    if (touched)
        m_stale = true;
    return touched;
}

template <class T> int tRegion<T>::localSubstract(const rect_t& inner, const rect_t& outer, rect_t* out) const
{
    int n = 0;
    if (outer.top != inner.top)
        out[n++] = rect_t(outer.left, outer.top, outer.right, inner.top);
    if (outer.left != inner.left)
        out[n++] = rect_t(outer.left, inner.top, inner.left, inner.bottom);
    if (outer.right != inner.right)
        out[n++] = rect_t(inner.right, inner.top, outer.right, inner.bottom);
    if (outer.bottom != inner.bottom)
        out[n++] = rect_t(outer.left, inner.bottom, outer.right, outer.bottom);
    return n;
}

template <class T> void tRegion<T>::ClipTo(const rect_t& r)
{
    const rect_t clip = r;
    if (m_rects.empty())
        return;
    if (clip.isEmpty()) {
        clear();
        return;
    }
    tRegion result;
    for (size_t i = m_rects.size(); i-- > 0;) {
        const rect_t x = m_rects[i] & clip;
        if (!x.isEmpty())
            result.Include(x);
    }
    *this = std::move(result);
}

template <class T> void tRegion<T>::ClipTo(const tRegion& o)
{
    if (&o == this)
        return;
    if (o.isEmpty()) {
        clear();
        return;
    }
    if (o.m_rects.size() == 1) {
        ClipTo(o.m_rects[0]);
        return;
    }
    if (m_rects.empty())
        return;
    if (m_rects.size() == 1) {
        const rect_t only = m_rects[0];
        tRegion result = o;
        result.ClipTo(only);
        *this = std::move(result);
        return;
    }
    // The pieces of `other` are disjoint, so the clipped copies are too.
    tRegion result;
    for (const rect_t& c : o.m_rects) {
        for (const rect_t& r : m_rects) {
            const rect_t x = r & c;
            if (!x.isEmpty())
                result.m_rects.push_back(x);
        }
    }
    result.m_stale = !result.m_rects.empty();
    *this = std::move(result);
}

template <class T> tRegion<T>& tRegion<T>::adjust(T dl, T dt, T dr, T db)
{
    if (m_rects.empty())
        return *this;
    if (m_rects.size() == 1) {
        m_rects[0] = m_rects[0].adjusted(dl, dt, dr, db);
        m_bounds = m_rects[0];
        m_stale = false;
        return *this;
    }
    if (dl > 0 || dt > 0 || dr < 0 || db < 0) {
        // Shrinking trims the outer boundary only; inner edges stay where they are.
        const rect_t box = BoundsBox().adjusted(dl, dt, dr, db);
        ClipTo(box);
        if (dl > 0)
            dl = 0;
        if (dt > 0)
            dt = 0;
        if (dr < 0)
            dr = 0;
        if (db < 0)
            db = 0;
    }
    if (dl >= 0 && dt >= 0 && dr <= 0 && db <= 0)
        return *this;

    tRegion grown;
    for (const rect_t& e : m_rects)
        grown.Include(e.adjusted(dl, dt, dr, db));
    *this = std::move(grown);
    m_stale = true;
    return *this;
}

template <class T> tRegion<T> tRegion<T>::adjusted(T dx, T dy) const
{
    tRegion copy(*this);
    copy.adjust(-dx, -dy, dx, dy);
    return copy;
}

template <class T> void tRegion<T>::AlignTo(T step, bool clip)
{
    if (m_rects.empty())
        return;
    // A grid needs a positive step; anything else leaves the region as it is.
    if (!(step > 0))
        return;
    const rect_t box = BoundsBox();
    list_t old;
    old.swap(m_rects);
    clear();
    for (const rect_t& e : old) {
        // An empty rectangle holds no pixels; snapping it outwards would invent a whole cell.
        if (e.isEmpty())
            continue;
        rect_t s = snapOutwards(e, step);
        if (clip && !s.isEmpty())
            s &= box;
        Include(s);
    }
}

template <class T> tRegion<T>& tRegion<T>::translate(const PointT<T>& p)
{
    if (p.x == 0 && p.y == 0)
        return *this;
    if (m_rects.empty())
        return *this; // keep the empty region's box at (0, 0, 0, 0)
    for (rect_t& e : m_rects)
        e = e.translated(p);
    if (!m_stale)
        m_bounds = m_bounds.translated(p);
    return *this;
}

template <class T> const typename tRegion<T>::rect_t& tRegion<T>::BoundsBox() const
{
    if (m_stale) {
        m_stale = false;
        if (m_rects.empty()) {
            m_bounds = rect_t();
        } else {
            rect_t box = m_rects.front();
            for (size_t i = 1; i < m_rects.size(); ++i)
                box |= m_rects[i];
            m_bounds = box;
        }
    }
    return m_bounds;
}

template <class T> T tRegion<T>::area() const
{
    if (m_rects.empty())
        return 0;
    if constexpr (std::is_integral_v<T>) {
        // Widths and heights fit in 33 bits, their product in 64 unsigned bits; the sum
        // saturates at the largest int instead of wrapping.
        auto rectArea = [](const rect_t& e) -> std::uint64_t {
            if (e.isEmpty())
                return 0;
            const auto w = std::uint64_t((long long)e.right - (long long)e.left);
            const auto h = std::uint64_t((long long)e.bottom - (long long)e.top);
            return w * h;
        };
        constexpr std::uint64_t limit = std::uint64_t(std::numeric_limits<T>::max());
        if (m_rects.size() == 1)
            return T(std::min(rectArea(BoundsBox()), limit));
        std::uint64_t sum = 0;
        for (const rect_t& e : m_rects) {
            const std::uint64_t a = rectArea(e);
            if (a >= limit - sum)
                return T(limit);
            sum += a;
        }
        return T(sum);
    } else {
        auto rectArea = [](const rect_t& e) -> T { return e.isEmpty() ? T(0) : e.width() * e.height(); };
        if (m_rects.size() == 1)
            return rectArea(BoundsBox());
        T sum = 0;
        for (const rect_t& e : m_rects)
            sum += rectArea(e);
        return sum;
    }
}

template <class T> bool tRegion<T>::intersects(const rect_t& r) const
{
    if (m_rects.empty() || r.isEmpty())
        return false;
    const rect_t& box = BoundsBox();
    if (box.isEmpty() || !box.intersects(r))
        return false;
    // Empty rectangles (left over by adjust) hold no pixels, whatever their coordinates.
    for (const rect_t& e : m_rects) {
        if (!e.isEmpty() && e.intersects(r))
            return true;
    }
    return false;
}

template <class T> tRegion<T> tRegion<T>::operator^(const rect_t& r) const
{
    tRegion copy(*this);
    copy.Exclude(r);
    return copy;
}

template <class T> tRegion<T> tRegion<T>::operator&(const rect_t& r) const
{
    tRegion copy(*this);
    copy.ClipTo(r);
    return copy;
}

template <class T> tRegion<T>& tRegion<T>::operator|=(const tRegion& other)
{
    if (&other == this || other.isEmpty())
        return *this;
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    for (const rect_t& e : other.m_rects)
        Include(e);
    return *this;
}

template class tRegion<int>;
template class tRegion<double>;

} // namespace Nuvra::Detail
