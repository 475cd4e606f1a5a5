// Writing one TIFF directory from a metadata-tree container: the EXIF block of saved JPEG files.

#include "document/fileformat/fileformaterror.h"
#include "document/fileformat/tiff/tagnames.h"
#include "document/fileformat/tiff/tagsfilestruct.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Nuvra::Document::FileFormat {

namespace {

enum : unsigned short {
    TypeByte = 1,
    TypeAscii = 2,
    TypeShort = 3,
    TypeLong = 4,
    TypeRational = 5,
    TypeUndefined = 7,
    TypeSShort = 8,
    TypeSLong = 9,
    TypeSRational = 10,
};

enum : unsigned {
    TagJpegOffset = 513,
    TagJpegLength = 514,
    TagExifPointer = 34665,
    TagGpsPointer = 34853,
    TagInteropPointer = 40965,
    TagUserComment = 37510,
};

constexpr int MaxWriteDepth = 4;
constexpr const char* ExifDateTimeFormat = "yyyy:MM:dd HH:mm:ss";

// Ids whose values are offsets or sizes of the file they were read from: meaningless in another.
bool isOffsetTag(unsigned id)
{
    switch (id) {
    case 273: // StripOffsets
    case 279: // StripByteCounts
    case 288: // FreeOffsets
    case 289: // FreeByteCounts
    case 324: // TileOffsets
    case 325: // TileByteCounts
    case 330: // SubIFDs
    case TagJpegOffset:
    case TagJpegLength:
    case TagExifPointer:
    case TagGpsPointer:
    case TagInteropPointer:
    case 37500: // MakerNote: its layout points into the file it came from
        return true;
    default:
        return false;
    }
}

// Tags that EXIF stores as UNDEFINED bytes even when they look like text.
bool isUndefinedTag(unsigned id, bool gps)
{
    if (gps)
        return id == 27 || id == 28; // processing method, area information
    switch (id) {
    case 2: // InteroperabilityVersion
    case 34675: // InterColorProfile
    case 36864: // ExifVersion
    case 37121: // ComponentsConfiguration
    case TagUserComment:
    case 40960: // FlashpixVersion
    case 41484: // SpatialFrequencyResponse
    case 41728: // FileSource
    case 41729: // SceneType
    case 41730: // CFAPattern
    case 41995: // DeviceSettingDescription
        return true;
    default:
        return false;
    }
}

// Name to id through the tag tables; built once, read-only afterwards.
const QHash<QByteArray, unsigned>& namesToIds(bool gps)
{
    static const QHash<QByteArray, unsigned> tiff = [] {
        QHash<QByteArray, unsigned> map;
        for (unsigned id = 0; id <= 0xFFFF; ++id) {
            if (const char* name = TiffTagName(id))
                map.insert(QByteArray(name), id);
        }
        return map;
    }();
    static const QHash<QByteArray, unsigned> gpsTable = [] {
        QHash<QByteArray, unsigned> map;
        for (unsigned id = 0; id < 64; ++id) {
            if (const char* name = GpsTagName(id))
                map.insert(QByteArray(name), id);
        }
        return map;
    }();
    return gps ? gpsTable : tiff;
}

struct Entry
{
    unsigned id = 0;
    unsigned short type = 0;
    unsigned count = 0;
    QByteArray value; // in the writer's byte order
    const PContainerNode* subDirectory = nullptr;
    bool gpsDirectory = false;
};

class ValueEncoder
{
public:
    explicit ValueEncoder(bool big)
        : m_big(big)
    {
    }

