/*
 * Takes snapshots of the process's CPU times and page faults together with the steal time of the
 * cores it may run on. The figures are running totals, so a measurement is the difference of two
 * snapshots, and += adds such differences up.
 */
#include "support/processusage.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Nuvra::Bench {

namespace {

double ms(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Steal time of the cores in the process's affinity mask, from /proc/stat; 0 where it is not given.
double stealMsOfAllowedCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0;
    std::ifstream stat("/proc/stat");
    // /proc/stat counts in clock ticks: at 100 a second a tick is 10 ms, so 7 stolen ticks add 70
    // ms.
    const double tickMs = 1e3 / double(sysconf(_SC_CLK_TCK));
    double total = 0;
    std::string line;
    while (std::getline(stat, line)) {
        int cpu = -1;
        if (line.rfind("cpu", 0) != 0 || std::sscanf(line.c_str(), "cpu%d", &cpu) != 1 || cpu < 0 || cpu >= CPU_SETSIZE
            || !CPU_ISSET(cpu, &allowed))
            continue;
        // cpuN user nice system idle iowait irq softirq steal ...: the eighth number.
        std::istringstream fields(line.substr(line.find(' ')));
        double value[8] = {};
        int read = 0;
        while (read < 8 && fields >> value[read])
            ++read;
        // A line with fewer than eight numbers has no steal field and adds nothing.
        if (read == 8)
            total += value[7] * tickMs;
    }
    return total;
}

} // namespace

ProcessUsage ProcessUsage::now()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return { ms(usage.ru_utime), ms(usage.ru_stime), double(usage.ru_minflt), stealMsOfAllowedCores() };
}

// Both snapshots should be taken under the same affinity mask, or the steal times cover different
// cores.
ProcessUsage ProcessUsage::operator-(const ProcessUsage& before) const
{
    return { userMs - before.userMs, systemMs - before.systemMs, minorFaults - before.minorFaults,
        stealMs - before.stealMs };
}

ProcessUsage& ProcessUsage::operator+=(const ProcessUsage& other)
{
    userMs += other.userMs;
    systemMs += other.systemMs;
    minorFaults += other.minorFaults;
    stealMs += other.stealMs;
    return *this;
}

int allowedCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Falls back to 1 when the mask cannot be read, so callers can divide by the result.
    return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

bool hugePagesOffOnRequest()
{
    // The variable's presence counts, whatever its value, and is looked up on the first call only.
    // Without it prctl() is not reached and the setting stays as it was.
    static const bool off = std::getenv("NUVRA_BENCH_NO_THP") && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0;
    return off;
}

} // namespace Nuvra::Bench
