// JPEG-compressed TIFF files from the writer, decoded by libtiff: gray, RGB (as YCbCr) and CMYK,
// strips and tiles, both byte orders, odd sizes; the decoded samples stay close to the source.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "support/shortdevice.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffjpegoracle {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

using Painter = std::function<unsigned char(int x, int y, unsigned channel)>;

// Soft gradients with a gentle wave: the kind of content JPEG keeps well.
unsigned char smooth(int x, int y, unsigned channel)
{
    // The amplitudes add up to 110, so values lie between 18 and 238 and the clamp changes
    // nothing. Staying clear of 0 and 255 also leaves room for JPEG's errors in both directions.
    const double v = 128 + 60 * std::sin(x * 0.07 + channel) + 50 * std::cos(y * 0.05 - channel * 0.5);
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Builds an 8-bit plane from a painter that is called with the channel's position in the
// interleaved pixel, so channel 0 is the first one of the plane's own colour format.
PixelPlane makePlane(ColorSpace space, int width, int height, const Painter& paint)
{
    PixelPlane plane(ChannelSet::standardChannels(space, false), TypeU8, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(FilterColor);
    const unsigned n = unsigned(format.count());
    std::vector<unsigned char> row(std::size_t(width) * n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < n; ++c)
                row[std::size_t(x) * n + c] = paint(x, y, c);
        // The rectangle's far edges are exclusive, so y to y + 1 is a single row and the buffer's
        // size is its stride.
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size()), format);
    }
    return plane;
}

// Gives the source in the layout of Decoded::pixels, interleaved and without row padding, so both
// can go to psnr and largestError.
std::vector<unsigned char> samplesOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterColor);
    const std::size_t n = std::size_t(format.count());
    std::vector<unsigned char> out(std::size_t(plane.width()) * plane.height() * n);
    getData(plane, plane.rect(), out.data(), unsigned(std::size_t(plane.width()) * n), format);
    return out;
}

// The case tables fill this by position, so the field order matters: { O::Tiles, 0x4949, 90, 16,
// 32, 16 } means 16 rows per strip and tiles 32 wide and 16 high. Fields left out at the end keep
// the defaults given here.
struct Request
{
    unsigned division = FileSaveOptionsTiff::WholeImage;
    // The first two bytes of a TIFF file: 0x4949 is "II", little-endian, and 0x4D4D is "MM",
    // big-endian.
    unsigned short byteOrder = 0x4949;
    unsigned quality = 90;
    unsigned rowsPerStrip = 16;
    unsigned tileWidth = 32;
    unsigned tileHeight = 32;
    // The value of the TIFF tag: 1 keeps a pixel's samples together, 2 asks for separate planes.
    unsigned short planar = 1;
};

// Saves the plane into memory with JPEG asked for. What the file really uses is the format's
// decision, so callers check the compression that libtiff reports.
QByteArray saveJpeg(const PixelPlane& plane, const Request& request)
{
    const FileFormatTiff format;
    // The options are created for this plane's colour space, sample type and size, then
    // overwritten with the request.
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), plane.colorChannelType(), plane.size(), BaseCaps(), LostFeatures());
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    EXPECT_NE(tiff, nullptr);
    tiff->compression = FileSaveOptionsTiff::CompressionJpeg;
    tiff->jpegQuality = request.quality;
    tiff->division = request.division;
    tiff->byteOrder = request.byteOrder;
    tiff->rowsPerStrip = request.rowsPerStrip;
    tiff->tileWidth = request.tileWidth;
    tiff->tileHeight = request.tileHeight;
    tiff->planarConfig = request.planar;
    tiff->data = plane;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tiff->targetDevice = &buffer;
    // A non-fatal check, because an ASSERT can't be used in a function that returns a value. After
    // a failed save the bytes written so far are returned and the decoding step judges them.
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// What libtiff said while decoding; any error or warning fails the case.
std::string libtiffMessages;

// Appends one line per message. Text beyond 511 characters is cut, and a null module name is
// replaced because a std::string can't be built from null.
void collect(const char* module, const char* fmt, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), fmt, args);
    libtiffMessages += std::string(module ? module : "") + ": " + text + "\n";
}

