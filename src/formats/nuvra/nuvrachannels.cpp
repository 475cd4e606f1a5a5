// Tiles, data channels and pixel planes of the native format: writing and reading.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include "datastorage/base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::TileDescriptor;
using DataStorage::TileElements;

namespace {

// The element sizes with a tile form: the four numeric types.
bool storableSize(int size)
{
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Holds a tile's reference and read lock while it is encoded.
class TileLocker
{
public:
    explicit TileLocker(const DataStorage::TilePtr& tile)
        : m_tile(tile)
    {
        m_tile->lock(DataStorage::TileLockRead);
    }
    ~TileLocker() { m_tile->unlock(DataStorage::TileLockRead); }
    TileLocker(const TileLocker&) = delete;
    TileLocker& operator=(const TileLocker&) = delete;

private:
    DataStorage::TilePtr m_tile;
};

// Writes one element of `size` bytes in file order.
int writeElement(BaseReadWrite& out, const unsigned char* value, int size)
{
    switch (size) {
    case 1:
        out.PutChar(value[0]);
        return 1;
    case 2: {
        unsigned short v;
        std::memcpy(&v, value, 2);
        return out.WriteWord(v);
    }
    case 4: {
        float v;
        std::memcpy(&v, value, 4);
        return out.WriteFloat(v);
    }
    case 8: {
        double v;
        std::memcpy(&v, value, 8);
        return out.WriteDouble(v);
    }
    }
    return 0;
}

// Reads one element of `size` bytes (raw bytes for an opaque type).
void readElement(BaseReadWrite& in, unsigned char* value, int size)
{
    switch (size) {
    case 1:
        value[0] = in.GetChar();
        return;
    case 2: {
        const unsigned short v = in.ReadWord();
        std::memcpy(value, &v, 2);
        return;
    }
    case 4: {
        const float v = in.ReadFloat();
        std::memcpy(value, &v, 4);
        return;
    }
    case 8: {
        const double v = in.ReadDouble();
        std::memcpy(value, &v, 8);
        return;
    }
    }
    for (int i = 0; i < size; ++i)
        value[i] = in.GetChar();
}

unsigned long long tileSlots(unsigned width, unsigned height)
{
    return ((static_cast<unsigned long long>(width) + 63) / 64) * ((static_cast<unsigned long long>(height) + 63) / 64);
}

} // namespace

// ---- writing --------------------------------------------------------------------------------------

long NuvraFileStruct::WriteVarint(unsigned value)
{
    long bytes = 0;
    do {
        unsigned char b = value & 0x7F;
        value >>= 7;
        if (value)
            b |= 0x80;
        PutChar(b);
        ++bytes;
    } while (value);
    return bytes;
}

long NuvraFileStruct::WritePixelPlane(const PixelPlane& plane)
{
    const DataStorage::ChannelSet set = plane.channelSet(DataStorage::FilterAll);
    // A plane without pixels has no channel record a reader could take (its records would be
    // empty): like a plane without channels, it is not written.
    if (set.isEmpty() || plane.width() <= 0 || plane.height() <= 0)
        return 0;
    unsigned mask = 0;
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code)
        if (set.hasChannel(code))
            mask |= 1u << code;
    long bytes = WriteLong(mask);
    TagEntries entries;
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code) {
        if (!set.hasChannel(code))
            continue;
        const DataChannel* channel = plane.channelReadOnly(code);
        const long written
            = channel->isMonotone(nullptr) ? WriteMonotoneDataChannel(*channel) : WriteDataChannel(*channel);
        entries.emplace_back(TagChannel, written);
        bytes += written;
    }
    return bytes + long(WriteTagsTable(entries));
}

long NuvraFileStruct::WriteDataChannel(const DataChannel& channel)
{
    const int n = channel.tileCount();
    if (n == 0)
        return 0;
    if (!storableSize(channel.elementSize()))
        throw FileFormatError::translated(UnstorableChannelText);
    long bytes = WriteLong(unsigned(channel.width()));
    bytes += WriteLong(unsigned(channel.height()));
    PutChar(static_cast<unsigned char>(channel.channelType() & 0xFF));
    PutChar(0);
    bytes += 2;
    const eCodecType code = WriteCodecCode();
    for (int i = 0; i < n; ++i) {
        const TileDescriptor* tile = channel.pointer_by_number(i);
        auto found = m_numbers.find(tile);
        unsigned number;
        if (found != m_numbers.end()) {
            number = found->second;
        } else {
            number = unsigned(m_pending.size());
            m_numbers.emplace(tile, number);
            m_pending.push_back({ TilePtr(const_cast<TileDescriptor*>(tile)), code });
        }
        bytes += WriteVarint(number);
    }
    return bytes;
}

