/*
 * Encodes small and large pictures with the writer under test, decodes them again and compares
 * markers, samples, sizes, error texts and cancel behaviour. The helpers form a chain: encode() or
 * encodeLarge() yields a stream in memory, a test may cut or patch its bytes, and decodeAll()
 * turns it into packed 8-bit samples, while errorOf() turns a thrown FileFormatError into text.
 * For the large streams, libraryRows() gives the reference samples through plain scanline reads,
 * and OnOneCore repeats the decode with a single core. Helpers that read take the stream by value
 * or work on a copy, since QBuffer needs an array it may modify.
 */
#include "formats/jpeg/jpegfilestruct.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/jpeg/jpegstrips.h"
#include "formats/tiff/embeddedjpeg.h"
#include "support/jpegtools.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <functional>
#include <string>

#include <sched.h>

#include "support/cancelatstep.h"

#include <gtest/gtest.h>

namespace test_jpegfilestruct {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Test;

// A stream of our own writer: the test pattern in Gray, RGB or CMYK, no metadata markers.
QByteArray encode(
    int width, int height, ColorSpace space, int quality = 90, const std::function<void(JpegFileStruct&)>& markers = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct jpeg(&buffer);
    // The order of calls below is libjpeg's: picture size and input colour space, then defaults,
    // then whatever departs from them, then the start. The Adobe flag comes after SetDefaults()
    // because choosing the default colour space sets that flag too.
    jpeg_compress_struct* c = jpeg.compress();
    const int n = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    c->image_width = static_cast<JDIMENSION>(width);
    c->image_height = static_cast<JDIMENSION>(height);
    c->in_color_space = space == CsGray ? JCS_GRAYSCALE : space == CsCMYK ? JCS_CMYK : JCS_RGB;
    c->input_components = n;
    jpeg.SetDefaults();
    jpeg.SetQuality(quality);
    c->write_Adobe_marker = TRUE;
    jpeg.StartCompress(1);
    // Extra markers belong after the start and before the first scanline. Once rows are written,
    // libjpeg no longer accepts them.
    if (markers)
        markers(jpeg);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * n);
    JSAMPROW rows[1] = { row.data() };
    for (int y = 0; y < height; ++y) {
        // x counts samples, not pixels, so neighbouring channels differ as well. In RGB, pixel 1
        // of row 2 begins at x = 3 and holds 27, 34, 41.
        for (int x = 0; x < width * n; ++x)
            row[x] = static_cast<JSAMPLE>((x * 7 + y * 3) % 256);
        jpeg.WriteScanlines(rows, 1);
    }
    jpeg.FinishCompress();
    return buffer.data();
}

// Reads a stream to a plane and returns its colour samples without padding between rows. The
// picture is divided by scale first and then turned, and size, if given, receives the plane's
// dimensions after both. An error thrown by the decode passes through to the caller, which
// errorOf() relies on.
std::vector<unsigned char> decodeAll(
    QByteArray stream, unsigned scale = 1, unsigned orientation = 1, SizeT<int>* size = nullptr)
{
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer, false);
    EXPECT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    PixelPlane plane;
    jpeg.ReadScaledImage(plane, scale, false, orientation, nullptr);
    if (size)
        *size = plane.size();
    // The format follows the colour space the plane ended up with, without alpha, so the same
    // helper serves grey, RGB and CMYK. A 40 x 30 RGB picture gives 40 * 30 * 3 = 3600 samples
    // with 120 bytes to a row.
    const ColorSpace space = plane.channelSet(FilterColor).colorSpace();
    const PixelFormat format(ChannelSet::standardChannels(space, false), TypeU8);
    std::vector<unsigned char> samples(static_cast<std::size_t>(plane.width()) * plane.height() * format.count());
    getData(
        plane, RectT<int>(plane.size()), samples.data(), static_cast<unsigned>(plane.width() * format.count()), format);
    return samples;
}

// The text of the FileFormatError that the operation throws; empty when it throws none.
std::string errorOf(const std::function<void()>& operation)
{
    // Other exception types are let through, so they fail the test rather than pass for a format
    // error.
    try {
        operation();
    } catch (const FileFormatError& error) {
        return error.message().toStdString();
    }
    return {};
}

QByteArray iccSegment(int sequence, int count, const QByteArray& data)
{
    // The length 12 takes in the terminating zero after the 11 letters. With the sequence and
    // count bytes the header is 14 bytes long, the same 14 that WriterOutput subtracts from a
    // payload.
    return jpegSegment(0xE2, QByteArray("ICC_PROFILE", 12) + char(sequence) + char(count) + data);
}

// Builds a Photoshop image resource in an APP13 segment. The stated size is passed apart from the
// data, so a case can claim more bytes than the segment holds or leave out the pad byte.
QByteArray app13(unsigned resource, const QByteArray& name, unsigned size, const QByteArray& data)
{
    // 13 characters and their terminating zero.
    QByteArray payload("Photoshop 3.0", 14);
    payload += "8BIM";
    // The resource number is stored high byte first, as is the 32-bit size further down.
    payload.append(char(resource >> 8)).append(char(resource & 0xFF));
    payload.append(char(name.size())).append(name);
    // The length byte and the name together must take an even number of bytes. "nm" takes 1 + 2 =
    // 3 and gets a pad byte, and so does an empty name with its lone length byte.
    if (name.size() % 2 == 0)
        payload.append(char(0));
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.append(static_cast<char>((size >> shift) & 0xFF));
    return jpegSegment(0xED, payload + data);
}

