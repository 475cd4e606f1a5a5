/*
 * Runs queued tasks on one thread: post adds to the queue and wakes the loop, which takes one task
 * at a time and runs it without the lock, so that more can be posted meanwhile.
 */
#include "platform/serialworker.h"

#include <chrono>
#include <utility>

namespace Nuvra::Platform {

SerialWorker::SerialWorker()
    : m_thread([this] { loop(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        const std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> task)
{
    {
        const std::lock_guard guard(m_lock);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialWorker::waitForIdle()
{
    std::unique_lock guard(m_lock);
    m_idle.wait(guard, [this] { return m_queue.empty() && !m_busy; });
}

bool SerialWorker::waitForIdle(int ms)
{
    std::unique_lock guard(m_lock);
    return m_idle.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_queue.empty() && !m_busy; });
}

void SerialWorker::loop()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        // A stop ends the loop only once the queue is empty, so the destructor's join waits for
        // every queued task.
        if (m_queue.empty())
            return;
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        // The queue can be empty while its last task still runs; m_busy keeps the idle waits from
        // ending then.
        m_busy = true;
        guard.unlock();
        task();
        // The task's captures go here, on the worker, before the idle wait ends.
        task = nullptr;
        guard.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace Nuvra::Platform
