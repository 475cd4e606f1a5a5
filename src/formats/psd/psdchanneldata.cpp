// Pixel rows between PSD channel blocks and channels and planes. The file is planar and so are
// our planes: each decoded row goes straight into its own channel, and the preview takes every
// factor-th sample of the same row, so nothing is interleaved on the way.

#include "formats/psd/psdfilestruct.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/codecs/basecodec.h"
#include "formats/codecs/packbits.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr const char* UnsupportedCompressionText = "Unsupported compression!";
constexpr const char* DamagedFileText = "Damaged file!";
constexpr const char* DamagedZipText
    = QT_TRANSLATE_NOOP("FileFormat", "Damaged file: its ZIP-compressed image data cannot be unpacked.");

// NaN as 0, and -0 as 0.
float psdClampUnit(float v) noexcept
{
    // The negated test matters: NaN fails every comparison, so !(v > 0) catches it together with
    // negatives and -0, where v <= 0 would let NaN through.
    if (!(v > 0.0F))
        return 0.0F;
    return v > 1.0F ? 1.0F : v;
}

// Sample rules: how a stored sample becomes an element and back. `invert` is the CMYK ink
// complement, applied only where the caller says; `clamped` is set when a loaded value lies
// outside what an element holds.
template <class T> struct PsdSamples
{
    // The complement mirrors the whole range of the type: an 8-bit 30 becomes 225, and saving 225
    // gives 30 again. The cast back to T is needed because ~ works on the promoted int, where the
    // result is -31. Integer samples cannot lie outside their element, so the flag is left alone.
    static T load(T v, bool invert, bool&) noexcept { return invert ? T(~v) : v; }
    static T save(T v, bool invert) noexcept { return invert ? T(~v) : v; }
    static T opaque() noexcept { return std::numeric_limits<T>::max(); }
};

// Float samples are held to 0..1 in both directions. load() reports what it had to change: 1.5 is
// kept as 1 and sets clamped, and NaN becomes 0 and sets it too. The flag is only raised here, not
// reset, so one flag can collect over many rows.
template <> struct PsdSamples<float>
{
    static float load(float v, bool, bool& clamped) noexcept
    {
        // -0 is 0, not a clamped value.
        if (!(v >= 0.0F && v <= 1.0F))
            clamped = true;
        return psdClampUnit(v);
    }
    static float save(float v, bool) noexcept { return psdClampUnit(v); }
    static float opaque() noexcept { return 1.0F; }
};

// Alpha and mask of a CMYK layer are stored without the complement, so the test goes by channel
// code. Reading and writing of layer channels must both use it, or an ink would come back inverted
// after a save and a load.
bool isLayerInk(ColorSpace space, Channel code) noexcept
{
    return space == CsCMYK && code != ChAlpha && code != ChMask;
}

// Restores the codec's state on every way out of a block, a failure included; a failure of the
// flush itself then stays behind the first one.
class PsdFlushOnExit
{
public:
    explicit PsdFlushOnExit(BaseReadWrite& file) noexcept
        : m_file(file)
    {
    }
    // The noexcept(false) is required: destructors are noexcept by default, and a failing flush on
    // the normal path would end the program instead of reaching the caller.
    ~PsdFlushOnExit() noexcept(false)
    {
        // Compares with the count taken at construction instead of testing for zero, so a block
        // read while an outer exception is already unwinding still reports its own flush failure.
        // A higher count means that a new exception is destroying this object, and a second one
        // leaving the destructor would call std::terminate.
        if (std::uncaught_exceptions() > m_exceptions) {
            try {
                m_file.GetCodec()->FlushData();
            } catch (...) {
            }
        } else {
            m_file.GetCodec()->FlushData();
        }
    }
    PsdFlushOnExit(const PsdFlushOnExit&) = delete;
    PsdFlushOnExit& operator=(const PsdFlushOnExit&) = delete;

private:
    BaseReadWrite& m_file;
    const int m_exceptions = std::uncaught_exceptions();
};