TEST(JpegMarkers, CollectedWhileTheHeaderIsRead)
{
    // The 28 characters without the terminating zero, which the cases add where they want a
    // complete identifier.
    const QByteArray xmpId("http://ns.adobe.com/xap/1.0/", 28);
    // The segments go into the stream directly after its start marker. The remaining fields are
    // what the reader must have collected, and an empty one means that nothing of that kind may
    // turn up.
    struct Case
    {
        const char* name;
        QByteArray segments;
        QByteArray exif;
        QByteArray xmp;
        QByteArray icc; // the joined chunks
        std::vector<QString> comments;
        // The expected bytes include the pad byte of an odd size if there is one: 7 stated with 8
        // present gives 8, 7 stated with 7 present gives 7. A size of 100 with 5 bytes left in the
        // marker gives those 5.
        QByteArray iptc;
    };
    const Case cases[] = {
        { "two EXIF markers: the second remains",
            jpegSegment(0xE1, QByteArray("Exif\0\0AAAA", 10)) + jpegSegment(0xE1, QByteArray("Exif\0\0BB", 8)), "BB",
            {}, {}, {}, {} },
        { "28 bytes of http: skipped", jpegSegment(0xE1, xmpId), {}, {}, {}, {}, {} },
        { "the XMP identifier alone: an empty packet", jpegSegment(0xE1, xmpId + '\0'), {}, {}, {}, {}, {} },
        { "XMP packet", jpegSegment(0xE1, xmpId + '\0' + "<x:xmpmeta/>"), {}, "<x:xmpmeta/>", {}, {}, {} },
        { "a foreign APP1 and short markers",
            jpegSegment(0xE1, "Other data") + jpegSegment(0xE1, "Ex") + jpegSegment(0xE2, "ICC")
                + jpegSegment(0xED, "Photo"),
            {}, {}, {}, {}, {} },
        { "ICC chunks 2, 1, 3 joined as 1, 2, 3",
            iccSegment(2, 3, "bb") + iccSegment(1, 3, "aa") + iccSegment(3, 3, "cc"), {}, {}, "aabbcc", {}, {} },
        { "ICC sequence 0 and beyond the count ignored",
            iccSegment(1, 2, "aa") + iccSegment(0, 2, "xx") + iccSegment(3, 5, "yy") + iccSegment(2, 2, "bb"), {}, {},
            "aabb", {}, {} },
        { "ICC chunk 2 of 3 missing", iccSegment(1, 3, "aa") + iccSegment(3, 3, "cc"), {}, {}, "aacc", {}, {} },
        { "two comments in stream order, Latin-1",
            jpegSegment(0xFE, "first") + jpegSegment(0xFE, QByteArray("caf\xE9", 4)), {}, {}, {},
            { QStringLiteral("first"), QString::fromLatin1("caf\xE9") }, {} },
        { "first resource 0x0406: no IPTC", app13(0x0406, {}, 4, "abcd"), {}, {}, {}, {}, {} },
        { "odd IPTC size 7 with its pad byte", app13(0x0404, "nm", 7, "1234567x"), {}, {}, {}, {}, "1234567x" },
        { "odd IPTC size 7 at the marker's end", app13(0x0404, {}, 7, "1234567"), {}, {}, {}, {}, "1234567" },
        { "IPTC size past the marker", app13(0x0404, {}, 100, "12345"), {}, {}, {}, {}, "12345" },
    };
    const QByteArray plain = encode(16, 16, CsRGB);
    for (const Case& c : cases) {
        QByteArray stream = withSegmentsAfterSoi(plain, c.segments);
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, false);
        ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK) << c.name;
        const JpegCollectedMarkers& m = *jpeg.markers();
        QByteArray icc;
        // The chunks are joined in the order the reader keeps them, so this also checks that they
        // were sorted by sequence number. A gap is closed up: chunks 1 and 3 of 3 give "aacc".
        for (const QByteArray& chunk : m.iccChunks)
            icc += chunk;
        EXPECT_EQ(m.exif, c.exif) << c.name;
        EXPECT_EQ(m.xmp, c.xmp) << c.name;
        EXPECT_EQ(icc, c.icc) << c.name;
        EXPECT_EQ(m.comments, c.comments) << c.name;
        EXPECT_EQ(m.iptc, c.iptc) << c.name;
        // Metadata markers never disturb the image.
        EXPECT_EQ(decodeAll(stream), decodeAll(plain)) << c.name;
    }
}

