// The raw image of a DNG file at full resolution: the row codec of its compression, the raw plane
// and the sample readers that cut the margins, subtract the black-level deltas and put each sample
// into the channel its colour filter names.

#include "formats/raw/dng/dngfilestruct.h"
#include "formats/raw/dng/dngsamples.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/codecs/raw/dnglossyjpegcodec.h"
#include "formats/codecs/raw/dngpackbitscodec.h"
#include "formats/codecs/raw/dngzipcodec.h"
#include "formats/codecs/raw/losslessjpegcodec.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawblocks.h"
#include "formats/raw/sensorcolor.h"
#include "formats/sharedreaddevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;
using namespace DngDetail;

namespace {

// Adds one sample above its black level to a channel: floats floored at 0, 16-bit sums floored at
// 0 and saturated at 65535 (two samples of one site, or a negative delta, can pass the top).
inline void addSample(float& channel, float v, int black) noexcept
{
    const float d = v - float(black);
    if (d > 0.0f)
        channel += d;
}

inline void addSample(unsigned short& channel, unsigned v, int black) noexcept
{
    const long long d = static_cast<long long>(v) - black;
    if (d > 0)
        channel = static_cast<unsigned short>(std::min<long long>(channel + d, 65535));
}

QString unsupportedName(int code)
{
    switch (code) {
    case 5:
        return QStringLiteral("LZW");
    case 6:
        return QStringLiteral("OldJPEG");
    case 32946:
        return QStringLiteral("OldDeflate");
    default:
        return QString::number(code);
    }
}

} // namespace

[[noreturn]] void ThrowUnsupportedDngCompression(int code)
{
    throw FileFormatError(Translate("Unsupported compression: %1").arg(unsupportedName(code)));
}

std::shared_ptr<Codecs::BaseCodec> DngFileStruct::makeCodec(BaseReadWrite* owner) const
{
    const bool isTiled = tileWidth != 0 && tileLength != 0;
    const bool legacy = dngVersion >= 1 && dngVersion <= LegacyJpegVersion;
    switch (compression) {
    case 7:
        if (isTiled)
            return std::make_shared<Codecs::TileJpegCodec>(owner, legacy);
        return std::make_shared<Codecs::StripJpegCodec>(owner, legacy);
    case 8: {
        const unsigned long long w = isTiled ? tileWidth : m_Width;
        const unsigned long long rowBytes = (w * samplesPerPixel * m_BitsPerSample + 7) / 8;
        return std::make_shared<Codecs::DNGZipCodec>(owner, unsigned(predictor),
            unsigned(std::min<unsigned long long>(rowBytes, 0xFFFFFFFFu)), unsigned(samplesPerPixel));
    }
    case 32773:
        return std::make_shared<Codecs::DNGPackBitsCodec>(owner);
    case 34892:
        // A tile's stream fills at most its room, whose samples bound its pixels; a strip's
        // stream is at most as large as the picture.
        if (isTiled) {
            const unsigned long long room = static_cast<unsigned long long>(tileWidth) * tileLength
                * std::max<unsigned long long>(samplesPerPixel, 1);
            return std::make_shared<Codecs::TileLossyJpegCodec>(owner, room);
        }
        return std::make_shared<Codecs::StripLossyJpegCodec>(
            owner, static_cast<unsigned long long>(m_Width) * m_Height);
    default:
        break;
    }
    switch (m_BitsPerSample) {
    case 8:
        return std::make_shared<Codecs::Dng8Bit>(owner);
    case 10:
        return std::make_shared<Codecs::Dng10Bit>(owner);
    case 12:
        return std::make_shared<Codecs::Raw12Bit>(owner);
    case 14:
        return std::make_shared<Codecs::Dng14Bit>(owner);
    default:
        return nullptr;
    }
}

bool DngFileStruct::packedRows() const noexcept
{
    const int c = compression;
    return c != 7 && c != 8 && c != 32773 && c != 34892
        && (m_BitsPerSample == 10 || m_BitsPerSample == 12 || m_BitsPerSample == 14);
}

void DngFileStruct::SetCodec()
{
    if (std::shared_ptr<Codecs::BaseCodec> codec = makeCodec(this))
        BaseReadWrite::SetCodec(std::move(codec));
}

