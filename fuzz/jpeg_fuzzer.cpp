// libFuzzer harness of the JPEG reader: the input is a JPEG file in memory, recognised, measured,
// loaded with its metadata, profile and thumbnail, and asked for its thumbnail sizes and a small
// thumbnail. Nothing may crash, hang or leak. Images beyond a few megapixels are measured but not
// decoded, so that a small input stating a huge size cannot exhaust the run's memory; the size
// limits themselves are the unit tests' business.

#include "document/metadata.h"
#include "formats/jpeg/fileformatjpeg.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

constexpr long long MaxFuzzedPixels = 4ll << 20;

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
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const FileFormatJpeg format;
    ImageInfoStruct info;
    if (!format.GetImageInfo(&device, info))
        return 0;
    format.GetThumbnailSizes(&device);
    if (static_cast<long long>(info.width) * info.height > MaxFuzzedPixels)
        return 0;
    Nuvra::DataStorage::PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    QImage thumbnail;
    format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr);
    QImage small;
    format.LoadThumbnail(&device, small, 64, nullptr);
    return 0;
}
