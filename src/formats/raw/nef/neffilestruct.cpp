/*
 * Turns the TIFF tags and maker note of a raw file into the settings its development needs:
 * dimensions, strips, colour pattern, levels, curves and codec. ReadMetaData fills the shared
 * members in a fixed order, since the maker-note curves depend on bit depth and white level.
 * Unusable curves are only flagged while reading; CheckImage reports them later, so metadata and
 * previews stay available. SetCodec picks the decoder from the same members. Thumbnails come from
 * the embedded JPEGs, largest first, with a half-size development of the sensor data as the last
 * resort.
 */
#include "formats/raw/nef/neffilestruct.h"

#include "formats/codecs/raw/makerhuffmancodecs.h"
#include "formats/codecs/raw/rawbitunpackers.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/raw/embeddedpreview.h"

#include <algorithm>
#include <memory>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr std::uint32_t CfaPhotometric = 32803;
constexpr std::uint32_t DefaultBits = 12;
constexpr std::uint32_t NrwBits = 16;
constexpr unsigned short Version4420 = 0x4420;
constexpr unsigned short Version4630 = 0x4630;
constexpr unsigned short Version46First = 0x4600;
constexpr unsigned short Version46Last = 0x46FF;
constexpr int Table46 = 2;
constexpr int Table14Bit = 3;
constexpr unsigned char ToneCurve16Bit = 32;
constexpr unsigned char ToneCurve8Bit = 16;

// Every JPEG preview of the tree: the directories whose JPEGInterchangeFormat the tag engine
// copied, wherever they lie.
void collectPreviews(const PContainerNode& container, std::vector<QByteArray>& previews)
{
    // The handle is kept in a variable because a missing entry's node lives no longer than its
    // handle.
    const PDataNode jpeg = container.GetDataNode(QByteArray("JPEGInterchangeFormatArray"));
    if (!jpeg->values.empty())
        previews.push_back(jpeg.GetValue(0).toByteArray());
    for (const PContainerNode& sub : container->subContainers)
        collectPreviews(sub, previews);
}

struct Preview
{
    // QByteArray shares its data, so copying or sorting previews does not duplicate the JPEG.
    QByteArray bytes;
    unsigned width = 0, height = 0;
};

// The previews that decode a header, largest first.
std::vector<Preview> previewsOf(const PContainerNode& root)
{
    std::vector<QByteArray> found;
    collectPreviews(root, found);
    std::vector<Preview> previews;
    for (const QByteArray& bytes : found)
        UseEmbeddedJpeg(bytes, [&](JpegFileStruct& jpeg) {
            if (jpeg.ReadHeader(false, false) == JPEG_HEADER_OK)
                previews.push_back({ bytes, jpeg.Width(), jpeg.Height() });
            return true;
        });
    // Orders by pixel count, multiplied in 64 bits because two 32-bit sides can overflow; 70000 x
    // 70000 already does. Equal areas keep their order in the tree.
    std::stable_sort(previews.begin(), previews.end(), [](const Preview& a, const Preview& b) {
        return std::uint64_t(a.width) * a.height > std::uint64_t(b.width) * b.height;
    });
    return previews;
}

} // namespace

NefFileStruct::NefFileStruct(QIODevice* device)
    : RawFileStruct(device, LittleEndian)
{
    // The little-endian order given to the base is provisional; the file's own header decides
    // here, before any tag is read.
    fileByteOrder = readByteOrder(device, "Can not create NefFileStruct!");
    Seek(0);
    m_WhiteBalance = { 1.0f, 1.0f, 1.0f, 1.0f };
}

// Picks the widest colour-filter directory among IFD0 and its direct SubIFD children. With none
// the result is a new node, which ReadMetaData takes as failure. On equal widths the first one
// found stays.
PContainerNode NefFileStruct::rawDirectory(const PContainerNode& root) const
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    PContainerNode best;
    std::uint32_t bestWidth = 0;
    const auto consider = [&](const PContainerNode& ifd) {
        std::uint32_t photometric = 0, width = 0;
        if (tagValue(ifd, "PhotometricInterpretation", photometric) && photometric == CfaPhotometric
            && tagValue(ifd, "ImageWidth", width) && (best.isNew() || width > bestWidth)) {
            best = ifd;
            bestWidth = width;
        }
    };
    if (!present(ifd0))
        return best;
    consider(ifd0);
    for (const PContainerNode& sub : ifd0->subContainers)
        if (sub->name.startsWith("SubIFD"))
            consider(sub);
    return best;
}

