#include "document/jobs/workjobcontext.h"

#include "support/buildscale.h"
#include "support/guiapplication.h"
#include "support/loopgapmeter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace test_workjobcontext {

using Nuvra::Test::processUntil;

using Nuvra::Document::WorkJobContext;

constexpr int StartedCode = -1;
constexpr int FinishedCode = -2;

// Holds the job until the test opens it.
class Gate
{
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }
    // Opens the gate from another thread after a delay, while the test thread waits.
    std::thread openLater(std::chrono::milliseconds delay)
    {
        return std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            open();
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Keeps only the latest job value. Each job reports StartedCode, runs the test's hook, then
// reports FinishedCode with a pointer to the value it computed, which lives in the context.
class TestContext : public WorkJobContext
{
public:
    ~TestContext() override { StopJobContext(); }

    std::function<void(TestContext&)> onFill; // inside DoFillJobData
    std::function<void(TestContext&)> onEval; // inside EvalJob, before the result
    std::atomic<int> prepared { 0 };
    std::atomic<int> evaluated { 0 };
    std::atomic<bool> evalEntered { false }; // before the started report
    std::atomic<bool> evalStarted { false }; // after it
    std::atomic<bool> sawCancelFlag { false };

protected:
    void DoFillJobData(const void* data) override
    {
        m_stored = *static_cast<const int*>(data);
        m_hasJob = true;
        if (onFill)
            onFill(*this);
    }
    bool PrepareJobData() override
    {
        ++prepared;
        if (!m_hasJob)
            return false;
        m_current = m_stored;
        m_hasJob = false;
        return true;
    }
    void EvalJob() override
    {
        sawCancelFlag = progress().isCanceled();
        evalEntered = true;
        SendSignalToGUI(StartedCode, nullptr);
        evalStarted = true;
        if (onEval)
            onEval(*this);
        m_result = m_current * 10;
        ++evaluated;
        SendSignalToGUI(FinishedCode, &m_result);
    }

private:
    int m_stored = 0; // job lock
    bool m_hasJob = false; // job lock
    int m_current = 0; // worker
    int m_result = 0; // worker; read by the receiver while the worker waits
};

struct Report
{
    int code;
    int value; // what the data pointed to, -1 for none
    bool onReceiverThread;
};

class Receiver : public QObject
{
public:
    std::vector<Report> reports;
    std::function<void(int)> onReport;

    void report(int code, const void* data)
    {
        reports.push_back({ code, data ? *static_cast<const int*>(data) : -1, QThread::currentThread() == thread() });
        if (onReport)
            onReport(code);
    }
    std::vector<int> results() const
    {
        std::vector<int> out;
        for (const Report& r : reports)
            if (r.code == FinishedCode)
                out.push_back(r.value);
        return out;
    }
};

class WorkJobs : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }

    void init(bool enabled) { context.InitJobContext(&receiver, &Receiver::report, enabled, QThread::NormalPriority); }
    void fill(int value) { context.FillJobData(&value); }

    // Waits without running events.
    static bool sleepUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Receiver receiver;
    TestContext context;
};

TEST_F(WorkJobs, RunsAJobAndDeliversItsReportsOnTheReceiverThread)
{
    init(true);
    fill(7);
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
    ASSERT_EQ(receiver.reports.size(), 2u);
    EXPECT_EQ(receiver.reports[0].code, StartedCode);
    EXPECT_EQ(receiver.reports[1].value, 70) << "the data points into the context while the worker waits";
    for (const Report& r : receiver.reports)
        EXPECT_TRUE(r.onReceiverThread);

    // A report sent on the receiver's thread is handled at once.
    context.SendSignalToGUI(5, nullptr);
    EXPECT_EQ(receiver.reports.back().code, 5);
}

TEST_F(WorkJobs, DisablingReturnsOnlyAfterTheRunningJobEndedAndItsReportsWereHandled)
{
    Gate gate;
    context.onEval = [&](TestContext&) { gate.pass(); };
    init(true);
    fill(1);
    ASSERT_TRUE(processUntil([&] { return context.evalStarted.load(); }));

    std::thread opener = gate.openLater(std::chrono::milliseconds(50));
    context.SetEnableJobContext(false);
    opener.join();

    EXPECT_EQ(context.evaluated.load(), 1);
    EXPECT_FALSE(context.JobInProcessing());
    EXPECT_FALSE(context.IsEnabledJobContext());
    EXPECT_EQ(receiver.results(), std::vector<int> { 10 }) << "the job's last report is handled during the wait";
}

