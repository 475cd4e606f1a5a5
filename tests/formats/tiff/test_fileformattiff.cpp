/*
 * Tests the TIFF format class and the file reader beneath it on files assembled in memory, so each
 * tag and pixel byte is known. Some cases go through FileFormatTiff for recognition, type mapping,
 * loading, summaries and masks; the thumbnail cases drive TiffFileStruct directly, where
 * ReadMetaData must come first because LoadThumbnail takes the tree it fills. Small helpers build
 * the bytes, load them and read single channels back as integers. Images are mostly filled with
 * one distinct value, so a pixel shows which directory it came from.
 */
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/tiff/tifffilestruct.h"
#include "tiffimagebuilder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace test_fileformattiff {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TiffBytes;
using Nuvra::Test::TiffField;
using test_tiffimagebuilder::Long;
using test_tiffimagebuilder::Short;
using test_tiffimagebuilder::TiffImage;

// Taking int lets the lists hold values above 127, which a braced list of signed char would reject
// as narrowing.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Outcome of one load: the plane is meaningful only when ok is true, and error holds the format's
// last message.
struct Loaded
{
    bool ok = false;
    QString error;
    PixelPlane plane;
};

Loaded load(const QByteArray& file)
{
    // QBuffer needs an array it can point to for its whole life, so the copy is declared before it
    // and outlives it.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const FileFormatTiff format;
    Loaded result;
    ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> metadata;
    result.ok = format.LoadPlane(&buffer, result.plane, profile, metadata, nullptr, nullptr);
    result.error = format.LastError();
    return result;
}

// Reads one channel row by row with no padding, one byte per sample, so it suits 8-bit planes. A
// channel the plane lacks gives an empty vector, which fails against any non-empty expectation.
std::vector<int> channelValues(const PixelPlane& plane, Channel code)
{
    std::vector<unsigned char> bytes(std::size_t(plane.width()) * plane.height());
    const DataChannel* channel = plane.channelReadOnly(code);
    if (!channel)
        return {};
    getData(*channel, plane.rect(), bytes.data(), unsigned(plane.width()));
    return std::vector<int>(bytes.begin(), bytes.end());
}

// Codes of given widths, most significant bit first.
QByteArray lzwCodes(std::initializer_list<int> codes)
{
    QByteArray out;
    unsigned long long bits = 0;
    int count = 0;
    for (int code : codes) {
        // Each code takes 9 bits, the width TIFF's LZW starts with, and the lists here are too
        // short to need wider ones. For 256, 5, 257 the 27 bits come out as 80 01 60 20 in hex.
        bits = (bits << 9) | unsigned(code);
        count += 9;
        while (count >= 8) {
            out.append(char((bits >> (count - 8)) & 0xFF));
            count -= 8;
        }
    }
    // Left-over bits move to the top of a last byte, and its low bits are zero.
    if (count > 0)
        out.append(char((bits << (8 - count)) & 0xFF));
    return out;
}

