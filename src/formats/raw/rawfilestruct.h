#pragma once

// What every camera raw reader structure of a TIFF-like file shares: the tag engine over the file,
// the development state, the image area and resolution it reports, the sensor-row output with its
// histograms and level estimates, and the one check of the geometry after the metadata is read.
//
// A structure is made for one operation of its format object (raw/rawformat.h), used on one thread
// and destroyed with the operation. ReadMetaData fills the tree and the state; CheckImage must pass
// before anything is allocated from those values, so that a damaged or hostile file is refused with
// "Damaged file!" instead of wrapping a margin, reading outside a row or allocating a huge plane.

#include "formats/formatfeatures.h"
#include "formats/raw/camerasensor.h"
#include "formats/raw/rawrowband.h"
#include "formats/rgbstruct.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

class ProgressHelper;

class RawFileStruct : public TagsFileStruct, public CameraSensor
{
public:
    // Limits of a sensor a file may state: sides of a TIFF-sized raster, and sites enough for any
    // camera (a 2^28-site plane of four 16-bit channels is already 2 GiB).
    static constexpr std::uint32_t MaxSide = 65535;
    static constexpr std::uint64_t MaxPixels = 1ull << 28;
    static constexpr std::uint32_t MaxBitsPerSample = 16;
    // The smallest image area the level estimates can work on: every quarter total at least 1.
    static constexpr std::uint64_t MinImagePixels = 4;
    static constexpr int HistogramBins = 65536;
    // No sample encoding takes less than a bit a sample: data that holds fewer bits than the
    // sensor has sites cannot be this sensor's, however it is coded.
    static constexpr std::uint64_t MinBitsPerSite = 1;
    static constexpr int SensorColors = 3;
    static constexpr const char* DamagedFileText = "Damaged file!";
    static constexpr const char* NoPreviewText = "The file has no preview of that size.";
    // The calibration illuminants of the camera tables' two matrices (A and D65).
    static constexpr double Illuminant1 = 2850.0;
    static constexpr double Illuminant2 = 6500.0;

    // A camera the tables know, with the model text its key is the checksum of.
    struct KnownModel
    {
        std::uint32_t key;
        const char* model;
    };
    // A camera table: both colour matrices of a model key, in ten-thousandths, row by row.
    using CameraMatrices = void (*)(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);

    // `table`: the camera table the default SetMatrix takes the matrices from.
    RawFileStruct(QIODevice* device, unsigned short byteOrder, CameraMatrices table = nullptr);
    ~RawFileStruct() override;

    // The file's own header before its metadata; false refuses the file. Most formats have none.
    virtual bool ReadHeader() { return true; }
    // The row codec of the file's compression; throws "Unsupported compression: %1" when none.
    virtual void SetCodec() = 0;
    // The full-size CFA plane of the image area (16-bit RGB plus Alpha, one colour per site).
    virtual void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) = 0;
    // The reader a full load uses; formats with several sample layouts choose here.
    virtual void ReadSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The demosaicing of the sensor plane with its progress shares (DemosaicShare in all); formats
    // whose sensors are not Bayer choose their own and may change the plane's size.
    virtual void DeMosaicSensor(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The two colour matrices of the camera; the default takes them from the camera table.
    virtual void SetMatrix();
    // A preview of at least `size` on its longer side where the file allows; true when the plane
    // holds one.
    virtual bool LoadThumbnail(
        PContainerNode root, DataStorage::PixelPlane& plane, unsigned size, DataStorage::ProgressData* progress)
        = 0;
    virtual std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) = 0;

    // Throws FileFormatError DamagedFileText when the state ReadMetaData left cannot be read
    // safely; derived structures add their own conditions.
    virtual void CheckImage();

    // "STD": resolution, image-area size, make, model, author and copyright.
    void AddStdContainer(const PContainerNode& root) const;
    // Size (turned by the orientation), depth and colour space after the structure's own
    // ReadMetaData; false when that fails or the area is empty.
    bool GetImageInfo(ImageInfoStruct& info);

    // Whether the orientation exchanges width and height (5 to 8; other codes leave the picture as
    // stored, so the reported size must not turn either).
    bool turnsSides() const noexcept { return m_Orientation >= OrientTranspose && m_Orientation <= OrientRotate90CCW; }
    // The size of the developed picture as the format reports it before developing: the image
    // area, turned by the orientation.
    virtual std::pair<std::uint32_t, std::uint32_t> reportedSize() const;
    // Whether the last image read delivered every row of the image area.
    bool readComplete() const noexcept { return m_rowsRead >= m_rowsWanted; }

    std::uint32_t activeWidth = 64;
    std::uint32_t activeHeight = 64;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint32_t resolutionUnit = 2;
    // The strip cursor over the sensor data: the next strip, and the row within the current one
    // (rowsPerStrip before the first).
    std::uint32_t stripIndex = 0;
    std::uint32_t rowsPerStrip = 0;
    std::uint32_t stripRow = 0;
    std::vector<std::uint32_t> stripOffsets;

