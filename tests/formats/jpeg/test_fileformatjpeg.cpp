/*
 * Drives the JPEG format through in-memory buffers and sparse files and checks the bytes it
 * writes, the pixels and metadata it reads back, and the error text it leaves on failure. Most
 * tests build a synthetic plane, encode it with save(), inspect the resulting markers with
 * countMarkers() and decode the same bytes with load(). Thumbnails are also tested one level
 * lower, on JpegFileStruct directly, because their dimensions and rejection rules are easier to
 * observe there. Failures are read from the format object's last error, which stays set between
 * calls, so a test that expects a particular text has to read it right after the operation that
 * failed.
 */
#include "formats/jpeg/fileformatjpeg.h"

#include "base/progressdata.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "support/criticalcapture.h"
#include "support/jpegtools.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <functional>

#include <gtest/gtest.h>

namespace test_fileformatjpeg {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Test;

using WarningCapture = MessageCapture<QtWarningMsg>;

// Every sample follows from its position, so no reference image is needed. In an RGB plane the red
// sample at x = 1, y = 2 has i = 3 and becomes 3 * 5 + 2 * 3 = 21. With alpha the fourth channel
// takes the same pattern and is neither opaque nor clear until a test overwrites it.
PixelPlane patternPlane(ColorSpace space, int width, int height, bool alpha = false)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), TypeU8, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(FilterAll);
    // Samples are one byte wide here, so the element count is also the byte stride given to
    // setData: 33 RGB pixels make 99.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * format.count());
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i * 5 + static_cast<std::size_t>(y) * 3) % 256);
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), static_cast<unsigned>(row.size()), format);
    }
    return plane;
}

// Saves the plane through the format; the file's bytes, empty on failure.
QByteArray save(const FileFormatJpeg& format, const PixelPlane& plane, const shared_ptr<MetaData>& metadata,
    BaseCaps used = CapProfile | CapExif)
{
    // The options are made for the plane's own colour space, so one helper serves grey, RGB and
    // CMYK.
    const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
    SaveOptionsPtr options = format.CreateNativeSaveOptions(space, TypeU8, plane.size(), CapProfile | CapExif, {});
    options->data = plane;
    options->metadata = metadata;
    // Both features are offered when the options are created; this line narrows what the save
    // uses, which is how a test switches EXIF off.
    options->usedFeatures = used;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->targetDevice = &buffer;
    if (!format.Save(options, nullptr))
        return {};
    return buffer.data();
}

// The result of one load. The metadata starts as an empty object, not a null pointer, so the load
// has something to fill in.
struct Loaded
{
    bool ok = false;
    PixelPlane plane;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata { new MetaData };
};

// The array is taken by value because QBuffer needs a modifiable one, while callers hold const
// files. The buffer is handed over unopened, so opening it is left to the format.
Loaded load(const FileFormatJpeg& format, QByteArray bytes)
{
    Loaded result;
    QBuffer buffer(&bytes);
    result.ok = format.LoadPlane(&buffer, result.plane, result.profile, result.metadata, nullptr, nullptr);
    return result;
}

// Counts the segments with this marker code whose payload starts with the prefix; the default
// prefix matches every payload. The prefix matters for APP1 (0xE1), which carries both EXIF and
// XMP.
int countMarkers(const QByteArray& stream, int code, const QByteArray& prefix = {})
{
    int count = 0;
    for (const JpegMarker& m : jpegMarkers(stream))
        count += m.code == code && m.payload.startsWith(prefix);
    return count;
}

// A missing section gives an invalid QVariant, which converts to an empty string or 0, so the
// caller's comparison fails instead of a null section being dereferenced.
QVariant stdValue(const shared_ptr<MetaData>& metadata, const char* name)
{
    const auto& section = metadata->GetSection("/STD");
    return section ? section->GetValue(name) : QVariant();
}

