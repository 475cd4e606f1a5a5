// The body shared by the harnesses of the readers that are fuzzed whole: the input is a file in
// memory, loaded whole with its preview, as a thumbnail, and for its header and metadata. Nothing
// may crash, hang, leak or read outside its data; a load that succeeds must give a plane of the size
// the header states.

#pragma once

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "quietmessages.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace Nuvra::Fuzz {

constexpr unsigned WholeReaderThumbnailSide = 64;

inline void initWholeReaderFuzzer(int* argc, char*** argv)
{
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(*argc, *argv);
}

template <class Format> int fuzzWholeReader(const uint8_t* data, size_t size)
{
    using namespace Nuvra::DataStorage;
    using namespace Nuvra::Document;
    using namespace Nuvra::Document::FileFormat;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const Format format;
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
        format.LoadThumbnail(&device, image, WholeReaderThumbnailSide, nullptr);
    }
    return 0;
}

} // namespace Nuvra::Fuzz
