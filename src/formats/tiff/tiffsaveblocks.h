#pragma once

// The TIFF writer's blocks prepared on several threads, included only by tiffsaveprocessing.h.
//
// Strips and tiles are independent blocks: each thread reads its blocks from the plane, packs and
// encodes them into memory (a memory file of the same directory state with a fresh codec of the
// installed one's scheme, Codecs::TiffCodec::NewEncoder), and the calling thread writes them in
// file order, one write each (TiffBlockQueue). At most MaxBytesInFlight of prepared jobs wait for
// the writer, besides one read band per thread, so memory does not grow with the image. The bytes are the one-thread
// writer's: a block's encoding depends on its own samples alone, and the padding of an edge tile, which the one-thread
// writer leaves as the tiles before it left its buffer, is rebuilt from those tiles (TileEncoder::stagePadding).

#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffsavepackers.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/codecs/tiffcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tiffblockqueue.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::FileFormat::TiffSaveDetail {

// Largest offset or byte count a classic TIFF directory holds.
inline constexpr long long MaxFilePosition = 0xFFFFFFFFll;
// Message of a file that outgrows the format's 32-bit offsets.
inline constexpr const char* TooLargeText = "The image is too large for a TIFF file (4 GiB)";

// The device position as a 32-bit file offset; a device that lost its position is a write error.
inline unsigned checkedPosition(BaseReadWrite& io)
{
    const long long pos = io.Position();
    if (pos < 0)
        throw FileFormatError::translated(WriteErrorText);
    if (pos > MaxFilePosition)
        throw FileFormatError::translated(TooLargeText);
    return unsigned(pos);
}

// Elements of a row or tile as the codec's int counts take them.
inline std::size_t checkedElements(std::uint64_t count)
{
    if (count > std::uint64_t(INT_MAX))
        throw FileFormatError::translated(TooLargeText);
    return std::size_t(count);
}

// Rows read from the plane at once: a tile's height, so that a band opens each tile it crosses once.
inline constexpr unsigned StagingRows = DataStorage::TileSide;

// Packers that store every sample as it is: the staging rows go to the codec without a copy.
template <class Packer>
inline constexpr bool identityPacker = std::is_same_v<Packer, SaveArray8> || std::is_same_v<Packer, SaveArray16>;

inline Codecs::TiffCodec* tiffCodec(const BaseReadWrite& io)
{
    return dynamic_cast<Codecs::TiffCodec*>(io.GetCodec().get());
}

// Threads that prepare blocks at most: past this the one thread that writes them, and memory, are
// the limit rather than packing or compressing.
inline constexpr int MaxWriteThreads = 8;
// Rows of whole strips one job takes at least: few enough that the jobs in flight stay small,
// enough that a job reads each tile of the plane it crosses in one piece.
inline constexpr unsigned JobRows = 64;
// Pixels of whole tiles one job takes at least, so that small tiles do not cost a hand-over each.
inline constexpr std::uint64_t JobTilePixels = 256 * 256;
// Jobs prepared ahead of the writer per thread, so that no thread waits for the writer.
inline constexpr int SlotsPerThread = 2;
// Bytes of prepared jobs in flight at most (counted uncompressed): fewer threads take part when
// the jobs are large, and none when not two of them fit.
inline constexpr std::uint64_t MaxBytesInFlight = std::uint64_t(64) << 20;

// Packs `pixels` staged pixels from `in` into `out`: all samples, or only `plane`'s.
template <class T, class Packer>
std::size_t packSamples(const T* in, T* out, std::size_t pixels, unsigned channels, bool separate, unsigned plane)
{
    if (separate) {
        for (std::size_t i = 0; i < pixels; ++i)
            out[i] = Packer::pack(in[i * channels + plane], plane);
        return pixels;
    }
    for (std::size_t i = 0; i < pixels; ++i)
        for (unsigned c = 0; c < channels; ++c)
            out[i * channels + c] = Packer::pack(in[i * channels + c], c);
    return pixels * channels;
}

// The image's strips as jobs: every plane's strips in order, whole strips and one plane per job.
struct StripJobs
{
    StripJobs(unsigned imageRows, unsigned stripRows, unsigned planes)
        : rows(imageRows)
        , stripRows(std::max(stripRows, 1u))
        , stripsPerPlane((std::uint64_t(imageRows) + this->stripRows - 1) / this->stripRows)
        , stripsPerJob(std::max<std::uint64_t>((JobRows + this->stripRows - 1) / this->stripRows, 1))
        , jobsPerPlane((stripsPerPlane + stripsPerJob - 1) / stripsPerJob)
        , blocks(stripsPerPlane * planes)
        , jobs(jobsPerPlane * planes)
    {
    }

