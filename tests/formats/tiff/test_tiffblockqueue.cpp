/*
 * Drives `TiffBlockQueue::run` with a prepare callback that may run on several threads and a write
 * callback expected on the calling one. Both report to an `Observer`, which tracks under one mutex
 * who holds which slot and counts broken rules. The tests read its plain fields only after `run`
 * has returned or thrown, so they depend on no worker being active by then.
 */
#include "formats/tiff/tiffblockqueue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_tiffblockqueue {

using namespace Nuvra::Document::FileFormat;

// What the callbacks saw: a slot is prepared only while free and written only with its own job,
// a worker number is never used by two threads at once, and every write is on the calling thread.
struct Observer
{
    // -1 marks a free slot, which no job number can equal since jobs count up from 0.
    explicit Observer(int slotCount, int workers)
        : slotJob(std::size_t(slotCount), -1)
        , busy(std::size_t(workers), false)
    {
    }

    // The lock is taken twice and released during the work between, so that calls can really
    // overlap. A second call with the same worker number in that gap finds `busy` still set and
    // counts a fault.
    void prepare(int job, int slot, int worker)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++active;
            if (slotJob[std::size_t(slot)] != -1)
                ++faults;
            if (busy[std::size_t(worker)])
                ++faults;
            busy[std::size_t(worker)] = true;
        }
        // Some work, so that other threads take jobs meanwhile.
        unsigned work = 0;
        for (unsigned i = 0; i < 20000; ++i)
            work = work * 31u + i * unsigned(job);
        std::lock_guard<std::mutex> lock(mutex);
        sum += work;
        // The slot gets its job number only once the work is done, so a write that comes too early
        // finds another value there and counts as a fault.
        slotJob[std::size_t(slot)] = job;
        busy[std::size_t(worker)] = false;
        --active;
    }

    void write(int job, int slot)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (slotJob[std::size_t(slot)] != job || std::this_thread::get_id() != caller)
            ++faults;
        slotJob[std::size_t(slot)] = -1;
        written.push_back(job);
    }

    std::mutex mutex;
    std::vector<int> slotJob;
    std::vector<bool> busy;
    std::vector<int> written;
    int faults = 0;
    int active = 0;
    unsigned sum = 0;
    // Taken when the observer is built, so it must be built on the thread that calls `run`.
    const std::thread::id caller = std::this_thread::get_id();
};

std::vector<int> firstJobs(int n)
{
    std::vector<int> jobs;
    for (int i = 0; i < n; ++i)
        jobs.push_back(i);
    return jobs;
}

TEST(TiffBlockQueue, WritesEveryJobInOrderFromItsSlot)
{
    struct Case
    {
        int jobs, workers, slotCount;
    };
    // The cases cover a single thread, more workers than jobs (5 and 8) and no jobs at all. With
    // 100 jobs on 3 slots, some slot must serve at least 34 jobs, so reuse is tested too.
    for (const Case& c : { Case { 1, 1, 1 }, Case { 7, 1, 2 }, Case { 100, 3, 3 }, Case { 100, 4, 8 },
             Case { 5, 8, 16 }, Case { 0, 4, 8 } }) {
        const std::string name = std::to_string(c.jobs) + " jobs, " + std::to_string(c.workers) + " workers, "
            + std::to_string(c.slotCount) + " slots";
        Observer seen(c.slotCount, c.workers);
        TiffBlockQueue::run(
            c.jobs, c.workers, c.slotCount, [&](int job, int slot, int worker) { seen.prepare(job, slot, worker); },
            [&](int job, int slot) { seen.write(job, slot); });
        EXPECT_EQ(seen.written, firstJobs(c.jobs)) << name;
        EXPECT_EQ(seen.faults, 0) << name;
        EXPECT_EQ(seen.active, 0) << name;
    }
}

TEST(TiffBlockQueue, FirstFailureStopsTheJobsAndIsRethrown)
{
    constexpr int Jobs = 60;
    // Lies beyond the largest slot count used here, 2 * 4 = 8, so slots have been reused before
    // the failure, and 42 jobs remain that must not be written.
    constexpr int Failing = 17;
    struct Case
    {
        const char* name;
        bool inPrepare;
        int workers;
    };
    const Case cases[] = {
        { "prepare fails, one thread", true, 1 },
        { "prepare fails, four threads", true, 4 },
        { "write fails, one thread", false, 1 },
        { "write fails, four threads", false, 4 },
    };
    for (const Case& c : cases) {
        Observer seen(2 * c.workers, c.workers);
        try {
            TiffBlockQueue::run(
                Jobs, c.workers, 2 * c.workers,
                [&](int job, int slot, int worker) {
                    // Thrown before the observer is told, so the failing job leaves no `busy` mark
                    // or `active` count behind. A nonzero `active` afterwards must come from
                    // another job.
                    if (c.inPrepare && job == Failing)
                        throw std::runtime_error("prepare failed");
                    seen.prepare(job, slot, worker);
                },
                [&](int job, int slot) {
                    if (!c.inPrepare && job == Failing)
                        throw std::runtime_error("write failed");
                    seen.write(job, slot);
                });
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.inPrepare ? "prepare failed" : "write failed") << c.name;
        }
        // Only jobs before the failing one are written, in order; a failed write is the last one.
        ASSERT_LE(seen.written.size(), std::size_t(Failing)) << c.name;
        EXPECT_EQ(seen.written, firstJobs(int(seen.written.size()))) << c.name;
        // A failed write comes after exactly 17 finished ones, jobs 0 to 16. When prepare fails,
        // earlier jobs may still be waiting for their write, so any shorter run from job 0 is
        // accepted as well.
        if (!c.inPrepare) {
            EXPECT_EQ(seen.written.size(), std::size_t(Failing)) << c.name;
        }
        EXPECT_EQ(seen.faults, 0) << c.name;
        EXPECT_EQ(seen.active, 0) << c.name << ": a worker still ran after the return";
    }
}

} // namespace test_tiffblockqueue