long NuvraFileStruct::WriteMonotoneDataChannel(const DataChannel& channel)
{
    if (channel.tileCount() == 0)
        return 0;
    const int size = channel.elementSize();
    if (!storableSize(size))
        throw FileFormatError::translated(UnstorableChannelText);
    long bytes = WriteLong(unsigned(channel.width()));
    bytes += WriteLong(unsigned(channel.height()));
    PutChar(static_cast<unsigned char>(channel.channelType() & 0xFF));
    PutChar('M');
    bytes += 2;
    unsigned char value[8] = {};
    channel.pointer_by_number(0)->getMonotoneValue(value);
    return bytes + writeElement(*this, value, size);
}

namespace {

// Tiles are encoded on several threads in batches of this many, then written in number order.
constexpr std::size_t EncodeBatch = 512;

// The encoded unit of one tile with the codec of that code; empty for a uniform tile, whose
// record holds its value instead.
QByteArray encodeTile(const DataStorage::TilePtr& tile, eCodecType code)
{
    const int k = tile->elementSize();
    if (!storableSize(k) || tile->monotoneState() != 0)
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite owner(&buffer, BaseReadWrite::LittleEndian);
    owner.SetCodec(MakeNuvraCodec(code, &owner));
    TileLocker locker(tile);
    const void* data = tile->data();
    switch (k) {
    case 1:
        owner.WriteEncoded(static_cast<const unsigned char*>(data), TileElements);
        break;
    case 2:
        owner.WriteEncoded(static_cast<const unsigned short*>(data), TileElements);
        break;
    case 4:
        owner.WriteEncoded(static_cast<const float*>(data), TileElements);
        break;
    default:
        owner.WriteEncoded(static_cast<const double*>(data), TileElements);
        break;
    }
    buffer.close();
    return bytes;
}

} // namespace

long NuvraFileStruct::WriteTiles(TagEntries& entries, DataStorage::ProgressData* progress)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(int(std::min<std::size_t>(m_pending.size(), std::numeric_limits<int>::max())));
    if (m_pending.empty())
        return 0;
    // Each tile's unit is self-contained, so the units of a batch are encoded side by side; the
    // file gets the same bytes as from one thread.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<QByteArray> units;
    long long open = 0;
    eCodecType current = CodecNone;
    for (std::size_t first = 0; first < m_pending.size(); first += EncodeBatch) {
        const std::size_t count = std::min(EncodeBatch, m_pending.size() - first);
        units.assign(count, QByteArray());
        std::vector<std::exception_ptr> failures(workers);
        auto work = [&](std::size_t w) {
            try {
                for (std::size_t i = w; i < count; i += workers)
                    units[i] = encodeTile(m_pending[first + i].tile, m_pending[first + i].code);
            } catch (...) {
                failures[w] = std::current_exception();
            }
        };
        {
            std::vector<std::jthread> threads;
            for (std::size_t w = 1; w < workers; ++w)
                threads.emplace_back(work, w);
            work(0);
        }
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
        for (std::size_t i = 0; i < count; ++i) {
            const PendingTile& pending = m_pending[first + i];
            if (open && pending.code != current) {
                entries.emplace_back(TagTiles, open);
                open = 0;
            }
            if (!open) {
                SetWriteCodec(pending.code);
                PutChar(static_cast<unsigned char>(pending.code));
                open = 1;
                current = pending.code;
            }
            open += writeTileRecord(pending.tile, units[i]);
            helper.NextStep();
        }
    }
    entries.emplace_back(TagTiles, open);
    return 0;
}

unsigned int NuvraFileStruct::writeTileRecord(const TilePtr& tile, const QByteArray& unit)
{
    const int k = tile->elementSize();
    if (!storableSize(k))
        throw FileFormatError::translated(UnstorableChannelText);
    if (unit.isEmpty()) {
        WriteWord(static_cast<unsigned short>(k));
        unsigned char value[8] = {};
        tile->getMonotoneValue(value);
        return unsigned(2 + writeElement(*this, value, k));
    }
    // A length the record cannot hold, or one that reads as a uniform tile, has no stored form.
    if (unit.size() > 0xFFFF || unit.size() == k)
        throw FileFormatError::translated(TileTooLargeText);
    WriteWord(static_cast<unsigned short>(unit.size()));
    WriteBuffer(reinterpret_cast<const unsigned char*>(unit.constData()), unit.size());
    return unsigned(2 + unit.size());
}

