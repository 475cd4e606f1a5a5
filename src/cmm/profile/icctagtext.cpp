/*
 * Converts ICC text tags to QString objects and back. loadText reads the type signature and passes
 * the rest to the reader for that form; a reader returns a new QString, which the caller then
 * owns, or null when the data cannot be read. saveText picks the form from the tag's signature and
 * the profile's version, then writes the type base and the text. Both sides work on the shared
 * sTagIO, whose start is the origin of the string offsets in the localized form.
 */
#include "cmm/profile/icctagtext.h"

#include "cmm/profile/icctagio.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

#include <algorithm>

namespace Nuvra::CMM {

QByteArray ToIccAscii(const QString& text)
{
    QByteArray out;
    // Works on code points and not on UTF-16 units, so a surrogate pair gives one '?' instead of
    // two. "Grün" becomes "Gr?n".
    const QList<uint> codePoints = text.toUcs4();
    out.reserve(codePoints.size());
    for (uint c : codePoints) {
        if (c == 0)
            break; // these texts end at their first zero byte
        out.append(c < 0x80 ? char(c) : '?');
    }
    return out;
}

namespace TagIO {

namespace {

QString latin1UpToZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

void* loadPlainText(sTagIO& io, unsigned long size)
{
    // size covers the whole tag, including the 8 bytes of type base that loadText has already
    // read.
    QByteArray bytes(qsizetype(size - 8), '\0');
    if (!readRaw(io, bytes.data(), bytes.size())) {
        qCritical("Invalid plane text structure\n");
        return nullptr;
    }
    return new QString(latin1UpToZero(bytes));
}

void* loadDescription(sTagIO& io, unsigned long size)
{
    uint32_t count = 0;
    // The order of the tests matters: the first one stops sizes of 8 to 11, for which size - 12
    // would wrap to a huge unsigned value. With size 30, a count of 18 still fits and 19 does not.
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

// The 'mluc' record whose string is read.
struct MlucRecord
{
    bool found = false;
    uint32_t length = 0;
    uint32_t offset = 0;
};

// Takes the first record, then the first English record with a string, stopping at US English;
// false when a record cannot be read.
bool chooseMlucRecord(sTagIO& io, uint32_t count, MlucRecord& chosen)
{
    bool haveOffset = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rec[12];
        if (!readRaw(io, rec, 12))
            return false;
        const bool english = rec[0] == 'e' && rec[1] == 'n';
        // Until a record with a nonzero offset is held, each record reached is taken; after that
        // only English ones can replace it. With de, fr and enUS, all with strings, de is taken,
        // fr is skipped, and enUS replaces de and ends the scan.
        if (haveOffset && !english)
            continue;
        chosen.found = true;
        chosen.length = (uint32_t(rec[4]) << 24) | (uint32_t(rec[5]) << 16) | (uint32_t(rec[6]) << 8) | rec[7];
        chosen.offset = (uint32_t(rec[8]) << 24) | (uint32_t(rec[9]) << 16) | (uint32_t(rec[10]) << 8) | rec[11];
        haveOffset = haveOffset || chosen.offset != 0;
        if (rec[2] == 'U' && rec[3] == 'S')
            break;
    }
    return true;
}

// The UTF-16 string of a record, cut to the tag and to kMaxMlucBytes.
void* readMlucString(sTagIO& io, const MlucRecord& record)
{
    const qint64 pos = qint64(io.start) + record.offset;
    // A string that lies outside the tag cannot be reached: the text is empty.
    qint64 n = std::min<qint64>(std::min<uint32_t>(record.length, kMaxMlucBytes), tagEnd(io) - pos) & ~qint64(1);
    // Clearing the lowest bit of n keeps whole 16-bit units: a length of 9 reads 8 bytes, or 4
    // units. A start beyond the tag's end makes n negative.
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

void* loadMultiLocalized(sTagIO& io, unsigned long size)
{
    uint32_t count = 0, recordSize = 0;
    if (!readValue(io, count) || !readValue(io, recordSize))
        return nullptr;
    // Another record size gives an empty text and not an error, so the tag still loads.
    if (recordSize != 12)
        return new QString();
    // The records must be present (this also bounds the scan).
    if (uint64_t(count) * 12u > uint64_t(size) - 16u) {
        // The product is taken in 64 bits because a count of 357913942 would wrap to 8 in 32 bits
        // and pass. The 16 bytes subtracted are the type base, the count and the record size.
        qCritical("Invalid MultiLocalizedUnicode structure\n");
        return corrupt(*io.stream);
    }
    MlucRecord record;
    if (!chooseMlucRecord(io, count, record))
        return nullptr;
    if (!record.found || record.offset == 0 || record.length == 0 || io.stream->status() != QDataStream::Ok)
        return new QString();
    return readMlucString(io, record);
}

bool saveMultiLocalized(QDataStream& s, const QString& text)
{
    const qsizetype units = text.size();
    if (uint64_t(units) * 2u > 0x7FFFFFFFu)
        return false;
    s << quint32(1) << quint32(12);
    s.writeRawData("enUS", 4);
    // Length in bytes, then the string's offset: 8 bytes of type base, 8 of count and record size
    // and 12 of the single record make 28. The text "ICC" has length 6.
    s << quint32(units * 2) << quint32(28);
    for (QChar c : text)
        s << quint16(c.unicode());
    return s.status() == QDataStream::Ok;
}

} // namespace

void* loadText(sTagIO& io, unsigned long size)
{
    uint32_t type = 0;
    if (!readTypeBase(io, type))
        return nullptr;
    switch (type) {
    case icSigTextType:
    case icSigCopyrightType:
        return loadPlainText(io, size);
    case icSigTextDescriptionType:
        return loadDescription(io, size);
    case icSigMultiLocalizedUnicodeType:
        return loadMultiLocalized(io, size);
    default:
        return badType(io, type);
    }
}

bool saveText(sTagIO& io)
{
    QDataStream& s = *io.stream;
    // io.object must point to a QString; the cast does not check it.
    const QString& text = *static_cast<const QString*>(io.object);
    const bool v4 = io.profile && io.profile->IsVersion4();
    uint32_t type;
    // The target tag is tested first, so it stays plain text in version 4 profiles too.
    if (io.signature == icSigCharTargetTag)
        type = icSigTextType;
    else if (v4)
        type = icSigMultiLocalizedUnicodeType;
    else
        type = io.signature == icSigCopyrightTag ? icSigTextType : icSigTextDescriptionType;

    if (!writeTypeBase(s, type))
        return false;
    if (type == icSigMultiLocalizedUnicodeType)
        return saveMultiLocalized(s, text);
    // desc and text hold 7-bit ASCII only; the full text goes into mluc.
    const QByteArray ascii = ToIccAscii(text);
    // The count includes the zero byte written after the text: "sRGB" gives 5, and loadDescription
    // cuts the string at that zero.
    if (type == icSigTextDescriptionType)
        s << quint32(ascii.size() + 1);
    s.writeRawData(ascii.constData(), int(ascii.size()));
    s << quint8(0);
    if (type == icSigTextDescriptionType) {
        static const char zeros[78] = {};
        s.writeRawData(zeros, sizeof(zeros));
    }
    return s.status() == QDataStream::Ok;
}

} // namespace TagIO

} // namespace Nuvra::CMM
