/*
 * Handles texture formats and texel bytes in main memory: it looks up what a format means to
 * OpenGL, widens one format into another, halves an image for the next mipmap level and draws
 * two-colour patterns. The queries share one table, and the conversion and mipmap code take their
 * pixel sizes from it. Both of these read tightly packed source rows and write rows a given pitch
 * apart. The patterns are drawn straight into a locked texture.
 */
#include "gpu/texturetools.h"

#include <QtCore/QtGlobal>
#include <QtGui/QColor>
#include <QtGui/qopengl.h>

#include <cstdint>
#include <cstring>

namespace Nuvra::GPU {

namespace {

constexpr GLenum BGRA = 0x80E1;
constexpr GLenum UnsignedShort565 = 0x8363;
constexpr GLenum UnsignedShort1555Rev = 0x8366;
constexpr GLenum UnsignedShort4444Rev = 0x8365;
constexpr GLenum UnsignedInt8888Rev = 0x8367;
constexpr GLenum RGB5A1 = 0x8057;
constexpr GLenum RGBA4 = 0x8056;
constexpr GLenum Alpha8 = 0x803C;
constexpr GLenum Luminance8 = 0x8040;
constexpr GLenum Luminance8Alpha8 = 0x8045;

struct sFormatRow
{
    unsigned internalFormat, pixelFormat, pixelType, bytes;
    bool alpha;
};

// The format's value is the row index, so the rows must keep the order of eTexFormat. A format
// added there without a row here would still compile and get a row of zeros.
constexpr sFormatRow FormatTable[TexFormatCount] = {
    { Alpha8, GL_ALPHA, GL_UNSIGNED_BYTE, 1, true },
    { Luminance8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1, false },
    { Luminance8Alpha8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, true },
    { GL_RGB, GL_RGB, UnsignedShort565, 2, false },
    { RGB5A1, BGRA, UnsignedShort1555Rev, 2, true },
    { RGBA4, BGRA, UnsignedShort4444Rev, 2, true },
    // Unsized, so that the driver may keep the pixels in the order they are sent: asked for a sized
    // RGBA8, the software renderer stores RGBA and swaps two bytes of every pixel of every upload.
    { GL_RGBA, BGRA, UnsignedInt8888Rev, 4, false },
    { GL_RGBA, BGRA, UnsignedInt8888Rev, 4, true },
};

constexpr std::uint32_t Opaque = 0xFF000000u;

// Puts the same value in all three colour bytes and alpha on top: grey(0x40, 0xFF) is 0xFF404040.
std::uint32_t grey(unsigned l, unsigned a)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(l) << 16) | (std::uint32_t(l) << 8) | std::uint32_t(l);
}

} // namespace

// A value outside the table has no row to read and gives 0 bytes.
int TexPixelSize(eTexFormat format) noexcept
{
    return format >= 0 && format < TexFormatCount ? int(FormatTable[format].bytes) : 0;
}

bool HasTextureAlpha(eTexFormat format) noexcept
{
    return format >= 0 && format < TexFormatCount && FormatTable[format].alpha;
}

void OGL::glGetColorFormat(
    eTexFormat format, unsigned& internalFormat, unsigned& pixelFormat, unsigned& pixelType, unsigned& bytesPerPixel)
{
    // qFatal ends the program, so the lookup below always has a valid index.
    if (format < 0 || format >= TexFormatCount)
        qFatal("unknown the texture format: %d\n", int(format));
    const sFormatRow& row = FormatTable[format];
    internalFormat = row.internalFormat;
    pixelFormat = row.pixelFormat;
    pixelType = row.pixelType;
    bytesPerPixel = row.bytes;
}

// Converts only the pairs listed in known, each of which adds alpha or widens grey to colour; any
// other pair ends the program. The destination must not overlap the source, as its pixels can be
// larger.
void ConvertTexture(
    void* dst, eTexFormat dstFormat, int dstPitch, const void* src, const SizeT<int>& size, eTexFormat srcFormat)
{
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    const int srcBytes = TexPixelSize(srcFormat);
    const bool known = (dstFormat == TexBGRA8
                           && (srcFormat == TexAlpha8 || srcFormat == TexLuminance8 || srcFormat == TexLuminanceAlpha8
                               || srcFormat == TexBGRX8))
        || (dstFormat == TexLuminanceAlpha8 && (srcFormat == TexLuminance8 || srcFormat == TexAlpha8));
    if (!known)
        qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", int(srcFormat), int(dstFormat));
    for (int y = 0; y < size.height; ++y) {
        const unsigned char* s = in + std::size_t(y) * std::size_t(size.width) * std::size_t(srcBytes);
        unsigned char* d = out + std::size_t(y) * std::size_t(dstPitch);
        for (int x = 0; x < size.width; ++x) {
            if (dstFormat == TexLuminanceAlpha8) {
                // Luminance gets full alpha and alpha gets full luminance: a byte of 0x40 becomes
                // 0x40, 0xFF in the first case and 0xFF, 0x40 in the second.
                d[2 * x] = srcFormat == TexLuminance8 ? s[x] : 255;
                d[2 * x + 1] = srcFormat == TexLuminance8 ? 255 : s[x];
                continue;
            }
            std::uint32_t word = 0;
            switch (srcFormat) {
            case TexAlpha8:
                // An alpha-only pixel becomes white with that alpha, so 0x80 gives 0x80FFFFFF.
                word = (std::uint32_t(s[x]) << 24) | 0xFFFFFFu;
                break;
            case TexLuminance8:
                word = grey(s[x], 255);
                break;
            case TexLuminanceAlpha8:
                word = grey(s[2 * x], s[2 * x + 1]);
                break;
            default:
                std::memcpy(&word, s + 4 * x, 4);
                // Only TexBGRX8 gets here, as known has refused the rest. Its fourth byte is
                // padding and is set to 255, or the pixel could turn out transparent.
                word |= Opaque;
                break;
            }
            std::memcpy(d + 4 * x, &word, 4);
        }
    }
}

