// Files that once made the TIFF decode misbehave: each loads, with the preview of a thumbnail, or
// fails with the format's text, and never allocates beyond what the file can hold.

#include "datastorage/plane/pixelplane.h"
#include "document/metadata.h"
#include "formats/tiff/fileformattiff.h"
#include "tiffimagebuilder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace test_tiffunpackregressions {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TiffBytes;
using test_tiffimagebuilder::Long;
using test_tiffimagebuilder::TiffImage;

QString loadError(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const FileFormatTiff format;
    PixelPlane plane;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata;
    QImage thumbnail;
    if (format.LoadPlane(&buffer, plane, profile, metadata, &thumbnail, nullptr))
        return QString();
    return format.LastError();
}

// A tiled image whose one tile is a PackBits run of two zero bytes.
QByteArray tiledImage(unsigned width, unsigned height, unsigned tileWidth, unsigned tileLength)
{
    const TiffBytes le(false);
    TiffImage image;
    image.width = width;
    image.height = height;
    image.compression = 32773;
    image.strips = { QByteArray("\x81\x00", 2) };
    image.more = { { 322, Long, 1, le.dword(tileWidth) }, { 323, Long, 1, le.dword(tileLength) } };
    return image.bytes();
}

TEST(TiffUnpackRegressions, HugeTilesOverASmallImageAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QString error;
    };
    const Case cases[] = {
        { "tile of 942 megapixels on 37 x 23", tiledImage(37, 23, 44304, 21264), QStringLiteral("Damaged file!") },
        { "tile of 16 megapixels from two bytes", tiledImage(37, 23, 4096, 4096), QStringLiteral("Damaged file!") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.file), c.error) << c.name;
}

} // namespace test_tiffunpackregressions
