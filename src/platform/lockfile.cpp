#include "platform/lockfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Platform {

namespace {

// More than a lock file ever holds.
constexpr qsizetype MaxLockBytes = 4096;

QByteArray lockText()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A record lock on the whole file: an open file description's where the system has them, as the
// process's elsewhere. Qt's holders take the process's kind, which conflicts with both.
struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool lockRecord(int fd)
{
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    lock = wholeFile(F_WRLCK);
    return errno == EINVAL && ::fcntl(fd, F_SETLK, &lock) == 0;
}

// Whether another holds a record lock on the file: 1 held, 0 not, -1 no word (the file system
// keeps none).
int recordHeld(int fd)
{
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        if (errno != EINVAL)
            return -1;
        lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_GETLK, &lock) != 0)
            return -1;
    }
    return lock.l_type == F_UNLCK ? 0 : 1;
}

} // namespace

LockFile::LockFile(QString path)
    : m_name(QFile::encodeName(path))
{
}

LockFile::~LockFile()
{
    if (m_fd < 0)
        return;
    // Only the file this lock made goes: one that took its place is someone else's.
    struct stat own = {}, named = {};
    if (::fstat(m_fd, &own) == 0 && ::lstat(m_name.constData(), &named) == 0 && own.st_dev == named.st_dev
        && own.st_ino == named.st_ino)
        ::unlink(m_name.constData());
    ::close(m_fd);
}

LockFile::Outcome LockFile::take(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Exclusive creation opens no node that is there, a link included.
        const int fd
            = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_fd = fd;
            // Qt's lock files also hold locks on the descriptor while they live.
            ::flock(fd, LOCK_EX | LOCK_NB);
            lockRecord(fd);
            if (writeAll(fd, lockText()))
                return Taken;
        }
        if (fd >= 0 || errno != EEXIST) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return Failed;
        }
        m_waitedMs = waited.elapsed();
        switch (look()) {
        case NoRegularFile:
            return NotRegular;
        case Stale:
            ::unlink(m_name.constData());
            continue;
        case Gone:
            continue;
        case Live:
            break;
        }
        if (waited.elapsed() >= waitMs)
            return Held;
        std::this_thread::sleep_for(std::chrono::milliseconds(RetryMs));
    }
}

// What stands at the lock's name, opened without blocking and without following a link.
LockFile::Found LockFile::look()
{
    struct stat named = {};
    if (::lstat(m_name.constData(), &named) != 0)
        return errno == ENOENT ? Gone : NoRegularFile;
    if (!S_ISREG(named.st_mode))
        return NoRegularFile;
    const int fd = ::open(m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Gone : (errno == ELOOP ? NoRegularFile : Live);
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != named.st_ino) {
        ::close(fd);
        return S_ISREG(opened.st_mode) ? Gone : NoRegularFile;
    }
    QByteArray text(MaxLockBytes, '\0');
    const ssize_t got = ::read(fd, text.data(), size_t(text.size()));
    text.truncate(got > 0 ? got : 0);
    const int held = recordHeld(fd);
    ::close(fd);
    const QList<QByteArray> lines = text.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    const QByteArray host = lines.value(2);
    const bool sameHost = host == QSysInfo::machineHostName().toUtf8();
    // For the words to the user.
    m_holder = isNumber && pid > 0
        ? QCoreApplication::translate("LockFile", "process %1 (%2) on %3")
              .arg(pid)
              .arg(QString::fromUtf8(lines.value(1)), QString::fromUtf8(host))
        : QCoreApplication::translate("LockFile", "a process that its lock file does not name");
    // A process that ended on this host took its locks with it.
    if (isNumber && pid > 0 && sameHost && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return Stale;
    if (held == 1) {
        m_unheldSince = -1;
        return Live;
    }
    if (held == 0) {
        // Unheld: left behind once it stays so for a moment (its maker locks it just after making it).
        if (m_unheldSince < 0 || m_unheldNode != named.st_ino) {
            m_unheldNode = named.st_ino;
            m_unheldSince = m_waitedMs;
        }
        return m_waitedMs - m_unheldSince >= UnheldMs ? Stale : Live;
    }
    // No word of record locks: the age tells.
    const qint64 ageMs = (qint64(std::time(nullptr)) - qint64(named.st_mtime)) * 1000;
    return ageMs > StaleMs ? Stale : Live;
}

} // namespace Nuvra::Platform