// The packed bytes of RLE rows, read from the file in blocks: one device call per byte would
// cost most of the read. The rows are unpacked by the shared PackBits decoder in sequence, as the
// codec does; giveBack() leaves the file just after the bytes used.
class PsdPackedSource
{
public:
    explicit PsdPackedSource(BaseReadWrite& file)
        : m_file(file)
        , m_block(BlockBytes)
    {
    }
    PsdPackedSource(const PsdPackedSource&) = delete;
    PsdPackedSource& operator=(const PsdPackedSource&) = delete;

    // Hands out one byte and refills when the block is used up. A read may bring fewer bytes than
    // asked, near the end of the file for instance, so m_end follows what arrived; only a read
    // that yields nothing is an error.
    unsigned char next()
    {
        if (m_at == m_end) {
            const long long got = m_file.ReadBuffer(m_block.data(), static_cast<long long>(m_block.size()));
            if (got <= 0)
                throw FileFormatError::translated(ReadErrorText);
            m_at = 0;
            m_end = static_cast<size_t>(got);
        }
        return m_block[m_at++];
    }

    template <class T> void decode(T* row, unsigned count)
    {
        auto from = [this] { return next(); };
        if constexpr (sizeof(T) == 1) {
            Codecs::PackBits::DecodeRow(row, int(count), from);
        } else {
            // PackBits runs over bytes, not samples, so a wide row is first unpacked whole: 100
            // samples of 16 bits make 200 bytes. The buffer is a member so that its storage serves
            // the next row.
            m_bytes.resize(size_t(count) * sizeof(T));
            Codecs::PackBits::DecodeRow(m_bytes.data(), int(m_bytes.size()), from);
            // Big-endian samples.
            for (unsigned i = 0; i < count; ++i) {
                const unsigned char* b = m_bytes.data() + size_t(i) * sizeof(T);
                // Joining the bytes by shifts gives the same value on any host byte order: 0x12,
                // 0x34 becomes 0x1234. The four-byte case goes through memcpy because the bits are
                // those of a float and must not be converted as a number.
                if constexpr (sizeof(T) == 2) {
                    row[i] = T((unsigned(b[0]) << 8) | b[1]);
                } else {
                    const uint32_t bits
                        = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
                    std::memcpy(row + i, &bits, 4);
                }
            }
        }
    }

    // The file position is ahead of the decoder by m_end - m_at bytes: with 65536 read and 1000
    // used, it moves back by 64536. Setting both indexes to 0 makes a later next() read afresh.
    void giveBack()
    {
        if (m_end > m_at)
            m_file.Seek(static_cast<unsigned long long>(m_file.Position()) - (m_end - m_at));
        m_at = m_end = 0;
    }

private:
    static constexpr size_t BlockBytes = 1 << 16;
    BaseReadWrite& m_file;
    std::vector<unsigned char> m_block;
    std::vector<unsigned char> m_bytes;
    // Bytes from m_at up to m_end are read but not yet used. Equal values mean an empty block, so
    // the first next() reads from the file.
    size_t m_at = 0;
    size_t m_end = 0;
};

// Gives the unused read-ahead back on every way out.
class PsdPackedScope
{
public:
    // The source exists only for RLE. For the other codes source() gives null, which sends
    // decodePsdRow to the codec, so the row loops need no branch of their own.
    explicit PsdPackedScope(PsdFileStruct& file)
    {
        if (file.compression() == ePSDRLE)
            m_source.emplace(file);
    }
    ~PsdPackedScope()
    {
        if (m_source)
            m_source->giveBack();
    }
    PsdPackedScope(const PsdPackedScope&) = delete;
    PsdPackedScope& operator=(const PsdPackedScope&) = delete;
    PsdPackedSource* source() noexcept { return m_source ? &*m_source : nullptr; }

private:
    std::optional<PsdPackedSource> m_source;
};

