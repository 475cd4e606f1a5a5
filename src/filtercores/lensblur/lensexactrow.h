#pragma once

// Whole rows of 8-bit means under one hard kernel, in integers. The hard worker's running sum is
// single precision, but 8-bit samples are integers, and while a kernel holds at most
// ExactU8MaxElements set elements every sum the window can reach stays at or below 2^24, so it is
// an exact float whatever the order of the additions. Integer sums therefore give the same bits,
// which frees the order: the slides of a whole row are done at once, per kernel row the entering
// minus the leaving column over the row as contiguous vectors, and the running sum becomes a
// prefix sum of those differences. The sum at a row's first pixel comes from per-row prefix sums
// around the tile's left column, made once per channel. Kernel rows are taken as the runs
// first .. last (as the window does), limited to the source area's rows; columns outside the area
// are zeros in the source and are left out of the count.

#include "filtercores/lensblur/lenshardspans.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::Filters {

// Most set elements of a kernel whose 8-bit sums stay exact in single precision: 255 x n <= 2^24.
inline constexpr int ExactU8MaxElements = (1 << 24) / 255;

// Kernel rows whose differences are summed in 16 bits before they are widened: 255 x this fits.
inline constexpr int ExactU8RowsPerChunk = 128;

// Pixels the difference pass computes at once; a row's pass is rounded up to a multiple of it.
inline constexpr int ExactU8Lanes = 32;

// Zeros a source row needs on either side for kernels of half side h.
constexpr int exactU8Pad(int h) noexcept
{
    return h + 1 + ExactU8Lanes;
}

// Set elements of the kernel counted as runs, one run per non-empty row.
std::int64_t spanElements(const KernelSpans& k) noexcept;

// True when the 8-bit sums under the kernel are exact in single precision.
bool exactU8Kernel(const KernelSpans& k) noexcept;

class ExactMeanRows
{
public:
    // Room for tiles up to tileWidth pixels wide, source areas up to areaHeight rows and kernels
    // of half side up to maxHalf; may throw std::bad_alloc.
    void resize(int tileWidth, int areaHeight, int maxHalf);

    // Takes one channel's source (rows padded with exactU8Pad(k.half) zeros) and the kernel, for
    // rows starting at column x0; the samples and the kernel must outlive the rows computed. Call
    // again whenever the source's samples change.
    void prepare(const SourceArea<unsigned char>& src, const KernelSpans& k, int x0);

    // Means of row y over the pixels x0 .. x1 - 1, out[0] for x0: the values the running window
    // gives, truncated as 8-bit means are.
    void row(int y, int x1, unsigned char* out);

private:
    struct Taken
    {
        int first;
        int last;
    };
    struct Window
    {
        std::int32_t sum;
        int count;
    };

    Taken taken(int y) const noexcept;
    Window start(Taken rows, int y) const noexcept;
    void differences(Taken rows, int y, int n) noexcept;
    void countOffsets(Taken rows, int y) noexcept;
    int countStep(int x) const noexcept;

    SourceArea<unsigned char> m_src;
    const KernelSpans* m_kernel = nullptr;
    int m_x0 = 0;
    int m_maxHalf = 0;
    int m_areaHeight = 0;
    std::vector<std::int32_t> m_prefix; // per source row: sums from column x0 - h onwards, 2h + 2 each
    std::vector<std::int16_t> m_diff16; // per pixel: differences of up to ExactU8RowsPerChunk kernel rows
    std::vector<std::int32_t> m_diff32; // per pixel: differences of all kernel rows
    std::vector<std::int32_t> m_enterBelow; // per offset: kernel rows whose entering column lies left of it
    std::vector<std::int32_t> m_leaveBelow; // per offset: kernel rows whose leaving column lies left of it
};

} // namespace Nuvra::Document::Filters
