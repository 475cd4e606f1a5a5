#include "base/usablecores.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra {

namespace UsableCoresDetail {

namespace {

// Processors of the largest affinity mask asked for; beyond it the mask is not counted.
constexpr int MaxMaskProcessors = 8192;

// The longest text read from a control group file; /proc/self/cgroup of many controllers with long
// paths stays far below it. A longer one is no figure.
constexpr std::size_t MaxText = 64 * 1024;

// The text of a regular file. A broken or hostile mount may put anything at a cgroup file's name:
// opened without blocking (a pipe would wait for a writer) and read only when fstat calls it a
// regular file (a device like /dev/zero never ends), up to MaxText.
bool readText(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    text.clear();
    char buffer[4096];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (text.size() + std::size_t(got) > MaxText) {
            ok = false;
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return ok;
}

bool readNumber(const std::string& path, long long& value)
{
    std::string text;
    if (!readText(path, text))
        return false;
    std::istringstream in(text);
    return bool(in >> value);
}

// The tighter of two figures where 0 means "no limit".
int tighter(int a, int b)
{
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

// The group and each of its ancestors up to the root, as paths under `root`.
template <class Each> void forGroupAndAncestors(const std::string& root, std::string group, Each&& each)
{
    while (!group.empty() && group.back() == '/')
        group.pop_back();
    for (;;) {
        each(root + group);
        const std::size_t slash = group.rfind('/');
        if (slash == std::string::npos || group.empty())
            return;
        group.erase(slash);
    }
}

int affinityCores()
{
    for (int processors = CPU_SETSIZE; processors <= MaxMaskProcessors; processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set)
            return 0;
        const std::size_t bytes = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(bytes, set);
        const int result = sched_getaffinity(0, bytes, set);
        const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (result == 0)
            return count;
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}

// The controller mounts where the systems put them.
constexpr const char* CgroupRootV2 = "/sys/fs/cgroup";
constexpr const char* CgroupRootsV1[] = { "/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct" };

int quotaCores()
{
    std::string text;
    if (!readText("/proc/self/cgroup", text))
        return 0;
    int cores = 0;
    const std::string v2 = GroupV2(text);
    if (!v2.empty())
        cores = tighter(cores, CoresOfGroupV2(CgroupRootV2, v2));
    const std::string v1 = GroupV1Cpu(text);
    if (!v1.empty())
        for (const char* root : CgroupRootsV1)
            cores = tighter(cores, CoresOfGroupV1(root, v1));
    return cores;
}

} // namespace

int CoresOfQuota(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    return int(std::max<long long>(1, (quota + period - 1) / period));
}

int CoresOfCpuMax(const std::string& text)
{
    std::istringstream in(text);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max")
        return 0;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(quota, &used);
        return used == quota.size() ? CoresOfQuota(value, period) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int CoresOfGroupV2(const std::string& root, const std::string& group)
{
    int cores = 0;
    forGroupAndAncestors(root, group, [&](const std::string& folder) {
        std::string text;
        if (readText(folder + "/cpu.max", text))
            cores = tighter(cores, CoresOfCpuMax(text));
    });
    return cores;
}

int CoresOfGroupV1(const std::string& root, const std::string& group)
{
    int cores = 0;
    forGroupAndAncestors(root, group, [&](const std::string& folder) {
        long long quota = 0;
        long long period = 0;
        if (readNumber(folder + "/cpu.cfs_quota_us", quota) && readNumber(folder + "/cpu.cfs_period_us", period))
            cores = tighter(cores, CoresOfQuota(quota, period));
    });
    return cores;
}

namespace {

// The path of the first line "id:controllers:path" whose controllers satisfy `wanted`.
template <class Wanted> std::string groupOf(const std::string& cgroupText, Wanted&& wanted)
{
    std::istringstream lines(cgroupText);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        if (wanted(line.substr(0, first), line.substr(first + 1, second - first - 1)))
            return line.substr(second + 1);
    }
    return {};
}

} // namespace

std::string GroupV2(const std::string& cgroupText)
{
    return groupOf(cgroupText,
        [](const std::string& id, const std::string& controllers) { return id == "0" && controllers.empty(); });
}

std::string GroupV1Cpu(const std::string& cgroupText)
{
    return groupOf(cgroupText, [](const std::string&, const std::string& controllers) {
        std::istringstream names(controllers);
        std::string name;
        while (std::getline(names, name, ','))
            if (name == "cpu")
                return true;
        return false;
    });
}

} // namespace UsableCoresDetail

int UsableCores()
{
    using namespace UsableCoresDetail;
    int cores = affinityCores();
    if (cores <= 0)
        cores = int(std::thread::hardware_concurrency());
    cores = tighter(std::max(cores, 0), quotaCores());
    return std::max(cores, 1);
}

} // namespace Nuvra
