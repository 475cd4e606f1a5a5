// The TIFF writer against libtiff and against this program's own reader: every compression,
// planar configuration, division and byte order decodes to the samples written, the directories
// carry their tags in ascending order and a thumbnail follows the image.

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "support/cancelatstep.h"
#include "support/poolthreads.h"
#include "support/shortdevice.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test_tiffwriter {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

// Saves generated planes through the TIFF writer and checks the bytes by two routes: libtiff,
// which shows what is stored in the file, and the program's own reader, which must give the plane
// back. makePlane supplies the pixels, configure and saveTo set up and run a save, and samplesOf
// extracts the samples to compare, converted to the stored Lab form when asked. The remaining
// tests cover full devices, cancelling, JPEG requests, thumbnail size and strips written on
// several threads. A layout bundles the writer settings that the tests vary.
struct Layout
{
    const char* name;
    // The value of the TIFF Compression tag: 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits,
    // 32946 the older Deflate code.
    unsigned short compression;
    // The PlanarConfiguration tag: 1 stores whole pixels, 2 stores each channel in blocks of its
    // own.
    unsigned short planar;
    unsigned division;
    // The two bytes that open a TIFF file, 0x4949 (II) for little-endian and 0x4D4D (MM) for
    // big-endian.
    unsigned short byteOrder;
};

// Other tests pick entries by position: the cancel test uses the first and the thumbnail test the
// third, so new layouts belong at the end.
const Layout layouts[] = {
    { "none, contiguous, one strip, II", 1, 1, FileSaveOptionsTiff::WholeImage, 0x4949 },
    { "LZW, separate, strips, MM", 5, 2, FileSaveOptionsTiff::Strips, 0x4D4D },
    { "Deflate, contiguous, tiles, MM", 8, 1, FileSaveOptionsTiff::Tiles, 0x4D4D },
    { "PackBits, separate, tiles, II", 32773, 2, FileSaveOptionsTiff::Tiles, 0x4949 },
    { "old Deflate code, contiguous, strips, II", 32946, 1, FileSaveOptionsTiff::Strips, 0x4949 },
};

// A plane whose every sample depends on its position and channel, in the plane's own element type.
template <class T> PixelPlane makePlane(ColorSpace space, bool alpha, ChannelType type, int width, int height)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), type, SizeT<int>(width, height));
    // With FilterExtra the alpha channel counts as one more interleaved sample, so n below is 4
    // for RGBA and 3 for RGB.
    const PixelFormat format = plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor);
    const unsigned n = unsigned(format.count());
    std::vector<T> row(std::size_t(width) * n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < n; ++c) {
                // Different steps for column, row and channel make shifted or swapped samples
                // visible. At x = 2, y = 1, c = 1 this is 74 + 11 + 71 = 156: stored as 156 in 8
                // bits, 156 * 263 = 41028 in 16 bits and 156 / 999 as float. The factor 263
                // spreads 16-bit values over both bytes, so a wrong byte order shows too.
                const unsigned v = unsigned(x * 37 + y * 11 + int(c) * 71);
                if constexpr (std::is_same_v<T, float>)
                    row[std::size_t(x) * n + c] = float(v % 1000) / 999.0f;
                else if constexpr (std::is_same_v<T, unsigned short>)
                    row[std::size_t(x) * n + c] = T((v * 263u) & 0xFFFF);
                else
                    row[std::size_t(x) * n + c] = T(v & 0xFF);
            }
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), unsigned(row.size() * sizeof(T)), format);
    }
    return plane;
}

