// The settings files' lock file: whatever stands at its name, taking it never waits on the node
// and never waits longer than it was asked to; a lock left by a process that ended is taken over.

#include "platform/lockfile.h"

#include "support/specialfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace test_lockfile {

using Nuvra::Platform::LockFile;

// A process id that no process has: one of a child that has ended.
qint64 endedProcess()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"));
    child.waitForFinished();
    // Qt answers 0 when no child is running, which would name no owner, so a fixed high id takes
    // its place.
    return child.processId() > 0 ? child.processId() : 0x7ffffff0;
}

TEST(LockFile, WhatStandsAtTheNameIsNeverWaitedOn)
{
    enum Node { None, Pipe, PipeLink, Folder, DanglingLink, LiveLock, EndedLock };
    const struct
    {
        const char* name;
        Node node;
        LockFile::Outcome outcome;
    } cases[] = {
        { "nothing", None, LockFile::Taken },
        { "a named pipe", Pipe, LockFile::NotRegular },
        { "a link to a named pipe", PipeLink, LockFile::NotRegular },
        { "a folder", Folder, LockFile::NotRegular },
        { "a link that leads nowhere", DanglingLink, LockFile::NotRegular },
        { "the lock of a process that runs", LiveLock, LockFile::Held },
        { "the lock of a process that ended", EndedLock, LockFile::Taken },
    };
    constexpr int WaitMs = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("settings.conf.lock");
        // Writes a lock as another program would leave it: process id, program name and host name,
        // a line each. The host is this machine's, so the id refers to a process here. For id 42
        // the lines are 42, other and the host's name.
        const auto writeLock = [&](qint64 pid) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly)
                && file.write(QByteArray::number(pid) + "\nother\n" + QSysInfo::machineHostName().toUtf8() + "\n") > 0;
        };
        switch (c.node) {
        case None:
            break;
        case Pipe:
            ASSERT_TRUE(Nuvra::Test::makeFifo(path));
            break;
        case PipeLink:
            ASSERT_TRUE(Nuvra::Test::makeFifo(dir.filePath("pipe")));
            // The link's target is relative, so it is resolved in the link's own folder and leads
            // to the pipe made just above.
            ASSERT_TRUE(QFile::link("pipe", path));
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case DanglingLink:
            ASSERT_TRUE(QFile::link("nowhere", path));
            break;
        case LiveLock:
            // The parent outlives this check and is not the process that takes the lock, so the
            // lock has a running owner other than the test.
            ASSERT_TRUE(writeLock(::getppid()));
            break;
        case EndedLock:
            ASSERT_TRUE(writeLock(endedProcess()));
            break;
        }
        const Nuvra::Test::NodeKind before = Nuvra::Test::nodeOf(path);
        bool returned = false;
        // No case expects Failed, so an outcome that take() never set cannot pass for a right one.
        LockFile::Outcome outcome = LockFile::Failed;
        {
            // The lock lives in this inner scope only: its destructor has to run before the checks
            // further down look at what is left at the path.
            LockFile lock(path);
            returned = Nuvra::Test::returnsWithoutBlocking(
                [&] { outcome = lock.take(WaitMs); }, { dir.filePath("pipe"), path });
            // This stops the test at once, since the outcome means nothing unless take() came
            // back.
            ASSERT_TRUE(returned) << "the lock waited on the node";
            EXPECT_EQ(outcome, c.outcome);
            if (outcome == LockFile::Taken) {
                QFile file(path);
                ASSERT_TRUE(QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly));
                // For the ended process's lock this also shows the takeover: the first line must
                // now start with this process's id, not with the one written above.
                EXPECT_TRUE(file.readLine().startsWith(QByteArray::number(qint64(::getpid()))))
                    << "the lock names its process, as Qt's locks do";
            }
        }
        if (c.outcome == LockFile::Taken) {
            EXPECT_FALSE(QFileInfo::exists(path)) << "the lock taken is removed with it";
        } else {
            // A lock that was refused must not remove or replace what it found, neither while
            // trying nor in its destructor.
            EXPECT_EQ(Nuvra::Test::nodeOf(path), before) << "the node is left as it was";
        }
        Nuvra::Test::releaseFifos({ dir.filePath("pipe") });
    }
}

} // namespace test_lockfile
