// The raw image of a DNG file at full resolution: the row codec of its compression, the raw plane
// and the sample readers that cut the margins, subtract the black-level deltas and put each sample
// into the channel its colour filter names.

#include "document/fileformat/raw/dng/dngfilestruct.h"
#include "document/fileformat/raw/dng/dngsamples.h"

#include "datastorage/base/progressdata.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "document/fileformat/codecs/raw/dnglossyjpegcodec.h"
#include "document/fileformat/codecs/raw/dngpackbitscodec.h"
#include "document/fileformat/codecs/raw/dngzipcodec.h"
#include "document/fileformat/codecs/raw/losslessjpegcodec.h"
#include "document/fileformat/codecs/raw/rawbitunpackers.h"
#include "document/fileformat/fileformaterror.h"
#include "document/fileformat/progresshelper.h"
#include "document/fileformat/raw/sensorcolor.h"

#include <array>
#include <cmath>
#include <limits>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;
using namespace DngDetail;

namespace {

// Adds one sample above its black level to a channel: floats floored at 0, 16-bit sums floored at
// 0 and saturated at 65535 (two samples of one site, or a negative delta, can pass the top).
inline void addSample(float& channel, float v, int black) noexcept
{
    // A NaN sample fails the test below as well and adds nothing. There is no upper limit for
    // floats.
    const float d = v - float(black);
    if (d > 0.0f)
        channel += d;
}

inline void addSample(unsigned short& channel, unsigned v, int black) noexcept
{
    // Signed 64-bit arithmetic keeps a sample below black from wrapping to a huge value, and holds
    // the overshoot of a negative delta: 65000 - (-1000) = 66000, which the minimum cuts to 65535.
    const long long d = static_cast<long long>(v) - black;
    if (d > 0)
        channel = static_cast<unsigned short>(std::min<long long>(channel + d, 65535));
}

QString unsupportedName(int code)
{
    switch (code) {
    case 5:
        return QStringLiteral("LZW");
    case 6:
        return QStringLiteral("OldJPEG");
    case 32946:
        return QStringLiteral("OldDeflate");
    default:
        return QString::number(code);
    }
}

} // namespace

[[noreturn]] void ThrowUnsupportedDngCompression(int code)
{
    throw FileFormatError(Translate("Unsupported compression: %1").arg(unsupportedName(code)));
}

// Picks the row codec by compression first; codes without a case, plain uncompressed data among
// them, are chosen by bit depth. A depth without a case sets no codec and leaves the present one
// in place. The base method is named in full because this one hides it.
void DngFileStruct::SetCodec()
{
    const bool isTiled = tileWidth != 0 && tileLength != 0;
    const bool legacy = dngVersion >= 1 && dngVersion <= LegacyJpegVersion;
    switch (compression) {
    case 7:
        if (isTiled)
            BaseReadWrite::SetCodec(std::make_shared<Codecs::TileJpegCodec>(this, legacy));
        else
            BaseReadWrite::SetCodec(std::make_shared<Codecs::StripJpegCodec>(this, legacy));
        return;
    case 8: {
        const unsigned long long w = isTiled ? tileWidth : m_Width;
        // Rounded up to whole bytes: 5 samples of 14 bits are 70 bits, so 9 bytes. The product is
        // formed in 64 bits and clamped before it narrows to unsigned.
        const unsigned long long rowBytes = (w * samplesPerPixel * m_BitsPerSample + 7) / 8;
        BaseReadWrite::SetCodec(std::make_shared<Codecs::DNGZipCodec>(this, unsigned(predictor),
            unsigned(std::min<unsigned long long>(rowBytes, 0xFFFFFFFFu)), unsigned(samplesPerPixel)));
        return;
    }
    case 32773:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::DNGPackBitsCodec>(this));
        return;
    case 34892:
        if (isTiled)
            BaseReadWrite::SetCodec(std::make_shared<Codecs::TileLossyJpegCodec>(this));
        else
            BaseReadWrite::SetCodec(std::make_shared<Codecs::StripLossyJpegCodec>(this));
        return;
    default:
        break;
    }
    switch (m_BitsPerSample) {
    case 8:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Dng8Bit>(this));
        break;
    case 10:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Dng10Bit>(this));
        break;
    case 12:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Raw12Bit>(this));
        break;
    case 14:
        BaseReadWrite::SetCodec(std::make_shared<Codecs::Dng14Bit>(this));
        break;
    default:
        break;
    }
}