struct Saved
{
    // Stays false unless the writer reports success; error then holds the format's text.
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// The layout's options in a record for plane: strips of 7 rows, tiles of 32 x 16.
void configure(FileSaveOptionsTiff& tiff, const PixelPlane& plane, bool alpha, const Layout& layout)
{
    tiff.SetUsedAlpha(alpha);
    tiff.compression = layout.compression;
    tiff.planarConfig = layout.planar;
    tiff.division = layout.division;
    tiff.byteOrder = layout.byteOrder;
    // Strip and tile sizes are set whatever the division. Neither fits the 75 x 40 test planes
    // evenly: 40 rows make five strips of 7 and one of 5, and the tiles form a 3 x 3 grid whose
    // last column has 11 used columns and whose last row has 8 used rows.
    tiff.rowsPerStrip = 7;
    tiff.tileWidth = 32;
    tiff.tileHeight = 16;
    tiff.data = plane;
}

// Saves to device; false with the format's text on failure.
bool saveTo(QIODevice& device, const PixelPlane& plane, bool alpha, const Layout& layout, QString& error,
    ProgressData* progress = nullptr)
{
    const FileFormatTiff format;
    // The capabilities passed here and the flag given to SetUsedAlpha in configure come from the
    // same argument, so the options are created and filled in with one view of alpha.
    BaseCaps present = alpha ? BaseCaps(CapAlpha) : BaseCaps();
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), plane.colorChannelType(), plane.size(), present, LostFeatures());
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    EXPECT_NE(tiff, nullptr);
    // EXPECT_NE records the failure but does not stop, so this return keeps configure from
    // dereferencing null.
    if (!tiff)
        return false;
    configure(*tiff, plane, alpha, layout);
    // The caller opens the device and keeps it alive until Save returns.
    tiff->targetDevice = &device;
    const bool ok = format.Save(options, progress);
    // The text belongs to this format object, so it has to be fetched before the object goes out
    // of scope.
    error = format.LastError();
    return ok;
}

// Saves into memory: the buffer writes straight into saved.bytes, and saveTo fills in the error
// text by reference.
Saved save(const PixelPlane& plane, bool alpha, const Layout& layout, ProgressData* progress = nullptr)
{
    Saved saved;
    QBuffer buffer(&saved.bytes);
    buffer.open(QIODevice::WriteOnly);
    saved.ok = saveTo(buffer, plane, alpha, layout, saved.error, progress);
    return saved;
}

// libtiff's decoding of the first directory: interleaved samples of the element type.
template <class T> struct Decoded
{
    // Set at the very end of decoding, so an early return leaves it false even when some fields
    // are already filled.
    bool ok = false;
    uint16_t compression = 0, planar = 0, samples = 0, bits = 0;
    std::vector<T> samplesOf; // interleaved
    uint32_t thumbWidth = 0, thumbHeight = 0;
    uint32_t thumbSubfile = 0;
};