// ok turns true only after the last block was read. Until then the tags may be filled in and
// pixels may be partly zeros, so callers assert ok first.
struct Decoded
{
    bool ok = false;
    uint16_t compression = 0, photometric = 0, planar = 0, samples = 0;
    uint16_t subsampling[2] = { 0, 0 };
    // Length of the shared JPEG tables tag; 0 means that the file has none.
    uint32_t tablesBytes = 0;
    std::vector<unsigned char> pixels; // interleaved, as many samples as the source
};

// Reads every strip or tile with libtiff; YCbCr comes back as RGB through libtiff's JPEG colour mode.
Decoded decodeWithLibtiff(const QByteArray& bytes)
{
    Decoded out;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jpeg.tif"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return out;
    // libtiff opens the file by its path, so the bytes must have left QFile's buffer before that.
    file.close();
    // The messages are global and would otherwise carry over from the previous file into this
    // one's check.
    libtiffMessages.clear();
    // The handlers go in before the open call, which already parses the directory and can complain
    // about it. They are process-wide, so the old ones are kept for the other tests.
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(collect);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(collect);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
    // Has to be called before each return from here on, or later libtiff calls would keep adding
    // to libtiffMessages.
    const auto restore = [&] {
        TIFFSetErrorHandler(oldError);
        TIFFSetWarningHandler(oldWarning);
    };
    if (!tif) {
        restore();
        return out;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &out.compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PHOTOMETRIC, &out.photometric);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &out.planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &out.samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_YCBCRSUBSAMPLING, &out.subsampling[0], &out.subsampling[1]);
    void* tables = nullptr;
    // Without the tag the length is set to 0 explicitly rather than relying on what the failed
    // call left there.
    if (TIFFGetField(tif.get(), TIFFTAG_JPEGTABLES, &out.tablesBytes, &tables) != 1)
        out.tablesBytes = 0;
    // Must precede the size queries below: with RGB output a block has three full bytes per pixel,
    // while without it libtiff reports the smaller size of the subsampled layout.
    if (out.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const std::size_t n = out.samples;
    out.pixels.assign(std::size_t(width) * height * n, 0);
    const bool tiled = TIFFIsTiled(tif.get());
    std::vector<unsigned char> block(std::size_t(tiled ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get())));
    uint32_t tw = width, th = 0;
    if (tiled) {
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &th);
    } else {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &th);
        // Cuts the default of 2^32 - 1 rows, used when the tag is absent, down to the image
        // height.
        th = std::min(th, height);
    }
    for (uint32_t y0 = 0; y0 < height; y0 += th)
        for (uint32_t x0 = 0; x0 < width; x0 += tw) {
            const tmsize_t got = tiled
                ? TIFFReadEncodedTile(tif.get(), TIFFComputeTile(tif.get(), x0, y0, 0, 0), block.data(), -1)
                : TIFFReadEncodedStrip(tif.get(), TIFFComputeStrip(tif.get(), y0, 0), block.data(), -1);
            if (got < 0) {
                restore();
                return out;
            }
            // Tiles have full size even where they overhang the image. For 75 x 40 in tiles of 32
            // x 16 the last column gives 11 columns and the last row 8 rows; the rest is padding
            // and is skipped, though tw stays the row length of block.
            for (uint32_t y = y0; y < std::min(height, y0 + th); ++y)
                for (uint32_t x = x0; x < std::min(width, x0 + tw); ++x)
                    for (std::size_t s = 0; s < n; ++s)
                        out.pixels[(std::size_t(y) * width + x) * n + s]
                            = block[(std::size_t(y - y0) * tw + (x - x0)) * n + s];
        }
    restore();
    out.ok = true;
    return out;
}

