/*
 * Runs a worker on several threads, each of which draws block numbers from one shared counter
 * until the blocks run out or one fails. forEachBlock owns the BlockState, and every thread
 * reaches it through a BlockQueue of its own. Failures are caught on the thread where they happen
 * and kept in the state. Once the threads have finished, the kept one is rethrown to the caller.
 */
#include "formats/raw/rawblocks.h"

#include "datastorage/processing/workerteam.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>

namespace Nuvra::Document::FileFormat::RawBlocks {

namespace {

// The failure index of a thread's set-up: below every block.
constexpr long long SetupFailure = -1;

} // namespace

// Shared by the threads of one walk. The counter and the failure index are atomic because forEach
// reads them without the lock; the exception itself is written under the lock.
struct BlockState
{
    explicit BlockState(unsigned count) noexcept
        : count(count)
    {
    }

    void fail(long long index)
    {
        // The comparison and both stores must be one step, or a higher block's exception could
        // overwrite that of a lower one.
        const std::lock_guard<std::mutex> guard(lock);
        if (index < failedAt.load(std::memory_order_relaxed)) {
            failure = std::current_exception();
            failedAt.store(index, std::memory_order_relaxed);
        }
    }

    const unsigned count;
    std::atomic<unsigned> next { 0 };
    // Lowest failed block so far; claims above it are not started.
    std::atomic<long long> failedAt { std::numeric_limits<long long>::max() };
    std::mutex lock;
    std::exception_ptr failure;
};

void BlockQueue::forEach(const std::function<void(unsigned)>& fn)
{
    for (;;) {
        // Tested before the claim and not after it: a claimed block must run, or a lower block's
        // failure could go unnoticed.
        if (m_state.failedAt.load(std::memory_order_relaxed) != std::numeric_limits<long long>::max())
            return;
        const unsigned index = m_state.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_state.count)
            return;
        try {
            fn(index);
        } catch (...) {
            m_state.fail(index);
        }
    }
}

void forEachBlock(unsigned count, int threads, const std::function<void(BlockQueue&)>& worker)
{
    if (count == 0)
        return;
    BlockState state(count);
    // A thread count below 1 becomes 1, and there are no more workers than blocks: 8 threads for 3
    // blocks give at most 3.
    const int workers
        = int(std::min<unsigned>(unsigned(std::min(std::max(threads, 1), DataStorage::resolveThreads(0))), count));
    DataStorage::parallelRows(workers, 1, workers, [&](int, int) {
        BlockQueue queue(state);
        try {
            worker(queue);
        } catch (...) {
            state.fail(SetupFailure);
        }
    });
    // Read without the lock, as the threads are done by now.
    if (state.failure)
        std::rethrow_exception(state.failure);
}

} // namespace Nuvra::Document::FileFormat::RawBlocks