TEST(FileFormatTiff, ClaimsFilesByHeaderAndName)
{
    struct Case
    {
        const char* name;
        QString fileName; // empty: an unnamed buffer
        QByteArray header;
        bool claimed;
    };
    const QByteArray ii("II\x2A\x00\x08\x00\x00\x00", 8);
    // The explicit length is needed because the header contains zero bytes, at which a plain C
    // string would end.
    const QByteArray mm("MM\x00\x2A\x00\x00\x00\x08", 8);
    const Case cases[] = {
        { "little-endian buffer", {}, ii, true },
        { "big-endian buffer", {}, mm, true },
        { "II* without its zero", {}, QByteArray("II\x2A\x01\x08\x00\x00\x00", 8), false },
        { "upper-case name", "A.TIF", ii, true },
        { "mixed-case tiff", "b.TiFf", mm, true },
        { "other extension", "c.png", ii, false },
        { "not a TIFF", "d.tif", QByteArray("\x89PNG\r\n\x1a\n", 8), false },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FileFormatTiff format;
    for (const Case& c : cases) {
        bool claimed = false;
        if (c.fileName.isEmpty()) {
            QByteArray copy = c.header;
            QBuffer buffer(&copy);
            // Both kinds of device arrive closed, so CanLoadFile has to open them itself. The
            // buffer has no file name, so its header alone must decide.
            claimed = format.CanLoadFile(&buffer);
        } else {
            QFile file(dir.filePath(c.fileName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.header);
            file.close();
            claimed = format.CanLoadFile(&file);
        }
        EXPECT_EQ(claimed, c.claimed) << c.name;
        if (!c.claimed) {
            EXPECT_EQ(format.LastError(), QString(BadFileFormatText)) << c.name;
        }
    }
}

TEST(FileFormatTiff, MapsDocumentsToWhatTiffHolds)
{
    const FileFormatTiff format;
    EXPECT_EQ(format.TrueChannelType(TypeDouble), TypeFloat);
    EXPECT_EQ(format.TrueChannelType(TypeU16), TypeU16);
    EXPECT_EQ(format.TrueChannelType(5), TypeU8);
    EXPECT_EQ(format.TrueColorSpace(CsIndexed), CsRGB);
    EXPECT_EQ(format.TrueColorSpace(CsLab), CsLab);
    // The set passed in is built with false, yet the result must equal the RGB set built with
    // true, so that flag is not carried over.
    EXPECT_EQ(format.TrueChannelSet(ChannelSet::standardChannels(CsIndexed, false)),
        ChannelSet::standardChannels(CsRGB, true));
}

// Hand-made files for what the reader must never do: read past the data, fill a short strip from
// an earlier one, take an unspecified extra sample for alpha, read signed samples as unsigned.
TEST(FileFormatTiff, HandMadeFilesLoadOrFailAsTheyShould)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        QString error; // empty: loads
        // An empty vector means the channel is not checked, not that it must be absent.
        std::vector<int> gray, red, alpha; // expected channel values when they load
    };
    TiffImage gray;
    gray.strips = { bytesOf({ 0, 64, 128, 255, 1, 2, 3, 4 }) };

    QByteArray truncated = gray.bytes();
    // The strip still claims 8 bytes while only 5 are left in the file.
    truncated.chop(3);

    TiffImage unbounded = gray;
    // With no StripByteCounts tag the reader cannot compare a stated length with the file size, so
    // the missing bytes have to be noticed another way.
    unbounded.omitByteCounts = true;
    QByteArray truncatedNoCounts = unbounded.bytes();
    truncatedNoCounts.chop(3);

    // Two strips of one row; the second LZW strip ends after one byte.
    TiffImage shortStrip = gray;
    shortStrip.compression = 5;
    shortStrip.rowsPerStrip = 1;
    // Code 256 clears the table and 257 ends the data. The second strip yields a single 5 for a
    // row of 4, and the remaining samples must read 0, not the 8, 7, 6 left from the first strip.
    shortStrip.strips = { lzwCodes({ 256, 9, 8, 7, 6, 257 }), lzwCodes({ 256, 5, 257 }) };

    TiffImage packedShort = gray;
    packedShort.compression = 32773;
    // As a signed byte 0xF9 is -7, which PackBits reads as 1 + 7 = 8 copies of the next byte.
    packedShort.strips = { bytesOf({ 0xF9, 7 }) }; // 8 bytes, then nothing for the second row

    const TiffBytes le(false);
    TiffImage unspecifiedExtra;
    unspecifiedExtra.width = 2;
    unspecifiedExtra.height = 1;
    unspecifiedExtra.samples = 2;
    unspecifiedExtra.strips = { bytesOf({ 10, 20, 30, 40 }) };
    // Tag 338 is ExtraSamples: 0 is unspecified, 1 is associated alpha and 2 is unassociated. The
    // bytes 10, 20, 30, 40 are two pixels, so gray is 10, 30 and the extra sample is 20, 40.
    unspecifiedExtra.more = { { 338, Short, 1, le.word(0) } };

    TiffImage unassociated = unspecifiedExtra;
    unassociated.more = { { 338, Short, 1, le.word(2) } };

    TiffImage associated;
    associated.width = 2;
    associated.height = 1;
    associated.samples = 4;
    associated.photometric = 2;
    // Associated alpha is stored multiplied into the colours, so red 100 at alpha 128 becomes 100
    // * 255 / 128 = 199. The second pixel has alpha 0 and must give 0 without a division by zero.
    associated.strips = { bytesOf({ 100, 50, 0, 128, 0, 0, 0, 0 }) };
    associated.more = { { 338, Short, 1, le.word(1) } };

    TiffImage signedSamples = gray;
    // Tag 339 is SampleFormat, and 2 stands for signed integers.
    signedSamples.more = { { 339, Short, 1, le.word(2) } };

    TiffImage bigEndian = gray;
    // With 8-bit samples only the header and tag values change order, so the expected pixels equal
    // those of the plain file.
    bigEndian.bigEndian = true;

    const Case cases[] = {
        { "plain gray", gray.bytes(), {}, { 0, 64, 128, 255, 1, 2, 3, 4 }, {},
            { 255, 255, 255, 255, 255, 255, 255, 255 } },
        { "big-endian gray", bigEndian.bytes(), {}, { 0, 64, 128, 255, 1, 2, 3, 4 }, {}, {} },
        { "truncated strip", truncated, ReadErrorText, {}, {}, {} },
        { "truncated strip without byte counts", truncatedNoCounts, ReadErrorText, {}, {}, {} },
        { "LZW strip that ends early reads zeros", shortStrip.bytes(), {}, { 9, 8, 7, 6, 5, 0, 0, 0 }, {}, {} },
        { "PackBits strip that ends early", packedShort.bytes(), ReadErrorText, {}, {}, {} },
        { "unspecified extra sample is no alpha", unspecifiedExtra.bytes(), {}, { 10, 30 }, {}, { 255, 255 } },
        { "unassociated alpha as stored", unassociated.bytes(), {}, { 10, 30 }, {}, { 20, 40 } },
        { "associated alpha is divided out", associated.bytes(), {}, {}, { 199, 0 }, { 128, 0 } },
        { "signed samples", signedSamples.bytes(), "Unsupported sample format!", {}, {}, {} },
    };
    for (const Case& c : cases) {
        const Loaded loaded = load(c.file);
        EXPECT_EQ(loaded.ok, c.error.isEmpty()) << c.name << ": " << loaded.error.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(loaded.error, c.error) << c.name;
            // A refused file has no plane worth comparing.
            continue;
        }
        if (!c.gray.empty()) {
            EXPECT_EQ(channelValues(loaded.plane, ChGray), c.gray) << c.name;
        }
        if (!c.red.empty()) {
            EXPECT_EQ(channelValues(loaded.plane, ChRed), c.red) << c.name;
        }
        if (!c.alpha.empty()) {
            EXPECT_EQ(channelValues(loaded.plane, ChAlpha), c.alpha) << c.name;
        }
    }
}