unsigned int NuvraFileStruct::WriteTile(const TilePtr& tile)
{
    const long long p = Position();
    const int k = tile->elementSize();
    if (!storableSize(k))
        throw FileFormatError::translated(UnstorableChannelText);
    WriteWord(static_cast<unsigned short>(k));
    if (tile->monotoneState() != 0) {
        unsigned char value[8] = {};
        tile->getMonotoneValue(value);
        return unsigned(2 + writeElement(*this, value, k));
    }
    int m = 0;
    {
        TileLocker locker(tile);
        const void* data = tile->data();
        switch (k) {
        case 1:
            m = WriteEncoded(static_cast<const unsigned char*>(data), TileElements);
            break;
        case 2:
            m = WriteEncoded(static_cast<const unsigned short*>(data), TileElements);
            break;
        case 4:
            m = WriteEncoded(static_cast<const float*>(data), TileElements);
            break;
        default:
            m = WriteEncoded(static_cast<const double*>(data), TileElements);
            break;
        }
    }
    // A length the record cannot hold, or one that reads as a uniform tile, has no stored form.
    if (m < 0 || m > 0xFFFF || m == k)
        throw FileFormatError::translated(TileTooLargeText);
    if (!Seek(static_cast<unsigned long long>(p)))
        throw FileFormatError::translated(SeekErrorText);
    WriteWord(static_cast<unsigned short>(m));
    if (!Seek(static_cast<unsigned long long>(p) + 2 + unsigned(m)))
        throw FileFormatError::translated(SeekErrorText);
    return unsigned(2 + m);
}

// ---- reading --------------------------------------------------------------------------------------

unsigned BlockFileStruct::readVarint()
{
    unsigned value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = GetChar();
        if (shift < 32)
            value |= unsigned(b & 0x7F) << shift;
        if (!(b & 0x80))
            return value;
        if (shift >= 28)
            throw FileFormatError::translated(DamagedFileText);
    }
}

std::vector<std::pair<long long, eCodecType>> BlockFileStruct::IndexTiles(const Table& table)
{
    std::vector<std::pair<long long, eCodecType>> list;
    for (const TableElement& e : table) {
        if ((e.tag != TagTiles && e.tag != TagTilesOld) || e.length == 0)
            continue;
        BlockFileStruct block(*this, 2, e);
        eCodecType code = CodecZipPredictor;
        if (e.tag == TagTiles) {
            const unsigned char c = block.GetChar();
            // A code without a codec would decode with whatever codec is in place.
            if (c > CodecLossy)
                throw FileFormatError::translated(DamagedFileText);
            code = eCodecType(c);
        }
        const long long base = static_cast<long long>(block.m_start);
        for (;;) {
            const long long at = block.Position();
            if (at >= block.Size())
                break;
            list.emplace_back(base + at, code);
            const unsigned short n = block.ReadWord();
            if (!block.Seek(static_cast<unsigned long long>(block.Position()) + n))
                break;
        }
    }
    return list;
}

TilesDump::TilesDump(BlockFileStruct& tileView)
    : m_view(tileView)
{
}

void TilesDump::IndexTiles(const BlockFileStruct::Table& table)
{
    m_list = m_view.IndexTiles(table);
}

void TilesDump::ReadTile(DataChannel& channel, int slot, unsigned int number)
{
    const auto loaded = m_loaded.find(number);
    if (loaded != m_loaded.end()) {
        // A tile shared between channels of different element sizes would be misread.
        if (loaded->second->elementSize() != channel.elementSize())
            throw FileFormatError::translated(DamagedFileText);
        channel.tileCopy(slot, *loaded->second, 0);
        return;
    }
    if (number >= m_list.size())
        throw FileFormatError::translated(ReadErrorText);
    const eCodecType code = m_list[number].second;
    if (int(code) != m_code) {
        m_view.SetCodec(MakeNuvraCodec(code, &m_view));
        m_code = int(code);
    }
    {
        DataChannel::TileReadWrite access(
            &channel, slot, DataChannel::TileReadWrite::QuickProbe, DataChannel::TileReadWrite::WholeTile);
        m_view.ReadTile(m_list, access, number);
    }
    SmartPtr<DataChannel> keep(new DataChannel(SizeT<int>(64, 64), channel.channelType()));
    keep->tileCopy(0, channel, slot);
    m_loaded.emplace(number, keep);
}

void BlockFileStruct::ReadTile(
    const std::vector<std::pair<long long, eCodecType>>& list, DataChannel::TileReadWrite& access, unsigned int number)
{
    const DataChannel* channel = access.channel();
    const int k = channel->elementSize();
    if (number >= list.size() || !Seek(static_cast<unsigned long long>(list[number].first)))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned short n = ReadWord();
    void* data = access.data();
    if (n != k) {
        if (n > Remaining())
            throw FileFormatError::translated(ReadBeyondText);
        int got = 0;
        switch (channel->channelType()) {
        case DataStorage::TypeU8:
            got = ReadDecoded(static_cast<unsigned char*>(data), TileElements);
            break;
        case DataStorage::TypeU16:
            got = ReadDecoded(static_cast<unsigned short*>(data), TileElements);
            break;
        case DataStorage::TypeFloat:
            got = ReadDecoded(static_cast<float*>(data), TileElements);
            break;
        case DataStorage::TypeDouble:
            got = ReadDecoded(static_cast<double*>(data), TileElements);
            break;
        default:
            throw FileFormatError::translated(DamagedFileText);
        }
        if (got != TileElements)
            throw FileFormatError::translated(ReadErrorText);
        return;
    }
    unsigned char value[256];
    readElement(*this, value, k);
    unsigned char* out = static_cast<unsigned char*>(data);
    for (int i = 0; i < TileElements; ++i)
        std::memcpy(out + std::size_t(i) * std::size_t(k), value, std::size_t(k));
}

