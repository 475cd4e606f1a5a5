#pragma once

// What the hard-kernel workers share about a kernel and a source area: each kernel row taken as
// one run of set elements, and one channel's samples over a tile's source area.

#include "datastorage/base/geometry.h"

#include <cstddef>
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

} // namespace Nuvra::Document::Filters
