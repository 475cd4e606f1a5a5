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
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace test_settingsexit {

constexpr char ReadyLine[] = "settings-exit: ready";

// Runs in a child process only, under the HOME its parent set: a first change reaches the file;
// once the parent has put its node in place (it answers on the standard input) a last change is
// made and the application object goes.
TEST(SettingsExit, DISABLED_ExitInChild)
{
    static int argc = 1;
    static char name[] = "test_settingsexit";
    static char* argv[] = { name, nullptr };
    auto app = std::make_unique<Nuvra::NuvraApplication>(argc, argv);
    QSettings& store = app->settings();
    auto* own = dynamic_cast<Nuvra::Platform::SettingsStore*>(&store);
    ASSERT_TRUE(own);
    store.setValue("Probe/First", 1);
    own->waitForWrites();
    std::printf("%s\n", ReadyLine);
    std::fflush(stdout);
    char answer[16] = {};
    ASSERT_TRUE(std::fgets(answer, sizeof answer, stdin));
    store.setValue("Probe/Last", 2);
    app.reset();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SettingsExit, ANodePutInASettingsFilesPlaceWhileTheProgramRunsIsNeitherFollowedNorWaitedFor)
{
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
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath(".config");
        const QString own = config + "/NUVRA/Lentiko.conf";
        const QString entry = config + '/' + QLatin1String(c.entry);
        const QString runtime = home.filePath("runtime");
        ASSERT_TRUE(
            QDir().mkpath(config + "/NUVRA") && QDir().mkpath(runtime) && QDir().mkpath(home.filePath("elsewhere")));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        {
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
        if (c.node == DeviceLink && ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            continue;
        const Nuvra::Test::NodeKind deviceNode = Nuvra::Test::nodeOf(device);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_RUNTIME_DIR", runtime);
        child.setProcessEnvironment(environment);
        child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
            { "--gtest_filter=SettingsExit.DISABLED_ExitInChild", "--gtest_also_run_disabled_tests" });
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        QElapsedTimer started;
        started.start();
        while (!out.contains(ReadyLine) && child.state() == QProcess::Running && started.elapsed() < 120000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains(ReadyLine)) << out.toStdString() << child.readAllStandardError().toStdString();
        ASSERT_TRUE(contentOf(own).contains("First=1"));

        ASSERT_TRUE(QFile::remove(entry));
        if (c.node == Link)
            ASSERT_TRUE(QFile::link(victim, entry));
        else if (c.node == DeviceLink)
            ASSERT_TRUE(QFile::link(device, entry));
        else
            ASSERT_TRUE(Nuvra::Test::makeFifo(entry));
        const Nuvra::Test::NodeKind planted = Nuvra::Test::nodeOf(entry);

        QElapsedTimer exit;
        exit.start();
        child.write("go\n");
        child.closeWriteChannel();
        const bool finished = child.waitForFinished(int(Nuvra::Test::LoopGapMeter::limitMs(10000)));
        const qint64 exitMs = exit.elapsed();
        if (!finished) {
            // Frees an open that waits on the pipe, so that the child can be ended.
            Nuvra::Test::releaseFifos({ entry });
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(finished) << "the exit hangs";
        RecordProperty("exit_ms", int(exitMs));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << err.toStdString();

        EXPECT_EQ(Nuvra::Test::nodeOf(entry), planted) << "the node is left as it was";
        EXPECT_EQ(contentOf(victim), victimText) << "the link's target is unchanged";
        EXPECT_EQ(Nuvra::Test::nodeOf(device), deviceNode) << "the device is left as it was";
        EXPECT_TRUE(QDir(runtime).isEmpty()) << "the session's copy of the settings has gone";
        if (!c.line) {
            const QByteArray written = contentOf(own);
            EXPECT_TRUE(written.contains("Last=2")) << written.constData();
        }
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

} // namespace test_settingsexit
