#pragma once

// The state of one reading or writing pass over a PSD or PSB file: header fields, resolution,
// section ends, palette and colour-mode data, the image-resource values later steps consult, the
// layer records, the codec of the channel at hand and the progress engine stepped after every row
// of pixel data. PSB shares every reader and writer; `version` (1 PSD, 2 PSB) sets the widths of
// lengths and of the RLE row byte counts. One structure lives for one load or save, on its thread.

#include "datastorage/base/types.h"
#include "formats/basereadwrite.h"
#include "formats/psd/psdlayerstruct.h"

#include <QtCore/QByteArray>

#include <memory>
#include <set>
#include <vector>

namespace Nuvra::DataStorage {
class ProgressData;
}

namespace Nuvra::Document::FileFormat {

class PsdFileStruct;

// Compression codes that open every layer channel and the merged image.
enum ePSDCompression : unsigned short {
    ePSDRaw = 0,
    ePSDRLE = 1,
    ePSDZip = 2,
    ePSDZipPrediction = 3,
};

// Stepped after every decoded row; the plain engine does nothing.
class BaseProgressEngine
{
public:
    virtual ~BaseProgressEngine() = default;
    virtual void Next() { }
};

// Reports the file position as percent of the file's size: at most 100 units however many rows.
class ProgressEngine : public BaseProgressEngine
{
public:
    ProgressEngine(PsdFileStruct* file, DataStorage::ProgressData* progress, unsigned long long total) noexcept
        : m_file(file)
        , m_progress(progress)
        , m_total(total)
    {
    }
    // Throws "Canceled by user" once the record is cancelled, before it looks at the position.
    void Next() override;

private:
    PsdFileStruct* m_file;
    DataStorage::ProgressData* m_progress;
    unsigned long long m_total;
    unsigned m_reported = 0;
};

struct PsdThumbnailInfo
{
    unsigned format = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned rowBytes = 0;
    unsigned totalSize = 0;
    unsigned compressedSize = 0;
    unsigned short bitsPerPixel = 0;
    unsigned short planes = 0;
};

class PsdFileStruct : public BaseReadWrite
{
public:
    static constexpr unsigned short VersionPSD = 1;
    static constexpr unsigned short VersionPSB = 2;

    // Readers pass version 1 and let the header set it. A null device throws
    // "Can not create PsdFileStruct!".
    PsdFileStruct(QIODevice* device, unsigned short version);
    ~PsdFileStruct() override;

    using BaseReadWrite::SetCodec;
    // Installs the codec of a compression code; any code but 0 to 3 installs the raw codec and
    // gives false, so that a reader can refuse the channel.
    bool SetCodec(unsigned code);

    // A ProgressEngine over the device's size on an isolated range of `progress` with an
    // estimate of 100; without a record the plain engine. The previous engine is dropped.
    void StartProgress(DataStorage::ProgressData* progress);
    BaseProgressEngine& progress() const noexcept { return *progressEngine; }

    DataStorage::ColorSpace colorSpace = DataStorage::CsNone;
    DataStorage::ChannelType channelType = 0;
    unsigned short version;
    unsigned short channelCount = 0;
    unsigned height = 0;
    unsigned width = 0;
    unsigned short depth = 0;
    unsigned short colorMode = 0;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    unsigned resolutionUnit = 2; // 2 inch, 3 centimetre
    unsigned long long colorModeDataEnd = 0;
    unsigned long long imageResourcesEnd = 0;
    unsigned long long layerAndMaskInfoEnd = 0; // 0 until the section is read
    std::vector<unsigned char> paletteRed;
    std::vector<unsigned char> paletteGreen;
    std::vector<unsigned char> paletteBlue;
    std::vector<unsigned char> colorModeData;
    QByteArray iccProfile;
    QByteArray thumbnailData;
    PsdThumbnailInfo thumbnailInfo;
    short transparencyIndex = -1;
    short indexedColorCount = -1;
    std::set<unsigned> alphaIds;
    std::vector<PSDLayerStruct> layers; // bottom layer first
    short targetLayerIndex = 0;
    std::vector<unsigned short> layerGroupIds;
    std::set<unsigned> selectedLayerIds;
    bool mergedAlpha = false;
    bool readTextLayers = false;
    bool readShapeLayers = false;

private:
    std::unique_ptr<BaseProgressEngine> progressEngine;
};

} // namespace Nuvra::Document::FileFormat
