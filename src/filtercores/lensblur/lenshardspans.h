#pragma once

// What the hard-kernel workers share about a kernel and a source area: each kernel row taken as
// one run of set elements, and one channel's samples over a tile's source area.

#include "base/geometry.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::Filters {

// Span marks of a kernel row without set element.
inline constexpr int SpanEmptyStart = 1023;
inline constexpr int SpanEmptyEnd = 1024;

// The row runs of one hard kernel, found once per worker.
struct KernelSpans
{
    int half = 0;
    std::vector<int> first; // per row: first set offset from the centre column; SpanEmptyStart + 1 when none
    std::vector<int> last; // per row: last set offset; SpanEmptyEnd when none
};

// The samples of one channel over a tile's source area, row-major. Rows lie `stride` elements
// apart; a stride beyond the area's width leaves room for zeros on both sides of each row.
template <class T> struct SourceArea
{
    const T* data = nullptr; // the area's top left sample
    DataStorage::RectT<int> rect;
    std::ptrdiff_t stride = 0;
    int pad = 0; // zeros kept left and right of every row

    const T* row(int y) const noexcept { return data + std::ptrdiff_t(y - rect.top) * stride - rect.left; }
};

// The means as the instances convert them: float clamped to [0, 1] (NaN gives 0); 8-bit and
// 16-bit truncated toward zero and clamped to the sample range.
template <class T> inline T lensSample(float v) noexcept
{
    if constexpr (std::is_same_v<T, float>) {
        return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
    } else {
        constexpr float top = float(std::numeric_limits<T>::max());
        if (!(v > 0.0f))
            return 0;
        if (v >= top)
            return std::numeric_limits<T>::max();
        return T(v); // truncation toward zero
    }
}

} // namespace Nuvra::Document::Filters
