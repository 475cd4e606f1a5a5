// The check of a directory before its pixels are decoded. The directory reader accepts what its
// fields can hold; the unpackers index offsets by strip, the colour map by sample value and size
// their planes and row buffers from the header. Everything they trust is compared here, in 64-bit
// arithmetic, against itself and against the file's size.

#include "formats/tiff/tifffilestruct.h"

#include "formats/codecs/tiffccittcodec.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Largest tile: 4096 x 4096 pixels. A tile is decoded and unpacked whole, so its area, not the
// image's, sizes the buffers; real files use a few hundred pixels a side.
constexpr unsigned long long MaxTilePixels = 1ull << 24;
constexpr unsigned long long MaxFaxWidth = Codecs::TiffCCITTCodec::MaxRowWidth;
// Widest palette index.
constexpr unsigned MaxPaletteBits = 16;

[[noreturn]] void damaged()
{
    throw FileFormatError::translated("Damaged file!");
}

unsigned channelsOf(ColorSpace space)
{
    switch (space) {
    case DataStorage::CsGray:
        return 1;
    case DataStorage::CsCMYK:
        return 4;
    default:
        return 3;
    }
}

// Floating-point samples the decoders unpack into float planes.
bool floatDepth(unsigned bits)
{
    return bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

// Integer samples wider than 16 bits, unpacked into float planes.
bool wideIntegerDepth(unsigned bits)
{
    return bits == 24 || bits == 32 || bits == 64;
}

bool codecBuilt(int compression)
{
    switch (compression) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 32771:
    case 32809:
    case 32946:
    case 32773:
    case 34676:
    case 34677:
        return true;
    default:
        return false;
    }
}

bool faxCompression(int compression)
{
    return compression == 2 || compression == 3 || compression == 4 || compression == 32771;
}

bool ycbcrCodecBuilt(int compression)
{
    return compression == 1 || compression == 5;
}

bool jpegCompression(int compression)
{
    return compression == 6 || compression == 7;
}

} // namespace

ColorSpace TiffFileStruct::TargetColorSpace() const
{
    switch (photometric) {
    case 0:
    case 1:
    case 4:
        return DataStorage::CsGray;
    case 2:
    case 3:
    case 32845:
        return DataStorage::CsRGB;
    case 5:
        return DataStorage::CsCMYK;
    case 6:
        if (ycbcrCodecBuilt(compression) || jpegCompression(compression))
            return DataStorage::CsRGB;
        break;
    case 8:
        return DataStorage::CsLab;
    case 32844:
        return samplesPerPixel == 1 ? DataStorage::CsGray : DataStorage::CsRGB;
    default:
        break;
    }
    throw FileFormatError::translated("Unsupported color space!");
}

void TiffFileStruct::CheckDirectory(ColorSpace space)
{
    checkCodec();
    checkGeometry();
    checkSamples(space);
    checkBlocks();
}

void TiffFileStruct::checkCodec() const
{
    if (!codecBuilt(compression))
        ThrowUnsupportedCompression(static_cast<unsigned>(compression));
    // YCbCr becomes RGB in the JPEG codec, and in the subsampling decoders for uncompressed and
    // LZW data, which take three contiguous 8-bit samples. The LogLuv decoders are not part of
    // this reader yet.
    if (photometric == 6 && !jpegCompression(compression)
        && (!ycbcrCodecBuilt(compression) || samplesPerPixel != 3 || bitsPerSample != 8 || planarConfig != 1
            || predictor != 1))
        throw FileFormatError::translated("Unsupported color space!");
    // The LogLuv decoders give 16-bit gray (LogL, one sample) or RGB (LogLuv, three samples).
    const bool logLuv = compression == 34676 || compression == 34677;
    if ((photometric == 32844 || photometric == 32845) != logLuv)
        throw FileFormatError::translated("Unsupported color space!");
    if (logLuv
        && (planarConfig != 1 || (photometric == 32844 && (compression != 34676 || samplesPerPixel != 1))
            || (photometric == 32845 && samplesPerPixel != 3)))
        throw FileFormatError::translated("Unsupported color space!");
    if (compression == 32809 && (bitsPerSample != 4 || samplesPerPixel != 1))
        throw FileFormatError::translated("Unsupported bit depth!");
    // The JPEG codec delivers interleaved 8- or 12-bit samples of one, three or four components.
    if (jpegCompression(compression)
        && ((bitsPerSample != 8 && bitsPerSample != 12) || (sampleFormat != 1 && sampleFormat != 4)))
        throw FileFormatError::translated("Unsupported bit depth!");
    // The fax codes describe bilevel rows of one sample.
    if (faxCompression(compression) && (bitsPerSample != 1 || samplesPerPixel != 1))
        throw FileFormatError::translated("Unsupported bit depth!");
    const bool floating = sampleFormat == 3;
    const bool readable
        = floating ? floatDepth(bitsPerSample) : bitsPerSample <= MaxReadableBits || wideIntegerDepth(bitsPerSample);
    if (!readable)
        throw FileFormatError::translated("Unsupported bit depth!");
    // Signed samples are moved to offset form at 16 bits and the wide integer depths; narrower
    // signed and complex samples would be read as unsigned ones.
    const bool offsetSigned = sampleFormat == 2 && (bitsPerSample == 16 || wideIntegerDepth(bitsPerSample));
    if (sampleFormat != 1 && sampleFormat != 4 && !offsetSigned && !floating)
        throw FileFormatError::translated("Unsupported sample format!");
    // The floating-point predictor is undone for floating-point samples only; on any other
    // samples its bytes would be loaded as noise.
    if (predictor == 3 && !floating)
        throw FileFormatError::translated("Unsupported predictor!");
}

