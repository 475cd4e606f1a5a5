// JPEG files made by independent tools decode exactly as djpeg decodes them, and files we write
// pass the independent checkers.

#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegfilestruct.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/raw/camerasensor.h"
#include "support/jpegtools.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_jpegoracle {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Test;

// Checks the JPEG code against independent programs in both directions. For reading, cjpeg,
// convert and exiftool make files in a temporary directory, djpeg decodes each to PNM, and the
// plane loaded here must match that output sample for sample through differenceFromDjpeg. For
// writing, a plane is saved through the format object, examined by exiftool, identify and
// jpeginfo, and then loaded back and compared within a tolerance. The fixture holds the directory
// and skips its tests when one of the tools is missing, which this first function finds out.
bool haveOracles()
{
    // ImageMagick 6 is looked up under the name Debian gives it, so a system with only a plain
    // convert counts as lacking it.
    for (const char* tool : { "cjpeg", "djpeg", "exiftool", "convert-im6.q16", "identify", "jpeginfo" })
        if (!haveTool(QString::fromLatin1(tool)))
            return false;
    return true;
}

// The plane's interleaved 8-bit colour samples.
std::vector<unsigned char> colourSamples(const PixelPlane& plane, ColorSpace space)
{
    // The format leaves alpha out and asks for 8 bits, so a loaded plane with alpha and a 16-bit
    // plane without it give arrays of the same layout.
    const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU8);
    std::vector<unsigned char> samples(static_cast<std::size_t>(plane.width()) * plane.height() * format.count());
    // The stride is in bytes. At one byte a sample it is just width times channels, so the rows
    // follow each other without padding.
    getData(
        plane, RectT<int>(plane.size()), samples.data(), static_cast<unsigned>(plane.width() * format.count()), format);
    return samples;
}

// djpeg writes CMYK as RGB from the stored (Adobe-inverted) samples: r = c * k / 255, rounded.
unsigned char rgbOfStoredCmyk(unsigned char ink, unsigned char black)
{
    // Adding 0.5 before the cut to a whole number does the rounding. With ink 55 and black 155 the
    // stored values are 200 and 100, and 20000 / 255 = 78.4 gives 78.
    return static_cast<unsigned char>(double(255 - ink) * double(255 - black) / 255.0 + 0.5);
}

// Compares the plane, upright by `orientation`, with djpeg's output of the stored picture; the
// first difference, or an empty text.
std::string differenceFromDjpeg(const PixelPlane& plane, ColorSpace space, const Pnm& pnm, unsigned short orientation)
{
    // EXIF orientations 5 to 8 swap the sides: a stored 97 x 61 picture with orientation 6 must
    // load as 61 x 97.
    const bool turned = orientation > 4;
    const int w = turned ? pnm.height : pnm.width;
    const int h = turned ? pnm.width : pnm.height;
    if (plane.width() != w || plane.height() != h)
        return "size " + std::to_string(plane.width()) + "x" + std::to_string(plane.height()) + ", djpeg "
            + std::to_string(w) + "x" + std::to_string(h);
    const std::vector<unsigned char> samples = colourSamples(plane, space);
    // This has to equal the channel count colourSamples used, because it is the step from pixel to
    // pixel in its array.
    const int n = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The loop walks the upright picture and asks for the stored pixel behind each place.
            // djpeg ignores the EXIF orientation, so its output stays as stored.
            const auto from = CameraSensor::SourceOf(orientation, x, y, pnm.width, pnm.height);
            const unsigned char* ours = &samples[(static_cast<std::size_t>(y) * w + x) * n];
            // The PNM decides how many samples are compared. For CMYK it has three, and black, the
            // fourth of ours, enters into each of them.
            for (int c = 0; c < pnm.channels; ++c) {
                const unsigned char expected = pnm.at(from.x, from.y, c);
                const unsigned char got = space == CsCMYK ? rgbOfStoredCmyk(ours[c], ours[3]) : ours[c];
                if (got != expected)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " sample " + std::to_string(c)
                        + ": " + std::to_string(got) + ", djpeg " + std::to_string(expected);
            }
        }
    return {};
}

