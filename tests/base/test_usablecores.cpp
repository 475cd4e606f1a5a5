#include "base/usablecores.h"

#include "support/buildscale.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace test_usablecores {

using namespace Nuvra;
using namespace Nuvra::UsableCoresDetail;

TEST(UsableCores, QuotaTexts)
{
    struct Case
    {
        const char* text;
        int cores;
    };
    const Case cases[] = {
        { "max 100000\n", 0 },
        { "200000 100000\n", 2 },
        { "150000 100000\n", 2 }, // a part of a core counts as one
        { "50000 100000\n", 1 },
        { "400000 100000", 4 },
        { "", 0 },
        { "garbage", 0 },
        { "12x 100000", 0 },
        { "-1 100000", 0 },
        { "100000 0", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoresOfCpuMax(c.text), c.cores) << '"' << c.text << '"';
    EXPECT_EQ(CoresOfQuota(-1, 100000), 0); // v1's "no limit"
    EXPECT_EQ(CoresOfQuota(300000, 100000), 3);
}

TEST(UsableCores, GroupPaths)
{
    const std::string v2 = "0::/user.slice/session-2.scope\n";
    EXPECT_EQ(GroupV2(v2), "/user.slice/session-2.scope");
    EXPECT_EQ(GroupV1Cpu(v2), "");
    const std::string v1 = "12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n";
    EXPECT_EQ(GroupV1Cpu(v1), "/docker/abc");
    EXPECT_EQ(GroupV2(v1), "");
    // cpuset alone is not the cpu controller.
    EXPECT_EQ(GroupV1Cpu("3:cpuset:/a\n"), "");
    EXPECT_EQ(GroupV2(""), "");
    EXPECT_EQ(GroupV2("broken line"), "");
}

// A control group hierarchy made in a folder: the tightest quota of the group and its ancestors
// counts; unreadable or missing files limit nothing.
class Hierarchy : public ::testing::Test
{
protected:
    void write(const QString& path, const QByteArray& text)
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QFileInfo(m_dir.filePath(path)).path()));
        QFile file(m_dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    std::string root() const { return m_dir.path().toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(Hierarchy, VersionTwo)
{
    write("cpu.max", "max 100000\n");
    write("a/cpu.max", "300000 100000\n");
    write("a/b/cpu.max", "max 100000\n");
    write("a/b/c/cpu.max", "max 100000\n");
    EXPECT_EQ(CoresOfGroupV2(root(), "/a/b/c"), 3); // from an ancestor
    EXPECT_EQ(CoresOfGroupV2(root(), "/a/b/c/"), 3);
    write("a/b/cpu.max", "100000 100000\n");
    EXPECT_EQ(CoresOfGroupV2(root(), "/a/b/c"), 1); // the tighter
    EXPECT_EQ(CoresOfGroupV2(root(), "/"), 0);
    EXPECT_EQ(CoresOfGroupV2(root(), "/missing/group"), 0);
    EXPECT_EQ(CoresOfGroupV2(root() + "/nowhere", "/a"), 0);
}

TEST_F(Hierarchy, VersionOne)
{
    write("cpu.cfs_quota_us", "-1\n");
    write("cpu.cfs_period_us", "100000\n");
    write("docker/x/cpu.cfs_quota_us", "250000\n");
    write("docker/x/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(CoresOfGroupV1(root(), "/docker/x"), 3);
    // A quota without its period limits nothing.
    write("docker/y/cpu.cfs_quota_us", "100000\n");
    EXPECT_EQ(CoresOfGroupV1(root(), "/docker/y"), 0);
    EXPECT_EQ(CoresOfGroupV1(root(), "/"), 0);
}

// A quota file that a broken or hostile mount covers with a node that is no file limits nothing,
// and reading it neither waits for a writer nor reads without end. Each case runs in a child in a
// mount namespace of its own: a hierarchy on a tmpfs over the cgroup mounts, its group named by a
// list bound over /proc/self/cgroup, and the case's node at one quota file. A child that has not
// answered in time, or holds far more memory than its parent, is killed and the case fails.
enum class QuotaNode { Text, Pipe, Zero };
struct QuotaNodeCase
{
    const char* name;
    const char* file; // under the cgroup mounts
    QuotaNode node;
    const char* text; // of a Text node
    bool limits; // to one core, else to the affinity's count
};

// What the child answers: the cores it may use, or the negative step of the set-up that failed.
int coresWithNode(const QuotaNodeCase& c)
{
    const std::string root = "/sys/fs/cgroup";
    if (::unshare(CLONE_NEWNS) != 0)
        return -1;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return -2;
    if (::mount("nuvra-test", root.c_str(), "tmpfs", MS_NOSUID, "mode=0755") != 0)
        return -3;
    if (::mkdir((root + "/g").c_str(), 0755) != 0 || ::mkdir((root + "/cpu").c_str(), 0755) != 0
        || ::mkdir((root + "/cpu/g").c_str(), 0755) != 0)
        return -4;
    const auto put = [&](const char* file, const char* text) { std::ofstream(root + '/' + file) << text; };
    put("list", "1:cpu:/g\n0::/g\n");
    put("g/cpu.max", "max 100000\n");
    put("cpu/g/cpu.cfs_quota_us", "-1\n");
    put("cpu/g/cpu.cfs_period_us", "100000\n");
    if (::mount((root + "/list").c_str(), "/proc/self/cgroup", nullptr, MS_BIND, nullptr) != 0)
        return -5;
    const std::string path = root + '/' + c.file;
    switch (c.node) {
    case QuotaNode::Text:
        put(c.file, c.text);
        break;
    case QuotaNode::Pipe:
        if (::unlink(path.c_str()) != 0 || ::mkfifo(path.c_str(), 0644) != 0)
            return -6;
        break;
    case QuotaNode::Zero:
        if (::mount("/dev/zero", path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return -6;
        break;
    }
    return UsableCores();
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

TEST(UsableCores, ANodeThatIsNoFileAtAQuotaFileLimitsNothing)
{
    const QuotaNodeCase cases[] = {
        { "a quota in cpu.max", "g/cpu.max", QuotaNode::Text, "100000 100000\n", true },
        { "a pipe at cpu.max", "g/cpu.max", QuotaNode::Pipe, "", false },
        { "/dev/zero at cpu.max", "g/cpu.max", QuotaNode::Zero, "", false },
        { "a quota in cpu.cfs_quota_us", "cpu/g/cpu.cfs_quota_us", QuotaNode::Text, "100000\n", true },
        { "a pipe at cpu.cfs_quota_us", "cpu/g/cpu.cfs_quota_us", QuotaNode::Pipe, "", false },
        { "/dev/zero at cpu.cfs_quota_us", "cpu/g/cpu.cfs_quota_us", QuotaNode::Zero, "", false },
    };
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int affinity = CPU_COUNT(&mask);
    // Far beyond what a few small reads take, far below what reading /dev/zero for the time-out does.
    const long memoryLimitKb = residentKb(::getpid()) + 512 * 1024;
    for (const QuotaNodeCase& c : cases) {
        int answer[2];
        ASSERT_EQ(::pipe2(answer, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int cores = coresWithNode(c);
            const bool sent = ::write(answer[1], &cores, sizeof cores) == sizeof cores;
            ::_exit(sent ? 0 : 1);
        }
        ::close(answer[1]);
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(Nuvra::Test::scaledMs(10000));
        const char* stuck = nullptr;
        pollfd wait { answer[0], POLLIN, 0 };
        while (::poll(&wait, 1, 10) <= 0) {
            if (residentKb(child) > memoryLimitKb)
                stuck = "reads without end";
            else if (std::chrono::steady_clock::now() > deadline)
                stuck = "hangs";
            if (stuck)
                break;
        }
        int cores = 0;
        if (stuck)
            ::kill(child, SIGKILL);
        else if (::read(answer[0], &cores, sizeof cores) != sizeof cores)
            stuck = "ends without an answer";
        ::close(answer[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (stuck) {
            ADD_FAILURE() << c.name << ": the child " << stuck;
            continue;
        }
        ASSERT_GE(cores, 0) << c.name << ": the child's mount namespace could not be made, step " << -cores;
        EXPECT_EQ(cores, c.limits ? 1 : affinity) << c.name;
    }
}

// The process's own count follows its affinity: pinned to one processor it may use one core, and
// never more than the mask holds.
TEST(UsableCores, FollowsTheAffinity)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const int allowed = CPU_COUNT(&before);
    EXPECT_GE(UsableCores(), 1);
    EXPECT_LE(UsableCores(), allowed);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = UsableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1);
}

} // namespace test_usablecores
