// Tiles, data channels and pixel planes of the native format: writing and reading.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "formats/codecs/basecodec.h"
#include "formats/codecs/nuvrazipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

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

// Threads that encode or decode tiles, the caller's own among them.
std::size_t tileThreads()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
}

// Units of work numbered from 0, done on worker threads in the order the caller hands them over
// and waited for by the caller, who keeps their inputs and results: unit i in slot i % window,
// handed over only when the unit `window` places before it is done with. Each worker takes the
// next unit when it is done with one, so that a thread the system holds back delays one unit, not
// a share of them. The caller does the unit it waits for when no worker has taken it yet (each
// one without workers). work gets the unit and the number of the thread doing it (0 for the
// caller, below `threads` for the workers), for state of its own; it must not throw. Destroying
// the object stops and joins the workers once their current unit is done.
class OrderedWork
{
public:
    OrderedWork(std::size_t threads, std::size_t window, std::function<void(std::size_t, std::size_t)> work)
        : m_work(std::move(work))
        , m_finished(window, 0)
    {
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                m_threads.emplace_back([this, t] { run(t); });
            } catch (const std::system_error&) {
                break; // fewer threads do the same work
            }
        }
    }
    ~OrderedWork()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_threads.clear();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Units handed over so far.
    std::size_t submitted() const noexcept { return m_count; }

    void submit()
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            m_submitted = ++m_count;
            // Waking a thread costs more than a unit: only for some work waiting.
            wake = m_idle > 0 && m_submitted - m_started >= WakeBacklog;
        }
        if (wake)
            m_wake.notify_one();
    }

    void wait(std::size_t unit)
    {
        std::unique_lock lock(m_mutex);
        auto done = [&] { return m_finished[unit % m_finished.size()] == unit + 1; };
        if (m_threads.empty()) {
            while (!done())
                runOne(lock, 0);
            return;
        }
        if (done())
            return;
        // No worker has taken it yet (all busy or held back by the system): sleeping until one
        // does would only add to the wait.
        if (m_started == unit) {
            runOne(lock, 0);
            return;
        }
        // Too little work waiting may have woken nobody.
        if (m_idle > 0 && m_started < m_submitted)
            m_wake.notify_all();
        m_waitingFor = unit + 1;
        m_done.wait(lock, done);
        m_waitingFor = 0;
    }

private:
    // The caller's own thread is kept for what only it can do (the device): it hands work over
    // and waits.
    static constexpr std::size_t WakeBacklog = 16;

    // Under the lock, which it lets go while it works.
    void runOne(std::unique_lock<std::mutex>& lock, std::size_t thread)
    {
        const std::size_t unit = m_started++;
        lock.unlock();
        m_work(unit, thread);
        lock.lock();
        m_finished[unit % m_finished.size()] = unit + 1;
    }

    void run(std::size_t thread)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [&] { return m_stop || m_started < m_submitted; });
            --m_idle;
            if (m_stop)
                return;
            const std::size_t unit = m_started;
            runOne(lock, thread);
            if (m_waitingFor == unit + 1)
                m_done.notify_one();
            // More waiting than this thread will soon take: another one helps.
            if (m_idle > 0 && m_submitted - m_started >= 2 * WakeBacklog)
                m_wake.notify_one();
        }
    }

    const std::function<void(std::size_t, std::size_t)> m_work;
    std::size_t m_count = 0; // the caller's
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::size_t m_submitted = 0;
    std::size_t m_started = 0;
    std::size_t m_idle = 0;
    std::size_t m_waitingFor = 0; // unit + 1 the caller sleeps on, or 0
    // Unit + 1 of the last unit done in each slot.
    std::vector<std::size_t> m_finished;
    bool m_stop = false;
    std::vector<std::jthread> m_threads;
};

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

// Tiles encoded ahead of the one being written.
constexpr std::size_t EncodeWindow = 1024;

