#pragma once

// The state record the file dialog keeps between runs in the shared file-dialog store: a QDataStream
// (big-endian, the stream's default version) of the marker 190, the version 3, the splitter's
// state, the places, the recent folders, the last folder, the details header's state, the view,
// the window geometry and the thumbnail size.
//
// The record is read back from a settings file, so it is checked like any outside input: a
// foreign marker or version, a count beyond the bytes present or a truncated field refuses the
// whole record.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace Nuvra::Document::FileFormat {

struct FileDialogStateRecord
{
    static constexpr qint32 Marker = 190;
    static constexpr qint32 Version = 3;

    QByteArray splitterState;
    QList<QUrl> places;
    QStringList history;
    QString directory;
    QByteArray headerState;
    qint32 viewMode = 2;
    QByteArray geometry;
    qint32 thumbnailSize = 96;

    QByteArray write() const;
    static std::optional<FileDialogStateRecord> read(const QByteArray& data);

    bool operator==(const FileDialogStateRecord&) const = default;
};

} // namespace Nuvra::Document::FileFormat
