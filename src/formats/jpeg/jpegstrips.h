#pragma once

// A full-size decode of a sequential stream in horizontal strips, each on a thread of its own with
// a decoder of its own over the stream's bytes in memory. A strip's decoder passes over the rows
// above it with the library's skip, which decodes only the entropy-coded data there, and then
// decodes its own rows as the library decodes them in one pass, so the samples are the same. The
// lower a strip, the more a decoder passes over: the strips are cut at tile rows, each half the
// height of the one above, so that the decoders end at about the same time.
//
// Any warning or error of the library in any strip ends the attempt; the caller then decodes the
// usual way, which reports damage as it always did.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace Nuvra::Document::FileFormat {

class ProgressHelper;

namespace JpegStrips {

// Most strips of a decode. Each further one passes over more of the stream again: on a busy
// machine, where the threads of a process share its turn, a third costs more than it gains.
inline constexpr int MaxStrips = 2;
// Fewest pixels of an image decoded in strips; a smaller one costs more to set up than it gains.
inline constexpr unsigned long long MinPixels = 1ull << 20;
// Largest stream read into memory for the strips' decoders.
inline constexpr long long MaxStreamBytes = 512ll << 20;

// How many strips a full-size decode of the header's stream takes (its output dimensions
// computed, the decompression not started); below 2 it is decoded the usual way.
int StripCount(const jpeg_decompress_struct& header);

// Decodes the stream `data`, whose header `header` was read with the same settings, into the
// plane (made for the output size) as pixels of `format` (8 bits per sample in the output colour
// space), in `strips` strips; `invert` stores 255 - sample (Adobe CMYK). A cancel on `progress` is
// thrown from between tile rows; the rows are counted there once every strip is stored.
// False when a strip's decoder warned or failed: the plane then holds any rows.
bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, DataStorage::PixelPlane& plane,
    const DataStorage::PixelFormat& format, int strips, bool invert, const ProgressHelper& progress);

} // namespace JpegStrips

} // namespace Nuvra::Document::FileFormat
