#pragma once

// Sample accessors for TIFF samples that become float channels (nominal range 0 to 1): 16-, 24-,
// 32- and 64-bit floating point and 24-, 32- and 64-bit unsigned integers.
//
// Like the packed accessors, each is one pointer to the first element of a decoded buffer whose
// elements arrive in the machine's byte order (the row codec swaps), and owns nothing.
// `Value` gives the float the channel receives: floating-point samples are clamped to 0..1, an
// infinity clamps to its end of the range and NaN gives 0, so that no channel ever holds a value
// the pipeline cannot compare. Half floats are IEEE 754 binary16 and 24-bit floats the same
// layout with 7 exponent bits (bias 63) and 16 fraction bits, both decoded exactly (subnormals
// included, every value fits a float). `Index` is the ColorMap index a sample selects: its
// integer value truncated toward zero, low 16 bits.
//
// The unpacking works on raw bits: `operator[]` gives element i's bit pattern (or integer) widened
// to 64 bits, so that the horizontal predictor can sum patterns modulo 2^bits before they become
// numbers, and the static `scale`, `indexOf` and, for floating point, `number` (the unclamped
// value) turn such a pattern into what `Value`, `Index` and the CIELab mapping need.

#include "formats/samplecontainers.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Nuvra::Document::FileFormat {

