/*
 * Reads and writes ICC profiles down to the bytes of each tag: text, colour values, curves and
 * lookup tables. A load checks the header and tag table, then goes through Tag2ClassAction and an
 * sTagIO that carries the stream, the tag's bounds and the nesting depth; LoadTag picks the reader
 * for the tag's family. The readers test each count and offset against those bounds before they
 * allocate, and report failure by marking the stream corrupt. Saving mirrors this: tags are
 * written one after the other behind a reserved table, and sizes, offsets and the profile ID are
 * filled in afterwards by seeking back. Loading a LUT adjusts some Lab values, which saving has to
 * undo.
 */
#include "cmm/profileio.h"

#include "cmm/gammatable.h"
#include "cmm/lut.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include <md5.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace Nuvra::CMM {

// ---- records -----------------------------------------------------------------------------------

QDataStream& operator>>(QDataStream& s, icDateTimeNumber& d)
{
    // The chain order is the order in the file; six 16-bit fields make 12 bytes.
    return s >> d.year >> d.month >> d.day >> d.hours >> d.minutes >> d.seconds;
}

QDataStream& operator<<(QDataStream& s, const icDateTimeNumber& d)
{
    return s << d.year << d.month << d.day << d.hours << d.minutes << d.seconds;
}

QDataStream& operator>>(QDataStream& s, icXYZNumber& x)
{
    return s >> x.X >> x.Y >> x.Z;
}

QDataStream& operator<<(QDataStream& s, const icXYZNumber& x)
{
    return s << x.X << x.Y << x.Z;
}

QDataStream& operator>>(QDataStream& s, icHeader& h)
{
    s >> h.size >> h.cmmId >> h.version >> h.deviceClass >> h.colorSpace >> h.pcs >> h.date >> h.magic >> h.platform
        >> h.flags >> h.manufacturer >> h.model >> h.attributes[0] >> h.attributes[1] >> h.renderingIntent
        >> h.illuminant >> h.creator;
    // profileID and reserved are copied without byte swapping. readRawData reports a short read by
    // its count alone, so the status is set here to let callers test only the stream.
    if (s.readRawData(reinterpret_cast<char*>(h.profileID), 16) != 16
        || s.readRawData(reinterpret_cast<char*>(h.reserved), 28) != 28)
        s.setStatus(QDataStream::ReadPastEnd);
    return s;
}

QDataStream& operator<<(QDataStream& s, const icHeader& h)
{
    s << h.size << h.cmmId << h.version << h.deviceClass << h.colorSpace << h.pcs << h.date << h.magic << h.platform
      << h.flags << h.manufacturer << h.model << h.attributes[0] << h.attributes[1] << h.renderingIntent << h.illuminant
      << h.creator;
    if (s.writeRawData(reinterpret_cast<const char*>(h.profileID), 16) != 16
        || s.writeRawData(reinterpret_cast<const char*>(h.reserved), 28) != 28)
        s.setStatus(QDataStream::WriteFailed);
    return s;
}

QDataStream& operator>>(QDataStream& s, icTag& t)
{
    return s >> t.sig >> t.offset >> t.size;
}

QDataStream& operator<<(QDataStream& s, const icTag& t)
{
    return s << t.sig << t.offset << t.size;
}

void Set(QDateTime& to, const icDateTimeNumber& from)
{
    const QDate date(from.year, from.month, from.day);
    const QTime time(from.hours, from.minutes, from.seconds);
    // An impossible field, such as hour 24 or day 0, gives a null QDateTime instead of a date
    // moved to the nearest valid one.
    to = date.isValid() && time.isValid() ? QDateTime(date, time, Qt::LocalTime) : QDateTime();
}

void Set(icDateTimeNumber& to, const QDateTime& from)
{
    // Starting from zeros makes the early return store the all-zero date, which reads back as null
    // because month 0 is invalid.
    to = icDateTimeNumber();
    if (!from.isValid())
        return;
    const QDateTime local = from.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // Years outside 0..65535 do not fit the field; the clamp stops the cast from wrapping them
    // into a plausible year.
    to.year = uint16_t(std::clamp(date.year(), 0, 65535));
    to.month = uint16_t(date.month());
    to.day = uint16_t(date.day());
    to.hours = uint16_t(time.hour());
    to.minutes = uint16_t(time.minute());
    to.seconds = uint16_t(time.second());
}

// All three components must exceed 2 for a step down by ten, so 96.42, 100, 82.49 becomes 9.642,
// 10, 8.249 and then about 0.9642, 1.0, 0.8249. Values with a single large component are left as
// they are.
void Set(sCIEXYZ& to, const icXYZNumber& from)
{
    to.X = S15Fixed16ToFloat(from.X);
    to.Y = S15Fixed16ToFloat(from.Y);
    to.Z = S15Fixed16ToFloat(from.Z);
    // Values stored on a 0..100 scale (s15Fixed16 tops out near 32768, so this ends).
    while (to.X > 2.0f && to.Y > 2.0f && to.Z > 2.0f) {
        to.X *= 0.1f;
        to.Y *= 0.1f;
        to.Z *= 0.1f;
    }
}

void Set(icXYZNumber& to, const sCIEXYZ& from)
{
    to.X = FloatToS15Fixed16(from.X);
    to.Y = FloatToS15Fixed16(from.Y);
    to.Z = FloatToS15Fixed16(from.Z);
}

int32_t FloatToS15Fixed16(double v) noexcept
{
    // 1.0 becomes 65536 and 0.5 becomes 32768. Values of 32768 and above lie beyond what the
    // result can hold.
    return RoundToInt(v * 65536.0);
}

bool WriteAlignment(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;
    static const char zeros[4] = { 0, 0, 0, 0 };
    // At position 22 the remainder is 2 and two zeros are written; at 24 the outer mask turns 4
    // into 0, so an aligned position gets no padding.
    const int pad = int((4 - (device->pos() & 3)) & 3);
    return pad == 0 || stream.writeRawData(zeros, pad) == pad;
}

QByteArray ToIccAscii(const QString& text)
{
    QByteArray out;
    // Whole code points are used so that a character outside the basic plane gives one '?' and not
    // one for each half of its surrogate pair.
    const QList<uint> codePoints = text.toUcs4();
    out.reserve(codePoints.size());
    for (uint c : codePoints) {
        if (c == 0)
            break; // these texts end at their first zero byte
        out.append(c < 0x80 ? char(c) : '?');
    }
    return out;
}

// ---- MD5 profile ID ----------------------------------------------------------------------------

namespace {

// Feeds a piece of the profile that starts at profile offset `at`, with the flags, rendering
// intent and profile ID fields taken as zero.
void digestPiece(MD5_CTX& ctx, const uint8_t* data, size_t n, uint64_t at)
{
    uint8_t piece[1024];
    while (n > 0) {
        // The data is const and must stay unchanged, so it is masked in a copy of at most 1024
        // bytes at a time.
        const size_t k = std::min(n, sizeof(piece));
        std::memcpy(piece, data, k);
        for (size_t i = 0; i < k; ++i) {
            // Offsets count from the start of the profile, so a field cut in two by a piece
            // boundary is still masked completely.
            const uint64_t o = at + i;
            if ((o >= 44 && o < 48) || (o >= 64 && o < 68) || (o >= 84 && o < 100))
                piece[i] = 0;
        }
        MD5Update(&ctx, piece, k);
        data += k;
        n -= k;
        at += k;
    }
}

} // namespace

bool ComputeProfileID(const QByteArray& data, uint8_t id[16])
{
    // The masked fields lie in the header, so shorter data has no profile ID; id is left untouched
    // then.
    if (data.size() < kHeaderSize)
        return false;
    MD5_CTX ctx;
    MD5Init(&ctx);
    digestPiece(ctx, reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), 0);
    MD5Final(id, &ctx);
    return true;
}

// The device must stand at the start of the profile, since the first byte read is taken as offset
// 0.
bool ComputeProfileID(QIODevice& device, qint64 size, uint8_t id[16])
{
    if (size < kHeaderSize || !device.isReadable())
        return false;
    MD5_CTX ctx;
    MD5Init(&ctx);
    char buffer[1024];
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(buffer, std::min<qint64>(sizeof(buffer), size - done));
        // An error and an early end both stop the loop. id still receives a digest, but the final
        // comparison returns false for it.
        if (got <= 0)
            break;
        digestPiece(ctx, reinterpret_cast<const uint8_t*>(buffer), size_t(got), uint64_t(done));
        done += got;
    }
    MD5Final(id, &ctx);
    return done == size;
}

// ---- reading helpers ---------------------------------------------------------------------------

