/*
 * Lists a folder through a descriptor it opens itself, which passes to the directory stream and is
 * closed along with it.
 */
#include "platform/foldernames.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Nuvra::Platform {

bool ListFolderNames(const QByteArray& path, std::vector<QByteArray>& names)
{
    names.clear();
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // On success the stream owns fd; only when this call fails must fd be closed by hand.
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder); // closes fd
    return true;
}

} // namespace Nuvra::Platform