// gtest makes a new fixture object for each test, so each has its own directory, which is deleted
// with the object.
class JpegOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, and so does the fatal check below.
        if (!haveOracles())
            GTEST_SKIP() << "cjpeg, djpeg, exiftool, ImageMagick or jpeginfo missing";
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Runs a tool and fails the test with its error output when it fails.
    QByteArray tool(const char* program, const QStringList& arguments)
    {
        // The check is not fatal because gtest's fatal ones only work in functions returning void.
        // After a failure the output is still returned, perhaps empty, and the test goes on.
        const ToolRun run = runTool(QString::fromLatin1(program), arguments);
        EXPECT_TRUE(run.ok) << program << ": " << run.err.constData();
        return run.out;
    }

    // Returns the full path of the picture it wrote, ready to be an argument of the next tool.
    QString ppm(const char* name, int width, int height)
    {
        const QString file = path(name);
        EXPECT_TRUE(writeFile(file, testPpm(width, height)));
        return file;
    }

    QTemporaryDir dir;
};

TEST_F(JpegOracle, DecodesAsDjpeg)
{
    // Neither side is a multiple of 8, so the last blocks of each row and column are only partly
    // filled and the edge handling is compared too.
    const QString source = ppm("source.ppm", 97, 61);
    tool("cjpeg", { "-quality", "90", "-outfile", path("baseline.jpg"), source });
    tool("cjpeg", { "-quality", "85", "-progressive", "-outfile", path("progressive.jpg"), source });
    tool("cjpeg", { "-grayscale", "-outfile", path("grey.jpg"), source });
    tool("convert-im6.q16", { source, "-colorspace", "CMYK", "-quality", "90", path("cmyk.jpg") });
    // The copy keeps the compressed data of the baseline file and only its metadata changes, so a
    // difference in this case alone points to the turning.
    QFile::copy(path("baseline.jpg"), path("turned.jpg"));
    tool("exiftool", { "-q", "-overwrite_original", "-n", "-IFD0:Orientation=6", path("turned.jpg") });
    const QString thumbSource = ppm("thumb.ppm", 160, 120);
    tool("cjpeg", { "-outfile", path("thumb.jpg"), thumbSource });
    tool("cjpeg", { "-outfile", path("withthumb.jpg"), ppm("large.ppm", 400, 300) });
    // The <= form makes exiftool take the tag's value from the contents of the named file.
    tool("exiftool", { "-q", "-overwrite_original", "-ThumbnailImage<=" + path("thumb.jpg"), path("withthumb.jpg") });

    struct Case
    {
        const char* name;
        const char* file;
        ColorSpace space;
        unsigned short orientation;
    };
    // The orientation is the one stored in the file, by which the loaded plane must have been
    // turned.
    const Case cases[] = {
        { "baseline", "baseline.jpg", CsRGB, 1 },
        { "progressive", "progressive.jpg", CsRGB, 1 },
        { "grey", "grey.jpg", CsGray, 1 },
        { "CMYK with the Adobe marker", "cmyk.jpg", CsCMYK, 1 },
        { "EXIF orientation 6", "turned.jpg", CsRGB, 6 },
        { "160 x 120 EXIF thumbnail", "withthumb.jpg", CsRGB, 1 },
    };
    const FileFormatJpeg format;
    for (const Case& c : cases) {
        const QString file = path(c.file);
        const Pnm expected = parsePnm(tool("djpeg", { "-pnm", file }));
        // Stops here when djpeg gave no picture, before an empty one is compared.
        ASSERT_GT(expected.width, 0) << c.name;
        QFile device(file);
        PixelPlane plane;
        ProfilePtr profile;
        shared_ptr<MetaData> metadata(new MetaData);
        QImage thumbnail;
        // The file is handed over unopened, unlike in the scaled test below.
        ASSERT_TRUE(format.LoadPlane(&device, plane, profile, metadata, &thumbnail, nullptr))
            << c.name << ": " << format.LastError().toStdString();
        // The loaded plane must have an alpha channel although JPEG stores none; colourSamples
        // drops it for the comparison.
        EXPECT_EQ(plane.channelSet(FilterAll), ChannelSet::standardChannels(c.space, true)) << c.name;
        EXPECT_EQ(differenceFromDjpeg(plane, c.space, expected, c.orientation), "") << c.name;
        // cjpeg embeds neither a profile nor a thumbnail, yet both are expected for its files as
        // well.
        EXPECT_TRUE(profile) << c.name;
        EXPECT_FALSE(thumbnail.isNull()) << c.name;
        EXPECT_EQ(metadata->GetSection("TMP/FileHints")->GetValue("FileFormat").toString(), "JPEG") << c.name;
    }

    QFile withThumb(path("withthumb.jpg"));
    // The sizes come with the full picture first and the embedded thumbnail after it.
    const QList<QSize> sizes = format.GetThumbnailSizes(&withThumb);
    EXPECT_EQ(sizes, (QList<QSize> { QSize(400, 300), QSize(160, 120) }));
    QFile turned(path("turned.jpg"));
    ImageInfoStruct info;
    // The reported size is the upright one, 61 x 97 for the stored 97 x 61, and the sample count
    // leaves alpha out.
    ASSERT_TRUE(format.GetImageInfo(&turned, info));
    EXPECT_EQ(info.width, 61);
    EXPECT_EQ(info.height, 97);
    EXPECT_EQ(info.samplesPerPixel, 3);
    EXPECT_EQ(info.colorSpace, CsRGB);
}

