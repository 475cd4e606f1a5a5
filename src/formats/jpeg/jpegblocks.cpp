#include "formats/jpeg/jpegblocks.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include <immintrin.h>

namespace Nuvra::Document::FileFormat::JpegBlocks {

using namespace DataStorage;

namespace {

// Pixel rows per unit of work: one tile row, so that each tile is opened once.
constexpr int BandRows = TileSide;
static_assert(BandRows % DCTSIZE == 0);

// The library's message for a coefficient its Huffman coder cannot represent.
constexpr const char* CoefficientRangeText = "DCT coefficient out of range";

// What the library's quantiser computes for one coefficient: the magnitude's rounded quotient by
// the scaled table entry, as a multiplication by a 16-bit reciprocal and a shift.
struct Divisor
{
    std::uint32_t reciprocal = 1;
    std::uint32_t correction = 0;
    std::uint32_t shift = 0;
};

Divisor divisorOf(unsigned value)
{
    Divisor d;
    int b = 0;
    while ((value >> (b + 1)) != 0)
        ++b;
    unsigned r = 16 + unsigned(b);
    std::uint64_t q = (std::uint64_t(1) << r) / value;
    const std::uint64_t rest = (std::uint64_t(1) << r) % value;
    std::uint32_t c = value / 2;
    if (rest == 0) {
        q >>= 1;
        --r;
    } else if (rest <= value / 2) {
        ++c;
    } else {
        ++q;
    }
    d.reciprocal = std::uint32_t(q);
    d.correction = c;
    d.shift = r;
    return d;
}

struct ComponentPlan
{
    int dcTable = 0;
    int acTable = 0;
    Divisor divisors[DCTSIZE2];
    // The same as three row-major tables, for the vector code.
    alignas(32) std::uint32_t reciprocals[DCTSIZE2];
    alignas(32) std::uint32_t corrections[DCTSIZE2];
    alignas(32) std::uint32_t shifts[DCTSIZE2];
};

ComponentPlan planOf(const UINT16* quantval)
{
    ComponentPlan plan;
    for (int i = 0; i < DCTSIZE2; ++i) {
        const Divisor d = divisorOf(unsigned(quantval[i]) << 3);
        plan.divisors[i] = d;
        plan.reciprocals[i] = d.reciprocal;
        plan.corrections[i] = d.correction;
        plan.shifts[i] = d.shift;
    }
    return plan;
}

struct BandCounts
{
    Counts dc[NUM_HUFF_TBLS] {};
    Counts ac[NUM_HUFF_TBLS] {};
};

// The accurate integer transform: rows, then columns, 13-bit constants, the first pass keeping two
// extra bits; the result is 8 times the orthonormal DCT. Unsigned arithmetic wraps where the
// library's wider intermediates would not overflow; the outputs are exact either way.
constexpr std::uint32_t F0298 = 2446, F0390 = 3196, F0541 = 4433, F0765 = 6270, F0899 = 7373, F1175 = 9633,
                        F1501 = 12299, F1847 = 15137, F1961 = 16069, F2053 = 16819, F2562 = 20995, F3072 = 25172;
constexpr int ConstBits = 13;
constexpr int Pass1Bits = 2;

inline std::int32_t descale(std::uint32_t x, int n)
{
    return std::int32_t(x + (std::uint32_t(1) << (n - 1))) >> n;
}

// One 8-point transform over in[0], in[stride], ... into out[0], out[stride], ...
template <bool FirstPass> inline void transform8(const std::int32_t* in, std::int32_t* out, int stride)
{
    const auto at = [&](int k) { return std::uint32_t(in[k * stride]); };
    const std::uint32_t tmp0 = at(0) + at(7), tmp7 = at(0) - at(7);
    const std::uint32_t tmp1 = at(1) + at(6), tmp6 = at(1) - at(6);
    const std::uint32_t tmp2 = at(2) + at(5), tmp5 = at(2) - at(5);
    const std::uint32_t tmp3 = at(3) + at(4), tmp4 = at(3) - at(4);
    const std::uint32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const std::uint32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    constexpr int Odd = FirstPass ? ConstBits - Pass1Bits : ConstBits + Pass1Bits;
    if (FirstPass) {
        out[0] = std::int32_t((tmp10 + tmp11) << Pass1Bits);
        out[4 * stride] = std::int32_t((tmp10 - tmp11) << Pass1Bits);
    } else {
        out[0] = descale(tmp10 + tmp11, Pass1Bits);
        out[4 * stride] = descale(tmp10 - tmp11, Pass1Bits);
    }
    const std::uint32_t z1e = (tmp12 + tmp13) * F0541;
    out[2 * stride] = descale(z1e + tmp13 * F0765, Odd);
    out[6 * stride] = descale(z1e - tmp12 * F1847, Odd);

    const std::uint32_t z1 = tmp4 + tmp7, z2 = tmp5 + tmp6, z3 = tmp4 + tmp6, z4 = tmp5 + tmp7;
    const std::uint32_t z5 = (z3 + z4) * F1175;
    const std::uint32_t t4 = tmp4 * F0298, t5 = tmp5 * F2053, t6 = tmp6 * F3072, t7 = tmp7 * F1501;
    const std::uint32_t m1 = 0u - z1 * F0899, m2 = 0u - z2 * F2562;
    const std::uint32_t m3 = z5 - z3 * F1961, m4 = z5 - z4 * F0390;
    out[7 * stride] = descale(t4 + m1 + m3, Odd);
    out[5 * stride] = descale(t5 + m2 + m4, Odd);
    out[3 * stride] = descale(t6 + m2 + m3, Odd);
    out[1 * stride] = descale(t7 + m1 + m4, Odd);
}

// Level-shifted samples of one block (rows `stride` apart) to its quantised coefficients.
void encodeBlockPortable(const std::int32_t* in, std::size_t stride, const ComponentPlan& plan, JCOEF* out)
{
    std::int32_t data[DCTSIZE2];
    for (int r = 0; r < DCTSIZE; ++r)
        std::memcpy(data + r * DCTSIZE, in + std::size_t(r) * stride, DCTSIZE * sizeof(std::int32_t));
    std::int32_t pass[DCTSIZE2];
    for (int row = 0; row < DCTSIZE; ++row)
        transform8<true>(data + row * DCTSIZE, pass + row * DCTSIZE, 1);
    for (int column = 0; column < DCTSIZE; ++column)
        transform8<false>(pass + column, data + column, DCTSIZE);
    for (int i = 0; i < DCTSIZE2; ++i) {
        const Divisor& d = plan.divisors[i];
        const std::int32_t v = data[i];
        const std::uint32_t magnitude = std::uint32_t(v < 0 ? -v : v);
        const std::int32_t q = std::int32_t(((magnitude + d.correction) * d.reciprocal) >> d.shift);
        out[i] = JCOEF(v < 0 ? -q : q);
    }
}

// Row-major position of each coefficient in zig-zag order.
constexpr int ZigZag[DCTSIZE2] = { 0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41,
    34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45,
    38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };

#define NUVRA_AVX2 __attribute__((target("avx2")))

NUVRA_AVX2 inline __m256i add(__m256i a, __m256i b)
{
    return _mm256_add_epi32(a, b);
}

NUVRA_AVX2 inline __m256i sub(__m256i a, __m256i b)
{
    return _mm256_sub_epi32(a, b);
}

NUVRA_AVX2 inline __m256i mul(__m256i a, std::uint32_t f)
{
    return _mm256_mullo_epi32(a, _mm256_set1_epi32(int(f)));
}

NUVRA_AVX2 inline __m256i down(__m256i x, int n)
{
    return _mm256_srai_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1 << (n - 1))), n);
}