// Runs a read of ZIP-compressed data. zlib's own words for a stream it cannot inflate ("incorrect
// header check") are no message for the user: such data are said to be damaged. The reader's own
// texts (a short read, a cancel) pass as they are.
template <class Read> void psdUnzipping(const PsdFileStruct& file, Read&& read)
{
    try {
        read();
    } catch (const FileFormatError& error) {
        // Errors are told apart by their translated text, so a short read or a cancel must be
        // thrown with these same two texts to pass unchanged.
        const unsigned code = file.compression();
        if ((code == ePSDZip || code == ePSDZipPrediction) && error.message() != Translate(ReadErrorText)
            && error.message() != Translate(CanceledText))
            throw FileFormatError::translated(DamagedZipText);
        throw;
    }
}

} // namespace

// Decodes exactly `count` samples or throws: a short row is never kept as if the file went on.
template <class T> static void decodePsdRow(PsdFileStruct& file, T* row, unsigned count, PsdPackedSource* packed)
{
    // The packed path needs no count check, because next() throws when the file runs out. On the
    // codec path the return value is the only sign of a short row.
    if (packed) {
        packed->decode(row, count);
        return;
    }
    if (unsigned(file.ReadDecoded(row, count)) != count)
        throw FileFormatError::translated(ReadErrorText);
}

void PsdFileStruct::ReadChannel(DataChannel& channel, Channel code)
{
    // Each channel block opens with its own compression code, so the codec is chosen anew for
    // every channel, even within one layer.
    const unsigned compression = ReadWord();
    if (!SetCodec(compression))
        throw FileFormatError::translated(UnsupportedCompressionText);
    psdUnzipping(*this, [&] { readChannelRows(channel, code, compression); });
}

void PsdFileStruct::readChannelRows(DataChannel& channel, Channel code, unsigned compression)
{
    // Declared before the packed scope and therefore destroyed after it: first the unused
    // read-ahead goes back to the file, then the codec is flushed.
    PsdFlushOnExit flush(*this);
    const unsigned h = unsigned(channel.height());
    const unsigned w = unsigned(channel.width());
    // Skips the table of packed row sizes, one entry per row: 100 rows take 200 bytes in PSD and
    // 400 in PSB. The sizes are not needed, because the rows are unpacked in sequence and each
    // ends when its samples are complete.
    if (compression == ePSDRLE && !Skip(static_cast<long long>(h) * (version == VersionPSB ? 4 : 2)))
        throw FileFormatError::translated(ReadErrorText);
    GetCodec()->Reset();
    PsdPackedScope packed(*this);
    const bool invert = isLayerInk(colorSpace, code);
    // The null pointer argument is not read; it only carries the element type into the lambda. The
    // type must match the channel, since setData gets the row as plain elements of that width, so
    // a mismatch ends the program.
    auto rows = [&]<class T>(T*) {
        if (channel.channelType() != channelType)
            qFatal("PsdFileStruct::ReadChannel: the channel's type is not the file's");
        std::vector<T> row(w);
        for (unsigned y = 0; y < h; ++y) {
            decodePsdRow(*this, row.data(), w, packed.source());
            for (T& v : row)
                v = PsdSamples<T>::load(v, invert, clampedSamples);
            setData(channel, RectT<int>(0, int(y), int(w), int(y) + 1), row.data(), unsigned(w * sizeof(T)));
            progress().Next();
        }
    };
    switch (channelType) {
    case TypeU8:
        rows(static_cast<unsigned char*>(nullptr));
        break;
    case TypeU16:
        rows(static_cast<unsigned short*>(nullptr));
        break;
    case TypeFloat:
        rows(static_cast<float*>(nullptr));
        break;
    default:
        break;
    }
}

