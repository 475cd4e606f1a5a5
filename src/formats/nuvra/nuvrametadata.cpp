// Metadata blocks and thumbnails of the native format.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvrametadatavalues.h"

#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"

#include "datastorage/color/colorexchange.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <jpeglib.h>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
using DataStorage::DataChannel;

namespace {

// The flag bit and the type code share one word, so codes have to stay below 0x8000. A list of
// three ints is stored as 0x8006 and then the count 3, while a single int is stored as 0x0006 with
// no count.
constexpr unsigned ListBit = 0x8000u;
// The element count of a list is written as one word, so a longer list has no stored form.
constexpr unsigned MaxListCount = 0xFFFFu;

// Type code of a value that has a stored form; 0 for none.
int typeCode(const QVariant& value)
{
    // These codes are part of the stored format and must agree with the cases in
    // writeValueElements and ReadMetaDataValue. Changing a number here changes the meaning of
    // files already saved.
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::Bool:
        return 1;
    case QMetaType::QChar:
        return 2;
    case QMetaType::Int:
        return 6;
    case QMetaType::UInt:
        return 7;
    case QMetaType::LongLong:
        return 8;
    case QMetaType::ULongLong:
        return 9;
    // Stored so that a float value read from a file is kept on the next save.
    case QMetaType::Float:
        return 10;
    case QMetaType::Double:
        return 11;
    case QMetaType::QByteArray:
        return 13;
    case QMetaType::QString:
        return 14;
    case QMetaType::QColor:
        return 15;
    default:
        break;
    }
    // The id of the channel holder is handed out at run time, so it cannot be a case label and is
    // compared here instead. A null holder or a channel without tiles gives 0, which means that
    // the code depends on the value as well as on its type.
    if (id == ChannelHolderTypeId()) {
        const DataChannelHolder holder = value.value<DataChannelHolder>();
        return holder && holder->tileCount() > 0 ? 16 : 0;
    }
    return 0;
}

bool chosenSection(const QByteArray& name, bool withExif)
{
    // Neither section goes out as metadata. The resolution values kept in "STD" have their own
    // record, written by WriteResolution and put back by readResolutionInto.
    if (name == "TMP" || name == "STD")
        return false;
    // These four depend on the caller's switch; a section with any other name is kept whatever the
    // switch says.
    if (name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP")
        return withExif;
    return true;
}

bool holdsAnything(const MetaDataSection& section)
{
    // A section that holds only empty child sections still counts as holding something, because
    // the test does not descend.
    return !section.Values().empty() || !section.Sections().empty();
}

} // namespace

int ChannelHolderTypeId()
{
    // The static local makes the registration run once, on the first call; later calls return the
    // same id.
    static const int id = qRegisterMetaType<DataChannelHolder>("Nuvra::DataStorage::DataChannel::shared_ptr_t");
    return id;
}

// ---- writing --------------------------------------------------------------------------------------

long NuvraFileStruct::WriteMetaData(const shared_ptr<MetaData>& metadata, bool withExif)
{
    if (!metadata)
        return 0;
    // The sections are chosen before anything is written. When none qualifies the result is 0 with
    // no bytes in the file, and WriteSnapshot then makes no table entry for the record.
    std::vector<QByteArray> chosen;
    for (const shared_ptr<MetaDataSection>& section : metadata->Root()->Sections())
        if (section && holdsAnything(*section) && chosenSection(section->Name(), withExif))
            chosen.push_back(section->Name());
    if (chosen.empty())
        return 0;
    // The root is stored like a section, with its name first, and ReadMetaData reads that name
    // back before it takes the offset base.
    long bytes = long(WriteBuffer("/"));
    TagEntries entries;
    for (const QByteArray& name : chosen) {
        // Each top-level section starts a new path, so names reported as lost begin with that
        // section and not with the "/" root.
        m_sectionPath.clear();
        const long length = WriteMetaDataSection(metadata->GetSection(QString::fromLatin1(name)));
        if (length)
            entries.emplace_back(TagMetaDataSection, length);
        bytes += length;
    }
    // The table comes last because the lengths are known only after the children are written. Its
    // entries carry just a tag and a length, so they must be added in the order of writing, with
    // no other bytes between the children.
    return bytes + long(WriteTagsTable(entries));
}