// Writes the bytes to a temporary file, since TIFFOpen takes a path, then decodes the first
// directory block by block into interleaved samples and reads the size and type of the directory
// after it. Strips are handled as tiles of full image width, so one loop serves both divisions.
template <class T> Decoded<T> decodeWithLibtiff(const QByteArray& bytes)
{
    Decoded<T> out;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.tif"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return out;
    // Closing flushes the data to disk before libtiff opens the same path.
    file.close();
    // Declared after the temporary directory, so the TIFF handle is closed before the directory is
    // deleted.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.toLocal8Bit().constData(), "r"), TIFFClose);
    if (!tif)
        return out;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    // The defaulted getter supplies the standard's default when a tag is absent, where the plain
    // one would leave the variable untouched.
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &out.compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &out.planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &out.samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &out.bits);
    const std::size_t n = out.samples;
    out.samplesOf.assign(std::size_t(width) * height * n, T {});
    const bool separate = out.planar == 2;
    const bool tiled = TIFFIsTiled(tif.get());
    std::vector<unsigned char> block(std::size_t(tiled ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get())));
    uint32_t tw = width, th = 0;
    if (tiled) {
        TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &th);
    } else {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &th);
        // RowsPerStrip defaults to 2^32 - 1, meaning a single strip. Limiting it to the image
        // height keeps y0 + th from overflowing in the loops below.
        th = std::min(th, height);
    }
    // Separate planes need a pass for each channel; contiguous data takes one pass with p = 0.
    for (uint32_t p = 0; p < (separate ? n : 1u); ++p)
        for (uint32_t y0 = 0; y0 < height; y0 += th)
            for (uint32_t x0 = 0; x0 < width; x0 += tw) {
                // A size of -1 asks for the whole block, which the buffer was sized for.
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(
                        tif.get(), TIFFComputeTile(tif.get(), x0, y0, 0, uint16_t(p)), block.data(), -1)
                    : TIFFReadEncodedStrip(tif.get(), TIFFComputeStrip(tif.get(), y0, uint16_t(p)), block.data(), -1);
                if (got < 0)
                    return out;
                // libtiff has already swapped the samples to the machine's byte order, so the cast
                // also holds for MM files.
                const T* in = reinterpret_cast<const T*>(block.data());
                const std::size_t perPixel = separate ? 1 : n;
                // Edge tiles are stored at full size with padding, so the copy stops at the image
                // border while the source still steps by tw. With tiles of 32 x 16, pixel (70, 20)
                // lies in the tile at (64, 16) and is read from position 4 * 32 + 6 = 134, times
                // the samples per pixel.
                for (uint32_t y = y0; y < std::min(height, y0 + th); ++y)
                    for (uint32_t x = x0; x < std::min(width, x0 + tw); ++x)
                        for (std::size_t s = 0; s < perPixel; ++s)
                            out.samplesOf[(std::size_t(y) * width + x) * n + (separate ? p : s)]
                                = in[(std::size_t(y - y0) * tw + (x - x0)) * perPixel + s];
            }
    // This moves libtiff on to the next directory, so it has to come after the last block of the
    // main image is read. Without a second directory the thumbnail fields stay 0.
    if (TIFFReadDirectory(tif.get())) {
        TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &out.thumbWidth);
        TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &out.thumbHeight);
        TIFFGetField(tif.get(), TIFFTAG_SUBFILETYPE, &out.thumbSubfile);
    }
    out.ok = true;
    return out;
}

// Reads a plane as interleaved samples. With labSigned the Lab channels are turned into the
// numbers the file stores, for comparison with libtiff's output; without it the plane's own values
// are returned.
template <class T> std::vector<T> samplesOf(const PixelPlane& plane, bool alpha, bool labSigned)
{
    const PixelFormat format = plane.pixelFormat(alpha ? FilterColor | FilterExtra : FilterColor);
    const std::size_t n = std::size_t(format.count());
    std::vector<T> out(std::size_t(plane.width()) * plane.height() * n);
    getData(plane, plane.rect(), out.data(), unsigned(std::size_t(plane.width()) * n * sizeof(T)), format);
    if constexpr (std::is_same_v<T, float>) {
        // Float Lab is stored as CIELab numbers: L* 0..100, a* and b* about 0.
        if (labSigned) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                // A value of 0.5 becomes 50 for L* and -0.5 for a* or b*. The arithmetic runs in
                // double and is rounded to single once, which matters because the results are
                // compared exactly.
                const double v = std::clamp(double(out[i]), 0.0, 1.0);
                if (i % n == 0)
                    out[i] = float(v * 100.0);
                else if (i % n <= 2)
                    out[i] = float(v * 255.0 - 128.0);
            }
        }
    } else {
        if (labSigned) {
            // TIFF stores integer a* and b* as signed numbers, while the plane keeps them offset
            // by half the range. Flipping the top bit converts between the two: an 8-bit 128
            // becomes 0, and 200 becomes 72. L* at position 0 is left alone.
            for (std::size_t i = 0; i < out.size(); ++i)
                if (i % n == 1 || i % n == 2)
                    out[i] = T(out[i] ^ (1u << (sizeof(T) * 8 - 1)));
        }
    }
    return out;
}

struct Source
{
    const char* name;
    ColorSpace space;
    bool alpha;
};

