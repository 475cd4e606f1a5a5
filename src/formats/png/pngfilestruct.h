#pragma once

// The byte-level structure of one PNG file during one load or one save: the chunk index, the
// header values, palette and transparency, the colour-profile chunks, the row filters, and the
// chunk writers of a saved file. The image data itself streams through a PngProxy and the zlib
// row codec (codecs/pngzipcodec.h); the row converters (pngrowconversion.cpp) move unfiltered rows
// between the file and the planes.
//
// Everything read from the file is checked before use: chunk lengths against the bytes present,
// header fields and their pairings against the PNG standard, the image size against MaxPixels
// and MaxRowBytes, and the amount of compressed data against what the image needs, so that no
// allocation follows from an unchecked number. CRC mismatches are fatal for the chunks the image
// depends on (IHDR, PLTE, the profile chunks, IDAT); a damaged pHYs or tIME is ignored and a
// damaged tRNS or bKGD counts as absent. Chunks the reader does not know are indexed and skipped.

#include "base/smartptr.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "formats/basereadwrite.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>

#include <cstdint>
#include <map>
#include <vector>

namespace Nuvra::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document::FileFormat {

struct RGBstruct
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

// A chunk type as a number, its first letter in the most significant byte.
constexpr uint32_t PngChunkType(const char (&name)[5]) noexcept
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8
        | uint32_t(uint8_t(name[3]));
}

class PngFileStruct : public BaseReadWrite
{
public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;

    static constexpr unsigned char Signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // Colour type bits.
    static constexpr uint8_t ColorPalette = 1;
    static constexpr uint8_t ColorColor = 2;
    static constexpr uint8_t ColorAlpha = 4;
    // Largest image the reader allocates planes for.
    static constexpr unsigned long long MaxPixels = 1ull << 30;
    // Largest side the standard allows and the planes can address.
    static constexpr uint32_t MaxSide = 0x7FFFFFFFu;
    // Largest stored row (filter byte included) the codec interface can pass in one call.
    static constexpr unsigned long long MaxRowBytes = 0x7FFFFFFEull;
    // deflate never expands data by more than this factor on inflation.
    static constexpr unsigned long long MaxInflateRatio = 1032;
    // Largest embedded profile inflated from iCCP.
    static constexpr unsigned MaxProfileBytes = 64u << 20;
    // Largest eXIf chunk read for its orientation; a larger one is ignored.
    static constexpr unsigned MaxExifBytes = 4u << 20;
    static constexpr unsigned MaxTextBytes = 1024;
    // pHYs stores pixels per metre; the structure keeps pixels per inch.
    static constexpr double MetresPerInch = 0.0254;

    explicit PngFileStruct(QIODevice* device);

    // Reading.
    void ReadHeader();
    void ReadIHDR();
    void ReadPLTE();
    void ReadpHYs();
    void ReadProfile(ProfilePtr& profile);
    bool ReadtIME();
    // The program named by the first text chunk when its keyword is "Software", as WritetEXt
    // writes it; empty otherwise, or when the chunk is damaged or longer than MaxTextBytes.
    QByteArray ReadSoftware();
    // The eXIf chunk's Orientation (1 to 8, camerasensor.h); 1 without the chunk, or when it is
    // damaged or too large, as for any ancillary chunk.
    unsigned short ReadOrientation();
    bool ReadtRNS();
    bool ReadbKGD();
    // One stored row of n bytes (or n 16-bit samples) unfiltered into row, which holds the previous
    // row of the pass on entry. False, row untouched, when the data ends first.
    bool ReadScanLine(unsigned char* row, unsigned n);
    bool ReadScanLine(unsigned short* row, unsigned n);

    // The whole image and a preview reduced by the scale chosen for previewSize; the image
    // reduced by scale alone (pngrowconversion.cpp).
    void ReadImage(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned previewSize,
        DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& image, unsigned scale, DataStorage::ProgressData* progress);
    // 1, 2, 4 or 8: the largest reduction whose result still has a side of at least limit.
    unsigned PreviewScale(unsigned limit) const;