namespace {

// The plane channels that the file's merged channels fill, in file order.
std::vector<Channel> mergedTargets(ColorSpace space, bool alpha)
{
    // Colour channels come first and alpha last. readMerged relies on this order when it takes the
    // first four entries of a CMYK file as inks.
    std::vector<Channel> targets;
    for (const Channel code : ChannelSet::standardChannels(space, false))
        targets.push_back(code);
    if (alpha)
        targets.push_back(ChAlpha);
    return targets;
}

struct MergedTarget
{
    // Not owned; the plane must outlive the read.
    PixelPlane* plane;
    unsigned factor; // every factor-th row and column of the source
};

// Stores decoded source row y of one channel into each target that samples it.
template <class T>
void storeRow(const std::vector<T>& row, unsigned y, Channel code, MergedTarget* targets, int targetCount,
    std::vector<T>& sampled)
{
    for (int t = 0; t < targetCount; ++t) {
        const MergedTarget& target = targets[t];
        // With factor 4, source rows 0, 4 and 8 land in target rows 0, 1 and 2, and the rows
        // between are dropped for this target.
        if (y % target.factor != 0)
            continue;
        DataChannel* channel = target.plane->channelReadWrite(code);
        const unsigned width = unsigned(channel->width());
        const T* source = row.data();
        if (target.factor != 1) {
            // The target is width / factor wide, rounded up, so the last index stays inside the
            // row: for 10 samples and factor 4 the width is 3, and samples 0, 4 and 8 are taken.
            // The buffer belongs to the caller, which saves an allocation per row.
            sampled.resize(width);
            for (unsigned i = 0; i < width; ++i)
                sampled[i] = row[size_t(i) * target.factor];
            source = sampled.data();
        }
        const int ty = int(y / target.factor);
        setData(*channel, RectT<int>(0, ty, int(width), ty + 1), source, unsigned(width * sizeof(T)));
    }
}

} // namespace