namespace {

constexpr int kMaxElementDepth = 2; // a LUT tag holds curve and grid elements, nothing deeper

// Makes a signature fit for the log: bytes that are not printable ASCII become '?', so 0x00414243
// shows as ?ABC.
QByteArray sigText(uint32_t sig)
{
    QByteArray s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char(sig >> (24 - 8 * i));
        s[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

// Marks the stream corrupt; the message (with its line feed) is logged by the caller.
std::nullptr_t corrupt(QDataStream& s)
{
    // QDataStream ignores this when an error is already set, so the first cause stays. Returning
    // nullptr_t lets a loader that returns any pointer type write return corrupt(...).
    s.setStatus(QDataStream::ReadCorruptData);
    return nullptr;
}

qint64 tagEnd(const sTagIO& io)
{
    return qint64(io.start) + qint64(io.size);
}

qint64 devicePos(const sTagIO& io)
{
    return io.stream->device()->pos();
}

// True when [pos, pos + n) lies inside the tag.
bool fits(const sTagIO& io, qint64 pos, qint64 n)
{
    // The remaining length is compared instead of pos + n, so a huge n cannot overflow the sum. n
    // = 0 fits even at the very end of the tag.
    return n >= 0 && pos >= qint64(io.start) && pos <= tagEnd(io) && n <= tagEnd(io) - pos;
}

// True when n more bytes from the current position lie inside the tag; logs otherwise.
bool need(sTagIO& io, qint64 n)
{
    // Called before allocating or reading, so that a count from the file cannot cause an
    // allocation larger than the tag or a read into the next one.
    if (fits(io, devicePos(io), n))
        return true;
    qCritical("Tag '%s' is too short for its contents\n", sigText(io.signature).constData());
    corrupt(*io.stream);
    return false;
}

bool seekInside(sTagIO& io, qint64 pos)
{
    // The end of the tag itself is an allowed target; a read from there then fails in need.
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
    // n = 0 succeeds without touching out, so an empty array may be passed.
    if (n > 0 && io.stream->readRawData(static_cast<char*>(out), int(n)) != n) {
        corrupt(*io.stream);
        return false;
    }
    return io.stream->status() == QDataStream::Ok;
}

template <class T> bool readValue(sTagIO& io, T& v)
{
    // sizeof(T) has to equal the bytes the stream reads, so T must be a fixed-width integer and
    // not a record.
    if (!need(io, sizeof(T)))
        return false;
    *io.stream >> v;
    return io.stream->status() == QDataStream::Ok;
}

uint16_t be16(const uint8_t* p)
{
    // Tables are read as raw bytes and put together here, which gives the same values on hosts of
    // either byte order.
    return uint16_t((p[0] << 8) | p[1]);
}

// Type signature and reserved bytes of a tag or element.
bool readTypeBase(sTagIO& io, uint32_t& type)
{
    // The reserved word must be consumed to bring the stream to offset 8, but its value is not
    // checked. A type of 0 is refused.
    uint32_t reserved = 0;
    if (!readValue(io, type) || !readValue(io, reserved))
        return false;
    if (type == 0) {
        qCritical("Bad icTagBase\n");
        corrupt(*io.stream);
        return false;
    }
    return true;
}

std::nullptr_t badType(sTagIO& io, uint32_t type)
{
    qCritical("Bad tag signature %x found\n", type);
    return corrupt(*io.stream);
}

// Tells the tags whose LUT input is taken as the profile's PCS. The gamut and preview tags are in
// this list and in the one below.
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

// ---- text family -------------------------------------------------------------------------------

QString latin1UpToZero(const QByteArray& bytes)
{
    // Drops the terminator and whatever follows it: the bytes abc, 0, xyz give abc. Without a zero
    // byte all of the text is used.
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

// Expects the stream at the tag's start and size to be at least 8, which LoadTag checks; the
// subtraction of 8 below would wrap otherwise.
void* loadText(sTagIO& io, unsigned long size)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    switch (type) {
    case icSigTextType:
    case icSigCopyrightType: {
        QByteArray bytes(qsizetype(size - 8), '\0');
        if (!readRaw(io, bytes.data(), bytes.size())) {
            qCritical("Invalid plane text structure\n");
            return nullptr;
        }
        return new QString(latin1UpToZero(bytes));
    }
    case icSigTextDescriptionType: {
        uint32_t count = 0;
        // The order matters: size - 12 is only evaluated once at least 4 bytes are known to follow
        // the type base. Anything behind the counted ASCII text is not read.
        if (size - 8 < 4 || !readValue(io, count) || size - 12 < count) {
            qCritical("Invalid TextDescriptionType structure\n");
            return corrupt(*io.stream);
        }
        QByteArray bytes(qsizetype(count), '\0');
        if (!readRaw(io, bytes.data(), bytes.size())) {
            qCritical("Invalid TextDescriptionType structure\n");
            return nullptr;
        }
        return new QString(latin1UpToZero(bytes));
    }
    case icSigMultiLocalizedUnicodeType: {
        uint32_t count = 0, recordSize = 0;
        if (!readValue(io, count) || !readValue(io, recordSize))
            return nullptr;
        // Records of another length cannot be interpreted here; the text is then empty and the
        // load goes on.
        if (recordSize != 12)
            return new QString();
        // The records must be present (this also bounds the scan).
        if (uint64_t(count) * 12u > uint64_t(size) - 16u) {
            qCritical("Invalid MultiLocalizedUnicode structure\n");
            return corrupt(*io.stream);
        }
        bool found = false, haveOffset = false;
        uint32_t length = 0, offset = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t rec[12];
            if (!readRaw(io, rec, 12))
                return nullptr;
            const bool english = rec[0] == 'e' && rec[1] == 'n';
            // The first record serves as a fallback; once a record with a nonzero offset has been
            // seen, only English ones replace it. With deDE, enGB, enUS the result is enUS; with
            // deDE, frFR it is deDE.
            if (haveOffset && !english)
                continue;
            found = true;
            length = (uint32_t(rec[4]) << 24) | (uint32_t(rec[5]) << 16) | (uint32_t(rec[6]) << 8) | rec[7];
            offset = (uint32_t(rec[8]) << 24) | (uint32_t(rec[9]) << 16) | (uint32_t(rec[10]) << 8) | rec[11];
            haveOffset = haveOffset || offset != 0;
            // The scan ends at the first accepted record whose country is US; later records are
            // not looked at.
            if (rec[2] == 'U' && rec[3] == 'S')
                break;
        }
        if (!found || offset == 0 || length == 0 || io.stream->status() != QDataStream::Ok)
            return new QString();
        const qint64 pos = qint64(io.start) + offset;
        // A string that lies outside the tag cannot be reached: the text is empty.
        qint64 n = std::min<qint64>(std::min<uint32_t>(length, kMaxMlucBytes), tagEnd(io) - pos) & ~qint64(1);
        // The length was cut to 20480 bytes and to the end of the tag, and rounded down to whole
        // 16-bit units: 21 bytes give 20, that is 10 units. An unreachable string yields an empty
        // text, not a failure.
        if (pos >= tagEnd(io) || n <= 0 || !io.stream->device()->seek(pos))
            return new QString();
        QByteArray bytes(qsizetype(n), '\0');
        if (!readRaw(io, bytes.data(), n))
            return nullptr;
        QString text(qsizetype(n / 2), Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
        for (qsizetype i = 0; i < n / 2; ++i)
            text[i] = QChar(be16(p + 2 * i));
        return new QString(text);
    }
    default:
        return badType(io, type);
    }
}

bool writeTypeBase(QDataStream& s, uint32_t type)
{
    s << type << quint32(0);
    return s.status() == QDataStream::Ok;
}

bool saveText(sTagIO& io)
{
    QDataStream& s = *io.stream;
    const QString& text = *static_cast<const QString*>(io.object);
    const bool v4 = io.profile && io.profile->IsVersion4();
    uint32_t type;
    if (io.signature == icSigCharTargetTag)
        type = icSigTextType;
    else if (v4)
        type = icSigMultiLocalizedUnicodeType;
    else
        type = io.signature == icSigCopyrightTag ? icSigTextType : icSigTextDescriptionType;

    if (!writeTypeBase(s, type))
        return false;
    if (type == icSigMultiLocalizedUnicodeType) {
        const qsizetype units = text.size();
        if (uint64_t(units) * 2u > 0x7FFFFFFFu)
            return false;
        s << quint32(1) << quint32(12);
        s.writeRawData("enUS", 4);
        // The string begins at 28 from the tag's start: 8 bytes of type base, 4 of count, 4 of
        // record size and one record of 12.
        s << quint32(units * 2) << quint32(28);
        for (QChar c : text)
            s << quint16(c.unicode());
        return s.status() == QDataStream::Ok;
    }
    // desc and text hold 7-bit ASCII only; the full text goes into mluc.
    const QByteArray ascii = ToIccAscii(text);
    // The stored count includes the terminating zero written below, so an empty text has count 1.
    if (type == icSigTextDescriptionType)
        s << quint32(ascii.size() + 1);
    s.writeRawData(ascii.constData(), int(ascii.size()));
    s << quint8(0);
    if (type == icSigTextDescriptionType) {
        // Empty Unicode and ScriptCode parts, which the type must still contain: 4 + 4 bytes for
        // the first and 2 + 1 + 67 for the second.
        static const char zeros[78] = {};
        s.writeRawData(zeros, sizeof(zeros));
    }
    return s.status() == QDataStream::Ok;
}

// ---- small fixed families ----------------------------------------------------------------------

void* loadXYZ(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    if (type != icSigXYZType && type != icSigXYZLegacyType)
        return badType(io, type);
    icXYZNumber n;
    // The bounds are tested before the allocation. A read error after that is left in the stream's
    // status, where cProfile::Load sees it and frees the object.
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
    // Nine values of 4 bytes behind the type base make 44 bytes. Trailing bytes are tolerated as
    // long as they do not amount to three more values, which would be 56.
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
    if (io.stream->status() != QDataStream::Ok) {
        // The matrix is not yet owned by anyone here, so it must be deleted before returning null.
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
    uint16_t channels = 0, colorant = 0;
    // The colorant word is read only to move past it; saving writes 0 for it.
    if (!readValue(io, channels) || !readValue(io, colorant))
        return nullptr;
    if (channels != 3) {
        qCritical("Bad channels count %d.\n", int(channels));
        return corrupt(*io.stream);
    }
    if (!need(io, 24))
        return nullptr;
    // Three x, y pairs of 4-byte values make the 24 bytes checked above. The tag stores no
    // luminance, so Y is set to 1.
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
    // Keeps the tag whole, type signature and reserved bytes included, so that saving can write
    // the bytes back unchanged. The bytes are copied out of the stream.
    block->data = QByteArray(qsizetype(size), '\0');
    if (!readRaw(io, block->data.data(), qint64(size))) {
        delete block;
        return nullptr;
    }
    return block;
}

} // namespace

// ---- curves ------------------------------------------------------------------------------------

namespace {

// Number of parameters for each parametric function type 0 to 4; used by both reading and writing,
// so the two agree on the layout.
constexpr int kParamCounts[5] = { 1, 3, 4, 5, 7 };

// Every entry j within 3 of the straight ramp j x 65535 / (n - 1), rounded.
bool isRamp(const cGammaTable& t)
{
    const size_t n = t.Size();
    if (n < 2)
        return false;
    for (size_t j = 0; j < n; ++j) {
        const int64_t expected = (int64_t(j) * 65535 + int64_t(n - 1) / 2) / int64_t(n - 1);
        if (std::llabs(int64_t(t[j]) - expected) > 3)
            return false;
    }
    return true;
}

bool readU16Table(sTagIO& io, std::vector<unsigned short>& out, size_t count)
{
    // Checks the bytes before allocating for them. Converting from a raw buffer avoids one stream
    // call per entry.
    if (!need(io, qint64(count) * 2))
        return false;
    std::vector<uint8_t> raw(count * 2);
    if (!readRaw(io, raw.data(), qint64(raw.size())))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = be16(raw.data() + 2 * i);
    return true;
}

} // namespace

// Reads one curve at the stream's position, either a tag of its own or an element of a LUT tag. It
// leaves the stream right behind the curve, which readCurveSet relies on to find the next one.
bool cGammaTable::Load(sTagIO& io)
{
    if (io.depth > kMaxElementDepth) {
        qCritical("Tag '%s' nests too deeply\n", sigText(io.signature).constData());
        corrupt(*io.stream);
        return false;
    }
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return false;
    if (type == icSigCurveType || type == icSigCurveLegacyType) {
        uint32_t count = 0;
        if (!readValue(io, count))
            return false;
        if (count > kMaxCurveEntries) {
            qCritical("Too large curve table: %d items.\n", int(std::min<uint32_t>(count, INT_MAX)));
            corrupt(*io.stream);
            return false;
        }
        // No entries means identity, held as the shortest possible ramp from 0 to 65535.
        if (count == 0) {
            const unsigned short identity[2] = { 0, 0xFFFF };
            SetTable(identity, 2);
            return true;
        }
        if (count == 1) {
            uint16_t gamma = 0;
            if (!readValue(io, gamma))
                return false;
            // The single entry is an exponent with 8 fraction bits: 563 gives 563 / 256 =
            // 2.19921875.
            const float params[1] = { float(gamma) / 256.0f };
            Build(4096, 1, params);
            return !IsEmpty();
        }
        std::vector<unsigned short> entries;
        if (!readU16Table(io, entries, count))
            return false;
        SetTable(std::move(entries));
        SetCrc(CalcCrc32());
        return true;
    }
    if (type == icSigParametricCurveType) {
        uint16_t function = 0, reserved = 0;
        if (!readValue(io, function) || !readValue(io, reserved))
            return false;
        if (function > 4) {
            qCritical("Unknown parametric curve type '%d' found.\n", int(function));
            corrupt(*io.stream);
            return false;
        }
        float params[10] = {};
        for (int i = 0; i < kParamCounts[function]; ++i) {
            int32_t v = 0;
            if (!readValue(io, v))
                return false;
            // Each value is checked against the tag's bounds as it is read. Parameters the
            // function type does not use stay 0.
            params[i] = S15Fixed16ToFloat(v);
        }
        // File types count from 0 and Build's from 1; Save subtracts the 1 again.
        Build(4096, int(function) + 1, params);
        if (IsEmpty()) {
            corrupt(*io.stream);
            return false;
        }
        return true;
    }
    badType(io, type);
    return false;
}

bool cGammaTable::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    const bool v4 = io.profile && io.profile->IsVersion4();
    // The formula is trusted only while the checksum still matches the table. A table changed
    // after it was built is written as samples.
    const bool parametric = m_type >= 1 && m_type <= 5 && m_crc == CalcCrc32();
    if (parametric && m_type == 1) {
        // One u8Fixed8 exponent when it holds the exponent exactly; otherwise a version 4
        // profile keeps it as 'para' and an older one gets the sampled table.
        const double g = m_params[0];
        const double fixed = std::round(g * 256.0);
        // 2.5 x 256 = 640 is exact and is written as one entry. 2.2 x 256 = 563.2 rounds to 563,
        // which is 2.19921875 and not 2.2, so this form is passed over.
        if (fixed >= 0.0 && fixed <= 65535.0 && float(fixed / 256.0) == m_params[0]) {
            if (!writeTypeBase(s, icSigCurveType))
                return false;
            s << quint32(1) << quint16(fixed);
            return s.status() == QDataStream::Ok;
        }
    }
    if (parametric && v4) {
        if (!writeTypeBase(s, icSigParametricCurveType))
            return false;
        s << quint16(m_type - 1) << quint16(0);
        for (int i = 0; i < kParamCounts[m_type - 1]; ++i)
            s << qint32(FloatToS15Fixed16(m_params[i]));
        return s.status() == QDataStream::Ok;
    }
    if (m_table.size() > kMaxCurveEntries) {
        qCritical("Too large curve table: %d items.\n", int(std::min<size_t>(m_table.size(), INT_MAX)));
        return false;
    }
    if (!writeTypeBase(s, icSigCurveType))
        return false;
    s << quint32(m_table.size());
    // Assembled as big-endian bytes and written in one call; an empty table has only its count of
    // 0.
    std::vector<uint8_t> raw(m_table.size() * 2);
    for (size_t i = 0; i < m_table.size(); ++i) {
        raw[2 * i] = uint8_t(m_table[i] >> 8);
        raw[2 * i + 1] = uint8_t(m_table[i]);
    }
    if (!raw.empty() && s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(raw.size())) != int(raw.size()))
        return false;
    return s.status() == QDataStream::Ok;
}

bool cGammaTable::LoadTable8_16(QDataStream& stream, int entries)
{
    if (entries < 0)
        return false;
    // The bounds of the tag are not tested here, as there is no sTagIO; the caller must do it
    // first, as readLinearTables does.
    std::vector<uint8_t> raw(size_t(entries), 0);
    if (entries > 0 && stream.readRawData(reinterpret_cast<char*>(raw.data()), entries) != entries) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    std::vector<unsigned short> v(static_cast<size_t>(entries));
    // 257 maps 0 to 0 and 255 to 65535, and puts the byte in both halves: 0x80 becomes 0x8080.
    for (int i = 0; i < entries; ++i)
        v[size_t(i)] = static_cast<unsigned short>(raw[size_t(i)] * 257);
    SetTable(std::move(v));
    return stream.status() == QDataStream::Ok;
}

bool cGammaTable::LoadTable16_16(QDataStream& stream, int entries)
{
    if (entries < 0)
        return false;
    std::vector<uint8_t> raw(size_t(entries) * 2, 0);
    // A short read leaves the curve's current table as it was, because SetTable comes only after
    // the complete read.
    if (entries > 0 && stream.readRawData(reinterpret_cast<char*>(raw.data()), entries * 2) != entries * 2) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    std::vector<unsigned short> v(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        v[size_t(i)] = be16(raw.data() + 2 * size_t(i));
    SetTable(std::move(v));
    return stream.status() == QDataStream::Ok;
}

// ---- LUTs --------------------------------------------------------------------------------------

namespace {

// Logs the reason, marks the stream corrupt and returns false, so a reader can return its result
// directly.
bool badLUT(sTagIO& io, const char* what)
{
    qCritical("Invalid LUT in tag '%s': %s\n", sigText(io.signature).constData(), what);
    corrupt(*io.stream);
    return false;
}

bool readMatrix9(sTagIO& io, mat33fixed_t& m)
{
    // Nine 4-byte values, stored row by row; they stay in fixed point and are not converted to
    // float.
    if (!need(io, 36))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            *io.stream >> m.m[r][c];
    return io.stream->status() == QDataStream::Ok;
}

// Grid and channel counts of the 8- and 16-bit forms. A grid of 0 points means no grid.
bool checkCounts(sTagIO& io, int inputs, int outputs, int points)
{
    if (inputs < 1 || inputs > cLUT::kMaxChannels || outputs < 1 || outputs > cLUT::kMaxChannels)
        return badLUT(io, "channel count");
    // A single point per axis gives nothing to interpolate between. The limit on inputs applies
    // only where a grid exists, so curves alone may have more channels.
    if (points == 1 || (points > 0 && inputs > cIpol3D::MaxInputs))
        return badLUT(io, "grid size");
    return true;
}

// Reads `channels` tables of `entries` values (8- or 16-bit) and hands them to the LUT as curve
// set `set`, unless every table is the straight ramp.
bool readLinearTables(sTagIO& io, cLUT& lut, int set, int channels, int entries, bool eightBit)
{
    cGammaTable tables[cLUT::kMaxChannels];
    bool allRamps = true;
    for (int i = 0; i < channels; ++i) {
        if (!need(io, qint64(entries) * (eightBit ? 1 : 2)))
            return false;
        const bool ok
            = eightBit ? tables[i].LoadTable8_16(*io.stream, entries) : tables[i].LoadTable16_16(*io.stream, entries);
        if (!ok) {
            corrupt(*io.stream);
            return false;
        }
        allRamps = allRamps && isRamp(tables[i]);
    }
    // One table that is no ramp keeps the complete set, since a curve set covers all its channels.
    // When all are ramps the stage stays absent, and saving writes a ramp again.
    if (!allRamps)
        lut.SetLinearTable(set, tables);
    return true;
}

bool readGrid(sTagIO& io, cLUT& lut, int points, int inputs, int outputs, int precision)
{
    // Only records the channel counts; the LUT has no grid stage then.
    if (points == 0) {
        lut.Set3DGrid(0, inputs, outputs, lut.IsTetrahedral());
        return true;
    }
    // A negative count stands for a grid that is too large. 17 points with 3 inputs and 3 outputs
    // give 17 x 17 x 17 x 3 = 14739 samples.
    const int64_t samples = cLUT::GridSampleCount(points, inputs, outputs);
    if (samples < 0)
        return badLUT(io, "grid too large");
    if (!need(io, samples * precision))
        return false;
    lut.Set3DGrid(points, inputs, outputs, lut.IsTetrahedral());
    // Comparing the size before writing makes sure the loop below stays inside the grid that was
    // really allocated.
    if (int64_t(lut.GridSize()) != samples)
        return badLUT(io, "grid not allocated");
    unsigned short* grid = lut.GridData();
    // Reading in pieces keeps the byte buffer small however large the grid is: 14739 samples are
    // read as 8192 and 6547.
    constexpr size_t kPiece = 8192;
    std::vector<uint8_t> raw(std::min<size_t>(kPiece, size_t(samples)) * size_t(precision));
    for (int64_t done = 0; done < samples;) {
        const size_t k = size_t(std::min<int64_t>(int64_t(kPiece), samples - done));
        if (!readRaw(io, raw.data(), qint64(k) * precision))
            return false;
        for (size_t i = 0; i < k; ++i)
            grid[size_t(done) + i]
                = precision == 1 ? static_cast<unsigned short>(raw[i] * 257) : be16(raw.data() + 2 * i);
        done += int64_t(k);
    }
    return true;
}

void applyMatrixRule(cLUT& lut, int inputs, const mat33fixed_t& m)
{
    // The 8- and 16-bit forms store a matrix for every channel count, but it takes effect only
    // with three inputs. For other counts it is read and dropped.
    if (inputs == 3)
        lut.SetMatrix(LUT_HAS_MATRIX, m, vec3fixed_t());
}

int64_t squaredDistance(const unsigned short* a, const unsigned short* b, int n)
{
    int64_t d = 0;
    for (int i = 0; i < n; ++i) {
        // 64 bits are needed: one difference of 65535 squared is 4294836225, already more than 32
        // signed bits hold.
        const int64_t t = int64_t(a[i]) - int64_t(b[i]);
        d += t * t;
    }
    return d;
}

// 8-bit Lab LUTs: the adjustments to the 16-bit version 2 Lab encoding, which writing undoes.
struct Lab8Rule
{
    bool matrix = false; // the matrix is scaled by 257/256
    bool grid = false; // the low byte of each grid value is cleared
};

Lab8Rule lab8Rule(const sTagIO& io, int inputs)
{
    Lab8Rule rule;
    if (!io.profile || io.profile->pcs != icSigLabData)
        return rule;
    const bool labToLab = io.profile->colorSpace == icSigLabData;
    const bool outputSide = isOutputSideTag(io.signature);
    // The matrix acts on the LUT's input, so it is scaled where Lab goes in: 0x8000 x 257 / 256 =
    // 0x8080, the form that 8-bit values expand to.
    rule.matrix = (labToLab || outputSide) && inputs == 3;
    // The grid is adjusted where Lab comes out: a byte 0x80 expands to 0x8080, and clearing the
    // low byte gives 0x8000.
    rule.grid = labToLab || !outputSide;
    return rule;
}

int32_t scaleFixed(int32_t v, int num, int den)
{
    // Worked out in double because v x 257 can exceed 32 bits. The fixed-point 1.0 goes from 65536
    // to 65792, and with 256 / 257 back to 65536.
    const double r = double(v) * num / den;
    return RoundToInt(r);
}

// Runs the Lab white through the LUT with the correction off and on, and keeps the setting whose
// result is nearer to the white of space. A tie leaves it off. It must run when the LUT is
// complete, since it evaluates it.
void chooseGrayAxisCorrection(cLUT& lut, icColorSpaceSignature space)
{
    const unsigned short* labWhite = nullptr;
    const unsigned short* spaceWhite = nullptr;
    if (!lut.IsUsable() || EndPointsBySpace(icSigLabData, &labWhite, nullptr) == 0)
        return;
    // Only channels that both the colour space and the LUT have are compared. Without known end
    // points the setting stays unchanged.
    const int n = std::min(EndPointsBySpace(space, &spaceWhite, nullptr), lut.OutputChannels());
    if (n <= 0)
        return;
    unsigned short in[cLUT::kMaxChannels] = {};
    unsigned short off[cLUT::kMaxChannels] = {}, on[cLUT::kMaxChannels] = {};
    std::copy(labWhite, labWhite + 3, in);
    lut.SetGrayAxisCorrection(false);
    lut.Eval(in, off);
    lut.SetGrayAxisCorrection(true);
    lut.Eval(in, on);
    lut.SetGrayAxisCorrection(squaredDistance(on, spaceWhite, n) < squaredDistance(off, spaceWhite, n));
}

} // namespace

// The type is recorded before the contents are read, because Save uses it to write the LUT in the
// same form again.
bool cLUT::Load(sTagIO& io)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return false;
    switch (type) {
    case icSigLut8Type:
        SetTagType(type);
        return Load_8(io);
    case icSigLut16Type:
        SetTagType(type);
        return Load_16(io);
    case icSigLutAtoBType:
        SetTagType(type);
        return Load_AtoB_V4(io);
    case icSigLutBtoAType:
        SetTagType(type);
        return Load_BtoA_V4(io);
    default:
        badType(io, type);
        return false;
    }
}

bool cLUT::Load_8(sTagIO& io)
{
    uint8_t counts[4];
    if (!readRaw(io, counts, 4))
        return false;
    const int inputs = std::min<int>(counts[0], kMaxChannels);
    const int outputs = std::min<int>(counts[1], kMaxChannels);
    const int points = std::min<int>(counts[2], 100);
    if (!checkCounts(io, inputs, outputs, points))
        return false;
    mat33fixed_t m;
    if (!readMatrix9(io, m))
        return false;
    const int64_t samples = points ? GridSampleCount(points, inputs, outputs) : 0;
    if (samples < 0)
        return badLUT(io, "grid too large");
    // Checks all three parts at once before any is allocated: 3 inputs, 3 outputs and 17 points
    // need 768 + 14739 + 768 = 16275 bytes.
    if (!need(io, int64_t(inputs) * 256 + samples + int64_t(outputs) * 256))
        return false;

    // Sets the channel counts with an empty grid first. The parts are then read in file order:
    // input tables, grid, output tables.
    Set3DGrid(0, inputs, outputs, IsTetrahedral());
    if (!readLinearTables(io, *this, 1, inputs, 256, true) || !readGrid(io, *this, points, inputs, outputs, 1)
        || !readLinearTables(io, *this, 2, outputs, 256, true))
        return false;
    applyMatrixRule(*this, inputs, m);

    const Lab8Rule rule = lab8Rule(io, inputs);
    if (rule.matrix) {
        // Without a matrix stage the scaling starts from the identity, so an 8-bit Lab input
        // always gets its factor 257 / 256 here.
        mat33fixed_t scaled = HasStage(LUT_HAS_MATRIX) ? Matrix(LUT_HAS_MATRIX) : mat33fixed_t::Identity();
        for (auto& row : scaled.m)
            for (auto& v : row)
                v = scaleFixed(v, 257, 256);
        SetMatrix(LUT_HAS_MATRIX, scaled, vec3fixed_t());
    }
    if (rule.grid) {
        // Must follow readGrid, as it works on the expanded values. Without a grid GridSize ends
        // the loop at once.
        unsigned short* grid = GridData();
        for (size_t i = 0; i < GridSize(); ++i)
            grid[i] &= 0xFF00;
    }
    if (io.profile && io.profile->pcs == icSigLabData && HasStage(LUT_HAS_MATRIX))
        chooseGrayAxisCorrection(*this, io.profile->colorSpace);
    return true;
}

bool cLUT::Load_16(sTagIO& io)
{
    uint8_t counts[4];
    if (!readRaw(io, counts, 4))
        return false;
    const int inputs = counts[0], outputs = counts[1], points = counts[2];
    if (!checkCounts(io, inputs, outputs, points))
        return false;
    mat33fixed_t m;
    if (!readMatrix9(io, m))
        return false;
    uint16_t n = 0, mm = 0;
    if (!readValue(io, n) || !readValue(io, mm))
        return false;
    // Zero entries mean that the table set is absent and is skipped below; a single entry could
    // not describe a curve.
    if (n == 1 || mm == 1)
        return badLUT(io, "table of one entry");
    const int64_t samples = points ? GridSampleCount(points, inputs, outputs) : 0;
    if (samples < 0)
        return badLUT(io, "grid too large");
    // All counts are in 16-bit values, hence the final factor 2. The sum is 64-bit, so large
    // tables cannot wrap it.
    if (!need(io, (int64_t(inputs) * n + samples + int64_t(outputs) * mm) * 2))
        return false;

    Set3DGrid(0, inputs, outputs, IsTetrahedral());
    if (n != 0 && !readLinearTables(io, *this, 1, inputs, n, false))
        return false;
    if (!readGrid(io, *this, points, inputs, outputs, 2))
        return false;
    if (mm != 0 && !readLinearTables(io, *this, 2, outputs, mm, false))
        return false;
    applyMatrixRule(*this, inputs, m);
    return true;
}

// The 20-byte head holds one point count per input in its first 16 bytes and the sample width in
// byte 16. The channel counts come from the LUT, so they must be set before the call.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int position)
{
    if (io.depth > kMaxElementDepth)
        return badLUT(io, "nesting");
    uint8_t head[20];
    if (!fits(io, position, 20) || !io.stream->device()->seek(position)
        || io.stream->readRawData(reinterpret_cast<char*>(head), 20) != 20) {
        qCritical("Invalid CLUT structure\n");
        corrupt(*io.stream);
        return false;
    }
    const int inputs = lut.InputChannels(), outputs = lut.OutputChannels();
    const int points = head[0];
    // A grid whose point count differs between inputs cannot be held; refuse it.
    for (int i = 1; i < inputs && i < 16; ++i)
        if (head[i] != points)
            return badLUT(io, "grid points differ between inputs");
    if (points < 2 || inputs > cIpol3D::MaxInputs)
        return badLUT(io, "grid size");
    const int precision = head[16];
    if (precision != 1 && precision != 2) {
        qCritical("Unknow CLUT precission of '%d'\n", precision);
        corrupt(*io.stream);
        return false;
    }
    if (!readGrid(io, lut, points, inputs, outputs, precision))
        return false;
    // The width is remembered so that saving a version 4 LUT writes samples of the same size.
    lut.SetGridPrecision(unsigned(precision));
    return true;
}

namespace {

// One curve element per channel from the element's offset; curves of differing lengths are
// resampled to the longest.
bool readCurveSet(sTagIO& io, cLUT& lut, int set, uint32_t offset, int channels)
{
    if (!seekInside(io, qint64(io.start) + offset))
        return false;
    cGammaTable curves[cLUT::kMaxChannels];
    // Curves count as one level below the LUT. The depth is raised for the whole set and has to be
    // lowered again on each way out, or later elements would be refused as nested too deeply.
    ++io.depth;
    size_t longest = 0;
    for (int i = 0; i < channels; ++i) {
        if (!curves[i].Load(io)) {
            --io.depth;
            return false;
        }
        longest = std::max(longest, curves[i].Size());
        // Padding to the next multiple of 4 (from the profile's start).
        const qint64 rel = devicePos(io) - qint64(io.base);
        // Alignment counts from the profile's start, not the stream's. A curve with 5 entries
        // takes 12 + 10 = 22 bytes; starting at 100 it ends at 122 and the next one begins at 124.
        const qint64 next = qint64(io.base) + ((rel + 3) & ~qint64(3));
        if (i + 1 < channels && !seekInside(io, std::min(next, tagEnd(io)))) {
            --io.depth;
            return false;
        }
    }
    --io.depth;
    // A curve set is handed over with one common length, which also lets every curve keep at least
    // the entries it had.
    for (int i = 0; i < channels; ++i)
        if (curves[i].Size() != longest)
            curves[i].Resample(longest);
    lut.SetLinearTable(set, curves);
    return true;
}

bool readMatrixElement(sTagIO& io, uint32_t offset, mat33fixed_t& m, vec3fixed_t& o)
{
    // The element is 48 bytes: nine matrix values followed by three offsets, all in fixed point.
    if (!seekInside(io, qint64(io.start) + offset) || !readMatrix9(io, m) || !need(io, 12))
        return false;
    *io.stream >> o.v[0] >> o.v[1] >> o.v[2];
    return io.stream->status() == QDataStream::Ok;
}

// The common part of mAB and mBA. atob selects which sides the elements belong to.
bool loadV4(sTagIO& io, cLUT& lut, bool atob)
{
    uint8_t counts[4];
    uint32_t offsets[5];
    if (!readRaw(io, counts, 4))
        return false;
    for (uint32_t& o : offsets)
        if (!readValue(io, o))
            return false;
    const int inputs = counts[0], outputs = counts[1];
    if (inputs < 1 || inputs > cLUT::kMaxChannels || outputs < 1 || outputs > cLUT::kMaxChannels)
        return badLUT(io, "channel count");
    // With each offset below the tag's size, adding io.start below stays inside the tag and cannot
    // leave the 32-bit range.
    for (uint32_t o : offsets)
        if (o != 0 && o >= io.size)
            return badLUT(io, "element offset outside the tag");
    const uint32_t offB = offsets[0], offMatrix = offsets[1], offM = offsets[2], offGrid = offsets[3],
                   offA = offsets[4];
    // Channels on the B/M side (where the matrix acts) and on the A side.
    const int bChannels = atob ? outputs : inputs;
    const int aChannels = atob ? inputs : outputs;
    if (offMatrix != 0 && bChannels != 3)
        return badLUT(io, "matrix needs three channels");

    // Must come before the grid is read, because ReadCLUT_V4 takes the channel counts from the
    // LUT.
    lut.Set3DGrid(0, inputs, outputs, lut.IsTetrahedral());
    if (offB != 0 && !readCurveSet(io, lut, atob ? 2 : 1, offB, bChannels))
        return false;
    if (offMatrix != 0) {
        mat33fixed_t m;
        vec3fixed_t o;
        if (!readMatrixElement(io, offMatrix, m, o))
            return false;
        lut.SetMatrix(atob ? LUT_HAS_MATRIX4 : LUT_HAS_MATRIX3, m, o);
    }
    if (offM != 0 && !readCurveSet(io, lut, atob ? 4 : 3, offM, bChannels))
        return false;
    if (offGrid != 0) {
        ++io.depth;
        const bool ok = ReadCLUT_V4(io, lut, unsigned(io.start + offGrid));
        --io.depth;
        if (!ok)
            return false;
    }
    if (offA != 0 && !readCurveSet(io, lut, atob ? 1 : 2, offA, aChannels))
        return false;

    // Lab encoding is touched only for version 4 profiles with a Lab PCS, and only when the tag's
    // side fits the type of its data. Gamut and preview tags count for both sides.
    if (io.profile && io.profile->IsVersion4() && io.profile->pcs == icSigLabData) {
        if (atob && isInputSideTag(io.signature))
            lut.SetLabEncoding(LUT_LAB_V4_TO_V2_OUT, true);
        else if (!atob && isOutputSideTag(io.signature))
            lut.SetLabEncoding(LUT_LAB_V4_TO_V2_OUT | LUT_LAB_V2_TO_V4_IN, true);
    }
    return true;
}

} // namespace

bool cLUT::Load_AtoB_V4(sTagIO& io)
{
    return loadV4(io, *this, true);
}

bool cLUT::Load_BtoA_V4(sTagIO& io)
{
    return loadV4(io, *this, false);
}

// ---- LUT writing -------------------------------------------------------------------------------

namespace {

bool writeFail(const char* message)
{
    qCritical("%s\n", message);
    return false;
}

// Writes nine values row by row, the order in which readMatrix9 takes them.
void writeMatrix9(QDataStream& s, const mat33fixed_t& m)
{
    for (const auto& row : m.m)
        for (int32_t v : row)
            s << qint32(v);
}

bool writeBytes(QDataStream& s, const std::vector<uint8_t>& raw)
{
    return raw.empty() || s.writeRawData(reinterpret_cast<const char*>(raw.data()), int(raw.size())) == int(raw.size());
}

// 16-bit values as 8-bit (v + 127) / 257 or, under the Lab rule, as the high byte.
uint8_t to8(unsigned short v, bool highByte)
{
    // The plain form undoes the factor 257 exactly: 0x8080 gives (32896 + 127) / 257 = 128. The
    // high-byte form rounds and is capped, since 0xFF80 would otherwise give 256 and wrap to 0.
    return highByte ? uint8_t(std::min(255, (v + 128) >> 8)) : uint8_t((v + 127) / 257);
}

// Converts at most 8192 samples at a time. Without a grid stage it writes nothing and succeeds.
bool writeGridValues(QDataStream& s, const cLUT& lut, int precision, bool highByte = false)
{
    const unsigned short* grid = lut.GridData();
    const size_t n = lut.HasStage(LUT_HAS_GRID) ? lut.GridSize() : 0;
    constexpr size_t kPiece = 8192;
    std::vector<uint8_t> raw;
    for (size_t done = 0; done < n;) {
        const size_t k = std::min(kPiece, n - done);
        raw.resize(k * size_t(precision));
        for (size_t i = 0; i < k; ++i) {
            const unsigned short v = grid[done + i];
            if (precision == 1) {
                raw[i] = to8(v, highByte);
            } else {
                raw[2 * i] = uint8_t(v >> 8);
                raw[2 * i + 1] = uint8_t(v);
            }
        }
        if (!writeBytes(s, raw))
            return false;
        done += k;
    }
    return s.status() == QDataStream::Ok;
}

// The stages that the 8- and 16-bit forms cannot carry.
constexpr unsigned kV2Unwritable = LUT_HAS_MATRIX3 | LUT_HAS_CURVES3 | LUT_HAS_MATRIX4 | LUT_HAS_CURVES4;

int gridPointsOf(const cLUT& lut)
{
    // A missing grid is reported as 0 points, the value that the 8- and 16-bit readers take as no
    // grid.
    return lut.HasStage(LUT_HAS_GRID) ? lut.GridPoints() : 0;
}

bool writeCounts(QDataStream& s, const cLUT& lut)
{
    // Each count is stored in one byte; a value that does not fit is refused rather than cut off.
    if (lut.InputChannels() < 1 || lut.InputChannels() > cLUT::kMaxChannels || lut.OutputChannels() < 1
        || lut.OutputChannels() > cLUT::kMaxChannels || gridPointsOf(lut) > 255)
        return writeFail("LUT channel or grid counts cannot be written");
    s << quint8(lut.InputChannels()) << quint8(lut.OutputChannels());
    return true;
}

bool writeCurveElements(sTagIO& io, const cLUT& lut, int set, int channels)
{
    const cGammaTable* curves = lut.Curves(set);
    // Writes the curves one after the other, each followed by padding, the last one included. A
    // missing set is a failure.
    for (int i = 0; i < channels; ++i)
        if (!curves || !curves[i].Save(io) || !WriteAlignment(*io.stream))
            return false;
    return true;
}

// Writes the same mapping of stages to elements that loadV4 reads. Stages that this direction has
// no element for make the save fail before the counts are written.
bool saveV4(sTagIO& io, const cLUT& lut, bool atob)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    const unsigned unwritable = atob ? (LUT_HAS_MATRIX | LUT_HAS_MATRIX3 | LUT_HAS_CURVES3)
                                     : (LUT_HAS_MATRIX | LUT_HAS_MATRIX4 | LUT_HAS_CURVES4);
    if (lut.Flags() & unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, lut))
        return false;
    s << quint16(0);
    // The five offsets are not known yet, so zeros hold their place. Elements that are not written
    // keep the 0, which means absent.
    const qint64 offsetsPos = dev->pos();
    for (int i = 0; i < 5; ++i)
        s << quint32(0);
    const int inputs = lut.InputChannels(), outputs = lut.OutputChannels();
    const int bChannels = atob ? outputs : inputs;
    const int aChannels = atob ? inputs : outputs;
    uint32_t offsets[5] = {};
    // Offsets count from the tag's start. The first element gets 8 + 4 + 20 = 32: type base,
    // counts with two zero bytes, and the offsets.
    auto mark = [&](int k) { offsets[k] = uint32_t(dev->pos() - qint64(io.start)); };

