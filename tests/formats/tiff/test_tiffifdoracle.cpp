// Files made by the directory writer, checked by exiftool and tiffinfo: a 1 x 1 gray TIFF whose
// IFD0, EXIF, Interoperability and GPS directories and IPTC block come from the metadata tree.

#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_tiffifdoracle {

using namespace Nuvra::Document::FileFormat;

// Upper bound in milliseconds for one tool run, so a hanging tool fails its test instead of
// blocking the whole run.
constexpr int ToolTimeoutMs = 60000;
// Two bytes of order mark, two of magic number and four of directory offset; the first directory
// starts right behind them.
constexpr unsigned HeaderSize = 8;

struct ToolRun
{
    // Stays false when the tool did not start or ran out of time. The other two fields mean
    // something only when this is true, so callers assert it first.
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Blocks until the tool ends or the timeout passes. After a timeout the local QProcess kills the
// tool as it goes out of scope, so no process outlives the call.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    // The tools may print warnings on stderr; merging the channels lets the callers find them in
    // the one output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    ToolRun result;
    result.finished = tool.waitForFinished(ToolTimeoutMs);
    result.exitCode = tool.exitCode();
    result.output = tool.readAll();
    return result;
}

// IPTC-IIM: the record version and a caption (record 2, datasets 0 and 120).
QByteArray iptcBlock(const QByteArray& caption)
{
    // The length is given explicitly because the block holds zero bytes, at which a plain C string
    // would end after two bytes. It reads as marker 1C, record 2, dataset 0, length 2, value 4.
    QByteArray block("\x1C\x02\x00\x00\x02\x00\x04", 7);
    block += QByteArray("\x1C\x02\x78", 3);
    // The length is big-endian whatever the order of the TIFF: "A caption" has 9 characters and
    // gives 00 09. Captions must stay below 32768 bytes, since a set top bit announces an extended
    // length in IIM.
    block += char(caption.size() >> 8);
    block += char(caption.size() & 0xFF);
    return block + caption;
}

// Builds the source tree for both oracle tests. The values are tied to the expected table of the
// exiftool test, so change the two together.
PContainerNode metadata()
{
    PContainerNode ifd0("IFD0");
    // The node is created with an empty value and its list is then replaced, so one helper serves
    // single values and lists such as the three parts of a GPS coordinate.
    const auto add = [](const PContainerNode& c, const char* name, std::initializer_list<QVariant> values) {
        PDataNode node(name, QVariant());
        node->values.assign(values.begin(), values.end());
        c.AddNode(node);
    };
    add(ifd0, "ImageWidth", { 1u });
    add(ifd0, "ImageLength", { 1u });
    add(ifd0, "BitsPerSample", { 8u });
    add(ifd0, "Compression", { 1u });
    add(ifd0, "PhotometricInterpretation", { 1u });
    // Only a placeholder: the pixel's position is unknown until the directories are written, and
    // tiffFile overwrites the zero. The entry must exist, or there would be nothing to patch.
    add(ifd0, "StripOffsets", { 0u });
    add(ifd0, "SamplesPerPixel", { 1u });
    add(ifd0, "RowsPerStrip", { 1u });
    // 1 x 1 pixel with one 8-bit sample is one byte, which matches the single byte that tiffFile
    // appends.
    add(ifd0, "StripByteCounts", { 1u });
    add(ifd0, "XResolution", { 300.0 });
    add(ifd0, "YResolution", { 300.0 });
    add(ifd0, "ResolutionUnit", { 2u });
    add(ifd0, "Software", { QByteArray("Lentiko") });
    add(ifd0, "Artist", { QString::fromUtf8("Zo\xC3\xAB Andr\xC3\xA9") });
    // The lone byte E9 is not valid UTF-8. The test expects it back as the UTF-8 pair C3 A9, so
    // the text has to be converted on its way to the report.
    add(ifd0, "Copyright", { QByteArray("(c) Caf\xE9") }); // Latin-1 from an older file
    add(ifd0, "DateTime", { QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)) });
    add(ifd0, "IPTCNAA", { iptcBlock("A caption") });

    PContainerNode exif("EXIF");
    add(exif, "ExposureTime", { 0.004 });
    add(exif, "FNumber", { 2.8 });
    add(exif, "ExposureProgram", { 2u });
    add(exif, "ISOSpeedRatings", { 200u });
    add(exif, "ExifVersion", { QByteArray("0230") });
    add(exif, "DateTimeOriginal", { QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)) });
    add(exif, "DateTimeDigitized", { QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)) });
    // A negative value needs the signed rational type; stored unsigned it could not come back as
    // -0.7.
    add(exif, "ExposureBiasValue", { -0.7 });
    add(exif, "FocalLength", { 50.0 });
    add(exif, "UserComment", { QStringLiteral("A comment") });
    add(exif, "FlashpixVersion", { QByteArray("0100") });
    add(exif, "ColorSpace", { 1u });
    add(exif, "PixelXDimension", { 1u });
    add(exif, "PixelYDimension", { 1u });
    PContainerNode interop("Interoperability");
    add(interop, "InteroperabilityIndex", { QByteArray("R98") });
    add(interop, "InteroperabilityVersion", { QByteArray("0100") });
    exif.AddNode(interop);
    ifd0.AddNode(exif);

    PContainerNode gps("GPS");
    // Given as dotted text, but expected back as the four numbers 2 3 0 0.
    add(gps, "GPSVersionID", { QByteArray("2.3.0.0") });
    add(gps, "GPSLatitudeRef", { QByteArray("N") });
    // Degrees, minutes and seconds: 48 + 51/60 + 29.5/3600 = 48.858194444, the single number that
    // exiftool reports with -n. The longitude likewise becomes 2 + 17/60 + 40.2/3600 = 2.2945.
    add(gps, "GPSLatitude", { 48.0, 51.0, 29.5 });
    add(gps, "GPSLongitudeRef", { QByteArray("E") });
    add(gps, "GPSLongitude", { 2.0, 17.0, 40.2 });
    add(gps, "GPSAltitudeRef", { 0u });
    add(gps, "GPSAltitude", { 35.5 });
    add(gps, "GPSTimeStamp", { 12.0, 30.0, 15.0 });
    add(gps, "GPSDateStamp", { QByteArray("2024:12:31") });
    ifd0.AddNode(gps);
    return ifd0;
}

