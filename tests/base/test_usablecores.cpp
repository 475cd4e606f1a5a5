#include "base/usablecores.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>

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
