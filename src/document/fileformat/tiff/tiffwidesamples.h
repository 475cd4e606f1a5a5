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

#include "document/fileformat/samplecontainers.h"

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
    explicit LoadArrayFloat16(const unsigned short* data) noexcept
        : m_data(data)
    {
    }
    double Raw(std::size_t i) const noexcept { return TiffWideDetail::decodeSmallFloat<5, 10>(m_data[i]); }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return TiffWideDetail::clampUnit(Raw(i)); }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::indexOf(Raw(i)); }

private:
    const unsigned short* m_data;
};

// 24-bit floats, read as 24-bit units.
class LoadArrayFloat24
{
public:
    using Element = uint24;
    static constexpr unsigned bits = 24;
    explicit LoadArrayFloat24(const uint24* data) noexcept
        : m_data(data)
    {
    }
    double Raw(std::size_t i) const noexcept
    {
        return TiffWideDetail::decodeSmallFloat<7, 16>(TiffWideDetail::word24(m_data[i]));
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return TiffWideDetail::clampUnit(Raw(i)); }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::indexOf(Raw(i)); }

private:
    const uint24* m_data;
};

class LoadArrayFloat
{
public:
    using Element = float;
    static constexpr unsigned bits = 32;
    explicit LoadArrayFloat(const float* data) noexcept
        : m_data(data)
    {
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return TiffWideDetail::clampUnit(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::indexOf(m_data[i]); }

private:
    const float* m_data;
};

class LoadArrayDbl
{
public:
    using Element = double;
    static constexpr unsigned bits = 64;
    explicit LoadArrayDbl(const double* data) noexcept
        : m_data(data)
    {
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return TiffWideDetail::clampUnit(m_data[i]); }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::indexOf(m_data[i]); }

private:
    const double* m_data;
};

// Unsigned 24-bit integers: v / (2^24 - 1).
class LoadArray24
{
public:
    using Element = uint24;
    static constexpr unsigned bits = 24;
    explicit LoadArray24(const uint24* data) noexcept
        : m_data(data)
    {
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept
    {
        return float(TiffWideDetail::word24(m_data[i])) / 16777215.0f;
    }
    unsigned Index(std::size_t i) const noexcept { return TiffWideDetail::word24(m_data[i]) & 0xFFFFu; }

private:
    const uint24* m_data;
};

// Unsigned 32-bit integers: v / (2^32 - 1) in double precision.
class LoadArray32
{
public:
    using Element = unsigned int;
    static constexpr unsigned bits = 32;
    explicit LoadArray32(const unsigned int* data) noexcept
        : m_data(data)
    {
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept { return float(double(m_data[i]) / 4294967295.0); }
    unsigned Index(std::size_t i) const noexcept { return m_data[i] & 0xFFFFu; }

private:
    const unsigned int* m_data;
};

// Unsigned 64-bit integers: v x 2^-64, where the largest value rounds to exactly 1.
class LoadArray64
{
public:
    using Element = unsigned long long;
    static constexpr unsigned bits = 64;
    explicit LoadArray64(const unsigned long long* data) noexcept
        : m_data(data)
    {
    }
    float Value(std::size_t i, unsigned /*channel*/) const noexcept
    {
        return float(std::ldexp(double(m_data[i]), -64));
    }
    unsigned Index(std::size_t i) const noexcept { return unsigned(m_data[i] & 0xFFFFu); }

private:
    const unsigned long long* m_data;
};

} // namespace Nuvra::Document::FileFormat
