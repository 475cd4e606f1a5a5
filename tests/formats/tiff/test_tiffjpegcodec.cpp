// The JPEG encoder of TIFF strips on its own: quality scaling of the tables, the tables-only
// stream, stream headers, entropy coding of known blocks, and the exact bytes of one small strip.

#include "formats/codecs/jpegbaselinetables.h"
#include "formats/codecs/tiffjpegcodec.h"
#include "formats/fileformaterror.h"
#include "formats/tiff/tifffilestruct.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test_tiffjpegcodec {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;

// Colour space codes of the directory.
constexpr unsigned Gray = 1;
constexpr unsigned RGB = 2;
constexpr unsigned CMYK = 3;

struct Owner
{
    Owner(unsigned space, unsigned samples, unsigned width, unsigned height, unsigned short subsampling,
        bool bigEndian = false)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        tiff = std::make_unique<TiffFileStruct>(
            &buffer, bigEndian ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        tiff->width = width;
        tiff->height = height;
        tiff->rowsPerStrip = height;
        tiff->bitsPerSample = 8;
        tiff->samplesPerPixel = samples;
        tiff->colorSpace = space;
        tiff->ycbcrSubsampling[0] = tiff->ycbcrSubsampling[1] = subsampling;
    }

    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
};

// One strip of `rows` rows through the codec's writer protocol.
QByteArray encodeStrip(Owner& owner, TiffJpegCodec& codec, const std::vector<unsigned char>& pixels, unsigned rows)
{
    const long long start = owner.buffer.pos();
    codec.PreEncodeStrip(rows);
    const std::size_t rowBytes = std::size_t(codec.RowBytes());
    for (unsigned r = 0; r < rows; ++r)
        codec.EncodeRow(pixels.data() + r * rowBytes, int(rowBytes));
    codec.FlushData();
    return owner.data.mid(int(start));
}

// Hex digits; spaces only group them.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(TiffJpegCodec, QualityScalesTheExampleTables)
{
    struct Case
    {
        const char* name;
        unsigned quality;
        int firstLuminance;
        int lastChrominance;
    };
    const Case cases[] = {
        { "0 taken as 1", 0, 255, 255 },
        { "1", 1, 255, 255 },
        { "50 keeps the tables", 50, 16, 99 },
        { "75", 75, 8, 50 },
        { "90", 90, 3, 20 },
        { "100", 100, 1, 1 },
        { "150 taken as 100", 150, 1, 1 },
    };
    for (const Case& c : cases) {
        Owner owner(Gray, 1, 8, 8, 1);
        const TiffJpegCodec codec(owner.tiff.get(), c.quality);
        EXPECT_EQ(codec.quantTable(0).front(), c.firstLuminance) << c.name;
        EXPECT_EQ(codec.quantTable(1).back(), c.lastChrominance) << c.name;
        for (int id : { 0, 1 })
            for (short v : codec.quantTable(id)) {
                EXPECT_TRUE(v >= 1 && v <= 255) << c.name;
            }
    }
    // Zigzag order: the second stored luminance value is the base's (0, 1), the third its (1, 0).
    Owner owner(Gray, 1, 8, 8, 1);
    const TiffJpegCodec codec(owner.tiff.get(), 50);
    EXPECT_EQ(codec.quantTable(0)[1], 11);
    EXPECT_EQ(codec.quantTable(0)[2], 12);
}

TEST(TiffJpegCodec, TablesStreamHoldsTwoQuantisationAndFourHuffmanTables)
{
    Owner owner(Gray, 1, 8, 8, 1);
    const TiffJpegCodec codec(owner.tiff.get(), 50);
    const QByteArray tables = codec.Tables();
    ASSERT_EQ(tables.size(), 574);
    EXPECT_EQ(tables.left(2), hex("ffd8"));
    EXPECT_EQ(tables.right(2), hex("ffd9"));
    // Segment markers and lengths in order.
    const std::vector<std::pair<int, int>> segments
        = { { 0xDB, 67 }, { 0xDB, 67 }, { 0xC4, 31 }, { 0xC4, 181 }, { 0xC4, 31 }, { 0xC4, 181 } };
    int at = 2;
    for (const auto& [marker, length] : segments) {
        ASSERT_EQ(uchar(tables[at]), 0xFF) << at;
        EXPECT_EQ(uchar(tables[at + 1]), marker) << at;
        EXPECT_EQ((uchar(tables[at + 2]) << 8) | uchar(tables[at + 3]), length) << at;
        at += 2 + length;
    }
    EXPECT_EQ(at, 572);
    // The second DHT segment is the luminance AC table: class 1, id 0, the standard's lists.
    const int acStart = 2 + 69 * 2 + 33 + 4;
    EXPECT_EQ(uchar(tables[acStart]), 0x10);
    const JpegBaseline::HuffmanSpec& spec = JpegBaseline::LuminanceAC;
    EXPECT_EQ(tables.mid(acStart + 1, 16), QByteArray(reinterpret_cast<const char*>(spec.bits + 1), 16));
    EXPECT_EQ(tables.mid(acStart + 17, 162), QByteArray(reinterpret_cast<const char*>(spec.values), 162));
}

TEST(TiffJpegCodec, FlatGrayBlockIsOneDcCodeAndEndOfBlock)
{
    Owner owner(Gray, 1, 8, 8, 1);
    TiffJpegCodec codec(owner.tiff.get(), 75);
    const QByteArray strip = encodeStrip(owner, codec, std::vector<unsigned char>(64, 128), 8);
    // SOI; SOF0 with one component; SOS; then DC category 0 (00), EOB (1010), 1-bit padding; EOI.
    EXPECT_EQ(strip, hex("ffd8 ffc0 000b 08 0008 0008 01 011100 ffda 0008 01 0100 003f00 2b ffd9"));
}