long NuvraFileStruct::WriteMetaDataSection(const shared_ptr<MetaDataSection>& section)
{
    if (!section || !holdsAnything(*section))
        return 0;
    // The path serves only to report lost values. Inside child "B" of section "A" it reads "A/B",
    // and the outer path is put back before the return so that the next sibling does not build on
    // it.
    const QByteArray outer = m_sectionPath;
    m_sectionPath = outer.isEmpty() ? section->Name() : outer + '/' + section->Name();
    long bytes = long(WriteBuffer(section->Name().constData()));
    TagEntries entries;
    // Child sections are written before the values. A child that returns 0 wrote nothing, so
    // leaving it out of the table does not shift the records after it.
    for (const shared_ptr<MetaDataSection>& child : section->Sections()) {
        const long length = WriteMetaDataSection(child);
        if (length)
            entries.emplace_back(TagMetaDataSection, length);
        bytes += length;
    }
    for (const MetaDataSection::Entry& entry : section->Values()) {
        const long length = WriteMetaDataValue(entry);
        if (length)
            entries.emplace_back(TagMetaDataValue, length);
        bytes += length;
    }
    m_sectionPath = outer;
    return bytes + long(WriteTagsTable(entries));
}

long NuvraFileStruct::WriteMetaDataValue(const MetaDataSection::Entry& entry)
{
    const QVariant& value = entry.value;
    const bool list = value.metaType().id() == QMetaType::QVariantList;
    // A single value is treated as a list of one, so one check and one writing loop serve both
    // forms. Only the flag in the type word keeps them apart.
    QVariantList elements = list ? value.toList() : QVariantList { value };
    const int code = elements.isEmpty() ? 0 : typeCode(elements.front());
    bool storable = code != 0 && elements.size() <= qsizetype(MaxListCount);
    // One code holds for every element: a list of mixed types has no stored form.
    for (const QVariant& element : elements)
        storable = storable && element.metaType() == elements.front().metaType() && typeCode(element) == code;
    if (!storable) {
        // Nothing carried, nothing lost.
        if (!value.isValid())
            return 0;
        // The value is left out of the file but its full path is remembered, for example
        // "A/B/name". An empty list also ends here, since it has no first element to take a code
        // from.
        m_lostValues.append(QString::fromUtf8(m_sectionPath.isEmpty() ? entry.name : m_sectionPath + '/' + entry.name));
        return 0;
    }
    long bytes = long(WriteBuffer(entry.name.constData()));
    bytes += WriteWord(static_cast<unsigned short>(code | (list ? ListBit : 0u)));
    if (list)
        bytes += WriteWord(static_cast<unsigned short>(elements.size()));
    return bytes + writeValueElements(code, elements);
}

long NuvraFileStruct::writeValueElements(int code, const QVariantList& elements)
{
    // The elements follow each other without separate codes or lengths in front, so each case must
    // write exactly what the same code consumes in ReadMetaDataValue.
    long bytes = 0;
    for (const QVariant& v : elements) {
        switch (code) {
        case 1:
            bytes += PutChar(static_cast<unsigned char>(v.toUInt())) ? 1 : 0;
            break;
        case 2:
            bytes += PutChar(static_cast<unsigned char>(v.toChar().unicode() & 0xFF)) ? 1 : 0;
            break;
        case 6:
        case 7:
            // Signed and unsigned values share the bit pattern, and the code alone restores the
            // sign: -1 is written as 0xFFFFFFFF and comes back as -1 under code 6, whereas code 7
            // would give 4294967295.
            bytes += WriteLong(v.toUInt());
            break;
        case 8:
        case 9:
            bytes += WriteLongLong(v.toULongLong());
            break;
        case 10:
            bytes += WriteFloat(v.toFloat());
            break;
        case 11:
            bytes += WriteDouble(v.toDouble());
            break;
        case 13:
            bytes += long(WriteBuffer(v.toByteArray().constData()));
            break;
        case 14:
            bytes += long(WriteText(v.toString()));
            break;
        case 15:
            bytes += long(WriteColor(DataStorage::ColorExchange(v.value<QColor>())));
            break;
        case 16: {
            const DataChannelHolder holder = v.value<DataChannelHolder>();
            bytes += holder->isMonotone(nullptr) ? WriteMonotoneDataChannel(*holder) : WriteDataChannel(*holder);
            break;
        }
        }
    }
    return bytes;
}

long NuvraFileStruct::WriteThumbnail(const QImage& image)
{
    // The image goes through a pixel plane, so the thumbnail has the form that ReadThumbnail takes
    // back with ReadPixelPlane.
    DataStorage::PixelPlane plane;
    DataStorage::QImage2DataStorage(plane, image, false, true);
    return WritePixelPlane(plane);
}

