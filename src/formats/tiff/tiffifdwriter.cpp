// Writing one TIFF directory from a metadata-tree container: the TIFF writer's directories and the
// EXIF blocks of other formats. A directory and its data area are assembled in memory and reach
// the output in one append; nested blocks are relocated through their recorded offset positions
// instead of being encoded again.

#include "formats/fileformaterror.h"
#include "formats/tiff/floattorational.h"
#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagsfilestruct.h"
#include "formats/tiff/tagtables.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nuvra::Document::FileFormat {

namespace {

// The field type codes of the TIFF format, written as they are into each entry's type word.
enum : unsigned short {
    TypeByte = 1,
    TypeAscii = 2,
    TypeShort = 3,
    TypeLong = 4,
    TypeRational = 5,
    TypeSByte = 6,
    TypeUndefined = 7,
    TypeSShort = 8,
    TypeSLong = 9,
    TypeSRational = 10,
    TypeFloat = 11,
    TypeDouble = 12,
    TypeIfd = 13,
};

// Only the tags this code writes or looks for by number; the ids of the others come from the tag
// tables.
enum : unsigned {
    TagStripOffsets = 273,
    TagStripByteCounts = 279,
    TagTileOffsets = 324,
    TagTileByteCounts = 325,
    TagSubIfds = 330,
    TagJpegOffset = 513,
    TagJpegLength = 514,
    TagExifPointer = 34665,
    TagGpsPointer = 34853,
    TagInteropPointer = 40965,
    TagUserComment = 37510,
    TagGpsProcessingMethod = 27,
    TagGpsAreaInformation = 28,
};

// An entry is tag (2 bytes), type (2), count (4) and a last field (4) that holds either the values
// themselves, when they fit into InlineBytes, or their offset. Entry i therefore starts at 2 + 12
// * i and its last field 8 bytes later.
constexpr unsigned EntrySize = 12;
constexpr unsigned CountFieldSize = 2;
constexpr unsigned NextFieldSize = 4;
constexpr unsigned InlineBytes = 4;
// Nesting below the first directory; the tree a reader fills is shallower.
constexpr int MaxWriteDepth = 16;
// Every offset of a TIFF file is 32 bits.
constexpr unsigned long long LargestOffset = std::numeric_limits<std::uint32_t>::max();
constexpr const char* DateTimeFormat = "yyyy:MM:dd HH:mm:ss";
// The 19 characters of the format above plus the closing zero byte.
constexpr unsigned DateTimeCount = 20;
constexpr const char* TooLargeText = "The file would pass the 4 GB that TIFF offsets can address.";
// The character code that starts EXIF's comment-like UNDEFINED values.
constexpr int CharacterCodeSize = 8;

// Size in bytes of one value. Types not listed, among them all the byte types, count as 1.
unsigned typeSize(unsigned type)
{
    switch (type) {
    case TypeShort:
    case TypeSShort:
        return 2;
    case TypeLong:
    case TypeSLong:
    case TypeFloat:
    case TypeIfd:
        return 4;
    case TypeRational:
    case TypeSRational:
    case TypeDouble:
        return 8;
    default:
        return 1;
    }
}

bool isByteType(unsigned type)
{
    return type == TypeByte || type == TypeAscii || type == TypeSByte || type == TypeUndefined;
}

bool isTextValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QString;
}

// Whole numbers clamped into [low, high]; reals rounded first, NaN as 0.
long long clampedInteger(const QVariant& value, long long low, long long high)
{
    // The clamp comes before the conversion because converting an out-of-range double to an
    // integer is undefined. For a SHORT entry, 70000.4 becomes 65535.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double x = value.toDouble();
        if (std::isnan(x))
            return std::clamp(0LL, low, high);
        return static_cast<long long>(std::clamp(std::round(x), double(low), double(high)));
    }
    // Handled apart because toLongLong would turn the largest unsigned values negative, and they
    // would then clamp to low instead of high. The low bound needs no test: the callers here pass
    // zero or a negative one.
    if (value.typeId() == QMetaType::ULongLong)
        return static_cast<long long>(
            std::min<unsigned long long>(value.toULongLong(), static_cast<unsigned long long>(high)));
    return std::clamp(value.toLongLong(), low, high);
}