// The encoded unit of one tile with the codec of that code; empty for a uniform tile, whose
// record holds its value instead.
QByteArray encodeTile(const DataStorage::TilePtr& tile, eCodecType code, Codecs::NuvraZipUnits& zip)
{
    const int k = tile->elementSize();
    if (!storableSize(k) || tile->monotoneState() != 0)
        return QByteArray();
    // The zip codecs' units straight from the tile's memory, the file's order being the machine's.
    if ((code == CodecZip || code == CodecZipPredictor) && std::endian::native == std::endian::little) {
        TileLocker locker(tile);
        QByteArray unit;
        if (zip.Encode(
                code == CodecZipPredictor, static_cast<const unsigned char*>(tile->data()), TileElements * k, unit))
            return unit;
    }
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
    // Each tile's unit is self-contained, so the units are encoded side by side a bounded number
    // ahead of the one being written; the file gets the same bytes as from one thread.
    std::vector<QByteArray> units(std::min(EncodeWindow, m_pending.size()));
    std::vector<std::exception_ptr> failures(units.size());
    const std::size_t threads = std::min(tileThreads(), m_pending.size());
    std::unique_ptr<Codecs::NuvraZipUnits[]> zips(new Codecs::NuvraZipUnits[threads]);
    OrderedWork work(threads, units.size(), [&](std::size_t i, std::size_t thread) {
        try {
            units[i % units.size()] = encodeTile(m_pending[i].tile, m_pending[i].code, zips[thread]);
        } catch (...) {
            failures[i % units.size()] = std::current_exception();
        }
    });
    long long open = 0;
    eCodecType current = CodecNone;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        while (work.submitted() < m_pending.size() && work.submitted() < i + units.size())
            work.submit();
        work.wait(i);
        if (failures[i % units.size()])
            std::rethrow_exception(failures[i % units.size()]);
        const QByteArray unit = std::exchange(units[i % units.size()], QByteArray());
        const PendingTile& pending = m_pending[i];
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
        open += writeTileRecord(pending.tile, unit);
        helper.NextStep();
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

namespace {

// Tile slots of a channel whose numbers are read at once.
constexpr std::size_t ReadBatch = 65536;
// Encoded records read ahead of the tile being settled.
constexpr std::size_t ReadWindow = 4096;
// Records decoded by one thread in one go.
constexpr std::size_t TileBatchSize = 16;

} // namespace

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
    m_stores.clear();
    m_keptType.assign(m_list.size(), 0);
}

const DataChannel* TilesDump::keptStore(unsigned int number) const
{
    if (number >= m_keptType.size() || m_keptType[number] == 0)
        return nullptr;
    const auto store = m_stores.find({ int(m_keptType[number]), number / StoreTiles });
    return store == m_stores.end() ? nullptr : store->second.get();
}