// Decodes the merged image row by row into all targets at once. The compression code and the RLE
// size table are not read here: the codec must be set and the file must stand at the first row's
// data. The checks come before any decoding, so a failure in them leaves the planes unchanged.
template <class T> static void readMerged(PsdFileStruct& file, MergedTarget* targets, int targetCount, bool alpha)
{
    const unsigned width = file.width;
    const unsigned height = file.height;
    for (int t = 0; t < targetCount; ++t) {
        const PixelPlane& plane = *targets[t].plane;
        const unsigned f = targets[t].factor;
        const ChannelSet wanted = ChannelSet::standardChannels(file.colorSpace, true);
        // Target sides are the file's divided by the factor and rounded up: 10 at factor 4 gives
        // (10 + 3) / 4 = 3. Testing f == 0 first keeps the divisions from running on zero. A
        // misfit is a caller's mistake and ends the program, whereas bad file contents throw.
        if (f == 0 || plane.width() != int((width + f - 1) / f) || plane.height() != int((height + f - 1) / f)
            || !std::all_of(wanted.begin(), wanted.end(), [&plane](Channel c) { return plane.hasChannel(c); })
            || plane.channelType(0) != file.channelType)
            qFatal("PsdFileStruct::ReadMergedImage: the plane does not fit the file");
    }
    const bool indexed = file.colorMode == 2;
    const bool bits = file.depth == 1;
    // Full tables of 256 entries are demanded so that every byte of a row is a valid index and the
    // lookup needs no bounds check.
    if (indexed
        && (file.depth != 8 || file.paletteRed.size() != 256 || file.paletteGreen.size() != 256
            || file.paletteBlue.size() != 256))
        throw FileFormatError::translated(DamagedFileText);
    // An indexed file has its colour in a single channel of indexes, and its transparency comes
    // from transparencyIndex, so no alpha channel is looked for.
    const std::vector<Channel> codes = mergedTargets(file.colorSpace, alpha && !indexed);
    if (file.channelCount < (indexed ? 1U : codes.size()))
        throw FileFormatError::translated(DamagedFileText);

    file.GetCodec()->Reset();
    PsdPackedScope packed(file);
    std::vector<T> row(width);
    std::vector<T> sampled;
    if (indexed) {
        if constexpr (sizeof(T) == 1) {
            const bool transparency = alpha && file.transparencyIndex >= 0;
            std::vector<T> colour[4]
                = { std::vector<T>(width), std::vector<T>(width), std::vector<T>(width), std::vector<T>(width) };
            const std::vector<unsigned char>* palette[3] = { &file.paletteRed, &file.paletteGreen, &file.paletteBlue };
            const Channel planeCodes[4] = { ChRed, ChGreen, ChBlue, ChAlpha };
            for (unsigned y = 0; y < height; ++y) {
                decodePsdRow(file, row.data(), width, packed.source());
                for (int c = 0; c < 3; ++c)
                    for (unsigned i = 0; i < width; ++i)
                        colour[c][i] = (*palette[c])[row[i]];
                // One index stands for transparent: with transparencyIndex 7, pixels of value 7
                // get alpha 0 and the others 255. When transparency is false the loop does not
                // run, and the fill at the end supplies the alpha.
                for (unsigned i = 0; i < width && transparency; ++i)
                    colour[3][i] = row[i] == unsigned(file.transparencyIndex) ? 0 : 255;
                for (int c = 0; c < (transparency ? 4 : 3); ++c)
                    storeRow(colour[c], y, planeCodes[c], targets, targetCount, sampled);
                file.progress().Next();
            }
        }
    } else {
        // Bitmap rows are packed eight pixels to a byte, rounded up: 10 pixels take 2 bytes.
        std::vector<unsigned char> bitRow(bits ? (size_t(width) + 7) / 8 : 0);
        const bool cmyk = file.colorSpace == CsCMYK;
        for (size_t k = 0; k < codes.size(); ++k) {
            // Only the four inks are complemented; an alpha channel follows them at k = 4 and is
            // taken as stored.
            const bool invert = cmyk && k < 4;
            for (unsigned y = 0; y < height; ++y) {
                if constexpr (sizeof(T) == 1) {
                    if (bits) {
                        decodePsdRow(file, bitRow.data(), unsigned(bitRow.size()), packed.source());
                        // The leftmost pixel is the highest bit, and a set bit is black: the byte
                        // 0xA0 gives 0, 255, 0 and then 255 five times.
                        for (unsigned i = 0; i < width; ++i)
                            row[i] = (bitRow[i >> 3] & (0x80U >> (i & 7))) ? 0 : 255;
                    }
                }
                if (!bits) {
                    decodePsdRow(file, row.data(), width, packed.source());
                    for (T& v : row)
                        v = PsdSamples<T>::load(v, invert, file.clampedSamples);
                }
                storeRow(row, y, codes[k], targets, targetCount, sampled);
                file.progress().Next();
            }
        }
    }
    // The planes are required to have an alpha channel. When the file supplies none it has to be
    // filled here, or it would keep whatever it held before.
    if (!alpha || (indexed && file.transparencyIndex < 0)) {
        const T opaque = PsdSamples<T>::opaque();
        for (int t = 0; t < targetCount; ++t) {
            DataChannel* channel = targets[t].plane->channelReadWrite(ChAlpha);
            channel->fillRect(channel->rect(), &opaque);
        }
    }
}

template <class... Targets> static void readMergedByType(PsdFileStruct& file, bool alpha, Targets... targets)
{
    // Gathering the targets in an array lets readMerged be instantiated per sample type only, not
    // per number of targets as well.
    MergedTarget list[] = { targets... };
    psdUnzipping(file, [&] {
        switch (file.channelType) {
        case TypeU8:
            readMerged<unsigned char>(file, list, int(sizeof...(Targets)), alpha);
            break;
        case TypeU16:
            readMerged<unsigned short>(file, list, int(sizeof...(Targets)), alpha);
            break;
        case TypeFloat:
            readMerged<float>(file, list, int(sizeof...(Targets)), alpha);
            break;
        default:
            throw FileFormatError::translated("Unsupported bit depth!");
        }
    });
}

void PsdFileStruct::ReadMergedImage(PixelPlane& plane, unsigned factor, bool alpha)
{
    readMergedByType(*this, alpha, MergedTarget { &plane, factor });
}

