#include "datastorage/tiles/datachannel.h"

#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace Nuvra::DataStorage {

namespace {

using Guard = std::lock_guard<const SpinLock>;

constexpr int MaxElementSize = 256;
const unsigned char zeroElement[MaxElementSize] = {};

inline std::size_t tileBytes(int elementSize) noexcept
{
    return std::size_t(elementSize) * TileElements;
}

// Byte offset of tile-local element (x, y).
inline std::size_t tileOffset(int x, int y, int elementSize) noexcept
{
    return (std::size_t(y) * TileSide + std::size_t(x)) * std::size_t(elementSize);
}

// Whether the first and the last n elements of a tile all equal reference. Runs for every tile
// a writer finishes: the common element sizes compare as integers, not through memcmp calls.
template <class T> bool sameRuns(const unsigned char* d, const unsigned char* reference, int n) noexcept
{
    T r;
    std::memcpy(&r, reference, sizeof r);
    const unsigned char* tail = d + std::size_t(TileElements - n) * sizeof(T);
    for (int i = 0; i < n; ++i) {
        T a, b;
        std::memcpy(&a, tail + std::size_t(i) * sizeof(T), sizeof a);
        std::memcpy(&b, d + std::size_t(i) * sizeof(T), sizeof b);
        if (a != r || b != r)
            return false;
    }
    return true;
}

bool quickProbeSame(const unsigned char* d, const unsigned char* reference, int n, int es) noexcept
{
    switch (es) {
    case 1:
        return sameRuns<std::uint8_t>(d, reference, n);
    case 2:
        return sameRuns<std::uint16_t>(d, reference, n);
    case 4:
        return sameRuns<std::uint32_t>(d, reference, n);
    case 8:
        return sameRuns<std::uint64_t>(d, reference, n);
    default:
        break;
    }
    for (int i = 0; i < n; ++i)
        if (std::memcmp(reference, d + std::size_t(TileElements - n + i) * std::size_t(es), std::size_t(es)) != 0
            || std::memcmp(reference, d + std::size_t(i) * std::size_t(es), std::size_t(es)) != 0)
            return false;
    return true;
}

inline int saturate(long long v) noexcept
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

struct Grid
{
    SizeT<int> size;
    int across = 0;
    int down = 0;
};

// Negative sizes are empty; sizes whose tiles cannot be counted in an int are refused.
Grid gridFor(const SizeT<int>& size)
{
    Grid g;
    g.size = SizeT<int>(std::max(0, size.width), std::max(0, size.height));
    if (g.size.width > DataChannel::MaxSide || g.size.height > DataChannel::MaxSide)
        throw std::bad_alloc();
    const long long across = (static_cast<long long>(g.size.width) + TileSide - 1) / TileSide;
    const long long down = (static_cast<long long>(g.size.height) + TileSide - 1) / TileSide;
    if (across * down > INT_MAX)
        throw std::bad_alloc();
    g.across = int(across);
    g.down = int(down);
    return g;
}

int checkedElementSize(int type)
{
    const int es = elementSize(type);
    if (es == 0)
        throw std::runtime_error("DataChannel with element size = 0");
    return es;
}

} // namespace

// ---- construction -------------------------------------------------------------------------

DataChannel::DataChannel()
    : m_type(TypeU8)
    , m_elementSize(1)
    , m_size(0, 0)
    , m_tilesAcross(0)
    , m_tilesDown(0)
{
}

DataChannel::DataChannel(const SizeT<int>& size, int type)
    : m_type(type)
    , m_elementSize(checkedElementSize(type))
{
    const Grid g = gridFor(size);
    m_size = g.size;
    m_tilesAcross = g.across;
    m_tilesDown = g.down;
    TilePtr zero;
    MonotoneCache::getMonotone(zero, m_elementSize, nullptr);
    m_tiles.assign(std::size_t(g.across) * std::size_t(g.down), zero);
}

DataChannel::DataChannel(const DataChannel& other)
    : RefCounted<MultiThreadedLocks>()
{
    copyTilesFrom(other);
}

