/*
 * Advances one box-blur pass by running sums, one for each column, in plain, SSE and AVX forms,
 * and tells which of these the processor can run. TB_StartAccumulator sets the sums as they stand
 * just before the first row; a tile call then moves them down by up to 64 rows and leaves them
 * ready for the next tile row. Tile rows must therefore run in rising order on the same
 * accumulator. Two helpers turn pixel rectangles into 64-pixel tiles and spread tile flags to
 * their neighbours.
 */
#include "datastorage/blur/boxpassengine.h"

#include "datastorage/blur/boxpassrows.h"

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__)
#include <cpuid.h>
#include <xmmintrin.h>
#define NUVRA_BOX_SSE 1
#endif

namespace Nuvra::DataStorage::ns_cltBlur {

// For coordinates of zero and up, near edges round down and far edges round up: left 10 and right
// 130 give tiles 0 up to but not including 3.
RectT<int> tileRectOf(const RectT<int>& rect) noexcept
{
    RectT<int> t(rect.left / 64, rect.top / 64, (rect.right + 63) / 64, (rect.bottom + 63) / 64);
    // An empty span on a tile boundary, such as 64 to 64, would give no tile; it still gets one.
    if (t.right <= t.left)
        t.right = t.left + 1;
    if (t.bottom <= t.top)
        t.bottom = t.top + 1;
    return t;
}

using namespace BoxRows;

// Builds the sums of row0 - 1, so that a kernel's first step gives row0 itself. Output i weighs
// rows i - r to i + r by wideWeight, and rows i - r + 1 to i + r - 1 by narrowWeight as well. Rows
// above row0 all count as row0, which matches the clamped taps when row0 is 0.
void TB_StartAccumulator(
    const float* input, float* accumulator, const TB_AlgData& alg, int row0, int height, int columns, int inStride)
{
    const float l = alg.wideWeight, inner = alg.innerWeight;
    // In the window of row0 - 1, r rows above row0 carry both weights and one more only the wide
    // one. For r = 2 this is 2 x inner + l; the loop then adds row0 with inner, and the last step
    // row0 + 1 with l.
    const float first = float(alg.radius) * inner + l;
    const float* x0 = input + size_t(clampRow(row0, height)) * size_t(inStride);
    for (int j = 0; j < columns; ++j)
        accumulator[j] = first * x0[j];
    for (int m = row0; m <= row0 + alg.radius - 2; ++m) {
        const float* xm = input + size_t(clampRow(m, height)) * size_t(inStride);
        for (int j = 0; j < columns; ++j)
            accumulator[j] = accumulator[j] + inner * xm[j];
    }
    const float* xl = input + size_t(clampRow(row0 + alg.radius - 1, height)) * size_t(inStride);
    for (int j = 0; j < columns; ++j)
        accumulator[j] = l * xl[j] + accumulator[j];
}

void TB_ProcessTile(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose)
{
    const int r = alg.radius;
    const float a = alg.narrowWeight, l = alg.wideWeight;
    const int row0 = tileRow * 64, row1 = std::min(height, row0 + 64);
    for (int i = row0; i < row1; ++i) {
        const RowTaps t(Strided { input, size_t(inStride) }, i, r, height);
        for (int j = 0; j < width; ++j) {
            // Regrouping these additions would change the float rounding and part this kernel from
            // the vector ones.
            const float v
                = (t.enterInner[j] - t.leaveInner[j]) * a + ((t.enterWide[j] - t.leaveWide[j]) * l + accumulator[j]);
            accumulator[j] = v;
            if (transpose)
                output[size_t(j) * size_t(outStride) + size_t(i)] = v;
            else
                output[size_t(i) * size_t(outStride) + size_t(j)] = v;
        }
    }
}

#ifdef NUVRA_BOX_SSE

void TB_ProcessTile_SSE(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose)
{
    const int r = alg.radius;
    const int row0 = tileRow * 64, row1 = std::min(height, row0 + 64);
    // 61 columns run as 64, so the rows and the accumulator need room for the extra ones.
    const int groups = (width + 3) / 4 * 4;
    const Strided rows { input, size_t(inStride) };
    if (!transpose) {
        for (int i = row0; i < row1; ++i)
            passRowNarrow(
                RowTaps(rows, i, r, height), accumulator, output + size_t(i) * size_t(outStride), 0, groups, alg);
        return;
    }
    // A height that is not a multiple of 4 makes the last group run past row1: with height 66 the
    // step at 64 also writes output columns 66 and 67, which must exist. Input rows past the end
    // are clamped by the taps.
    for (int i = row0; i < row1; i += 4) {
        const RowTaps t[4] = { RowTaps(rows, i, r, height), RowTaps(rows, i + 1, r, height),
            RowTaps(rows, i + 2, r, height), RowTaps(rows, i + 3, r, height) };
        passFourRowsTransposedNarrow(t, accumulator, output + size_t(i), size_t(outStride), 0, groups, alg);
    }
}

// Compiled for AVX whatever the build targets, so it may be called only where Check_AVXAvailable()
// is true.
__attribute__((target("avx"))) void TB_ProcessTile_AVX(const float* input, float* output, float* accumulator,
    const TB_AlgData& alg, int tileRow, int height, int width, int inStride, int outStride, bool transpose)
{
    const int r = alg.radius;
    const int row0 = tileRow * 64, row1 = std::min(height, row0 + 64);
    const int groups = (width + 3) / 4 * 4;
    const Strided rows { input, size_t(inStride) };
    if (!transpose) {
        for (int i = row0; i < row1; ++i)
            passRowWide(RowTaps(rows, i, r, height), accumulator, output + size_t(i) * size_t(outStride), groups, alg);
        return;
    }
    for (int i = row0; i < row1; i += 4) {
        const RowTaps t[4] = { RowTaps(rows, i, r, height), RowTaps(rows, i + 1, r, height),
            RowTaps(rows, i + 2, r, height), RowTaps(rows, i + 3, r, height) };
        passFourRowsTransposedWide(t, accumulator, output + size_t(i), size_t(outStride), groups, alg);
    }
}

bool Check_AVXAvailable()
{
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}

bool Check_SSEAvailable()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 0 reports the highest leaf; without leaf 1 there are no feature bits to read. Bit 25 of
    // its edx is SSE.
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0 || eax == 0)
        return false;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx & (1u << 25)) != 0;
}