// Src is the stored sample, Dst the channel type, and Pattern names the channel for a position.
// read() fetches samples, place() sorts those of one site into a pixel, and setData() writes the
// finished row or tile. The codec must already be set.
template <class Src, class Dst, int Channels, class Pattern>
void DngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    using Pixel = PIXEL<Channels, Dst>;
    // Positions given to the pattern and to the black-level deltas count from the first visible
    // pixel, so m_CFAPattern must already be shifted by the margins.
    const Pattern pattern(m_CFAPattern);
    const PixelFormat format = plane.pixelFormat(FilterColor);
    // setData() takes the Pixel buffer in the plane's own format, so the sizes have to match. Four
    // 16-bit samples for a plane with three colour channels are 8 bytes against 6 and are refused
    // here.
    if (size_t(format.pixelSize()) != sizeof(Pixel))
        throw FileFormatError::translated("Damaged file!");
    const unsigned m = swapSamplePairs ? 1u : 0u;
    const unsigned spp = samplesPerPixel;
    stripIndex = 0;
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);

    // One read of `count` samples, opening the next strip or tile when the current one is done.
    auto read = [&](Src* buffer, unsigned count) {
        // The first read opens a strip just when stripRow already equals rowsPerStrip, so it must
        // hold that value beforehand. Reset() comes after the seek so that the codec starts on the
        // new strip's first byte.
        if (unsigned(stripRow) == rowsPerStrip) {
            stripRow = 0;
            if (stripIndex >= offsets.size() || !Seek(offsets[stripIndex++]))
                return false;
            GetCodec()->Reset();
        }
        const int n = ReadDecoded(buffer, count);
        ++stripRow;
        return n == int(count);
    };
    // Fills record `index` (pairs swapped within the row piece) from the site's samples.
    auto place = [&](Pixel* row, unsigned index, unsigned width, const Src* samples, unsigned x, unsigned y) {
        const int black = int(blackLevelDeltaH[x]) + int(blackLevelDeltaV[y]);
        // XOR with 1 exchanges 0 with 1, 2 with 3 and so on. In a row of 5, index 4 would move to
        // 5, outside the row, and stays put.
        const unsigned target = (index ^ m) < width ? index ^ m : index;
        Pixel& p = row[target];
        // Cleared because addSample() accumulates and the buffer is reused for the next row or
        // tile; samples that name the same channel are summed.
        p = Pixel {};
        for (unsigned k = 0; k < spp; ++k) {
            const unsigned c = pattern(x, y, static_cast<unsigned char>(k));
            if (c < unsigned(Channels))
                addSample(p.v[c], sampleValue(samples[k]), black);
        }
    };

    if (tileWidth != 0 && tileLength != 0) {
        // An upper bound: 4096 rows in tiles of 256 count as 17, although 16 are read.
        if (progress)
            helper.setEstimate(int(std::min<unsigned long long>(
                (m_Height / tileLength + 1ull) * (m_Width / tileWidth + 1ull), std::numeric_limits<int>::max())));
        const unsigned count = tileWidth * tileLength * spp;
        std::vector<Src> samples(count);
        std::vector<Pixel> pixels(size_t(tileWidth) * tileLength);
        for (unsigned long long ty = 0; ty < m_Height; ty += tileLength) {
            // With a top margin of 20 and tiles of 256, the first tile skips 20 rows and fills
            // picture rows 0 to 235; the second skips none and starts at 236. Columns follow the
            // same rule.
            const long long y0 = std::max<long long>(static_cast<long long>(ty) - m_MarginTop, 0);
            const long long skipRows
                = std::max<long long>(static_cast<long long>(m_MarginTop) - static_cast<long long>(ty), 0);
            for (unsigned long long tx = 0; tx < m_Width; tx += tileWidth) {
                // A tile lying wholly in the margin is read too, since read() moves through the
                // offsets one by one and a skipped call would shift every later tile.
                if (!read(samples.data(), count))
                    throw FileFormatError::translated("Read error!");
                if (ty + tileLength > m_MarginTop && tx + tileWidth > m_MarginLeft) {
                    const long long x0 = std::max<long long>(static_cast<long long>(tx) - m_MarginLeft, 0);
                    const long long skipCols
                        = std::max<long long>(static_cast<long long>(m_MarginLeft) - static_cast<long long>(tx), 0);
                    const long long x1 = std::min<long long>(width, tileWidth - skipCols + x0);
                    const long long y1 = std::min<long long>(height, tileLength + y0 - skipRows);
                    if (x1 > x0 && y1 > y0) {
                        const unsigned w = unsigned(x1 - x0);
                        // Pixels are packed to the visible width w rather than to tileWidth, as
                        // the stride given to setData() expects.
                        for (long long i = 0; i < y1 - y0; ++i)
                            for (unsigned j = 0; j < w; ++j) {
                                const size_t at = (size_t(skipRows + i) * tileWidth + size_t(skipCols) + j) * spp;
                                place(pixels.data() + size_t(i) * w, j, w, samples.data() + at, unsigned(x0) + j,
                                    unsigned(y0 + i));
                            }
                        setData(plane, Nuvra::Detail::RectT<int>(int(x0), int(y0), int(x1), int(y1)), pixels.data(),
                            unsigned(w * sizeof(Pixel)), format);
                    }
                }
                helper.NextStep();
            }
        }
        return;
    }

    if (progress)
        helper.setEstimate(int(height));
    const unsigned count = spp * m_Width;
    std::vector<Src> samples(count);
    std::vector<Pixel> pixels(width);
    // Margin rows are decoded and dropped: read() counts rows to know when a strip ends, so
    // skipping calls would misplace every later row.
    for (unsigned r = 0; r < m_MarginTop; ++r)
        if (!read(samples.data(), count))
            throw FileFormatError::translated("Read error!");
    for (unsigned r = 0; r < height; ++r) {
        // A strip that ends early is a damaged file, not a shorter picture.
        if (!read(samples.data(), count))
            throw FileFormatError::translated("Read error!");
        for (unsigned c = 0; c < width; ++c)
            place(pixels.data(), c, width, samples.data() + size_t(m_MarginLeft + c) * spp, c, r);
        setData(plane, Nuvra::Detail::RectT<int>(0, int(r), int(width), int(r) + 1), pixels.data(),
            unsigned(width * sizeof(Pixel)), format);
        helper.NextStep();
    }
}