// The fixed answers about what the format can hold: Lab becomes RGB, CMYK stays, 16-bit samples
// become 8-bit and alpha is dropped.
TEST(FileFormatJpeg, Answers)
{
    const FileFormatJpeg format;
    EXPECT_EQ(int(format.FormatCaps()), 13);
    EXPECT_EQ(format.TrueColorSpace(CsLab), CsRGB);
    EXPECT_EQ(format.TrueColorSpace(CsCMYK), CsCMYK);
    EXPECT_EQ(format.TrueChannelType(TypeU16), TypeU8);
    EXPECT_EQ(
        format.TrueChannelSet(ChannelSet::standardChannels(CsRGB, true)), ChannelSet::standardChannels(CsRGB, false));

    // The length is given because the data contains zero bytes; without it the array would end
    // after the 8-byte PNG signature.
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    QBuffer device(&png);
    EXPECT_FALSE(format.CanLoadFile(&device));
    EXPECT_EQ(format.LastError(), "Bad File Format");
}

// Saves without metadata, checks which markers were written, then loads the file and compares
// profile and pixels with the source.
TEST(FileFormatJpeg, SavesAndLoadsEachColourSpace)
{
    const FileFormatJpeg format;
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    struct Case
    {
        const char* name;
        ColorSpace space;
        const char* standardProfile;
        // A JFIF header covers grey and YCbCr data, so the CMYK file is expected to have none and
        // to rely on its Adobe marker.
        int jfifMarkers;
    };
    const Case cases[] = {
        { "grey", CsGray, "*Gray22", 1 },
        { "RGB", CsRGB, "*sRGB", 1 },
        { "CMYK", CsCMYK, "*CMYK", 0 },
    };
    for (const Case& c : cases) {
        // Both sides are one more than a multiple of 8 (33 = 4 * 8 + 1, 17 = 2 * 8 + 1), so the
        // right and bottom edges end in partial blocks.
        const PixelPlane plane = patternPlane(c.space, 33, 17);
        const QByteArray file = save(format, plane, shared_ptr<MetaData>());
        ASSERT_FALSE(file.isEmpty()) << c.name << ": " << format.LastError().toStdString();
        // Without metadata: no APP1, but the standard profile in APP2 and the Adobe marker.
        EXPECT_EQ(countMarkers(file, 0xE1), 0) << c.name;
        // At least one, not exactly one: a profile that exceeds a single segment is split over
        // several APP2 markers.
        EXPECT_GE(countMarkers(file, 0xE2, "ICC_PROFILE"), 1) << c.name;
        EXPECT_EQ(countMarkers(file, 0xEE, "Adobe"), 1) << c.name;
        EXPECT_EQ(countMarkers(file, 0xE0, "JFIF"), c.jfifMarkers) << c.name;

        const Loaded loaded = load(format, file);
        ASSERT_TRUE(loaded.ok) << c.name << ": " << format.LastError().toStdString();
        // The loaded plane has an alpha channel although the saved one had none.
        EXPECT_EQ(loaded.plane.channelSet(FilterAll), ChannelSet::standardChannels(c.space, true)) << c.name;
        EXPECT_EQ(loaded.profile, registry->Get(QString::fromLatin1(c.standardProfile))) << c.name;
        // Both planes are read back without alpha, so the comparison covers just the channels that
        // the file stores.
        const PixelFormat format8(ChannelSet::standardChannels(c.space, false), TypeU8);
        std::vector<unsigned char> a(33 * 17 * format8.count());
        std::vector<unsigned char> b(a.size());
        getData(plane, RectT<int>(plane.size()), a.data(), 33 * format8.count(), format8);
        getData(loaded.plane, RectT<int>(plane.size()), b.data(), 33 * format8.count(), format8);
        // JPEG is lossy, so the largest single difference is bounded instead of asking for equal
        // samples.
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        EXPECT_LE(worst, 40) << c.name; // quality 90 on a busy pattern

        shared_ptr<MetaData> metadata(new MetaData);
        QByteArray bytes = file;
        QBuffer device(&bytes);
        // With no metadata in the file, the call is expected to return false, not success with an
        // empty result.
        EXPECT_FALSE(format.LoadMetaInfo(&device, metadata)) << c.name;
    }
}