// Needs m_FourColor to be settled beforehand, because it decides how the filter codes are
// translated.
void NefFileStruct::readRawDirectory(const PContainerNode& ifd)
{
    readSensorSize(ifd);
    tagValue(ifd, "Compression", compression);
    readStrips(ifd);
    // A named handle: a missing entry is a fresh node that lives only as long as its handle.
    const PDataNode counts = ifd.GetDataNode(QByteArray("StripByteCounts"));
    // Added up in 64 bits and capped: two strips of 3,000,000,000 bytes give 4,294,967,295 instead
    // of a wrapped total.
    std::uint64_t sum = 0;
    for (const QVariant& v : counts->values)
        sum += std::uint32_t(v.toLongLong());
    rawDataSize = std::uint32_t(std::min<std::uint64_t>(sum, UINT32_MAX));
    const QByteArray codes = ifd.GetDataNode(QByteArray("CFAPattern")).GetValue(0).toByteArray();
    if (codes.size() >= 4) {
        QByteArray pattern(PatternCells, 0);
        // Repeats the 2 x 2 filter codes down a pattern two columns wide. Cell 5 is row 2, column
        // 1; row 2 wraps to 0, so it takes code 1.
        for (int i = 0; i < PatternCells; ++i) {
            const int code = static_cast<unsigned char>(codes.at((i / 2 % 2) * 2 + i % 2));
            pattern[i] = char(m_FourColor ? CfaGcmy(code) : CfaRgb(code));
        }
        m_CFAPattern = pattern;
    }
}

// The order matters: the four-colour flag comes before the raw directory, and bit depth and white
// level before the maker note, whose curves are sized and scaled by them. False means no usable
// camera directory or no raw directory.
bool NefFileStruct::ReadMetaData(PContainerNode root)
{
    PContainerNode ifd0;
    if (!readCameraIfd0(root, DefaultBits, ifd0))
        return false;
    if (m_ModelKey == FourColorKey) {
        m_FourColor = true;
        m_ColorCount = 4;
        m_MosaicType = MosaicCYGM;
    }
    const PContainerNode raw = rawDirectory(root);
    if (raw.isNew())
        return false;
    readRawDirectory(raw);
    readExposure(root.GetSubContainer("EXIF"));
    // A depth out of range gives white level 0, which CheckImage rejects; 12 bits give 4095.
    m_WhiteLevel
        = m_BitsPerSample == 0 || m_BitsPerSample > MaxBitsPerSample ? 0 : std::uint32_t((1u << m_BitsPerSample) - 1);
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (present(makerNote))
        readMakerValues(makerNote);
    // For this one model key the compression tag does not settle the matter, so the strip data is
    // probed and the packed codec chosen when the probe finds no compression.
    if (compression == NikonCompression && m_ModelKey == PackedQuirkKey && !stripOffsets.empty() && !IsCompressed())
        compression = PackedCompression;
    // Data of exactly two bytes per pixel is taken as plain 16-bit big-endian samples, whatever
    // the tags say: 4000 x 3000 pixels need 24,000,000 bytes. The product is 64-bit so that it
    // cannot wrap. The maker note must be read first, as it sets nrwFile.
    if (nrwFile && std::uint64_t(rawDataSize) == std::uint64_t(m_Width) * m_Height * 2) {
        compression = 1;
        fileByteOrder = BigEndian;
        m_BitsPerSample = NrwBits;
        m_WhiteLevel = 0xFFFF;
    }
    if (m_CFAPattern.size() >= PatternCells)
        MovingMosaic();
    setNeutral();
    setActiveArea();
    if (m_Width != 0 && m_Height != 0 && !stripOffsets.empty())
        rewindStrips();
    return true;
}

void NefFileStruct::readMakerValues(const PContainerNode& makerNote)
{
    nrwFile = makerNote.GetDataNode(QByteArray("Quality")).GetValue(0).toByteArray().startsWith("NRW")
        || makerNote.GetDataNode(QByteArray("Quality")).GetValue(0).toString().startsWith("NRW");
    const PDataNode black = makerNote.GetDataNode(QByteArray("BlackLevel"));
    if (!black->values.empty())
        m_BlackLevel = levelsOf(black);
    const PDataNode iso = makerNote.GetDataNode(QByteArray("ISO"));
    // The maker note's second ISO value is a fallback, used when the earlier directories gave
    // none.
    if (m_ISO == 0 && valueAt(iso, 1) != 0)
        m_ISO = valueAt(iso, 1);
    const PDataNode table = makerNote.GetDataNode(QByteArray("DecodeTable"));
    if (!table->values.empty())
        readDecodeTable(table);
    const PDataNode curve = makerNote.GetDataNode(QByteArray("ToneCurve"));
    if (!curve->values.empty())
        readToneCurve(curve);
    const PContainerNode capture = makerNote.GetSubContainer("CaptureEditorData");
    const PDataNode rotation = capture.GetDataNode(QByteArray("Rotation"));
    if (!rotation->values.empty()) {
        // A rotation of 90, 180 or 270 replaces the orientation read earlier; other values leave
        // it alone.
        switch (valueAt(rotation, 0)) {
        case 90:
            m_Orientation = OrientRotate90CW;
            break;
        case 180:
            m_Orientation = OrientRotate180;
            break;
        case 270:
            m_Orientation = OrientRotate90CCW;
            break;
        default:
            break;
        }
    }
}

