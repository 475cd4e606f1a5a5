#include "datastorage/processing/workerteam.h"

#include "support/buildscale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_parallelfor {

using namespace Nuvra::DataStorage;

namespace {

struct Split
{
    const char* name;
    int count, chunk, threads;
};

const Split Splits[] = {
    { "one thread", 100, 7, 1 },
    { "two threads, chunks of one", 50, 1, 2 },
    { "more threads than chunks", 9, 4, 8 },
    { "an uneven last chunk", 1001, 64, 5 },
    { "a chunk of zero counts as one", 12, 0, 3 },
};

// What one call did: how often each item was computed and which thread had each worker number.
class Tally
{
public:
    Tally(int count, int chunk, int threads)
        : m_seen(static_cast<size_t>(count))
        , m_owner(static_cast<size_t>(parallelWorkers(count, chunk, threads)))
    {
    }

    void record(int worker, int first, int end)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (worker < 0 || worker >= int(m_owner.size())) {
                m_numbersOutside = true;
                return;
            }
            std::thread::id& owner = m_owner[size_t(worker)];
            if (owner == std::thread::id())
                owner = std::this_thread::get_id();
            else if (owner != std::this_thread::get_id())
                m_numbersShared = true;
        }
        for (int i = first; i < end; ++i)
            ++m_seen[size_t(i)];
    }

    // Empty when every item was computed once and each worker number, within range, on one thread.
    std::string fault() const
    {
        if (m_numbersOutside)
            return "a worker number outside 0..workers - 1";
        if (m_numbersShared)
            return "a worker number on two threads";
        for (size_t i = 0; i < m_seen.size(); ++i)
            if (m_seen[i].load() != 1)
                return "item " + std::to_string(i) + " computed " + std::to_string(m_seen[i].load()) + " times";
        return {};
    }

private:
    std::vector<std::atomic<int>> m_seen;
    std::vector<std::thread::id> m_owner;
    std::mutex m_lock;
    bool m_numbersShared = false, m_numbersOutside = false;
};

// One parallelFor() call recorded in a Tally; its fault, empty when sound.
std::string tallied(int count, int chunk, int threads)
{
    Tally tally(count, chunk, threads);
    parallelFor(count, chunk, threads, [&](int worker, int first, int end) { tally.record(worker, first, end); });
    return tally.fault();
}

// Runs work on a thread of its own and fails, ending the program, when it has not returned within a
// bound far beyond its time: a worker that missed its wake-up would otherwise hang the run.
void withinHangBound(const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::milliseconds(Nuvra::Test::scaledMs(60000))) != std::future_status::ready) {
        ADD_FAILURE() << "parallelFor() did not return";
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
    done.get();
}

} // namespace

TEST(ParallelFor, EachItemOnceAndEachWorkerNumberOnOneThread)
{
    for (const Split& s : Splits) {
        SCOPED_TRACE(s.name);
        const int workers = parallelWorkers(s.count, s.chunk, s.threads);
        ASSERT_GE(workers, 1);
        ASSERT_LE(workers, s.threads);
        EXPECT_EQ(tallied(s.count, s.chunk, s.threads), "");
    }
}

// The kept helpers are shared: a call that finds them busy runs on threads of its own, and a call
// after many others still wakes them. Each call must still compute every item once, with each
// worker number on one thread, and return.
TEST(ParallelFor, CallsThatMeetOrFollowEachOtherStaySound)
{
    struct Meeting
    {
        const char* name;
        // Runs calls and returns the first fault of any, empty when all are sound.
        std::function<std::string()> run;
    };
    const Meeting meetings[] = {
        { "a call nested in every chunk of another",
            [] {
                std::vector<std::string> faults(8);
                const std::string outer = [&] {
                    Tally tally(8, 1, 4);
                    parallelFor(8, 1, 4, [&](int worker, int first, int end) {
                        tally.record(worker, first, end);
                        for (int i = first; i < end; ++i)
                            faults[size_t(i)] = tallied(300, 7, 4);
                    });
                    return tally.fault();
                }();
                for (const std::string& f : faults)
                    if (!f.empty())
                        return "inner: " + f;
                return outer;
            } },
        { "two threads calling at once",
            [] {
                std::string faults[2];
                auto calls = [&faults](int side) {
                    for (int n = 0; n < 300 && faults[side].empty(); ++n)
                        faults[side] = tallied(200, 3, 4);
                };
                std::thread other(calls, 1);
                calls(0);
                other.join();
                return faults[0].empty() ? faults[1] : faults[0];
            } },
        { "thousands of small calls in a row",
            [] {
                for (int n = 0; n < 5000; ++n)
                    if (std::string f = tallied(4, 1, 4); !f.empty())
                        return f;
                return std::string();
            } },
    };
    for (const Meeting& m : meetings) {
        SCOPED_TRACE(m.name);
        std::string fault;
        withinHangBound([&] { fault = m.run(); });
        EXPECT_EQ(fault, "");
    }
}