    if (lut.HasStage(atob ? LUT_HAS_CURVES2 : LUT_HAS_CURVES1)) {
        mark(0);
        if (!writeCurveElements(io, lut, atob ? 2 : 1, bChannels))
            return false;
    }
    const eLUT_Flags matrixStage = atob ? LUT_HAS_MATRIX4 : LUT_HAS_MATRIX3;
    if (lut.HasStage(matrixStage)) {
        mark(1);
        writeMatrix9(s, lut.Matrix(matrixStage));
        const vec3fixed_t& o = lut.Offset(matrixStage);
        s << qint32(o.v[0]) << qint32(o.v[1]) << qint32(o.v[2]);
    }
    if (lut.HasStage(atob ? LUT_HAS_CURVES4 : LUT_HAS_CURVES3)) {
        mark(2);
        if (!writeCurveElements(io, lut, atob ? 4 : 3, bChannels))
            return false;
    }
    if (lut.HasStage(LUT_HAS_GRID)) {
        mark(3);
        // Any recorded width other than 1 is written as 2 bytes, which loses nothing of the 16-bit
        // samples.
        const int precision = lut.GridPrecision() == 1 ? 1 : 2;
        // Inputs beyond the LUT's own keep a point count of 0 in the head, and the three bytes
        // behind the width stay 0.
        uint8_t head[20] = {};
        for (int i = 0; i < inputs && i < 16; ++i)
            head[i] = uint8_t(lut.GridPoints());
        head[16] = uint8_t(precision);
        s.writeRawData(reinterpret_cast<const char*>(head), 20);
        if (!writeGridValues(s, lut, precision) || !WriteAlignment(s))
            return false;
    }
    if (lut.HasStage(atob ? LUT_HAS_CURVES1 : LUT_HAS_CURVES2)) {
        mark(4);
        if (!writeCurveElements(io, lut, atob ? 1 : 2, aChannels))
            return false;
    }
    // The position must be brought back here after the offsets are filled in, because
    // cProfile::Save takes the tag's size from the position after this call.
    const qint64 end = dev->pos();
    if (!dev->seek(offsetsPos))
        return false;
    for (uint32_t o : offsets)
        s << quint32(o);
    return dev->seek(end) && s.status() == QDataStream::Ok;
}

} // namespace

