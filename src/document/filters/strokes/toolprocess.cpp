/*
 * Turns queued input events into strokes, drawn through the effect that each event carries.
 * addEvent fills the queue and wakes toolEventLoop, which takes the queue a batch at a time and
 * passes the events to drawEvent; notifyGui then hands progress to the effect's thread and waits
 * for it. The queue and the current handover have a lock each, while m_Busy and m_InStroke are
 * atomic. setCancel ends both the drawing and a wait in notifyGui, and the cancel stays set until
 * setCancel(false).
 */
#include "document/filters/strokes/toolprocess.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>
#include <QtCore/QWaitCondition>

namespace Nuvra {

// One notification handed to the GUI thread. The GUI side runs the effect under the lock, so
// the painting thread either sees it done or, cancelled, marks it abandoned before it runs.
struct ToolProcess::Handover
{
    QMutex lock;
    QWaitCondition finished;
    bool done = false;
    bool abandoned = false;
};

ToolProcess::ToolProcess() = default;

ToolProcess::~ToolProcess()
{
    stopAndWait();
    QMutexLocker lock(&m_QueueLock);
    m_Queue.clear();
}

// False means that the thread was still running after StopWaitMs; the cancel request remains in
// force either way.
bool ToolProcess::stopAndWait()
{
    if (!isRunning())
        return true;
    setCancel(true);
    if (wait(QDeadlineTimer(StopWaitMs)))
        return true;
    qCritical("The stroke painting thread did not stop within %d ms.", StopWaitMs);
    return false;
}

void ToolProcess::addEvent(const NodeInfo& event)
{
    {
        QMutexLocker lock(&m_QueueLock);
        m_Queue.push_back(event);
    }
    // The event is queued before m_Busy is read, while the loop lowers m_Busy before its last look
    // at the queue. So either this side sends the wake-up or the loop finds the event itself.
    if (m_Busy.load() <= 0)
        Q_EMIT wakeUp();
}

void ToolProcess::setCancel(bool cancel)
{
    m_Progress.canceled.store(cancel);
    if (cancel) {
        std::shared_ptr<Handover> handover;
        {
            QMutexLocker lock(&m_HandoverLock);
            handover = m_Handover;
        }
        if (handover) {
            // Taking the lock closes the gap between the waiter's test of the cancel flag and its
            // sleep; a wake-up sent within that gap would be lost.
            QMutexLocker lock(&handover->lock);
            handover->finished.wakeAll();
        }
    }
    if (m_Busy.load() <= 0)
        Q_EMIT wakeUp();
}

void ToolProcess::run()
{
    const QMetaObject::Connection connection
        = connect(this, &ToolProcess::wakeUp, this, &ToolProcess::toolEventLoop, Qt::QueuedConnection);
    // Events queued before the thread started are drained at once.
    QMetaObject::invokeMethod(this, &ToolProcess::toolEventLoop, Qt::QueuedConnection);
    exec();
    // A connection left over from this run would make each wakeUp call the loop twice after a
    // restart.
    disconnect(connection);
}

void ToolProcess::toolEventLoop()
{
    if (m_Busy.load() > 0)
        return;
    for (;;) {
        m_Busy.fetch_add(1);
        while (!isCanceled() && drainOnce()) { }
        // Applied once per emptied queue rather than per event: five queued moves give five
        // DrawPair calls and one DrawApply. A finished stroke has already been applied by its
        // Release.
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
        // Swapping takes the whole queue at once, so senders never wait for the drawing.
        batch.swap(m_Queue);
    }
    NodeInfo previous = m_Last;
    for (const NodeInfo& event : batch) {
        drawEvent(previous, event);
        previous = event;
        if (isCanceled())
            break;
    }
    // Carried into the next batch, so a segment can span two: a press at (0, 0) in one and a move
    // to (5, 0) in the next still draw the pair (0, 0)-(5, 0).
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
        // This waits for the effect's guiNotify, so the effect knows of the stroke before its
        // first point is drawn.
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
        // A release where the pointer already was adds no segment.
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
    ToolEffect* effect = event.effect;
    if (!effect || isCanceled())
        return;
    auto handover = std::make_shared<Handover>();
    {
        QMutexLocker lock(&m_HandoverLock);
        m_Handover = handover;
    }
    const NodeInfo copy = event;
    // The functor goes with the effect: if the effect is destroyed first, it never runs.
    QMetaObject::invokeMethod(
        effect,
        [handover, effect, code, copy] {
            QMutexLocker lock(&handover->lock);
            if (handover->abandoned)
                return;
            effect->guiNotify(code, &copy);
            handover->done = true;
            handover->finished.wakeAll();
        },
        Qt::QueuedConnection);
    {
        QMutexLocker lock(&handover->lock);
        // Tested again after each wake-up, since a condition variable may also wake without cause.
        while (!handover->done && !isCanceled())
            handover->finished.wait(&handover->lock);
        if (!handover->done)
            handover->abandoned = true;
    }
    {
        QMutexLocker lock(&m_HandoverLock);
        m_Handover.reset();
    }
    // An abandoned handover is not announced here either, as the effect never handled it.
    if (handover->done)
        Q_EMIT guiNotify(code, &copy);
}

} // namespace Nuvra
