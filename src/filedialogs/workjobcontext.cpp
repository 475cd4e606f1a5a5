#include "filedialogs/workjobcontext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QtDebug>

namespace Nuvra::Document::FileFormat {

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
    condition.wakeAll();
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
            condition.wait(&mutex);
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
    }
    processing = false;
}

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (workThread && workThread->isRunning())
        StopJobContext();
    delete workThread;
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled)
{
    if (!workThread) {
        workThread = new WorkThread(this, enabled);
        workThread->moveToThread(workThread);
        if (!QObject::connect(
                workThread, SIGNAL(SignalToGUI(int, const void*)), receiver, slot, Qt::BlockingQueuedConnection))
            qCritical("QObject::connect: the file dialogs' worker cannot report to %s", slot);
    } else if (workThread->enabled != enabled) {
        QMutexLocker lock(&workThread->mutex);
        workThread->enabled = enabled;
        workThread->condition.wakeAll();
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
    workThread->condition.wakeAll();
}

void WorkJobContext::SendSignalToGUI(int code, const void* data)
{
    if (workThread)
        emit workThread->SignalToGUI(code, data);
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!workThread || workThread->enabled == enable)
        return;
    // No mutex here: the lister disables itself while it holds it.
    workThread->enabled = enable;
    workThread->condition.wakeAll();
    if (!enable)
        WaitEndProcessing();
}

bool WorkJobContext::IsEnabled() const
{
    return workThread && workThread->enabled;
}

void WorkJobContext::pollWhile(bool (*condition)(WorkJobContext*))
{
    QPointer<WorkThread> guard(workThread);
    while (guard && condition(this)) {
        guard->wait(PollIntervalMs);
        // The worker may be blocked in SendSignalToGUI: its result is delivered here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WorkJobContext::WaitEndProcessing()
{
    if (!workThread || QThread::currentThread() == workThread)
        return;
    // A worker that is not running never reaches `waiting`; a wait reached from inside
    // DoFillJobData must not wait for a worker that needs the held mutex.
    pollWhile([](WorkJobContext* c) {
        return c->workThread->isRunning() && !c->workThread->waiting && (!c->filling || c->workThread->processing);
    });
}

void WorkJobContext::StopJobContext()
{
    if (!workThread)
        return;
    workThread->StopThread();
    if (QThread::currentThread() == workThread)
        return;
    pollWhile([](WorkJobContext* c) { return c->workThread->isRunning(); });
}

QMutex* WorkJobContext::JobMutex() const
{
    return workThread ? &workThread->mutex : nullptr;
}

void WorkJobContext::WakeWorker()
{
    if (workThread)
        workThread->condition.wakeAll();
}

} // namespace Nuvra::Document::FileFormat
