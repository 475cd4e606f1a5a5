#include "platform/watchedfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Nuvra::Platform::WatchedFileDetail {

QString syncFailure(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return qt_error_string(errno);
    return QString();
}

void startWriteOut(int fd)
{
    // Only a hint: a failure of the write-out shows at the sync.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

const QString& unknownErrorText()
{
    static const QString text = QFile().errorString();
    return text;
}

} // namespace Nuvra::Platform::WatchedFileDetail
