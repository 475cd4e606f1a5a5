// The tag engine against exiftool: a 1 x 1 TIFF written here gets IFD0, EXIF, GPS, IPTC and XMP
// tags from exiftool, and what the engine reads must match what exiftool reports for the file.

#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"
#include "support/tiffbytes.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cmath>

namespace test_exiftooloracle {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TiffBytes;

// Limit for one exiftool run in milliseconds, so a hung tool fails the test after a minute instead
// of blocking it.
constexpr int ToolTimeoutMs = 60000;

// Builds the smallest useful grayscale TIFF: one uncompressed 8-bit pixel and just the baseline
// tags, in the byte order asked for. Everything else in the finished file comes from exiftool.
QByteArray tinyTiff(bool big)
{
    TiffBytes t(big);
    // The pixel follows the only directory: 8 header bytes, a 2-byte entry count, 9 entries of 12
    // bytes and a 4-byte next-directory offset give 122. The 9 must match the number of entries
    // below, or StripOffsets points to the wrong byte.
    const unsigned strip = 8 + 2 + 9 * 12 + 4;
    t.directory(8,
        { { 256, 3, 1, t.word(1) }, { 257, 3, 1, t.word(1) }, { 258, 3, 1, t.word(8) }, { 259, 3, 1, t.word(1) },
            { 262, 3, 1, t.word(1) }, { 273, 4, 1, t.dword(strip) }, { 277, 3, 1, t.word(1) }, { 278, 3, 1, t.word(1) },
            { 279, 4, 1, t.dword(1) } });
    t.bytes += char(0x80);
    return t.bytes;
}

// Runs exiftool to its end and returns false if it cannot start, exceeds the time limit or exits
// with a nonzero code. Output is filled in only on success.
bool runTool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), arguments);
    if (!tool.waitForFinished(ToolTimeoutMs) || tool.exitCode() != 0)
        return false;
    if (output)
        *output = tool.readAllStandardOutput();
    return true;
}

// Tells ours() how to turn a value of the engine into the form exiftool reports. XmpText has no
// conversion, because the test handles it by a search in the packet.
enum class Kind { Text, Number, Degrees, DateTime, Date, Version, SpacedBytes, List, XmpText };

// One tag under both of its names: the key in exiftool's report, and the container path and tag
// name in the engine's tree. The names can differ, as ImageHeight and ImageLength do.
struct Row
{
    const char* key; // exiftool's "Group:Tag"
    const char* path;
    const char* name;
    Kind kind;
};

