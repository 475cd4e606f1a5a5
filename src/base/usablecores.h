#pragma once

#include <string>

namespace Nuvra {

// The cores this process may run on at once: the processors of its affinity mask, fewer where its
// control group's CPU quota grants less (cgroup v2 cpu.max, v1 cpu.cfs_quota_us over
// cpu.cfs_period_us, the tightest of the group and its ancestors), rounded up. What cannot be read,
// and a node at a file's name that is no regular file (a pipe, a device), limits nothing; at least
// 1. Work split across threads sizes itself by this rather than by the machine's processors, which
// a pinned process or a container may not have.
int UsableCores();

namespace UsableCoresDetail {

// The cores a quota grants: quota over period rounded up; 0 for no limit or an unreadable figure.
int CoresOfQuota(long long quota, long long period);
// The cores granted by a cgroup v2 cpu.max text ("max 100000" or "quota period"); 0 for none.
int CoresOfCpuMax(const std::string& text);
// The tightest quota in cores over the control group hierarchy whose files are under `root`
// (a cgroup v2 mount, or v1 "cpu" controller mount), for the group path `group` as
// /proc/self/cgroup names it; 0 where none limits or nothing is readable.
int CoresOfGroupV2(const std::string& root, const std::string& group);
int CoresOfGroupV1(const std::string& root, const std::string& group);
// The group paths of the v2 hierarchy ("0::") and of the v1 "cpu" controller in a
// /proc/self/cgroup text; empty when it names none.
std::string GroupV2(const std::string& cgroupText);
std::string GroupV1Cpu(const std::string& cgroupText);

} // namespace UsableCoresDetail

} // namespace Nuvra