bool cLUT::Save(sTagIO& io) const
{
    // Refuses an unsupported type before anything is written, so the second switch can treat its
    // default as mBA.
    switch (m_tagType) {
    case icSigLut8Type:
    case icSigLut16Type:
    case icSigLutAtoBType:
    case icSigLutBtoAType:
        break;
    default:
        qCritical("Bad tag signature %x found\n", m_tagType);
        return false;
    }
    if (!writeTypeBase(*io.stream, m_tagType))
        return false;
    switch (m_tagType) {
    case icSigLut8Type:
        return Save_8(io);
    case icSigLut16Type:
        return Save_16(io);
    case icSigLutAtoBType:
        return Save_AtoB_V4(io);
    default:
        return Save_BtoA_V4(io);
    }
}

// Writes counts, matrix, input tables, grid and output tables in the order Load_8 reads them. This
// form has no place for the extra matrix and curve stages, so a LUT that has them is refused.
bool cLUT::Save_8(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (m_flags & kV2Unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, *this))
        return false;
    s << quint8(gridPointsOf(*this)) << quint8(0);

    // Reading scaled the matrix and the grid of 8-bit Lab tables; undo that here.
    const Lab8Rule rule = lab8Rule(io, m_nInputs);
    // Works on a copy, so the LUT in memory keeps its scaled matrix. A missing stage is written as
    // the identity.
    mat33fixed_t m = HasStage(LUT_HAS_MATRIX) ? m_matrix : mat33fixed_t::Identity();
    if (rule.matrix)
        for (auto& row : m.m)
            for (auto& v : row)
                v = scaleFixed(v, 256, 257);
    writeMatrix9(s, m);

    std::vector<uint8_t> raw;
    if (HasStage(LUT_HAS_CURVES1)) {
        // The form has no field for a table length: 256 entries are fixed. The lengths are checked
        // first, so that no index below goes past a table.
        for (int i = 0; i < m_nInputs; ++i)
            if (m_curves1[i].Size() != 256)
                return writeFail("LUT8 needs 256 entries on prelinearization");
        for (int i = 0; i < m_nInputs; ++i)
            for (size_t j = 0; j < 256; ++j)
                raw.push_back(to8(m_curves1[i][j], false));
    } else {
        // A missing stage still takes up space in the file; 0 to 255 is the table that reading
        // recognises as a ramp and drops.
        for (int i = 0; i < m_nInputs; ++i)
            for (int j = 0; j < 256; ++j)
                raw.push_back(uint8_t(j));
    }
    // rule.grid selects the high byte, since loading cleared the low one: 0x8000 is written as
    // 0x80 again.
    if (!writeBytes(s, raw) || !writeGridValues(s, *this, 1, rule.grid))
        return false;
    raw.clear();
    if (HasStage(LUT_HAS_CURVES2)) {
        for (int i = 0; i < m_nOutputs; ++i)
            if (m_curves2[i].Size() != 256)
                return writeFail("LUT8 needs 256 entries on postlinearization");
        for (int i = 0; i < m_nOutputs; ++i)
            for (size_t j = 0; j < 256; ++j)
                raw.push_back(to8(m_curves2[i][j], false));
    } else {
        for (int i = 0; i < m_nOutputs; ++i)
            for (int j = 0; j < 256; ++j)
                raw.push_back(uint8_t(j));
    }
    return writeBytes(s, raw) && s.status() == QDataStream::Ok;
}

