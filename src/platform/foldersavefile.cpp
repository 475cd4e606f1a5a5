#include "platform/foldersavefile.h"

#include "platform/savetemporary.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nuvra::Platform {

namespace {

// The errors of a file system that makes no hard links: FUSE without them (EPERM, earlier ENOSYS),
// SMB (EOPNOTSUPP), FAT (EPERM).
bool linksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// The file that a rename replaces keeps a name of its own until the result is known, so that a
// node put at the temporary's name between the last look and the rename takes its place only until
// the file is put back: a second name where the file system makes links, else the file itself,
// renamed aside just before the rename (the target's name is free for that moment). The save holds
// a lock on it meanwhile, which tells a later save that the name is still in use. A name too long
// to be recorded in a kept name of a file put aside is replaced by the rename alone, as before.
class KeptFile
{
public:
    KeptFile(int folder, const QByteArray& name)
        : m_folder(folder)
    {
        m_fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0 && SaveTemporary::LinkUnderKeptName(m_fd, folder, m_name, m_held))
            return;
        m_name.clear();
        if (m_fd >= 0 && !linksRefused(errno))
            return;
        m_aside = SaveTemporary::RenameUnderKeptName(m_fd, folder, name, m_name);
        if (!m_aside)
            m_name.clear();
    }
    ~KeptFile()
    {
        if (!m_name.isEmpty() && !m_onlyCopy)
            ::unlinkat(m_folder, m_name.constData(), 0);
        if (m_held >= 0)
            OpenFolder::CloseDescriptor(m_held);
        if (m_fd >= 0)
            OpenFolder::CloseDescriptor(m_fd);
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Puts the file back at the name, where that is free again; what another node holds stays, and
    // a file put aside then keeps its kept name, for a later save to put back.
    void putBack(const QByteArray& name)
    {
        if (m_name.isEmpty())
            return;
        if (!m_aside)
            (void)SaveTemporary::Link(m_fd, m_folder, name);
        else if (SaveTemporary::RenameToFree(m_folder, m_name, name) == 0)
            m_name.clear();
        else
            m_onlyCopy = true;
    }

private:
    int m_folder;
    int m_fd = -1;
    int m_held = -1; // the second name, locked
    QByteArray m_name;
    bool m_aside = false; // the file itself was renamed to m_name
    bool m_onlyCopy = false;
};

// Held while a file is put in place, so that the saves of this program into one folder take turns
// there: the look at the target afterwards then meets only what others did, as a node put at the
// temporary's name, and never takes another save's file for one. The turn is a lock on the folder,
// and where the file system refuses those, a lock of this process's own, which orders its saves
// at least. A holder that keeps it past the turn's bound is not waited for.
class PlacingTurn
{
public:
    explicit PlacingTurn(int folder)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(FolderSaveFile::PlacingTurnMs);
        int fd;
        do
            fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        m_fd = fd;
        // Each lock is polled, the process's own too (a timed wait on a mutex is a call that
        // ThreadSanitizer does not follow): 0 taken, EWOULDBLOCK held by another, else refused.
        const auto wait = [&](const auto& take) {
            int got;
            while ((got = take()) == EWOULDBLOCK && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            return got;
        };
        const int onFolder = m_fd < 0 ? EBADF : wait([&] { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; });
        if (onFolder != 0 && onFolder != EWOULDBLOCK)
            m_own = wait([] { return ownTurns().try_lock() ? 0 : EWOULDBLOCK; }) == 0;
    }
    ~PlacingTurn()
    {
        if (m_own)
            ownTurns().unlock();
        if (m_fd >= 0)
            OpenFolder::CloseDescriptor(m_fd);
    }
    PlacingTurn(const PlacingTurn&) = delete;
    PlacingTurn& operator=(const PlacingTurn&) = delete;

private:
    static std::mutex& ownTurns()
    {
        static std::mutex turns;
        return turns;
    }

    int m_fd = -1;
    bool m_own = false;
};

} // namespace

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

