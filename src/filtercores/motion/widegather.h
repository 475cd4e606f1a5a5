#pragma once

// What the motion and radial engines' AVX2 loops share: whether the processor has AVX2, and eight
// elements of a raster read as floats through 32-bit offsets.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Nuvra::Document::Filters {

#if defined(__x86_64__) || defined(__i386__)
// An 8- or 16-bit raster is read in 32-bit words: this many elements must follow its last one.
inline constexpr size_t WideGatherPadding = 4;

// Chosen at the first call, not by the loader: a loader-time resolver runs before a sanitizer's
// runtime is ready.
inline bool hasAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// The elements at base[index[i]], exactly as floats.
template <class T> __attribute__((target("avx2"))) inline __m256 gatherFloats(const T* base, __m256i index)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_i32gather_ps(base, index, 4);
    } else {
        const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, int(sizeof(T)));
        const __m256i mask = _mm256_set1_epi32(std::is_same_v<T, std::uint8_t> ? 0xff : 0xffff);
        return _mm256_cvtepi32_ps(_mm256_and_si256(words, mask));
    }
}
#else
inline constexpr size_t WideGatherPadding = 0;
inline bool hasAvx2()
{
    return false;
}
#endif

} // namespace Nuvra::Document::Filters