namespace {

// Entry count of a curve set for mft2: all curves of the set must share it (2 to 65535).
bool tableLength(const cGammaTable* curves, int channels, size_t& n)
{
    // The file has one length field for the set, so differing curves cannot be stored. The upper
    // limit is what this 16-bit field holds.
    n = curves[0].Size();
    if (n < 2 || n > 65535)
        return false;
    for (int i = 1; i < channels; ++i)
        if (curves[i].Size() != n)
            return false;
    return true;
}

void appendTable16(std::vector<uint8_t>& raw, const cGammaTable& t)
{
    for (size_t j = 0; j < t.Size(); ++j) {
        raw.push_back(uint8_t(t[j] >> 8));
        raw.push_back(uint8_t(t[j]));
    }
}

void appendRamp16(std::vector<uint8_t>& raw, int channels)
{
    for (int i = 0; i < channels; ++i) {
        // Two entries, 0 and 65535, per channel: 4 bytes each, matching the default length of 2 in
        // Save_16.
        raw.insert(raw.end(), { 0x00, 0x00, 0xFF, 0xFF });
    }
}

} // namespace

bool cLUT::Save_16(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    if (m_flags & kV2Unwritable)
        return writeFail("LUT stages cannot be written in this tag type");
    if (!writeCounts(s, *this))
        return false;
    s << quint8(gridPointsOf(*this)) << quint8(0);
    writeMatrix9(s, HasStage(LUT_HAS_MATRIX) ? m_matrix : mat33fixed_t::Identity());
    // These defaults describe the ramps written for missing curve stages; tableLength replaces
    // them when a stage exists.
    size_t n = 2, m = 2;
    if (HasStage(LUT_HAS_CURVES1) && !tableLength(m_curves1, m_nInputs, n))
        return writeFail("LUT16 input tables of differing or unsupported lengths");
    if (HasStage(LUT_HAS_CURVES2) && !tableLength(m_curves2, m_nOutputs, m))
        return writeFail("LUT16 output tables of differing or unsupported lengths");
    // Both lengths stand before the input tables and the grid, so both sets have to be measured
    // before any table is written.
    s << quint16(n) << quint16(m);

    std::vector<uint8_t> raw;
    if (HasStage(LUT_HAS_CURVES1))
        for (int i = 0; i < m_nInputs; ++i)
            appendTable16(raw, m_curves1[i]);
    else
        appendRamp16(raw, m_nInputs);
    if (!writeBytes(s, raw) || !writeGridValues(s, *this, 2))
        return false;
    raw.clear();
    if (HasStage(LUT_HAS_CURVES2))
        for (int i = 0; i < m_nOutputs; ++i)
            appendTable16(raw, m_curves2[i]);
    else
        appendRamp16(raw, m_nOutputs);
    return writeBytes(s, raw) && s.status() == QDataStream::Ok;
}

