#pragma once

// The worker thread of one job context (workjobcontext.h). It keeps no queue: each time it wakes
// it asks its context for the next job (PrepareJobData, under the job lock) and evaluates it
// (EvalJob, without the lock), until it is told to stop.
//
// The flags are atomics: the context's owner reads them without the lock to tell whether a job
// is in processing. They change under the job lock, and every wake-up is given under it too, so
// that none falls between the worker's last check and its sleep.

#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Nuvra::Document {

class WorkJobContext;

class WorkThread : public QThread
{
public:
    WorkThread(WorkJobContext* context, bool enabled);
    ~WorkThread() override;
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // The job lock. Re-entrant for the thread that holds it: DoFillJobData and PrepareJobData run
    // under it and may enable or disable jobs, which takes it again.
    class Lock
    {
    public:
        explicit Lock(WorkThread& thread);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        friend class WorkThread;
        void release();
        void acquire();

        WorkThread& m_thread;
        bool m_held = false; // taken by this object, not re-entered
    };

    // Whether the calling thread holds the job lock.
    bool holdsLock() const noexcept;

    // Under the lock: stop set, enabled cleared, the thread woken.
    void StopThread();

    // The caller holds the lock.
    void setEnabled(bool enabled) noexcept { m_enabled.store(enabled); }
    void setPending() noexcept { m_pending.store(true); }
    void clearStop() noexcept { m_stop.store(false); }
    void wake() { m_wake.notify_all(); }

    bool stopping() const noexcept { return m_stop.load(); }
    bool waiting() const noexcept { return m_waiting.load(); }
    bool pending() const noexcept { return m_pending.load(); }
    bool enabled() const noexcept { return m_enabled.load(); }
    bool running() const noexcept { return m_running.load(); }

protected:
    void run() override;

private:
    WorkJobContext* m_context;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_waiting { false }; // asleep on the wake condition
    std::atomic<bool> m_pending { false }; // new job data or a re-enable not yet picked up
    std::atomic<bool> m_enabled;
    std::atomic<bool> m_running { false }; // from a successful PrepareJobData to the next check
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<Qt::HANDLE> m_lockOwner { nullptr };
};

} // namespace Nuvra::Document
