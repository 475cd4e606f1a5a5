#pragma once

#include "datastorage/blur/boxpassengine.h"

#include <cstddef>

#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#define NUVRA_BOX_ROWS_SSE 1
#endif

// The row steps the box-pass kernels share: the running sum of one output row, from the four
// input rows that enter and leave it. Every kernel computes each element with these operations in
// this order, so the narrow, wide and band-at-once kernels give the same sums bit for bit.
namespace Nuvra::DataStorage::ns_cltBlur::BoxRows {

inline int clampRow(int v, int height) noexcept
{
    return v < 0 ? 0 : (v >= height ? height - 1 : v);
}

// The four input rows that enter and leave the running sum at output row i, the rows past either
// end repeating the end row. rowOf(y) gives input row y.
struct RowTaps
{
    const float* leaveWide; // i - r - 1
    const float* leaveInner; // i - r
    const float* enterInner; // i + r - 1
    const float* enterWide; // i + r
    template <class RowOf>
    RowTaps(const RowOf& rowOf, int i, int r, int height)
        : leaveWide(rowOf(clampRow(i - r - 1, height)))
        , leaveInner(rowOf(clampRow(i - r, height)))
        , enterInner(rowOf(clampRow(i + r - 1, height)))
        , enterWide(rowOf(clampRow(i + r, height)))
    {
    }
};

// Rows of a buffer with a fixed stride.
struct Strided
{
    const float* base;
    size_t stride;
    const float* operator()(int y) const noexcept { return base + size_t(y) * stride; }
};

#ifdef NUVRA_BOX_ROWS_SSE

inline __m128 boxStep(const RowTaps& t, int j, __m128 acc, __m128 a, __m128 l)
{
    const __m128 inner = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.enterInner + j), _mm_load_ps(t.leaveInner + j)), a);
    const __m128 wide
        = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.enterWide + j), _mm_load_ps(t.leaveWide + j)), l), acc);
    return _mm_add_ps(inner, wide);
}

// Columns from..groups - 1 of one output row (multiples of 4), four at a time, loading aligned.
inline void passRowNarrow(const RowTaps& t, float* accumulator, float* out, int from, int groups, const TB_AlgData& alg)
{
    const __m128 a = _mm_set1_ps(alg.narrowWeight), l = _mm_set1_ps(alg.wideWeight);
    for (int j = from; j < groups; j += 4) {
        const __m128 v = boxStep(t, j, _mm_load_ps(accumulator + j), a, l);
        _mm_store_ps(accumulator + j, v);
        _mm_store_ps(out + j, v);
    }
}

// Columns from..groups - 1 of output rows i..i+3 (taps t[0..3]) written transposed: column j of
// row i + q to out[j x outStride + q], out 16-byte aligned and outStride a multiple of 4.
inline void passFourRowsTransposedNarrow(
    const RowTaps* t, float* accumulator, float* out, size_t outStride, int from, int groups, const TB_AlgData& alg)
{
    const __m128 a = _mm_set1_ps(alg.narrowWeight), l = _mm_set1_ps(alg.wideWeight);
    for (int j = from; j < groups; j += 4) {
        __m128 v0 = boxStep(t[0], j, _mm_load_ps(accumulator + j), a, l);
        __m128 v1 = boxStep(t[1], j, v0, a, l);
        __m128 v2 = boxStep(t[2], j, v1, a, l);
        __m128 v3 = boxStep(t[3], j, v2, a, l);
        _mm_store_ps(accumulator + j, v3);
        _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
        float* o = out + size_t(j) * outStride;
        _mm_store_ps(o, v0);
        _mm_store_ps(o + outStride, v1);
        _mm_store_ps(o + 2 * outStride, v2);
        _mm_store_ps(o + 3 * outStride, v3);
    }
}

// boxStep() on eight columns, loading unaligned.
__attribute__((target("avx"))) inline __m256 boxStepWide(const RowTaps& t, int j, __m256 acc, __m256 a, __m256 l)
{
    const __m256 inner
        = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(t.enterInner + j), _mm256_loadu_ps(t.leaveInner + j)), a);
    const __m256 wide = _mm256_add_ps(
        _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(t.enterWide + j), _mm256_loadu_ps(t.leaveWide + j)), l), acc);
    return _mm256_add_ps(inner, wide);
}