bool cLUT::Save_AtoB_V4(sTagIO& io) const
{
    // Curve set 1 is the A side here and set 2 the B side; the opposite direction swaps them.
    return saveV4(io, *this, true);
}

bool cLUT::Save_BtoA_V4(sTagIO& io) const
{
    return saveV4(io, *this, false);
}

// ---- tag families ------------------------------------------------------------------------------

namespace ProfileIO {

void* LoadTag(eTagFamily family, sTagIO& io, unsigned long size)
{
    if (!io.stream || !io.stream->device())
        return nullptr;
    // Takes over the size as the tag's bound, which the reading helpers then use. cProfile::Load
    // has set the same value already.
    io.size = uint32_t(std::min<unsigned long>(size, std::numeric_limits<uint32_t>::max()));
    // The loaders read a type base of 8 bytes first and subtract 8 from size. Only unknown tags,
    // which are kept as raw bytes, may be shorter.
    if (size < 8 && family != eTagFamily::Unknown) {
        qCritical("Bad icTagBase\n");
        return corrupt(*io.stream);
    }
    switch (family) {
    case eTagFamily::Text:
        return loadText(io, size);
    case eTagFamily::XYZ:
        return loadXYZ(io);
    case eTagFamily::Chad:
        return loadChad(io, size);
    case eTagFamily::Primaries:
        return loadPrimaries(io);
    case eTagFamily::DateTime:
        return loadDateTime(io);
    case eTagFamily::Curve: {
        auto* curve = new cGammaTable;
        // On failure the half-read curve is deleted here, so the caller receives either a complete
        // object or null.
        if (!curve->Load(io)) {
            delete curve;
            return nullptr;
        }
        return curve;
    }
    case eTagFamily::LUT: {
        auto* lut = new cLUT;
        if (!lut->Load(io)) {
            delete lut;
            return nullptr;
        }
        return lut;
    }
    case eTagFamily::Unknown:
        return loadUnknown(io, size);
    }
    // Reached only for a family value outside the enumeration.
    return nullptr;
}

// The object behind io.object must be of the class that LoadTag creates for this family, because
// the pointer is cast without a check. Only the unknown family has a marker to test.
bool SaveTag(eTagFamily family, sTagIO& io)
{
    if (!io.stream || !io.object)
        return false;
    QDataStream& s = *io.stream;
    switch (family) {
    case eTagFamily::Text:
        return saveText(io);
    case eTagFamily::XYZ: {
        icXYZNumber n;
        Set(n, *static_cast<const sCIEXYZ*>(io.object));
        if (!writeTypeBase(s, icSigXYZType))
            return false;
        s << n;
        return s.status() == QDataStream::Ok;
    }
    case eTagFamily::Chad: {
        const auto& m = *static_cast<const mat33real_t*>(io.object);
        if (!writeTypeBase(s, icSigS15Fixed16ArrayType))
            return false;
        for (const auto& row : m.m)
            for (float v : row)
                s << qint32(FloatToS15Fixed16(v));
        return s.status() == QDataStream::Ok;
    }
    case eTagFamily::Primaries: {
        const auto& p = *static_cast<const sCIExyYTriple*>(io.object);
        if (!writeTypeBase(s, icSigChromaticityType))
            return false;
        s << quint16(3) << quint16(0);
        // Only x and y are stored; Y is lost, and reading sets it to 1.
        for (const sCIExyY* c : { &p.red, &p.green, &p.blue })
            s << qint32(FloatToS15Fixed16(c->x)) << qint32(FloatToS15Fixed16(c->y));
        return s.status() == QDataStream::Ok;
    }
    case eTagFamily::DateTime: {
        icDateTimeNumber d;
        Set(d, *static_cast<const QDateTime*>(io.object));
        if (!writeTypeBase(s, icSigDateTimeType))
            return false;
        s << d;
        return s.status() == QDataStream::Ok;
    }
    case eTagFamily::Curve:
        return static_cast<const cGammaTable*>(io.object)->Save(io);
    case eTagFamily::LUT:
        return static_cast<const cLUT*>(io.object)->Save(io);
    case eTagFamily::Unknown: {
        const auto& block = *static_cast<const sUnknownTag*>(io.object);
        // An empty block would become a tag of size 0, which cProfile::Load refuses.
        if (block.marker != sUnknownTag::Marker || block.data.isEmpty())
            return false;
        return s.writeRawData(block.data.constData(), int(block.data.size())) == int(block.data.size())
            && s.status() == QDataStream::Ok;
    }
    }
    return false;
}

} // namespace ProfileIO

