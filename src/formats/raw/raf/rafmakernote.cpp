// The RAF record directory and the names of the raw data area's private tags.

#include "formats/raw/raf/raffilestruct.h"

#include "formats/fileformaterror.h"
#include "formats/readerstate.h"

namespace Nuvra::Document::FileFormat {

namespace {

// Names for the tag numbers GetTag can read values for. A tag outside this set still becomes a
// node, but with its Id and Length alone.
enum RecordTag : unsigned {
    RawImageFullSize = 0x0100,
    FirstUnknownPair = 0x0110,
    LastUnknownPair = 0x0113,
    RawImageSize = 0x0121,
    FujiLayout = 0x0130,
    CFAPattern = 0x0131,
    UnknownPair = 0x0141,
    ColorTemperature = 0x1005,
    WhiteLevels = 0x2FF0,
    RawImageSize2 = 0xC000,
};

} // namespace

// Reads a count, then that many records one after another, each through GetTag, which leaves the
// reader at the start of the next record.
void RafFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, std::set<unsigned>*)
{
    const ReaderState state(*this);
    if (!Seek(offset))
        return;
    const std::uint32_t count = ReadLong();
    // Rejecting the count before the containers are made leaves the tree untouched for an empty or
    // implausible directory.
    if (count == 0 || count > MaxRecords)
        return;
    const PContainerNode makerNote = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("MakerNote");
    for (std::uint32_t i = 0; i < count; ++i) {
        PDataNode node;
        GetTag(node, 0);
        SetMakerNoteDescription(node);
        makerNote.AddNode(node);
    }
}

// Stores the record's header as attributes, then decodes the value by tag. ReadMakerNote depends
// on the final seek to stay aligned with the records.
void RafFileStruct::GetTag(PDataNode node, int)
{
    const unsigned tag = ReadWord();
    const unsigned length = ReadWord();
    node.SetAttribute("Id", int(tag));
    node.SetAttribute("Length", int(length));
    // The next record begins 4 + length bytes after this one's start, whatever was read.
    const long long next = Position() + length;
    const auto words = [&](int n) {
        for (int i = 0; i < n; ++i)
            node.AddValue(unsigned(ReadWord()));
    };
    switch (tag) {
    case RawImageFullSize:
    case RawImageSize:
    case UnknownPair:
        words(2);
        break;
    case ColorTemperature:
        words(1);
        break;
    case WhiteLevels:
        words(4);
        break;
    case RawImageSize2: {
        // Only these four longs are read as little-endian. The header words before them and the
        // other tags' values use the reader's current order.
        const ByteOrderScope order(*this, LittleEndian);
        for (int i = 0; i < 4; ++i)
            node.AddValue(unsigned(ReadLong()));
        break;
    }
    case FujiLayout:
    case CFAPattern: {
        // The length came from a 16-bit word, so this buffer is at most 65535 bytes.
        QByteArray bytes(qsizetype(length), '\0');
        if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), length) != static_cast<long long>(length))
            throw FileFormatError::translated("Bad tag!");
        node.SetValue(bytes);
        break;
    }
    default:
        if (tag >= FirstUnknownPair && tag <= LastUnknownPair)
            words(2);
        break;
    }
    // Skips what the case left unread: with the value at 104 and a length of 8, two words stop at
    // 108 and the next record starts at 112.
    if (!Seek(static_cast<unsigned long long>(next)))
        throw FileFormatError::translated(ReadErrorText);
}

// Depends on the Id that GetTag has stored. A tag 0x0200 without a name becomes "Unknown (512)",
// so the number stays visible in the tree.
void RafFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    if (const char* name = recordName(id))
        node->name = name;
    else
        node->name = "Unknown (" + QByteArray::number(id) + ")";
}

// Private names take precedence; the base class describes the tags that privateTagName doesn't
// know.
void RafFileStruct::SetDescription(PDataNode node)
{
    if (const char* name = privateTagName(node.GetAttribute("Id").toUInt()))
        node->name = name;
    else
        TagsFileStruct::SetDescription(node);
}

} // namespace Nuvra::Document::FileFormat