    unsigned planeOf(std::uint64_t job) const { return unsigned(job / jobsPerPlane); }
    // The first row of the job and the row after its last.
    int top(std::uint64_t job) const { return int((job % jobsPerPlane) * stripsPerJob * stripRows); }
    int bottom(std::uint64_t job) const
    {
        return int(std::min<std::uint64_t>(std::uint64_t(top(job)) + stripsPerJob * stripRows, rows));
    }
    // Rows the largest job reads.
    unsigned maxRows() const { return unsigned(std::min<std::uint64_t>(stripsPerJob * stripRows, rows)); }
    // Uncompressed bytes of the largest job with `rowBytes` bytes a row.
    std::uint64_t jobBytes(std::uint64_t rowBytes) const { return maxRows() * rowBytes; }

    std::uint64_t rows;
    std::uint64_t stripRows;
    std::uint64_t stripsPerPlane;
    std::uint64_t stripsPerJob;
    std::uint64_t jobsPerPlane;
    std::uint64_t blocks;
    std::uint64_t jobs;
};

// Where one tile lies: its sample plane, its corner, and the size of its part inside the image.
struct TilePlace
{
    unsigned plane;
    int x0, y0;
    unsigned width, height;
};

// The image's tiles in file order (every plane's tiles in raster order) as jobs of whole tiles.
struct TileJobs
{
    TileJobs(unsigned imageWidth, unsigned imageHeight, unsigned tileWidth, unsigned tileLength, unsigned planes)
        : width(imageWidth)
        , height(imageHeight)
        , tileWidth(tileWidth)
        , tileLength(tileLength)
        , across((std::uint64_t(imageWidth) + tileWidth - 1) / tileWidth)
        , down((std::uint64_t(imageHeight) + tileLength - 1) / tileLength)
        , blocks(across * down * planes)
        , tilesPerJob(std::max<std::uint64_t>(JobTilePixels / (std::uint64_t(tileWidth) * tileLength), 1))
        , jobs((blocks + tilesPerJob - 1) / tilesPerJob)
    {
    }

    TilePlace place(std::uint64_t tile) const
    {
        const std::uint64_t inPlane = tile % (across * down);
        const std::uint64_t x0 = inPlane % across * tileWidth;
        const std::uint64_t y0 = inPlane / across * tileLength;
        return { unsigned(tile / (across * down)), int(x0), int(y0),
            unsigned(std::min<std::uint64_t>(tileWidth, width - x0)),
            unsigned(std::min<std::uint64_t>(tileLength, height - y0)) };
    }
    std::uint64_t first(std::uint64_t job) const { return job * tilesPerJob; }
    // Uncompressed bytes of a job with `pixelBytes` bytes a pixel.
    std::uint64_t jobBytes(std::uint64_t pixelBytes) const { return tilesPerJob * tileWidth * tileLength * pixelBytes; }
    std::uint64_t end(std::uint64_t job) const { return std::min(blocks, first(job) + tilesPerJob); }

    std::uint64_t width, height, tileWidth, tileLength, across, down, blocks, tilesPerJob, jobs;
};

// A memory file of another file's directory state whose codec encodes as that file's, one block
// into one byte array at a time. Used by one thread at a time.
class MemoryBlockFile
{
public:
    MemoryBlockFile(const TiffFileStruct& directory, const Codecs::TiffCodec& codec)
        : m_file(&m_buffer, directory)
        , m_codec(codec.NewEncoder(&m_file))
    {
        if (m_codec)
            m_file.BaseReadWrite::SetCodec(m_codec);
    }

    bool usable() const { return m_codec != nullptr; }
    TiffFileStruct& file() { return m_file; }
    Codecs::TiffCodec& codec() { return *m_codec; }

    // The next block goes into target, emptied first; its capacity is kept for the block.
    void begin(QByteArray& target)
    {
        m_buffer.close();
        m_buffer.setBuffer(&target);
        if (!m_buffer.open(QIODevice::WriteOnly))
            throw FileFormatError::translated(WriteErrorText);
    }
    // Ends the block's stream; the array is not touched afterwards.
    void finish()
    {
        m_codec->FlushData();
        m_buffer.close();
    }

private:
    QBuffer m_buffer;
    TiffFileStruct m_file;
    std::shared_ptr<Codecs::TiffCodec> m_codec;
};

