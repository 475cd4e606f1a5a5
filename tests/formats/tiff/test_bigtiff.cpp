// TIFF files with 64-bit offsets are not read: they are refused with a message that says so, in
// both byte orders, and libtiff writes the real thing.

#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/tiff/fileformattiff.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <vector>

namespace test_bigtiff {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// A 4 x 3 RGB image in a BigTIFF written by libtiff, in the given byte order ("b" or "l").
bool writeBigTiff(const QString& path, const char* order)
{
    const std::string mode = std::string("w8") + order;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), mode.c_str());
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 3);
    std::vector<unsigned char> row(12, 100);
    bool ok = true;
    for (uint32_t y = 0; y < 3; ++y)
        ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1 && ok;
    TIFFClose(tif);
    return ok;
}

TEST(BigTiff, IsRefusedWithItsOwnMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileFormatManager registry;
    registry.SetSilentMode(true);
    for (const char* order : { "l", "b" }) {
        const QString path = dir.filePath(QStringLiteral("big-%1.tif").arg(QLatin1String(order)));
        ASSERT_TRUE(writeBigTiff(path, order)) << order;
        PixelPlane plane;
        shared_ptr<MetaData> metadata(new MetaData);
        EXPECT_FALSE(registry.LoadPlane(path, plane, metadata, nullptr, nullptr)) << order;
        EXPECT_EQ(registry.lastError.toStdString(), FileFormatTiff::BigTiffText) << order;
        ImageInfoStruct info;
        EXPECT_FALSE(registry.GetImageInfo(path, info)) << order;
    }
}

} // namespace test_bigtiff