    void word(unsigned v) { put(v, 2); }
    void dword(unsigned v) { put(v, 4); }
    QByteArray bytes;

private:
    void put(unsigned v, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = m_big ? 8 * (size - 1 - i) : 8 * i;
            bytes.append(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    bool m_big;
};

// The nearest fraction with a denominator up to 10000 (whole numbers exactly), clamped to the
// range of the type.
std::pair<unsigned, unsigned> toRational(double v, bool isSigned)
{
    if (!std::isfinite(v))
        return { 0, 1 };
    const double high = isSigned ? double(std::numeric_limits<int>::max()) : double(std::numeric_limits<unsigned>::max());
    const double low = isSigned ? double(std::numeric_limits<int>::min()) : 0.0;
    unsigned long long den = 1;
    while (den < 10000 && std::fabs(v * double(den) - std::round(v * double(den))) > 1e-9)
        den *= 10;
    double num = std::round(v * double(den));
    num = std::clamp(num, low, high);
    long long n = static_cast<long long>(num);
    const unsigned long long g = std::gcd(static_cast<unsigned long long>(n < 0 ? -n : n), den);
    if (g > 1) {
        n /= static_cast<long long>(g);
        den /= g;
    }
    return { static_cast<unsigned>(static_cast<unsigned long long>(n)), static_cast<unsigned>(den) };
}

QByteArray textBytes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QLatin1String(ExifDateTimeFormat)).toUtf8();
    if (value.typeId() == QMetaType::QByteArray)
        return UpToZero(value.toByteArray());
    return value.toString().toUtf8();
}

bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The entry of one data node, or false when the node is not written.
bool encodeNode(const PDataNode& node, bool gps, bool big, Entry& entry)
{
    const QVariant storedId = node.GetAttribute("Id");
    const QHash<QByteArray, unsigned>& names = namesToIds(gps);
    const auto named = names.constFind(node->name);
    if (named != names.constEnd())
        entry.id = *named;
    else if (storedId.isValid())
        entry.id = storedId.toUInt();
    else
        return false;
    if (entry.id > 0xFFFF || isOffsetTag(entry.id) || node->values.empty())
        return false;
    const int storedType = node.GetAttribute("Type").toInt();
    const QVariant& first = node->values.front();
    ValueEncoder out(big);

    if (isReal(first)) {
        const bool isSigned = storedType == TypeSRational
            || std::any_of(node->values.begin(), node->values.end(), [](const QVariant& v) { return v.toDouble() < 0; });
        entry.type = isSigned ? TypeSRational : TypeRational;
        for (const QVariant& v : node->values) {
            const auto [num, den] = toRational(v.toDouble(), isSigned);
            out.dword(num);
            out.dword(den);
        }
        entry.count = static_cast<unsigned>(node->values.size());
    } else if (isNumeric(first)) {
        long long lowest = 0;
        long long highest = 0;
        for (const QVariant& v : node->values) {
            lowest = std::min(lowest, v.toLongLong());
            highest = std::max(highest, v.toLongLong());
        }
        if (storedType == TypeByte && lowest >= 0 && highest <= 0xFF)
            entry.type = TypeByte;
        else if (lowest < 0)
            entry.type = lowest >= -32768 && highest <= 32767 && storedType != TypeSLong ? TypeSShort : TypeSLong;
        else
            entry.type = highest <= 0xFFFF && storedType != TypeLong ? TypeShort : TypeLong;
        for (const QVariant& v : node->values) {
            const long long x = std::clamp<long long>(v.toLongLong(), std::numeric_limits<int>::min(),
                std::numeric_limits<unsigned>::max());
            if (entry.type == TypeByte)
                out.bytes.append(static_cast<char>(x));
            else if (entry.type == TypeShort || entry.type == TypeSShort)
                out.word(static_cast<unsigned>(x) & 0xFFFF);
            else
                out.dword(static_cast<unsigned>(x));
        }
        entry.count = static_cast<unsigned>(node->values.size());
    } else {
        QByteArray bytes;
        if (entry.id == TagUserComment && !gps && first.typeId() == QMetaType::QString)
            bytes = QByteArray("ASCII\0\0\0", 8) + first.toString().toUtf8();
        else if (first.typeId() == QMetaType::QByteArray && (isUndefinedTag(entry.id, gps) || storedType == TypeByte))
            bytes = first.toByteArray();
        else
            bytes = textBytes(first);
        if (isUndefinedTag(entry.id, gps) || storedType == TypeByte || storedType == TypeUndefined) {
            entry.type = storedType == TypeByte ? TypeByte : TypeUndefined;
        } else {
            entry.type = TypeAscii;
            bytes.append('\0');
        }
        out.bytes = bytes;
        entry.count = static_cast<unsigned>(bytes.size());
    }
    entry.value = out.bytes;
    return entry.count > 0;
}

class DirectoryWriter
{
public:
    DirectoryWriter(BaseReadWrite& writer, std::vector<unsigned>& pending)
        : m_writer(writer)
        , m_pending(pending)
        , m_big(writer.byteOrder == BaseReadWrite::BigEndian)
    {
    }