TEST_F(JpegOracle, ScaledDecodeAsDjpeg)
{
    const QString file = path("large.jpg");
    tool("cjpeg", { "-quality", "92", "-outfile", file, ppm("large.ppm", 1000, 750) });
    // Scaled sides are rounded up: at 1/8, 1000 gives 125 and 750 / 8 = 93.75 gives 94.
    for (unsigned scale : { 8u, 4u, 2u }) {
        const Pnm expected = parsePnm(tool("djpeg", { "-scale", "1/" + QString::number(scale), "-pnm", file }));
        QFile device(file);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        JpegFileStruct jpeg(&device, false);
        // The header has to be read before the image, since the picture's size and components come
        // from it.
        ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
        PixelPlane plane;
        jpeg.ReadScaledImage(plane, scale, false, 1, nullptr);
        if (scale == 8) {
            EXPECT_EQ(plane.width(), 125);
            EXPECT_EQ(plane.height(), 94);
        }
        EXPECT_EQ(differenceFromDjpeg(plane, CsRGB, expected, 1), "") << "1/" << scale;
    }
}

TEST_F(JpegOracle, WrittenFilePassesTheCheckers)
{
    // A 16-bit RGB plane with its document metadata and an sRGB profile.
    const int w = 120;
    const int h = 80;
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU16, SizeT<int>(w, h));
    std::vector<unsigned short> row(static_cast<std::size_t>(w) * 3);
    const PixelFormat format16(ChannelSet::standardChannels(CsRGB, false), TypeU16);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The ramps reach both ends of the range: x = 0 gives 0 and x = 119 gives 65535. The
            // largest product, 119 * 65535, still fits an int.
            row[x * 3] = static_cast<unsigned short>(x * 65535 / (w - 1));
            row[x * 3 + 1] = static_cast<unsigned short>(y * 65535 / (h - 1));
            row[x * 3 + 2] = 30000;
        }
        // One row at a time, with a stride of three samples of two bytes, 720 bytes for a width of
        // 120.
        setData(plane, RectT<int>(0, y, w, y + 1), row.data(), static_cast<unsigned>(w * 6), format16);
    }
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    plane.setProfile(registry->Get(QStringLiteral("*sRGB")));

    const FileFormatJpeg jpegFormat;
    SaveOptionsPtr options
        = jpegFormat.CreateNativeSaveOptions(CsRGB, TypeU16, plane.size(), CapProfile | CapExif, LostFeatures());
    options->data = plane;
    options->metadata = shared_ptr<MetaData>(new MetaData);
    // The local name std does no harm to the std::vector further down: a name before :: is looked
    // up only among namespaces and types.
    MetaDataSection& std = *options->metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
    std.SetValue("XResolution", 300.0);
    std.SetValue("YResolution", 300.0);
    std.SetValue("ResolutionUnit", 2u);
    std.SetValue("Make", QStringLiteral("Maker"));
    std.SetValue("Author", QStringLiteral("Somebody"));
    // The version set here must not reach the file, where 0230 is expected below.
    options->metadata.ExclusiveData()->rwGetSection("/EXIF").ExclusiveData()->SetValue(
        "ExifVersion", QByteArray("0221"));
    const QString file = path("written.jpg");
    QFile target(file);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    options->targetDevice = &target;
    ASSERT_TRUE(jpegFormat.Save(options, nullptr)) << jpegFormat.LastError().toStdString();
    // Closing writes out what is still buffered, so the tools see the whole file.
    target.close();

    const QString tags = QString::fromUtf8(tool("exiftool", { "-a", "-G1", "-s", "-n", file }));
    // The texts include exiftool's column padding, so they hold only with the options above. Unit
    // 2 in the metadata, inches in EXIF, appears as 1 in JFIF, Author appears as Artist, and IFD1
    // must hold a thumbnail although none was supplied.
    for (const char* expected : { "[IFD0]          Orientation                     : 1",
             "[ExifIFD]       ExifVersion                     : 0230",
             "[JFIF]          ResolutionUnit                  : 1",
             "[JFIF]          XResolution                     : 300",
             "[JFIF]          YResolution                     : 300",
             "[IFD0]          Make                            : Maker",
             "[IFD0]          Artist                          : Somebody",
             "[ExifIFD]       ColorSpace                      : 1", "[IFD1]          ThumbnailLength", "[ICC-header]" })
        EXPECT_TRUE(tags.contains(QString::fromLatin1(expected))) << expected << "\n" << tags.toStdString();
    EXPECT_TRUE(tags.contains(QRegularExpression(QStringLiteral("ProfileDescription +: sRGB")))) << tags.toStdString();
    // Equal factors for the three components mean that the chroma is stored at full resolution.
    EXPECT_EQ(tool("identify", { "-format", "%[jpeg:sampling-factor]", file }).trimmed(), "1x1,1x1,1x1");
    const ToolRun check = runTool(QStringLiteral("jpeginfo"), { QStringLiteral("-c"), file });
    EXPECT_TRUE(check.ok && check.out.trimmed().endsWith("OK")) << check.out.constData();

    // It reloads: the 8-bit reduction of the plane, within the loss of quality 90.
    QFile device(file);
    PixelPlane loaded;
    ProfilePtr profile;
    shared_ptr<MetaData> metadata(new MetaData);
    ASSERT_TRUE(jpegFormat.LoadPlane(&device, loaded, profile, metadata, nullptr, nullptr));
    ASSERT_EQ(loaded.size(), plane.size());
    const std::vector<unsigned char> original = colourSamples(plane, CsRGB);
    const std::vector<unsigned char> back = colourSamples(loaded, CsRGB);
    int worst = 0;
    // Both arrays have the same length, because the sizes were just checked and both use the same
    // channels. The largest single difference counts, not an average.
    for (std::size_t i = 0; i < original.size(); ++i)
        worst = std::max(worst, std::abs(int(original[i]) - int(back[i])));
    EXPECT_LE(worst, 12);
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("Author").toString(), "Somebody");
}

} // namespace test_jpegoracle