// Peak signal-to-noise ratio in dB for 8-bit samples, over all channels together. b must be at
// least as long as a. A mean squared error of 1 gives about 48.1 dB.
double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += double(int(a[i]) - int(b[i])) * double(int(a[i]) - int(b[i]));
    // The divisor is at least 1, so empty input counts as identical instead of dividing zero by
    // zero.
    const double mse = sum / double(std::max<std::size_t>(a.size(), 1));
    // Equal buffers would divide by zero in the logarithm's argument; 99 stands in for infinity
    // and passes each limit used here.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Finds a single wrong sample, which the average in psnr would hide in a large image. b must be at
// least as long as a.
int largestError(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// minPsnr is an exclusive lower limit in dB: 49 asks for a mean squared error below about 0.82, 42
// below about 4.1, and 17 below about 1300.
struct Case
{
    const char* name;
    ColorSpace space;
    int width;
    int height;
    Request request;
    double minPsnr;
};

TEST(TiffJpegOracle, LibtiffDecodesCloseToTheSource)
{
    using O = FileSaveOptionsTiff;
    // Strips of 7 cut 40 rows into five full strips and one of 5, none a multiple of the 16 rows
    // that a unit with 2 x 2 subsampling covers. On 1 x 1 images the limits are nearly exact: for
    // gray an error of one code gives 48.1 dB and misses 60, for RGB one sample may be off by one
    // but not two.
    const Case cases[] = {
        { "gray, one strip, II", CsGray, 75, 40, { O::WholeImage, 0x4949, 90 }, 49 },
        { "gray, strips of 16, MM", CsGray, 75, 40, { O::Strips, 0x4D4D, 90, 16 }, 49 },
        { "gray, tiles, II", CsGray, 75, 40, { O::Tiles, 0x4949, 90, 16, 32, 16 }, 49 },
        { "RGB, one strip, II", CsRGB, 75, 40, { O::WholeImage, 0x4949, 90 }, 42 },
        { "RGB, strips of 16, MM", CsRGB, 75, 40, { O::Strips, 0x4D4D, 90, 16 }, 42 },
        { "RGB, strips of 7, II", CsRGB, 75, 40, { O::Strips, 0x4949, 90, 7 }, 42 },
        { "RGB, tiles 32 x 16, MM", CsRGB, 75, 40, { O::Tiles, 0x4D4D, 90, 16, 32, 16 }, 42 },
        { "RGB, tiles 48 x 48, II", CsRGB, 75, 40, { O::Tiles, 0x4949, 90, 16, 48, 48 }, 42 },
        { "RGB, planar request written contiguous", CsRGB, 75, 40, { O::Strips, 0x4949, 90, 16, 32, 32, 2 }, 42 },
        { "RGB, 1 x 1", CsRGB, 1, 1, { O::WholeImage, 0x4949, 90 }, 50 },
        { "gray, 1 x 1, MM", CsGray, 1, 1, { O::WholeImage, 0x4D4D, 90 }, 60 },
        { "RGB, 17 x 9 odd", CsRGB, 17, 9, { O::WholeImage, 0x4D4D, 90 }, 40 },
        { "CMYK, one strip, II", CsCMYK, 75, 40, { O::WholeImage, 0x4949, 90 }, 46 },
        { "CMYK, strips of 16, MM", CsCMYK, 75, 40, { O::Strips, 0x4D4D, 90, 16 }, 46 },
        { "CMYK, tiles, II", CsCMYK, 75, 40, { O::Tiles, 0x4949, 90, 16, 32, 16 }, 46 },
        { "RGB, quality 100", CsRGB, 75, 40, { O::WholeImage, 0x4949, 100 }, 47 },
        { "RGB, quality 150 taken as 100", CsRGB, 75, 40, { O::WholeImage, 0x4949, 150 }, 47 },
        { "RGB, quality 1", CsRGB, 75, 40, { O::WholeImage, 0x4949, 1 }, 17 },
        { "RGB, quality 0 taken as 1", CsRGB, 75, 40, { O::WholeImage, 0x4949, 0 }, 17 },
    };
    for (const Case& c : cases) {
        const PixelPlane plane = makePlane(c.space, c.width, c.height, smooth);
        const QByteArray bytes = saveJpeg(plane, c.request);
        const Decoded decoded = decodeWithLibtiff(bytes);
        ASSERT_TRUE(decoded.ok) << c.name << "\n" << libtiffMessages;
        // A warning fails the case even if the pixels are right, so the file's structure is tested
        // along with its content.
        EXPECT_EQ(libtiffMessages, "") << c.name;
        EXPECT_EQ(decoded.compression, COMPRESSION_JPEG) << c.name;
        // This holds for the case that asks for separate planes as well: with JPEG the samples are
        // expected to be written together.
        EXPECT_EQ(decoded.planar, PLANARCONFIG_CONTIG) << c.name;
        // The same length is expected for each colour space, quality and layout in the list.
        EXPECT_EQ(decoded.tablesBytes, 574u) << c.name;
        const bool rgb = c.space == CsRGB;
        EXPECT_EQ(decoded.photometric,
            rgb                     ? PHOTOMETRIC_YCBCR
                : c.space == CsGray ? PHOTOMETRIC_MINISBLACK
                                    : PHOTOMETRIC_SEPARATED)
            << c.name;
        // RGB stores one pair of chroma samples for each 2 x 2 pixels; gray and CMYK keep all
        // their components at full size.
        EXPECT_EQ(decoded.subsampling[0], rgb ? 2 : 1) << c.name;
        EXPECT_EQ(decoded.subsampling[1], rgb ? 2 : 1) << c.name;
        const std::vector<unsigned char> source = samplesOf(plane);
        // psnr walks both buffers by the length of the first, so equal sizes are required before
        // it is called.
        ASSERT_EQ(decoded.pixels.size(), source.size()) << c.name;
        EXPECT_GT(psnr(decoded.pixels, source), c.minPsnr) << c.name;
    }
}

// Pixels that share chroma or a block with padding keep their colour: the padding repeats the
// image's edge instead of holding zeros or an earlier tile's pixels.
TEST(TiffJpegOracle, EdgePixelsKeepTheirColour)
{
    using O = FileSaveOptionsTiff;
    // A strong colour far from neutral, so zeros in the padding would pull the shared chroma
    // towards them and show at the edge.
    const auto flat = [](int, int, unsigned channel) -> unsigned char {
        return channel == 0 ? 200 : channel == 1 ? 30 : 60;
    };
    // The colour changes at column 32, exactly where the second tile starts. In a 49-pixel-wide
    // image that tile has 17 real columns, so column 48 shares its chroma with padding. Green left
    // over from the first tile would tint it.
    const auto stripes = [](int x, int, unsigned channel) -> unsigned char {
        return x < 32 ? (channel == 1 ? 220 : 10) : (channel == 0 ? 200 : channel == 1 ? 30 : 60);
    };
    struct EdgeCase
    {
        const char* name;
        int width;
        int height;
        Request request;
        Painter paint;
    };
    // Quality 100 keeps the quantisation loss small, so an error beyond the limit of 4 points to
    // the padding. Each size leaves a block partly outside the image, as with 5 rows in a unit of
    // 16.
    const EdgeCase cases[] = {
        { "odd strip", 17, 17, { O::WholeImage, 0x4949, 100 }, flat },
        { "strip rows below the MCU", 16, 5, { O::Strips, 0x4949, 100, 5 }, flat },
        { "first tile wider than the image", 20, 20, { O::Tiles, 0x4949, 100, 16, 32, 32 }, flat },
        { "edge tile after a different tile", 49, 40, { O::Tiles, 0x4D4D, 100, 16, 32, 32 }, stripes },
    };
    for (const EdgeCase& c : cases) {
        const PixelPlane plane = makePlane(CsRGB, c.width, c.height, c.paint);
        const Decoded decoded = decodeWithLibtiff(saveJpeg(plane, c.request));
        ASSERT_TRUE(decoded.ok) << c.name << "\n" << libtiffMessages;
        // The maximum is used here instead of psnr because the fault would touch just a few pixels
        // along the edge.
        EXPECT_LE(largestError(decoded.pixels, samplesOf(plane)), 4) << c.name;
    }
}

// JPEG is requested for planes that are not written with it here, and the save has to succeed with
// another compression rather than fail.
TEST(TiffJpegOracle, AlphaDeepAndLabPlanesAreWrittenWithDeflate)
{
    struct FallbackCase
    {
        const char* name;
        ColorSpace space;
        ChannelType type;
    };
    const FallbackCase cases[] = {
        { "Lab", CsLab, TypeU8 },
        { "16-bit RGB", CsRGB, TypeU16 },
        { "float gray", CsGray, TypeFloat },
    };
    for (const FallbackCase& c : cases) {
        // The plane is left unpainted since only the tags are checked. The decoded pixels would
        // not be comparable for 16-bit and float data anyway, as the decoder helper takes one byte
        // per sample.
        const PixelPlane plane(ChannelSet::standardChannels(c.space, false), c.type, SizeT<int>(9, 5));
        const Decoded decoded = decodeWithLibtiff(saveJpeg(plane, Request {}));
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.compression, COMPRESSION_ADOBE_DEFLATE) << c.name;
        EXPECT_EQ(decoded.tablesBytes, 0u) << c.name;
    }
}

