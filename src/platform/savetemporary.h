#pragma once

// The temporary file of a save into a folder, made so that a save that never ends (the process
// killed while it writes) leaves nothing a later save cannot clean.
//
// Where the file system can, the file is made without a name (O_TMPFILE): it has none while it is
// written, and the system frees it with the last descriptor. Elsewhere it gets a name of its own
// kind, ".nuvra-save-<8 letters and digits>.tmp", and the writer holds a lock on it while it has
// that name; a later save into the folder removes every file so named whose lock is free, as its
// writer is gone. A name of this kind is also what an unnamed file takes for the moment of its
// commit, when it replaces a file.
//
// The file that a save replaces keeps a name of its own, ".nuvra-kept-...", while the save puts
// its file in place, locked by the save the same way: a later save removes it where its lock is
// free, or, where it is the file itself put aside (on a file system without links) and its name
// is still free, renames it back there. Where the file system refuses locks, nothing tells a live
// save from a gone one: such names are kept.

#include <QtCore/QByteArray>

namespace Nuvra::Platform::SaveTemporary {

// The name's parts: the prefix, this many letters and digits, the ending.
inline constexpr char Prefix[] = ".nuvra-save-";
inline constexpr int Letters = 8;
inline constexpr char Ending[] = ".tmp";
// The start of the name that a file being replaced keeps while the save runs: followed by this many
// letters and digits and the ending, for a second name of the file; or by the letters, the
// separator and the name it was renamed from, for the file itself put aside.
inline constexpr char KeptPrefix[] = ".nuvra-kept-";
inline constexpr char KeptSeparator = '-';
// Attempts at a free name before the folder counts as full of them.
inline constexpr int NameAttempts = 100;

// Whether `name` is of the kind these files are named.
bool IsTemporaryName(const QByteArray& name);
// Whether `name` is a kept name; `from` (when given) gets the name a file put aside came from, and
// is empty for a second name.
bool IsKeptName(const QByteArray& name, QByteArray* from = nullptr);

// The errors by which a file system (or the kernel) says it has no such call or flag: FUSE and NFS
// refuse every rename flag with EINVAL, SMB the exchange, an older kernel the call itself.
bool CallRefused(int error);

// Renames `from` to `to` in `folder` only where `to` is free: by RENAME_NOREPLACE, or where the
// flag is refused after a look that it is. -1 with errno (EEXIST when `to` is taken).
int RenameToFree(int folder, const QByteArray& from, const QByteArray& to);

// A new file for writing in `folder` (a descriptor), with mode 0666 less the umask: unnamed when
// the file system can make one and `unnamed` allows it (`name` empty), else named and locked
// (`name` set). -1 with errno on failure.
int Make(int folder, bool unnamed, QByteArray& name);

// Gives the unnamed file on `fd` the name `name` in `folder`; -1 with errno (EEXIST when the name
// is taken: nothing is replaced).
int Link(int fd, int folder, const QByteArray& name);

// Gives the unnamed file on `fd` a new temporary name in `folder`; false with errno.
bool LinkUnderNewName(int fd, int folder, QByteArray& name);

// Gives the file on `fd`, one with a name, a second name in `folder` of the kept kind, and opens
// that name on `held` (-1 where it cannot be), locked: a file system that numbers each name of a
// file on its own (FUSE) locks the names apart. The caller closes `held` once the name is gone.
// False with errno.
bool LinkUnderKeptName(int fd, int folder, QByteArray& name, int& held);

// Renames the file at `target` in `folder` to a kept name that records `target`; `fd`, open on that
// file (or -1), is locked first. False with errno (ENAMETOOLONG where the name cannot record it).
bool RenameUnderKeptName(int fd, int folder, const QByteArray& target, QByteArray& name);

// Removes the temporaries and kept names of earlier saves into `folder` whose writers are gone (a
// file put aside goes back to its name where that is free); files of every other name, links and
// nodes that are no files stay as they are.
void RemoveAbandoned(int folder);

// Whether unnamed files are made where the file system can (the default). Off, every temporary is
// named, as on a file system without them; for the tests of that road.
void SetUnnamedAllowed(bool allowed);
bool UnnamedAllowed();

} // namespace Nuvra::Platform::SaveTemporary
