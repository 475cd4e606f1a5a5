#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Nuvra::DataStorage {

// Splits the independent items 0..count-1 of a computation into chunks of `chunk` items and runs
// body(worker, first, end) for each on up to `threads` threads, the calling thread among them;
// returns when all are done. `worker` numbers the thread that makes the call, from 0 (the calling
// thread) to parallelWorkers() - 1, so that what a caller keeps per number (work memory reused
// from one chunk to the next) is used by one thread only. Every item is computed by exactly one
// call with the same arithmetic whatever the thread count, so results do not depend on it.
// threads <= 0 takes the budget of Qt's global pool. The helper threads are kept from one call to
// the next, as starting them per call cost small jobs more than their work; a call that finds them
// busy (another thread's call, or the one it is nested in) starts its own rather than wait. A
// thread that cannot be started leaves its chunks to the others. An exception in one chunk (out
// of memory) stops the others after their current chunk and the first one is rethrown here. body
// must be safe to run concurrently on disjoint items.
void parallelFor(int count, int chunk, int threads, const std::function<void(int worker, int first, int end)>& body);

// parallelFor() with one default-made State per worker: body(state, first, end), the state that of
// the thread making the call. The states live until every chunk is done.
template <class State, class Body> void parallelFor(int count, int chunk, int threads, Body&& body);

// parallelFor() without the worker's number, for lines that need no state of their own.
inline void parallelRows(int count, int chunk, int threads, const std::function<void(int first, int end)>& body)
{
    parallelFor(count, chunk, threads, [&body](int, int first, int end) { body(first, end); });
}

// The thread count parallelFor() uses for `threads`.
int resolveThreads(int threads);
// The workers parallelFor() runs for these arguments: 0 when count <= 0, else 1 to `threads`.
int parallelWorkers(int count, int chunk, int threads);

template <class State, class Body> void parallelFor(int count, int chunk, int threads, Body&& body)
{
    // Resolved once and handed on as the exact count, so the pool's budget changing meanwhile
    // cannot give a worker number without a state.
    const int workers = parallelWorkers(count, chunk, threads);
    std::vector<State> states(static_cast<std::size_t>(workers));
    parallelFor(count, chunk, workers, [&states, &body](int worker, int first, int end) {
        body(states[static_cast<std::size_t>(worker)], first, end);
    });
}

} // namespace Nuvra::DataStorage
