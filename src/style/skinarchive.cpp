/*
 * Unpacks a zip archive held in memory into a map from normalized member name to bytes, all or
 * nothing. readFile loads the file and passes it to read, which walks the directory and checks
 * each member's name and recorded size before decoding it. readMember fetches the stored bytes,
 * inflates them if needed and compares the checksum. The first fault goes through fail, which
 * empties the map and keeps the message. contains and member then look names up under the same
 * normalization.
 */
#include "style/skinarchive.h"

#include "platform/regularfile.h"

#include <unzip.h>
#include <zlib.h>

#include <cstring>

namespace Nuvra::Style {

namespace {

// Bytes read from a member per call.
constexpr int ReadChunk = 64 * 1024;

// minizip reads the archive through these callbacks from a byte array in memory.
struct MemoryStream
{
    // Borrowed from the array given to read(), which must stay unchanged while the archive is
    // open.
    const char* data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T pos = 0;
};

// The "filename" is the MemoryStream pointer that read() gives to unzOpen2_64. Returning it makes
// it the stream argument of the other callbacks.
voidpf ZCALLBACK memoryOpen(voidpf, const void* filename, int)
{
    return const_cast<void*>(filename);
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    // Reads are cut to what is left: with size 100 and pos 90, a request for 64 bytes gives 10,
    // and at the end 0. minizip takes the short count as the end of the data.
    const ZPOS64_T available = s->pos < s->size ? s->size - s->pos : 0;
    const uLong n = uLong(std::min<ZPOS64_T>(size, available));
    if (n)
        std::memcpy(buf, s->data + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->size;
        break;
    default:
        return -1;
    }
    // Compares by subtraction so that base + offset cannot wrap. With size 100, base 60 and offset
    // 50, 60 > 50 refuses the seek and pos stays put. The position just past the last byte is
    // allowed, as seeking to the end needs it.
    if (offset > s->size || base > s->size - offset)
        return -1;
    s->pos = base + offset;
    return 0;
}

// Nothing to release: the stream is a local variable of read().
int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// Closes the archive on every way out of read().
struct ArchiveCloser
{
    unzFile file;
    ~ArchiveCloser()
    {
        if (file)
            unzClose(file);
    }
};

// Makes lookups independent of case and slash direction: "Icons\A.PNG" and "icons/a.png" share one
// key.
QString normalized(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n.toCaseFolded();
}

// The member's stored bytes as they are in the archive: its recorded compressed size, no more.
bool readRaw(unzFile archive, ZPOS64_T size, QByteArray& raw)
{
    raw.resize(qsizetype(size));
    qint64 done = 0;
    while (done < qint64(size)) {
        // A member of 150000 stored bytes is read as 65536, 65536 and 18928.
        const unsigned want = unsigned(std::min<qint64>(ReadChunk, qint64(size) - done));
        const int got = unzReadCurrentFile(archive, raw.data() + done, want);
        // Zero means the data ended before the recorded size, a negative value is a read error;
        // both fail the member.
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// Inflates the raw deflate stream into exactly `size` bytes: a stream that gives more, ends
// before, or ends before its recorded bytes do, is reported.
QString inflateMember(const QByteArray& raw, qint64 size, QByteArray& data)
{
    // Negative window bits select raw deflate without a zlib header or trailer, the form zip
    // members use.
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QStringLiteral("The member \"%1\" cannot be opened");
    data.resize(qsizetype(size));
    char probe = 0;
    bool probing = false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = uInt(size);
    QString fault;
    for (;;) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that no progress was possible. Whether output space or input ran
        // out is decided below from avail_out.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            fault = QStringLiteral("The member \"%1\" is damaged");
            break;
        }
        if (stream.avail_out == 0) {
            // The recorded size is full: one byte more tells a member that holds more.
            if (probing) {
                fault = QStringLiteral("The member \"%1\" is larger than recorded");
                break;
            }
            // The output can fill up before inflate has seen the end marker, so a full buffer
            // alone proves nothing. With a recorded size of 10, a stream of exactly 10 bytes ends
            // in this extra round with the probe unused, while a longer one writes into it.
            probing = true;
            stream.next_out = reinterpret_cast<Bytef*>(&probe);
            stream.avail_out = 1;
            continue;
        }
        // Room left and no end: the stored bytes ran out.
        fault = QStringLiteral("The member \"%1\" is truncated");
        break;
    }
    // total_out counts the probe byte too. A stream of 11 bytes recorded as 10 may reach its end
    // during the probe round, without a fault from the loop, and is caught by the comparison with
    // size. Input left after the end marker means the recorded compressed size was too large.
    const qint64 produced = qint64(stream.total_out);
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (!fault.isEmpty())
        return fault;
    if (produced > size)
        return QStringLiteral("The member \"%1\" is larger than recorded");
    if (produced < size)
        return QStringLiteral("The member \"%1\" is truncated");
    if (trailing)
        return QStringLiteral("The member \"%1\" is damaged");
    return QString();
}

// The member's bytes, read raw and decoded here: minizip stops at the recorded size, so a member
// that holds more than its directory says would pass unseen. Empty, or the fault with %1 for the
// member's name.
QString readMember(unzFile archive, const unz_file_info64& info, QByteArray& data)
{
    int method = 0;
    int level = 0;
    // The last argument asks for raw mode, in which minizip neither inflates nor verifies the
    // checksum; both are done below.
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK)
        return QStringLiteral("The member \"%1\" cannot be opened");
    // No member holds more stored bytes than the whole archive.
    if (info.compressed_size > ZPOS64_T(SkinArchive::MaxArchiveSize))
        return QStringLiteral("The member \"%1\" is truncated");
    QByteArray raw;
    const bool read = readRaw(archive, info.compressed_size, raw);
    unzCloseCurrentFile(archive);
    if (!read)
        return QStringLiteral("The member \"%1\" is truncated");
    const qint64 size = qint64(info.uncompressed_size);
    if (method == 0) {
        // An uncompressed member must have equal stored and recorded sizes.
        if (raw.size() > size)
            return QStringLiteral("The member \"%1\" is larger than recorded");
        if (raw.size() < size)
            return QStringLiteral("The member \"%1\" is truncated");
        data = raw;
    } else if (method == Z_DEFLATED) {
        if (const QString fault = inflateMember(raw, size, data); !fault.isEmpty())
            return fault;
    } else {
        return QStringLiteral("The member \"%1\" cannot be opened");
    }
    // Taken over the decoded bytes, as zip defines it, so it also covers the result of
    // inflateMember.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    if (crc != info.crc)
        return QStringLiteral("The member \"%1\" fails its checksum");
    return QString();
}

} // namespace