template <int C, class P> void DngFileStruct::readBy(PixelPlane& plane, ProgressData* progress, bool byteSamples)
{
    // Sample format 3 is floating point; 16-bit and 24-bit floats are widened to float, so one
    // plane type serves all three depths.
    if (sampleFormat == 3) {
        switch (m_BitsPerSample) {
        case 16:
            return ReadImage<float16, float, C, P>(plane, progress);
        case 24:
            return ReadImage<float24, float, C, P>(plane, progress);
        case 32:
            return ReadImage<float, float, C, P>(plane, progress);
        default:
            throw FileFormatError::translated("Unsupported bit depth!");
        }
    }
    if (byteSamples)
        ReadImage<unsigned char, unsigned short, C, P>(plane, progress);
    else
        ReadImage<unsigned short, unsigned short, C, P>(plane, progress);
}

ChannelSet DngFileStruct::rawChannelSet() const
{
    // The number of colour channels must agree with the count that ReadImage() passes to readBy(),
    // or the size check there throws. The four-colour test comes first and so outranks a missing
    // colour matrix.
    return m_FourColor  ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
        : noColorMatrix ? ChannelSet::standardChannels(CsGray, true)
                        : ChannelSet::standardChannels(CsRGB, true);
}

void DngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const ChannelSet channels = rawChannelSet();
    // Reading goes into a new plane that replaces the caller's at the end, so a damaged file
    // leaves plane as it was.
    PixelPlane raw(channels, sampleFormat == 3 ? TypeFloat : TypeU16, SizeT<int>(int(width), int(height)));
    // 8-bit data comes as bytes (every codec delivers them; the lossy JPEG codec only them).
    const bool bytes = m_BitsPerSample == 8;
    // The order of the tests matters: the sample count outranks the filter layout, and four
    // colours outrank the 6 x 6 and EXR layouts; the plain pattern is what remains.
    if (samplesPerPixel == 2)
        m_CFALayout == 2 ? readBy<3, SensorColor2>(raw, progress, bytes) : readBy<3, SensorColor>(raw, progress, bytes);
    else if (samplesPerPixel == 3)
        readBy<3, SensorColor3>(raw, progress, bytes);
    else if (samplesPerPixel == 4)
        readBy<4, SensorColor4>(raw, progress, bytes);
    else if (m_FourColor)
        readBy<4, SensorColor>(raw, progress, bytes);
    else if (m_SixBySix)
        readBy<3, SensorColor6x6>(raw, progress, bytes);
    else if (m_ExrLayout)
        readBy<3, SensorColorEXR>(raw, progress, bytes);
    else if (noColorMatrix)
        readBy<1, SensorColor3>(raw, progress, bytes);
    else if (m_CFALayout == 2)
        readBy<3, SensorColor2>(raw, progress, bytes);
    else
        readBy<3, SensorColor>(raw, progress, bytes);
    plane.swap(raw);
}

} // namespace Nuvra::Document::FileFormat
