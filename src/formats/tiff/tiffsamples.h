#pragma once

// Sample accessors over one decoded TIFF strip row or tile: which bits hold sample i, and the
// channel value it becomes.
//
// Samples of up to 15 bits are one bit stream, most significant bit first and without gaps, so
// one template serves every packed width. An accessor is a single pointer to the first byte of a
// decoded buffer and owns nothing. A sample that does not fill whole bytes is fetched as a 16- or
// 24-bit window starting at its first byte, so the caller keeps one readable byte after the data
// (the decoders allocate one spare, zeroed byte); the 1-, 2-, 4- and 8-bit members never read
// past a sample's own byte.
//
// Scaling is floor(v * max / (2^n - 1)), truncated and never rounded, so that only the largest raw
// value reaches the target maximum: max is 255 up to 8 bits and 65535 from 9 bits on. It is done
// with one multiply-high and a shift that the compile-time check below proves exact for every raw
// value, with no floating point.

#include <cstddef>
#include <cstdint>
#include <numeric>

namespace Nuvra::Document::FileFormat {

template <unsigned Bits> class PackedSamples
{
    static_assert(Bits >= 1 && Bits <= 15, "packed samples are 1 to 15 bits wide");

public:
    using Element = unsigned char;
    static constexpr unsigned bits = Bits;
    static constexpr unsigned maxRaw = (1u << Bits) - 1;
    static constexpr unsigned maxValue = Bits <= 8 ? 255u : 65535u;

    explicit PackedSamples(const unsigned char* data) noexcept
        : m_data(data)
    {
    }

    // The raw value of sample `index`, 0 to 2^Bits - 1 (palette indices are read so).
    unsigned operator[](std::size_t index) const noexcept
    {
        const std::size_t bit = index * Bits;
        const unsigned char* p = m_data + (bit >> 3);
        const unsigned shift = unsigned(bit & 7);
        if constexpr (FetchBytes == 1)
            return (unsigned(p[0]) >> (8 - shift - Bits)) & maxRaw;
        else if constexpr (FetchBytes == 2)
            return ((unsigned(p[0]) << 8 | p[1]) >> (16 - shift - Bits)) & maxRaw;
        else
            return ((unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]) >> (24 - shift - Bits)) & maxRaw;
    }

    // Sample `index` scaled to the target channel range; the channel position is not needed here.
    unsigned Value(std::size_t index, unsigned /*channel*/) const noexcept { return scale((*this)[index]); }

    static constexpr unsigned scale(unsigned raw) noexcept
    {
        return unsigned((std::uint64_t(raw) * maxValue * Multiplier) >> Shift);
    }

private:
    // Widest bit offset a sample can start at is 8 - gcd(Bits, 8); the window must cover it.
    static constexpr unsigned FetchBytes = (8 - std::gcd(Bits, 8u) + Bits + 7) / 8;
    // Large enough that the rounding error of the multiplier never reaches the next integer.
    static constexpr unsigned Shift = Bits <= 8 ? 32 : 47;
    static constexpr std::uint64_t Multiplier = ((std::uint64_t(1) << Shift) + maxRaw - 1) / maxRaw;

    static constexpr bool scalingIsExact() noexcept
    {
        for (unsigned v = 0; v <= maxRaw; ++v)
            if (scale(v) != v * maxValue / maxRaw)
                return false;
        return true;
    }
    static_assert(scalingIsExact(), "the multiply-high must give floor(v * max / (2^n - 1)) exactly");

    const unsigned char* m_data;
};

// 8-bit samples: byte i, used as it stands.
class LoadArray8
{
public:
    using Element = unsigned char;
    static constexpr unsigned bits = 8;
    static constexpr unsigned maxRaw = 255;
    static constexpr unsigned maxValue = 255;

    explicit LoadArray8(const unsigned char* data) noexcept
        : m_data(data)
    {
    }

    unsigned operator[](std::size_t index) const noexcept { return m_data[index]; }
    unsigned Value(std::size_t index, unsigned /*channel*/) const noexcept { return m_data[index]; }
    static constexpr unsigned scale(unsigned raw) noexcept { return raw; }

private:
    const unsigned char* m_data;
};

using LoadArray1pixel = PackedSamples<1>;
using LoadArray2pixel = PackedSamples<2>;
using LoadArray3pixel = PackedSamples<3>;
using LoadArray4pixel = PackedSamples<4>;
using LoadArray5pixel = PackedSamples<5>;
using LoadArray6pixel = PackedSamples<6>;
using LoadArray7pixel = PackedSamples<7>;
using LoadArray9pixel = PackedSamples<9>;
using LoadArray10pixel = PackedSamples<10>;
using LoadArray11pixel = PackedSamples<11>;
using LoadArray12pixel = PackedSamples<12>;
using LoadArray13pixel = PackedSamples<13>;
using LoadArray14pixel = PackedSamples<14>;
using LoadArray15pixel = PackedSamples<15>;

// 16-bit samples: word i, already in the machine's byte order (the row codec swaps), used as it stands.
class LoadArray16
{
public:
    using Element = unsigned short;
    static constexpr unsigned bits = 16;
    static constexpr unsigned maxRaw = 65535;
    static constexpr unsigned maxValue = 65535;

    explicit LoadArray16(const unsigned short* data) noexcept
        : m_data(data)
    {
    }

    unsigned operator[](std::size_t index) const noexcept { return m_data[index]; }
    unsigned Value(std::size_t index, unsigned /*channel*/) const noexcept { return m_data[index]; }
    static constexpr unsigned scale(unsigned raw) noexcept { return raw; }

private:
    const unsigned short* m_data;
};

} // namespace Nuvra::Document::FileFormat