// A plane of the type whose samples vary in every channel, row and column, so that the rounding
// of wide elements to 8 bits and every band boundary reach the encoded data.
PixelPlane fixturePlane(ColorSpace space, ChannelType type, int width, int height)
{
    // Rows are supplied as 16-bit samples whatever the plane's type is, so an 8-bit plane receives
    // values that setData had to reduce.
    const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU16);
    PixelPlane plane(ChannelSet::standardChannels(space, false), type, SizeT<int>(width, height));
    const std::size_t count = static_cast<std::size_t>(width) * format.count();
    std::vector<unsigned short> row(count);
    for (int y = 0; y < height; ++y) {
        // For i = 40, y = 2 the sum is 118520 + 1222 + 1600 % 997 = 120345, stored as 120345 -
        // 65536 = 54809. The recorded hashes depend on this formula, so changing it invalidates
        // all of them.
        for (std::size_t i = 0; i < count; ++i)
            row[i] = static_cast<unsigned short>((i * 2963 + static_cast<std::size_t>(y) * 611 + i * i % 997) % 65536);
        setData(plane, RectT<int>(0, y, width, y + 1), row.data(), static_cast<unsigned>(count * 2), format);
    }
    return plane;
}

// The encoded image data must not change with how the rows reach the encoder: the scan (from
// the last start-of-scan marker on) of fixed planes hashes to recorded values.
TEST(FileFormatJpeg, EncodedScanIsStable)
{
    // The sizes leave partial blocks at the edges, such as 150 = 18 * 8 + 6, and the single-row
    // case fills just one line of its blocks. A hash belongs to its size, type and the default
    // quality together.
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelType type;
        int width;
        int height;
        const char* sha256;
    };
    const Case cases[] = {
        { "8-bit grey, 150 x 130", CsGray, TypeU8, 150, 130,
            "85372cdb24a1604458611b258087b93433a072eb7b3263e32af2ae32e16425f2" },
        { "8-bit RGB, 131 x 200", CsRGB, TypeU8, 131, 200,
            "7a216dcf36833a48b8e322641b3bc9ad9cb734c353c1ca9e22a9e62817a8eb41" },
        { "16-bit RGB, 97 x 129", CsRGB, TypeU16, 97, 129,
            "33c6010e1e5b38c32bd2ab848da6ddc9abd0f8bba497569b5e81e90c6ed986de" },
        { "8-bit CMYK, 70 x 65", CsCMYK, TypeU8, 70, 65,
            "8e51deea187701661754b39b4f1d882cc38bc88e6504b2d2cccce69367283ae1" },
        { "8-bit RGB, one row", CsRGB, TypeU8, 300, 1,
            "80e5e1ffafe68eeeab4ef45b47259b4da4e12e3389f0aa2fb15fcee87b943527" },
    };
    const FileFormatJpeg format;
    for (const Case& c : cases) {
        const QByteArray file = save(format, fixturePlane(c.space, c.type, c.width, c.height), nullptr);
        // The search runs from the end because header segments may hold the same two bytes by
        // chance. Inside entropy-coded data a 0xFF byte is followed by a stuffed zero, so it
        // cannot look like a start-of-scan marker.
        const qsizetype scan = file.lastIndexOf(QByteArray("\xFF\xDA", 2));
        // lastIndexOf gives -1 when there is no match, and file.mid(-1) would then hash the wrong
        // bytes.
        ASSERT_GT(scan, 0) << c.name;
        // The profile and other segments in front of the scan stay out of the hash. A changed
        // Huffman table still shows, because it changes the coded bits.
        const QByteArray hash = QCryptographicHash::hash(file.mid(scan), QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(hash.toStdString(), c.sha256) << c.name;
    }
}

