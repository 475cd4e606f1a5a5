// The Nikon maker note: its two forms, the entries the reader rebuilds (version, preview
// directory, colour balance, decode table, Capture records) and the names of its entries.

#include "formats/raw/nef/neffilestruct.h"

#include "formats/fileformaterror.h"
#include "formats/readerstate.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <iterator>

namespace Nuvra::Document::FileFormat {

namespace {

// Rows must stay in ascending tag order, because makerNoteTagName finds them by binary search.
// Names may repeat under different tags.
struct TagName
{
    unsigned tag;
    const char* name;
};

// clang-format off
const TagName NoteNames[] = {
    { 0x0001, "MakerNoteVersion" },
    { 0x0002, "ISO" },
    { 0x0003, "ColorMode" },
    { 0x0004, "Quality" },
    { 0x0005, "WhiteBalance" },
    { 0x0006, "Sharpening" },
    { 0x0007, "FocusMode" },
    { 0x0008, "FlashSetting" },
    { 0x0009, "FlashType" },
    { 0x000B, "WhiteBalanceFineTune" },
    { 0x000C, "WhiteBalanceRBCoefficients" },
    { 0x000D, "ProgramShift" },
    { 0x000E, "ExposureDiff" },
    { 0x000F, "ISOSelection" },
    { 0x0010, "DataDump" },
    { 0x0011, "PreviewImage" },
    { 0x0012, "FlashExposureComp" },
    { 0x0013, "ISOSettings" },
    { 0x0014, "ColorBalanceA" },
    { 0x0016, "ImageBoundary" },
    { 0x0018, "FlashBracketComp" },
    { 0x0019, "ExposureBracketComp" },
    { 0x001A, "ImageProcessing" },
    { 0x001B, "CropHiSpeed" },
    { 0x001D, "SerialNumber" },
    { 0x001E, "ColorSpace" },
    { 0x001F, "VRInfo" },
    { 0x0020, "ImageAuthentication" },
    { 0x0022, "ActiveD-Lighting" },
    { 0x0023, "PictureControl" },
    { 0x0024, "WorldTime" },
    { 0x0025, "ISOInfo" },
    { 0x002A, "VignetteControl" },
    { 0x003D, "BlackLevel" },
    { 0x0080, "ImageAdjustment" },
    { 0x0081, "ToneCompensation" },
    { 0x0082, "AuxiliaryLens" },
    { 0x0083, "LensType" },
    { 0x0084, "LensInfo" },
    { 0x0085, "FocusDistance" },
    { 0x0086, "DigitalZoom" },
    { 0x0087, "FlashMode" },
    { 0x0088, "AFFocusPos" },
    { 0x0089, "ShootingMode" },
    { 0x008A, "AutoBracketRelease" },
    { 0x008B, "LensFStops" },
    { 0x008C, "ToneCurve" },
    { 0x008D, "ColorHue" },
    { 0x008F, "SceneMode" },
    { 0x0090, "LightType" },
    { 0x0091, "ShotInfo" },
    { 0x0092, "HueAdjustment" },
    { 0x0093, "NEFCompression" },
    { 0x0094, "Saturation" },
    { 0x0095, "NoiseReduction" },
    { 0x0096, "DecodeTable" },
    { 0x0097, "ColorBalance" },
    { 0x0098, "LensData" },
    { 0x0099, "NEFThumbnailSize" },
    { 0x009A, "SensorPixelSize" },
    { 0x009C, "SceneAssist" },
    { 0x009E, "RetouchHistory" },
    { 0x00A0, "SerialNumber" },
    { 0x00A2, "ImageDataSize" },
    { 0x00A5, "ImageCount" },
    { 0x00A6, "DeleteImageCount" },
    { 0x00A7, "ShutterCount" },
    { 0x00A8, "FlashInfo" },
    { 0x00A9, "ImageOptimization" },
    { 0x00AA, "Saturation" },
    { 0x00AB, "VariProgram" },
    { 0x00AC, "ImageStabilization" },
    { 0x00AD, "AFResponse" },
    { 0x00B0, "MultiExposure" },
    { 0x00B1, "HighISONoiseReduction" },
    { 0x00B3, "ToningEffect" },
    { 0x00B6, "PowerUpTime" },
    { 0x00B7, "AFInfo2" },
    { 0x00B8, "FileInfo" },
    { 0x00B9, "AFTune" },
    { 0x0E00, "PrintIM" },
    { 0x0E01, "CaptureEditorData" },
    { 0x0E09, "CaptureVersion" },
    { 0x0E0E, "CaptureOffsets" },
    { 0x0E10, "ScanIFD" },
    { 0x0E1D, "ICCProfile" },
    { 0x0E1E, "CaptureOutput" },
    { 0x0E22, "NEFBitDepth" },
};
// clang-format on

enum NoteTag : unsigned {
    VersionTag = 0x0001,
    PreviewTag = 0x0011,
    ColorBalanceATag = 0x0014,
    SerialTag = 0x001D,
    DecodeTableTag = 0x0096,
    SerialTag2 = 0x00A0,
    CaptureTag = 0x0E01,
};

// ColorBalanceA of NRW files: "NRW", a byte, a 4-byte version, and four 32-bit levels at a
// version-dependent position.
constexpr int NrwLevelsAt0100 = 1556;
constexpr int NrwLevelsAt = 56;
// A TIFF header takes 8 bytes, so no directory can start before that; a link of 0, which ends a
// chain, falls below it too.
constexpr unsigned MinDirectoryOffset = 8;

// Takes the first value only, whether it is held as bytes or as text.
QByteArray bytesOf(const PDataNode& node)
{
    const QVariant value = node.GetValue(0);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toLocal8Bit();
}

// Works on a copy of the value with its own reader, so the position and byte order of the file
// reader stay untouched. An NRW value too short to reach its levels gives a named node without
// values.
PDataNode colorBalanceA(const QByteArray& value, unsigned short order)
{
    PDataNode node;
    node->name = "ColorBalanceA";
    QByteArray bytes = value;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite reader(&device, order);
    try {
        if (bytes.startsWith("NRW")) {
            const bool v0100 = bytes.mid(4, 4) == "0100";
            if (!reader.Seek(v0100 ? NrwLevelsAt0100 : NrwLevelsAt))
                return node;
            for (int i = 0; i < 4; ++i)
                node.AddValue(reader.ReadLong());
        } else {
            reader.byteOrder = BaseReadWrite::BigEndian;
            // Words are big-endian here whatever order the note has: bytes 01 00 02 80 give 256
            // and 640. An odd last byte is left out.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                node.AddValue(unsigned(reader.ReadWord()));
        }
    } catch (const FileFormatError&) {
        // The levels read so far stay.
    }
    return node;
}

} // namespace

const char* NefFileStruct::makerNoteTagName(unsigned tag)
{
    const TagName* end = std::end(NoteNames);
    // The search stops at the first tag not below the key, so a gap must be told from a hit:
    // 0x000A lands on 0x000B and gives null.
    const TagName* found = std::lower_bound(
        std::begin(NoteNames), end, tag, [](const TagName& entry, unsigned key) { return entry.tag < key; });
    return found != end && found->tag == tag ? found->name : nullptr;
}

// "12A4" gives 1254, since 'A' is 65 and leaves 5. A zero byte ends the text, an empty text gives
// 0, and a long one wraps modulo 2^32.
std::uint32_t NefFileStruct::serialNumber(const QByteArray& text)
{
    std::uint32_t number = 0;
    for (const char c : text) {
        if (c == 0)
            break;
        const auto byte = static_cast<unsigned char>(c);
        number = number * 10u + (byte >= '0' && byte <= '9' ? byte - '0' : byte % 10u);
    }
    return number;
}

// Must run before readNoteEntry, which looks up earlier entries by the name set here. Serial
// entries are also rewritten as a single 32-bit number (TIFF type 4).
void NefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned tag = node.GetAttribute("Id").toUInt();
    if (const char* name = makerNoteTagName(tag))
        node->name = name;
    else
        node->name = "Unknown (" + QByteArray::number(tag) + ")";
    if (tag == SerialTag || tag == SerialTag2) {
        // The text has to be read before the values are cleared.
        const std::uint32_t number = serialNumber(bytesOf(node));
        node.SetAttribute("Type", 4);
        node.SetAttribute("Length", 1);
        node->values.clear();
        node.AddValue(number);
    }
}

