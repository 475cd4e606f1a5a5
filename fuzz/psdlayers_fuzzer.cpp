// libFuzzer harness of the PSD format object over whole files: its layered load (the layer
// records, their channel data and the document built from them, shape layers kept), the merged
// plane with its thumbnail, the summary, the sizes offered and the thumbnail. Every failure must
// be the format's refusal; nothing may crash, hang, recurse without bound or read outside a buffer.

#include "document/documentdata.h"
#include "formats/psd/fileformatpsd.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Nuvra::Fuzz::quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static FileFormatPSD* format = [] {
        auto* made = new FileFormatPSD;
        made->OptionFlags = FileFormatPSD::KeepLayerKinds;
        return made;
    }();
    {
        QBuffer device(&bytes);
        snapshots_t snapshots;
        format->LoadData(&device, snapshots, nullptr);
    }
    {
        QBuffer device(&bytes);
        DataStorage::PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        format->LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr);
    }
    {
        QBuffer device(&bytes);
        ImageInfoStruct info;
        format->GetImageInfo(&device, info);
        format->GetThumbnailSizes(&device);
        QImage image;
        format->LoadThumbnail(&device, image, 160, nullptr);
    }
    return 0;
}