TEST(JpegStream, DamagedAndHostileStreams)
{
    const QByteArray good = encode(64, 48, CsRGB);
    QByteArray huge = encode(8, 8, CsRGB);
    // The baseline frame header: two marker bytes, two of length, one of precision, then height
    // and width with two bytes each, high byte first. Height therefore begins 5 bytes from the
    // marker and width 7. Only the stated size is changed, and the scan data stays that of 8 x 8
    // pixels.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(0xFF); // height 65280
    huge[sof + 6] = char(0x00);
    huge[sof + 7] = char(0xFF); // width 65280
    huge[sof + 8] = char(0x00);
    struct Case
    {
        const char* name;
        QByteArray stream;
        const char* message; // part of the error text
    };
    // Two components: libjpeg writes and reads them, but they form no colour space of ours.
    QBuffer two;
    two.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the bytes are taken from the buffer for
        // the table of cases.
        JpegFileStruct jpeg(&two);
        jpeg_compress_struct* k = jpeg.compress();
        k->image_width = 8;
        k->image_height = 8;
        k->in_color_space = JCS_UNKNOWN;
        k->input_components = 2;
        jpeg.SetDefaults();
        jpeg.StartCompress(1);
        // 8 pixels of 2 components make 16 samples a row.
        std::vector<JSAMPLE> row(16, 9);
        JSAMPROW rows[1] = { row.data() };
        for (int y = 0; y < 8; ++y)
            jpeg.WriteScanlines(rows, 1);
        jpeg.FinishCompress();
    }
    // The two cuts end the stream in different places. Two thirds of the bytes still contain the
    // scan header, so the data runs out during the decode, whereas the cut at FF DA leaves tables
    // and frame header but no scan.
    const Case cases[] = {
        { "two components", two.data(), JpegFileStruct::UnsupportedColorSpaceText },
        { "not a JPEG stream", QByteArray("\x89PNG\r\n\x1A\n0000000000000000", 24), "Not a JPEG file" },
        { "cut in the middle of the scan data", good.left(good.size() * 2 / 3), JpegFileStruct::PrematureEndText },
        { "cut before its scan", good.left(good.indexOf("\xFF\xDA")), "missing SOS marker" },
        { "65280 x 65280 stated in 8 x 8 data", huge, JpegFileStruct::TooLargeText },
    };
    for (const Case& c : cases) {
        // The error may come from the header or from the picture, as decodeAll() does both within
        // the lambda. Only a part of the text is compared, so the library may add details around
        // it.
        const std::string error = errorOf([&] { decodeAll(c.stream); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // The undamaged stream decodes without an error, which ties the errors above to the damage.
    EXPECT_EQ(errorOf([&] { decodeAll(good); }), "");
}

// A scan whose data stops at a marker (here the EOI that closes a stream cut short) leaves libjpeg
// the rest of the image to make up as empty blocks, at the cost of decoding it: the decode refuses
// such a stream within the band of rows in which its data ended, so that a few hundred bytes that
// state a large image are refused about as fast as they are read.
TEST(JpegStream, ScanCutShortAtAMarkerIsRefusedWhereItEnds)
{
    const QByteArray good = encode(1600, 1200, CsRGB);
    const qsizetype sos = good.indexOf("\xFF\xDA");
    ASSERT_GT(sos, 0);
    // Both lengths are counted from the scan marker, so they include the scan header. One leaves a
    // few hundred bytes of the scan and the other about a quarter of it.
    for (const qsizetype kept : { qsizetype(400), (good.size() - sos) / 4 }) {
        SCOPED_TRACE(kept);
        QByteArray cut = good.left(sos + kept) + QByteArray("\xFF\xD9", 2);
        QBuffer buffer(&cut);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, false);
        ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
        // Created with 0 this does not cancel by itself and merely counts the rows reported to it.
        // The expected error below is therefore that of the data's end and not a cancel.
        Nuvra::Test::CancelAtStep rows(0);
        PixelPlane plane;
        EXPECT_EQ(errorOf([&] { jpeg.ReadScaledImage(plane, 1, false, 1, &rows); }), JpegFileStruct::PrematureEndText);
        // Fewer than 600 of the 1200 rows may be counted. A decode that filled in the missing
        // blocks to the bottom would count far more before it gave up.
        EXPECT_LT(rows.steps(), 1200 / 2) << "rows made up after the data ended";
    }
}

// Decodes the RGB stream with a cancel after `counted` rows: the decode ends with the cancel, and
// the rows counted before it hold the expected samples.
void expectRowsKeptAfterCancel(
    QByteArray stream, int width, int height, int counted, const std::vector<unsigned char>& expected)
{
    // The assertions in this helper return from the helper alone, so a loop that calls it goes on
    // with its next count. The trace names the count that failed.
    SCOPED_TRACE(counted);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer, false);
    ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    Nuvra::Test::CancelAtStep cancel(counted);
    PixelPlane plane;
    EXPECT_EQ(errorOf([&] { jpeg.ReadScaledImage(plane, 1, false, 1, &cancel); }), CanceledText);
    // A cancelled decode still leaves a plane of the full size. The rows after the counted ones
    // are not looked at, since nothing is promised about them.
    ASSERT_EQ(plane.size(), SizeT<int>(width, height));
    const std::size_t rowBytes = std::size_t(width) * 3;
    const PixelFormat format(ChannelSet::standardChannels(CsRGB, false), TypeU8);
    // Only the first counted rows are fetched and compared. expected must hold at least width * 3
    // * counted samples from the top of the picture, because std::equal takes its length from
    // kept.
    std::vector<unsigned char> kept(rowBytes * std::size_t(counted));
    getData(plane, RectT<int>(0, 0, width, counted), kept.data(), static_cast<unsigned>(rowBytes), format);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), expected.begin()));
}

// Bands are stored while the next ones are decoded: a decode read to its end gives the samples the
// library gives a row at a time, and one cancelled partway keeps every row decoded before the
// cancel, the bands still being stored included.
TEST(JpegStream, RowsDecodedBeforeACancelAreKept)
{
    const int width = 320;
    // 589 rows: nine full bands of 64 and a last one of 13, so that the end of the picture does
    // not coincide with the end of a band.
    const int height = 64 * 9 + 13;
    const QByteArray good = encode(width, height, CsRGB);
    QByteArray whole = good;
    QBuffer source(&whole);
    source.open(QIODevice::ReadOnly);
    // The reference goes through the scanline calls and not through ReadScaledImage(), so it
    // shares neither bands nor plane with the decode it is compared to.
    JpegFileStruct reference(&source, false);
    ASSERT_EQ(reference.ReadHeader(true, false), JPEG_HEADER_OK);
    ASSERT_TRUE(reference.StartDecompress());
    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<unsigned char> expected(rowBytes * height);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row[1] = { expected.data() + rowBytes * std::size_t(y) };
        ASSERT_EQ(reference.ReadScanlines(row, 1), 1u);
    }
    EXPECT_EQ(decodeAll(good), expected);

    // Rows counted before the cancel: within the first band, at a band's end, partway into a band
    // with several stored before it, in the last band.
    for (const int counted : { 5, 64 * 3, 64 * 4 + 7, 64 * 9 + 2 })
        expectRowsKeptAfterCancel(good, width, height, counted, expected);
}