void DataChannel::copyTilesFrom(const DataChannel& source)
{
    Guard guard(source.m_lock);
    m_type = source.m_type;
    m_elementSize = source.m_elementSize;
    m_size = source.m_size;
    m_tilesAcross = source.m_tilesAcross;
    m_tilesDown = source.m_tilesDown;
    // Settling swaps a uniform tile for its cached instance only in a chunk the source holds alone;
    // a chunk already shared was settled when it was first shared, or its tiles settle as they
    // are read. Skipping those keeps copies of a copied channel at a pointer per chunk: the
    // banded reduction makes one for each band of a 24-megapixel picture's level.
    const std::size_t count = source.m_tiles.size();
    for (std::size_t first = 0; first < count; first += TileTable::ChunkTiles) {
        if (source.m_tiles.chunkShared(first))
            continue;
        for (std::size_t i = first; i < std::min(count, first + TileTable::ChunkTiles); ++i)
            source.settleTile(int(i));
    }
    m_tiles = source.m_tiles; // shares the chunks: a copy costs a pointer per chunk
}

DataChannel::DataChannel(const DataChannel& source, int type)
    : RefCounted<MultiThreadedLocks>()
{
    const int newElementSize = checkedElementSize(type);
    if (type == source.m_type) {
        copyTilesFrom(source);
        return;
    }
    const int sourceType = source.m_type;
    m_type = type;
    m_elementSize = newElementSize;
    {
        Guard guard(source.m_lock);
        m_size = source.m_size;
        m_tilesAcross = source.m_tilesAcross;
        m_tilesDown = source.m_tilesDown;
    }
    const int count = m_tilesAcross * m_tilesDown;
    m_tiles.assign(std::size_t(count), TilePtr());
    unsigned char value[MaxElementSize];
    for (int i = 0; i < count; ++i) {
        int state;
        {
            Guard guard(source.m_lock);
            state = source.settleTile(i);
            if (state == TileMonotoneYes)
                source.m_tiles[std::size_t(i)]->getMonotoneValue(value);
        }
        if (state == TileMonotoneYes) {
            unsigned char converted[MaxElementSize] = {};
            if (!convertMemory(converted, value, type, sourceType, 1))
                std::memset(converted, 0, sizeof converted);
            tileFill(i, converted);
            continue;
        }
        m_tiles.writable(std::size_t(i)) = TilePtr(new TileDescriptor(m_elementSize)); // ours alone: written in place
        TileReadWrite target(this, i, TileReadWrite::QuickProbe);
        TileReadOnly src(&source, i);
        if (!src.hasTile() || !convertMemory(target.data(), src.data(), type, sourceType, TileElements))
            std::memset(target.data(), 0, tileBytes(m_elementSize));
    }
}

DataChannel& DataChannel::operator=(const DataChannel& other)
{
    DataChannel copy(other);
    swap(copy);
    return *this;
}

DataChannel::~DataChannel() = default;

void DataChannel::swap(DataChannel& other)
{
    if (this == &other)
        return;
    SpinLockPair locks(m_lock, other.m_lock);
    std::swap(m_type, other.m_type);
    std::swap(m_elementSize, other.m_elementSize);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    m_tiles.swap(other.m_tiles);
}

void DataChannel::resize(const SizeT<int>& size, bool keep)
{
    DataChannel fresh(size, m_type);
    if (keep) {
        Guard guard(m_lock);
        const int across = std::min(m_tilesAcross, fresh.m_tilesAcross);
        const int down = std::min(m_tilesDown, fresh.m_tilesDown);
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx) {
                const int old = ty * m_tilesAcross + tx;
                settleTile(old);
                fresh.m_tiles.writable(std::size_t(ty) * std::size_t(fresh.m_tilesAcross) + std::size_t(tx))
                    = m_tiles[std::size_t(old)];
            }
    }
    swap(fresh);
}

// ---- tiles --------------------------------------------------------------------------------

int DataChannel::settleTile(int index) const
{
    const TileDescriptor* tile = m_tiles[std::size_t(index)].get();
    // A tile that a writer holds is not decided from data still being written: its last writer
    // decides when it finishes.
    if (tile->writers() > 0 && tile->state() != TileMonotoneYes)
        return TileNotMonotone;
    const int state = tile->monotoneState();
    if (state == TileJustDecided) {
        // A chunk shared with a copy stays as it is: the tile is uniform either way.
        if (TilePtr* entry = m_tiles.ifUnshared(std::size_t(index)))
            MonotoneCache::cacheMonotone(*entry, m_elementSize);
        return TileMonotoneYes;
    }
    return state;
}