// Our value in exiftool's -n form.
QJsonValue ours(const PDataNode& node, Kind kind)
{
    const QVariant first = node.GetValue(0);
    switch (kind) {
    case Kind::Text:
        if (first.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = first.toByteArray();
            // Text held as raw bytes ends at its first NUL, so padding or a terminator does not
            // spoil the comparison; without a NUL all bytes count.
            return QString::fromUtf8(bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
        }
        return first.toString();
    case Kind::Number:
        return first.toDouble();
    case Kind::Degrees:
        // Degrees, minutes and seconds are three values: 48, 30, 0 gives 48 + 30/60 + 0/3600 =
        // 48.5. No sign is applied for the hemisphere, which suits the N and E positions written
        // by the test.
        return node.GetValue(0).toDouble() + node.GetValue(1).toDouble() / 60 + node.GetValue(2).toDouble() / 3600;
    case Kind::DateTime:
        return first.toDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    case Kind::Date:
        return first.toDate().toString(QStringLiteral("yyyy:MM:dd"));
    case Kind::Version:
        return first.toString().replace('.', ' ');
    case Kind::SpacedBytes: {
        QStringList numbers;
        // The cast keeps bytes above 127 from printing as negative numbers where char is signed.
        for (char c : first.toByteArray())
            numbers << QString::number(static_cast<unsigned char>(c));
        return numbers.join(' ');
    }
    case Kind::List: {
        QJsonArray list;
        for (const QVariant& value : node->values)
            list.append(value.toString());
        return list;
    }
    case Kind::XmpText:
        break;
    }
    return {};
}

bool matches(const QJsonValue& expected, const QJsonValue& actual)
{
    // The tolerance is relative above 1 and absolute below it: 300 may be off by 3e-7, 0.01 by
    // 1e-9. That absorbs rounding from rationals and from decimal text in the JSON.
    if (expected.isDouble() && actual.isDouble())
        return std::abs(expected.toDouble() - actual.toDouble()) <= 1e-9 * std::max(1.0, std::abs(expected.toDouble()));
    // A report can hold a bare number where the engine read text. QString::number keeps six
    // significant digits and no leading zeros, so a longer number or "0230" would not match
    // through this branch.
    if (expected.isDouble() && actual.isString())
        return QString::number(expected.toDouble()) == actual.toString();
    return expected == actual;
}

TEST(ExiftoolOracle, TagsReadAsExiftoolReportsThem)
{
    // The tool is optional on a build machine, so its absence skips the test instead of failing
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        GTEST_SKIP() << "exiftool not found (Debian package libimage-exiftool-perl): oracle comparison skipped";

    const Row rows[] = {
        { "IFD0:ImageWidth", "/TMP/IFD0", "ImageWidth", Kind::Number },
        { "IFD0:ImageHeight", "/TMP/IFD0", "ImageLength", Kind::Number },
        { "IFD0:BitsPerSample", "/TMP/IFD0", "BitsPerSample", Kind::Number },
        { "IFD0:Make", "/TMP/IFD0", "Make", Kind::Text },
        { "IFD0:Model", "/TMP/IFD0", "Model", Kind::Text },
        { "IFD0:Artist", "/TMP/IFD0", "Artist", Kind::Text },
        { "IFD0:Copyright", "/TMP/IFD0", "Copyright", Kind::Text },
        { "IFD0:Orientation", "/TMP/IFD0", "Orientation", Kind::Number },
        { "IFD0:XResolution", "/TMP/IFD0", "XResolution", Kind::Number },
        { "IFD0:ModifyDate", "/TMP/IFD0", "DateTime", Kind::DateTime },
        { "ExifIFD:ExposureTime", "/EXIF", "ExposureTime", Kind::Number },
        { "ExifIFD:FNumber", "/EXIF", "FNumber", Kind::Number },
        { "ExifIFD:ISO", "/EXIF", "ISOSpeedRatings", Kind::Number },
        { "ExifIFD:FocalLength", "/EXIF", "FocalLength", Kind::Number },
        { "ExifIFD:ExposureCompensation", "/EXIF", "ExposureBiasValue", Kind::Number },
        { "ExifIFD:ExifVersion", "/EXIF", "ExifVersion", Kind::Text },
        { "ExifIFD:DateTimeOriginal", "/EXIF", "DateTimeOriginal", Kind::DateTime },
        { "ExifIFD:UserComment", "/EXIF", "UserComment", Kind::Text },
        { "ExifIFD:ComponentsConfiguration", "/EXIF", "ComponentsConfiguration", Kind::SpacedBytes },
        { "ExifIFD:ColorSpace", "/EXIF", "ColorSpace", Kind::Number },
        { "GPS:GPSVersionID", "/GPS", "GPSVersionID", Kind::Version },
        { "GPS:GPSLatitudeRef", "/GPS", "GPSLatitudeRef", Kind::Text },
        { "GPS:GPSLatitude", "/GPS", "GPSLatitude", Kind::Degrees },
        { "GPS:GPSLongitude", "/GPS", "GPSLongitude", Kind::Degrees },
        { "GPS:GPSAltitude", "/GPS", "GPSAltitude", Kind::Number },
        { "GPS:GPSMapDatum", "/GPS", "GPSMapDatum", Kind::Text },
        { "GPS:GPSDateStamp", "/GPS", "GPSDateStamp", Kind::Text },
        { "IPTC:Keywords", "/IPTC", "Keywords", Kind::List },
        { "IPTC:City", "/IPTC", "City", Kind::Text },
        { "IPTC:ObjectName", "/IPTC", "ObjectName", Kind::Text },
        { "IPTC:DateCreated", "/IPTC", "DateCreated", Kind::Date },
        { "IPTC:ApplicationRecordVersion", "/IPTC", "RecordVersion", Kind::Number },
        { "XMP-dc:Title", "/XMP", "XMLPacket", Kind::XmpText },
    };
    // The # after Orientation writes the raw number instead of a description. Two Keywords
    // arguments make a list of two. Rows such as ExifVersion have no argument here, because
    // exiftool adds mandatory tags itself when it creates a directory.
    const QStringList writes = {
        "-Make=Maker",
        "-Model=M1",
        QString::fromUtf8("-Artist=Jos\xC3\xA9"),
        QString::fromUtf8("-Copyright=\xC2\xA9 Lentiko"),
        "-Orientation#=6",
        "-XResolution=300",
        "-YResolution=300",
        "-ResolutionUnit=inches",
        "-ModifyDate=2012:01:02 03:04:05",
        "-ExposureTime=0.01",
        "-FNumber=2.8",
        "-ISO=200",
        "-FocalLength=50",
        "-ExposureCompensation=-0.5",
        "-DateTimeOriginal=2011:07:04 13:05:09",
        "-UserComment=hello",
        "-GPSVersionID=2.3.0.0",
        "-GPSLatitude=48.5",
        "-GPSLatitudeRef=N",
        "-GPSLongitude=11.25",
        "-GPSLongitudeRef=E",
        "-GPSAltitude=500",
        "-GPSMapDatum=WGS-84",
        "-GPSDateStamp=2011:07:04",
        "-IPTC:Keywords=a",
        "-IPTC:Keywords=b",
        "-IPTC:CodedCharacterSet=UTF8",
        QString::fromUtf8("-IPTC:City=Z\xC3\xBCrich"),
        "-IPTC:ObjectName=obj",
        "-IPTC:DateCreated=2014:01:31",
        "-XMP-dc:Title=Lentiko title",
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool big : { false, true }) {
        const QString path = dir.filePath(big ? "be.tif" : "le.tif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tinyTiff(big));
        file.close();
        // Latin-1 in IFD0 texts, as older writers stored them.
        ASSERT_TRUE(runTool(
            QStringList { "-q", "-overwrite_original", "-charset", "exif=latin" } + writes + QStringList { path }));
        QByteArray report;
        // JSON output with -n gives plain numbers instead of readable text, and -G1 adds the group
        // prefix that the row keys rely on. The charset must be the one used for writing, or the
        // accented texts would come back wrong.
        ASSERT_TRUE(runTool({ "-j", "-n", "-G1", "-charset", "exif=latin", path }, &report));
        // The report is an array with one object per file, and only one file was asked for.
        const QJsonObject expected = QJsonDocument::fromJson(report).array().at(0).toObject();

        // exiftool has replaced the file on disk by now, so it is opened afresh by its path.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // LittleEndian is passed for the MM file too, so that round succeeds only if the reader
        // takes the byte order from the header.
        TagsFileStruct tags(&file, BaseReadWrite::LittleEndian);
        PContainerNode root;
        ASSERT_TRUE(tags.ReadMetaData(root));
        for (const Row& row : rows) {
            // A key missing from the report stops the test, since the row would otherwise be
            // compared with an undefined value.
            ASSERT_TRUE(expected.contains(row.key)) << row.key << " missing from exiftool's report";
            const PDataNode node = root.FindContainer(row.path).GetDataNode(QByteArray(row.name));
            // The engine delivers the XMP packet as one block of bytes, so the title is only
            // searched for in it, as UTF-8.
            if (row.kind == Kind::XmpText) {
                EXPECT_TRUE(node.GetValue(0).toByteArray().contains(expected[row.key].toString().toUtf8()))
                    << row.key << (big ? " (MM)" : " (II)");
                continue;
            }
            EXPECT_TRUE(matches(expected[row.key], ours(node, row.kind)))
                << row.key << (big ? " (MM)" : " (II)") << ": exiftool "
                << QJsonDocument(QJsonArray { expected[row.key] }).toJson(QJsonDocument::Compact).toStdString()
                << ", read "
                << QJsonDocument(QJsonArray { ours(node, row.kind) }).toJson(QJsonDocument::Compact).toStdString();
        }
        file.close();
    }
}

} // namespace test_exiftooloracle
