/*
 * Checks how a tag's number is turned into a name and how its raw value is rewritten on the way.
 * described builds a lone data node, hands it to one of four describing methods and returns it
 * changed in place; the table then compares name and value. Further tests look at the type and
 * length attributes after a date conversion and at a node without an id.
 */
#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <vector>

namespace test_tagdescriptions {

using namespace Nuvra::Document::FileFormat;

// Picks the method that described calls, and with it the set of names a number is looked up in.
enum class Describer { Tiff, Gps, Private, MakerNote };

// The buffer is never opened, so a describer has to work from the node alone. Length is a fixed 4
// whatever the value holds, which lets a test see when a describer replaces it.
PDataNode described(Describer describer, int id, const QVariant& value, int type = 2)
{
    QBuffer buffer;
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PDataNode node;
    node.SetAttribute("Id", id);
    node.SetAttribute("Type", type);
    node.SetAttribute("Length", 4u);
    node.SetValue(value);
    switch (describer) {
    case Describer::Tiff:
        tags.SetDescription(node);
        break;
    case Describer::Gps:
        tags.SetGPSDescription(node);
        break;
    case Describer::Private:
        tags.SetNuvraDescription(node);
        break;
    case Describer::MakerNote:
        tags.SetMakerNoteDescription(node);
        break;
    }
    return node;
}

// The size is passed explicitly because the literals contain zero bytes, at which a plain
// conversion would stop.
QByteArray bytes(const char* data, int size)
{
    return QByteArray(data, size);
}

TEST(TagDescriptions, NamesAndValueRules)
{
    struct Case
    {
        const char* name;
        Describer describer;
        int id;
        QVariant value;
        QByteArray expectedName;
        QVariant expectedValue;
    };
    const QDateTime july(QDate(2011, 7, 4), QTime(13, 5, 9));
    const Case cases[] = {
        { "date-time", Describer::Tiff, 306, bytes("2011:07:04 13:05:09\0", 20), "DateTime", july },
        { "date with hyphens is invalid", Describer::Tiff, 36867, bytes("2011-07-04 13:05:09\0", 20),
            "DateTimeOriginal", QDateTime() },
        { "text up to its first zero", Describer::Tiff, 270, bytes("abc\0def\0", 8), "ImageDescription",
            QString("abc") },
        { "Make keeps its bytes", Describer::Tiff, 271, bytes("abc\0def\0", 8), "Make", bytes("abc\0def\0", 8) },
        { "Latin-1 artist", Describer::Tiff, 315, bytes("Jos\xE9\0", 5), "Artist", QString::fromUtf8("Jos\xC3\xA9") },
        { "UTF-8 copyright", Describer::Tiff, 33432, bytes("\xC2\xA9 A\0", 5), "Copyright",
            QString::fromUtf8("\xC2\xA9 A") },
        { "ASCII user comment", Describer::Tiff, 37510, bytes("ASCII\0\0\0hi\0", 11), "UserComment", QString("hi") },
        { "UNICODE user comment", Describer::Tiff, 37510, bytes("UNICODE\0H\0i\0\0\0", 14), "UserComment",
            QString("Hi") },
        { "UNICODE user comment with a big-endian mark", Describer::Tiff, 37510, bytes("UNICODE\0\xFE\xFF\0H\0i", 14),
            "UserComment", QString("Hi") },
        { "JIS user comment stays", Describer::Tiff, 37510, bytes("JIS\0\0\0\0\0xy", 10), "UserComment",
            bytes("JIS\0\0\0\0\0xy", 10) },
        { "unknown tag", Describer::Tiff, 50000, 7, "Unknown (50000)", 7 },
        { "interoperability index", Describer::Tiff, 1, bytes("R98\0", 4), "InteroperabilityIndex", bytes("R98\0", 4) },
        { "EXIF pointer name", Describer::Tiff, 34665, 100u, "Exif IFD Pointer", 100u },
        { "GPS version", Describer::Gps, 0, bytes("\x02\x03\x00\x00", 4), "GPSVersionID", QString("2.3.0.0") },
        { "short GPS version", Describer::Gps, 0, bytes("\x02\x02", 2), "GPSVersionID", QString("2.2.0.0") },
        { "GPS version byte 200", Describer::Gps, 0, bytes("\xC8\x00\x00\x00", 4), "GPSVersionID",
            QString("200.0.0.0") },
        { "GPS version without value", Describer::Gps, 0, QVariant(), "GPSVersionID", QString("0.0.0.0") },
        { "GPS tag 32", Describer::Gps, 32, 1, "Unknown (32)", 1 },
        { "GPS tag 256 is no image width", Describer::Gps, 256, 1, "Unknown (256)", 1 },
        { "GPS latitude", Describer::Gps, 2, 48.5, "GPSLatitude", 48.5 },
        { "private layer id", Describer::Private, 61443, 7u, "LayerID", 7u },
        { "private owner id", Describer::Private, 61444, 7u, "LayerOwnerId", 7u },
        { "private artistic bump", Describer::Private, 61482, 1, "ArtisticTextureBump", 1 },
        { "private gap goes to the image names", Describer::Private, 61460, 1, "Unknown (61460)", 1 },
        { "private date-time", Describer::Private, 306, bytes("2011:07:04 13:05:09\0", 20), "DateTime", july },
        { "maker note", Describer::MakerNote, 1, 5, "Unknown (1)", 5 },
    };
    for (const Case& c : cases) {
        const PDataNode node = described(c.describer, c.id, c.value);
        EXPECT_EQ(node->name, c.expectedName) << c.name;
        // A describer replaces the value and does not add a second one; asserting the count first
        // also makes the read of value 0 meaningful.
        ASSERT_EQ(node->values.size(), 1u) << c.name;
        EXPECT_EQ(node.GetValue(0), c.expectedValue) << c.name;
    }
}

TEST(TagDescriptions, DateTagsBecomeTheDateTimeType)
{
    const PDataNode node = described(Describer::Tiff, 36868, QByteArray("2011:07:04 13:05:09\0", 20));
    EXPECT_EQ(node.GetAttribute("Type"), QVariant(TagsFileStruct::TIFF_DATETIME));
    // The 20 characters have become a single date-time, so the length drops to 1.
    EXPECT_EQ(node.GetAttribute("Length"), QVariant(1u));
    const PDataNode text = described(Describer::Tiff, 270, QByteArray("x\0", 2));
    // Converting plain text leaves the type as it was; only dates change it.
    EXPECT_EQ(text.GetAttribute("Type"), QVariant(2));
}

// The missing attribute turns into empty text between the brackets, and naming the node still
// succeeds.
TEST(TagDescriptions, NodeWithoutIdGetsAnEmptyNumber)
{
    QBuffer buffer;
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PDataNode node;
    tags.SetDescription(node);
    EXPECT_EQ(node->name, "Unknown ()");
}

} // namespace test_tagdescriptions
