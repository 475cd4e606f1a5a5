#include "datastorage/processing/parallelrows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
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

} // namespace

TEST(ParallelFor, EachItemOnceAndEachWorkerNumberOnOneThread)
{
    for (const Split& s : Splits) {
        SCOPED_TRACE(s.name);
        const int workers = parallelWorkers(s.count, s.chunk, s.threads);
        ASSERT_GE(workers, 1);
        ASSERT_LE(workers, s.threads);
        std::vector<std::atomic<int>> seen(static_cast<size_t>(s.count));
        std::vector<std::thread::id> owner(static_cast<size_t>(workers));
        std::mutex lock;
        bool numbersShared = false, numbersOutside = false;
        parallelFor(s.count, s.chunk, s.threads, [&](int worker, int first, int end) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (worker < 0 || worker >= workers) {
                    numbersOutside = true;
                    return;
                }
                if (owner[size_t(worker)] == std::thread::id())
                    owner[size_t(worker)] = std::this_thread::get_id();
                else if (owner[size_t(worker)] != std::this_thread::get_id())
                    numbersShared = true;
            }
            for (int i = first; i < end; ++i)
                ++seen[size_t(i)];
        });
        EXPECT_FALSE(numbersOutside);
        EXPECT_FALSE(numbersShared);
        for (int i = 0; i < s.count; ++i)
            EXPECT_EQ(seen[size_t(i)].load(), 1) << "item " << i;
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
    }
}

} // namespace test_parallelfor