// ---- reading --------------------------------------------------------------------------------------

bool BlockFileStruct::ReadMetaData(TilesDump& dump, shared_ptr<MetaData>& metadata)
{
    // The table is fetched first, and the position is then brought back to the start of the record
    // for the name.
    const Table table = ReadTable();
    Seek(0);
    PContainerNode root(ReadByteArray());
    // Child offsets count from the byte after the root's name.
    const long long base = Position();
    bool any = false;
    for (const TableElement& e : table) {
        if (e.length == 0)
            continue;
        BlockFileStruct view(*this, base, e);
        // The read stands to the left of the "||" so that it runs even when an earlier child has
        // already set the flag. With the operands swapped, every child after the first success
        // would be skipped.
        if (e.tag == TagMetaDataValue)
            any = view.ReadMetaDataValue(dump, root) || any;
        else if (e.tag == TagMetaDataSection)
            any = view.ReadMetaDataSection(dump, root, 1) || any;
    }
    // Without a single usable child the caller's metadata is left as it was, even if it is null.
    // An object is created only when there is something to put in it.
    if (!any)
        return false;
    if (!metadata)
        metadata = shared_ptr<MetaData>(new MetaData);
    NodeContainerToMetaData(metadata, root);
    return true;
}

bool BlockFileStruct::ReadMetaDataSection(TilesDump& dump, const PContainerNode& parent, int depth)
{
    // The depth starts at 1 for the root's children and grows by one per level. The limit keeps a
    // deeply nested file from exhausting the stack through this recursion.
    if (depth > MaxMetaDataDepth)
        throw FileFormatError::translated(DamagedFileText);
    const Table table = ReadTable();
    Seek(0);
    const QByteArray name = ReadByteArray();
    const long long base = Position();
    PContainerNode container = parent.GetSubContainer(name);
    // An empty container is taken as one that is not yet in the tree: it is named here and added
    // at the end. One that already has content, as when two records share a name, receives the
    // further children and is not added a second time.
    const bool attach
        = container->dataNodes.empty() && container->subContainers.empty() && container->attributes.isEmpty();
    if (attach)
        container->name = name;
    bool any = false;
    for (const TableElement& e : table) {
        if (e.tag != TagMetaDataValue && e.tag != TagMetaDataSection)
            continue;
        // Each child is read through a view of its own, so a value that stops early does not move
        // the position from which its siblings are read.
        BlockFileStruct view(*this, base, e);
        if (e.tag == TagMetaDataValue)
            any = view.ReadMetaDataValue(dump, container) || any;
        else
            any = view.ReadMetaDataSection(dump, container, depth + 1) || any;
    }
    // A section whose children gave nothing stays out of the tree.
    if (attach && (!container->dataNodes.empty() || !container->subContainers.empty()))
        parent.AddNode(container);
    return any;
}

bool BlockFileStruct::ReadMetaDataValue(TilesDump& dump, const PContainerNode& parent)
{
    Seek(0);
    PDataNode node;
    node->name = ReadByteArray();
    const unsigned flags = ReadWord();
    unsigned count = 1;
    if (flags & ListBit) {
        count = ReadWord();
        // An empty list is a valid value: the node is added with its name and no elements, and the
        // type code is not looked at.
        if (count == 0) {
            parent.AddNode(node);
            return true;
        }
    }
    const unsigned code = flags & 0x7FFFu;
    // An unknown code drops this one value and lets the rest of the metadata load, unlike a bad
    // count, which throws.
    if (code < 1 || code > 16)
        return false;
    // Every element takes at least one byte.
    if (count > static_cast<unsigned long long>(Remaining()))
        throw FileFormatError::translated(ReadBeyondText);
    // The count has been checked against the remaining bytes, so the reservation cannot grow
    // beyond what the record could hold.
    node->values.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        QVariant v;
        switch (code) {
        case 1:
            v = QVariant(GetChar() != 0);
            break;
        case 2:
            v = QVariant(int(static_cast<signed char>(GetChar())));
            break;
        case 3:
            v = QVariant(int(GetChar()));
            break;
        case 4:
            // The cast through short restores the sign: the word 0xFFFF becomes -1 here and 65535
            // under code 5. Both arrive as int, so a later save stores them under code 6.
            v = QVariant(int(static_cast<short>(ReadWord())));
            break;
        case 5:
            v = QVariant(int(ReadWord()));
            break;
        case 6:
            v = QVariant(int(ReadLong()));
            break;
        case 7:
            v = QVariant(ReadLong());
            break;
        case 8:
            v = QVariant(static_cast<qlonglong>(ReadLongLong()));
            break;
        case 9:
            v = QVariant(static_cast<qulonglong>(ReadLongLong()));
            break;
        case 10:
            v = QVariant::fromValue(ReadFloat());
            break;
        case 11:
            v = QVariant(ReadDouble());
            break;
        case 12:
        // Both codes hold a channel and differ only in the flag passed to readChannel. The writer
        // produces 16 alone; 12 is accepted for reading.
        case 16: {
            DataChannelHolder holder(new DataChannel);
            readChannel(dump, *holder, nullptr, code == 12, false);
            v = QVariant::fromValue(holder);
            break;
        }
        case 13:
            v = QVariant(ReadByteArray());
            break;
        case 14:
            v = QVariant(ReadText());
            break;
        case 15:
            v = QVariant(ReadColor().GetQColor(DataStorage::ColorExchange::ProfilePtr()));
            break;
        }
        node->values.push_back(v);
    }
    parent.AddNode(node);
    return true;
}