// The TIFF bytes: header, the directory, then the one pixel, its offset patched in.
QByteArray tiffFile(unsigned short order)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, order);
    // The order mark consists of two equal bytes, so it is the same on disk in either byte order;
    // the numbers after it are not.
    out.WriteWord(order);
    out.WriteWord(42);
    out.WriteLong(HeaderSize);
    std::vector<unsigned> offsets;
    unsigned next = 0;
    // Used below as the file position of the StripOffsets value, not as the offset of the strip
    // itself.
    unsigned stripOffsets = 0;
    unsigned stripCounts = 0;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_GT(TagsFileStruct::SaveTiffIfd(metadata(), out, offsets, next, stripOffsets, stripCounts), 0u);
    // Puts the pixel at an even offset: a size of 1001 gets one filler byte and the pixel lands at
    // 1002. Size() gives the pixel's position only while the stream stands at its end, so this
    // must come before the Seek.
    if (out.Size() % 2)
        out.PutChar(0);
    const unsigned pixel = static_cast<unsigned>(out.Size());
    out.PutChar(0x80);
    out.Seek(stripOffsets);
    // Replaces the placeholder zero with four bytes, which relies on StripOffsets being stored as
    // one 32-bit value.
    out.WriteLong(pixel);
    return buffer.data();
}

// What exiftool's validation says of any such file by design: values packed without alignment,
// EXIF tags that it reserves for JPEG, IPTC stored as UNDEFINED as the tag table asks, and the
// optional GPS processing method left out.
bool acceptedWarning(const QByteArray& line)
{
    // Every other warning fails the exiftool test, so a tag added to metadata() may need a new
    // entry here. Keep entries narrow, as a match anywhere in the line is enough.
    return line.contains("[minor] Odd offset") || line.contains("is not allowed in TIFF")
        || line.contains("Non-standard format (undef) for IFD0 0x83bb")
        || line.contains("tag 0x001b GPSProcessingMethod");
}

