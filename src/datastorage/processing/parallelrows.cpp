#include "datastorage/processing/parallelrows.h"

#include "datastorage/processing/workerteam.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

int chunksOf(int count, int chunk)
{
    return int((static_cast<long long>(count) + chunk - 1) / chunk);
}

// One call's chunks, taken in turn by its workers.
struct Chunks
{
    Chunks(int count, int chunk, int chunks, const std::function<void(int, int, int)>& body)
        : count(count)
        , chunk(chunk)
        , chunks(chunks)
        , body(body)
    {
    }

    const int count, chunk, chunks;
    const std::function<void(int, int, int)>& body;
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr failure;
    std::mutex failureLock;

    void work(int worker) noexcept
    {
        try {
            for (int i = next++; i < chunks && !failed.load(std::memory_order_relaxed); i = next++) {
                const int first = i * chunk;
                body(worker, first, std::min(count, first + chunk));
            }
        } catch (...) {
            failed = true;
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    }

    static void job(void* context, int worker) { static_cast<Chunks*>(context)->work(worker); }
};

// For a call that finds the team busy (another thread's call, or the one this is nested in):
// threads of its own, so that it neither waits for that call nor runs alone behind it. Those that
// cannot be started leave the chunks to the others.
void runOnOwnThreads(Chunks& run, int workers)
{
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(size_t(workers - 1));
        for (int t = 1; t < workers; ++t)
            helpers.emplace_back(&Chunks::work, &run, t);
    } catch (...) {
        // No memory or no thread: the threads started, and the caller, share the chunks.
    }
    run.work(0);
    for (std::thread& t : helpers)
        t.join();
}

} // namespace

int resolveThreads(int threads)
{
    return threads > 0 ? threads : std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

int parallelWorkers(int count, int chunk, int threads)
{
    if (count <= 0)
        return 0;
    return std::min(resolveThreads(threads), chunksOf(count, std::max(1, chunk)));
}

void parallelFor(int count, int chunk, int threads, const std::function<void(int, int, int)>& body)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = chunksOf(count, chunk);
    const int workers = std::min(resolveThreads(threads), chunks);
    if (workers <= 1) {
        for (int first = 0; first < count; first += chunk)
            body(0, first, std::min(count, first + chunk));
        return;
    }
    Chunks run(count, chunk, chunks, body);
    if (!WorkerTeam::instance().run(workers, &Chunks::job, &run))
        runOnOwnThreads(run, workers);
    if (run.failure)
        std::rethrow_exception(run.failure);
}

} // namespace Nuvra::DataStorage