// A stream of the library's own writer from rows of a photo-like pattern (gradients, texture and
// grain), the compressor set up by `settings` after the defaults and the quality.
QByteArray encodeLarge(
    int width, int height, ColorSpace space, const std::function<void(jpeg_compress_struct&)>& settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg_compress_struct* c = jpeg.compress();
    const int n = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    c->image_width = static_cast<JDIMENSION>(width);
    c->image_height = static_cast<JDIMENSION>(height);
    c->in_color_space = space == CsGray ? JCS_GRAYSCALE : space == CsCMYK ? JCS_CMYK : JCS_RGB;
    c->input_components = n;
    jpeg.SetDefaults();
    jpeg.SetQuality(88);
    c->write_Adobe_marker = TRUE;
    // The settings run after SetQuality(), so the sampling factors or the quality they choose are
    // the ones in force, and before StartCompress(), which takes the parameters over. An empty
    // function leaves the defaults.
    if (settings)
        settings(*c);
    jpeg.StartCompress(1);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * n);
    JSAMPROW rows[1] = { row.data() };
    // A fixed seed makes the grain, and with it the stream, the same on every run. The byte counts
    // and marker positions used by the tests depend on that.
    unsigned seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < n; ++k) {
                // A linear congruential generator in unsigned arithmetic, where overflow wraps by
                // definition. Its top four bits, 0 to 15, become a grain of -8 to 7. The first
                // step from seed 7 gives 3429651764, whose top bits are 12, so the grain is 4.
                seed = seed * 1103515245u + 12345u;
                const int grain = int(seed >> 28) - 8;
                // Component 0 rises from left to right and component 1 from top to bottom. The
                // others alternate between 60 and 180 in diagonal stripes 40 pixels wide.
                const int base = k == 0 ? x * 255 / width : k == 1 ? y * 255 / height : ((x + y) / 40 % 2) * 120 + 60;
                // The clamp is needed at the ends of the gradients, where the grain can reach
                // below 0 or above 255 and the cast would wrap dark to bright.
                row[std::size_t(x) * n + k] = static_cast<JSAMPLE>(std::clamp(base + grain, 0, 255));
            }
        jpeg.WriteScanlines(rows, 1);
    }
    jpeg.FinishCompress();
    return buffer.data();
}

// The library's samples of a stream, decoded one row at a time, interleaved as it gives them.
std::vector<unsigned char> libraryRows(QByteArray stream)
{
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer, false);
    EXPECT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    EXPECT_TRUE(jpeg.StartDecompress());
    const jpeg_decompress_struct* d = jpeg.decompress();
    // The output dimensions are read after StartDecompress(), which is when libjpeg has settled
    // them. CMYK samples stay as stored in the stream, and the caller inverts them.
    const std::size_t rowBytes = std::size_t(d->output_width) * unsigned(d->output_components);
    std::vector<unsigned char> samples(rowBytes * d->output_height);
    for (unsigned y = 0; y < d->output_height; ++y) {
        JSAMPROW row[1] = { samples.data() + rowBytes * y };
        EXPECT_EQ(jpeg.ReadScanlines(row, 1), 1u);
    }
    return samples;
}

// The calling thread, and the threads it starts, on one processor of those it may use, until
// destroyed: the process's thread budget is then one core.
class OnOneCore
{
public:
    OnOneCore()
    {
        CPU_ZERO(&m_before);
        EXPECT_EQ(sched_getaffinity(0, sizeof m_before, &m_before), 0);
        // Looks for the first processor in the thread's own mask, since processor 0 may not be
        // among those allowed. With 3 and 5 allowed, the thread is pinned to 3.
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &m_before))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    }
    // Gives the thread its former mask back. Threads started in the meantime inherited the single
    // processor and keep it, as the call applies to the calling thread alone.
    ~OnOneCore() { sched_setaffinity(0, sizeof m_before, &m_before); }
    // A copy would restore the mask at the end of its own life, while the first object is still
    // meant to hold the thread.
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    cpu_set_t m_before;
};

using Settings = std::function<void(jpeg_compress_struct&)>;

// Sets the sampling factors of the first component only. With the chroma components at 1 x 1, (2,
// 2) means 4:2:0, (2, 1) 4:2:2, (1, 2) 4:4:0 and (1, 1) 4:4:4. libjpeg works out the interval from
// restartRows if that is above 0 and then disregards restartMcus, so a case gives one or the
// other.
Settings sampled(int h, int v, int restartRows = 0, unsigned restartMcus = 0)
{
    // Captured by value, as the returned function is called long after the arguments are gone.
    return [=](jpeg_compress_struct& c) {
        c.comp_info[0].h_samp_factor = h;
        c.comp_info[0].v_samp_factor = v;
        c.restart_in_rows = restartRows;
        c.restart_interval = restartMcus;
    };
}

// Leaves the sampling factors alone, which suits grey and CMYK as well as RGB at the sampling the
// quality brings.
Settings restartRows(int rows)
{
    return [rows](jpeg_compress_struct& c) { c.restart_in_rows = rows; };
}

