#pragma once

// The kinds of folder a save is tried in, each a road of its own through the save's calls: the
// local disk, which has unnamed temporaries, every rename flag and hard links; the stand-ins of
// refusingfs.h for the file systems that refuse some of them; and a real FUSE mount (bindfs). A
// test takes them as its parameter and makes its folders inside a RoadFolder; the program links
// the stand-in (nuvra_test_refusing_fs in tests/CMakeLists.txt).

#include "support/fusemount.h"
#include "support/refusingfs.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Nuvra::Test {

struct SaveRoad
{
    const char* name; // as a test name: letters and digits
    const Refusals* refusals; // the stand-in's, or none
    bool fuse; // a bindfs mount
};

inline const SaveRoad SaveRoads[] = {
    { "LocalDisk", nullptr, false },
    { "FuseOrNfs", &FuseOrNfs, false },
    { "FuseWithoutLinks", &FuseWithoutLinks, false },
    { "Smb", &Smb, false },
    { "OlderKernel", &OlderKernel, false },
    { "Bindfs", nullptr, true },
};

inline std::string saveRoadName(const ::testing::TestParamInfo<SaveRoad>& info)
{
    return info.param.name;
}

// A folder of one road for the life of the object: on the stand-in's roads its calls are refused
// meanwhile, the FUSE road's is a mount of its own.
class RoadFolder
{
public:
    explicit RoadFolder(const SaveRoad& road)
    {
        if (road.fuse) {
            m_mount = std::make_unique<FuseMount>();
            return;
        }
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            m_failure = QStringLiteral("no temporary folder");
        else if (road.refusals)
            m_refusing = std::make_unique<RefusingFolder>(m_dir->path(), *road.refusals);
    }

    // Why the road cannot be taken here (no FUSE); a failure otherwise.
    QString unavailable() const { return m_mount ? m_mount->unavailable() : QString(); }
    QString failure() const { return m_mount ? m_mount->failure() : m_failure; }
    QString path() const { return m_mount ? m_mount->path() : m_dir->path(); }
    // `base` with what a child process needs to take the same road.
    QProcessEnvironment environment(const QProcessEnvironment& base) const
    {
        return m_refusing ? m_refusing->environment(base) : base;
    }
    // Whether the road is a stand-in's, and the calls it refused so far.
    bool refuses() const { return m_refusing != nullptr; }
    int refused() const { return m_refusing ? m_refusing->refused() : 0; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FuseMount> m_mount;
    std::unique_ptr<RefusingFolder> m_refusing;
    QString m_failure;
};

} // namespace Nuvra::Test

// Skips the test, saying why, where the road cannot be taken here; fails it where the road could
// not be set up.
#define NUVRA_TAKE_ROAD(folder)                                                                                        \
    do {                                                                                                               \
        if (!(folder).unavailable().isEmpty())                                                                         \
            GTEST_SKIP() << (folder).unavailable().toStdString();                                                      \
        ASSERT_TRUE((folder).failure().isEmpty()) << (folder).failure().toStdString();                                 \
    } while (false)