TEST(TiffJpegCodec, ColourHeadersDescribeComponentsAndSampling)
{
    struct Case
    {
        const char* name;
        unsigned space;
        unsigned samples;
        unsigned short subsampling;
        const char* header; // up to the end of the scan header
    };
    const Case cases[] = {
        { "RGB 2x2", RGB, 3, 2,
            "ffd8 ffc0 0011 08 000a 0018 03 012200 021101 031101 ffda 000c 03 0100 0211 0311 003f00" },
        { "CMYK", CMYK, 4, 1,
            "ffd8 ffee 000e 41646f6265 0064 0000 0000 00"
            " ffc0 0014 08 000a 0018 04 011100 021101 031101 041100"
            " ffda 000e 04 0100 0211 0311 0400 003f00" },
    };
    for (const Case& c : cases) {
        Owner owner(c.space, c.samples, 24, 10, c.subsampling);
        TiffJpegCodec codec(owner.tiff.get(), 90);
        std::vector<unsigned char> pixels(24 * 10 * c.samples);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        const QByteArray strip = encodeStrip(owner, codec, pixels, 10);
        const QByteArray header = hex(c.header);
        EXPECT_EQ(strip.left(header.size()).toHex(), header.toHex()) << c.name;
        EXPECT_EQ(strip.right(2), hex("ffd9")) << c.name;
        // Entropy-coded data never holds a marker: every 0xFF is followed by a stuffed zero.
        const QByteArray data = strip.mid(header.size(), strip.size() - header.size() - 2);
        for (int i = 0; i < data.size(); ++i) {
            if (uchar(data[i]) == 0xFF) {
                EXPECT_TRUE(i + 1 < data.size() && data[i + 1] == 0) << c.name << " at " << i;
            }
        }
    }
}

// Pins the encoder's output for a small RGB strip with subsampling, padding on both edges, and
// a big-endian owner (headers are big-endian whatever the file's order).
// Decodes with the system's JPEG library when prefixed with the tables stream.
constexpr const char* PINNED
    = "ffd8ffc0001108000b001303012200021101031101ffda000c03010002110311003f00f9c7c39f0131b7fd1ff4ff003e"
      "9fa76c7cbea7e1cf8098dbfe8ffa7f9f4fd3b63e5fa23c2fa2d89f27fd1939dbff00b4ff00c7f97a0af53f0be8b627c9"
      "ff00464e76ff00ed3ff1fe5e82bceccf8cf147e7fc09e20637dd3e6283e006615ff43cff00db2ffec0ff009f4e9527fc"
      "33f7fd397fe41ffed75f65ff0066da22a7fa2c3f714f3183da8fb05aff00cfa41ff7e96bf20ade283a55254da969e9fe"
      "67f5bd3e3bc77223ffd9";

TEST(TiffJpegCodec, SmallStripBytesArePinned)
{
    Owner owner(RGB, 3, 19, 11, 2, true);
    TiffJpegCodec codec(owner.tiff.get(), 90);
    std::vector<unsigned char> pixels(19 * 11 * 3);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 19; ++x) {
            unsigned char* p = &pixels[std::size_t(y * 19 + x) * 3];
            p[0] = static_cast<unsigned char>(x * 13);
            p[1] = static_cast<unsigned char>(y * 23);
            p[2] = static_cast<unsigned char>((x + y) % 2 ? 200 : 40);
        }
    const QByteArray strip = encodeStrip(owner, codec, pixels, 11);
    EXPECT_EQ(strip.toHex().toStdString(), std::string(PINNED));
    EXPECT_EQ(owner.tiff->byteOrder, BaseReadWrite::BigEndian);
}

TEST(TiffJpegCodec, HuffmanListsThatAreNoPrefixCodeAreRefused)
{
    struct Case
    {
        const char* name;
        unsigned char bits[17];
        unsigned char values[4];
        int maxSymbol;
    };
    const Case cases[] = {
        { "three codes of one bit", { 0, 3 }, { 0, 1, 2 }, 15 },
        { "two codes of one bit use the all-ones code", { 0, 2 }, { 0, 1 }, 15 },
        { "a symbol twice", { 0, 0, 2 }, { 3, 3 }, 15 },
        { "a symbol above the maximum", { 0, 0, 2 }, { 3, 16 }, 15 },
    };
    for (const Case& c : cases) {
        TiffJpegCodec::c_derived_tbl table;
        EXPECT_THROW(TiffJpegCodec::jpeg_make_c_derived_tbl(&table, c.maxSymbol, c.bits, c.values), FileFormatError)
            << c.name;
    }
    TiffJpegCodec::c_derived_tbl table;
    const JpegBaseline::HuffmanSpec& dc = JpegBaseline::LuminanceDC;
    TiffJpegCodec::jpeg_make_c_derived_tbl(&table, dc.maxSymbol, dc.bits, dc.values);
    // The standard's luminance DC codes: category 0 is 00, 1 is 010, 11 is 111111110.
    EXPECT_EQ(table.size[0], 2);
    EXPECT_EQ(table.code[0], 0u);
    EXPECT_EQ(table.size[1], 3);
    EXPECT_EQ(table.code[1], 2u);
    EXPECT_EQ(table.size[11], 9);
    EXPECT_EQ(table.code[11], 0x1FEu);
}

} // namespace test_tiffjpegcodec