// Sets values in several metadata sections, saves, checks the resolution in the JFIF header and
// the APP1 segments, then loads the file and looks for the same values.
TEST(FileFormatJpeg, MetadataRoundTrip)
{
    const FileFormatJpeg format;
    struct Case
    {
        const char* name;
        QVariant xResolution;
        // Follows the EXIF codes, 2 for inch and 3 for centimetre, which are one higher than the
        // JFIF codes: 3 here has to become 2 in the header. An invalid value means that no unit is
        // set.
        QVariant unit;
        BaseCaps used;
        int jfifUnit; // 1 per inch, 2 per centimetre
        int jfifDensity;
        // Stands for two expectations: that the loaded metadata has an "/EXIF" section and that
        // the file has an XMP segment.
        bool exifDirectory;
    };
    // Read at run time, since the expected density without a unit depends on this setting and not
    // on a constant.
    const int screen = ScreenResolutionSetting();
    const Case cases[] = {
        { "300 per inch", 300.0, 2u, CapProfile | CapExif, 1, 300, true },
        { "300 per centimetre", 300.0, 3u, CapProfile | CapExif, 2, 300, true },
        { "299.7 cut to 299", 299.7, 2u, CapProfile | CapExif, 1, 299, true },
        { "no unit: the screen resolution", 300.0, QVariant(), CapProfile | CapExif, 1, screen, true },
        { "EXIF feature off", 300.0, 2u, CapProfile, 1, 300, false },
    };
    for (const Case& c : cases) {
        shared_ptr<MetaData> metadata(new MetaData);
        // The variable named std does not disturb std:: in this scope, because lookup of a name
        // before :: ignores variables.
        MetaDataSection& std = *metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
        std.SetValue("XResolution", c.xResolution);
        std.SetValue("YResolution", c.xResolution);
        if (c.unit.isValid())
            std.SetValue("ResolutionUnit", c.unit);
        std.SetValue("Copyright", QStringLiteral("(c) Somebody"));
        metadata.ExclusiveData()->rwGetSection("/EXIF").ExclusiveData()->SetValue("ExifVersion", QByteArray("0221"));
        metadata.ExclusiveData()->rwGetSection("/EXIF").ExclusiveData()->SetValue("FNumber", 2.8);
        metadata.ExclusiveData()->rwGetSection("XMP").ExclusiveData()->SetValue(
            "XMLPacket", QByteArray("<x:xmpmeta/>"));
        const QByteArray file = save(format, patternPlane(CsRGB, 64, 48), metadata, c.used);
        ASSERT_FALSE(file.isEmpty()) << c.name << ": " << format.LastError().toStdString();

        for (const JpegMarker& m : jpegMarkers(file)) {
            if (m.code == 0xE0 && m.payload.startsWith("JFIF")) {
                // The payload holds "JFIF" and a zero (bytes 0 to 4), the version (5 and 6), the
                // unit (7) and the horizontal density, high byte first (8 and 9). A density of 300
                // is stored as 1 and 44: 1 * 256 + 44.
                EXPECT_EQ(int(m.payload[7]), c.jfifUnit) << c.name;
                EXPECT_EQ((uchar(m.payload[8]) << 8) | uchar(m.payload[9]), c.jfifDensity) << c.name;
            }
        }
        EXPECT_EQ(countMarkers(file, 0xE1, "Exif"), 1) << c.name;
        EXPECT_EQ(countMarkers(file, 0xE1, "http://ns.adobe.com/xap/1.0/"), c.exifDirectory ? 1 : 0) << c.name;

        const Loaded loaded = load(format, file);
        ASSERT_TRUE(loaded.ok) << c.name;
        EXPECT_EQ(stdValue(loaded.metadata, "Copyright").toString(), "(c) Somebody") << c.name;
        EXPECT_EQ(stdValue(loaded.metadata, "Width").toUInt(), 64u) << c.name;
        const auto& exif = loaded.metadata->GetSection("/EXIF");
        // The section must be absent when the feature is off, so its values are read only when it
        // exists.
        ASSERT_EQ(bool(exif), c.exifDirectory) << c.name;
        if (exif) {
            // The test set "0221"; the save states the version itself instead of passing the old
            // one on.
            EXPECT_EQ(exif->GetValue("ExifVersion").toByteArray(), "0230") << c.name;
            EXPECT_DOUBLE_EQ(exif->GetValue("FNumber").toDouble(), 2.8) << c.name;
            // The test never set this value or the colour space below: the save derives them from
            // the image. Colour space 1 is the EXIF code for sRGB.
            EXPECT_EQ(exif->GetValue("PixelXDimension").toInt(), 64) << c.name;
            EXPECT_EQ(exif->GetValue("ColorSpace").toUInt(), 1u) << c.name;
        }
        // The embedded thumbnail is expected in every case, including the one with the EXIF
        // feature off.
        const auto& ifd1 = loaded.metadata->GetSection("TMP/IFD1");
        ASSERT_TRUE(ifd1) << c.name;
        EXPECT_FALSE(ifd1->GetValue("JPEGInterchangeFormatArray").toByteArray().isEmpty()) << c.name;
    }
}

