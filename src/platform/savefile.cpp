#include "platform/savefile.h"

#include <QtCore/QSaveFile>

#include <cerrno>

#include <unistd.h>

namespace Nuvra::Platform {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, bool* opened)
{
    QSaveFile file(path);
    QString reason;
    // Unbuffered: each write reaches the system here, where its result is seen; a buffered write
    // that falls short at the last flush would pass unnoticed at the commit.
    const bool open = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (opened)
        *opened = open;
    if (!open) {
        reason = file.errorString();
    } else {
        for (qint64 done = 0; done < bytes.size();) {
            const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
            if (written <= 0) {
                reason = file.errorString();
                break;
            }
            done += written;
        }
        // A file system that cannot sync counts as synced.
        if (reason.isEmpty() && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            reason = qt_error_string(errno);
        if (reason.isEmpty() && !file.commit())
            reason = file.errorString();
        if (!reason.isEmpty())
            file.cancelWriting();
    }
    if (error)
        *error = reason;
    return reason.isEmpty();
}

} // namespace Nuvra::Platform
