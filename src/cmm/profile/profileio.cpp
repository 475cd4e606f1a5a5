/*
 * Reads and writes whole ICC profiles on a seekable big-endian stream: the header, the tag table
 * and, through Tag2ClassAction, the data of each tag. Loading checks the header, then the table,
 * then overlaps between tags, and only after that lets a tag reader allocate. Saving works the
 * other way round: it writes placeholders for the size, the table and the profile ID, appends the
 * tags, and then seeks back to fill the placeholders in. Positions in the file are relative to
 * where the profile starts in the stream, so a profile may lie inside a larger file. Errors travel
 * in the stream's status as well as in the return values.
 */
#include "cmm/profile/profileio.h"

#include "cmm/profile/icctagio.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include <md5.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Nuvra::CMM {

// ---- records -----------------------------------------------------------------------------------

QDataStream& operator>>(QDataStream& s, icDateTimeNumber& d)
{
    // Six 16-bit fields, 12 bytes in the file. The order of the chain is the file layout.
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
    // The last 44 bytes are plain bytes without byte order. A short raw read shows only in the
    // returned count, so the status is set by hand for callers that check nothing else.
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
    // QDate and QTime reject impossible fields, such as month 13. The all-zero date that the
    // opposite conversion writes for a null QDateTime has month 0, so it comes back as null.
    to = date.isValid() && time.isValid() ? QDateTime(date, time, Qt::LocalTime) : QDateTime();
}

void Set(icDateTimeNumber& to, const QDateTime& from)
{
    to = icDateTimeNumber();
    if (!from.isValid())
        return;
    const QDateTime local = from.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // A QDate year can be negative or above 65535; without the clamp the cast would wrap, turning
    // 65537 into 1.
    to.year = uint16_t(std::clamp(date.year(), 0, 65535));
    to.month = uint16_t(date.month());
    to.day = uint16_t(date.day());
    to.hours = uint16_t(time.hour());
    to.minutes = uint16_t(time.minute());
    to.seconds = uint16_t(time.second());
}

// The rescaling runs only while all three components exceed 2. A white of 96.42, 100, 82.49 takes
// two passes and ends near 0.9642, 1.0, 0.8249; one large component alone changes nothing.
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

// For example 0.9642 x 65536 = 63189.8, which is stored as 63190.
int32_t FloatToS15Fixed16(double v) noexcept
{
    return RoundToInt(v * 65536.0);
}

// ---- MD5 profile ID ----------------------------------------------------------------------------

namespace {

// Feeds a piece of the profile that starts at profile offset `at`, with the flags, rendering
// intent and profile ID fields taken as zero.
void digestPiece(MD5_CTX& ctx, const uint8_t* data, size_t n, uint64_t at)
{
    // The caller's data is const and may be the profile itself, so the masked fields are zeroed in
    // a local copy.
    uint8_t piece[1024];
    while (n > 0) {
        const size_t k = std::min(n, sizeof(piece));
        std::memcpy(piece, data, k);
        for (size_t i = 0; i < k; ++i) {
            const uint64_t o = at + i;
            // The test uses the offset in the profile, not the index in the piece, so the digest
            // does not depend on how the caller cuts the data.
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
    if (data.size() < kHeaderSize)
        return false;
    MD5_CTX ctx;
    MD5Init(&ctx);
    digestPiece(ctx, reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), 0);
    MD5Final(id, &ctx);
    return true;
}

// Reads from the device's current position, which must be the start of the profile, because the
// masked offsets are counted from there.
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
        if (got <= 0)
            break;
        digestPiece(ctx, reinterpret_cast<const uint8_t*>(buffer), size_t(got), uint64_t(done));
        done += got;
    }
    // id is filled even when the device ran out early; only the return value tells that the digest
    // does not cover size bytes.
    MD5Final(id, &ctx);
    return done == size;
}

// ---- profiles ----------------------------------------------------------------------------------

namespace {

using TagIO::sigText;

QByteArray nameBytes(const QString& name)
{
    return QFile::encodeName(name);
}

// Only the first failure counts: when the stream is already marked bad, neither the status nor the
// log changes. The result is false so that callers can return it directly.
bool failStructure(QDataStream& s, const QString& name)
{
    if (s.status() == QDataStream::Ok) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Corrupted '%s' profile structure\n", nameBytes(name).constData());
    }
    return false;
}

