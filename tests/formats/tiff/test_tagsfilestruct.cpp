/*
 * Feeds hand-built TIFF files to the tag reader and inspects the metadata tree it produces. Small
 * builders place directories at chosen offsets through TiffBytes, readTree runs one read, and has
 * or direct lookups check what ended up in the tree. The tests cover damaged or endless
 * structures, value decoding in both byte orders, embedded JPEG thumbnails, the numbering of
 * sub-directories, repeated reads, and the EXIF, GPS and private branches. Offsets in the builders
 * must leave room for each directory, which takes 2 + 12 * entries + 4 bytes plus any values
 * longer than 4 bytes.
 */
#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"
#include "support/tiffbytes.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace test_tagsfilestruct {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TiffBytes;
using Nuvra::Test::TiffField;

// Field type codes as TIFF numbers them. Types 0 and 14 are written as bare numbers below because
// they test how the reader treats codes outside this list.
constexpr unsigned Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7, SShort = 8, SLong = 9,
                   SRational = 10, Float = 11, Double = 12, Ifd = 13;

struct Read
{
    PContainerNode root;
    bool ok = false;
    // Starts at -1, which no stream position can equal, so a forgotten assignment would show.
    long long positionAfter = -1;
};

// The tree is returned after the buffer and the reader are gone, so its nodes must not depend on
// either. Little-endian is merely the starting order: files built as big-endian decode correctly
// too, since the header decides.
Read readTree(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    Read read;
    read.ok = tags.ReadMetaData(read.root);
    read.positionAfter = tags.Position();
    return read;
}

// "path" asks for a container, "path:name" for a data node with a value.
bool has(const PContainerNode& root, const std::string& what)
{
    // Without a colon the position is npos, and substr(0, npos) yields the whole string as the
    // path.
    const auto colon = what.find(':');
    const PContainerNode container = root.FindContainer(QByteArray::fromStdString(what.substr(0, colon)));
    // A lookup that finds nothing returns a new container, not a null one. A container that exists
    // but was left empty reports isNew as well, so it counts as absent here.
    if (colon == std::string::npos)
        return !container.isNew();
    // A node without values is treated as missing, since looking up an unknown name also gives an
    // empty node.
    return !container.GetDataNode(QByteArray::fromStdString(what.substr(colon + 1)))->values.empty();
}

// A minimal entry whose presence shows that its directory was read; the value tells directories
// apart.
TiffField width(const TiffBytes& t, unsigned v)
{
    return { 256, Short, 1, t.word(v) };
}

// 8 leads to 60 and 60 back to 8. The two directories hold different tags, so reading the first
// again as IFD2 would be noticed.
QByteArray loopingChain()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1) }, 60);
    t.directory(60, { { 257, Short, 1, t.word(2) } }, 8);
    return t.bytes;
}

QByteArray selfLoop()
{
    TiffBytes t(true);
    t.directory(8, { width(t, 1) }, 8);
    return t.bytes;
}

// Offset 4 lies inside the 8-byte header, where no directory can start, so it ends the chain.
QByteArray nextBelowHeader()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1) }, 4);
    return t.bytes;
}

// The directory at 8 has no entries and passes on to 40, which must then become IFD0 and not IFD1.
QByteArray emptyDirectoryFirst()
{
    TiffBytes t(false);
    t.directory(8, {}, 40);
    t.directory(40, { width(t, 3) });
    return t.bytes;
}

// The entry of type 14 sits between two good ones: the one before it must be kept, the one after
// it must not be read.
QByteArray unknownTypeMidway()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1), { 257, 14, 1, t.word(2) }, { 258, Short, 1, t.word(8) } });
    return t.bytes;
}

// A byte entry claiming 2^32 - 1 bytes: refused before any allocation.
QByteArray hugeByteCount()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1), { 271, Ascii, 0xFFFFFFFFu, t.dword(8) }, { 258, Short, 1, t.word(8) } });
    return t.bytes;
}

