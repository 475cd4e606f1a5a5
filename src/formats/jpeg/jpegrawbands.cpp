#include "formats/jpeg/jpegrawbands.h"

#include "base/usablecores.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/jpeg/jpegmemorydecoder.h"
#include "formats/jpeg/jpegyccrows.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#define NUVRA_RAW_STREAM 1
#endif

namespace Nuvra::Document::FileFormat::JpegRawBands {

using namespace DataStorage;
using JpegYcc::Sample;

namespace {

constexpr int Components = 3;
// Rows of one component in one call for the raw rows: a row of blocks at the largest sampling.
constexpr int MaxRowsPerCall = 2 * DCTSIZE;

// Where each component's rows of one row of blocks lie in a slot: max_v_samp_factor x 8 luma rows
// and 8 rows of each chroma component. Where the chroma is subsampled vertically, a row of blocks
// is converted once the next is decoded, since an output row's chroma blends in the chroma row
// beside it, which may lie in the row of blocks above or below.
struct BlockRowLayout
{
    int maxH = 1;
    int maxV = 1;
    int lines = DCTSIZE; // luma rows of a row of blocks
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    int blockRows = 0;
    int tileBlockRows = 0; // rows of blocks of a tile row
    int ahead = 0; // rows of blocks below one that its conversion reads
    std::array<std::size_t, Components> stride {};
    std::array<std::size_t, Components> offset {};
    std::array<int, Components> vSampling {};
    std::size_t bytes = 0; // of one slot

    explicit BlockRowLayout(const jpeg_decompress_struct& d)
        : maxH(d.max_h_samp_factor)
        , maxV(d.max_v_samp_factor)
        , lines(d.max_v_samp_factor * DCTSIZE)
        , width(int(d.output_width))
        , height(int(d.output_height))
        , chromaWidth(int(d.comp_info[1].downsampled_width))
        , chromaHeight(int(d.comp_info[1].downsampled_height))
        , blockRows((int(d.output_height) + lines - 1) / lines)
        , tileBlockRows(TileSide / lines)
        , ahead(d.max_v_samp_factor == 2 ? 1 : 0)
    {
        for (int c = 0; c < Components; ++c) {
            const jpeg_component_info& info = d.comp_info[c];
            vSampling[std::size_t(c)] = info.v_samp_factor;
            stride[std::size_t(c)] = std::size_t(info.width_in_blocks) * DCTSIZE;
            offset[std::size_t(c)] = bytes;
            bytes += stride[std::size_t(c)] * std::size_t(info.v_samp_factor * DCTSIZE);
        }
    }
    // Row `row` of component `c` in a slot.
    Sample* at(JSAMPLE* slot, int c, int row) const
    {
        return slot + offset[std::size_t(c)] + std::size_t(row) * stride[std::size_t(c)];
    }
};

// Slots of the rows of blocks, row k in slot k modulo their count.
struct Ring
{
    const BlockRowLayout& layout;
    std::vector<JSAMPLE> bytes;
    int slotCount;

