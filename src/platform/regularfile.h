#pragma once

// Reading a file that came from outside (an image, a profile, a palette, a skin, a preset, a
// settings file, a stroke file): only a regular file is ever read.
//
// The name is opened without blocking (a named pipe without a writer, or a device, would hold an
// ordinary open for ever) and the open descriptor is then checked with fstat, so no swap of the
// name between a check and the open can slip another kind of file in. A name is never checked on
// its own before the open.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QFile;

namespace Nuvra::Platform {

// Why a file was not opened or read.
struct FileRefusal
{
    enum Kind {
        None, // opened (or read) as a regular file
        OpenFailed, // the open failed: error holds errno, text the system's words
        Folder,
        Pipe,
        Socket,
        Device,
        OtherKind, // anything else that is no regular file
        TooLarge, // more bytes than the caller takes
        ReadFailed, // the read failed or fell short: text the device's words
    };
    Kind kind = None;
    int error = 0;
    QString text;

    bool isNotRegular() const noexcept { return kind >= Folder && kind <= OtherKind; }
};

// The kind of a file mode that is no regular file (None for a regular file).
FileRefusal::Kind KindOfMode(unsigned mode) noexcept;

// Whether a symbolic link at the name itself is opened through.
enum class FileLinks { Follow, Refuse };

// Opens path read-only as described above. On success `file` is open on the regular file and owns
// the descriptor; otherwise it stays closed and `refusal` (when given) says why. A file opened on
// its descriptor has no name of its own (fileName() is empty unless a subclass keeps one). With
// FileLinks::Refuse a link at the name is not opened: the refusal is OpenFailed with ELOOP.
bool OpenRegularFile(
    QFile& file, const QString& path, FileRefusal* refusal = nullptr, FileLinks links = FileLinks::Follow);

// The whole regular file at path when it holds at most maxBytes (a larger one is refused before
// it is read, and one that grows past it while read is refused too).
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, FileRefusal* refusal = nullptr);

} // namespace Nuvra::Platform