TEST(FileFormatTiff, ImageInfoAndSummaryDescribeThePlaneAsShown)
{
    const TiffBytes le(false);
    TiffImage image;
    image.width = 3;
    image.height = 2;
    image.strips = { QByteArray(6, 'x') };
    // Orientation 6 means a quarter turn, so the stored 3 x 2 image is shown as 2 x 3. The Artist
    // text has 7 characters and a NUL, hence the count of 8, and its outer spaces must be gone
    // from the summary.
    image.more = { { 274, Short, 1, le.word(6) }, { 315, 2, 8, TiffBytes::ascii("  Anna ") } };
    const QByteArray bytes = image.bytes();

    const FileFormatTiff format;
    QByteArray copy = bytes;
    // The buffer is passed on unopened and serves several calls in turn, so each has to cope with
    // the state the one before left.
    QBuffer buffer(&copy);
    ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.colorSpace, CsGray);

    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    const auto std = metadata->GetSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_EQ(std->GetValue("Author").toString(), QString("Anna"));
    EXPECT_FALSE(std->IsExistValue("Make"));
    const auto hints = metadata->GetSection("/TMP/FileHints");
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->GetValue("FileFormat").toString(), QString("TIFF"));

    Document::shared_ptr<Document::MetaData> none;
    // With no metadata object to fill, the call must report failure.
    EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));

    // The loaded plane must have the turned size that GetImageInfo promised.
    const Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.plane.width(), 2);
    EXPECT_EQ(loaded.plane.height(), 3);
}

// A 32 x 16 main image in IFD0 and a 16 x 8 reduced copy in IFD1, then a 4 x 2 mask in IFD2.
QByteArray imageWithThumbnailAndMask()
{
    TiffBytes file(false);
    // Describes one uncompressed 8-bit image held in a single strip, so its byte count is simply w
    // * h.
    const auto dir = [&](unsigned w, unsigned h, unsigned subfile, unsigned photometric, unsigned offset) {
        return std::vector<TiffField> {
            { 254, Long, 1, file.dword(subfile) },
            { 256, Long, 1, file.dword(w) },
            { 257, Long, 1, file.dword(h) },
            { 258, Short, 1, file.word(8) },
            { 259, Short, 1, file.word(1) },
            { 262, Short, 1, file.word(photometric) },
            { 273, Long, 1, file.dword(offset) },
            { 277, Short, 1, file.word(1) },
            { 278, Long, 1, file.dword(h) },
            { 279, Long, 1, file.dword(w * h) },
        };
    };
    // Each directory takes 2 + 10 * 12 + 4 = 126 bytes, so those at 8, 400 and 800 neither overlap
    // nor reach the pixels at 2048. The last argument links to the next directory; the third has
    // none and ends the chain. Subfile type 1 marks the reduced copy and 4 the mask.
    file.directory(8, dir(32, 16, 0, 1, 2048), 400);
    file.directory(400, dir(16, 8, 1, 1, 2048 + 512), 800);
    file.directory(800, dir(4, 2, 4, 4, 2048 + 512 + 128));
    file.padTo(2048);
    // Strips lie in directory order, 32 * 16 = 512 bytes, then 128, then 8, which the offsets
    // above depend on. The values 10, 20 and 30 identify the images.
    file.bytes += QByteArray(512, char(10)) + QByteArray(128, char(20)) + QByteArray(8, char(30));
    return file.bytes;
}

