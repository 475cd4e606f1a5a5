/*
 * Opens a path without blocking, judges from the open descriptor what was reached, and gives the
 * caller's QFile only a regular file. ReadRegularFile builds on OpenRegularFile and adds the size
 * limit. Failures found here leave through refuse(), which fills the optional refusal and returns
 * false, while success resets the refusal, so one object can serve several calls. KindOfMode
 * classifies both the open descriptor and, when the open failed, the name.
 */
#include "platform/regularfile.h"

#include <QtCore/QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Platform {

namespace {

bool refuse(FileRefusal* refusal, FileRefusal::Kind kind, int error, const QString& text)
{
    if (refusal)
        *refusal = FileRefusal { kind, error, text };
    return false;
}

QString kindText(FileRefusal::Kind kind)
{
    switch (kind) {
    case FileRefusal::Folder:
        return QStringLiteral("This is a folder, not a file.");
    case FileRefusal::Pipe:
        return QStringLiteral("This is a named pipe, not a file.");
    case FileRefusal::Socket:
        return QStringLiteral("This is a socket, not a file.");
    case FileRefusal::Device:
        return QStringLiteral("This is a device, not a file.");
    default:
        return QStringLiteral("This is not a regular file.");
    }
}

} // namespace

FileRefusal::Kind KindOfMode(unsigned mode) noexcept
{
    if (S_ISREG(mode))
        return FileRefusal::None;
    if (S_ISDIR(mode))
        return FileRefusal::Folder;
    if (S_ISFIFO(mode))
        return FileRefusal::Pipe;
    if (S_ISSOCK(mode))
        return FileRefusal::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileRefusal::Device;
    return FileRefusal::OtherKind;
}

bool OpenRegularFile(QFile& file, const QString& path, FileRefusal* refusal, FileLinks links)
{
    // QFile takes a new name only while closed.
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    if (path.isEmpty())
        return refuse(refusal, FileRefusal::OpenFailed, ENOENT, qt_error_string(ENOENT));
    // The program's own embedded resources live in memory: nothing there can block.
    if (path.startsWith(QLatin1Char(':'))) {
        if (!file.open(QIODevice::ReadOnly))
            return refuse(refusal, FileRefusal::OpenFailed, ENOENT, file.errorString());
        if (refusal)
            *refusal = FileRefusal {};
        return true;
    }
    // O_NOCTTY: a terminal named here must not become the program's controlling terminal.
    const int noFollow = links == FileLinks::Refuse ? O_NOFOLLOW : 0;
    // With O_NONBLOCK a pipe without a writer opens at once, so it gets as far as the fstat check
    // and is refused there as Pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
    if (fd < 0) {
        // Kept before the look at the name below, which can overwrite errno.
        const int error = errno;
        // Must come before the stat below: that follows links, so it would describe the link's
        // target instead of reporting ELOOP.
        if (noFollow && error == ELOOP)
            return refuse(refusal, FileRefusal::OpenFailed, error, qt_error_string(error));
        // A socket cannot be opened at all; what it is says more than the system's text. Only
        // the refusal's words come from this look at the name.
        struct stat named
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &named) == 0) {
            // A regular file that may not be read gives None here and falls through to the
            // system's text, such as that for EACCES.
            if (const FileRefusal::Kind kind = KindOfMode(named.st_mode); kind != FileRefusal::None)
                return refuse(refusal, kind, error, kindText(kind));
        }
        return refuse(refusal, FileRefusal::OpenFailed, error, qt_error_string(error));
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(refusal, FileRefusal::OpenFailed, error, qt_error_string(error));
    }
    // The error is 0 because no system call failed: the open worked, but on the wrong kind of
    // node.
    if (const FileRefusal::Kind kind = KindOfMode(info.st_mode); kind != FileRefusal::None) {
        ::close(fd);
        return refuse(refusal, kind, 0, kindText(kind));
    }
    // Reads of a regular file never block; the flag goes so that nothing later mistakes it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // AutoCloseHandle passes the descriptor to `file`, so closing `file` closes it too.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString text = file.errorString();
        ::close(fd);
        return refuse(refusal, FileRefusal::OpenFailed, 0, text);
    }
    if (refusal)
        *refusal = FileRefusal {};
    return true;
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, FileRefusal* refusal)
{
    QFile file;
    if (!OpenRegularFile(file, path, refusal))
        return false;
    const QString tooLarge = QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes);
    if (file.size() > maxBytes)
        return refuse(refusal, FileRefusal::TooLarge, 0, tooLarge);
    // The extra byte reveals growth since the size check: with maxBytes 100 up to 101 bytes are
    // asked for, 100 pass and 101 are refused.
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(refusal, FileRefusal::ReadFailed, 0, file.errorString());
    if (data.size() > maxBytes)
        return refuse(refusal, FileRefusal::TooLarge, 0, tooLarge);
    // Assigned only after every check, so a refusal leaves the caller's bytes untouched.
    bytes = std::move(data);
    if (refusal)
        *refusal = FileRefusal {};
    return true;
}

} // namespace Nuvra::Platform
