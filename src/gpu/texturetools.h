#pragma once

// The texture formats' OpenGL names, conversions between them, software mip levels and the two
// pattern textures of the views.

#include "gpu/texture2d.h"

class QColor;

namespace Nuvra::GPU {

namespace OGL {
// The OpenGL internal format, pixel format, pixel type and pixel size of a format; fatal above 7.
void glGetColorFormat(
    eTexFormat format, unsigned& internalFormat, unsigned& pixelFormat, unsigned& pixelType, unsigned& bytesPerPixel);
} // namespace OGL

// Source rows packed, destination rows dstPitch apart; in place only for 6 to 7. Pairs: 0, 1, 2, 6
// to 7; 1 and 0 to 2. Any other pair is fatal.
void ConvertTexture(
    void* dst, eTexFormat dstFormat, int dstPitch, const void* src, const SizeT<int>& size, eTexFormat srcFormat);
// One mip level from the one above, byte by byte (mean of the 2 x 2 source pixels, truncated).
void GenMipMap(void* dst, int dstPitch, const void* src, const SizeT<int>& srcSize, eTexFormat format);

// Largest chessboard cell and diagonal stripe.
inline constexpr int MaxChessCell = 128;
inline constexpr int MaxDiagonalStripe = 64;
inline constexpr int PatternSide = 256;

// 256 x 256 repeating format-7 pattern textures (current context needed); the unlock's result.
bool GenerateChess(cTexture2D& texture, int cell, const QColor& a, const QColor& b);
bool GenerateDiagonal(cTexture2D& texture, int stripe, const QColor& a, const QColor& b);
// The pattern pixels alone, for a side x side buffer of 0xAARRGGBB words.
void FillChess(unsigned* pixels, int side, int cell, unsigned a, unsigned b);
void FillDiagonal(unsigned* pixels, int side, int stripe, unsigned a, unsigned b);
// The largest power of two not above n (1 for n <= 1), at most limit.
int FloorPowerOfTwo(int n, int limit);

} // namespace Nuvra::GPU
