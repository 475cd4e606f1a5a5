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
    case NotWritable:
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(fileName()));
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

bool FolderSaveFile::open()
{
    m_refusal = None;
    if (isOpen() || !m_temporary.isEmpty() || !m_folder.isOpen() || m_name.isEmpty()
        || m_name.contains(QLatin1Char('/')))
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
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        static constexpr char Letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        QByteArray candidate(".");
        for (int i = 0; i < TemporaryLetters; ++i)
            candidate += Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
        candidate += ".tmp";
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
    if (mode >= 0)
        (void)::fchmod(fd, mode_t(mode));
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