// 0x40000000 shorts need 0x80000000 bytes, one more than a signed 32-bit size can hold, so the
// check has to be made in a wider type.
QByteArray hugeShortCount()
{
    TiffBytes t(true);
    t.directory(8, { width(t, 1), { 273, Short, 0x40000000u, t.dword(8) } });
    return t.bytes;
}

// 100 bytes do not fit into the entry, so the field is an offset, and 10000 is far behind the end
// of the file.
QByteArray valuePastTheEnd()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1), { 50000, Undefined, 100, t.dword(10000) } });
    return t.bytes;
}

QByteArray truncatedDirectory()
{
    TiffBytes t(false);
    t.directory(8, { width(t, 1) });
    // The file is little-endian, so byte 8 is the low byte of the entry count.
    t.bytes[8] = 5; // claims five entries, holds one
    // Keeps the header, the count and one entry; the second entry and the next-directory offset
    // are gone.
    t.bytes.truncate(8 + 2 + 12);
    return t.bytes;
}

// Each directory points at the next through an entry of type IFD.
constexpr int NestedLevels = 30;
// Two entries need 2 + 24 + 4 = 30 bytes, so 40 keeps neighbouring directories apart.
constexpr unsigned NestedStride = 40;
// NestedLevels must stay above MaxDirectoryDepth, so that the limit ends the walk and not the end
// of the file.
QByteArray deepNesting()
{
    TiffBytes t(false);
    for (int level = 0; level < NestedLevels; ++level) {
        const unsigned at = 8 + level * NestedStride;
        t.directory(at, { width(t, unsigned(level)), { 50000, Ifd, 1, t.dword(at + NestedStride) } });
    }
    return t.bytes;
}

// Directories of 16 entries each, more of them than one walk reads.
constexpr unsigned EntriesPerDirectory = 16;
QByteArray tooManyEntries()
{
    TiffBytes t(false);
    std::vector<TiffField> fields;
    // Tags 1000 to 1015 have no names and appear as "Unknown (1000)" and so on, which lets the
    // test address single entries.
    for (unsigned i = 0; i < EntriesPerDirectory; ++i)
        fields.push_back({ 1000 + i, Short, 1, t.word(i) });
    // Two directories more than the limit can fill. With a limit of 160, for example, ten would
    // use it up and twelve are written.
    const unsigned directories = TagsFileStruct::MaxEntriesPerWalk / EntriesPerDirectory + 2;
    // The directories lie back to back, 2 + 192 + 4 = 198 bytes each; every value fits inside its
    // entry, so nothing is stored between them.
    const unsigned stride = 2 + 12 * EntriesPerDirectory + 4;
    for (unsigned k = 0; k < directories; ++k)
        t.directory(8 + k * stride, fields, k + 1 < directories ? 8 + (k + 1) * stride : 0);
    return t.bytes;
}

// Counts from the directory at which the limit strikes: -1 is the last one read in full and 0 the
// first one left out. This holds as long as the limit is a multiple of 16.
std::string lastIfd(int offsetFromLast)
{
    return "/TMP/IFD" + std::to_string(TagsFileStruct::MaxEntriesPerWalk / EntriesPerDirectory + offsetFromLast);
}

// Each nested directory is read in a walk of its own whose numbering starts again, so every level
// is called SubIFD0.
std::string nestedPath(int subLevels)
{
    std::string path = "/TMP/IFD0";
    for (int i = 0; i < subLevels; ++i)
        path += "/SubIFD0";
    return path;
}