// One thread's strips: rows read from the plane in bands, packed and encoded, one array a strip.
template <class T, class Packer> class StripEncoder
{
public:
    StripEncoder(const TiffFileStruct& directory, const Codecs::TiffCodec& codec, const PixelPlane& plane,
        const DataStorage::PixelFormat& format, bool separate)
        : m_out(directory, codec)
        , m_plane(plane)
        , m_format(format)
        , m_channels(unsigned(format.count()))
        , m_separate(separate)
        , m_width(std::max(plane.size().width, 0))
        , m_rowElements(checkedElements(std::uint64_t(m_channels) * unsigned(m_width)))
    {
    }

    bool usable() const { return m_out.usable(); }

    // The strips of job `job` into out, one array each.
    void encode(const StripJobs& jobs, std::uint64_t job, std::vector<QByteArray>& out)
    {
        if (m_staging.empty()) {
            m_staging.assign(
                checkedElements(std::uint64_t(m_rowElements) * std::min(jobs.maxRows(), StagingRows)), T {});
            m_output.assign(m_separate ? std::size_t(m_width) : m_rowElements, T {});
        }
        const unsigned plane = jobs.planeOf(job);
        const int top = jobs.top(job);
        const int bottom = jobs.bottom(job);
        const int band = int(m_staging.size() / std::max<std::size_t>(m_rowElements, 1));
        out.resize(std::size_t((std::uint64_t(bottom - top) + jobs.stripRows - 1) / jobs.stripRows));
        int stagedTop = top;
        int stagedBottom = top;
        std::size_t strip = 0;
        for (int y0 = top; y0 < bottom; y0 += int(jobs.stripRows), ++strip) {
            const int y1 = int(std::min<std::uint64_t>(std::uint64_t(y0) + jobs.stripRows, unsigned(bottom)));
            m_out.begin(out[strip]);
            m_out.codec().PreEncodeStrip(unsigned(y1 - y0));
            for (int y = y0; y < y1; ++y) {
                if (y >= stagedBottom) {
                    stagedTop = y;
                    stagedBottom = std::min(y + band, bottom);
                    DataStorage::getData(m_plane, DataStorage::RectT<int>(0, stagedTop, m_width, stagedBottom),
                        m_staging.data(), unsigned(m_rowElements * sizeof(T)), m_format);
                }
                encodeRow(m_staging.data() + std::size_t(y - stagedTop) * m_rowElements, plane);
            }
            m_out.finish();
        }
    }

private:
    void encodeRow(const T* row, unsigned plane)
    {
        if (!m_separate && identityPacker<Packer>) {
            m_out.file().WriteEncoded(row, unsigned(m_rowElements));
            return;
        }
        const std::size_t count
            = packSamples<T, Packer>(row, m_output.data(), std::size_t(m_width), m_channels, m_separate, plane);
        m_out.file().WriteEncoded(m_output.data(), unsigned(count));
    }

    MemoryBlockFile m_out;
    const PixelPlane& m_plane;
    DataStorage::PixelFormat m_format;
    unsigned m_channels;
    bool m_separate;
    int m_width;
    std::size_t m_rowElements;
    std::vector<T> m_staging;
    std::vector<T> m_output;
};