// A JPEG frame's sides stay within what decoders take: a taller image is cut into strips below that height, and a
// strip wider than that is written with Deflate.
TEST(TiffJpegOracle, SidesBeyondTheFrameLimit)
{
    // compression is the expected outcome; the request is for JPEG in one piece in both cases.
    struct SideCase
    {
        const char* name;
        int width;
        int height;
        uint16_t compression;
    };
    // A JPEG frame stores its height and width in 16 bits, so 65535 is the most it can express and
    // 70000 exceeds it. Strips divide an image by rows only, so they help with the height but not
    // with the width.
    const SideCase cases[] = {
        { "70000 rows in one piece", 1, 70000, COMPRESSION_JPEG },
        { "70000 columns", 70000, 1, COMPRESSION_ADOBE_DEFLATE },
    };
    for (const SideCase& c : cases) {
        const PixelPlane plane = makePlane(CsGray, c.width, c.height, smooth);
        const Decoded decoded = decodeWithLibtiff(saveJpeg(plane, Request {}));
        ASSERT_TRUE(decoded.ok) << c.name << "\n" << libtiffMessages;
        EXPECT_EQ(libtiffMessages, "") << c.name;
        EXPECT_EQ(decoded.compression, c.compression) << c.name;
        // Required of the Deflate file too, which as a lossless one should reach the 99 of
        // identical buffers.
        EXPECT_GT(psnr(decoded.pixels, samplesOf(plane)), 45) << c.name;
    }
}