    // Writes the directory at the end; the position of its next-directory link.
    unsigned write(const PContainerNode& directory, bool gps, int depth)
    {
        std::vector<Entry> entries = collect(directory, gps, depth);
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        alignedEnd();
        m_writer.WriteWord(static_cast<unsigned short>(entries.size()));
        std::vector<std::pair<unsigned, const Entry*>> outside; // value field position, entry
        for (const Entry& e : entries) {
            m_writer.WriteWord(static_cast<unsigned short>(e.id));
            m_writer.WriteWord(e.type);
            m_writer.WriteLong(e.count);
            const unsigned field = position();
            if (e.value.size() <= 4 && !e.subDirectory && e.id != TagJpegOffset) {
                QByteArray padded = e.value;
                padded.append(QByteArray(4 - padded.size(), '\0'));
                m_writer.WriteBuffer(reinterpret_cast<const unsigned char*>(padded.constData()), 4);
            } else {
                m_writer.WriteLong(0);
                outside.emplace_back(field, &e);
                m_pending.push_back(field);
            }
        }
        const unsigned link = position();
        m_writer.WriteLong(0);
        for (const auto& [field, e] : outside) {
            unsigned target = 0;
            if (e->subDirectory) {
                const unsigned before = alignedEnd();
                write(*e->subDirectory, e->gpsDirectory, depth + 1);
                target = before;
            } else {
                target = alignedEnd();
                m_writer.WriteBuffer(reinterpret_cast<const unsigned char*>(e->value.constData()), e->value.size());
            }
            patch(field, target);
        }
        return link;
    }

private:
    std::vector<Entry> collect(const PContainerNode& directory, bool gps, int depth)
    {
        std::vector<Entry> entries;
        for (const PDataNode& node : directory->dataNodes) {
            if (node->name == "JPEGInterchangeFormatArray") {
                const QByteArray stream = node.GetValue(0).toByteArray();
                if (stream.isEmpty())
                    continue;
                Entry offset { TagJpegOffset, TypeLong, 1, stream, nullptr, false };
                ValueEncoder length(m_big);
                length.dword(static_cast<unsigned>(stream.size()));
                entries.push_back(offset);
                entries.push_back(Entry { TagJpegLength, TypeLong, 1, length.bytes, nullptr, false });
                continue;
            }
            Entry entry;
            if (encodeNode(node, gps, m_big, entry)
                && std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == entry.id; }))
                entries.push_back(entry);
        }
        if (depth >= MaxWriteDepth)
            return entries;
        for (const PContainerNode& sub : directory->subContainers) {
            unsigned id = 0;
            if (sub->name == "EXIF")
                id = TagExifPointer;
            else if (sub->name == "GPS")
                id = TagGpsPointer;
            else if (sub->name == "Interoperability")
                id = TagInteropPointer;
            if (id == 0 || sub.isNew())
                continue;
            entries.push_back(Entry { id, TypeLong, 1, QByteArray(), &sub, id == TagGpsPointer });
        }
        return entries;
    }

    unsigned position()
    {
        const long long at = m_writer.Position();
        if (at < 0 || at > std::numeric_limits<unsigned>::max())
            throw FileFormatError::translated(WriteErrorText);
        return static_cast<unsigned>(at);
    }

    // Moves to the end, padded to an even offset as TIFF asks of values and directories.
    unsigned alignedEnd()
    {
        m_writer.Seek(static_cast<unsigned long long>(std::max<long long>(m_writer.Size(), 0)));
        if (position() % 2)
            m_writer.PutChar(0);
        return position();
    }

    void patch(unsigned field, unsigned value)
    {
        const unsigned end = position();
        m_writer.Seek(field);
        m_writer.WriteLong(value);
        m_writer.Seek(end);
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), field), m_pending.end());
    }

    BaseReadWrite& m_writer;
    std::vector<unsigned>& m_pending;
    bool m_big;
};

} // namespace

bool TagsFileStruct::SaveTiffIfd(
    const PContainerNode& directory, BaseReadWrite& writer, std::vector<unsigned>& pending, unsigned& linkPosition)
{
    try {
        DirectoryWriter out(writer, pending);
        linkPosition = out.write(directory, false, 0);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace Nuvra::Document::FileFormat
