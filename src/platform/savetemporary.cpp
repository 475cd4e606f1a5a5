#include "platform/savetemporary.h"

#include "platform/openfolder.h"

#include <QtCore/QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Nuvra::Platform::SaveTemporary {

namespace {

std::atomic<bool> g_unnamedAllowed { true };

// Bytes of directory entries read at a time while looking for abandoned temporaries.
constexpr std::size_t ListingBytes = 16384;

// The prefix, the letters, and what ends the name.
QByteArray newName(const char* prefix = Prefix, const QByteArray& ending = Ending)
{
    static constexpr char Alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray name(prefix);
    for (int i = 0; i < Letters; ++i)
        name += Alphabet[QRandomGenerator::global()->bounded(int(sizeof(Alphabet) - 1))];
    return name + ending;
}

// Whether `name` starts with `prefix` and the letters and digits.
bool hasLetters(const QByteArray& name, const char* prefix)
{
    const qsizetype start = qsizetype(std::strlen(prefix));
    if (name.size() < start + Letters || !name.startsWith(prefix))
        return false;
    for (qsizetype i = start; i < start + Letters; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

int openAt(int folder, const char* name, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::openat(folder, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Held while the file has a name, so that a later save tells a live writer from a gone one. A
// file system without locks leaves the file unlocked; a later save then keeps it.
void lockWhileWritten(int fd)
{
    (void)::flock(fd, LOCK_EX | LOCK_NB);
}

// The errors of an O_TMPFILE open that say the file system (or the kernel) makes no unnamed file:
// FUSE, NFS and SMB give EOPNOTSUPP, a kernel older than the flag EISDIR or EINVAL.
bool noUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` leads to the file open on `fd`.
bool namesFile(int folder, const QByteArray& name, int fd)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return OpenFolder::DescribeDescriptor(fd, &held) == 0
        && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named);
}

// Locks the new file on `fd` made as `name` in `folder`. Another save's clean-up may take the file
// in the moment before the lock: it then holds the lock, or the name no longer leads to the file
// once it is locked, and false leaves the file to it. Once locked under its name the file is kept.
bool lockedUnderName(int folder, int fd, const QByteArray& name)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return namesFile(folder, name, fd);
}

// Whether the file put aside as `name` in `folder` is no longer the file of its name `from`: it is
// renamed back where that is free, and false then too; true where a regular file has the name.
bool replacedSince(int folder, const char* name, const QByteArray& from)
{
    if (RenameToFree(folder, name, from) == 0 || errno != EEXIST)
        return false;
    struct stat info
    {
    };
    return ::fstatat(folder, from.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

void removeIfAbandoned(int folder, const char* name, const QByteArray& from)
{
    const int fd = openAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held
    {
    };
    struct stat named
    {
    };
    // A free lock: its writer ended without putting the file in place or removing it.
    // A file put aside whose name is free again goes back there: its save was killed before its own
    // file took the name. It is removed only where another regular file has the name now.
    if (OpenFolder::DescribeDescriptor(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)
        && (from.isEmpty() || replacedSince(folder, name, from)))
        ::unlinkat(folder, name, 0);
    OpenFolder::CloseDescriptor(fd);
}

// Gives a file a new name of its own, of the prefix, letters and ending: `give` makes the name
// (0, or -1 with errno EEXIST where it is taken).
template <class Give> bool nameUnder(const char* prefix, const QByteArray& ending, Give give, QByteArray& name)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray candidate = newName(prefix, ending);
        if (give(candidate) == 0) {
            name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool linkUnder(int fd, int folder, const char* prefix, QByteArray& name)
{
    return nameUnder(
        prefix, Ending, [&](const QByteArray& candidate) { return Link(fd, folder, candidate); }, name);
}

} // namespace

bool IsTemporaryName(const QByteArray& name)
{
    const qsizetype length = qsizetype(std::strlen(Prefix) + Letters + std::strlen(Ending));
    return name.size() == length && hasLetters(name, Prefix) && name.endsWith(Ending);
}

bool IsKeptName(const QByteArray& name, QByteArray* from)
{
    if (from)
        from->clear();
    const qsizetype letters = qsizetype(std::strlen(KeptPrefix) + Letters);
    if (!hasLetters(name, KeptPrefix))
        return false;
    if (name.size() == letters + qsizetype(std::strlen(Ending)) && name.endsWith(Ending))
        return true;
    if (name.size() <= letters + 1 || name[letters] != KeptSeparator)
        return false;
    if (from)
        *from = name.mid(letters + 1);
    return true;
}

bool CallRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int RenameToFree(int folder, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!CallRefused(errno))
        return -1;
    struct stat info
    {
    };
    if (::fstatat(folder, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return ::renameat(folder, from.constData(), folder, to.constData());
}

void SetUnnamedAllowed(bool allowed)
{
    g_unnamedAllowed.store(allowed, std::memory_order_relaxed);
}

bool UnnamedAllowed()
{
    return g_unnamedAllowed.load(std::memory_order_relaxed);
}

int Make(int folder, bool unnamed, QByteArray& name)
{
    name.clear();
    if (unnamed && UnnamedAllowed()) {
        const int fd = openAt(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // It is put in place through its entry in /proc; without one it could never be.
            if (::faccessat(AT_FDCWD, procPath(fd).constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
                lockWhileWritten(fd);
                return fd;
            }
            OpenFolder::CloseDescriptor(fd);
        } else if (!noUnnamedFiles(errno)) {
            return -1;
        }
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray candidate = newName();
        const int fd
            = openAt(folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (lockedUnderName(folder, fd, candidate)) {
                name = candidate;
                return fd;
            }
            if (namesFile(folder, candidate, fd))
                ::unlinkat(folder, candidate.constData(), 0);
            OpenFolder::CloseDescriptor(fd);
            continue;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int Link(int fd, int folder, const QByteArray& name)
{
    return ::linkat(AT_FDCWD, procPath(fd).constData(), folder, name.constData(), AT_SYMLINK_FOLLOW);
}

bool LinkUnderNewName(int fd, int folder, QByteArray& name)
{
    return linkUnder(fd, folder, Prefix, name);
}

bool LinkUnderKeptName(int fd, int folder, QByteArray& name, int& held)
{
    held = -1;
    if (!linkUnder(fd, folder, KeptPrefix, name))
        return false;
    held = openAt(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (held >= 0)
        lockWhileWritten(held);
    return true;
}

bool RenameUnderKeptName(int fd, int folder, const QByteArray& target, QByteArray& name)
{
    if (fd >= 0)
        lockWhileWritten(fd);
    return nameUnder(
        KeptPrefix, KeptSeparator + target,
        [&](const QByteArray& candidate) { return RenameToFree(folder, target, candidate); }, name);
}

void RemoveAbandoned(int folder)
{
    // The folder is held by a descriptor that only names it: the listing needs one that reads it.
    const int listing = openAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    alignas(struct dirent64) char buffer[ListingBytes];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, listing, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const QByteArray name(entry->d_name);
            QByteArray from;
            if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN)
                && (IsTemporaryName(name) || IsKeptName(name, &from)))
                removeIfAbandoned(folder, entry->d_name, from);
        }
    }
    OpenFolder::CloseDescriptor(listing);
}

} // namespace Nuvra::Platform::SaveTemporary
