#pragma once

// Sample accessors and packers of stored rows: the template arguments through which the row
// converters of the formats read sample n of a row, whatever its bit depth. Samples below 8 bits
// are packed from the most significant bit down; Widen turns a sample into an 8-bit value
// (the full range of the depth onto 0..255), 16-bit samples stay as they are.

namespace Nuvra::Document::FileFormat {

struct LoadArray16
{
    using Raw = unsigned short;
    static constexpr int Bits = 16;
    static unsigned Get(const unsigned short* row, unsigned n) noexcept { return row[n]; }
    static unsigned Widen(unsigned v) noexcept { return v; }
};

struct LoadArray8
{
    using Raw = unsigned char;
    static constexpr int Bits = 8;
    static unsigned Get(const unsigned char* row, unsigned n) noexcept { return row[n]; }
    static unsigned Widen(unsigned v) noexcept { return v; }
};

struct LoadArray4pixel
{
    using Raw = unsigned char;
    static constexpr int Bits = 4;
    static unsigned Get(const unsigned char* row, unsigned n) noexcept
    {
        return (n & 1) ? row[n >> 1] & 0x0Fu : unsigned(row[n >> 1]) >> 4;
    }
    static unsigned Widen(unsigned v) noexcept { return v * 17; }
};

struct LoadArray2pixel
{
    using Raw = unsigned char;
    static constexpr int Bits = 2;
    static unsigned Get(const unsigned char* row, unsigned n) noexcept
    {
        return (unsigned(row[n >> 2]) >> (6 - 2 * (n & 3))) & 3u;
    }
    static unsigned Widen(unsigned v) noexcept { return v * 85; }
};

struct LoadArray1pixel
{
    using Raw = unsigned char;
    static constexpr int Bits = 1;
    static unsigned Get(const unsigned char* row, unsigned n) noexcept
    {
        return (unsigned(row[n >> 3]) >> (7 - (n & 7))) & 1u;
    }
    static unsigned Widen(unsigned v) noexcept { return v ? 255u : 0u; }
};

struct SaveArray8
{
    using Raw = unsigned char;
    static constexpr int Bits = 8;
    static void Put(unsigned char* row, unsigned n, unsigned v) noexcept { row[n] = static_cast<unsigned char>(v); }
};

struct SaveArray16
{
    using Raw = unsigned short;
    static constexpr int Bits = 16;
    static void Put(unsigned short* row, unsigned n, unsigned v) noexcept { row[n] = static_cast<unsigned short>(v); }
};

} // namespace Nuvra::Document::FileFormat
