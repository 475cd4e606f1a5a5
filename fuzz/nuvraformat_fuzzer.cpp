// libFuzzer harness of the native layered format's format object: the input is a whole file,
// loaded as every document version it holds, as its flat plane with profile, metadata and
// thumbnail, as a thumbnail of two sizes and for its image description. Documents and channels
// are limited to a million pixels, so that the time of a load follows the file's size. Nothing may
// crash, hang, leak or read outside its data; a flat load that succeeds gives a plane. Text layers
// are laid out on the offscreen platform, as the application lays them out.

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "document/snapshots.h"
#include "formats/nuvra/fileformatnuvra.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

constexpr unsigned long long PixelLimit = 1ull << 20;

template <class F> void onDevice(QByteArray& bytes, F&& f)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    f(&device);
}

} // namespace

// Text layers lay their text out: fontconfig keeps the patterns that Qt's font engines match for
// fallbacks beyond their life, and the leak stacks end inside fontconfig.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    // A document's text layers lay their text out with the platform's fonts, as in the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    FileFormatNuvra format;
    format.pixelLimit = PixelLimit;
    onDevice(bytes, [&](QIODevice* device) {
        snapshots_t snapshots;
        if (format.LoadData(device, snapshots, nullptr) && snapshots.snapshots.empty())
            __builtin_trap();
    });
    onDevice(bytes, [&](QIODevice* device) {
        Nuvra::DataStorage::PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        format.LoadPlane(device, plane, profile, metadata, &thumbnail, nullptr);
    });
    for (unsigned side : { 64u, 1024u }) {
        onDevice(bytes, [&](QIODevice* device) {
            QImage image;
            format.LoadThumbnail(device, image, side, nullptr);
        });
    }
    onDevice(bytes, [&](QIODevice* device) {
        ImageInfoStruct info;
        format.GetImageInfo(device, info);
        shared_ptr<MetaData> metadata(new MetaData);
        format.LoadMetaInfo(device, metadata);
        format.GetThumbnailSizes(device);
    });
    return 0;
}
