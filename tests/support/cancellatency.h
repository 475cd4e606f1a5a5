#pragma once

// Cancels a long computation from another thread and measures how long it takes to return.

#include "base/progressdata.h"
#include "support/buildscale.h"

#include <QtCore/QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace Nuvra::Test {

// Runs work() on this thread while another thread cancels `progress` once the work has reported
// progress and `delay` has passed. Answers the milliseconds from the cancel to work's return, or a
// negative value when the work returned before the cancel came; a bound on them goes through
// scaledMs.
template <class Work>
double cancelLatencyMs(DataStorage::ProgressData& progress, std::chrono::milliseconds delay, Work&& work)
{
    std::atomic<long long> canceledAt { -1 };
    std::atomic<bool> returned { false };
    QElapsedTimer clock;
    clock.start();
    std::thread canceller([&] {
        while (!returned && progress.done() == 0 && progress.fraction() == 0.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto until = std::chrono::steady_clock::now() + delay;
        while (!returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (returned)
            return;
        canceledAt = clock.nsecsElapsed();
        progress.setCanceled();
    });
    work();
    const long long returnedAt = clock.nsecsElapsed();
    returned = true;
    canceller.join();
    return canceledAt < 0 ? -1.0 : double(returnedAt - canceledAt) / 1e6;
}

} // namespace Nuvra::Test
