/*
 * Exercises IPTC handling in both directions. Raw blocks assembled by dataset go through
 * ParseIPTC, which fills an "IPTC" container with named, typed values; sections filled by
 * iptcMetadata go through WriteIPTC, and the resulting bytes are compared with blocks from the
 * same helper. One test feeds written bytes back to the parser, and the last looks up numeric ids
 * from entry names. An id combines record and dataset number as record * 65536 + dataset.
 */
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"

#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <vector>

namespace test_iptcrecords {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Builds the short form: marker, record, number, a 16-bit length with the high byte first, then
// the data. For example dataset(2, 5, "obj") gives 1C 02 05 00 03 followed by the three letters.
// Data must stay below 32768 bytes, since the top bit of the length marks the extended form.
QByteArray dataset(int record, int number, const QByteArray& data)
{
    QByteArray out;
    out += char(0x1C);
    out += char(record);
    out += char(number);
    out += char((data.size() >> 8) & 0xFF);
    out += char(data.size() & 0xFF);
    return out + data;
}

// The escape sequence that, stored in dataset 1:90, declares the text of the block to be UTF-8.
const QByteArray Utf8Mark("\x1B%G");

TEST(IptcRecords, DatasetsBecomeNamedValues)
{
    struct Case
    {
        const char* name;
        QByteArray block;
        // Only this node is compared, so a block can hold further datasets that merely influence
        // how it is read.
        const char* node;
        std::vector<QVariant> values;
    };
    // Some numbers behind the cases: 131312 is 2 * 65536 + 240. Cutting "obj" to 7 bytes leaves a
    // declared length of 3 with two bytes of data, hence "ob". In the extended length 80 02 says
    // that two length bytes follow, and 00 03 is the real length; finding the keyword afterwards
    // proves that the reader skipped the right distance. A malformed date still leaves one value,
    // an invalid QDate.
    const Case cases[] = {
        { "keywords collect their values", dataset(2, 25, "a") + dataset(2, 25, "b") + dataset(2, 25, "c"), "Keywords",
            { QString("a"), QString("b"), QString("c") } },
        { "declared UTF-8", dataset(1, 90, Utf8Mark) + dataset(2, 90, "Z\xC3\xBCrich"), "City",
            { QString::fromUtf8("Z\xC3\xBCrich") } },
        { "undeclared Latin-1", dataset(2, 90, "Z\xFCrich"), "City", { QString::fromUtf8("Z\xC3\xBCrich") } },
        { "undeclared valid UTF-8", dataset(2, 90, "Z\xC3\xBCrich"), "City", { QString::fromUtf8("Z\xC3\xBCrich") } },
        { "text cut at a zero byte", dataset(2, 120, QByteArray("ab\0cd", 5)), "Caption", { QString("ab") } },
        { "date", dataset(2, 55, "20140131"), "DateCreated", { QDate(2014, 1, 31) } },
        { "time drops its zone", dataset(2, 60, "143015+0100"), "TimeCreated", { QTime(14, 30, 15) } },
        { "bad date", dataset(2, 55, "2014-01-31"), "DateCreated", { QDate() } },
        { "record version", dataset(2, 0, QByteArray("\x00\x04", 2)), "RecordVersion", { 4 } },
        { "unnamed dataset", dataset(2, 240, "x"), "Unknown (131312)", { QString("x") } },
        { "province", dataset(2, 95, "Bavaria"), "ProvinceState", { QString("Bavaria") } },
        { "character set kept as bytes", dataset(1, 90, Utf8Mark), "CodeCharacterSet", { Utf8Mark } },
        { "other records skipped", dataset(3, 10, "zz") + dataset(2, 5, "obj"), "ObjectName", { QString("obj") } },
        { "length past the block is cut", dataset(2, 5, "obj").left(7), "ObjectName", { QString("ob") } },
        { "extended length", QByteArray("\x1C\x02\x05\x80\x02\x00\x03", 7) + "obj" + dataset(2, 25, "k"), "Keywords",
            { QString("k") } },
    };
    for (const Case& c : cases) {
        // A fresh tree for each case keeps values of earlier blocks out of the comparison.
        PContainerNode root;
        EXPECT_TRUE(TagsFileStruct::ParseIPTC(root, c.block)) << c.name;
        const PDataNode node = root.GetSubContainer("IPTC").GetDataNode(QByteArray(c.node));
        EXPECT_EQ(node->values, c.values) << c.name;
    }
}

TEST(IptcRecords, RecordOneDataIsDroppedAndIdsAreKept)
{
    PContainerNode root;
    ASSERT_TRUE(TagsFileStruct::ParseIPTC(root, dataset(1, 20, "xx") + dataset(2, 5, "obj")));
    const PContainerNode iptc = root.GetSubContainer("IPTC");
    const PDataNode format = iptc.GetDataNode(QByteArray("FileFormat"));
    EXPECT_TRUE(format->values.empty());
    // Record 1, dataset 20 (0x14): the node is created and keeps its id although its data is
    // dropped.
    EXPECT_EQ(format.GetAttribute("Id").toUInt(), 0x10014u);
    EXPECT_EQ(iptc.GetDataNode(QByteArray("ObjectName")).GetAttribute("Id").toUInt(), 131077u);
    // The block has no such dataset; asking for a missing node gives an empty one, whose
    // attributes are invalid variants.
    EXPECT_EQ(iptc.GetDataNode(QByteArray("DateCreated")).GetAttribute("Length"), QVariant());
}

TEST(IptcRecords, ShortAndBrokenBlocks)
{
    PContainerNode root;
    // Four bytes cannot hold even the five-byte dataset header. That counts as an empty block, not
    // as an error, and the container is added all the same.
    EXPECT_TRUE(TagsFileStruct::ParseIPTC(root, QByteArray("\x1C\x02\x05\x00", 4)));
    EXPECT_EQ(root->subContainers.size(), 1u);
    EXPECT_TRUE(root.GetSubContainer("IPTC")->dataNodes.empty());

    // A dataset 0 whose word lies past the end of the block fails part-way; earlier datasets stay.
    PContainerNode broken;
    EXPECT_FALSE(TagsFileStruct::ParseIPTC(broken, dataset(2, 5, "obj") + QByteArray("\x1C\x02\x00\x00\x00", 5)));
    EXPECT_EQ(broken.GetSubContainer("IPTC").GetDataNode(QByteArray("ObjectName")).GetValue(0), QVariant("obj"));
}

// Stores the values under "/IPTC", the section that WriteIPTC takes them from.
shared_ptr<MetaData> iptcMetadata(const std::vector<std::pair<const char*, QVariant>>& values)
{
    shared_ptr<MetaData> metadata(new MetaData);
    MetaDataSection* section = metadata.ExclusiveData()->rwGetSection("/IPTC").ExclusiveData();
    for (const auto& [name, value] : values)
        section->SetValue(name, value);
    return metadata;
}

TEST(IptcRecords, WrittenBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> values;
        QByteArray expected;
    };
    // 40000 is above 32767, the largest length the short form can state, so the writer has to use
    // the extended form with four length bytes: 00 00 9C 40.
    const QByteArray longText(40000, 'x');
    // A list becomes one dataset per item, a time gets the zone +0000, and the character set is
    // written first even when it was set after the text it applies to.
    const Case cases[] = {
        { "record version", { { "RecordVersion", 4 } }, QByteArray("\x1C\x02\x00\x00\x02\x00\x04", 7) },
        { "keyword list", { { "Keywords", QStringList { "a", "b" } } }, dataset(2, 25, "a") + dataset(2, 25, "b") },
        { "unknown name writes nothing", { { "NoSuchDataset", QString("x") } }, QByteArray() },
        { "date and time", { { "DateCreated", QDate(2014, 1, 31) }, { "TimeCreated", QTime(14, 30, 15) } },
            dataset(2, 55, "20140131") + dataset(2, 60, "143015+0000") },
        { "declared UTF-8 first", { { "City", QString::fromUtf8("Z\xC3\xBCrich") }, { "CodeCharacterSet", Utf8Mark } },
            dataset(1, 90, Utf8Mark) + dataset(2, 90, "Z\xC3\xBCrich") },
        { "long value in extended form", { { "Caption", QString::fromLatin1(longText) } },
            QByteArray("\x1C\x02\x78\x80\x04\x00\x00\x9C\x40", 9) + longText },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagsFileStruct::WriteIPTC(iptcMetadata(c.values)), c.expected) << c.name;
    // Neither a null pointer nor metadata without any IPTC values is an error; both give an empty
    // block.
    EXPECT_TRUE(TagsFileStruct::WriteIPTC(shared_ptr<MetaData>()).isEmpty());
    EXPECT_TRUE(TagsFileStruct::WriteIPTC(shared_ptr<MetaData>(new MetaData)).isEmpty());
}