// Fills both planes in one pass, so the packed data are decoded once: plane takes every row and
// column, preview only each factor-th.
void PsdFileStruct::ReadMergedImage(PixelPlane& plane, PixelPlane& preview, unsigned factor, bool alpha)
{
    readMergedByType(*this, alpha, MergedTarget { &plane, 1 }, MergedTarget { &preview, factor });
}

namespace {

// The rows of one channel through the codec; the bytes each row took.
template <class T>
void encodeChannel(PsdFileStruct& file, const DataChannel& channel, bool invert, std::vector<unsigned>& counts,
    const std::function<void()>& step)
{
    const unsigned w = unsigned(channel.width());
    // A band of one tile row at a time, so that each tile is opened once per band, not per row.
    const int bandRows = std::max(1, std::min(TileSide, channel.height()));
    std::vector<T> band(size_t(w) * size_t(bandRows));
    for (int top = 0; top < channel.height(); top += bandRows) {
        const int rows = std::min(bandRows, channel.height() - top);
        // The samples are copied out, so the complement and the clamping below change the band and
        // leave the channel as it was. The last band may be shorter than the others.
        getData(channel, RectT<int>(0, top, int(w), top + rows), band.data(), unsigned(w * sizeof(T)));
        for (int r = 0; r < rows; ++r) {
            T* row = band.data() + size_t(r) * w;
            for (unsigned x = 0; x < w; ++x)
                row[x] = PsdSamples<T>::save(row[x], invert);
            const int written = file.WriteEncoded(row, w);
            // A result of zero or less counts as 0, so that a negative value cannot turn into a
            // huge unsigned size. Bytes that the codec delivers only when flushed are not in these
            // counts; WriteChannel adds them.
            counts.push_back(written > 0 ? unsigned(written) : 0U);
            if (step)
                step();
        }
    }
}

void encodeByType(PsdFileStruct& file, const DataChannel& channel, bool invert, std::vector<unsigned>& counts,
    const std::function<void()>& step)
{
    switch (channel.channelType()) {
    case TypeU8:
        encodeChannel<unsigned char>(file, channel, invert, counts, step);
        break;
    case TypeU16:
        encodeChannel<unsigned short>(file, channel, invert, counts, step);
        break;
    case TypeFloat:
        encodeChannel<float>(file, channel, invert, counts, step);
        break;
    default:
        qFatal("PsdFileStruct: no PSD samples for channel type %d", channel.channelType());
    }
}

// Row byte counts are 16-bit in PSD: a row that packs larger cannot be stored.
unsigned long long writeCounts(PsdFileStruct& file, const std::vector<unsigned>& counts)
{
    // Returns the bytes written: three rows make 6 in PSD and 12 in PSB. An RLE write calls this
    // twice, first with zeros to hold the place and then with the real sizes. Both calls need the
    // same number of rows, or the second would run into the pixel data.
    unsigned long long bytes = 0;
    for (const unsigned count : counts) {
        if (file.version == PsdFileStruct::VersionPSB) {
            bytes += unsigned(file.WriteLong(count));
        } else {
            if (count > 0xFFFF)
                throw FileFormatError::translated(WriteErrorText);
            bytes += unsigned(file.WriteWord(static_cast<unsigned short>(count)));
        }
    }
    return bytes;
}

} // namespace