TEST(ParallelFor, EachWorkerKeepsItsOwnState)
{
    struct State
    {
        std::thread::id thread;
        bool shared = false;
        long long sum = 0;
    };
    for (const Split& s : Splits) {
        SCOPED_TRACE(s.name);
        std::atomic<long long> total { 0 };
        std::atomic<bool> shared { false };
        parallelFor<State>(s.count, s.chunk, s.threads, [&](State& state, int first, int end) {
            // Unsynchronised on purpose: a state reached from two threads is a race the sanitizer sees.
            if (state.thread == std::thread::id())
                state.thread = std::this_thread::get_id();
            else if (state.thread != std::this_thread::get_id())
                shared = true;
            for (int i = first; i < end; ++i)
                state.sum += i;
            total += end - first;
        });
        EXPECT_FALSE(shared.load());
        EXPECT_EQ(total.load(), s.count);
    }
}

// Kept states: a state is lent to one worker at a time, also to calls that meet (nested, or from
// two threads), and later calls, also after a call that threw, take the ones given back instead of
// making new ones.
TEST(ParallelFor, KeptStatesAreLentToOneWorkerAtATimeAndReused)
{
    static std::atomic<int> made { 0 };
    struct State
    {
        State() { ++made; }
        std::atomic<bool> inUse { false };
        long long sum = 0;
    };
    struct Record
    {
        KeptStates<State> kept;
        std::atomic<bool> shared { false };

        void call(int count, int chunk, int threads, const std::function<void(int first)>& inside = {})
        {
            parallelFor(count, chunk, threads, kept, [&](State& state, int first, int end) {
                if (state.inUse.exchange(true))
                    shared = true;
                for (int i = first; i < end; ++i)
                    state.sum += i;
                if (inside)
                    inside(first);
                state.inUse = false;
            });
        }
    };
    struct Meeting
    {
        const char* name;
        std::function<void(Record&)> run;
        int most; // the states the calls need at once at the most: never more are made
    };
    const Meeting meetings[] = {
        { "one call after another",
            [](Record& r) {
                for (int n = 0; n < 20; ++n)
                    r.call(200, 3, 4);
            },
            4 },
        { "a call nested in every chunk of another",
            [](Record& r) { r.call(8, 1, 4, [&r](int) { r.call(300, 7, 4); }); }, 4 + 4 * 4 },
        { "two threads calling at once",
            [](Record& r) {
                std::thread other([&r] {
                    for (int n = 0; n < 200; ++n)
                        r.call(200, 3, 4);
                });
                for (int n = 0; n < 200; ++n)
                    r.call(200, 3, 4);
                other.join();
            },
            2 * 4 },
        { "a call that throws",
            [](Record& r) {
                EXPECT_THROW(r.call(100, 1, 4,
                                 [](int first) {
                                     if (first == 50)
                                         throw std::runtime_error("out of memory");
                                 }),
                    std::runtime_error);
            },
            4 },
    };
    for (const Meeting& m : meetings) {
        SCOPED_TRACE(m.name);
        made = 0;
        Record record;
        withinHangBound([&] { m.run(record); });
        EXPECT_FALSE(record.shared.load());
        const int before = made.load();
        EXPECT_GE(before, 1);
        EXPECT_LE(before, m.most);
        // Every state made is kept: a call with as many workers makes none.
        withinHangBound([&] { record.call(before * 10, 10, before); });
        EXPECT_EQ(made.load(), before);
    }
}

TEST(ParallelFor, KeptStatesKeepNoMoreThanTheirBound)
{
    static std::atomic<int> made { 0 };
    struct State
    {
        State() { ++made; }
    };
    made = 0;
    KeptStates<State> kept(2);
    const auto call = [&kept] { parallelFor(40, 10, 4, kept, [](State&, int, int) {}); };
    call();
    EXPECT_EQ(made.load(), 4);
    // Two came back into the store, two were freed: the next call makes two again.
    call();
    EXPECT_EQ(made.load(), 6);
}

TEST(ParallelFor, NothingToDo)
{
    int calls = 0;
    parallelFor(0, 4, 4, [&](int, int, int) { ++calls; });
    parallelFor<int>(-3, 4, 4, [&](int&, int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(parallelWorkers(0, 4, 4), 0);
}

TEST(ParallelFor, AnExceptionStopsTheRestAndIsRethrown)
{
    for (int threads : { 1, 4 }) {
        SCOPED_TRACE(threads);
        std::atomic<int> started { 0 };
        EXPECT_THROW(parallelFor(1000, 1, threads,
                         [&](int, int first, int) {
                             ++started;
                             if (first == 3)
                                 throw std::runtime_error("out of memory");
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                         }),
            std::runtime_error);
        // The workers end after their current chunk: far fewer than all the chunks start.
        if (threads == 1)
            EXPECT_EQ(started.load(), 4);
        else
            EXPECT_LT(started.load(), 1000);
        // The helpers that took part are free again and compute the next call whole.
        std::string next;
        withinHangBound([&] { next = tallied(1000, 1, threads); });
        EXPECT_EQ(next, "");
    }
}

} // namespace test_parallelfor