// Averages each byte position over a block of 2 x 2 pixels. Sizes are halved downward but stay at
// least 1, so a width of 5 gives 2 and the last column is not read.
void GenMipMap(void* dst, int dstPitch, const void* src, const SizeT<int>& srcSize, eTexFormat format)
{
    if (format < 0 || format >= TexFormatCount)
        return;
    const int bpp = TexPixelSize(format);
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    const std::size_t srcPitch = std::size_t(srcSize.width) * std::size_t(bpp);
    const int w = std::max(1, srcSize.width / 2);
    const int h = std::max(1, srcSize.height / 2);
    for (int y = 0; y < h; ++y) {
        unsigned char* d = out + std::size_t(y) * std::size_t(dstPitch);
        for (int x = 0; x < w; ++x) {
            for (int b = 0; b < bpp; ++b) {
                unsigned value;
                // A single column has no neighbour, so two rows are averaged, with halves rounded
                // up: 1 and 2 give (2 + 4 + 2) / 4 = 2. The min keeps a 1 x 1 image from reading a
                // second row.
                if (srcSize.width == 1) {
                    value = (2u * in[std::size_t(2 * y) * srcPitch + b]
                                + 2u * in[std::size_t(std::min(2 * y + 1, srcSize.height - 1)) * srcPitch + b] + 2u)
                        / 4u;
                } else if (srcSize.height == 1) {
                    value
                        = (2u * in[std::size_t(2 * x) * bpp + b] + 2u * in[std::size_t(2 * x + 1) * bpp + b] + 2u) / 4u;
                } else {
                    const unsigned char* r0 = in + std::size_t(2 * y) * srcPitch;
                    const unsigned char* r1 = r0 + srcPitch;
                    // The full block drops the fraction instead of rounding: 1, 2, 2 and 2 give 7
                    // / 4 = 1.
                    value = (unsigned(r0[std::size_t(2 * x) * bpp + b]) + r0[std::size_t(2 * x + 1) * bpp + b]
                                + r1[std::size_t(2 * x) * bpp + b] + r1[std::size_t(2 * x + 1) * bpp + b])
                        / 4u;
                }
                d[std::size_t(x) * bpp + b] = static_cast<unsigned char>(value);
            }
        }
    }
}

// Never less than 1, even for n of 0 or below. With a limit of 64, 12 gives 8 and 100 gives 64.
int FloorPowerOfTwo(int n, int limit)
{
    int p = 1;
    while (p * 2 <= n && p * 2 <= limit)
        p *= 2;
    return p;
}

// The cell is cut to a power of two so that a single bit of x or y tells odd cells from even. With
// c of 8, pixel (0, 0) gets b and (8, 0) gets a. The pattern repeats without a seam when side is a
// multiple of 2c.
void FillChess(unsigned* pixels, int side, int cell, unsigned a, unsigned b)
{
    const int c = FloorPowerOfTwo(cell, MaxChessCell);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * side + x] = (((x & c) == 0) != ((y & c) == 0)) ? a : b;
}

// y - x is constant along a diagonal, and the 255 keeps the sum from going negative for sides up
// to 256. With s of 4, x from 0 to 3 in the top row gets b and x of 4 gets a.
void FillDiagonal(unsigned* pixels, int side, int stripe, unsigned a, unsigned b)
{
    const int s = FloorPowerOfTwo(stripe, MaxDiagonalStripe);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * side + x] = ((y + 255 - x) & s) == 0 ? a : b;
}

namespace {

// The fill gets only the width, so it writes a square of rows with no gaps between them. The
// handle is checked after Unlock, and the result is false if there is none.
template <class Fill> bool generatePattern(cTexture2D& texture, Fill fill)
{
    texture.Init(PatternSide, PatternSide, TexBGRA8, TexRepeat, false, TexNearest, TexNearest);
    sTexLockInfo lock;
    if (!texture.Lock(lock, 0))
        return false;
    fill(reinterpret_cast<unsigned*>(lock.data), texture.width());
    texture.Unlock(lock);
    return texture.hasHandle();
}

} // namespace

// QColor::rgba gives words of the form 0xAARRGGBB, the same arrangement that TexBGRA8 pixels have,
// so the colours go in unchanged.
bool GenerateChess(cTexture2D& texture, int cell, const QColor& a, const QColor& b)
{
    return generatePattern(
        texture, [&](unsigned* p, int side) { FillChess(p, side, cell, unsigned(a.rgba()), unsigned(b.rgba())); });
}

bool GenerateDiagonal(cTexture2D& texture, int stripe, const QColor& a, const QColor& b)
{
    return generatePattern(
        texture, [&](unsigned* p, int side) { FillDiagonal(p, side, stripe, unsigned(a.rgba()), unsigned(b.rgba())); });
}

} // namespace Nuvra::GPU
