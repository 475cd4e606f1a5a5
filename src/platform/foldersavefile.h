#pragma once

// The temporary file of a save into a folder held open (OpenFolder), put in the target's place
// only by commit: a new file made beside the target without following a link, renamed over the
// target's name. A link at the target's name is refused when the file is made and again just
// before the rename; a link planted after that is replaced by the rename, never written through.
// An existing file that the user may not write is refused as well: the rename would replace what
// the user could not have changed. The old file stays as it was until the rename, and a file that
// is not committed is removed. The temporary's name is short and its own (".<8 letters>.tmp"),
// so that any name the file system takes can be a target. Writes are watched as WatchedFile says:
// ask failure() before commit().

#include "platform/openfolder.h"
#include "platform/watchedfile.h"

namespace Nuvra::Platform {

class FolderSaveFile final : public WatchedFile<QFile>
{
public:
    enum Refusal {
        None,
        Link, // a symbolic link is at the target's name
        NotRegular, // a folder, pipe, socket or device is at the target's name
        NotWritable, // the file at the target's name may not be written by the user
        Failed, // the system refused: errorString() says why
    };

    // `name` is one name in `folder`, which must stay open while the file is.
    FolderSaveFile(const OpenFolder& folder, const QString& name);
    ~FolderSaveFile() override;

    // The temporary's name: a dot, this many letters and digits, ".tmp".
    static constexpr int TemporaryLetters = 8;

    // Makes the temporary file and opens it for writing; false with refusal() and errorString().
    bool open();
    // Closes the file and renames it over the target's name; false (and the file removed) when a
    // link or another kind of node took the name, or the rename failed.
    bool commit();
    // Closes and removes the file; the target stays as it was.
    void cancelWriting();

    Refusal refusal() const noexcept { return m_refusal; }
    // The target's path.
    QString fileName() const override;

private:
    // What is at the target's name now (errno in `error` when it cannot be looked at), and the
    // mode of a regular file there (left as it was when there is none).
    Refusal targetKind(int& error, int* mode = nullptr) const;
    bool refuse(Refusal refusal, int error);

    const OpenFolder& m_folder;
    QString m_name;
    QByteArray m_temporary;
    Refusal m_refusal = None;
};

} // namespace Nuvra::Platform
