#include "datastorage/processing/parallelrows.h"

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
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&](int number) {
        try {
            for (int i = next++; i < chunks && !failed.load(std::memory_order_relaxed); i = next++) {
                const int first = i * chunk;
                body(number, first, std::min(count, first + chunk));
            }
        } catch (...) {
            failed = true;
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(workers - 1));
    for (int t = 1; t < workers; ++t)
        helpers.emplace_back(worker, t);
    worker(0);
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Nuvra::DataStorage
