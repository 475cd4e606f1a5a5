/*
 * Reads the metadata of an Olympus raw file and derives from it the geometry, levels and codec
 * that the row readers need. ReadMetaData runs first: it walks the TIFF directories into a node
 * tree, then takes IFD0, EXIF and the maker note from it in that order, later sources overriding
 * earlier ones. The flags settled there, packedRaw, huffmanCoded, roHeader and photometric, steer
 * CheckImage, SetCodec and the choice between plain and interlaced reading. Thumbnails come from
 * the embedded JPEG or from a half-size development of the sensor data.
 */
#include "formats/raw/orf/orffilestruct.h"

#include "formats/codecs/raw/olympushuffmancodec.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/raw/embeddedpreview.h"

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// A packed strip holds 1.6 bytes a sample: byte count x 5 == sites x 8.
constexpr std::uint32_t PackedBytesFactor = 5;
constexpr std::uint32_t PackedSitesFactor = 8;

// Matched against m_ModelKey in ReadMetaData; a key without a row here leaves m_MarginRight as it
// was.
struct RightMargin
{
    std::uint32_t key;
    std::uint32_t margin;
};
// TG-4, E-PL1, E-PM1, E-PL3, E-P3.
constexpr RightMargin RightMargins[] = {
    { 0x116072F6, 16 },
    { 0x65C77944, 4 },
    { 0x7CDC4805, 24 },
    { 0x8BC91868, 24 },
    { 0xB8709EE2, 24 },
};

// Olympus entries count only with values: an entry without any leaves the default.
bool hasValue(const PContainerNode& container, const char* name)
{
    return !container.GetDataNode(QByteArray(name))->values.empty();
}

// The JPEG thumbnail of the maker note; empty where it has none.
QByteArray noteThumbnail(const PContainerNode& root)
{
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (makerNote.isNew() || !hasValue(makerNote, "ThumbnailImage"))
        return QByteArray();
    return makerNote.GetDataNode(QByteArray("ThumbnailImage")).GetValue(0).toByteArray();
}

} // namespace

OrfFileStruct::OrfFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian, &cameraMatrices)
{
    activeWidth = 100;
    activeHeight = 100;
    readByteOrder(device, "Can not create OrfFileStruct!");
    // Reading the byte order moves the position, and ReadMetaData reads the header sequentially
    // from the start.
    Seek(0);
}

void OrfFileStruct::readIfd0(const PContainerNode& ifd0)
{
    readCommonIfd0(ifd0);
    tagValue(ifd0, "PhotometricInterpretation", photometric);
    tagValue(ifd0, "ImageWidth", m_Width);
    std::uint32_t value = 0;
    // An odd length is rounded up to the next even one: 3023 becomes 3024, while 3024 stays.
    if (tagValue(ifd0, "ImageLength", value))
        m_Height = std::uint32_t((std::uint64_t(value) + 1) & ~std::uint64_t(1));
    if (tagValue(ifd0, "BitsPerSample", value)) {
        m_BitsPerSample = value;
        // Provisional: readMakerValues may replace validBits, while m_BitsPerSample keeps the
        // stored depth.
        validBits = value;
    }
    readStrips(ifd0);
    readResolution(ifd0, &hasValue);
}

void OrfFileStruct::readStripLayout(const PContainerNode& ifd0)
{
    if (stripOffsets.empty())
        return;
    const PDataNode counts = ifd0.GetDataNode(QByteArray("StripByteCounts"));
    if (stripOffsets.size() == 1) {
        // For 4000 x 3000 sites, a strip of 19,200,000 bytes gives 96,000,000 on both sides and
        // counts as packed. The products are 64-bit so that large sizes can't wrap into a false
        // match.
        packedRaw = std::uint64_t(valueAt(counts, 0)) * PackedBytesFactor
            == std::uint64_t(m_Height) * m_Width * PackedSitesFactor;
        return;
    }
    if (counts->values.empty())
        return;
    // Interlaced fields: the first strip short of its rows tells the rows between the fields.
    if (rowsPerStrip == 0 || valueAt(counts, 0) / rowsPerStrip == 0) {
        // Only recorded here, so the metadata stays readable; CheckImage refuses the image later.
        // The test above also keeps both divisors below from being zero.
        m_stripsBroken = true;
        return;
    }
    const std::uint32_t rowBytes = valueAt(counts, 0) / rowsPerStrip;
    for (std::size_t i = 0; i < counts->values.size(); ++i) {
        // With 100 rows per strip and a first strip of 600,000 bytes, rowBytes is 6000. A later
        // strip of 240,000 bytes then holds 40 rows, so the gap is 60. The first strip itself
        // can't come out short, because rowBytes is rounded down.
        const std::uint32_t rows = valueAt(counts, int(i)) / rowBytes;
        if (rows < rowsPerStrip) {
            fieldGapRows = rowsPerStrip - rows;
            break;
        }
    }
}

void OrfFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    std::uint32_t value = 0;
    if (tagValue(makerNote, "ValidBits", value))
        validBits = value;
    std::uint32_t red = 0, blue = 0;
    // Shared by both directories, which differ in tag names only. Valid bits found here override
    // the main directory's, and BlackLevel2 takes precedence over its BlackLevel.
    const auto readLevels = [&](const PContainerNode& directory, const char* levels, const char* bits) {
        const PDataNode node = directory.GetDataNode(QByteArray(levels));
        red = valueAt(node, 0);
        blue = valueAt(node, 1);
        if (tagValue(directory, bits, value))
            validBits = value;
        const PDataNode black = directory.GetDataNode(QByteArray("BlackLevel2"));
        if (!black->values.empty())
            m_BlackLevel = levelsOf(black);
    };
    // Image processing wins where both directories are present; raw info is then not consulted,
    // even for levels the first one lacks.
    const PContainerNode processing = makerNote.GetSubContainer("ImageProcessingTags");
    const PContainerNode rawInfo = makerNote.GetSubContainer("RawInfoTags");
    if (present(processing))
        readLevels(processing, "WB_RBLevels", "ValidBits");
    else if (present(rawInfo))
        readLevels(rawInfo, "WB_RBLevelsUsed", "ValidPixelDepth");
    if (m_BlackLevel.empty() && hasValue(makerNote, "BlackLevel"))
        m_BlackLevel = levelsOf(makerNote.GetDataNode(QByteArray("BlackLevel")));
    // One zero level is enough to look up both balance tags, each replacing its level only if it
    // has a value.
    if (red == 0 || blue == 0) {
        if (hasValue(makerNote, "RedBalance"))
            red = valueAt(makerNote.GetDataNode(QByteArray("RedBalance")), 0);
        if (hasValue(makerNote, "BlueBalance"))
            blue = valueAt(makerNote.GetDataNode(QByteArray("BlueBalance")), 0);
    }
    // Both levels must be known, otherwise the white balance is left untouched. A red level of 448
    // becomes 448 / 256 = 1.75; green, index 1, is not set here.
    if (red != 0 && blue != 0) {
        m_WhiteBalance[0] = float(red) / LevelUnit;
        m_WhiteBalance[2] = float(blue) / LevelUnit;
    }
    const PContainerNode equipment = makerNote.GetSubContainer("EquipmentTags");
    if (present(equipment) && hasValue(equipment, "LensType")) {
        const PDataNode lens = equipment.GetDataNode(QByteArray("LensType"));
        // Byte 1 of the tag is skipped: maker, model and submodel are bytes 0, 2 and 3.
        m_LensInfo = GetLensType(lens.GetUCharValue(0), lens.GetUCharValue(2), lens.GetUCharValue(3));
    }
}

// Needs the final validBits and packedRaw, so it runs after the strip layout and the maker note.
// Huffman coding is kept only at 16 stored bits. Such a file with 12 valid bits gets 4095, whereas
// a plain 16-bit one keeps 65535.
void OrfFileStruct::setWhiteLevel()
{
    if (m_BitsPerSample != 16)
        huffmanCoded = false;
    const auto ones = [](std::uint32_t bits) {
        // Depths beyond 16 bits are refused by CheckImage; the shift stays defined until then.
        return bits >= 32 ? 0xFFFFFFFFu : std::uint32_t((1ull << bits) - 1);
    };
    m_WhiteLevel = ones(m_BitsPerSample);
    if ((m_BitsPerSample == 16 && huffmanCoded) || packedRaw || m_BitsPerSample == 12)
        m_WhiteLevel = ones(validBits);
}