TEST(FileFormatTiff, ThumbnailComesFromTheSmallestLargeEnoughImage)
{
    struct Case
    {
        unsigned size;
        int width, height, value;
    };
    // The longer side counts: 16 is enough for requests of 12 and 16, while 17 needs the main
    // image. For 1000 nothing is large enough, so the main image is returned at its own size, not
    // enlarged.
    const Case cases[] = { { 12, 16, 8, 20 }, { 16, 16, 8, 20 }, { 17, 32, 16, 10 }, { 1000, 32, 16, 10 } };
    for (const Case& c : cases) {
        QByteArray bytes = imageWithThumbnailAndMask();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        PContainerNode root;
        ASSERT_TRUE(tiff.ReadMetaData(root));
        EXPECT_EQ(tiff.width, 32u);
        PixelPlane plane;
        ASSERT_TRUE(tiff.LoadThumbnail(root, plane, 3, c.size, nullptr)) << c.size;
        EXPECT_EQ(plane.width(), c.width) << c.size;
        EXPECT_EQ(plane.height(), c.height) << c.size;
        EXPECT_EQ(channelValues(plane, ChGray).front(), c.value) << c.size;
    }
}

// An EXIF-style thumbnail directory holds only a JPEG stream: it is measured by the stream's
// header and decoded upright by IFD0's orientation.
TEST(FileFormatTiff, ThumbnailFromAnEmbeddedJpegStream)
{
    PixelPlane small(ChannelSet { ChGray }, TypeU8, SizeT<int>(16, 12));
    const unsigned char grey = 90;
    fill(small, small.rect(), &grey, PixelFormat(ChannelSet { ChGray }, TypeU8));
    const QByteArray jpeg = JpegFileStruct::MakeThumbnail(small);
    // An empty stream would leave the second directory with nothing to decode, so the test stops
    // here.
    ASSERT_FALSE(jpeg.isEmpty());

    TiffBytes file(false);
    file.directory(8,
        { { 254, Long, 1, file.dword(0) }, { 256, Long, 1, file.dword(64) }, { 257, Long, 1, file.dword(48) },
            { 258, Short, 1, file.word(8) }, { 259, Short, 1, file.word(1) }, { 262, Short, 1, file.word(1) },
            { 273, Long, 1, file.dword(2048) }, { 274, Short, 1, file.word(6) }, { 277, Short, 1, file.word(1) },
            { 278, Long, 1, file.dword(48) }, { 279, Long, 1, file.dword(64 * 48) } },
        400);
    // This directory has no width or height tags. Compression 6 is the old JPEG scheme, and tags
    // 513 and 514 give the stream's offset, 2048 + 64 * 48 = 5120, and its length.
    file.directory(400,
        { { 254, Long, 1, file.dword(1) }, { 259, Short, 1, file.word(6) },
            { 513, Long, 1, file.dword(2048 + 64 * 48) }, { 514, Long, 1, file.dword(unsigned(jpeg.size())) } });
    file.padTo(2048);
    file.bytes += QByteArray(64 * 48, char(10)) + jpeg;

    struct Case
    {
        unsigned size;
        int width, height;
    };
    // For 10 the 16 x 12 stream is enough and comes out turned as 12 x 16. For 20 it is too small,
    // so the 64 x 48 main image is used and comes out as 48 x 64.
    for (const Case& c : { Case { 10, 12, 16 }, Case { 20, 48, 64 } }) {
        QByteArray bytes = file.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        PContainerNode root;
        ASSERT_TRUE(tiff.ReadMetaData(root));
        PixelPlane plane;
        ASSERT_TRUE(tiff.LoadThumbnail(root, plane, 3, c.size, nullptr)) << c.size;
        EXPECT_EQ(plane.width(), c.width) << c.size;
        EXPECT_EQ(plane.height(), c.height) << c.size;
    }
}

TEST(FileFormatTiff, MaskOfTheRightSizeReplacesTheChannel)
{
    const FileFormatTiff format;
    // The channel passed in sets the size wanted: 4 x 2 matches the mask in the third directory,
    // while 3 x 2 matches none, so LoadMask must return false.
    for (const auto& [w, h, taken] : { std::tuple { 4, 2, true }, std::tuple { 3, 2, false } }) {
        QByteArray bytes = imageWithThumbnailAndMask();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        SharedPtr<DataChannel> mask(new DataChannel(SizeT<int>(w, h), TypeU8));
        EXPECT_EQ(format.LoadMask(&buffer, mask), taken) << w;
        if (taken) {
            std::vector<unsigned char> values(8);
            getData(*mask, RectT<int>(0, 0, 4, 2), values.data(), 4);
            // The value 30 occurs only in the mask's strip, so it proves that neither the main
            // image nor the reduced copy was read.
            EXPECT_EQ(values, std::vector<unsigned char>(8, 30));
        }
    }
}

} // namespace test_fileformattiff
