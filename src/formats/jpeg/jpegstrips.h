#pragma once

// A full-size decode in horizontal strips, each on a thread of its own, of a sequential stream
// whose restart markers begin rows of MCUs. A restart marker resets the entropy decoder, so a
// strip's decoder needs none of the data above it: it is given the stream's header, the picture's
// height cut to its part, and the entropy-coded data of its part, the markers renumbered from 0.
// Where the chroma is subsampled vertically its part reaches a row of MCUs past the strip's edges,
// since the upsampled chroma of an edge row blends in the row beside it; those rows are decoded and
// dropped.
// Every sample is then the library's of one pass. A stream that the raw component rows take
// (jpegrawbands.h) goes through them strip by strip, each strip's rows converted and stored on its
// own thread; any other through the library's interleaved rows, stored beside each strip's decode.
// A stream without such markers is decoded in one pass: a strip there would decode all the
// entropy-coded data above it again, processor time that a one-core process, a batch or a busy
// machine pays for nothing.
//
// Any warning or error of the library in any strip ends the attempt; the caller then decodes the
// usual way, which reports damage as it always did.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/jpeg/jpegrestartmarkers.h"

#include <QtCore/QByteArray>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <vector>

namespace Nuvra::Document::FileFormat {

class ProgressHelper;

namespace JpegStrips {

// Most strips of a decode: past four, the storing and the stream read alone take the time.
inline constexpr int MaxStrips = 4;
// Most strips of a decode through the raw component rows, each strip converting and storing its
// own rows: the decoding thread and one beside it. Three or four decodes side by side each took
// 7-24 % more processor time than one alone on a shared 4-core host (two took none more), which
// put the strips' processor time past 1.1x the one pass's for a wall time already below it.
inline constexpr int MaxRawStrips = 2;
// Fewest pixels of an image decoded in strips; a smaller one costs more to set up than it gains.
inline constexpr unsigned long long MinPixels = 1ull << 20;
// Largest stream read into memory for the strips' decoders.
inline constexpr long long MaxStreamBytes = 512ll << 20;
// Fewest tile rows of a strip.
inline constexpr int MinStripTileRows = 2;
// Most rows the strips' decoders decode beyond the picture's, as a share of its height: the rows
// between a strip's edge and the restart marker its decoder has to start at.
inline constexpr double MaxExtraRowsShare = 1.0 / 16;

// A strip's rows [top, bottom) of the picture, decoded from rows [from, to) by a decoder of the
// entropy-coded data after the first `markersBefore` restart markers of the scan, up to the
// marker `endMarker` (counted from 0), or to the stream's end when `to` is the picture's height.
struct Strip
{
    int top = 0;
    int bottom = 0;
    int from = 0;
    int to = 0;
    long long markersBefore = 0;
    long long endMarker = 0;
};

struct Plan
{
    JpegRestartMarkers layout;
    std::vector<Strip> strips;
};

// Whether the header's stream (its output dimensions computed, the decompression not started) may
// be decoded in strips on `cores` threads at all, before its data is read.
bool MayDecodeInStrips(const jpeg_decompress_struct& header, int cores);

// The strips of a full-size decode of the stream `data` of that header on at most `cores`
// threads (MaxRawStrips for the raw component rows); fewer than 2 where it is decoded in one pass: no restart markers
// that begin rows of MCUs close enough to the strips' edges, or the markers not where the header says.
Plan CutStrips(const jpeg_decompress_struct& header, const QByteArray& data, int cores);

// Decodes the stream `data`, whose header `header` was read with the same settings, into the
// plane (made for the output size) as pixels of `format` (8 bits per sample in the output colour
// space), in the plan's strips; `invert` stores 255 - sample (Adobe CMYK). A cancel on `progress` is
// thrown from between tile rows; the rows are counted there once every strip is stored.
// False when a strip's decoder warned or failed: the plane then holds any rows.
bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, DataStorage::PixelPlane& plane,
    const DataStorage::PixelFormat& format, const Plan& plan, bool invert, const ProgressHelper& progress);

} // namespace JpegStrips

} // namespace Nuvra::Document::FileFormat
