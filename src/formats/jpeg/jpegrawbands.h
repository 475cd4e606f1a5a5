#pragma once

// A full-size decode of a YCbCr stream with 4:4:4, 4:2:2 or 4:2:0 chroma through the library's raw
// component rows, a row of blocks at a time: the library runs only the entropy decoder and the
// inverse DCT, and each row of blocks is upsampled, converted to RGB and stored into the plane's
// tiles. The interleaved rows of the usual decode are never made: the RGB rows go straight into the
// plane's channels, where the usual road gathers each channel out of interleaved rows. Where the
// process may run on another core, a thread of its own converts and stores a tile row while the
// next is decoded; the two hand over a few times a picture, not at every row of blocks. The samples
// are the library's to the bit (jpegyccrows.h).
//
// Any warning or error of the library ends the attempt; the caller then decodes the usual way,
// which reports damage as it always did.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <functional>

namespace Nuvra::Document::FileFormat {

class JpegMemoryDecoder;
class ProgressHelper;

namespace JpegRawBands {

// Fewest pixels of an image decoded this way; a smaller one costs more to set up than it gains.
inline constexpr unsigned long long MinPixels = 1ull << 20;
// Narrowest picture: the upsampling's edge columns need two chroma samples at least.
inline constexpr unsigned MinWidth = 16;

// Whether the header's stream (its output dimensions computed, the decompression not started) is
// one this decode takes, before its data is read.
bool MayDecode(const jpeg_decompress_struct& header);

// Decodes the stream `data`, whose header `header` was read with the same settings, into the RGB
// plane made for the output size, the conversion beside the decode where another core may run it.
// A cancel on `progress` is thrown from between tile rows; each row is counted once it is stored.
// False when the library warned or failed: the plane then holds any rows.
bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, DataStorage::PixelPlane& plane,
    const ProgressHelper& progress);

// Rows [top, bottom) of the picture of `header`, a tile row's top and a tile row's bottom or the
// picture's, into its RGB plane on this thread, from `decoder` (not yet started) on a stream of
// the picture's rows from `from` on, a row of MCUs' top. The rows of blocks it decodes beyond
// them are dropped, but for those whose chroma the rows' upsampling blends in. `between` is
// called after each tile row is stored. Throws JpegMemoryDecoder::Failed when the library warned
// or failed, or the stream's rows do not fit; what `between` throws passes through.
void DecodeRows(const jpeg_decompress_struct& header, JpegMemoryDecoder& decoder, int from, int top, int bottom,
    DataStorage::PixelPlane& plane, const std::function<void()>& between);

} // namespace JpegRawBands

} // namespace Nuvra::Document::FileFormat