TEST(TiffIfdOracle, ExiftoolValidatesAndReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        GTEST_SKIP() << "exiftool not found (Debian package libimage-exiftool-perl): oracle comparison skipped";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Expected
    {
        // Group and tag name as exiftool prints them with -G1. Its names can differ from those in
        // the tree: DateTime is ModifyDate and ExposureBiasValue is ExposureCompensation.
        const char* key;
        // The JSON type selects the comparison: numbers are compared with a tolerance, all else as
        // text.
        QJsonValue value;
    };
    const Expected expected[] = {
        { "IFD0:Artist", QString::fromUtf8("Zo\xC3\xAB Andr\xC3\xA9") },
        { "IFD0:Copyright", QString::fromUtf8("(c) Caf\xC3\xA9") },
        { "IFD0:ModifyDate", "2025:01:02 03:04:05" },
        { "IFD0:XResolution", 300 },
        { "ExifIFD:ExposureTime", 0.004 },
        { "ExifIFD:FNumber", 2.8 },
        { "ExifIFD:ExposureCompensation", -0.7 },
        { "ExifIFD:DateTimeOriginal", "2024:12:31 23:59:58" },
        { "ExifIFD:UserComment", "A comment" },
        { "ExifIFD:ExifVersion", "0230" },
        { "InteropIFD:InteropIndex", "R98" },
        { "GPS:GPSVersionID", "2 3 0 0" },
        { "GPS:GPSLatitude", 48.858194444 },
        { "GPS:GPSLongitude", 2.2945 },
        { "GPS:GPSAltitude", 35.5 },
        { "GPS:GPSDateStamp", "2024:12:31" },
        { "IPTC:Caption-Abstract", "A caption" },
    };
    for (unsigned short order : { BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian }) {
        const QString path = dir.filePath(QStringLiteral("ifd%1.tif").arg(order));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tiffFile(order));
        // Closing flushes the data, so the tool sees the complete file.
        file.close();

        const ToolRun validate = run(QStringLiteral("exiftool"), { "-validate", "-warning", "-error", "-a", path });
        ASSERT_TRUE(validate.finished) << order;
        EXPECT_FALSE(validate.output.contains("Error")) << order << "\n" << validate.output.constData();
        for (const QByteArray& line : validate.output.split('\n')) {
            if (line.startsWith("Warning")) {
                EXPECT_TRUE(acceptedWarning(line)) << order << " " << line.constData();
            }
        }

        // JSON output with raw numbers (-n), group prefixes (-G1) and duplicate tags kept (-a).
        const ToolRun report = run(QStringLiteral("exiftool"), { "-j", "-n", "-G1", "-a", path });
        ASSERT_TRUE(report.finished && report.exitCode == 0) << order << report.output.constData();
        // The report is an array with one object per file. Unreadable JSON ends up as an empty
        // object, and each lookup below then fails its comparison.
        const QJsonObject tags = QJsonDocument::fromJson(report.output).array().at(0).toObject();
        for (const Expected& e : expected) {
            // A missing tag reads as 0 or as empty text. No expected value is either of these, so
            // an absent tag cannot pass.
            const QJsonValue value = tags.value(QLatin1String(e.key));
            // The tolerance is relative above 1 and absolute below: 0.0003 for 300, 0.000001 for
            // 0.004 and also for -0.7, where max keeps it positive.
            if (e.value.isDouble())
                EXPECT_NEAR(value.toDouble(), e.value.toDouble(), 1e-6 * std::max(1.0, e.value.toDouble()))
                    << order << " " << e.key;
            else
                EXPECT_EQ(value.toVariant().toString(), e.value.toString()) << order << " " << e.key;
        }
    }
}

TEST(TiffIfdOracle, TiffinfoReadsTheFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tiffinfo")).isEmpty())
        GTEST_SKIP() << "tiffinfo not found (Debian package libtiff-tools): oracle comparison skipped";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (unsigned short order : { BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian }) {
        const QString path = dir.filePath(QStringLiteral("info%1.tif").arg(order));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tiffFile(order));
        file.close();
        // The -d option prints the strip data, without which the check for the pixel's hex value
        // 80 would have nothing to find.
        const ToolRun info = run(QStringLiteral("tiffinfo"), { "-d", path });
        ASSERT_TRUE(info.finished) << order;
        EXPECT_EQ(info.exitCode, 0) << order << info.output.constData();
        for (const QByteArray& line : info.output.split('\n')) {
            // libtiff does not know the Interoperability pointer inside the EXIF directory.
            if (line.contains("Warning")) {
                EXPECT_TRUE(line.contains("tag 40965")) << order << " " << line.constData();
            }
        }
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_FALSE(info.output.contains("rror")) << order << "\n" << info.output.constData();
        EXPECT_TRUE(info.output.contains("Image Width: 1 Image Length: 1")) << order << info.output.constData();
        EXPECT_TRUE(info.output.contains("80")) << order << " the pixel";
    }
}

} // namespace test_tiffifdoracle
