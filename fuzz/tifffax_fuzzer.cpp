// libFuzzer harness of the CCITT fax decoders, driven below the file reader. Four header bytes
// give the directory: byte 0 bits 0-1 the decoder (Modified Huffman, Modified Huffman on words,
// T.4, T.6), bit 2 least significant bit first, bit 3 two-dimensional T.4, bit 4 T.4 fill bits,
// bit 5 the whole strip in one request rather than row by row, bit 6 a reset between two halves;
// bytes 1-2 the width, byte 3 the rows. The rest is the strip. Nothing may crash, hang, leak or
// store outside the rows handed over; a request never answers more than it asked.

#include "formats/codecs/tiffccittcodec.h"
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
// Rows of a strip; wide rows get fewer, so that one input stays quick.
constexpr unsigned MaxRows = 64;
constexpr unsigned WideRow = 4096;
constexpr unsigned WideRows = 8;
// Room past the strip catches a store beyond it.
constexpr std::size_t Slack = 64;

std::shared_ptr<Codecs::TiffCCITTCodec> makeCodec(TiffFileStruct& tiff, unsigned kind)
{
    switch (kind) {
    case 0:
        return std::make_shared<Codecs::TiffCCITTRLECodec>(&tiff);
    case 1:
        return std::make_shared<Codecs::TiffCCITTRLEWCodec>(&tiff);
    case 2:
        return std::make_shared<Codecs::TiffCCITT_T4Codec>(&tiff);
    default:
        return std::make_shared<Codecs::TiffCCITT_T6Codec>(&tiff);
    }
}

void check(int got, int asked)
{
    if (got < 0 || got > asked)
        std::abort();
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
    // Up to one past the widest row the decoders take, so that the refusal is reached too.
    const unsigned width = 1u + (unsigned(data[1]) << 8 | data[2]) % (Codecs::TiffCCITTCodec::MaxRowWidth + 1);
    const unsigned height = 1u + data[3] % (width > WideRow ? WideRows : MaxRows);
    QByteArray strip(reinterpret_cast<const char*>(data + HeaderBytes), static_cast<qsizetype>(size - HeaderBytes));
    QBuffer buffer(&strip);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    tiff.width = width;
    tiff.height = height;
    tiff.rowsPerStrip = height;
    tiff.bitsPerSample = 1;
    tiff.samplesPerPixel = 1;
    tiff.fillOrder = mode & 4 ? 2 : 1;
    tiff.t4Options = (mode & 8 ? 1 : 0) | (mode & 16 ? 4 : 0);
    try {
        std::shared_ptr<Codecs::TiffCCITTCodec> codec = makeCodec(tiff, mode & 3);
        tiff.BaseReadWrite::SetCodec(codec);
        tiff.Seek(0);
        codec->Reset();
        const int rowBytes = codec->RowBytes();
        if (rowBytes <= 0)
            return 0;
        std::vector<unsigned char> rows(static_cast<std::size_t>(rowBytes) * height + Slack);
        const int all = rowBytes * static_cast<int>(height);
        if (mode & 32) {
            check(codec->DecodeRow(rows.data(), all), all);
        } else {
            for (unsigned r = 0; r < height; ++r) {
                if (mode & 64 && r == height / 2)
                    codec->Reset();
                const int got = codec->DecodeRow(rows.data() + std::size_t(r) * rowBytes, rowBytes);
                check(got, rowBytes);
                if (got != rowBytes)
                    break;
            }
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
