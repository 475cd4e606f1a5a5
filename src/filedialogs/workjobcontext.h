#pragma once

// The background job pattern of the file dialogs: one worker thread per service (the directory
// lister, the thumbnail provider) that takes one job at a time from the service's request queues
// and hands its results to the GUI thread.
//
// Requests enter on the GUI thread through FillJobData, which copies them into the service's
// queues under the worker's mutex. Results leave through SignalToGUI on a blocking queued
// connection: the worker stands still until the service's slot has consumed the result on the
// GUI thread, so results are handed over by pointer, without copies, and the slot may touch the
// service's members freely. The GUI thread itself never blocks on the worker: it waits only in
// 10 ms polling loops that keep delivering the worker's signals.
//
// The owning service must stop (StopJobContext) or disable the context before its own members
// are destroyed: this base is destroyed after them.

#include "datastorage/base/progressdata.h"

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>

#include <atomic>

namespace Nuvra::Document::FileFormat {

class WorkJobContext;

class WorkThread : public QThread
{
    Q_OBJECT

public:
    WorkThread(WorkJobContext* context, bool enabled);

    // Under the mutex: the loop ends at its next test; jobs are no longer taken.
    void StopThread();

    WorkJobContext* context;
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> waiting { false };
    std::atomic<bool> enabled;
    std::atomic<bool> processing { false };
    QMutex mutex;
    QWaitCondition condition;

signals:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;
};

class WorkJobContext
{
public:
    // Pause of the polling waits on the GUI thread.
    static constexpr int PollIntervalMs = 10;

    WorkJobContext();
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    // Creates the worker on first use, connecting its results to `slot` of `receiver` (a SLOT()
    // text) with a blocking queued connection, and (re)starts it at low priority.
    void InitJobContext(const QObject* receiver, const char* slot, bool enabled);
    // Hands a request to DoFillJobData under the worker's mutex and wakes the worker. A request
    // made while another one is being filled (re-entered through event processing) is dropped.
    void FillJobData(const void* data, int kind);
    // Worker only: returns after the receiver's slot has run.
    void SendSignalToGUI(int code, const void* data);
    // Disabling waits until the worker has finished the job in hand and sleeps.
    virtual void SetEnableJobContext(bool enable);
    // Polls until the worker is idle; returns at once on the worker itself.
    void WaitEndProcessing();
    // Stops the worker and polls until its thread has ended.
    void StopJobContext();

    bool IsEnabled() const;

protected:
    // GUI thread, mutex held: copy the request into the service's queues.
    virtual void DoFillJobData(const void* data, int kind) = 0;
    // Worker, mutex held: take one request into the job in hand; true when one was taken.
    virtual bool PrepareJobData() = 0;
    // Worker, no lock: do the job, report through SendSignalToGUI.
    virtual void EvalJob() = 0;

    // The worker's mutex and condition, for the services' own queue edits; null before
    // InitJobContext.
    QMutex* JobMutex() const;
    void WakeWorker();

    WorkThread* workThread = nullptr;
    std::atomic<bool> filling { false };
    DataStorage::ProgressData progress;

private:
    friend class WorkThread;
    void pollWhile(bool (*condition)(WorkJobContext*));
};

} // namespace Nuvra::Document::FileFormat