TEST_F(WorkJobs, WaitingRunsTheJobsReportsAndNoOtherEvent)
{
    Gate gate;
    context.onEval = [&](TestContext&) { gate.pass(); };
    init(true);
    fill(2);
    ASSERT_TRUE(processUntil([&] { return context.evalStarted.load(); }));

    bool otherEventRan = false;
    QMetaObject::invokeMethod(
        &receiver, [&] { otherEventRan = true; }, Qt::QueuedConnection);
    std::thread opener = gate.openLater(std::chrono::milliseconds(20));
    context.WaitEndProcessing();
    opener.join();

    EXPECT_EQ(receiver.results(), std::vector<int> { 20 });
    EXPECT_FALSE(otherEventRan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(otherEventRan);
    EXPECT_EQ(receiver.results().size(), 1u) << "a report handled by the wait is not handled again";
}

TEST_F(WorkJobs, ADisabledContextStoresJobsAndEnablingPreparesOnceEvenWithoutNewData)
{
    init(false);
    fill(3);
    context.WaitEndProcessing();
    EXPECT_EQ(context.prepared.load(), 0);
    EXPECT_EQ(context.evaluated.load(), 0);

    context.SetEnableJobContext(true);
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
    EXPECT_EQ(receiver.results(), std::vector<int> { 30 });
    context.WaitEndProcessing();

    context.SetEnableJobContext(false);
    const int before = context.prepared.load();
    context.SetEnableJobContext(true);
    context.WaitEndProcessing();
    EXPECT_EQ(context.prepared.load(), before + 1);
    EXPECT_EQ(context.evaluated.load(), 1);
}

TEST_F(WorkJobs, FillingFromInsideDoFillJobDataIsIgnoredAndMayEnableJobs)
{
    context.onFill = [](TestContext& c) {
        const int other = 99;
        c.FillJobData(&other);
        // Enabling takes the job lock again, which this thread already holds.
        c.SetEnableJobContext(true);
    };
    init(false);
    fill(4);
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
    context.WaitEndProcessing();
    EXPECT_EQ(receiver.results(), std::vector<int> { 40 });
}

TEST_F(WorkJobs, TheJobMayWaitForItselfAndDisableJobsWithoutBlocking)
{
    std::atomic<bool> returned { false };
    context.onEval = [&](TestContext& c) {
        c.WaitEndProcessing();
        c.SetEnableJobContext(false);
        returned = true;
    };
    init(true);
    fill(5);
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(context.IsEnabledJobContext());
}

TEST_F(WorkJobs, AReportHandlerThatWaitsForTheJobDoesNotBlock)
{
    receiver.onReport = [&](int code) {
        if (code == StartedCode) {
            context.WaitEndProcessing();
            context.SetEnableJobContext(false);
        }
    };
    init(true);
    fill(6);
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
    context.WaitEndProcessing();
    EXPECT_FALSE(context.JobInProcessing());
}

TEST_F(WorkJobs, NewDataDuringAJobIsStoredAndTheLatestRunsNext)
{
    Gate gate;
    context.onEval = [&](TestContext& c) {
        if (c.evaluated.load() == 0)
            gate.pass();
    };
    init(true);
    fill(1);
    ASSERT_TRUE(processUntil([&] { return context.evalStarted.load(); }));
    fill(2);
    fill(3);
    gate.open();
    ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 2; }));
    context.WaitEndProcessing();
    EXPECT_EQ(receiver.results(), (std::vector<int> { 10, 30 }));
}

TEST_F(WorkJobs, TheProgressRecordIsResetBeforeEachJobUnlessFlat)
{
    init(true);
    for (bool flat : { false, true }) {
        context.progress().setFlat(flat);
        context.progress().setCanceled(true);
        fill(1);
        context.WaitEndProcessing();
        EXPECT_EQ(context.sawCancelFlag.load(), flat) << (flat ? "flat" : "nested");
    }
}