const Source sources[] = {
    { "gray", CsGray, false },
    { "RGB", CsRGB, false },
    { "RGBA", CsRGB, true },
    { "CMYK", CsCMYK, false },
    { "Lab", CsLab, false },
};

// Goes through all pairs of source and layout. The failing pair is named in the messages, and an
// ASSERT here leaves this helper, skipping the pairs that remain.
template <class T> void checkAgainstLibtiff(ChannelType type)
{
    for (const Source& source : sources)
        for (const Layout& layout : layouts) {
            const std::string name = std::string(source.name) + ", " + layout.name;
            const PixelPlane plane = makePlane<T>(source.space, source.alpha, type, 75, 40);
            const Saved saved = save(plane, source.alpha, layout);
            ASSERT_TRUE(saved.ok) << name << ": " << saved.error.toStdString();
            const Decoded<T> decoded = decodeWithLibtiff<T>(saved.bytes);
            ASSERT_TRUE(decoded.ok) << name;
            // The older Deflate code is accepted as a request but expected in the file as 8, the
            // current one.
            EXPECT_EQ(decoded.compression, layout.compression == 32946 ? 8 : layout.compression) << name;
            EXPECT_EQ(decoded.planar, layout.planar) << name;
            EXPECT_EQ(decoded.bits, sizeof(T) * 8) << name;
            const bool signedLab = source.space == CsLab;
            EXPECT_EQ(decoded.samplesOf, samplesOf<T>(plane, source.alpha, signedLab)) << name;
            // A plane smaller than the thumbnail limit is not enlarged: the thumbnail has the size
            // of the image.
            EXPECT_EQ(decoded.thumbWidth, 75u) << name;
            EXPECT_EQ(decoded.thumbHeight, 40u) << name;
            EXPECT_EQ(decoded.thumbSubfile, unsigned(FILETYPE_REDUCEDIMAGE)) << name;
        }
}

TEST(TiffWriter, LibtiffDecodesEightBitSamples)
{
    checkAgainstLibtiff<unsigned char>(TypeU8);
}

TEST(TiffWriter, LibtiffDecodesSixteenBitSamples)
{
    checkAgainstLibtiff<unsigned short>(TypeU16);
}

TEST(TiffWriter, LibtiffDecodesFloatSamples)
{
    checkAgainstLibtiff<float>(TypeFloat);
}

// Float Lab goes through CIELab numbers in single precision (L* = 100 v, a* = 255 v - 128), which
// cannot hold every float of the plane: those channels come back within this distance.
constexpr float LabRoundTripTolerance = 1.0f / (1 << 23);

// Saves every source in every layout and loads it back with our own reader: samples come back
// exactly, but for float Lab colour channels.
template <class T> void checkOwnRoundTrip(ChannelType type)
{
    for (const Source& source : sources)
        for (const Layout& layout : layouts) {
            const std::string name = std::string(source.name) + ", " + layout.name;
            const PixelPlane plane = makePlane<T>(source.space, source.alpha, type, 75, 40);
            const Saved saved = save(plane, source.alpha, layout);
            ASSERT_TRUE(saved.ok) << name;
            // QBuffer needs an array it may modify, so the reader gets a copy.
            QByteArray copy = saved.bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            const FileFormatTiff format;
            PixelPlane loaded;
            ProfilePtr profile;
            Document::shared_ptr<Document::MetaData> metadata;
            ASSERT_TRUE(format.LoadPlane(&buffer, loaded, profile, metadata, nullptr, nullptr))
                << name << ": " << format.LastError().toStdString();
            ASSERT_EQ(loaded.size(), plane.size()) << name;
            ASSERT_EQ(loaded.colorChannelType(), type) << name;
            // Both sides are read in the plane's own form, so the Lab conversion is left out even
            // for Lab sources.
            const std::vector<T> want = samplesOf<T>(plane, source.alpha, false);
            const std::vector<T> got = samplesOf<T>(loaded, source.alpha, false);
            ASSERT_EQ(got.size(), want.size()) << name;
            const bool floatLab = type == TypeFloat && source.space == CsLab;
            // Used just for float Lab, where the colour channels number three; for gray and CMYK
            // the condition below fails before this count matters.
            const std::size_t channels = 3 + (source.alpha ? 1 : 0);
            for (std::size_t i = 0; i < want.size(); ++i) {
                if (floatLab && i % channels < 3)
                    ASSERT_NEAR(double(got[i]), double(want[i]), LabRoundTripTolerance) << name << ", sample " << i;
                else
                    ASSERT_EQ(got[i], want[i]) << name << ", sample " << i;
            }
        }
}