void TiffFileStruct::checkGeometry()
{
    if (static_cast<unsigned long long>(width) * height > MaxPixels)
        throw FileFormatError::translated("Image is too large!");
    if (samplesPerPixel == 0 || samplesPerPixel > MaxSamplesPerPixel)
        damaged();
    if (tiled) {
        if (tileWidth == 0 || tileLength == 0 || tileWidth % TileGranularity || tileLength % TileGranularity
            || tileDepth != 1)
            damaged();
        if (static_cast<unsigned long long>(tileWidth) * tileLength > MaxTilePixels)
            damaged();
    } else {
        if (rowsPerStrip == 0)
            damaged();
        // "All rows in one strip" is commonly written as 2^32 - 1.
        if (rowsPerStrip > height)
            rowsPerStrip = height;
    }
    const unsigned long long rowWidth = tiled ? tileWidth : width;
    const unsigned long long rowSamples = planarConfig == 1 ? rowWidth * samplesPerPixel : rowWidth;
    const unsigned long long rowBytes = (rowSamples * bitsPerSample + 7) / 8;
    const unsigned long long rows = tiled ? tileLength : rowsPerStrip;
    if (rowBytes * rows > MaxBlockBytes)
        damaged();
}

void TiffFileStruct::checkSamples(ColorSpace space) const
{
    const bool palette = photometric == 3;
    const unsigned needed = (palette ? 1 : channelsOf(space)) + (extraSamples.empty() ? 0 : 1);
    if (samplesPerPixel < needed)
        damaged();
    // A ColorMap holds at most 65536 entries, one per value of a sample of at most 16 bits.
    if (palette && (bitsPerSample > MaxPaletteBits || colorMap.size() != (std::size_t { 1 } << bitsPerSample)))
        damaged();
}

void TiffFileStruct::checkBlocks()
{
    const unsigned long long blocks = BlockCount();
    if (blocks == 0 || offsets.size() < blocks)
        damaged();
    const bool counted = m_ownByteCounts && !byteCounts.empty();
    if (m_ownByteCounts && byteCounts.size() < blocks)
        damaged();
    const long long size = Size();
    const unsigned long long fileSize = size > 0 ? static_cast<unsigned long long>(size) : 0;
    unsigned long long stored = 0;
    for (unsigned long long i = 0; i < blocks; ++i) {
        if (offsets[i] >= fileSize)
            throw FileFormatError::translated(ReadErrorText);
        if (counted) {
            if (offsets[i] + static_cast<unsigned long long>(byteCounts[i]) > fileSize)
                throw FileFormatError::translated(ReadErrorText);
            stored += byteCounts[i];
        } else {
            stored = fileSize;
        }
    }
    // The decoded bytes against what the file can hold: an uncompressed image is all there, a
    // compressed one cannot expand beyond any codec's ratio.
    // Tiles are decoded whole, also where they overhang the image.
    const unsigned long long samples = tiled
        ? static_cast<unsigned long long>(tileWidth) * tileLength * (planarConfig == 1 ? samplesPerPixel : 1) * blocks
        : static_cast<unsigned long long>(width) * height * samplesPerPixel;
    // A fax row takes at least one bit, whatever its width: a blank page compresses by up to
    // eight row widths to one byte, so that is the ratio fax data may reach beyond the others'.
    if (faxCompression(compression)) {
        const unsigned long long rowWidth = tiled ? tileWidth : width;
        if (rowWidth > MaxFaxWidth)
            damaged();
        const unsigned long long rows = tiled ? static_cast<unsigned long long>(tileLength) * blocks : height;
        const unsigned long long bits = rowWidth * rows;
        const unsigned long long ratio = std::max<unsigned long long>(MaxCompressionRatio, rowWidth);
        if (bits / 8 > ratio * std::min(stored, fileSize) + ratio * blocks * 8)
            damaged();
        return;
    }
    unsigned long long decoded = (samples * bitsPerSample + 7) / 8;
    // Subsampled YCbCr stores H x V + 2 bytes for every H x V pixels.
    if (photometric == 6 && ycbcrCodecBuilt(compression)) {
        const unsigned long long unit = static_cast<unsigned long long>(ycbcrSubsampling[0]) * ycbcrSubsampling[1];
        decoded = decoded / samplesPerPixel * (unit + 2) / unit;
    }
    const unsigned long long ratio = compression == 1 ? 1
        : compression == 32773                        ? MaxPackBitsRatio
        : compression == 5                            ? MaxCompressionRatio
                                                      : MaxDeflateRatio;
    if (decoded > ratio * std::min(stored, fileSize) + ratio * blocks * 8)
        throw FileFormatError::translated(compression == 1 ? ReadErrorText : "Damaged file!");
}

} // namespace Nuvra::Document::FileFormat
