#include "datastorage/processing/workerteam.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

// The pool's helper threads. They are started once and wait between calls, because starting and
// joining threads on every call cost small jobs more than their own work.
class WorkerTeam
{
public:
    // One worker's share of a call, run until no work is left to take; worker 0 is the caller.
    // Must not throw.
    using Job = void (*)(void* context, int worker);

    // The one team.
    static WorkerTeam& instance();
    WorkerTeam() = default;

    // Runs job as worker 0 on the caller and as workers 1..threads - 1 on helpers, and returns
    // when all that took part are done. Helpers that cannot be started leave fewer workers, down
    // to the caller alone. Returns false without running job when the team is busy with another
    // call (of another thread, or one this call is nested in), so the caller is never held up.
    bool run(int threads, Job job, void* context);

    ~WorkerTeam();

    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

private:
    int hire(int wanted);
    void serve(int index, unsigned seen);

    std::atomic<bool> m_busy { false }; // one call at a time has the helpers
    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_helpers;
    unsigned m_round = 0;
    int m_wanted = 0; // helpers 0..m_wanted - 1 may take part in this round
    bool m_open = false; // while the caller works, a helper that wakes joins in
    int m_active = 0; // helpers working on this round
    Job m_job = nullptr;
    void* m_context = nullptr;
    bool m_quit = false;
};

WorkerTeam& WorkerTeam::instance()
{
    static WorkerTeam team;
    return team;
}

WorkerTeam::~WorkerTeam()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_helpers)
        t.join();
}

// Called by the call that holds m_busy. Returns how many helpers there are, at most `wanted`.
int WorkerTeam::hire(int wanted)
{
    std::lock_guard<std::mutex> lock(m_lock);
    try {
        m_helpers.reserve(size_t(std::max(wanted, 0)));
        while (int(m_helpers.size()) < wanted) {
            const int index = int(m_helpers.size());
            // A new helper waits for the next round, the one this call is about to start.
            m_helpers.emplace_back([this, index, seen = m_round] { serve(index, seen); });
        }
    } catch (...) {
        // No memory or no thread: the helpers there are do the work.
    }
    return std::min(wanted, int(m_helpers.size()));
}

void WorkerTeam::serve(int index, unsigned seen)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_round != seen; });
        if (m_quit)
            return;
        seen = m_round;
        if (!m_open || index >= m_wanted)
            continue;
        ++m_active;
        const Job job = m_job;
        void* context = m_context;
        lock.unlock();
        job(context, index + 1);
        lock.lock();
        if (--m_active == 0 && !m_open)
            m_done.notify_all();
    }
}

bool WorkerTeam::run(int threads, Job job, void* context)
{
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true, std::memory_order_acquire))
        return false;
    const int helpers = threads > 1 ? hire(threads - 1) : 0;
    if (helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_job = job;
            m_context = context;
            m_wanted = helpers;
            m_open = true;
            ++m_round;
        }
        m_wake.notify_all();
    }
    job(context, 0);
    if (helpers > 0) {
        // The caller's share ends when no work is left to take: a helper that wakes later would
        // find none, so the call waits only for those that took part.
        std::unique_lock<std::mutex> lock(m_lock);
        m_open = false;
        m_done.wait(lock, [&] { return m_active == 0; });
    }
    m_busy.store(false, std::memory_order_release);
    return true;
}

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
