// The settings at the program's end, in a child process with the real application object: a link
// or a named pipe put in the place of a settings file while the program runs is neither followed
// nor waited for by the last write, and the application's file is left as it was or written, as
// the one line of the log says.

#include "app/nuvraapplication.h"
#include "platform/settingsstore.h"

#include "support/loopgapmeter.h"
#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace test_settingsexit {

// Printed once the first change is on disk. The parent looks for this text in the child's output
// before it touches a settings file.
constexpr char ReadyLine[] = "settings-exit: ready";
// The number of notices follows this prefix directly, so the parent can look for prefix and number
// as one text.
constexpr char NoticesPrefix[] = "settings-exit: notices ";

// Runs in a child process only, under the HOME its parent set: a first change reaches the file;
// once the parent has put its node in place (it answers on the standard input) a last change is
// made and the application object goes.
TEST(SettingsExit, DISABLED_ExitInChild)
{
    // Qt's application classes refer to argc and argv as long as they live, so both are static and
    // outlast the object. The closing null pointer is not counted in argc.
    static int argc = 1;
    static char name[] = "test_settingsexit";
    static char* argv[] = { name, nullptr };
    // Held by pointer so that the object can be ended at a chosen moment, with a change just made,
    // and not at the end of the scope.
    auto app = std::make_unique<Nuvra::NuvraApplication>(argc, argv);
    Nuvra::Platform::SettingsStore& store = app->settings();
    auto* own = dynamic_cast<Nuvra::Platform::SettingsStore*>(&store);
    ASSERT_TRUE(own);
    // Taken before the first change, so the number counts only what has gathered since the
    // program's start, which is what a parent compares.
    std::printf("%s%d\n", NoticesPrefix, int(Nuvra::Platform::SettingsStore::takeNotices().size()));
    store.setValue("Probe/First", 1);
    // Without this wait the ready line could overtake the write: the parent would miss First in
    // the file, or swap the node while the first write is still under way.
    own->waitForWrites();
    std::printf("%s\n", ReadyLine);
    // Standard output is a pipe here and therefore buffered. Unflushed, the line would stay in the
    // child while it waits in fgets, and the parent would wait for it in vain.
    std::fflush(stdout);
    char answer[16] = {};
    // Holds the child until the parent has put its node in place. If the input ends without a
    // line, fgets returns null and the child fails instead of waiting on.
    ASSERT_TRUE(std::fgets(answer, sizeof answer, stdin));
    store.setValue("Probe/Last", 2);
    // There is deliberately no waitForWrites() after the last change: ending the object has to
    // deal with it, and that is the write the parents time and judge. The references into the
    // application are not used after this.
    app.reset();
}