// Four rows of columns j..j+3 (low lanes) and j+4..j+7 (high lanes) become eight output rows.
__attribute__((target("avx"))) inline void storeTransposed(
    float* out, size_t stride, __m256 v0, __m256 v1, __m256 v2, __m256 v3)
{
    const __m256 lo01 = _mm256_unpacklo_ps(v0, v1), lo23 = _mm256_unpacklo_ps(v2, v3);
    const __m256 hi01 = _mm256_unpackhi_ps(v0, v1), hi23 = _mm256_unpackhi_ps(v2, v3);
    const __m256 c0 = _mm256_shuffle_ps(lo01, lo23, 0x44), c1 = _mm256_shuffle_ps(lo01, lo23, 0xEE);
    const __m256 c2 = _mm256_shuffle_ps(hi01, hi23, 0x44), c3 = _mm256_shuffle_ps(hi01, hi23, 0xEE);
    _mm_store_ps(out, _mm256_castps256_ps128(c0));
    _mm_store_ps(out + stride, _mm256_castps256_ps128(c1));
    _mm_store_ps(out + 2 * stride, _mm256_castps256_ps128(c2));
    _mm_store_ps(out + 3 * stride, _mm256_castps256_ps128(c3));
    _mm_store_ps(out + 4 * stride, _mm256_extractf128_ps(c0, 1));
    _mm_store_ps(out + 5 * stride, _mm256_extractf128_ps(c1, 1));
    _mm_store_ps(out + 6 * stride, _mm256_extractf128_ps(c2, 1));
    _mm_store_ps(out + 7 * stride, _mm256_extractf128_ps(c3, 1));
}

// One output row of `groups` columns (a multiple of 4): eight at a time, then four. The columns
// past a multiple of 8 load aligned, as the narrow kernel does.
__attribute__((target("avx"))) inline void passRowWide(
    const RowTaps& t, float* accumulator, float* out, int groups, const TB_AlgData& alg)
{
    const __m256 a8 = _mm256_set1_ps(alg.narrowWeight), l8 = _mm256_set1_ps(alg.wideWeight);
    const int wide = groups / 8 * 8;
    for (int j = 0; j < wide; j += 8) {
        const __m256 v = boxStepWide(t, j, _mm256_loadu_ps(accumulator + j), a8, l8);
        _mm256_storeu_ps(accumulator + j, v);
        _mm256_storeu_ps(out + j, v);
    }
    passRowNarrow(t, accumulator, out, wide, groups, alg);
}

// Output rows i..i+3 (taps t[0..3]) written transposed: column j of row i + q to
// out[j x outStride + q], out 16-byte aligned and outStride a multiple of 4.
__attribute__((target("avx"))) inline void passFourRowsTransposedWide(
    const RowTaps* t, float* accumulator, float* out, size_t outStride, int groups, const TB_AlgData& alg)
{
    const __m256 a8 = _mm256_set1_ps(alg.narrowWeight), l8 = _mm256_set1_ps(alg.wideWeight);
    const int wide = groups / 8 * 8;
    for (int j = 0; j < wide; j += 8) {
        const __m256 v0 = boxStepWide(t[0], j, _mm256_loadu_ps(accumulator + j), a8, l8);
        const __m256 v1 = boxStepWide(t[1], j, v0, a8, l8);
        const __m256 v2 = boxStepWide(t[2], j, v1, a8, l8);
        const __m256 v3 = boxStepWide(t[3], j, v2, a8, l8);
        _mm256_storeu_ps(accumulator + j, v3);
        storeTransposed(out + size_t(j) * outStride, outStride, v0, v1, v2, v3);
    }
    passFourRowsTransposedNarrow(t, accumulator, out, outStride, wide, groups, alg);
}

#endif

} // namespace Nuvra::DataStorage::ns_cltBlur::BoxRows

#undef NUVRA_BOX_ROWS_SSE
