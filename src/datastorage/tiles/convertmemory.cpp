#include "datastorage/tiles/convertmemory.h"

#include <QtCore/QtGlobal>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Nuvra::DataStorage {
namespace {

using Byte = unsigned char;

// Integers become floats by a multiplication with the nearest reciprocal, never by a division: every
// conversion of the system has to produce these exact products.
constexpr float r8f = 1.0f / 255.0f;
constexpr float r16f = 1.0f / 65535.0f;
constexpr double r8d = 1.0 / 255.0;
constexpr double r16d = 1.0 / 65535.0;
static_assert(255.0f * r8f == 1.0f && 65535.0f * r16f == 1.0f);
static_assert(255.0 * r8d == 1.0 && 65535.0 * r16d == 1.0);

template <class F, class I> constexpr F reciprocal()
{
    if constexpr (std::is_same_v<F, float>)
        return sizeof(I) == 1 ? r8f : r16f;
    else
        return sizeof(I) == 1 ? r8d : r16d;
}

// Clamps to 0..1, NaN giving 0, without branches. Bit masks instead of selects: with constant arms GCC
// threads the selects into branches around the trapping float-to-int conversion, and the loop no
// longer vectorises.
template <class F> inline F clampUnit(F x)
{
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    const Bits positive = Bits(0) - Bits(x > F(0)); // all ones when x > 0; false for NaN
    const Bits v = std::bit_cast<Bits>(x) & positive;
    const Bits below = Bits(0) - Bits(std::bit_cast<F>(v) < F(1));
    return std::bit_cast<F>((v & below) | (std::bit_cast<Bits>(F(1)) & ~below));
}

// Float to 8 or 16 bits in the source's precision: saturates instead of wrapping, then scales and
// rounds half away from zero (the clamped value is never negative).
template <class I, class F> inline I floatToInt(F x)
{
    constexpr F scale = sizeof(I) == 1 ? F(255) : F(65535);
    return static_cast<I>(static_cast<std::int32_t>(clampUnit(x) * scale + F(0.5)));
}

template <class D, class S> inline D convertValue(S v)
{
    if constexpr (std::is_same_v<D, S>) {
        return v;
    } else if constexpr (std::is_same_v<S, std::uint8_t> && std::is_same_v<D, std::uint16_t>) {
        return static_cast<D>(v * 257u);
    } else if constexpr (std::is_same_v<S, std::uint16_t> && std::is_same_v<D, std::uint8_t>) {
        return static_cast<D>((std::uint32_t(v) + 127u) / 257u);
    } else if constexpr (std::is_integral_v<S>) {
        return static_cast<D>(v) * reciprocal<D, S>();
    } else if constexpr (std::is_integral_v<D>) {
        return floatToInt<D>(v);
    } else {
        // Adding +0 turns a negative zero into a positive one and leaves every other value alone.
        return static_cast<D>(v) + D(0);
    }
}

using RunFn = void (*)(Byte* dst, const Byte* src, std::size_t count);
using StridedFn
    = void (*)(Byte* dst, const Byte* src, std::size_t count, std::ptrdiff_t dstStep, std::ptrdiff_t srcStep);

template <class D, class S> void convertRun(Byte* __restrict dst, const Byte* __restrict src, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        S s;
        std::memcpy(&s, src + i * sizeof(S), sizeof(S));
        const D d = convertValue<D, S>(s);
        std::memcpy(dst + i * sizeof(D), &d, sizeof(D));
    }
}

template <class D, class S>
void convertStrided(
    Byte* __restrict dst, const Byte* __restrict src, std::size_t count, std::ptrdiff_t dstStep, std::ptrdiff_t srcStep)
{
    for (std::size_t i = 0; i < count; ++i) {
        S s;
        std::memcpy(&s, src + std::ptrdiff_t(i) * srcStep, sizeof(S));
        const D d = convertValue<D, S>(s);
        std::memcpy(dst + std::ptrdiff_t(i) * dstStep, &d, sizeof(D));
    }
}

struct Kernel
{
    RunFn run;
    StridedFn strided;
};

template <class D, class S> constexpr Kernel kernel()
{
    return { convertRun<D, S>, convertStrided<D, S> };
}

