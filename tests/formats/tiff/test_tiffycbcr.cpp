// Subsampled YCbCr TIFF files (uncompressed and LZW, several subsamplings, strips and odd sizes)
// written with libtiff: the format's RGB stays within 2 codes of libtiff's own RGBA decode.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/tiff/fileformattiff.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <memory>
#include <vector>

namespace test_tiffycbcr {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Checks the reader's YCbCr path against libtiff. A smooth synthetic pattern is packed into
// subsampled data units, written to a temporary file through libtiff, then decoded twice: once by
// libtiff's RGBA reader and once by the format under test. The two results are compared channel by
// channel. The pattern need not be known to the comparison, because libtiff's decode of the same
// file is the reference. Each layout gets its own directory and file, so the cases share no data.
unsigned char wave(int x, int y, int channel)
{
    const double v = 128 + 80 * std::sin(x * 0.21 + channel * 1.3) + 40 * std::cos(y * 0.17 - channel);
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
}

struct Layout
{
    const char* name;
    int width;
    int height;
    // Luma samples across one data unit; the unit's single Cb and Cr pair covers them.
    uint16_t h;
    uint16_t v;
    uint16_t compression;
    // The layouts keep this a multiple of v, so a strip starts on a unit boundary and y0 / v is an
    // exact chroma row.
    uint32_t rowsPerStrip;
};

// The data units of each strip, written as they are stored.
bool writeYCbCr(const QString& path, const Layout& l)
{
    // The directory is written when the handle closes, so the file is complete only after this
    // function has returned.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "w"), TIFFClose);
    if (!tif)
        return false;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(l.width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(l.height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_YCBCR));
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tif.get(), TIFFTAG_YCBCRSUBSAMPLING, l.h, l.v);
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    // Rounded up so that a partial unit at the right edge is still stored: width 21 with h = 2
    // gives 11 units, covering 22 columns.
    const int across = (l.width + l.h - 1) / l.h;
    for (uint32_t y0 = 0, strip = 0; y0 < uint32_t(l.height); y0 += l.rowsPerStrip, ++strip) {
        const int rows = int(std::min<uint32_t>(l.rowsPerStrip, uint32_t(l.height) - y0));
        // The last strip may be short: height 13 with 4 rows per strip leaves 1 row, which with v
        // = 2 still needs one full unit.
        const int down = (rows + l.v - 1) / l.v;
        std::vector<unsigned char> units;
        for (int uy = 0; uy < down; ++uy)
            for (int ux = 0; ux < across; ++ux) {
                // A unit holds its v * h luma samples row by row, then one Cb and one Cr: 6 bytes
                // for 2x2. Samples beyond the image edge are filled from the same pattern.
                for (int j = 0; j < l.v; ++j)
                    for (int k = 0; k < l.h; ++k)
                        units.push_back(wave(ux * l.h + k, int(y0) + uy * l.v + j, 0));
                units.push_back(wave(ux, int(y0) / l.v + uy, 1));
                units.push_back(wave(ux, int(y0) / l.v + uy, 2));
            }
        if (TIFFWriteEncodedStrip(tif.get(), strip, units.data(), tmsize_t(units.size())) < 0)
            return false;
    }
    return true;
}

void quiet(const char*, const char*, va_list) { }

TEST(TiffYCbCr, SubsampledFilesDecodeAsLibtiffDecodesThem)
{
    TIFFSetWarningHandler(quiet);
    const Layout layouts[] = {
        { "2x2 uncompressed", 21, 13, 2, 2, COMPRESSION_NONE, 4 },
        { "2x2 LZW one strip", 32, 16, 2, 2, COMPRESSION_LZW, 16 },
        { "4x2 LZW", 19, 11, 4, 2, COMPRESSION_LZW, 6 },
        { "2x1 uncompressed", 17, 9, 2, 1, COMPRESSION_NONE, 3 },
        { "4x4 uncompressed", 13, 10, 4, 4, COMPRESSION_NONE, 8 },
        { "1x1 LZW", 9, 7, 1, 1, COMPRESSION_LZW, 7 },
    };
    const FileFormatTiff format;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ycbcr.tif"));
        ASSERT_TRUE(writeYCbCr(path, l));
        std::vector<uint32_t> rgba(std::size_t(l.width) * l.height);
        {
            std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
            ASSERT_TRUE(tif);
            // The top-left orientation puts the image's first row first in the raster, so index i
            // means the same pixel here and in the plane's data.
            ASSERT_EQ(TIFFReadRGBAImageOriented(
                          tif.get(), uint32_t(l.width), uint32_t(l.height), rgba.data(), ORIENTATION_TOPLEFT, 0),
                1);
        }
        QFile device(path);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        ASSERT_EQ(plane.width(), l.width);
        ASSERT_EQ(plane.height(), l.height);
        const PixelFormat pixel = plane.pixelFormat(FilterColor);
        std::vector<unsigned char> got(rgba.size() * 3);
        getData(plane, plane.rect(), got.data(), unsigned(l.width * 3), pixel);
        int worst = 0;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const int want[3] = { int(TIFFGetR(rgba[i])), int(TIFFGetG(rgba[i])), int(TIFFGetB(rgba[i])) };
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(got[i * 3 + c]) - want[c]));
        }
        // Only the largest difference over the whole image is checked, leaving room for different
        // rounding in the colour conversion.
        EXPECT_LE(worst, 2);
    }
}

} // namespace test_tiffycbcr