void BlockFileStruct::ReadDataChannel(TilesDump& dump, DataChannel& channel, DataStorage::ProgressData* progress)
{
    readChannel(dump, channel, progress, false, true);
}

void BlockFileStruct::ReadDataChannelOld(TilesDump& dump, DataChannel& channel, DataStorage::ProgressData* progress)
{
    readChannel(dump, channel, progress, true, true);
}

void BlockFileStruct::readChannel(
    TilesDump& dump, DataChannel& channel, DataStorage::ProgressData* progress, bool old, bool fromStart)
{
    if (fromStart)
        Seek(0);
    const unsigned width = ReadLong();
    const unsigned height = ReadLong();
    const int type = static_cast<signed char>(GetChar());
    // Only the four numeric types have a stored form; an opaque or invalid type is damage.
    if (!DataStorage::isNumericType(type))
        throw FileFormatError::translated(DamagedFileText);
    const int size = DataStorage::elementSize(type);
    bool uniform;
    if (old)
        uniform = static_cast<unsigned long long>(size) == m_size - 9;
    else
        uniform = GetChar() == 'M';
    if (static_cast<unsigned long long>(width) * height > dump.pixelLimit || width > unsigned(DataChannel::MaxSide)
        || height > unsigned(DataChannel::MaxSide))
        throw FileFormatError::translated(DamagedFileText);
    const unsigned long long numbers = tileSlots(width, height);
    // A thin channel has far more tile slots than pixels would suggest: bound them as well.
    if (numbers > dump.pixelLimit / 1024 + 4)
        throw FileFormatError::translated(DamagedFileText);
    // Every tile number takes at least one byte.
    if (!uniform && numbers > static_cast<unsigned long long>(Remaining()))
        throw FileFormatError::translated(ReadBeyondText);

    DataChannel fresh(SizeT<int>(int(width), int(height)), type);
    DataStorage::ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    if (uniform) {
        helper.setEstimate(1);
        unsigned char value[8] = {};
        readElement(*this, value, size);
        fresh.fillRect(fresh.rect(), value);
        helper.NextStep();
    } else {
        const int n = fresh.tileCount();
        helper.setEstimate(n);
        long long next = Position();
        for (int i = 0; i < n; ++i) {
            // Reading a tile moves the shared device elsewhere.
            if (!Seek(static_cast<unsigned long long>(next)))
                throw FileFormatError::translated(ReadBeyondText);
            const unsigned number = readVarint();
            next = Position();
            dump.ReadTile(fresh, i, number);
            helper.NextStep();
        }
        // What follows an inline record is read from here.
        Seek(static_cast<unsigned long long>(next));
    }
    channel.swap(fresh);
}

void BlockFileStruct::ReadPixelPlane(TilesDump& dump, PixelPlane& plane, DataStorage::ProgressData* progress)
{
    const Table table = ReadTable();
    Seek(0);
    const unsigned mask = ReadLong();
    const int bits = std::popcount(mask);
    if (mask == 0 || bits > 24)
        throw FileFormatError::translated(DamagedFileText);
    DataStorage::ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    PixelPlane fresh;
    std::size_t next = 0;
    for (int j = 0; j < DataStorage::ChannelCodeCount; ++j) {
        if (!(mask & (1u << j)))
            continue;
        while (next < table.size() && table[next].tag != TagChannel && table[next].tag != TagChannelOld)
            ++next;
        if (next == table.size())
            throw FileFormatError::translated(DamagedFileText);
        const TableElement& element = table[next++];
        helper.setComplexity(1.0 / bits);
        DataChannel channel;
        {
            BlockFileStruct view(*this, 4, element);
            if (element.tag == TagChannel)
                view.ReadDataChannel(dump, channel, progress);
            else
                view.ReadDataChannelOld(dump, channel, progress);
        }
        // The blend kernels need one element type across a plane, and every walk over a plane's
        // tiles one size.
        if (fresh.channelCount() > 0 && (channel.channelType() != fresh.commonType() || channel.size() != fresh.size()))
            throw FileFormatError::translated(DamagedFileText);
        fresh.addChannel(j, channel);
    }
    plane.swap(fresh);
}

} // namespace Nuvra::Document::FileFormat