// The same transform on eight lanes: v[k] holds element k of eight independent transforms.
template <bool FirstPass> NUVRA_AVX2 inline void transform8Avx2(__m256i* v)
{
    constexpr int Odd = FirstPass ? ConstBits - Pass1Bits : ConstBits + Pass1Bits;
    const __m256i tmp0 = add(v[0], v[7]), tmp7 = sub(v[0], v[7]);
    const __m256i tmp1 = add(v[1], v[6]), tmp6 = sub(v[1], v[6]);
    const __m256i tmp2 = add(v[2], v[5]), tmp5 = sub(v[2], v[5]);
    const __m256i tmp3 = add(v[3], v[4]), tmp4 = sub(v[3], v[4]);
    const __m256i tmp10 = add(tmp0, tmp3), tmp13 = sub(tmp0, tmp3);
    const __m256i tmp11 = add(tmp1, tmp2), tmp12 = sub(tmp1, tmp2);
    if (FirstPass) {
        v[0] = _mm256_slli_epi32(add(tmp10, tmp11), Pass1Bits);
        v[4] = _mm256_slli_epi32(sub(tmp10, tmp11), Pass1Bits);
    } else {
        v[0] = down(add(tmp10, tmp11), Pass1Bits);
        v[4] = down(sub(tmp10, tmp11), Pass1Bits);
    }
    const __m256i z1e = mul(add(tmp12, tmp13), F0541);
    v[2] = down(add(z1e, mul(tmp13, F0765)), Odd);
    v[6] = down(sub(z1e, mul(tmp12, F1847)), Odd);

    const __m256i z1 = add(tmp4, tmp7), z2 = add(tmp5, tmp6), z3 = add(tmp4, tmp6), z4 = add(tmp5, tmp7);
    const __m256i z5 = mul(add(z3, z4), F1175);
    const __m256i t4 = mul(tmp4, F0298), t5 = mul(tmp5, F2053), t6 = mul(tmp6, F3072), t7 = mul(tmp7, F1501);
    const __m256i m1 = sub(_mm256_setzero_si256(), mul(z1, F0899));
    const __m256i m2 = sub(_mm256_setzero_si256(), mul(z2, F2562));
    const __m256i m3 = sub(z5, mul(z3, F1961)), m4 = sub(z5, mul(z4, F0390));
    v[7] = down(add(add(t4, m1), m3), Odd);
    v[5] = down(add(add(t5, m2), m4), Odd);
    v[3] = down(add(add(t6, m2), m3), Odd);
    v[1] = down(add(add(t7, m1), m4), Odd);
}

NUVRA_AVX2 inline void transpose8Avx2(__m256i* r)
{
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

NUVRA_AVX2 void encodeBlockAvx2(const std::int32_t* in, std::size_t stride, const ComponentPlan& plan, JCOEF* out)
{
    __m256i v[DCTSIZE];
    for (int r = 0; r < DCTSIZE; ++r)
        v[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + std::size_t(r) * stride));
    // Lanes along the rows for the row pass, then along the columns for the column pass.
    transpose8Avx2(v);
    transform8Avx2<true>(v);
    transpose8Avx2(v);
    transform8Avx2<false>(v);
    for (int r = 0; r < DCTSIZE; r += 2) {
        __m256i q[2];
        for (int k = 0; k < 2; ++k) {
            const int at = (r + k) * DCTSIZE;
            const __m256i reciprocal = _mm256_load_si256(reinterpret_cast<const __m256i*>(plan.reciprocals + at));
            const __m256i correction = _mm256_load_si256(reinterpret_cast<const __m256i*>(plan.corrections + at));
            const __m256i shift = _mm256_load_si256(reinterpret_cast<const __m256i*>(plan.shifts + at));
            const __m256i magnitude = _mm256_abs_epi32(v[r + k]);
            const __m256i quotient
                = _mm256_srlv_epi32(_mm256_mullo_epi32(_mm256_add_epi32(magnitude, correction), reciprocal), shift);
            q[k] = _mm256_sign_epi32(quotient, v[r + k]);
        }
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(q[0], q[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r * DCTSIZE), packed);
    }
}

#undef NUVRA_AVX2

using BlockEncoder = void (*)(const std::int32_t*, std::size_t, const ComponentPlan&, JCOEF*);

BlockEncoder blockEncoder(bool vector)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return vector && avx2 ? &encodeBlockAvx2 : &encodeBlockPortable;
}

inline int bitsOf(unsigned magnitude)
{
    return magnitude ? 32 - __builtin_clz(magnitude) : 0;
}

// Bit k of the result is set when coefficient k (row-major) is not zero.
std::uint64_t nonZeroPortable(const JCOEF* block)
{
    std::uint64_t mask = 0;
    for (int i = 0; i < DCTSIZE2; ++i)
        mask |= std::uint64_t(block[i] != 0) << i;
    return mask;
}

