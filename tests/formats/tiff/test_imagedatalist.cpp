/*
 * Lays out small TIFF files byte by byte and checks which images the tag reader lists from them,
 * in what order and with what size, kind and compression. The builders return whole files; listOf
 * reads one into a metadata tree and flattens the image list into Listed records, which the first
 * test compares. The second test selects images from such a tree by kind, and the last covers XMP
 * packets and single-byte access on a data node.
 */
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatree.h"
#include "formats/tiff/tagsfilestruct.h"
#include "support/tiffbytes.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>

#include <list>
#include <string>
#include <vector>

namespace test_imagedatalist {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TiffBytes;
using Nuvra::Test::TiffField;

constexpr unsigned Short = 3, Long = 4;

struct Listed
{
    std::string path;
    int width;
    int height;
    // A single bit: in the cases below 1 is a reduced image, 2 a full-size one, 4 a mask and 8 a
    // directory known only by its compression.
    int kind;
    int compression;
};

// The result of ReadMetaData is not checked, so a file that yields nothing can still be compared
// with an empty list.
std::vector<Listed> listOf(const QByteArray& file)
{
    // QBuffer works on the array it is pointed at and needs it writable, so the copy must outlive
    // the buffer.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PContainerNode root;
    tags.ReadMetaData(root);
    std::vector<Listed> listed;
    for (const TagsFileStruct::ImageData_t& image : tags.GetImageDataList(root))
        listed.push_back({ image.path.toStdString(), image.width, image.height, image.kind, image.compression });
    return listed;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Listed.
void PrintTo(const Listed& l, std::ostream* os)
{
    *os << l.path << " " << l.width << "x" << l.height << " kind " << l.kind << " compression " << l.compression;
}

bool operator==(const Listed& a, const Listed& b)
{
    return a.path == b.path && a.width == b.width && a.height == b.height && a.kind == b.kind
        && a.compression == b.compression;
}

// The extra fields go behind the three common ones and are not sorted here, so a 254 passed by a
// caller follows 259.
std::vector<TiffField> image(const TiffBytes& t, unsigned width, unsigned height, std::vector<TiffField> more = {})
{
    std::vector<TiffField> fields
        = { { 256, Long, 1, t.dword(width) }, { 257, Long, 1, t.dword(height) }, { 259, Short, 1, t.word(1) } };
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// Three entries take 2 + 3 * 12 + 4 = 42 bytes, so the directory at 8 ends at 50, clear of the one
// at 100.
QByteArray baselineWithThumbnail()
{
    TiffBytes t(false);
    t.directory(8, image(t, 2000, 1500), 100);
    t.directory(100, image(t, 160, 120, { { 254, Long, 1, t.dword(1) } }));
    return t.bytes;
}

// The first directory carries page number 1 and the second page number 0, so file order and page
// order differ and the sort becomes visible.
QByteArray twoPages()
{
    TiffBytes t(false);
    t.directory(8, image(t, 10, 10, { { 254, Long, 1, t.dword(2) }, { 297, Short, 2, t.words({ 1, 2 }) } }), 100);
    t.directory(100, image(t, 20, 20, { { 254, Long, 1, t.dword(2) }, { 297, Short, 2, t.words({ 0, 2 }) } }));
    return t.bytes;
}

// A 16 x 12 JPEG stream of our own writer.
QByteArray smallJpeg()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.compress()->image_width = 16;
    jpeg.compress()->image_height = 12;
    jpeg.compress()->in_color_space = JCS_GRAYSCALE;
    jpeg.compress()->input_components = 1;
    // libjpeg picks its defaults from the input colour space, so the fields above must be set
    // first.
    jpeg.SetDefaults();
    jpeg.StartCompress(1);
    std::vector<JSAMPLE> row(16, 128);
    JSAMPROW rows[1] = { row.data() };
    // The number of rows written must match image_height, or libjpeg refuses to finish the stream.
    for (int y = 0; y < 12; ++y)
        jpeg.WriteScanlines(rows, 1);
    jpeg.FinishCompress();
    return buffer.data();
}

// IFD0 with a mask SubIFD and a SubIFD known only by its compression; IFD1 an EXIF-style thumbnail
// whose stream is given.
QByteArray subDirectoriesAndThumbnail(const QByteArray& thumbnail = smallJpeg())
{
    TiffBytes t(false);
    // Two dwords do not fit the 4-byte value field and go behind the directory: 8 + 2 + 4 * 12 + 4
    // = 62, plus 8 bytes, ends at 70.
    t.directory(8, image(t, 300, 200, { { 330, Long, 2, t.dwords({ 200, 260 }) } }), 100);
    t.directory(100,
        { { 259, Short, 1, t.word(6) }, { 513, Long, 1, t.dword(300) },
            { 514, Long, 1, t.dword(static_cast<unsigned>(thumbnail.size())) } });
    t.directory(200, image(t, 300, 200, { { 254, Long, 1, t.dword(4) } }));
    t.directory(260, { { 259, Short, 1, t.word(7) } });
    // The stream must start exactly at 300, the offset written in field 513.
    t.padTo(300);
    t.bytes += thumbnail;
    return t.bytes;
}

TEST(ImageDataList, OrderOfPreference)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        std::vector<Listed> expected;
    };
    const Case cases[] = {
        { "baseline with a reduced image", baselineWithThumbnail(),
            { { "/TMP/IFD0", 2000, 1500, 2, 1 }, { "/TMP/IFD1", 160, 120, 1, 1 } } },
        { "pages by number", twoPages(), { { "/TMP/IFD1", 20, 20, 2, 1 }, { "/TMP/IFD0", 10, 10, 2, 1 } } },
        // A mask sorts like a full-size image and keeps its place before its IFD; the JPEG's size
        // comes from its frame header, and a stream whose header cannot be read is left out.
        { "mask, thumbnail and a directory-only image", subDirectoriesAndThumbnail(),
            { { "/TMP/IFD0/SubIFD0", 300, 200, 4, 1 }, { "/TMP/IFD0", 300, 200, 2, 1 }, { "/TMP/IFD1", 16, 12, 1, 6 },
                { "/TMP/IFD0/SubIFD1", 0, 0, 8, 7 } } },
        { "a thumbnail without a frame", subDirectoriesAndThumbnail(QByteArray("\xFF\xD8\xFF\xD9", 4)),
            { { "/TMP/IFD0/SubIFD0", 300, 200, 4, 1 }, { "/TMP/IFD0", 300, 200, 2, 1 },
                { "/TMP/IFD0/SubIFD1", 0, 0, 8, 7 } } },
        { "no directories", QByteArray("II*\0\0\0\0\0", 8), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(listOf(c.file), c.expected) << c.name;
}

// The kind argument is a set of bits: 3 takes kinds 1 and 2 together, while the directory of kind
// 8 shows up in neither query.
TEST(ImageDataList, MasksAndImagesSelectedByKind)
{
    QByteArray file = subDirectoriesAndThumbnail();
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    PContainerNode root;
    ASSERT_TRUE(tags.ReadMetaData(root));
    EXPECT_EQ(tags.GetListOfImages(root, 4), (std::list<QByteArray> { "/TMP/IFD0/SubIFD0" }));
    EXPECT_EQ(tags.GetListOfImages(root, 3), (std::list<QByteArray> { "/TMP/IFD0", "/TMP/IFD1" }));
    EXPECT_EQ(tags.GetSizesOfImages(root, 3), (std::list<std::pair<int, int>> { { 300, 200 }, { 16, 12 } }));
}

TEST(ImageDataList, XmpPacketReplacedAndBytesRead)
{
    PContainerNode root;
    EXPECT_TRUE(TagsFileStruct::ParseXMP(root, "<x:first/>"));
    EXPECT_TRUE(TagsFileStruct::ParseXMP(root, "<x:second/>"));
    const PContainerNode xmp = root.GetSubContainer("XMP");
    ASSERT_EQ(xmp->dataNodes.size(), 1u);
    const PDataNode packet = xmp.GetDataNode(QByteArray("XMLPacket"));
    EXPECT_EQ(packet.GetValue(0), QVariant(QByteArray("<x:second/>")));
    EXPECT_EQ(packet.GetCharValue(0), '<');
    // The packet has 11 bytes, so index 11 is the first one past the end and reads as 0.
    EXPECT_EQ(packet.GetCharValue(11), 0);
}

} // namespace test_imagedatalist