// Indexed [source][destination] by -code - 1. The diagonal is never used: equal codes copy bytes.
constexpr Kernel numericKernels[4][4] = {
    { kernel<std::uint8_t, std::uint8_t>(), kernel<std::uint16_t, std::uint8_t>(), kernel<float, std::uint8_t>(),
        kernel<double, std::uint8_t>() },
    { kernel<std::uint8_t, std::uint16_t>(), kernel<std::uint16_t, std::uint16_t>(), kernel<float, std::uint16_t>(),
        kernel<double, std::uint16_t>() },
    { kernel<std::uint8_t, float>(), kernel<std::uint16_t, float>(), kernel<float, float>(), kernel<double, float>() },
    { kernel<std::uint8_t, double>(), kernel<std::uint16_t, double>(), kernel<float, double>(),
        kernel<double, double>() },
};

const Kernel& numericKernel(ChannelType dstType, ChannelType srcType)
{
    return numericKernels[-srcType - 1][-dstType - 1];
}

bool supported(ChannelType dstType, ChannelType srcType)
{
    if (dstType == srcType)
        return elementSize(dstType) > 0;
    return isNumericType(dstType) && isNumericType(srcType);
}

bool refuse(ChannelType dstType, ChannelType srcType)
{
    qCritical("can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

// Bytes between an interleaved pixel buffer and a channel with the steps known to the compiler,
// which then unrolls and vectorises the moves that loading and saving RGB and CMYK images make.
template <int DstStep, int SrcStep>
void copyBytesFixed(Byte* __restrict dst, const Byte* __restrict src, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i * DstStep] = src[i * SrcStep];
}

#if defined(__x86_64__) || defined(__i386__)
// One byte of every SrcStep (3 or 4) into adjacent bytes, 16 at a time with byte shuffles: what
// every RGB or RGBA reader does to each channel. The loads end at the last byte taken, never
// beyond the source's last element.
template <int SrcStep> struct GatherPlan
{
    static constexpr int Loads = SrcStep; // 16-byte loads per 16 bytes out
    int offsets[Loads] {};
    alignas(16) signed char masks[Loads][16] {};

    constexpr GatherPlan()
    {
        // The last load ends at byte 15 * SrcStep, the last one taken.
        for (int k = 0; k < Loads; ++k)
            offsets[k] = k == Loads - 1 ? 15 * SrcStep - 15 : 16 * k;
        for (int k = 0; k < Loads; ++k)
            for (int j = 0; j < 16; ++j) {
                // Each output byte comes from the first load that holds it.
                bool earlier = false;
                for (int e = 0; e < k; ++e)
                    earlier = earlier || (j * SrcStep - offsets[e] >= 0 && j * SrcStep - offsets[e] < 16);
                const int at = j * SrcStep - offsets[k];
                masks[k][j] = static_cast<signed char>(!earlier && at >= 0 && at < 16 ? at : -1);
            }
    }
};

template <int SrcStep> constexpr GatherPlan<SrcStep> gatherPlan {};

template <int SrcStep>
__attribute__((target("ssse3"))) std::size_t gatherBytesSsse3(Byte* dst, const Byte* src, std::size_t count)
{
    const GatherPlan<SrcStep>& plan = gatherPlan<SrcStep>;
    constexpr int Loads = GatherPlan<SrcStep>::Loads;
    __m128i m[Loads];
    for (int k = 0; k < Loads; ++k)
        m[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.masks[k]));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const Byte* s = src + i * SrcStep;
        __m128i out = _mm_setzero_si128();
        for (int k = 0; k < Loads; ++k)
            out = _mm_or_si128(
                out, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + plan.offsets[k])), m[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    return i;
}

