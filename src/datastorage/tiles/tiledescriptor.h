#pragma once

#include "base/geometry.h"
#include "base/smartptr.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {

constexpr int TileSide = 64;
constexpr int TileElements = TileSide * TileSide;

enum TileLock : int { TileLockRead = 0, TileLockWrite = 1 };

// Uniform ("monotone") state of a tile.
enum TileMonotone : int {
    TileNotMonotone = 0, // not uniform, being written, or new
    TileMonotoneYes = 1, // all 4096 elements bytewise equal
    TileUndecided = 2, // may be uniform; checked on demand
    TileJustDecided = 3, // reported by monotoneState(): found uniform just now (stored state is 1)
};

// One 64 x 64 tile of elements, shared copy-on-write between channels. Alive while anything
// references or locks it; the last release or unlock destroys it.
//
// refCount() counts only the SmartPtr holders (channel slots, cache entries): it is what
// "shared" means to a writer. readers() and writers() count the locks. A separate lifetime
// count covers holders and locks together, so that exactly one operation - the one that drops
// it to zero - destroys the tile, however release() and unlock() race.
//
// Both lock counts live in one atomic word, so that a writer's two steps that must not be split
// are each one atomic operation: a writer takes the tile to write in place only while nobody reads
// it (lockWriteUnlessRead), and the last writer to finish turns its write lock into a read lock
// (lastWriterBecomesReader). A writer that comes later then sees the read lock and writes into a
// copy, so the last writer reads the tile's data, to check its uniformity, while nobody writes it;
// and that needs no channel lock.
class TileDescriptor
{
public:
    explicit TileDescriptor(int elementSize);
    ~TileDescriptor();
    TileDescriptor(const TileDescriptor&) = delete;
    TileDescriptor& operator=(const TileDescriptor&) = delete;

    // Descriptors and their elements come from the tile pools (datastorage/tiles/tilepool.h).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* descriptor, std::size_t bytes) noexcept;

    void addRef() const noexcept;
    void release() const noexcept;
    // A pinned tile reports this many holders: always shared, so no writer writes it in place.
    static constexpr int PinnedHolders = 1 << 30;
    int refCount() const noexcept { return m_pinned ? PinnedHolders : m_refCount.load(std::memory_order_acquire); }
    int readers() const noexcept { return int(m_locks.load(std::memory_order_acquire) >> ReaderShift); }
    int writers() const noexcept { return int(m_locks.load(std::memory_order_acquire) & WriterMask); }

    void lock(TileLock which) const noexcept;
    void unlock(TileLock which) const noexcept;
    // A write lock when no read lock is held, in one step; false (nothing taken) otherwise.
    bool lockWriteUnlessRead() const noexcept;
    // Releases a write lock; when it was the only one, takes a read lock in the same step and
    // answers true (the caller then holds a read lock instead of its write lock).
    bool lastWriterBecomesReader() const noexcept;

    // Makes a settled uniform tile live as long as the process and stops counting its holders and
    // locks: the few shared uniform tiles (zero, an opaque alpha) sit in every slot of new and
    // blank channels, and threads that fill, copy and reduce channels side by side would otherwise
    // pass their one cache line between cores at every slot. Only before the tile is shared.
    void pin() noexcept { m_pinned = true; }
    bool pinned() const noexcept { return m_pinned; }

    void setMonotone(bool monotone) const noexcept;
    bool checkMonotone(int elementSize) const noexcept;
    bool checkMonotone(int elementSize, const RectT<int>& rect) const noexcept;
    void getMonotoneValue(void* out) const noexcept;
    int monotoneState() const noexcept;
    int state() const noexcept { return m_state.load(std::memory_order_acquire); }
    void setState(int s) const noexcept { m_state.store(s, std::memory_order_release); }
    // Sets `desired` only where the state is still `expected`; whether it was.
    bool replaceState(int expected, int desired) const noexcept
    {
        return m_state.compare_exchange_strong(expected, desired, std::memory_order_acq_rel);
    }

    int elementSize() const noexcept { return m_elementSize; }
    void* data() noexcept { return m_data; }
    const void* data() const noexcept { return m_data; }

private:
    void retain() const noexcept;
    void destroyIfUnused() const noexcept;
    bool allElementsEqual() const noexcept;
    void storeUniformValue() const noexcept;

    // Writers in the low half of the lock word, readers in the high half.
    static constexpr int ReaderShift = 32;
    static constexpr std::uint64_t WriterMask = 0xffffffffu;
    static constexpr std::uint64_t OneReader = std::uint64_t(1) << ReaderShift;
    static constexpr std::uint64_t OneWriter = 1;

    mutable std::atomic<int> m_refCount { 0 };
    mutable std::atomic<std::uint64_t> m_locks { 0 };
    // Read without a lock while another thread may settle the state, hence atomic.
    mutable std::atomic<std::uint32_t> m_uniformValue { 0 };
    unsigned char* m_data;
    mutable std::atomic<int> m_state { TileNotMonotone };
    unsigned char m_elementSize;
    bool m_pinned = false; // set before the tile is shared, read-only after
    mutable std::atomic<int> m_lifetime { 0 }; // holders + readers + writers
};

using TilePtr = SmartPtr<TileDescriptor>;

// The process-wide cache of shared uniform tiles (static access point; each call takes the cache lock).
class MonotoneCache
{
public:
    // Makes tile refer to the shared uniform tile of that element size and value (null value: zero bytes).
    static void getMonotone(TilePtr& tile, int elementSize, const void* value);
    // tile is uniform (state 1): replace it by the cached tile of its value, or enter it into the cache.
    static void cacheMonotone(TilePtr& tile, int elementSize);
    // Number of entries, for diagnostics and tests.
    static int size();
};

} // namespace Nuvra::DataStorage