// A block that cannot fit in one marker segment is dropped as a whole with a warning; the save
// still succeeds and the file still loads.
TEST(FileFormatJpeg, OversizedBlocksAreLeftOutWithAWarning)
{
    const FileFormatJpeg format;
    struct Case
    {
        const char* name;
        const char* section;
        const char* key;
        QVariant value;
        int exifMarkers;
        int xmpMarkers;
        const char* warning;
    };
    // A segment carries at most 65533 bytes after its two length bytes. The XMP signature takes 29
    // of them with its closing zero, so a packet of 65503 bytes needs 65532 and fits. In the EXIF
    // case the whole block goes, thumbnail included, so no Exif segment is left.
    const Case cases[] = {
        { "XMP of 70000 bytes", "XMP", "XMLPacket", QByteArray(70000, 'x'), 1, 0, "XMP packet" },
        { "XMP of 65503 bytes fits", "XMP", "XMLPacket", QByteArray(65503, 'x'), 1, 1, nullptr },
        { "EXIF of 70000 bytes", "/EXIF", "UserComment", QString(70000, QLatin1Char('c')), 0, 0, "EXIF block" },
    };
    for (const Case& c : cases) {
        shared_ptr<MetaData> metadata(new MetaData);
        metadata.ExclusiveData()->rwGetSection(c.section).ExclusiveData()->SetValue(c.key, c.value);
        // Has to exist before the save, so that it receives the warnings given during it.
        WarningCapture warnings;
        const QByteArray file = save(format, patternPlane(CsRGB, 16, 16), metadata);
        ASSERT_FALSE(file.isEmpty()) << c.name << ": " << format.LastError().toStdString();
        EXPECT_EQ(countMarkers(file, 0xE1, "Exif"), c.exifMarkers) << c.name;
        EXPECT_EQ(countMarkers(file, 0xE1, "http://ns.adobe.com/xap/1.0/"), c.xmpMarkers) << c.name;
        // Without an expected text the left side stops at the null test and both sides are false.
        EXPECT_EQ(
            c.warning != nullptr && WarningCapture::contains(QString::fromLatin1(c.warning)), c.warning != nullptr)
            << c.name;
        EXPECT_TRUE(load(format, file).ok) << c.name;
    }
}

