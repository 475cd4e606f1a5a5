#pragma once

// What the process as a whole spent over a stretch of a benchmark: user and system CPU time and
// the page faults that found no page (first touches of fresh memory, which the system CPU time
// mostly is). Every thread of the process counts, so a peer run in the same stretch would too.
// On a virtual machine, stealMs is the time the host ran something else on the cores this process
// may use (their steal time summed over the cores): time that stretches the wall clock without
// being anyone's CPU time, so that figures taken at different times can be told apart.

namespace Nuvra::Bench {

struct ProcessUsage
{
    double userMs = 0;
    double systemMs = 0;
    double minorFaults = 0;
    double stealMs = 0;

    static ProcessUsage now();
    ProcessUsage operator-(const ProcessUsage& before) const;
    ProcessUsage& operator+=(const ProcessUsage& other);
};

// The number of cores this process may run on.
int allowedCores();

// Asks the system not to back this process's memory with transparent huge pages from now on
// when NUVRA_BENCH_NO_THP is set, so that a run shows what the huge pages save; answers whether
// they are off.
bool hugePagesOffOnRequest();

} // namespace Nuvra::Bench
