#pragma once

// The temporary file of a save into a folder held open (OpenFolder), put in the target's place
// only by commit. A link at the target's name is refused when the file is made and again just
// before it is put in place; a link planted after that is replaced, never written through. An
// existing file that the user may not write is refused as well: the rename would replace what the
// user could not have changed. The old file stays as it was until the file is put in place, and a
// file that is not committed is removed.
//
// The file is made as SaveTemporary says: without a name where the file system can, so that a
// save killed while it writes leaves nothing, else under a name of its own kind that a later save
// removes. It is put in place only as itself: a new target gets it by a link of the file, a
// target that is replaced is exchanged with it, and a look at the target afterwards undoes an
// exchange that moved another node there (put at the temporary's name meanwhile); such a save
// fails and the target stays as it was. Writes are watched as WatchedFile says: ask failure()
// before commit().
//
// File systems that refuse some of these calls (FUSE and NFS every rename flag, SMB the exchange
// and hard links, FUSE without links those too) get the best of what they have: a new target
// without the rename flag gets a hard link of the named temporary, which replaces nothing as well,
// and where links are refused too a plain rename after a last look that the name is free; a file
// that is replaced without the exchange is renamed over it, having kept a name of its own first (a
// second name, or where links are refused the file itself renamed aside) until the file is in its
// place. The temporary's name is looked at just before, and the target just after: another node
// that reached the target there is moved back to the temporary's name, or removed where that is
// taken again, the file replaced goes back, and the save fails. A target that other saves make or
// remove meanwhile is met as it is then, up to PlaceAttempts times. The saves of this program into
// one folder take turns at putting their files in place (a lock on the folder, or where that is
// refused one of the process), so that the look afterwards never takes another save's file for a
// node put there. A kept name that a killed save left is removed by a later save into the folder,
// or renamed back where it is the file put aside and its name is free (SaveTemporary).

#include "platform/openfolder.h"
#include "platform/watchedfile.h"

#include <sys/types.h>

namespace Nuvra::Platform {

class FolderSaveFile final : public WatchedFile<QFile>
{
public:
    // Times the file is put in place as a new target or as a replacement, each as the target's
    // name is found then, before a save that other saves keep racing gives up.
    static constexpr int PlaceAttempts = 16;
    // How long a save waits for its turn at putting its file in place while another save of this
    // program into the folder has it (a turn takes a few system calls), before it goes on without.
    static constexpr int PlacingTurnMs = 2000;

    enum Refusal {
        None,
        Link, // a symbolic link is at the target's name
        NotRegular, // a folder, pipe, socket or device is at the target's name
        NotWritable, // the file at the target's name may not be written by the user
        Replaced, // another node took the temporary's name before the file was put in place
        Failed, // the system refused: errorString() says why
    };

    // `name` is one name in `folder`, which must stay open while the file is.
    FolderSaveFile(const OpenFolder& folder, const QString& name);
    ~FolderSaveFile() override;

    // Makes the temporary file and opens it for writing; false with refusal() and errorString().
    // The temporaries and kept names that earlier saves into the folder left behind are removed
    // first.
    bool open();
    // Puts the file in the target's place and closes it; false (and the file removed) when a link
    // or another kind of node took the target's name, another node the temporary's, or the system
    // refused.
    bool commit();
    // Closes and removes the file; the target stays as it was.
    void cancelWriting();

    Refusal refusal() const noexcept { return m_refusal; }
    // The target's path.
    QString fileName() const override;

private:
    // What is at the target's name now (errno in `error` when it cannot be looked at), whether
    // anything is, and the mode of a regular file there (left as it was when there is none).
    Refusal targetKind(int& error, bool* present = nullptr, int* mode = nullptr) const;
    bool refuse(Refusal refusal, int error);
    // Whether `name` in the folder is the file written.
    bool holdsOurs(const QByteArray& name) const;
    // Puts the open file at the target's name; None, or why not (errno in `error`).
    Refusal place(int& error);
    // The named temporary in the place of the file at `target`, or at the free name `target`;
    // `again` when the name changed meanwhile (the file went, or a node came) and nothing was done.
    Refusal exchangeIn(const QByteArray& target, int& error, bool& again);
    Refusal putAsNew(const QByteArray& target, int& error, bool& again);
    // After the temporary was moved to `target`: None when the file there is ours; else the node
    // that took the temporary's name is taken away from the target and the save is Replaced.
    Refusal settle(const QByteArray& target);

    const OpenFolder& m_folder;
    QString m_name;
    // The temporary's name while it has one; empty for an unnamed file.
    QByteArray m_temporary;
    bool m_made = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    Refusal m_refusal = None;
};

} // namespace Nuvra::Platform