#else

void TB_ProcessTile_SSE(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose)
{
    TB_ProcessTile(input, output, accumulator, alg, tileRow, height, width, inStride, outStride, transpose);
}

void TB_ProcessTile_AVX(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose)
{
    TB_ProcessTile(input, output, accumulator, alg, tileRow, height, width, inStride, outStride, transpose);
}

bool Check_AVXAvailable()
{
    return false;
}

bool Check_SSEAvailable()
{
    return false;
}

#endif

// Keeps a flag only if every flag within `distance` of it is set: 1 1 0 1 1 1 with distance 1
// becomes 1 0 0 0 1 1. The two vectors must differ, or fresh zeros would be read as input and
// spread on. Entries of `out` from count on keep old values.
void ExpandMonotone(std::vector<char>& out, const std::vector<char>& in, int count, int distance)
{
    // Never shrinks `out`: one set of vectors serves both directions, whose tile counts differ.
    if (int(out.size()) < count)
        out.resize(size_t(count));
    std::copy(in.begin(), in.begin() + count, out.begin());
    for (int k = 0; k < count; ++k) {
        if (in[size_t(k)])
            continue;
        for (int d = std::max(0, k - distance); d <= std::min(count - 1, k + distance); ++d)
            out[size_t(d)] = 0;
    }
}

} // namespace Nuvra::DataStorage::ns_cltBlur

#undef NUVRA_BOX_SSE
