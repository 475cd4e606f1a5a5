#include "datastorage/tiles/tilepool.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NUVRA_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define NUVRA_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define NUVRA_POOL_POISON(p, n) ((void)(p), (void)(n))
#define NUVRA_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Nuvra::DataStorage {

namespace {

constexpr std::size_t SmallClasses = TilePool::PageBytes / TilePool::SmallStep; // 64, 128, ... 4096 bytes
constexpr std::size_t LargeClasses = TilePool::MaxBlockBytes / TilePool::PageBytes - 1; // 8 KiB ... MaxBlockBytes
constexpr std::size_t ClassCount = SmallClasses + LargeClasses;

std::size_t classOf(std::size_t bytes) noexcept
{
    if (bytes <= TilePool::PageBytes)
        return bytes == 0 ? 0 : (bytes - 1) / TilePool::SmallStep;
    return SmallClasses + (bytes - 1) / TilePool::PageBytes - 1;
}

std::size_t blockBytesOf(std::size_t cls) noexcept
{
    return cls < SmallClasses ? (cls + 1) * TilePool::SmallStep : (cls - SmallClasses + 2) * TilePool::PageBytes;
}

std::int64_t nowMs() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<std::size_t> g_mappedBytes { 0 };
// Set by any pool's trade and cleared by the reaper before a pass: while every pool has returned
// its memory and none has traded since, the reaper sleeps without waking, so that an idle program
// takes no processor time.
std::atomic<bool> g_traded { false };
std::atomic<std::uint64_t> g_reaperPasses { 0 };
std::atomic<std::uint64_t> g_trades { 0 };

void startReaper();

// A slab-aligned mapping advised for huge pages. Two slabs' worth is mapped and the ends that
// fall outside the aligned slab are unmapped again.
char* mapSlab()
{
    const std::size_t span = 2 * TilePool::SlabBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + TilePool::SlabBytes - 1) & ~std::uintptr_t(TilePool::SlabBytes - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = aligned + TilePool::SlabBytes;
    if (start + span > end)
        munmap(reinterpret_cast<void*>(end), start + span - end);
    char* slab = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(slab, TilePool::SlabBytes, MADV_HUGEPAGE); // advice only: a kernel without it still works
#endif
    g_mappedBytes.fetch_add(TilePool::SlabBytes, std::memory_order_relaxed);
    startReaper();
    return slab;
}

void unmapSlab(char* slab) noexcept
{
    NUVRA_POOL_UNPOISON(slab, TilePool::SlabBytes); // the address range may come back from another mapping
    munmap(slab, TilePool::SlabBytes);
    g_mappedBytes.fetch_sub(TilePool::SlabBytes, std::memory_order_relaxed);
}

char* slabOf(void* block) noexcept
{
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(TilePool::SlabBytes - 1));
}

// The shared part of one block size: slabs, and the free blocks no thread holds. Every member
// is guarded by the mutex, which is taken once per batch.
class SizePool
{
public:
    explicit SizePool(std::size_t blockBytes)
        : m_blockBytes(blockBytes)
        , m_blocksPerSlab(TilePool::SlabBytes / blockBytes)
        , m_batch(int(std::clamp<std::size_t>(TilePool::BatchBytes / blockBytes, 1, TilePool::MaxBatchBlocks)))
    {
    }

    std::size_t blockBytes() const noexcept { return m_blockBytes; }
    int batch() const noexcept { return m_batch; }

    // Fills out with up to count blocks (at least one); throws std::bad_alloc.
    int take(void** out, int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        touch();
        int n = 0;
        n += takeFrom(m_warm, out + n, count - n);
        n += takeFrom(m_cold, out + n, count - n);
        countTaken(out, n);
        while (n < count) {
            if (!m_bumpSlab || m_slabs[m_bumpSlab].bumped == m_blocksPerSlab) {
                if (n > 0)
                    break;
                // The free list gets room for every block there will be, so that giving blocks
                // back never allocates (most of it is never touched).
                m_warm.reserve((m_slabs.size() + 1) * m_blocksPerSlab);
                m_bumpSlab = mapSlab();
                m_slabs.emplace(m_bumpSlab, Slab {});
            }
            Slab& slab = m_slabs[m_bumpSlab];
            while (n < count && slab.bumped < m_blocksPerSlab) {
                out[n++] = m_bumpSlab + slab.bumped * m_blockBytes;
                ++slab.bumped;
                ++slab.used;
            }
        }
        return n;
    }

