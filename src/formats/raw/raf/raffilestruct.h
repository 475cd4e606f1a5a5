#pragma once

// One Fujifilm raw file (".raf"): a big-endian header pointing at an embedded JPEG preview (whose
// EXIF block carries the picture's metadata), a record directory of sensor facts, and one or two
// raw data areas, each a small TIFF directory with the sample rows or the rows alone.
//
// Made for one operation on one thread (raw/rawfilestruct.h). The sensor sites come in four
// layouts, each with its own reader: the plain 2 x 2 filter, the 6 x 6 filter, the 45-degree
// diagonal grid (with or without two stored rows per plane row) and two frames interleaved column
// by column. Every value the header and the records give is untrusted: CheckImage refuses margins
// that leave no image inside the stored rows, planes beyond the shared limits, patterns that the
// layout would read past, and data areas beyond the end of the file, before anything is allocated
// or read from them.

#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class RafFileStruct : public RawFileStruct
{
public:
    // Header fields, all big-endian 32-bit numbers.
    static constexpr unsigned HeaderAt = 84;
    static constexpr unsigned SecondHeaderAt = 120;
    // Bytes of the preview searched for the "MM" of its EXIF header.
    static constexpr int PreviewOrderBytes = 32;
    // Record directories of more records than this are not read.
    static constexpr std::uint32_t MaxRecords = 255;
    // "RawImageSize2" widths above this are not widths; the next value is tried.
    static constexpr std::uint32_t MaxRecordWidth = 10000;
    static constexpr std::uint32_t DefaultBits = 14;
    static constexpr std::uint32_t TurnedBits = 12;
    static constexpr std::uint32_t TurnedSensorKey = 0x7398358A;
    static constexpr std::uint32_t BayerCode = 0x94949494;
    static constexpr std::uint32_t DiagonalCode = 0x46644664;
    static constexpr float DiagonalScaleH = 0.70710677f;
    static constexpr float DiagonalScaleV = 1.4142135f;
    // The 45-degree turn needs this many plane rows; a smaller diagonal or two-frame plane could
    // not become the size the format reports.
    static constexpr std::uint32_t MinTurnedRows = 6;

    explicit RafFileStruct(QIODevice* device);

    bool ReadHeader() override;
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void SetDescription(PDataNode node) override;
    // One record at the reading position into the node; the position ends 4 + its length later.
    void GetTag(PDataNode node, int unused);

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadFujiImage6x6(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadFujiImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadFujiImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadFujiImageEXR(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void DeMosaicSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;
    std::pair<std::uint32_t, std::uint32_t> reportedSize() const override;

    // Static tables (rafcameratables.cpp). Values are ten-thousandths.
    static const char* recordName(unsigned id);
    static const char* privateTagName(unsigned id);
    static void cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);
    struct Correction
    {
        std::int64_t left = -1, right = -1; // -1 keeps the computed margin
        bool noMargins = false;
        bool scaleBalance = false;
        std::uint32_t fallbackCode = 0; // 0 keeps the layout's code
    };
    static Correction cameraCorrection(std::uint32_t modelKey);
    static const std::vector<KnownModel>& knownModels();

    std::uint32_t jpegOffset = 0;
    std::uint32_t jpegLength = 0;
    std::uint32_t metaOffset = 0;
    std::uint32_t metaOffset2 = 0;
    std::uint32_t cfaOffset = 0;
    std::uint32_t cfaLength = 0;
    std::uint32_t cfaOffset2 = 0;
    std::uint32_t cfaLength2 = 0;
    unsigned short pixelByteOrder = LittleEndian;
    bool splitRows = false;
    bool diagonalLayout = false;
    bool bitPacked = false;
    bool turnedSensor = false;
    bool packed = true;
    bool compressed = false;

private:
    bool readPreviewOrder();
    void readRawArea(const PContainerNode& root, std::uint32_t offset);
    void readIfd0(const PContainerNode& ifd0);
    void readRawDirectories(const PContainerNode& ifd0);
    void readRecords(const PContainerNode& makerNote, std::uint32_t& fallbackCode);
    void readImageSize(const PContainerNode& makerNote);
    void applyCorrection(std::uint32_t& fallbackCode);
    void setLayout(std::uint32_t fallbackCode);
    bool decodeEmbedded(DataStorage::PixelPlane& plane, unsigned size, DataStorage::ProgressData* progress);

    // The shared frame of the single-pass readers: `rowsPerPlaneRow` stored rows make one plane
    // row, whose pixels take their samples through `place`.
    template <class Colour, class Place>
    void readRows(
        DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, unsigned rowsPerPlaneRow, Place place);
    void finishRafLevels(std::uint64_t scale2);

    std::vector<std::uint16_t> m_rowA;
    std::vector<std::uint16_t> m_rowB;
    bool m_patternShort = false;
};

} // namespace Nuvra::Document::FileFormat
