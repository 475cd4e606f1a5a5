#pragma once

// One thread of its own that runs the tasks handed to it one after another, in the order they were
// handed over, so that the thread that hands them over never waits for what they do (a disk, a
// desktop service). The stores that must not hold the GUI thread share it: the settings store's
// writer and the secret store's calls.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Nuvra::Platform {

class SerialWorker
{
public:
    SerialWorker();
    // Runs every task handed over before, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues a task; it runs on the worker after every task queued before it.
    void post(std::function<void()> task);
    // Waits until every task queued so far has run.
    void waitForIdle();
    // The same for at most ms; false when tasks are still queued or running then.
    bool waitForIdle(int ms);

private:
    void loop();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue; // under m_lock
    bool m_busy = false; // under m_lock
    bool m_stop = false; // under m_lock
    std::thread m_thread;
};

} // namespace Nuvra::Platform