__attribute__((target("avx2"))) std::uint64_t nonZeroAvx2(const JCOEF* block)
{
    const __m256i zero = _mm256_setzero_si256();
    std::uint64_t mask = 0;
    for (int half = 0; half < 2; ++half) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half + 16));
        // 0xFF per zero coefficient, the two halves' bytes back in coefficient order.
        const __m256i zeros = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero)), 0xD8);
        mask |= std::uint64_t(~std::uint32_t(_mm256_movemask_epi8(zeros))) << (32 * half);
    }
    return mask;
}

// The row-major bit mask turned into zig-zag order, a byte at a time.
struct ZigZagBits
{
    std::uint64_t table[8][256];

    ZigZagBits()
    {
        int rank[DCTSIZE2] = {};
        for (int k = 0; k < DCTSIZE2; ++k)
            rank[ZigZag[k]] = k;
        for (int byte = 0; byte < 8; ++byte) {
            for (int value = 0; value < 256; ++value) {
                std::uint64_t bits = 0;
                for (int b = 0; b < 8; ++b)
                    if (value & (1 << b))
                        bits |= std::uint64_t(1) << rank[byte * 8 + b];
                table[byte][value] = bits;
            }
        }
    }

    std::uint64_t operator()(std::uint64_t natural) const
    {
        std::uint64_t bits = 0;
        for (int byte = 0; byte < 8; ++byte)
            bits |= table[byte][(natural >> (8 * byte)) & 0xFF];
        return bits;
    }
};

// The symbols the Huffman coder would emit for the block, counted: the non-zero AC coefficients
// are visited in zig-zag order through a bit mask, each with the run of zeros before it.
inline void countBlock(const JCOEF* block, int lastDc, Counts& dc, Counts& ac)
{
    static const ZigZagBits zigZagBits;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const int dcBits = bitsOf(unsigned(std::abs(block[0] - lastDc)));
    if (dcBits > 11)
        throw FileFormatError(QString::fromLatin1(CoefficientRangeText));
    ++dc[std::size_t(dcBits)];
    std::uint64_t nonZero = zigZagBits(avx2 ? nonZeroAvx2(block) : nonZeroPortable(block)) & ~std::uint64_t(1);
    int last = 0;
    while (nonZero) {
        const int k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int run = k - last - 1;
        for (; run > 15; run -= 16)
            ++ac[0xF0];
        const int bits = bitsOf(unsigned(std::abs(int(block[ZigZag[k]]))));
        if (bits > 10)
            throw FileFormatError(QString::fromLatin1(CoefficientRangeText));
        ++ac[std::size_t((run << 4) + bits)];
        last = k;
    }
    if (last < DCTSIZE2 - 1)
        ++ac[0];
}

__attribute__((target("avx2"))) inline __m256i bytesAvx2(const JSAMPLE* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// One row of 8-bit R, G and B to level-shifted Y, Cb and Cr, eight samples at a time, the
// products and sums of the portable code (wrapping 32-bit sums, the same values).
__attribute__((target("avx2"))) int yccEightsAvx2(const JSAMPLE* r, const JSAMPLE* g, const JSAMPLE* b, int width,
    std::int32_t* y, std::int32_t* cb, std::int32_t* cr)
{
    const __m256i yOffset = _mm256_set1_epi32(32768);
    const __m256i cOffset = _mm256_set1_epi32((128 << 16) + 32767);
    const __m256i centre = _mm256_set1_epi32(CENTERJSAMPLE);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i vr = bytesAvx2(r + x), vg = bytesAvx2(g + x), vb = bytesAvx2(b + x);
        const __m256i vy = add(add(add(mul(vr, 19595), mul(vg, 38470)), mul(vb, 7471)), yOffset);
        const __m256i vcb = add(sub(sub(mul(vb, 32768), mul(vr, 11059)), mul(vg, 21709)), cOffset);
        const __m256i vcr = add(sub(sub(mul(vr, 32768), mul(vg, 27439)), mul(vb, 5329)), cOffset);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + x), _mm256_sub_epi32(_mm256_srai_epi32(vy, 16), centre));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb + x), _mm256_sub_epi32(_mm256_srai_epi32(vcb, 16), centre));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr + x), _mm256_sub_epi32(_mm256_srai_epi32(vcr, 16), centre));
    }
    return x;
}

// RGB to level-shifted YCbCr in 16-bit fixed point, as the library rounds; the sums stay
// positive and below 2^31.
inline void yccOne(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t& y, std::int32_t& cb, std::int32_t& cr)
{
    y = ((19595 * r + 38470 * g + 7471 * b + 32768) >> 16) - CENTERJSAMPLE;
    cb = ((-11059 * r - 21709 * g + 32768 * b + (128 << 16) + 32767) >> 16) - CENTERJSAMPLE;
    cr = ((32768 * r - 27439 * g - 5329 * b + (128 << 16) + 32767) >> 16) - CENTERJSAMPLE;
}

struct Job
{
    const PixelPlane& plane;
    ColorSpace space;
    PixelFormat format;
    // The plane's channels in component order when all hold 8-bit samples: read one by one, with
    // no interleaving; otherwise the band is read interleaved in `format`.
    std::vector<const DataChannel*> planar;
    int components;
    int width;
    int height;
    int blocksAcross;
    const std::vector<JBLOCKARRAY>& rows;
    std::vector<ComponentPlan> plans;
};

// Sizes of a band's buffers, in samples: rows of interleaved or planar samples as read, and the
// level-shifted component planes widened to whole blocks.
struct BandLayout
{
    std::size_t rowBytes;
    std::size_t planarSize;
    std::size_t stride;
    std::size_t planeSize;
};

BandLayout layoutOf(const Job& job)
{
    const std::size_t stride = std::size_t(job.blocksAcross) * DCTSIZE;
    return { std::size_t(job.width) * std::size_t(job.components), std::size_t(job.width) * BandRows, stride,
        stride * BandRows };
}

// Reads the band's samples: planar when every channel holds 8 bits, as that needs no interleaving.
void readBand(const Job& job, const RectT<int>& rect, const BandLayout& layout, JSAMPLE* samples)
{
    if (!job.planar.empty()) {
        for (int ci = 0; ci < job.components; ++ci)
            getData(
                *job.planar[std::size_t(ci)], rect, samples + std::size_t(ci) * layout.planarSize, unsigned(job.width));
    } else {
        getData(job.plane, rect, samples, unsigned(layout.rowBytes), job.format);
    }
}

