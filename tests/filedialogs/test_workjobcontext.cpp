#include "filedialogs/workjobcontext.h"

#include "dialogtestutil.h"
#include "support/buildscale.h"
#include "support/guiapplication.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace test_workjobcontext {

using DialogTest::TestJobService;
using Nuvra::Test::processUntil;

namespace {

class WorkJobContextTest : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }
};

TEST_F(WorkJobContextTest, RequestFilledDuringAJobIsTakenAfterItWithoutAnotherWakeUp)
{
    TestJobService service;
    std::atomic<bool> release { false };
    service.onEval = [&](int value) {
        if (value == 1) {
            while (!release)
                QThread::msleep(1);
        }
    };
    service.add(1);
    ASSERT_TRUE(processUntil([&] { return service.evaluating == 1; }));
    service.add(2);
    release = true;
    ASSERT_TRUE(processUntil([&] { return service.delivered.size() == 2; }));
    EXPECT_EQ(service.delivered, (std::vector<int> { 1, 2 }));
}

TEST_F(WorkJobContextTest, DisablingWaitsForTheJobInHandWhileItsResultsAreDelivered)
{
    TestJobService service;
    service.onEval = [](int value) {
        if (value == 1)
            QThread::msleep(60);
    };
    service.add(1);
    ASSERT_TRUE(processUntil([&] { return service.evaluating == 1; }));
    service.SetEnableJobContext(false);
    // The job's blocking result reached the GUI thread inside the wait.
    EXPECT_EQ(service.delivered, std::vector<int> { 1 });
    EXPECT_TRUE(service.sleeping());

    // Disabled: requests queue up but are not taken.
    service.add(2);
    EXPECT_FALSE(processUntil([&] { return service.delivered.size() > 1; }, 80));
    service.SetEnableJobContext(true);
    ASSERT_TRUE(processUntil([&] { return service.delivered.size() == 2; }));
    EXPECT_EQ(service.delivered.back(), 2);
}

TEST_F(WorkJobContextTest, WaitingOnTheWorkerItselfReturnsAtOnce)
{
    TestJobService service;
    std::atomic<bool> returned { false };
    service.onEval = [&](int) {
        service.WaitEndProcessing();
        returned = true;
    };
    service.add(7);
    ASSERT_TRUE(processUntil([&] { return service.delivered.size() == 1; }));
    EXPECT_TRUE(returned);
}

TEST_F(WorkJobContextTest, RequestReenteredDuringAFillIsDropped)
{
    TestJobService service;
    service.onFill = [&] { service.add(99); };
    service.add(5);
    service.onFill = nullptr;
    service.add(6);
    ASSERT_TRUE(processUntil([&] { return service.delivered.size() == 2; }));
    EXPECT_EQ(service.delivered, (std::vector<int> { 5, 6 }));
}

TEST_F(WorkJobContextTest, StartedDisabledTakesNothingUntilEnabled)
{
    TestJobService service(false);
    service.add(3);
    EXPECT_FALSE(processUntil([&] { return !service.delivered.empty(); }, 50));
    // Enabling with the current value changes nothing.
    service.SetEnableJobContext(false);
    service.SetEnableJobContext(true);
    ASSERT_TRUE(processUntil([&] { return service.delivered.size() == 1; }));
}

TEST_F(WorkJobContextTest, StoppingASleepingWorkerEndsItsThread)
{
    auto service = std::make_unique<TestJobService>();
    ASSERT_TRUE(processUntil([&] { return service->sleeping(); }));
    service->StopJobContext();
    EXPECT_FALSE(service->running());
    // Stopped contexts ignore waits and disabling instead of polling for ever.
    service->SetEnableJobContext(false);
    service->WaitEndProcessing();
    service.reset();
}

// A job that does not look at its cancel flag (a reader that loops for hours) holds the GUI thread
// no longer than the named bound: the service then leaves it behind, and it ends on its own later
// without touching the service again.
TEST_F(WorkJobContextTest, StoppingAJobThatIgnoresItsCancelWaitsOnlyTheBound)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto service = std::make_unique<TestJobService>();
    service->onEval = [release, ended](int) {
        while (!*release)
            QThread::msleep(1);
        *ended = true;
    };
    service->add(1);
    ASSERT_TRUE(processUntil([&] { return service->evaluating == 1; }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(service->StopJobContext());
    // A hang guard, not a figure: without the bound the stop would never return.
    EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(10 * TestJobService::StopWaitMs));
    service.reset();
    *release = true;
    ASSERT_TRUE(processUntil([&] { return ended->load(); }));
    // The abandoned worker is past the service's code: nothing of it is touched (the sanitizer
    // would see it).
    processUntil([] { return false; }, 50);
}

TEST_F(WorkJobContextTest, StoppingCancelsTheJobInHand)
{
    TestJobService service;
    service.onEval = [&](int) {
        while (!service.progressRecord().isCanceled())
            QThread::msleep(1);
    };
    service.add(1);
    ASSERT_TRUE(processUntil([&] { return service.evaluating == 1; }));
    EXPECT_TRUE(service.StopJobContext());
    EXPECT_FALSE(service.running());
}

} // namespace

} // namespace test_workjobcontext
