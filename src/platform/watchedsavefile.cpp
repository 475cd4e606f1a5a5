/*
 * Wraps the save file's seeks, writes and flushes so that an error text sticks in m_failure even
 * when a later operation succeeds. Large writes also start the write-out early, which leaves
 * failure() less to wait for in its sync.
 */
#include "platform/watchedsavefile.h"

#include <QtCore/QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Nuvra::Platform {

bool WatchedSaveFile::seek(qint64 pos)
{
    return noted(QSaveFile::seek(pos));
}

QString WatchedSaveFile::failure()
{
    // A flush that fell short goes once more, and the disk then names the cause.
    if (!noted(flush()))
        flush();
    noted(error() == QFileDevice::NoError);
    const int fd = handle();
    if (m_failure.isEmpty() && fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        m_failure = qt_error_string(errno);
    return m_failure;
}

qint64 WatchedSaveFile::writeData(const char* data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        // If 6 of 10 bytes are taken, the next pass offers the other 4; zero must count as a
        // refusal, or the loop would never end.
        const qint64 written = QSaveFile::writeData(data + done, size - done);
        if (written <= 0) {
            noted(false);
            return -1;
        }
        done += written;
    }
    startWriteOut(size);
    return size;
}

void WatchedSaveFile::startWriteOut(qint64 written)
{
    m_sinceWriteOut += written;
    if (m_sinceWriteOut < WriteOutBytes)
        return;
    m_sinceWriteOut = 0;
    if (const int fd = handle(); fd >= 0)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool WatchedSaveFile::noted(bool ok)
{
    static const QString unknown = QFile().errorString();
    // Only an empty or generic text is replaced, so a specific cause outlives later errors.
    if (!ok && (m_failure.isEmpty() || m_failure == unknown))
        m_failure = errorString();
    return ok;
}

} // namespace Nuvra::Platform