FolderSaveFile::Refusal FolderSaveFile::targetKind(int& error, bool* present, int* mode) const
{
    if (present)
        *present = false;
    struct stat info
    {
    };
    if (::fstatat(m_folder.descriptor(), QFile::encodeName(m_name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return error == ENOENT ? None : Failed;
    }
    if (present)
        *present = true;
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
    if (const Refusal kind = targetKind(cause, nullptr, &mode); kind != None)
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

FolderSaveFile::Refusal FolderSaveFile::exchangeIn(const QByteArray& target, int& error, bool& again)
{
    const int at = m_folder.descriptor();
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
    again = error == ENOENT;
    if (!SaveTemporary::CallRefused(error))
        return Failed;
    // A file system that cannot exchange: renamed over it, the last look at the temporary just
    // before, the file replaced kept until the file is in its place.
    KeptFile kept(at, target);
    if (::renameat(at, m_temporary.constData(), at, target.constData()) != 0) {
        error = errno;
        again = error == ENOENT;
        kept.putBack(target);
        return Failed;
    }
    const Refusal settled = settle(target);
    if (settled != None)
        kept.putBack(target);
    return settled;
}

FolderSaveFile::Refusal FolderSaveFile::putAsNew(const QByteArray& target, int& error, bool& again)
{
    const int at = m_folder.descriptor();
    if (::renameat2(at, m_temporary.constData(), at, target.constData(), RENAME_NOREPLACE) == 0)
        return settle(target);
    error = errno;
    again = error == EEXIST;
    if (again)
        return Failed;
    if (!SaveTemporary::CallRefused(error))
        return Failed;
    // Without the flag a link of the file replaces nothing either, and is one step on NFS too. The
    // temporary's name still leading to the file after the link says the link is of the file:
    // some file systems (FUSE's own numbering) give each name of a file a number of its own.
    if (::linkat(at, m_temporary.constData(), at, target.constData(), 0) == 0) {
        if (holdsOurs(m_temporary)) {
            ::unlinkat(at, std::exchange(m_temporary, QByteArray()).constData(), 0);
            return None;
        }
        return settle(target);
    }
    error = errno;
    again = error == EEXIST;
    if (again)
        return Failed;
    if (!linksRefused(error))
        return Failed;
    // Neither: renamed after a last look that the name is free, as where nothing better exists.
    struct stat info
    {
    };
    again = ::fstatat(at, target.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (again)
        return Failed;
    if (errno != ENOENT) {
        error = errno;
        return Failed;
    }
    if (::renameat(at, m_temporary.constData(), at, target.constData()) != 0) {
        error = errno;
        return Failed;
    }
    return settle(target);
}

FolderSaveFile::Refusal FolderSaveFile::settle(const QByteArray& target)
{
    const int at = m_folder.descriptor();
    const QByteArray moved = std::exchange(m_temporary, QByteArray());
    if (holdsOurs(target))
        return None;
    // Another node reached the target through the temporary's name: it goes back there, or, where
    // that name is taken again, away; it never stays as the result.
    struct stat other
    {
    };
    if (::fstatat(at, target.constData(), &other, AT_SYMLINK_NOFOLLOW) != 0)
        return Replaced;
    if (SaveTemporary::RenameToFree(at, target, moved) == 0)
        return Replaced;
    struct stat now
    {
    };
    if (::fstatat(at, target.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == other.st_dev
        && now.st_ino == other.st_ino)
        ::unlinkat(at, target.constData(), 0);
    return Replaced;
}

FolderSaveFile::Refusal FolderSaveFile::place(int& error)
{
    const PlacingTurn turn(m_folder.descriptor());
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
    // Other saves may make and remove the target's name meanwhile: the file goes in as a new one
    // or in the place of the one there, whichever the name holds when it is put there.
    for (int attempt = 0; attempt < PlaceAttempts; ++attempt) {
        if (!holdsOurs(m_temporary)) {
            m_temporary.clear(); // not ours to remove
            return Replaced;
        }
        bool present = false;
        if (const Refusal kind = targetKind(error, &present); kind != None)
            return kind;
        bool again = false;
        const Refusal put = present ? exchangeIn(target, error, again) : putAsNew(target, error, again);
        if (!again)
            return put;
    }
    error = EBUSY;
    return Failed;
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
    if (const Refusal kind = place(cause); kind != None) {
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