namespace {

// Compressed bytes a codec reads past its block's end in one go (its read-ahead chunk, Deflate's
// input chunk): fetched with the block, so that decoding it needs no second fetch.
constexpr qint64 ReadAheadSlack = 16 * 1024;

// The bytes the threads' sample and pixel buffers may take together: fewer threads for large blocks.
constexpr unsigned long long MaxBufferBytes = 512ull << 20;

// Threads for blocks whose buffers take `bytes` each.
int blockThreads(unsigned long long bytes)
{
    const unsigned long long fit = MaxBufferBytes / std::max<unsigned long long>(bytes, 1);
    return int(std::clamp<unsigned long long>(fit, 1, RawBlocks::MaxBlockThreads));
}

// Locks of the plane's tiles. Blocks whose parts meet in one tile (margins or strips that do not
// fall on tile boundaries) write it one after the other: a channel's tile lets only one writer at a
// time judge it uniform and swap it for the shared uniform tile.
class PlaneTileLocks
{
public:
    explicit PlaneTileLocks(const PixelPlane& plane)
        : m_across((plane.width() + TileSide - 1) / TileSide)
        , m_locks(size_t(m_across) * size_t((plane.height() + TileSide - 1) / TileSide))
    {
    }

    // fn() with the tiles under rect (inside the plane) held, taken in index order.
    template <class Fn> void write(const Nuvra::Detail::RectT<int>& rect, Fn&& fn)
    {
        const Span span { rect.left / TileSide, (rect.right - 1) / TileSide, rect.top / TileSide,
            (rect.bottom - 1) / TileSide };
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                at(x, y).lock();
        const Release release { *this, span };
        fn();
    }

private:
    std::mutex& at(int tx, int ty) { return m_locks[size_t(ty) * size_t(m_across) + size_t(tx)]; }

    // Tile columns and rows, inclusive.
    struct Span
    {
        int left, right, top, bottom;
    };
    struct Release
    {
        PlaneTileLocks& locks;
        Span span;
        ~Release()
        {
            for (int y = span.top; y <= span.bottom; ++y)
                for (int x = span.left; x <= span.right; ++x)
                    locks.at(x, y).unlock();
        }
    };

    const int m_across;
    std::vector<std::mutex> m_locks;
};

// One thread's reader of the blocks: its own view of the file, and a fresh codec for each block,
// so that a block's samples never depend on what was decoded before it or on another thread.
class BlockReader
{
public:
    BlockReader(DngFileStruct& file, std::mutex& lock, qint64 size)
        : m_file(file)
        , m_device(file, lock, size)
        , m_reader(&m_device, file.byteOrder)
    {
    }

    // Positions the reader at block `index` with its codec reset: false when there is no such
    // block or the seek fails.
    bool open(unsigned index)
    {
        if (index >= m_file.offsets.size())
            return false;
        const unsigned offset = m_file.offsets[index];
        const qint64 bytes = index < m_file.byteCounts.size() ? qint64(m_file.byteCounts[index]) : 0;
        m_device.prefetch(qint64(offset), bytes + ReadAheadSlack);
        if (!m_reader.Seek(offset))
            return false;
        std::shared_ptr<Codecs::BaseCodec> codec = m_file.makeCodec(&m_reader);
        m_reader.SetCodec(codec ? std::move(codec) : std::make_shared<Codecs::BaseCodec>(&m_reader));
        m_reader.GetCodec()->Reset();
        m_fresh = true;
        return true;
    }

