// Saving into a folder held open: what is at the target's name when the file is made and when it
// is put in place (nothing, a file, links, a folder, a pipe), names as long as the file system
// takes, the folders below reached without following a link, and a folder held open that was
// moved, replaced or removed. Nothing outside the folder changes and nothing is left beside the
// target.

#include "platform/foldersavefile.h"
#include "platform/openfolder.h"

#include "support/longnames.h"
#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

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

TEST(FolderSaveFile, WhatIsAtTheNameWhenTheFileIsMadeAndPutInPlace)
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
        QTemporaryDir dir;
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

TEST(FolderSaveFile, AFileNotPutInPlaceLeavesNothing)
{
    QTemporaryDir dir;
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

// Any name the file system takes can be a target, the longest too, new or replaced: the temporary
// file's name is short and its own, and it is gone once the file is in place. One byte more is
// refused with the system's reason, and nothing is made.
TEST(FolderSaveFile, NamesAsLongAsTheFileSystemTakes)
{
    std::vector<Nuvra::Test::LongFileName> cases = Nuvra::Test::longFileNames();
    cases.push_back({ "84 CJK characters, 256 bytes", QString(84, QChar(0x5199)) + QStringLiteral(".png"), 256 });
    static const QRegularExpression temporary(QStringLiteral("^\\.[0-9a-z]{8}\\.tmp$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QFile::encodeName(c.file).size(), c.bytes);
        const bool fits = c.bytes <= Nuvra::Test::LongestFileName;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const OpenFolder folder = OpenFolder::open(dir.path());
        ASSERT_TRUE(folder.isOpen());
        for (const char* round : { "new", "replaced" }) {
            SCOPED_TRACE(round);
            const QByteArray bytes = QByteArray(5000, 'b') + round;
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
            const QStringList made = during.filter(temporary);
            EXPECT_EQ(made.size(), 1) << during.join(' ').toStdString();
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

} // namespace test_foldersavefile
