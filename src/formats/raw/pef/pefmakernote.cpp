// The Pentax maker note: its two header forms, its entries and the Huffman table of compressed
// sensor data.

#include "formats/raw/pef/peffilestruct.h"

#include "formats/fileformaterror.h"
#include "formats/readerstate.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <numeric>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr unsigned HuffmanTableTag = 0x0220;
// "AOC" notes count offsets from the file's start and begin their directory 4 bytes in;
// "PENTAX" notes count from their own start and begin it 8 bytes in.
constexpr unsigned OldFormDirectory = 4;
constexpr unsigned NewFormDirectory = 8;

} // namespace

void PefFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, std::set<unsigned>*)
{
    const ReaderState state(*this);
    try {
        unsigned char head[8] = {};
        unsigned long long at = offset;
        if (ReadBuffer(head, 4, at) != 4)
            return;
        unsigned base = 0;
        unsigned directory = 0;
        if (std::equal(head, head + 3, "AOC")) {
            directory = offset + OldFormDirectory;
        } else if (ReadBuffer(head + 4, 4, at) == 4 && std::equal(head, head + 6, "PENTAX")) {
            base = offset;
            directory = offset + NewFormDirectory;
        } else {
            return;
        }
        if (!Seek(directory))
            return;
        byteOrder = ReadWord() == LittleEndian ? LittleEndian : BigEndian;
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        const PContainerNode makerNote = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("MakerNote");
        for (unsigned short i = 0; i < count; ++i) {
            PDataNode node;
            GetTiffTag(node, int(base));
            SetMakerNoteDescription(node);
            if (node.GetAttribute("Id").toUInt() == HuffmanTableTag)
                ReadHuffmanTable(node.GetValue(0).toByteArray(), byteOrder);
            else
                makerNote.AddNode(node);
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps what was read before the damage.
    }
}

void PefFileStruct::ReadHuffmanTable(const QByteArray& table, unsigned short order)
{
    QByteArray bytes = table;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite reader(&device, order);
    const unsigned n = (unsigned(reader.ReadWord()) + 12) % 16;
    if (unsigned(bytes.size()) < 3 * n + HuffmanHeader)
        throw FileFormatError::translated(ReadErrorText);
    reader.Seek(HuffmanHeader);
    std::vector<std::pair<std::uint32_t, unsigned>> codes(n);
    for (unsigned i = 0; i < n; ++i)
        codes[i] = { reader.ReadWord(), i };
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A second table replaces the first as a whole: values and counts always describe one code.
    huffmanValues.clear();
    for (const auto& code : codes)
        huffmanValues.push_back(static_cast<unsigned char>(code.second));
    huffmanBits.assign(HuffmanLengths, 0);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned length = reader.GetChar();
        if (length < 1 || length > unsigned(HuffmanLengths))
            throw FileFormatError::translated(ReadErrorText);
        ++huffmanBits[length - 1];
    }
}

void PefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned id = node.GetAttribute("Id").toUInt();
    if (const char* name = pentaxTagName(id))
        node->name = name;
    else
        node->name = "Unknown (" + QByteArray::number(id) + ")";
}

} // namespace Nuvra::Document::FileFormat
