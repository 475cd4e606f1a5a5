#pragma once

// The body of TiffFileStruct::SaveProcessing, included only by the file that instantiates it.
//
// A band of rows (strips; at most a tile's height of them) or one tile of the plane is read at a
// time into a staging buffer of the pixel format's samples, packed into an output buffer and
// handed to the codec row by row, so memory stays at one band or tile whatever the image size. A
// band opens each tile it crosses once, where single rows opened each one for every row. Edge
// tiles are written whole; the staging buffer is zeroed once, so their padding beyond the plane
// repeats what earlier tiles left there (readers ignore it). Every offset and byte count is
// checked against the 32-bit limit of classic TIFF before it is recorded: a larger file cannot be
// described, so it fails instead of being written wrong.
//
// Strips are independent blocks, so with more than one thread of the pool they are read, packed
// and encoded on several threads (StripEncoder, each with its own memory file and a fresh codec of
// the installed one's scheme) and written in file order from the calling thread in one write each
// (TiffBlockQueue), a few jobs of JobRows rows in flight. The bytes are the one-thread writer's,
// since each strip's encoding depends on its samples alone. A codec that cannot be made again, a
// single strip, and tiles (the padding of edge tiles repeats what the tile before left in the
// buffer) are written on the calling thread alone.

#include "document/fileformat/tiff/tifffilestruct.h"
#include "document/fileformat/tiff/tiffsavepackers.h"

#include "datastorage/base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "document/fileformat/codecs/tiffcodec.h"
#include "document/fileformat/fileformaterror.h"
#include "document/fileformat/progresshelper.h"
#include "document/fileformat/tiff/tiffblockqueue.h"
#include "document/filters/parallelrows.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace TiffSaveDetail {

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

// Threads that prepare strips at most: past this the one thread that writes them, and memory, are
// the limit rather than packing or compressing.
inline constexpr int MaxWriteThreads = 8;
// Rows of whole strips one job of the threaded writer takes at least: few enough that the jobs in
// flight stay small, enough that each job reads a tile it crosses in one piece.
inline constexpr unsigned JobRows = 64;
// Jobs prepared ahead of the writer per thread, so that no thread waits for the writer.
inline constexpr int SlotsPerThread = 2;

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

// The image's strips as jobs of the threaded writer: every plane's strips in order, whole strips
// per job and one plane per job.
struct StripJobs
{
    StripJobs(unsigned imageRows, unsigned stripRows, unsigned planes)
        : rows(imageRows)
        , stripRows(std::max(stripRows, 1u))
        , stripsPerPlane((std::uint64_t(imageRows) + this->stripRows - 1) / this->stripRows)
        , stripsPerJob(std::max<std::uint64_t>((JobRows + this->stripRows - 1) / this->stripRows, 1))
        , jobsPerPlane((stripsPerPlane + stripsPerJob - 1) / stripsPerJob)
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

    std::uint64_t rows;
    std::uint64_t stripRows;
    std::uint64_t stripsPerPlane;
    std::uint64_t stripsPerJob;
    std::uint64_t jobsPerPlane;
    std::uint64_t jobs;
};