TEST(TiffWriter, OwnReaderRoundTripsEightBitPlanes)
{
    checkOwnRoundTrip<unsigned char>(TypeU8);
}

TEST(TiffWriter, OwnReaderRoundTripsSixteenBitPlanes)
{
    checkOwnRoundTrip<unsigned short>(TypeU16);
}

TEST(TiffWriter, OwnReaderRoundTripsFloatPlanes)
{
    checkOwnRoundTrip<float>(TypeFloat);
}

using Nuvra::Test::ShortDevice;

TEST(TiffWriter, FailuresAreReported)
{
    const PixelPlane plane = makePlane<unsigned char>(CsRGB, false, TypeU8, 64, 64);
    const FileFormatTiff format;
    // The limits stop the device at different stages, from the very first byte to well into the
    // data. The options stay as created here, apart from the data and the device.
    for (qint64 limit : { 0, 10, 400, 5000, 12000 }) {
        SaveOptionsPtr options
            = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), BaseCaps(), LostFeatures());
        auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
        tiff->data = plane;
        ShortDevice device(limit);
        device.open(QIODevice::WriteOnly);
        tiff->targetDevice = &device;
        EXPECT_FALSE(format.Save(options, nullptr)) << "device full after " << limit << " bytes";
    }
    ProgressData progress;
    // Cancelled before the save begins, so the outcome does not depend on timing.
    progress.setCanceled();
    const Saved cancelled = save(plane, false, layouts[0], &progress);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, QStringLiteral("Canceled by user"));
}

TEST(TiffWriter, JpegRequestsAreWrittenWithDeflate)
{
    const PixelPlane plane = makePlane<unsigned short>(CsRGB, true, TypeU16, 20, 10);
    // Asks for compression 7. The samples must still come back exactly, which lossy JPEG coding
    // would not give.
    const Saved saved = save(plane, true, { "JPEG", 7, 1, FileSaveOptionsTiff::Strips, 0x4949 });
    ASSERT_TRUE(saved.ok);
    const Decoded<unsigned short> decoded = decodeWithLibtiff<unsigned short>(saved.bytes);
    EXPECT_EQ(decoded.compression, 8);
    EXPECT_EQ(decoded.samplesOf, samplesOf<unsigned short>(plane, true, false));
}

TEST(TiffWriter, ThumbnailFitsTheLongerSide)
{
    const PixelPlane plane = makePlane<unsigned char>(CsRGB, false, TypeU8, 1000, 500);
    const Saved saved = save(plane, false, layouts[2]);
    ASSERT_TRUE(saved.ok);
    const Decoded<unsigned char> decoded = decodeWithLibtiff<unsigned char>(saved.bytes);
    // The longer side shrinks from 1000 to 256, and the shorter one by the same factor: 500 *
    // 0.256 = 128.
    EXPECT_EQ(decoded.thumbWidth, 256u);
    EXPECT_EQ(decoded.thumbHeight, 128u);
}

// Layouts whose strips are written on several threads.
const Layout threadedLayouts[] = {
    { "none, contiguous, strips, II", 1, 1, FileSaveOptionsTiff::Strips, 0x4949 },
    { "Deflate, separate, strips, MM", 8, 2, FileSaveOptionsTiff::Strips, 0x4D4D },
};