// Row y of the band as level-shifted component samples, the last column repeated to whole blocks;
// RGB becomes YCbCr, CMYK is stored inverted.
void shiftRow(const Job& job, const BandLayout& layout, const JSAMPLE* samples, int y, std::int32_t* planes)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const int n = job.components;
    std::int32_t* out0 = planes + std::size_t(y) * layout.stride;
    // Sample x of component ci in this row.
    const auto at = [&](int ci, int x) -> int {
        return job.planar.empty()
            ? samples[std::size_t(y) * layout.rowBytes + std::size_t(x) * std::size_t(n) + std::size_t(ci)]
            : samples[std::size_t(ci) * layout.planarSize + std::size_t(y) * std::size_t(job.width) + std::size_t(x)];
    };
    if (job.space == CsRGB) {
        std::int32_t* out1 = out0 + layout.planeSize;
        std::int32_t* out2 = out1 + layout.planeSize;
        int x = 0;
        if (avx2 && !job.planar.empty()) {
            const JSAMPLE* row = samples + std::size_t(y) * std::size_t(job.width);
            x = yccEightsAvx2(row, row + layout.planarSize, row + 2 * layout.planarSize, job.width, out0, out1, out2);
        }
        for (; x < job.width; ++x)
            yccOne(at(0, x), at(1, x), at(2, x), out0[x], out1[x], out2[x]);
    } else {
        for (int ci = 0; ci < n; ++ci) {
            std::int32_t* out = out0 + std::size_t(ci) * layout.planeSize;
            for (int x = 0; x < job.width; ++x) {
                const int v = at(ci, x);
                out[x] = (job.space == CsCMYK ? 255 - v : v) - CENTERJSAMPLE;
            }
        }
    }
    for (int ci = 0; ci < n; ++ci) {
        std::int32_t* out = out0 + std::size_t(ci) * layout.planeSize;
        std::fill(out + job.width, out + layout.stride, out[job.width - 1]);
    }
}

// Rows below the image repeat its last row up to a whole block, as the library pads.
void padBottom(const Job& job, const BandLayout& layout, int count, int blockRows, std::int32_t* planes)
{
    for (int ci = 0; ci < job.components; ++ci) {
        std::int32_t* base = planes + std::size_t(ci) * layout.planeSize;
        for (int y = count; y < blockRows * DCTSIZE; ++y)
            std::memcpy(base + std::size_t(y) * layout.stride, base + std::size_t(count - 1) * layout.stride,
                layout.stride * sizeof(std::int32_t));
    }
}

// Transforms the band's blocks into `rows` and counts their symbols, each DC against the block
// before it, except the first block's, whose predecessor lies in the band before.
void transformBand(
    const Job& job, const BandLayout& layout, int band, int blockRows, const std::int32_t* planes, BandCounts& counts)
{
    const BlockEncoder encode = blockEncoder(true);
    for (int ci = 0; ci < job.components; ++ci) {
        const ComponentPlan& plan = job.plans[std::size_t(ci)];
        const std::int32_t* base = planes + std::size_t(ci) * layout.planeSize;
        Counts& dc = counts.dc[plan.dcTable];
        Counts& ac = counts.ac[plan.acTable];
        for (int by = 0; by < blockRows; ++by) {
            JBLOCKROW out = job.rows[std::size_t(ci)][band * (BandRows / DCTSIZE) + by];
            for (int bx = 0; bx < job.blocksAcross; ++bx) {
                const std::int32_t* in = base + std::size_t(by) * DCTSIZE * layout.stride + std::size_t(bx) * DCTSIZE;
                JCOEF* block = out[bx];
                encode(in, layout.stride, plan, block);
                if (bx > 0)
                    countBlock(block, out[bx - 1][0], dc, ac);
                else if (by > 0)
                    countBlock(block,
                        job.rows[std::size_t(ci)][band * (BandRows / DCTSIZE) + by - 1][job.blocksAcross - 1][0], dc,
                        ac);
            }
        }
    }
}

// Converts band `band` and transforms its blocks; counts every symbol but the first block's DC of
// each component, whose predecessor lies in the band before.
void encodeBand(const Job& job, int band, JSAMPLE* samples, std::int32_t* planes, BandCounts& counts)
{
    const int top = band * BandRows;
    const int count = std::min(BandRows, job.height - top);
    const BandLayout layout = layoutOf(job);
    readBand(job, RectT<int>(0, top, job.width, top + count), layout, samples);
    for (int y = 0; y < count; ++y)
        shiftRow(job, layout, samples, y, planes);
    const int blockRows = (count + DCTSIZE - 1) / DCTSIZE;
    padBottom(job, layout, count, blockRows, planes);
    transformBand(job, layout, band, blockRows, planes, counts);
}

} // namespace

void TransformBlock(const std::int32_t* samples, const UINT16* quantval, JCOEF* out, bool vector)
{
    const ComponentPlan plan = planOf(quantval);
    blockEncoder(vector)(samples, DCTSIZE, plan, out);
}

bool Reproducible(const jpeg_compress_struct& c)
{
    if (c.arith_code || c.progressive_mode || c.scan_info || c.restart_interval || c.restart_in_rows
        || c.smoothing_factor || c.CCIR601_sampling || c.dct_method != JDCT_ISLOW || c.data_precision != 8)
        return false;
    const bool pair = (c.in_color_space == JCS_GRAYSCALE && c.jpeg_color_space == JCS_GRAYSCALE && c.num_components == 1
                          && c.input_components == 1)
        || (c.in_color_space == JCS_RGB && c.jpeg_color_space == JCS_YCbCr && c.num_components == 3
            && c.input_components == 3)
        || (c.in_color_space == JCS_CMYK && c.jpeg_color_space == JCS_CMYK && c.num_components == 4
            && c.input_components == 4);
    if (!pair)
        return false;
    for (int ci = 0; ci < c.num_components; ++ci) {
        const jpeg_component_info& component = c.comp_info[ci];
        if (component.h_samp_factor != 1 || component.v_samp_factor != 1 || component.quant_tbl_no < 0
            || component.quant_tbl_no >= NUM_QUANT_TBLS || !c.quant_tbl_ptrs[component.quant_tbl_no]
            || component.dc_tbl_no < 0 || component.dc_tbl_no >= NUM_HUFF_TBLS || component.ac_tbl_no < 0
            || component.ac_tbl_no >= NUM_HUFF_TBLS)
            return false;
    }
    return true;
}

