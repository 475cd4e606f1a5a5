/*
 * Spreads the preparation of numbered jobs over several threads while one thread writes the
 * results in job order. run() starts the helpers, then drives the writer loop itself; both claim
 * jobs from one counter and pass results through a ring of slots, job j using slot j % m_slots.
 * One mutex guards the counters and the slot table, and the callbacks run with it released. After
 * the writer returns, run() has to stop, join and only then rethrow, because the helpers refer to
 * the queue on its stack.
 */
#include "formats/tiff/tiffblockqueue.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Nuvra::Document::FileFormat::TiffBlockQueue {

namespace {

class Queue
{
public:
    Queue(int jobs, int slotCount, const Prepare& prepare, const Write& write)
        : m_jobs(jobs)
        , m_slots(slotCount)
        , m_prepare(prepare)
        , m_write(write)
        , m_ready(std::size_t(slotCount), -1)
    {
    }

    void helper(int worker)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_next >= m_jobs || claimable(); });
            if (m_stop || m_next >= m_jobs)
                return;
            if (!prepareNext(lock, worker))
                return;
        }
    }

    // Writes every job in order, preparing the next one itself when nobody has taken it.
    void writer()
    {
        for (int job = 0; job < m_jobs; ++job) {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (m_ready[std::size_t(job % m_slots)] != job) {
                if (m_stop)
                    return;
                // Here job equals m_written, so with at least one slot the claim lies within the
                // window and needs no claimable() test.
                if (m_next == job) {
                    if (!prepareNext(lock, 0))
                        return;
                    continue;
                }
                m_changed.wait(lock);
            }
            if (m_stop)
                return;
            // The slot stays marked with job and m_written has not moved yet, so no helper can
            // claim job + m_slots and overwrite the result during the write.
            lock.unlock();
            try {
                m_write(job, job % m_slots);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            lock.lock();
            m_ready[std::size_t(job % m_slots)] = -1;
            m_written = job + 1;
            m_changed.notify_all();
        }
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }

    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    // With 3 slots and m_written at 2, jobs up to 4 may be claimed; job 5 would share slot 2 with
    // job 2, which is not written yet.
    bool claimable() const { return m_next < m_jobs && m_next < m_written + m_slots; }

    // Takes and prepares the next job with the lock released; false after a failure.
    bool prepareNext(std::unique_lock<std::mutex>& lock, int worker)
    {
        const int job = m_next++;
        lock.unlock();
        try {
            m_prepare(job, job % m_slots, worker);
        } catch (...) {
            fail(std::current_exception());
            // fail() locks the mutex itself, so it has to run before the lock is retaken; the
            // caller gets the lock back held on both paths.
            lock.lock();
            return false;
        }
        lock.lock();
        m_ready[std::size_t(job % m_slots)] = job;
        m_changed.notify_all();
        return true;
    }

    void fail(std::exception_ptr failure)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(failure);
        m_stop = true;
        m_changed.notify_all();
    }

    const int m_jobs;
    const int m_slots;
    const Prepare& m_prepare;
    const Write& m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The job whose result each slot holds, -1 while it is free or being prepared.
    std::vector<int> m_ready;
    int m_next = 0;
    int m_written = 0;
    bool m_stop = false;
    std::exception_ptr m_failure;
};

} // namespace

void run(int jobs, int workers, int slotCount, const Prepare& prepare, const Write& write)
{
    if (jobs <= 0)
        return;
    workers = std::clamp(workers, 1, jobs);
    Queue queue(jobs, std::max(slotCount, workers), prepare, write);
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            helpers.emplace_back([&queue, w] { queue.helper(w); });
        } catch (const std::system_error&) {
            // Fewer threads only make the writing slower.
            break;
        }
    }
    queue.writer();
    queue.stop();
    for (std::thread& t : helpers)
        t.join();
    queue.rethrow();
}

} // namespace Nuvra::Document::FileFormat::TiffBlockQueue