TEST(TiffWriter, StripsWrittenOnSeveralThreadsReportARefusedWrite)
{
    const Nuvra::Test::PoolThreads pool(4);
    // With 7 rows to a strip, 300 rows make 43 strips, the last of 6 rows, and three times as many
    // with separate planes, which gives several threads work to share.
    const PixelPlane plane = makePlane<unsigned short>(CsRGB, false, TypeU16, 120, 300);
    for (const Layout& layout : threadedLayouts) {
        const Saved whole = save(plane, false, layout);
        ASSERT_TRUE(whole.ok) << layout.name << ": " << whole.error.toStdString();
        // The file size is taken from a complete save first, because it depends on the layout. The
        // limits then refuse a write near the start, in the middle and within the last 8 bytes.
        for (const qint64 limit : { qint64(100), whole.bytes.size() / 3, whole.bytes.size() - 8 }) {
            ShortDevice device(limit);
            device.open(QIODevice::WriteOnly);
            QString error;
            EXPECT_FALSE(saveTo(device, plane, false, layout, error)) << layout.name << ", full after " << limit;
            // A failure must also carry a text, whichever thread's write was refused.
            EXPECT_FALSE(error.isEmpty()) << layout.name << ", full after " << limit;
        }
    }
}

// A file that cannot be opened gives an empty array. The cancel test compares with text that is
// not empty, so a missing target counts as a failure.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TiffWriter, CancelDuringAThreadedSaveKeepsTheOldFile)
{
    const Nuvra::Test::PoolThreads pool(4);
    const PixelPlane plane = makePlane<unsigned short>(CsRGB, false, TypeU16, 120, 300);
    FileFormatManager registry;
    registry.SetSilentMode(true);
    const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("photo.tif"));
    const QByteArray old = "the user's photo, not to be lost";
    {
        // The inner scope closes the file, so its contents are on disk before a save replaces or
        // keeps it.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Builds fresh options for each attempt, aimed at the existing file, so nothing carries over
    // from a cancelled save.
    const auto record = [&](const Layout& layout) {
        SaveOptionsPtr options = registry.GetNativeSaveOptions(target, plane, metadata);
        auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
        EXPECT_NE(tiff, nullptr);
        if (tiff)
            configure(*tiff, plane, false, layout);
        return options;
    };
    for (const Layout& layout : threadedLayouts) {
        // The steps of a whole save, counted in a copy beside the target.
        Nuvra::Test::CancelAtStep counter(0);
        // A counter made with 0 lets the save run to its end while counting steps. Writing to
        // another name leaves the target untouched.
        SaveOptionsPtr counted = registry.GetNativeSaveOptions(dir.filePath(QStringLiteral("x.tif")), plane, metadata);
        configure(*dynamic_cast<FileSaveOptionsTiff*>(counted.get()), plane, false, layout);
        ASSERT_TRUE(registry.Save(counted, &counter)) << layout.name;
        // The copy has to go before the listing is taken, so that the listing shows the directory
        // as it was before the cancelled saves.
        ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("x.tif"))));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Cancels at the first step, a third of the way through and just before the last step; 30
        // counted steps would give 1, 10 and 29. A save needs at least three steps for this, since
        // step 0 means no cancelling.
        for (const int step : { 1, counter.steps() / 3, counter.steps() - 1 }) {
            Nuvra::Test::CancelAtStep progress(step);
            EXPECT_FALSE(registry.Save(record(layout), &progress)) << layout.name << ", cancelled at " << step;
            EXPECT_EQ(contents(target), old) << layout.name << ", cancelled at " << step;
            // Hidden entries are listed too, so a temporary file whose name starts with a dot
            // would also be noticed.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
                << layout.name << ", cancelled at " << step << ": nothing is left beside the target";
        }
    }
}

} // namespace test_tiffwriter
