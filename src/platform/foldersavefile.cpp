#include "platform/foldersavefile.h"

#include "platform/savetemporary.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Platform {

FolderSaveFile::FolderSaveFile(const OpenFolder& folder, const QString& name)
    : m_folder(folder)
    , m_name(name)
{
}

FolderSaveFile::~FolderSaveFile()
{
    cancelWriting();
}

QString FolderSaveFile::fileName() const
{
    return m_folder.path() + QLatin1Char('/') + m_name;
}

bool FolderSaveFile::refuse(Refusal refusal, int error)
{
    m_refusal = refusal;
    switch (refusal) {
    case Link:
        setErrorString(QStringLiteral("%1 is a symbolic link.").arg(fileName()));
        break;
    case NotRegular:
        setErrorString(QStringLiteral("%1 is not a regular file.").arg(fileName()));
        break;
    case NotWritable:
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(fileName()));
        break;
    case Replaced:
        setErrorString(QStringLiteral("The temporary file of %1 was replaced by another.").arg(fileName()));
        break;
    default:
        setErrorString(qt_error_string(error));
        break;
    }
    return false;
}

FolderSaveFile::Refusal FolderSaveFile::targetKind(int& error, int* mode) const
{
    struct stat info
    {
    };
    if (::fstatat(m_folder.descriptor(), QFile::encodeName(m_name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return error == ENOENT ? None : Failed;
    }
    if (S_ISLNK(info.st_mode))
        return Link;
    if (!S_ISREG(info.st_mode))
        return NotRegular;
    if (mode)
        *mode = int(info.st_mode & 07777);
    return None;
}

bool FolderSaveFile::holdsOurs(const QByteArray& name) const
{
    struct stat info
    {
    };
    return ::fstatat(m_folder.descriptor(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && info.st_dev == m_device && info.st_ino == m_inode;
}

bool FolderSaveFile::open()
{
    m_refusal = None;
    if (isOpen() || m_made || !m_folder.isOpen() || m_name.isEmpty() || m_name.contains(QLatin1Char('/')))
        return refuse(Failed, EINVAL);
    int mode = -1;
    int cause = 0;
    if (const Refusal kind = targetKind(cause, &mode); kind != None)
        return refuse(kind, cause);
    // As a save by path refuses it: the user's own right to write the file, not the folder's.
    const QByteArray target = QFile::encodeName(m_name);
    if (mode >= 0 && ::faccessat(m_folder.descriptor(), target.constData(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM))
        return refuse(NotWritable, errno);
    SaveTemporary::RemoveAbandoned(m_folder.descriptor());
    const int fd = SaveTemporary::Make(m_folder.descriptor(), true, m_temporary);
    if (fd < 0)
        return refuse(Failed, errno);
    m_made = true;
    struct stat info
    {
    };
    if (OpenFolder::DescribeDescriptor(fd, &info) != 0) {
        cause = errno;
        OpenFolder::CloseDescriptor(fd);
        if (!m_temporary.isEmpty())
            ::unlinkat(m_folder.descriptor(), m_temporary.constData(), 0);
        m_temporary.clear();
        m_made = false;
        return refuse(Failed, cause);
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    // The file that is replaced keeps its permissions.
    if (mode >= 0)
        (void)::fchmod(fd, mode_t(mode));
    if (!QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        OpenFolder::CloseDescriptor(fd);
        cancelWriting();
        return refuse(Failed, EBADF);
    }
    return true;
}

FolderSaveFile::Refusal FolderSaveFile::exchangeIn(const QByteArray& target, int& error)
{
    const int at = m_folder.descriptor();
    if (!holdsOurs(m_temporary)) {
        m_temporary.clear(); // not ours to remove
        return Replaced;
    }
    // The two names swap at once: the old file is never lost to a node put at the temporary's name.
    if (::renameat2(at, m_temporary.constData(), at, target.constData(), RENAME_EXCHANGE) == 0) {
        if (holdsOurs(target)) {
            ::unlinkat(at, m_temporary.constData(), 0); // the file replaced
            m_temporary.clear();
            return None;
        }
        ::renameat2(at, m_temporary.constData(), at, target.constData(), RENAME_EXCHANGE);
        m_temporary.clear();
        return Replaced;
    }
    error = errno;
    if (error == ENOENT) {
        // The target went meanwhile: the file goes there as a new one.
        if (::renameat2(at, m_temporary.constData(), at, target.constData(), RENAME_NOREPLACE) != 0) {
            error = errno;
            return Failed;
        }
    } else if (error == EINVAL || error == ENOSYS) {
        // A file system that cannot exchange: renamed over it, the last look just before.
        if (::renameat(at, m_temporary.constData(), at, target.constData()) != 0) {
            error = errno;
            return Failed;
        }
    } else {
        return Failed;
    }
    const QByteArray moved = std::exchange(m_temporary, QByteArray());
    if (holdsOurs(target))
        return None;
    // Another node reached the target through the temporary's name: it goes back there.
    ::renameat2(at, target.constData(), at, moved.constData(), RENAME_NOREPLACE);
    return Replaced;
}

FolderSaveFile::Refusal FolderSaveFile::place(int& error)
{
    const QByteArray target = QFile::encodeName(m_name);
    if (m_temporary.isEmpty()) {
        // Unnamed: a new target is the file itself, linked in; nothing can be swapped in its place.
        if (SaveTemporary::Link(handle(), m_folder.descriptor(), target) == 0)
            return None;
        error = errno;
        if (error != EEXIST)
            return Failed;
        if (const Refusal kind = targetKind(error); kind != None)
            return kind;
        if (!SaveTemporary::LinkUnderNewName(handle(), m_folder.descriptor(), m_temporary)) {
            error = errno;
            return Failed;
        }
    }
    return exchangeIn(target, error);
}

bool FolderSaveFile::commit()
{
    if (!m_made || !isOpen())
        return refuse(Failed, EBADF);
    // The bytes still buffered reach the system before the file is put in place.
    if (!flush() || error() != QFileDevice::NoError) {
        const QString cause = errorString();
        cancelWriting();
        setErrorString(cause);
        m_refusal = Failed;
        return false;
    }
    int cause = 0;
    Refusal kind = targetKind(cause);
    if (kind == None)
        kind = place(cause);
    if (kind != None) {
        cancelWriting();
        return refuse(kind, cause);
    }
    QFile::close();
    m_made = false;
    return true;
}

void FolderSaveFile::cancelWriting()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty() && holdsOurs(m_temporary))
        ::unlinkat(m_folder.descriptor(), m_temporary.constData(), 0);
    m_temporary.clear();
    m_made = false;
}

} // namespace Nuvra::Platform
