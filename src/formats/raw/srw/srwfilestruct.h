#pragma once

// One Samsung raw file (".srw"): a TIFF file whose IFD0 sub-directory "SubIFD1" holds the sensor
// strips, the filter pattern and, in some cameras, a table of row offsets; whose EXIF maker note is
// a bare directory with the white-balance levels and the lens id; and whose previews are JPEGs in
// "/TMP/IFD0/SubIFD0" and "/TMP/IFD1/SubIFD2". Sample data is always little-endian; compression
// 32768 stores each pair of image rows as two rows of interleaved column pairs (ReadImage2).
//
// Made for one operation on one thread (raw/rawfilestruct.h). Besides the shared geometry check,
// CheckImage refuses a row-offset table that lies beyond the file or has no base offset, a camera
// margin computed from a sensor smaller than the margin, and sensor data without strips.

#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class SrwFileStruct : public RawFileStruct
{
public:
    static constexpr std::uint32_t PairedCompression = 32768;
    static constexpr std::uint32_t PlainCompression = 32769;
    static constexpr std::uint32_t Packed12Compression = 32770;
    static constexpr std::uint32_t Packed12ReversedCompression = 32771;
    static constexpr std::uint32_t HuffmanCompression = 32772;
    static constexpr std::uint32_t BlockCompression = 32773;

    explicit SrwFileStruct(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;

    // Static tables (srwcameratables.cpp).
    static QList<float> GetLensType(std::uint32_t lensId);
    static const char* samsungTagName(unsigned id);
    static void cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);
    static const std::vector<KnownModel>& knownModels();

    std::uint32_t compression = 0;

private:
    void readSensorIfd(const PContainerNode& sensor);
    void readRowOffsetTable(const PContainerNode& sensor);
    void readMakerValues(const PContainerNode& makerNote);
    // The camera's margins and overrides; false when the table's margin does not fit the sensor.
    void applyModelTable();

    bool m_tableBroken = false;
    bool m_marginsBroken = false;
};

} // namespace Nuvra::Document::FileFormat
