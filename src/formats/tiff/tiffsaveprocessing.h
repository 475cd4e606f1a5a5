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
// With more than one thread in the pool's budget, strips and tiles are prepared on several threads
// and written in file order from the calling thread (tiffsaveblocks.h), with the same bytes; a
// codec that cannot be made again and a single block are written here alone.

#include "formats/tiff/tifffilestruct.h"
#include "formats/tiff/tiffsavepackers.h"

#include "base/progressdata.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "formats/codecs/tiffcodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/tiff/tiffsaveblocks.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace TiffSaveDetail {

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
        const unsigned planes = m_separate ? m_channels : 1u;
        const std::uint64_t across = (std::uint64_t(m_width) + unsigned(tw) - 1) / unsigned(tw);
        const std::uint64_t down = (std::uint64_t(m_height) + unsigned(tl) - 1) / unsigned(tl);
        m_helper.setEstimate(int(std::min<std::uint64_t>(planes * across * down, INT_MAX)));
        if (writeTilesThreaded(SizeT<int>(tw, tl)))
            return;
        m_staging.assign(checkedElements(pixels * m_channels), T {});
        m_output.assign(m_separate ? checkedElements(pixels) : m_staging.size(), T {});
        for (unsigned c = 0; c < planes; ++c)
            for (std::uint64_t ty = 0; ty < down; ++ty)
                for (std::uint64_t tx = 0; tx < across; ++tx)
                    writeTile(int(tx * unsigned(tw)), int(ty * unsigned(tl)), tw, tl, c);
    }

private:
    // The pool's threads that may prepare blocks; one means this thread writes alone.
    static int writeThreads() { return std::min(DataStorage::resolveThreads(0), MaxWriteThreads); }

    // The strips prepared on the pool's threads and written here in order; false, with nothing
    // written, when one thread or one strip is all there is or the codec cannot be made again.
    bool writeStripsThreaded(unsigned stripRows)
    {
        const StripJobs jobs(unsigned(m_height), stripRows, m_separate ? m_channels : 1u);
        const int threads = writeThreads();
        if (threads <= 1 || !m_codec || jobs.blocks <= 1)
            return false;
        using Encoder = StripEncoder<T, Packer>;
        const std::uint64_t rowBytes = std::uint64_t(m_width) * (m_separate ? 1u : m_channels) * sizeof(T);
        return writeInOrder<Encoder>(
            threads, jobs.jobs, jobs.jobBytes(rowBytes),
            [&] { return std::make_unique<Encoder>(m_file, *m_codec, m_plane, m_format, m_separate); },
            [&](Encoder& encoder, std::uint64_t job, std::vector<QByteArray>& out) { encoder.encode(jobs, job, out); },
            [&](std::uint64_t job, const std::vector<QByteArray>& strips) { writeStripBytes(jobs, job, strips); });
    }

    void writeStripBytes(const StripJobs& jobs, std::uint64_t job, const std::vector<QByteArray>& strips)
    {
        int y0 = jobs.top(job);
        const int bottom = jobs.bottom(job);
        for (const QByteArray& bytes : strips) {
            const int y1 = int(std::min<std::uint64_t>(std::uint64_t(y0) + jobs.stripRows, unsigned(bottom)));
            m_file.rowsPerStrip = unsigned(y1 - y0);
            const unsigned offset = writeBlock(bytes);
            for (int y = y0; y < y1; ++y)
                m_helper.NextStep();
            m_file.byteCounts.push_back(checkedPosition(m_file) - offset);
            y0 = y1;
        }
    }

    // As writeStripsThreaded, for tiles.
    bool writeTilesThreaded(SizeT<int> tileSize)
    {
        const TileJobs jobs(unsigned(m_width), unsigned(m_height), unsigned(tileSize.width), unsigned(tileSize.height),
            m_separate ? m_channels : 1u);
        const int threads = writeThreads();
        if (threads <= 1 || !m_codec || jobs.blocks <= 1)
            return false;
        using Encoder = TileEncoder<T, Packer>;
        const std::uint64_t pixelBytes = std::uint64_t(m_separate ? 1u : m_channels) * sizeof(T);
        return writeInOrder<Encoder>(
            threads, jobs.jobs, jobs.jobBytes(pixelBytes),
            [&] { return std::make_unique<Encoder>(m_file, *m_codec, m_plane, m_format, m_separate, jobs); },
            [&](Encoder& encoder, std::uint64_t job, std::vector<QByteArray>& out) { encoder.encode(job, out); },
            [&](std::uint64_t, const std::vector<QByteArray>& tiles) {
                for (const QByteArray& bytes : tiles) {
                    const unsigned offset = writeBlock(bytes);
                    m_file.byteCounts.push_back(checkedPosition(m_file) - offset);
                    m_helper.NextStep();
                }
            });
    }

    // Appends one encoded block at the end of the file and records its offset; the offset.
    unsigned writeBlock(const QByteArray& bytes)
    {
        const unsigned offset = checkedPosition(m_file);
        m_file.offsets.push_back(offset);
        m_file.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        return offset;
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
