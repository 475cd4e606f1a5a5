// JPEG-compressed TIFF files written by libtiff (through tiffcp) and read by the format: gray, RGB,
// YCbCr at several subsamplings, CMYK, strips and tiles; the decoded samples stay within 2 codes
// of libtiff's own decode. Damaged streams fail with the format's text.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/tiff/fileformattiff.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffjpegdecoding {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// The two waves swing at most 70 + 50 = 120 codes around 128, so values lie between 8 and 248 and
// the clamp leaves them as they are. The channel shifts both phases, so the samples of one pixel
// differ and a decode that swapped channels would show.
unsigned char smooth(int x, int y, unsigned channel)
{
    const double v = 128 + 70 * std::sin(x * 0.09 + channel) + 50 * std::cos(y * 0.06 - channel * 0.7);
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Matches libtiff's handler signature; installed as a handler, it drops the messages instead of
// printing them.
void quiet(const char*, const char*, va_list) { }

// An uncompressed source image written with libtiff.
bool writeSource(const QString& path, int width, int height, uint16_t samples, uint16_t photometric)
{
    // The deleter closes the file on each return path. Closing also writes out what libtiff still
    // holds, so the file is complete only once this function has returned.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "w"), TIFFClose);
    if (!tif)
        return false;
    // These tags come before the first scanline because libtiff derives the row size and layout
    // from them. TIFFSetField is variadic and can't convert its arguments, hence the explicit
    // integer types.
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    // One strip for the whole image; the strips or tiles under test are cut later by tiffcp from
    // the options of the case.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    std::vector<unsigned char> row(std::size_t(width) * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < samples; ++c)
                row[std::size_t(x) * samples + c] = smooth(x, y, c);
        if (TIFFWriteScanline(tif.get(), row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

// True only for a normal exit with code 0 within 60 seconds. A program that can't be started,
// crashes or runs too long gives false, and the exit code is looked at last because it means
// nothing after a crash.
bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// One stored block (its JPEG stream after the image's tables) decoded by libjpeg without chroma
// interpolation, the way the format replicates chroma; RGB rows of the block's width.
bool decodeBlockWithLibjpeg(const QByteArray& tables, const QByteArray& block, std::vector<unsigned char>& rgb,
    uint32_t& width, uint32_t& height)
{
    // The tables stream without its EOI, then the block's stream without its SOI.
    QByteArray stream = tables.left(tables.size() - 2) + block.mid(2);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before the decompressor is created, since creation
    // itself can report an error through it.
    cinfo.err = jpeg_std_error(&jerr);
    // libjpeg's own error_exit ends the process. Throwing the message code instead leads to the
    // catch below, so a block that can't be decoded becomes a false return.
    jerr.error_exit = [](j_common_ptr info) { throw info->err->msg_code; };
    try {
        jpeg_create_decompress(&cinfo);
        // libjpeg reads straight from this memory, so stream has to stay alive and unchanged until
        // decoding ends.
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(stream.constData()), stream.size());
        jpeg_read_header(&cinfo, TRUE);
        // Reading the header fills in default decoding parameters, so these three settings must
        // come after it, and before the start call, which acts on them.
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.dct_method = JDCT_FLOAT;
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        // The output size is settled by the start call; the buffer is then sized for three bytes
        // per pixel without row padding.
        width = cinfo.output_width;
        height = cinfo.output_height;
        rgb.assign(std::size_t(width) * height * 3, 0);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and gives the
        // next row's place in rgb.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = rgb.data() + std::size_t(cinfo.output_scanline) * width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        // Finishing is an error while rows are still unread, so it has to follow the complete
        // loop.
        jpeg_finish_decompress(&cinfo);
    } catch (int) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// libtiff's decode: interleaved samples. YCbCr blocks go to libjpeg, which libtiff decodes them
// with, asked for replicated chroma (libtiff's own RGB mode interpolates it, the format does not).
bool decodeWithLibtiff(const QString& path, std::vector<unsigned char>& pixels, int& samples)
{
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
    if (!tif)
        return false;
    uint32_t width = 0, height = 0;
    uint16_t photometric = 0, spp = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    // The path is chosen by what the file stores, not by what the source was: tiffcp turns an RGB
    // source into YCbCr for plain "jpeg" and leaves it RGB for "jpeg:r".
    const bool ycbcr = photometric == PHOTOMETRIC_YCBCR;
    QByteArray tables;
    uint32_t tablesBytes = 0;
    void* tablesData = nullptr;
    // The table bytes belong to libtiff, so they are copied for joining with the raw blocks later.
    if (TIFFGetField(tif.get(), TIFFTAG_JPEGTABLES, &tablesBytes, &tablesData) == 1)
        tables = QByteArray(static_cast<const char*>(tablesData), int(tablesBytes));
    samples = spp;
    pixels.assign(std::size_t(width) * height * spp, 0);
    const bool tiled = TIFFIsTiled(tif.get());
    std::vector<unsigned char> block(std::size_t(tiled ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get())) * 2);
    // A strip is treated as a tile as wide as the image, so the x loop below runs once per strip
    // and both layouts share the same copying code.
    uint32_t tw = width, th = 0;
    if (tiled) {
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &th);
    } else {
        // Without the tag the default is 2^32 - 1 rows, meaning one strip; the cap brings th down
        // to the image height before it sizes buffers.
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &th);
        th = std::min(th, height);
    }
    // For 80 x 72 with 32 x 32 tiles, x0 and y0 take 0, 32 and 64: nine tiles, of which the last
    // column gives 16 columns and the last row 8 rows.
    for (uint32_t y0 = 0; y0 < height; y0 += th)
        for (uint32_t x0 = 0; x0 < width; x0 += tw) {
            if (ycbcr) {
                const uint32_t index
                    = tiled ? TIFFComputeTile(tif.get(), x0, y0, 0, 0) : TIFFComputeStrip(tif.get(), y0, 0);
                // Receives the block still compressed; 1 MiB is far more than these small test
                // images need.
                std::vector<unsigned char> raw(1 << 20);
                const tmsize_t n = tiled ? TIFFReadRawTile(tif.get(), index, raw.data(), tmsize_t(raw.size()))
                                         : TIFFReadRawStrip(tif.get(), index, raw.data(), tmsize_t(raw.size()));
                uint32_t bw = 0, bh = 0;
                // The frame must be exactly as wide as the tile or strip, because the copy below
                // uses tw as the row length of block.
                if (n < 0
                    || !decodeBlockWithLibjpeg(
                        tables, QByteArray(reinterpret_cast<const char*>(raw.data()), int(n)), block, bw, bh)
                    || bw != tw)
                    return false;
                // The last strip can hold fewer than th rows: 41 rows in strips of 16 end with 9.
                // The resize pads block to full height, and the copy stops at the image's edge
                // before it reaches the padding.
                block.resize(std::size_t(tw) * th * 3);
            } else {
                // A size of -1 asks libtiff for the whole block, so the buffer must hold a full
                // tile or strip even at the image's edge.
                block.resize(std::size_t(tiled ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get())));
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(tif.get(), TIFFComputeTile(tif.get(), x0, y0, 0, 0), block.data(), -1)
                    : TIFFReadEncodedStrip(tif.get(), TIFFComputeStrip(tif.get(), y0, 0), block.data(), -1);
                if (got < 0)
                    return false;
            }
            for (uint32_t y = y0; y < std::min(height, y0 + th); ++y)
                for (uint32_t x = x0; x < std::min(width, x0 + tw); ++x)
                    for (std::size_t s = 0; s < spp; ++s)
                        pixels[(std::size_t(y) * width + x) * spp + s]
                            = block[(std::size_t(y - y0) * tw + (x - x0)) * spp + s];
        }
    return true;
}