// Gives an empty array for a missing, unreadable or empty file alike. isFile() follows links but
// is false for a pipe, so the open, which would block on a pipe without a writer, is not even
// tried there.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each case builds its own home, runs the child until First is written, swaps one entry for a
// node, lets the child exit and then compares nodes, contents and log. Take the pipe at
// NUVRA.conf: the application's file is untouched by the swap, so Last=2 must arrive there and the
// log must hold no line about a settings file.
TEST(SettingsExit, ANodePutInASettingsFilesPlaceWhileTheProgramRunsIsNeitherFollowedNorWaitedFor)
{
    // Link leads to a regular file and DeviceLink to a character device, so a write that followed
    // either would reach something outside the settings folder. Pipe has no reader, so an ordinary
    // open for writing would wait there.
    enum Node { Link, DeviceLink, Pipe };
    const struct
    {
        const char* name;
        const char* entry; // below ~/.config
        Node node;
        const char* line; // the one line of the log; none when nothing is said
    } cases[] = {
        { "the application's file becomes a link", "NUVRA/Lentiko.conf", Link,
            "Lentiko.conf was not written: it is a link, which is not followed; it is left as it was" },
        // Where a device can be made (as root): the test's own copy of the null device.
        { "the application's file becomes a link to a device", "NUVRA/Lentiko.conf", DeviceLink,
            "Lentiko.conf was not written: it is a link, which is not followed; it is left as it was" },
        { "the application's file becomes a named pipe", "NUVRA/Lentiko.conf", Pipe,
            "Lentiko.conf was not written: it is no regular file; it is left as it was" },
        { "the organisation's file becomes a link", "NUVRA.conf", Link, nullptr },
        { "the organisation's file becomes a named pipe", "NUVRA.conf", Pipe, nullptr },
    };
    const QByteArray victimText = "The text of a file outside the settings folder.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, removed at the end of the loop's turn, so no case sees what
        // another left.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath(".config");
        const QString own = config + "/NUVRA/Lentiko.conf";
        const QString entry = config + '/' + QLatin1String(c.entry);
        const QString runtime = home.filePath("runtime");
        ASSERT_TRUE(
            QDir().mkpath(config + "/NUVRA") && QDir().mkpath(runtime) && QDir().mkpath(home.filePath("elsewhere")));
        // The runtime folder is to be open to its owner alone. The execute bit belongs to that:
        // without it no name inside the folder could be reached.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
            // Written in each case before the child starts, because the swap below begins with a
            // remove that must succeed, also where the entry is this file.
            QFile organisation(config + "/NUVRA.conf");
            ASSERT_TRUE(organisation.open(QIODevice::WriteOnly));
            ASSERT_GT(organisation.write("[Maker]\nShared=1\n"), 0);
        }
        const QString victim = home.filePath("elsewhere/victim.txt");
        {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(victimText), victimText.size());
        }
        const QString device = home.filePath("elsewhere/device");
        // Making a device takes privileges, so a refused mknod skips the case and does not fail
        // the test. For the other nodes the first condition is false and mknod is not called.
        if (c.node == DeviceLink && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            continue;
        const Nuvra::Test::NodeKind deviceNode = Nuvra::Test::nodeOf(device);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        // These variables take precedence over the folders derived from HOME. Inherited from the
        // tester's session, they would lead the child to real settings instead of the temporary
        // home.
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_RUNTIME_DIR", runtime);
        child.setProcessEnvironment(environment);
        // The child is this same test program, found through its own /proc entry. The filter picks
        // the one test, and the second option is needed because GoogleTest skips names that begin
        // with DISABLED_.
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
            { "--gtest_filter=SettingsExit.DISABLED_ExitInChild", "--gtest_also_run_disabled_tests" });
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        QElapsedTimer started;
        started.start();
        // Output may arrive in pieces, so it is gathered until the ready line is complete. The
        // loop also ends when the child ends or after 120 seconds, and the assertion below then
        // shows what was printed.
        while (!out.contains(ReadyLine) && child.state() == QProcess::Running && started.elapsed() < 120000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains(ReadyLine)) << out.toStdString() << child.readAllStandardError().toStdString();
        // Shows that the file was in normal use before the swap, so what follows concerns the last
        // write alone.
        ASSERT_TRUE(contentOf(own).contains("First=1"));

        // The child now sits in fgets with its first write done, so the name can be removed and
        // made anew without a write falling in between.
        ASSERT_TRUE(QFile::remove(entry));
        if (c.node == Link)
            ASSERT_TRUE(QFile::link(victim, entry));
        else if (c.node == DeviceLink)
            ASSERT_TRUE(QFile::link(device, entry));
        else
            ASSERT_TRUE(Nuvra::Test::makeFifo(entry));
        // Recorded after the node is planted. A write that renamed a new file over the name would
        // leave a different node for the comparison after the exit.
        const Nuvra::Test::NodeKind planted = Nuvra::Test::nodeOf(entry);

        // Started before the answer is sent, so the time covers the last change, the end of the
        // application object and the end of the process.
        QElapsedTimer exit;
        exit.start();
        child.write("go\n");
        // Qt closes the channel only after the pending bytes are written, so the answer still
        // arrives, followed by the end of the input.
        child.closeWriteChannel();
        const bool finished = child.waitForFinished(int(Nuvra::Test::LoopGapMeter::limitMs(10000)));
        const qint64 exitMs = exit.elapsed();
        // The clean-up stands before the assertion on finished, since a failed ASSERT leaves the
        // test at once and the hanging child would not be dealt with here.
        if (!finished) {
            // Frees an open that waits on the pipe, so that the child can be ended.
            Nuvra::Test::releaseFifos({ entry });
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(finished) << "the exit hangs";
        // The key is the same in each case, and GoogleTest keeps the latest value for a key: the
        // report shows the time of the last case that got this far.
        RecordProperty("exit_ms", int(exitMs));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // The exit code means something only after a normal exit. A failed assertion inside the
        // child also surfaces here, as a code other than 0.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << err.toStdString();

        EXPECT_EQ(Nuvra::Test::nodeOf(entry), planted) << "the node is left as it was";
        EXPECT_EQ(contentOf(victim), victimText) << "the link's target is unchanged";
        EXPECT_EQ(Nuvra::Test::nodeOf(device), deviceNode) << "the device is left as it was";
        EXPECT_TRUE(QDir(runtime).isEmpty()) << "the session's copy of the settings has gone";
        // The cases without a log line swap the organisation's file only. The application's own
        // file is still regular, so the last change must have reached it.
        if (!c.line) {
            const QByteArray written = contentOf(own);
            EXPECT_TRUE(written.contains("Last=2")) << written.constData();
        }
        // Standard error may carry unrelated messages, so only lines with this phrase are counted.
        // The count is asserted, not just expected, because lines[0] is read next.
        QStringList lines;
        for (const QString& line : err.split('\n'))
            if (line.contains("The settings file"))
                lines.append(line);
        ASSERT_EQ(lines.size(), c.line ? 1 : 0) << err.toStdString();
        if (c.line) {
            EXPECT_TRUE(lines[0].contains(QLatin1String(c.line))) << lines[0].toStdString();
        }
        QFile::remove(entry);
    }
}