    void give(void* const* blocks, int count) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        touch();
        try {
            m_warm.insert(m_warm.end(), blocks, blocks + count);
        } catch (...) {
            return; // no memory to list them: the blocks stay mapped, never reused
        }
        for (int i = 0; i < count; ++i) {
            const auto slab = m_slabs.find(slabOf(blocks[i]));
            if (slab != m_slabs.end())
                --slab->second.used;
        }
    }

    // Returns free memory when the pool has not traded for IdleLimitMs (or always, when forced);
    // returns whether the pool still has memory to return later.
    bool trim(bool force) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_dirty)
            return false;
        if (!force && nowMs() - m_lastTrade < TilePool::IdleLimitMs)
            return true;
        m_dirty = false;
        unmapEmptySlabs();
        adviseFree();
        return false;
    }

private:
    struct Slab
    {
        std::size_t used = 0; // blocks held by threads' caches or callers
        std::size_t bumped = 0; // blocks handed out at least once
    };

    void touch() noexcept
    {
        m_lastTrade = nowMs();
        m_dirty = true;
        g_trades.fetch_add(1, std::memory_order_relaxed);
        // Under the pool's mutex: a reaper pass that clears the flag after this sees the pool dirty.
        if (!g_traded.load(std::memory_order_relaxed) && !g_traded.exchange(true, std::memory_order_acq_rel))
            g_traded.notify_one();
    }

    static int takeFrom(std::vector<void*>& from, void** out, int count)
    {
        const int n = int(std::min<std::size_t>(from.size(), std::size_t(count)));
        std::copy(from.end() - n, from.end(), out);
        from.resize(from.size() - std::size_t(n));
        return n;
    }

    // Takes the blocks' slab counts; called under the mutex.
    void countTaken(void* const* blocks, int count) noexcept
    {
        for (int i = 0; i < count; ++i) {
            const auto slab = m_slabs.find(slabOf(blocks[i]));
            if (slab != m_slabs.end())
                ++slab->second.used;
        }
    }

    void unmapEmptySlabs() noexcept
    {
        std::vector<char*> empty;
        for (const auto& [base, slab] : m_slabs)
            if (slab.used == 0)
                empty.push_back(base);
        if (empty.empty())
            return;
        auto isEmptySlab = [&](void* block) { return std::binary_search(empty.begin(), empty.end(), slabOf(block)); };
        m_warm.erase(std::remove_if(m_warm.begin(), m_warm.end(), isEmptySlab), m_warm.end());
        m_cold.erase(std::remove_if(m_cold.begin(), m_cold.end(), isEmptySlab), m_cold.end());
        for (char* base : empty) {
            m_slabs.erase(base);
            if (base == m_bumpSlab)
                m_bumpSlab = nullptr;
            unmapSlab(base);
        }
    }

    // Hands the pages wholly covered by runs of free blocks back to the system; the blocks stay
    // in the pool and read as zeros when used again.
    void adviseFree() noexcept
    {
        std::sort(m_warm.begin(), m_warm.end());
        std::size_t i = 0;
        while (i < m_warm.size()) {
            auto start = reinterpret_cast<std::uintptr_t>(m_warm[i]);
            std::uintptr_t end = start + m_blockBytes;
            while (++i < m_warm.size() && reinterpret_cast<std::uintptr_t>(m_warm[i]) == end)
                end += m_blockBytes;
            start = (start + TilePool::PageBytes - 1) & ~std::uintptr_t(TilePool::PageBytes - 1);
            end &= ~std::uintptr_t(TilePool::PageBytes - 1);
            if (end > start)
                madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
        }
        try {
            m_cold.insert(m_cold.end(), m_warm.begin(), m_warm.end());
            m_warm.clear();
        } catch (...) {
            // Listed as warm they are just as usable.
        }
    }

    std::mutex m_mutex;
    const std::size_t m_blockBytes;
    const std::size_t m_blocksPerSlab;
    const int m_batch;
    std::vector<void*> m_warm; // free, pages likely resident: used first
    std::vector<void*> m_cold; // free, pages handed back
    std::map<char*, Slab> m_slabs;
    char* m_bumpSlab = nullptr; // the slab that still has never-used blocks
    std::int64_t m_lastTrade = 0;
    bool m_dirty = false; // traded since the last trim
};

// Pools are made on first use and never destroyed: tiles are still released by static
// destructors and by threads' exits after everything else has gone.
std::array<std::atomic<SizePool*>, ClassCount> g_pools {};
std::mutex g_poolsMutex;

