#pragma once

// A file device that remembers the first refusal of the system. A file device forgets its error at
// the next successful seek or write, and QSaveFile's commit looks at failed writes only, not at a
// failed flush (inside a seek, or at the close), so a writer that ignores a write's result would
// otherwise have a short file kept. Ask failure() before the file is put in the target's place.

#include <QtCore/QFile>
#include <QtCore/QString>

namespace Nuvra::Platform {

namespace WatchedFileDetail {

// Why the file on fd could not be synced, empty when it was (a file system that cannot sync
// counts as synced).
QString syncFailure(int fd);
// Starts writing out what the system holds of the file on fd, without waiting for it.
void startWriteOut(int fd);
// The text of a device that failed without naming a cause.
const QString& unknownErrorText();

} // namespace WatchedFileDetail

template <class File> class WatchedFile : public File
{
public:
    // Bytes written between two starts of the system's write-out of the file: the sync at the end
    // then waits for the last of them, not for the whole file.
    static constexpr qint64 WriteOutBytes = qint64(8) << 20;

    using File::File;

    bool seek(qint64 pos) override { return noted(File::seek(pos)); }

    // Why the device could not take what was written, empty when it did: the buffered bytes are
    // handed to the system and synced. A full disk shows only here for the last bytes, and on some
    // file systems only at the sync.
    QString failure()
    {
        // A flush that fell short goes once more, and the disk then names the cause.
        if (!noted(this->flush()))
            this->flush();
        noted(this->error() == QFileDevice::NoError);
        if (const int fd = this->handle(); m_failure.isEmpty() && fd >= 0)
            m_failure = WatchedFileDetail::syncFailure(fd);
        return m_failure;
    }

protected:
    // A short write is no refusal yet: the rest goes again, and a full disk then names itself.
    qint64 writeData(const char* data, qint64 size) override
    {
        for (qint64 done = 0; done < size;) {
            const qint64 written = File::writeData(data + done, size - done);
            if (written <= 0) {
                noted(false);
                return -1;
            }
            done += written;
        }
        m_sinceWriteOut += size;
        if (m_sinceWriteOut >= WriteOutBytes) {
            m_sinceWriteOut = 0;
            if (const int fd = this->handle(); fd >= 0)
                WatchedFileDetail::startWriteOut(fd);
        }
        return size;
    }

private:
    // A failure that came without a cause (a write that fell short) takes the text of the next
    // one, which has it.
    bool noted(bool ok)
    {
        if (!ok && (m_failure.isEmpty() || m_failure == WatchedFileDetail::unknownErrorText()))
            m_failure = this->errorString();
        return ok;
    }

    QString m_failure;
    qint64 m_sinceWriteOut = 0;
};

} // namespace Nuvra::Platform