    // Writing.
    void WriteHeader();
    void WritetIME();
    void WritetEXt();
    void WritepHYs(unsigned x, unsigned y);
    void WriteProfile(const ProfilePtr& profile);
    void WriteIEND();
    // The best filtered form of the row through the codec; row unchanged; the codec's count.
    unsigned WriteScanline(const unsigned char* row, unsigned n);
    unsigned WriteScanline(const unsigned short* row, unsigned n);
    // Forgets the previous row, so that the next row is filtered as the first of a pass.
    void ClearPreviousRow() { m_previousRow.clear(); }

    // Row converters (pngrowconversion.cpp): T is the plane's element type, A the sample accessor
    // or packer (samplearrays.h).
    template <class T, class A>
    void Processing(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned scale, bool alpha,
        DataStorage::ProgressData* progress);
    template <class T, class A>
    void Processing(DataStorage::PixelPlane& image, unsigned scale, bool alpha, DataStorage::ProgressData* progress);
    template <class T, class A>
    void WriteImage(const DataStorage::PixelPlane& plane, bool alpha, int level, DataStorage::ProgressData* progress);

    bool hasChunk(uint32_t type) const { return chunks.count(type) != 0; }
    // Positions of every IDAT chunk, ascending.
    std::vector<unsigned long long> idatPositions() const;
    // Bytes of one stored row of the given width (filter byte not counted).
    unsigned long long rowBytes(unsigned long long columns) const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colorType = 0;
    uint8_t compressionMethod = 0;
    uint8_t filterMethod = 0;
    uint8_t interlaceMethod = 0;
    uint8_t samplesPerPixel = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    uint8_t resolutionUnit = 2;
    uint8_t backgroundIndex = 0;
    uint16_t backgroundGray = 0;
    uint16_t transparentGray = 0;
    uint16_t backgroundRed = 0;
    uint16_t backgroundGreen = 0;
    uint16_t backgroundBlue = 0;
    uint16_t transparentRed = 0;
    uint16_t transparentGreen = 0;
    uint16_t transparentBlue = 0;
    std::vector<unsigned char> paletteAlpha;
    DataStorage::ColorSpace colorSpace = DataStorage::CsNone;
    DataStorage::ChannelType channelType = DataStorage::TypeU8;
    std::multimap<uint32_t, unsigned long long> chunks;
    std::vector<RGBstruct> palette;
    QDateTime lastModified;
    bool cgbi = false;
    // Data bytes of all IDAT chunks that the file really holds.
    unsigned long long idatBytes = 0;

private:
    // Seeks to the data of the first chunk of the type; its length, or -1 when absent.
    long long seekChunk(uint32_t type);
    // The type's data when present and at most maxLength long, with whether its CRC matched.
    bool readSmallChunk(uint32_t type, unsigned maxLength, QByteArray& data, bool& crcMatches);
    void scanChunks();
    void deriveColorSpace();
    // Refuses sizes the reader does not allocate for, and data too short for the image.
    void checkImageSize() const;
    bool readIccProfile(ProfilePtr& profile);
    bool readChromaticities(ProfilePtr& profile);
    void writeChunk(uint32_t type, const unsigned char* data, unsigned length);
    unsigned filterAndWrite(const unsigned char* bytes, unsigned n, unsigned bpp);
    // The filter the entropy rule picks for a row equal to the row above it.
    static int repeatedRowFilter(const unsigned char* bytes, unsigned n, unsigned bpp);
    void unfilter(unsigned char* row, unsigned n, unsigned bpp);

    std::vector<unsigned char> m_rawRow;
    std::vector<unsigned char> m_previousRow;
    std::vector<unsigned char> m_filtered[5];
};

// Reads a 32-bit big-endian number.
inline uint32_t PngLong(const unsigned char* p) noexcept
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace Nuvra::Document::FileFormat