    // count samples of the open block in rows of rowSamples; false when fewer arrived.
    template <class Src> bool read(Src* buffer, unsigned count, unsigned rowSamples)
    {
        return readBlockRows(m_file, m_reader, buffer, count, rowSamples, m_fresh);
    }

private:
    const DngFileStruct& m_file;
    SharedReadDevice m_device;
    BaseReadWrite m_reader;
    // The codec has read nothing since the block was opened.
    bool m_fresh = false;
};

// The sample reader of one layout. Every strip or tile is decoded on the threads of the pool, each
// thread with its own reader and buffers; a block's part inside the active area goes to its own
// sites of the plane (blocks never overlap), so the plane, the failure reported (RawBlocks), the
// progress steps and the cancel checks are those of reading the blocks one after another.
template <class Src, class Dst, int Channels, class Pattern> class BlockDecoder
{
public:
    using Pixel = PIXEL<Channels, Dst>;

    BlockDecoder(DngFileStruct& file, PixelPlane& plane, const PixelFormat& format, ProgressData* progress)
        : f(file)
        , plane(plane)
        , format(format)
        , progress(progress)
        , helper(progress)
        , locks(plane)
        , pattern(file.m_CFAPattern)
        , m(file.swapSamplePairs ? 1u : 0u)
        , spp(file.samplesPerPixel)
    {
    }

    void tiles();
    void strips();

private:
    // Fills record `index` (pairs swapped within the row piece) from the site's samples.
    void place(Pixel* row, unsigned index, unsigned width, const Src* samples, unsigned x, unsigned y) const
    {
        const int black = int(f.blackLevelDeltaH[x]) + int(f.blackLevelDeltaV[y]);
        const unsigned target = (index ^ m) < width ? index ^ m : index;
        Pixel& p = row[target];
        p = Pixel {};
        for (unsigned k = 0; k < spp; ++k) {
            const unsigned c = pattern(x, y, static_cast<unsigned char>(k));
            if (c < unsigned(Channels))
                addSample(p.v[c], sampleValue(samples[k]), black);
        }
    }

    // The part inside the active area of the tile at (tx, ty) on the sensor into the plane.
    void placeTile(long long tx, long long ty, const Src* samples, Pixel* pixels) const;

    // body(reader, queue) on each thread, over `count` blocks whose buffers take `bufferBytes`.
    template <class Body> void run(unsigned long long count, unsigned long long bufferBytes, const Body& body)
    {
        std::mutex lock;
        const qint64 size = f.Size();
        RawBlocks::forEachBlock(unsigned(std::min<unsigned long long>(count, std::numeric_limits<unsigned>::max())),
            blockThreads(bufferBytes), [&](RawBlocks::BlockQueue& queue) {
                BlockReader reader(f, lock, size);
                body(reader, queue);
            });
    }

    DngFileStruct& f;
    PixelPlane& plane;
    const PixelFormat& format;
    ProgressData* const progress;
    const ProgressHelper helper;
    mutable PlaneTileLocks locks;
    const Pattern pattern;
    const unsigned m;
    const unsigned spp;
};

template <class Src, class Dst, int Channels, class Pattern>
void BlockDecoder<Src, Dst, Channels, Pattern>::placeTile(
    long long tx, long long ty, const Src* samples, Pixel* pixels) const
{
    const long long tw = f.tileWidth;
    const long long tl = f.tileLength;
    const long long top = f.m_MarginTop;
    const long long left = f.m_MarginLeft;
    if (ty + tl <= top || tx + tw <= left)
        return;
    const long long y0 = std::max<long long>(ty - top, 0);
    const long long skipRows = std::max<long long>(top - ty, 0);
    const long long x0 = std::max<long long>(tx - left, 0);
    const long long skipCols = std::max<long long>(left - tx, 0);
    const long long x1 = std::min<long long>(f.width, tw - skipCols + x0);
    const long long y1 = std::min<long long>(f.height, tl + y0 - skipRows);
    if (x1 <= x0 || y1 <= y0)
        return;
    const unsigned w = unsigned(x1 - x0);
    for (long long i = 0; i < y1 - y0; ++i)
        for (unsigned j = 0; j < w; ++j) {
            const size_t at = (size_t(skipRows + i) * size_t(tw) + size_t(skipCols) + j) * spp;
            place(pixels + size_t(i) * w, j, w, samples + at, unsigned(x0) + j, unsigned(y0 + i));
        }
    const Nuvra::Detail::RectT<int> rect { int(x0), int(y0), int(x1), int(y1) };
    locks.write(rect, [&] { setData(plane, rect, pixels, unsigned(w * sizeof(Pixel)), format); });
}

template <class Src, class Dst, int Channels, class Pattern> void BlockDecoder<Src, Dst, Channels, Pattern>::tiles()
{
    const unsigned long long tw = f.tileWidth;
    const unsigned long long tl = f.tileLength;
    if (progress)
        helper.setEstimate(int(std::min<unsigned long long>(
            (f.m_Height / tl + 1ull) * (f.m_Width / tw + 1ull), std::numeric_limits<int>::max())));
    const unsigned long long across = (f.m_Width + tw - 1) / tw;
    const unsigned long long down = (f.m_Height + tl - 1) / tl;
    const unsigned count = unsigned(tw * tl * spp);
    const size_t sites = size_t(tw * tl);
    run(across * down, count * sizeof(Src) + sites * sizeof(Pixel),
        [&](BlockReader& reader, RawBlocks::BlockQueue& queue) {
            std::vector<Src> samples(count);
            std::vector<Pixel> pixels(sites);
            queue.forEach([&](unsigned index) {
                if (!reader.open(index) || !reader.read(samples.data(), count, unsigned(tw) * spp))
                    throw FileFormatError::translated("Read error!");
                placeTile(static_cast<long long>(index % across * tw), static_cast<long long>(index / across * tl),
                    samples.data(), pixels.data());
                helper.NextStep();
            });
        });
}

template <class Src, class Dst, int Channels, class Pattern> void BlockDecoder<Src, Dst, Channels, Pattern>::strips()
{
    if (progress)
        helper.setEstimate(int(f.height));
    const unsigned long long rows = static_cast<unsigned long long>(f.m_MarginTop) + f.height;
    // CheckImage refuses 0; a record read without it takes a strip a row, as the row walk did.
    const unsigned long long perStrip = std::max(f.rowsPerStrip, 1u);
    const unsigned count = spp * f.m_Width;
    const unsigned width = f.width;
    run((rows + perStrip - 1) / perStrip, count * sizeof(Src) + width * sizeof(Pixel),
        [&](BlockReader& reader, RawBlocks::BlockQueue& queue) {
            std::vector<Src> samples(count);
            std::vector<Pixel> pixels(width);
            queue.forEach([&](unsigned index) {
                if (!reader.open(index))
                    throw FileFormatError::translated("Read error!");
                const unsigned long long first = index * perStrip;
                for (unsigned long long r = first; r < std::min(rows, first + perStrip); ++r) {
                    // A strip that ends early is a damaged file, not a shorter picture.
                    if (!reader.read(samples.data(), count, count))
                        throw FileFormatError::translated("Read error!");
                    if (r < f.m_MarginTop)
                        continue;
                    const unsigned y = unsigned(r - f.m_MarginTop);
                    for (unsigned c = 0; c < width; ++c)
                        place(pixels.data(), c, width, samples.data() + size_t(f.m_MarginLeft + c) * spp, c, y);
                    const Nuvra::Detail::RectT<int> rect(0, int(y), int(width), int(y) + 1);
                    locks.write(
                        rect, [&] { setData(plane, rect, pixels.data(), unsigned(width * sizeof(Pixel)), format); });
                    helper.NextStep();
                }
            });
        });
}

} // namespace

