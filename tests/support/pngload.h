#pragma once

// Loading PNG bytes through the format object in the tests, and reading the plane back as
// interleaved samples (colour channels, then Alpha).

#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/png/fileformatpng.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <cstring>
#include <vector>

namespace Nuvra::Test {

struct PngLoadResult
{
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
    Document::FileFormat::ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata { new Document::MetaData };
    QImage thumbnail;
};

inline PngLoadResult LoadPng(
    QByteArray bytes, bool withThumbnail = false, DataStorage::ProgressData* progress = nullptr)
{
    PngLoadResult result;
    Document::FileFormat::FileFormatPNG format;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    result.ok = format.LoadPlane(device.isOpen() ? &device : nullptr, result.plane, result.profile, result.metadata,
        withThumbnail ? &result.thumbnail : nullptr, progress);
    result.error = format.LastError();
    return result;
}

// Every pixel of the plane as its colour samples then Alpha, widened to 16 bits for 16-bit planes.
inline std::vector<uint16_t> PlaneSamples(const DataStorage::PixelPlane& plane)
{
    using namespace DataStorage;
    const ChannelType type = plane.colorChannelType();
    const PixelFormat format(ChannelSet::standardChannels(plane.channelSet(FilterColor).colorSpace(), true), type);
    const size_t count = size_t(plane.width()) * plane.height() * format.count();
    std::vector<uint16_t> samples(count);
    if (type == TypeU16) {
        getData(plane, plane.rect(), samples.data(), unsigned(plane.width() * format.pixelSize()), format);
    } else {
        std::vector<uint8_t> bytes(count);
        getData(plane, plane.rect(), bytes.data(), unsigned(plane.width() * format.pixelSize()), format);
        for (size_t i = 0; i < count; ++i)
            samples[i] = bytes[i];
    }
    return samples;
}

} // namespace Nuvra::Test
