#pragma once

// A stand-in for the file systems a photo lives on besides the local disk, which refuse some of
// the calls a save makes: unnamed temporaries (O_TMPFILE), the rename flags (RENAME_NOREPLACE,
// RENAME_EXCHANGE), hard links and file locks (flock), each with the error number that file
// system's kernel client gives. refusingcalls.cpp stands in front of the C library's openat,
// renameat, renameat2, linkat, link and flock: linked into a test program it meets every library
// of the process; built as the library nuvra_test_refusingfs, it is preloaded into other programs
// (environment()). Only calls on names inside the folder given are refused; every other call goes
// through as it was.

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cerrno>

namespace Nuvra::Test {

// What a file system refuses, by the error it gives; 0 where it does as a local disk does.
struct Refusals
{
    const char* name;
    int unnamedFiles; // an open with O_TMPFILE
    int noReplace; // renameat2 with RENAME_NOREPLACE
    int exchange; // renameat2 with RENAME_EXCHANGE
    int hardLinks; // link and linkat
    int locks; // flock
};

// FUSE (bindfs, the desktop's network folders) and the kernel's NFS client: no unnamed files and
// no rename flag; hard links are made.
inline constexpr Refusals FuseOrNfs { "FUSE or NFS", EOPNOTSUPP, EINVAL, EINVAL, 0, 0 };
// A FUSE file system without hard links: the kernel answers EPERM for them.
inline constexpr Refusals FuseWithoutLinks { "FUSE without hard links", EOPNOTSUPP, EINVAL, EINVAL, EPERM, 0 };
// Such a folder where locks are refused as well, as by an NFS mount whose server keeps no locks.
inline constexpr Refusals FuseWithoutLinksOrLocks { "FUSE without hard links or locks", EOPNOTSUPP, EINVAL, EINVAL,
    EPERM, ENOLCK };
// The kernel's SMB client: no unnamed files, no exchange, and (from most servers) no hard links;
// RENAME_NOREPLACE it has.
inline constexpr Refusals Smb { "SMB", EOPNOTSUPP, 0, EINVAL, EOPNOTSUPP, 0 };
// A kernel older than the calls: O_TMPFILE reads as a folder opened for writing, renameat2 is
// unknown.
inline constexpr Refusals OlderKernel { "a kernel without the calls", EISDIR, ENOSYS, ENOSYS, 0, 0 };

// While it lives, the calls of this process on names in `folder` (and below it) meet `refusals`.
// One at a time in a process.
class RefusingFolder
{
public:
    RefusingFolder(const QString& folder, const Refusals& refusals);
    ~RefusingFolder();
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    // `base` with what a child process needs to meet the same: this test program (which has the
    // stand-in linked in) or another program, which gets it preloaded.
    QProcessEnvironment environment(QProcessEnvironment base) const;
    // The calls refused since it was made, in this process and in the children given environment():
    // a test that expects the stand-in to take part sees that it did.
    int refused() const;
    // Before the next call of this process that puts a save's temporary at another name, the node
    // at `node` (a path) is renamed over the temporary's name, as by another process that races
    // the save; how many such plantings there were.
    static void plantAtPlacing(const QString& node);
    static int planted();

private:
    QString m_folder;
    Refusals m_refusals;
    QTemporaryDir m_tallyDir;
    QString m_tally;
};

} // namespace Nuvra::Test
