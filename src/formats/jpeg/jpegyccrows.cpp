#include "formats/jpeg/jpegyccrows.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NUVRA_YCC_AVX2 1
#endif

namespace Nuvra::Document::FileFormat::JpegYcc {

namespace {

// The library's constants: FIX(x) = x * 2^16 rounded.
constexpr int ScaleBits = 16;
constexpr int OneHalf = 1 << (ScaleBits - 1);
constexpr int CrToR = 91881; // 1.40200
constexpr int CbToB = 116130; // 1.77200
constexpr int CrToG = -46802; // -0.71414
constexpr int CbToG = -22554; // -0.34414
constexpr int Center = 128;

inline Sample clampSample(int v)
{
    return static_cast<Sample>(std::clamp(v, 0, 255));
}

void toRgbScalar(
    const Sample* y, const Sample* cb, const Sample* cr, int from, int width, Sample* r, Sample* g, Sample* b)
{
    for (int i = from; i < width; ++i) {
        const int l = y[i];
        const int u = cb[i] - Center;
        const int v = cr[i] - Center;
        // The library shifts signed products right: an arithmetic shift, as here.
        r[i] = clampSample(l + ((CrToR * v + OneHalf) >> ScaleBits));
        g[i] = clampSample(l + ((CbToG * u + CrToG * v + OneHalf) >> ScaleBits));
        b[i] = clampSample(l + ((CbToB * u + OneHalf) >> ScaleBits));
    }
}

// out[2i] = (3 s[i] + s[i-1] + even) >> shift, out[2i+1] = (3 s[i] + s[i+1] + odd) >> shift, over the
// sums s[-1 .. width] (the edges repeated), which the caller lays out from s[0].
void spreadScalar(const std::int16_t* s, int from, int width, int even, int odd, int shift, Sample* out)
{
    for (int i = from; i < width; ++i) {
        const int three = 3 * s[i];
        out[2 * i] = static_cast<Sample>((three + s[i - 1] + even) >> shift);
        out[2 * i + 1] = static_cast<Sample>((three + s[i + 1] + odd) >> shift);
    }
}

#ifdef NUVRA_YCC_AVX2
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

__attribute__((target("avx2"))) inline __m256i channel(__m256i l, __m256i sum)
{
    return _mm256_add_epi32(l, _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(OneHalf)), ScaleBits));
}

// 16 results of two halves of 8, saturated to 0..255 (the results lie in -180..435).
__attribute__((target("avx2"))) inline void store16(Sample* out, __m256i low, __m256i high)
{
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
}

__attribute__((target("avx2"))) int toRgbAvx2(
    const Sample* y, const Sample* cb, const Sample* cr, int width, Sample* r, Sample* g, Sample* b)
{
    const __m256i center = _mm256_set1_epi32(Center);
    const __m256i crToR = _mm256_set1_epi32(CrToR);
    const __m256i cbToB = _mm256_set1_epi32(CbToB);
    const __m256i crToG = _mm256_set1_epi32(CrToG);
    const __m256i cbToG = _mm256_set1_epi32(CbToG);
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        __m256i rr[2], gg[2], bb[2];
        for (int half = 0; half < 2; ++half) {
            const int at = i + 8 * half;
            const __m256i l = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + at)));
            const __m256i u = _mm256_sub_epi32(
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + at))), center);
            const __m256i v = _mm256_sub_epi32(
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + at))), center);
            rr[half] = channel(l, _mm256_mullo_epi32(v, crToR));
            gg[half] = channel(l, _mm256_add_epi32(_mm256_mullo_epi32(u, cbToG), _mm256_mullo_epi32(v, crToG)));
            bb[half] = channel(l, _mm256_mullo_epi32(u, cbToB));
        }
        store16(r + i, rr[0], rr[1]);
        store16(g + i, gg[0], gg[1]);
        store16(b + i, bb[0], bb[1]);
    }
    return i;
}

// The sums are at most 4 x 1020, so 16 bits hold every term; each output pair is one 16-bit word,
// the even sample in its low byte.
__attribute__((target("avx2"))) int spreadAvx2(
    const std::int16_t* s, int width, int even, int odd, int shift, Sample* out)
{
    const __m256i evenBias = _mm256_set1_epi16(static_cast<short>(even));
    const __m256i oddBias = _mm256_set1_epi16(static_cast<short>(odd));
    const __m128i count = _mm_cvtsi32_si128(shift);
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i - 1));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 1));
        const __m256i three = _mm256_add_epi16(here, _mm256_add_epi16(here, here));
        const __m256i e = _mm256_srl_epi16(_mm256_add_epi16(_mm256_add_epi16(three, before), evenBias), count);
        const __m256i o = _mm256_srl_epi16(_mm256_add_epi16(_mm256_add_epi16(three, after), oddBias), count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_or_si256(e, _mm256_slli_epi16(o, 8)));
    }
    return i;
}
#endif

void spread(std::int16_t* padded, int width, int even, int odd, int shift, Sample* out)
{
    padded[0] = padded[1];
    padded[width + 1] = padded[width];
    const std::int16_t* s = padded + 1;
    int done = 0;
#ifdef NUVRA_YCC_AVX2
    if (haveAvx2())
        done = spreadAvx2(s, width, even, odd, shift, out);
#endif
    spreadScalar(s, done, width, even, odd, shift, out);
}

// The column sums of one row with an edge value repeated on each side, kept for the thread's next
// row.
std::int16_t* sumsFor(int width)
{
    thread_local std::vector<std::int16_t> sums;
    if (sums.size() < std::size_t(width) + 2 + RowSlack)
        sums.resize(std::size_t(width) + 2 + RowSlack);
    return sums.data();
}

} // namespace

void UpsampleH2(const Sample* in, int width, Sample* out)
{
    std::int16_t* padded = sumsFor(width);
    for (int i = 0; i < width; ++i)
        padded[i + 1] = in[i];
    spread(padded, width, 1, 2, 2, out);
}

void UpsampleH2V2(const Sample* nearest, const Sample* further, int width, Sample* out)
{
    std::int16_t* padded = sumsFor(width);
    for (int i = 0; i < width; ++i)
        padded[i + 1] = static_cast<std::int16_t>(3 * nearest[i] + further[i]);
    spread(padded, width, 8, 7, 4, out);
}

void ToRgb(const Sample* y, const Sample* cb, const Sample* cr, int width, Sample* r, Sample* g, Sample* b)
{
    int done = 0;
#ifdef NUVRA_YCC_AVX2
    if (haveAvx2())
        done = toRgbAvx2(y, cb, cr, width, r, g, b);
#endif
    toRgbScalar(y, cb, cr, done, width, r, g, b);
}

} // namespace Nuvra::Document::FileFormat::JpegYcc