// Interleaved rows without padding, the same order as decodeWithLibtiff gives, so the two buffers
// can be compared index by index.
std::vector<unsigned char> samplesOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterColor);
    const std::size_t n = std::size_t(format.count());
    std::vector<unsigned char> out(std::size_t(plane.width()) * plane.height() * n);
    getData(plane, plane.rect(), out.data(), unsigned(std::size_t(plane.width()) * n), format);
    return out;
}

// samples and photometric describe the uncompressed source, not the JPEG file made from it. tiffcp
// holds the options that precede the two paths on the command line.
struct Case
{
    const char* name;
    int width;
    int height;
    uint16_t samples;
    uint16_t photometric;
    QStringList tiffcp;
};

// Both decoders read the same compressed file, so the loss of JPEG itself cancels out and only
// differences in the decoding arithmetic remain. Comparing with the source would need a much wider
// limit.
TEST(TiffJpegDecoding, FilesFromLibtiffDecodeWithinTwoCodes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty())
        GTEST_SKIP() << "needs tiffcp";
    TIFFSetWarningHandler(quiet);
    const QString jpeg = QStringLiteral("-c");
    // Sizes are mostly no multiple of the block size: 61 x 37 in strips of 16 ends with a strip of
    // 5 rows. The 64 x 64 case is the even counterpart, four by four units of 16 x 16 pixels.
    const Case cases[] = {
        { "gray strips", 61, 37, 1, PHOTOMETRIC_MINISBLACK, { jpeg, "jpeg", "-r", "16" } },
        { "gray tiles", 70, 50, 1, PHOTOMETRIC_MINISBLACK, { jpeg, "jpeg", "-t", "-w", "32", "-l", "32" } },
        { "RGB kept as RGB", 45, 33, 3, PHOTOMETRIC_RGB, { jpeg, "jpeg:r", "-r", "16" } },
        { "YCbCr 2x2 strips", 53, 41, 3, PHOTOMETRIC_RGB, { jpeg, "jpeg", "-r", "16" } },
        { "YCbCr 2x2 one strip", 64, 64, 3, PHOTOMETRIC_RGB, { jpeg, "jpeg", "-r", "64" } },
        { "YCbCr 2x2 tiles", 80, 72, 3, PHOTOMETRIC_RGB, { jpeg, "jpeg", "-t", "-w", "32", "-l", "32" } },
        { "CMYK", 40, 24, 4, PHOTOMETRIC_SEPARATED, { jpeg, "jpeg", "-r", "8" } },
    };
    const FileFormatTiff format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no case can read a file left by an earlier one.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.tif"));
        const QString path = dir.filePath(QStringLiteral("jpeg.tif"));
        ASSERT_TRUE(writeSource(source, c.width, c.height, c.samples, c.photometric));
        ASSERT_TRUE(run(QStringLiteral("tiffcp"), c.tiffcp + QStringList { source, path }));
        std::vector<unsigned char> want;
        int samples = 0;
        ASSERT_TRUE(decodeWithLibtiff(path, want, samples));

        QFile device(path);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        // The sizes are asserted first, since a different width would shift the rows and make the
        // sample comparison meaningless.
        ASSERT_EQ(plane.width(), c.width);
        ASSERT_EQ(plane.height(), c.height);
        const std::vector<unsigned char> got = samplesOf(plane);
        ASSERT_EQ(got.size(), want.size());
        int worst = 0;
        std::size_t at = 0;
        // The strict comparison keeps the first position of the largest difference, not the last.
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::abs(int(got[i]) - int(want[i])) > worst) {
                worst = std::abs(int(got[i]) - int(want[i]));
                at = i;
            }
        const std::size_t p0 = at / 3 * 3;
        EXPECT_LE(worst, 2) << "at sample " << at << " of " << got.size() << ": " << int(got[p0]) << " "
                            << int(got[p0 + 1]) << " " << int(got[p0 + 2]) << " vs " << int(want[p0]) << " "
                            << int(want[p0 + 1]) << " " << int(want[p0 + 2]);
        EXPECT_LE(worst, 2);
    }
}

