#pragma once

// A whole row of 8-bit means under one hard kernel, in integers. The hard worker's running sum is
// single precision, but 8-bit samples are integers, and while a kernel holds at most
// ExactU8MaxElements set elements every sum the window can reach stays at or below 2^24, so it is
// an exact float whatever the order of the additions. Integer sums therefore give the same bits,
// and the slide of every pixel of the row can be done at once: per kernel row, the entering minus
// the leaving column, over the row as contiguous vectors; the running sum is then a prefix sum of
// those differences. The rows of the kernel are taken as the runs first .. last (as the window
// does), vertically limited to the source area; columns outside it are skipped, not replaced.

#include "document/filters/lenshardspans.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::Filters {

// Most set elements of a kernel whose 8-bit sums stay exact in single precision: 255 x n <= 2^24.
inline constexpr int ExactU8MaxElements = (1 << 24) / 255;

// Kernel rows whose differences are summed in 16 bits before they are widened: 255 x this fits.
inline constexpr int ExactU8RowsPerChunk = 128;

// Per-worker buffers of the row means, sized once for the widest tile.
struct ExactRowScratch
{
    std::vector<std::int16_t> diff16; // per pixel: differences of up to ExactU8RowsPerChunk kernel rows
    std::vector<std::int32_t> diff32; // per pixel: differences of all kernel rows
    std::vector<std::int32_t> enterBelow; // per offset: kernel rows entering left of it
    std::vector<std::int32_t> leaveBelow; // per offset: kernel rows leaving left of it

    // Room for rows of up to `width` pixels and kernels of half side up to maxHalf; may throw
    // std::bad_alloc.
    void resize(int width, int maxHalf);
};

// Set elements of the kernel counted as runs, one run per non-empty row.
std::int64_t spanElements(const KernelSpans& k) noexcept;

// True when the 8-bit sums under the kernel are exact in single precision.
bool exactU8Kernel(const KernelSpans& k) noexcept;

// Means of the row y over the pixels x0 .. x1 - 1 under kernel k, out[0] for x0: the values the
// running window gives, truncated as 8-bit means are. Needs exactU8Kernel(k), a scratch sized for
// x1 - x0 pixels and k's half side, and a source whose rows carry more than k's half side zeros
// on either side.
void exactMeanRowU8(const SourceArea<unsigned char>& src, const KernelSpans& k, int y, int x0, int x1,
    unsigned char* out, ExactRowScratch& scratch);

} // namespace Nuvra::Document::Filters