// One thread's strip encoding: rows read from the plane, packed and encoded into memory, one byte
// array per strip, by a codec of its own made like the file's. Used by one thread at a time.
template <class T, class Packer> class StripEncoder
{
public:
    StripEncoder(const TiffFileStruct& directory, const Codecs::TiffCodec& codec, const PixelPlane& plane,
        const DataStorage::PixelFormat& format, bool separate)
        : m_file(&m_buffer, directory)
        , m_codec(codec.NewEncoder(&m_file))
        , m_plane(plane)
        , m_format(format)
        , m_channels(unsigned(format.count()))
        , m_separate(separate)
        , m_width(std::max(plane.size().width, 0))
        , m_rowElements(checkedElements(std::uint64_t(m_channels) * unsigned(m_width)))
    {
        if (m_codec)
            m_file.BaseReadWrite::SetCodec(m_codec);
    }

    bool usable() const { return m_codec != nullptr; }

    // The strips of rows top .. bottom - 1 of sample plane `plane` into out, one array each.
    void encode(const StripJobs& jobs, unsigned plane, int top, int bottom, std::vector<QByteArray>& out)
    {
        if (m_staging.empty()) {
            m_staging.assign(
                checkedElements(std::uint64_t(m_rowElements) * std::min(jobs.maxRows(), StagingRows)), T {});
            m_output.assign(m_separate ? std::size_t(m_width) : m_rowElements, T {});
        }
        const int band = int(m_staging.size() / std::max<std::size_t>(m_rowElements, 1));
        out.resize(std::size_t((std::uint64_t(bottom - top) + jobs.stripRows - 1) / jobs.stripRows));
        int stagedTop = top;
        int stagedBottom = top;
        std::size_t strip = 0;
        for (int y0 = top; y0 < bottom; y0 += int(jobs.stripRows), ++strip) {
            const int y1 = int(std::min<std::uint64_t>(std::uint64_t(y0) + jobs.stripRows, unsigned(bottom)));
            begin(out[strip]);
            m_codec->PreEncodeStrip(unsigned(y1 - y0));
            for (int y = y0; y < y1; ++y) {
                if (y >= stagedBottom) {
                    stagedTop = y;
                    stagedBottom = std::min(y + band, bottom);
                    DataStorage::getData(m_plane, DataStorage::RectT<int>(0, stagedTop, m_width, stagedBottom),
                        m_staging.data(), unsigned(m_rowElements * sizeof(T)), m_format);
                }
                encodeRow(m_staging.data() + std::size_t(y - stagedTop) * m_rowElements, plane);
            }
            m_codec->FlushData();
            m_buffer.close();
        }
    }

private:
    void begin(QByteArray& target)
    {
        m_buffer.close();
        m_buffer.setBuffer(&target);
        // Write-only truncates the array and keeps its capacity for the next strip.
        if (!m_buffer.open(QIODevice::WriteOnly))
            throw FileFormatError::translated(WriteErrorText);
    }

    void encodeRow(const T* row, unsigned plane)
    {
        if (!m_separate && identityPacker<Packer>) {
            m_file.WriteEncoded(row, unsigned(m_rowElements));
            return;
        }
        const std::size_t count
            = packSamples<T, Packer>(row, m_output.data(), std::size_t(m_width), m_channels, m_separate, plane);
        m_file.WriteEncoded(m_output.data(), unsigned(count));
    }

    QBuffer m_buffer;
    TiffFileStruct m_file;
    std::shared_ptr<Codecs::TiffCodec> m_codec;
    const PixelPlane& m_plane;
    DataStorage::PixelFormat m_format;
    unsigned m_channels;
    bool m_separate;
    int m_width;
    std::size_t m_rowElements;
    std::vector<T> m_staging;
    std::vector<T> m_output;
};

