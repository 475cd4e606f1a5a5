/*
 * Turns a TIFF header and its linked directories into nodes of a metadata tree. ReadMetaData
 * resets the counters and hands the first offset to ReadIFD, which loops along the chain;
 * readIfdEntries decodes the entries and calls ReadIFD again for sub-directories. An entry goes
 * from GetTiffTag through readEntryValues, which fetches values too big for the entry with
 * readValueBytes. The device position is shared state: whatever reads elsewhere has to put it
 * back, since the next entry or link is read from where it stands. Bad data raises
 * FileFormatError, which ends the chain being read while its caller carries on.
 */
#include "formats/tiff/tagsfilestruct.h"

#include "formats/fileformaterror.h"
#include "formats/tiff/tagnames.h"

#include <QtCore/QIODevice>

#include <bit>
#include <cstring>
#include <limits>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* BadTagText = "Bad TIFF tag!";
constexpr int HighestType = 13;
// The header takes 2 + 2 + 4 = 8 bytes, so a smaller offset would point into it. The 0 that ends a
// chain falls under the same test.
constexpr unsigned FirstDirectoryOffset = 8;

enum TagType {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
    Ifd = 13,
};

// Tags that readIfdEntries or GetTiffTag treat specially. Other entries become plain nodes, unless
// their type is Ifd.
enum Tag : unsigned {
    SubIFDs = 330,
    JPEGInterchangeFormat = 513,
    JPEGInterchangeFormatLength = 514,
    XMLPacket = 700,
    KodakDCRPrivateIFD = 33424,
    IPTCNAA = 33723,
    LeafPKTS = 34310,
    ExifPointer = 34665,
    GpsPointer = 34853,
    MakerNote = 37500,
    DNGPrivateData = 50740,
    NuvraPrivateDirectory = 51071,
    KodakKDCPrivateIFD = 65024,
};

[[noreturn]] void badTag()
{
    throw FileFormatError::translated(BadTagText);
}

unsigned typeSize(int type)
{
    switch (type) {
    case Byte:
    case Ascii:
    case SByte:
    case Undefined:
        return 1;
    case Short:
    case SShort:
        return 2;
    case Rational:
    case SRational:
    case Double:
        return 8;
    // Covers Long, SLong, Float and Ifd. Type 0 is handled before a size is asked for, and types
    // above HighestType are rejected by GetTiffTag.
    default:
        return 4;
    }
}

bool isByteType(int type)
{
    return type == Byte || type == Ascii || type == SByte || type == Undefined;
}

// Decodes values of the file's byte order from memory.
struct Decoder
{
    const unsigned char* data;
    bool big;

    // Nothing is bounds-checked here, so the caller must have at + 2 bytes ready. The bytes 01 02
    // give 258 in big-endian order and 513 in little-endian.
    unsigned short word(std::size_t at) const
    {
        const unsigned a = data[at], b = data[at + 1];
        return static_cast<unsigned short>(big ? a << 8 | b : b << 8 | a);
    }
    unsigned int dword(std::size_t at) const
    {
        // Held as unsigned because an unsigned short would be promoted to int, and shifting 0x8000
        // or more left by 16 would overflow it.
        const unsigned a = word(at), b = word(at + 2);
        return big ? a << 16 | b : b << 16 | a;
    }
    unsigned long long qword(std::size_t at) const
    {
        const unsigned long long a = dword(at), b = dword(at + 4);
        return big ? a << 32 | b : b << 32 | a;
    }
};

// 0/0 becomes 0 instead of NaN; another numerator over 0, such as 5/0, still gives an infinity.
double ratio(double numerator, double denominator)
{
    if (numerator == 0 && denominator == 0)
        return 0;
    return numerator / denominator;
}

// Decodes value number i, counted in values and not bytes. The casts restore the sign: the word
// 0xFFFF is 65535 as Short but -1 as SShort.
QVariant numericValue(int type, const Decoder& in, std::size_t i)
{
    switch (type) {
    case Short:
        return int(in.word(i * 2));
    case SShort:
        return int(static_cast<short>(in.word(i * 2)));
    case SLong:
        return static_cast<int>(in.dword(i * 4));
    case Rational:
        return ratio(in.dword(i * 8), in.dword(i * 8 + 4));
    case SRational:
        return ratio(static_cast<int>(in.dword(i * 8)), static_cast<int>(in.dword(i * 8 + 4)));
    case Float:
        return std::bit_cast<float>(in.dword(i * 4));
    case Double:
        return std::bit_cast<double>(in.qword(i * 8));
    default: // LONG, IFD
        return in.dword(i * 4);
    }
}

