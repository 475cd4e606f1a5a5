#pragma once

// Tests that talk to a credential store run in a child of the test program, on a private session
// bus (dbus-run-session) and with HOME and the XDG folders in a temporary folder, so that a user's
// own keyring is never read or written. With a keyring the child's bus carries a real Secret
// Service (gnome-keyring-daemon, its login keyring unlocked with a password, so that it is stored encrypted).
//
// The child cases are named DISABLED_..., so that they run only when a parent asks for them.

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace Nuvra::Test {

// A temporary home that is removed once the child's keyring daemon, which leaves when the bus
// ends, has stopped writing into it.
struct PrivateHome
{
    QTemporaryDir dir;
    ~PrivateHome()
    {
        for (int attempt = 0; attempt < 100 && !dir.remove(); ++attempt)
            QThread::msleep(50);
    }
};

struct ChildRun
{
    int exitCode = -1;
    QByteArray output;
    QString home;
};

// Runs the cases of `filter` (DISABLED_ names) of this program in such a child; the temporary
// home stays for the caller to inspect until `keep` is destroyed.
inline ChildRun runOnPrivateBus(const QString& filter, bool withKeyring, PrivateHome& keep)
{
    ChildRun run;
    const QString busRunner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    EXPECT_FALSE(busRunner.isEmpty()) << "dbus-run-session (dbus-daemon) is needed";
    EXPECT_FALSE(withKeyring && keyring.isEmpty()) << "gnome-keyring-daemon (gnome-keyring) is needed";
    if (busRunner.isEmpty() || (withKeyring && keyring.isEmpty()))
        return run;

    run.home = keep.dir.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), run.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), run.home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), run.home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.home);
    env.insert(QStringLiteral("NUVRA_TEST_PRIVATE_BUS"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    const QString start = withKeyring
        ? QStringLiteral(
            "printf test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 97; ")
        : QString();
    // Without a keyring the bus starts no service on demand either (the desktop's keyring would be
    // activated by name otherwise).
    QStringList options;
    if (!withKeyring) {
        const QString config = run.home + QStringLiteral("/session-bus.conf");
        QFile file(config);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        options << QStringLiteral("--config-file=") + config;
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(busRunner,
        options
            + QStringList { QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
                start + QStringLiteral("exec \"$0\" \"$@\""),
                QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), QStringLiteral("--gtest_filter=") + filter,
                QStringLiteral("--gtest_also_run_disabled_tests") });
    EXPECT_TRUE(child.waitForStarted());
    EXPECT_TRUE(child.waitForFinished(120000));
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = child.readAll();
    return run;
}

} // namespace Nuvra::Test
