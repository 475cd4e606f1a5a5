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

// The constants less a multiple of 2^16, so that each fits a 16-bit lane: c v = c' v + k 2^16 v,
// and (c v + OneHalf) >> 16 = (c' v + OneHalf) >> 16 + k v exactly.
constexpr int CrToRLow = CrToR - (1 << ScaleBits); // k = 1
constexpr int CbToBLow = CbToB - (2 << ScaleBits); // k = 2
constexpr int CrToGLow = CrToG + (1 << ScaleBits); // k = -1

// (c x + OneHalf) >> 16 of 16-bit x and c, to the bit: the high half of the product plus the
// carry of the rounding into it, which is the low half's top bit.
__attribute__((target("avx2"))) inline __m256i roundedHigh(__m256i x, __m256i c)
{
    return _mm256_add_epi16(_mm256_mulhi_epi16(x, c), _mm256_srli_epi16(_mm256_mullo_epi16(x, c), 15));
}

__attribute__((target("avx2"))) inline __m256i words(const Sample* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// 16 pixels as 16-bit lanes, unclamped (-180..435).
__attribute__((target("avx2"))) inline void rgbWords(
    const Sample* y, const Sample* cb, const Sample* cr, __m256i& r, __m256i& g, __m256i& b)
{
    const __m256i center = _mm256_set1_epi16(Center);
    const __m256i l = words(y);
    const __m256i u = _mm256_sub_epi16(words(cb), center);
    const __m256i v = _mm256_sub_epi16(words(cr), center);
    r = _mm256_add_epi16(_mm256_add_epi16(l, v), roundedHigh(v, _mm256_set1_epi16(CrToRLow)));
    b = _mm256_add_epi16(_mm256_add_epi16(l, _mm256_add_epi16(u, u)), roundedHigh(u, _mm256_set1_epi16(CbToBLow)));
    // The green sum of two products, each pair of lanes (u, v) into one 32-bit lane.
    const __m256i pairs = _mm256_set1_epi32(int(unsigned(CrToGLow) << 16 | (unsigned(CbToG) & 0xFFFF)));
    const __m256i half = _mm256_set1_epi32(OneHalf);
    const __m256i low
        = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u, v), pairs), half), ScaleBits);
    const __m256i high
        = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u, v), pairs), half), ScaleBits);
    // The unpacking and the packing both work within 128-bit halves: the lanes come back in order.
    g = _mm256_add_epi16(_mm256_sub_epi16(l, v), _mm256_packs_epi32(low, high));
}

// Two sets of 16 lanes saturated to 0..255, in order.
__attribute__((target("avx2"))) inline void store32(Sample* out, __m256i first, __m256i second)
{
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8));
}

__attribute__((target("avx2"))) inline void store16(Sample* out, __m256i lanes)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lanes, lanes), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

__attribute__((target("avx2"))) int toRgbAvx2(
    const Sample* y, const Sample* cb, const Sample* cr, int width, Sample* r, Sample* g, Sample* b)
{
    int i = 0;
    for (; i + 32 <= width; i += 32) {
        __m256i r0, g0, b0, r1, g1, b1;
        rgbWords(y + i, cb + i, cr + i, r0, g0, b0);
        rgbWords(y + i + 16, cb + i + 16, cr + i + 16, r1, g1, b1);
        store32(r + i, r0, r1);
        store32(g + i, g0, g1);
        store32(b + i, b0, b1);
    }
    if (i + 16 <= width) {
        __m256i r0, g0, b0;
        rgbWords(y + i, cb + i, cr + i, r0, g0, b0);
        store16(r + i, r0);
        store16(g + i, g0);
        store16(b + i, b0);
        i += 16;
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

__attribute__((target("avx2"))) int widenAvx2(const Sample* in, int width, std::int16_t* out)
{
    int i = 0;
    for (; i + 16 <= width; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), words(in + i));
    return i;
}

// 3 x nearest + further, 16 columns at a time.
__attribute__((target("avx2"))) int columnSumsAvx2(
    const Sample* nearest, const Sample* further, int width, std::int16_t* out)
{
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i n = words(nearest + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
            _mm256_add_epi16(_mm256_add_epi16(n, _mm256_add_epi16(n, n)), words(further + i)));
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
    int done = 0;
#ifdef NUVRA_YCC_AVX2
    if (haveAvx2())
        done = widenAvx2(in, width, padded + 1);
#endif
    for (int i = done; i < width; ++i)
        padded[i + 1] = in[i];
    spread(padded, width, 1, 2, 2, out);
}

void UpsampleH2V2(const Sample* nearest, const Sample* further, int width, Sample* out)
{
    std::int16_t* padded = sumsFor(width);
    int done = 0;
#ifdef NUVRA_YCC_AVX2
    if (haveAvx2())
        done = columnSumsAvx2(nearest, further, width, padded + 1);
#endif
    for (int i = done; i < width; ++i)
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
