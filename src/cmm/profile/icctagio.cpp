/*
 * Provides the bounded reads, type headers and error marking on which the tag readers and writers
 * are built. Reads pass through need(), which compares the device position with the tag's range; a
 * refusal logs a message and marks the stream through corrupt(). That status stays set, so later
 * status checks on the same stream fail too.
 */
#include "cmm/profile/icctagio.h"

#include "cmm/profile/profileio.h"

#include <QtGlobal>

namespace Nuvra::CMM {

bool WriteAlignment(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;
    static const char zeros[4] = { 0, 0, 0, 0 };
    // The outer mask turns a pad of 4 into 0 at an aligned position: 130 needs 2 bytes, 132 none.
    const int pad = int((4 - (device->pos() & 3)) & 3);
    return pad == 0 || stream.writeRawData(zeros, pad) == pad;
}

namespace TagIO {

QByteArray sigText(uint32_t sig)
{
    QByteArray s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        // Takes the bytes from the highest down, so 0x58595A20 gives "XYZ "; bytes outside
        // printable ASCII become '?'.
        const char c = char(sig >> (24 - 8 * i));
        s[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

std::nullptr_t corrupt(QDataStream& s)
{
    s.setStatus(QDataStream::ReadCorruptData);
    // The null return lets object loaders refuse a tag with a single return statement.
    return nullptr;
}

bool fits(const sTagIO& io, qint64 pos, qint64 n)
{
    // n is compared with the bytes left instead of adding it to pos, so a huge n cannot overflow.
    // With start 100 and size 20, position 112 admits 8 bytes but not 9.
    return n >= 0 && pos >= qint64(io.start) && pos <= tagEnd(io) && n <= tagEnd(io) - pos;
}

bool need(sTagIO& io, qint64 n)
{
    if (fits(io, devicePos(io), n))
        return true;
    qCritical("Tag '%s' is too short for its contents\n", sigText(io.signature).constData());
    corrupt(*io.stream);
    return false;
}

bool seekInside(sTagIO& io, qint64 pos)
{
    // The end itself is an allowed target; any read of one byte or more from there is then refused
    // by need().
    if (pos < qint64(io.start) || pos > tagEnd(io) || !io.stream->device()->seek(pos)) {
        qCritical("Tag '%s' points outside its data\n", sigText(io.signature).constData());
        corrupt(*io.stream);
        return false;
    }
    return true;
}

bool readRaw(sTagIO& io, void* out, qint64 n)
{
    if (!need(io, n))
        return false;
    if (n > 0 && io.stream->readRawData(static_cast<char*>(out), int(n)) != n) {
        corrupt(*io.stream);
        return false;
    }
    return io.stream->status() == QDataStream::Ok;
}

bool readTypeBase(sTagIO& io, uint32_t& type)
{
    uint32_t reserved = 0;
    if (!readValue(io, type) || !readValue(io, reserved))
        return false;
    // Only a zero type is refused here; the reserved word is read past without being checked.
    if (type == 0) {
        qCritical("Bad icTagBase\n");
        corrupt(*io.stream);
        return false;
    }
    return true;
}

bool writeTypeBase(QDataStream& s, uint32_t type)
{
    s << type << quint32(0);
    return s.status() == QDataStream::Ok;
}

std::nullptr_t badType(sTagIO& io, uint32_t type)
{
    qCritical("Bad tag signature %x found\n", type);
    return corrupt(*io.stream);
}

bool isOutputSideTag(icTagSignature sig)
{
    switch (sig) {
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return true;
    default:
        return false;
    }
}

bool isInputSideTag(icTagSignature sig)
{
    switch (sig) {
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return true;
    default:
        return false;
    }
}

} // namespace TagIO

} // namespace Nuvra::CMM