// One thread's tiles: each read whole into the staging buffer, packed and encoded, one array a tile.
template <class T, class Packer> class TileEncoder
{
public:
    TileEncoder(const TiffFileStruct& directory, const Codecs::TiffCodec& codec, const PixelPlane& plane,
        const DataStorage::PixelFormat& format, bool separate, const TileJobs& jobs)
        : m_out(directory, codec)
        , m_plane(plane)
        , m_format(format)
        , m_channels(unsigned(format.count()))
        , m_separate(separate)
        , m_jobs(jobs)
        , m_pixels(checkedElements(jobs.tileWidth * jobs.tileLength))
    {
    }

    bool usable() const { return m_out.usable(); }

    void encode(std::uint64_t job, std::vector<QByteArray>& out)
    {
        if (m_staging.empty()) {
            m_staging.assign(checkedElements(std::uint64_t(m_pixels) * m_channels), T {});
            m_output.assign(m_separate ? m_pixels : m_staging.size(), T {});
        }
        out.resize(std::size_t(m_jobs.end(job) - m_jobs.first(job)));
        for (std::uint64_t tile = m_jobs.first(job); tile < m_jobs.end(job); ++tile) {
            const TilePlace at = m_jobs.place(tile);
            m_out.begin(out[std::size_t(tile - m_jobs.first(job))]);
            m_out.codec().PreEncodeTile(unsigned(m_jobs.tileWidth), unsigned(m_jobs.tileLength));
            if (at.width < m_jobs.tileWidth || at.height < m_jobs.tileLength)
                stagePadding(tile, at);
            read(at.x0, at.y0, at.x0 + int(at.width), at.y0 + int(at.height), 0, 0);
            const std::size_t count
                = packSamples<T, Packer>(m_staging.data(), m_output.data(), m_pixels, m_channels, m_separate, at.plane);
            m_out.file().WriteEncoded(m_output.data(), unsigned(count));
            m_out.finish();
        }
    }

private:
    // The staging buffer where `tile` lies outside the image, as the one-thread writer has it
    // there: its one buffer starts zeroed and keeps, at each position, the sample of the latest
    // tile before that had the position inside the image. Each tile's inside part is its top left
    // corner, so per band of rows that divide the tiles' heights alike the positions still to fill
    // are a run to the right end, filled from the latest tiles back until none reaches further.
    void stagePadding(std::uint64_t tile, const TilePlace& at)
    {
        std::fill(m_staging.begin(), m_staging.end(), T {});
        const unsigned widest = unsigned(std::min(m_jobs.tileWidth, m_jobs.width));
        const unsigned tallest = unsigned(std::min(m_jobs.tileLength, m_jobs.height));
        const unsigned lastHeight = unsigned(m_jobs.height - (m_jobs.down - 1) * m_jobs.tileLength);
        unsigned bounds[] = { 0, at.height, lastHeight, unsigned(m_jobs.tileLength) };
        std::sort(std::begin(bounds), std::end(bounds));
        for (std::size_t b = 0; b + 1 < std::size(bounds); ++b) {
            const unsigned r0 = bounds[b];
            const unsigned r1 = bounds[b + 1];
            if (r0 == r1)
                continue;
            if (r0 >= tallest)
                break;
            unsigned filled = r0 < at.height ? at.width : 0;
            for (std::uint64_t earlier = tile; earlier-- > 0 && filled < widest;) {
                const TilePlace from = m_jobs.place(earlier);
                // Every tile's height is one of the bounds: a band starting inside it ends inside it.
                if (r0 >= from.height || from.width <= filled)
                    continue;
                read(
                    from.x0 + int(filled), from.y0 + int(r0), from.x0 + int(from.width), from.y0 + int(r1), filled, r0);
                filled = from.width;
            }
        }
    }

    // The image's rect into the staging buffer from column x, row y of the tile on.
    void read(int left, int top, int right, int bottom, unsigned x, unsigned y)
    {
        const std::size_t rowElements = std::size_t(m_jobs.tileWidth) * m_channels;
        DataStorage::getData(m_plane, DataStorage::RectT<int>(left, top, right, bottom),
            m_staging.data() + std::size_t(y) * rowElements + std::size_t(x) * m_channels,
            unsigned(rowElements * sizeof(T)), m_format);
    }

    MemoryBlockFile m_out;
    const PixelPlane& m_plane;
    DataStorage::PixelFormat m_format;
    unsigned m_channels;
    bool m_separate;
    const TileJobs& m_jobs;
    std::size_t m_pixels;
    std::vector<T> m_staging;
    std::vector<T> m_output;
};

// Runs the jobs of at most jobBytes bytes each on up to `threads` threads with one encoder each
// (made by make()) and writes every job's blocks in order through write(job, blocks); false, with
// nothing written, when an encoder cannot be made or not two jobs fit in MaxBytesInFlight.
template <class Encoder, class Make, class Encode, class Write>
bool writeInOrder(
    int threads, std::uint64_t jobs, std::uint64_t jobBytes, const Make& make, const Encode& encode, const Write& write)
{
    const std::uint64_t fitting = MaxBytesInFlight / std::max<std::uint64_t>(jobBytes, 1);
    if (jobs > std::uint64_t(INT_MAX) || fitting < 2)
        return false;
    const int workers = int(std::min<std::uint64_t>({ unsigned(std::max(threads, 1)), jobs, fitting }));
    const int slotCount = int(std::min<std::uint64_t>(std::uint64_t(workers) * SlotsPerThread, fitting));
    // Declared before the encoders, which write into their arrays, so that they outlive them.
    std::vector<std::vector<QByteArray>> results(static_cast<std::size_t>(slotCount));
    std::vector<std::unique_ptr<Encoder>> encoders;
    for (int w = 0; w < workers; ++w) {
        encoders.push_back(make());
        if (!encoders.back()->usable())
            return false;
    }
    TiffBlockQueue::run(
        int(jobs), workers, slotCount,
        [&](int job, int slot, int worker) {
            encode(*encoders[std::size_t(worker)], std::uint64_t(job), results[std::size_t(slot)]);
        },
        [&](int job, int slot) { write(std::uint64_t(job), results[std::size_t(slot)]); });
    return true;
}

} // namespace Nuvra::Document::FileFormat::TiffSaveDetail