// Checks thumbnails made directly from a plane, then the ones read through the format from a saved
// file.
TEST(FileFormatJpeg, ExifThumbnails)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool alpha;
        int thumbWidth;
        int thumbHeight;
    };
    // The longer side is reduced to 256 and the other follows in proportion: 1000 x 500 gives 256
    // x 128, and 300 x 600 gives 128 x 256. An image already below that size keeps its own.
    const Case cases[] = {
        { "wide with alpha", 1000, 500, true, 256, 128 },
        { "small: never enlarged", 64, 64, false, 64, 64 },
        { "portrait", 300, 600, false, 128, 256 },
    };
    for (const Case& c : cases) {
        PixelPlane plane = patternPlane(CsRGB, c.width, c.height, c.alpha);
        if (c.alpha) {
            const unsigned char clear = 0;
            // Replaces the pattern in the alpha channel with zero, which makes the whole plane
            // transparent.
            plane.channelReadWrite(ChAlpha)->fillRect(RectT<int>(plane.size()), &clear);
        }
        QByteArray thumb = JpegFileStruct::MakeThumbnail(plane);
        QBuffer buffer(&thumb);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, false);
        ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK) << c.name;
        EXPECT_EQ(jpeg.Width(), unsigned(c.thumbWidth)) << c.name;
        EXPECT_EQ(jpeg.Height(), unsigned(c.thumbHeight)) << c.name;
        // Unit 1 is dots per inch, so the thumbnail states 72 dpi.
        EXPECT_EQ(jpeg.decompress()->density_unit, 1) << c.name;
        EXPECT_EQ(jpeg.decompress()->X_density, 72) << c.name;
        EXPECT_EQ(countMarkers(thumb, 0xEE, "Adobe"), 1) << c.name;
        if (c.alpha) {
            PixelPlane decoded;
            jpeg.ReadScaledImage(decoded, 1, false, 1, nullptr);
            unsigned char corner[3] = {};
            getData(decoded, RectT<int>(0, 0, 1, 1), corner, 3,
                PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
            // JPEG has no alpha, so transparency has to be resolved before encoding. The margin
            // below 255 allows for compression loss.
            EXPECT_GE(corner[0], 250) << c.name << ": transparent areas turn white";
        }
    }

    // The thumbnail sizes a saved file reports: the image, then the EXIF thumbnail.
    const FileFormatJpeg format;
    // The metadata object is empty but present; with a null pointer the file would have no EXIF
    // segment and so no thumbnail.
    QByteArray file = save(format, patternPlane(CsRGB, 400, 300), shared_ptr<MetaData>(new MetaData));
    QBuffer device(&file);
    EXPECT_EQ(format.GetThumbnailSizes(&device), (QList<QSize> { QSize(400, 300), QSize(256, 192) }));
    QImage image;
    // The limit of 100 applies to the longer side: 400 x 300 is returned as 100 x 75.
    ASSERT_TRUE(format.LoadThumbnail(&device, image, 100, nullptr));
    EXPECT_EQ(image.size(), QSize(100, 75));
}

// An EXIF thumbnail that states more than it can be is passed over before it is decoded: one
// larger than its image, or one with more 8x8 blocks than its stream has bits (a few kilobytes
// stating megapixels, which the decoder would otherwise fill whole-image buffers for). The sizes
// are written over the frame headers of a saved file: the thumbnail's comes first.
TEST(FileFormatJpeg, ExifThumbnailsThatStateTooMuchArePassedOver)
{
    const FileFormatJpeg format;
    const QByteArray saved = save(format, patternPlane(CsRGB, 400, 300), shared_ptr<MetaData>(new MetaData));
    QList<qsizetype> frames;
    // Collects every place with the baseline frame marker, continuing two bytes after each match.
    // Those bytes could also occur by chance in other data, which is why the count is asserted
    // before anything is overwritten.
    for (qsizetype at = saved.indexOf("\xFF\xC0"); at >= 0; at = saved.indexOf("\xFF\xC0", at + 2))
        frames.append(at);
    ASSERT_EQ(frames.size(), 2) << "the thumbnail's frame header and the image's";
    const auto stating = [&](QSize image, QSize thumbnail) {
        // Each case patches a fresh copy, so no stated size carries over to the next one.
        QByteArray bytes = saved;
        const auto put = [&](qsizetype frame, QSize size) {
            // After the marker (2 bytes), the length (2) and the precision (1) comes the height at
            // offset 5, then the width at 7, both high byte first. 8000 is written as 0x1F and
            // 0x40.
            bytes[frame + 5] = char(size.height() >> 8);
            bytes[frame + 6] = char(size.height());
            bytes[frame + 7] = char(size.width() >> 8);
            bytes[frame + 8] = char(size.width());
        };
        put(frames.first(), thumbnail);
        put(frames.last(), image);
        return bytes;
    };
    struct Case
    {
        const char* name;
        QSize image;
        QSize thumbnail;
        bool used;
    };
    // One side being too large is enough: 256 exceeds 250 although 192 is below 200. In the last
    // case both sizes are equal, so the size rule cannot apply; 8000 x 6000 means 1000 * 750 =
    // 750000 blocks per component, which would take 93750 bytes at even one bit each.
    const Case cases[] = {
        { "as saved", QSize(400, 300), QSize(256, 192), true },
        { "larger than the image", QSize(200, 150), QSize(256, 192), false },
        { "wider only", QSize(250, 200), QSize(256, 192), false },
        { "more blocks than bits", QSize(8000, 6000), QSize(8000, 6000), false },
    };
    for (const Case& c : cases) {
        QByteArray bytes = stating(c.image, c.thumbnail);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&in, false);
        ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK) << c.name;
        const PContainerNode tree;
        ASSERT_TRUE(jpeg.ReadMetaData(tree)) << c.name;
        PixelPlane thumbnail;
        // A rejected thumbnail makes the call return false, while reading the header and metadata
        // has already succeeded.
        EXPECT_EQ(jpeg.LoadThumbnail(tree, thumbnail, 100, nullptr), c.used) << c.name;
        if (c.used) {
            // The stored size is expected here although 100 was asked for.
            EXPECT_EQ(thumbnail.size(), SizeT<int>(256, 192)) << c.name;
        }
    }
}