template <class T, class Packer> class SampleWriter
{
public:
    SampleWriter(TiffFileStruct& file, const PixelPlane& plane, bool alpha, unsigned short planarConfiguration,
        ProgressData* progress)
        : m_file(file)
        , m_plane(plane)
        , m_format(
              plane.pixelFormat(alpha ? DataStorage::FilterColor | DataStorage::FilterExtra : DataStorage::FilterColor))
        , m_channels(unsigned(m_format.count()))
        , m_separate(planarConfiguration == 2)
        , m_width(std::max(plane.size().width, 0))
        , m_height(std::max(plane.size().height, 0))
        , m_codec(tiffCodec(file))
        , m_helper(progress)
    {
    }

    void writeStrips(unsigned stripRows)
    {
        stripRows = std::max(stripRows, 1u);
        m_rowElements = checkedElements(std::uint64_t(m_channels) * unsigned(m_width));
        const unsigned planes = m_separate ? m_channels : 1u;
        m_helper.setEstimate(int(std::min<std::uint64_t>(std::uint64_t(planes) * unsigned(m_height), INT_MAX)));
        if (writeStripsThreaded(stripRows))
            return;
        const unsigned band = std::min({ stripRows, StagingRows, unsigned(std::max(m_height, 1)) });
        m_staging.assign(checkedElements(std::uint64_t(m_rowElements) * band), T {});
        m_output.assign(m_separate ? std::size_t(m_width) : m_rowElements, T {});
        for (unsigned c = 0; c < planes; ++c)
            for (int y0 = 0; y0 < m_height; y0 += int(std::min<unsigned>(stripRows, INT_MAX))) {
                const unsigned rows = unsigned(std::min<long long>(stripRows, m_height - y0));
                writeStrip(y0, rows, c);
            }
    }

    void writeTiles(SizeT<int> tileSize)
    {
        const int tw = std::max(tileSize.width, 1);
        const int tl = std::max(tileSize.height, 1);
        const std::uint64_t pixels = std::uint64_t(tw) * std::uint64_t(tl);
        m_staging.assign(checkedElements(pixels * m_channels), T {});
        m_output.assign(m_separate ? checkedElements(pixels) : m_staging.size(), T {});
        const unsigned planes = m_separate ? m_channels : 1u;
        const std::uint64_t across = (std::uint64_t(m_width) + unsigned(tw) - 1) / unsigned(tw);
        const std::uint64_t down = (std::uint64_t(m_height) + unsigned(tl) - 1) / unsigned(tl);
        m_helper.setEstimate(int(std::min<std::uint64_t>(planes * across * down, INT_MAX)));
        for (unsigned c = 0; c < planes; ++c)
            for (std::uint64_t ty = 0; ty < down; ++ty)
                for (std::uint64_t tx = 0; tx < across; ++tx)
                    writeTile(int(tx * unsigned(tw)), int(ty * unsigned(tl)), tw, tl, c);
    }

private:
    // The strips prepared on the pool's threads and written here in order; false, with nothing
    // written, when one thread or one strip is all there is or the codec cannot be made again.
    bool writeStripsThreaded(unsigned stripRows)
    {
        const StripJobs jobs(unsigned(m_height), stripRows, m_separate ? m_channels : 1u);
        const int threads = std::min(Filters::resolveThreads(0), MaxWriteThreads);
        if (threads <= 1 || !m_codec || jobs.stripsPerPlane * (m_separate ? m_channels : 1u) <= 1
            || jobs.jobs > std::uint64_t(INT_MAX))
            return false;
        const int workers = int(std::min<std::uint64_t>(unsigned(threads), jobs.jobs));
        const int slotCount = workers * SlotsPerThread;
        // Declared before the encoders, which write into their arrays, so that they outlive them.
        std::vector<std::vector<QByteArray>> results(static_cast<std::size_t>(slotCount));
        std::vector<std::unique_ptr<StripEncoder<T, Packer>>> encoders;
        for (int w = 0; w < workers; ++w) {
            encoders.push_back(
                std::make_unique<StripEncoder<T, Packer>>(m_file, *m_codec, m_plane, m_format, m_separate));
            if (!encoders.back()->usable())
                return false;
        }
        TiffBlockQueue::run(
            int(jobs.jobs), workers, slotCount,
            [&](int job, int slot, int worker) {
                encoders[std::size_t(worker)]->encode(
                    jobs, jobs.planeOf(job), jobs.top(job), jobs.bottom(job), results[std::size_t(slot)]);
            },
            [&](int job, int slot) { writeStripBytes(jobs, job, results[std::size_t(slot)]); });
        return true;
    }

    void writeStripBytes(const StripJobs& jobs, int job, const std::vector<QByteArray>& strips)
    {
        int y0 = jobs.top(job);
        const int bottom = jobs.bottom(job);
        for (const QByteArray& bytes : strips) {
            const int y1 = int(std::min<std::uint64_t>(std::uint64_t(y0) + jobs.stripRows, unsigned(bottom)));
            m_file.rowsPerStrip = unsigned(y1 - y0);
            const unsigned offset = checkedPosition(m_file);
            m_file.offsets.push_back(offset);
            m_file.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
            for (int y = y0; y < y1; ++y)
                m_helper.NextStep();
            m_file.byteCounts.push_back(checkedPosition(m_file) - offset);
            y0 = y1;
        }
    }

    void writeStrip(int y0, unsigned rows, unsigned plane)
    {
        m_file.rowsPerStrip = rows;
        const unsigned offset = checkedPosition(m_file);
        m_file.offsets.push_back(offset);
        if (m_codec)
            m_codec->PreEncodeStrip(rows);
        const unsigned band = unsigned(m_staging.size() / std::max<std::size_t>(m_rowElements, 1));
        for (unsigned r0 = 0; r0 < rows; r0 += band)
            writeBand(y0 + int(r0), std::min(band, rows - r0), plane);
        finishBlock(offset);
    }

    // Rows y0 .. y0 + rows - 1 of the strip, read in one piece and handed over row by row.
    void writeBand(int y0, unsigned rows, unsigned plane)
    {
        const unsigned stride = unsigned(m_rowElements * sizeof(T));
        DataStorage::getData(
            m_plane, DataStorage::RectT<int>(0, y0, m_width, y0 + int(rows)), m_staging.data(), stride, m_format);
        for (unsigned r = 0; r < rows; ++r) {
            const T* row = m_staging.data() + std::size_t(r) * m_rowElements;
            if (!m_separate && identityPacker<Packer>) {
                m_file.WriteEncoded(row, unsigned(m_rowElements));
            } else {
                const std::size_t count = pack(row, plane, std::size_t(m_width));
                m_file.WriteEncoded(m_output.data(), unsigned(count));
            }
            m_helper.NextStep();
        }
    }

    void writeTile(int x0, int y0, int tw, int tl, unsigned plane)
    {
        const unsigned offset = checkedPosition(m_file);
        m_file.offsets.push_back(offset);
        if (m_codec)
            m_codec->PreEncodeTile(unsigned(tw), unsigned(tl));
        const auto right = int(std::min<long long>(static_cast<long long>(x0) + tw, INT_MAX));
        const auto bottom = int(std::min<long long>(static_cast<long long>(y0) + tl, INT_MAX));
        const unsigned stride = unsigned(std::size_t(tw) * m_channels * sizeof(T));
        DataStorage::getData(
            m_plane, DataStorage::RectT<int>(x0, y0, right, bottom), m_staging.data(), stride, m_format);
        const std::size_t count = pack(m_staging.data(), plane, std::size_t(tw) * std::size_t(tl));
        m_file.WriteEncoded(m_output.data(), unsigned(count));
        finishBlock(offset);
        m_helper.NextStep();
    }

    void finishBlock(unsigned offset)
    {
        m_file.GetCodec()->FlushData();
        m_file.byteCounts.push_back(checkedPosition(m_file) - offset);
    }

    std::size_t pack(const T* in, unsigned plane, std::size_t pixels)
    {
        return packSamples<T, Packer>(in, m_output.data(), pixels, m_channels, m_separate, plane);
    }

    TiffFileStruct& m_file;
    const PixelPlane& m_plane;
    DataStorage::PixelFormat m_format;
    unsigned m_channels;
    bool m_separate;
    int m_width;
    int m_height;
    Codecs::TiffCodec* m_codec;
    ProgressHelper m_helper;
    std::size_t m_rowElements = 0;
    std::vector<T> m_staging;
    std::vector<T> m_output;
};

