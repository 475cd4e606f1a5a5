#include "datastorage/processing/parallelrows.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::DataStorage {

int resolveThreads(int threads)
{
    return threads > 0 ? threads : std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

void parallelRows(int count, int chunk, int threads, const std::function<void(int, int)>& body)
{
    if (count <= 0)
        return;
    chunk = std::max(1, chunk);
    const int chunks = int((static_cast<long long>(count) + chunk - 1) / chunk);
    const int workers = std::min(resolveThreads(threads), chunks);
    if (workers <= 1) {
        for (int first = 0; first < count; first += chunk)
            body(first, std::min(count, first + chunk));
        return;
    }
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        try {
            for (int i = next++; i < chunks && !failed.load(std::memory_order_relaxed); i = next++) {
                const int first = i * chunk;
                body(first, std::min(count, first + chunk));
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
        helpers.emplace_back(worker);
    worker();
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Nuvra::DataStorage
