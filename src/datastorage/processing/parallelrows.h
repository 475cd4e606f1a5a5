#pragma once

#include <functional>

namespace Nuvra::DataStorage {

// Splits the independent lines 0..count-1 of a computation into chunks of `chunk` lines and runs
// body(first, end) for each on up to `threads` threads, the calling thread among them; returns
// when all are done. Every line is computed by exactly one call with the same arithmetic whatever
// the thread count, so results do not depend on it. threads <= 0 takes the budget of Qt's global
// pool. An exception in one chunk (out of memory) stops the others after their current chunk and
// is rethrown here. body must be safe to run concurrently on disjoint lines.
void parallelRows(int count, int chunk, int threads, const std::function<void(int first, int end)>& body);

// The thread count parallelRows() uses for `threads`.
int resolveThreads(int threads);

} // namespace Nuvra::DataStorage