// The decode's samples, or the text of its error.
struct Outcome
{
    // Stays empty when the decode throws, because the assignment in outcomeOf() is then never
    // reached. Two failed decodes are thus equal if their error texts are.
    std::vector<unsigned char> samples;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(const QByteArray& stream)
{
    Outcome outcome;
    outcome.error = errorOf([&] { outcome.samples = decodeAll(stream); });
    return outcome;
}

// A large sequential stream is decoded in strips on several threads where its restart markers
// begin rows of MCUs, through the raw component rows where its chroma is sampled 4:4:4, 4:2:2 or
// 4:2:0, and in one pass otherwise: the samples are the library's every way, on several cores or
// one, whatever the sampling of the chroma, the restart interval or the size (the upsampling's
// edge rows and columns, a last band of one or two rows), and a stream that cannot be finished
// (cut short) is decoded as it always was.
TEST(JpegStream, LargeStreamsDecodeAsTheLibraryRowByRow)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        ColorSpace space;
        Settings settings;
    };
    // At 4:2:0 an MCU covers 16 x 16 pixels, so 1100 x 1000 has 69 MCUs in a row and 63 rows. A
    // marker every 5 MCUs begins a row only at every fifth one, as 69 is no multiple of 5, and a
    // marker every 40 rows occurs just once. 1025 and 1026 are 16 * 64 plus one or two rows. All
    // the sizes have at least 1024 * 1024 pixels, the narrow ones through their height.
    const Case cases[] = {
        { "RGB without chroma subsampling", 1100, 1000, CsRGB, {} },
        { "RGB 4:2:0", 1100, 1000, CsRGB, sampled(2, 2) },
        { "RGB 4:2:2", 1100, 1000, CsRGB, sampled(2, 1) },
        { "RGB 4:4:0", 1100, 1000, CsRGB, sampled(1, 2) },
        { "RGB 4:2:0, sides no multiple of a block", 1029, 1043, CsRGB, sampled(2, 2) },
        { "RGB 4:2:2, sides no multiple of a block", 1029, 1043, CsRGB, sampled(2, 1) },
        { "RGB 4:4:4, sides no multiple of a block", 1029, 1043, CsRGB, sampled(1, 1) },
        { "RGB 4:2:0, one row past a tile row", 1100, 1025, CsRGB, sampled(2, 2) },
        { "RGB 4:2:0, two rows past a tile row", 1100, 1026, CsRGB, sampled(2, 2) },
        { "RGB 4:2:0, narrow", 33, 32000, CsRGB, sampled(2, 2) },
        { "RGB 4:2:2, narrow", 17, 62000, CsRGB, sampled(2, 1) },
        { "RGB 4:2:0 at a low quality: colours beyond the range, clamped", 1100, 1000, CsRGB,
            [](jpeg_compress_struct& c) {
                sampled(2, 2)(c);
                // Replaces the quality of 88 set earlier. The library call changes the
                // quantisation tables and not the sampling, so the 2 x 2 factors remain.
                jpeg_set_quality(&c, 15, TRUE);
            } },
        { "RGB 4:2:0, a restart marker every row", 1100, 1000, CsRGB, sampled(2, 2, 1) },
        { "RGB 4:2:0, a restart marker every third row", 1100, 1000, CsRGB, sampled(2, 2, 3) },
        { "RGB 4:2:0, a restart marker every 5 MCUs", 1100, 1000, CsRGB, sampled(2, 2, 0, 5) },
        { "RGB 4:2:0, a restart marker every 7 MCUs", 1100, 1000, CsRGB, sampled(2, 2, 0, 7) },
        { "RGB 4:2:0, a restart marker every 40 rows", 1100, 1000, CsRGB, sampled(2, 2, 40) },
        { "RGB 4:4:4, a restart marker every row", 1100, 1000, CsRGB, restartRows(1) },
        { "RGB 4:2:2, a restart marker every row", 1100, 1000, CsRGB, sampled(2, 1, 1) },
        { "RGB 4:4:0, a restart marker every row", 1100, 1000, CsRGB, sampled(1, 2, 1) },
        { "RGB 4:2:0, sides no multiple of a block, a restart marker every row", 1029, 1043, CsRGB, sampled(2, 2, 1) },
        { "grey", 1100, 1000, CsGray, {} },
        { "grey, a restart marker every row", 1100, 1000, CsGray, restartRows(1) },
        { "CMYK with the Adobe marker", 1024, 1024, CsCMYK, {} },
        { "CMYK with the Adobe marker, a restart marker every row", 1024, 1024, CsCMYK, restartRows(1) },
        { "tall and narrow", 300, 3600, CsRGB, sampled(2, 2) },
        { "tall and narrow, a restart marker every row", 300, 3600, CsRGB, sampled(2, 2, 1) },
        { "progressive", 1100, 1000, CsRGB, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); } },
    };
    for (const Case& c : cases) {
        const QByteArray stream = encodeLarge(c.width, c.height, c.space, c.settings);
        std::vector<unsigned char> expected = libraryRows(stream);
        // The decode under test inverts CMYK that carries the Adobe marker and the plain scanline
        // read does not, so the reference is inverted here.
        if (c.space == CsCMYK)
            for (unsigned char& v : expected)
                v = static_cast<unsigned char>(255 - v);
        SizeT<int> size;
        // Comparing to a bool keeps a failure to the name of the case instead of printing sample
        // values.
        EXPECT_EQ(decodeAll(stream, 1, 1, &size) == expected, true) << c.name;
        EXPECT_EQ(size, SizeT<int>(c.width, c.height)) << c.name;
        // Declared after the first decode, which needs the full set of cores, and destroyed at the
        // end of the round, so the next stream is again decoded on several.
        const OnOneCore pinned;
        EXPECT_EQ(decodeAll(stream) == expected, true) << c.name << ", on one core";
    }

    for (const Settings& settings : { sampled(2, 2), sampled(2, 2, 1) }) {
        const QByteArray good = encodeLarge(1100, 1000, CsRGB, settings);
        // A quarter of the stream, all but its last 100 bytes, and all but the two bytes of the
        // end marker. Even the last, which lacks no picture data, must be reported as ended too
        // early.
        for (const qsizetype kept : { good.size() / 4, good.size() - 100, good.size() - 2 }) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(errorOf([&] { decodeAll(good.left(kept)); }), JpegFileStruct::PrematureEndText);
        }
    }
}

// The strips of a stream's decode (the header read, the output dimensions computed).
JpegStrips::Plan planOf(QByteArray stream, int cores)
{
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer, false);
    EXPECT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
    jpeg_decompress_struct* d = jpeg.decompress();
    // Computes the output size from the header without starting the decoder, which is the state
    // the plan is made from. The number of cores is an argument, so the expected strips do not
    // depend on the machine.
    jpeg_calc_output_dimensions(d);
    return JpegStrips::CutStrips(*d, stream, cores);
}

