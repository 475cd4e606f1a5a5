#pragma once

// One Nikon raw file (".nef", ".nrw"): a TIFF file whose raw image lies in IFD0 or one of its
// sub-directories, with a maker note ("Nikon" header with its own TIFF header, or a bare
// directory) that holds the decode table of compressed data, the camera's tone curve, the
// previews and the Nikon Capture records.
//
// Made for one operation on one thread (raw/rawfilestruct.h). The curve builders read only the
// samples the entry holds and never divide by a count or level of 0: a decode table or tone curve
// that cannot give a curve marks the file, and CheckImage refuses it before anything is allocated
// from it. Colour is developed with the default matrix for every camera: no per-camera Nikon
// calibration is at hand.

#include "base/geometry.h"
#include "formats/raw/rawfilestruct.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::FileFormat {

class NefFileStruct : public RawFileStruct
{
public:
    static constexpr std::uint32_t NikonCompression = 34713;
    static constexpr std::uint32_t PackedCompression = 12;
    static constexpr std::uint32_t FourColorKey = 0x497FDDFD;
    // The one camera whose files may say 34713 over packed 12-bit data ("NIKON D100").
    static constexpr std::uint32_t PackedQuirkKey = 0xEBAF3398;
    static constexpr unsigned short DefaultPredictor = 500;
    // Maker-note header: "Nikon", 5 bytes, then a TIFF header whose offsets count from it.
    static constexpr unsigned NoteHeaderBytes = 10;
    // Nikon Capture data: a 22-byte header, then records of a tag, 14 bytes, a size and data.
    static constexpr unsigned CaptureHeaderBytes = 22;
    static constexpr std::uint32_t CaptureRotationTag = 0x76A43207;
    static constexpr unsigned CaptureRecordOverhead = 18;
    // Bytes of the first strip that IsCompressed examines, and the stride of the bytes it tests.
    static constexpr int ProbeBytes = 256;
    static constexpr int ProbeStride = 16;
    // ToneCurve: a header of 64 bytes, then 16-bit (kind 32) or 8-bit (kind 16) samples.
    static constexpr int ToneCurveHeader = 64;
    // DecodeTable: version, four predictors, the curve's sample count, then its samples.
    static constexpr int DecodeCountWord = 5;
    static constexpr int DecodeSamplesWord = 6;
    static constexpr int SplitRowWord = 281;

    explicit NefFileStruct(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void ReadCaptureTags(const PContainerNode& makerNote, unsigned offset, unsigned length);
    static const char* makerNoteTagName(unsigned tag);
    // The number a serial text stands for: digits as they are, other bytes as their code mod 10.
    static std::uint32_t serialNumber(const QByteArray& text);

    // Curve builders: natural cubic splines through the strictly rising samples. The caller
    // guarantees count >= 1 samples and, for the tone curve, maximum > 0.
    void BuildDecodeCurve(const unsigned short* values, std::uint32_t count);
    struct FnChar
    {
        unsigned operator()(const unsigned char* p) const { return p[0]; }
        static constexpr int Size = 1;
    };
    struct FnShort
    {
        unsigned operator()(const unsigned char* p) const { return unsigned(p[0]) | unsigned(p[1]) << 8; }
        static constexpr int Size = 2;
    };
    struct FnSwapShort
    {
        unsigned operator()(const unsigned char* p) const { return unsigned(p[0]) << 8 | p[1]; }
        static constexpr int Size = 2;
    };
    template <class Accessor>
    void BuildToneCurve(const unsigned char* values, std::uint32_t count, unsigned short maximum);
    bool IsCompressed();

    void SetCodec() override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadReducedImageE(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadReducedGCMYImageE(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned size,
        DataStorage::ProgressData* progress) override;
    std::list<std::pair<unsigned, unsigned>> GetSizesOfImages(PContainerNode root) override;
    void CheckImage() override;

    std::uint32_t rawDataSize = 0;
    int huffmanTable = 0;
    int splitRow = 0;
    unsigned short fileByteOrder = LittleEndian;
    bool nrwFile = false;
    unsigned short predictors[4] = { DefaultPredictor, DefaultPredictor, DefaultPredictor, DefaultPredictor };
    std::vector<unsigned short> decodeCurve;
    std::uint32_t compression = 1;

private:
    PContainerNode rawDirectory(const PContainerNode& root) const;
    void readRawDirectory(const PContainerNode& ifd);
    void readMakerValues(const PContainerNode& makerNote);
    void readDecodeTable(const PDataNode& table);
    void readToneCurve(const PDataNode& curve);
    void readNoteEntry(const PContainerNode& root, const PContainerNode& makerNote, PDataNode& node, unsigned base,
        std::set<unsigned>& visited);
    static std::vector<Nuvra::DataStorage::PointT<float>> risingPoints(const std::vector<float>& samples);
    bool developHalfSize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One stored row r into the half-size output row (`components` per pixel).
    void fillCells(const unsigned short* stored, std::uint32_t r, unsigned short* out, int components, bool fourColor);
    void readFields(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool fourColor);

    std::vector<std::uint16_t> m_row;
    bool m_curveBroken = false;
};

} // namespace Nuvra::Document::FileFormat
