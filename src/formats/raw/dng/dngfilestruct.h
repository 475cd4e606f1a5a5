#pragma once

// The per-file state of the DNG reader: the TIFF structure reader (byte order, directories,
// strip or tile layout), the camera raw development state, and what only DNG files have (version,
// black-level deltas, opcode lists, hue/saturation maps and look table). Each operation of the DNG
// format builds one on its device, reads the tags with ReadMetaData and destroys it at its end;
// nothing of it outlives the call. Only ReadImage works on several threads: they decode the strips
// or tiles, each with its own reader and codec, and use the record's device under one lock.
//
// The file is untrusted. ReadMetaData turns the tag tree into the record's values; CheckImage
// then compares them with each other and with the file before a sample is read or a plane
// allocated: sizes (64-bit products, MaxSide and MaxPixels), enough strip or tile offsets lying in
// the file with their byte counts, the colour filter pattern against the colour count, the samples
// against the raw plane's channels, the bit depth. A failure is the FileFormatError
// "Damaged file!" (or "Unsupported bit depth!"), so every later stage may trust what it indexes.

#include "formats/raw/camerasensor.h"
#include "formats/raw/dng/dngopcodes.h"
#include "formats/raw/dng/hsvmap.h"
#include "formats/raw/dng/safevector.h"
#include "formats/tiff/tifffilestruct.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

class DngFileStruct : public TiffFileStruct, public CameraSensor
{
public:
    // Limits of a raw image: a side, the pixels of the active area, the samples of one strip or tile.
    static constexpr unsigned MaxSide = 65535;
    static constexpr unsigned long long MaxPixels = 1ull << 28;
    static constexpr unsigned long long MaxBlockSamples = 1ull << 28;
    // The most samples one site may have.
    static constexpr unsigned MaxSamplesPerPixel = 4;
    // The highest version whose lossless JPEG streams store 16 bits after a category-16 difference.
    static constexpr std::uint32_t LegacyJpegVersion = 0x0100FFFF;
    // Fewest rows of a staggered image (the 45-degree turn leaves smaller planes as they are).
    static constexpr unsigned MinTurnRows = 6;
    // Histogram scale of float files, whose samples are normalised to 1.
    static constexpr std::uint32_t FloatWhiteLevel = 65535;

    using HSBModify = FileFormat::HSBModify;

    // Reads the byte-order word: anything but "II" or "MM" throws "Can not create DngFileStruct!".
    explicit DngFileStruct(QIODevice* device);
    ~DngFileStruct() override;

    // The tag tree into the record; false when the file describes no readable raw image.
    bool ReadMetaData(PContainerNode root) override;
    // Throws "Damaged file!" (or "Unsupported bit depth!") unless the samples can be read safely.
    void CheckImage();
    // A side scaled by a pixel-aspect factor (0 when no plane could have it).
    static unsigned ScaledSide(unsigned side, float scale) noexcept;
    // Size (scaled and turned) and depth of the developed image; throws for a file CheckImage refuses.
    bool GetImageInfo(ImageInfoStruct& info);

