#pragma once

// The stroke-painting thread: the GUI thread queues pen events, the thread drains them in
// batches and hands each to the effect named in it, so that pens hundreds of pixels wide paint
// over pictures of many megapixels without holding the window.
//
// At three moments the thread lets the GUI thread exchange data with the effect: a stroke begins
// (-1), a batch is drained while a stroke goes on (-4), a stroke ends (-2). The effect's
// guiNotify runs on the GUI thread while the painting thread waits for it, so the two never touch
// the effect's data at the same time. The wait is cancellable: a cancel request (the owner being
// destroyed) releases it at once, and once cancelled the thread hands nothing more over. So the
// GUI thread may wait for the thread to end without ever waiting for itself.

#include "base/progressdata.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

namespace Nuvra {

class ToolEffect;

// One pen event in picture pixels (base level), x to the right, y downwards.
struct NodeInfo
{
    enum Kind : int { None = 0, Press = 1, Move = 2, Release = 3 };
    ToolEffect* effect = nullptr;
    int kind = None;
    double x = 0.0;
    double y = 0.0;
    int stroke = -1;
};

// What draws the events of one kind of tool. Draw calls run on the painting thread and answer
// whether anything changed; guiNotify runs on the GUI thread while the painting thread waits.
class ToolEffect : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool DrawOne(const NodeInfo& event, DataStorage::ProgressData* progress) = 0;
    virtual bool DrawPair(const NodeInfo& previous, const NodeInfo& event, DataStorage::ProgressData* progress) = 0;
    virtual bool DrawApply(const NodeInfo& event, DataStorage::ProgressData* progress) = 0;

public Q_SLOTS:
    virtual void guiNotify(int code, const void* event) = 0;
    void guiNotify(int code) { guiNotify(code, nullptr); }
};

class ToolProcess;

// Lives on the thread that made the painting thread (the GUI thread) and runs the hand-overs
// there; a hand-over still queued when it is destroyed never runs.
class ToolHandoverReceiver : public QObject
{
    Q_OBJECT

public:
    explicit ToolHandoverReceiver(ToolProcess& process)
        : m_process(process)
    {
    }

public Q_SLOTS:
    void takeHandover();

private:
    ToolProcess& m_process;
};

class ToolProcess : public QThread
{
    Q_OBJECT

public:
    // Notification codes handed to the effect.
    static constexpr int NotifyStrokeBegins = -1;
    static constexpr int NotifyStrokeEnds = -2;
    static constexpr int NotifyBatchPainted = -4;
    // How long the destructor waits for a running thread that was told to stop. The thread never
    // waits for the GUI thread once cancelled, so this only bounds one draw call in progress.
    static constexpr int StopWaitMs = 10000;

    ToolProcess();
    ~ToolProcess() override;

    // GUI thread.
    void addEvent(const NodeInfo& event);
    // Asks a running thread to stop and waits for it (at most StopWaitMs); true when it ended.
    bool stopAndWait();

    bool isCanceled() const { return m_Progress.canceled.load(); }
    int busy() const { return m_Busy.load(); }
    bool inStroke() const { return m_InStroke.load(); }

public Q_SLOTS:
    void toolEventLoop();
    void setCancel(bool cancel);
    void setCancel() { setCancel(true); }

Q_SIGNALS:
    void wakeUp();
    // Emitted on the painting thread after the effect has handled a notification.
    void guiNotify(int code, const void* event);

protected:
    void run() override;

private:
    bool drainOnce();
    void drawEvent(const NodeInfo& previous, const NodeInfo& event);
    // Runs the effect's guiNotify on its thread and waits until it ran or the thread is cancelled.
    void notifyGui(int code, const NodeInfo& event);

    DataStorage::ProgressData m_Progress;
    std::atomic<int> m_Busy { 0 };
    std::atomic<bool> m_InStroke { false };
    std::list<NodeInfo> m_Queue;
    NodeInfo m_Last;
    QMutex m_QueueLock;

    friend class ToolHandoverReceiver;
    // GUI thread: runs the pending hand-over, if the painting thread still waits for it.
    void takeHandover();

    // The hand-over in progress (standard primitives: a checker of threads sees their waits,
    // while a wait inside the Qt library is hidden from it).
    struct Handover
    {
        bool pending = false;
        bool done = false;
        int code = 0;
        NodeInfo event;
    };
    std::mutex m_HandoverLock;
    std::condition_variable m_HandoverDone;
    Handover m_Handover; // under m_HandoverLock
    std::atomic<bool> m_Servicing { false }; // the GUI thread runs a hand-over
    std::mutex m_ExitLock;
    bool m_Exited = false; // run() has ended, under m_ExitLock
    std::unique_ptr<ToolHandoverReceiver> m_Receiver;
};

} // namespace Nuvra