// Text for an ASCII entry: valid UTF-8 (Latin-1 bytes from older files are re-encoded), zeros kept.
QByteArray asciiBytes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    const QByteArray bytes = value.toByteArray();
    // The decoder serves only to test the bytes. An E9 followed by a space is not valid UTF-8, so
    // it is taken as Latin-1 and written as C3 A9 and the space.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes).toUtf8() : bytes;
}

// A comment-like UNDEFINED value held as text gets the character code EXIF readers expect.
QByteArray commentBytes(const QString& text, bool bigEndian)
{
    // Empty text counts as ASCII and yields the 8-byte code alone.
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // The explicit size keeps the zero bytes that pad the code to 8, where a plain C string would
    // end at the first of them.
    if (ascii)
        return QByteArray("ASCII\0\0\0", CharacterCodeSize) + text.toLatin1();
    QByteArray bytes("UNICODE\0", CharacterCodeSize);
    // Each UTF-16 unit is written in the file's byte order, which is why the order must be known
    // here. Text of 3 characters with an accent among them takes 8 + 6 = 14 bytes.
    for (QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

bool isCommentTag(unsigned id, unsigned type)
{
    return type == TypeUndefined
        && (id == TagUserComment || id == TagGpsProcessingMethod || id == TagGpsAreaInformation);
}

// The caller guarantees that four bytes exist at this position. The bytes are widened to an
// unsigned type before shifting, so a high top byte does not run into a sign bit.
quint32 read32(const QByteArray& bytes, unsigned at, bool big)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return big ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
               : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
}

void write32(QByteArray& bytes, unsigned at, quint32 v, bool big)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (big ? 8 * (3 - i) : 8 * i));
}

unsigned read16(const QByteArray& bytes, unsigned at, bool big)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return big ? (unsigned(p[0]) << 8 | p[1]) : (unsigned(p[1]) << 8 | p[0]);
}

void write16(QByteArray& bytes, unsigned at, unsigned v, bool big)
{
    bytes[at] = static_cast<char>(big ? v >> 8 : v);
    bytes[at + 1] = static_cast<char>(big ? v : v >> 8);
}

// A writer over a growable memory buffer with the given byte order.
struct MemoryStream
{
    // The buffer is declared before the stream and so is constructed first and destroyed last,
    // which the stream needs as it holds the buffer's address.
    explicit MemoryStream(unsigned short byteOrder)
        : stream(&buffer, byteOrder)
    {
        buffer.open(QIODevice::ReadWrite);
    }
    unsigned size() const { return static_cast<unsigned>(buffer.size()); }
    QBuffer buffer;
    BaseReadWrite stream;
};

// Moves to the end and returns that position, which is the offset the next bytes written will get.
// Every append in this code goes through it, so an earlier seek cannot make new bytes land on old
// ones.
unsigned long long endOf(BaseReadWrite& stream)
{
    const long long size = stream.Size();
    if (size < 0)
        throw FileFormatError::translated(WriteErrorText);
    if (!stream.Seek(static_cast<unsigned long long>(size)))
        throw FileFormatError::translated(SeekErrorText);
    return static_cast<unsigned long long>(size);
}