namespace TiffWideDetail {

// Clamped to 0..1; NaN gives 0.
inline float clampUnit(double v) noexcept
{
    if (!(v > 0.0))
        return 0.0f;
    return v >= 1.0 ? 1.0f : static_cast<float>(v);
}

// A sign bit, an exponent field of `ExpBits` and a fraction of `FracBits`, IEEE style: exponent 0
// is subnormal, the largest exponent infinity or NaN.
template <unsigned ExpBits, unsigned FracBits> double decodeSmallFloat(std::uint32_t bits) noexcept
{
    constexpr std::uint32_t expMax = (1u << ExpBits) - 1;
    constexpr int bias = int(expMax >> 1);
    const bool negative = (bits >> (ExpBits + FracBits)) & 1u;
    const std::uint32_t exponent = (bits >> FracBits) & expMax;
    const std::uint32_t fraction = bits & ((1u << FracBits) - 1);
    double magnitude;
    if (exponent == expMax)
        magnitude = fraction ? std::nan("") : INFINITY;
    else if (exponent == 0)
        magnitude = std::ldexp(double(fraction), 1 - bias - int(FracBits));
    else
        magnitude = std::ldexp(double(fraction | (1u << FracBits)), int(exponent) - bias - int(FracBits));
    return negative ? -magnitude : magnitude;
}

// Truncated toward zero, low 16 bits; NaN and values beyond the 64-bit range give 0.
inline unsigned indexOf(double v) noexcept
{
    if (!(std::fabs(v) < 9.2e18))
        return 0;
    return unsigned(std::uint64_t(std::int64_t(v)) & 0xFFFFu);
}

inline constexpr std::uint64_t allOnes(unsigned bits) noexcept
{
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

inline std::uint32_t word24(const uint24& u) noexcept
{
    return std::uint32_t(u.bytes[0]) | std::uint32_t(u.bytes[1]) << 8 | std::uint32_t(u.bytes[2]) << 16;
}

} // namespace TiffWideDetail

// Half floats, read as 16-bit words.
class LoadArrayFloat16
{
public:
    using Element = unsigned short;
    static constexpr unsigned bits = 16;
    static constexpr bool floating = true;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArrayFloat16(const unsigned short* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return m_data[i]; }
    static double number(std::uint64_t raw) noexcept
    {
        return TiffWideDetail::decodeSmallFloat<5, 10>(std::uint32_t(raw));
    }
    static float scale(std::uint64_t raw) noexcept { return TiffWideDetail::clampUnit(number(raw)); }
    static unsigned indexOf(std::uint64_t raw) noexcept { return TiffWideDetail::indexOf(number(raw)); }
    double Raw(std::size_t i) const noexcept { return number(m_data[i]); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return scale(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return indexOf(m_data[i]); }

private:
    const unsigned short* m_data;
};

// 24-bit floats, read as 24-bit units.
class LoadArrayFloat24
{
public:
    using Element = uint24;
    static constexpr unsigned bits = 24;
    static constexpr bool floating = true;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArrayFloat24(const uint24* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return TiffWideDetail::word24(m_data[i]); }
    static double number(std::uint64_t raw) noexcept
    {
        return TiffWideDetail::decodeSmallFloat<7, 16>(std::uint32_t(raw));
    }
    static float scale(std::uint64_t raw) noexcept { return TiffWideDetail::clampUnit(number(raw)); }
    static unsigned indexOf(std::uint64_t raw) noexcept { return TiffWideDetail::indexOf(number(raw)); }
    double Raw(std::size_t i) const noexcept { return number((*this)[i]); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return scale((*this)[i]); }
    unsigned Index(std::size_t i) const noexcept { return indexOf((*this)[i]); }

private:
    const uint24* m_data;
};

// 32- and 64-bit IEEE floats, read as themselves; `Bits` is the unsigned integer of their width.
template <class Float, class Bits> class LoadArrayIeee
{
public:
    using Element = Float;
    static constexpr unsigned bits = sizeof(Float) * 8;
    static constexpr bool floating = true;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArrayIeee(const Float* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return std::bit_cast<Bits>(m_data[i]); }
    static double number(std::uint64_t raw) noexcept { return std::bit_cast<Float>(Bits(raw)); }
    static float scale(std::uint64_t raw) noexcept { return TiffWideDetail::clampUnit(number(raw)); }
    static unsigned indexOf(std::uint64_t raw) noexcept { return TiffWideDetail::indexOf(number(raw)); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return TiffWideDetail::clampUnit(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::indexOf(m_data[i]); }

private:
    const Float* m_data;
};

using LoadArrayFloat = LoadArrayIeee<float, std::uint32_t>;
using LoadArrayDbl = LoadArrayIeee<double, std::uint64_t>;

// Unsigned 24-bit integers: v / (2^24 - 1).
class LoadArray24
{
public:
    using Element = uint24;
    static constexpr unsigned bits = 24;
    static constexpr bool floating = false;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArray24(const uint24* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return TiffWideDetail::word24(m_data[i]); }
    static float scale(std::uint64_t raw) noexcept { return float(std::uint32_t(raw)) / 16777215.0f; }
    static unsigned indexOf(std::uint64_t raw) noexcept { return unsigned(raw & 0xFFFFu); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return scale((*this)[i]); }
    unsigned Index(std::size_t i) const noexcept { return indexOf((*this)[i]); }

private:
    const uint24* m_data;
};

// Unsigned 32-bit integers: v / (2^32 - 1) in double precision.
class LoadArray32
{
public:
    using Element = unsigned int;
    static constexpr unsigned bits = 32;
    static constexpr bool floating = false;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArray32(const unsigned int* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return m_data[i]; }
    static float scale(std::uint64_t raw) noexcept { return float(double(raw) / 4294967295.0); }
    static unsigned indexOf(std::uint64_t raw) noexcept { return unsigned(raw & 0xFFFFu); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return scale(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return indexOf(m_data[i]); }

private:
    const unsigned int* m_data;
};

// Unsigned 64-bit integers: v x 2^-64, where the largest value rounds to exactly 1.
class LoadArray64
{
public:
    using Element = unsigned long long;
    static constexpr unsigned bits = 64;
    static constexpr bool floating = false;
    static constexpr std::uint64_t maxRaw = TiffWideDetail::allOnes(bits);
    explicit LoadArray64(const unsigned long long* data) noexcept
        : m_data(data)
    {
    }
    std::uint64_t operator[](std::size_t i) const noexcept { return m_data[i]; }
    static float scale(std::uint64_t raw) noexcept { return float(std::ldexp(double(raw), -64)); }
    static unsigned indexOf(std::uint64_t raw) noexcept { return unsigned(raw & 0xFFFFu); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return scale(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return indexOf(m_data[i]); }

private:
    const unsigned long long* m_data;
};

} // namespace Nuvra::Document::FileFormat