// Strips only where restart markers let their decoders begin near their edges, at most one a core:
// they cover the picture in order, each decoder's rows around its strip's.
TEST(JpegStream, StripsWhereRestartMarkersBeginRows)
{
    struct Case
    {
        const char* name;
        Settings settings;
        int cores;
        std::size_t strips; // 0: decoded in one pass
        ColorSpace space = CsRGB; // YCbCr: through the raw component rows
    };
    // With 2000 rows at 4:2:0 there are 125 rows of MCUs, each 16 pixels high. Markers every 40 of
    // them stand at rows 640, 1280 and 1920 only, too far apart for a decoder to begin near its
    // strip. One core always gives a single pass, and the colour cases stop at MaxRawStrips
    // however many cores there are.
    const Case cases[] = {
        { "no restart markers", sampled(2, 2), 8, 0 },
        { "a marker every row", sampled(2, 2, 1), 8, JpegStrips::MaxRawStrips },
        { "a marker every row, 4:4:4", restartRows(1), 8, JpegStrips::MaxRawStrips },
        { "a marker every row, two cores", sampled(2, 2, 1), 2, 2 },
        { "a marker every row, three cores", sampled(2, 2, 1), 3, JpegStrips::MaxRawStrips },
        { "a marker every row, one core", sampled(2, 2, 1), 1, 0 },
        { "a marker every other row: room for one strip's edge", sampled(2, 2, 2), 4, 2 },
        { "a marker every 40 rows: the decoders would decode too much twice", sampled(2, 2, 40), 4, 0 },
        { "progressive", [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }, 4, 0 },
        { "grey, a marker every row", restartRows(1), 8, JpegStrips::MaxStrips, CsGray },
        { "grey, a marker every row, three cores", restartRows(1), 3, 3, CsGray },
        { "grey, a marker every row, one core", restartRows(1), 1, 0, CsGray },
    };
    const int height = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegStrips::Plan plan = planOf(encodeLarge(1100, height, c.space, c.settings), c.cores);
        // A plan of one strip and a plan of none both mean a decode in one pass, so both count as
        // 0.
        EXPECT_EQ(plan.strips.size() < 2 ? 0 : plan.strips.size(), c.strips);
        // The row at which the next strip has to begin. Comparing it with each top rules out gaps
        // and overlaps between strips.
        int next = 0;
        for (const JpegStrips::Strip& strip : plan.strips) {
            EXPECT_EQ(strip.top, next);
            // A strip begins at the edge of a row of tiles, so no tile receives rows from two
            // strips.
            EXPECT_EQ(strip.top % TileSide, 0);
            // from and to bound what the strip's decoder reads, and top and bottom what it
            // delivers. The first range may be larger, as decoders can begin only at a restart
            // marker and need rows beyond the edge for the chroma.
            EXPECT_LE(strip.from, strip.top);
            EXPECT_GE(strip.to, strip.bottom);
            next = strip.bottom;
        }
        if (plan.strips.size() >= 2) {
            EXPECT_EQ(next, height);
        }
    }
}

// A stream whose restart markers are damaged decodes in strips exactly as in one pass: the same
// samples, or the same error.
TEST(JpegStream, DamagedRestartMarkersDecodeAsInOnePass)
{
    const QByteArray good = encodeLarge(1100, 1000, CsRGB, sampled(2, 2, 1));
    // Restart markers count D0 to D7 over and over, here one for each row of MCUs. Within scan
    // data a byte FF is followed by 00, so FF D5 can only be a marker there, and starting from the
    // middle keeps the search out of the header tables.
    const qsizetype marker = good.indexOf(QByteArray("\xFF\xD5", 2), good.size() / 2);
    ASSERT_GT(marker, 0);
    struct Case
    {
        const char* name;
        QByteArray stream;
    };
    QByteArray renumbered = good;
    // The decoder expects number 5 at this place and finds 2.
    renumbered[marker + 1] = char(0xD2);
    QByteArray dropped = good;
    dropped.remove(marker, 2);
    QByteArray garbled = good;
    // Overwrites 20 bytes some way into the data after the marker. The length of the stream and
    // its markers' numbers are left as they were, apart from what the overwritten bytes held.
    for (qsizetype k = marker + 40; k < marker + 60; ++k)
        garbled[k] = char(0x5A);
    QByteArray cutInside = good;
    // Takes out the bytes from 300 to 100 before the marker, so the data runs short while the
    // marker itself is kept.
    cutInside.remove(marker - 300, 200);
    const Case cases[] = {
        { "a marker of the wrong number", renumbered },
        { "a marker missing", dropped },
        { "data garbled after a marker", garbled },
        { "data missing before a marker", cutInside },
    };
    for (const Case& c : cases) {
        // The first decode may use all the cores allowed, the second has one and so runs in a
        // single pass. What either makes of the damage is not laid down, only that the two agree.
        const Outcome strips = outcomeOf(c.stream);
        const OnOneCore pinned;
        EXPECT_EQ(strips == outcomeOf(c.stream), true) << c.name;
    }
}

// A cancel during a decode beside the usual one (in strips, through the raw component rows) ends
// it with the cancel, all its threads done; the rows counted before it are stored.
TEST(JpegStream, CancelledDecodeInStrips)
{
    // Markers at every row lead to strips. The empty Settings leaves a stream without markers,
    // which goes through the raw component rows in one pass.
    for (const Settings& settings : { restartRows(1), Settings() }) {
        const QByteArray stream = encodeLarge(1100, 1000, CsRGB, settings);
        const std::vector<unsigned char> expected = libraryRows(stream);
        // The first row, the middle, and one row short of the 1000.
        for (const int counted : { 1, 500, 999 })
            expectRowsKeptAfterCancel(stream, 1100, 1000, counted, expected);
        // Cancelled before it starts: the decode stops at its first tile row.
        QByteArray copy = stream;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer, false);
        ASSERT_EQ(jpeg.ReadHeader(true, false), JPEG_HEADER_OK);
        Nuvra::Test::CancelAtStep cancelled(0);
        // Set before the decode begins, unlike the counts above, which cancel from within. No row
        // may be counted in that case.
        cancelled.setCanceled();
        PixelPlane plane;
        EXPECT_EQ(errorOf([&] { jpeg.ReadScaledImage(plane, 1, false, 1, &cancelled); }), CanceledText);
        EXPECT_EQ(cancelled.steps(), 0);
    }
}

