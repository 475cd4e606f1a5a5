#pragma once

// Reading and writing inside one tag (sTagIO), shared by the tag-type readers and writers. Every
// read is checked against the tag's bytes first; a failed check logs, marks the stream corrupt
// and makes the reader refuse the tag.

#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstddef>
#include <cstdint>

namespace Nuvra::CMM::TagIO {

constexpr int kMaxElementDepth = 2; // a LUT tag holds curve and grid elements, nothing deeper

// The signature as four printable characters, for messages.
QByteArray sigText(uint32_t sig);

// Marks the stream corrupt; the message (with its line feed) is logged by the caller.
std::nullptr_t corrupt(QDataStream& s);

inline qint64 tagEnd(const sTagIO& io)
{
    return qint64(io.start) + qint64(io.size);
}

inline qint64 devicePos(const sTagIO& io)
{
    return io.stream->device()->pos();
}

// True when [pos, pos + n) lies inside the tag.
bool fits(const sTagIO& io, qint64 pos, qint64 n);
// True when n more bytes from the current position lie inside the tag; logs otherwise.
bool need(sTagIO& io, qint64 n);
bool seekInside(sTagIO& io, qint64 pos);
bool readRaw(sTagIO& io, void* out, qint64 n);

template <class T> bool readValue(sTagIO& io, T& v)
{
    if (!need(io, sizeof(T)))
        return false;
    *io.stream >> v;
    return io.stream->status() == QDataStream::Ok;
}

inline uint16_t be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// Type signature and reserved bytes of a tag or element.
bool readTypeBase(sTagIO& io, uint32_t& type);
bool writeTypeBase(QDataStream& s, uint32_t type);
std::nullptr_t badType(sTagIO& io, uint32_t type);

// The tags that map PCS to device (output side) and device to PCS (input side); gamut and
// preview tags are both.
bool isOutputSideTag(icTagSignature sig);
bool isInputSideTag(icTagSignature sig);

} // namespace Nuvra::CMM::TagIO