// One value of a numeric entry in the stream's order.
void writeNumber(BaseReadWrite& out, unsigned type, const QVariant& value)
{
    switch (type) {
    case TypeShort:
        out.WriteWord(static_cast<unsigned short>(clampedInteger(value, 0, 0xFFFF)));
        break;
    case TypeSShort:
        out.WriteWord(static_cast<unsigned short>(clampedInteger(value, -32768, 32767)));
        break;
    case TypeLong:
    case TypeIfd:
        out.WriteLong(static_cast<unsigned>(clampedInteger(value, 0, LargestOffset)));
        break;
    case TypeSLong:
        out.WriteLong(static_cast<unsigned>(
            clampedInteger(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        break;
    case TypeRational:
    case TypeSRational: {
        double x = value.isValid() ? value.toDouble() : 0.0;
        // An unsigned rational cannot hold a negative number, so it is written as 0, as is NaN for
        // both kinds.
        if (std::isnan(x) || (type == TypeRational && x < 0))
            x = 0.0;
        const Rational r = FloatToRational(x);
        out.WriteLong(static_cast<unsigned>(r.numerator));
        out.WriteLong(static_cast<unsigned>(r.denominator));
        break;
    }
    case TypeFloat:
        out.WriteFloat(static_cast<float>(value.isValid() ? value.toDouble() : 0.0));
        break;
    case TypeDouble:
        out.WriteDouble(value.isValid() ? value.toDouble() : 0.0);
        break;
    default:
        break;
    }
}

// The count values of entry into out.
void writeValues(const PDataNode& entry, unsigned type, unsigned count, BaseReadWrite& out)
{
    const std::vector<QVariant>& values = entry->values;
    if (isByteType(type)) {
        QByteArray bytes(static_cast<qsizetype>(count), '\0');
        // Text is held as one value whose bytes are the entry's values, while numbers are held as
        // one value per byte.
        if (!values.empty() && isTextValue(values.front())) {
            const QByteArray source = values.front().toByteArray();
            std::copy_n(source.constData(), std::min<qsizetype>(source.size(), bytes.size()), bytes.data());
        } else {
            const long long low = type == TypeSByte ? -128 : 0;
            const long long high = type == TypeSByte ? 127 : 255;
            for (unsigned i = 0; i < count && i < values.size(); ++i)
                bytes[i] = static_cast<char>(clampedInteger(values[i], low, high));
        }
        out.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        writeNumber(out, type, i < values.size() ? values[i] : QVariant());
}

// The row of name in the table, or null.
const TAG* findRow(const QByteArray& name, const TAG* table, unsigned rows)
{
    for (unsigned i = 0; i < rows; ++i) {
        if (table[i].name == name)
            return &table[i];
    }
    return nullptr;
}

// Returns 0 for a container that is not a nested directory, which makes the callers skip it.
unsigned pointerTag(const QByteArray& name)
{
    if (name == "EXIF")
        return TagExifPointer;
    if (name == "GPS")
        return TagGpsPointer;
    if (name == "Interoperability")
        return TagInteropPointer;
    if (name.startsWith("SubIFD"))
        return TagSubIfds;
    return 0;
}

struct TableChoice
{
    const TAG* table;
    unsigned rows;
};

TableChoice tableOf(const QByteArray& container)
{
    if (container == "EXIF")
        return { EXIFtags, EXIFtagsCount };
    if (container == "GPS")
        return { GPStags, GPStagsCount };
    if (container == "Interoperability")
        return { InteroperabilityIFDtags, InteroperabilityIFDtagsCount };
    // The main directories and the SubIFD containers share this table.
    return { IFDtags, IFDtagsCount };
}

// The four version bytes from the dotted text the reader makes of them ("2.2.0.0"); a missing or
// unreadable part is 0, a part above 255 is 255.
PDataNode gpsVersionEntry(const PDataNode& source)
{
    // Built by hand because the entry needs four binary bytes, not the characters of the dotted
    // text. "2.3" gives 2, 3, 0, 0. The result carries the same Id, Type and Length attributes
    // that ValueToTag sets, so WriteTag can take it unchanged.
    PDataNode entry("GPSVersionID", QVariant());
    entry->values.clear();
    const QVariant first = source.GetValue(0);
    QByteArray version(4, '\0');
    if (isTextValue(first)) {
        const QList<QByteArray> parts = first.toByteArray().split('.');
        for (int i = 0; i < 4 && i < parts.size(); ++i) {
            bool ok = false;
            const unsigned part = parts[i].trimmed().toUInt(&ok);
            version[i] = static_cast<char>(ok ? std::min(part, 255u) : 0u);
        }
    } else {
        for (int i = 0; i < 4 && i < int(source->values.size()); ++i)
            version[i] = static_cast<char>(clampedInteger(source->values[i], 0, 255));
    }
    entry.AddValue(version);
    entry.SetAttribute("Id", 0u);
    entry.SetAttribute("Type", unsigned(TypeByte));
    entry.SetAttribute("Length", 4u);
    return entry;
}

// The argument is the position just past the last byte, so exactly 4294967296 is still allowed:
// the last byte then lies at 4294967295, the largest offset.
void checkAddressable(unsigned long long end)
{
    if (end > LargestOffset + 1)
        throw FileFormatError::translated(TooLargeText);
}

// What one directory produced before it is laid out.
struct Assembly
{
    // Entries and their larger values grow side by side in two streams. Offsets are first recorded
    // relative to the start of the data stream, because the final position of that area depends on
    // how many entries there will be.
    explicit Assembly(unsigned short byteOrder)
        : directory(byteOrder)
        , data(byteOrder)
    {
    }
    MemoryStream directory;
    MemoryStream data;
    // Positions in the directory stream of 4-byte fields that hold such a relative offset;
    // dataFixups lists the same kind of field inside nested blocks in the data stream. A field
    // missing from these lists would keep its relative offset in the file.
    std::vector<unsigned> directoryFixups;
    std::vector<unsigned> dataFixups;
    unsigned entries = 0;
};

// Declared ahead because saveDirectory and addSubDirectories call each other for nested
// directories.
unsigned saveDirectory(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned>& offsets,
    unsigned& nextPosition, unsigned* stripOffsets, unsigned* stripByteCounts, int depth);

// Turns one node with a JPEG stream into two entries, its offset and its length. An empty stream
// writes neither, so there is no pointer without data.
void addThumbnail(const PDataNode& node, Assembly& a)
{
    const QByteArray stream = node.GetValue(0).toByteArray();
    if (stream.isEmpty())
        return;
    checkAddressable(static_cast<unsigned long long>(a.data.size()) + static_cast<unsigned long long>(stream.size()));
    BaseReadWrite& dir = a.directory.stream;
    endOf(dir);
    dir.WriteWord(TagJpegOffset);
    dir.WriteWord(TypeLong);
    dir.WriteLong(1);
    // With tag, type and count written, the directory's size is the position of the offset field.
    // The value written next is the data size before the stream is appended, that is, where the
    // stream will begin.
    a.directoryFixups.push_back(a.directory.size());
    dir.WriteLong(a.data.size());
    dir.WriteWord(TagJpegLength);
    dir.WriteWord(TypeLong);
    dir.WriteLong(1);
    dir.WriteLong(static_cast<unsigned>(stream.size()));
    endOf(a.data.stream);
    a.data.stream.WriteBuffer(reinterpret_cast<const unsigned char*>(stream.constData()), stream.size());
    a.entries += 2;
}

void addDataNodes(const PContainerNode& container, Assembly& a)
{
    const TableChoice choice = tableOf(container->name);
    const bool gps = container->name == "GPS";
    for (const PDataNode& node : container->dataNodes) {
        PDataNode entry;
        if (gps && node->name == "GPSVersionID") {
            entry = gpsVersionEntry(node);
        } else if (!TagsFileStruct::ValueToTag(node, entry, choice.table, choice.rows)) {
            // The thumbnail node has no directly writable row, so it arrives here after ValueToTag
            // has refused it. It is taken only in directories that use the general table; other
            // refused nodes are left out silently.
            if (choice.table == IFDtags && node->name == "JPEGInterchangeFormatArray")
                addThumbnail(node, a);
            continue;
        }
        const unsigned id = entry.GetAttribute("Id").toUInt();
        const unsigned type = entry.GetAttribute("Type").toUInt();
        // ValueToTag leaves comment text as a string because it does not know the byte order. It
        // is encoded here, and the length is set again because the code prefix and two-byte
        // characters change it.
        if (isCommentTag(id, type) && entry.GetValue(0).typeId() == QMetaType::QString) {
            const QByteArray bytes
                = commentBytes(entry.GetValue(0).toString(), a.data.stream.byteOrder == BaseReadWrite::BigEndian);
            entry.SetValue(bytes);
            entry.SetAttribute("Length", static_cast<unsigned>(bytes.size()));
        }
        // A zero result means the values fit into the entry itself and there is no offset to
        // relocate later.
        const unsigned field = TagsFileStruct::WriteTag(entry, a.directory.stream, a.data.stream);
        if (field)
            a.directoryFixups.push_back(field);
        checkAddressable(a.data.size());
        ++a.entries;
    }
}

void addSubDirectories(const PContainerNode& container, Assembly& a, int depth)
{
    // Bounds the recursion; directories nested deeper are left out without an error.
    if (depth >= MaxWriteDepth)
        return;
    const unsigned short order = a.data.stream.byteOrder;
    for (const PContainerNode& sub : container->subContainers) {
        if (pointerTag(sub->name) == 0)
            continue;
        // Each nested directory is written into a stream of its own that starts at 0, so its
        // offsets count from its own beginning until WriteIfdTag moves them.
        MemoryStream block(order);
        std::vector<unsigned> blockOffsets;
        unsigned unused = 0;
        // A nested directory without a writable entry gets no pointer in its parent.
        if (saveDirectory(sub, block.stream, blockOffsets, unused, nullptr, nullptr, depth + 1) == 0)
            continue;
        checkAddressable(static_cast<unsigned long long>(a.data.size()) + block.size());
        const unsigned field = TagsFileStruct::WriteIfdTag(
            sub->name, block.stream, blockOffsets, a.directory.stream, a.data.stream, a.dataFixups);
        if (field) {
            a.directoryFixups.push_back(field);
            ++a.entries;
        }
    }
}

// Puts the entries in ascending tag order (stable), moving each directory fix-up with its entry.
void sortEntries(QByteArray& directory, unsigned count, std::vector<unsigned>& fixups, bool big)
{
    // order maps new places to old entries and place is the inverse; the fix-ups need the second,
    // since they start from an entry's old index.
    std::vector<unsigned> order(count);
    for (unsigned i = 0; i < count; ++i)
        order[i] = i;
    const auto tagAt = [&](unsigned i) { return read16(directory, CountFieldSize + EntrySize * i, big); };
    std::stable_sort(order.begin(), order.end(), [&](unsigned x, unsigned y) { return tagAt(x) < tagAt(y); });
    std::vector<unsigned> place(count);
    QByteArray sorted = directory.left(CountFieldSize);
    for (unsigned j = 0; j < count; ++j) {
        place[order[j]] = j;
        sorted.append(directory.constData() + CountFieldSize + EntrySize * order[j], EntrySize);
    }
    for (unsigned& p : fixups) {
        const unsigned from = (p - CountFieldSize) / EntrySize;
        // An entry moving from index 2 to 0 takes its field from 2 + 24 + 8 = 34 to 10: from is 32
        // / 12 = 2, and (0 - 2) * 12 is added. The unsigned subtraction wraps, and the addition
        // wraps it back to the right value.
        p = p + (place[from] - from) * EntrySize;
    }
    directory = sorted;
}

// Where the values of the first entry with one of the two tags lie, absolute; false when none.
bool valuePosition(const QByteArray& directory, unsigned count, unsigned start, unsigned tagA, unsigned tagB, bool big,
    unsigned& position)
{
    for (unsigned i = 0; i < count; ++i) {
        const unsigned at = CountFieldSize + EntrySize * i;
        const unsigned tag = read16(directory, at, big);
        if (tag != tagA && tag != tagB)
            continue;
        const unsigned long long bytes = static_cast<unsigned long long>(read32(directory, at + 4, big))
            * typeSize(read16(directory, at + 2, big));
        // A single LONG lies in the entry itself, so its position is the field's own. Longer lists
        // are found through the stored offset, which must already have been made absolute.
        position = bytes <= InlineBytes ? start + at + 8 : read32(directory, at + 8, big);
        return true;
    }
    return false;
}

// Collects the entries and data in memory, sorts the entries, makes every offset absolute and
// appends the result to out in one write. Every relocated field is also reported in offsets, so a
// caller can move the whole block again. With no entries it returns 0, writes nothing and leaves
// the output parameters alone.
unsigned saveDirectory(const PContainerNode& container, BaseReadWrite& out, std::vector<unsigned>& offsets,
    unsigned& nextPosition, unsigned* stripOffsets, unsigned* stripByteCounts, int depth)
{
    Assembly a(out.byteOrder);
    // Holds the place of the entry count, which is known only at the end; it also makes the
    // positions in the directory stream match the final layout from the start.
    a.directory.stream.WriteWord(0);
    addDataNodes(container, a);
    addSubDirectories(container, a, depth);
    if (a.entries == 0)
        return 0;

    const bool big = out.byteOrder == BaseReadWrite::BigEndian;
    const unsigned long long start = endOf(out);
    QByteArray directory = a.directory.buffer.data();
    QByteArray data = a.data.buffer.data();
    // The data area begins after the directory and its next-directory field, although that field
    // is appended only later.
    const unsigned long long dirLength = static_cast<unsigned long long>(directory.size()) + NextFieldSize;
    checkAddressable(start + dirLength + static_cast<unsigned long long>(data.size()));
    const unsigned s = static_cast<unsigned>(start);
    const unsigned d = static_cast<unsigned>(dirLength);

    // TIFF wants entries in ascending tag order. This must happen before the fix-ups are applied,
    // because it changes the positions they refer to.
    sortEntries(directory, a.entries, a.directoryFixups, big);
    write16(directory, 0, a.entries, big);
    // The next-directory field follows the last entry. It is written as zero, meaning no further
    // directory, and the caller can patch it at this position to link one.
    nextPosition = s + static_cast<unsigned>(directory.size());
    directory.append(QByteArray(NextFieldSize, '\0'));
    for (unsigned p : a.directoryFixups) {
        // With the directory at 8 and three entries, s is 8 and d is 2 + 36 + 4 = 42, so a
        // relative offset of 10 becomes 60.
        write32(directory, p, read32(directory, p, big) + s + d, big);
        offsets.push_back(s + p);
    }
    for (unsigned q : a.dataFixups) {
        // Offsets inside nested blocks already count from the start of the data area, so they move
        // by the same amount.
        write32(data, q, read32(data, q, big) + s + d, big);
        offsets.push_back(s + d + q);
    }
    // Runs after the relocation loops because it reads offsets from the directory and returns them
    // as absolute positions.
    if (stripOffsets)
        valuePosition(directory, a.entries, s, TagStripOffsets, TagTileOffsets, big, *stripOffsets);
    if (stripByteCounts)
        valuePosition(directory, a.entries, s, TagStripByteCounts, TagTileByteCounts, big, *stripByteCounts);
    directory.append(data);
    if (out.WriteBuffer(reinterpret_cast<const unsigned char*>(directory.constData()), directory.size())
        != directory.size())
        throw FileFormatError::translated(WriteErrorText);
    return a.entries;
}

} // namespace

// Fills entry with the name, id, type, length and values that WriteTag needs. False means the
// table has no row for the name or no writable type for it. The caller reads the result through
// its own handle on entry.
bool TagsFileStruct::ValueToTag(const PDataNode& source, PDataNode entry, const TAG* table, unsigned rows)
{
    const TAG* row = findRow(source->name, table, rows);
    if (!row)
        return false;
    unsigned type = 0;
    switch (row->typeMask) {
    case MaskByte:
        type = TypeByte;
        break;
    case MaskAscii:
        type = TypeAscii;
        break;
    case MaskShort:
    // Where the table allows two widths, the wider one is written, as it holds the values of both.
    case MaskByteOrShort:
        type = TypeShort;
        break;
    case MaskLong:
    case MaskShortOrLong:
        type = TypeLong;
        break;
    case MaskRational:
        type = TypeRational;
        break;
    case MaskSByte:
        type = TypeSByte;
        break;
    case MaskUndefined:
        type = TypeUndefined;
        break;
    case MaskSShort:
        type = TypeSShort;
        break;
    case MaskSLong:
        type = TypeSLong;
        break;
    case MaskSRational:
        type = TypeSRational;
        break;
    case MaskFloat:
        type = TypeFloat;
        break;
    case MaskDouble:
        type = TypeDouble;
        break;
    case MaskIfd:
        type = TypeIfd;
        break;
    case MaskDateTime:
        type = TypeAscii;
        break;
    default:
        return false;
    }
    entry->name = row->name;
    entry->values.clear();
    entry.SetAttribute("Id", unsigned(row->id));
    entry.SetAttribute("Type", type);
    // The table's length stays only when no branch below sets another, which is the case for a
    // node without values; writeValues then fills that many values with zeros.
    unsigned length = row->length;
    const QVariant first = source.GetValue(0);
    if (row->typeMask == MaskDateTime) {
        const QDateTime when = first.toDateTime();
        QByteArray text = when.isValid() ? when.toString(QLatin1String(DateTimeFormat)).toLocal8Bit() : QByteArray();
        // An invalid date becomes 19 zero bytes, so the entry has its fixed length of 20 with the
        // closing zero in every case.
        text.resize(DateTimeCount - 1, '\0');
        text.append('\0');
        entry.AddValue(text);
        length = DateTimeCount;
    } else if (type == TypeAscii) {
        QByteArray text = asciiBytes(first);
        // ASCII entries must end in a zero byte that is part of the count. Text that already ends
        // in one gets no second; empty text becomes a single zero byte.
        if (text.isEmpty() || !text.endsWith('\0'))
            text.append('\0');
        entry.AddValue(text);
        length = static_cast<unsigned>(text.size());
    } else if (isByteType(type) && (isTextValue(first) || first.typeId() == QMetaType::QDateTime)) {
        const QByteArray bytes = first.typeId() == QMetaType::QString ? first.toString().toUtf8() : first.toByteArray();
        // Comment text stays a string here, and addDataNodes later replaces both the value and the
        // length set below.
        entry.AddValue(first.typeId() == QMetaType::QString && isCommentTag(row->id, type) ? first : QVariant(bytes));
        length = static_cast<unsigned>(bytes.size());
    } else if (!source->values.empty()) {
        // Numbers, also for the byte types: a BYTE 0 stays the byte 0, never the digit.
        for (const QVariant& v : source->values)
            entry.AddValue(v);
        length = static_cast<unsigned>(source->values.size());
    }
    entry.SetAttribute("Length", length);
    return true;
}

// Appends one 12-byte entry and, if the values do not fit, appends them to data. Returns the
// position of the offset field to relocate, or 0 for inline values; no real field can be at 0,
// since tag, type and count come before it.
unsigned TagsFileStruct::WriteTag(PDataNode entry, BaseReadWrite& directory, BaseReadWrite& data)
{
    const unsigned type = entry.GetAttribute("Type").toUInt();
    const unsigned count = entry.GetAttribute("Length").toUInt();
    endOf(directory);
    directory.WriteWord(static_cast<unsigned short>(entry.GetAttribute("Id").toUInt()));
    directory.WriteWord(static_cast<unsigned short>(type));
    directory.WriteLong(count);
    const unsigned long long bytes = static_cast<unsigned long long>(count) * typeSize(type);
    // Two SHORTs take 4 bytes and stay inline, three take 6 and go to the data stream.
    if (bytes <= InlineBytes) {
        writeValues(entry, type, count, directory);
        // Shorter values sit at the front of the field in both byte orders, and zeros fill the
        // rest so that each entry keeps its 12 bytes.
        for (unsigned long long i = bytes; i < InlineBytes; ++i)
            directory.PutChar(0);
        return 0;
    }
    const long long field = directory.Position();
    const unsigned long long offset = endOf(data);
    checkAddressable(offset + bytes);
    directory.WriteLong(static_cast<unsigned>(offset));
    writeValues(entry, type, count, data);
    return static_cast<unsigned>(field);
}

// Copies a finished nested block to the end of data and adds the entry that points to it. Returns
// the position of that pointer for the parent's fix-ups, or 0 for a name that is no nested
// directory.
unsigned TagsFileStruct::WriteIfdTag(const QByteArray& name, BaseReadWrite& block,
    const std::vector<unsigned>& blockOffsets, BaseReadWrite& directory, BaseReadWrite& data,
    std::vector<unsigned>& dataFixups)
{
    const unsigned tag = pointerTag(name);
    if (tag == 0)
        return 0;
    const unsigned long long p = endOf(data);
    if (!block.Seek(0))
        throw FileFormatError::translated(SeekErrorText);
    QByteArray bytes = block.ReadAll();
    checkAddressable(p + static_cast<unsigned long long>(bytes.size()));
    endOf(directory);
    directory.WriteWord(static_cast<unsigned short>(tag));
    directory.WriteWord(TypeLong);
    directory.WriteLong(1);
    const long long field = directory.Position();
    directory.WriteLong(static_cast<unsigned>(p));
    const bool big = data.byteOrder == BaseReadWrite::BigEndian;
    for (unsigned at : blockOffsets) {
        // Skips a recorded position whose four bytes would not lie inside the block.
        if (static_cast<qsizetype>(at) + 4 > bytes.size())
            continue;
        // A block placed at 100 whose field at 10 holds 26 gets 126 there, and 110 is recorded for
        // the parent. The parent later shifts it once more by its own start, so deeper levels are
        // carried along without being encoded again.
        write32(bytes, at, read32(bytes, at, big) + static_cast<unsigned>(p), big);
        dataFixups.push_back(at + static_cast<unsigned>(p));
    }
    if (data.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()) != bytes.size())
        throw FileFormatError::translated(WriteErrorText);
    return static_cast<unsigned>(field);
}

// For callers that do not patch strip or tile lists. Positions are added to offsets without
// clearing it, and a return value of 0 means nothing was written.
unsigned TagsFileStruct::SaveTiffIfd(
    const PContainerNode& directory, BaseReadWrite& out, std::vector<unsigned>& offsets, unsigned& nextPosition)
{
    return saveDirectory(directory, out, offsets, nextPosition, nullptr, nullptr, 0);
}

// Also reports where the values of the strip or tile offsets and byte counts lie in out, so that
// they can be filled in once the pixels are written. Each position keeps the caller's value when
// the directory has no such entry.
unsigned TagsFileStruct::SaveTiffIfd(const PContainerNode& directory, BaseReadWrite& out,
    std::vector<unsigned>& offsets, unsigned& nextPosition, unsigned& stripOffsetsPosition,
    unsigned& stripByteCountsPosition)
{
    return saveDirectory(directory, out, offsets, nextPosition, &stripOffsetsPosition, &stripByteCountsPosition, 0);
}

} // namespace Nuvra::Document::FileFormat
