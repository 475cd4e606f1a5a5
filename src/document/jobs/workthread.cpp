#include "document/jobs/workthread.h"

#include "document/jobs/workjobcontext.h"
#include "platform/tsanannotate.h"

#include <sys/resource.h>

namespace Nuvra::Document {

namespace {
// How far below the thread that starts it a low-priority job runs.
constexpr int JobNiceness = 10;
} // namespace

WorkThread::WorkThread(WorkJobContext* context, bool enabled)
    : m_context(context)
    , m_enabled(enabled)
{
}

WorkThread::~WorkThread() = default;

WorkThread::Lock::Lock(WorkThread& thread)
    : m_thread(thread)
{
    if (!thread.holdsLock())
        acquire();
}

WorkThread::Lock::~Lock()
{
    if (m_held)
        release();
}

void WorkThread::Lock::acquire()
{
    m_thread.m_mutex.lock();
    m_thread.m_lockOwner.store(QThread::currentThreadId());
    m_held = true;
}

void WorkThread::Lock::release()
{
    m_held = false;
    m_thread.m_lockOwner.store(nullptr);
    m_thread.m_mutex.unlock();
}

bool WorkThread::holdsLock() const noexcept
{
    return m_lockOwner.load() == QThread::currentThreadId();
}

void WorkThread::StopThread()
{
    Lock lock(*this);
    m_stop.store(true);
    m_enabled.store(false);
    wake();
}

void WorkThread::run()
{
    // Qt's lower priorities change nothing under Linux's default policy; the thread's nice value
    // does, so that the window's thread and the display's threads get the processor first while a
    // long job computes (on Linux the value belongs to the calling thread, and the helpers the job
    // starts inherit it). The kernel caps it at its largest value.
    if (priority() <= QThread::LowPriority)
        setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + JobNiceness);
    while (!m_stop.load()) {
        m_running.store(false);
        Lock lock(*this);
        if (m_enabled.load() && m_context->PrepareJobData()) {
            m_running.store(true);
            m_pending.store(false);
            lock.release();
            if (m_enabled.load())
                m_context->RunJob();
            continue;
        }
        if (m_stop.load())
            break;
        m_waiting.store(true);
        m_pending.store(false);
        m_context->WorkerAsleep();
        // The wait gives the mutex up, and with it the lock's ownership.
        m_lockOwner.store(nullptr);
        std::unique_lock<std::mutex> sleep(m_mutex, std::adopt_lock);
        m_wake.wait(sleep);
        sleep.release();
        m_lockOwner.store(QThread::currentThreadId());
        m_waiting.store(false);
    }
    m_running.store(false);
    m_context->WorkerAsleep();
    // Qt's join of the thread is invisible to the thread sanitizer (workjobcontext.cpp acquires).
    NUVRA_TSAN_RELEASE(this);
}

} // namespace Nuvra::Document