// Adds in 64 bits and clamps, so 0xFFFFFFF0 + 0x20 gives 0xFFFFFFFF instead of wrapping to the
// plausible offset 0x10.
unsigned saturatedSum(unsigned long long a, unsigned long long b)
{
    const unsigned long long sum = a + b;
    return sum > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max() : unsigned(sum);
}

} // namespace

TagsFileStruct::TagsFileStruct(QIODevice* device, unsigned short byteOrder)
    : BaseReadWrite(device, byteOrder)
{
}

unsigned short TagsFileStruct::ReadFormat()
{
    Seek(0);
    // The TIFF mark is two equal bytes, so it reads the same in either order. It has to be stored
    // before any other number is read.
    byteOrder = ReadWord();
    return byteOrder;
}

void TagsFileStruct::StartWalk()
{
    // m_depth is not cleared here, because DepthGuard takes back its own increments.
    m_entries = 0;
    m_valueBytes = 0;
}

bool TagsFileStruct::ReadMetaData(PContainerNode root)
{
    StartWalk();
    try {
        if (!Seek(0))
            throw FileFormatError::translated(SeekErrorText);
        ReadFormat();
        ReadWord(); // the magic number, which readers of other TIFF-like formats vary
        PContainerNode tmp = root.GetSubContainer("TMP");
        if (tmp.isNew()) {
            tmp->name = "TMP";
            root.AddNode(tmp);
        }
        const unsigned offset = ReadLong();
        std::set<unsigned> visited;
        // The result is ignored on purpose of the contract: ReadIFD handles its own failures, so a
        // broken chain still returns true with what was read. The visited set is shared by the
        // whole walk.
        ReadIFD(root, tmp, offset, "IFD", visited, 0);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

void TagsFileStruct::ReadMakerNote(PContainerNode, unsigned, unsigned, std::set<unsigned>*) { }

void TagsFileStruct::ReadDNGPrivateData(PContainerNode, unsigned) { }

bool TagsFileStruct::enterDirectory(unsigned offset, std::set<unsigned>& visited)
{
    // Refuses a directory already seen, which is what ends a loop of links.
    if (offset < FirstDirectoryOffset || visited.count(offset) || visited.size() >= MaxDirectoriesPerWalk)
        return false;
    visited.insert(offset);
    return true;
}

bool TagsFileStruct::ReadIFD(PContainerNode root, PContainerNode target, unsigned offset, const QByteArray& name,
    std::set<unsigned>& visited, unsigned base)
{
    // Both exits below return here, so a caller in the middle of a directory can go on with its
    // next entry.
    const long long start = Position();
    const DepthGuard depth(*this);
    if (!depth.allowed())
        return false;
    // Shared by the directories of this chain, so SubIFD numbers go on counting from one to the
    // next instead of restarting.
    unsigned subIfdNumber = static_cast<unsigned>(target->subContainers.size());
    unsigned ifdNumber = 0;
    try {
        // There is no step expression: d is replaced at the end of the body by the link to the
        // next directory.
        for (unsigned d = offset; enterDirectory(d, visited);) {
            if (!Seek(static_cast<unsigned long long>(base) + d))
                throw FileFormatError::translated(SeekErrorText);
            const unsigned count = ReadWord();
            if (count != 0) {
                QByteArray containerName = name;
                // No container is stored under the bare name "IFD", so the main chain gets IFD0,
                // IFD1 and so on; a directory without entries uses up no number. Under another
                // name, such as "SubIFD0", the linked directories share one container, whose "IFD"
                // attribute stays the first offset.
                PContainerNode container = target.GetSubContainer(name);
                if (container.isNew() && name == "IFD") {
                    containerName = name + QByteArray::number(ifdNumber++);
                    container = target.GetSubContainer(containerName);
                }
                if (container.isNew()) {
                    container->name = containerName;
                    container.SetAttribute("IFD", d);
                    // Attached before its entries are read, so that those read before a failure
                    // stay in the tree.
                    target.AddNode(container);
                }
                unsigned long long jpegOffset = 0;
                unsigned jpegLength = 0;
                readIfdEntries(root, container, count, visited, base, subIfdNumber, jpegOffset, jpegLength);
                const unsigned long long size = static_cast<unsigned long long>(Size());
                // The thumbnail can be fetched only now, because its offset and length are
                // separate entries. The range is tested first, so a bad one is skipped instead of
                // ending the chain: in a 1000-byte stream, offset 900 with length 100 passes and
                // length 101 does not.
                if (jpegOffset > base && jpegLength != 0 && size != 0 && jpegOffset < size
                    && jpegLength <= size - jpegOffset) {
                    PDataNode thumbnail("JPEGInterchangeFormatArray", readValueBytes(jpegOffset, jpegLength));
                    thumbnail.SetAttribute("Type", 0);
                    container.AddNode(thumbnail);
                }
            }
            // The link follows the last entry directly, so this relies on the position having been
            // kept by all the reads above.
            d = ReadLong();
        }
        Seek(static_cast<unsigned long long>(start));
        return true;
    } catch (const FileFormatError&) {
        Seek(static_cast<unsigned long long>(start));
        return false;
    }
}

// The entries of one directory, pointer entries followed instead of stored.
void TagsFileStruct::readIfdEntries(PContainerNode root, PContainerNode container, unsigned count,
    std::set<unsigned>& visited, unsigned base, unsigned& subIfdNumber, unsigned long long& jpegOffset,
    unsigned& jpegLength)
{
    for (unsigned i = 0; i < count; ++i) {
        PDataNode node;
        GetTiffTag(node, static_cast<int>(base));
        SetDescription(node);
        const unsigned value0 = node.GetValue(0).toUInt();
        switch (node.GetAttribute("Id").toUInt()) {
        case SubIFDs: {
            const std::size_t values = node->values.size();
            for (std::size_t v = 0; v < values; ++v)
                ReadIFD(root, container, node.GetValue(int(v)).toUInt(),
                    "SubIFD" + QByteArray::number(subIfdNumber + v), visited, base);
            // Advances by the number of offsets, whether or not they could be read: three values
            // starting at 0 use SubIFD0 to SubIFD2, and the next one is SubIFD3.
            subIfdNumber += static_cast<unsigned>(values);
            break;
        }
        case JPEGInterchangeFormat:
            // Summed in 64 bits so that it cannot wrap before ReadIFD compares it with the stream
            // size; the attribute is 32 bits wide and is clamped instead.
            jpegOffset = static_cast<unsigned long long>(base) + value0;
            node.SetAttribute("Offset", saturatedSum(base, value0));
            container.AddNode(node);
            break;
        case JPEGInterchangeFormatLength:
            jpegLength = value0;
            container.AddNode(node);
            break;
        case XMLPacket:
            ParseXMP(root, node.GetValue(0).toByteArray());
            break;
        case KodakDCRPrivateIFD:
            ReadIFD(root, container, value0, "KodakDCRPrivateIFD", visited, base);
            break;
        case IPTCNAA:
            ParseIPTC(root, node.GetValue(0).toByteArray());
            break;
        case LeafPKTS:
            // A failure inside the block is dropped here, so the remaining entries of this
            // directory are still read.
            try {
                ReadMakerNote(
                    root, node.GetAttribute("Offset").toUInt(), node.GetAttribute("Length").toUInt(), &visited);
            } catch (const FileFormatError&) {
            }
            break;
        case ExifPointer:
            ReadEXIF(root, value0, visited);
            break;
        case GpsPointer:
            ReadGPS(root, value0, visited);
            break;
        case DNGPrivateData:
            try {
                // value0 is the offset of the block, not its content, because GetTiffTag reads
                // this tag as a single Long.
                ReadDNGPrivateData(container, value0);
            } catch (const FileFormatError&) {
            }
            break;
        case NuvraPrivateDirectory:
            ReadNuvraIFD(container, value0, visited);
            break;
        case KodakKDCPrivateIFD:
            ReadIFD(root, container, value0, "KodakKDCPrivateIFD", visited, base);
            break;
        default:
            // An unlisted tag of type Ifd is still a pointer, so it is followed under the next
            // SubIFD number.
            if (node.GetAttribute("Type").toInt() == Ifd)
                ReadIFD(root, container, value0, "SubIFD" + QByteArray::number(subIfdNumber++), visited, base);
            else
                container.AddNode(node);
            break;
        }
    }
}

void TagsFileStruct::GetTiffTag(PDataNode node, int base)
{
    // Counted over the whole walk, not per directory; reaching the limit ends the chain being
    // read.
    if (m_entries >= MaxEntriesPerWalk)
        badTag();
    ++m_entries;
    const unsigned tag = ReadWord();
    const unsigned storedType = ReadWord();
    if (storedType > HighestType)
        badTag();
    const unsigned storedCount = ReadLong();
    unsigned char field[4];
    // The entry's 12 bytes are now consumed. Values stored elsewhere are fetched without moving
    // the position, so it stays at the next entry.
    readExactly(field, 4);

    // A stored count of 0 is read as one value, so later code can rely on a count of at least 1.
    const unsigned count = storedCount == 0 ? 1 : storedCount;
    node.SetAttribute("Id", int(tag));
    node.SetAttribute("Type", int(storedType));
    node.SetAttribute("Length", count);

    // The attributes keep the stored type and count; the changes below affect only how the value
    // is decoded.
    int type = int(storedType);
    unsigned long long effectiveCount = count;
    if (tag == 29217 || tag == 29264 || tag == DNGPrivateData) {
        type = Long;
        effectiveCount = 1;
    } else if (tag == IPTCNAA && type == Long) {
        // IPTC data is a byte stream even when declared as Long: a count of 5 is read as 20 bytes,
        // while "Length" stays 5.
        type = Undefined;
        effectiveCount *= 4;
    } else if (tag == MakerNote) {
        // The note's bytes are not loaded; the node holds the stored offset, and "Offset" the same
        // with base added.
        const unsigned value = Decoder { field, byteOrder == BigEndian }.dword(0);
        node.SetValue(value);
        node.SetAttribute("Offset", saturatedSum(static_cast<unsigned>(base), value));
        return;
    }
    // Keeps the cast below from losing bits. An IPTC count of 0x3FFFFFFF Longs becomes 0xFFFFFFFC
    // bytes and passes, while 0x40000000 would need 2^32 and is rejected.
    if (effectiveCount > std::numeric_limits<unsigned>::max() - 3ull)
        badTag();
    readEntryValues(node, type, static_cast<unsigned>(effectiveCount), field, static_cast<unsigned>(base));
}

void TagsFileStruct::readEntryValues(
    PDataNode node, int type, unsigned count, const unsigned char field[4], unsigned base)
{
    const bool big = byteOrder == BigEndian;
    if (type == 0) {
        node.SetValue(Decoder { field, big }.dword(0));
        return;
    }
    // Up to 4 bytes sit in the entry itself: two Shorts are inline, while three take 6 bytes and
    // the field holds their offset.
    const unsigned long long total = static_cast<unsigned long long>(count) * typeSize(type);
    const bool outside = total > 4 || type == Rational || type == SRational || type == Double;
    // Numeric values become one QVariant apiece, far larger than their stored form, so their
    // number is capped before reading. Byte types stay one array.
    if (!isByteType(type) && count > MaxNumericValues)
        badTag();

    QByteArray bytes;
    unsigned long long position = 0;
    if (outside) {
        position = static_cast<unsigned long long>(base) + Decoder { field, big }.dword(0);
        bytes = readValueBytes(position, total);
    } else {
        // Inline values start at the field's first byte in both orders. A big-endian Short 00 01
        // 00 00 is therefore 1, which a 32-bit read would turn into 65536.
        bytes = QByteArray(reinterpret_cast<const char*>(field), 4);
    }

    if (isByteType(type)) {
        // Drops the unused bytes of an inline field: a count of 2 keeps the first two of the four.
        node.SetValue(bytes.left(qsizetype(count)));
        if (outside && type != SByte)
            node.SetAttribute("Offset", position);
        return;
    }
    const Decoder in { reinterpret_cast<const unsigned char*>(bytes.constData()), big };
    node->values.clear();
    node->values.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        node.AddValue(numericValue(type, in, i));
    // A single Long or Ifd may itself be a position, so "Offset" is base plus the value here, not
    // the place where the value is stored.
    if ((type == Long || type == Ifd) && count == 1)
        node.SetAttribute("Offset", saturatedSum(base, in.dword(0)));
}

// Exactly `size` bytes at an absolute position, checked against the stream and this walk's
// allowance before anything is allocated; the device position is kept.
QByteArray TagsFileStruct::readValueBytes(unsigned long long position, unsigned long long size)
{
    const unsigned long long streamSize = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    // Position is tested first so that the subtraction cannot go below zero.
    if (position > streamSize || size > streamSize - position)
        badTag();
    // The subtraction cannot wrap while the stream keeps its size, since m_valueBytes never passes
    // the limit. For 1000 bytes, the walk may copy 2000 + 1048576 in total, thumbnails included.
    if (size > 2 * streamSize + ValueBytesAllowance - m_valueBytes)
        badTag();
    m_valueBytes += size;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    unsigned long long at = position;
    // The buffer starts uninitialized, so a short read has to throw before its contents can be
    // returned.
    if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long long>(size), at)
        != static_cast<long long>(size))
        badTag();
    return bytes;
}

} // namespace Nuvra::Document::FileFormat
