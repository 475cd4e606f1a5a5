#include "platform/foldersavefile.h"

#include <QtCore/QRandomGenerator>

#include <cerrno>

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
    default:
        setErrorString(qt_error_string(error));
        break;
    }
    return false;
}

FolderSaveFile::Refusal FolderSaveFile::targetKind(int& error, unsigned* mode) const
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
        *mode = info.st_mode & 07777;
    return None;
}

bool FolderSaveFile::open()
{
    m_refusal = None;
    if (isOpen() || !m_temporary.isEmpty() || !m_folder.isOpen() || m_name.isEmpty()
        || m_name.contains(QLatin1Char('/')))
        return refuse(Failed, EINVAL);
    unsigned mode = 0;
    int cause = 0;
    if (const Refusal kind = targetKind(cause, &mode); kind != None)
        return refuse(kind, cause);
    const QByteArray base = QFile::encodeName(m_name) + '.';
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray candidate
            = base + QByteArray::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
        fd = ::openat(
            m_folder.descriptor(), candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            m_temporary = candidate;
        else if (errno != EEXIST && errno != EINTR)
            return refuse(Failed, errno);
    }
    if (fd < 0)
        return refuse(Failed, EEXIST);
    // The file that is replaced keeps its permissions.
    if (mode != 0)
        (void)::fchmod(fd, mode);
    if (!QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        OpenFolder::CloseDescriptor(fd);
        ::unlinkat(m_folder.descriptor(), m_temporary.constData(), 0);
        m_temporary.clear();
        return refuse(Failed, EBADF);
    }
    return true;
}

bool FolderSaveFile::commit()
{
    if (m_temporary.isEmpty() || !isOpen())
        return refuse(Failed, EBADF);
    QFile::close();
    if (error() != QFileDevice::NoError) {
        const QString cause = errorString();
        cancelWriting();
        setErrorString(cause);
        m_refusal = Failed;
        return false;
    }
    int cause = 0;
    if (const Refusal kind = targetKind(cause); kind != None) {
        cancelWriting();
        return refuse(kind, cause);
    }
    const bool done = ::renameat(m_folder.descriptor(), m_temporary.constData(), m_folder.descriptor(),
                          QFile::encodeName(m_name).constData())
        == 0;
    cause = errno;
    if (!done) {
        cancelWriting();
        return refuse(Failed, cause);
    }
    m_temporary.clear();
    return true;
}

void FolderSaveFile::cancelWriting()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty()) {
        ::unlinkat(m_folder.descriptor(), m_temporary.constData(), 0);
        m_temporary.clear();
    }
}

} // namespace Nuvra::Platform