    Ring(const BlockRowLayout& l, int count)
        : layout(l)
        , bytes(l.bytes * std::size_t(count))
        , slotCount(count)
    {
    }
    JSAMPLE* slot(int blockRow) { return bytes.data() + std::size_t(blockRow % slotCount) * layout.bytes; }
    // Row `row` of component `c` of row of blocks `blockRow`.
    Sample* at(int blockRow, int c, int row) { return layout.at(slot(blockRow), c, row); }
    // Chroma row `row` of the picture, from the slot of its row of blocks.
    const Sample* chromaRow(int c, int row) { return at(row / DCTSIZE, c, row % DCTSIZE); }
};

// One tile's row of 64 samples. The rows of a tile row go to every tile across in turn, too many
// streams for the processor's prefetch, so that each line would first be read from memory; whole
// lines are streamed past the cache instead, as nothing reads them before the decode ends.
inline void storeTileRow(Sample* out, const Sample* in)
{
#if NUVRA_RAW_STREAM
    if ((reinterpret_cast<std::uintptr_t>(out) & 63) == 0) {
        for (int i = 0; i < TileSide; i += 16)
            _mm_stream_si128(
                reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        return;
    }
#endif
    std::memcpy(out, in, TileSide);
}

// The tiles of one tile row of the plane's red, green and blue channels, held open while the tile
// row's rows are stored, so that each tile is opened and checked once and each row goes in as it
// is converted.
class TileRowWriter
{
public:
    TileRowWriter(PixelPlane& plane, int width)
        : m_width(width)
    {
        const Channel channels[Components] = { ChRed, ChGreen, ChBlue };
        for (int c = 0; c < Components; ++c)
            m_channels[std::size_t(c)] = plane.channelReadWrite(channels[c]);
        m_across = m_channels[0]->tilesAcross();
        m_tiles.reserve(std::size_t(m_across) * Components);
        for (int c = 0; c < Components; ++c)
            for (int tx = 0; tx < m_across; ++tx)
                m_tiles.emplace_back(m_channels[std::size_t(c)], -1, DataChannel::TileReadWrite::FullCheck);
        m_data.resize(m_tiles.size());
    }
    ~TileRowWriter() { close(); }
    TileRowWriter(const TileRowWriter&) = delete;
    TileRowWriter& operator=(const TileRowWriter&) = delete;

    void open(int tileRow)
    {
        const int height = m_channels[0]->height();
        const bool fullRows = (tileRow + 1) * TileSide <= height;
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            const int tx = int(i % std::size_t(m_across));
            const bool whole = fullRows && (tx + 1) * TileSide <= m_width;
            m_tiles[i].switchTo(tileRow * m_across + tx,
                whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            m_data[i] = static_cast<Sample*>(m_tiles[i].data());
        }
    }

    // Row `row` of the open tile row from a row of each channel.
    void store(int row, const std::array<const Sample*, Components>& rows)
    {
        const std::size_t at = std::size_t(row) * TileSide;
        const int full = m_width / TileSide;
        const int rest = m_width - full * TileSide;
        for (int c = 0; c < Components; ++c) {
            Sample* const* tiles = m_data.data() + std::size_t(c) * std::size_t(m_across);
            const Sample* in = rows[std::size_t(c)];
            for (int tx = 0; tx < full; ++tx)
                if (tiles[tx])
                    storeTileRow(tiles[tx] + at, in + std::size_t(tx) * TileSide);
            if (rest && tiles[full])
                std::memcpy(tiles[full] + at, in + std::size_t(full) * TileSide, std::size_t(rest));
        }
    }

    void close()
    {
#if NUVRA_RAW_STREAM
        _mm_sfence(); // the streamed rows are in memory before a reader sees the tiles
#endif
        for (DataChannel::TileReadWrite& tile : m_tiles)
            tile.done();
    }

private:
    const int m_width;
    std::array<DataChannel*, Components> m_channels {};
    int m_across = 0;
    std::vector<DataChannel::TileReadWrite> m_tiles; // red's tiles across, then green's, then blue's
    std::vector<Sample*> m_data;
};

// Upsamples and converts the rows of a row of blocks into the plane's channels.
class BlockRowConverter
{
public:
    BlockRowConverter(const BlockRowLayout& layout, PixelPlane& plane)
        : m_layout(layout)
        , m_tiles(plane, layout.width)
        , m_rgb(std::size_t(layout.width) * Components)
        , m_cb(std::size_t(layout.chromaWidth) * 2 + JpegYcc::RowSlack)
        , m_cr(m_cb.size())
    {
    }

    // Row of blocks `blockRow` of the ring, its neighbours there too where the chroma needs them;
    // returns the rows of the picture stored once it ends a tile row (or the picture), else 0.
    int convert(Ring& ring, int blockRow)
    {
        const BlockRowLayout& l = m_layout;
        const int top = blockRow * l.lines;
        const int bottom = std::min(top + l.lines, l.height);
        if (top % TileSide == 0)
            m_tiles.open(top / TileSide);
        Sample* const r = m_rgb.data();
        Sample* const g = r + l.width;
        Sample* const b = g + l.width;
        for (int row = top; row < bottom; ++row) {
            const int y = row - top;
            const Sample* cb = ring.at(blockRow, 1, y);
            const Sample* cr = ring.at(blockRow, 2, y);
            if (l.maxV == 2) {
                // The output row's chroma row, and the one beside it on its side (itself at the
                // picture's edges).
                const int nearest = row / 2;
                const int beside = row % 2 == 0 ? std::max(nearest - 1, 0) : std::min(nearest + 1, l.chromaHeight - 1);
                JpegYcc::UpsampleH2V2(
                    ring.chromaRow(1, nearest), ring.chromaRow(1, beside), l.chromaWidth, m_cb.data());
                JpegYcc::UpsampleH2V2(
                    ring.chromaRow(2, nearest), ring.chromaRow(2, beside), l.chromaWidth, m_cr.data());
                cb = m_cb.data();
                cr = m_cr.data();
            } else if (l.maxH == 2) {
                JpegYcc::UpsampleH2(cb, l.chromaWidth, m_cb.data());
                JpegYcc::UpsampleH2(cr, l.chromaWidth, m_cr.data());
                cb = m_cb.data();
                cr = m_cr.data();
            }
            JpegYcc::ToRgb(ring.at(blockRow, 0, y), cb, cr, l.width, r, g, b);
            m_tiles.store(row % TileSide, { r, g, b });
        }
        if (bottom % TileSide != 0 && bottom != l.height)
            return 0;
        m_tiles.close();
        return bottom - (bottom - 1) / TileSide * TileSide;
    }

private:
    const BlockRowLayout& m_layout;
    TileRowWriter m_tiles;
    std::vector<Sample> m_rgb; // one row of each channel
    std::vector<Sample> m_cb; // one upsampled row
    std::vector<Sample> m_cr;
};

// Decodes the next row of blocks of every component into a slot.
void decodeBlockRow(JpegMemoryDecoder& decoder, const BlockRowLayout& l, JSAMPLE* slot)
{
    std::array<std::array<JSAMPROW, MaxRowsPerCall>, Components> rows {};
    std::array<JSAMPARRAY, Components> planes {};
    for (int c = 0; c < Components; ++c) {
        const int count = l.vSampling[std::size_t(c)] * DCTSIZE;
        for (int i = 0; i < count; ++i)
            rows[std::size_t(c)][std::size_t(i)] = l.at(slot, c, i);
        planes[std::size_t(c)] = rows[std::size_t(c)].data();
    }
    decoder.readRaw(planes.data());
}

// Counts the rows stored since the last call and throws a cancel from between tile rows. Rows are
// counted once stored, so that every row counted before a cancel is in the plane; a decode that
// goes the usual way after all starts its count again.
class StoredRows
{
public:
    explicit StoredRows(const ProgressHelper& progress)
        : m_progress(progress)
    {
    }
    void reached(int rows)
    {
        if (rows == m_counted)
            return;
        for (; m_counted < rows; ++m_counted)
            m_progress.NextStep();
        m_progress.ThrowIfCanceled();
    }

private:
    const ProgressHelper& m_progress;
    int m_counted = 0;
};

// Converts the rows of blocks [first, end) of the picture, decoded here from the decoder's first,
// `decoded`, up to `decodable`, calling reached() with the rows stored so far after each.
template <class Reached>
void decodeHere(JpegMemoryDecoder& decoder, const BlockRowLayout& l, PixelPlane& plane, int decoded, int decodable,
    int first, int end, Reached&& reached)
{
    BlockRowConverter converter(l, plane);
    // A row of blocks, and the ones beside it whose chroma it blends in.
    Ring ring(l, 1 + 2 * l.ahead);
    int stored = 0;
    for (int blockRow = first; blockRow < end; ++blockRow) {
        for (; decoded < decodable && decoded <= blockRow + l.ahead; ++decoded)
            decodeBlockRow(decoder, l, ring.slot(decoded));
        stored += converter.convert(ring, blockRow);
        reached(stored);
    }
}

// Converts and stores the rows of blocks on a thread of its own while the decoding thread decodes
// the next ones into a ring of two tile rows' worth. The converter wakes once a tile row (and the
// row of blocks below it) is decoded, the decoder only when the ring is full, so that the threads
// wait on each other a few times a picture rather than at every row of blocks.
class ConverterBeside
{
public:
    // Throws std::system_error, with no thread left running, when the thread cannot be started.
    ConverterBeside(const BlockRowLayout& layout, PixelPlane& plane)
        : m_layout(layout)
        , m_converter(layout, plane)
        , m_ring(layout, 2 * layout.tileBlockRows + 2 * layout.ahead)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~ConverterBeside()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ConverterBeside(const ConverterBeside&) = delete;
    ConverterBeside& operator=(const ConverterBeside&) = delete;

    // The slot of row of blocks `blockRow`, once no row the converter still reads lies there;
    // rethrows what the converter threw.
    JSAMPLE* slotFor(int blockRow)
    {
        std::unique_lock lock(m_mutex);
        m_decoderWaits = true;
        m_changed.wait(lock, [&] { return m_failure || blockRow < m_converted - m_layout.ahead + m_ring.slotCount; });
        m_decoderWaits = false;
        rethrow();
        return m_ring.slot(blockRow);
    }
    // Rows of blocks decoded so far; answers the rows of the picture stored so far.
    int decoded(int count)
    {
        bool wake = false;
        int stored = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_decoded = count;
            wake = m_converterWaits && count >= m_wanted;
            stored = m_stored;
        }
        if (wake)
            m_changed.notify_all();
        return stored;
    }
    // Waits until every row is stored; rethrows what the converter threw.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_decoderWaits = true;
        m_changed.wait(lock, [&] { return m_failure || m_converted == m_layout.blockRows; });
        m_decoderWaits = false;
        rethrow();
    }

private:
    void rethrow()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
    // Rows of blocks are converted a tile row at a time, each once the row below it is decoded.
    void run()
    {
        const BlockRowLayout& l = m_layout;
        try {
            for (int first = 0; first < l.blockRows; first += l.tileBlockRows) {
                const int end = std::min(first + l.tileBlockRows, l.blockRows);
                {
                    std::unique_lock lock(m_mutex);
                    m_wanted = std::min(end + l.ahead, l.blockRows);
                    m_converterWaits = true;
                    m_changed.wait(lock, [&] { return m_stop || m_decoded >= m_wanted; });
                    m_converterWaits = false;
                    if (m_stop)
                        return;
                }
                int stored = 0;
                for (int blockRow = first; blockRow < end; ++blockRow)
                    stored += m_converter.convert(m_ring, blockRow);
                bool wake = false;
                {
                    const std::lock_guard lock(m_mutex);
                    m_converted = end;
                    m_stored += stored;
                    wake = m_decoderWaits;
                }
                if (wake)
                    m_changed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    const BlockRowLayout& m_layout;
    BlockRowConverter m_converter; // used by the converter's thread only
    Ring m_ring;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_decoded = 0; // rows of blocks in the ring
    int m_wanted = 0; // rows of blocks the converter waits for
    int m_converted = 0; // rows of blocks stored
    int m_stored = 0; // rows of the picture stored
    bool m_converterWaits = false;
    bool m_decoderWaits = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    // Started in the constructor's body, once every member it reads is made.
    std::thread m_thread;
};

void decodeBeside(JpegMemoryDecoder& decoder, ConverterBeside& beside, const BlockRowLayout& l, StoredRows& counted)
{
    for (int blockRow = 0; blockRow < l.blockRows; ++blockRow) {
        decodeBlockRow(decoder, l, beside.slotFor(blockRow));
        counted.reached(beside.decoded(blockRow + 1));
    }
    beside.finish();
    counted.reached(l.height);
}

void decodeBands(JpegMemoryDecoder& decoder, PixelPlane& plane, bool beside, const ProgressHelper& progress)
{
    const BlockRowLayout l(decoder.state());
    StoredRows counted(progress);
    std::optional<ConverterBeside> converter;
    if (beside) {
        // Without a thread of its own every row is converted here.
        try {
            converter.emplace(l, plane);
        } catch (const std::system_error&) {
            converter.reset();
        }
    }
    if (converter)
        decodeBeside(decoder, *converter, l, counted);
    else
        decodeHere(decoder, l, plane, 0, l.blockRows, 0, l.blockRows, [&](int stored) { counted.reached(stored); });
    decoder.finish();
}

bool sampledAs(const jpeg_component_info& info, int h, int v)
{
    return info.h_samp_factor == h && info.v_samp_factor == v;
}

// The stream read again must be the one the header described.
bool sameSampling(const jpeg_decompress_struct& read, const jpeg_decompress_struct& header)
{
    return read.max_v_samp_factor == header.max_v_samp_factor && read.max_h_samp_factor == header.max_h_samp_factor
        && sampledAs(read.comp_info[0], header.max_h_samp_factor, header.max_v_samp_factor)
        && sampledAs(read.comp_info[1], 1, 1) && sampledAs(read.comp_info[2], 1, 1);
}

} // namespace

bool MayDecode(const jpeg_decompress_struct& header)
{
    const unsigned long long pixels = static_cast<unsigned long long>(header.output_width) * header.output_height;
    if (pixels < MinPixels || header.output_width < MinWidth || header.num_components != Components
        || header.jpeg_color_space != JCS_YCbCr || header.out_color_space != JCS_RGB || header.data_precision != 8
        || header.quantize_colors || header.raw_data_out || header.buffered_image || header.CCIR601_sampling
        || !header.do_fancy_upsampling || header.scale_num != header.scale_denom
        || header.output_width != header.image_width || header.output_height != header.image_height)
        return false;
    const int h = header.max_h_samp_factor;
    const int v = header.max_v_samp_factor;
    const bool shape = (h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2);
    return shape && sampledAs(header.comp_info[0], h, v) && sampledAs(header.comp_info[1], 1, 1)
        && sampledAs(header.comp_info[2], 1, 1);
}

bool Decode(
    const jpeg_decompress_struct& header, const QByteArray& data, PixelPlane& plane, const ProgressHelper& progress)
{
    try {
        JpegMemoryDecoder decoder(header, data, header.output_height);
        decoder.start(true);
        if (!sameSampling(decoder.state(), header))
            return false;
        decodeBands(decoder, plane, UsableCores() >= 2, progress);
    } catch (const JpegMemoryDecoder::Failed&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DecodeRows(const jpeg_decompress_struct& header, JpegMemoryDecoder& decoder, int from, int top, int bottom,
    PixelPlane& plane, const std::function<void()>& between)
{
    decoder.start(true);
    const BlockRowLayout l(header);
    if (!sameSampling(decoder.state(), header) || from % l.lines != 0 || top % TileSide != 0 || top < from
        || bottom > l.height)
        throw JpegMemoryDecoder::Failed {};
    const int first = from / l.lines;
    const int decodable = first + int((decoder.state().output_height + unsigned(l.lines) - 1) / unsigned(l.lines));
    const int end = (bottom + l.lines - 1) / l.lines;
    // The rows of blocks above the strip's first, but for the one its chroma blends in, are dropped.
    std::vector<JSAMPLE> dropped(l.bytes);
    int decoded = first;
    for (; decoded < top / l.lines - l.ahead; ++decoded)
        decodeBlockRow(decoder, l, dropped.data());
    int counted = 0;
    decodeHere(decoder, l, plane, decoded, decodable, top / l.lines, end, [&](int stored) {
        if (stored != counted)
            between();
        counted = stored;
    });
    // The rows below the strip's last and the one its chroma blends in, to the stream's end.
    for (decoded = std::min(decodable, end + l.ahead); decoded < decodable; ++decoded)
        decodeBlockRow(decoder, l, dropped.data());
    decoder.finish();
}

} // namespace Nuvra::Document::FileFormat::JpegRawBands