SizePool& poolFor(std::size_t cls)
{
    SizePool* pool = g_pools[cls].load(std::memory_order_acquire);
    if (pool)
        return *pool;
    std::lock_guard<std::mutex> lock(g_poolsMutex);
    pool = g_pools[cls].load(std::memory_order_relaxed);
    if (!pool) {
        pool = new SizePool(blockBytesOf(cls));
        g_pools[cls].store(pool, std::memory_order_release);
    }
    return *pool;
}

// Returns whether a pool still has memory to return once it has been idle long enough.
bool trimPools(bool force) noexcept
{
    bool pending = false;
    for (auto& slot : g_pools)
        if (SizePool* pool = slot.load(std::memory_order_acquire))
            pending = pool->trim(force) || pending;
    return pending;
}

// Detached and never stopped: it touches only the pools, which are never destroyed.
void startReaper()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread([] {
            for (;;) {
                g_traded.wait(false, std::memory_order_acquire);
                std::this_thread::sleep_for(std::chrono::milliseconds(TilePool::IdleCheckMs));
                g_traded.store(false, std::memory_order_release);
                g_reaperPasses.fetch_add(1, std::memory_order_relaxed);
                if (trimPools(false))
                    g_traded.store(true, std::memory_order_release);
            }
        }).detach();
    });
}

// One thread's blocks per size. Its destructor hands them back to the pools; releases that come
// later in the thread's exit (other thread-local objects) go to the pools directly.
struct ThreadCache
{
    struct Bin
    {
        void** blocks = nullptr;
        int count = 0;
    };
    std::array<Bin, ClassCount> bins {};

    ~ThreadCache();
};

thread_local bool t_cacheGone = false;
thread_local ThreadCache t_cache;

ThreadCache::~ThreadCache()
{
    t_cacheGone = true;
    for (std::size_t cls = 0; cls < ClassCount; ++cls) {
        Bin& bin = bins[cls];
        if (bin.count > 0)
            poolFor(cls).give(bin.blocks, bin.count);
        delete[] bin.blocks;
    }
}

void* takeDirect(SizePool& pool)
{
    void* block = nullptr;
    pool.take(&block, 1);
    return block;
}

} // namespace

void* TilePool::allocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > MaxBlockBytes)
        throw std::bad_alloc();
    const std::size_t cls = classOf(bytes);
    SizePool& pool = poolFor(cls);
    void* block;
    if (t_cacheGone) {
        block = takeDirect(pool);
    } else {
        ThreadCache::Bin& bin = t_cache.bins[cls];
        if (bin.count == 0) {
            if (!bin.blocks)
                bin.blocks = new void*[std::size_t(2 * pool.batch())];
            bin.count = pool.take(bin.blocks, pool.batch());
        }
        block = bin.blocks[--bin.count];
    }
    NUVRA_POOL_UNPOISON(block, pool.blockBytes());
    return block;
}

void TilePool::release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    const std::size_t cls = classOf(bytes);
    SizePool& pool = *g_pools[cls].load(std::memory_order_acquire); // made when the block was
    NUVRA_POOL_POISON(block, pool.blockBytes());
    if (t_cacheGone) {
        pool.give(&block, 1);
        return;
    }
    ThreadCache::Bin& bin = t_cache.bins[cls];
    const int batch = pool.batch();
    if (!bin.blocks) {
        bin.blocks = new (std::nothrow) void*[std::size_t(2 * batch)];
        if (!bin.blocks) {
            pool.give(&block, 1);
            return;
        }
    }
    if (bin.count == 2 * batch) {
        // The oldest batch goes back; the most recently released blocks are the warmest.
        pool.give(bin.blocks, batch);
        std::memmove(bin.blocks, bin.blocks + batch, std::size_t(batch) * sizeof(void*));
        bin.count -= batch;
    }
    bin.blocks[bin.count++] = block;
}

void TilePool::trim() noexcept
{
    trimPools(true);
}

std::size_t TilePool::mappedBytes() noexcept
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

std::uint64_t TilePool::reaperPasses() noexcept
{
    return g_reaperPasses.load(std::memory_order_relaxed);
}

std::uint64_t TilePool::trades() noexcept
{
    return g_trades.load(std::memory_order_relaxed);
}

} // namespace Nuvra::DataStorage

#undef NUVRA_POOL_POISON
#undef NUVRA_POOL_UNPOISON
