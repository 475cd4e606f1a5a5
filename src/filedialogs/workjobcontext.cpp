#include "filedialogs/workjobcontext.h"

#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtCore/QtDebug>

namespace Nuvra::Document::FileFormat {

namespace {

// Workers whose services gave up waiting for them: they end on their own and are never deleted
// (a thread object is not deleted from its own thread while it runs). GUI thread only. The list
// itself is never destroyed either, so the workers stay reachable at the program's end.
std::vector<WorkThread*>& abandonedWorkers()
{
    static auto* workers = new std::vector<WorkThread*>;
    return *workers;
}

} // namespace

WorkHandOver::WorkHandOver(WorkThread* worker, QObject* parent)
    : QObject(parent)
    , m_worker(worker)
{
}

void WorkHandOver::release()
{
    NUVRA_TSAN_RELEASE(m_worker);
}

void WorkHandOver::acquire()
{
    NUVRA_TSAN_ACQUIRE(m_worker);
}

WorkThread::WorkThread(WorkJobContext* context, bool enabled)
    : QThread(nullptr)
    , context(context)
    , enabled(enabled)
{
}

void WorkThread::StopThread()
{
    QMutexLocker lock(&mutex);
    stopRequested = true;
    enabled = false;
    condition.notify_all();
}

void WorkThread::run()
{
    while (!stopRequested) {
        processing = false;
        mutex.lock();
        if (!(enabled && context->PrepareJobData())) {
            if (stopRequested) {
                mutex.unlock();
                break;
            }
            waiting = true;
            {
                std::unique_lock<std::mutex> sleep(mutex, std::adopt_lock);
                condition.wait(sleep);
                sleep.release();
            }
            waiting = false;
            mutex.unlock();
            continue;
        }
        processing = true;
        mutex.unlock();
        // Disabled between taking the job and now: the job is dropped.
        if (!enabled)
            continue;
        if (!context->progress.isFlat())
            context->progress.reset();
        context->EvalJob();
        if (abandoned)
            return; // the context may be gone
    }
    processing = false;
    // Qt's end of the thread is invisible to the thread sanitizer (the context acquires it).
    NUVRA_TSAN_RELEASE(this);
}

WorkJobContext::WorkJobContext()
    : m_progress(std::make_shared<DataStorage::ProgressData>())
    , progress(*m_progress)
{
}

WorkJobContext::~WorkJobContext()
{
    if (workThread && workThread->isRunning())
        StopJobContext();
    NUVRA_TSAN_ACQUIRE(workThread);
    delete workThread;
}

void WorkJobContext::KeepWhileAbandoned(std::shared_ptr<void> object)
{
    m_keptAlive.push_back(std::move(object));
}

bool WorkJobContext::JobAbandoned()
{
    const auto* worker = qobject_cast<const WorkThread*>(QThread::currentThread());
    return worker && worker->abandoned;
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled)
{
    if (!workThread) {
        workThread = new WorkThread(this, enabled);
        workThread->moveToThread(workThread);
        // The blocking connection hands each report over and back through Qt's own semaphore,
        // which the thread sanitizer does not see: the first and the last slot of every report
        // show it the order. The release runs on the worker in a direct slot ahead of them, after
        // the signal has written its arguments, which the receiver's slot reads.
#if defined(NUVRA_TSAN_ENABLED)
        // Both go with the receiver; the one the receiver's thread runs lives in that thread.
        auto* onReceiver = new WorkHandOver(workThread, const_cast<QObject*>(receiver));
        auto* onWorker = new WorkHandOver(workThread, onReceiver);
        QObject::connect(
            workThread, SIGNAL(SignalToGUI(int, const void*)), onWorker, SLOT(release()), Qt::DirectConnection);
        QObject::connect(workThread, SIGNAL(SignalToGUI(int, const void*)), onReceiver, SLOT(acquire()),
            Qt::BlockingQueuedConnection);
#endif
        if (!QObject::connect(
                workThread, SIGNAL(SignalToGUI(int, const void*)), receiver, slot, Qt::BlockingQueuedConnection))
            qCritical("QObject::connect: the file dialogs' worker cannot report to %s", slot);
#if defined(NUVRA_TSAN_ENABLED)
        QObject::connect(workThread, SIGNAL(SignalToGUI(int, const void*)), onReceiver, SLOT(release()),
            Qt::BlockingQueuedConnection);
#endif
    } else if (workThread->enabled != enabled) {
        QMutexLocker lock(&workThread->mutex);
        workThread->enabled = enabled;
        workThread->condition.notify_all();
    }
    if (!workThread->isRunning()) {
        workThread->stopRequested = false;
        workThread->start(QThread::LowPriority);
    }
}

void WorkJobContext::FillJobData(const void* data, int kind)
{
    if (filling || !workThread)
        return;
    QMutexLocker lock(&workThread->mutex);
    filling = true;
    DoFillJobData(data, kind);
    filling = false;
    workThread->condition.notify_all();
}

void WorkJobContext::SendSignalToGUI(int code, const void* data)
{
    auto* worker = qobject_cast<WorkThread*>(QThread::currentThread());
    if (worker && !worker->abandoned) {
        emit worker->SignalToGUI(code, data);
        NUVRA_TSAN_ACQUIRE(worker);
    }
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!workThread || workThread->enabled == enable)
        return;
    // No mutex here: the lister disables itself while it holds it.
    workThread->enabled = enable;
    workThread->condition.notify_all();
    if (!enable)
        WaitEndProcessing();
}

