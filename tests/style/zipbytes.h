#pragma once

// Zip archives built in memory, member by member, for the archive reader's tests: stored or
// deflated members whose recorded sizes and checksums a test may falsify, so that damaged and
// hostile archives can be made without an archiver.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <zlib.h>

namespace Nuvra::Test {

struct ZipMember
{
    QByteArray name;
    QByteArray data;
    qint64 recordedSize = -1; // the size written in the headers; -1: the data's size
    quint32 crcFlip = 0; // bits flipped in the recorded checksum (of the first recordedSize bytes)
    bool deflated = false;
    qint64 recordedStoredSize = -1; // the stored (compressed) size written; -1: the stored bytes' size
};

namespace zipbytes_detail {

inline void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The raw deflate stream of the bytes, as zip members hold it.
inline QByteArray deflateRaw(const QByteArray& data)
{
    z_stream stream {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace zipbytes_detail

inline QByteArray makeZip(const QList<ZipMember>& members)
{
    using namespace zipbytes_detail;
    QByteArray out;
    QByteArray directory;
    for (const ZipMember& m : members) {
        const quint32 size = quint32(m.recordedSize < 0 ? m.data.size() : m.recordedSize);
        const QByteArray checked = m.data.left(qsizetype(size));
        const quint32 crc
            = quint32(crc32(0, reinterpret_cast<const Bytef*>(checked.constData()), uInt(checked.size()))) ^ m.crcFlip;
        const QByteArray bytes = m.deflated ? deflateRaw(m.data) : m.data;
        const quint32 storedSize
            = quint32(m.recordedStoredSize >= 0 ? m.recordedStoredSize
                                                : (m.deflated || m.recordedSize < 0 ? bytes.size() : size));
        const quint16 method = m.deflated ? 8 : 0;
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, storedSize);
        put32(out, size);
        put16(out, quint16(m.name.size()));
        put16(out, 0);
        out.append(m.name);
        out.append(bytes);

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, storedSize);
        put32(directory, size);
        put16(directory, quint16(m.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(m.name);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(members.size()));
    put16(out, quint16(members.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace Nuvra::Test
