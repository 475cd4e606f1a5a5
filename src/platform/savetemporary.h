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

#include <QtCore/QByteArray>

namespace Nuvra::Platform::SaveTemporary {

// The name's parts: the prefix, this many letters and digits, the ending.
inline constexpr char Prefix[] = ".nuvra-save-";
inline constexpr int Letters = 8;
inline constexpr char Ending[] = ".tmp";
// The start of a second name that a file being replaced keeps while the save runs.
inline constexpr char KeptPrefix[] = ".nuvra-kept-";
// Attempts at a free name before the folder counts as full of them.
inline constexpr int NameAttempts = 100;

// Whether `name` is of the kind these files are named.
bool IsTemporaryName(const QByteArray& name);

// A new file for writing in `folder` (a descriptor), with mode 0666 less the umask: unnamed when
// the file system can make one and `unnamed` allows it (`name` empty), else named and locked
// (`name` set). -1 with errno on failure.
int Make(int folder, bool unnamed, QByteArray& name);

// Gives the unnamed file on `fd` the name `name` in `folder`; -1 with errno (EEXIST when the name
// is taken: nothing is replaced).
int Link(int fd, int folder, const QByteArray& name);

// Gives the unnamed file on `fd` a new temporary name in `folder`; false with errno.
bool LinkUnderNewName(int fd, int folder, QByteArray& name);

// Gives the file on `fd`, one with a name, a second name in `folder` of a shape that no temporary
// has, so that removing abandoned temporaries never takes it; false with errno.
bool LinkUnderKeptName(int fd, int folder, QByteArray& name);

// Removes the temporaries of earlier saves into `folder` whose writers are gone; files of every
// other name, links and nodes that are no files stay as they are.
void RemoveAbandoned(int folder);

// Whether unnamed files are made where the file system can (the default). Off, every temporary is
// named, as on a file system without them; for the tests of that road.
void SetUnnamedAllowed(bool allowed);
bool UnnamedAllowed();

} // namespace Nuvra::Platform::SaveTemporary
