#pragma once

// A full-size decode of a YCbCr stream with 4:4:4, 4:2:2 or 4:2:0 chroma through the library's raw
// component rows: the decoding thread runs only the entropy decoder and the inverse DCT, and a
// thread of its own, where the process may run on another core, upsamples the chroma, converts
// to RGB and stores a tile row at a time while the next is decoded. The interleaved rows of the
// usual decode are never made: the RGB rows go straight into the plane's channels, so the storing
// reads a half (4:2:0) to the same number of bytes the decoder wrote, in long rows, where the
// usual road gathers each channel out of interleaved rows. The samples are the library's to the
// bit (jpegyccrows.h).
//
// Any warning or error of the library ends the attempt; the caller then decodes the usual way,
// which reports damage as it always did.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace Nuvra::Document::FileFormat {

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
// plane made for the output size; with `storeBeside`, where another core may run it, each band is
// upsampled, converted and stored on a thread of its own, else here. A cancel on `progress` is
// thrown from between tile rows; each row is counted once it is stored. False when the library
// warned or failed: the plane then holds any rows.
bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, DataStorage::PixelPlane& plane,
    bool storeBeside, const ProgressHelper& progress);

} // namespace JpegRawBands

} // namespace Nuvra::Document::FileFormat
