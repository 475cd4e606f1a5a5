/*
 * Slows and counts the process's fdatasync calls: the replacement at the end runs onSync, which
 * uses the state a SlowDisk set up, then passes the call on. That state is one per process, so two
 * SlowDisks alive together would share one delay and one pair of counters.
 */
#include "support/slowdisk.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>

namespace Nuvra::Test {

namespace {

// Static, so that a call still in progress when the SlowDisk goes finds its state.
std::atomic<int> g_delayMs { 0 };
std::atomic<std::thread::id> g_thread;
std::atomic<int> g_own { 0 };
std::atomic<int> g_others { 0 };

void onSync()
{
    const int delay = g_delayMs.load();
    if (delay <= 0)
        return;
    (std::this_thread::get_id() == g_thread.load() ? g_own : g_others).fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

} // namespace

SlowDisk::SlowDisk(int delayMs)
{
    g_own = 0;
    g_others = 0;
    g_thread = std::this_thread::get_id();
    // Set last: a delay above zero is what makes onSync count, and by now the counters and the
    // thread are in place.
    g_delayMs = delayMs;
}

SlowDisk::~SlowDisk()
{
    g_delayMs = 0;
}

int SlowDisk::callsOnOwnThread() const
{
    return g_own.load();
}

int SlowDisk::callsElsewhere() const
{
    return g_others.load();
}

} // namespace Nuvra::Test

extern "C" int fdatasync(int fd)
{
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    Nuvra::Test::onSync();
    return real(fd);
}
