// The worker pool: hand-out order and latency, failed workers, a pool without workers,
// cancellation while tiles wait and while workers are busy, a failing tile, and a pool never
// evaluated.

#include "filtercores/framework/filterthreadmanager.h"

#include "support/cancellatency.h"
#include "support/criticalcapture.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace test_filterthreadmanager {

using namespace Nuvra::Document::Filters;
using Nuvra::DataStorage::ProgressData;
using Nuvra::DataStorage::RectT;

namespace {

// What the test workers share: how to behave and what they did.
struct PoolJob
{
    int failInitAt = -1; // this worker's InitWorker answers false
    int workMs = 0; // time per tile, polling stop every millisecond
    bool untilStop = false; // a tile runs until stop
    bool throwOnTile = false;
    int initCalls = 0; // pool thread only
    std::mutex mutex;
    std::vector<std::pair<int, RectT<int>>> done; // worker index, tile
};

class TestWorker : public FilterWorkingThread
{
public:
    bool InitWorker(void* shared) override
    {
        m_job = static_cast<PoolJob*>(shared);
        m_index = m_job->initCalls++;
        return m_index != m_job->failInitAt;
    }

    void ProcessTile() override
    {
        if (m_job->throwOnTile)
            throw std::runtime_error("tile failed on purpose");
        QElapsedTimer clock;
        clock.start();
        while ((m_job->untilStop || clock.elapsed() < m_job->workMs) && !stopRequested()) {
            if (progress)
                progress->addDone();
            QThread::msleep(1);
        }
        if (progress)
            progress->addDone();
        std::lock_guard<std::mutex> lock(m_job->mutex);
        m_job->done.emplace_back(m_index, tile);
    }

private:
    PoolJob* m_job = nullptr;
    int m_index = -1;
};

std::deque<RectT<int>> tiles(int n)
{
    std::deque<RectT<int>> q;
    for (int i = 0; i < n; ++i)
        q.push_back(RectT<int>(i, 0, i + 1, 1));
    return q;
}

} // namespace

TEST(FilterThreadManager, EveryTileOnceFirstRoundInWorkerOrder)
{
    PoolJob job;
    job.workMs = 30; // longer than a hand-out round, so the first round decides tiles 0..2
    FilterThreadManager<TestWorker> pool;
    pool.Init(&job, 3);
    ASSERT_EQ(pool.workerCount(), 3);
    EXPECT_TRUE(pool.Evaluate(tiles(10), nullptr));

    ASSERT_EQ(job.done.size(), 10u);
    std::vector<int> seen;
    for (const auto& [worker, tile] : job.done) {
        seen.push_back(tile.left);
        if (tile.left < 3) {
            EXPECT_EQ(worker, tile.left) << "first round: tile " << tile.left;
        }
    }
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(seen[std::size_t(i)], i);
}

// A finished tile is followed by the next at once, not at the next look of either side: four
// hundred empty tiles on one worker would take four seconds with a poll of FilterPollMs on each
// hand-out, more than the bound in every build.
TEST(FilterThreadManager, HandOutWaitsForNoPoll)
{
    PoolJob job;
    FilterThreadManager<TestWorker> pool;
    pool.Init(&job, 1);
    ASSERT_EQ(pool.workerCount(), 1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(pool.Evaluate(tiles(400), nullptr));
    EXPECT_EQ(job.done.size(), 400u);
    EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(50 * FilterPollMs));
}

TEST(FilterThreadManager, FailedWorkerEndsCreation)
{
    PoolJob job;
    job.failInitAt = 2;
    FilterThreadManager<TestWorker> pool;
    pool.Init(&job, 4);
    EXPECT_EQ(job.initCalls, 3);
    ASSERT_EQ(pool.workerCount(), 2);
    EXPECT_TRUE(pool.Evaluate(tiles(6), nullptr));
    EXPECT_EQ(job.done.size(), 6u);
    for (const auto& entry : job.done)
        EXPECT_LT(entry.first, 2);
}

TEST(FilterThreadManager, WithoutWorkersReturnsAtOnce)
{
    struct Case
    {
        const char* name;
        int count;
        int failInitAt;
        int tiles;
        bool result;
    };
    const Case cases[] = {
        { "no worker asked, no tile", 0, -1, 0, true },
        { "no worker asked, tiles waiting", 0, -1, 5, false },
        { "negative count, tiles waiting", -3, -1, 5, false },
        { "first worker fails, tiles waiting", 4, 0, 5, false },
        { "workers but no tile", 2, -1, 0, true },
    };
    for (const Case& c : cases) {
        PoolJob job;
        job.failInitAt = c.failInitAt;
        FilterThreadManager<TestWorker> pool;
        pool.Init(&job, c.count);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(pool.Evaluate(tiles(c.tiles), nullptr), c.result) << c.name;
        // A wait for tiles nobody takes never ends; the bound leaves room for a loaded machine.
        EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(5000)) << c.name << ": must not wait for tiles nobody takes";
        EXPECT_TRUE(job.done.empty()) << c.name;
    }
}

TEST(FilterThreadManager, CancelStopsHandOutAndWorkers)
{
    struct Case
    {
        const char* name;
        int tiles;
        bool untilStop;
    };
    // Tiles left in the queue; then the queue empty while both workers are still busy.
    const Case cases[] = {
        { "tiles waiting", 200, false },
        { "workers busy", 2, true },
    };
    for (const Case& c : cases) {
        PoolJob job;
        job.workMs = 20;
        job.untilStop = c.untilStop;
        ProgressData progress;
        FilterThreadManager<TestWorker> pool;
        pool.Init(&job, 2);
        bool ok = false;
        const double latency = Nuvra::Test::cancelLatencyMs(
            progress, std::chrono::milliseconds(50), [&] { ok = pool.Evaluate(tiles(c.tiles), &progress); });
        EXPECT_TRUE(ok) << c.name << ": a cancel is not a failure";
        EXPECT_GE(latency, 0.0) << c.name;
        // The pool looks at the cancel at least every 10 ms and wakes the workers: milliseconds
        // when idle. Not stopping would take 2 s for the waiting tiles and forever for the busy
        // workers; a loaded machine adds delay.
        std::printf("cancel latency of the pool, %s: %.1f ms\n", c.name, latency);
        EXPECT_LT(latency, Nuvra::Test::scaledMs(1000)) << c.name;
        EXPECT_LT(job.done.size(), std::size_t(c.tiles == 2 ? 3 : 20)) << c.name;
    }
}

TEST(FilterThreadManager, FailingTileIsReported)
{
    Nuvra::Test::CriticalCapture capture; // one worker, so the capture is written by one thread
    PoolJob job;
    job.throwOnTile = true;
    FilterThreadManager<TestWorker> pool;
    pool.Init(&job, 1);
    EXPECT_FALSE(pool.Evaluate(tiles(4), nullptr));
    EXPECT_TRUE(capture.contains("tile failed on purpose")) << capture.all().toStdString();
}

TEST(FilterThreadManager, PoolNeverEvaluatedStopsItsWorkers)
{
    PoolJob job;
    {
        FilterThreadManager<TestWorker> pool;
        pool.Init(&job, 3);
        ASSERT_EQ(pool.workerCount(), 3);
    } // the destructor must stop and join the polling threads before releasing them
    EXPECT_TRUE(job.done.empty());
}

} // namespace test_filterthreadmanager