// Reads the version from word 0, the predictors from words 1 to 4, then the curve in the form that
// the version calls for. The results go to the Huffman codec in SetCodec.
void NefFileStruct::readDecodeTable(const PDataNode& table)
{
    const std::size_t words = table->values.size();
    const auto word = [&](std::size_t i) { return static_cast<unsigned short>(valueAt(table, int(i))); };
    const unsigned short version = word(0);
    for (int i = 0; i < 4; ++i)
        predictors[i] = word(std::size_t(i) + 1);
    // The two offsets add up: a 0x46xx version with 14 bits selects table 2 + 3 = 5, with 12 bits
    // table 2, and another version with 14 bits table 3.
    huffmanTable = (version >= Version46First && version <= Version46Last ? Table46 : 0)
        + (m_BitsPerSample == 14 ? Table14Bit : 0);
    if (version == Version4420 && words > std::size_t(SplitRowWord))
        splitRow = word(SplitRowWord);
    decodeCurve.clear();
    if (m_BitsPerSample == 0 || m_BitsPerSample > MaxBitsPerSample) {
        // Flagged instead of thrown, so the rest of the metadata can still be read.
        m_curveBroken = true;
        return;
    }
    // This version gets an identity curve, in which each decoded value maps to itself.
    if (version == Version4630) {
        decodeCurve.resize(std::size_t(1) << m_BitsPerSample);
        for (std::size_t i = 0; i < decodeCurve.size(); ++i)
            decodeCurve[i] = static_cast<unsigned short>(i);
        return;
    }
    // The table gives its own sample count: it must hold at least one and no more than it stores.
    const std::size_t count = word(DecodeCountWord);
    // The length is tested first, because the unsigned subtraction would wrap on a short table.
    if (words <= std::size_t(DecodeCountWord) || count == 0 || count > words - DecodeSamplesWord) {
        m_curveBroken = true;
        return;
    }
    std::vector<unsigned short> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = word(DecodeSamplesWord + i);
    // This version stores support points, which are spread over the full sample range; other
    // versions use the stored samples directly as the curve.
    if (version == Version4420)
        BuildDecodeCurve(samples.data(), std::uint32_t(count));
    else
        decodeCurve = samples;
}

void NefFileStruct::readToneCurve(const PDataNode& curve)
{
    const QByteArray bytes = curve.GetValue(0).toByteArray();
    if (bytes.isEmpty())
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const unsigned char kind = data[0];
    // An unknown kind is ignored without marking the file as broken, so the curve stays unset.
    if (kind != ToneCurve16Bit && kind != ToneCurve8Bit)
        return;
    // A curve needs samples after its header, a bit depth it can fill, and a level to scale by.
    const qsizetype samples = bytes.size() - ToneCurveHeader;
    // Sixteen-bit samples take two bytes each and an odd last byte is dropped: 5 bytes give 2
    // samples. The maximum with zero keeps a header-only entry from turning into a huge unsigned
    // count.
    const std::uint32_t count = kind == ToneCurve16Bit ? std::uint32_t(std::max<qsizetype>(samples, 0) / 2)
                                                       : std::uint32_t(std::max<qsizetype>(samples, 0));
    const unsigned maximum = kind == ToneCurve16Bit ? m_WhiteLevel : 255u;
    if (count == 0 || maximum == 0 || maximum > 0xFFFF || m_BitsPerSample == 0 || m_BitsPerSample > MaxBitsPerSample) {
        m_curveBroken = true;
        return;
    }
    const unsigned char* values = data + ToneCurveHeader;
    // Byte order matters only for the two-byte samples, which follow the order of the file.
    if (kind == ToneCurve8Bit)
        BuildToneCurve<FnChar>(values, count, static_cast<unsigned short>(maximum));
    else if (fileByteOrder == LittleEndian)
        BuildToneCurve<FnShort>(values, count, static_cast<unsigned short>(maximum));
    else
        BuildToneCurve<FnSwapShort>(values, count, static_cast<unsigned short>(maximum));
}