namespace {

// Code length by symbol of a table.
void codeLengths(const HuffmanTable& table, int (&lengths)[257])
{
    int p = 0;
    for (int length = 1; length <= 16; ++length)
        for (int i = 0; i < table.bits[length]; ++i)
            lengths[table.values[p++]] = length;
}

// The longest code Huffman's procedure may produce before the lengths are limited to 16.
constexpr int MaxCodeLength = 32;

// The symbol with the smallest non-zero count other than `except`; of equal ones, the larger
// symbol, as the library picks.
int smallestCount(const Counts& freq, int except)
{
    int c = -1;
    long v = 1000000000L;
    for (int i = 0; i <= 256; ++i) {
        if (freq[std::size_t(i)] && freq[std::size_t(i)] <= v && i != except) {
            v = freq[std::size_t(i)];
            c = i;
        }
    }
    return c;
}

// Huffman's procedure on the counts: the two smallest trees merged until one is left, every
// symbol of both one bit longer; `others` chains the symbols of a tree.
void huffmanCodeSizes(Counts& freq, int (&codesize)[257])
{
    int others[257];
    std::fill(std::begin(others), std::end(others), -1);
    for (;;) {
        int c1 = smallestCount(freq, -1);
        int c2 = smallestCount(freq, c1);
        if (c2 < 0)
            break;
        freq[std::size_t(c1)] += freq[std::size_t(c2)];
        freq[std::size_t(c2)] = 0;
        ++codesize[c1];
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }
}

// Codes per length from the code sizes; the library refuses sizes it has no room for.
void countLengths(const int (&codesize)[257], int (&bits)[MaxCodeLength + 1])
{
    for (int i = 0; i <= 256; ++i) {
        if (codesize[i] > MaxCodeLength)
            throw FileFormatError(QStringLiteral("Huffman code size table overflow"));
        if (codesize[i])
            ++bits[codesize[i]];
    }
}

// Lengths above 16: a pair leaves the longest length, one of them taking its prefix, and a
// shorter code becomes the prefix of the other and of a code one longer. Then the reserved
// point's code, the longest, is dropped.
void limitLengths(int (&bits)[MaxCodeLength + 1])
{
    int i = MaxCodeLength;
    for (; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0)
                --j;
            bits[i] -= 2;
            ++bits[i - 1];
            bits[j + 1] += 2;
            --bits[j];
        }
    }
    while (i > 0 && bits[i] == 0)
        --i;
    if (i > 0)
        --bits[i];
}

// The table as the library stores it: codes per length, and the symbols by code size, then value.
HuffmanTable tableOf(const int (&bits)[MaxCodeLength + 1], const int (&codesize)[257])
{
    HuffmanTable table;
    for (int k = 0; k <= 16; ++k)
        table.bits[k] = UINT8(bits[k]);
    int p = 0;
    for (int length = 1; length <= MaxCodeLength; ++length)
        for (int symbol = 0; symbol <= 255; ++symbol)
            if (codesize[symbol] == length)
                table.values[p++] = UINT8(symbol);
    return table;
}

} // namespace

HuffmanTable OptimalTable(Counts freq)
{
    int bits[MaxCodeLength + 1] = {};
    int codesize[257] = {};
    // The reserved point takes the last code of the longest length, so that no code is all ones.
    freq[256] = 1;
    huffmanCodeSizes(freq, codesize);
    countLengths(codesize, bits);
    limitLengths(bits);
    return tableOf(bits, codesize);
}

namespace {

// The plane's 8-bit channels in component order, or none when any is missing or wider, so that
// bands are read channel by channel only where no conversion is needed.
std::vector<const DataChannel*> planarChannels(const PixelPlane& plane, const ChannelSet& channels, int n)
{
    std::vector<const DataChannel*> planar;
    for (const Channel ch : channels) {
        const DataChannel* channel = plane.channelType(ch) == TypeU8 ? plane.channelReadOnly(ch) : nullptr;
        if (!channel)
            break;
        planar.push_back(channel);
    }
    if (int(planar.size()) != n)
        planar.clear();
    return planar;
}

// Each component's divisors and Huffman tables, worked out once for all bands.
std::vector<ComponentPlan> componentPlans(const jpeg_compress_struct& c)
{
    std::vector<ComponentPlan> plans(std::size_t(c.num_components));
    for (int ci = 0; ci < c.num_components; ++ci) {
        const jpeg_component_info& component = c.comp_info[ci];
        ComponentPlan& plan = plans[std::size_t(ci)];
        plan = planOf(c.quant_tbl_ptrs[component.quant_tbl_no]->quantval);
        plan.dcTable = component.dc_tbl_no;
        plan.acTable = component.ac_tbl_no;
    }
    return plans;
}

// Encodes every band. One call per thread, each taking bands in turn with buffers of its own; the
// calling thread reports the bands done so far and is where a cancel surfaces.
void encodeBands(const Job& job, std::vector<BandCounts>& counts, const ProgressHelper& progress)
{
    const int bands = int(counts.size());
    const int n = job.components;
    const std::size_t stride = std::size_t(job.blocksAcross) * DCTSIZE;
    const std::thread::id caller = std::this_thread::get_id();
    const int threads = std::min(resolveThreads(0), bands);
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    std::atomic<bool> stop { false };
    int reported = 0;
    parallelRows(threads, 1, threads, [&](int, int) {
        const std::unique_ptr<JSAMPLE[]> samples(new JSAMPLE[std::size_t(job.width) * std::size_t(n) * BandRows]);
        const std::unique_ptr<std::int32_t[]> planes(new std::int32_t[stride * BandRows * std::size_t(n)]);
        try {
            for (int band = next++; band < bands && !stop; band = next++) {
                encodeBand(job, band, samples.get(), planes.get(), counts[std::size_t(band)]);
                ++done;
                if (std::this_thread::get_id() == caller)
                    for (const int finished = done; reported < finished; ++reported)
                        progress.NextStep();
            }
        } catch (...) {
            stop = true;
            throw;
        }
    });
    for (; reported < bands; ++reported)
        progress.NextStep();
}

// Counts the first block of each band against the last block before it, which the band's own
// thread could not see.
void countBandStarts(const Job& job, std::vector<BandCounts>& counts)
{
    const int bands = int(counts.size());
    for (int ci = 0; ci < job.components; ++ci) {
        const ComponentPlan& plan = job.plans[std::size_t(ci)];
        const JBLOCKARRAY rows = job.rows[std::size_t(ci)];
        for (int band = 0; band < bands; ++band) {
            const int blockRow = band * (BandRows / DCTSIZE);
            const int lastDc = band == 0 ? 0 : rows[blockRow - 1][job.blocksAcross - 1][0];
            BandCounts& own = counts[std::size_t(band)];
            countBlock(rows[blockRow][0], lastDc, own.dc[plan.dcTable], own.ac[plan.acTable]);
        }
    }
}

// The whole image's symbol counts per table, and which tables the components use.
struct Totals
{
    Counts dc[NUM_HUFF_TBLS] {};
    Counts ac[NUM_HUFF_TBLS] {};
    bool usedDc[NUM_HUFF_TBLS] = {};
    bool usedAc[NUM_HUFF_TBLS] = {};
};

Totals totalsOf(const Job& job, const std::vector<BandCounts>& counts)
{
    Totals totals;
    for (const ComponentPlan& plan : job.plans)
        totals.usedDc[plan.dcTable] = totals.usedAc[plan.acTable] = true;
    for (const BandCounts& band : counts) {
        for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
            for (std::size_t k = 0; k < 257; ++k) {
                totals.dc[t][k] += band.dc[t][k];
                totals.ac[t][k] += band.ac[t][k];
            }
        }
    }
    return totals;
}