TEST(TagEngine, HostileStructuresEndTheWalkKeepingWhatWasRead)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // IFD0 is itself the first level, so a limit of D levels allows D - 1 sub-directories below
    // it.
    const int deepest = TagsFileStruct::MaxDirectoryDepth - 1;
    const Case cases[] = {
        { "chain looping back to its first directory", loopingChain(),
            { "/TMP/IFD0:ImageWidth", "/TMP/IFD1:ImageLength" }, { "/TMP/IFD2" } },
        { "directory pointing at itself", selfLoop(), { "/TMP/IFD0:ImageWidth" }, { "/TMP/IFD1" } },
        { "next offset below the header", nextBelowHeader(), { "/TMP/IFD0:ImageWidth" }, { "/TMP/IFD1" } },
        { "empty directory uses no number", emptyDirectoryFirst(), { "/TMP/IFD0:ImageWidth" }, { "/TMP/IFD1" } },
        { "type 14 stops the chain", unknownTypeMidway(), { "/TMP/IFD0:ImageWidth" },
            { "/TMP/IFD0:ImageLength", "/TMP/IFD0:BitsPerSample" } },
        { "byte count 2^32 - 1", hugeByteCount(), { "/TMP/IFD0:ImageWidth" }, { "/TMP/IFD0:Make" } },
        { "short count past the stream", hugeShortCount(), { "/TMP/IFD0:ImageWidth" }, { "/TMP/IFD0:StripOffsets" } },
        { "value offset past the stream", valuePastTheEnd(), { "/TMP/IFD0:ImageWidth" },
            { "/TMP/IFD0:Unknown (50000)" } },
        { "directory cut short", truncatedDirectory(), { "/TMP/IFD0:ImageWidth" }, {} },
        { "sub-directories nested too deep", deepNesting(), { nestedPath(deepest) + ":ImageWidth" },
            { nestedPath(deepest + 1) } },
        { "more entries than a walk reads", tooManyEntries(), { lastIfd(-1) + ":Unknown (1015)" },
            { lastIfd(0) + ":Unknown (1000)", lastIfd(1) } },
    };
    for (const Case& c : cases) {
        const Read read = readTree(c.file);
        // Damage inside the directories is not a failure: the read succeeds with whatever was
        // collected before the walk stopped.
        EXPECT_TRUE(read.ok) << c.name;
        // The stream is left just behind the header, wherever the walk has been in between.
        EXPECT_EQ(read.positionAfter, 8) << c.name;
        for (const std::string& path : c.present)
            EXPECT_TRUE(has(read.root, path)) << c.name << ": " << path;
        for (const std::string& path : c.absent)
            EXPECT_FALSE(has(read.root, path)) << c.name << ": " << path;
    }
}

// Four bytes hold the signature but not the offset of the first directory, and here the read does
// fail.
TEST(TagEngine, AHeaderTooShortFails)
{
    EXPECT_FALSE(readTree(QByteArray("II*\0", 4)).ok);
}

// One entry for each decoding rule. Width comes last on purpose: values longer than 4 bytes, such
// as the double, are stored behind the directory, and the reader must return to the entry table
// after fetching them. The double 2.5 is spelled out for both byte orders.
QByteArray valueFile(bool big)
{
    TiffBytes t(big);
    t.directory(8,
        {
            { 258, Short, 1, t.words({ 8, 9 }) },
            { 271, Ascii, 6, TiffBytes::ascii("Maker") },
            { 273, Long, 1, t.dword(1234) },
            { 282, Rational, 1, t.dwords({ 0, 0 }) },
            { 283, Rational, 1, t.dwords({ 1, 0 }) },
            { 297, Short, 2, t.words({ 1, 2 }) },
            { 50000, Double, 1,
                big ? QByteArray::fromHex("4004000000000000") : QByteArray::fromHex("0000000000000440") },
            { 50001, SShort, 1, t.word(0xFFFD) },
            { 50002, SRational, 1, t.dwords({ 0xFFFFFFFFu, 2 }) },
            { 50003, SLong, 1, t.dword(0xFFFFFFF9u) },
            { 50004, Float, 1, t.dword(0x3FC00000u) },
            { 50005, Short, 0, t.word(7) },
            { 50006, 0, 3, t.dword(0xABCD) },
            { 50007, Byte, 3, QByteArray("\x01\x02\x03", 3) },
            { 256, Short, 1, t.word(640) },
        });
    return t.bytes;
}

