// libFuzzer harness of the TIFF reader: the input is an in-memory TIFF file, loaded with a
// thumbnail, decoded at a reduced scale, asked for its image record, thumbnails and mask. The
// row codecs are also driven directly: an input starting with 'C' is one compressed strip (the
// next byte picks PackBits, Deflate or LZW and the geometry). Nothing may crash, hang or allocate
// far beyond the input.

#include "datastorage/tiles/datachannel.h"
#include "document/metadata.h"
#include "formats/codecs/tifflzwcodec.h"
#include "formats/codecs/tiffpackbitscodec.h"
#include "formats/codecs/tiffzipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

constexpr unsigned long long MaxWholePixels = 1ull << 26;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

// The decode straight into a reduced plane, at a scale of 2 to 32 that the last byte picks.
void loadScaled(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        TiffFileStruct tiff(&buffer);
        PContainerNode root;
        PixelPlane plane;
        if (tiff.ReadMetaData(root))
            tiff.ReadScaledImage(plane, 2 + static_cast<unsigned char>(data.back()) % 31u, nullptr);
    } catch (const FileFormatError&) {
    } catch (const std::bad_alloc&) {
    }
}

void loadFile(const QByteArray& data)
{
    const FileFormatTiff format;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);

    ImageInfoStruct info;
    const bool known = format.GetImageInfo(&buffer, info);
    // A file may rightly describe a plane of up to a gigapixel from a few kilobytes (fax pages
    // compress by their width); whole decodes that large stay within the format's limits but not
    // within the harness's memory, so they are made only scaled below.
    if (!known
        || static_cast<unsigned long long>(info.width) * static_cast<unsigned long long>(info.height)
            <= MaxWholePixels) {
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        format.LoadPlane(&buffer, plane, profile, metadata, &thumbnail, nullptr);
    }
    format.GetThumbnailSizes(&buffer);
    QImage small;
    format.LoadThumbnail(&buffer, small, 64, nullptr);
    SharedPtr<DataStorage::DataChannel> mask(new DataStorage::DataChannel(SizeT<int>(16, 16), DataStorage::TypeU8));
    format.LoadMask(&buffer, mask);
    loadScaled(data);
}

void decodeStrip(const QByteArray& data)
{
    if (data.size() < 3)
        return;
    const unsigned char kind = static_cast<unsigned char>(data[1]);
    QByteArray copy = data.mid(2);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    tiff.width = 1 + (kind >> 3);
    tiff.height = 8;
    tiff.rowsPerStrip = 8;
    tiff.bitsPerSample = 8;
    tiff.samplesPerPixel = 1;
    std::shared_ptr<Codecs::TiffCodec> codec;
    switch (kind % 3) {
    case 0:
        codec = std::make_shared<Codecs::TiffPackBitsCodec>(&tiff);
        break;
    case 1:
        codec = std::make_shared<Codecs::TiffZipCodec>(&tiff);
        break;
    default:
        codec = std::make_shared<Codecs::TiffLZWCodec>(&tiff);
        break;
    }
    tiff.BaseReadWrite::SetCodec(codec);
    std::vector<unsigned char> row(static_cast<std::size_t>(codec->RowBytes()));
    try {
        codec->Reset();
        for (int r = 0; r < 8; ++r)
            if (tiff.ReadDecoded(row.data(), static_cast<unsigned>(row.size())) != static_cast<int>(row.size()))
                break;
    } catch (const FileFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.isEmpty() && bytes[0] == 'C')
        decodeStrip(bytes);
    else
        loadFile(bytes);
    return 0;
}