// Code length by symbol of each table, zero for the tables not used.
struct CodeLengths
{
    int dc[NUM_HUFF_TBLS][257] = {};
    int ac[NUM_HUFF_TBLS][257] = {};
};

// Sets the optimal table of each used table on the compressor; their lengths size the bands.
CodeLengths setOptimalTables(JpegFileStruct& jpeg, const Totals& totals)
{
    CodeLengths lengths;
    for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
        if (totals.usedDc[t]) {
            const HuffmanTable table = OptimalTable(totals.dc[t]);
            jpeg.SetHuffmanTable(true, t, table.bits, table.values);
            codeLengths(table, lengths.dc[t]);
        }
        if (totals.usedAc[t]) {
            const HuffmanTable table = OptimalTable(totals.ac[t]);
            jpeg.SetHuffmanTable(false, t, table.bits, table.values);
            codeLengths(table, lengths.ac[t]);
        }
    }
    return lengths;
}

// Each band's length in bits: a symbol's code and the extra bits of the magnitude it announces
// (its low four bits; a DC symbol is the count itself).
std::vector<std::uint64_t> bandBitsOf(const std::vector<BandCounts>& counts, const CodeLengths& lengths)
{
    std::vector<std::uint64_t> bits(counts.size(), 0);
    for (std::size_t band = 0; band < counts.size(); ++band) {
        const BandCounts& own = counts[band];
        std::uint64_t sum = 0;
        for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
            for (int k = 0; k < 256; ++k) {
                sum += std::uint64_t(own.dc[t][std::size_t(k)]) * std::uint64_t(lengths.dc[t][k] + k);
                sum += std::uint64_t(own.ac[t][std::size_t(k)]) * std::uint64_t(lengths.ac[t][k] + (k & 15));
            }
        }
        bits[band] = sum;
    }
    return bits;
}

} // namespace

std::vector<std::uint64_t> FillBlocks(JpegFileStruct& jpeg, const std::vector<JBLOCKARRAY>& rows,
    const PixelPlane& plane, ColorSpace space, const ProgressHelper& progress)
{
    const jpeg_compress_struct& c = *jpeg.compress();
    const int n = c.num_components;
    const ChannelSet channels = ChannelSet::standardChannels(space, false);
    const Job job { plane, space, PixelFormat(channels, TypeU8), planarChannels(plane, channels, n), n,
        int(c.image_width), int(c.image_height), int((c.image_width + DCTSIZE - 1) / DCTSIZE), rows,
        componentPlans(c) };

    const int bands = (job.height + BandRows - 1) / BandRows;
    std::vector<BandCounts> counts(static_cast<std::size_t>(bands));
    progress.setEstimate(bands);
    encodeBands(job, counts, progress);
    countBandStarts(job, counts);
    const CodeLengths lengths = setOptimalTables(jpeg, totalsOf(job, counts));
    return bandBitsOf(counts, lengths);
}

namespace {

// Huffman codes by symbol, made from the table's code lengths in canonical order.
struct CodeTable
{
    std::uint32_t code[256] {};
    int size[256] {};
};

CodeTable codeTable(const JHUFF_TBL& table)
{
    CodeTable out;
    std::uint32_t code = 0;
    int p = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.bits[length]; ++i, ++p) {
            out.code[table.huffval[p]] = code++;
            out.size[table.huffval[p]] = length;
        }
        code <<= 1;
    }
    return out;
}

// Bits written most significant first, a zero byte after each 0xFF. A band starts `phase` bits
// into its first byte: those high bits belong to the band before, so that byte is kept apart
// and stuffed when the two are joined. The last bits of an unfinished byte wait in `pending`.
struct BitString
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint8_t* end = nullptr;
    std::uint64_t pending = 0;
    int count = 0;
    bool first = false; // the next byte is the shared first byte
    std::uint8_t firstByte = 0;

    // Room for `size` bits, each byte possibly stuffed.
    void start(std::size_t size, int phase)
    {
        bytes.reset(new std::uint8_t[size / 4 + 16]);
        end = bytes.get();
        count = phase;
        first = phase > 0;
    }

    __attribute__((always_inline)) void put(std::uint32_t bits, int size)
    {
        pending = (pending << size) | bits;
        count += size;
        if (count >= 32)
            drain();
    }

    // Whole bytes out; fewer than 8 bits stay pending.
    __attribute__((always_inline)) void drain()
    {
        for (; count >= 8;) {
            count -= 8;
            const std::uint8_t byte = std::uint8_t(pending >> count);
            if (first) {
                firstByte = byte;
                first = false;
                continue;
            }
            *end++ = byte;
            if (byte == 0xFF)
                *end++ = 0;
        }
        pending &= (std::uint64_t(1) << count) - 1;
    }
};

struct ScanTables
{
    const CodeTable* dc;
    const CodeTable* ac;
    const ZigZagBits* order;
    bool avx2;
};