// present: the bytes from the profile's start to the device's end.
bool readHeader(QDataStream& s, const QString& name, qint64 base, qint64 present, icHeader& h)
{
    s >> h;
    // A wrong magic number marks the stream corrupt, which makes the next test fail too. Both
    // messages are then logged and the function has one failing exit.
    if (s.status() != QDataStream::Ok || h.magic != icMagicNumber) {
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
    return true;
}

// Only the first attributes word is kept; the second one and the reserved bytes are dropped, and
// makeHeader writes them as zero.
void takeHeader(cProfile& p, const icHeader& h)
{
    p.deviceClass = icProfileClassSignature(h.deviceClass);
    p.colorSpace = icColorSpaceSignature(h.colorSpace);
    p.pcs = icColorSpaceSignature(h.pcs);
    p.renderingIntent = icRenderingIntent(int32_t(h.renderingIntent));
    Set(p.illuminant, h.illuminant);
    p.version = h.version;
    p.flags = h.flags;
    p.attributes = h.attributes[0];
    p.cmmType = h.cmmId;
    p.platform = icPlatformSignature(h.platform);
    p.manufacturer = h.manufacturer;
    p.model = h.model;
    p.creator = h.creator;
    Set(p.creationDate, h.date);
    std::copy(std::begin(h.profileID), std::end(h.profileID), std::begin(p.profileID));
}

// The tag count and table; every tag's data lies behind the tag table and inside the profile.
bool readTagTable(QDataStream& s, const QString& name, const icHeader& h, std::vector<icTag>& entries)
{
    qint32 count = 0;
    s >> count;
    // First byte behind the table: with 10 tags 128 + 4 + 10 x 12 = 252. It is computed in 64
    // bits, and the count is checked before the entries are allocated.
    const uint64_t tableEnd = uint64_t(kHeaderSize) + 4u + uint64_t(count < 0 ? 0 : count) * kTagEntrySize;
    if (s.status() != QDataStream::Ok || count < 0 || uint32_t(count) > kMaxTagCount || tableEnd > h.size)
        return failStructure(s, name);

    entries.assign(static_cast<size_t>(count), icTag());
    for (qint32 i = 0; i < count; ++i) {
        icTag& t = entries[size_t(i)];
        s >> t;
        if (s.status() != QDataStream::Ok)
            return failStructure(s, name);
        // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
        // and pass as lying inside the profile.
        if (t.offset < tableEnd || t.size == 0 || uint64_t(t.offset) + t.size > h.size) {
            qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", i + 1, t.sig, int(t.offset), int(t.size));
            return failStructure(s, name);
        }
    }
    return true;
}

// Tags may share one data element, but may not partly overlap; the tags together may not make
// the reader allocate far more than the profile holds.
bool checkTagOverlaps(QDataStream& s, const QString& name, const icHeader& h, const std::vector<icTag>& entries)
{
    std::vector<const icTag*> byOffset;
    byOffset.reserve(entries.size());
    uint64_t total = 0;
    for (const icTag& t : entries) {
        byOffset.push_back(&t);
        total += t.size;
    }
    // For a profile of 1 MiB the limit is 4 x 1 + 64 = 68 MiB. It is needed because thousands of
    // entries may point at one large element and each entry is read separately.
    if (total > kMaxTagDataFactor * uint64_t(h.size) + kMaxTagDataSlack) {
        qCritical("Tags of '%s' repeat too much data\n", nameBytes(name).constData());
        return failStructure(s, name);
    }
    // Pointers are sorted rather than the entries, which keep their table order for loading and
    // for the index in the message.
    std::sort(byOffset.begin(), byOffset.end(), [](const icTag* a, const icTag* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    const icTag* prev = nullptr;
    for (const icTag* t : byOffset) {
        // Elements at 200..300 twice and then at 300..340 pass: the pair is identical and the
        // third begins where they end. One starting at 250, or at 200 with another size, is
        // refused.
        if (prev && !(prev->offset == t->offset && prev->size == t->size)
            && uint64_t(prev->offset) + prev->size > t->offset) {
            const size_t index = size_t(t - entries.data());
            qCritical(
                "Invalid icTags%d[%X], offset: %d, size: %d\n", int(index + 1), t->sig, int(t->offset), int(t->size));
            return failStructure(s, name);
        }
        if (!prev || uint64_t(t->offset) + t->size > uint64_t(prev->offset) + prev->size)
            prev = t;
    }
    return true;
}

bool loadTags(cProfile& p, QDataStream& s, const QString& name, qint64 base, const std::vector<icTag>& entries)
{
    QIODevice* device = s.device();
    for (const icTag& t : entries) {
        const qint64 start = base + qint64(t.offset);
        if (!device->seek(start))
            return failStructure(s, name);
        sTagIO io;
        io.profile = &p;
        io.stream = &s;
        io.signature = icTagSignature(t.sig);
        // The cast loses nothing, since readHeader has made sure that the profile ends below 4 GiB
        // in the stream.
        io.start = uint32_t(start);
        io.size = t.size;
        io.base = uint32_t(base);
        void* object = Tag2ClassAction(io.signature, eTagLoad, &io, t.size);
        // A reader may return an object although the stream failed on the way, so the object is
        // freed here before the failure is handled.
        if (!object || s.status() != QDataStream::Ok) {
            if (object)
                Tag2ClassAction(io.signature, eTagFree, object, 0);
            // A named-colour profile serves no transform, so none of its tags is ever used:
            // leave out a tag whose contents are broken instead of refusing the profile.
            if (p.deviceClass == icSigNamedColorClass) {
                qCritical("Tag '%s' of '%s' left out\n", sigText(t.sig).constData(), nameBytes(name).constData());
                // QDataStream keeps its first error until it is reset; without this the next good
                // tag would be taken for a broken one.
                s.resetStatus();
                p.RemoveTag(io.signature);
                continue;
            }
            return failStructure(s, name);
        }
        p.SetTag(io.signature, object, true);
    }
    return true;
}

// size and profileID stay zero here. Save fills in the size once the end is known, and the ID for
// version 4 profiles.
icHeader makeHeader(const cProfile& p)
{
    icHeader h;
    h.cmmId = p.cmmType;
    h.version = p.version;
    h.deviceClass = p.deviceClass;
    h.colorSpace = p.colorSpace;
    h.pcs = p.pcs;
    Set(h.date, p.creationDate);
    h.magic = icMagicNumber;
    h.platform = p.platform;
    h.flags = p.flags;
    h.manufacturer = p.manufacturer;
    h.model = p.model;
    h.attributes[0] = p.attributes;
    h.renderingIntent = uint32_t(p.renderingIntent);
    Set(h.illuminant, p.illuminant);
    h.creator = p.creator;
    return h;
}

// Reserves the tag table before any tag is written, so that the tag data begins behind it and
// saveTags can fill in the entries.
bool writeZeros(QDataStream& s, qint64 n)
{
    static const char zeros[1024] = {};
    while (n > 0) {
        const int k = int(std::min<qint64>(n, sizeof(zeros)));
        if (s.writeRawData(zeros, k) != k)
            return false;
        n -= k;
    }
    return true;
}

// Writes each tag's data, padded to 4 bytes, and fills in its entry of the table at tablePos.
bool saveTags(const cProfile& p, QDataStream& s, qint64 base, qint64 tablePos)
{
    QIODevice* device = s.device();
    int index = 0;
    for (const auto& [sig, object] : p.Tags()) {
        const qint64 start = device->pos();
        if (s.status() != QDataStream::Ok || start - base > qint64(std::numeric_limits<uint32_t>::max()))
            return false;
        sTagIO io;
        io.profile = &p;
        io.stream = &s;
        io.signature = sig;
        io.start = uint32_t(start);
        io.object = object;
        io.base = uint32_t(base);
        if (!Tag2ClassAction(sig, eTagSave, &io, sig))
            return false;
        const qint64 end = device->pos();
        icTag entry;
        entry.sig = sig;
        // Entries hold offsets from the profile's start, while io.start is a position in the
        // stream. The size is taken before WriteAlignment, so padding is not counted.
        entry.offset = uint32_t(start - base);
        entry.size = uint32_t(end - start);
        if (end - start > qint64(std::numeric_limits<uint32_t>::max()) || !WriteAlignment(s))
            return false;
        // Entry index goes to tablePos + 12 x index; the stream then returns behind the padding,
        // where the next tag begins.
        const qint64 after = device->pos();
        if (!device->seek(tablePos + qint64(index) * kTagEntrySize))
            return false;
        s << entry;
        if (s.status() != QDataStream::Ok || !device->seek(after))
            return false;
        ++index;
    }
    return true;
}

} // namespace

bool cProfile::Load(const QString& path)
{
    QFile file;
    Platform::FileRefusal refusal;
    if (!Platform::OpenRegularFile(file, path, &refusal)) {
        qCritical("%s", qPrintable(QStringLiteral("Failed to open file %1: %2\n").arg(path, refusal.text)));
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, path);
}

// A null pointer counts as an empty block, which then fails in the header check.
bool cProfile::Load(const unsigned char* data, unsigned long size)
{
    // Read in place: no copy of the block is made.
    const qsizetype n = data ? qsizetype(std::min<unsigned long>(size, std::numeric_limits<qsizetype>::max())) : 0;
    // The byte array only refers to the caller's block, so the block must stay valid during the
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), n);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    QDataStream stream(&buffer);
    stream.setByteOrder(QDataStream::BigEndian);
    return Load(stream, QStringLiteral("MemoryBlock"));
}

