#include "platform/openfolder.h"

#include "platform/tsanannotate.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Nuvra::Platform {

namespace {

// A descriptor that names the folder only: no read right is needed to create files in it.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int openPart(int at, const QByteArray& name)
{
    int fd;
    do
        fd = ::openat(at, name.constData(), FolderFlags | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The folder descriptors stay unseen by ThreadSanitizer all their life: it does not see them made
// (openat), so a look at one would be compared with whatever earlier descriptor had that number,
// on a thread whose close of it the sanitizer could not see. Outside the sanitizer these are the
// plain calls.
int describeDescriptor(int fd, struct stat* info)
{
#if defined(NUVRA_TSAN_ENABLED)
    return int(::syscall(SYS_fstat, fd, info));
#else
    return ::fstat(fd, info);
#endif
}

int duplicateDescriptor(int fd)
{
#if defined(NUVRA_TSAN_ENABLED)
    return int(::syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, 0));
#else
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
#endif
}

bool isLinkAt(int at, const QByteArray& name)
{
    struct stat info
    {
    };
    return ::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

OpenFolder::OpenFolder(int fd, QString path) noexcept
    : m_fd(fd)
    , m_path(std::move(path))
{
}

void OpenFolder::CloseDescriptor(int fd)
{
#if defined(NUVRA_TSAN_ENABLED)
    ::syscall(SYS_close, fd);
#else
    ::close(fd);
#endif
}

int OpenFolder::DescribeDescriptor(int fd, struct stat* info)
{
    return describeDescriptor(fd, info);
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        CloseDescriptor(m_fd);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            CloseDescriptor(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OpenFolder OpenFolder::open(const QString& path, int* error)
{
    const int fd = path.isEmpty() ? -1 : ::openat(AT_FDCWD, QFile::encodeName(path).constData(), FolderFlags);
    const int cause = path.isEmpty() ? ENOENT : errno;
    if (fd < 0) {
        if (error)
            *error = cause;
        return OpenFolder();
    }
    return OpenFolder(fd, path);
}

OpenFolder OpenFolder::below(const QString& relative, bool create, Refusal* refusal) const
{
    const auto refuse = [&](QString link, int error) {
        if (refusal)
            *refusal = Refusal { std::move(link), error };
        return OpenFolder();
    };
    if (m_fd < 0)
        return refuse(QString(), EBADF);
    int at = duplicateDescriptor(m_fd);
    if (at < 0)
        return refuse(QString(), errno);
    QString path = m_path;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(part);
        if (part == QLatin1String("..") || part == QLatin1String(".")) {
            CloseDescriptor(at);
            return refuse(QString(), EINVAL);
        }
        int fd = openPart(at, name);
        if (fd < 0 && errno == ENOENT && create) {
            // Another writer may make it meanwhile: then it is opened like any other.
            if (::mkdirat(at, name.constData(), 0777) != 0 && errno != EEXIST) {
                const int cause = errno;
                CloseDescriptor(at);
                return refuse(QString(), cause);
            }
            fd = openPart(at, name);
        }
        if (fd < 0) {
            const int cause = errno;
            const bool link = isLinkAt(at, name);
            CloseDescriptor(at);
            return refuse(link ? path : QString(), cause);
        }
        CloseDescriptor(at);
        at = fd;
    }
    return OpenFolder(at, path);
}

bool OpenFolder::isReachedBy(const QString& path) const
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return m_fd >= 0 && describeDescriptor(m_fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

QString OpenFolder::currentPath() const
{
    struct stat held
    {
    };
    // A removed folder has no name left; the system would still show its last one.
    if (m_fd < 0 || describeDescriptor(m_fd, &held) != 0 || held.st_nlink == 0)
        return QString();
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof(buffer));
    if (length <= 0 || std::size_t(length) >= sizeof(buffer))
        return QString();
    const QString now = QFile::decodeName(QByteArray(buffer, length));
    return isReachedBy(now) ? now : QString();
}

} // namespace Nuvra::Platform