// What stands at a settings file's place when the program starts: a link there is the user's
// arrangement (a dotfile kept elsewhere), whose file gets the run's changes; a node at the lock file
// is never waited on; a file that is not read is never written. And what is planted during the run
// is still refused. Each run ends within the limit and says each cause in one line.
TEST(SettingsExit, WhatStandsThereAtTheStartIsKeptOrWrittenAsTheUserArrangedIt)
{
    enum Start { Plain, LinkToFile, DanglingLink, LockFolder, LockPipe, LockPipeLink, NoRoom, TooLarge, Unreadable };
    // What the parent does between the ready line and its answer, so that it meets only the last
    // write.
    enum During { Nothing, Relink, PipeAtLock };
    const struct
    {
        const char* name;
        Start start;
        During during;
        const char* line; // the one line of the log; none when nothing is said
        const char* holdsChanges; // below the home: the file that holds First and Last after the exit
        bool userFileUnchanged; // the user's file byte for byte as before
        int notices; // for the window
    } cases[] = {
        { "a link at the start leads to the user's file", LinkToFile, Nothing, nullptr, "elsewhere/dotfile.conf", false,
            0 },
        { "a dangling link at the start", DanglingLink, Nothing, nullptr, "elsewhere/new.conf", false, 0 },
        { "a link at the start that leads elsewhere during the run", LinkToFile, Relink,
            "Lentiko.conf was not written: it is a link, which is not followed; it is left as it was", nullptr, false,
            0 },
        { "a folder at the lock file", LockFolder, Nothing,
            "Lentiko.conf.lock is no regular file; it is left as it was", nullptr, true, 0 },
        { "a named pipe at the lock file", LockPipe, Nothing,
            "Lentiko.conf.lock is no regular file; it is left as it was", nullptr, true, 0 },
        { "a link to a named pipe at the lock file", LockPipeLink, Nothing,
            "Lentiko.conf.lock is no regular file; it is left as it was", nullptr, true, 0 },
        { "a named pipe put at the lock file during the run", Plain, PipeAtLock,
            "Lentiko.conf.lock is no regular file; it is left as it was", nullptr, false, 0 },
        { "no folder can hold a temporary file", NoRoom, Nothing, nullptr, ".config/NUVRA/Lentiko.conf", false, 0 },
        { "a file far larger than any settings file", TooLarge, Nothing,
            "is not read: the program starts with the "
            "default settings, and changes to them are not kept",
            nullptr, true, 1 },
        { "a file that cannot be read", Unreadable, Nothing, "cannot be read", nullptr, true, 1 },
    };
    // Kept stands in the same group that the child changes. Its survival shows that First and Last
    // are merged into the group and do not replace it.
    const QByteArray userText = "[Presets]\nUserNewPresetCount=1\nCurrent=Mine\n\n[Probe]\nKept=1\n";
    const QByteArray victimText = "The text of a file outside the settings folder.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.start == Unreadable && ::geteuid() == 0)
            continue; // the owner of every file reads each
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath(".config");
        const QString own = config + "/NUVRA/Lentiko.conf";
        const QString lock = own + ".lock";
        const QString dotfile = home.filePath("elsewhere/dotfile.conf");
        const QString victim = home.filePath("elsewhere/victim.txt");
        const QString runtime = home.filePath("runtime");
        ASSERT_TRUE(
            QDir().mkpath(config + "/NUVRA") && QDir().mkpath(runtime) && QDir().mkpath(home.filePath("elsewhere")));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Opening for writing only also truncates, so the file ends up with exactly these bytes. A
        // short write counts as a failure.
        const auto writeFile = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        ASSERT_TRUE(writeFile(victim, victimText));
        // Empty for the dangling link, where the user has no text yet: nothing is then written
        // before the start, and no kept settings are looked for after the exit.
        QString user = own; // the user's file that is read
        switch (c.start) {
        case LinkToFile:
            user = dotfile;
            // A relative target is resolved from the link's own folder: from .config/NUVRA two
            // steps up is the home, then elsewhere/dotfile.conf. The target need not exist yet;
            // its text is written after the switch.
            ASSERT_TRUE(QFile::link("../../elsewhere/dotfile.conf", own));
            break;
        case DanglingLink:
            user.clear();
            // Only the file is missing. The folder elsewhere exists, so a write through the link
            // can create it.
            ASSERT_TRUE(QFile::link("../../elsewhere/new.conf", own));
            break;
        case LockFolder:
            ASSERT_TRUE(QDir().mkpath(lock));
            break;
        case LockPipe:
            ASSERT_TRUE(Nuvra::Test::makeFifo(lock));
            break;
        case LockPipeLink:
            ASSERT_TRUE(Nuvra::Test::makeFifo(home.filePath("elsewhere/pipe")));
            ASSERT_TRUE(QFile::link("../../elsewhere/pipe", lock));
            break;
        // Plain, NoRoom, TooLarge and Unreadable start with a regular file at the settings file's
        // place; the last three get their special condition further down.
        default:
            break;
        }
        if (!user.isEmpty()) {
            ASSERT_TRUE(writeFile(user, userText));
        }
        if (c.start == TooLarge) {
            // Sparse: the blocks of a file this size are never written.
            QFile file(own);
            // ReadWrite keeps the text at the front, which is compared at the end. The size is 2
            // GiB, or 2147483648 bytes, one more than an int holds, hence the qint64 before the
            // shift.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(qint64(2) << 30));
        }
        // Done after the text is in the file. Write permission stays, so permissions alone would
        // not stop the program from writing over a file it could not read.
        if (c.start == Unreadable) {
            ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::WriteOwner));
        }
        const QFileInfo before(user);
        const Nuvra::Test::NodeKind lockNode = Nuvra::Test::nodeOf(lock);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_RUNTIME_DIR", runtime);
        // insert() replaces the runtime folder set just above. The case still expects both changes
        // in the settings file and no line in the log: a missing place for temporary files must
        // not cost the user a change.
        if (c.start == NoRoom) {
            // Names that no folder can stand at: a regular file's.
            environment.insert("XDG_RUNTIME_DIR", victim);
            environment.insert("TMPDIR", victim);
        }
        child.setProcessEnvironment(environment);
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
            { "--gtest_filter=SettingsExit.DISABLED_ExitInChild", "--gtest_also_run_disabled_tests" });
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        QElapsedTimer started;
        started.start();
        // A start that waited on a pipe at the lock file would not print the ready line, and this
        // limit turns that into a failure.
        while (!out.contains(ReadyLine) && child.state() == QProcess::Running && started.elapsed() < 120000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains(ReadyLine)) << out.toStdString() << child.readAllStandardError().toStdString();
        // Only the file that is too large and the one that cannot be read are expected to give a
        // notice. The refusals at the lock file are told in the log alone, with a count of 0.
        EXPECT_TRUE(out.contains(QByteArray(NoticesPrefix) + QByteArray::number(c.notices))) << out.toStdString();
        // Removing a link takes away the link and not its target, so the dotfile with First in it
        // remains and can be checked after the exit.
        if (c.during == Relink) {
            ASSERT_TRUE(QFile::remove(own));
            ASSERT_TRUE(QFile::link(victim, own));
        } else if (c.during == PipeAtLock) {
            ASSERT_TRUE(Nuvra::Test::makeFifo(lock));
        }

        QElapsedTimer exit;
        exit.start();
        child.write("go\n");
        child.closeWriteChannel();
        const bool finished = child.waitForFinished(int(Nuvra::Test::LoopGapMeter::limitMs(10000)));
        const qint64 exitMs = exit.elapsed();
        if (!finished) {
            Nuvra::Test::releaseFifos({ lock, home.filePath("elsewhere/pipe") });
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(finished) << "the exit hangs";
        RecordProperty("exit_ms", int(exitMs));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << err.toStdString();

        EXPECT_EQ(contentOf(victim), victimText) << "a file outside the settings folder is unchanged";
        if (c.start == LockFolder || c.start == LockPipe || c.start == LockPipeLink || c.during == PipeAtLock) {
            // A pipe planted during the run did not exist when lockNode was recorded, so only its
            // kind is checked. Nodes from before the start are compared in full.
            if (c.during == PipeAtLock) {
                EXPECT_TRUE(S_ISFIFO(Nuvra::Test::nodeOf(lock).mode)) << "the pipe at the lock file is left as it was";
            } else {
                EXPECT_EQ(Nuvra::Test::nodeOf(lock), lockNode) << "the node at the lock file is left as it was";
            }
        }
        // First went to the file that stood there at the start. For Relink that is the dotfile: it
        // holds First=1, while Last=2 was refused at the new link and must not turn up in the old
        // target either.
        if (c.during != Nothing) {
            const QByteArray written = contentOf(c.during == Relink ? dotfile : own);
            EXPECT_TRUE(written.contains("First=1") && !written.contains("Last=2"))
                << "only what came before the plant is written: " << written.constData();
        }
        // Saving by renaming a new file over this name would replace the link by a regular file
        // and cut the user's own file off from later changes.
        if (c.start == LinkToFile || c.start == DanglingLink) {
            EXPECT_TRUE(QFileInfo(own).isSymLink()) << "the user's link stays a link";
        }
        if (c.holdsChanges) {
            const QByteArray written = contentOf(home.filePath(QLatin1String(c.holdsChanges)));
            EXPECT_TRUE(written.contains("First=1") && written.contains("Last=2")) << written.constData();
            if (!user.isEmpty()) {
                EXPECT_TRUE(written.contains("UserNewPresetCount=1") && written.contains("Current=Mine")
                    && written.contains("Kept=1"))
                    << "the user's settings are kept: " << written.constData();
            }
        }
        // What remains here are the nodes at the lock file from the start: without the lock not
        // even First may be written, so the text is compared byte for byte.
        if (c.userFileUnchanged && c.start != TooLarge && c.start != Unreadable) {
            EXPECT_EQ(contentOf(own), userText) << "the user's file is left as it was";
        }
        if (c.start == TooLarge || c.start == Unreadable) {
            const QFileInfo after(own);
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified()) << "the file that was not read is not written";
            // The unreadable file has only its write permission, so reading must be allowed before
            // its text can be compared.
            QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(own);
            // Only as many bytes as the original text are read, since the large file would
            // otherwise be loaded with its 2 GiB.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.read(userText.size()), userText);
        }
        QStringList lines;
        for (const QString& line : err.split('\n'))
            if (line.contains("The settings file"))
                lines.append(line);
        ASSERT_EQ(lines.size(), c.line ? 1 : 0) << err.toStdString();
        if (c.line) {
            EXPECT_TRUE(lines[0].contains(QLatin1String(c.line))) << lines[0].toStdString();
        }
        // Matches a suffix of exactly six letters or digits, as Qt's temporary files get:
        // Lentiko.conf.aB3dE9 is caught, Lentiko.conf.lock with its four is not. The Hidden and
        // System filters bring pipes and broken links into the listing too.
        EXPECT_EQ(QDir(config + "/NUVRA")
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      .filter(QRegularExpression("\\.conf\\.[A-Za-z0-9]{6}$")),
            QStringList())
            << "no temporary file is left beside the settings file";
        Nuvra::Test::releaseFifos({ lock, home.filePath("elsewhere/pipe") });
    }
}

} // namespace test_settingsexit
