#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/region.h"
#include "base/sharedptr.h"
#include "base/spinlock.h"
#include "base/types.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "datastorage/tiles/tiletable.h"

#include <vector>

namespace Nuvra::DataStorage {

// One channel of a raster: a grid of 64 x 64 tiles shared copy-on-write with other channels.
// Uniform tiles converge to one shared instance per value from the MonotoneCache.
class DataChannel : public RefCounted<MultiThreadedLocks>
{
public:
    class TileReadOnly;
    class TileReadWrite;

    DataChannel();
    DataChannel(const SizeT<int>& size, int type);
    DataChannel(const DataChannel& other);
    DataChannel(const DataChannel& source, int type);
    DataChannel& operator=(const DataChannel& other);
    ~DataChannel() override;

    void swap(DataChannel& other);
    void resize(const SizeT<int>& size, bool keep);

    int channelType() const noexcept { return m_type; }
    int elementSize() const noexcept { return m_elementSize; }
    SizeT<int> size() const noexcept { return m_size; }
    int width() const noexcept { return m_size.width; }
    int height() const noexcept { return m_size.height; }
    int tilesAcross() const noexcept { return m_tilesAcross; }
    int tilesDown() const noexcept { return m_tilesDown; }
    int tileCount() const noexcept { return m_tilesAcross * m_tilesDown; }
    RectT<int> rect() const noexcept { return RectT<int>(0, 0, m_size.width, m_size.height); }

    void tileFill(int index, const void* value);
    void tileCopy(int index, const DataChannel& source, int sourceIndex);
    bool isTileMonotone(int index) const;
    void getTileMonotoneValue(int index, void* out) const;
    TileDescriptor* pointer_by_number(int index) const;

    void fillRect(const RectT<int>& rect, const void* value);
    void copy(const DataChannel& source, const RectT<int>& rect, const PointT<int>& to);
    bool isMonotone(const RectT<int>& rect, void* value) const;
    bool isMonotone(const tRegion<int>& region, void* value) const;
    bool isMonotone(void* value) const;
    void fastAddDifferences(const DataChannel& other, tRegion<int>& region) const;

    const SpinLock& spinLock() const noexcept { return m_lock; }

    // Largest width or height: tile arithmetic (tile column x 64 + 64) then stays within int.
    static constexpr int MaxSide = 0x7fffffff - TileSide;

private:
    friend class TileReadOnly;
    friend class TileReadWrite;

    void copyTilesFrom(const DataChannel& source);
    // Under the spin lock: a tile just found uniform is replaced by (or becomes) the cached
    // instance where the slot's chunk is ours alone; answers the tile's settled state (0 or 1).
    int settleTile(int index) const;
    bool validIndex(int index) const noexcept { return index >= 0 && index < int(m_tiles.size()); }
    RectT<int> tileSquare(int index) const noexcept;
    bool isEdgeTile(int index) const noexcept;
    bool isMonotoneImpl(const RectT<int>& rect, unsigned char* value, bool& found) const;
    void copyImpl(const DataChannel& source, const RectT<int>& rect, const PointT<int>& to);
    bool coversVisiblePart(const RectT<int>& piece, const RectT<int>& square, const RectT<int>& sourcePiece,
        const RectT<int>& sourceSquare) const noexcept;

    int m_type;
    int m_elementSize;
    SizeT<int> m_size;
    int m_tilesAcross;
    int m_tilesDown;
    // Mutable: readers swap uniform tiles for their cached instance (same contents).
    mutable TileTable m_tiles;
    SpinLock m_lock;
};

// Scoped read access to one tile; holds a read lock on it.
class DataChannel::TileReadOnly
{
public:
    TileReadOnly() = default;
    TileReadOnly(const DataChannel* channel, int index);
    TileReadOnly(const TileReadOnly& other);
    TileReadOnly& operator=(const TileReadOnly& other);
    ~TileReadOnly();

    void switchTo(int index);
    void getMonotoneValue(void* out) const;

    const DataChannel* channel() const noexcept { return m_channel; }
    int index() const noexcept { return m_index; }
    const void* data() const noexcept { return m_data; }
    const TileDescriptor* tile() const noexcept { return m_tile; }
    bool hasTile() const noexcept { return m_tile != nullptr; }

    // Re-targets to another channel, on no tile.
    void setChannel(const DataChannel* channel);

private:
    void open(int index);
    void close();

    const DataChannel* m_channel = nullptr;
    int m_index = -1;
    const void* m_data = nullptr;
    const TileDescriptor* m_tile = nullptr;
};

// Scoped write access to one tile; un-shares the tile first and re-checks uniformity when done.
//
// A tile seen elsewhere is replaced by a fresh one that the writer takes outside the channel's
// lock, so that writers on several threads hold the lock only to swap pointers. A writer that
// overwrites every element of the tile says WholeTile: the fresh tile then skips the copy of the
// old contents (for a new plane, the shared zero tile). Several writers may share one tile (each
// on its own elements); the last to finish checks its uniformity as a reader of the tile, so that a
// writer opening it during the check writes into a copy instead of under the check.
class DataChannel::TileReadWrite
{
public:
    enum MonotoneStrategy : int { QuickProbe = 0, FullCheck = 1 };
    enum WriteExtent : int { PartOfTile = 0, WholeTile = 1 };

    TileReadWrite() = default;
    TileReadWrite(DataChannel* channel, int index, MonotoneStrategy strategy, WriteExtent extent = PartOfTile);
    TileReadWrite(const TileReadWrite& other);
    TileReadWrite& operator=(const TileReadWrite& other);
    ~TileReadWrite();

    void done();
    // WholeTile promises that every one of the tile's 4096 elements is written before anyone reads it.
    void switchTo(int index, WriteExtent extent = PartOfTile);

    DataChannel* channel() const noexcept { return m_channel; }
    int index() const noexcept { return m_index; }
    void* data() const noexcept { return m_data; }
    const TileDescriptor* tile() const noexcept { return m_tile; }
    bool hasTile() const noexcept { return m_tile != nullptr; }
    MonotoneStrategy strategy() const noexcept { return m_strategy; }

    // Finishes the current tile and re-targets to another channel, on no tile.
    void setChannel(DataChannel* channel);

private:
    void open(int index, WriteExtent extent);

    DataChannel* m_channel = nullptr;
    void* m_data = nullptr;
    TileDescriptor* m_tile = nullptr;
    TilePtr m_spare; // a fresh tile taken outside the lock, kept until a shared tile needs it
    int m_index = -1;
    MonotoneStrategy m_strategy = QuickProbe;
};

// Free functions over channels.
void copy(DataChannel& target, const DataChannel& source, const tRegion<int>& region, const PointT<int>& offset);
void copy(DataChannel& target, const tRegion<int>& region, const DataChannel& source, const PointT<int>& offset);
void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned int rowBytes);
void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned int rowBytes);

using DataChannelPtr = SmartPtr<DataChannel>;

} // namespace Nuvra::DataStorage
