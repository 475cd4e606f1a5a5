/*
 * Turns the tag tree of a Pentax raw file into the levels, white balance and margins that decoding
 * needs, then picks the codec. ReadMetaData expects a tree that already holds the maker note:
 * ReadMakerNote puts its entries under /TMP/MakerNote and fills the Huffman vectors directly. A
 * zero green level or a bad colour pattern only sets a flag while tags are read, and CheckImage
 * acts on it later. SetCodec needs the compression found by readIfd0 and, for Huffman data, the
 * filled vectors, so it belongs after both.
 */
#include "formats/raw/pef/peffilestruct.h"

#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/raw/embeddedpreview.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr std::uint32_t DefaultBits = 12;
} // namespace

PefFileStruct::PefFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian, &cameraMatrices)
{
    readByteOrder(device, "Can not create PefFileStruct!");
    Seek(0);
}

void PefFileStruct::readIfd0(const PContainerNode& ifd0)
{
    readSensorSize(ifd0);
    readStrips(ifd0);
    tagValue(ifd0, "Compression", compression);
}

void PefFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    const PDataNode white = makerNote.GetDataNode(QByteArray("WhitePoint"));
    if (!white->values.empty()) {
        float level[4];
        for (int i = 0; i < 4; ++i)
            level[i] = float(std::uint32_t(white.GetValue(i).toLongLong()));
        // A green level of 0 would make the multiplier infinite; CheckImage refuses the file.
        m_whitePointBroken = level[1] == 0.0f || level[2] == 0.0f;
        // Each outer level is divided by its own green: levels 400, 200, 200, 300 give 2.0 at
        // index 0 and 1.5 at index 2.
        if (!m_whitePointBroken) {
            m_WhiteBalance[0] = level[0] / level[1];
            m_WhiteBalance[2] = level[3] / level[2];
        }
    }
    const PDataNode black = makerNote.GetDataNode(QByteArray("BlackLevel"));
    if (!black->values.empty()) {
        const std::size_t n = black->values.size();
        // The first value fills every channel, so a short list still gives a full set: with four
        // colours, 64 and 65 become 64 four times, while four values are taken one by one.
        m_BlackLevel.assign(m_ColorCount, static_cast<unsigned short>(black.GetValue(0).toLongLong()));
        if (n >= m_ColorCount && m_ColorCount >= 2)
            for (std::uint32_t i = 1; i < m_ColorCount; ++i)
                m_BlackLevel[i] = static_cast<unsigned short>(black.GetValue(int(i)).toLongLong());
    }
    std::uint32_t value = 0;
    if (tagValue(makerNote, "ModelID", value))
        m_ModelKey = value;
    const PDataNode lens = makerNote.GetDataNode(QByteArray("LensType"));
    if (!lens->attributes.isEmpty() || !lens->values.empty()) {
        // The first byte is the high one: bytes 3 and 44 give id 812.
        const std::uint32_t id = std::uint32_t(lens.GetUCharValue(0)) * 256 + lens.GetUCharValue(1);
        m_LensInfo = GetLensType(id);
    }
}

bool PefFileStruct::ReadMetaData(PContainerNode root)
{
    PContainerNode ifd0;
    if (!readCameraIfd0(root, DefaultBits, ifd0))
        return false;
    readIfd0(ifd0);
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (present(exif)) {
        readExposure(exif);
        m_patternBroken = !readExifPattern(exif);
    }
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    setWhiteLevelOfBits();
    Margins margins {};
    // Has to follow readMakerValues, which may set m_ModelKey from the ModelID tag. Without a
    // match the margins stay as they were.
    if (cameraMargins(m_ModelKey, margins)) {
        m_MarginTop = margins.top;
        m_MarginLeft = margins.left;
        m_MarginRight = margins.right;
        m_MarginBottom = margins.bottom;
    }
    if (m_CFAPattern.size() >= PatternCells)
        MovingMosaic();
    setNeutral();
    setActiveArea();
    rewindStrips();
    return true;
}

bool PefFileStruct::isPrefixCode(const std::vector<unsigned char>& bits)
{
    if (bits.size() != std::size_t(HuffmanLengths))
        return false;
    // Kraft's sum in units of 2^-16: at most 1 for a prefix code; 0 means no code at all.
    std::uint64_t sum = 0;
    // A code of length k + 1 weighs 2^(15 - k). Two codes of length 1 give 2 * 32768 = 65536, just
    // within the limit; one more code of any length exceeds it.
    for (int k = 0; k < HuffmanLengths; ++k)
        sum += std::uint64_t(bits[std::size_t(k)]) << (HuffmanLengths - 1 - k);
    return sum > 0 && sum <= (1u << HuffmanLengths);
}

void PefFileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    if (m_whitePointBroken || m_patternBroken)
        damaged();
    if (stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    checkDataStart(stripOffsets.front());
    if (compression == HuffmanCompression) {
        std::size_t codes = 0;
        for (unsigned char count : huffmanBits)
            codes += count;
        // ReadHuffmanTable stores all values before it counts lengths, so a table that fails at
        // its fifth length of 12 leaves 12 values against 4 codes and is caught here.
        if (!isPrefixCode(huffmanBits) || huffmanValues.size() != codes)
            damaged();
    }
}

void PefFileStruct::SetCodec()
{
    switch (compression) {
    case HuffmanCompression:
        // The override without parameters hides the base overload, hence the qualified call.
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PentaxHuffmanCodec>(this, huffmanBits, huffmanValues));
        break;
    case PackedCompression:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
        break;
    default:
        break;
    }
}

void PefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    readCfaImage(plane, progress);
}

bool PefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    return LoadEmbeddedThumbnail(root, "/TMP/IFD1", "/TMP/IFD2", plane, size, m_Orientation, progress);
}

std::list<std::pair<unsigned, unsigned>> PefFileStruct::GetSizesOfImages(PContainerNode root)
{
    return EmbeddedJpegSizes(root, { "/TMP/IFD2", "/TMP/IFD1" });
}

} // namespace Nuvra::Document::FileFormat
