#pragma once

// The temporary file of a save (QSaveFile: a unique new file beside the target, renamed over it
// only by commit), remembering the first refusal of the device. A file device forgets its error
// at the next successful seek or write, and QSaveFile's commit looks at failed writes only, not at
// a failed flush (inside a seek, or at the close), so a writer that ignores a write's result would
// otherwise have a short file committed. Ask failure() before commit().

#include <QtCore/QSaveFile>
#include <QtCore/QString>

namespace Nuvra::Platform {

class WatchedSaveFile final : public QSaveFile
{
public:
    // Bytes written between two starts of the system's write-out of the file: the sync at the end
    // then waits for the last of them, not for the whole file.
    static constexpr qint64 WriteOutBytes = qint64(8) << 20;

    using QSaveFile::QSaveFile;

    bool seek(qint64 pos) override;

    // Why the device could not take what was written, empty when it did: the buffered bytes are
    // handed to the system and synced (a file system that cannot sync counts as synced). A full
    // disk shows only here for the last bytes, and on some file systems only at the sync.
    QString failure();

protected:
    // A short write is no refusal yet: the rest goes again, and a full disk then names itself.
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Starts writing out what the system holds of the file, without waiting for it. Only a hint:
    // a failure of the write-out shows at the sync.
    void startWriteOut(qint64 written);
    // A failure that came without a cause (a write that fell short) takes the text of the next
    // one, which has it.
    bool noted(bool ok);

    QString m_failure;
    qint64 m_sinceWriteOut = 0;
};

} // namespace Nuvra::Platform
