// libFuzzer harness of the TIFF JPEG block decoder, driven below the file reader. Four header bytes
// give the directory the codec is built for: byte 0 bits 0-1 the colour form (gray, RGB, YCbCr,
// CMYK), bits 2-3 the YCbCr subsampling, bit 4 12-bit samples, bits 5-6 where the tables come from
// (none, a "JPEGTables" stream, old-style table offsets), bit 7 tiles; byte 1 the width, byte 2
// the rows; byte 3 the length of the tables stream (old style: the table offsets follow). The
// rest is the file the strip's stream sits in. Nothing may crash, hang, leak or store outside the
// rows handed over.

#include "formats/codecs/tiffjpegcodec.h"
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
#include <new>
#include <vector>

namespace {

using namespace Nuvra::Document::FileFormat;

constexpr int HeaderBytes = 4;
// Rows asked past the directory's, so that a stream longer than its strip is read on.
constexpr int ExtraRows = 8;
// Room past the row catches a store beyond it.
constexpr std::size_t Slack = 64;
constexpr unsigned short Subsamplings[4][2] = { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 4, 2 } };
constexpr unsigned Photometrics[4] = { 1, 2, 6, 5 };
constexpr unsigned Samples[4] = { 1, 3, 3, 4 };

std::shared_ptr<Codecs::TiffJpegCodec> makeCodec(
    TiffFileStruct& tiff, unsigned tables, const QByteArray& file, int tablesLength)
{
    if (tables == 1)
        return std::make_shared<Codecs::TiffJpegCodec>(&tiff, file.left(tablesLength));
    if (tables >= 2) {
        // Old style: one offset byte per table, up to the sample count of each kind.
        std::vector<unsigned> q, dc, ac;
        const int count = std::min<int>(tablesLength & 3, 3) + 1;
        for (int i = 0; i < count && i < file.size(); ++i) {
            const unsigned offset = static_cast<unsigned char>(file[i]);
            q.push_back(offset);
            dc.push_back(offset + 64);
            ac.push_back(offset + 96);
        }
        if (q.empty())
            return nullptr;
        return std::make_shared<Codecs::TiffJpegCodec>(&tiff, q, dc, ac);
    }
    return std::make_shared<Codecs::TiffJpegCodec>(&tiff);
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
    const unsigned width = 1u + data[1];
    const unsigned height = 1u + (data[2] & 0x3F);
    const int tablesLength = data[3] * 4;
    QByteArray file(reinterpret_cast<const char*>(data + HeaderBytes), static_cast<qsizetype>(size - HeaderBytes));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    const unsigned form = mode & 3;
    tiff.width = width;
    tiff.height = height;
    tiff.rowsPerStrip = height;
    tiff.samplesPerPixel = Samples[form];
    tiff.photometric = Photometrics[form];
    tiff.bitsPerSample = mode & 0x10 ? 12 : 8;
    tiff.ycbcrSubsampling[0] = Subsamplings[(mode >> 2) & 3][0];
    tiff.ycbcrSubsampling[1] = Subsamplings[(mode >> 2) & 3][1];
    if (mode & 0x80) {
        tiff.tiled = true;
        tiff.tileWidth = (width + 15) & ~15u;
        tiff.tileLength = (height + 15) & ~15u;
    }
    try {
        const unsigned tables = (mode >> 5) & 3;
        std::shared_ptr<Codecs::TiffJpegCodec> codec = makeCodec(tiff, tables, file, tablesLength);
        if (!codec)
            return 0;
        tiff.BaseReadWrite::SetCodec(codec);
        // The strip's stream follows the tables stream, or starts the data.
        tiff.Seek(tables == 1 ? std::min<qsizetype>(tablesLength, file.size()) : 0);
        codec->Reset();
        const int rowBytes = codec->RowBytes();
        if (rowBytes <= 0)
            return 0;
        std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes) + Slack);
        for (unsigned r = 0; r < height + ExtraRows; ++r)
            if (tiff.ReadDecoded(row.data(), static_cast<unsigned>(rowBytes)) != rowBytes)
                break;
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
