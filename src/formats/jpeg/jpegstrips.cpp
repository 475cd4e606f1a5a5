#include "formats/jpeg/jpegstrips.h"

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/jpeg/jpegbandstorer.h"
#include "formats/jpeg/jpegmemorydecoder.h"
#include "formats/jpeg/jpegrawbands.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Nuvra::Document::FileFormat::JpegStrips {

using namespace DataStorage;

namespace {

using Offset = long long;

// Restart markers are numbered modulo this.
constexpr int RestartNumbers = 8;
constexpr unsigned char MarkerByte = 0xFF;
constexpr unsigned char Rst0 = 0xD0;
constexpr unsigned char Eoi = 0xD9;

// The rows of MCUs of the scan (all components interleaved, or the one component alone).
struct McuGrid
{
    int width = 0; // pixels
    int height = 0;
    long long perRow = 0;
    int rows = 0;
    long long interval = 0; // MCUs from one restart marker to the next
    // Rows of MCUs a decoder reads beyond a strip's edge: the upsampling of vertically subsampled
    // chroma blends in the chroma row beside an edge row, which lies in the next row of MCUs.
    int margin = 0;

    explicit McuGrid(const jpeg_decompress_struct& h)
        : width(h.num_components == 1 ? DCTSIZE : h.max_h_samp_factor * DCTSIZE)
        , height(h.num_components == 1 ? DCTSIZE : h.max_v_samp_factor * DCTSIZE)
        , perRow((Offset(h.image_width) + width - 1) / width)
        , rows(int((h.image_height + unsigned(height) - 1) / unsigned(height)))
        , interval(h.restart_interval)
    {
        for (int c = 0; c < h.num_components; ++c)
            if (h.do_fancy_upsampling && h.comp_info[c].v_samp_factor != h.max_v_samp_factor)
                margin = 1;
    }
    // Whether a restart marker begins MCU row `row` (the scan's start does row 0).
    bool restartsAt(int row) const { return interval > 0 && (Offset(row) * perRow) % interval == 0; }
    // Restart markers before MCU row `row`.
    long long markersBefore(int row) const { return Offset(row) * perRow / interval; }
    long long markers() const { return (Offset(rows) * perRow + interval - 1) / interval - 1; }
};

// The strip of rows [top, bottom): its decoder starts the margin above it at the nearest restart
// marker there, and ends the margin below it at the nearest one there.
Strip stripOf(const McuGrid& grid, int height, int top, int bottom)
{
    Strip strip { top, bottom, 0, height, 0, 0 };
    int first = top == 0 ? 0 : top / grid.height - grid.margin;
    while (first > 0 && !grid.restartsAt(first))
        --first;
    strip.from = first * grid.height;
    strip.markersBefore = grid.markersBefore(first);
    if (bottom < height) {
        int last = (bottom + grid.height - 1) / grid.height + grid.margin;
        while (last < grid.rows && !grid.restartsAt(last))
            ++last;
        if (last < grid.rows) {
            strip.to = last * grid.height;
            strip.endMarker = grid.markersBefore(last) - 1;
        }
    }
    return strip;
}

// `count` strips of about the same number of tile rows each; empty when their decoders would
// decode too many rows beyond the picture's.
std::vector<Strip> cutAt(const McuGrid& grid, int height, int count)
{
    const int tileRows = (height + TileSide - 1) / TileSide;
    std::vector<Strip> strips;
    long long decoded = 0;
    for (int k = 0; k < count; ++k) {
        const int top = std::min(height, tileRows * k / count * TileSide);
        const int bottom = k + 1 == count ? height : std::min(height, tileRows * (k + 1) / count * TileSide);
        strips.push_back(stripOf(grid, height, top, bottom));
        decoded += strips.back().to - strips.back().from;
    }
    if (double(decoded - height) > MaxExtraRowsShare * height)
        strips.clear();
    return strips;
}

// The stream a strip's decoder reads: the header with the strip's height, its entropy-coded data
// with the markers renumbered from 0, and the end of the picture where the stream goes on. The
// data is read where it lies; the header and the renumbered marker bytes are the decoder's own.
std::unique_ptr<JpegMemoryDecoder> stripDecoder(
    const jpeg_decompress_struct& header, const QByteArray& data, const JpegRestartMarkers& layout, const Strip& strip)
{
    const bool last = strip.to == int(header.output_height);
    const long long begin
        = strip.markersBefore == 0 ? layout.scanBegin : layout.markers[std::size_t(strip.markersBefore - 1)] + 2;
    const long long end = last ? data.size() : layout.markers[std::size_t(strip.endMarker)];
    const long long inside = last ? Offset(layout.markers.size()) : strip.endMarker;
    // The header, then a byte for each marker's number, then the end of the picture.
    QByteArray own = data.left(qsizetype(layout.scanBegin));
    const int rows = strip.to - strip.from;
    own[qsizetype(layout.heightAt)] = char(rows >> 8);
    own[qsizetype(layout.heightAt + 1)] = char(rows & 0xFF);
    const qsizetype numbersAt = own.size();
    for (long long k = strip.markersBefore; k < inside; ++k)
        own.append(char(Rst0 + (k - strip.markersBefore) % RestartNumbers));
    const qsizetype endAt = own.size();
    own.append(char(MarkerByte));
    own.append(char(Eoi));
    std::vector<JpegMemoryDecoder::Piece> pieces;
    pieces.reserve(std::size_t(2 * (inside - strip.markersBefore) + 3));
    pieces.push_back({ own.constData(), std::size_t(layout.scanBegin) });
    long long at = begin;
    for (long long k = strip.markersBefore; k < inside; ++k) {
        const long long marker = layout.markers[std::size_t(k)];
        pieces.push_back({ data.constData() + at, std::size_t(marker + 1 - at) });
        pieces.push_back({ own.constData() + numbersAt + (k - strip.markersBefore), 1 });
        at = marker + 2;
    }
    pieces.push_back({ data.constData() + at, std::size_t(end - at) });
    if (!last)
        pieces.push_back({ own.constData() + endAt, 2 });
    return std::make_unique<JpegMemoryDecoder>(header, std::move(pieces), std::move(own), unsigned(rows));
}

// What the strips share.
struct Job
{
    const jpeg_decompress_struct& header;
    const QByteArray& data;
    const JpegRestartMarkers& layout;
    PixelPlane& plane;
    const PixelFormat format;
    const bool invert;
    const bool raw; // through the raw component rows
    std::atomic<bool> stop { false };
};

// Reads `count` rows into the band's rows from `first` on.
void readRows(JpegMemoryDecoder& decoder, JSAMPROW* rows, unsigned count)
{
    for (unsigned filled = 0; filled < count;)
        filled += decoder.read(rows + filled, count - filled);
}

// Thrown from between a strip's tile rows once another strip failed.
struct Stopped
{
};

// Decodes the strip through the raw component rows, each tile row converted and stored on this
// thread, calling between() after each; false when it stopped early because another strip failed.
template <class Between> bool decodeRawStrip(Job& job, const Strip& strip, Between&& between)
{
    const std::unique_ptr<JpegMemoryDecoder> decoder = stripDecoder(job.header, job.data, job.layout, strip);
    try {
        JpegRawBands::DecodeRows(job.header, *decoder, strip.from, strip.top, strip.bottom, job.plane, [&] {
            if (job.stop)
                throw Stopped {};
            between();
        });
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

// Decodes the strip a tile row at a time, each stored into the plane on a thread of its own while
// the next is decoded, calling between() after each; false when it stopped early because another
// strip failed. The rows its decoder reads above and below it are dropped.
template <class Between> bool decodeStrip(Job& job, const Strip& strip, Between&& between)
{
    if (job.raw)
        return decodeRawStrip(job, strip, between);
    const jpeg_decompress_struct& h = job.header;
    const bool toEnd = strip.to == int(h.output_height);
    const unsigned rowBytes = h.output_width * unsigned(h.output_components);
    std::vector<JSAMPLE> band(std::size_t(rowBytes) * TileSide);
    JSAMPROW rows[TileSide];
    const auto pointRows = [&] {
        for (int i = 0; i < TileSide; ++i)
            rows[i] = band.data() + std::size_t(i) * rowBytes;
    };
    std::optional<JpegBandStorer> storer;
    try {
        storer.emplace(job.plane, job.format, h.output_width, rowBytes, 1);
    } catch (const std::system_error&) {
        storer.reset(); // every band stored here
    }
    const std::unique_ptr<JpegMemoryDecoder> own = stripDecoder(h, job.data, job.layout, strip);
    JpegMemoryDecoder& decoder = *own;
    decoder.start();
    pointRows();
    for (int dropped = strip.from; dropped < strip.top; dropped += TileSide)
        readRows(decoder, rows, unsigned(std::min(TileSide, strip.top - dropped)));
    int top = strip.top;
    for (; top < strip.bottom && !job.stop; top += TileSide) {
        pointRows();
        const unsigned count = unsigned(std::min(TileSide, strip.bottom - top));
        readRows(decoder, rows, count);
        if (job.invert)
            for (JSAMPLE& v : band)
                v = static_cast<JSAMPLE>(255 - v);
        if (storer)
            storer->hand(band, top, count);
        else
            setData(job.plane, RectT<int>(0, top, int(h.output_width), top + int(count)), band.data(), rowBytes,
                job.format);
        between();
    }
    if (storer)
        storer->finish();
    if (top < strip.bottom)
        return false;
    if (toEnd) {
        // The rows below the strip, then the rest of the stream to its end.
        pointRows();
        for (int row = strip.bottom; row < strip.to; row += TileSide)
            readRows(decoder, rows, unsigned(std::min(TileSide, strip.to - row)));
        decoder.finish();
    }
    return true;
}

// A strip on its own thread; false when its decoder failed.
bool decodeQuietly(Job& job, const Strip& strip)
{
    try {
        return decodeStrip(job, strip, [] {});
    } catch (...) {
        job.stop = true;
        return false;
    }
}

} // namespace

bool MayDecodeInStrips(const jpeg_decompress_struct& header, int cores)
{
    const unsigned long long pixels = static_cast<unsigned long long>(header.output_width) * header.output_height;
    const int tileRows = int((header.output_height + TileSide - 1) / TileSide);
    return cores >= 2 && header.restart_interval > 0 && pixels >= MinPixels && tileRows >= 2 * MinStripTileRows
        && !header.progressive_mode && !header.arith_code && header.data_precision == 8
        && header.comps_in_scan == header.num_components && !header.quantize_colors && !header.raw_data_out
        && !header.buffered_image && header.scale_num == header.scale_denom
        && header.output_height == header.image_height && header.output_width == header.image_width;
}

Plan CutStrips(const jpeg_decompress_struct& header, const QByteArray& data, int cores)
{
    Plan plan;
    if (!MayDecodeInStrips(header, cores) || !FindRestartMarkers(data, plan.layout))
        return plan;
    const McuGrid grid(header);
    if (Offset(plan.layout.markers.size()) != grid.markers())
        return plan;
    const int height = int(header.output_height);
    const int tileRows = (height + TileSide - 1) / TileSide;
    const int most = JpegRawBands::MayDecode(header) ? MaxRawStrips : MaxStrips;
    for (int count = std::min(most, std::min(cores, tileRows / MinStripTileRows)); count >= 2; --count) {
        plan.strips = cutAt(grid, height, count);
        if (!plan.strips.empty())
            return plan;
    }
    return plan;
}

bool Decode(const jpeg_decompress_struct& header, const QByteArray& data, PixelPlane& plane, const PixelFormat& format,
    const Plan& plan, bool invert, const ProgressHelper& progress)
{
    Job job { header, data, plan.layout, plane, format, invert, JpegRawBands::MayDecode(header) };
    const std::vector<Strip>& cut = plan.strips;
    // Written by each thread once, read after it was joined.
    std::vector<char> decoded(cut.size(), 0);
    std::vector<std::thread> threads;
    const auto joinAll = [&] {
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    };
    try {
        for (std::size_t k = 1; k < cut.size(); ++k)
            threads.emplace_back([&job, &cut, &decoded, k] { decoded[k] = decodeQuietly(job, cut[k]); });
    } catch (const std::system_error&) {
        job.stop = true;
        joinAll();
        return false;
    }
    bool ok = true;
    try {
        // The first strip here, where a cancel is seen between its tile rows.
        try {
            ok = decodeStrip(job, cut[0], [&] { progress.ThrowIfCanceled(); });
        } catch (const JpegMemoryDecoder::Failed&) {
            ok = false;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok)
            job.stop = true;
        for (std::size_t k = 1; k < cut.size(); ++k) {
            threads[k - 1].join();
            ok = ok && decoded[k] != 0;
        }
        // The rows are counted once all are stored, so that every row counted before a cancel is
        // stored, and none is counted twice when the decode goes the usual way after all.
        for (int y = 0; y < int(header.output_height) && ok; ++y)
            progress.NextStep();
    } catch (...) {
        job.stop = true;
        joinAll();
        throw;
    }
    job.stop = true;
    joinAll();
    return ok;
}

} // namespace Nuvra::Document::FileFormat::JpegStrips