// The headers stay intact and the end of the data is cut off. libjpeg by itself treats this as a
// warning and fills in the missing part, so the test makes sure that the load fails instead of
// returning a partly invented picture.
TEST(FileFormatJpeg, DamagedFileFailsTheLoad)
{
    const FileFormatJpeg format;
    const QByteArray file = save(format, patternPlane(CsRGB, 200, 160), shared_ptr<MetaData>());
    ASSERT_FALSE(file.isEmpty());
    MessageCapture<QtCriticalMsg> log;
    const Loaded loaded = load(format, file.left(file.size() - 2000));
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(format.LastError(), JpegFileStruct::PrematureEndText);
}

// A marker search runs through whatever is not a marker, as far as a file goes: huge files of
// nothing (made sparse here, 8 GB that take no room on disk) are refused once it has gone a
// bounded distance, instead of being read to their end.
TEST(FileFormatJpeg, AMarkerSearchEndsAtABoundedDistance)
{
    const FileFormatJpeg format;
    const QByteArray image = save(format, patternPlane(CsRGB, 64, 48), shared_ptr<MetaData>());
    ASSERT_GE(image.size(), 100);
    // The cast comes before the shift, because 8 << 30 does not fit in an int.
    constexpr qint64 Huge = qint64(8) << 30;
    // The ceiling this test accepts for the read position, 64 MiB, far below the 8 GiB files.
    constexpr qint64 Bounded = qint64(64) << 20;
    struct Case
    {
        const char* name;
        QByteArray start;
        qint64 size; // the file's size: past `start`, zeros that take no room
        bool headerRead; // the search comes only after the image
    };
    // In the second case the zeros after the marker read as a segment length of 0, below the
    // minimum of 2 that counts the length field itself. The fill-byte file is exactly as long as
    // its start, so no zeros follow. chopped(2) removes the end-of-image marker.
    const Case cases[] = {
        { "start of image, then nothing", QByteArray("\xFF\xD8", 2), Huge, false },
        { "an empty application marker, then nothing", QByteArray("\xFF\xD8\xFF\xE0", 4), Huge, false },
        { "a run of fill bytes", QByteArray("\xFF\xD8") + QByteArray(16 << 20, '\xFF'), (16 << 20) + 2, false },
        { "an image whose end is lost in nothing", image.chopped(2), Huge, true },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath("nothing.jpg"));
        // The cases share one file name, so Truncate has to empty what the previous case left.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.start), c.start.size());
        // Extends the file past the written start without writing the zeros.
        ASSERT_TRUE(file.resize(c.size));
        const auto refused = [&](const char* what, const std::function<bool()>& operation) {
            SCOPED_TRACE(what);
            // The previous operation left the position where it stopped, so each one starts again
            // from the beginning. Afterwards the position shows how far the operation has read.
            file.seek(0);
            EXPECT_FALSE(operation());
            EXPECT_EQ(format.LastError(), Translate(BadFileFormatText));
            EXPECT_LT(file.pos(), Bounded) << "read to " << file.pos();
        };
        ImageInfoStruct info;
        // A file with a complete image in front has a readable header, so its summary is not
        // expected to be refused.
        if (!c.headerRead)
            refused("summary", [&] { return format.GetImageInfo(&file, info); });
        QImage thumbnail;
        refused("thumbnail", [&] { return format.LoadThumbnail(&file, thumbnail, 64, nullptr); });
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        MessageCapture<QtCriticalMsg> log;
        refused("load", [&] { return format.LoadPlane(&file, plane, profile, metadata, nullptr, nullptr); });
    }
}