    // Row codec of the raw directory; the codec over `owner`, or null where the plain codec reads
    // the samples (the current codec then stays).
    void SetCodec();
    std::shared_ptr<Codecs::BaseCodec> makeCodec(BaseReadWrite* owner) const;
    // Samples packed below 16 bits without compression: every row is filled to a whole byte.
    bool packedRows() const noexcept;
    // Replaces plane by the raw plane read at full resolution. The strips or tiles are decoded on
    // the threads of the pool, each with a fresh codec of the directory's compression (SetCodec's
    // kind); the plane, the error text and the progress are those of decoding them one after
    // another. Throws "Read error!" for a missing, unreadable or short strip or tile.
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One reader: samples Src from the codec into a plane of Dst colour channels.
    template <class Src, class Dst, int Channels, class Pattern>
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Replaces plane by the raw plane at reduced resolution: one pixel per block of sites (2 rows by
    // 2 columns, 4 for staggered layouts), the instance the layout needs.
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One reduced reader: samples Src into a plane of Dst colour channels with `channels`, blocks N
    // sites wide. Throws "Read error!" for a missing, unreadable or short strip or tile.
    template <class Src, class Dst, int Channels, class Pattern, int N>
    void ReadReducedImage(
        DataStorage::PixelPlane& plane, DataStorage::ChannelSet channels, DataStorage::ProgressData* progress);
    // Float samples: (v - black) / white per colour, floored at 0 (NaN as 0), into a float plane.
    void LinearizeFloat(DataStorage::PixelPlane& plane) const;
    // The linearisation of either kind of sample.
    void LinearizeSamples(
        DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, eSourceUse use = KeepSource);
    // The linearisation, then opcode list 2. The opcodes at the head of the list that map every
    // sample by its value alone (LeadingValueMaps) are folded into the linearisation's table, one
    // map per table entry instead of a pass over the plane; the rest of the list runs as usual.
    // The samples come out as the two steps one after the other would leave them.
    void LinearizeAndMap(
        DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, eSourceUse use = KeepSource);

    // Per-colour highlight levels into the measured white (and the as-shot neutral when the file
    // has none): the instance the layout needs, or one template instance.
    void FindWhiteLevel(const DataStorage::PixelPlane& plane);
    template <int C, class P, int S> void FindWhiteLevel(const DataStorage::PixelPlane& plane);
    // The estimate on a reduced plane, whose pixels each hold every colour of their block.
    void FindReducedWhiteLevel(const DataStorage::PixelPlane& plane);

    // White point, multipliers, camera matrix and the blended hue/saturation map; then the camera
    // colours through ProPhoto RGB, the maps and into linear RGB.
    void PreTransform();
    void Transform(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress = nullptr);
    // The profile's look table is present and fits its divisions.
    bool usableLookTable() const;

    // The raw plane read, opcode list 1 applied, linearised, opcode list 2 applied, the white level
    // estimated and the white point set; with shares, the progress shares of a full load.
    void ReadLinear(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool shares);
    // The demosaic of the layout with opcode list 3 (and the turn of staggered layouts).
    void Demosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The whole development up to linear RGB with opaque alpha, before the tone curve.
    void Develop(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // Preview sizes (width, height as shown): the file's reduced-resolution images in the tag
    // engine's order, then always the size of the reduced raw read.
    using SizeList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    SizeList GetSizesOfImages(PContainerNode root);
    // Whether the file lists a reduced-resolution image whose longer side reaches `size`.
    bool HasPreviewFor(PContainerNode root, unsigned size);
    // The preview plane: a large enough embedded preview when there is one, else the reduced raw
    // read developed. False when the embedded preview could not be decoded; the record's directory
    // state is then spent and a fresh record must make the reduced read (LoadReducedThumbnail).
    bool LoadThumbnail(
        PContainerNode root, DataStorage::PixelPlane& plane, unsigned size, DataStorage::ProgressData* progress);
    // The reduced raw read (CheckImage first) developed up to linear RGB with opaque alpha, before
    // the tone curve; then with the tone curve, as a 16-bit plane.
    void DevelopReduced(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void LoadReducedThumbnail(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // Opcode lists at their stages, with the white level as 16-bit scale; a cancel of the job ends
    // them with "Canceled by user". Before a list runs, the work of all three is held to the budget
    // of the plane (CheckOpcodeWork): the first call refuses a file that asks too much.
    void ApplyOpcodes(
        const OpcodeList& list, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress = nullptr) const;
    // The "STD" container: resolution, size and the camera texts.
    void AddStdContainer(PContainerNode root);

    // Own fields, in declaration order.
    std::uint32_t dngVersion = 0;
    bool estimateAsShotNeutral = false;
    bool swapSamplePairs = false;
    bool noColorMatrix = false;
    SafeVector<short> blackLevelDeltaH;
    SafeVector<short> blackLevelDeltaV;
    OpcodeList opcodeList1;
    OpcodeList opcodeList2;
    OpcodeList opcodeList3;
    HueSatMapDims profileHueSatMapDims;
    HueSatMapDims profileLookTableDims;
    std::vector<HSBModify> hueSatMap;
    std::vector<HSBModify> profileHueSatMapData1;
    std::vector<HSBModify> profileHueSatMapData2;
    std::vector<HSBModify> profileLookTableData;
    // The WhiteLevel of float files (1.0 unless the file says otherwise).
    double floatWhite = 1.0;
    // BlackLevelRepeatDim rows and columns.
    unsigned blackRepeatRows = 0;
    unsigned blackRepeatCols = 0;
    // CFARepeatPatternDIM as read, and the pattern's byte count.
    unsigned patternBytes = 0;
    bool patternCodesValid = true;
    // The white level the stages scale 16-bit samples by.
    unsigned short ScaleLevel() const noexcept { return static_cast<unsigned short>(m_WhiteLevel); }

private:
    // The progress shares of a full load (ReadLinear with shares): each opcode list's step takes its
    // work's part of the load, the development's other steps the rest in their own proportions.
    struct StepShares
    {
        bool on = false;
        double lists[3] = {};
        double others = 1.0;
    };
    void planShares(bool on);
    // The step of opcode list `index` (0 to 2) when the shares are on.
    void startListStep(int index, DataStorage::ProgressData* progress) const;
    // Share s of the other steps, scaled to leave the lists their room.
    double otherShare(double s) const noexcept { return s * m_shares.others; }

    StepShares m_shares;

    void readStructureTags(const PContainerNode& raw);
    void readColorTags(const PContainerNode& ifd0);
    void readExifTags(const PContainerNode& exif);
    void readOpcodeLists(const PContainerNode& raw);
    void readPattern(const PContainerNode& raw);
    void closeColor();
    bool closeStructure();
    void applyMarginTable();
    void checkSamples() const;
    void checkBlocks();
    void checkPattern() const;
    void checkMaps();
    // The sample reader of the file's sample format and depth for C channels and pattern P.
    template <int C, class P, int N>
    void readReducedBy(
        DataStorage::PixelPlane& plane, const DataStorage::ChannelSet& channels, DataStorage::ProgressData* progress);
    // The channels of the raw plane: RGB, the four colours, or grey, with alpha.
    DataStorage::ChannelSet rawChannelSet() const;
    template <int C, class P>
    void readBy(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool byteSamples);
    // Colour channels the raw plane gets and the reader's record width.
    int planeChannels() const noexcept;
    int readerChannels() const noexcept;
};

// "Unsupported compression: %1" with the scheme's name (LZW, OldJPEG, OldDeflate or the number).
[[noreturn]] void ThrowUnsupportedDngCompression(int code);

} // namespace Nuvra::Document::FileFormat
