// Descriptors of PSD layer blocks, read into metadata trees and written back from them.

#include "formats/psd/epsparser.h"
#include "formats/psd/psdfilestruct.h"

#include "formats/fileformaterror.h"

namespace Nuvra::Document::FileFormat {

namespace {

constexpr const char* DescriptorDamagedText = "Damaged file!";

// Leaves the nesting level on every way out.
class DepthScope
{
public:
    explicit DepthScope(int& depth)
        : m_depth(depth)
    {
        // The level is taken back before the throw because the destructor does not run for an
        // object whose constructor failed. Otherwise the counter would stay one too high for later
        // descriptors.
        if (++m_depth > PsdFileStruct::MaxDescriptorDepth) {
            --m_depth;
            throw FileFormatError::translated(DescriptorDamagedText);
        }
    }
    ~DepthScope() { --m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& m_depth;
};

// A missing attribute yields 0, which matches none of the type codes in WriteKey.
unsigned typeOf(const QVariant& attribute)
{
    return attribute.isValid() ? attribute.toUInt() : 0U;
}

} // namespace

// Checks a length taken from the file before it is used to reserve memory or to loop: at position
// 990 of 1000, 10 bytes pass and 11 throw. A position beyond the size is tested first, since the
// difference would turn into a huge unsigned value.
void PsdFileStruct::needBytes(unsigned long long bytes)
{
    const long long size = Size();
    const long long position = Position();
    if (size < position || bytes > static_cast<unsigned long long>(size - position))
        throw FileFormatError::translated(DescriptorDamagedText);
}

// A length of 0 announces exactly four bytes; any other length is followed by that many. Zero
// bytes are dropped in the long form only, which removes the terminator that writeID adds to class
// IDs.
QByteArray PsdFileStruct::readID()
{
    const unsigned length = ReadLong();
    if (length == 0) {
        const QByteArray id = Read(4);
        if (id.size() != 4)
            throw FileFormatError::translated(ReadErrorText);
        return id;
    }
    needBytes(length);
    const QByteArray bytes = Read(length);
    if (bytes.size() != qsizetype(length))
        throw FileFormatError::translated(ReadErrorText);
    QByteArray id;
    for (const char c : bytes)
        if (c != 0)
            id.append(c);
    return id;
}

// The class ID becomes a container under parent, and the items go into it. ReadDescriptor, ReadKey
// and ReadList call one another, and the depth scopes bound that recursion on damaged input.
void PsdFileStruct::ReadDescriptor(const PContainerNode& parent)
{
    const DepthScope depth(m_descriptorDepth);
    const unsigned nameUnits = ReadLong();
    needBytes(2ULL * nameUnits);
    Skip(2LL * nameUnits); // the class name is not kept
    const PContainerNode container(readID());
    parent.AddNode(container);
    const unsigned items = ReadLong();
    // Every item takes at least a key length, four key bytes and a type.
    needBytes(12ULL * items);
    for (unsigned i = 0; i < items; ++i) {
        const QByteArray key = readID();
        ReadKey(key, container);
    }
}

void PsdFileStruct::ReadKey(const QByteArray& key, const PContainerNode& node)
{
    const unsigned type = ReadLong();
    switch (type) {
    // The object ends up two levels down: a container with the key's name, and in it the one that
    // ReadDescriptor adds for the class. WriteKey counts on this when it takes sub-container 0.
    case FourCC("Objc"): {
        const PContainerNode item(key);
        ReadDescriptor(item);
        node.AddNode(item);
        break;
    }
    case FourCC("TEXT"): {
        const unsigned units = ReadLong();
        // Checked before reserve(), so that a damaged count cannot ask for gigabytes. Zero units,
        // the terminator among them, are not kept in the text.
        needBytes(2ULL * units);
        QString text;
        text.reserve(qsizetype(units));
        for (unsigned i = 0; i < units; ++i) {
            const unsigned short unit = ReadWord();
            if (unit != 0)
                text.append(QChar(char16_t(unit)));
        }
        node.AddNode(PDataNode(key, text));
        break;
    }
    case FourCC("UntF"): {
        const PContainerNode item(key);
        ReadUnitFloat(item);
        node.AddNode(item);
        break;
    }
    case FourCC("VlLs"): {
        const PContainerNode item(key);
        ReadList(item);
        node.AddNode(item);
        break;
    }
    case FourCC("bool"):
        node.AddNode(PDataNode(key, int(GetChar())));
        break;
    case FourCC("doub"):
        node.AddNode(PDataNode(key, ReadDouble()));
        break;
    case FourCC("enum"): {
        const PContainerNode item(key);
        ReadEnum(item);
        node.AddNode(item);
        break;
    }
    case FourCC("long"):
        node.AddNode(PDataNode(key, ReadLong()));
        break;
    case FourCC("tdta"):
        ReadRawData(key, node);
        break;
    default:
        break;
    }
}

// The enum's type ID becomes the name of the data node and its value ID the value; WriteEnum
// relies on the same layout.
void PsdFileStruct::ReadEnum(const PContainerNode& node)
{
    const QByteArray type = readID();
    const QByteArray value = readID();
    node.AddNode(PDataNode(type, value));
}

void PsdFileStruct::ReadUnitFloat(const PContainerNode& node)
{
    // The unit is four raw bytes with no length before it, so readID would misread it.
    const QByteArray unit = Read(4);
    if (unit.size() != 4)
        throw FileFormatError::translated(ReadErrorText);
    node.AddNode(PDataNode(unit, ReadDouble()));
}

void PsdFileStruct::ReadList(const PContainerNode& node)
{
    // Lists can hold lists with no descriptor in between, so they need a nesting scope of their
    // own.
    const DepthScope depth(m_descriptorDepth);
    const unsigned count = ReadLong();
    // Every element takes at least its type.
    needBytes(4ULL * count);
    // Elements have no key in the file, so their position serves as the name: 0, 1, 2 and so on.
    for (unsigned i = 0; i < count; ++i)
        ReadKey(QByteArray::number(i), node);
}

void PsdFileStruct::ReadRawData(const QByteArray& key, const PContainerNode& node)
{
    const unsigned length = ReadLong();
    needBytes(length);
    // The length decides where reading goes on, not the parser, which may stop early or fail
    // halfway. The seek to start + length puts the file behind the block either way.
    const long long start = Position();
    try {
        EPSParser parser(*this, length);
        parser.GetTree(key, node);
    } catch (const FileFormatError& error) {
        // Text that does not parse stays out of the tree; nesting beyond the limit is a damaged file.
        if (error.message() == Translate(DescriptorDamagedText))
            throw;
    }
    if (!Seek(static_cast<unsigned long long>(start) + length))
        throw FileFormatError::translated(SeekErrorText);
}

// Returns the bytes written. An ID of five characters takes 4 + 5 = 9 bytes as a key and 4 + 6 =
// 10 as a class ID, whose final zero is counted in the length. Shorter IDs are padded with spaces
// to the four-byte form, and reading gives back the padded name.
long long PsdFileStruct::writeID(QByteArray id, bool classID)
{
    while (id.size() < 4)
        id.append(' ');
    long long bytes = 0;
    if (id.size() == 4) {
        bytes += WriteLong(0);
    } else if (classID) {
        bytes += WriteLong(unsigned(id.size() + 1));
        id.append('\0');
    } else {
        bytes += WriteLong(unsigned(id.size()));
    }
    return bytes + WriteBuffer(reinterpret_cast<const unsigned char*>(id.constData()), id.size());
}

long long PsdFileStruct::WriteKeyName(const QByteArray& key)
{
    return writeID(key, false);
}

// The count of 1 and the zero unit form a class name that is only its terminator, which
// ReadDescriptor skips. Data nodes go before sub-containers, so the order between the two kinds is
// not kept. The result covers every byte written, for the callers to sum.
long long PsdFileStruct::WriteDescriptor(const PContainerNode& node)
{
    long long bytes = WriteLong(1);
    bytes += WriteWord(0);
    bytes += writeID(node->name, true);
    bytes += WriteLong(unsigned(node->dataNodes.size() + node->subContainers.size()));
    for (const PDataNode& data : node->dataNodes) {
        bytes += WriteKeyName(data->name);
        bytes += WriteKey(data);
    }
    for (const PContainerNode& sub : node->subContainers) {
        bytes += WriteKeyName(sub->name);
        bytes += WriteKey(sub);
    }
    return bytes;
}

long long PsdFileStruct::WriteKey(const PDataNode& node)
{
    const unsigned type = typeOf(node.GetAttribute("Type"));
    long long bytes = WriteLong(type);
    const QVariant value = node.GetValue(0);
    switch (type) {
    case FourCC("TEXT"): {
        const QString text = value.toString();
        // The count includes the terminator: a text of three characters is written as 4 and four
        // units, with the type 4 + 4 + 8 = 16 bytes.
        bytes += WriteLong(unsigned(text.size() + 1));
        for (const QChar unit : text)
            bytes += WriteWord(unit.unicode());
        bytes += WriteWord(0);
        break;
    }
    case FourCC("bool"):
        PutChar(static_cast<unsigned char>(value.toUInt() & 0xFF));
        bytes += 1;
        break;
    case FourCC("doub"):
        bytes += WriteDouble(value.toDouble());
        break;
    case FourCC("long"):
        bytes += WriteLong(value.toUInt());
        break;
    default:
        break;
    }
    return bytes;
}

long long PsdFileStruct::WriteKey(const PContainerNode& node)
{
    const unsigned type = typeOf(node.GetAttribute("Type"));
    long long bytes = WriteLong(type);
    switch (type) {
    case FourCC("Objc"):
        bytes += WriteDescriptor(node.GetSubContainer(0));
        break;
    case FourCC("UntF"):
        bytes += WriteUntF(node);
        break;
    case FourCC("VlLs"):
        bytes += WriteList(node);
        break;
    case FourCC("enum"):
        bytes += WriteEnum(node);
        break;
    case FourCC("tdta"):
        bytes += WriteRawData(node);
        break;
    default:
        break;
    }
    return bytes;
}

long long PsdFileStruct::WriteEnum(const PContainerNode& node)
{
    const PDataNode data = node.GetDataNode(0);
    long long bytes = writeID(data->name, false);
    // Values of four characters or fewer go in the short form, filled up with spaces.
    return bytes + writeID(data.GetValue(0).toByteArray(), false);
}

long long PsdFileStruct::WriteUntF(const PContainerNode& node)
{
    const PDataNode data = node.GetDataNode(0);
    // Cut or padded to exactly four bytes, because ReadUnitFloat takes four without a length.
    QByteArray unit = data->name.left(4);
    while (unit.size() < 4)
        unit.append(' ');
    long long bytes = WriteBuffer(reinterpret_cast<const unsigned char*>(unit.constData()), 4);
    return bytes + WriteDouble(data.GetValue(0).toDouble());
}

long long PsdFileStruct::WriteList(const PContainerNode& node)
{
    long long bytes = WriteLong(unsigned(node->subContainers.size()));
    for (const PContainerNode& sub : node->subContainers)
        bytes += WriteKey(sub);
    return bytes;
}

long long PsdFileStruct::WriteRawData(const PContainerNode& node)
{
    // The length is known only once the text has been generated, so a zero holds its place and is
    // overwritten. It covers the two line feeds: for 100 bytes of text it is 102, and the returned
    // 106 adds the length field itself.
    const long long start = Position();
    WriteLong(0);
    WriteBuffer(reinterpret_cast<const unsigned char*>("\n\n"), 2);
    const long long text = EPSGenerator(*this).WriteRootContainer(node);
    if (!Seek(static_cast<unsigned long long>(start)))
        throw FileFormatError::translated(SeekErrorText);
    WriteLong(static_cast<unsigned>(2 + text));
    // Back to the end of the block; whatever is written next would otherwise overwrite the text.
    if (!Seek(static_cast<unsigned long long>(start) + 4 + 2 + static_cast<unsigned long long>(text)))
        throw FileFormatError::translated(SeekErrorText);
    return 4 + 2 + text;
}

} // namespace Nuvra::Document::FileFormat
