/*
 * Turns the file dialog's state into bytes and back. Both directions go through the fields in the
 * same order, with a 32-bit count before each list, so they must be changed together. read fills a
 * local record and returns it only when every part was decoded.
 */
#include "filedialogs/filedialogstate.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

namespace {

// A count read from the record is believed only while its entries can still follow: each
// entry takes at least its four-byte length.
template <class T> bool readList(QDataStream& stream, QList<T>& list)
{
    qint32 count = 0;
    stream >> count;
    if (count < 0 || stream.status() != QDataStream::Ok)
        return false;
    const qint64 left = stream.device()->bytesAvailable();
    // A count of 1000 with 40 bytes left needs at least 4000 and is refused before reserve
    // allocates for it. The product is formed in 64 bits and cannot overflow.
    if (qint64(count) * 4 > left)
        return false;
    list.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        T value;
        stream >> value;
        // Four bytes is only the minimum per entry, so longer entries can still run out of data.
        if (stream.status() != QDataStream::Ok)
            return false;
        list << value;
    }
    return true;
}

} // namespace

QByteArray FileDialogStateRecord::write() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // The cast fixes the count at the four bytes that readList takes, whatever the container's
    // size type is.
    stream << Marker << Version << splitterState << qint32(places.size());
    for (const QUrl& url : places)
        stream << url;
    stream << qint32(history.size());
    for (const QString& path : history)
        stream << path;
    stream << directory << headerState << viewMode << geometry << thumbnailSize;
    return data;
}

std::optional<FileDialogStateRecord> FileDialogStateRecord::read(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    QDataStream stream(data);
    qint32 marker = 0;
    qint32 version = 0;
    stream >> marker >> version;
    if (stream.status() != QDataStream::Ok || marker != Marker || version != Version)
        return std::nullopt;
    FileDialogStateRecord record;
    stream >> record.splitterState;
    if (!readList(stream, record.places) || !readList(stream, record.history))
        return std::nullopt;
    stream >> record.directory >> record.headerState >> record.viewMode >> record.geometry >> record.thumbnailSize;
    // A stream keeps its first error, so one test covers all five reads.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return record;
}

} // namespace Nuvra::Document::FileFormat
