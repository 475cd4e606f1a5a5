/*
 * Runs jobs on a worker thread and lets other threads fill in job data, wait for a job or stop it.
 * InitJobContext creates and starts the worker; FillJobData and SetEnableJobContext mark it
 * pending and wake it, and RunJob calls EvalJob. Reports pass through m_reports, which blocks the
 * worker until they are handled, so a thread that waits must also see to their delivery.
 */
#include "document/jobs/workjobcontext.h"

#include "document/jobs/workthread.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <algorithm>

namespace Nuvra::Document {

WorkJobContext::WorkJobContext()
    : m_reports(std::make_shared<JobReportChannel>())
{
}

WorkJobContext::~WorkJobContext()
{
    if (m_worker && m_worker->isRunning())
        StopJobContext();
    m_worker.reset();
    // Comes after the worker is gone, so no report can still be on its way.
    m_reports->detach();
    // Deleted where it lives; from elsewhere its thread may be delivering to it right now.
    if (m_postbox && m_postbox->thread() != QThread::currentThread())
        m_postbox.release()->deleteLater();
}

void WorkJobContext::InitJobContext(
    QObject* receiver, JobReportFunction report, bool enabled, QThread::Priority priority)
{
    if (!m_worker) {
        m_worker = std::make_unique<WorkThread>(this, enabled);
        if (receiver) {
            m_postbox = std::make_unique<JobReportPostbox>(m_reports);
            // A queued signal runs on the thread its receiver object belongs to. The move precedes
            // attach, which records that thread.
            m_postbox->moveToThread(receiver->thread());
        }
        m_reports->attach(receiver, m_postbox.get(), std::move(report));
    } else if (m_worker->enabled() != enabled) {
        WorkThread::Lock lock(*m_worker);
        m_worker->setEnabled(enabled);
        if (enabled)
            m_worker->setPending();
        m_worker->wake();
    }
    if (!m_worker->isRunning()) {
        // StopJobContext leaves the stop request set and the channel closed; both are undone
        // before a new start.
        m_worker->clearStop();
        m_reports->setOpen(true);
        m_worker->start(priority);
    }
}

void WorkJobContext::FillJobData(const void* data)
{
    // Returns when DoFillJobData leads back here on the same thread.
    if (!m_worker || m_fillingThread.load() == QThread::currentThreadId())
        return;
    WorkThread::Lock lock(*m_worker);
    m_fillingThread.store(QThread::currentThreadId());
    struct Filled
    {
        WorkJobContext& context;
        ~Filled() { context.m_fillingThread.store(nullptr); }
    };
    {
        Filled filled { *this };
        DoFillJobData(data);
    }
    // Follows the end of the filling mark, because JobInProcessing ignores a pending job while one
    // is set. If DoFillJobData throws, nothing becomes pending.
    m_worker->setPending();
    m_worker->wake();
}

void WorkJobContext::SendSignalToGUI(int code, const void* data)
{
    if (m_worker)
        m_reports->send(code, data);
}

bool WorkJobContext::JobInProcessing() const
{
    // A thread that has ended runs nothing, whatever its flags were left at.
    if (!m_worker || !m_worker->isRunning())
        return false;
    const bool filling = m_fillingThread.load() != nullptr;
    // During filling, pending does not count and an awake worker counts only if it is running;
    // otherwise either pending or being awake is enough.
    return (!filling && m_worker->pending()) || (!m_worker->waiting() && (!filling || m_worker->running()));
}

bool WorkJobContext::WaitEndProcessing()
{
    // Neither the worker nor a handler of its reports can wait for the job, since the job cannot
    // end before they return. True does not mean finished in these two cases.
    if (!m_worker || QThread::currentThread() == m_worker.get())
        return true;
    if (m_reports->onReceiverThread() && m_reports->delivering())
        return true;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return WaitQuietly(std::nullopt);
    // Short jobs end within this wait without any event being run; longer ones let the GUI thread
    // process events.
    if (WaitQuietly(QuietWait))
        return true;
    return WaitTurningEvents(this, m_alive);
}

bool WorkJobContext::WaitQuietly(std::optional<std::chrono::milliseconds> bound)
{
    const bool deliverHere = m_reports->onReceiverThread();
    const QDeadlineTimer deadline = bound ? QDeadlineTimer(*bound) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (JobInProcessing()) {
        if (deliverHere && m_reports->deliverPending())
            continue;
        if (deadline.hasExpired())
            return false;
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        // Capped at PollInterval because a poke that falls between the JobInProcessing test and
        // this wait goes unnoticed.
        m_reports->waitForReport(deadline.isForever() ? PollInterval : std::min(PollInterval, left));
    }
    return true;
}

bool WorkJobContext::WaitTurningEvents(WorkJobContext* context, std::weak_ptr<void> alive)
{
    // The job's reports reach their postbox through this loop as through the outer one.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(PollInterval);
    bool ended = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // An event run by the loop may destroy the context, so alive is tested before each use of
        // the pointer.
        if (alive.expired() || !context->JobInProcessing()) {
            ended = true;
            loop.quit();
        }
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (ended || alive.expired())
        return true;
    // Only a quit ends the loop otherwise (it ends every loop of this thread, and a new one at
    // once): nobody is left to want the result.
    context->m_progress.setCanceled(true);
    if (context->WaitQuietly(QuitWait))
        return true;
    qCritical("A background job did not end %lld ms after it was cancelled for the quit",
        static_cast<long long>(QuitWait.count()));
    return false;
}

bool WorkJobContext::IsEnabledJobContext() const
{
    return m_worker && m_worker->enabled();
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!m_worker || m_worker->enabled() == enable)
        return;
    {
        WorkThread::Lock lock(*m_worker);
        m_worker->setEnabled(enable);
        if (enable)
            m_worker->setPending();
        m_worker->wake();
    }
    // Waits after the lock is released, since the worker may need it to finish. A disabled context
    // thus has no job left, except when the worker or a report handler asks.
    if (!enable)
        WaitEndProcessing();
}

void WorkJobContext::StopJobContext()
{
    if (!m_worker)
        return;
    if (QThread::currentThread() == m_worker.get()) {
        // The job itself asks: the thread ends after it.
        m_worker->StopThread();
        return;
    }
    if (m_worker->holdsLock())
        qFatal("WorkJobContext::StopJobContext under the job lock: the worker could never end");
    if (m_reports->onReceiverThread() && m_reports->delivering())
        qFatal("WorkJobContext::StopJobContext inside one of the job's reports: the worker waits for it");
    m_worker->StopThread();
    // Releases a worker blocked in send; without this, the wait below could last for ever.
    m_reports->setOpen(false);
    // Its reports are dropped from now on, so the running job has nothing left to finish for.
    const bool wasCanceled = m_progress.isCanceled();
    m_progress.setCanceled(true);
    m_worker->wait();
    NUVRA_TSAN_ACQUIRE(m_worker.get());
    // Puts the caller's own cancel state back, so that stopping leaves no trace in m_progress.
    m_progress.setCanceled(wasCanceled);
}

void WorkJobContext::RunJob()
{
    if (!m_progress.isFlat())
        m_progress.reset();
    EvalJob();
}

void WorkJobContext::WorkerAsleep()
{
    // Wakes a thread in WaitQuietly at once, instead of after its poll interval.
    m_reports->poke();
}

} // namespace Nuvra::Document
