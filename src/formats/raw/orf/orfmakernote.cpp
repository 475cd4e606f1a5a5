// The Olympus maker note: its two header forms, its main directory and the seven sub-directories
// that the main directory points to.

#include "formats/raw/orf/orffilestruct.h"

#include "formats/fileformaterror.h"
#include "formats/readerstate.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Bytes of the header before the entries: "OLYMP" notes count offsets from the file's start,
// "OLYMPUS" notes from their own start and name their byte order and version first.
constexpr unsigned HeaderBytes = 8;
// NewForm starts with the same five letters, so a five-byte comparison accepts both forms and a
// seven-byte one then tells them apart.
constexpr char OldForm[] = "OLYMP";
constexpr char NewForm[] = "OLYMPUS";

// One row ties a main-directory tag to the container its entries go into and to the Directory
// value that selects their name table.
struct SubDirectory
{
    unsigned tag;
    const char* container;
    OrfFileStruct::Directory directory;
};

// Only these tags are followed. Other main entries, such as 0x2100, are stored as plain nodes even
// where their name ends in IFD.
constexpr SubDirectory SubDirectories[] = {
    { 0x2010, "EquipmentTags", OrfFileStruct::Directory::Equipment },
    { 0x2020, "CameraSettingsTags", OrfFileStruct::Directory::CameraSettings },
    { 0x2030, "RawDevelopmentTags", OrfFileStruct::Directory::RawDevelopment },
    { 0x2031, "RawDevelopment2Tags", OrfFileStruct::Directory::RawDevelopment2 },
    { 0x2040, "ImageProcessingTags", OrfFileStruct::Directory::ImageProcessing },
    { 0x2050, "FocusInfoTags", OrfFileStruct::Directory::FocusInfo },
    { 0x3000, "RawInfoTags", OrfFileStruct::Directory::RawInfo },
};

const SubDirectory* subDirectory(unsigned tag)
{
    for (const SubDirectory& sub : SubDirectories)
        if (sub.tag == tag)
            return &sub;
    return nullptr;
}

} // namespace

// Adds nothing to root when the header does not match or the directory is empty, because the
// containers are made only after a non-zero count. A FileFormatError ends the reading without
// reaching the caller.
void OrfFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, std::set<unsigned>*)
{
    const ReaderState state(*this);
    try {
        unsigned char head[HeaderBytes] = {};
        unsigned long long at = offset;
        if (ReadBuffer(head, HeaderBytes, at) != HeaderBytes || !std::equal(head, head + 5, OldForm))
            return;
        if (!Seek(std::uint64_t(offset) + HeaderBytes))
            return;
        int base = 0;
        if (std::equal(head, head + 7, NewForm)) {
            // Has to come before the entry count, which is read in this byte order. Any mark other
            // than LittleEndian selects BigEndian.
            byteOrder = ReadWord() == LittleEndian ? LittleEndian : BigEndian;
            ReadWord();
            base = int(offset);
            huffmanCoded = true;
        }
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        const PContainerNode makerNote = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("MakerNote");
        for (unsigned short i = 0; i < count; ++i) {
            PDataNode node;
            GetTiffTag(node, base);
            SetMakerNoteDescription(node);
            // The pointing entry itself is not added. The entries of its directory are, in a
            // container of their own under MakerNote.
            if (const SubDirectory* sub = subDirectory(node.GetAttribute("Id").toUInt()))
                readSubDirectory(makerNote, node.GetAttribute("Offset").toUInt(), base, sub->directory);
            else
                makerNote.AddNode(node);
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps what was read before the damage.
    }
}

// The directory must have a row in SubDirectories, since the container name comes from that row;
// ReadMakerNote passes the value of a row it has just found. The catch in here lets the main loop
// go on after a damaged sub-directory.
void OrfFileStruct::readSubDirectory(const PContainerNode& makerNote, unsigned offset, int base, Directory directory)
{
    const long long back = Position();
    const SubDirectory* sub = std::find_if(std::begin(SubDirectories), std::end(SubDirectories),
        [directory](const SubDirectory& s) { return s.directory == directory; });
    try {
        if (Seek(offset)) {
            const unsigned short count = ReadWord();
            if (count != 0) {
                const PContainerNode container = makerNote.GetOrAddSubContainer(sub->container);
                for (unsigned short i = 0; i < count; ++i) {
                    PDataNode node;
                    GetTiffTag(node, base);
                    const unsigned tag = node.GetAttribute("Id").toUInt();
                    if (const char* listed = tagName(directory, tag))
                        node->name = listed;
                    else
                        node->name = "Unknown (" + QByteArray::number(tag) + ")";
                    container.AddNode(node);
                }
            }
        }
    } catch (const FileFormatError&) {
        // The entries read before the damage stay.
    }
    // Reached after success, a failed seek or damage alike, so the main loop resumes where it was
    // before the jump. A negative saved position becomes 0.
    Seek(static_cast<unsigned long long>(std::max<long long>(back, 0)));
}

} // namespace Nuvra::Document::FileFormat
