// Saving into a folder held open: what is at the target's name when the file is made and when it
// is put in place (nothing, a file, links, a folder, a pipe), names as long as the file system
// takes, the folders below reached without following a link, and a folder held open that was
// moved, replaced or removed. Nothing outside the folder changes and nothing is left beside the
// target. Each save case runs on every road of support/saveroads.h: the local disk (with and
// without unnamed temporaries), the stand-ins of the file systems that refuse unnamed files, the
// rename flags and hard links, and a real FUSE mount; and on a stand-in that refuses locks too.

#include "platform/foldersavefile.h"
#include "platform/openfolder.h"
#include "platform/savetemporary.h"

#include "support/buildscale.h"
#include "support/longnames.h"
#include "support/saveroads.h"
#include "support/specialfiles.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace test_foldersavefile {

using Nuvra::Platform::FolderSaveFile;
using Nuvra::Platform::OpenFolder;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The temporary file's name, on the road where the file system makes no unnamed file.
const QRegularExpression& temporaryName()
{
    static const QRegularExpression name(QStringLiteral("^\\.nuvra-save-[0-9a-z]{8}\\.tmp$"));
    return name;
}

// The name a file replaced keeps while the save puts its own in place.
const QRegularExpression& keptName()
{
    static const QRegularExpression name(QStringLiteral("^\\.nuvra-kept-[0-9a-z]{8}[.-]"));
    return name;
}

// A folder that refuses what FuseWithoutLinks does and file locks as well: nothing there tells a
// live save from a gone one. Only these cases take it, the saves of other programs keep to
// support/saveroads.h.
const Nuvra::Test::SaveRoad WithoutLocks { "FuseWithoutLinksOrLocks", &Nuvra::Test::FuseWithoutLinksOrLocks, false };

// A road of a save: the folder's file system, and whether the save may make an unnamed temporary
// where it can (else every temporary is named, as on a file system without them).
struct Road
{
    Nuvra::Test::SaveRoad fileSystem;
    bool unnamed;
    std::string name;
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

std::vector<Road> roads()
{
    std::vector<Road> out;
    for (const Nuvra::Test::SaveRoad& fileSystem : Nuvra::Test::SaveRoads) {
        out.push_back({ fileSystem, true, fileSystem.name });
        if (!fileSystem.refusals && !fileSystem.fuse)
            out.push_back({ fileSystem, false, std::string(fileSystem.name) + "NamedTemporary" });
    }
    out.push_back({ WithoutLocks, true, WithoutLocks.name });
    return out;
}

// Sets the road for a scope.
class RoadScope
{
public:
    explicit RoadScope(const Road& road) { Nuvra::Platform::SaveTemporary::SetUnnamedAllowed(road.unnamed); }
    ~RoadScope() { Nuvra::Platform::SaveTemporary::SetUnnamedAllowed(true); }
    RoadScope(const RoadScope&) = delete;
    RoadScope& operator=(const RoadScope&) = delete;
};

// The save cases on one road, each in folders of its own inside the road's folder.
class FolderSaveFileOn : public ::testing::TestWithParam<Road>
{
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<Nuvra::Test::RoadFolder>(GetParam().fileSystem);
        NUVRA_TAKE_ROAD(*m_folder);
        m_scope = std::make_unique<RoadScope>(GetParam());
    }
    void TearDown() override
    {
        // A stand-in that refused nothing would have let the cases pass on the local disk's road.
        if (m_folder && m_folder->refuses()) {
            EXPECT_GT(m_folder->refused(), 0) << "the stand-in took no part";
        }
        m_scope.reset();
        m_folder.reset();
    }

