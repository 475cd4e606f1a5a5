#pragma once

// One Panasonic raw file (".rw2", ".raw"): a TIFF-like file with the magic word 0x55, whose IFD0
// holds the maker's own sensor tags. The structure names those tags, takes the sensor geometry,
// levels, white balance, colour filter layout and compression from them, corrects the image area
// of known cameras, and reads the sensor rows into a full-size CFA plane or a half-size RGB plane.
// Thumbnails come from the JPEG in IFD0's "JpgFromRaw" or from a developed half-size read.
//
// Made for one operation on one thread (raw/rawfilestruct.h). The sensor rows are streamed one at
// a time; a strip cursor (stripIndex, stripRow) walks the strip offsets, and a short strip or row
// ends the read, which the format object reports as a read error.

#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class Rw2FileStruct : public RawFileStruct
{
public:
    // Compression x 10 + parameter; without a "Compression" tag the key starts from 34316 and
    // selects the unpacked codec.
    static constexpr std::int32_t DefaultCodecKey = 34316;
    static constexpr std::int32_t CompressedSplitKey = 343164;
    static constexpr std::int32_t CompressedKey = 343163;
    static constexpr std::int32_t PackedKey = 343162;
    static constexpr unsigned CompressedSplit = 8200;
    // Panasonic's black level tags leave out this pedestal.
    static constexpr unsigned BlackLevelPedestal = 15;

    explicit Rw2FileStruct(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void SetDescription(PDataNode node) override;

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadScaledImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;

    std::int32_t codecKey = DefaultCodecKey;

    // The image-area correction of a camera: a margin of -1 keeps the value from the tags.
    struct AreaCorrection
    {
        std::int32_t top, left, right, bottom;
    };
    // The correction of the model key; false when the camera has none.
    static bool areaCorrection(std::uint32_t modelKey, std::uint32_t rawWidth, AreaCorrection& correction);
    // The tag's Panasonic name, null for numbers the standard tables name.
    static const char* panasonicTagName(unsigned id);
    // Both colour matrices of the model key (a CameraMatrices table).
    static void cameraMatrices(std::uint32_t modelKey, std::int32_t (&first)[9], std::int32_t (&second)[9]);

    // The cameras the tables know.
    static const std::vector<KnownModel>& knownModels();

private:
    void readIfd0(const PContainerNode& ifd0, unsigned& filters, float (&levels)[3]);
};

} // namespace Nuvra::Document::FileFormat