// Float Lab planes are stored as CIELab numbers, not as the planes' normalised values.
inline bool isLabPlane(const PixelPlane& plane)
{
    return plane.channelSet(DataStorage::FilterColor).colorSpace() == DataStorage::CsLab;
}

} // namespace TiffSaveDetail

template <class T, class Packer>
void TiffFileStruct::SaveProcessing(
    const PixelPlane& plane, bool alpha, unsigned short planarConfiguration, unsigned stripRows, ProgressData* progress)
{
    static_assert(std::is_same_v<T, typename Packer::Element>);
    if constexpr (std::is_same_v<Packer, SaveArrayFloat>) {
        if (TiffSaveDetail::isLabPlane(plane))
            return SaveProcessing<float, SaveArrayFloatLab>(plane, alpha, planarConfiguration, stripRows, progress);
    }
    DataStorage::ProgressDataIsolation isolation(progress);
    TiffSaveDetail::SampleWriter<T, Packer>(*this, plane, alpha, planarConfiguration, progress).writeStrips(stripRows);
}

template <class T, class Packer>
void TiffFileStruct::SaveProcessing(const PixelPlane& plane, bool alpha, unsigned short planarConfiguration,
    SizeT<int> tileSize, ProgressData* progress)
{
    static_assert(std::is_same_v<T, typename Packer::Element>);
    if constexpr (std::is_same_v<Packer, SaveArrayFloat>) {
        if (TiffSaveDetail::isLabPlane(plane))
            return SaveProcessing<float, SaveArrayFloatLab>(plane, alpha, planarConfiguration, tileSize, progress);
    }
    DataStorage::ProgressDataIsolation isolation(progress);
    TiffSaveDetail::SampleWriter<T, Packer>(*this, plane, alpha, planarConfiguration, progress).writeTiles(tileSize);
}

} // namespace Nuvra::Document::FileFormat