protected:
    // Sets the share of the next step when the record is given and nests.
    static void setShare(DataStorage::ProgressData* progress, double share);
    // Throws DamagedFileText.
    [[noreturn]] static void damaged();
    // The byte-order mark that opens the file; throws the translation of `failure` for a missing
    // device or a first word that is neither "II" nor "MM".
    unsigned short readByteOrder(QIODevice* device, const char* failure);
    // The parts of CheckImage, for a structure whose area follows from the margins in its own way:
    // the sides and margins as stored, giving the area inside the margins; that area against the
    // one the structure reports and the sensor limits; the bit depth and the first `cells` cells of
    // the filter pattern, each of which must name one of the three colours.
    std::pair<std::uint64_t, std::uint64_t> areaInsideMargins() const;
    void checkArea(std::uint64_t width, std::uint64_t height) const;
    void checkSamples(int cells) const;
    // Refuses sensor data starting at `offset` that lies beyond the file or is too short for the
    // sensor's sites at MinBitsPerSite.
    void checkDataStart(std::uint64_t offset);
    // The first value of the IFD entry `name` of `ifd` as an unsigned number; false, with `value`
    // as it was, when absent.
    static bool tagValue(const PContainerNode& ifd, const char* name, std::uint32_t& value);
    // Value `index` of an entry as an unsigned number, 0 past its values; and all of them as levels.
    static std::uint32_t valueAt(const PDataNode& node, int index);
    static std::vector<unsigned short> levelsOf(const PDataNode& node);
    static bool hasTag(const PContainerNode& ifd, const char* name);
    static QString tagText(const PContainerNode& ifd, const char* name);
    // Whether a container of the tree holds anything.
    static bool present(const PContainerNode& container) { return !container.isNew(); }
    // The key of the per-camera tables: zlib crc32 of the Latin-1 bytes of the trimmed model.
    static std::uint32_t modelKeyOf(const QString& model);
    // Both colour matrices of the model key from a camera table, one row per colour.
    void setCameraMatrices(CameraMatrices table);

    // The steps of ReadMetaData that the formats share. The state every TIFF-based reader starts
    // from: three colours in a 2 x 2 Bayer pattern, upright.
    void startBayer();
    // The opening of ReadMetaData for a TIFF file whose IFD0 describes the camera: the tag walk, the
    // Bayer state with `bits` per sample, and IFD0's common entries and resolution. IFD0 goes to
    // `ifd0`; false when the walk fails or the file has none.
    bool readCameraIfd0(const PContainerNode& root, std::uint32_t bits, PContainerNode& ifd0);
    // Takes "Make", "Model", "Artist", "Copyright" and "Orientation" of IFD0.
    void readCommonIfd0(const PContainerNode& ifd0);
    // "ResolutionUnit", "XResolution" and "YResolution" of IFD0; `present` decides whether an
    // entry counts.
    void readResolution(
        const PContainerNode& ifd0, bool (*present)(const PContainerNode&, const char*) = &RawFileStruct::hasTag);
    // "ImageWidth", the height entry and "BitsPerSample" of the directory that holds the sensor data.
    void readSensorSize(const PContainerNode& ifd, const char* height = "ImageLength");
    // "RowsPerStrip" (the whole height where it is missing) and "StripOffsets" of that directory.
    void readStrips(const PContainerNode& ifd);
    // EXIF exposure data into the development state.
    void readExposure(const PContainerNode& exif);
    // The 2 x 2 codes of the EXIF "CFAPattern" as the filter pattern, where the entry holds them;
    // false when a code names no colour of the RGB filter (0 to 3).
    bool readExifPattern(const PContainerNode& exif);
    // The margins a camera table corrects: each that is not negative replaces the stored one.
    void correctMargins(std::int64_t top, std::int64_t left, std::int64_t right, std::int64_t bottom);
    // The white level of the bit depth, the depth taken mod 32 (0 for no depth).
    void setWhiteLevelOfBits();
    // The illuminants and the as-shot neutral of the white balance.
    void setNeutral();
    // The image area inside the margins, unsigned as the margins make it: CheckImage refuses an
    // area that wrapped.
    void setActiveArea();
    // Puts the strip cursor before the first row of the first strip.
    void rewindStrips();

    // One stored row of m_Width samples through the current codec; false when the data ended. The
    // default walks the strips (readStripRow).
    virtual bool readSensorRow(unsigned short* row);
    // The strip cursor's step: at the end of a strip, seek to `skip` bytes after the next one's
    // offset and reset the codec; then decode one row.
    bool readStripRow(unsigned short* row, std::uint64_t skip = 0);
    // The image readers: the full-size CFA plane with Alpha, and one RGB pixel per 2 x 2 cell.
    // Rows above the area are read and dropped (an end there returns at once, without estimates,
    // or with `marginRequired` is damage); an end among the image rows keeps the rows read and
    // still estimates the levels.
    void readCfaImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool marginRequired = false);
    void readHalfImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // A preview developed from a reduced read of the sensor (`read`, after the strip cursor was
    // rewound and the codec set): linearised, white-balanced, turned upright, in the output space,
    // opaque where `opaque` asks, and tone-mapped.
    void developPreview(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool opaque,
        const std::function<void()>& read);

    // Sensor-row output of the image readers. beginRows allocates the plane (16-bit RGB, with
    // Alpha when asked) and the histograms (the area must have passed CheckImage); storeCfaRow writes image row y from
    // the sensor row (samples marginLeft .. marginLeft + activeWidth - 1) and counts it; finishLevels writes the rows
    // still held in m_band and estimates missing black levels and the automatic neutral from what was read.
    void beginRows(DataStorage::PixelPlane& plane, std::uint32_t width, std::uint32_t height, bool alpha);
    void storeCfaRow(std::uint32_t y, const unsigned short* sensorRow);
    // The half-size reader's output: one RGB pixel per 2 x 2 cell from rows a and b.
    void storeHalfRow(
        DataStorage::PixelPlane& plane, std::uint32_t j, const unsigned short* a, const unsigned short* b);
    void finishLevels();

    std::vector<RGBstruct<unsigned short>> m_outRow;
    // The rows of storeCfaRow (and of readers that fill whole rows alike) on their way into the
    // plane of beginRows; a reader that ends without finishLevels flushes it.
    RawRowBand m_band;
    std::uint32_t m_rowsRead = 0;
    std::uint32_t m_rowsWanted = 0;

private:
    const CameraMatrices m_cameraTable;
};

} // namespace Nuvra::Document::FileFormat
