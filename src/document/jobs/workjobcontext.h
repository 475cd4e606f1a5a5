#pragma once

// The background-job pattern: a component that computes something slow derives from
// WorkJobContext, hands job descriptions to its own worker thread and receives the results as
// reports on the receiver's thread (the GUI thread).
//
// Each context owns one WorkThread, made on first use. Jobs never queue up in the thread: the
// context keeps whatever job data it needs (the latest request, or a queue of its own), and the
// worker asks for the next job each time it wakes. DoFillJobData and PrepareJobData run under
// the job lock, so they never overlap; EvalJob runs without it and reads only what
// PrepareJobData copied out, or copy-on-write objects.
//
// Reports (SendSignalToGUI) block the worker until the receiver has handled them, so a report's
// data may point into the context. A thread that waits for the job (WaitEndProcessing,
// SetEnableJobContext(false)) handles the job's own reports meanwhile and runs no other event:
// nothing else re-enters the caller in the middle of what it is doing. On the application's
// thread that quiet wait lasts at most QuietWait; a job still running then is waited for with
// the event loop turning (user input held back), so the window keeps painting and can be
// closed. A quit asked for meanwhile cancels the job through the progress record and ends the
// wait at most QuitWait later, also for a job that does not look at its cancel flag.
//
// A derived class stops the job (StopJobContext) in its own destructor: by the time this base's
// destructor runs, a job still running would be using a destroyed object.

#include "base/progressdata.h"
#include "document/jobs/jobreportchannel.h"

#include <QtCore/QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace Nuvra::Document {

class WorkThread;

class WorkJobContext
{
public:
    // How often a waiting thread looks at the worker's state between reports.
    static constexpr std::chrono::milliseconds PollInterval { 10 };
    // Longest the application's thread waits for a job running nothing but the job's reports.
    static constexpr std::chrono::milliseconds QuietWait { 100 };
    // Longest a wait goes on once the application was told to quit and the job cancelled.
    static constexpr std::chrono::milliseconds QuitWait { 1000 };

    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;
    virtual ~WorkJobContext();

    // Makes and starts the worker on first use; reports go to receiver->slot on the receiver's
    // thread while the receiver exists. Later calls only change the enabled state, and start the
    // thread again after StopJobContext (same receiver).
    template <class Receiver>
    void InitJobContext(
        Receiver* receiver, void (Receiver::*slot)(int, const void*), bool enabled, QThread::Priority priority)
    {
        InitJobContext(
            static_cast<QObject*>(receiver),
            [receiver, slot](int code, const void* data) { (receiver->*slot)(code, data); }, enabled, priority);
    }
    void InitJobContext(QObject* receiver, JobReportFunction report, bool enabled, QThread::Priority priority);

    // Stores a job description (DoFillJobData under the job lock) and wakes the worker. Ignored
    // without a worker and when called again from inside DoFillJobData.
    void FillJobData(const void* data);

    // From the job: hands a report to the receiver and waits until it has been handled. Dropped
    // without a worker, without a receiver, and once the context is being stopped.
    void SendSignalToGUI(int code, const void* data);

    // Whether a job is being prepared, evaluated or about to be picked up.
    bool JobInProcessing() const;

    // Waits until no job is in processing, handling the job's reports meanwhile. Returns at once
    // without a worker, on the worker thread, and inside one of this context's reports (the job
    // is waiting for that report to end). On the application's thread the event loop turns after
    // QuietWait (see above). False when a quit ended the wait with the job still running.
    bool WaitEndProcessing();

    bool IsEnabledJobContext() const;

    // Enabling wakes the worker, which then prepares a job even without new data. Disabling
    // returns once the running job has ended and its reports are handled (see WaitEndProcessing
    // for where it cannot wait and for a quit during the wait).
    virtual void SetEnableJobContext(bool enable);

    // Tells the worker to stop, cancels the running job through the progress record and waits
    // until its thread has ended; the record's cancel flag is then as it was before. Reports not
    // yet handled and those sent from now on are dropped: their receiver may be going away. Fatal
    // when called where the job cannot end: from inside one of its reports or under the job lock.
    void StopJobContext();

    // The running job's progress and cancellation record, reset before each job unless flat.
    DataStorage::ProgressData& progress() noexcept { return m_progress; }
    const DataStorage::ProgressData& progress() const noexcept { return m_progress; }

protected:
    WorkJobContext();

    // Copies the caller's job description into the context; caller's thread, job lock held.
    virtual void DoFillJobData(const void* data) = 0;
    // Picks the next job from the stored data; worker thread, job lock held. True when there
    // is one.
    virtual bool PrepareJobData() = 0;
    // Computes the job prepared last; worker thread, no lock. Catches its own exceptions and
    // reports failures through SendSignalToGUI.
    virtual void EvalJob() = 0;

private:
    friend class WorkThread;
    // Worker thread: the progress record's reset and EvalJob.
    void RunJob();
    // Worker thread: it went to sleep or ends, so a waiting thread looks again.
    void WorkerAsleep();
    // Waits handling only the job's reports, until the job ends or `bound` has passed (none:
    // without end); whether the job ended.
    bool WaitQuietly(std::optional<std::chrono::milliseconds> bound);
    // The application's thread, after the quiet wait: turns the event loop until the job ends,
    // or cancels it on a quit. `alive` expires with the context, which an event may destroy.
    static bool WaitTurningEvents(WorkJobContext* context, std::weak_ptr<void> alive);

    std::unique_ptr<WorkThread> m_worker;
    // The thread inside DoFillJobData, null when none.
    std::atomic<Qt::HANDLE> m_fillingThread { nullptr };
    DataStorage::ProgressData m_progress;
    std::shared_ptr<JobReportChannel> m_reports;
    // Lives on the receiver's thread; posted reports are delivered there.
    std::unique_ptr<JobReportPostbox> m_postbox;
    // Expires when the context is destroyed.
    std::shared_ptr<void> m_alive { std::make_shared<int>(0) };
};

} // namespace Nuvra::Document