    // Whether the road's temporaries have a name while they are written.
    bool named() const
    {
        const Road& road = GetParam();
        return !road.unnamed || road.fileSystem.refusals || road.fileSystem.fuse;
    }
    // Whether the road's file system exchanges names (else a file replaced is renamed over), and
    // whether it takes locks.
    bool exchanges() const
    {
        const Nuvra::Test::SaveRoad& road = GetParam().fileSystem;
        return !road.fuse && !(road.refusals && road.refusals->exchange);
    }
    bool locks() const { return !GetParam().fileSystem.refusals || !GetParam().fileSystem.refusals->locks; }
    // A new folder inside the road's.
    std::unique_ptr<QTemporaryDir> newDir() const
    {
        return std::make_unique<QTemporaryDir>(m_folder->path() + QStringLiteral("/case-XXXXXX"));
    }
    const Nuvra::Test::RoadFolder& folder() const { return *m_folder; }

private:
    std::unique_ptr<Nuvra::Test::RoadFolder> m_folder;
    std::unique_ptr<RoadScope> m_scope;
};

INSTANTIATE_TEST_SUITE_P(
    Roads, FolderSaveFileOn, ::testing::ValuesIn(roads()), [](const auto& info) { return info.param.name; });

TEST_P(FolderSaveFileOn, WhatIsAtTheNameWhenTheFileIsMadeAndPutInPlace)
{
    enum Plant { Nothing, File, LinkToFile, LinkToNothing, Folder, Pipe };
    enum When { BeforeTheOpen, BeforeTheCommit };
    const struct
    {
        const char* name;
        Plant plant;
        When when;
        FolderSaveFile::Refusal refusal;
    } cases[] = {
        { "nothing there", Nothing, BeforeTheOpen, FolderSaveFile::None },
        { "a file to replace", File, BeforeTheOpen, FolderSaveFile::None },
        { "a link to a file outside", LinkToFile, BeforeTheOpen, FolderSaveFile::Link },
        { "a link to nothing outside", LinkToNothing, BeforeTheOpen, FolderSaveFile::Link },
        { "a folder", Folder, BeforeTheOpen, FolderSaveFile::NotRegular },
        { "a named pipe", Pipe, BeforeTheOpen, FolderSaveFile::NotRegular },
        { "a file made meanwhile", File, BeforeTheCommit, FolderSaveFile::None },
        { "a link to a file outside made meanwhile", LinkToFile, BeforeTheCommit, FolderSaveFile::Link },
        { "a link to nothing made meanwhile", LinkToNothing, BeforeTheCommit, FolderSaveFile::Link },
        { "a pipe made meanwhile", Pipe, BeforeTheCommit, FolderSaveFile::NotRegular },
    };
    const QByteArray bytes(100000, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = newDir();
        const QTemporaryDir& dir = *made;
        ASSERT_TRUE(dir.isValid());
        const QString inside = dir.filePath(QStringLiteral("in"));
        const QString outside = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(inside) && QDir().mkpath(outside));
        {
            QFile victim(outside + QStringLiteral("/victim"));
            ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
            victim.write("outside");
        }
        const QString target = inside + QStringLiteral("/photo.png");
        const auto plant = [&] {
            switch (c.plant) {
            case Nothing:
                break;
            case File: {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("old");
                ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
                break;
            }
            case LinkToFile:
                ASSERT_TRUE(QFile::link(QStringLiteral("../out/victim"), target));
                break;
            case LinkToNothing:
                ASSERT_TRUE(QFile::link(QStringLiteral("../out/new"), target));
                break;
            case Folder:
                ASSERT_TRUE(QDir().mkpath(target));
                break;
            case Pipe:
                ASSERT_TRUE(Nuvra::Test::makeFifo(target));
                break;
            }
        };
        const OpenFolder folder = OpenFolder::open(inside);
        ASSERT_TRUE(folder.isOpen());
        Nuvra::Test::NodeKind planted;
        if (c.when == BeforeTheOpen) {
            plant();
            planted = Nuvra::Test::nodeOf(target);
        }
        bool done = false;
        {
            FolderSaveFile file(folder, QStringLiteral("photo.png"));
            EXPECT_EQ(file.fileName(), target);
            const bool opened = file.open();
            EXPECT_EQ(opened, c.when == BeforeTheCommit || c.refusal == FolderSaveFile::None);
            if (opened) {
                EXPECT_EQ(file.write(bytes), bytes.size());
                EXPECT_EQ(file.failure(), QString());
                if (c.when == BeforeTheCommit) {
                    plant();
                    planted = Nuvra::Test::nodeOf(target);
                }
                done = file.commit();
            }
            EXPECT_EQ(file.refusal(), c.refusal);
            if (c.refusal != FolderSaveFile::None) {
                EXPECT_FALSE(file.errorString().isEmpty());
            }
        }
        EXPECT_EQ(done, c.refusal == FolderSaveFile::None);
        EXPECT_EQ(contents(outside + QStringLiteral("/victim")), "outside");
        EXPECT_EQ(entries(outside), QStringList { QStringLiteral("victim") }) << "nothing is made outside";
        EXPECT_EQ(entries(inside), c.plant == Nothing && !done ? QStringList() : QStringList { "photo.png" })
            << "nothing is left beside the target";
        if (done) {
            EXPECT_TRUE(contents(target) == bytes);
            if (c.plant == File && c.when == BeforeTheOpen) {
                EXPECT_EQ(Nuvra::Test::nodeOf(target).mode & 07777, 0640u)
                    << "the replaced file's permissions are kept";
            }
        } else {
            EXPECT_EQ(Nuvra::Test::nodeOf(target), planted) << "what was planted is left as it was";
            if (c.plant == File) {
                EXPECT_EQ(contents(target), "old");
            }
        }
    }
}

