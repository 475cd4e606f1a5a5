#include "datastorage/processing/workerteam.h"

#include <algorithm>

namespace Nuvra::DataStorage {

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

} // namespace Nuvra::DataStorage