RectT<int> DataChannel::tileSquare(int index) const noexcept
{
    const int tx = index % m_tilesAcross;
    const int ty = index / m_tilesAcross;
    return RectT<int>(tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
}

bool DataChannel::isEdgeTile(int index) const noexcept
{
    const int tx = index % m_tilesAcross;
    const int ty = index / m_tilesAcross;
    return (tx == m_tilesAcross - 1 && m_size.width % TileSide != 0)
        || (ty == m_tilesDown - 1 && m_size.height % TileSide != 0);
}

void DataChannel::tileFill(int index, const void* value)
{
    if (!validIndex(index))
        return;
    TilePtr tile;
    MonotoneCache::getMonotone(tile, m_elementSize, value);
    Guard guard(m_lock);
    m_tiles.writable(std::size_t(index)).swap(tile); // the old tile is released after the spin lock
}

void DataChannel::tileCopy(int index, const DataChannel& source, int sourceIndex)
{
    // Sharing a tile between channels of different element sizes would misread it.
    if (!validIndex(index) || !source.validIndex(sourceIndex) || source.m_elementSize != m_elementSize)
        return;
    TilePtr incoming;
    {
        SpinLockPair locks(m_lock, source.m_lock);
        source.settleTile(sourceIndex);
        incoming = source.m_tiles[std::size_t(sourceIndex)];
        m_tiles.writable(std::size_t(index)).swap(incoming);
    }
}

bool DataChannel::isTileMonotone(int index) const
{
    if (!validIndex(index))
        return false;
    Guard guard(m_lock);
    return settleTile(index) == TileMonotoneYes;
}

void DataChannel::getTileMonotoneValue(int index, void* out) const
{
    if (!validIndex(index))
        return;
    Guard guard(m_lock);
    settleTile(index);
    m_tiles[std::size_t(index)]->getMonotoneValue(out);
}

TileDescriptor* DataChannel::pointer_by_number(int index) const
{
    if (!validIndex(index))
        throw std::out_of_range("DataChannel::pointer_by_number");
    Guard guard(m_lock);
    return m_tiles[std::size_t(index)].get();
}

// ---- contents -----------------------------------------------------------------------------

void DataChannel::fillRect(const RectT<int>& rect, const void* value)
{
    if (rect.isEmpty())
        return;
    const RectT<int> r = rect & this->rect();
    if (r.isEmpty())
        return;
    const unsigned char* v = static_cast<const unsigned char*>(value ? value : zeroElement);
    const int es = m_elementSize;
    unsigned char current[MaxElementSize];
    TileReadWrite writer(this, -1, TileReadWrite::QuickProbe);
    TilePtr uniform; // the value's shared tile, looked up once for all the tiles it fills
    for (int ty = r.top / TileSide; ty <= (r.bottom - 1) / TileSide; ++ty) {
        for (int tx = r.left / TileSide; tx <= (r.right - 1) / TileSide; ++tx) {
            const int index = ty * m_tilesAcross + tx;
            if (isTileMonotone(index)) {
                getTileMonotoneValue(index, current);
                if (std::memcmp(current, v, std::size_t(es)) == 0)
                    continue;
            }
            const RectT<int> square = tileSquare(index);
            RectT<int> extent = square;
            if (tx == m_tilesAcross - 1 && rect.right >= m_size.width)
                extent.right = m_size.width;
            if (ty == m_tilesDown - 1 && rect.bottom >= m_size.height)
                extent.bottom = m_size.height;
            if (rect.contains(extent)) {
                if (!uniform)
                    MonotoneCache::getMonotone(uniform, es, v);
                TilePtr held = uniform;
                Guard guard(m_lock);
                m_tiles.writable(std::size_t(index)).swap(held); // the old tile is released after the spin lock
                continue;
            }
            const RectT<int> piece = extent & r;
            writer.switchTo(index);
            if (!writer.hasTile())
                continue;
            auto* d = static_cast<unsigned char*>(writer.data());
            fillBySample2D(d + tileOffset(piece.left - square.left, piece.top - square.top, es), v, es, piece.width(),
                piece.height(), TileSide * es);
            writer.done();
        }
    }
}

void DataChannel::copy(const DataChannel& source, const RectT<int>& rect, const PointT<int>& to)
{
    if (&source == this) {
        // Read from a snapshot: overlapping source and target then behave like a copy via a buffer.
        const DataChannel snapshot(*this);
        copyImpl(snapshot, rect, to);
    } else {
        copyImpl(source, rect, to);
    }
}

// The piece is the target tile's whole visible part and comes from the same place inside the
// source tile (always from the source's visible part): the source tile can be shared, since no one
// reads a tile's hidden part. Edge tiles of same-sized channels are shared this way too.
bool DataChannel::coversVisiblePart(const RectT<int>& piece, const RectT<int>& square, const RectT<int>& sourcePiece,
    const RectT<int>& sourceSquare) const noexcept
{
    return piece == (square & rect()) && piece.left - square.left == sourcePiece.left - sourceSquare.left
        && piece.top - square.top == sourcePiece.top - sourceSquare.top;
}

void DataChannel::copyImpl(const DataChannel& source, const RectT<int>& rect, const PointT<int>& to)
{
    if (rect.isEmpty())
        return;
    const RectT<int> src = rect & source.rect();
    if (src.isEmpty())
        return;
    const long long dx = static_cast<long long>(to.x) - rect.left;
    const long long dy = static_cast<long long>(to.y) - rect.top;
    const long long l = std::max<long long>(src.left + dx, 0);
    const long long t = std::max<long long>(src.top + dy, 0);
    const long long r = std::min<long long>(src.right + dx, m_size.width);
    const long long b = std::min<long long>(src.bottom + dy, m_size.height);
    if (l >= r || t >= b)
        return;
    const RectT<int> dst { int(l), int(t), int(r), int(b) };

    const int es = m_elementSize;
    const int ses = source.m_elementSize;
    const int type = m_type;
    const int sourceType = source.m_type;
    unsigned char value[MaxElementSize];
    unsigned char converted[MaxElementSize];
    TileReadWrite writer(this, -1, TileReadWrite::QuickProbe);
    TileReadOnly reader(&source, -1);

    for (int tty = dst.top / TileSide; tty <= (dst.bottom - 1) / TileSide; ++tty) {
        for (int ttx = dst.left / TileSide; ttx <= (dst.right - 1) / TileSide; ++ttx) {
            const int tindex = tty * m_tilesAcross + ttx;
            const RectT<int> tsquare = tileSquare(tindex);
            const RectT<int> area = tsquare & dst;
            // The same area in source coordinates; it lies inside src, so it fits an int.
            const RectT<int> sarea { int(area.left - dx), int(area.top - dy), int(area.right - dx),
                int(area.bottom - dy) };
            for (int sty = sarea.top / TileSide; sty <= (sarea.bottom - 1) / TileSide; ++sty) {
                for (int stx = sarea.left / TileSide; stx <= (sarea.right - 1) / TileSide; ++stx) {
                    const int sindex = sty * source.m_tilesAcross + stx;
                    const RectT<int> ssquare = source.tileSquare(sindex);
                    const RectT<int> spiece = ssquare & sarea;
                    const RectT<int> piece { int(spiece.left + dx), int(spiece.top + dy), int(spiece.right + dx),
                        int(spiece.bottom + dy) };
                    if (es == ses && coversVisiblePart(piece, tsquare, spiece, ssquare)) {
                        tileCopy(tindex, source, sindex);
                        continue;
                    }
                    writer.switchTo(tindex);
                    if (!writer.hasTile())
                        continue;
                    auto* d = static_cast<unsigned char*>(writer.data())
                        + tileOffset(piece.left - tsquare.left, piece.top - tsquare.top, es);
                    const int w = piece.width();
                    const int h = piece.height();
                    if (source.isTileMonotone(sindex)) {
                        source.getTileMonotoneValue(sindex, value);
                        const unsigned char* fill = value;
                        if (type != sourceType) {
                            if (convertMemory(converted, value, type, sourceType, 1))
                                fill = converted;
                            else if (es != ses)
                                continue; // no conversion between these types: leave the piece
                        }
                        fillBySample2D(d, fill, es, w, h, TileSide * es);
                        continue;
                    }
                    reader.switchTo(sindex);
                    if (!reader.hasTile())
                        continue;
                    const auto* s = static_cast<const unsigned char*>(reader.data())
                        + tileOffset(spiece.left - ssquare.left, spiece.top - ssquare.top, ses);
                    if (type == sourceType
                        || !convertMemory2D(d, s, type, sourceType, w, h, es, ses, TileSide * es, TileSide * ses)) {
                        if (es != ses)
                            continue;
                        for (int y = 0; y < h; ++y)
                            std::memcpy(
                                d + tileOffset(0, y, es), s + tileOffset(0, y, ses), std::size_t(w) * std::size_t(es));
                    }
                }
            }
            writer.done();
        }
    }
}

bool DataChannel::isMonotoneImpl(const RectT<int>& rect, unsigned char* value, bool& found) const
{
    found = false;
    if (rect.isEmpty())
        return true;
    const RectT<int> r = rect & this->rect();
    if (r.isEmpty())
        return true;
    const int es = m_elementSize;
    unsigned char tileValue[MaxElementSize];
    TileReadOnly reader(this, -1);
    for (int ty = r.top / TileSide; ty <= (r.bottom - 1) / TileSide; ++ty) {
        for (int tx = r.left / TileSide; tx <= (r.right - 1) / TileSide; ++tx) {
            const int index = ty * m_tilesAcross + tx;
            int state;
            {
                Guard guard(m_lock);
                state = settleTile(index);
                if (state == TileMonotoneYes)
                    m_tiles[std::size_t(index)]->getMonotoneValue(tileValue);
            }
            if (state == TileMonotoneYes) {
                if (!found) {
                    std::memcpy(value, tileValue, std::size_t(es));
                    found = true;
                } else if (std::memcmp(value, tileValue, std::size_t(es)) != 0) {
                    return false;
                }
                continue;
            }
            const RectT<int> square = tileSquare(index);
            const RectT<int> extent = square & this->rect();
            // A settled non-uniform tile that lies wholly inside the channel and the rectangle
            // cannot be uniform there. An edge tile's hidden part may be what differs: read it.
            if (extent == square && r.contains(extent))
                return false;
            const RectT<int> part = extent & r;
            reader.switchTo(index);
            if (!reader.hasTile())
                return false;
            const auto* d = static_cast<const unsigned char*>(reader.data());
            if (!found) {
                std::memcpy(value, d + tileOffset(part.left - square.left, part.top - square.top, es), std::size_t(es));
                found = true;
            }
            for (int y = part.top; y < part.bottom; ++y) {
                const unsigned char* row = d + tileOffset(part.left - square.left, y - square.top, es);
                for (int x = 0; x < part.width(); ++x)
                    if (std::memcmp(value, row + std::size_t(x) * std::size_t(es), std::size_t(es)) != 0)
                        return false;
            }
        }
    }
    return true;
}

bool DataChannel::isMonotone(const RectT<int>& rect, void* value) const
{
    unsigned char v[MaxElementSize];
    bool found = false;
    if (!isMonotoneImpl(rect, v, found))
        return false;
    if (found && value)
        std::memcpy(value, v, std::size_t(m_elementSize));
    return true;
}

bool DataChannel::isMonotone(const tRegion<int>& region, void* value) const
{
    unsigned char reference[MaxElementSize];
    unsigned char v[MaxElementSize];
    bool have = false;
    for (const RectT<int>& r : region.rects()) {
        bool found = false;
        if (!isMonotoneImpl(r, v, found))
            return false;
        if (!found) // a rectangle outside the channel contributes no value
            continue;
        if (!have) {
            std::memcpy(reference, v, std::size_t(m_elementSize));
            have = true;
        } else if (std::memcmp(reference, v, std::size_t(m_elementSize)) != 0) {
            return false;
        }
    }
    if (have && value)
        std::memcpy(value, reference, std::size_t(m_elementSize));
    return true;
}

bool DataChannel::isMonotone(void* value) const
{
    return isMonotone(rect(), value);
}

void DataChannel::fastAddDifferences(const DataChannel& other, tRegion<int>& region) const
{
    if (&other == this)
        return;
    if (!(m_size == other.m_size)) {
        region.Include(rect());
        return;
    }
    if (region.count() == 1 && region[0] == rect())
        return;
    {
        SpinLockPair locks(m_lock, other.m_lock);
        const int count = int(m_tiles.size());
        for (int i = 0; i < count; ++i) {
            if (i % int(TileTable::ChunkTiles) == 0 && m_tiles.sharesChunkWith(other.m_tiles, std::size_t(i))) {
                i += int(TileTable::ChunkTiles) - 1; // one chunk: the same tiles
                continue;
            }
            settleTile(i);
            other.settleTile(i);
            if (m_tiles[std::size_t(i)].get() != other.m_tiles[std::size_t(i)].get())
                region.Include(tileSquare(i));
        }
    }
    region.ClipTo(rect());
}

// ---- free functions -----------------------------------------------------------------------

void copy(DataChannel& target, const DataChannel& source, const tRegion<int>& region, const PointT<int>& offset)
{
    for (const RectT<int>& r : region.rects())
        target.copy(source, r,
            PointT<int>(saturate(static_cast<long long>(r.left) + offset.x),
                saturate(static_cast<long long>(r.top) + offset.y)));
}

void copy(DataChannel& target, const tRegion<int>& region, const DataChannel& source, const PointT<int>& offset)
{
    for (const RectT<int>& r : region.rects()) {
        const RectT<int> moved(saturate(static_cast<long long>(r.left) - offset.x),
            saturate(static_cast<long long>(r.top) - offset.y), saturate(static_cast<long long>(r.right) - offset.x),
            saturate(static_cast<long long>(r.bottom) - offset.y));
        const RectT<int> s = moved & source.rect();
        if (s.isEmpty())
            continue;
        target.copy(source, s,
            PointT<int>(saturate(static_cast<long long>(s.left) + offset.x),
                saturate(static_cast<long long>(s.top) + offset.y)));
    }
}

namespace {

// Walks the tiles under the part of rect inside the channel; for each tile row piece calls
// f(tile-local byte offset, buffer byte offset, bytes). The buffer's first element is rect's
// top-left; parts of rect outside the channel are skipped.
template <class Accessor, class F>
void walkRows(const DataChannel& channel, Accessor& accessor, const RectT<int>& rect, unsigned int rowBytes, F f)
{
    if (rect.isEmpty())
        return;
    const RectT<int> r = rect & channel.rect();
    if (r.isEmpty())
        return;
    const int es = channel.elementSize();
    for (int ty = r.top / TileSide; ty <= (r.bottom - 1) / TileSide; ++ty) {
        for (int tx = r.left / TileSide; tx <= (r.right - 1) / TileSide; ++tx) {
            const int index = ty * channel.tilesAcross() + tx;
            const RectT<int> square(tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
            const RectT<int> piece = square & r;
            if constexpr (std::is_same_v<Accessor, DataChannel::TileReadWrite>)
                accessor.switchTo(index,
                    piece == square ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            else
                accessor.switchTo(index);
            if (!accessor.hasTile())
                continue;
            const std::size_t bytes = std::size_t(piece.width()) * std::size_t(es);
            for (int y = piece.top; y < piece.bottom; ++y) {
                const std::size_t bufferOffset = std::size_t(static_cast<long long>(y) - rect.top) * rowBytes
                    + std::size_t(static_cast<long long>(piece.left) - rect.left) * std::size_t(es);
                f(tileOffset(piece.left - square.left, y - square.top, es), bufferOffset, bytes);
            }
        }
    }
}

} // namespace

void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned int rowBytes)
{
    DataChannel::TileReadOnly reader(&channel, -1);
    auto* out = static_cast<unsigned char*>(buffer);
    walkRows(channel, reader, rect, rowBytes, [&](std::size_t tileOff, std::size_t bufOff, std::size_t n) {
        std::memcpy(out + bufOff, static_cast<const unsigned char*>(reader.data()) + tileOff, n);
    });
}

void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned int rowBytes)
{
    DataChannel::TileReadWrite writer(&channel, -1, DataChannel::TileReadWrite::FullCheck);
    const auto* in = static_cast<const unsigned char*>(buffer);
    walkRows(channel, writer, rect, rowBytes, [&](std::size_t tileOff, std::size_t bufOff, std::size_t n) {
        std::memcpy(static_cast<unsigned char*>(writer.data()) + tileOff, in + bufOff, n);
    });
}

// ---- TileReadOnly -------------------------------------------------------------------------

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, int index)
    : m_channel(channel)
{
    open(index);
}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& other)
    : m_channel(other.m_channel)
    , m_index(other.m_index)
    , m_data(other.m_data)
    , m_tile(other.m_tile)
{
    if (m_tile)
        m_tile->lock(TileLockRead);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& other)
{
    if (other.m_tile)
        other.m_tile->lock(TileLockRead);
    close();
    m_channel = other.m_channel;
    m_index = other.m_index;
    m_data = other.m_data;
    m_tile = other.m_tile;
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly()
{
    close();
}

void DataChannel::TileReadOnly::open(int index)
{
    m_index = -1;
    m_data = nullptr;
    m_tile = nullptr;
    if (!m_channel)
        return;
    Guard guard(m_channel->m_lock);
    if (!m_channel->validIndex(index))
        return;
    m_channel->settleTile(index);
    const TileDescriptor* tile = m_channel->m_tiles[std::size_t(index)].get();
    tile->lock(TileLockRead);
    m_tile = tile;
    m_data = tile->data();
    m_index = index;
}

void DataChannel::TileReadOnly::close()
{
    const TileDescriptor* tile = m_tile;
    m_tile = nullptr;
    m_data = nullptr;
    m_index = -1;
    if (tile)
        tile->unlock(TileLockRead);
}

void DataChannel::TileReadOnly::switchTo(int index)
{
    if (index == m_index)
        return;
    close();
    open(index);
}

void DataChannel::TileReadOnly::getMonotoneValue(void* out) const
{
    if (m_tile)
        m_tile->getMonotoneValue(out);
}

void DataChannel::TileReadOnly::setChannel(const DataChannel* channel)
{
    close();
    m_channel = channel;
}

// ---- TileReadWrite ------------------------------------------------------------------------

DataChannel::TileReadWrite::TileReadWrite(
    DataChannel* channel, int index, MonotoneStrategy strategy, WriteExtent extent)
    : m_channel(channel)
    , m_strategy(strategy)
{
    open(index, extent);
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& other)
    : m_channel(other.m_channel)
    , m_data(other.m_data)
    , m_tile(other.m_tile)
    , m_index(other.m_index)
    , m_strategy(other.m_strategy)
{
    if (m_tile)
        m_tile->lock(TileLockWrite);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& other)
{
    if (this == &other)
        return *this;
    if (other.m_tile)
        other.m_tile->lock(TileLockWrite);
    done();
    m_channel = other.m_channel;
    m_data = other.m_data;
    m_tile = other.m_tile;
    m_index = other.m_index;
    m_strategy = other.m_strategy;
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite()
{
    done();
}

// Opens tile index for writing. A tile that anyone else may see - another holder (a channel,
// the cache) or a read lock outliving its channel's reference - is replaced by the spare, a
// fresh tile taken outside the lock (when there is none, the lock is let go, one is taken, and
// the slot is looked at again); the old contents are copied into it unless the writer overwrites
// the whole tile. Readers keep their snapshot.
void DataChannel::TileReadWrite::open(int index, WriteExtent extent)
{
    m_index = -1;
    m_data = nullptr;
    m_tile = nullptr;
    if (!m_channel)
        return;
    DataChannel& ch = *m_channel;
    if (m_spare && m_spare->elementSize() != ch.m_elementSize)
        m_spare.reset();
    TilePtr replaced; // released after the spin lock
    for (;;) {
        {
            Guard guard(ch.m_lock);
            if (!ch.validIndex(index))
                return;
            TilePtr& entry
                = ch.m_tiles.writable(std::size_t(index)); // un-shares the chunk: the count below is then true
            TileDescriptor* tile = entry.get();
            // The read test and the write lock are one step: a last writer that has just turned
            // reader to check the tile is never written under.
            const bool inPlace = tile->refCount() <= 1 && tile->lockWriteUnlessRead();
            if (inPlace || m_spare) {
                if (!inPlace) {
                    TileDescriptor* fresh = m_spare.get();
                    if (extent != WholeTile)
                        std::memcpy(fresh->data(), tile->data(), tileBytes(ch.m_elementSize));
                    replaced = std::move(entry);
                    entry = std::move(m_spare);
                    tile = fresh;
                    tile->lock(TileLockWrite);
                }
                tile->setState(TileNotMonotone);
                m_tile = tile;
                m_data = tile->data();
                m_index = index;
                return;
            }
        }
        m_spare = TilePtr(new TileDescriptor(ch.m_elementSize));
    }
}

void DataChannel::TileReadWrite::done()
{
    TileDescriptor* tile = m_tile;
    const int index = m_index;
    DataChannel* ch = m_channel;
    m_tile = nullptr;
    m_data = nullptr;
    m_index = -1;
    if (!tile)
        return;
    // The last writer checks the tile as its reader: a writer that opens it meanwhile writes into
    // a copy (TileDescriptor::lockWriteUnlessRead), so the checks read data that nobody writes, and
    // the channel's lock is taken only to swap in a uniform tile. Another writer still at work
    // decides when it finishes.
    if (!tile->lastWriterBecomesReader())
        return;
    const int es = ch->m_elementSize;
    const auto* d = static_cast<const unsigned char*>(tile->data());
    if (ch->isEdgeTile(index)) {
        // Only the part inside the channel counts; the cached tile sets the hidden part too. The
        // state stays "not uniform" meanwhile, so that no reader decides it from the hidden part.
        // The part's last element is compared first: a part written row by row differs there until
        // its last row comes, and the check then stops at once instead of at the first row unwritten.
        const RectT<int> square = ch->tileSquare(index);
        const RectT<int> part = square & ch->rect(); // starts at the square's top-left
        const unsigned char* last = d + tileOffset(part.right - 1 - square.left, part.bottom - 1 - square.top, es);
        if (std::memcmp(d, last, std::size_t(es)) == 0 && tile->checkMonotone(es, part)) {
            unsigned char value[MaxElementSize];
            std::memcpy(value, tile->data(), std::size_t(es));
            TilePtr cached;
            MonotoneCache::getMonotone(cached, es, value);
            Guard guard(ch->m_lock);
            TilePtr* entry = ch->m_tiles.ifUnshared(std::size_t(index)); // copied meanwhile: leave the copy's chunk
            if (entry && entry->get() == tile)
                entry->swap(cached);
            tile->unlock(TileLockRead);
            return; // cached may hold the old tile now: released after the spin lock
        }
        tile->unlock(TileLockRead);
        return;
    }
    // Quick probe: the first and last n elements against element 4096 - n.
    const int n = std::max(3, 64 / es);
    const unsigned char* reference = d + std::size_t(TileElements - n) * std::size_t(es);
    const bool probeSame = quickProbeSame(d, reference, n, es);
    if (m_strategy == FullCheck) {
        // The probe's elements are among those the full check compares: where they differ, the check
        // would find the same without reading the whole tile (a tile written row by row differs in
        // its last rows until they come). The state stays undecided either way.
        tile->setState(TileUndecided);
        if (probeSame && tile->checkMonotone(es)) {
            Guard guard(ch->m_lock);
            TilePtr* entry = ch->m_tiles.ifUnshared(std::size_t(index));
            if (entry && entry->get() == tile)
                MonotoneCache::cacheMonotone(*entry, es);
        }
        tile->unlock(TileLockRead);
        return;
    }
    if (probeSame)
        tile->setState(TileUndecided);
    tile->unlock(TileLockRead);
}

void DataChannel::TileReadWrite::switchTo(int index, WriteExtent extent)
{
    if (index == m_index)
        return;
    done();
    open(index, extent);
}

void DataChannel::TileReadWrite::setChannel(DataChannel* channel)
{
    done();
    m_channel = channel;
}

} // namespace Nuvra::DataStorage
