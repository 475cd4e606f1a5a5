#pragma once

// The byte-level structure of one Windows BMP file: the file and info headers, the colour table,
// the colour space, the row decoder, the conversion of stored rows into 8-bit planes (whole with a
// preview beside it, or reduced by a whole factor), and the headers of a saved file.
//
// Everything the pixel loop trusts is checked before any allocation: the info header is at least
// 40 bytes and lies in the file, the width is positive and the height not zero, the area stays
// below MaxPixels, the depth is 1, 4, 8, 16, 24 or 32, the compression suits the depth, the
// colour table holds at most 2^bits entries and lies in the file, uncompressed rows fit the file
// and compressed data cannot expand beyond MaxRleExpansion. An index beyond the colour table reads
// as black. An embedded profile must lie inside the file and be at most MaxProfileBytes long.
// Failures are FileFormatErrors with the format's texts; the caller catches them.
//
// A structure serves one operation on one thread.

#include "base/types.h"
#include "formats/basereadwrite.h"
#include "formats/fileformatbase.h"

#include <array>
#include <vector>

namespace Nuvra::Document::FileFormat {

class BmpFileStruct : public BaseReadWrite
{
public:
    static constexpr unsigned short Signature = 0x4D42; // "BM"
    static constexpr unsigned FileHeaderSize = 14;
    static constexpr unsigned InfoHeaderSize = 40;
    static constexpr unsigned V3HeaderSize = 56; // the first info header with an alpha mask
    static constexpr unsigned V4HeaderSize = 108;
    static constexpr unsigned V5HeaderSize = 124;
    static constexpr unsigned MaskOffset = 54;
    // Largest image: far from every 32-bit index of the planes.
    static constexpr unsigned long long MaxPixels = 1ull << 30;
    // Pixels one byte of run-length data may stand for (deltas skip without bytes).
    static constexpr unsigned long long MaxRleExpansion = 1024;
    static constexpr unsigned long long MaxProfileBytes = 16u << 20;
    // The colour-space types of the V4 and V5 headers: "sRGB" and "MBED" as little-endian words.
    static constexpr unsigned ColorSpaceSRGB = 0x73524742;
    static constexpr unsigned ColorSpaceEmbedded = 0x4D424544;
    // Pixels per metre for one pixel per inch, as the writer rounds it.
    static constexpr double MetresPerInchFactor = 39.375;

    struct FileHeader
    {
        unsigned short type = 0;
        unsigned size = 0;
        unsigned short reserved1 = 0;
        unsigned short reserved2 = 0;
        unsigned offBits = 0;
    };

    struct InfoHeader
    {
        unsigned size = 0;
        int width = 0;
        int height = 0;
        unsigned short planes = 0;
        unsigned short bitCount = 0;
        unsigned compression = 0;
        unsigned sizeImage = 0;
        int xPelsPerMeter = 0;
        int yPelsPerMeter = 0;
        unsigned clrUsed = 0;
        unsigned clrImportant = 0;
        std::array<unsigned, 4> masks {}; // red, green, blue, alpha
        unsigned csType = 0;
        std::array<int, 9> endpoints {};
        std::array<unsigned, 3> gamma {};
        unsigned intent = 0;
        unsigned profileData = 0;
        unsigned profileSize = 0;
        unsigned reserved = 0;
    };

    struct RGBQUAD
    {
        unsigned char blue = 0;
        unsigned char green = 0;
        unsigned char red = 0;
        unsigned char reserved = 0;
    };

    explicit BmpFileStruct(QIODevice* device);

    // The file header at 0 and the info header after it, with the colour table; checks the
    // geometry against the file.
    void ReadHeaders();
    void GetInfoHeader();
    void GetPalette();
    // True when the file names sRGB or embeds a profile that loads.
    bool LoadICCProfile(ProfilePtr& profile);
    void SetCodec(unsigned compression, unsigned bitCount);
    void ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned maxPreview, ProgressData* progress);
    void ReadScaledImage(PixelPlane& plane, unsigned scale, ProgressData* progress);
    void WriteHeader();

    // The preview factor 1, 2, 4 or 8 whose reduced side still reaches `size`.
    static unsigned PreviewFactor(unsigned width, unsigned height, unsigned size) noexcept;
    // Bytes of one stored row: whole bytes rounded up to a multiple of 4.
    static unsigned long long StoredRowBytes(unsigned bitCount, unsigned width) noexcept;

    unsigned Width() const noexcept { return unsigned(info.width); }
    unsigned Height() const noexcept { return info.height < 0 ? 0u - unsigned(info.height) : unsigned(info.height); }
    bool TopDown() const noexcept { return info.height < 0; }

    ColorSpace colorSpace = ColorSpace(0);
    ChannelType channelType = ChannelType(0);
    FileHeader file;
    InfoHeader info;
    std::vector<RGBQUAD> colorTable;

private:
    void checkGeometry();
    // One stored row's pixels from column `first` every `step` into the target row.
    void convertRow(const unsigned char* stored, unsigned char* target, unsigned first, unsigned step, unsigned count,
        bool alpha) const;
    void readRows(PixelPlane& plane, PixelPlane* preview, unsigned factor, unsigned scale, ProgressData* progress);
    // Entry i of the table padded to 2^bits entries (black beyond the stored ones).
    std::vector<RGBQUAD> lookup;
};

} // namespace Nuvra::Document::FileFormat
