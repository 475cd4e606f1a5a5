/*
 * Writes small metadata trees as TIFF directories into memory and reads them back with the same
 * engine, in both byte orders. Each case puts one node into IFD0 or a sub-directory, sends the
 * tree through roundTrip and looks the value up where the reader files it. Two nodes that must not
 * be written go along with each case, to show that they do not disturb the rest.
 */
#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace test_tiffifdwriter {

using namespace Nuvra::Document::FileFormat;

// Text may come back as raw bytes or as a string; both become a QString, so the cases need not
// know which.
QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray ? LocalText(value.toByteArray()) : value.toString();
}

// Writes IFD0 (with the given sub-directories) and reads the structure back through the tag engine.
PContainerNode roundTrip(const PContainerNode& ifd0, unsigned short byteOrder)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct writer(&buffer, byteOrder);
    writer.WriteWord(byteOrder);
    writer.WriteWord(42);
    // The directory starts at offset 8, directly after these 2 + 2 + 4 header bytes.
    writer.WriteLong(8);
    std::vector<unsigned> pending;
    unsigned link = 0;
    EXPECT_GT(TagsFileStruct::SaveTiffIfd(ifd0, writer, pending, link), 0u);
    // This array must outlive the QBuffer below, which keeps a pointer to it.
    QByteArray bytes = buffer.data();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // Opened as little-endian for both orders, so a big-endian file reads correctly only if the
    // order comes from its header.
    TagsFileStruct reader(&in, BaseReadWrite::LittleEndian);
    PContainerNode root;
    EXPECT_TRUE(reader.ReadMetaData(root));
    return root;
}

TEST(TiffIfdWriter, ValuesComeBackThroughTheReader)
{
    struct Case
    {
        const char* name;
        const char* container; // where the value is written: IFD0, EXIF or GPS
        PDataNode node;
        const char* path; // where the reader puts it
        // Its type selects the comparison further down, so write 6 for an integer and 299.7 for a
        // tolerant match. Dates and byte arrays are compared as they are.
        QVariant expected;
    };
    // Whole seconds only, as a TIFF date has no room for fractions.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    const Case cases[] = {
        { "text from bytes, odd length", "IFD0", PDataNode("Make", QByteArray("Maker")), "TMP/IFD0", "Maker" },
        { "text from a string", "IFD0", PDataNode("Artist", QStringLiteral("Somebody")), "TMP/IFD0", "Somebody" },
        { "a short", "IFD0", PDataNode("Orientation", 6u), "TMP/IFD0", 6 },
        { "a long", "EXIF", PDataNode("PixelXDimension", 70000), "EXIF", 70000 },
        { "a rational", "IFD0", PDataNode("XResolution", 299.7), "TMP/IFD0", 299.7 },
        { "a negative rational", "EXIF", PDataNode("ExposureBiasValue", -0.5), "EXIF", -0.5 },
        { "a date", "IFD0", PDataNode("DateTime", when), "TMP/IFD0", when },
        { "undefined bytes", "EXIF", PDataNode("ExifVersion", QByteArray("0230")), "EXIF", QByteArray("0230") },
        { "a GPS rational", "GPS", PDataNode("GPSAltitude", 12.25), "GPS", 12.25 },
    };
    for (unsigned short order : { BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian }) {
        for (const Case& c : cases) {
            PContainerNode ifd0("IFD0");
            PContainerNode target = ifd0;
            // QByteArray compares the characters; comparing the two pointers would not.
            if (QByteArray(c.container) != "IFD0") {
                target = PContainerNode(c.container);
                // The sub-directory is attached while still empty and filled afterwards, which
                // works because the handles share one node.
                ifd0.AddNode(target);
            }
            target.AddNode(c.node);
            // Offsets of another file and unnamed nodes are not written.
            ifd0.AddNode(PDataNode("JPEGInterchangeFormat", 1234u));
            ifd0.AddNode(PDataNode("NoSuchTag", 1u));
            const PContainerNode root = roundTrip(ifd0, order);
            // EXIF and GPS are written beneath IFD0 but looked up at the root, while IFD0 itself
            // is found under TMP.
            const QVariant value = root.FindContainer(c.path).GetDataNode(c.node->name).GetValue(0);
            if (c.expected.typeId() == QMetaType::Double)
                EXPECT_NEAR(value.toDouble(), c.expected.toDouble(), 1e-9) << c.name << " " << order;
            else if (c.expected.typeId() == QMetaType::QString)
                EXPECT_EQ(textOf(value), c.expected.toString()) << c.name << " " << order;
            else if (c.expected.typeId() == QMetaType::Int)
                EXPECT_EQ(value.toLongLong(), c.expected.toLongLong()) << c.name << " " << order;
            else
                EXPECT_EQ(value, c.expected) << c.name << " " << order;
            // An invalid value shows that the foreign offset is absent from the file.
            const PContainerNode first = root.FindContainer("TMP/IFD0");
            EXPECT_FALSE(first.GetDataNode(QByteArray("JPEGInterchangeFormat")).GetValue(0).isValid()) << c.name;
        }
    }
}

} // namespace test_tiffifdwriter
