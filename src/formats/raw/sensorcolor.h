#pragma once

// Colour filter pattern functors: which channel index the sample at column x, row y (sample c
// of a pixel, for data with several samples per pixel) belongs to. One small value type per
// layout, so that the readers' sample templates and the demosaics are written once and
// instantiated per layout; the call operators are inline table look-ups that never touch the
// byte array's reference count.
//
// Each functor keeps a private copy of the pattern, padded with zeros to the cells its layout
// reads (16, or 36 for 6 x 6), so a short pattern from a damaged file reads colour 0 rather than
// memory past the array. The result is the stored byte: callers that index by it bound it.

#include <QtCore/QByteArray>

namespace Nuvra::Document::FileFormat {

namespace Detail {
// A detached copy of the pattern with at least `cells` bytes.
inline QByteArray paddedPattern(const QByteArray& pattern, int cells)
{
    QByteArray copy(pattern.constData(), pattern.size());
    if (copy.size() < cells)
        copy.append(QByteArray(cells - copy.size(), '\0'));
    return copy;
}
} // namespace Detail

// 2 columns by 8 rows (Bayer and the other two-column patterns).
class SensorColor
{
public:
    explicit SensorColor(const QByteArray& pattern)
        : m_pattern(Detail::paddedPattern(pattern, 16))
        , m_cells(reinterpret_cast<const unsigned char*>(m_pattern.constData()))
    {
    }
    SensorColor(const SensorColor& o)
        : SensorColor(o.m_pattern)
    {
    }
    SensorColor& operator=(const SensorColor&) = delete;
    unsigned char operator()(unsigned x, unsigned y, unsigned char = 0) const noexcept
    {
        return m_cells[(y & 7u) * 2u + (x & 1u)];
    }

private:
    QByteArray m_pattern;
    const unsigned char* m_cells;
};

// 4 by 4 (staggered layouts).
class SensorColor2
{
public:
    explicit SensorColor2(const QByteArray& pattern)
        : m_pattern(Detail::paddedPattern(pattern, 16))
        , m_cells(reinterpret_cast<const unsigned char*>(m_pattern.constData()))
    {
    }
    SensorColor2(const SensorColor2& o)
        : SensorColor2(o.m_pattern)
    {
    }
    SensorColor2& operator=(const SensorColor2&) = delete;
    unsigned char operator()(unsigned x, unsigned y, unsigned char = 0) const noexcept
    {
        return m_cells[(y & 3u) * 4u + (x & 3u)];
    }

private:
    QByteArray m_pattern;
    const unsigned char* m_cells;
};

// No mosaic, three samples per pixel: the sample number.
class SensorColor3
{
public:
    explicit SensorColor3(const QByteArray& = QByteArray()) noexcept { }
    unsigned char operator()(unsigned, unsigned, unsigned char c) const noexcept { return c; }
};

// No mosaic, four samples per pixel: samples 1 and 2 change places.
class SensorColor4
{
public:
    explicit SensorColor4(const QByteArray& = QByteArray()) noexcept { }
    unsigned char operator()(unsigned, unsigned, unsigned char c) const noexcept
    {
        constexpr unsigned char table[4] = { 0, 2, 1, 3 };
        return table[c & 3u];
    }
};

// 2 column pairs by 8 rows: two neighbouring columns share a colour (EXR layout).
class SensorColorEXR
{
public:
    explicit SensorColorEXR(const QByteArray& pattern)
        : m_pattern(Detail::paddedPattern(pattern, 16))
        , m_cells(reinterpret_cast<const unsigned char*>(m_pattern.constData()))
    {
    }
    SensorColorEXR(const SensorColorEXR& o)
        : SensorColorEXR(o.m_pattern)
    {
    }
    SensorColorEXR& operator=(const SensorColorEXR&) = delete;
    unsigned char operator()(unsigned x, unsigned y, unsigned char = 0) const noexcept
    {
        return m_cells[(y & 7u) * 2u + ((x >> 1) & 1u)];
    }

private:
    QByteArray m_pattern;
    const unsigned char* m_cells;
};

// 6 by 6.
class SensorColor6x6
{
public:
    explicit SensorColor6x6(const QByteArray& pattern)
        : m_pattern(Detail::paddedPattern(pattern, 36))
        , m_cells(reinterpret_cast<const unsigned char*>(m_pattern.constData()))
    {
    }
    SensorColor6x6(const SensorColor6x6& o)
        : SensorColor6x6(o.m_pattern)
    {
    }
    SensorColor6x6& operator=(const SensorColor6x6&) = delete;
    unsigned char operator()(unsigned x, unsigned y, unsigned char = 0) const noexcept
    {
        return m_cells[(y % 6u) * 6u + (x % 6u)];
    }

private:
    QByteArray m_pattern;
    const unsigned char* m_cells;
};

} // namespace Nuvra::Document::FileFormat