void TilesDump::ReadTile(DataChannel& channel, int slot, unsigned int number)
{
    if (const DataChannel* kept = keptStore(number)) {
        // A tile shared between channels of different element sizes would be misread.
        if (kept->elementSize() != channel.elementSize())
            throw FileFormatError::translated(DamagedFileText);
        channel.tileCopy(slot, *kept, int(number % StoreTiles));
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
    keepTile(number, channel, slot);
}

void TilesDump::keepTile(unsigned int number, const DataChannel& channel, int slot)
{
    // Numbers come from the tile list, whose size IndexTiles gave the kept types.
    if (number >= m_keptType.size())
        return;
    const int type = channel.channelType();
    SmartPtr<DataChannel>& store = m_stores[{ type, number / StoreTiles }];
    if (!store) {
        const unsigned first = number / StoreTiles * StoreTiles;
        const unsigned tiles = unsigned(std::min<std::size_t>(m_list.size() - first, StoreTiles));
        store = SmartPtr<DataChannel>(new DataChannel(SizeT<int>(64, int(64 * tiles)), type));
    }
    store->tileCopy(int(number % StoreTiles), channel, slot);
    m_keptType[number] = static_cast<signed char>(type);
}

namespace {

// The encoded record of a tile read ahead, decoded on a worker thread straight into the tile that
// the reading thread opened for it.
struct TileJob
{
    eCodecType code = CodecNone;
    qsizetype offset = 0; // of the record in its batch's bytes
    unsigned short size = 0;
    std::unique_ptr<DataChannel::TileReadWrite> access;
    void* data = nullptr;
    bool decoded = false;
};

// Tiles read ahead and decoded together: a tile's decoding takes about as long as handing it
// over between threads, so that single tiles would keep the threads waiting on each other.
struct TileBatch
{
    QByteArray bytes; // the records one after the other
    std::vector<TileJob> tiles;
};

// Decodes one unit from its record in bytes alone; false when it needs more (a stream that runs
// on past its record) or fails, so that the caller reads it again the usual way.
bool decodeFromRecord(
    const QByteArray& bytes, TileJob& job, int type, unsigned short byteOrder, Codecs::NuvraZipUnits& zip) noexcept
{
    const bool machineOrder = (byteOrder == BaseReadWrite::BigEndian) == (std::endian::native == std::endian::big);
    if ((job.code == CodecZip || job.code == CodecZipPredictor) && machineOrder && DataStorage::isNumericType(type))
        return zip.Decode(job.code == CodecZipPredictor,
            reinterpret_cast<const unsigned char*>(bytes.constData()) + job.offset, int(job.size),
            static_cast<unsigned char*>(job.data), TileElements * DataStorage::elementSize(type));
    try {
        QByteArray record = QByteArray::fromRawData(bytes.constData() + job.offset, job.size);
        QBuffer buffer(&record);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite owner(&buffer, byteOrder);
        std::shared_ptr<Codecs::BaseCodec> codec = MakeNuvraCodec(job.code, &owner);
        if (!codec)
            return false;
        owner.SetCodec(std::move(codec));
        int got = 0;
        switch (type) {
        case DataStorage::TypeU8:
            got = owner.ReadDecoded(static_cast<unsigned char*>(job.data), TileElements);
            break;
        case DataStorage::TypeU16:
            got = owner.ReadDecoded(static_cast<unsigned short*>(job.data), TileElements);
            break;
        case DataStorage::TypeFloat:
            got = owner.ReadDecoded(static_cast<float*>(job.data), TileElements);
            break;
        case DataStorage::TypeDouble:
            got = owner.ReadDecoded(static_cast<double*>(job.data), TileElements);
            break;
        default:
            return false;
        }
        return got == TileElements;
    } catch (...) {
        return false;
    }
}

} // namespace

void TilesDump::ReadTiles(
    DataChannel& channel, const std::vector<std::pair<int, unsigned>>& wanted, const std::function<void()>& step)
{
    // The device serves one thread: the encoded records are read here, in order and a bounded
    // number ahead, and decoded on worker threads from memory. Whatever the fast way does not
    // settle, a shared or uniform tile, a damaged or unusual record, is read the usual way, in slot
    // order, so that a file gives the same tiles and the same error as when every tile is read in
    // turn.
    const int k = channel.elementSize();
    const unsigned short order = m_view.byteOrder;
    const int type = channel.channelType();
    const std::size_t units = (wanted.size() + TileBatchSize - 1) / TileBatchSize;
    std::vector<TileBatch> batches(std::clamp<std::size_t>(units, 1, ReadWindow / TileBatchSize));
    const std::size_t threads = std::clamp<std::size_t>(units, 1, tileThreads());
    std::unique_ptr<Codecs::NuvraZipUnits[]> zips(new Codecs::NuvraZipUnits[threads]);
    OrderedWork work(threads, batches.size(), [&](std::size_t j, std::size_t thread) {
        TileBatch& batch = batches[j % batches.size()];
        for (TileJob& job : batch.tiles)
            job.decoded = decodeFromRecord(batch.bytes, job, type, order, zips[thread]);
    });
    // The batch and place in it of each slot read ahead, or none.
    struct Place
    {
        std::size_t unit;
        std::size_t index;
    };
    std::vector<Place> placeOf;
    placeOf.reserve(wanted.size());
    std::set<unsigned> scheduled;
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::size_t ahead = 0;
    std::size_t consumed = 0; // batches before this one are settled
    // The batch being filled, in the slot of the next unit: emptied when first filled, as its
    // previous unit may still be settled until then.
    std::size_t filling = None;
    auto open = [&]() -> TileBatch& {
        TileBatch& batch = batches[work.submitted() % batches.size()];
        if (filling != work.submitted()) {
            batch.bytes.resize(0);
            batch.tiles.clear();
            filling = work.submitted();
        }
        return batch;
    };
    auto submit = [&] {
        if (filling == work.submitted() && !batches[filling % batches.size()].tiles.empty())
            work.submit();
    };
    auto readAhead = [&] {
        const std::size_t i = ahead++;
        const unsigned number = wanted[i].second;
        placeOf.push_back({ None, 0 });
        if (number >= m_list.size() || m_keptType[number] != 0 || scheduled.count(number))
            return;
        try {
            // Records mostly follow each other: a seek to where the device stands would only drop
            // what it has read ahead.
            const long long at = m_list[number].first;
            if ((m_view.Position() != at && !m_view.Seek(static_cast<unsigned long long>(at)))
                || m_view.Remaining() < 2)
                return;
            const unsigned short n = m_view.ReadWord();
            if (n == k || n > m_view.Remaining())
                return;
            TileBatch& batch = open();
            const qsizetype offset = batch.bytes.size();
            batch.bytes.resize(offset + n);
            if (m_view.ReadBuffer(reinterpret_cast<unsigned char*>(batch.bytes.data()) + offset, n) != n) {
                batch.bytes.resize(offset);
                return;
            }
            TileJob job;
            job.code = m_list[number].second;
            job.offset = offset;
            job.size = n;
            // Opened here, so that the workers touch no shared state.
            job.access = std::make_unique<DataChannel::TileReadWrite>(&channel, wanted[i].first,
                DataChannel::TileReadWrite::QuickProbe, DataChannel::TileReadWrite::WholeTile);
            job.data = job.access->data();
            placeOf.back() = { work.submitted(), batch.tiles.size() };
            batch.tiles.push_back(std::move(job));
            scheduled.insert(number);
        } catch (const FileFormatError&) {
            // Read again in turn, where the failure counts.
        }
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // The open batch goes when full or when no slot is left to read, so that every slot
        // settled below is in a batch handed over.
        while (ahead < wanted.size() && work.submitted() < consumed + batches.size()) {
            readAhead();
            if (ahead == wanted.size()
                || (filling == work.submitted() && batches[filling % batches.size()].tiles.size() == TileBatchSize))
                submit();
        }
        const Place place = placeOf[i];
        if (place.unit != None) {
            work.wait(place.unit);
            TileJob& job = batches[place.unit % batches.size()].tiles[place.index];
            job.access.reset();
            if (job.decoded)
                keepTile(wanted[i].second, channel, wanted[i].first);
            else
                ReadTile(channel, wanted[i].first, wanted[i].second);
            consumed = place.unit;
        } else {
            ReadTile(channel, wanted[i].first, wanted[i].second);
        }
        step();
    }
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
        // Tiles go in batches, so that their records can be decoded side by side within a bounded
        // memory. A number that cannot be read ends the channel after the tiles before it.
        std::vector<std::pair<int, unsigned>> wanted;
        for (int first = 0; first < n; first += int(ReadBatch)) {
            wanted.clear();
            std::exception_ptr failure;
            try {
                // Reading tiles moves the shared device elsewhere.
                if (!Seek(static_cast<unsigned long long>(next)))
                    throw FileFormatError::translated(ReadBeyondText);
                for (int i = first; i < std::min(n, first + int(ReadBatch)); ++i) {
                    wanted.emplace_back(i, readVarint());
                    next = Position();
                }
            } catch (const FileFormatError&) {
                failure = std::current_exception();
            }
            dump.ReadTiles(fresh, wanted, [&] { helper.NextStep(); });
            if (failure)
                std::rethrow_exception(failure);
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