// Each operation returns true on success, so all of them must return false and leave their own
// error text.
TEST(FileFormatJpeg, FailedSavesAndLoadsAreReported)
{
    const FileFormatJpeg format;
    const PixelPlane plane = patternPlane(CsRGB, 64, 64);
    const QByteArray file = save(format, plane, shared_ptr<MetaData>());
    // Cancelled before any work starts, so both the save and the load meet the request at their
    // first check.
    ProgressData canceled;
    canceled.setCanceled();
    struct Case
    {
        const char* name;
        std::function<bool()> operation;
        QString error;
    };
    // The lambdas capture by reference and run in the loop below, so everything they use has to be
    // declared before this table and live as long as it does.
    const Case cases[] = {
        { "a device that takes no bytes",
            [&] {
                SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), {}, {});
                options->data = plane;
                QByteArray bytes;
                QBuffer readOnly(&bytes);
                // The device is open, but for reading, so the failure comes from writing and not
                // from opening.
                readOnly.open(QIODevice::ReadOnly);
                options->targetDevice = &readOnly;
                return format.Save(options, nullptr);
            },
            QStringLiteral("Write error!") },
        { "an unknown colour code",
            [&] {
                SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), {}, {});
                static_cast<FileSaveOptionsJpeg&>(*options).colorCode = 3;
                options->data = plane;
                return format.Save(options, nullptr);
            },
            QStringLiteral("Unsupported color space!") },
        { "IPTC too large for one marker",
            [&] {
                shared_ptr<MetaData> metadata(new MetaData);
                // Four keywords of 20000 characters make 80000 bytes, more than one segment holds.
                // Unlike oversized EXIF or XMP, this fails the save instead of being left out.
                const QString keyword(20000, QLatin1Char('k'));
                metadata.ExclusiveData()->rwGetSection("IPTC").ExclusiveData()->SetValue(
                    "Keywords", QStringList { keyword, keyword, keyword, keyword });
                return !save(format, plane, metadata).isEmpty();
            },
            QStringLiteral("Bogus marker length") },
        { "a cancelled save",
            [&] {
                SaveOptionsPtr options = format.CreateNativeSaveOptions(CsRGB, TypeU8, plane.size(), {}, {});
                options->data = plane;
                QBuffer target;
                target.open(QIODevice::WriteOnly);
                options->targetDevice = &target;
                return format.Save(options, &canceled);
            },
            QStringLiteral("Canceled by user") },
        { "a cancelled load",
            [&] {
                QByteArray bytes = file;
                QBuffer device(&bytes);
                PixelPlane loaded;
                ProfilePtr profile;
                shared_ptr<MetaData> metadata;
                return format.LoadPlane(&device, loaded, profile, metadata, nullptr, &canceled);
            },
            QStringLiteral("Canceled by user") },
    };
    for (const Case& c : cases) {
        MessageCapture<QtCriticalMsg> log;
        // Clears the text of the previous case. Both cancelled cases expect the same words, so a
        // leftover could otherwise pass for a new error.
        format.SetLastError(QString());
        EXPECT_FALSE(c.operation()) << c.name;
        EXPECT_EQ(format.LastError(), c.error) << c.name;
    }
}

} // namespace test_fileformatjpeg
