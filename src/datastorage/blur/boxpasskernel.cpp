#include "datastorage/blur/boxpassengine.h"

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__)
#include <cpuid.h>
#include <xmmintrin.h>
#define NUVRA_BOX_SSE 1
#endif

namespace Nuvra::DataStorage::ns_cltBlur {

RectT<int> tileRectOf(const RectT<int>& rect) noexcept
{
    RectT<int> t(rect.left / 64, rect.top / 64, (rect.right + 63) / 64, (rect.bottom + 63) / 64);
    if (t.right <= t.left)
        t.right = t.left + 1;
    if (t.bottom <= t.top)
        t.bottom = t.top + 1;
    return t;
}

namespace {

inline int clampRow(int v, int height) noexcept
{
    return v < 0 ? 0 : (v >= height ? height - 1 : v);
}

// The four input rows that enter and leave the running sum at output row i.
struct RowTaps
{
    const float* leaveWide; // i - r - 1
    const float* leaveInner; // i - r
    const float* enterInner; // i + r - 1
    const float* enterWide; // i + r
    RowTaps(const float* input, int i, int r, int height, int stride)
        : leaveWide(input + size_t(clampRow(i - r - 1, height)) * size_t(stride))
        , leaveInner(input + size_t(clampRow(i - r, height)) * size_t(stride))
        , enterInner(input + size_t(clampRow(i + r - 1, height)) * size_t(stride))
        , enterWide(input + size_t(clampRow(i + r, height)) * size_t(stride))
    {
    }
};

} // namespace

void TB_StartAccumulator(
    const float* input, float* accumulator, const TB_AlgData& alg, int row0, int height, int columns, int inStride)
{
    const float l = alg.wideWeight, inner = alg.innerWeight;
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
        const RowTaps t(input, i, r, height, inStride);
        for (int j = 0; j < width; ++j) {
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

namespace {

inline __m128 boxStep(const RowTaps& t, int j, __m128 acc, __m128 a, __m128 l)
{
    const __m128 inner = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.enterInner + j), _mm_load_ps(t.leaveInner + j)), a);
    const __m128 wide
        = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(t.enterWide + j), _mm_load_ps(t.leaveWide + j)), l), acc);
    return _mm_add_ps(inner, wide);
}

} // namespace

void TB_ProcessTile_SSE(const float* input, float* output, float* accumulator, const TB_AlgData& alg, int tileRow,
    int height, int width, int inStride, int outStride, bool transpose)
{
    const int r = alg.radius;
    const __m128 a = _mm_set1_ps(alg.narrowWeight), l = _mm_set1_ps(alg.wideWeight);
    const int row0 = tileRow * 64, row1 = std::min(height, row0 + 64);
    const int groups = (width + 3) / 4 * 4;
    if (!transpose) {
        for (int i = row0; i < row1; ++i) {
            const RowTaps t(input, i, r, height, inStride);
            float* out = output + size_t(i) * size_t(outStride);
            for (int j = 0; j < groups; j += 4) {
                const __m128 v = boxStep(t, j, _mm_load_ps(accumulator + j), a, l);
                _mm_store_ps(accumulator + j, v);
                _mm_store_ps(out + j, v);
            }
        }
        return;
    }
    for (int i = row0; i < row1; i += 4) {
        const RowTaps t0(input, i, r, height, inStride), t1(input, i + 1, r, height, inStride),
            t2(input, i + 2, r, height, inStride), t3(input, i + 3, r, height, inStride);
        for (int j = 0; j < groups; j += 4) {
            __m128 v0 = boxStep(t0, j, _mm_load_ps(accumulator + j), a, l);
            __m128 v1 = boxStep(t1, j, v0, a, l);
            __m128 v2 = boxStep(t2, j, v1, a, l);
            __m128 v3 = boxStep(t3, j, v2, a, l);
            _mm_store_ps(accumulator + j, v3);
            _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
            float* out = output + size_t(j) * size_t(outStride) + size_t(i);
            _mm_store_ps(out, v0);
            _mm_store_ps(out + outStride, v1);
            _mm_store_ps(out + 2 * outStride, v2);
            _mm_store_ps(out + 3 * outStride, v3);
        }
    }
}

bool Check_SSEAvailable()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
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

bool Check_SSEAvailable()
{
    return false;
}

#endif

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