bool SkinArchive::isSafeMemberName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes are already slashes here, so "\x" is refused like "/x", and a colon in second
    // place refuses drive forms such as "C:/x".
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n[1] == QLatin1Char(':')))
        return false;
    // Only a whole part counts: "a/../b" is refused although it would stay inside the folder,
    // while "a..b/c" passes.
    for (QStringView part : QStringView(n).split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Returns false so that callers can leave with one statement. Clearing the map means a failed read
// leaves no partial contents behind.
bool SkinArchive::fail(const QString& message)
{
    m_members.clear();
    m_error = message;
    return false;
}

bool SkinArchive::readFile(const QString& path, const QByteArray& password)
{
    QByteArray bytes;
    Platform::FileRefusal refusal;
    // On refusal read() is not reached, so it is fail() that drops the members of an earlier
    // archive.
    if (!Platform::ReadRegularFile(path, MaxArchiveSize, bytes, &refusal)) {
        switch (refusal.kind) {
        case Platform::FileRefusal::TooLarge:
            return fail(QStringLiteral("The archive is larger than %1 bytes").arg(MaxArchiveSize));
        case Platform::FileRefusal::ReadFailed:
            return fail(QStringLiteral("The archive cannot be read: %1").arg(refusal.text));
        default:
            return fail(QStringLiteral("The archive cannot be opened: %1").arg(refusal.text));
        }
    }
    return read(bytes, password);
}

bool SkinArchive::read(const QByteArray& bytes, const QByteArray& /*password*/)
{
    m_members.clear();
    m_error.clear();
    // Repeated here because read() can be called directly with bytes that did not come through
    // readFile.
    if (bytes.size() > MaxArchiveSize)
        return fail(QStringLiteral("The archive is larger than %1 bytes").arg(MaxArchiveSize));

    MemoryStream stream { bytes.constData(), ZPOS64_T(bytes.size()), 0 };
    zlib_filefunc64_def functions {};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    // Declared after stream, so it is destroyed first and minizip closes while the stream still
    // exists.
    ArchiveCloser archive { unzOpen2_64(&stream, &functions) };
    if (!archive.file)
        return fail(QStringLiteral("Not a zip archive"));

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(archive.file, &global) != UNZ_OK)
        return fail(QStringLiteral("The archive's directory cannot be read"));
    if (global.number_entry > ZPOS64_T(MaxEntries))
        return fail(QStringLiteral("The archive holds more than %1 members").arg(MaxEntries));

    qint64 total = 0;
    int count = 0;
    int status = unzGoToFirstFile(archive.file);
    while (status == UNZ_OK) {
        // The count in the directory is the archive's own claim, so the walk keeps its own.
        // Exactly MaxEntries members pass; the next one fails.
        if (++count > MaxEntries)
            return fail(QStringLiteral("The archive holds more than %1 members").arg(MaxEntries));
        unz_file_info64 info {};
        char nameBytes[MaxNameLength + 1] = {};
        if (unzGetCurrentFileInfo64(archive.file, &info, nameBytes, sizeof nameBytes, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(QStringLiteral("The archive's directory is damaged"));
        // Must precede the uses of nameBytes below: size_filename is the full recorded length,
        // even when minizip copied only what fits the buffer.
        if (info.size_filename > uLong(MaxNameLength))
            return fail(QStringLiteral("A member name is longer than %1 bytes").arg(MaxNameLength));
        if (std::memchr(nameBytes, 0, info.size_filename))
            return fail(QStringLiteral("A member name holds a zero byte"));
        const QString name = QString::fromUtf8(nameBytes, qsizetype(info.size_filename));
        if (!isSafeMemberName(name))
            return fail(QStringLiteral("The member name \"%1\" points outside the skin").arg(name));
        const QString key = normalized(name);
        // Compared after normalization, so two names that differ only in case or slash direction
        // also count as duplicates.
        if (m_members.contains(key))
            return fail(QStringLiteral("The member \"%1\" is in the archive twice").arg(name));
        // Checked while still unsigned, since a huge recorded size could turn negative in the cast
        // to qint64. It also bounds the buffer that inflateMember allocates.
        if (info.uncompressed_size > ZPOS64_T(MaxEntrySize))
            return fail(QStringLiteral("The member \"%1\" is larger than %2 bytes").arg(name).arg(MaxEntrySize));
        const qint64 size = qint64(info.uncompressed_size);
        // total never exceeds MaxTotalSize, so the subtraction cannot go negative. With a limit of
        // 100 and a total of 90, a member of 20 fails because 20 > 10.
        if (size > MaxTotalSize - total)
            return fail(QStringLiteral("The archive's members hold more than %1 bytes").arg(MaxTotalSize));
        total += size;

        // A name ending in a slash is stored with empty bytes and its data is not read, so
        // contains() finds the folder when asked with the slash.
        const bool folder = key.endsWith(QLatin1Char('/'));
        QByteArray data;
        if (!folder) {
            // Members are read raw so that their size can be checked, which leaves no way to decrypt
            // them; Debian's minizip has no decryption either, whatever the password.
            if (info.flag & 1)
                return fail(QStringLiteral("The member \"%1\" is encrypted, which this build cannot read").arg(name));
            const QString fault = readMember(archive.file, info, data);
            if (!fault.isEmpty())
                return fail(fault.arg(name));
        }
        m_members.insert(key, data);
        status = unzGoToNextFile(archive.file);
    }
    // The loop ends on any status but UNZ_OK; only the regular end of the list counts as success.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return fail(QStringLiteral("The archive's directory is damaged"));
    return true;
}

bool SkinArchive::contains(const QString& name) const
{
    return m_members.contains(normalized(name));
}

// Empty for an unknown name, but also for a folder or an empty member; contains() tells these
// apart.
QByteArray SkinArchive::member(const QString& name) const
{
    return m_members.value(normalized(name));
}

} // namespace Nuvra::Style