TEST_P(FolderSaveFileOn, AFileNotPutInPlaceLeavesNothing)
{
    {
        const auto made = newDir();
        const QTemporaryDir& dir = *made;
        ASSERT_TRUE(dir.isValid());
        const OpenFolder folder = OpenFolder::open(dir.path());
        {
            FolderSaveFile file(folder, QStringLiteral("photo.png"));
            ASSERT_TRUE(file.open());
            file.write("half");
        }
        EXPECT_EQ(entries(dir.path()), QStringList());
        FolderSaveFile nested(folder, QStringLiteral("a/photo.png"));
        EXPECT_FALSE(nested.open()) << "one name, no path";
        EXPECT_EQ(entries(dir.path()), QStringList());
    }
}

// Any name the file system takes can be a target, the longest too, new or replaced: the temporary
// file has no name, or a short one of its own, and it is gone once the file is in place. One byte
// more is refused with the system's reason, and nothing is made.
TEST_P(FolderSaveFileOn, NamesAsLongAsTheFileSystemTakes)
{
    std::vector<Nuvra::Test::LongFileName> cases = Nuvra::Test::longFileNames();
    cases.push_back({ "84 CJK characters, 256 bytes", QString(84, QChar(0x5199)) + QStringLiteral(".png"), 256 });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QFile::encodeName(c.file).size(), c.bytes);
        const bool fits = c.bytes <= Nuvra::Test::LongestFileName;
        const auto made = newDir();
        const QTemporaryDir& dir = *made;
        ASSERT_TRUE(dir.isValid());
        const OpenFolder folder = OpenFolder::open(dir.path());
        ASSERT_TRUE(folder.isOpen());
        for (const char* round : { "new", "replaced" }) {
            SCOPED_TRACE(round);
            const QByteArray bytes = QByteArray(5000, 'b') + round;
            const QStringList before = entries(dir.path());
            FolderSaveFile file(folder, c.file);
            if (!fits) {
                EXPECT_FALSE(file.open());
                EXPECT_EQ(file.refusal(), FolderSaveFile::Failed);
                EXPECT_EQ(file.errorString(), qt_error_string(ENAMETOOLONG));
                EXPECT_EQ(entries(dir.path()), QStringList());
                break;
            }
            ASSERT_TRUE(file.open()) << file.errorString().toStdString();
            const QStringList during = entries(dir.path());
            const QStringList temporaries = during.filter(temporaryName());
            EXPECT_EQ(temporaries.size(), named() ? 1 : 0) << during.join(' ').toStdString();
            EXPECT_EQ(during.size(), before.size() + temporaries.size()) << during.join(' ').toStdString();
            EXPECT_EQ(file.write(bytes), bytes.size());
            EXPECT_EQ(file.failure(), QString());
            EXPECT_TRUE(file.commit()) << file.errorString().toStdString();
            EXPECT_EQ(entries(dir.path()), QStringList { c.file }) << "the temporary file is gone";
            EXPECT_EQ(contents(dir.filePath(c.file)), bytes);
        }
    }
}