// The caption is long enough to take the extended form, so its length must survive both the writer
// and the parser.
TEST(IptcRecords, WrittenBlocksReadBack)
{
    const shared_ptr<MetaData> metadata = iptcMetadata({ { "Keywords", QStringList { "a", "b" } },
        { "Caption", QString(40000, QChar('y')) }, { "DateCreated", QDate(2014, 1, 31) } });
    PContainerNode root;
    ASSERT_TRUE(TagsFileStruct::ParseIPTC(root, TagsFileStruct::WriteIPTC(metadata)));
    const PContainerNode iptc = root.GetSubContainer("IPTC");
    EXPECT_EQ(iptc.GetDataNode(QByteArray("Keywords"))->values, (std::vector<QVariant> { QString("a"), QString("b") }));
    EXPECT_EQ(iptc.GetDataNode(QByteArray("Caption")).GetValue(0).toString().size(), 40000);
    EXPECT_EQ(iptc.GetDataNode(QByteArray("DateCreated")).GetValue(0), QVariant(QDate(2014, 1, 31)));
}

// Names are matched with case. The lookup is narrower than the parser's naming: CodeCharacterSet
// names a parsed node but has no id here.
TEST(IptcRecords, NamesMapBackToIds)
{
    struct Case
    {
        const char* name;
        bool known;
        unsigned id;
    };
    const Case cases[] = {
        { "ObjectName", true, 0x20005 },
        { "Creator's jobtitle", true, 0x20055 },
        { "Country code", true, 0x20064 },
        { "ModelVersion", true, 0x10000 },
        { "ObjDataPreviewData", true, 0x200CA },
        { "CodeCharacterSet", false, 0 },
        { "objectname", false, 0 },
        { "", false, 0 },
    };
    for (const Case& c : cases) {
        unsigned id = 0;
        MetaDataSection::Entry entry { c.name, QVariant(), QVariant() };
        EXPECT_EQ(GetIPTCId(entry, id), c.known) << c.name;
        // For an unknown name just the return value is checked; nothing is promised about id.
        if (c.known) {
            EXPECT_EQ(id, c.id) << c.name;
        }
    }
}

} // namespace test_iptcrecords