// Follows the chain of directories from either form of the note. With the "Nikon" header at offset
// 1000, base is 1010, and a stored directory offset of 8 leads to 1018; a bare directory has base
// 0 and starts at the offset itself.
void NefFileStruct::ReadMakerNote(PContainerNode root, unsigned offset, unsigned, std::set<unsigned>* visited)
{
    const ReaderState state(*this);
    std::set<unsigned> own;
    // Sharing the caller's set lets directories seen elsewhere count as visited; without one, the
    // set covers this note alone.
    std::set<unsigned>& seen = visited ? *visited : own;
    try {
        unsigned char head[5] = {};
        unsigned long long at = offset;
        unsigned base = 0;
        unsigned directory = offset;
        if (ReadBuffer(head, 5, at) == 5 && std::equal(head, head + 5, "Nikon")) {
            base = offset + NoteHeaderBytes;
            if (!Seek(base))
                return;
            // The mark is two equal letters, so it reads the same in either order, and it must be
            // applied before the offset that follows. Any mark but the little-endian one means
            // big-endian.
            byteOrder = ReadWord() == LittleEndian ? LittleEndian : BigEndian;
            // Read only to step over the TIFF magic number.
            ReadWord();
            directory = base + ReadLong();
        }
        // A link back to a directory already visited ends the walk, so a circular chain cannot
        // loop for ever.
        while (directory >= MinDirectoryOffset && seen.insert(directory).second) {
            if (!Seek(directory))
                return;
            const unsigned short count = ReadWord();
            PContainerNode makerNote;
            if (count != 0)
                makerNote = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("MakerNote");
            for (unsigned short i = 0; i < count; ++i) {
                PDataNode node;
                GetTiffTag(node, int(base));
                SetMakerNoteDescription(node);
                readNoteEntry(root, makerNote, node, base, seen);
            }
            // The link is tested before base is added: with base 1010, a closing 0 would otherwise
            // become 1010 and pass for a directory.
            const unsigned link = ReadLong();
            if (link < MinDirectoryOffset)
                break;
            directory = base + link;
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps what was read before the damage.
    }
}

// Cases that return have stored their own result or nothing; those that break go on to the shared
// check at the end, which adds the node under its name.
void NefFileStruct::readNoteEntry(const PContainerNode& root, const PContainerNode& makerNote, PDataNode& node,
    unsigned base, std::set<unsigned>& visited)
{
    switch (node.GetAttribute("Id").toUInt()) {
    case VersionTag: {
        std::uint32_t number = 0;
        // The low four bits serve digits stored as text or as plain numbers: "0210" gives 210, and
        // bytes 2, 1, 0, 0 give 2100.
        for (const char c : bytesOf(node))
            number = number * 10u + (static_cast<unsigned char>(c) & 0x0Fu);
        PDataNode version("MakerNoteVersion", number);
        version.SetAttribute("Id", 1);
        version.SetAttribute("Type", 4);
        version.SetAttribute("Length", 1);
        makerNote.AddNode(version);
        return;
    }
    case PreviewTag:
        // The entry holds the offset of a directory, not the preview itself, and base goes along
        // because that offset counts from the note's own TIFF header.
        ReadIFD(root, makerNote, node.GetValue(0).toUInt(), "PreviewImage", visited, base);
        return;
    case ColorBalanceATag:
        makerNote.AddNode(colorBalanceA(bytesOf(node), byteOrder));
        return;
    case DecodeTableTag: {
        // The table is read from elsewhere in the file, so the place is kept for the directory's
        // next entry.
        const long long back = Position();
        const unsigned length = node.GetAttribute("Length").toUInt();
        unsigned long long at = node.GetAttribute("Offset").toULongLong();
        // Without an offset there is nothing to read again, and the entry is added as it came.
        if (!node.GetAttribute("Offset").isValid())
            break;
        unsigned char version[2] = {};
        // The exception ends the whole note in ReadMakerNote; entries added earlier remain.
        if (ReadBuffer(version, 2, at) != 2)
            throw FileFormatError::translated(ReadErrorText);
        node->values.clear();
        // The two version bytes are joined high byte first in any file, while the words after them
        // follow the note's byte order. Bytes 0x46 and 0x30 give 0x4630.
        node.AddValue(unsigned(version[0]) << 8 | version[1]);
        if (length >= 4)
            for (unsigned i = 1; i < length / 2; ++i)
                node.AddValue(unsigned(ReadWord(at)));
        Seek(static_cast<unsigned long long>(back));
        // Type 3 is a 16-bit TIFF value, so the length now counts words instead of bytes.
        node.SetAttribute("Type", 3);
        node.SetAttribute("Length", length / 2);
        break;
    }
    case CaptureTag: {
        const unsigned length = node.GetAttribute("Length").toUInt();
        // The check also keeps the unsigned subtraction from wrapping. The raw entry itself is not
        // added.
        if (length >= CaptureHeaderBytes)
            ReadCaptureTags(
                makerNote, node.GetAttribute("Offset").toUInt() + CaptureHeaderBytes, length - CaptureHeaderBytes);
        return;
    }
    default:
        break;
    }
    // The first entry of a name wins.
    if (makerNote.GetDataNode(node->name)->attributes.isEmpty() && makerNote.GetDataNode(node->name)->values.empty())
        makerNote.AddNode(node);
}

// Walks the records until the length is used up or one does not fit. A record's size includes its
// own 4 bytes, so the smallest rotation record has size 6 and takes 4 + 14 + 6 = 24 bytes.
void NefFileStruct::ReadCaptureTags(const PContainerNode& makerNote, unsigned offset, unsigned length)
{
    const ReaderState state(*this);
    // Capture records are read as little-endian even in a big-endian note.
    byteOrder = LittleEndian;
    try {
        if (!Seek(offset))
            return;
        const PContainerNode capture = makerNote.GetOrAddSubContainer("CaptureEditorData");
        std::uint32_t remaining = length;
        while (remaining != 0) {
            const std::uint32_t tag = ReadLong();
            if (!Skip(14))
                return;
            const std::uint32_t size = ReadLong();
            const bool rotation = tag == CaptureRotationTag;
            // The lower bounds keep the skips below from wrapping, and the 64-bit sum stops a huge
            // size from slipping under the remaining length.
            if (size < (rotation ? 6u : 4u) || std::uint64_t(size) + CaptureRecordOverhead > remaining)
                return;
            if (rotation) {
                PDataNode node("Rotation", unsigned(ReadWord()));
                node.SetAttribute("Id", qlonglong(CaptureRotationTag));
                node.SetAttribute("Type", 3);
                node.SetAttribute("Length", 1);
                capture.AddNode(node);
                if (!Skip(size - 6))
                    return;
            } else if (!Skip(size - 4)) {
                return;
            }
            // Cannot go below 0, as the record was checked to fit.
            remaining -= size + CaptureRecordOverhead;
        }
    } catch (const FileFormatError&) {
        // Records read before the damage stay.
    }
}

} // namespace Nuvra::Document::FileFormat
