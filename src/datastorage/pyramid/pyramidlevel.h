#pragma once

#include "base/geometry.h"
#include "base/region.h"
#include "base/sharedptr.h"
#include "base/smartptr.h"
#include "base/spinlock.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/tiles/datachannel.h"

#include "cmm/profile/cprofile.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Nuvra::DataStorage {

class DataPyramid;

// Which tiles of a level held their computed pixels in the slots when a snapshot of its channels
// was taken: a tile valid by its bit but still being computed held the earlier picture's.
struct SettledTiles
{
    int level = -1;
    int across = 0; // tiles per row
    bool all = false; // the base level: every tile
    std::vector<std::uint32_t> valid;
};

// One level of a DataPyramid. Level k + 1 has half the size of level k (rounded up). Only the
// owner's base level holds authoritative data; every other level is computed tile by tile and
// channel by channel from its neighbour on the base side when it is read, and remembers per tile
// which channels are valid.
//
// The spin lock guards the 17 channel slots. The validity words and the pending region are
// guarded by the owner's state mutex (DataPyramid::stateMutex), so two threads may read one
// pyramid at the same time. A read computes its tiles outside both: it marks them valid and busy
// under the mutex, computes them into tiles of its own and puts those into the slot under the
// spin lock; a reader that meets a busy tile waits for it, so threads reading distinct tiles of a
// level compute them at the same time.
class PyramidLevel
{
public:
    // Slots for channel codes 0..16; slot 0 is never filled and user channels cannot be held.
    static constexpr int SlotCount = 17;
    static constexpr int TileSide = 64;

    PyramidLevel() = default;
    // Copies size, index, pending region and validity; each present slot receives a new channel
    // object sharing the source's tiles. The owner pointer is copied; the new holder re-sets it.
    PyramidLevel(const PyramidLevel& other);
    PyramidLevel& operator=(const PyramidLevel&) = delete;
    ~PyramidLevel();

    // Owner, level index, size and pixel format; unless callerFills, one zero channel per format
    // entry. The whole level becomes pending and, away from the base, invalid.
    void Init(DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format, bool callerFills);

    DataPyramid* owner() const noexcept { return m_owner; }
    SizeT<int> size() const noexcept { return m_size; }
    int width() const noexcept { return m_size.width; }
    int height() const noexcept { return m_size.height; }
    RectT<int> rect() const noexcept { return RectT<int>(0, 0, m_size.width, m_size.height); }
    SizeT<int> tileCounts() const noexcept { return m_tiles; }
    int tilesAcross() const noexcept { return m_tiles.width; }
    int tilesDown() const noexcept { return m_tiles.height; }
    int levelIndex() const noexcept { return m_index; }
    bool isBaseLevel() const noexcept;

    // Channel slots, read under the level's lock.
    // None (0) gives the type of the lowest present channel; 0 when absent or above 16.
    ChannelType channelType(Channel code) const;
    ChannelSet channelSet(ChannelFilter filter) const;
    PixelFormat pixelFormat(ChannelFilter filter) const;
    int channelCount() const;
    bool hasChannel(Channel code) const;
    // The slot's channel object with a reference added, taken under the lock; null when absent.
    // Does not validate anything: use channelReadOnly first when the data must be current.
    SmartPtr<DataChannel> sharedChannel(Channel code) const;

    // The owner's palette and profile.
    const SharedPtr<DataPalette>& palette() const noexcept;
    const SmartPtr<CMM::cProfile>& profile() const noexcept;

    // Makes channel c valid over the tiles the rectangle touches. The rectangle is not empty and
    // lies inside the level.
    void ValidateData(const RectT<int>& rect, Channel c) const;
    // Marks the tiles the rectangle touches as changed for all channels and spreads the change
    // away from the base level; at the base level it also grows the owner's changed region.
    void InvalidateData(const RectT<int>& rect, Channel c);

    // Takes over channel c's tiles in the rectangle from a level of another pyramid that was
    // reduced from the same pixels (a worker's copy), and marks them valid, so that a reader here
    // does not compute them again. A tile is taken only where it is valid in the source and the
    // tiles it derives from are valid here, so that an invalidation still reaches it. Levels of
    // another size or type, and the base level, take nothing.
    //
    // With `from`, the source was reduced from a snapshot of a finer level of this pyramid: a tile
    // is taken only where every tile of that level it derives from had settled in the snapshot.
    void AdoptValidTiles(
        const PyramidLevel& source, const RectT<int>& rect, Channel c, const SettledTiles* from = nullptr);

    // The channel, valid over the rectangle (clipped to the level); null when absent.
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel c) const;
    // The channel, unshared, for overwriting the rectangle (not validated first). The level must
    // hold the channel.
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel c);
    // The channel, valid over the rectangle and unshared, for modifying it. The level must hold it.
    DataChannel* channelReadWrite(const RectT<int>& rect, Channel c);

    const SpinLock& spinLock() const noexcept { return m_lock; }

    // Inspection (copies taken under the owner's state mutex).
    tRegion<int> pendingRegion() const;
    // Validity word of a tile (row-major index); ~0u for the base level or an index out of range.
    std::uint32_t tileValidity(int tileIndex) const;
    // The validity word without the channels another thread is still computing; ~0u as above.
    std::uint32_t settledValidity(int tileIndex) const;
    // Every tile's settled validity, for a snapshot of the slots taken under the same hold of the
    // state mutex.
    SettledTiles settledTiles() const;
    // Number of tiles this level has computed from its neighbour since it was created.
    long long computedTiles() const noexcept { return m_computed.load(std::memory_order_relaxed); }

private:
    friend class DataPyramid;

    static bool validSlot(Channel code) noexcept { return code > 0 && code < SlotCount; }
    // Caller holds m_lock.
    ChannelType channelTypeLocked(Channel code) const;
    // Replaces a shared channel object by a copy sharing its tiles; caller holds m_lock.
    void unshareLocked(Channel c) const;
    // Tile-aligned range [c0, c1) x [r0, r1) of a rectangle, at least one column and row.
    void tileRange(const RectT<int>& r, int& c0, int& r0, int& c1, int& r1) const noexcept;
    RectT<int> tileRect(int column, int row) const noexcept;
    // One look at the rectangle's tiles: computes those it marks, and lists the tiles of channel c
    // that another thread is computing.
    void validatePass(const RectT<int>& rect, Channel c, std::vector<int>& busy) const;
    bool isBusy(size_t index, std::uint32_t bit) const noexcept;
    void waitUntilComputed(size_t index, std::uint32_t bit) const;
    // Waits until no tile of this level is being computed; the caller holds the state mutex, so
    // that no computation starts meanwhile.
    void waitForComputations() const;
    // Whether every tile of the settled level the rectangle of this level derives from had
    // settled for the bit.
    bool derivesFromSettled(const RectT<int>& t, const SettledTiles& from, std::uint32_t bit) const;

    DataPyramid* m_owner = nullptr;
    SizeT<int> m_size;
    SizeT<int> m_tiles;
    int m_index = 0;
    // Mutable: a const read validates, which computes tiles into the slots.
    mutable SmartPtr<DataChannel> m_slots[SlotCount];
    mutable tRegion<int> m_pending;
    mutable std::vector<std::uint32_t> m_valid;
    // Per tile, the channels a reader is computing outside the locks: set under the state mutex,
    // cleared by that reader once the tiles are in the slot.
    mutable std::vector<std::atomic<std::uint32_t>> m_busy;
    SpinLock m_lock;
    mutable std::atomic<long long> m_computed { 0 };
};

} // namespace Nuvra::DataStorage
