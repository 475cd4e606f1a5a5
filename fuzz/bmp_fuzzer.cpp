// libFuzzer harness of the BMP reader: the input is a file in memory, loaded whole with its
// preview, as a thumbnail (which reads at a reduced scale), and for its header and metadata. The
// palette, run-length and bit-field decoders all run from it. Nothing may crash, hang, leak or read
// outside its data; a load that succeeds must give a plane of the size the header states.

#include "datastorage/plane/pixelplane.h"
#include "document/fileformat/bmp/fileformatbmp.h"
#include "document/metadata.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

constexpr unsigned ThumbnailSide = 64;

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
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
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const FileFormatBMP format;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        ImageInfoStruct info;
        const bool known = format.GetImageInfo(&device, info);
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        device.seek(0);
        if (format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr)) {
            if (!known || plane.width() != info.width || plane.height() != info.height)
                __builtin_trap();
        }
    }
    {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QImage image;
        format.LoadThumbnail(&device, image, ThumbnailSide, nullptr);
    }
    return 0;
}