using Nuvra::Test::ShortDevice;

// The encoder writes byte by byte: a refused byte anywhere in a strip or its header fails the save.
TEST(TiffJpegOracle, RefusedWritesFailTheSave)
{
    const PixelPlane plane = makePlane(CsRGB, 64, 48, smooth);
    // A complete save first, to learn the size from which most of the limits below are taken.
    const QByteArray whole = saveJpeg(plane, Request { FileSaveOptionsTiff::Strips, 0x4949, 90, 16 });
    ASSERT_FALSE(whole.isEmpty());
    const FileFormatTiff format;
    // The limits stop the output at different depths, up to the point where just the final byte is
    // refused; even that must not count as success.
    for (qint64 limit : { qint64(9000), qint64(9050), whole.size() / 2, whole.size() - 4000, whole.size() - 1 }) {
        // Options are made anew for each limit because they carry the target device, which lives
        // for one round only.
        SaveOptionsPtr options
            = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), BaseCaps(), LostFeatures());
        auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
        tiff->compression = FileSaveOptionsTiff::CompressionJpeg;
        tiff->division = FileSaveOptionsTiff::Strips;
        tiff->rowsPerStrip = 16;
        tiff->data = plane;
        ShortDevice device(limit);
        device.open(QIODevice::WriteOnly);
        tiff->targetDevice = &device;
        // Non-fatal, so the remaining limits are still tried after one of them fails.
        EXPECT_FALSE(format.Save(options, nullptr)) << "device full after " << limit << " of " << whole.size();
    }
}

} // namespace test_tiffjpegoracle