TEST_F(WorkJobs, StoppingDropsTheBlockedReportAndTheContextStartsAgain)
{
    init(true);
    fill(1);
    // The started report blocks the worker until it is handled, which never happens here.
    ASSERT_TRUE(sleepUntil([&] { return context.evalEntered.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

    context.StopJobContext();
    EXPECT_EQ(context.evaluated.load(), 1) << "the job went on after its report was dropped";
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.reports.empty()) << "reports of a stopped context are dropped";
    EXPECT_FALSE(context.JobInProcessing());
    context.WaitEndProcessing(); // returns at once: the thread has ended

    init(true);
    fill(8);
    ASSERT_TRUE(processUntil([&] { return receiver.results() == std::vector<int> { 80 }; }));
}

// A stop drops the job's reports, so the job is told to end: a window closing or a mode leaving
// never waits for a long job to finish on its own. A record the caller keeps (flat) is left as
// it was before the stop.
TEST_F(WorkJobs, StoppingCancelsTheRunningJobAndLeavesTheCancelFlagAsItWas)
{
    for (bool flat : { false, true }) {
        SCOPED_TRACE(flat ? "flat" : "nested");
        std::atomic<bool> endedByCancel { false };
        context.onEval = [&](TestContext& job) {
            QDeadlineTimer deadline(20000);
            while (!job.progress().isCanceled() && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            endedByCancel = job.progress().isCanceled();
        };
        context.progress().setFlat(flat);
        context.evalStarted = false;
        init(true);
        fill(1);
        ASSERT_TRUE(processUntil([&] { return context.evalStarted.load(); }));
        context.StopJobContext();
        EXPECT_TRUE(endedByCancel.load());
        EXPECT_FALSE(context.progress().isCanceled());
        context.onEval = nullptr;
    }
}

// A window that ends the application when it is closed, as the main window does.
class QuittingWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QCoreApplication::quit();
    }
};

// A job longer than the quiet wait is waited for with the event loop turning: the window keeps
// painting, and closing it cancels the job and ends the wait instead of holding the window.
TEST_F(WorkJobs, AWaitForALongJobKeepsTheLoopTurningAndClosingTheWindowEndsIt)
{
    enum class Job { EndsAfter400Ms, RunsUntilCancelled, IgnoresItsCancel };
    enum class Wait { ForTheEnd, ByDisabling };
    struct Case
    {
        const char* name;
        Job job;
        Wait wait;
        bool closeWindow;
        bool ended; // what the wait returns
        bool cancelled; // whether the job saw its cancel flag
    };
    const Case cases[] = {
        { "job ending on its own, waited for", Job::EndsAfter400Ms, Wait::ForTheEnd, false, true, false },
        { "job ending on its own, disabled", Job::EndsAfter400Ms, Wait::ByDisabling, false, true, false },
        { "endless job, waited for, window closed", Job::RunsUntilCancelled, Wait::ForTheEnd, true, true, true },
        { "endless job, disabled, window closed", Job::RunsUntilCancelled, Wait::ByDisabling, true, true, true },
        { "job ignoring its cancel, window closed", Job::IgnoresItsCancel, Wait::ForTheEnd, true, false, true },
    };
    constexpr int CloseAfterMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> release { false };
        std::atomic<bool> sawCancel { false };
        context.onEval = [&](TestContext& job) {
            QElapsedTimer clock;
            clock.start();
            QDeadlineTimer deadline(20000);
            while (!release.load() && !deadline.hasExpired()) {
                sawCancel = sawCancel.load() || job.progress().isCanceled();
                if (c.job == Job::EndsAfter400Ms && clock.elapsed() >= 400)
                    break;
                if (c.job == Job::RunsUntilCancelled && job.progress().isCanceled())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        receiver.reports.clear();
        context.evalStarted = false;
        init(true);
        fill(3);
        ASSERT_TRUE(processUntil([&] { return context.evalStarted.load(); }));

        QuittingWindow window;
        window.resize(64, 64);
        window.show();
        bool otherEventRan = false;
        bool ended = false;
        bool returned = false;
        QElapsedTimer sinceClose;
        qint64 closeToReturnMs = -1;
        std::unique_ptr<Nuvra::Test::LoopGapMeter> meter;
        QTimer::singleShot(0, [&] {
            meter = std::make_unique<Nuvra::Test::LoopGapMeter>();
            QMetaObject::invokeMethod(
                &receiver, [&] { otherEventRan = true; }, Qt::QueuedConnection);
            if (c.closeWindow) {
                QTimer::singleShot(CloseAfterMs, &window, [&] {
                    sinceClose.start();
                    window.close();
                });
            }
            if (c.wait == Wait::ForTheEnd) {
                ended = context.WaitEndProcessing();
            } else {
                context.SetEnableJobContext(false);
                ended = !context.JobInProcessing();
            }
            returned = true;
            if (sinceClose.isValid())
                closeToReturnMs = sinceClose.elapsed();
            if (!c.closeWindow)
                QCoreApplication::quit();
        });
        // Ends the loop of a wait that never returns, so that the case fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(15000);
        QCoreApplication::exec();
        guard.stop();

        EXPECT_TRUE(returned);
        EXPECT_EQ(ended, c.ended);
        EXPECT_TRUE(otherEventRan) << "the event loop turned during the wait";
        ASSERT_TRUE(meter);
        // The window stands still for the quiet wait at most, then turns as usual.
        EXPECT_LT(meter->longestMs(), WorkJobContext::QuietWait.count() + Nuvra::Test::LoopGapMeter::limitMs(100));
        if (c.closeWindow) {
            const qint64 limit
                = c.ended ? Nuvra::Test::scaledMs(1000) : WorkJobContext::QuitWait.count() + Nuvra::Test::scaledMs(500);
            EXPECT_GE(closeToReturnMs, 0) << "the window was closed during the wait";
            EXPECT_LT(closeToReturnMs, limit) << "closing the window ends the wait";
        }
        release = true;
        context.WaitEndProcessing();
        EXPECT_EQ(sawCancel.load(), c.cancelled);
        EXPECT_EQ(receiver.results(), std::vector<int> { 30 }) << "the job's last report is handled";
        context.onEval = nullptr;
    }
}

TEST_F(WorkJobs, AReportToADestroyedReceiverReleasesTheWorker)
{
    auto gone = std::make_unique<Receiver>();
    int handled = 0;
    gone->onReport = [&](int) { ++handled; };
    context.InitJobContext(gone.get(), &Receiver::report, true, QThread::NormalPriority);
    fill(1);
    ASSERT_TRUE(sleepUntil([&] { return context.JobInProcessing(); }));
    gone.reset();
    context.WaitEndProcessing();
    EXPECT_EQ(context.evaluated.load(), 1);
    EXPECT_EQ(handled, 0);
}

// Stops nothing in its own destructor: fine only while no job runs.
class IdleContext : public WorkJobContext
{
protected:
    void DoFillJobData(const void*) override { }
    bool PrepareJobData() override { return false; }
    void EvalJob() override { }
};

TEST_F(WorkJobs, StopAndDestructionBeforeAndAfterTheThreadStarted)
{
    {
        IdleContext never;
        never.StopJobContext();
        EXPECT_FALSE(never.JobInProcessing());
        never.WaitEndProcessing();
    }
    {
        IdleContext idle;
        idle.InitJobContext(&receiver, &Receiver::report, true, QThread::LowPriority);
        idle.WaitEndProcessing();
    } // the base destructor stops and joins the sleeping thread

    // A derived destructor that stops the job waits for it to end.
    std::atomic<bool> evalEnded { false };
    Gate gate;
    auto running = std::make_unique<TestContext>();
    running->onEval = [&](TestContext&) {
        gate.pass();
        evalEnded = true;
    };
    running->InitJobContext(&receiver, &Receiver::report, true, QThread::NormalPriority);
    const int value = 1;
    running->FillJobData(&value);
    ASSERT_TRUE(processUntil([&] { return running->evalStarted.load(); }));
    std::thread opener = gate.openLater(std::chrono::milliseconds(20));
    running.reset();
    opener.join();
    EXPECT_TRUE(evalEnded.load());
}

// A job started below normal priority yields the processor to the window's thread and to the
// display's threads: its thread, and the helpers it starts, run at a raised nice value. One at
// normal priority or above keeps the starting thread's.
TEST(WorkJobPriority, LowPriorityJobsAndTheirHelpersRunAtARaisedNiceValue)
{
    Nuvra::Test::ensureGuiApplication();
    const int own = getpriority(PRIO_PROCESS, 0);
    const struct
    {
        QThread::Priority priority;
        bool raised;
    } cases[] = {
        { QThread::IdlePriority, true },
        { QThread::LowestPriority, true },
        { QThread::LowPriority, true },
        { QThread::NormalPriority, false },
        { QThread::HighPriority, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.priority));
        Receiver receiver;
        TestContext context;
        std::atomic<int> jobNice { -100 };
        std::atomic<int> helperNice { -100 };
        context.onEval = [&](TestContext&) {
            jobNice = getpriority(PRIO_PROCESS, 0);
            std::thread helper([&] { helperNice = getpriority(PRIO_PROCESS, 0); });
            helper.join();
        };
        context.InitJobContext(&receiver, &Receiver::report, true, c.priority);
        const int value = 1;
        context.FillJobData(&value);
        ASSERT_TRUE(processUntil([&] { return receiver.results().size() == 1; }));
        // Ten steps lower, where the largest value (19) leaves room.
        EXPECT_EQ(jobNice.load(), c.raised ? std::min(own + 10, 19) : own);
        EXPECT_EQ(helperNice.load(), jobNice.load()) << "a helper the job starts inherits its value";
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), own) << "the starting thread keeps its own";
    }
}

} // namespace test_workjobcontext
