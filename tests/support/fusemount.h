#pragma once

// A folder seen through a real FUSE file system, as the desktop's network folders are: bindfs
// mirrors a temporary folder of the test at another. It needs /dev/fuse and the right to mount;
// where either is missing the mount is unavailable() and says why, for the test to skip with.
// bindfs and fusermount come with the test packages (scripts/setup.sh), so their absence is a
// failure(), never a skip. The mount goes with the object (fusermount -u), also when the test
// failed.

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <thread>

#include <sys/vfs.h>
#include <unistd.h>

namespace Nuvra::Test {

class FuseMount
{
public:
    // The file-system type that statfs gives a FUSE mount.
    static constexpr long FuseMagic = 0x65735546;
    // How long bindfs may take to start, and an unmount to find the mount no longer busy.
    static constexpr int StartMs = 20000;
    static constexpr int UnmountMs = 20000;

    FuseMount()
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_unavailable = QStringLiteral("no usable /dev/fuse here: no FUSE file system can be mounted");
            return;
        }
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        m_unmounter = QStandardPaths::findExecutable(QStringLiteral("fusermount3"));
        if (m_unmounter.isEmpty())
            m_unmounter = QStandardPaths::findExecutable(QStringLiteral("fusermount"));
        if (bindfs.isEmpty() || m_unmounter.isEmpty()) {
            m_failure = QStringLiteral("bindfs or fusermount is missing: scripts/setup.sh installs bindfs and fuse3");
            return;
        }
        if (!m_backing.isValid() || !m_point.isValid()) {
            m_failure = QStringLiteral("no temporary folders for the mount");
            return;
        }
        QProcess mount;
        mount.setProcessChannelMode(QProcess::MergedChannels);
        mount.start(bindfs, { m_backing.path(), m_point.path() });
        if (!mount.waitForFinished(StartMs) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            const QString said = QString::fromLocal8Bit(mount.readAll());
            // A sandbox that grants the device but not the mount itself has no FUSE either; any other
            // refusal is bindfs's own and fails.
            if (said.contains(QStringLiteral("Operation not permitted"))
                || said.contains(QStringLiteral("Permission denied")))
                m_unavailable = QStringLiteral("FUSE mounts are refused here: ") + said.trimmed();
            else
                m_failure = QStringLiteral("bindfs did not mount: ") + said;
            return;
        }
        m_mounted = true;
        struct statfs info
        {
        };
        if (::statfs(QFile::encodeName(m_point.path()).constData(), &info) != 0 || long(info.f_type) != FuseMagic)
            m_failure = QStringLiteral("the bindfs mount is no FUSE file system");
    }

    ~FuseMount()
    {
        if (!m_mounted)
            return;
        // Files the test still holds open there keep the mount busy for a moment.
        QDeadlineTimer deadline(UnmountMs);
        while (QProcess::execute(m_unmounter, { QStringLiteral("-u"), m_point.path() }) != 0) {
            if (deadline.hasExpired()) {
                QProcess::execute(m_unmounter, { QStringLiteral("-u"), QStringLiteral("-z"), m_point.path() });
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Why no FUSE file system can be mounted here; empty where one can.
    const QString& unavailable() const { return m_unavailable; }
    // Why the mount failed where one could be made; empty when it is there.
    const QString& failure() const { return m_failure; }
    // The folder seen through FUSE, and the one it mirrors.
    QString path() const { return m_point.path(); }
    QString backing() const { return m_backing.path(); }

private:
    QTemporaryDir m_backing;
    QTemporaryDir m_point;
    QString m_unmounter;
    QString m_unavailable;
    QString m_failure;
    bool m_mounted = false;
};

} // namespace Nuvra::Test