bool cProfile::Load(QDataStream& s, QString name)
{
    QIODevice* device = s.device();
    // Tags are reached by seeking and the size is taken from the device, so a sequential device
    // such as a pipe cannot be used.
    if (!device || !device->isReadable() || device->isSequential()) {
        qCritical("Invalid '%s' profile header\n", nameBytes(name).constData());
        return false;
    }
    s.setByteOrder(QDataStream::BigEndian);
    const qint64 base = device->pos();
    const qint64 present = device->size() - base;

    icHeader h;
    if (!readHeader(s, name, base, present, h))
        return false;
    takeHeader(*this, h);

    std::vector<icTag> entries;
    if (!readTagTable(s, name, h, entries) || !checkTagOverlaps(s, name, h, entries)
        || !loadTags(*this, s, name, base, entries))
        return false;

    // A profile without tags (also one whose every tag was left out) is no profile.
    if (entries.empty() || m_tags.empty())
        return failStructure(s, name);
    // Runs after the last tag has been set, so that it sees the complete set of tags.
    InitMemberTags(icMaxEnumTag);
    return true;
}

bool cProfile::Save(QBuffer& buffer) const
{
    // An open device cannot be opened again, so it is closed first. On success the buffer is left
    // open with its position at the end; on failure it is closed.
    if (buffer.isOpen())
        buffer.close();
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
    // The device must be readable as well, because the profile ID is computed by reading back what
    // was written.
    if (!device || !device->isWritable() || !device->isReadable() || device->isSequential())
        return false;
    s.setByteOrder(QDataStream::BigEndian);
    const qint64 base = device->pos();

    s << makeHeader(*this);
    s << quint32(m_tags.size());
    const qint64 tablePos = device->pos();
    if (!writeZeros(s, qint64(m_tags.size()) * kTagEntrySize) || !saveTags(*this, s, base, tablePos))
        return false;

    if (s.status() != QDataStream::Ok)
        return false;
    const qint64 end = device->pos();
    if (end - base > qint64(std::numeric_limits<uint32_t>::max()) || !device->seek(base))
        return false;
    s << quint32(end - base);

    // The digest covers the size field, so this must come after the size has been filled in.
    // Profiles of other versions keep a zero ID in the file.
    if (IsVersion4()) {
        uint8_t id[16];
        if (!device->seek(base) || !ComputeProfileID(*device, end - base, id) || !device->seek(base + 84))
            return false;
        if (s.writeRawData(reinterpret_cast<const char*>(id), 16) != 16)
            return false;
        std::copy(std::begin(id), std::end(id), std::begin(profileID));
    }
    // Leaves the position behind the profile, so a caller can go on writing there.
    return device->seek(end) && s.status() == QDataStream::Ok;
}

} // namespace Nuvra::CMM