// Adjacent bytes into one byte of every DstStep (3 or 4), 16 at a time: what writing an RGB or
// RGBA buffer does with each channel. A block of the destination is loaded, the taken bytes are
// merged in and it is stored back, so the bytes between keep their values; the blocks end at the
// last byte written, never beyond the destination's last element. Blocks are all loaded before any
// is stored, so the overlap of the last block with the one before gets the same bytes from both.
template <int DstStep> struct ScatterPlan
{
    static constexpr int Stores = DstStep; // 16-byte blocks per 16 bytes in
    int offsets[Stores] {};
    alignas(16) signed char shuffles[Stores][16] {};
    alignas(16) signed char keeps[Stores][16] {};

    constexpr ScatterPlan()
    {
        for (int k = 0; k < Stores; ++k) {
            offsets[k] = k == Stores - 1 ? 15 * DstStep - 15 : 16 * k;
            for (int j = 0; j < 16; ++j) {
                const int at = offsets[k] + j;
                const bool taken = at % DstStep == 0;
                shuffles[k][j] = static_cast<signed char>(taken ? at / DstStep : -1);
                keeps[k][j] = static_cast<signed char>(taken ? 0 : -1);
            }
        }
    }
};

template <int DstStep> constexpr ScatterPlan<DstStep> scatterPlan {};

template <int DstStep>
__attribute__((target("ssse3"))) std::size_t scatterBytesSsse3(Byte* dst, const Byte* src, std::size_t count)
{
    const ScatterPlan<DstStep>& plan = scatterPlan<DstStep>;
    constexpr int Stores = ScatterPlan<DstStep>::Stores;
    __m128i shuffle[Stores], keep[Stores];
    for (int k = 0; k < Stores; ++k) {
        shuffle[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.shuffles[k]));
        keep[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.keeps[k]));
    }
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Byte* d = dst + i * DstStep;
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i block[Stores];
        for (int k = 0; k < Stores; ++k)
            block[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + plan.offsets[k]));
        for (int k = 0; k < Stores; ++k)
            block[k] = _mm_or_si128(_mm_and_si128(block[k], keep[k]), _mm_shuffle_epi8(in, shuffle[k]));
        for (int k = 0; k < Stores; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + plan.offsets[k]), block[k]);
    }
    return i;
}

bool haveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
template <int SrcStep>
__attribute__((target("ssse3"))) void gatherByteRowsSsse3(
    Byte* dst, const Byte* src, std::size_t count, int rows, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride)
{
    for (int y = 0; y < rows; ++y) {
        Byte* d = dst + y * dstRowStride;
        const Byte* row = src + y * srcRowStride;
        const std::size_t done = gatherBytesSsse3<SrcStep>(d, row, count);
        copyBytesFixed<1, SrcStep>(d + done, row + done * SrcStep, count - done);
    }
}
#endif

// One byte of every SrcStep into adjacent bytes.
template <int SrcStep> void gatherBytes(Byte* dst, const Byte* src, std::size_t count)
{
    std::size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (haveSsse3())
        done = gatherBytesSsse3<SrcStep>(dst, src, count);
#endif
    copyBytesFixed<1, SrcStep>(dst + done, src + done * SrcStep, count - done);
}

// Rows of gathers, as a tile piece is written from an interleaved buffer: the shuffle masks are
// loaded and the processor's support asked once for all rows, not once a row.
template <int SrcStep>
void gatherByteRows(
    Byte* dst, const Byte* src, std::size_t count, int rows, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride)
{
#if defined(__x86_64__) || defined(__i386__)
    if (haveSsse3()) {
        gatherByteRowsSsse3<SrcStep>(dst, src, count, rows, dstRowStride, srcRowStride);
        return;
    }
#endif
    for (int y = 0; y < rows; ++y)
        copyBytesFixed<1, SrcStep>(dst + y * dstRowStride, src + y * srcRowStride, count);
}

// Adjacent bytes into one byte of every DstStep; the bytes between are rewritten with their own
// values, so no other thread may write the same pixels meanwhile.
template <int DstStep> void scatterBytes(Byte* dst, const Byte* src, std::size_t count)
{
    std::size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (haveSsse3())
        done = scatterBytesSsse3<DstStep>(dst, src, count);
#endif
    copyBytesFixed<DstStep, 1>(dst + done * DstStep, src + done, count - done);
}

// Single bytes with any steps; the common interleaved layouts take the fixed-step forms.
void copyStridedBytes(Byte* dst, const Byte* src, std::size_t count, std::ptrdiff_t dstStep, std::ptrdiff_t srcStep)
{
    if (dstStep == 1 && srcStep == 3)
        gatherBytes<3>(dst, src, count);
    else if (dstStep == 1 && srcStep == 4)
        gatherBytes<4>(dst, src, count);
    else if (dstStep == 3 && srcStep == 1)
        scatterBytes<3>(dst, src, count);
    else if (dstStep == 4 && srcStep == 1)
        scatterBytes<4>(dst, src, count);
    else
        convertStrided<std::uint8_t, std::uint8_t>(dst, src, count, dstStep, srcStep);
}

