#pragma once

// One Olympus raw file (".orf"): a TIFF structure with its own header magic ("IIRO", "MMOR",
// "IIRS" or "MMSR") whose IFD0 holds the sensor strips, stored row by row or as two interlaced
// fields, and whose EXIF maker note ("OLYMP" or "OLYMPUS" form, with up to seven sub-directories)
// holds the levels, the valid bits, the lens and an embedded JPEG thumbnail.
//
// Made for one operation on one thread (raw/rawfilestruct.h). Besides the shared geometry check,
// CheckImage refuses what the Olympus tags can make unreadable: a RowsPerStrip of 0, a first strip
// too short to hold its rows (the field gap needs a row size), bit depths and valid bits outside
// 1..16 (the white level is a shift by them), and a missing colour pattern.

#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class OrfFileStruct : public RawFileStruct
{
public:
    static constexpr unsigned short RoMagic = 0x4F52;
    static constexpr unsigned short SrMagic = 0x5352;
    static constexpr std::uint32_t DefaultBits = 12;
    static constexpr std::uint32_t InterlacedPhotometric = 2;
    // Olympus-compressed strips begin 7 bytes after their offset.
    static constexpr unsigned HuffmanStripSkip = 7;
    // A packed strip holds 1.6 bytes a sample; such files drop 20 columns on the right.
    static constexpr std::uint32_t PackedRightMargin = 20;
    // White-balance levels of the maker note: 256 is 1.0.
    static constexpr float LevelUnit = 256.0f;

    // The maker note's directories, each with its own tag names.
    enum class Directory {
        Main,
        Equipment,
        CameraSettings,
        RawDevelopment,
        RawDevelopment2,
        ImageProcessing,
        FocusInfo,
        RawInfo
    };

    explicit OrfFileStruct(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void SetEquipmentDescription(PDataNode node);
    void SetCameraSettingsDescription(PDataNode node);
    void SetRawDevelopmentDescription(PDataNode node);
    void SetRawDevelopment2Description(PDataNode node);
    void SetImageProcessingDescription(PDataNode node);
    void SetFocusInfoDescription(PDataNode node);
    void SetRawInfoDescription(PDataNode node);
    // The listed name of a tag in a directory; null for the fallback.
    static const char* tagName(Directory directory, unsigned tag);

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadReducedImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;

    // Static tables (orfcameratables.cpp).
    static QList<float> GetLensType(unsigned char maker, unsigned char model, unsigned char subModel);
    static void cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);
    static const std::vector<KnownModel>& knownModels();

    bool huffmanCoded = false;
    bool packedRaw = false;
    bool roHeader = false;
    std::uint32_t photometric = 1;
    std::uint32_t fieldGapRows = 0;
    std::uint32_t validBits = DefaultBits;

protected:
    bool readSensorRow(unsigned short* row) override;

private:
    void readIfd0(const PContainerNode& ifd0);
    void readStripLayout(const PContainerNode& ifd0);
    void readMakerValues(const PContainerNode& makerNote);
    void readSubDirectory(const PContainerNode& makerNote, unsigned offset, int base, Directory directory);
    void setWhiteLevel();
    bool developHalfSize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // The interlaced readers' shared frame: the even field, the gap, the odd field.
    template <class Row> bool readFields(std::uint32_t rows, Row row, DataStorage::ProgressData* progress);
    // One stored image row r into the half-size output row as its upper or lower row of cells.
    void fillCells(const unsigned short* stored, std::uint32_t r, bool upper);

    std::vector<std::uint16_t> m_row;
    bool m_stripsBroken = false;
};

} // namespace Nuvra::Document::FileFormat