// The block's symbols and extra bits as the library's Huffman coder emits them.
inline __attribute__((always_inline)) void encodeSymbols(
    const JCOEF* block, int lastDc, const ScanTables& tables, BitString& out)
{
    int value = block[0] - lastDc;
    int extra = value < 0 ? value - 1 : value;
    int bits = bitsOf(unsigned(std::abs(value)));
    out.put(tables.dc->code[bits], tables.dc->size[bits]);
    if (bits)
        out.put(std::uint32_t(extra) & ((1u << bits) - 1), bits);
    std::uint64_t nonZero
        = (*tables.order)(tables.avx2 ? nonZeroAvx2(block) : nonZeroPortable(block)) & ~std::uint64_t(1);
    int last = 0;
    while (nonZero) {
        const int k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int run = k - last - 1;
        for (; run > 15; run -= 16)
            out.put(tables.ac->code[0xF0], tables.ac->size[0xF0]);
        value = block[ZigZag[k]];
        extra = value < 0 ? value - 1 : value;
        bits = bitsOf(unsigned(std::abs(value)));
        const int symbol = (run << 4) + bits;
        out.put(tables.ac->code[symbol], tables.ac->size[symbol]);
        out.put(std::uint32_t(extra) & ((1u << bits) - 1), bits);
        last = k;
    }
    if (last < DCTSIZE2 - 1)
        out.put(tables.ac->code[0], tables.ac->size[0]);
}

void putMarker(QByteArray& out, int code, int length)
{
    out.append(char(0xFF));
    out.append(char(code));
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
}

// The quantisation tables in component order, each once, in zig-zag order; 16-bit entries only
// where a table needs them. Returns whether any did, which rules out a baseline frame.
bool putQuantTables(QByteArray& out, const jpeg_compress_struct& c)
{
    bool sentQuant[NUM_QUANT_TBLS] = {};
    bool wide = false;
    for (int ci = 0; ci < c.num_components; ++ci) {
        const int index = c.comp_info[ci].quant_tbl_no;
        if (sentQuant[index])
            continue;
        sentQuant[index] = true;
        const JQUANT_TBL& table = *c.quant_tbl_ptrs[index];
        bool sixteen = false;
        for (int i = 0; i < DCTSIZE2; ++i)
            sixteen = sixteen || table.quantval[i] > 255;
        wide = wide || sixteen;
        putMarker(out, 0xDB, sixteen ? DCTSIZE2 * 2 + 1 + 2 : DCTSIZE2 + 1 + 2);
        out.append(char(index + (sixteen ? 0x10 : 0)));
        for (int k = 0; k < DCTSIZE2; ++k) {
            const unsigned value = table.quantval[ZigZag[k]];
            if (sixteen)
                out.append(char(value >> 8));
            out.append(char(value & 0xFF));
        }
    }
    return wide;
}

// The frame header: baseline unless a table is wide or a component uses Huffman tables past 1.
void putFrame(QByteArray& out, const jpeg_compress_struct& c, bool wide)
{
    bool baseline = !wide;
    for (int ci = 0; ci < c.num_components; ++ci)
        baseline = baseline && c.comp_info[ci].dc_tbl_no <= 1 && c.comp_info[ci].ac_tbl_no <= 1;
    putMarker(out, baseline ? 0xC0 : 0xC1, 3 * c.num_components + 2 + 5 + 1);
    out.append(char(c.data_precision));
    out.append(char((c.image_height >> 8) & 0xFF));
    out.append(char(c.image_height & 0xFF));
    out.append(char((c.image_width >> 8) & 0xFF));
    out.append(char(c.image_width & 0xFF));
    out.append(char(c.num_components));
    for (int ci = 0; ci < c.num_components; ++ci) {
        const jpeg_component_info& component = c.comp_info[ci];
        out.append(char(component.component_id));
        out.append(char((component.h_samp_factor << 4) + component.v_samp_factor));
        out.append(char(component.quant_tbl_no));
    }
}

// One Huffman table marker; `index` carries the class in its high nibble.
void putHuffmanTable(QByteArray& out, const JHUFF_TBL& table, int index)
{
    int length = 0;
    for (int i = 1; i <= 16; ++i)
        length += table.bits[i];
    putMarker(out, 0xC4, length + 2 + 1 + 16);
    out.append(char(index));
    for (int i = 1; i <= 16; ++i)
        out.append(char(table.bits[i]));
    out.append(reinterpret_cast<const char*>(table.huffval), length);
}

// The scan's Huffman tables in component order, each once, DC before AC.
void putHuffmanTables(QByteArray& out, const jpeg_compress_struct& c)
{
    bool sentDc[NUM_HUFF_TBLS] = {};
    bool sentAc[NUM_HUFF_TBLS] = {};
    for (int ci = 0; ci < c.num_components; ++ci) {
        const jpeg_component_info& component = c.comp_info[ci];
        if (!sentDc[component.dc_tbl_no]) {
            sentDc[component.dc_tbl_no] = true;
            putHuffmanTable(out, *c.dc_huff_tbl_ptrs[component.dc_tbl_no], component.dc_tbl_no);
        }
        if (!sentAc[component.ac_tbl_no]) {
            sentAc[component.ac_tbl_no] = true;
            putHuffmanTable(out, *c.ac_huff_tbl_ptrs[component.ac_tbl_no], component.ac_tbl_no + 0x10);
        }
    }
}

// The header of the one scan: every component, the full spectrum, no successive approximation.
void putScanHeader(QByteArray& out, const jpeg_compress_struct& c)
{
    putMarker(out, 0xDA, 2 * c.num_components + 2 + 1 + 3);
    out.append(char(c.num_components));
    for (int ci = 0; ci < c.num_components; ++ci) {
        out.append(char(c.comp_info[ci].component_id));
        out.append(char((c.comp_info[ci].dc_tbl_no << 4) + c.comp_info[ci].ac_tbl_no));
    }
    out.append(char(0));
    out.append(char(DCTSIZE2 - 1));
    out.append(char(0));
}

// The markers the library writes between the header and the entropy-coded data: quantisation
// tables in component order (each once), the frame, the Huffman tables of the scan (each once)
// and the scan header.
QByteArray scanHead(const jpeg_compress_struct& c)
{
    QByteArray out;
    const bool wide = putQuantTables(out, c);
    putFrame(out, c, wide);
    putHuffmanTables(out, c);
    putScanHeader(out, c);
    return out;
}