void CopyMeta(MetaDataSection& destination, const shared_ptr<MetaDataSection>& source)
{
    if (!source)
        return;
    // Sections are merged by name, level by level. Nothing is removed, so what only the
    // destination has stays there.
    for (const shared_ptr<MetaDataSection>& child : source->Sections()) {
        if (!child)
            continue;
        shared_ptr<MetaDataSection>& target = destination.rwGetSection(QString::fromLatin1(child->Name()));
        if (MetaDataSection* own = target ? target.ExclusiveData() : nullptr)
            CopyMeta(*own, child);
    }
    for (const MetaDataSection::Entry& entry : source->Values())
        destination.SetValue(entry.name, entry.value);
}

void BlockFileStruct::ReadThumbnail(TilesDump& dump, QImage& image, int size)
{
    DataStorage::PixelPlane plane;
    ReadPixelPlane(dump, plane, nullptr);
    if (!DataStorage::ThumbnailToQImage(image, plane, size))
        throw FileFormatError::translated(DamagedFileText);
}

void BlockFileStruct::ReadThumbnailJpeg(QImage& image, int size)
{
    JpegFileStruct jpeg(this, 0);
    // JPEG_HEADER_OK is libjpeg's answer for a header with an image behind it; any other result is
    // treated as damage.
    if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
        throw FileFormatError::translated(DamagedFileText);
    DataStorage::PixelPlane plane;
    jpeg.ReadScaledImage(plane, 1, false, 1, nullptr);
    if (!DataStorage::ThumbnailToQImage(image, plane, size))
        throw FileFormatError::translated(DamagedFileText);
}

SizeT<int> BlockFileStruct::GetThumbnailSize()
{
    // Only the header is parsed, so the size is known without decoding pixels.
    JpegFileStruct jpeg(this, 0);
    if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
        throw FileFormatError::translated(DamagedFileText);
    return SizeT<int>(int(jpeg.Width()), int(jpeg.Height()));
}

std::list<SizeT<int>> BlockFileStruct::GetSizesOfImages()
{
    const Table table = ReadTable();
    std::list<SizeT<int>> sizes;
    // A plane record begins with the channel mask, the width and the height, in that order. The
    // mask has to be read to reach the sizes, and no pixel data is touched.
    auto planeSize = [&](const TableElement& e) {
        BlockFileStruct view(*this, 0, e);
        view.ReadLong(); // the channel mask
        const unsigned width = view.ReadLong();
        const unsigned height = view.ReadLong();
        sizes.emplace_back(int(width), int(height));
    };
    if (const TableElement* flat = FindFirst(table, TagFlatImage))
        planeSize(*flat);
    // The plane thumbnail takes precedence, and the JPEG one is looked at only when there is none.
    // The list therefore has at most two sizes, with the flat image first when it exists.
    if (const TableElement* thumbnail = FindFirst(table, TagThumbnail)) {
        planeSize(*thumbnail);
    } else if (const TableElement* jpeg = FindFirst(table, TagJpegThumbnail)) {
        BlockFileStruct view(*this, 0, *jpeg);
        sizes.push_back(view.GetThumbnailSize());
    }
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