template <class Src, class Dst, int Channels, class Pattern>
void DngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const PixelFormat format = plane.pixelFormat(FilterColor);
    if (size_t(format.pixelSize()) != sizeof(PIXEL<Channels, Dst>))
        throw FileFormatError::translated("Damaged file!");
    ProgressDataIsolation isolation(progress);
    BlockDecoder<Src, Dst, Channels, Pattern> decoder(*this, plane, format, progress);
    if (tileWidth != 0 && tileLength != 0)
        decoder.tiles();
    else
        decoder.strips();
}

template <int C, class P> void DngFileStruct::readBy(PixelPlane& plane, ProgressData* progress, bool byteSamples)
{
    if (sampleFormat == 3) {
        switch (m_BitsPerSample) {
        case 16:
            return ReadImage<float16, float, C, P>(plane, progress);
        case 24:
            return ReadImage<float24, float, C, P>(plane, progress);
        case 32:
            return ReadImage<float, float, C, P>(plane, progress);
        default:
            throw FileFormatError::translated("Unsupported bit depth!");
        }
    }
    if (byteSamples)
        ReadImage<unsigned char, unsigned short, C, P>(plane, progress);
    else
        ReadImage<unsigned short, unsigned short, C, P>(plane, progress);
}

ChannelSet DngFileStruct::rawChannelSet() const
{
    return m_FourColor  ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
        : noColorMatrix ? ChannelSet::standardChannels(CsGray, true)
                        : ChannelSet::standardChannels(CsRGB, true);
}

void DngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const ChannelSet channels = rawChannelSet();
    PixelPlane raw(channels, sampleFormat == 3 ? TypeFloat : TypeU16, SizeT<int>(int(width), int(height)));
    // 8-bit data comes as bytes (every codec delivers them; the lossy JPEG codec only them).
    const bool bytes = m_BitsPerSample == 8;
    if (samplesPerPixel == 2)
        m_CFALayout == 2 ? readBy<3, SensorColor2>(raw, progress, bytes) : readBy<3, SensorColor>(raw, progress, bytes);
    else if (samplesPerPixel == 3)
        readBy<3, SensorColor3>(raw, progress, bytes);
    else if (samplesPerPixel == 4)
        readBy<4, SensorColor4>(raw, progress, bytes);
    else if (m_FourColor)
        readBy<4, SensorColor>(raw, progress, bytes);
    else if (m_SixBySix)
        readBy<3, SensorColor6x6>(raw, progress, bytes);
    else if (m_ExrLayout)
        readBy<3, SensorColorEXR>(raw, progress, bytes);
    else if (noColorMatrix)
        readBy<1, SensorColor3>(raw, progress, bytes);
    else if (m_CFALayout == 2)
        readBy<3, SensorColor2>(raw, progress, bytes);
    else
        readBy<3, SensorColor>(raw, progress, bytes);
    plane.swap(raw);
}

} // namespace Nuvra::Document::FileFormat
