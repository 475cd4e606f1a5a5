#include "support/loopgapmeter.h"

#include <gtest/gtest.h>

namespace test_loopgapmeter {

using Nuvra::Test::LoopGapMeter;
using Sample = LoopGapMeter::Sample;

constexpr qint64 Ms = 1000000;

// What of a gap counts against the window: its own work always, its waits only where no task of
// the machine waited for a processor meanwhile. A meter that took off the thread's own work would
// let every freeze through on a loaded machine.
struct GapCase
{
    const char* name;
    Sample from;
    Sample to;
    qint64 wallMs;
    qint64 countedMs;
};

TEST(LoopGapMeter, ALoadedMachineTakesOffTheSchedulersTimeButNeverTheThreadsOwnWork)
{
    const GapCase cases[] = {
        { "own work on an idle machine", { 0, 0, 0 }, { 300 * Ms, 0, 0 }, 300, 300 },
        { "own work on a loaded machine", { 0, 0, 0 }, { 300 * Ms, 0, 300 * Ms }, 300, 300 },
        { "a wait on an idle machine", { 0, 0, 0 }, { 20 * Ms, 0, 0 }, 300, 300 },
        { "a wait while the machine was loaded", { 0, 0, 0 }, { 20 * Ms, 0, 300 * Ms }, 300, 20 },
        { "a wait longer than the load", { 0, 0, 0 }, { 20 * Ms, 0, 100 * Ms }, 300, 200 },
        { "waiting for a processor", { 0, 0, 0 }, { 50 * Ms, 250 * Ms, 0 }, 300, 50 },
        { "queued, waiting and working on a loaded machine", { 10 * Ms, 5 * Ms, 7 * Ms },
            { 110 * Ms, 105 * Ms, 507 * Ms }, 300, 100 },
        { "no record of the thread", { -1, 0, 0 }, { -1, 0, 300 * Ms }, 300, 300 },
        { "no record of the machine's load", { 0, 0, -1 }, { 20 * Ms, 0, -1 }, 300, 300 },
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 wallNs = c.wallMs * Ms;
        EXPECT_EQ(wallNs - LoopGapMeter::scheduledNs(c.from, c.to, wallNs), c.countedMs * Ms);
    }
}

} // namespace test_loopgapmeter