// Adds this format's conditions to the base checks, including the curve failures flagged while
// reading. A missing decode curve counts only where the Huffman codec would use it, hence the
// exception for NRW.
void NefFileStruct::CheckImage()
{
    RawFileStruct::CheckImage();
    if (m_curveBroken || stripOffsets.empty() || rowsPerStrip == 0 || m_WhiteLevel == 0)
        damaged();
    if (compression == NikonCompression && !nrwFile && decodeCurve.empty())
        damaged();
    checkDataStart(stripOffsets.front());
}

// NRW is decided first, because the same compression value means packed 12-bit data there and
// Huffman data elsewhere. Combinations without a special codec, such as the 16-bit NRW case from
// ReadMetaData, end at BaseCodec.
void NefFileStruct::SetCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (nrwFile) {
        if (compression == NikonCompression)
            codec = std::make_shared<Codecs::Raw12Bit>(this);
        else if (m_BitsPerSample == 12)
            codec = std::make_shared<Codecs::Packed12BitR>(this);
    } else if (compression == PackedCompression) {
        codec = std::make_shared<Codecs::Nikon12Bit>(this);
    } else if (compression == NikonCompression) {
        codec = std::make_shared<Codecs::NikonHuffmanCodec>(
            this, unsigned(huffmanTable), unsigned(splitRow), predictors, decodeCurve);
    } else if (m_BitsPerSample == 12) {
        codec = std::make_shared<Codecs::Raw12Bit>(this);
    }
    BaseReadWrite::SetCodec(codec ? codec : std::make_shared<Codecs::BaseCodec>(this));
}

void NefFileStruct::SetMatrix()
{
    // No Nikon calibration is at hand: every camera develops with the default matrix.
    constexpr double DefaultMatrix[9] = { 1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492 };
    // One row per sensor colour. The loop stops at nine values, the size of the default table,
    // even with four colours.
    m_ColorMatrix1 = MatrixDynamic<double>(int(m_ColorCount), 3);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(m_ColorCount, 3) * 3; ++i)
        m_ColorMatrix1.data()[i] = DefaultMatrix[i];
    m_ColorMatrix2 = m_ColorMatrix1;
}

// Develops the sensor data at half size. It declines four-colour sensors and areas where a halved
// side would be 0, and any exception counts as "no thumbnail" instead of failing the caller.
bool NefFileStruct::developHalfSize(PixelPlane& plane, ProgressData* progress)
{
    if (activeWidth / 2 == 0 || activeHeight / 2 == 0 || m_FourColor)
        return false;
    try {
        developPreview(plane, progress, true, [&] {
            if (m_Model.startsWith(QLatin1Char('E')))
                ReadReducedImageE(plane, progress);
            else
                ReadReducedImage(plane, progress);
        });
        return true;
    } catch (...) {
        return false;
    }
}

bool NefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    // A damaged preview stands aside for the next one, the last for the half-size development.
    for (const Preview& preview : previewsOf(root)) {
        // Previews come in falling order of area, so the search ends at the first whose longer
        // side is too short. For size 1024, a 640 x 480 preview leads straight to the half-size
        // development.
        if (std::max(preview.width, preview.height) < size)
            break;
        if (UseEmbeddedJpeg(preview.bytes, [&](JpegFileStruct& jpeg) {
                if (jpeg.ReadHeader(true, false) != JPEG_HEADER_OK)
                    return false;
                jpeg.ReadScaledImage(
                    plane, EmbeddedJpegScale(jpeg.Width(), jpeg.Height(), size), false, m_Orientation, progress);
                return true;
            }))
            return true;
    }
    return developHalfSize(plane, progress);
}

// Without a readable preview, gives the size of the half-size development, so ReadMetaData must
// have set the active area. An orientation that turns the sides swaps them: 6000 x 4000 is listed
// as 2000 x 3000.
std::list<std::pair<unsigned, unsigned>> NefFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<std::pair<unsigned, unsigned>> sizes;
    for (const Preview& preview : previewsOf(root))
        sizes.emplace_back(preview.width, preview.height);
    if (sizes.empty() && !m_FourColor)
        sizes.emplace_back(
            turnsSides() ? activeHeight / 2 : activeWidth / 2, turnsSides() ? activeWidth / 2 : activeHeight / 2);
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