TEST(OpenFolder, FoldersBelowAreReachedWithoutFollowingALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/deeper")) && QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside"), root + QStringLiteral("/out")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside"), root + QStringLiteral("/real/out")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../nowhere"), root + QStringLiteral("/gone")));
    {
        QFile file(root + QStringLiteral("/file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const OpenFolder top = OpenFolder::open(root);
    ASSERT_TRUE(top.isOpen());
    const struct
    {
        const char* name;
        const char* relative;
        bool create;
        bool opened;
        const char* link; // below root: the link named in the refusal
        int error;
    } cases[] = {
        { "the folder itself", "", false, true, nullptr, 0 },
        { "two levels down", "/real/deeper", false, true, nullptr, 0 },
        { "missing, not made", "/new/inner", false, false, nullptr, ENOENT },
        { "missing, made", "/new/inner", true, true, nullptr, 0 },
        { "a link", "/out", true, false, "/out", 0 },
        { "a link further down", "/real/out/x", true, false, "/real/out", 0 },
        { "a link to nothing", "/gone/x", true, false, "/gone", 0 },
        { "a file", "/file/x", true, false, nullptr, ENOTDIR },
        { "up and out", "/real/../../outside", true, false, nullptr, EINVAL },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFolder::Refusal refusal;
        const OpenFolder below = top.below(QLatin1String(c.relative), c.create, &refusal);
        EXPECT_EQ(below.isOpen(), c.opened);
        if (c.opened) {
            EXPECT_EQ(below.path(), root + QLatin1String(c.relative));
            continue;
        }
        EXPECT_EQ(refusal.link, c.link ? root + QLatin1String(c.link) : QString());
        if (c.error) {
            EXPECT_EQ(refusal.error, c.error);
        }
    }
    EXPECT_EQ(entries(outside), QStringList()) << "nothing is made through a link";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
}

// A folder held open is still reached by its name, or is somewhere else now, or is gone.
TEST(OpenFolder, WhereAFolderHeldOpenIsNow)
{
    enum Change { Nothing, Renamed, Replaced, ReplacedByALinkToIt, Removed };
    const struct
    {
        const char* name;
        Change change;
        bool reached; // by the name it was opened by
        const char* now; // below the temporary folder; null when it is gone
    } cases[] = {
        { "left as it was", Nothing, true, "/held" },
        { "renamed", Renamed, false, "/moved" },
        { "another folder put in its place", Replaced, false, "/moved" },
        { "a link to it put in its place", ReplacedByALinkToIt, true, "/moved" },
        { "removed", Removed, false, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString held = dir.filePath(QStringLiteral("held"));
        const QString moved = dir.filePath(QStringLiteral("moved"));
        ASSERT_TRUE(QDir().mkpath(held));
        const OpenFolder folder = OpenFolder::open(held);
        ASSERT_TRUE(folder.isOpen());
        switch (c.change) {
        case Nothing:
            break;
        case Renamed:
            ASSERT_TRUE(QDir().rename(held, moved));
            break;
        case Replaced:
            ASSERT_TRUE(QDir().rename(held, moved) && QDir().mkpath(held));
            break;
        case ReplacedByALinkToIt:
            ASSERT_TRUE(QDir().rename(held, moved) && QFile::link(moved, held));
            break;
        case Removed:
            ASSERT_EQ(::rmdir(QFile::encodeName(held).constData()), 0);
            break;
        }
        EXPECT_EQ(folder.isReachedBy(held), c.reached);
        EXPECT_EQ(folder.currentPath(), c.now ? dir.path() + QLatin1String(c.now) : QString());
    }
}

// A process of the user's that puts a link or a pipe at every temporary file's name it sees, as
// soon as it sees one, never gets its node put in the target's place: the save puts only the file
// it wrote there, or fails and leaves the target as it was. Where the temporary has a name for the
// whole write, the node is put there before the commit; where it has none, the name lives only
// for the moment of a replacement, which the watcher may or may not catch, so each case saves
// several times. A node put there at the last moment, between the save's last look and the call
// that puts the temporary in place, is undone the same way, and the file replaced is kept.
TEST_P(FolderSaveFileOn, ANodeSwappedInForTheTemporaryIsNeverPutInPlace)
{
    enum Plant { LinkToAFile, Pipe };
    const struct
    {
        const char* name;
        Plant plant;
        bool replacing; // a file is there to be replaced
        bool atThePlacing; // else while the file is written
    } cases[] = {
        { "a link to a file outside, new target", LinkToAFile, false, false },
        { "a link to a file outside, replacing", LinkToAFile, true, false },
        { "a pipe, new target", Pipe, false, false },
        { "a pipe, replacing", Pipe, true, false },
        { "a link to a file outside at the placing, new target", LinkToAFile, false, true },
        { "a link to a file outside at the placing, replacing", LinkToAFile, true, true },
        { "a pipe at the placing, new target", Pipe, false, true },
        { "a pipe at the placing, replacing", Pipe, true, true },
    };
    constexpr int Saves = 40;
    const QByteArray bytes(200000, 'w');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = newDir();
        const QTemporaryDir& dir = *made;
        ASSERT_TRUE(dir.isValid());
        const QString inside = dir.filePath(QStringLiteral("in"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        ASSERT_TRUE(QDir().mkpath(inside));
        {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("outside");
        }
        const OpenFolder folder = OpenFolder::open(inside);
        ASSERT_TRUE(folder.isOpen());
        std::atomic<bool> stop { false };
        std::atomic<int> swapped { 0 };
        // Ends the watcher however the case ends.
        struct Joined
        {
            std::atomic<bool>& stop;
            std::thread thread;
            ~Joined()
            {
                stop.store(true);
                thread.join();
            }
        };
        const Joined watcher { stop, std::thread([&] {
                                  int planted = 0;
                                  QSet<QString> seen; // the planted nodes keep the names they took
                                  while (!stop.load() && !c.atThePlacing) {
                                      for (const QString& name : entries(inside).filter(temporaryName())) {
                                          if (seen.contains(name))
                                              continue;
                                          seen.insert(name);
                                          const QString side = dir.filePath(QStringLiteral("plant%1").arg(planted++));
                                          const bool made = c.plant == LinkToAFile ? QFile::link(victim, side)
                                                                                   : Nuvra::Test::makeFifo(side);
                                          if (made
                                              && ::rename(QFile::encodeName(side).constData(),
                                                     QFile::encodeName(inside + QLatin1Char('/') + name).constData())
                                                  == 0)
                                              swapped.fetch_add(1);
                                      }
                                  }
                              }) };
        const QString target = inside + QStringLiteral("/photo.png");
        int refused = 0;
        for (int round = 0; round < Saves; ++round) {
            SCOPED_TRACE(round);
            QFile::remove(target);
            const QByteArray old = "old " + QByteArray::number(round);
            if (c.replacing) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(old);
            }
            const int before = swapped.load();
            FolderSaveFile file(folder, QStringLiteral("photo.png"));
            ASSERT_TRUE(file.open()) << file.errorString().toStdString();
            EXPECT_EQ(file.write(bytes), bytes.size());
            EXPECT_EQ(file.failure(), QString());
            const int plantedBefore = Nuvra::Test::RefusingFolder::planted();
            if (c.atThePlacing) {
                const QString node = dir.filePath(QStringLiteral("last%1").arg(round));
                ASSERT_TRUE(c.plant == LinkToAFile ? QFile::link(victim, node) : Nuvra::Test::makeFifo(node));
                Nuvra::Test::RefusingFolder::plantAtPlacing(node);
            } else if (named()) {
                // The watcher finds the name while the file is written. A name swapped before the
                // save had locked its file under it was given up for another, which the watcher
                // takes too: the save's own temporary is swapped once no regular one is left.
                const auto regularLeft = [&] {
                    for (const QString& name : entries(inside).filter(temporaryName()))
                        if (S_ISREG(Nuvra::Test::nodeOf(inside + QLatin1Char('/') + name).mode))
                            return true;
                    return false;
                };
                QDeadlineTimer deadline(Nuvra::Test::scaledMs(10000));
                while ((swapped.load() == before || regularLeft()) && !deadline.hasExpired())
                    std::this_thread::yield();
                ASSERT_GT(swapped.load(), before) << "the watcher never saw the temporary";
                ASSERT_FALSE(regularLeft()) << "the watcher never swapped the save's own temporary";
            }
            const bool done = file.commit();
            Nuvra::Test::RefusingFolder::plantAtPlacing(QString());
            if (c.atThePlacing && Nuvra::Test::RefusingFolder::planted() > plantedBefore)
                swapped.fetch_add(1);
            const Nuvra::Test::NodeKind node = Nuvra::Test::nodeOf(target);
            // Only a regular file is read: a pipe there would hold the read.
            if (done) {
                ASSERT_TRUE(S_ISREG(node.mode)) << "the planted node took the target's place";
                EXPECT_TRUE(contents(target) == bytes);
            } else {
                ++refused;
                EXPECT_EQ(file.refusal(), FolderSaveFile::Replaced) << file.errorString().toStdString();
                if (c.replacing) {
                    ASSERT_TRUE(S_ISREG(node.mode))
                        << "the planted node took the target's place, or the file replaced is gone";
                    EXPECT_EQ(contents(target), old);
                } else {
                    EXPECT_EQ(node, Nuvra::Test::NodeKind {}) << "the planted node took the target's place";
                }
            }
            if (!named() && !c.replacing) {
                EXPECT_TRUE(done) << "a new target's file had no name to swap";
            }
            EXPECT_EQ(entries(inside).filter(keptName()), QStringList()) << "the file replaced keeps no second name";
        }
        EXPECT_EQ(contents(victim), "outside");
        if (named() || c.atThePlacing) {
            EXPECT_EQ(refused, c.atThePlacing ? swapped.load() : Saves);
        }
        if (c.atThePlacing && (named() || c.replacing)) {
            EXPECT_EQ(swapped.load(), Saves) << "a node was planted at every placing";
        }
        RecordProperty(std::string(c.name) + ": swaps", swapped.load());
    }
}

// Saves on other threads into one folder at the same time, in rounds: each to a new name, the same
// names again, then all to one new name, and to that name twice again. Each is put in place whole,
// whatever the others make or remove meanwhile (their temporaries, the target's name), and nothing
// is left beside the results: no save that succeeds leaves its file under another name.
TEST_P(FolderSaveFileOn, SavesAtTheSameTimeArePutInPlaceWhole)
{
    constexpr int Savers = 20;
    const auto made = newDir();
    const QTemporaryDir& dir = *made;
    ASSERT_TRUE(dir.isValid());
    const OpenFolder folder = OpenFolder::open(dir.path());
    ASSERT_TRUE(folder.isOpen());
    const struct
    {
        const char* name;
        bool oneName;
    } rounds[] = {
        { "new names", false },
        { "the same names again", false },
        { "one new name for all", true },
        { "that name again", true },
        { "that name once more", true },
    };
    const auto nameOf = [](bool oneName, int saver) {
        return oneName ? QStringLiteral("all.png") : QStringLiteral("photo%1.png").arg(saver);
    };
    QStringList expected;
    for (int round = 0; round < int(std::size(rounds)); ++round) {
        const auto& r = rounds[round];
        SCOPED_TRACE(r.name);
        std::vector<QByteArray> bytes;
        for (int saver = 0; saver < Savers; ++saver)
            bytes.push_back(QByteArray(60000 + saver * 997, char('a' + saver)) + QByteArray::number(round));
        std::vector<QString> errors(Savers);
        {
            std::vector<std::thread> threads;
            for (int saver = 0; saver < Savers; ++saver)
                threads.emplace_back([&, saver] {
                    FolderSaveFile file(folder, nameOf(r.oneName, saver));
                    if (!file.open()) {
                        errors[size_t(saver)] = QStringLiteral("open: ") + file.errorString();
                        return;
                    }
                    file.write(bytes[size_t(saver)]);
                    if (!file.failure().isEmpty())
                        errors[size_t(saver)] = QStringLiteral("write: ") + file.failure();
                    else if (!file.commit())
                        errors[size_t(saver)] = QStringLiteral("commit: ") + file.errorString();
                });
            for (std::thread& thread : threads)
                thread.join();
        }
        for (int saver = 0; saver < Savers; ++saver)
            EXPECT_EQ(errors[size_t(saver)].toStdString(), "") << "saver " << saver;
        if (r.oneName) {
            const QByteArray all = contents(dir.filePath(QStringLiteral("all.png")));
            EXPECT_TRUE(std::find(bytes.begin(), bytes.end(), all) != bytes.end()) << "not one saver's file whole";
            if (!expected.contains(QStringLiteral("all.png")))
                expected.append(QStringLiteral("all.png"));
        } else {
            for (int saver = 0; saver < Savers; ++saver)
                EXPECT_TRUE(contents(dir.filePath(nameOf(false, saver))) == bytes[size_t(saver)]) << "saver " << saver;
            if (round == 0)
                for (int saver = 0; saver < Savers; ++saver)
                    expected.append(nameOf(false, saver));
        }
        QStringList sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(entries(dir.path()).join(' ').toStdString(), sorted.join(' ').toStdString())
            << "nothing is left beside the results";
    }
}

// A save killed while it writes (SIGKILL: nothing of it runs after) leaves no name at all where
// the temporary had none, and otherwise a temporary that the next save into the folder removes.
// Killed as it puts its file in place over another, where names cannot be exchanged, it also
// leaves the file replaced under its kept name: the next save removes that name, or renames the
// file back where it was put aside and its name is still free. The names of a save still running
// are kept, and so are all where no lock tells a running save from a gone one; the user's file is
// never lost.
TEST_P(FolderSaveFileOn, ASaveKilledWhileItWritesLeavesNothingTheNextSaveKeeps)
{
    const struct
    {
        const char* name;
        bool replacing;
        bool killed; // else the other writer still runs while the next save is made
        bool atThePlacing; // between the kept name and the rename, else while it writes
        bool takenSince; // another file is put at the name before the next save
    } cases[] = {
        { "new target", false, true, false, false },
        { "replacing", true, true, false, false },
        { "its writer still running", false, false, false, false },
        { "killed between the kept name and the rename", true, true, true, false },
        { "killed between the kept name and the rename, the name taken since", true, true, true, true },
        { "its writer still between the kept name and the rename", true, false, true, false },
    };
    const QByteArray photo = "the user's photo";
    const QByteArray since = "saved since by another program";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.killed && !named())
            continue; // no temporary to keep
        if (c.atThePlacing && exchanges())
            continue; // the file replaced is exchanged, it keeps no other name
        const auto made = newDir();
        const QTemporaryDir& dir = *made;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("photo.tif"));
        if (c.replacing) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(photo);
        }
        QProcess child;
        QProcessEnvironment environment = folder().environment(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("NUVRA_TEST_SAVE_FOLDER"), dir.path());
        environment.insert(QStringLiteral("NUVRA_TEST_SAVE_UNNAMED"), GetParam().unnamed ? "1" : "0");
        environment.insert(QStringLiteral("NUVRA_TEST_SAVE_COMMIT"), c.atThePlacing ? "1" : "0");
        environment.insert(QStringLiteral("NUVRA_TEST_STOP_AT_PLACING"), c.atThePlacing ? "1" : "0");
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
            { QStringLiteral("--gtest_filter=FolderSaveFile.DISABLED_WritesUntilKilled"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
        ASSERT_TRUE(child.waitForStarted(Nuvra::Test::scaledMs(10000)));
        const QByteArray awaited = c.atThePlacing ? "placing\n" : "writing\n";
        QByteArray said;
        QDeadlineTimer deadline(Nuvra::Test::scaledMs(60000));
        while (!said.contains(awaited) && !deadline.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains(awaited)) << said.constData();
        const int keptNames = c.atThePlacing ? 1 : 0;
        // The user's file is whole at its name, or at its kept name while it is put aside.
        const auto photoWhole = [&](const QStringList& names) {
            if (QFileInfo::exists(target))
                return contents(target) == photo;
            const QStringList kept = names.filter(keptName());
            return kept.size() == 1 && contents(dir.filePath(kept.front())) == photo;
        };
        const QStringList during = entries(dir.path());
        EXPECT_EQ(during.filter(temporaryName()).size(), named() ? 1 : 0) << during.join(' ').toStdString();
        EXPECT_EQ(during.filter(keptName()).size(), keptNames) << during.join(' ').toStdString();
        if (c.killed) {
            child.kill();
            ASSERT_TRUE(child.waitForFinished(Nuvra::Test::scaledMs(10000)));
            const QStringList left = entries(dir.path());
            EXPECT_EQ(left.filter(temporaryName()).size(), named() ? 1 : 0) << left.join(' ').toStdString();
            EXPECT_EQ(left.filter(keptName()).size(), keptNames) << left.join(' ').toStdString();
        }
        if (c.replacing) {
            EXPECT_TRUE(photoWhole(entries(dir.path())));
        }
        if (c.takenSince) {
            const QString other = dir.filePath(QStringLiteral("other"));
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(since);
            file.close();
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(target).constData()), 0);
        }
        // The next save into the folder, of another file.
        {
            const OpenFolder folder = OpenFolder::open(dir.path());
            FolderSaveFile next(folder, QStringLiteral("next.png"));
            ASSERT_TRUE(next.open());
            next.write("next");
            EXPECT_EQ(next.failure(), QString());
            EXPECT_TRUE(next.commit()) << next.errorString().toStdString();
        }
        const QStringList after = entries(dir.path());
        if (c.takenSince) {
            EXPECT_EQ(contents(target), since);
        } else if (c.replacing) {
            EXPECT_TRUE(photoWhole(after)) << after.join(' ').toStdString();
        }
        if (c.killed && locks()) {
            QStringList expected { QStringLiteral("next.png") };
            if (c.replacing)
                expected.append(QStringLiteral("photo.tif"));
            EXPECT_EQ(after.join(' ').toStdString(), expected.join(' ').toStdString())
                << "the killed save's names are gone, the file put aside is back";
        } else {
            EXPECT_EQ(after.filter(temporaryName()).size(), named() ? 1 : 0)
                << "a running save's temporary is kept" << after.join(' ').toStdString();
            EXPECT_EQ(after.filter(keptName()).size(), keptNames)
                << "a running save's kept name is kept" << after.join(' ').toStdString();
            child.kill();
            child.waitForFinished(Nuvra::Test::scaledMs(10000));
        }
    }
}

// The writer of the test above, in a child: it writes part of a large file into the folder it is
// given, says so, and waits to be killed; asked to, it commits the file, where the stand-in stops it
// before the rename that puts the file in place.
TEST(FolderSaveFile, DISABLED_WritesUntilKilled)
{
    const QString path = qEnvironmentVariable("NUVRA_TEST_SAVE_FOLDER");
    ASSERT_FALSE(path.isEmpty());
    Nuvra::Platform::SaveTemporary::SetUnnamedAllowed(qEnvironmentVariable("NUVRA_TEST_SAVE_UNNAMED") == "1");
    const OpenFolder folder = OpenFolder::open(path);
    FolderSaveFile file(folder, QStringLiteral("photo.tif"));
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    const QByteArray block(1 << 20, 't');
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(file.write(block), block.size());
    ASSERT_TRUE(file.flush());
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    if (qEnvironmentVariable("NUVRA_TEST_SAVE_COMMIT") == "1") {
        const bool committed = file.commit();
        std::fputs(committed ? "committed\n" : "not committed\n", stdout);
        std::fflush(stdout);
    }
    for (;;)
        ::pause();
}

} // namespace test_foldersavefile
