#pragma once

// The members of a skin's zip archive, read into memory as a whole when the skin is opened.
//
// A skin archive comes from outside the program, so every member name, size and count is checked
// against the limits below, and a member name that would climb out of the skin (a ".." part, an
// absolute path, a drive letter) refuses the archive. Reading is all or nothing: a damaged member
// (bad data, wrong CRC, encrypted, truncated, holding more than recorded) refuses the whole archive, so a skin is never
// half applied. Reading everything at once also means that no open archive handle is shared by
// the images and palettes read later, and nothing of the archive is read off the GUI thread.
//
// Member names are looked up without regard to letter case, as skins made on other systems
// expect; two members whose names differ only in case refuse the archive.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace Nuvra::Style {

class SkinArchive
{
public:
    // Largest archive file read (bytes).
    static constexpr qint64 MaxArchiveSize = qint64(64) << 20;
    // Most members (folders included) an archive may hold.
    static constexpr int MaxEntries = 4096;
    // Largest uncompressed member (bytes).
    static constexpr qint64 MaxEntrySize = qint64(16) << 20;
    // Largest sum of the uncompressed members (bytes).
    static constexpr qint64 MaxTotalSize = qint64(128) << 20;
    // Longest member name (bytes).
    static constexpr int MaxNameLength = 1024;

    // Reads the archive file. An encrypted member refuses the archive, with or without the
    // password (kept for the skins' paths that name one). False with errorString() on any fault,
    // and the archive is then empty.
    bool readFile(const QString& path, const QByteArray& password = QByteArray());
    // The same over an archive held in memory.
    bool read(const QByteArray& bytes, const QByteArray& password = QByteArray());

    bool contains(const QString& name) const;
    // The member's bytes (empty for a missing member or a folder).
    QByteArray member(const QString& name) const;
    int memberCount() const { return int(m_members.size()); }
    const QString& errorString() const { return m_error; }

    // Whether a member name stays inside the skin once '\' is read as '/'.
    static bool isSafeMemberName(const QString& name);

private:
    bool fail(const QString& message);

    QHash<QString, QByteArray> m_members; // by case-folded name with '/' separators
    QString m_error;
};

} // namespace Nuvra::Style