TEST(TagEngine, ValuesByTypeInBothByteOrders)
{
    struct Case
    {
        const char* name;
        const char* tag;
        std::vector<QVariant> values;
        QVariant length;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Signed types are read as two's complement: FFFD is -3, FFFFFFF9 is -7, and FFFFFFFF over 2
    // is -0.5. A zero denominator does not fail; 0/0 gives 0 and 1/0 gives infinity. Type 0 keeps
    // the whole 4-byte field as an unsigned number together with its declared count of 3, whereas
    // a count of 0 is replaced by 1.
    const Case cases[] = {
        { "short count 1 keeps the first word", "BitsPerSample", { 8 }, 1u },
        { "ascii keeps its zero", "Make", { QByteArray("Maker\0", 6) }, 6u },
        { "long", "StripOffsets", { 1234u }, 1u },
        { "rational 0/0", "XResolution", { 0.0 }, 1u },
        { "rational 1/0", "YResolution", { infinity }, 1u },
        { "short count 2", "PageNumber", { 1, 2 }, 2u },
        { "double", "Unknown (50000)", { 2.5 }, 1u },
        { "sshort", "Unknown (50001)", { -3 }, 1u },
        { "srational", "Unknown (50002)", { -0.5 }, 1u },
        { "slong", "Unknown (50003)", { -7 }, 1u },
        { "float", "Unknown (50004)", { 1.5f }, 1u },
        { "count 0 read as 1", "Unknown (50005)", { 7 }, 1u },
        { "type 0 keeps the value field", "Unknown (50006)", { 0xABCDu }, 3u },
        { "byte inside the entry", "Unknown (50007)", { QByteArray("\x01\x02\x03", 3) }, 3u },
        { "entry after a double", "ImageWidth", { 640 }, 1u },
    };
    for (bool big : { false, true }) {
        const Read read = readTree(valueFile(big));
        const PContainerNode ifd0 = read.root.FindContainer("/TMP/IFD0");
        for (const Case& c : cases) {
            const PDataNode node = ifd0.GetDataNode(QByteArray(c.tag));
            EXPECT_EQ(node->values, c.values) << c.name << (big ? " (MM)" : " (II)");
            EXPECT_EQ(node.GetAttribute("Length"), c.length) << c.name;
        }
        // Make is the first value too long for its entry, so it lies right behind the directory: 8
        // + 2 + 15 * 12 + 4 = 194.
        EXPECT_EQ(ifd0.GetDataNode(QByteArray("Make")).GetAttribute("Offset").toULongLong(), 8u + 2 + 15 * 12 + 4);
        // For a tag whose value is itself an offset, the attribute holds that value and not the
        // place where it is stored.
        EXPECT_EQ(ifd0.GetDataNode(QByteArray("StripOffsets")).GetAttribute("Offset").toUInt(), 1234u);
        EXPECT_FALSE(ifd0.GetDataNode(QByteArray("BitsPerSample")).GetAttribute("Offset").isValid());
        // The container remembers where its directory starts in the stream.
        EXPECT_EQ(ifd0.GetAttribute("IFD").toUInt(), 8u);
    }
}

TEST(TagEngine, JpegThumbnailInsideTheStreamOnly)
{
    struct Case
    {
        const char* name;
        unsigned offset;
        unsigned length;
        bool stored;
    };
    // The file is 104 bytes long, so offset 100 with length 4 reaches exactly to the end and is
    // accepted, while length 50 would end at 150 and is refused.
    const Case cases[] = {
        { "inside", 100, 4, true },
        { "length 0", 100, 0, false },
        { "past the end", 100, 50, false },
        { "offset 0", 0, 4, false },
    };
    for (const Case& c : cases) {
        TiffBytes t(false);
        t.directory(8, { { 513, Long, 1, t.dword(c.offset) }, { 514, Long, 1, t.dword(c.length) } });
        t.padTo(100);
        t.bytes += QByteArray("\xFF\xD8\xFF\xD9", 4);
        const PContainerNode ifd0 = readTree(t.bytes).root.FindContainer("/TMP/IFD0");
        const PDataNode jpeg = ifd0.GetDataNode(QByteArray("JPEGInterchangeFormatArray"));
        EXPECT_EQ(!jpeg->values.empty(), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(jpeg.GetValue(0).toByteArray(), QByteArray("\xFF\xD8\xFF\xD9", 4)) << c.name;
            // The stream is stored in an extra node that no file entry describes, so it carries
            // type 0.
            EXPECT_EQ(jpeg.GetAttribute("Type"), QVariant(0)) << c.name;
        }
        // The offset is recorded as written in the file even when the stream was not loaded.
        EXPECT_EQ(ifd0.GetDataNode(QByteArray("JPEGInterchangeFormat")).GetAttribute("Offset").toUInt(), c.offset)
            << c.name;
    }
}

// The two sub-directories of IFD0 take numbers 0 and 1, and the counter is not reset for IFD1,
// whose only one becomes SubIFD2. An entry of type IFD is followed like tag 330, whatever its own
// tag is.
TEST(TagEngine, SubDirectoriesNumberedAcrossTheCall)
{
    TiffBytes t(false);
    t.directory(8, { { 330, Long, 2, t.dwords({ 100, 140 }) } }, 60);
    t.directory(60, { { 50000, Ifd, 1, t.dword(180) } });
    t.directory(100, { { 256, Short, 1, t.word(1) } });
    t.directory(140, { { 256, Short, 1, t.word(2) } });
    t.directory(180, { { 256, Short, 1, t.word(3) } });
    const PContainerNode root = readTree(t.bytes).root;
    EXPECT_EQ(root.FindContainer("/TMP/IFD0/SubIFD0").GetDataNode(QByteArray("ImageWidth")).GetValue(0), QVariant(1));
    EXPECT_EQ(root.FindContainer("/TMP/IFD0/SubIFD1").GetDataNode(QByteArray("ImageWidth")).GetValue(0), QVariant(2));
    EXPECT_EQ(root.FindContainer("/TMP/IFD1/SubIFD2").GetDataNode(QByteArray("ImageWidth")).GetValue(0), QVariant(3));
    // The pointers have been followed, so the tag leaves no value of its own behind.
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0").GetDataNode(QByteArray("SubIFDs"))->values.empty());
}

// The second read starts from the first directory again and finds the containers by name: still
// one IFD and 15 nodes, not 30.
TEST(TagEngine, ReadingTwiceAddsToTheSameContainers)
{
    const QByteArray file = valueFile(false);
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PContainerNode root;
    ASSERT_TRUE(tags.ReadMetaData(root));
    ASSERT_TRUE(tags.ReadMetaData(root));
    const PContainerNode tmp = root.GetSubContainer("TMP");
    ASSERT_EQ(tmp->subContainers.size(), 1u);
    EXPECT_EQ(tmp->subContainers.front()->dataNodes.size(), 15u);
}

QByteArray pointerFile()
{
    TiffBytes t(false);
    // IFD0: EXIF at 100, GPS at 200, private chain at 300.
    t.directory(8,
        { { 34665, Long, 1, t.dword(100) }, { 34853, Long, 1, t.dword(200) }, { 51071, Long, 1, t.dword(300) } }, 440);
    // EXIF with an Interoperability pointer, a maker note and a next directory that is not read.
    t.directory(100,
        { { 33434, Rational, 1, t.dwords({ 1, 100 }) }, { 37500, Undefined, 4, t.dword(0) },
            { 40965, Long, 1, t.dword(160) } },
        180);
    t.directory(160, { { 1, Ascii, 4, QByteArray("R98\0", 4) } });
    t.directory(180, { { 33437, Rational, 1, t.dwords({ 28, 10 }) } });
    // Unlike the EXIF directory, the GPS directory has its next directory read too, so the
    // altitude at 240 ends up in the same container.
    t.directory(200, { { 0, Byte, 4, QByteArray("\x02\x03\x00\x00", 4) }, { 1, Ascii, 2, QByteArray("N\0", 2) } }, 240);
    t.directory(240, { { 6, Rational, 1, t.dwords({ 500, 1 }) } });
    t.directory(300, { { 61442, Ascii, 2, QByteArray("L\0", 2) } }, 340);
    // An empty link in the private chain: it is passed over without using a number, so the
    // directory at 380 becomes SubIFD1.
    t.directory(340, {}, 380);
    t.directory(380, { { 61443, Long, 1, t.dword(7) }, { 306, Ascii, 20, TiffBytes::ascii("2011:07:04 13:05:09") } });
    // IFD1: the same EXIF again, a private pointer below 8, the DNG private data and maker note
    // hooks (which read nothing here) and an XMP packet.
    t.directory(440,
        { { 34665, Long, 1, t.dword(100) }, { 51071, Long, 1, t.dword(4) }, { 50740, Byte, 4, t.dword(8) },
            { 34310, Undefined, 4, t.dword(8) }, { 700, Byte, 3, QByteArray("<x>", 3) } });
    return t.bytes;
}

TEST(TagEngine, ExifGpsAndPrivateDirectories)
{
    const PContainerNode root = readTree(pointerFile()).root;
    const std::vector<std::string> present = {
        "/EXIF:ExposureTime",
        "/EXIF/Interoperability:InteroperabilityIndex",
        "/GPS:GPSVersionID",
        "/GPS:GPSLatitudeRef",
        "/GPS:GPSAltitude",
        "/TMP/IFD0/NUVRA/SubIFD0:LayerName",
        "/TMP/IFD0/NUVRA/SubIFD1:LayerID",
        "/TMP/IFD0/NUVRA/SubIFD1:DateTime",
        "/XMP:XMLPacket",
    };
    // Pointer tags that were followed are not kept as values. The XMP packet moves from IFD1 to
    // the top-level container, and IFD1 gains no private sub-directory because offset 4 lies
    // inside the header.
    const std::vector<std::string> absent = {
        "/EXIF:FNumber", // the EXIF directory's next directory
        "/EXIF:MakerNote",
        "/TMP/IFD0:Exif IFD Pointer",
        "/TMP/IFD0:GPSIFD",
        "/TMP/IFD0/NUVRA/SubIFD2",
        "/TMP/IFD1/NUVRA/SubIFD0",
        "/TMP/IFD1:DNGPrivateData",
        "/TMP/IFD1:LeafPKTS",
        "/TMP/IFD1:XMLPacket",
    };
    for (const std::string& path : present)
        EXPECT_TRUE(has(root, path)) << path;
    for (const std::string& path : absent)
        EXPECT_FALSE(has(root, path)) << path;
    const PContainerNode ifd1 = root.FindContainer("/TMP/IFD1");
    // Asserted before front() is called, since front() on an empty list is undefined.
    ASSERT_EQ(ifd1->subContainers.size(), 1u) << "a private pointer below 8 still adds its container";
    EXPECT_EQ(ifd1->subContainers.front()->name, "NUVRA");
    EXPECT_TRUE(ifd1->subContainers.front().isNew());
    // The values have passed through the describing step as well: the version bytes are dotted
    // text and the private date is a real date-time.
    EXPECT_EQ(root.FindContainer("/GPS").GetDataNode(QByteArray("GPSVersionID")).GetValue(0), QVariant("2.3.0.0"));
    EXPECT_EQ(root.FindContainer("/TMP/IFD0/NUVRA/SubIFD1").GetDataNode(QByteArray("DateTime")).GetValue(0),
        QVariant(QDateTime(QDate(2011, 7, 4), QTime(13, 5, 9))));
}

} // namespace test_tagsfilestruct