// Writes whole channels one after another, colour first, because the ink complement goes by
// position in the list. The RLE sizes stand before the data but are known only after packing, so a
// table of zeros is written at p0 and overwritten at the end.
void PsdFileStruct::WriteImage(const PixelPlane& plane, bool alpha, ePSDCompression code, ProgressData* progress)
{
    SetCodec(unsigned(code));
    WriteWord(code);
    std::vector<Channel> channels;
    for (const Channel c : plane.channelSet(FilterColor))
        channels.push_back(c);
    // FilterAll covers more than the extra channels, so the test lets only the four non-colour
    // codes through and no colour channel is listed twice.
    if (alpha)
        for (const Channel c : plane.channelSet(FilterAll))
            if (c == ChAlpha || c == ChMask || c == ChSelection || c == ChExtra)
                channels.push_back(c);

    // Ends the isolation on every way out, a thrown write error included. It is declared before
    // the helper and so is destroyed after it.
    struct Isolation
    {
        ProgressData* progress;
        ~Isolation()
        {
            if (progress)
                progress->endIsolation();
        }
    } isolation { progress };
    if (progress) {
        progress->startIsolation();
        // One step per row and channel: 3000 rows of 4 channels make 12000. The product is taken
        // in 64 bits and capped, since the estimate is an int.
        progress->setEstimate(int(std::min<unsigned long long>(
            static_cast<unsigned long long>(plane.height()) * channels.size(), std::numeric_limits<int>::max())));
    }
    const ProgressHelper helper(progress);
    const std::function<void()> step = [&helper] { helper.NextStep(); };

    const long long p0 = Position();
    std::vector<unsigned> counts;
    counts.reserve(size_t(plane.height()) * channels.size());
    // One table serves all channels here, with height times channel count entries, while
    // WriteChannel gives each channel a table of its own.
    if (code == ePSDRLE) {
        const std::vector<unsigned> zeros(size_t(plane.height()) * channels.size(), 0U);
        writeCounts(*this, zeros);
    }
    const bool cmyk = colorSpace == CsCMYK;
    for (size_t k = 0; k < channels.size(); ++k)
        encodeByType(*this, *plane.channelReadOnly(channels[k]), cmyk && k < 4, counts, step);
    if (code == ePSDRLE) {
        if (!Seek(static_cast<unsigned long long>(p0)))
            throw FileFormatError::translated(SeekErrorText);
        writeCounts(*this, counts);
    }
}

// Returns the length of the whole block, compression code included, and leaves the file at its
// end. Three RLE rows of 10, 12 and 8 bytes in PSD, with nothing left to flush, make 30 bytes of
// data, 6 of table and 2 of code, together 38.
unsigned long long PsdFileStruct::WriteChannel(const DataChannel& channel, Channel code, ePSDCompression compression)
{
    SetCodec(unsigned(compression));
    WriteWord(compression);
    const long long p0 = Position();
    if (compression == ePSDRLE)
        writeCounts(*this, std::vector<unsigned>(size_t(channel.height()), 0U));
    std::vector<unsigned> counts;
    counts.reserve(size_t(channel.height()));
    encodeByType(*this, channel, isLayerInk(colorSpace, code), counts, {});
    unsigned long long sum = 0;
    for (const unsigned count : counts)
        sum += count;
    // The flush must come before the seek back: bytes still held by the codec belong behind the
    // last row, and written later they would land in the size table.
    const int tail = GetCodec()->FlushData();
    sum += tail > 0 ? unsigned(tail) : 0U;
    if (compression == ePSDRLE) {
        if (!Seek(static_cast<unsigned long long>(p0)))
            throw FileFormatError::translated(SeekErrorText);
        sum += writeCounts(*this, counts);
        // After the rewrite the file stands at the first data byte. The sum now includes the
        // table, which is taken off again: in the example 36 - 6 = 30 bytes forward to the end of
        // the data.
        if (!Seek(
                static_cast<unsigned long long>(Position()) + (sum - counts.size() * (version == VersionPSB ? 4 : 2))))
            throw FileFormatError::translated(SeekErrorText);
    }
    return sum + 2;
}

unsigned long long PsdFileStruct::WriteLayerData(ePSDCompression code)
{
    unsigned long long total = 0;
    for (PSDLayerStruct& record : layers) {
        for (ChannelStruct& entry : record.channels) {
            if (entry.data) {
                const int type = entry.data->channelType();
                if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
                    continue;
                entry.length = WriteChannel(*entry.data, entry.channel, code);
            } else {
                // A channel without pixels is still a block: a compression code of 0 and no rows,
                // hence the length 2.
                WriteWord(0);
                entry.length = 2;
            }
            total += entry.length;
        }
    }
    return total;
}

} // namespace Nuvra::Document::FileFormat