TEST(JpegStream, ReadsAgainFromTheStart)
{
    QByteArray stream = encode(40, 30, CsGray);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer, false);
    PixelPlane first;
    PixelPlane second;
    ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
    jpeg.ReadScaledImage(first, 1, true, 1, nullptr);
    // The second ReadHeader() has to return to the beginning of the stream, although the first
    // picture was read to its end, and nothing of the first decode may affect the other scale.
    ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
    jpeg.ReadScaledImage(second, 2, false, 1, nullptr);
    EXPECT_EQ(first.size(), SizeT<int>(40, 30));
    EXPECT_EQ(second.size(), SizeT<int>(20, 15));
    EXPECT_EQ(first.channelSet(FilterAll), ChannelSet::standardChannels(CsGray, true));
    // Starts at a value other than the expected 255, so the check below fails if isMonotone()
    // leaves it unwritten. The alpha requested by the third argument of the first read must be
    // opaque throughout.
    unsigned char alpha = 0;
    EXPECT_TRUE(first.channelReadOnly(ChAlpha)->isMonotone(&alpha));
    EXPECT_EQ(alpha, 255);
}

TEST(JpegStream, EmbeddedInAnotherFile)
{
    const QByteArray jpeg = encode(24, 16, CsRGB);
    // Filler before and text after the stream: the decoder must begin at the given offset and not
    // count on the end of the file being the end of the picture.
    QByteArray file = QByteArray(1000, 'x') + jpeg + "TAIL";
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite reader(&buffer, BaseReadWrite::LittleEndian);
    {
        // Works on the caller's reader instead of a device of its own. The block ends it before
        // the same reader is used for the cases below.
        JpegFileStruct embedded(&reader, 1000);
        ASSERT_EQ(embedded.ReadHeader(true, false), JPEG_HEADER_OK);
        PixelPlane plane;
        embedded.ReadScaledImage(plane, 1, false, 1, nullptr);
        EXPECT_EQ(plane.size(), SizeT<int>(24, 16));
        // The reader is left directly behind the JPEG stream, at the T of TAIL, even if the
        // decoder had buffered bytes beyond it.
        EXPECT_EQ(reader.Position(), 1000 + jpeg.size());
    }

    struct Case
    {
        const char* name;
        unsigned long long offset;
        EmbeddedJpegSize::Status status;
        int width;
        int height;
    };
    const Case cases[] = {
        { "the stream at its offset", 1000, EmbeddedJpegSize::Status::Known, 24, 16 },
        { "an offset into other bytes", 10, EmbeddedJpegSize::Status::Unreadable, 0, 0 },
        { "an offset past the file", 1u << 20, EmbeddedJpegSize::Status::Unreadable, 0, 0 },
        { "an offset past 32 bits", 1ull << 33, EmbeddedJpegSize::Status::Unreadable, 0, 0 },
    };
    for (const Case& c : cases) {
        // An arbitrary position which the size query must restore, whether it succeeds or fails,
        // so that a caller in the middle of another structure can go on reading.
        reader.Seek(7);
        const EmbeddedJpegSize size = ReadEmbeddedJpegSize(reader, c.offset);
        EXPECT_EQ(size.status, c.status) << c.name;
        EXPECT_EQ(size.width, c.width) << c.name;
        EXPECT_EQ(size.height, c.height) << c.name;
        EXPECT_EQ(reader.Position(), 7) << c.name;
    }
}

TEST(JpegStream, WriterOutput)
{
    // Quality 90 samples every component 1 x 1: no chroma subsampling.
    const QByteArray rgb = encode(32, 32, CsRGB, 90);
    // The payload begins after the length bytes: precision at 0, height at 1, width at 3, the
    // number of components at 5. Then follow three bytes for each component, the second of which
    // holds the sampling factors in its two halves. For component 1 that is byte 6 + 3 + 1 = 10,
    // and 0x11 means 1 x 1.
    for (const JpegMarker& m : jpegMarkers(rgb)) {
        if (m.code != 0xC0)
            continue;
        ASSERT_EQ(m.payload[5], 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<unsigned char>(m.payload[6 + 3 * i + 1]), 0x11) << "component " << i;
    }

    // ICC chunking: 65519 bytes in one marker, 65520 in two, the second with one byte.
    struct Case
    {
        const char* name;
        unsigned size;
        std::vector<int> chunkSizes;
    };
    // A marker's length field counts itself and ends at 65535, which leaves 65533 bytes of
    // payload. Less the 14 bytes of the ICC header, 65519 remain for the profile. An empty profile
    // writes no marker at all.
    const Case cases[] = {
        { "one full chunk", 65519, { 65519 } },
        { "one byte more", 65520, { 65519, 1 } },
        { "none", 0, {} },
    };
    for (const Case& c : cases) {
        QByteArray profile(static_cast<qsizetype>(c.size), 'p');
        const QByteArray stream = encode(8, 8, CsRGB, 90, [&](JpegFileStruct& jpeg) {
            jpeg.WriteProfile(reinterpret_cast<const unsigned char*>(profile.constData()), c.size);
        });
        std::vector<int> sizes;
        int sequence = 0;
        for (const JpegMarker& m : jpegMarkers(stream)) {
            if (m.code != 0xE2)
                continue;
            ASSERT_TRUE(m.payload.startsWith(QByteArray("ICC_PROFILE", 12))) << c.name;
            // Sequence numbers start at 1, and every chunk states the total number of chunks in
            // the byte after its own number.
            EXPECT_EQ(m.payload[12], ++sequence) << c.name;
            EXPECT_EQ(static_cast<std::size_t>(m.payload[13]), c.chunkSizes.size()) << c.name;
            sizes.push_back(static_cast<int>(m.payload.size()) - 14);
        }
        EXPECT_EQ(sizes, c.chunkSizes) << c.name;
        QByteArray copy = stream;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct reader(&buffer, false);
        ASSERT_EQ(reader.ReadHeader(true, true), JPEG_HEADER_OK);
        QByteArray joined;
        for (const QByteArray& chunk : reader.markers()->iccChunks)
            joined += chunk;
        // Reading the stream back must give the profile unchanged, including the one split over
        // two markers.
        EXPECT_EQ(joined, profile) << c.name;
    }
}

