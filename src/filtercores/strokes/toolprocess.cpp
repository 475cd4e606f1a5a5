#include "filtercores/strokes/toolprocess.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>

namespace Nuvra {

void ToolHandoverReceiver::takeHandover()
{
    m_process.takeHandover();
}

ToolProcess::ToolProcess()
    : m_Receiver(std::make_unique<ToolHandoverReceiver>(*this))
{
}

ToolProcess::~ToolProcess()
{
    stopAndWait();
    QMutexLocker lock(&m_QueueLock);
    m_Queue.clear();
}

bool ToolProcess::stopAndWait()
{
    if (isRunning()) {
        setCancel(true);
        if (!wait(QDeadlineTimer(StopWaitMs))) {
            qCritical("The stroke painting thread did not stop within %d ms.", StopWaitMs);
            return false;
        }
    }
    // Everything a thread that ran did is now this thread's to see (also to a thread checker).
    std::lock_guard<std::mutex> lock(m_ExitLock);
    return true;
}

void ToolProcess::addEvent(const NodeInfo& event)
{
    {
        QMutexLocker lock(&m_QueueLock);
        m_Queue.push_back(event);
    }
    if (m_Busy.load() <= 0)
        Q_EMIT wakeUp();
}

void ToolProcess::setCancel(bool cancel)
{
    m_Progress.canceled.store(cancel);
    // Inside a hand-over (a receiver of the effect's signals) the lock is this thread's own, and
    // the painting thread sees the flag as soon as the hand-over is done.
    const bool fromHandover = m_Servicing.load() && QThread::currentThread() == m_Receiver->thread();
    if (cancel && !fromHandover) {
        std::lock_guard<std::mutex> lock(m_HandoverLock);
        m_HandoverDone.notify_all();
    }
    if (m_Busy.load() <= 0)
        Q_EMIT wakeUp();
}

void ToolProcess::run()
{
    // Connected by name: a functor connection would be a slot object that both threads share,
    // whose hand-over inside the Qt library a thread checker cannot follow.
    const QMetaObject::Connection connection
        = connect(this, SIGNAL(wakeUp()), this, SLOT(toolEventLoop()), Qt::QueuedConnection);
    if (!connection)
        qCritical("QObject::connect: the stroke painting thread cannot be woken.");
    // Events queued before the thread started are drained at once.
    QMetaObject::invokeMethod(this, "toolEventLoop", Qt::QueuedConnection);
    exec();
    disconnect(connection);
    std::lock_guard<std::mutex> lock(m_ExitLock);
    m_Exited = true;
}

void ToolProcess::toolEventLoop()
{
    if (m_Busy.load() > 0)
        return;
    for (;;) {
        m_Busy.fetch_add(1);
        while (!isCanceled() && drainOnce()) { }
        if (m_InStroke.load() && !isCanceled() && m_Last.effect) {
            m_Last.effect->DrawApply(m_Last, &m_Progress);
            notifyGui(NotifyBatchPainted, m_Last);
        }
        m_Busy.fetch_sub(1);
        if (isCanceled()) {
            quit();
            return;
        }
        // addEvent does not wake the loop while it runs: an event that arrived after the queue
        // was last found empty is taken now rather than waiting for the next one.
        QMutexLocker lock(&m_QueueLock);
        if (m_Queue.empty())
            return;
    }
}

bool ToolProcess::drainOnce()
{
    std::list<NodeInfo> batch;
    {
        QMutexLocker lock(&m_QueueLock);
        if (m_Queue.empty())
            return false;
        batch.swap(m_Queue);
    }
    NodeInfo previous = m_Last;
    for (const NodeInfo& event : batch) {
        drawEvent(previous, event);
        previous = event;
        if (isCanceled())
            break;
    }
    m_Last = previous;
    return true;
}

void ToolProcess::drawEvent(const NodeInfo& previous, const NodeInfo& event)
{
    ToolEffect* effect = event.effect;
    if (!effect)
        return;
    switch (event.kind) {
    case NodeInfo::Press:
        m_InStroke.store(true);
        notifyGui(NotifyStrokeBegins, event);
        if (!isCanceled())
            effect->DrawOne(event, &m_Progress);
        break;
    case NodeInfo::Move:
        if (m_InStroke.load())
            effect->DrawPair(previous, event, &m_Progress);
        break;
    case NodeInfo::Release:
        if (!m_InStroke.load())
            break;
        if (event.x != previous.x || event.y != previous.y)
            effect->DrawPair(previous, event, &m_Progress);
        effect->DrawApply(event, &m_Progress);
        notifyGui(NotifyStrokeEnds, event);
        m_InStroke.store(false);
        break;
    default:
        break;
    }
}

void ToolProcess::notifyGui(int code, const NodeInfo& event)
{
    if (!event.effect || isCanceled())
        return;
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(m_HandoverLock);
        m_Handover = { true, false, code, event };
        QMetaObject::invokeMethod(m_Receiver.get(), "takeHandover", Qt::QueuedConnection);
        while (!m_Handover.done && !isCanceled())
            m_HandoverDone.wait(lock);
        done = m_Handover.done;
        // Given up (cancelled): a hand-over that runs later finds nothing to do.
        m_Handover.pending = false;
    }
    if (done)
        Q_EMIT guiNotify(code, &event);
}

void ToolProcess::takeHandover()
{
    // The lock is held while the effect runs, so the painting thread cannot give up meanwhile.
    std::lock_guard<std::mutex> lock(m_HandoverLock);
    if (!m_Handover.pending || m_Handover.done)
        return;
    const NodeInfo event = m_Handover.event;
    m_Servicing.store(true);
    event.effect->guiNotify(m_Handover.code, &event);
    m_Servicing.store(false);
    m_Handover.done = true;
    m_HandoverDone.notify_all();
}

} // namespace Nuvra