// ---- profiles ----------------------------------------------------------------------------------

namespace {

QByteArray nameBytes(const QString& name)
{
    // The returned array is a temporary that lives until the end of the logging statement, so
    // constData() may be used inside that call only.
    return QFile::encodeName(name);
}

bool failStructure(QDataStream& s, const QString& name)
{
    // When the stream is already marked bad, the cause has been noted and no second message
    // follows.
    if (s.status() == QDataStream::Ok) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Corrupted '%s' profile structure\n", nameBytes(name).constData());
    }
    return false;
}

} // namespace

bool cProfile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("%s", qPrintable(QStringLiteral("Failed to open file %1: %2\n").arg(path, file.errorString())));
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    // The path also serves as the name of the profile in later messages.
    return Load(stream, path);
}

bool cProfile::Load(const unsigned char* data, unsigned long size)
{
    // Read in place: no copy of the block is made.
    const qsizetype n = data ? qsizetype(std::min<unsigned long>(size, std::numeric_limits<qsizetype>::max())) : 0;
    // Refers to the caller's memory, which must stay valid until the load returns. A null pointer
    // became length 0 above and fails as a bad header.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), n);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, QStringLiteral("MemoryBlock"));
}

// Reads a profile that begins at the stream's current position. The order is fixed: the header
// bounds the table, the table bounds the tags, and the tag readers depend on both.
bool cProfile::Load(QDataStream& s, QString name)
{
    QIODevice* device = s.device();
    if (!device || !device->isReadable() || device->isSequential()) {
        qCritical("Invalid '%s' profile header\n", nameBytes(name).constData());
        return false;
    }
    s.setByteOrder(QDataStream::BigEndian);
    const qint64 base = device->pos();
    const qint64 present = device->size() - base;

    icHeader h;
    s >> h;
    if (s.status() != QDataStream::Ok || h.magic != icMagicNumber) {
        // Setting the status here makes the following test fail as well, so a wrong magic number
        // is logged twice and leaves by one exit.
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Corrupted profile header\n");
    }
    // The profile must be complete, within the sane size and addressable by 32-bit positions.
    if (s.status() != QDataStream::Ok || h.size < uint32_t(kHeaderSize) || qint64(h.size) > present
        || h.size > kMaxProfileSize || base + qint64(h.size) > qint64(std::numeric_limits<uint32_t>::max())) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Invalid '%s' profile header\n", nameBytes(name).constData());
        return false;
    }

    deviceClass = icProfileClassSignature(h.deviceClass);
    colorSpace = icColorSpaceSignature(h.colorSpace);
    pcs = icColorSpaceSignature(h.pcs);
    renderingIntent = icRenderingIntent(int32_t(h.renderingIntent));
    Set(illuminant, h.illuminant);
    version = h.version;
    flags = h.flags;
    // Only the first attributes word survives a load and save; the second one is written as zero.
    attributes = h.attributes[0];
    cmmType = h.cmmId;
    platform = icPlatformSignature(h.platform);
    manufacturer = h.manufacturer;
    model = h.model;
    creator = h.creator;
    Set(creationDate, h.date);
    std::copy(std::begin(h.profileID), std::end(h.profileID), std::begin(profileID));

    qint32 count = 0;
    s >> count;
    // Three tags end the table at 128 + 4 + 3 x 12 = 168. A negative count is taken as 0 for this
    // sum and refused right after.
    const uint64_t tableEnd = uint64_t(kHeaderSize) + 4u + uint64_t(count < 0 ? 0 : count) * kTagEntrySize;
    if (s.status() != QDataStream::Ok || count < 0 || uint32_t(count) > kMaxTagCount || tableEnd > h.size)
        return failStructure(s, name);

    std::vector<icTag> entries(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        icTag& t = entries[size_t(i)];
        s >> t;
        if (s.status() != QDataStream::Ok)
            return failStructure(s, name);
        // Tag data lies behind the tag table and inside the profile.
        if (t.offset < tableEnd || t.size == 0 || uint64_t(t.offset) + t.size > h.size) {
            qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", i + 1, t.sig, int(t.offset), int(t.size));
            return failStructure(s, name);
        }
    }
    // Tags may share one data element, but may not partly overlap; the tags together may not
    // make the reader allocate far more than the profile holds.
    {
        std::vector<const icTag*> byOffset;
        byOffset.reserve(entries.size());
        uint64_t total = 0;
        for (const icTag& t : entries) {
            byOffset.push_back(&t);
            total += t.size;
        }
        // Shared data is read once per entry, so many entries on one element multiply the memory.
        // A profile of 2 MiB may reach 4 x 2 + 64 = 72 MiB.
        if (total > kMaxTagDataFactor * uint64_t(h.size) + kMaxTagDataSlack) {
            qCritical("Tags of '%s' repeat too much data\n", nameBytes(name).constData());
            return failStructure(s, name);
        }
        std::sort(byOffset.begin(), byOffset.end(), [](const icTag* a, const icTag* b) {
            return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
        });
        const icTag* prev = nullptr;
        for (const icTag* t : byOffset) {
            // An exact repeat of the previous range is sharing and passes. Any other entry that
            // starts before the furthest end so far is refused, also one with the same offset but
            // another size.
            if (prev && !(prev->offset == t->offset && prev->size == t->size)
                && uint64_t(prev->offset) + prev->size > t->offset) {
                const size_t index = size_t(t - entries.data());
                qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", int(index + 1), t->sig, int(t->offset),
                    int(t->size));
                return failStructure(s, name);
            }
            if (!prev || uint64_t(t->offset) + t->size > uint64_t(prev->offset) + prev->size)
                prev = t;
        }
    }

    for (const icTag& t : entries) {
        const qint64 start = base + qint64(t.offset);
        if (!device->seek(start))
            return failStructure(s, name);
        sTagIO io;
        // io.start and io.base are stream positions, while t.offset counts from the profile's
        // start; version and colour fields must be set by now, since the LUT reader looks at them.
        io.profile = this;
        io.stream = &s;
        io.signature = icTagSignature(t.sig);
        io.start = uint32_t(start);
        io.size = t.size;
        io.base = uint32_t(base);
        void* object = Tag2ClassAction(io.signature, eTagLoad, &io, t.size);
        if (!object || s.status() != QDataStream::Ok) {
            // Some readers return an object although the stream has failed; it belongs to nobody
            // yet and is freed here.
            if (object)
                Tag2ClassAction(io.signature, eTagFree, object, 0);
            // A named-colour profile serves no transform, so none of its tags is ever used:
            // leave out a tag whose contents are broken instead of refusing the profile.
            if (deviceClass == icSigNamedColorClass) {
                qCritical("Tag '%s' of '%s' left out\n", sigText(t.sig).constData(), nameBytes(name).constData());
                // Clears the sticky error so that the next tag is judged on its own; the seek at
                // the top of the loop restores the position.
                s.resetStatus();
                RemoveTag(io.signature);
                continue;
            }
            return failStructure(s, name);
        }
        SetTag(io.signature, object, true);
    }

    // A profile without tags (also one whose every tag was left out) is no profile.
    if (count == 0 || m_tags.empty())
        return failStructure(s, name);
    // Comes last, when all tags are in place.
    InitMemberTags(icMaxEnumTag);
    return true;
}

