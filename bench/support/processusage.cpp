#include "support/processusage.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>

namespace Nuvra::Bench {

namespace {

double ms(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

} // namespace

ProcessUsage ProcessUsage::now()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return { ms(usage.ru_utime), ms(usage.ru_stime), double(usage.ru_minflt) };
}

ProcessUsage ProcessUsage::operator-(const ProcessUsage& before) const
{
    return { userMs - before.userMs, systemMs - before.systemMs, minorFaults - before.minorFaults };
}

ProcessUsage& ProcessUsage::operator+=(const ProcessUsage& other)
{
    userMs += other.userMs;
    systemMs += other.systemMs;
    minorFaults += other.minorFaults;
    return *this;
}

bool hugePagesOffOnRequest()
{
    static const bool off = std::getenv("NUVRA_BENCH_NO_THP") && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0;
    return off;
}

} // namespace Nuvra::Bench