// The code tables by index, DC ones first, made for the tables the components use.
std::vector<CodeTable> codeTables(const jpeg_compress_struct& c)
{
    std::vector<CodeTable> codes(static_cast<std::size_t>(2 * NUM_HUFF_TBLS));
    for (int ci = 0; ci < c.num_components; ++ci) {
        const int d = c.comp_info[ci].dc_tbl_no;
        const int a = c.comp_info[ci].ac_tbl_no;
        codes[std::size_t(d)] = codeTable(*c.dc_huff_tbl_ptrs[d]);
        codes[std::size_t(NUM_HUFF_TBLS + a)] = codeTable(*c.ac_huff_tbl_ptrs[a]);
    }
    return codes;
}

// Each component's tables, pointing into `codes`, so that the coder looks nothing up by index.
std::vector<ScanTables> scanTables(const jpeg_compress_struct& c, const std::vector<CodeTable>& codes)
{
    static const ZigZagBits order;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    std::vector<ScanTables> tables(static_cast<std::size_t>(c.num_components));
    for (int ci = 0; ci < c.num_components; ++ci)
        tables[std::size_t(ci)] = { &codes[std::size_t(c.comp_info[ci].dc_tbl_no)],
            &codes[std::size_t(NUM_HUFF_TBLS + c.comp_info[ci].ac_tbl_no)], &order, avx2 };
    return tables;
}

// Block rows per band, the same bands as FillBlocks counted.
constexpr int BandBlockRows = BandRows / DCTSIZE;

// Where the scan's blocks lie: the block rows of every component, blocks across and down.
struct ScanBlocks
{
    const std::vector<JBLOCKARRAY>& rows;
    const std::vector<ScanTables>& tables;
    int across;
    int down;
};

// Codes band `band` into `into`, its first bit `startBit` into the scan, from the DC values of
// the band before.
void codeBand(const ScanBlocks& scan, int band, std::uint64_t bits, std::uint64_t startBit, BitString& into)
{
    const int n = int(scan.tables.size());
    // A local writer, so that its state stays in registers while bytes are stored.
    BitString out;
    out.start(bits + 8, int(startBit % 8));
    const int top = band * BandBlockRows;
    const int bottom = std::min(scan.down, top + BandBlockRows);
    int lastDc[MAX_COMPONENTS] = {};
    for (int ci = 0; ci < n && top > 0; ++ci)
        lastDc[ci] = scan.rows[std::size_t(ci)][top - 1][scan.across - 1][0];
    for (int by = top; by < bottom; ++by) {
        for (int bx = 0; bx < scan.across; ++bx) {
            for (int ci = 0; ci < n; ++ci) {
                const JCOEF* block = scan.rows[std::size_t(ci)][by][bx];
                encodeSymbols(block, lastDc[ci], scan.tables[std::size_t(ci)], out);
                lastDc[ci] = block[0];
            }
        }
    }
    out.drain();
    into = std::move(out);
}

// The bands joined after the head: each shared byte made of the bits on both sides of a
// boundary, the last byte filled with ones, then the end marker.
QByteArray joinBands(const QByteArray& head, const std::vector<BitString>& strings)
{
    std::size_t total = std::size_t(head.size()) + 8;
    for (const BitString& band : strings)
        total += std::size_t(band.end - band.bytes.get()) + 2;
    QByteArray data(qsizetype(total), Qt::Uninitialized);
    char* at = data.data();
    std::memcpy(at, head.constData(), std::size_t(head.size()));
    at += head.size();
    const auto output = [&](std::uint32_t byte) {
        *at++ = char(byte);
        if (byte == 0xFF)
            *at++ = 0;
    };
    // The bits of the unfinished byte so far, right-aligned: as many as the next band's phase.
    std::uint32_t carry = 0;
    int carryBits = 0;
    for (const BitString& band : strings) {
        if (band.first) {
            // The band did not complete its first byte: all its bits join the carried ones.
            const int bits = band.count - carryBits;
            carry = (carry << bits) | std::uint32_t(band.pending);
            carryBits = band.count;
            continue;
        }
        if (carryBits > 0)
            output((carry << (8 - carryBits)) | band.firstByte);
        const std::size_t size = std::size_t(band.end - band.bytes.get());
        std::memcpy(at, band.bytes.get(), size);
        at += size;
        carry = std::uint32_t(band.pending);
        carryBits = band.count;
    }
    if (carryBits > 0)
        output((carry << (8 - carryBits)) | ((1u << (8 - carryBits)) - 1));
    *at++ = char(0xFF);
    *at++ = char(0xD9);
    data.truncate(qsizetype(at - data.constData()));
    return data;
}

} // namespace

void WriteScan(JpegFileStruct& jpeg, const std::vector<JBLOCKARRAY>& rows, const std::vector<std::uint64_t>& bandBits)
{
    const jpeg_compress_struct& c = *jpeg.compress();
    const std::vector<CodeTable> codes = codeTables(c);
    const std::vector<ScanTables> tables = scanTables(c, codes);
    const ScanBlocks scan { rows, tables, int((c.image_width + DCTSIZE - 1) / DCTSIZE),
        int((c.image_height + DCTSIZE - 1) / DCTSIZE) };

    // Each band's length in bits follows from its symbol counts, so every band knows where its
    // first bit falls and is coded, stuffed, on a thread of its own from the DC values before it.
    const int bands = (scan.down + BandBlockRows - 1) / BandBlockRows;
    std::vector<std::uint64_t> startBits(static_cast<std::size_t>(bands) + 1, 0);
    for (int band = 0; band < bands; ++band)
        startBits[std::size_t(band) + 1] = startBits[std::size_t(band)] + bandBits[std::size_t(band)];
    std::vector<BitString> strings(static_cast<std::size_t>(bands));
    parallelRows(bands, 1, 0, [&](int firstBand, int endBand) {
        for (int band = firstBand; band < endBand; ++band)
            codeBand(scan, band, bandBits[std::size_t(band)], startBits[std::size_t(band)], strings[std::size_t(band)]);
    });

    jpeg.FinishWithStream(joinBands(scanHead(c), strings));
}

} // namespace Nuvra::Document::FileFormat::JpegBlocks
