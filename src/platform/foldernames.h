#pragma once

// The names in one folder as the system stores them: bytes, so that a name that is not valid
// UTF-8 stays itself (see filenames.h). "." and ".." are left out.
//
// The folder is opened with open() and then listed, rather than by opendir() alone: a thread
// sanitizer learns of the descriptor opendir makes only when it is closed, so a number handed out
// again after another thread closed it would look like a race with that thread.

#include <QtCore/QByteArray>

#include <vector>

namespace Nuvra::Platform {

// False when the folder cannot be opened (errno tells why); names then stays empty.
bool ListFolderNames(const QByteArray& path, std::vector<QByteArray>& names);

} // namespace Nuvra::Platform