// Element-wise copy for equal types whose elements are not adjacent.
void copyStrided(
    Byte* dst, const Byte* src, int size, std::size_t count, std::ptrdiff_t dstStep, std::ptrdiff_t srcStep)
{
    switch (size) {
    case 1:
        copyStridedBytes(dst, src, count, dstStep, srcStep);
        return;
    case 2:
        convertStrided<std::uint16_t, std::uint16_t>(dst, src, count, dstStep, srcStep);
        return;
    case 4:
        convertStrided<std::uint32_t, std::uint32_t>(dst, src, count, dstStep, srcStep);
        return;
    case 8:
        convertStrided<std::uint64_t, std::uint64_t>(dst, src, count, dstStep, srcStep);
        return;
    default:
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(
                dst + std::ptrdiff_t(i) * dstStep, src + std::ptrdiff_t(i) * srcStep, static_cast<std::size_t>(size));
        return;
    }
}

} // namespace

bool convertMemory(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int count)
{
    if (count <= 0)
        return true;
    if (!supported(dstType, srcType))
        return refuse(dstType, srcType);
    if (dstType == srcType) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize(dstType)));
        return true;
    }
    numericKernel(dstType, srcType)
        .run(static_cast<Byte*>(dst), static_cast<const Byte*>(src), static_cast<std::size_t>(count));
    return true;
}

bool convertMemory2D(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int columns, int rows,
    int dstStep, int srcStep, int dstRowStride, int srcRowStride)
{
    if (columns <= 0 || rows <= 0)
        return true;
    if (!supported(dstType, srcType))
        return refuse(dstType, srcType);

    const int dstSize = elementSize(dstType);
    const int srcSize = elementSize(srcType);
    const bool adjacent = dstStep == dstSize && srcStep == srcSize;
    const std::ptrdiff_t dstRowBytes = std::ptrdiff_t(columns) * dstSize;
    const std::ptrdiff_t srcRowBytes = std::ptrdiff_t(columns) * srcSize;
    auto* out = static_cast<Byte*>(dst);
    auto* in = static_cast<const Byte*>(src);
    const auto width = static_cast<std::size_t>(columns);

    // Adjacent elements in rows that follow each other without gaps are one run.
    const bool oneRun = adjacent && ((dstRowStride == dstRowBytes && srcRowStride == srcRowBytes) || rows == 1);

    if (dstType == srcType) {
        if (oneRun) {
            std::memcpy(out, in, width * static_cast<std::size_t>(rows) * static_cast<std::size_t>(dstSize));
            return true;
        }
        if (dstSize == 1 && dstStep == 1 && (srcStep == 3 || srcStep == 4)) {
            if (srcStep == 3)
                gatherByteRows<3>(out, in, width, rows, dstRowStride, srcRowStride);
            else
                gatherByteRows<4>(out, in, width, rows, dstRowStride, srcRowStride);
            return true;
        }
        for (int y = 0; y < rows; ++y) {
            Byte* d = out + y * std::ptrdiff_t(dstRowStride);
            const Byte* s = in + y * std::ptrdiff_t(srcRowStride);
            if (adjacent)
                std::memcpy(d, s, static_cast<std::size_t>(dstRowBytes));
            else
                copyStrided(d, s, dstSize, width, dstStep, srcStep);
        }
        return true;
    }

    const Kernel& k = numericKernel(dstType, srcType);
    if (oneRun) {
        k.run(out, in, width * static_cast<std::size_t>(rows));
        return true;
    }
    for (int y = 0; y < rows; ++y) {
        Byte* d = out + y * std::ptrdiff_t(dstRowStride);
        const Byte* s = in + y * std::ptrdiff_t(srcRowStride);
        if (adjacent)
            k.run(d, s, width);
        else
            k.strided(d, s, width, dstStep, srcStep);
    }
    return true;
}

} // namespace Nuvra::DataStorage