TEST(JpegStream, CmykInvertedByTheAdobeMarker)
{
    // Stored samples 255 come back as 0 when the stream carries the Adobe marker.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        JpegFileStruct jpeg(&buffer);
        jpeg_compress_struct* c = jpeg.compress();
        c->image_width = 8;
        c->image_height = 8;
        c->in_color_space = JCS_CMYK;
        c->input_components = 4;
        jpeg.SetDefaults();
        // At the highest quality a uniform picture loses next to nothing, so the check below
        // allows a deviation of 1 for rounding.
        jpeg.SetQuality(100);
        c->write_Adobe_marker = TRUE;
        jpeg.StartCompress(1);
        std::vector<JSAMPLE> row(8 * 4, 255);
        JSAMPROW rows[1] = { row.data() };
        for (int y = 0; y < 8; ++y)
            jpeg.WriteScanlines(rows, 1);
        jpeg.FinishCompress();
    }
    const std::vector<unsigned char> samples = decodeAll(buffer.data());
    ASSERT_EQ(samples.size(), 8u * 8u * 4u);
    for (unsigned char v : samples)
        ASSERT_LE(v, 1);
}

TEST(JpegStream, OrientationTurnsThePlane)
{
    SizeT<int> size;
    // Orientation 6 is a quarter turn, which exchanges the sides: 40 x 30 becomes 30 x 40.
    // Orientation 3 is a half turn and keeps them, so at scale 2 the result is 20 x 15.
    decodeAll(encode(40, 30, CsRGB), 1, 6, &size);
    EXPECT_EQ(size, SizeT<int>(30, 40));
    decodeAll(encode(40, 30, CsRGB), 2, 3, &size);
    EXPECT_EQ(size, SizeT<int>(20, 15));
}

TEST(JpegMetadata, ResolutionFromJfifAndExif)
{
    struct Case
    {
        const char* name;
        int jfifUnit; // 0 aspect only, 1 per inch, 2 per centimetre
        QVariant exifResolution; // invalid: no EXIF block
        unsigned exifUnit;
        double expected;
        // Counted as EXIF does, 2 for inches and 3 for centimetres, so JFIF's units 1 and 2 come
        // out as 2 and 3.
        int expectedUnit;
    };
    const double screen = ScreenResolutionSetting();
    // The JFIF density is 72 in every case. EXIF takes precedence only with a resolution above 0
    // and a unit of 2 or 3; a resolution of 0, or unit 1, which names no length, leaves the JFIF
    // values in place.
    const Case cases[] = {
        { "JFIF 72 per inch", 1, QVariant(), 2, 72, 2 },
        { "JFIF per centimetre", 2, QVariant(), 2, 72, 3 },
        { "JFIF aspect only: the setting", 0, QVariant(), 2, screen, 2 },
        { "EXIF 300 per inch overrides JFIF", 1, 300.0, 2, 300, 2 },
        { "EXIF 300 per centimetre overrides JFIF", 1, 300.0, 3, 300, 3 },
        { "EXIF resolution 0 leaves JFIF", 1, 0.0, 2, 72, 2 },
        { "EXIF unit 1 leaves JFIF", 1, 300.0, 1, 72, 2 },
    };
    for (const Case& c : cases) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            JpegFileStruct jpeg(&out);
            jpeg_compress_struct* k = jpeg.compress();
            k->image_width = 8;
            k->image_height = 8;
            k->in_color_space = JCS_GRAYSCALE;
            k->input_components = 1;
            jpeg.SetDefaults();
            // The density goes in after the defaults, which would reset it, and before
            // StartCompress(), as the JFIF header is written at the start.
            k->density_unit = static_cast<UINT8>(c.jfifUnit);
            k->X_density = k->Y_density = 72;
            jpeg.StartCompress(1);
            if (c.exifResolution.isValid()) {
                PContainerNode ifd0("IFD0");
                ifd0.AddNode(PDataNode("XResolution", c.exifResolution));
                ifd0.AddNode(PDataNode("YResolution", c.exifResolution));
                ifd0.AddNode(PDataNode("ResolutionUnit", c.exifUnit));
                ifd0.AddNode(PDataNode("Orientation", 8u));
                // The blanks around the name are there to be trimmed: the reader is expected to
                // report "Maker".
                ifd0.AddNode(PDataNode("Make", QByteArray("  Maker  ")));
                ASSERT_TRUE(jpeg.WriteExif(ifd0, PContainerNode("IFD1"))) << c.name;
            }
            std::vector<JSAMPLE> row(8, 0);
            JSAMPROW rows[1] = { row.data() };
            for (int y = 0; y < 8; ++y)
                jpeg.WriteScanlines(rows, 1);
            jpeg.FinishCompress();
        }
        QByteArray stream = out.data();
        QBuffer in(&stream);
        in.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&in, false);
        ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK) << c.name;
        // The JFIF resolution is taken first and ReadMetaData() then replaces it where EXIF has a
        // usable one. In the reverse order the JFIF values could overwrite those of EXIF.
        jpeg.GetResolution();
        const PContainerNode tree;
        // Returns whether the stream had an EXIF block, even if its resolution was not usable.
        EXPECT_EQ(jpeg.ReadMetaData(tree), c.exifResolution.isValid()) << c.name;
        EXPECT_DOUBLE_EQ(jpeg.xResolution, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(jpeg.yResolution, c.expected) << c.name;
        EXPECT_EQ(jpeg.resolutionUnit, c.expectedUnit) << c.name;
        if (c.exifResolution.isValid()) {
            EXPECT_EQ(jpeg.orientation, 8) << c.name;
            EXPECT_EQ(jpeg.maker, "Maker") << c.name;
            ImageInfoStruct info;
            ASSERT_TRUE(jpeg.GetImageInfo(info)) << c.name;
            EXPECT_EQ(info.colorSpace, CsGray) << c.name;
            EXPECT_EQ(info.samplesPerPixel, 1) << c.name;
        }
    }
}

} // namespace test_jpegfilestruct