bool OrfFileStruct::ReadMetaData(PContainerNode root)
{
    ReadFormat();
    const unsigned short magic = ReadWord();
    const unsigned first = ReadLong();
    const PContainerNode tmp = root.GetOrAddSubContainer("TMP");
    std::set<unsigned> visited;
    if (!ReadIFD(root, tmp, first, "IFD", visited, 0))
        return false;
    roHeader = magic == RoMagic;
    startBayer();
    // Set before readIfd0, which overwrites them only where the tag exists.
    m_BitsPerSample = DefaultBits;
    validBits = DefaultBits;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (!present(ifd0))
        return false;
    readIfd0(ifd0);
    readStripLayout(ifd0);
    const PContainerNode exif = root.GetSubContainer("EXIF");
    if (present(exif)) {
        readExposure(exif);
        readExifPattern(exif);
    }
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    setWhiteLevel();
    for (const RightMargin& row : RightMargins)
        if (row.key == m_ModelKey)
            m_MarginRight = row.margin;
    if (m_CFAPattern.size() >= PatternCells)
        MovingMosaic();
    setNeutral();
    // Comes after the model table, so a packed file gets this margin whatever its model's row
    // says.
    if (packedRaw)
        m_MarginRight = PackedRightMargin;
    rewindStrips();
    setActiveArea();
    return true;
}

void OrfFileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    // The front() call below relies on damaged() not returning when there are no strips.
    if (m_stripsBroken || stripOffsets.empty() || rowsPerStrip == 0)
        damaged();
    // Zero valid bits give a white level of 0 and are caught here.
    if (m_WhiteLevel == 0 || m_WhiteLevel > MaxTableWhiteLevel)
        damaged();
    checkDataStart(stripOffsets.front());
}

void OrfFileStruct::SetCodec()
{
    // Twelve-bit files are decided first, by header magic alone. Packed comes before Huffman, and
    // readSensorRow must keep the same precedence, since it skips the strip prefix only for
    // Huffman data that isn't packed.
    if (m_BitsPerSample == 12 && roHeader)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Packed12BitR>(this));
    else if (m_BitsPerSample == 12)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
    else if (packedRaw)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::PackedRaw>(this));
    else if (huffmanCoded)
        BaseReadWrite::SetCodec(std::make_shared<Codecs::OlympusHuffmanCodec>(this, m_Width));
    else
        BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

bool OrfFileStruct::readSensorRow(unsigned short* row)
{
    return readStripRow(row, huffmanCoded && !packedRaw ? HuffmanStripSkip : 0);
}

void OrfFileStruct::ReadSensor(PixelPlane& plane, ProgressData* progress)
{
    if (photometric == InterlacedPhotometric)
        ReadImage2(plane, progress);
    else
        ReadImage(plane, progress);
}

// Returns false instead of throwing, so a failed development reads as "no thumbnail". An area
// without a single 2 x 2 cell is turned down before any reading.
bool OrfFileStruct::developHalfSize(PixelPlane& plane, ProgressData* progress)
{
    if (activeWidth / 2 == 0 || activeHeight / 2 == 0)
        return false;
    try {
        developPreview(plane, progress, true, [&] {
            if (photometric == InterlacedPhotometric)
                ReadReducedImage2(plane, progress);
            else
                ReadReducedImage(plane, progress);
        });
        return true;
    } catch (...) {
        return false;
    }
}

bool OrfFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    // The maker note's thumbnail where it is large enough, else the half-size development.
    const bool whole = UseEmbeddedJpeg(noteThumbnail(root), [&](JpegFileStruct& jpeg) {
        // The longer side decides: a 1600 x 1200 JPEG serves a request for 1600 but not for 1601,
        // which falls through to the development.
        if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK || std::max(jpeg.Width(), jpeg.Height()) < size)
            return false;
        jpeg.ReadScaledImage(plane, 1, false, m_Orientation, progress);
        return true;
    });
    return whole || developHalfSize(plane, progress);
}

std::list<std::pair<unsigned, unsigned>> OrfFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    // A damaged thumbnail is left out.
    UseEmbeddedJpeg(noteThumbnail(root), [&](JpegFileStruct& jpeg) {
        if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK)
            sizes.emplace_back(jpeg.Width(), jpeg.Height());
        return true;
    });
    // Orientations above this value swap the sides: an active area of 4000 x 3000 is listed as
    // 1500 x 2000. The half-size entry goes in front of the JPEG's, whose size is listed
    // unswapped.
    if (m_Orientation > OrientMirrorVertical)
        sizes.emplace_front(activeHeight / 2, activeWidth / 2);
    else
        sizes.emplace_front(activeWidth / 2, activeHeight / 2);
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