bool cProfile::Save(QBuffer& buffer) const
{
    if (buffer.isOpen())
        buffer.close();
    // Truncating removes old contents, which would otherwise remain behind a shorter profile. On
    // success the buffer stays open.
    if (!buffer.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    if (!Save(stream)) {
        buffer.close();
        return false;
    }
    return true;
}

bool cProfile::Save(QDataStream& s) const
{
    QIODevice* device = s.device();
    // Reading is needed for the profile ID and seeking for the fields filled in later.
    if (!device || !device->isWritable() || !device->isReadable() || device->isSequential())
        return false;
    s.setByteOrder(QDataStream::BigEndian);
    const qint64 base = device->pos();

    icHeader h;
    h.cmmId = cmmType;
    h.version = version;
    h.deviceClass = deviceClass;
    h.colorSpace = colorSpace;
    h.pcs = pcs;
    Set(h.date, creationDate);
    h.magic = icMagicNumber;
    h.platform = platform;
    h.flags = flags;
    h.manufacturer = manufacturer;
    h.model = model;
    h.attributes[0] = attributes;
    h.renderingIntent = uint32_t(renderingIntent);
    Set(h.illuminant, illuminant);
    h.creator = creator;
    // The size and the ID are still zero at this point; both are written again once the contents
    // are complete.
    s << h;

    s << quint32(m_tags.size());
    const qint64 tablePos = device->pos();
    {
        static const char zeros[1024] = {};
        // Reserves 12 bytes per tag so that the data of the first tag starts behind the table.
        qint64 left = qint64(m_tags.size()) * kTagEntrySize;
        while (left > 0) {
            const int k = int(std::min<qint64>(left, sizeof(zeros)));
            if (s.writeRawData(zeros, k) != k)
                return false;
            left -= k;
        }
    }

    int index = 0;
    for (const auto& [sig, object] : m_tags) {
        const qint64 start = device->pos();
        if (s.status() != QDataStream::Ok || start - base > qint64(std::numeric_limits<uint32_t>::max()))
            return false;
        sTagIO io;
        io.profile = this;
        io.stream = &s;
        io.signature = sig;
        io.start = uint32_t(start);
        io.object = object;
        io.base = uint32_t(base);
        if (!Tag2ClassAction(sig, eTagSave, &io, sig))
            return false;
        // The size is measured before padding is added, so the entry holds the true length while
        // the next tag still starts aligned.
        const qint64 end = device->pos();
        icTag entry;
        entry.sig = sig;
        entry.offset = uint32_t(start - base);
        entry.size = uint32_t(end - start);
        if (end - start > qint64(std::numeric_limits<uint32_t>::max()) || !WriteAlignment(s))
            return false;
        const qint64 after = device->pos();
        // Jumps to this tag's slot in the table and back to the end of the data; index must follow
        // the order of this loop.
        if (!device->seek(tablePos + qint64(index) * kTagEntrySize))
            return false;
        s << entry;
        if (s.status() != QDataStream::Ok || !device->seek(after))
            return false;
        ++index;
    }

    if (s.status() != QDataStream::Ok)
        return false;
    const qint64 end = device->pos();
    if (end - base > qint64(std::numeric_limits<uint32_t>::max()) || !device->seek(base))
        return false;
    // The size counts from base to the end and includes the last tag's padding.
    s << quint32(end - base);

    if (IsVersion4()) {
        uint8_t id[16];
        // The ID comes last because its digest covers the size, the table and all tags. It is read
        // from base and stored at offset 84, in a field the digest takes as zero.
        if (!device->seek(base) || !ComputeProfileID(*device, end - base, id) || !device->seek(base + 84))
            return false;
        if (s.writeRawData(reinterpret_cast<const char*>(id), 16) != 16)
            return false;
        // The member is updated only after the ID has been written, so it matches the saved bytes.
        std::copy(std::begin(id), std::end(id), std::begin(profileID));
    }
    return device->seek(end) && s.status() == QDataStream::Ok;
}

} // namespace Nuvra::CMM
