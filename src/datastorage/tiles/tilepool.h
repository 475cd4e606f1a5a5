#pragma once

#include <cstddef>
#include <cstdint>

namespace Nuvra::DataStorage {

// Fixed-size blocks for tiles and their descriptors, one pool per block size.
//
// A plane of 24 megapixels holds tens of thousands of tiles; taken one by one from the general
// allocator, each first write paid for a separate allocation and for faulting its pages in one at
// a time. A pool carves its blocks out of large slabs instead - address-aligned mappings advised
// for transparent huge pages, so that touching a fresh slab faults in 2 MiB at a time - and
// recycles released blocks, whose pages are already resident.
//
// Each thread keeps a small cache of blocks per size and trades them with the pool a batch at a
// time, so the hot path (allocate, release) takes no lock. The pool's own lock is taken once per
// batch.
//
// Memory goes back to the system when a pool stays idle: a background thread, started with the
// first slab, looks every IdleCheckMs; a pool that has not traded for IdleLimitMs unmaps the slabs
// with no block in use and returns the pages of its other free blocks (they read as zeros when
// they are used again). Blocks still in threads' caches, at most two batches per thread and size,
// stay resident.
//
// Blocks are aligned to 64 bytes (4096 for sizes that are a multiple of the page); their contents
// are unspecified when allocated.
class TilePool
{
public:
    // Size of one slab; slabs are aligned to their size, so a block finds its slab by masking.
    static constexpr std::size_t SlabBytes = std::size_t(32) << 20;
    static constexpr std::size_t PageBytes = 4096;
    // Blocks up to a page come in steps of this size, larger ones in steps of a page.
    static constexpr std::size_t SmallStep = 64;
    // The largest block: a tile of 64 x 64 elements of 255 bytes.
    static constexpr std::size_t MaxBlockBytes = 255 * PageBytes;
    // A batch moves about this many bytes between a thread's cache and the pool, and never more
    // than MaxBatchBlocks blocks; a thread's cache holds at most two batches per size.
    static constexpr std::size_t BatchBytes = std::size_t(256) << 10;
    static constexpr int MaxBatchBlocks = 64;
    // A pool that has not traded with any thread for this long returns its free memory. The
    // reaper looks every IdleCheckMs while a pool has memory to return, and sleeps otherwise.
    static constexpr int IdleLimitMs = 1000;
    static constexpr int IdleCheckMs = 250;

    // A block of at least bytes (1..MaxBlockBytes); throws std::bad_alloc when the system has no
    // memory left or bytes is out of range.
    static void* allocate(std::size_t bytes);
    // Gives back a block that allocate(bytes) returned, with the same bytes.
    static void release(void* block, std::size_t bytes) noexcept;

    // Returns the free memory of every pool now, idle or not (tests; memory pressure).
    static void trim() noexcept;
    // Bytes of address space held in slabs, the reaper's passes and the trades of any thread with
    // any pool so far, for diagnostics and tests.
    static std::size_t mappedBytes() noexcept;
    static std::uint64_t reaperPasses() noexcept;
    static std::uint64_t trades() noexcept;
};

} // namespace Nuvra::DataStorage