// One JPEG-compressed gray file from libtiff, its bytes for the damage cases.
QByteArray grayJpegFile(QTemporaryDir& dir)
{
    const QString source = dir.filePath(QStringLiteral("source.tif"));
    const QString path = dir.filePath(QStringLiteral("jpeg.tif"));
    // The conversion runs only if the source was written; either failure gives an empty array,
    // which the caller asserts against.
    if (!writeSource(source, 32, 32, 1, PHOTOMETRIC_MINISBLACK)
        || !run(QStringLiteral("tiffcp"), { QStringLiteral("-c"), QStringLiteral("jpeg"), source, path }))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each case changes one spot of an intact file and expects the load to fail. Wrong values in the
// frame header give "Damaged file!", references to missing tables give "Read error!".
TEST(TiffJpegDecoding, DamagedStreamsFail)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty())
        GTEST_SKIP() << "needs tiffcp";
    TIFFSetWarningHandler(quiet);
    TIFFSetErrorHandler(quiet);
    QTemporaryDir dir;
    const QByteArray original = grayJpegFile(dir);
    ASSERT_FALSE(original.isEmpty());
    // The strip's own stream: SOI, then its frame.
    const int sof = original.indexOf(QByteArray("\xFF\xC0", 2));
    // The lengths are passed because the search is for raw bytes. The order check below makes sure
    // that the scan header found belongs behind the frame header.
    const int sos = original.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(sof, 0);
    ASSERT_GT(sos, sof);
    struct Damage
    {
        const char* name;
        std::function<void(QByteArray&)> apply;
        const char* message;
    };
    // Offsets count from the marker's FF byte. In the frame header 4 is the precision, 9 the
    // component count and 12 the first component's quantisation table. In the scan header 6 holds
    // the table selectors, DC in the high half and AC in the low, so 0x07 selects DC table 0 and
    // AC table 7.
    const Damage damages[] = {
        { "two components", [&](QByteArray& b) { b[sof + 9] = 2; }, "Damaged file!" },
        { "precision of 16 bits", [&](QByteArray& b) { b[sof + 4] = 16; }, "Damaged file!" },
        { "an AC table never defined", [&](QByteArray& b) { b[sos + 6] = char(0x07); }, "Read error!" },
        { "a quantisation table never defined", [&](QByteArray& b) { b[sof + 12] = 9; }, "Read error!" },
        { "entropy-coded data cut short", [&](QByteArray& b) { b.truncate(sos + 40); }, nullptr },
    };
    const FileFormatTiff format;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Damage is applied to a fresh copy, so sof and sos stay valid for the next case and
        // damages don't add up.
        QByteArray bytes = original;
        d.apply(bytes);
        QBuffer device(&bytes);
        PixelPlane plane;
        ProfilePtr profile;
        Document::shared_ptr<Document::MetaData> metadata;
        EXPECT_FALSE(format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr));
        // A null message means that the failure is required but its text is left open.
        if (d.message) {
            EXPECT_EQ(format.LastError().toStdString(), d.message);
        }
    }
}

} // namespace test_tiffjpegdecoding
