#pragma once

// The independent blocks of a raw image (its strips or tiles) decoded on several threads, with the
// outcome of decoding them one after another.
//
// Blocks are claimed in increasing order. A block that throws is recorded, no block after it is
// started, and once every started block has finished, the exception of the lowest failed block is
// rethrown. Every block below that one was claimed before it and so ran to its end, as in one pass:
// the failure reported is the one a single thread would have met first, whatever the thread count.
// An exception of a thread's own set-up counts as lower than every block.

#include <functional>

namespace Nuvra::Document::FileFormat::RawBlocks {

// Threads a block walk takes at most: past this the decoders wait on the plane's locks and on
// memory rather than compute.
constexpr int MaxBlockThreads = 8;

struct BlockState;

// One thread's access to the blocks.
class BlockQueue
{
public:
    explicit BlockQueue(BlockState& state) noexcept
        : m_state(state)
    {
    }

    // fn(index) for each block this thread claims, until none is left or a block failed.
    void forEach(const std::function<void(unsigned index)>& fn);

private:
    BlockState& m_state;
};

// worker(queue) on up to `threads` threads (and no more than the pool's budget or the blocks), the
// calling thread among them; each sets up its own state and calls queue.forEach. Returns when all
// are done, rethrowing the failure described above.
void forEachBlock(unsigned count, int threads, const std::function<void(BlockQueue& queue)>& worker);

} // namespace Nuvra::Document::FileFormat::RawBlocks
