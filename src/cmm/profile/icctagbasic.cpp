/*
 * Converts the fixed-layout tags and the uninterpreted ones between stored bytes and heap objects.
 * The typed loaders take the 8-byte type header through readTypeBase, refuse a type they do not
 * expect, check the length and only then allocate; loadUnknown takes the bytes whole, header
 * included. A new object belongs to the caller. The savers mirror this from io.object and report
 * failure by returning false.
 */
#include "cmm/profile/icctagbasic.h"

#include "cmm/profile/icctagio.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

namespace Nuvra::CMM::TagIO {

void* loadXYZ(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    // Both type signatures are accepted for reading, but saveXYZ writes icSigXYZType alone, so a
    // legacy tag changes type when it is saved again.
    if (type != icSigXYZType && type != icSigXYZLegacyType)
        return badType(io, type);
    icXYZNumber n;
    if (!need(io, 12))
        return nullptr;
    *io.stream >> n;
    auto* xyz = new sCIEXYZ;
    Set(*xyz, n);
    return xyz;
}

void* loadChad(sTagIO& io, unsigned long size)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    if (type != icSigS15Fixed16ArrayType)
        return badType(io, type);
    // Nine 4-byte numbers after the 8-byte header need 44 bytes. From 56 bytes on there would be
    // room for twelve, so 55 is the largest size taken as a 3x3 matrix. The lower bound also
    // covers the reads in the loop below, which make no need() check of their own.
    if (size < 44 || size > 55) {
        qCritical("Bad array size of %lu entries.\n", size / 12);
        return corrupt(*io.stream);
    }
    auto* m = new mat33real_t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int32_t v = 0;
            *io.stream >> v;
            m->m[r][c] = S15Fixed16ToFloat(v);
        }
    // The loop does not look at the stream between values, so a device that ends early shows up
    // only here, and the partly filled matrix is freed.
    if (io.stream->status() != QDataStream::Ok) {
        delete m;
        return nullptr;
    }
    return m;
}

void* loadPrimaries(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    if (type != icSigChromaticityType)
        return badType(io, type);
    // colorant is read only to move the stream past it; its value has no effect on the result.
    uint16_t channels = 0, colorant = 0;
    if (!readValue(io, channels) || !readValue(io, colorant))
        return nullptr;
    if (channels != 3) {
        qCritical("Bad channels count %d.\n", int(channels));
        return corrupt(*io.stream);
    }
    // Three x, y pairs of 4-byte numbers make 24 bytes. The tag stores no Y, so each primary gets
    // Y = 1.
    if (!need(io, 24))
        return nullptr;
    auto* p = new sCIExyYTriple;
    for (sCIExyY* c : { &p->red, &p->green, &p->blue }) {
        int32_t x = 0, y = 0;
        *io.stream >> x >> y;
        *c = sCIExyY(S15Fixed16ToFloat(x), S15Fixed16ToFloat(y), 1.0f);
    }
    return p;
}

void* loadDateTime(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    if (type != icSigDateTimeType)
        return badType(io, type);
    icDateTimeNumber d;
    if (!need(io, 12))
        return nullptr;
    *io.stream >> d;
    auto* date = new QDateTime;
    Set(*date, d);
    return date;
}

void* loadUnknown(sTagIO& io, unsigned long size)
{
    auto* block = new sUnknownTag;
    block->data = QByteArray(qsizetype(size), '\0');
    if (!readRaw(io, block->data.data(), qint64(size))) {
        delete block;
        return nullptr;
    }
    return block;
}

bool saveXYZ(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icXYZNumber n;
    Set(n, *static_cast<const sCIEXYZ*>(io.object));
    if (!writeTypeBase(s, icSigXYZType))
        return false;
    s << n;
    return s.status() == QDataStream::Ok;
}

bool saveChad(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const auto& m = *static_cast<const mat33real_t*>(io.object);
    if (!writeTypeBase(s, icSigS15Fixed16ArrayType))
        return false;
    for (const auto& row : m.m)
        for (float v : row)
            s << qint32(FloatToS15Fixed16(v));
    return s.status() == QDataStream::Ok;
}

bool savePrimaries(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const auto& p = *static_cast<const sCIExyYTriple*>(io.object);
    if (!writeTypeBase(s, icSigChromaticityType))
        return false;
    s << quint16(3) << quint16(0);
    for (const sCIExyY* c : { &p.red, &p.green, &p.blue })
        s << qint32(FloatToS15Fixed16(c->x)) << qint32(FloatToS15Fixed16(c->y));
    return s.status() == QDataStream::Ok;
}

bool saveDateTime(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icDateTimeNumber d;
    Set(d, *static_cast<const QDateTime*>(io.object));
    if (!writeTypeBase(s, icSigDateTimeType))
        return false;
    s << d;
    return s.status() == QDataStream::Ok;
}

bool saveUnknown(sTagIO& io)
{
    // No writeTypeBase here: the type signature is already part of data, and a second header would
    // shift the contents by 8 bytes. An empty block is refused.
    QDataStream& s = *io.stream;
    const auto& block = *static_cast<const sUnknownTag*>(io.object);
    if (block.marker != sUnknownTag::Marker || block.data.isEmpty())
        return false;
    return s.writeRawData(block.data.constData(), int(block.data.size())) == int(block.data.size())
        && s.status() == QDataStream::Ok;
}

} // namespace Nuvra::CMM::TagIO
