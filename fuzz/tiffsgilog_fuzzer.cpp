// libFuzzer harness of the ThunderScan and SGI LogLuv decoders, driven below the file reader.
// Four header bytes give the directory: byte 0 bits 0-1 the decoder (ThunderScan, LogL, LogLuv
// 32-bit, LogLuv 24-bit), bit 2 a reset between two halves of the rows; bytes 1-2 the width,
// byte 3 the rows. The rest is the strip. Nothing may crash, hang, leak or store outside the rows
// handed over; a request never answers more than it asked.

#include "formats/codecs/tiffsgilogcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;

constexpr int HeaderBytes = 4;
constexpr unsigned MaxWidth = 4096;
constexpr unsigned MaxRows = 64;
// Elements past the row catch a store beyond it.
constexpr std::size_t Slack = 64;

void check(int got, int asked)
{
    if (got < 0 || got > asked)
        std::abort();
}

// ThunderScan: 4-bit pixels, rows of bytes.
void decodeThunderScan(TiffFileStruct& tiff, unsigned height, bool reset)
{
    auto codec = std::make_shared<Codecs::TiffThunderScanCodec>(&tiff);
    tiff.BaseReadWrite::SetCodec(codec);
    codec->Reset();
    const int rowBytes = codec->RowBytes();
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes) + Slack);
    for (unsigned r = 0; r < height; ++r) {
        if (reset && r == height / 2)
            codec->Reset();
        const int got = codec->DecodeRow(row.data(), rowBytes);
        check(got, rowBytes);
        if (got != rowBytes)
            break;
    }
}

// The Log decoders: 16-bit samples, `samples` to a pixel.
template <class Codec> void decodeLog(TiffFileStruct& tiff, unsigned height, bool reset)
{
    auto codec = std::make_shared<Codec>(&tiff);
    tiff.BaseReadWrite::SetCodec(codec);
    codec->Reset();
    const int count = static_cast<int>(tiff.width * tiff.samplesPerPixel);
    std::vector<unsigned short> row(static_cast<std::size_t>(count) + Slack);
    for (unsigned r = 0; r < height; ++r) {
        if (reset && r == height / 2)
            codec->Reset();
        const int got = codec->DecodeRow(row.data(), count);
        check(got, count);
        if (got != count)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HeaderBytes)
        return 0;
    const unsigned mode = data[0];
    const unsigned width = 1u + (unsigned(data[1]) << 8 | data[2]) % MaxWidth;
    const unsigned height = 1u + data[3] % MaxRows;
    const bool reset = mode & 4;
    QByteArray strip(reinterpret_cast<const char*>(data + HeaderBytes), static_cast<qsizetype>(size - HeaderBytes));
    QBuffer buffer(&strip);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    tiff.width = width;
    tiff.height = height;
    tiff.rowsPerStrip = height;
    try {
        tiff.Seek(0);
        switch (mode & 3) {
        case 0:
            tiff.bitsPerSample = 4;
            tiff.samplesPerPixel = 1;
            decodeThunderScan(tiff, height, reset);
            break;
        case 1:
            tiff.bitsPerSample = 16;
            tiff.samplesPerPixel = 1;
            decodeLog<Codecs::TiffSGILogCodec>(tiff, height, reset);
            break;
        case 2:
            tiff.bitsPerSample = 16;
            tiff.samplesPerPixel = 3;
            decodeLog<Codecs::TiffSGILog32Codec>(tiff, height, reset);
            break;
        default:
            tiff.bitsPerSample = 16;
            tiff.samplesPerPixel = 3;
            decodeLog<Codecs::TiffSGILog24Codec>(tiff, height, reset);
            break;
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
