/*
 * Hands out working memory, with large blocks aligned to huge pages, and recycles those marked
 * reusable through one list shared by the whole process. A reusable block searches that list first
 * and falls back to map(). On release it returns to the list while at least one ScratchKeep is
 * alive, otherwise to the system. The list, its byte total and the keeper count change under one
 * mutex. Blocks from calloc carry a mapped size of 0 and bypass the list.
 */
#include "datastorage/blur/scratchblock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace Nuvra::DataStorage {

namespace {

constexpr size_t HugePageBytes = size_t(2) << 20;

// A mapping a Reusable block left, with its usable bytes from the huge-page boundary on.
struct Kept
{
    void* base;
    size_t mappedBytes;
    void* data;
};

struct KeptBlocks
{
    std::mutex lock;
    int keepers = 0;
    size_t bytes = 0; // usable bytes of `blocks`
    std::vector<Kept> blocks;
};

KeptBlocks& kept()
{
    static KeptBlocks k;
    return k;
}

// map() adds one huge page to the request, so taking it off gives the size first asked for: a 3 MB
// request maps 5 MB and counts as 3 MB here.
size_t usable(const Kept& k)
{
    return k.mappedBytes - HugePageBytes;
}

void unmap(const std::vector<Kept>& blocks)
{
#ifdef __linux__
    for (const Kept& k : blocks)
        munmap(k.base, k.mappedBytes);
#else
    (void)blocks;
#endif
}

} // namespace

ScratchBlock::ScratchBlock(size_t bytes)
    : m_bytes(bytes)
{
    map(bytes);
}

// m_bytes stays at the size asked for even when a larger kept block is taken, so bytes() may be
// less than the block can hold.
ScratchBlock::ScratchBlock(size_t bytes, Reuse)
    : m_bytes(bytes)
    , m_reusable(true)
{
    if (bytes >= HugePageBytes) {
        KeptBlocks& k = kept();
        std::lock_guard guard(k.lock);
        // The smallest that fits, and none more than twice as large: a small block would hold a
        // large mapping while the large one is asked for again.
        auto best = k.blocks.end();
        // For a 4 MB request a kept block of 8 MB qualifies and one of 10 MB does not. Halving the
        // kept size cannot overflow as doubling the request could. Among equal sizes the strict
        // comparison picks the oldest.
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it)
            if (usable(*it) >= bytes && usable(*it) / 2 <= bytes
                && (best == k.blocks.end() || usable(*it) < usable(*best)))
                best = it;
        if (best != k.blocks.end()) {
            m_base = best->base;
            m_mappedBytes = best->mappedBytes;
            m_data = best->data;
            // The total is lowered before the erase, which invalidates best.
            k.bytes -= usable(*best);
            k.blocks.erase(best);
            return;
        }
    }
    map(bytes);
}

void ScratchBlock::map(size_t bytes)
{
#ifdef __linux__
    if (bytes >= HugePageBytes) {
        // Mapped zeroed and untouched, with room to start on a huge page boundary.
        const size_t mapped = bytes + HugePageBytes;
        // A request near the top of size_t wraps to a small sum and is refused here.
        if (mapped < bytes)
            throw std::bad_alloc();
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_base = p;
        m_mappedBytes = mapped;
        // Rounds up to the next boundary: an address at 5 MB becomes 6 MB. Less than one huge page
        // is skipped, so the extra page in the mapping still leaves room for all the bytes.
        const auto start = (reinterpret_cast<std::uintptr_t>(p) + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
        m_data = reinterpret_cast<void*>(start);
        madvise(m_data, mapped - HugePageBytes, MADV_HUGEPAGE); // a hint: refused, small pages serve
        return;
    }
#endif
    // calloc may return null for zero bytes, which would look like a failure, so at least one byte
    // is asked for.
    m_base = std::calloc(std::max<size_t>(bytes, 1), 1);
    if (!m_base)
        throw std::bad_alloc();
    m_data = m_base;
}

ScratchBlock::ScratchBlock(ScratchBlock&& other) noexcept
    : m_base(std::exchange(other.m_base, nullptr))
    , m_mappedBytes(std::exchange(other.m_mappedBytes, 0))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_reusable(std::exchange(other.m_reusable, false))
{
}

ScratchBlock& ScratchBlock::operator=(ScratchBlock&& other) noexcept
{
    if (this != &other) {
        release();
        m_base = std::exchange(other.m_base, nullptr);
        m_mappedBytes = std::exchange(other.m_mappedBytes, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_reusable = std::exchange(other.m_reusable, false);
    }
    return *this;
}

ScratchBlock::~ScratchBlock()
{
    release();
}

void ScratchBlock::release() noexcept
{
    // Default-constructed and moved-from blocks own nothing and stop here.
    if (!m_base)
        return;
    if (m_reusable && m_mappedBytes) {
        const Kept block { m_base, m_mappedBytes, m_data };
        KeptBlocks& k = kept();
        std::vector<Kept> gone;
        {
            // With 200 MB kept, adding 100 MB exceeds the 256 MB bound, so the older block goes
            // and 100 MB stay. A block above the bound by itself pushes out the others and then
            // itself.
            std::lock_guard guard(k.lock);
            if (k.keepers > 0) {
                k.blocks.push_back(block);
                k.bytes += usable(block);
                // The oldest go first while the kept blocks are over their bound.
                while (k.bytes > ScratchKeep::KeptBytes) {
                    gone.push_back(k.blocks.front());
                    k.bytes -= usable(k.blocks.front());
                    k.blocks.erase(k.blocks.begin());
                }
            } else {
                gone.push_back(block);
            }
        }
        // Unmapping waits until the lock is released, so other threads are not held up by the
        // system calls.
        unmap(gone);
        m_base = nullptr;
        m_data = nullptr;
        return;
    }
#ifdef __linux__
    if (m_mappedBytes)
        munmap(m_base, m_mappedBytes);
    else
#endif
        std::free(m_base);
    m_base = nullptr;
    m_data = nullptr;
}

ScratchKeep::ScratchKeep() noexcept
{
    KeptBlocks& k = kept();
    std::lock_guard guard(k.lock);
    ++k.keepers;
}

ScratchKeep::~ScratchKeep()
{
    KeptBlocks& k = kept();
    std::vector<Kept> gone;
    {
        std::lock_guard guard(k.lock);
        if (--k.keepers == 0) {
            gone.swap(k.blocks);
            k.bytes = 0;
        }
    }
    unmap(gone);
}

size_t ScratchKeep::keptBytes() noexcept
{
    KeptBlocks& k = kept();
    std::lock_guard guard(k.lock);
    return k.bytes;
}

} // namespace Nuvra::DataStorage