bool WorkJobContext::IsEnabled() const
{
    return workThread && workThread->enabled;
}

bool WorkJobContext::pollWhile(bool (*condition)(WorkJobContext*))
{
    QPointer<WorkThread> guard(workThread);
    const QDeadlineTimer deadline(StopWaitMs);
    while (guard && condition(this)) {
        if (deadline.hasExpired())
            return false;
        guard->wait(PollIntervalMs);
        // The worker may be blocked in SendSignalToGUI: its result is delivered here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool WorkJobContext::WaitEndProcessing()
{
    if (!workThread || QThread::currentThread() == workThread)
        return true;
    // A worker that is not running never reaches `waiting`; a wait reached from inside
    // DoFillJobData must not wait for a worker that needs the held mutex.
    const bool idle = pollWhile([](WorkJobContext* c) {
        return c->workThread->isRunning() && !c->workThread->waiting && (!c->filling || c->workThread->processing);
    });
    if (!idle)
        qCritical("The file dialog's worker is still busy %d ms after its job was stopped", StopWaitMs);
    return idle;
}

bool WorkJobContext::StopJobContext()
{
    if (!workThread)
        return true;
    progress.setCanceled(true);
    workThread->StopThread();
    if (QThread::currentThread() == workThread)
        return true;
    if (pollWhile([](WorkJobContext* c) { return c->workThread->isRunning(); })) {
        NUVRA_TSAN_ACQUIRE(workThread);
        return true;
    }
    // The job does not end: its thread finishes on its own, keeping what it still uses, and the
    // thread object stays with it.
    qCritical(
        "The file dialog's worker did not end %d ms after its job was cancelled; it is left to end alone", StopWaitMs);
    WorkThread* worker = workThread;
    worker->keptAlive = m_keptAlive;
    worker->keptAlive.push_back(m_progress);
    QObject::disconnect(worker, nullptr, nullptr, nullptr);
    worker->abandoned = true;
    abandonedWorkers().push_back(worker);
    workThread = nullptr;
    return false;
}

std::mutex* WorkJobContext::JobMutex() const
{
    return workThread ? &workThread->mutex : nullptr;
}

void WorkJobContext::WakeWorker()
{
    if (workThread)
        workThread->condition.notify_all();
}

} // namespace Nuvra::Document::FileFormat
