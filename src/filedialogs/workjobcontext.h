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
// 10 ms polling loops that keep delivering the worker's signals, and never longer than
// StopWaitMs.
//
// The owning service must stop (StopJobContext) or disable the context before its own members
// are destroyed: this base is destroyed after them. Stopping cancels the job in hand; a job that
// has not ended StopWaitMs later (a reader that does not look at its cancel flag) is abandoned:
// its thread is left to finish on its own, holding what the service handed to
// KeepWhileAbandoned and the progress record, and the service's jobs look at JobAbandoned()
// after every long call, before they touch the service again.

#include "base/progressdata.h"

#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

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
    // Set on the GUI thread when the service gave up waiting; the worker then ends at its next
    // test without touching the context again.
    std::atomic<bool> abandoned { false };
    // What the abandoned job may still use.
    std::vector<std::shared_ptr<void>> keptAlive;
    // Standard ones, which the thread sanitizer sees (Qt's wait gives the mutex up out of its sight).
    std::mutex mutex;
    std::condition_variable condition;

signals:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;
};

// What shows the thread sanitizer the order of a report's blocking hand-over (InitJobContext):
// its slots release or acquire on the worker. It is reached by name-based connections, which
// leave no slot object of ours that Qt could free on the other thread out of the sanitizer's sight.
class WorkHandOver : public QObject
{
    Q_OBJECT

public:
    WorkHandOver(WorkThread* worker, QObject* parent);

public slots:
    void release();
    void acquire();

private:
    WorkThread* m_worker;
};

class WorkJobContext
{
public:
    // Pause of the polling waits on the GUI thread.
    static constexpr int PollIntervalMs = 10;
    // Longest a wait for the worker lasts on the GUI thread.
    static constexpr int StopWaitMs = 1000;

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
    // Worker only: returns after the receiver's slot has run; does nothing in an abandoned job.
    // Touches no member of the context.
    static void SendSignalToGUI(int code, const void* data);
    // Worker only: whether the service gave up waiting for this job (it may be gone).
    static bool JobAbandoned();
    // Disabling waits until the worker has finished the job in hand and sleeps.
    virtual void SetEnableJobContext(bool enable);
    // Polls until the worker is idle, at most StopWaitMs; returns at once on the worker itself.
    // False when the worker was still busy.
    bool WaitEndProcessing();
    // Cancels the job in hand, stops the worker and polls until its thread has ended, at most
    // StopWaitMs; then the job is abandoned. False when it was.
    bool StopJobContext();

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
    std::mutex* JobMutex() const;
    void WakeWorker();

    // An object the jobs use (a format registry) that must outlive an abandoned job.
    void KeepWhileAbandoned(std::shared_ptr<void> object);

    WorkThread* workThread = nullptr;
    std::atomic<bool> filling { false };

private:
    std::shared_ptr<DataStorage::ProgressData> m_progress;

protected:
    // The jobs' progress and cancel record; an abandoned job keeps it.
    DataStorage::ProgressData& progress;

private:
    friend class WorkThread;
    // Polls while the condition holds, at most StopWaitMs; false when it still held.
    bool pollWhile(bool (*condition)(WorkJobContext*));
    std::vector<std::shared_ptr<void>> m_keptAlive;
};

} // namespace Nuvra::Document::FileFormat
